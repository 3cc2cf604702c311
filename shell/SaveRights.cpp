/*
 * Rechecks the logged-in user's rights against the users table just before a write. Check() and
 * CheckWindow() both skip connections with no logged-in user and read the user's row again through
 * readUser(). When the row is missing they refuse with goneText(). Otherwise they test the fresh
 * rights: Allows() for record writes, WindowRegistry::mayOpen() for a window's own posting.
 */
#include "shell/SaveRights.h"

#include "db/Connection.h"
#include "db/RecordSet.h"
#include "shell/MenuRights.h"
#include "shell/WindowRegistry.h"

namespace SaveRights {

bool Allows(const QString &userRights, WriteRight right)
{
    // " SU" is tested before the switch, so a super user passes every write even without " 01" to
    // " 03".
    if (userRights.contains(QLatin1String(" SU"), Qt::CaseSensitive))
        return true;
    switch (right) {
    // Tokens carry a leading blank and letter case counts, e.g. " 01 02" allows Add and Edit but
    // not Delete.
    case WriteRight::Add: return userRights.contains(QLatin1String(" 01"), Qt::CaseSensitive);
    case WriteRight::Edit: return userRights.contains(QLatin1String(" 02"), Qt::CaseSensitive);
    case WriteRight::Delete: return userRights.contains(QLatin1String(" 03"), Qt::CaseSensitive);
    }
    return false;
}

QString RightName(WriteRight right)
{
    switch (right) {
    case WriteRight::Add: return QStringLiteral("add records");
    case WriteRight::Edit: return QStringLiteral("edit records");
    case WriteRight::Delete: return QStringLiteral("delete records");
    }
    return QString();
}

QString goneText()
{
    return QStringLiteral("Your user id no longer exists: log in again.");
}

QString lostRightText(const QString &what)
{
    return QStringLiteral("Your user id no longer has the right to %1: log in again.").arg(what);
}

namespace {

struct UserRow {
    bool found = false;
    QString userRights, menuRights;
};

// The logged-in user's row as it is now, matched as the login matches it
// (letter case and trailing blanks do not count).
bool readUser(Connection &conn, UserRow *row, QString *error)
{
    DbError e;
    // Both sides go through lower(rtrim()), so a stored "Admin  " is found for a login of "admin".
    auto rs = conn.query(QStringLiteral("select urights, mrights from loguser where lower(rtrim(uid)) = lower(rtrim(?))"),
                         {conn.loggedInUser()}, &e);
    if (!rs) {
        *error = e.description;
        return false;
    }
    // A missing row is no error: found stays false and true is returned, so the caller chooses the
    // refusal.
    row->found = !rs->eof();
    if (row->found) {
        row->userRights = rs->value(0).toString();
        row->menuRights = rs->value(1).toString();
    }
    return true;
}

} // namespace

// The user logged in on the connection, still in the users table: false
// with *refusal when he is gone (or on a database error).
static bool userStillThere(Connection &conn, UserRow *user, QString *refusal)
{
    if (!readUser(conn, user, refusal))
        return false;
    if (!user->found)
        *refusal = goneText();
    return user->found;
}

bool Check(Connection &conn, WriteRight right, QString *refusal)
{
    if (conn.loggedInUser().isEmpty())
        return true;
    UserRow user;
    if (!userStillThere(conn, &user, refusal))
        return false;
    if (!Allows(user.userRights, right)) {
        *refusal = lostRightText(RightName(right));
        return false;
    }
    return true;
}

bool CheckWindow(Connection &conn, const QString &windowName, QString *refusal)
{
    if (conn.loggedInUser().isEmpty())
        return true;
    UserRow user;
    if (!userStillThere(conn, &user, refusal))
        return false;
    // Both rights strings go to mayOpen, so a window the menu rights refuse is refused here too;
    // the text names the window by its menu caption.
    if (!WindowRegistry::mayOpen(windowName, user.userRights, user.menuRights)) {
        *refusal = lostRightText(QStringLiteral("open ") + WindowRightOf(windowName).caption);
        return false;
    }
    return true;
}

} // namespace SaveRights
