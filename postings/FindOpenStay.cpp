/*
 * Reads one checkin row into an OpenStay, either the open stay of a room or a stay by its key.
 * Both lookups share the column list kColumns and readStay, which empties *stay first and fills it
 * from the first row only, so no row and a failure both leave an empty stay.
 */
#include "postings/FindOpenStay.h"

#include "db/Connection.h"
#include "db/RecordSet.h"

namespace {

// The first row of a stay query into *stay; an empty result is no stay.
bool readStay(Connection &connection, const QString &sql, qint64 key, OpenStay *stay, DbError *error)
{
    *stay = OpenStay();
    DbError e;
    const std::unique_ptr<RecordSet> rs = connection.query(sql, {key}, &e);
    if (!rs) {
        if (error)
            *error = e;
        return false;
    }
    // No row is not an error: the stay stays empty and the call succeeds.
    if (rs->recordCount() == 0)
        return true;
    rs->moveFirst();
    // Columns are read by name and must be the ones kColumns selects.
    stay->stayKey = rs->value(QStringLiteral("CInCode")).toLongLong();
    stay->room = rs->value(QStringLiteral("roomno")).toLongLong();
    stay->guestName = rs->value(QStringLiteral("cname")).toString();
    stay->checkInDate = Connection::toDate(rs->value(QStringLiteral("Cdate")));
    stay->persons = rs->value(QStringLiteral("persons")).toLongLong();
    stay->eb = rs->value(QStringLiteral("eb")).toDouble();
    return true;
}

// Ends with a blank so each caller's where clause can follow it directly.
const QString kColumns = QStringLiteral("select CInCode, roomno, cname, Cdate, persons, eb from checkin ");

} // namespace

QString OpenStay::checkInText() const
{
    return checkInDate.isValid() ? checkInDate.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

bool FindOpenStay(Connection &connection, qint64 roomCode, OpenStay *stay, DbError *error)
{
    // Room codes of 0 or below skip the query.
    if (roomCode <= 0) {
        *stay = OpenStay();
        return true;
    }
    // Ordered by key with only the first row read, so the lowest open key wins.
    return readStay(connection,
                    kColumns + QStringLiteral("where (status is null or status = '') and roomno = ? "
                                              "order by CInCode"),
                    roomCode, stay, error);
}

bool StayByKey(Connection &connection, qint64 stayKey, OpenStay *stay, DbError *error)
{
    // Only a key of exactly 0 skips the query.
    if (stayKey == 0) {
        *stay = OpenStay();
        return true;
    }
    return readStay(connection, kColumns + QStringLiteral("where CInCode = ?"), stayKey, stay, error);
}
