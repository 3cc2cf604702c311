/*
 * Reads and marks one restaurant database. readPending turns unmarked bill rows into PendingBill
 * groups, markTaken sets the flag on the rows of each bill taken, and hasOpenOrders reports
 * unbilled order rows of a table. Each call opens its own Connection from the stored connection
 * string and program directory, so no state is shared between calls.
 */
#include "postings/RestaurantDatabase.h"

#include "db/Connection.h"
#include "db/RecordSet.h"

#include <cmath>

qint64 RestaurantDatabase::PendingBill::number() const
{
    // A Null or non-numeric bill number yields 0, which the collector treats as a bill with no
    // number.
    if (billNo.isNull() || !billNo.isValid())
        return 0;
    bool ok = false;
    const double n = billNo.toDouble(&ok);
    // Rounded to the nearest whole number, halves away from zero: 12.6 reads 13, 12.4 reads 12.
    return ok ? qint64(std::llround(n)) : 0;
}

RestaurantDatabase::RestaurantDatabase(const QString &connectionString, const QString &programDir)
    : m_connection(connectionString), m_programDir(programDir)
{
}

namespace {

// Opens the connection and copies its error to the caller only when an error pointer was given.
bool openOrFail(Connection &conn, DbError *error)
{
    DbError e;
    if (conn.open(&e))
        return true;
    if (error)
        *error = e;
    return false;
}

} // namespace

bool RestaurantDatabase::readPending(QList<PendingBill> *bills, const std::optional<QString> &room,
                                     DbError *error) const
{
    // Cleared first, so a failed open or query leaves the caller an empty list.
    bills->clear();
    Connection conn(m_connection, m_programDir);
    if (!openOrFail(conn, error))
        return false;
    // Each sum counts 0 when all its values are empty, so a bill without
    // service-tax rows keeps its amount.
    QString sql = QStringLiteral(
        "SELECT bill.BillNo AS BillNo, bill.BDate AS BDate, bill.BTime AS BTime, tabmast.TNo AS TNo, "
        "COALESCE(SUM(bill.amount), 0) + COALESCE(SUM(bill.amount1), 0) + COALESCE(SUM(bill.stax), 0) "
        "- COALESCE(SUM(bill.disc), 0) AS Totamt "
        "FROM bill, tabmast WHERE bill.tabno = tabmast.tcode ");
    QVariantList params;
    // With a room, only the table whose TNo equals the room text is read, bound as a parameter.
    if (room) {
        sql += QStringLiteral("AND tabmast.TNo = ? ");
        params << *room;
    }
    // Grouping also by the flag keeps a bill's rows with Null and with 0 as two groups; the
    // collector joins them again by number, date, time and table.
    sql += QStringLiteral(
        "AND (bill.PostedVelmar IS NULL OR bill.PostedVelmar = 0) "
        "GROUP BY bill.BillNo, bill.BDate, bill.BTime, tabmast.TNo, bill.PostedVelmar ORDER BY bill.BillNo");
    const std::unique_ptr<RecordSet> rs = conn.query(sql, params, error);
    if (!rs)
        return false;
    // The date and time are kept both as read, so the mark can match them exactly, and converted
    // for the collector's date rules.
    if (rs->recordCount() > 0) {
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            PendingBill b;
            b.billNo = rs->value(0);
            b.rawDate = rs->value(1);
            b.date = Connection::toDate(b.rawDate);
            b.rawTime = rs->value(2);
            b.time = Connection::toTime(b.rawTime);
            b.tableNo = rs->value(3).toString();
            b.total = rs->value(4).toDouble();
            bills->append(b);
        }
    }
    return true;
}

bool RestaurantDatabase::markTaken(const QList<TakenBill> &bills, DbError *error) const
{
    Connection conn(m_connection, m_programDir);
    if (!openOrFail(conn, error))
        return false;
    // All marks share one transaction: a failing update returns before the commit, and nothing is
    // marked.
    Transaction tx(conn);
    if (!tx.isActive()) {
        if (error)
            *error = tx.error();
        return false;
    }
    for (const TakenBill &b : bills) {
        QVariantList params{b.number, b.rawDate};
        QString sql = QStringLiteral("UPDATE bill SET PostedVelmar = 1 WHERE BillNo = ? AND BDate = ? AND ");
        // A Null time never matches with '=', so it is tested with IS NULL. The date is always
        // matched with '=', so a bill whose date is Null matches no row.
        if (b.rawTime.isNull()) {
            sql += QStringLiteral("BTime IS NULL");
        } else {
            sql += QStringLiteral("BTime = ?");
            params << b.rawTime;
        }
        sql += QStringLiteral(" AND tabno IN (SELECT tcode FROM tabmast WHERE TNo = ?)");
        params << b.tableNo;
        // A count of 0 rows is not an error; only a negative count stops the mark.
        if (conn.exec(sql, params, error) < 0)
            return false;
    }
    return tx.commit(error);
}

// *open is reset first, so it reads false on an error. Any bill1 row of the table makes it true.
bool RestaurantDatabase::hasOpenOrders(const QString &room, bool *open, DbError *error) const
{
    *open = false;
    Connection conn(m_connection, m_programDir);
    if (!openOrFail(conn, error))
        return false;
    const std::unique_ptr<RecordSet> orders = conn.query(
        QStringLiteral("select bill1.TabNo, tabmast.TNo from bill1, tabmast where bill1.tabno = tabmast.tcode "
                       "and tabmast.TNo = ? group by bill1.TabNo, tabmast.TNo"),
        {room}, error);
    if (!orders)
        return false;
    *open = orders->recordCount() > 0;
    return true;
}
