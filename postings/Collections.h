#pragma once
// What the call and restaurant collections share: the outcome of one run,
// its message, the ledger that keeps any item from being posted twice, and
// the open stay of a room found by the room's name.

#include "db/DbError.h"

#include <QDate>
#include <QString>
#include <QStringList>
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

// Runs a collection on the logged-in company (app().gConn) and shows its
// counts, or its error as "number  description"; true when it ran to its end.
bool RunAndShowCollection(const std::function<CollectResult(Connection &company)> &run);

namespace CollectLog {
inline const char *const Call = "CALL";
inline const char *const Bill = "BILL";

// The key of a restaurant bill beside its number: its date and its table
// (ignoring case, blanks kept), "2026-03-11|101".
QString BillKey(const QDate &date, const QString &table);
// The key of an older ledger's bill row whose bill can no longer be told: it
// marks every bill of its number taken.
inline const char *const AnyBill = "*";

// Rows an older ledger kept for restaurant bills (ItemKey empty: written
// before the key existed, also by an older version still running at another
// terminal; opening the company gave the ledger its ItemKey column) get the
// key of the bill they took, found by the charge, the deleted charge or the
// restreg row it wrote (its date, and the room or table), else AnyBill. Run
// by each collection before its transaction.
bool Ensure(Connection &company, DbError *error);

// Records an item taken: true in *isNew when this call added the ledger row,
// false when the item was taken before (by this or another terminal). Runs
// in the caller's transaction, so the row stands or falls with the item's
// own rows. `itemKey` tells apart items of one number (a restaurant bill's
// BillKey; "" for a call); an AnyBill row of the number marks every item of
// it taken.
bool Claim(Connection &company, const QString &kind, const QString &source, qint64 itemNo, bool *isNew,
           DbError *error, const QString &itemKey = QString());
} // namespace CollectLog

// The open stay of the room whose name (roommast.Roname) is the text given,
// blanks kept: the stay key and the room code, 0 and 0 when the room has no
// open stay. The lowest key wins when a room has several.
bool OpenStayByRoomName(Connection &company, const QString &roomName, qint64 *stayKey, qint64 *roomCode,
                        DbError *error);
