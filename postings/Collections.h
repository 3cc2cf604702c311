#pragma once
// What the call and restaurant collections share: the outcome of one run,
// its message, the ledger that keeps any item from being posted twice, and
// the open stay of a room found by the room's name.

#include "db/DbError.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>

class Connection;

// The outcome of one collection run.
struct CollectResult {
    bool ok = false;   // the run went to its end
    int captured = 0;  // charges written to open stays (trans)
    int dumped = 0;    // rows written to callreg / restreg
    int skipped = 0;   // items read and passed over: marked taken, nothing written
    QStringList notes; // one line per item passed over or left where it is, naming it
    DbError error;     // what failed, when not ok

    // "<captured> Records Captured" CR LF "<dumped> Records Dumped".
    QString countsText() const;
    // What the run's box says: the counts, then (when any) "<skipped>
    // Records Skipped" and the notes, each on its own line.
    QString messageText() const;
    // "<number>  <description>" of the failure.
    QString errorText() const;

    static CollectResult failure(const DbError &e);
};

// A bill or a call as the run's notes name it: "Bill 6 of 10/12/2026 21:00,
// table 103", "Call 17 of 10/12/2026 21:00, extension 103".
QString BillText(qint64 number, const QDate &date, const QTime &time, const QString &table);
QString CallText(qint64 code, const QDate &date, const QTime &time, const QString &extension);

// Runs a collection on the logged-in company (app().gConn) and shows its
// counts, or its error as "number  description"; true when it ran to its end.
bool RunAndShowCollection(const std::function<CollectResult(Connection &company)> &run);

namespace CollectLog {
inline const char *const Call = "CALL";
inline const char *const Bill = "BILL";

// The key of a restaurant bill beside its number: its date, its time and its
// table (ignoring case, blanks kept), "2026-03-11T20:00:00|101", so a
// restaurant that numbers again has its new bills told from the old.
QString BillKey(const QDate &date, const QTime &time, const QString &table);
// The key of an older ledger's bill row whose bill can no longer be told: it
// marks every bill of its number taken. A row keyed by date and table whose
// time can no longer be told marks every bill of its number, date and table
// ("2026-03-11T*|101").
inline const char *const AnyBill = "*";

// Rows older ledgers kept for restaurant bills get the key of the bill they
// took: rows without a key (ItemKey '', written before the key existed;
// opening the company gave the ledger its ItemKey column) and rows keyed by
// date and table only, written before the time was part of the key, also by
// an older version still running at another terminal. The bill is found by
// the charge, the deleted charge or the restreg row the row wrote (its date
// and time, and the room or table). Run by each collection before its
// transaction.
bool Ensure(Connection &company, DbError *error);

// Whether the item was taken before: its own ledger row, or a row of an
// older ledger that stands for it. Read inside the caller's transaction.
bool Taken(Connection &company, const QString &kind, const QString &source, qint64 itemNo, const QString &itemKey,
           bool *taken, DbError *error);

// Records an item taken: true in *isNew when this call added the ledger row,
// false when the item was taken before (by this or another terminal). Runs
// in the caller's transaction, so the row stands or falls with the item's
// own rows. `itemKey` tells apart items of one number (a restaurant bill's
// BillKey; "" for a call); an older ledger's row that stands for the item
// (AnyBill, or its date and table at any time) marks it taken.
bool Claim(Connection &company, const QString &kind, const QString &source, qint64 itemNo, bool *isNew,
           DbError *error, const QString &itemKey = QString());
} // namespace CollectLog

// Who held a room at a moment: the room of that name (roommast.Roname,
// ignoring case, blanks kept; the lowest code when several) and the stay that
// had arrived there last by then (checkin.Cdate and CTime, an empty time
// counting as midnight; the highest key among equal arrivals).
struct RoomStay {
    qint64 roomCode = 0;      // 0: no room has that name
    qint64 stayKey = 0;       // 0: no stay had arrived by then
    qint64 stayRoom = 0;      // the stay's room (roomno)
    QString regNo;            // its Reg. No.
    bool open = false;        // its status is Null or ''
    bool leftBefore = false;  // closed, and its bill was posted before that moment
};
bool StayAtTime(Connection &company, const QString &roomName, const QDate &date, const QTime &time, RoomStay *found,
                DbError *error);

// Why an item of a room (a bill or a call) goes to no stay: "" when the room's
// stay of that moment is open (or no room has that name), else "the room had
// no open stay then", "the stay of that time (Reg No. 57) is checked out" or
// "it is dated after today".
QString NoStayReason(const RoomStay &held, const QDate &date, const QDate &today);
