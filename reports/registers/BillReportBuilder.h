#pragma once
// The bill reports by room and by party: one row per stay whose bill lines
// carry a check-out date in the period, with the bill's room tariff (lines
// of account 0), luxury tax (every line's lt), other lines (every account
// but 0) and their total, summed over the bill's lines. A stay is listed
// only when its check-in row, its room and its party exist. Rows come in
// check-out date, time and stay-key order.
//
// The two reports differ in the chooser and in the order of two columns:
//   by room:  ... roname, cuname ...; a room code other than 0 keeps that
//             room's stays;
//   by party: ... cuname, roname ...; a party code other than 0 (negative
//             for a card account) keeps that party's stays; 0 (the cash
//             guest) lists every party.
//
// One statement: the period's bill lines summed per stay, joined to the
// stay, room and party; nothing is written.
//
//   BillReportBuilder b(*app().gConn, BillReportBuilder::Chooser::Room, roomCode);
//   if (!b.run(period)) ShowErrorBox(b.error().number, "   ", b.error().description);
//   RecordSet rows(b.columns(), b.rows());

#include "db/Connection.h"
#include "reports/ReportBuilder.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

class BillReportBuilder : public ReportBuilder {
public:
    enum class Chooser { Room, Party };

    // For one room or party (code 0: all).
    BillReportBuilder(const Connection &connection, Chooser chooser, qint64 code = 0);

    // Builds the rows of the period's days (none when its first is after
    // its last). False with error() set and no rows.
    bool run(const ReportPeriod &period) override;

    // cincode, coutdate, regno, billno (the registration number again),
    // couttime, days, roname/cuname (by chooser), tariff, ltax, others,
    // totamt. Dates as QDate, times as QTime, amounts as double (Null where
    // every summed value was Null; totamt Null when one of its parts is).
    QStringList columns() const { return columnsFor(m_chooser); }
    static QStringList columnsFor(Chooser chooser);
    const QList<QVariantList> &rows() const { return m_rows; }
    // The rows as a result set (a new one each call).
    std::unique_ptr<RecordSet> takeRows() override;

private:
    Connection m_conn;
    Chooser m_chooser;
    qint64 m_code;
    QList<QVariantList> m_rows;
};

// The period's bill lines summed per bill, as a sub-select for the bill
// reports: regno, coutdate, couttime, days (and billno when asked), tariff,
// ltax, others, with the Null rules of a SUM, and total (amount and lt of
// every line, Null as 0, as PendingBills sums a bill). Binds two
// parameters, the first and last day.
QString BillSumsSelect(bool withBillNo);

// A sum of three parts that is Null when one of them is Null.
QVariant BillTotalOf(const QVariant &tariff, const QVariant &ltax, const QVariant &others);

// A value read from either engine as the bill reports hand it on (Null kept):
// a double, a whole number, a date, a time of day, a text.
namespace BillValue {
QVariant number(const QVariant &v);
QVariant whole(const QVariant &v);
QVariant day(const QVariant &v);
QVariant timeOfDay(const QVariant &v);
QVariant text(const QVariant &v);
} // namespace BillValue
