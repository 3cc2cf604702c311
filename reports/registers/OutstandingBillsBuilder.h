#pragma once
// The outstanding bills: the bills of a period, each with the receipts
// allocated against its stay, one row per bill and allocating receipt (one
// row with an empty receipt when none was allocated). The bill's sums stand
// in full on each of its rows; totamt is the bill's total rounded to a whole
// amount, half to even.
//
// Which bills: the stay, its room and its party exist; a party code of 0
// keeps the credit debtors (code above 0), another code that party alone
// (a card account too); unless every bill is asked for, only bills on
// which more than 1 is still due as PendingBills works it out (worked out
// here for each of the period's bills by its keys, not for every bill
// kept). Rows come in bill date order, then bill number, stay key and
// receipt.
//
// One statement: the period's bill lines summed per bill, the allocations
// summed per stay and receipt, joined; nothing is written.
//
//   OutstandingBillsBuilder b(*app().gConn, partyCode, allBills);
//   if (!b.run(period)) ShowErrorBox(b.error().number, "   ", ...);
//   RecordSet rows(b.columns(), b.rows());

#include "db/Connection.h"
#include "reports/ReportBuilder.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

class OutstandingBillsBuilder : public ReportBuilder {
public:
    explicit OutstandingBillsBuilder(const Connection &connection, qint64 partyCode = 0, bool allBills = false);

    // Builds the rows of the period's days. False with error() set and no
    // rows.
    bool run(const ReportPeriod &period) override;

    // cincode, coutdate, regno, billno, couttime, days, cuname, roname,
    // tariff, ltax, others, totamt, RCode, xTotRcpt (the largest amount the
    // receipt allocated to the stay). Dates as QDate, times as QTime.
    QStringList columns() const { return Columns(); }
    static QStringList Columns();
    const QList<QVariantList> &rows() const { return m_rows; }
    std::unique_ptr<RecordSet> takeRows() override;

private:
    Connection m_conn;
    qint64 m_partyCode;
    bool m_allBills;
    QList<QVariantList> m_rows;
};
