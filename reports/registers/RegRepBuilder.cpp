/*
 * Builds the registration-wise detail rows for one registration number. run first reads the status
 * of the stays with that number to choose the open or the checked-out statement. It then runs that
 * statement and turns each of the seventeen values into a fixed kind, which rows() and takeRows
 * hand on. run clears the rows, the state and the error before anything else, so the same builder
 * can be run again.
 */
#include "reports/registers/RegRepBuilder.h"

#include "convert/Convert.h"
#include "db/RecordSet.h"

#include <cmath>

namespace {

// Each converter keeps Null as Null and otherwise gives exactly one Qt type, so the report sees
// the same kinds whatever the column held; dates and times go through the connection's own
// readers.
QVariant number(const QVariant &v) { return v.isNull() ? QVariant() : QVariant(v.toDouble()); }
QVariant whole(const QVariant &v) { return v.isNull() ? QVariant() : QVariant(v.toLongLong()); }
QVariant day(const QVariant &v) { return v.isNull() ? QVariant() : QVariant(Connection::toDate(v)); }
QVariant timeOfDay(const QVariant &v) { return v.isNull() ? QVariant() : QVariant(Connection::toTime(v)); }
QVariant text(const QVariant &v) { return v.isNull() ? QVariant() : QVariant(v.toString()); }

// The stay's own columns and the rest of both variants' joins.
const char kStayColumns[] = "ci.RegNo AS regno, ci.Cdate AS cdate, ci.CTime AS ctime, ci.cname AS cname, "
                            "ci.cadd AS cadd, ci.ccity AS ccity, r.Roname AS roname, ";

} // namespace

RegRepBuilder::RegRepBuilder(const Connection &connection, const QString &regNo) : m_conn(connection), m_regNo(regNo)
{
}

// The order here is the order run writes each row's values, which is also the alias order of both
// statements; changing one means changing all three.
QStringList RegRepBuilder::columns()
{
    return {QStringLiteral("tcode"),    QStringLiteral("tdate"),   QStringLiteral("ttime"),
            QStringLiteral("acname"),   QStringLiteral("amount"),  QStringLiteral("remark"),
            QStringLiteral("duration"), QStringLiteral("calledno"), QStringLiteral("regno"),
            QStringLiteral("cdate"),    QStringLiteral("ctime"),   QStringLiteral("cname"),
            QStringLiteral("cadd"),     QStringLiteral("ccity"),   QStringLiteral("roname"),
            QStringLiteral("rc_code"),  QStringLiteral("status")};
}

bool RegRepBuilder::run(const ReportPeriod &)
{
    const QString &regNo = m_regNo;
    // The state goes back to 0 before the lookup, so a lookup that finds no stay leaves the open
    // variant.
    m_rows.clear();
    m_state = 0;
    m_error = DbError();
    // Every stay's status is read in key order, but only the first row decides the state.
    auto stays = m_conn.query(
        QStringLiteral("SELECT status FROM checkin WHERE RegNo = ? ORDER BY CInCode"), {regNo}, &m_error);
    if (!stays)
        return false;
    if (stays->recordCount() > 0 && stays->moveFirst()) {
        // Val reads the leading number of the text and the result is rounded to a whole number.
        // For example, a status of "0.4" gives 0 and counts as open, while "1" gives 1 and selects
        // the checked-out statement.
        const double state = RoundHalfEven(Val(stays->value(0).toString()), 0);
        // A non-finite result counts as checked out (1) instead of being cast, because converting
        // an infinite or NaN double to an integer is undefined.
        m_state = std::isfinite(state) ? qint64(state) : 1;
    }
    // The stay columns end in a comma and a blank, so %1 can sit directly before t.RC_Code in both
    // statements.
    const QString stay = QString::fromLatin1(kStayColumns);
    // Account heads by name ignoring case, character by character (blanks
    // count), a missing name first.
    const QString byHead = QStringLiteral("CASE WHEN a.Acname IS NULL THEN 0 ELSE 1 END, lower(a.Acname)")
                           + (m_conn.dialect().engine() == Dialect::PostgreSQL ? QStringLiteral(" COLLATE \"C\"")
                                                                               : QString());
    QString sql;
    // The stay is the driving table here, so a stay with no charges still gives a row, with Nulls
    // in the charge fields. The date, time and key after the head ordering fix the order of
    // charges that share a head.
    if (m_state == 0) {
        sql = QStringLiteral("SELECT t.Tcode AS tcode, t.Tdate AS tdate, t.TTime AS ttime, a.Acname AS acname, "
                             "t.Amount AS amount, t.Remark AS remark, t.duration AS duration, "
                             "t.calledno AS calledno, %1t.RC_Code AS rc_code, t.status AS status "
                             "FROM checkin ci LEFT JOIN trans t ON ci.CInCode = t.RegNo "
                             "LEFT JOIN achead a ON t.account = a.Accode "
                             "INNER JOIN roommast r ON ci.roomno = r.Rocode "
                             "WHERE ci.RegNo = ? ORDER BY %2, t.Tdate, t.TTime, t.Tcode")
                  .arg(stay, byHead);
    } else {
        // tcode, tdate and amount come from the bill line, while ttime, duration, calledno and
        // rc_code come from the charge the line names; these are Null when the line names none. By
        // SQL rules, amount is Null when either the line's amount or its lt is Null.
        sql = QStringLiteral("SELECT co.coutcode AS tcode, co.cdate AS tdate, t.TTime AS ttime, a.Acname AS acname, "
                             "co.amount + co.lt AS amount, co.remark AS remark, t.duration AS duration, "
                             "t.calledno AS calledno, %1t.RC_Code AS rc_code, 'C' AS status "
                             "FROM checkin ci LEFT JOIN checkout co ON ci.CInCode = co.regno "
                             "LEFT JOIN achead a ON co.account = a.Accode "
                             "LEFT JOIN trans t ON co.tcode = t.Tcode "
                             "INNER JOIN roommast r ON ci.roomno = r.Rocode "
                             "WHERE ci.RegNo = ? ORDER BY %2, co.cdate, co.couttime, co.coutcode")
                  .arg(stay, byHead);
    }
    // If this fails, m_error is set and m_rows stays empty, but m_state keeps what the lookup
    // found.
    auto rs = m_conn.query(sql, {regNo}, &m_error);
    if (!rs)
        return false;
    // Values are converted by position against columns(): regno (8) stays text, and rc_code (15)
    // becomes a number.
    for (const QVariantList &v : rs->rows()) {
        m_rows << QVariantList{whole(v.at(0)),   day(v.at(1)),  timeOfDay(v.at(2)), text(v.at(3)),
                               number(v.at(4)),  text(v.at(5)), text(v.at(6)),      text(v.at(7)),
                               text(v.at(8)),    day(v.at(9)),  timeOfDay(v.at(10)), text(v.at(11)),
                               text(v.at(12)),   text(v.at(13)), text(v.at(14)),    number(v.at(15)),
                               text(v.at(16))};
    }
    return true;
}

std::unique_ptr<RecordSet> RegRepBuilder::takeRows()
{
    // Pairs the field names with the rows of the last run; before any run, or after a failed one,
    // the set has no rows.
    return std::make_unique<RecordSet>(columns(), m_rows);
}
