#pragma once
// Saves charges (`trans` rows) without a window: the charge slip, the
// restaurant and call collections and velmar-bench all write through it.
//
// Each write is one transaction (nested in the caller's when one runs). It
// claims the stay first, while it is still open (a check-out at another
// terminal waits for the charge, or has closed the stay and the charge is
// refused), then tests the date against the stay's stored check-in day and
// today. A new charge takes its key through the shared numbering (past the
// keys that item lines and deleted charges still name); an edit claims the
// charge as the window read it and writes only the values that changed, so
// another terminal's change is never overwritten; a delete keeps a copy in
// DelTrans. Amounts are stored to the paisa as the bill charges them; an
// amount an edit leaves alone is written back as read.

#include "db/DbError.h"
#include "db/RowsAsRead.h"
#include "postings/Charges.h"
#include "shell/SaveRights.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

class Connection;

class ChargeStore {
public:
    // `today` bounds the dates of the charges written.
    ChargeStore(Connection &connection, const QDate &today);

    // One trans row as the windows and collections fill it. A Null value is
    // written as Null.
    struct Charge {
        QVariant vouchNo;   // VouchNo, the slip number (text)
        QDate date;         // Tdate
        QString dateText;   // the date as typed, named when it is no date ("" : the date's own text)
        QTime time;         // TTime
        qint64 stay = 0;    // RegNo, the stay's key
        QVariant room;      // roomno
        QVariant account;   // account head (Null: none chosen)
        QVariant amount;    // Amount (Null: not entered)
        QVariant remark;
        // What a collection carries from the exchange or the restaurant.
        QVariant duration, calledNo, callCode, restaurantBill, source;  // duration, calledno, OC_Code, RC_Code, fname
    };

    // Who edits or deletes a charge and when (UserName, DDate, DTime).
    using Stamp = Charges::Stamp;

    // The box a refusal is about, for the window's focus.
    enum class Field { None, SlipNo, Room, Date, Account, Amount };
    struct Refusal {
        QString message;   // "" when the charge passes
        Field field = Field::None;
        bool passes() const { return message.isEmpty(); }
    };
    // The slip's rules on what a charge holds, in the order the window asks
    // them: a slip number the bill does not keep for its own lines; a stay
    // (none: noRoomText() without a room name, else noGuestText); a date
    // from `checkIn` (invalid: no lower bound) to today; an account head that
    // is not a tax head; an amount.
    static Refusal Check(const Charge &charge, const QString &roomName, const QDate &checkIn, const QDate &today);

    enum class Outcome {
        Saved,
        Deleted,
        Refused,   // a rule refused it (message): nothing written
        Closed,    // the stay or the charge was checked out or deleted meanwhile (closedMessage())
        Changed,   // another terminal changed the charge since it was read
        ItemWise,  // an item-wise slip: its lines decide it (ItemSlip)
        Failed     // a database error: rolled back
    };
    struct Result {
        Outcome outcome = Outcome::Failed;
        qint64 tcode = 0;   // the charge's key
        QString message;    // the refusal or error, "" when written
        DbError error;      // when Failed
        Field field = Field::None;  // the box a refusal is about
        bool saved() const { return outcome == Outcome::Saved; }
    };

    // A new charge.
    Result add(const Charge &charge);
    // An edit of the open charge `tcode` from `before` (as read, the row
    // `asRead`) to `after`: only the values that changed are written, with
    // the stamp. An item-wise slip is refused (its amount follows its lines).
    Result edit(qint64 tcode, const RowsAsRead &asRead, const Charge &before, const Charge &after,
                const Stamp &stamp);
    // Deletes the open charge `tcode` as read in `asRead`, copied into
    // DelTrans with the stamp. An item-wise slip is refused (its lines would
    // be left behind).
    Result remove(qint64 tcode, const RowsAsRead &asRead, const Stamp &stamp);

    // The refusal of an edit or delete of an item-wise slip.
    static QString itemWiseText();  // "Item-wise slip: edit it in Transaction Entries (Item Wise)"
    // The refusal of an edit or delete of another terminal's change.
    static QString changedText();
    static QString changedBeforeDeleteText();

private:
    Result refuse(Outcome outcome, const QString &message, Field field = Field::None) const;
    Result fail(const DbError &e) const;
    // Inside the transaction: the stay claimed while open and the date
    // against its stored check-in day; false with *out set otherwise.
    bool claimStay(const Charge &charge, Result *out);
    // Inside the transaction: the user logged in may still make the write,
    // and the room and account head the charge names (those `before` does
    // not name already) are still there.
    bool mayWrite(WriteRight right, const Charge *charge, const Charge *before, Result *out);
    // Inside the transaction: an item-wise slip (lines name it) is refused.
    bool refuseItemWise(qint64 tcode, Result *out);

    Connection &m_conn;
    QDate m_today;
};
