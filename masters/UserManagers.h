#pragma once
// Who can manage users, and the check that keeps at least one such user:
// without one nobody could add, edit or delete users or open System
// Parameters again, for good.

#include "db/DbError.h"

#include <QString>
#include <QVariant>
#include <optional>

class Connection;

namespace UserManagers {

inline const char *const LastManagerText = "At least one user must keep the rights to manage users.";

// A user manages users when his menu rights hold " SU" (he sees and adds
// users) and his button rights hold " SU" or " 02" (he may edit them).
bool Manages(const QString &userRights, const QString &menuRights);

// The rights a users row is to take.
struct Rights {
    QString userRights;
    QString menuRights;
};

// Whether the users table keeps a manager when the row with this id takes
// the given rights (none: the row is deleted). A change that leaves no
// manager where there was one is refused (*keeps false); where there was
// none already it is not this change's doing and is let through. Runs inside
// the caller's transaction, which it holds every users row for (on SQLite the
// transaction's write lock, on PostgreSQL row locks), so two terminals never
// each take the rights of one of the last two managers.
bool KeepsAManager(Connection &conn, const QVariant &id, const std::optional<Rights> &after, bool *keeps,
                   DbError *error = nullptr);

} // namespace UserManagers
