/*
 * Decides which users manage users and whether a change or delete of one users row still leaves
 * such a user. KeepsAManager reads every users row, judges each with Manages, and puts the pending
 * rights in place of the stored rights of the row being changed.
 */
#include "masters/UserManagers.h"

#include "db/Connection.h"
#include "db/RecordSet.h"

namespace UserManagers {

bool Manages(const QString &userRights, const QString &menuRights)
{
    return menuRights.contains(QLatin1String(" SU"), Qt::CaseSensitive)
           && (userRights.contains(QLatin1String(" SU"), Qt::CaseSensitive)
               || userRights.contains(QLatin1String(" 02"), Qt::CaseSensitive));
}

bool KeepsAManager(Connection &conn, const QVariant &id, const std::optional<Rights> &after, bool *keeps,
                   DbError *error)
{
    const bool pg = conn.driverKind() == Dialect::PostgreSQL;
    DbError e;
    auto rows = conn.query(QStringLiteral("select id, urights, mrights from loguser order by id")
                               + (pg ? QStringLiteral(" for update") : QString()),
                           {}, &e);
    if (!rows) {
        if (error)
            *error = e;
        return false;
    }
    bool before = false, remains = false;
    // A missing or null id (a row not yet stored) becomes -1 and matches no stored row, so only
    // the stored rows count towards remains.
    const qint64 changed = id.isValid() && !id.isNull() ? id.toLongLong() : -1;
    for (const QVariantList &r : rows->rows()) {
        const QString urights = r.value(1).toString(), mrights = r.value(2).toString();
        const bool manages = Manages(urights, mrights);
        before = before || manages;
        if (!r.value(0).isNull() && r.value(0).toLongLong() == changed) {
            if (after && Manages(after->userRights, after->menuRights))
                remains = true;
        } else if (manages) {
            remains = true;
        }
    }
    *keeps = remains || !before;
    return true;
}

} // namespace UserManagers
