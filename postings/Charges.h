#pragma once
// Charges (`trans` rows) as the posting windows change them: what a charge
// may carry (slip number, account head, date), whether a charge or a stay is
// still open, and the charge delete that keeps a copy in `DelTrans`.

#include "db/DbError.h"
#include "db/RowsAsRead.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

class Connection;

namespace Charges {

// An amount typed into a charge or a tariff change, as the row will store
// it: to the paisa by the bill's rule (RoundPaisa), so the charge is what
// the bill prints. Null stays Null.
QVariant AmountToStore(const QVariant &amount);
// Whether a value as read and the value to write are the same, so an edit
// leaves it as read: both Null, or the same text; numbers by their value.
bool SameValue(const QVariant &a, const QVariant &b);
bool SameNumber(const QVariant &a, const QVariant &b);

// Shown when a charge was closed by a check-out (or is gone) since the
// window read it; nothing is written then.
QString closedMessage();  // "Room Already CheckOut, you can not modify this record..."

// The bill writes "Tariff" and "Extra Bed" as the slip numbers of its own
// room and extra-bed lines (and "0" on the tax lines), and the reports tell
// those lines by them: no charge slip may carry them. Compared without
// regard to case or surrounding blanks, as the database compares texts.
bool IsReservedSlipNo(const QString &slipNo);
// "Slip No. 'Tariff' is reserved for the bill's own lines"
QString reservedSlipNoText(const QString &slipNo);

// The service tax and its cesses are the heads below 0: the bill, the
// reports and the export count whatever stands on them as tax, so they are
// never charged.
bool IsTaxHead(qint64 accode);
QString taxHeadText();  // "Service tax and its cesses cannot be charged"
// The account heads a charge may take, by name: every head but the tax ones.
QString ChargeableHeadsQuery();

// A charge or a tariff change for a room without an open stay:
// "Room 103 has no guest checked in".
QString noGuestText(const QString &roomName);
// A charge or a tariff change with no room chosen: "Room not selected".
QString noRoomText();
// The room's name (roommast.Roname) for the messages; "" when there is no
// such room. False only on a database error.
bool RoomName(Connection &connection, qint64 roomCode, QString *name, DbError *error = nullptr);

// The date of a charge or a tariff change: a date, not before the stay's
// check-in day (an invalid checkIn sets no lower bound) and not after today.
// "" when the date passes; otherwise the refusal, naming the Date box's text
// `typed` when it is no date.
QString DateRefusal(const QString &typed, const QDate &date, const QDate &checkIn, const QDate &today);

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

// Inside the caller's transaction: ClaimOpenStay, then the date rule
// (DateRefusal) against the stay's stored check-in day. *refusal is "" when
// the stay is open and the date passes, closedMessage() when the stay was
// checked out or deleted meanwhile (or the key is 0), else the date's
// refusal. False only on a database error.
bool ClaimStayForDate(Connection &connection, qint64 stayKey, const QString &typed, const QDate &date,
                      const QDate &today, QString *refusal, DbError *error = nullptr);

// Inside the caller's transaction: the key of a new charge (highest + 1
// through the shared numbering), past every key that item lines
// (Laundry.ref) and deleted charges (DelTrans) still name, so a key is
// never given twice. False only on a database error.
bool TakeChargeKey(Connection &connection, qint64 *tcode, DbError *error = nullptr);

// Who deletes a charge and when: stored in DelTrans' UserName, DDate, DTime.
struct Stamp {
    QString userId;
    QDate date;
    QTime time;
};

enum class Outcome {
    Done,     // copied into DelTrans, stamped and deleted
    NotOpen,  // closed or missing: nothing written (closedMessage())
    Changed,  // changed at another terminal since it was read: nothing written
    Refused,  // the user logged in may not delete (SaveRights): nothing written, why in the error
    Failed    // a database error: rolled back, nothing written
};

// Deletes the open charge `tcode`, as read in `asRead` (the trans row; a
// charge changed since is not deleted): copies every trans column into
// DelTrans with the stamp in UserName, DDate and DTime, then deletes the
// trans row; one transaction (nested in the caller's when one is running).
// Only the trans row goes (item lines of an item-wise slip stay).
Outcome DeleteCharge(Connection &connection, qint64 tcode, const RowsAsRead &asRead, const Stamp &stamp,
                     DbError *error = nullptr);

}  // namespace Charges
