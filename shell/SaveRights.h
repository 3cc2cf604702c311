#pragma once
// The rights a write needs of the user logged in at the moment it is made.
// Rights are not taken from the login alone: a window may have been left
// adding or editing by an earlier user, and the user may have been removed
// or given fewer rights at another terminal since he logged in. So every
// save and delete reads the user's row again inside its transaction and is
// refused, with nothing written, unless the row is there and allows it.

#include <QString>

class Connection;

enum class WriteRight { Add, Edit, Delete };

namespace SaveRights {

// Whether a users-table rights string allows the write: " SU" every write,
// " 01" adding, " 02" editing, " 03" deleting (tokens as the buttons read
// them, letter case counting).
bool Allows(const QString &userRights, WriteRight right);
// The write as the refusal names it: "add records", "edit records",
// "delete records".
QString RightName(WriteRight right);

// "Your user id no longer exists: log in again."
QString goneText();
// "Your user id no longer has the right to <what>: log in again."
QString lostRightText(const QString &what);

// Inside the write's transaction, before anything is written: reads the row
// of the user logged in on the connection again. False with *refusal when
// the user is no longer there or lacks the right, or on a database error.
// A connection no user is logged in on (a tool's, the bench's) is not
// checked.
bool Check(Connection &conn, WriteRight right, QString *refusal);
// The same for a write the window `windowName` makes without the record
// buttons (the check-out's posting): the user must still be allowed to open
// that window, and the refusal names it by its menu item.
bool CheckWindow(Connection &conn, const QString &windowName, QString *refusal);

} // namespace SaveRights
