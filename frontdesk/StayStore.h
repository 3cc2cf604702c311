#pragma once
// Writes stays (`checkin`) and advance bookings (`abook`), each write one
// transaction: the number, the row, the room's state, the booking taken up
// or released, and the exchange's line request where one belongs.
//
// Every write is refused, with nothing written, unless the user logged in
// on the connection may make it as the users table holds him at that moment
// (SaveRights); a stay or booking is saved only while the room, room group
// and debtor it names are still there (MasterUsage::StillThere).
//
// Questions to the user are the window's: the store takes their answers
// (manual numbering, moving the charges), so no box waits while the
// database is locked for writing.

#include "db/DbError.h"
#include "db/RowsAsRead.h"
#include "frontdesk/ExchangeGateway.h"
#include "money/NumberRule.h"
#include "masters/MasterUsage.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariantList>
#include <optional>

class Connection;

// The values of one stay as the windows enter them. Dates and times that
// are not valid are stored as Null.
struct StayValues {
    qint64 cinCode = 0;       // the key (edit); ignored by a new stay
    QString regNo;            // a new stay under manual numbering: the typed number
    QDate cdate;
    QTime ctime;
    QDate coutdate;
    QTime couttime;
    qint64 roomno = 0;        // roommast.Rocode; 0 or below: no room chosen
    QString roomName;         // roommast.Roname, for the exchange's line request
    std::optional<qint64> customer;  // "Credit To"; empty when nothing is chosen
    QString cname, cadd, ccity;
    qint64 persons = 0;
    double rate = 0, lt = 0, eb = 0, disc = 0;
    // Columns the walk-in window writes and the booking check-in leaves Null.
    double fdisc = 0;
    QString ref, remark, photoPath;
    // A composite photo made while adding a stay, under a temporary name in
    // the photo folder (StayStore::TemporaryCompositePath). The save moves it
    // to `photoStem` + the stay's final number + ".jpg" inside its
    // transaction and stores that path in place of `photoPath`. Empty: the
    // save stores `photoPath` as it is.
    QString newComposite;
    QString photoStem;
};

// The values of one advance booking.
struct BookingValues {
    qint64 cinCode = 0;       // the key (edit); ignored by a new booking
    QDate cdate;
    QTime ctime;
    QDate coutdate;
    QTime couttime;
    qint64 rgroup = 0;
    std::optional<qint64> customer;
    qint64 persons = 0;
    double rate = 0, disc = 0, lt = 0, eb = 0;
    QString cname, cadd, ccity, remark;
};

// What a write did: on success the row's key (and a warning to show, when a
// step that must not stop the write failed); otherwise the message to show.
struct StoreResult {
    bool ok = false;
    qint64 cinCode = 0;
    QString message;   // the refusal or error (ok false)
    QString warning;   // shown after a write that went through (ok true)
    // Refused because another terminal changed the row the window read
    // (the window shows it as it is now and keeps the typing).
    bool changed = false;
    // The database's error when a step failed; a commit whose answer was
    // lost (DbError::commitUncertain) may have saved the write, and cinCode
    // is then the key it wrote.
    DbError error;
    // With an uncertain commit: what the write did outside the database and
    // set back when the commit failed, done again by redoOutside() once the
    // write is found saved: the composite photo moved to the stay's number,
    // and the line requests (room, guest, action) written.
    QString compositeFrom, compositeTo;
    QList<QStringList> lineRequests;
};

class StayStore {
public:
    // Works on the connection given by the application context's options;
    // line requests through the gateway.
    explicit StayStore(Connection &connection, ExchangeGateway exchange = ExchangeGateway());
    // The same by the options given (kept by reference, not copied).
    StayStore(Connection &connection, const HotelOptions &options, ExchangeGateway exchange);

    // Whether the per-user value "MenualREGNo" turns manual numbering on:
    // exactly "Yes".
    static bool ManualNumbering(const QString &userValue);
    // A typed registration number: a whole number above 0 of at most 10
    // digits (blanks around it ignored).
    static bool ParseTypedNumber(const QString &text, qint64 *number);

    // Photo file names. The stem is the "PhotoPath" setting as written (no
    // separator added), an empty or relative one taken in the program
    // folder. A stay's composite is the stem + its registration number +
    // ".jpg"; a composite made before the stay has its final number takes a
    // fresh temporary name beside it, which no stay's number can give.
    static QString PhotoStem(const QString &setting, const QString &programDir);
    static QString CompositePath(const QString &stem, const QString &regNo);
    static QString TemporaryCompositePath(const QString &stem);

    // Proposals to show (nothing taken): a new stay (highest key of all
    // stays + 1), a carried stay (highest key of the open stays + 1), a new
    // booking (highest key of the pending bookings + 1).
    bool proposeStayNumber(qint64 *number, QString *error = nullptr);
    bool proposeCarryNumber(qint64 *number, QString *error = nullptr);
    bool proposeBookingNumber(qint64 *number, QString *error = nullptr);

    // A new walk-in stay. manualNumber: the typed `regNo` becomes the key
    // and the registration number (refused unless a free whole number above
    // 0); otherwise the highest key + 1. With line locking on, the UNLOCK row
    // is written inside the save: its failure leaves no stay, and a commit
    // failing after it is followed by a LOCK row. A `newComposite` is moved
    // to its final name inside the save: a move that fails leaves no stay
    // (and the composite where it was); a commit that fails after it moves
    // it back.
    StoreResult addStay(const StayValues &stay, bool manualNumber);
    // A new stay from the pending booking `bookingCode` (abook.CInCode) as
    // the window read it (`booking`), numbered highest + 1; the booking is
    // marked taken up in the same transaction, and nothing is saved when it
    // is no longer pending or was changed since it was read.
    StoreResult addStayFromBooking(const StayValues &stay, qint64 bookingCode, const RowsAsRead &booking);

    // Whether the stay has charges on the room it leaves (asked before an
    // edit that changes the room).
    bool hasChargesOnRoom(qint64 cinCode, qint64 oldRoom, bool *found, QString *error = nullptr);
    // Saves an open stay's changes (the key and registration number stay)
    // over the stay as the window read it (`asRead`: a stay changed since is
    // refused, so the room moves only when the user chose another room);
    // moveCharges gives every charge of the stay the new room. A new room
    // is taken as a new stay takes it (refused unless free), the room left
    // is released as a check-out releases it, and with line locking on the
    // line of the room left is barred and the new room's opened, inside the
    // save: a request that fails leaves the stay as it was.
    StoreResult editStay(const StayValues &stay, const RowsAsRead &asRead, bool moveCharges);
    // Whether an edit could move a stay into the room now (asked before the
    // edit's questions; editStay decides): the refusal, empty when it is
    // free. A failed read sets *error.
    QString moveRefusal(qint64 roomno, QString *error = nullptr);
    // Deletes an open stay as the window read it (`asRead`; one changed
    // since is refused); refused while any table keeps its number (charges,
    // bills, receipts, tariff changes, print log, their archives), naming
    // what keeps it. The stay is claimed before those are counted, so a
    // charge being saved to it meanwhile is waited for and counted. The room
    // is released as a check-out releases it and a booking the stay took up
    // is pending again. With line locking on, a LOCK row follows; its
    // failure is the result's warning.
    StoreResult deleteStay(qint64 cinCode, const RowsAsRead &asRead, const QString &roomName, const QString &guestName);

    // After a write whose commit went unanswered (`uncertain`) is found
    // saved: does again what it did outside the database (see
    // StoreResult). Empty, or the warning to show when a step failed.
    QString redoOutside(const StoreResult &uncertain);

    // Adds a guest (name, address, city; the key from the database) to the
    // guest directory unless one of that name, in any case, is there; the
    // look-up and the insert are one transaction that holds the guest table
    // against another terminal's add, so one guest is never added twice.
    // *added says whether it was added.
    bool addGuestIfNew(const QString &name, const QString &address, const QString &city, bool *added,
                       QString *error = nullptr);

    // A booking's persons: a whole number from 1.
    static NumberRule BookingPersonsRule();
    // A booking leaves no earlier than the day it arrives: the refusal,
    // naming the box, of a departure date before the arrival date; "" when
    // it is not, or a date is missing. (A departure on the arrival day is a
    // day's use, whatever the times.)
    static QString DepartureRefusal(const QDate &arrival, const QDate &departure);

    // Bookings: a new one numbered highest + 1 over all bookings (RegNo the
    // same number); an edit or delete only of a booking still pending and
    // still as read (`asRead`).
    StoreResult addBooking(const BookingValues &booking);
    StoreResult editBooking(const BookingValues &booking, const RowsAsRead &asRead);
    StoreResult deleteBooking(qint64 cinCode, const RowsAsRead &asRead);

private:
    StoreResult saveNewStay(const StayValues &stay, bool manualNumber, qint64 bookingCode, const RowsAsRead &booking);
    // Inside the transaction: claims the stay or booking `asRead` (its key
    // `cinCode` in `table`; nothing read: the row as it is now) and checks
    // that it is still open and as read. False with *refusal: `gone` when it
    // is no longer open, the change text naming `what` (changed set), or the
    // database's error.
    bool stillAsRead(const QString &table, qint64 cinCode, const RowsAsRead &asRead, const QString &what,
                     const QString &gone, bool deleting, StoreResult *refusal);
    enum class RoomTaker { WalkIn, Booking, Edit };
    // Marks the room occupied inside the save when it is still in a state
    // the check-in accepts (free; from a booking also reserved); else gives
    // the refusal (empty when taken).
    QString takeRoom(qint64 roomno, RoomTaker taker, DbError *error);
    // Why the room cannot be taken ("" when it can or does not exist).
    QString roomRefusal(qint64 roomno, RoomTaker taker, DbError *error);
    // Gives a room up as the check-out does ("RoomStatusAv"), unless an open
    // stay still holds it.
    bool releaseRoom(qint64 roomno, DbError *error);
    struct LineRequest {
        QString room, guest, action;
    };
    // Writes the requests in order; when one fails, those written are set
    // back (the opposite request, last first) and *error says why.
    bool writeLineRequests(const QList<LineRequest> &requests, QString *error);
    bool undoLineRequests(const QList<LineRequest> &requests, QString *error);
    QVariantList stayParams(const StayValues &stay, bool walkInColumns) const;
    QVariantList bookingParams(const BookingValues &booking) const;
    // `named`: the masters the written row names (checked still there).
    StoreResult writeOpenRow(qint64 cinCode, const RowsAsRead &asRead, bool deleting,
                             const QList<QPair<MasterUsage::Master, qint64>> &named, const QString &sql,
                             const QVariantList &params, const QString &failure, const QString &gone);

    Connection &m_conn;
    const HotelOptions &m_options;
    ExchangeGateway m_exchange;
};
