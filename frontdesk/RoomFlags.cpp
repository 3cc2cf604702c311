/*
 * Writes roommast flags through a borrowed connection: repair rebuilds the occupied flags from the
 * open stays inside one transaction, while set writes a single room's flag with no transaction.
 */
#include "frontdesk/RoomFlags.h"

#include "db/Connection.h"

RoomFlags::RoomFlags(Connection &connection) : m_conn(connection) {}

bool RoomFlags::repair(DbError *error)
{
    Transaction t(m_conn);
    // If the transaction cannot begin, its error is passed on and no update is run.
    if (!t.isActive()) {
        if (error)
            *error = t.error();
        return false;
    }
    // Every 'O' is cleared first, then set again for rooms of stays whose status is null or empty;
    // the && chain stops at the first failure and never reaches the commit.
    return m_conn.exec(QStringLiteral("update roommast set flag='' where flag='O'"), {}, error) >= 0
           && m_conn.exec(QStringLiteral("update roommast set flag='O' where rocode in "
                                         "(select roomno from checkin where status is null or status='')"),
                          {}, error)
                  >= 0
           && t.commit(error);
}

bool RoomFlags::set(qint64 rocode, const QString &flag, DbError *error)
{
    return m_conn.exec(QStringLiteral("update roommast set flag=? where rocode=?"), {flag, rocode}, error) >= 0;
}
