#include "UndoneBill.h"

#include "Connection.h"
#include "Convert.h"
#include "RecordSet.h"

#include <cmath>

QString UndoneBill::lastDayText(bool offered, const QString &counted) const
{
    return offered && lastDayPercent ? NumText(*lastDayPercent) : counted;
}

std::optional<double> UndoneBillReader::LastDayPercent(double amount, double tariff)
{
    if (!(tariff > 0))
        return std::nullopt;
    // The room line was stored as the tariff times the percentage, to the
    // paisa or unrounded: the shortest percentage that gives it again.
    const double line = RoundHalfAway(amount, 2);
    for (int digits = 0; digits <= 4; ++digits) {
        const double p = RoundHalfAway(amount * 100 / tariff, digits);
        if (RoundHalfAway(tariff * p / 100, 2) == line)
            return p;
    }
    return std::nullopt;
}

bool UndoneBillReader::Read(Connection &conn, qint64 stayKey, qint64 billNo, UndoneBill *out, QString *error)
{
    *out = UndoneBill();
    auto fail = [error](const DbError &e) {
        if (error)
            *error = e.description;
        return false;
    };
    DbError e;
    const QVariant allocations = conn.scalar(
        QStringLiteral("select count(*) from rcpt1 where rcptno = ? and regno = ?"), {billNo, stayKey}, &e);
    if (e.isError())
        return fail(e);
    out->allocations = int(allocations.toLongLong());

    // The last room line of the latest copy.
    std::unique_ptr<RecordSet> room = conn.query(
        QStringLiteral("select cdate, amount from DelCheckOut where regno = ? and account = 0 and tcode = 0 "
                       "and vouchno = 'Tariff' and COALESCE(UndoNo, 0) = "
                       "(select COALESCE(max(UndoNo), 0) from DelCheckOut where regno = ?) "
                       "order by cdate desc, coutcode desc"),
        {stayKey, stayKey}, &e);
    if (!room)
        return fail(e);
    if (room->recordCount() == 0)
        return true;
    room->moveFirst();
    const QDate day = Connection::toDate(room->value(0));
    const double amount = room->value(1).toDouble();
    // The day's full tariff: the tariff change in force (the latest from
    // date on or before the day, of two the later entered), else the
    // stay's rate.
    std::unique_ptr<RecordSet> change = conn.query(
        QStringLiteral("select newtariff from tariffchange where RegNo = ? and Fdate <= ? order by Fdate desc, ID desc"),
        {stayKey, conn.bindDate(day)}, &e);
    if (!change)
        return fail(e);
    QVariant tariff;
    if (change->recordCount() > 0) {
        change->moveFirst();
        tariff = change->value(0);
    } else {
        tariff = conn.scalar(QStringLiteral("select rate from checkin where CInCode = ?"), {stayKey}, &e);
        if (e.isError())
            return fail(e);
    }
    out->lastDayPercent = LastDayPercent(amount, tariff.toDouble());
    return true;
}
