#pragma once
// What the call and restaurant collections share: the outcome of one run,
// its message, the ledger that keeps any item from being posted twice, and
// the open stay of a room found by the room's name.

#include "DbError.h"

#include <QString>
#include <functional>

class Connection;

// The outcome of one collection run.
struct CollectResult {
    bool ok = false;   // the run went to its end
    int captured = 0;  // charges written to open stays (trans)
    int dumped = 0;    // rows written to callreg / restreg
    DbError error;     // what failed, when not ok

    // "<captured> Records Captured" CR LF "<dumped> Records Dumped".
    QString countsText() const;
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

// Makes sure the company database has the ledger (older databases lack it);
// run by each collection before its transaction, as its own statement.
bool Ensure(Connection &company, DbError *error);

// Records an item taken: true in *isNew when this call added the ledger row,
// false when the item was taken before (by this or another terminal). Runs
// in the caller's transaction, so the row stands or falls with the item's
// own rows.
bool Claim(Connection &company, const QString &kind, const QString &source, qint64 itemNo, bool *isNew,
           DbError *error);
} // namespace CollectLog

// The open stay of the room whose name (roommast.Roname) is the text given,
// blanks kept: the stay key and the room code, 0 and 0 when the room has no
// open stay. The lowest key wins when a room has several.
bool OpenStayByRoomName(Connection &company, const QString &roomName, qint64 *stayKey, qint64 *roomCode,
                        DbError *error);
