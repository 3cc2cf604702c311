#pragma once
// What still uses a master row: the rooms and bookings of a room group, the
// stays and charges of a room, the charges and bill lines (undone ones too)
// of an account head, the stays, bookings, bills (undone ones too),
// receipts and guests (their firm) of a debtor, the slip lines of an item.
// A row in use is
// not deleted: the reports and bills that name it would lose it. A rename
// is always allowed (everything refers to the code).

#include "db/DbError.h"

#include <QList>
#include <QString>

class Connection;

namespace MasterUsage {

enum class Master { RoomGroup, Room, AccountHead, Debtor, Item };

// One kind of row that uses the master row, and how many.
struct Use {
    QString singular, plural;  // "bill", "bills"
    qint64 count = 0;
};

// The uses of the master row with this code, kinds with none left out, in a
// fixed order. Inside a transaction the master row is held first (on
// PostgreSQL a row lock; SQLite's transaction holds the write lock), so a
// stay that takes a room at another terminal waits for the delete.
bool UsesOf(Connection &conn, Master master, qint64 code, QList<Use> *uses, DbError *error = nullptr);

// "Debtor 'Brook Tours' is used by 1 stay and 6 bills: it cannot be
// deleted."
QString RefusalText(Master master, const QString &name, const QList<Use> &uses);

// Inside the transaction of a save that names the master row `code` (a room
// its room group, a stay its room and debtor, a charge its account head):
// holds the row that UsesOf's delete check holds, so that the save and a
// delete of the row wait for each other, and tells whether it is still
// there. False with *refusal ("Room group 4 no longer exists: choose
// another.") or the database's error.
bool StillThere(Connection &conn, Master master, qint64 code, QString *refusal);
QString GoneText(Master master, qint64 code);

// The master row's table, code column and name column.
QString Table(Master master);
QString CodeColumn(Master master);
QString NameColumn(Master master);

} // namespace MasterUsage
