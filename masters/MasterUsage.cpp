/*
 * Tells which rows of other tables still name a master row, so that a row in use is not deleted,
 * and checks that a master row named by a save is still there. Each master maps to its table, code
 * column and name column, and to a list of count queries over the tables that refer to it. UsesOf
 * holds the master row for update inside the delete's transaction before counting, while
 * StillThere holds it with a key share inside a save's transaction, so a delete check and a save
 * naming the same row wait for each other.
 */
#include "masters/MasterUsage.h"

#include "db/Connection.h"

namespace MasterUsage {

namespace {

// One way a master row can be used: the words for one use and for many, and the query that counts
// them.
struct Kind {
    const char *singular;
    const char *plural;
    const char *countSql;  // one ? for the code (every ? is bound to it)
};

// The list's order is the order in which the refusal names the uses; a master not in the switch
// has no uses.
QList<Kind> kindsOf(Master master)
{
    switch (master) {
    case Master::RoomGroup:
        return {{"room", "rooms", "select count(*) from roommast where Rgroup = ?"},
                {"booking", "bookings", "select count(*) from abook where Rgroup = ?"}};
    case Master::Room:
        return {{"stay", "stays", "select count(*) from checkin where roomno = ?"},
                {"charge", "charges", "select count(*) from trans where roomno = ?"}};
    case Master::AccountHead:
        return {{"charge", "charges", "select count(*) from trans where account = ?"},
                {"bill line", "bill lines", "select count(*) from checkout where account = ?"},
                {"bill line of an undone check-out", "bill lines of undone check-outs",
                 "select count(*) from DelCheckOut where account = ?"}};
    case Master::Debtor:
        // A stay credited to the party (or naming it as its company) counts
        // as a stay until it is billed, then as a bill.
        return {{"stay", "stays",
                 "select count(*) from checkin where (customer = ? or Company = ?) "
                 "and not exists (select 1 from checkout where checkout.regno = checkin.CInCode)"},
                {"booking", "bookings", "select count(*) from abook where customer = ?"},
                {"bill", "bills",
                 "select count(distinct checkout.regno) from checkout "
                 "join checkin on checkin.CInCode = checkout.regno where checkin.customer = ? or checkin.Company = ?"},
                {"undone bill", "undone bills",
                 "select count(distinct DelCheckOut.regno) from DelCheckOut "
                 "join checkin on checkin.CInCode = DelCheckOut.regno where checkin.customer = ? or checkin.Company = ?"},
                {"receipt", "receipts", "select count(*) from rcpt where customer = ? or debtor = ?"},
                {"guest", "guests", "select count(*) from guest where firm = ?"}};
    case Master::Item:
        return {{"slip line", "slip lines", "select count(*) from Laundry where Item = ?"}};
    }
    return {};
}

} // namespace

QString Table(Master master)
{
    switch (master) {
    case Master::RoomGroup: return QStringLiteral("rgroup");
    case Master::Room: return QStringLiteral("roommast");
    case Master::AccountHead: return QStringLiteral("achead");
    case Master::Debtor: return QStringLiteral("customer");
    case Master::Item: return QStringLiteral("LItem");
    }
    return QString();
}

QString CodeColumn(Master master)
{
    switch (master) {
    case Master::RoomGroup: return QStringLiteral("Rgcode");
    case Master::Room: return QStringLiteral("Rocode");
    case Master::AccountHead: return QStringLiteral("Accode");
    case Master::Debtor: return QStringLiteral("Cucode");
    case Master::Item: return QStringLiteral("lcode");
    }
    return QString();
}

QString NameColumn(Master master)
{
    switch (master) {
    case Master::RoomGroup: return QStringLiteral("Rgname");
    case Master::Room: return QStringLiteral("Roname");
    case Master::AccountHead: return QStringLiteral("Acname");
    case Master::Debtor: return QStringLiteral("Cuname");
    case Master::Item: return QStringLiteral("lname");
    }
    return QString();
}

namespace {

// Inside a transaction, on PostgreSQL, the master row is held with `lock`;
// SQLite's writing transaction holds the whole database already. Gives
// whether the row is there (outside a transaction, or on SQLite, the row is
// only looked for).
bool holdRow(Connection &conn, Master master, qint64 code, const char *lock, bool *found, DbError *e)
{
    // The lock clause is added only inside a transaction on PostgreSQL; for Room 104 it reads
    // "select 1 from roommast where Rocode = ? for update", and elsewhere the same query runs
    // without the clause.
    const bool hold = conn.transactionDepth() > 0 && conn.driverKind() == Dialect::PostgreSQL;
    const QVariant one = conn.scalar(QStringLiteral("select 1 from %1 where %2 = ?%3")
                                         .arg(Table(master), CodeColumn(master),
                                              hold ? QStringLiteral(" ") + QLatin1String(lock) : QString()),
                                     {code}, e);
    *found = !one.isNull();
    return !e->isError();
}

} // namespace

// The counts run whether or not the master row was found; only the hold's error stops them.
bool UsesOf(Connection &conn, Master master, qint64 code, QList<Use> *uses, DbError *error)
{
    uses->clear();
    DbError e;
    bool found = false;
    if (!holdRow(conn, master, code, "for update", &found, &e)) {
        if (error)
            *error = e;
        return false;
    }
    for (const Kind &k : kindsOf(master)) {
        const QString sql = QString::fromLatin1(k.countSql);
        // Each ? in the query is bound to the code, so the Debtor stay query, with two
        // placeholders, gets the list [code, code].
        const QVariantList params(sql.count(QLatin1Char('?')), code);
        const QVariant n = conn.scalar(sql, params, &e);
        if (e.isError()) {
            if (error)
                *error = e;
            return false;
        }
        // Only counts above zero are kept, so an empty list means the row is not in use.
        if (n.toLongLong() > 0)
            uses->append({QString::fromLatin1(k.singular), QString::fromLatin1(k.plural), n.toLongLong()});
    }
    return true;
}

QString RefusalText(Master master, const QString &name, const QList<Use> &uses)
{
    // Indexed by int(master), so the entries must follow the Master values in the order the
    // switches list them.
    static const char *const titles[] = {"Room Group", "Room", "Account Head", "Debtor", "Item"};
    QStringList parts;
    for (const Use &u : uses)
        parts << QStringLiteral("%1 %2").arg(u.count).arg(u.count == 1 ? u.singular : u.plural);
    // With uses "2 rooms" and "1 booking" the text reads "Room Group 'Deluxe' is used by 2 rooms
    // and 1 booking: it cannot be deleted."; with one use it is that use alone, and with none the
    // list is empty.
    const QString list = parts.size() > 1 ? parts.mid(0, parts.size() - 1).join(QStringLiteral(", "))
                                                + QStringLiteral(" and ") + parts.last()
                                          : parts.value(0);
    return QStringLiteral("%1 '%2' is used by %3: it cannot be deleted.")
        .arg(QLatin1String(titles[int(master)]), name.trimmed(), list);
}

QString GoneText(Master master, qint64 code)
{
    static const char *const titles[] = {"Room group", "Room", "Account head", "Debtor", "Item"};
    // For Room 104 this gives "Room 104 no longer exists: choose another."
    return QStringLiteral("%1 %2 no longer exists: choose another.").arg(QLatin1String(titles[int(master)])).arg(code);
}

// On a database error the refusal is the error's description, and when the row is missing it is
// GoneText; either way the save is refused.
bool StillThere(Connection &conn, Master master, qint64 code, QString *refusal)
{
    // A key share: it waits for the delete check's hold (and the delete
    // waits for it), but not for another save naming the same row, nor for
    // a write to the row's other columns (a room taken).
    DbError e;
    bool found = false;
    if (!holdRow(conn, master, code, "for key share", &found, &e)) {
        *refusal = e.description;
        return false;
    }
    if (!found) {
        *refusal = GoneText(master, code);
        return false;
    }
    return true;
}

} // namespace MasterUsage
