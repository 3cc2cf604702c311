#pragma once
// Charges (`trans` rows) as the posting windows change them: whether a
// charge is still open, and the charge delete that keeps a copy in
// `DelTrans`.

#include "DbError.h"

#include <QDate>
#include <QString>
#include <QTime>

class Connection;

namespace Charges {

// Shown when a charge was closed by a check-out (or is gone) since the
// window read it; nothing is written then.
QString closedMessage();  // "Room Already CheckOut, you can not modify this record..."

enum class State {
    Open,     // the row exists and its status is Null or ''
    Closed,   // its status is set (a check-out closed it)
    Missing   // no such row (deleted meanwhile)
};

// The state of the charge with key `tcode`, read on the connection given (so
// a caller can ask inside its own transaction, right before its write).
// False only on a database error.
bool ChargeState(Connection &connection, qint64 tcode, State *state, DbError *error = nullptr);
// Convenience: true and *open set when the charge exists and is open.
bool IsChargeOpen(Connection &connection, qint64 tcode, bool *open, DbError *error = nullptr);

// Inside the caller's transaction: takes the charge for a write when it is
// still open (on PostgreSQL the row stays locked until the transaction
// ends, so a check-out cannot close it in between). *open false: closed or
// gone, and nothing may be written. False only on a database error.
bool ClaimOpenCharge(Connection &connection, qint64 tcode, bool *open, DbError *error = nullptr);

// Inside the caller's transaction: takes the stay `stayKey` for a new or
// changed charge when it is still open (on PostgreSQL its row stays locked,
// so a check-out closing it waits for the charge). *open false: the stay was
// checked out or deleted meanwhile, and a charge written to it would never be
// billed. False only on a database error.
bool ClaimOpenStay(Connection &connection, qint64 stayKey, bool *open, DbError *error = nullptr);

// Who deletes a charge and when: stored in DelTrans' UserName, DDate, DTime.
struct Stamp {
    QString userId;
    QDate date;
    QTime time;
};

enum class Outcome {
    Done,       // copied into DelTrans, stamped and deleted
    NotOpen,    // closed or missing: nothing written (closedMessage())
    Failed      // a database error: rolled back, nothing written
};

// Deletes the open charge `tcode`: copies every trans column into DelTrans
// with the stamp in UserName, DDate and DTime, then deletes the trans row;
// one transaction (nested in the caller's when one is running). Only the
// trans row goes (item lines of an item-wise slip stay).
Outcome DeleteCharge(Connection &connection, qint64 tcode, const Stamp &stamp,
                     DbError *error = nullptr);

}  // namespace Charges
