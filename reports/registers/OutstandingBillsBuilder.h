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
// which PendingBills shows more than 1 still due. Rows come in bill date
// order, then bill number, stay key and receipt.
//
// One statement: the period's bill lines summed per bill, the allocations
// summed per stay and receipt, joined; nothing is written.
//
//   OutstandingBillsBuilder b(*app().gConn);
//   if (!b.run(first, last, partyCode, allBills)) ShowErrorBox(b.error().number, "   ", ...);
//   RecordSet rows(b.columns(), b.rows());

#include "Connection.h"
#include "DbError.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <memory>

class RecordSet;

class OutstandingBillsBuilder {
public:
    explicit OutstandingBillsBuilder(const Connection &connection);

    // Builds the rows of [first, last]. False with error() set and no rows
    // (a database without PendingBills fails unless allBills).
    bool run(const QDate &first, const QDate &last, qint64 partyCode = 0, bool allBills = false);

    // cincode, coutdate, regno, billno, couttime, days, cuname, roname,
    // tariff, ltax, others, totamt, RCode, xTotRcpt (the largest amount the
    // receipt allocated to the stay). Dates as QDate, times as QTime.
    QStringList columns() const { return Columns(); }
    static QStringList Columns();
    const QList<QVariantList> &rows() const { return m_rows; }
    std::unique_ptr<RecordSet> recordSet() const;
    DbError error() const { return m_error; }

private:
    Connection m_conn;
    QList<QVariantList> m_rows;
    DbError m_error;
};
