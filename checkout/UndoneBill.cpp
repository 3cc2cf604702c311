#include "checkout/UndoneBill.h"

#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "money/Money.h"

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
    const double line = RoundPaisa(amount);
    for (int digits = 0; digits <= 4; ++digits) {
        const double p = RoundHalfAway(amount * 100 / tariff, digits);
        if (RoundPaisa(tariff * p / 100) == line)
            return p;
    }
    return std::nullopt;
}

bool UndoneBillReader::Read(Connection &conn, qint64 stayKey, UndoneBill *out, QString *error)
{
    *out = UndoneBill();
    auto fail = [error](const DbError &e) {
        if (error)
            *error = e.description;
        return false;
    };
    DbError e;
    // The latest copy's lines, the last room line first.
    std::unique_ptr<RecordSet> copy = conn.query(
        QStringLiteral("select billno, cdate, amount, account, tcode, vouchno, LastDayPct from DelCheckOut "
                       "where regno = ? "
                       "and COALESCE(UndoNo, 0) = (select COALESCE(max(UndoNo), 0) from DelCheckOut where regno = ?) "
                       "order by case when account = 0 and tcode = 0 and vouchno = 'Tariff' then 0 else 1 end, "
                       "cdate desc, coutcode desc"),
        {stayKey, stayKey}, &e);
    if (!copy)
        return fail(e);
    if (copy->recordCount() == 0)
        return true;
    copy->moveFirst();
    out->billNo = copy->value(0).isNull() ? 0 : qint64(std::llround(copy->value(0).toDouble()));
    const QVariant allocations = conn.scalar(
        QStringLiteral("select count(*) from rcpt1 where rcptno = ? and regno = ?"), {out->billNo, stayKey}, &e);
    if (e.isError())
        return fail(e);
    out->allocations = int(allocations.toLongLong());

    // The percentage kept when the bill was undone.
    if (!copy->value(6).isNull()) {
        out->lastDayPercent = copy->value(6).toDouble();
        return true;
    }
    const bool roomLine = copy->value(3).toLongLong() == 0 && copy->value(4).toLongLong() == 0
                          && copy->value(5).toString() == QLatin1String("Tariff");
    if (!roomLine)
        return true;
    // A copy archived before the percentage was kept: worked out against
    // the tariff in force now, the best there is.
    const QDate day = Connection::toDate(copy->value(1));
    const double amount = copy->value(2).toDouble();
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

bool UndoneBillReader::KeepLastDayPercent(Connection &conn, qint64 stayKey, qint64 undoNo, QString *error)
{
    UndoneBill copy;
    if (!Read(conn, stayKey, &copy, error))
        return false;
    if (!copy.lastDayPercent)
        return true;
    DbError e;
    if (conn.exec(QStringLiteral("update DelCheckOut set LastDayPct = ? where regno = ? and UndoNo = ?"),
                  {*copy.lastDayPercent, stayKey, undoNo}, &e)
        < 0) {
        if (error)
            *error = e.description;
        return false;
    }
    return true;
}
