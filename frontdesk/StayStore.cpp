/*
 * Saves, edits and deletes front-desk stays (checkin rows) and bookings (abook rows), each inside
 * one transaction. Every write checks the logged-in user's right, claims the row as the window
 * read it, takes or releases room flags, and confirms that the masters it names still exist. Stay
 * numbers come from a Numbering that skips past every key the other stay tables still hold. A
 * composite photo move and the outside-line requests run inside the save, before its commit, and
 * are undone when a later step fails. When the commit itself fails, the result carries the stay
 * key, the file move and the line requests, so redoOutside can repeat them if the stay was in fact
 * saved.
 */
#include "frontdesk/StayStore.h"

#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/Numbering.h"
#include "masters/MasterUsage.h"
#include "rules/CheckInTariff.h"
#include "shell/AppContext.h"
#include "shell/SaveRights.h"
#include "shell/SharedProcs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include "db/RecordSet.h"

#include <cmath>

namespace {

// A refusal carries the user's message and no database error; the other fields keep StoreResult's
// defaults.
StoreResult refused(const QString &message)
{
    StoreResult r;
    r.message = message;
    return r;
}

// Uses the database's description when it has one, else the fallback text, and keeps the error for
// the caller.
StoreResult failed(const DbError &e, const QString &fallback)
{
    StoreResult r = refused(e.description.isEmpty() ? fallback : e.description);
    r.error = e;
    return r;
}

// Success result with the key that was written and an optional warning for the user.
StoreResult done(qint64 cinCode, const QString &warning = QString())
{
    StoreResult r;
    r.ok = true;
    r.cinCode = cinCode;
    r.warning = warning;
    return r;
}

// Appended to queries as the "still open" condition. A checked-out stay, or a booking taken up
// (its status set to the stay's RegNo), has a non-empty status.
const QString OpenStay = QStringLiteral("(status is null or status = '')");

// Every table that keeps a stay key besides `checkin`, with what its rows
// are to the user. A stay's number stays with these rows when the stay
// goes (an undone bill, a deleted charge, a print log), so numbering goes
// past all of them and a stay that any of them names is not deleted.
struct StayKeyHolder {
    // Table and key column holding a stay number, and the words deleteStay lists in its refusal.
    const char *table, *column, *what;
};
const StayKeyHolder kStayKeyHolders[] = {
    {"trans", "RegNo", "charges"},
    {"DelTrans", "RegNo", "deleted charges"},
    {"checkout", "regno", "bill lines"},
    {"DelCheckOut", "regno", "bill lines of an undone check-out"},
    {"rcpt", "RegNo", "receipts"},
    {"rcpt1", "regno", "receipt allocations"},
    {"tariffchange", "RegNo", "tariff changes"},
    {"InvoicePrintRep", "RegNo", "bill prints"},
};

// The numbering of stays: past every key in `checkin` and every key the
// other tables keep.
Numbering stayNumbering(Connection &conn)
{
    // With each alsoPast, a number left behind in trans or another holder by a deleted stay is not
    // given to a new stay.
    Numbering numbering(conn, QStringLiteral("checkin"), QStringLiteral("CInCode"));
    for (const StayKeyHolder &h : kStayKeyHolders)
        numbering.alsoPast(QString::fromLatin1(h.table), QString::fromLatin1(h.column));
    return numbering;
}

// What the entry windows' focus rules insist on, refused again at the save
// (a save by key skips the focus rules).
QString stayRefusal(const StayValues &s)
{
    // The order decides which message the user sees first: with neither room nor party chosen,
    // only the room message is shown.
    if (s.roomno <= 0)
        return QStringLiteral("Choose the room in \"Room No.\" to save the stay.");
    if (!s.customer)
        return QStringLiteral("Choose the party in \"Credit To\" to save the stay.");
    if (s.persons <= 0)
        return QStringLiteral("\"Persons\" cannot be 0: enter the number of persons to save the stay.");
    if (s.cname.trimmed().isEmpty())
        return QStringLiteral("Enter the \"Guest Name\" to save the stay.");
    // A stay at no tariff bills its days at nothing.
    if (!(s.rate > 0))
        return CheckInTariff::tariffZeroMessage();
    return QString();
}

// Inside the write's transaction: the user logged in now may make it.
bool userMay(Connection &conn, WriteRight right, StoreResult *refusal)
{
    QString why;
    // A true check means the write may go on; otherwise the refusal carries the reason SaveRights
    // gave.
    if (SaveRights::Check(conn, right, &why))
        return true;
    *refusal = refused(why);
    return false;
}

// Inside the save's transaction: every master the row names is still
// there (and held against its delete until the commit).
bool mastersThere(Connection &conn, const QList<QPair<MasterUsage::Master, qint64>> &named, StoreResult *refusal)
{
    // Stops at the first master that is gone and refuses with its reason; an empty list always
    // passes.
    for (const auto &[master, code] : named) {
        QString why;
        if (!MasterUsage::StillThere(conn, master, code, &why)) {
            *refusal = refused(why);
            return false;
        }
    }
    return true;
}

QString bookingRefusal(const BookingValues &b)
{
    // The checks run in this order; persons below 1 are refused through the booking persons rule
    // (a count from 1), and the date check comes last.
    if (b.rgroup <= 0)
        return QStringLiteral("Choose the \"Room Group\" to save the booking.");
    if (!b.customer)
        return QStringLiteral("Choose the party in \"Credit To\" to save the booking.");
    if (b.persons < 1)
        return NumberRefusal(QString::number(b.persons), StayStore::BookingPersonsRule(), QStringLiteral("Persons"),
                             false);
    return StayStore::DepartureRefusal(b.cdate, b.coutdate);
}

// Moves a file into place inside a save, so that the save's rollback can
// put everything back: a file already at the target is first set aside
// beside it, and undo() restores both.
class FileMove {
public:
    // From and to are recorded before any check, so undo knows both names. The aside name is the
    // target plus "." plus a fresh UUID plus ".old", which cannot clash with an existing file.
    bool move(const QString &from, const QString &to, QString *error)
    {
        m_from = from;
        m_to = to;
        // A missing source is refused before anything on disk is renamed.
        if (!QFileInfo::exists(from)) {
            *error = QStringLiteral("the file \"%1\" does not exist").arg(QDir::toNativeSeparators(from));
            return false;
        }
        if (QFileInfo::exists(to)) {
            const QString aside = to + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::WithoutBraces)
                                  + QStringLiteral(".old");
            QFile existing(to);
            // If the existing file cannot be set aside, nothing has moved yet and m_aside stays
            // empty.
            if (!existing.rename(aside)) {
                *error = existing.errorString();
                return false;
            }
            m_aside = aside;
        }
        QFile file(from);
        // If the source cannot be renamed, undo puts the set-aside file back; m_moved is still
        // false, so only that rename happens.
        if (!file.rename(to)) {
            *error = file.errorString();
            undo();
            return false;
        }
        m_moved = true;
        return true;
    }
    void undo()
    {
        // The moved file goes back first so that the target name is free again for the set-aside
        // file.
        if (m_moved)
            QFile::rename(m_to, m_from);
        if (!m_aside.isEmpty())
            QFile::rename(m_aside, m_to);
        // Clearing the state makes a second undo do nothing.
        m_moved = false;
        m_aside.clear();
    }
    // The move stands: the file set aside goes.
    void finish()
    {
        if (!m_aside.isEmpty())
            QFile::remove(m_aside);
        m_aside.clear();
    }

private:
    QString m_from, m_to, m_aside;
    bool m_moved = false;
};

}  // namespace

// An absolute setting is used as it is. A relative or empty one is joined to the program folder
// with '/', e.g. "/opt/hotel" and "photos/" give "/opt/hotel/photos/".
QString StayStore::PhotoStem(const QString &setting, const QString &programDir)
{
    if (!setting.isEmpty() && !QDir::isRelativePath(setting))
        return setting;
    return QDir(programDir).path() + QLatin1Char('/') + setting;
}

// No separator is added, e.g. stem "/opt/hotel/photos/" and regNo "42" give
// "/opt/hotel/photos/42.jpg".
QString StayStore::CompositePath(const QString &stem, const QString &regNo)
{
    return stem + regNo + QStringLiteral(".jpg");
}

// The name is the stem plus "new-", a UUID without braces and ".jpg".
QString StayStore::TemporaryCompositePath(const QString &stem)
{
    // Not a number, so no stay's composite takes this name.
    return stem + QStringLiteral("new-") + QUuid::createUuid().toString(QUuid::WithoutBraces)
           + QStringLiteral(".jpg");
}

// Delegates to the constructor below with the options of the running application.
StayStore::StayStore(Connection &connection, ExchangeGateway exchange)
    : StayStore(connection, app().options, std::move(exchange))
{
}

StayStore::StayStore(Connection &connection, const HotelOptions &options, ExchangeGateway exchange)
    : m_conn(connection), m_options(options), m_exchange(std::move(exchange))
{
}

// Only the exact text "Yes" turns manual numbering on; "yes" or "Yes " do not.
bool StayStore::ManualNumbering(const QString &userValue)
{
    return userValue == QLatin1String("Yes");
}

// After trimming, only 1 to 10 digits are accepted, so the value always fits in qint64. "+5", "-3"
// and "1.0" fail the pattern, and "0" or "000" fail the check above 0.
bool StayStore::ParseTypedNumber(const QString &text, qint64 *number)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        return false;
    const qint64 n = t.toLongLong();
    if (n <= 0)
        return false;
    *number = n;
    return true;
}

namespace {

// The highest value is read as a double and rounded, and Null (no rows) counts as 0. An empty
// table gives 1; a highest key of 41 gives 42.
bool highestPlusOne(Connection &conn, const QString &sql, qint64 *number, QString *error)
{
    DbError e;
    const QVariant v = conn.scalar(sql, {}, &e);
    if (e.isError()) {
        if (error)
            *error = e.description;
        return false;
    }
    *number = (v.isNull() ? 0 : qint64(std::llround(v.toDouble()))) + 1;
    return true;
}

}  // namespace

// A proposal to show the user; saveNewStay numbers the stay again inside its own transaction, so
// the saved number can differ.
bool StayStore::proposeStayNumber(qint64 *number, QString *error)
{
    DbError e;
    if (stayNumbering(m_conn).proposal(number, 1, &e))
        return true;
    if (error)
        *error = e.description;
    return false;
}

// Only open stays count, so the proposal can fall on a number that closed stays or other tables
// already hold.
bool StayStore::proposeCarryNumber(qint64 *number, QString *error)
{
    return highestPlusOne(m_conn, QStringLiteral("select max(CInCode) from checkin where ") + OpenStay, number,
                          error);
}

bool StayStore::proposeBookingNumber(qint64 *number, QString *error)
{
    return highestPlusOne(m_conn, QStringLiteral("select max(CInCode) from abook where ") + OpenStay, number,
                          error);
}

// The order matches the column lists of the insert in saveNewStay and the update in editStay. An
// invalid date or time is bound as Null. `*s.customer` relies on stayRefusal having rejected a
// stay without a party. With walkInColumns, PhotoPath is the last value.
QVariantList StayStore::stayParams(const StayValues &s, bool walkInColumns) const
{
    const auto date = [this](const QDate &d) { return d.isValid() ? m_conn.bindDate(d) : QVariant(); };
    const auto time = [this](const QTime &t) { return t.isValid() ? m_conn.bindTime(t) : QVariant(); };
    QVariantList p{date(s.cdate), time(s.ctime),  date(s.coutdate), time(s.couttime), s.roomno,
                   *s.customer,   s.cname,        s.cadd,           s.ccity,          s.persons,
                   s.rate,        s.lt,           s.eb,             s.disc,           s.remark};
    if (walkInColumns)
        p << s.fdisc << s.ref << s.photoPath;
    return p;
}

StoreResult StayStore::saveNewStay(const StayValues &stay, bool manualNumber, qint64 bookingCode,
                                   const RowsAsRead &booking)
{
    // The same checks the focus rules make, repeated here because a save by key skips them.
    const QString refusal = stayRefusal(stay);
    if (!refusal.isEmpty())
        return refused(refusal);
    qint64 typed = 0;
    // A typed number is parsed before any transaction is opened, so a bad number is refused
    // without touching the database.
    if (manualNumber && !ParseTypedNumber(stay.regNo, &typed))
        return refused(QStringLiteral("The Reg. No. \"%1\" is not a whole number above 0. Enter another number.")
                           .arg(stay.regNo.trimmed()));
    // The booking check-in writes the booking's columns only.
    const bool walkIn = bookingCode == 0;
    QString columns = QStringLiteral("CInCode, RegNo, Cdate, CTime, Coutdate, CoutTime, roomno, customer, cname, "
                                     "cadd, ccity, persons, rate, lt, eb, disc, Remark");
    if (walkIn)
        columns += QStringLiteral(", fdisc, ref, PhotoPath");
    // Only a walk-in stay carries a composite; a booking check-in writes no PhotoPath.
    const bool composite = walkIn && !stay.newComposite.isEmpty();
    const QVariantList values = stayParams(stay, walkIn);
    // Two placeholders for CInCode and RegNo plus one per value. A walk-in has 18 values and 20
    // columns; a booking has 15 values and 17 columns.
    const QString insert = QStringLiteral("insert into checkin (%1) values (?, ?%2)")
                               .arg(columns, QStringLiteral(", ?").repeated(values.size()));

    // A key refused at the insert (taken by a writer outside the numbering)
    // is numbered again, a few times.
    for (int attempt = 0;; ++attempt) {
        // Each attempt opens a fresh transaction; every return inside the loop leaves it without a
        // commit.
        Transaction tx(m_conn);
        if (!tx.isActive())
            return failed(tx.error(), QStringLiteral("The stay could not be saved."));
        DbError e;
        StoreResult notAllowed;
        if (!userMay(m_conn, WriteRight::Add, &notAllowed))
            return notAllowed;
        // The booking first: taken while still pending and as the window
        // read it, so its values are the ones the stay takes over.
        if (bookingCode != 0) {
            StoreResult refusal;
            if (!stillAsRead(QStringLiteral("abook"), bookingCode, booking, QStringLiteral("The booking"),
                             QStringLiteral("The booking %1 is no longer pending (taken up or deleted at another "
                                            "terminal): the stay was not saved.")
                                 .arg(bookingCode),
                             false, &refusal))
                return refusal;
        }
        Numbering numbering = stayNumbering(m_conn);
        qint64 n = typed;
        // A typed number is claimed as it is and fails when taken; otherwise the next free number
        // is taken.
        if (manualNumber ? !numbering.claim(n, &e) : !numbering.next(&n, 1, &e))
            return failed(e, QStringLiteral("The stay could not be numbered."));
        const QString regNo = QString::number(n);
        // The composite made under a temporary name is stored under the
        // stay's final number.
        QVariantList row = values;
        // The photo path is built from the final number, so the stored PhotoPath and the moved
        // file agree.
        const QString photo = composite ? CompositePath(stay.photoStem, regNo) : QString();
        if (composite)
            row.last() = photo;
        // The room is taken first: its row is then held until the commit,
        // so that two terminals saving into one room follow each other and
        // the second finds it occupied.
        const QString refusal = takeRoom(stay.roomno, walkIn ? RoomTaker::WalkIn : RoomTaker::Booking, &e);
        if (e.isError())
            return failed(e, QStringLiteral("The room could not be marked occupied."));
        if (!refusal.isEmpty())
            return refused(refusal);
        StoreResult gone;
        if (!mastersThere(m_conn, {{MasterUsage::Master::Debtor, *stay.customer}}, &gone))
            return gone;
        // The insert must write exactly one row. On failure, the transaction is rolled back, and
        // with automatic numbering the loop numbers again when the key turns out to exist.
        // Attempts 0 and 1 may retry, so there are at most three.
        if (m_conn.exec(insert, QVariantList{n, regNo} + row, &e) != 1) {
            tx.rollback();
            DbError ignored;
            if (!manualNumber && attempt < 2
                && m_conn.scalar(QStringLiteral("select count(*) from checkin where CInCode = ?"), {n}, &ignored)
                           .toLongLong()
                       > 0)
                continue;
            return failed(e, QStringLiteral("The stay could not be saved."));
        }
        // The booking is marked taken up by storing the stay's RegNo in its status. No row matched
        // means another terminal closed or removed it, and the stay is not saved.
        if (bookingCode != 0) {
            const int marked = m_conn.exec(
                QStringLiteral("update abook set status = ? where CInCode = ? and ") + OpenStay,
                {regNo, bookingCode}, &e);
            if (marked < 0)
                return failed(e, QStringLiteral("The booking could not be marked taken up."));
            if (marked == 0)
                return refused(QStringLiteral("The booking %1 is no longer pending (taken up or deleted at "
                                              "another terminal): the stay was not saved.")
                                   .arg(bookingCode));
        }
        FileMove photoMove;
        QString moveError;
        // The file moves after every database write but before the commit; a failed move returns
        // with nothing committed.
        if (composite && !photoMove.move(stay.newComposite, photo, &moveError))
            return refused(QStringLiteral("The composite photo could not be moved to \"%1\" (%2): the stay was "
                                          "not saved.")
                               .arg(QDir::toNativeSeparators(photo), moveError));
        // The line is opened only for a stay that is about to exist: a
        // failed request leaves no stay, and a failed commit bars it again.
        const bool unlock = m_exchange.LineLockingOn();
        QString lineError;
        if (unlock && !m_exchange.WriteLineRequest(stay.roomName, stay.cname,
                                                   QString::fromLatin1(ExchangeGateway::Unlock), &lineError)) {
            // The composite goes back under its temporary name, so the user can save again.
            photoMove.undo();
            return refused(lineError);
        }
        // When the commit fails, the line is barred again and the result carries the key, the
        // composite's two names and the unlock request. redoOutside can then repeat them if the
        // stay turns out to be saved.
        if (!tx.commit(&e)) {
            photoMove.undo();
            StoreResult r = failed(e, QStringLiteral("The stay could not be saved."));
            if (unlock && !m_exchange.WriteLineRequest(stay.roomName, stay.cname,
                                                       QString::fromLatin1(ExchangeGateway::Lock), &lineError))
                r.message += QStringLiteral("\nThe line of room %1 was opened and could not be barred again: %2")
                                 .arg(stay.roomName, lineError);
            // The stay it wrote, which may be saved after all.
            r.cinCode = n;
            if (composite) {
                r.compositeFrom = stay.newComposite;
                r.compositeTo = photo;
            }
            if (unlock)
                r.lineRequests = {{stay.roomName, stay.cname, QString::fromLatin1(ExchangeGateway::Unlock)}};
            return r;
        }
        // The file that was set aside is removed only after the commit has succeeded.
        photoMove.finish();
        return done(n);
    }
}

// The flag becomes 'O' only when the room is in an accepted state. A negative count from a failed
// update also returns an empty text; the caller tells the two apart by `error`.
QString StayStore::takeRoom(qint64 roomno, RoomTaker taker, DbError *error)
{
    // The states the check-in windows accept when the room is chosen: free,
    // and for a booked guest also reserved.
    const QString free = taker == RoomTaker::Booking ? QStringLiteral("(flag is null or flag = '' or flag = 'R')")
                                                     : QStringLiteral("(flag is null or flag = '')");
    const int taken =
        m_conn.exec(QStringLiteral("update roommast set flag = 'O' where Rocode = ? and ") + free, {roomno}, error);
    // When no row matched, roomRefusal reads the room to say why.
    if (taken != 0)
        return QString();
    return roomRefusal(roomno, taker, error);
}

QString StayStore::roomRefusal(qint64 roomno, RoomTaker taker, DbError *error)
{
    // A failed query returns an empty text with `error` set, so the caller must check the error
    // first.
    auto room = m_conn.query(QStringLiteral("select Roname, flag from roommast where Rocode = ?"), {roomno}, error);
    if (!room)
        return QString();
    // A room deleted at another terminal since it was chosen: the stay would
    // name no room.
    if (room->recordCount() == 0)
        return MasterUsage::GoneText(MasterUsage::Master::Room, roomno);
    const QString flag = room->value(QStringLiteral("flag")).toString().trimmed();
    // The room reads as free again (or reserved, for a booking), so there is nothing to refuse.
    if (flag.isEmpty() || (taker == RoomTaker::Booking && flag == QLatin1String("R")))
        return QString();
    // The text for the flag comes from the tariff rules; a flag they do not name gives "Room is
    // not free".
    QString state = CheckInTariff::roomRefusalMessage(flag);
    if (state.isEmpty())
        state = QStringLiteral("Room is not free");
    const QString name = room->value(QStringLiteral("Roname")).toString().trimmed();
    // An edit is a room move, so its wording says the stay was not moved.
    if (taker == RoomTaker::Edit)
        return QStringLiteral("%1 (room %2): the stay was not moved. Choose another room.").arg(state, name);
    return QStringLiteral("%1 (room %2, changed at another terminal since it was chosen): the stay was not saved. "
                          "Choose another room.")
        .arg(state, name);
}

// Checks a room without taking it and returns the refusal text. A database error goes into `error`
// only when the caller passed one.
QString StayStore::moveRefusal(qint64 roomno, QString *error)
{
    DbError e;
    const QString refusal = roomRefusal(roomno, RoomTaker::Edit, &e);
    if (e.isError() && error)
        *error = e.description;
    return refusal;
}

bool StayStore::releaseRoom(qint64 roomno, DbError *error)
{
    // As the check-out leaves a room: available with "RoomStatusAv" on,
    // else not ready. A room another open stay still holds stays occupied;
    // a room set otherwise meanwhile (maintenance) keeps its state.
    const QString flag = m_options.roomStatusAv ? QString() : QStringLiteral("N");
    // Only a room flagged 'O' with no open stay left in it changes. With two open stays in one
    // room, releasing it for one of them leaves the flag at 'O'. The call succeeds when zero rows
    // match and fails only on a database error.
    return m_conn.exec(QStringLiteral("update roommast set flag = ? where Rocode = ? and flag = 'O' and not exists "
                                      "(select 1 from checkin where roomno = ? and ")
                           + OpenStay + QStringLiteral(")"),
                       {flag, roomno, roomno}, error)
           >= 0;
}

bool StayStore::stillAsRead(const QString &table, qint64 cinCode, const RowsAsRead &asRead, const QString &what,
                            const QString &gone, bool deleting, StoreResult *refusal)
{
    // Without a row read, the row as it is now is claimed: still open is
    // all that is checked then.
    RowsAsRead read = asRead;
    RowsAsRead::State state = RowsAsRead::State::Same;
    RowsAsRead now;
    DbError e;
    // When the window read no row, the row is read now, so the claim compares against itself and
    // only the open check remains.
    if ((!read.isRead() && !RowsAsRead::readRow(m_conn, table, QStringLiteral("CInCode"), cinCode, &read, &e))
        || !read.claim(m_conn, &state, &e, &now)) {
        *refusal = failed(e, QStringLiteral("The row could not be read."));
        return false;
    }
    // A row that is gone or closed gets the "gone" text, even when it also changed.
    if (now.isEmpty() || !now.value(QStringLiteral("status")).toString().trimmed().isEmpty()) {
        *refusal = refused(gone);
        return false;
    }
    if (state == RowsAsRead::State::Same)
        return true;
    *refusal = refused(deleting ? RowsAsRead::changedBeforeDeleteText(what) : RowsAsRead::changedText(what));
    refusal->changed = true;
    return false;
}

StoreResult StayStore::addStay(const StayValues &stay, bool manualNumber)
{
    // A walk-in has booking code 0, which saveNewStay takes as "no booking".
    return saveNewStay(stay, manualNumber, 0, RowsAsRead());
}

StoreResult StayStore::addStayFromBooking(const StayValues &stay, qint64 bookingCode, const RowsAsRead &booking)
{
    if (bookingCode <= 0)
        return refused(QStringLiteral("Find a pending booking by its number to save the stay."));
    // A check-in from a booking always takes the next number; manual numbering is not offered
    // here.
    return saveNewStay(stay, false, bookingCode, booking);
}

// Returns true both when the guest was added and when the guest was already known; `added` tells
// which. False means an error, with its text in `error` when one was passed.
bool StayStore::addGuestIfNew(const QString &name, const QString &address, const QString &city, bool *added,
                              QString *error)
{
    *added = false;
    DbError e;
    auto failed = [&] {
        if (error)
            *error = e.description;
        return false;
    };
    Transaction tx(m_conn);
    if (!tx.isActive()) {
        e = tx.error();
        return failed();
    }
    QString notAllowed;
    if (!SaveRights::Check(m_conn, WriteRight::Add, &notAllowed)) {
        e.description = notAllowed;
        return failed();
    }
    // SQLite: BEGIN IMMEDIATE holds the database already. PostgreSQL: this
    // mode conflicts with itself and with any insert, so a second add waits
    // and then finds the guest.
    if (m_conn.driverKind() == Dialect::PostgreSQL
        && m_conn.exec(QStringLiteral("lock table guest in share row exclusive mode"), {}, &e) < 0)
        return failed();
    // lower() on both sides makes the match case-insensitive: "SMITH" finds "Smith".
    const QVariant known =
        m_conn.scalar(QStringLiteral("select count(*) from guest where lower(cuname)=lower(?)"), {name}, &e);
    if (e.isError())
        return failed();
    // A known guest returns before any insert, so nothing is written and there is nothing to
    // commit.
    if (known.toLongLong() > 0)
        return true;
    if (m_conn.exec(QStringLiteral("insert into guest(Cuname,Addr,Addr1) values(?,?,?)"), {name, address, city}, &e)
            < 0
        || !tx.commit(&e))
        return failed();
    *added = true;
    return true;
}

// Counts the stay's charges still booked to the old room. `found` is set only when the count
// succeeds.
bool StayStore::hasChargesOnRoom(qint64 cinCode, qint64 oldRoom, bool *found, QString *error)
{
    DbError e;
    const QVariant n = m_conn.scalar(QStringLiteral("select count(*) from trans where roomno = ? and RegNo = ?"),
                                     {oldRoom, cinCode}, &e);
    if (e.isError()) {
        if (error)
            *error = e.description;
        return false;
    }
    *found = n.toLongLong() > 0;
    return true;
}

StoreResult StayStore::editStay(const StayValues &stay, const RowsAsRead &asRead, bool moveCharges)
{
    // Refused before any transaction, with the same checks a new stay gets.
    const QString refusal = stayRefusal(stay);
    if (!refusal.isEmpty())
        return refused(refusal);
    const QString gone = QStringLiteral("The stay %1 is no longer open (checked out or deleted at another "
                                        "terminal): the changes were not saved.")
                             .arg(stay.cinCode);
    Transaction tx(m_conn);
    if (!tx.isActive())
        return failed(tx.error(), QStringLiteral("The stay could not be saved."));
    DbError e;
    StoreResult notAllowed;
    if (!userMay(m_conn, WriteRight::Edit, &notAllowed))
        return notAllowed;
    // The stay is claimed first and must hold what the window read: the
    // save writes every column, so a change made meanwhile at another
    // terminal (a room move above all) would otherwise be undone.
    StoreResult notAsRead;
    if (!stillAsRead(QStringLiteral("checkin"), stay.cinCode, asRead, QStringLiteral("The stay %1").arg(stay.cinCode),
                     gone, false, &notAsRead))
        return notAsRead;
    // The room and guest as stored, not as the window last read them.
    auto before = m_conn.query(QStringLiteral("select c.roomno, c.cname, r.Roname from checkin c left join roommast r "
                                              "on r.Rocode = c.roomno where c.CInCode = ? and "
                                              "(c.status is null or c.status = '')"),
                               {stay.cinCode}, &e);
    if (!before)
        return failed(e, QStringLiteral("The stay could not be read."));
    if (before->recordCount() == 0)
        return refused(gone);
    // Values are read by column position: roomno, cname, Roname, in the order of the select.
    const qint64 oldRoom = before->value(0).toLongLong();
    const QString oldGuest = before->value(1).toString();
    const QString oldRoomName = before->value(2).toString().trimmed();
    // Only a change of room takes a new room, releases the old one and touches the lines.
    const bool moved = oldRoom != stay.roomno;
    // A new room is taken as a new stay takes it: only a free one.
    if (moved) {
        const QString taken = takeRoom(stay.roomno, RoomTaker::Edit, &e);
        if (e.isError())
            return failed(e, QStringLiteral("The room could not be marked occupied."));
        if (!taken.isEmpty())
            return refused(taken);
    }
    const int rows = m_conn.exec(
        QStringLiteral("update checkin set Cdate = ?, CTime = ?, Coutdate = ?, CoutTime = ?, roomno = ?, "
                       "customer = ?, cname = ?, cadd = ?, ccity = ?, persons = ?, rate = ?, lt = ?, eb = ?, "
                       "disc = ?, Remark = ?, fdisc = ?, ref = ?, PhotoPath = ? where CInCode = ? and ")
            + OpenStay,
        stayParams(stay, true) << stay.cinCode, &e);
    if (rows < 0)
        return failed(e, QStringLiteral("The stay could not be saved."));
    if (rows == 0)
        return refused(gone);
    // Moving charges rebooks every charge of the stay to the new room, not only those on the old
    // room.
    if (moveCharges
        && m_conn.exec(QStringLiteral("update trans set roomno = ? where RegNo = ?"), {stay.roomno, stay.cinCode}, &e)
               < 0)
        return failed(e, QStringLiteral("The charges could not be moved to the new room."));
    // The old room is released only after the stay's row names the new one, so its "no other open
    // stay" check no longer finds this stay.
    if (moved) {
        if (!releaseRoom(oldRoom, &e))
            return failed(e, QStringLiteral("The room left could not be released."));
    } else {
        // An unmoved stay marks its room 'O' again; zero rows means the room was deleted
        // meanwhile.
        const int kept = m_conn.exec(QStringLiteral("update roommast set flag = 'O' where Rocode = ?"), {stay.roomno}, &e);
        if (kept < 0)
            return failed(e, QStringLiteral("The room could not be marked occupied."));
        if (kept == 0)
            return refused(MasterUsage::GoneText(MasterUsage::Master::Room, stay.roomno));
    }
    StoreResult noDebtor;
    if (!mastersThere(m_conn, {{MasterUsage::Master::Debtor, *stay.customer}}, &noDebtor))
        return noDebtor;
    // The line of the room left is barred and the new room's opened inside
    // the save: a request that fails leaves the stay where it was.
    QList<LineRequest> requests;
    // Requests are made only for a move with line locking on; otherwise the list is empty and the
    // write below does nothing.
    if (moved && m_exchange.LineLockingOn())
        requests = {{oldRoomName, oldGuest, QString::fromLatin1(ExchangeGateway::Lock)},
                    {stay.roomName, stay.cname, QString::fromLatin1(ExchangeGateway::Unlock)}};
    QString lineError;
    // writeLineRequests has already undone any request it completed before the failing one.
    if (!writeLineRequests(requests, &lineError))
        return refused(lineError + QStringLiteral("\nThe stay was not moved."));
    // A failed commit undoes both requests in reverse, and the result still lists them for
    // redoOutside.
    if (!tx.commit(&e)) {
        StoreResult r = failed(e, QStringLiteral("The stay could not be saved."));
        if (!undoLineRequests(requests, &lineError))
            r.message += QStringLiteral("\nThe lines of rooms %1 and %2 could not be set back: %3")
                             .arg(oldRoomName, stay.roomName, lineError);
        r.cinCode = stay.cinCode;
        for (const LineRequest &q : std::as_const(requests))
            r.lineRequests.append({q.room, q.guest, q.action});
        return r;
    }
    return done(stay.cinCode);
}

// Stops at the first failure and undoes the requests before it. If the lock succeeds and the
// unlock fails, the lock is undone with an unlock.
bool StayStore::writeLineRequests(const QList<LineRequest> &requests, QString *error)
{
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const LineRequest &r = requests.at(i);
        if (!m_exchange.WriteLineRequest(r.room, r.guest, r.action, error)) {
            QString ignored;
            undoLineRequests(requests.mid(0, i), &ignored);
            return false;
        }
    }
    return true;
}

// Walks in reverse. The inverse of Lock is Unlock, and any other action becomes Lock. It goes on
// past failures, keeps the last failure's text and returns false if any failed.
bool StayStore::undoLineRequests(const QList<LineRequest> &requests, QString *error)
{
    bool ok = true;
    for (qsizetype i = requests.size() - 1; i >= 0; --i) {
        const LineRequest &r = requests.at(i);
        const QString inverse = QString::fromLatin1(r.action == QLatin1String(ExchangeGateway::Lock)
                                                        ? ExchangeGateway::Unlock
                                                        : ExchangeGateway::Lock);
        QString failure;
        if (!m_exchange.WriteLineRequest(r.room, r.guest, inverse, &failure)) {
            ok = false;
            if (error)
                *error = failure;
        }
    }
    return ok;
}

// The transaction lives in the inner block, so it has ended before the line is barred below.
StoreResult StayStore::deleteStay(qint64 cinCode, const RowsAsRead &asRead, const QString &roomName,
                                  const QString &guestName)
{
    {
        Transaction tx(m_conn);
        if (!tx.isActive())
            return failed(tx.error(), QStringLiteral("The stay could not be deleted."));
        DbError e;
        StoreResult notAllowed;
        if (!userMay(m_conn, WriteRight::Delete, &notAllowed))
            return notAllowed;
        // The stay is claimed before anything is counted: a charge, slip or
        // receipt being saved to it at another terminal claims it too, so
        // the delete waits for that save and then counts what it wrote.
        RowsAsRead::State state = RowsAsRead::State::Same;
        RowsAsRead read = asRead;
        // The claim comes before the counts, so a save to this stay at another terminal finishes
        // first and its rows are counted.
        if ((!read.isRead()
             && !RowsAsRead::readRow(m_conn, QStringLiteral("checkin"), QStringLiteral("CInCode"), cinCode, &read, &e))
            || !read.claim(m_conn, &state, &e))
            return failed(e, QStringLiteral("The stay could not be read."));
        auto row =
            m_conn.query(QStringLiteral("select RegNo, status, roomno from checkin where CInCode = ?"), {cinCode}, &e);
        if (!row)
            return failed(e, QStringLiteral("The stay could not be read."));
        if (row->recordCount() == 0)
            return refused(QStringLiteral("The stay %1 no longer exists (deleted at another terminal).").arg(cinCode));
        const QString regNo = row->value(QStringLiteral("RegNo")).toString().trimmed();
        const qint64 room = row->value(QStringLiteral("roomno")).toLongLong();
        // A checked-out stay is refused before the changed-row check, so closing wins over
        // editing.
        if (!row->value(QStringLiteral("status")).toString().trimmed().isEmpty())
            return refused(QStringLiteral("The stay %1 has been checked out: it cannot be deleted.").arg(cinCode));
        if (state == RowsAsRead::State::Changed) {
            StoreResult r = refused(RowsAsRead::changedBeforeDeleteText(QStringLiteral("The stay %1").arg(cinCode)));
            r.changed = true;
            return r;
        }
        // Every later step of a stay refers to its number; deleting a stay
        // that has any would leave them without their stay.
        QStringList found;
        // Each holder table is counted, and every one holding the key is named in the refusal.
        for (const StayKeyHolder &h : kStayKeyHolders) {
            const QVariant n = m_conn.scalar(QStringLiteral("select count(*) from %1 where %2 = ?")
                                                 .arg(QLatin1String(h.table), QLatin1String(h.column)),
                                             {cinCode}, &e);
            if (e.isError())
                return failed(e, QStringLiteral("The stay could not be deleted."));
            if (n.toLongLong() > 0)
                found << QString::fromLatin1(h.what);
        }
        // Names are joined with commas and a final "and", e.g. charges, receipts and bill prints
        // gives "charges, receipts and bill prints".
        if (!found.isEmpty())
            return refused(QStringLiteral("The stay %1 has %2: it cannot be deleted.")
                               .arg(cinCode)
                               .arg(found.size() == 1 ? found.first()
                                                      : found.mid(0, found.size() - 1).join(QStringLiteral(", "))
                                                            + QStringLiteral(" and ") + found.last()));
        // The delete must remove exactly one row, or the whole delete fails.
        if (m_conn.exec(QStringLiteral("delete from checkin where CInCode = ?"), {cinCode}, &e) != 1)
            return failed(e, QStringLiteral("The stay could not be deleted."));
        // The room is given up as after a check-out.
        if (!releaseRoom(room, &e))
            return failed(e, QStringLiteral("The room of the stay could not be released."));
        // The booking this stay took up is pending again.
        if (!regNo.isEmpty()
            && m_conn.exec(QStringLiteral("update abook set status = null where status = ?"), {regNo}, &e) < 0)
            return failed(e, QStringLiteral("The booking of the stay could not be released."));
        // A failed commit returns the key and, with locking on, the lock request, so redoOutside
        // can bar the line if the stay is gone after all.
        if (!tx.commit(&e)) {
            StoreResult r = failed(e, QStringLiteral("The stay could not be deleted."));
            r.cinCode = cinCode;
            if (m_exchange.LineLockingOn())
                r.lineRequests = {{roomName, guestName, QString::fromLatin1(ExchangeGateway::Lock)}};
            return r;
        }
    }
    // The line is barred once the stay is gone; a failed request does not
    // bring the stay back, and the warning says the line stays open.
    QString warning;
    if (m_exchange.LineLockingOn()
        && !m_exchange.WriteLineRequest(roomName, guestName, QString::fromLatin1(ExchangeGateway::Lock), &warning))
        warning += QStringLiteral("\nThe stay is deleted, but the outside line of room %1 stays open: it could not "
                                  "be barred.")
                       .arg(roomName);
    // Success even when barring failed; the warning then tells the user the line is still open.
    return done(cinCode, warning);
}

// Repeats the composite move and the line requests of a save whose commit failed. Each failure
// adds a warning, joined by newlines; an empty text means all succeeded.
QString StayStore::redoOutside(const StoreResult &uncertain)
{
    QStringList warnings;
    if (!uncertain.compositeFrom.isEmpty()) {
        FileMove move;
        QString error;
        if (move.move(uncertain.compositeFrom, uncertain.compositeTo, &error))
            move.finish();
        else
            warnings << QStringLiteral("The composite photo could not be moved to \"%1\" (%2).")
                            .arg(QDir::toNativeSeparators(uncertain.compositeTo), error);
    }
    // Each entry holds the room, the guest and the action, in that order.
    for (const QStringList &q : uncertain.lineRequests) {
        QString error;
        if (!m_exchange.WriteLineRequest(q.value(0), q.value(1), q.value(2), &error))
            warnings << QStringLiteral("The %1 request for the line of room %2 could not be written: %3")
                            .arg(q.value(2), q.value(0), error);
    }
    return warnings.join(QLatin1Char('\n'));
}

QVariantList StayStore::bookingParams(const BookingValues &b) const
{
    const auto date = [this](const QDate &d) { return d.isValid() ? m_conn.bindDate(d) : QVariant(); };
    const auto time = [this](const QTime &t) { return t.isValid() ? m_conn.bindTime(t) : QVariant(); };
    // The order matches the columns of both the insert in addBooking and the update in
    // editBooking; `*b.customer` relies on bookingRefusal having checked it.
    return {date(b.cdate), time(b.ctime), date(b.coutdate), time(b.couttime), b.rgroup, *b.customer, b.persons,
            b.rate,        b.disc,        b.lt,             b.eb,             b.cname,  b.cadd,      b.ccity,
            b.remark};
}

NumberRule StayStore::BookingPersonsRule()
{
    return NumberRule::of(NumberKind::Count).from(1);
}

QString StayStore::DepartureRefusal(const QDate &arrival, const QDate &departure)
{
    // A missing date or a departure on or after the arrival gives no refusal; only a departure
    // before the arrival is refused.
    if (!arrival.isValid() || !departure.isValid() || departure >= arrival)
        return QString();
    return QStringLiteral("'%1' in 'Dep.Date' is before the Arrival Date %2.")
        .arg(FormatDate(departure), FormatDate(arrival));
}

StoreResult StayStore::addBooking(const BookingValues &booking)
{
    const QString refusal = bookingRefusal(booking);
    if (!refusal.isEmpty())
        return refused(refusal);
    Transaction tx(m_conn);
    if (!tx.isActive())
        return failed(tx.error(), QStringLiteral("The booking could not be saved."));
    StoreResult notAllowed;
    // The right check and the master checks share one refusal result; the first that fails is
    // returned.
    if (!userMay(m_conn, WriteRight::Add, &notAllowed)
        || !mastersThere(m_conn,
                         {{MasterUsage::Master::RoomGroup, booking.rgroup},
                          {MasterUsage::Master::Debtor, *booking.customer}},
                         &notAllowed))
        return notAllowed;
    DbError e;
    qint64 n = 0;
    // Bookings are numbered past abook keys only, unlike stays.
    if (!Numbering(m_conn, QStringLiteral("abook"), QStringLiteral("CInCode")).next(&n, 1, &e))
        return failed(e, QStringLiteral("The booking could not be numbered."));
    // RegNo is stored as the text of the same number as CInCode.
    if (m_conn.exec(QStringLiteral("insert into abook (CInCode, RegNo, Cdate, CTime, Coutdate, CoutTime, Rgroup, "
                                   "customer, persons, rate, disc, lt, eb, cname, cadd, ccity, Remark) "
                                   "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    QVariantList{n, QString::number(n)} + bookingParams(booking), &e)
        != 1)
        return failed(e, QStringLiteral("The booking could not be saved."));
    if (!tx.commit(&e))
        return failed(e, QStringLiteral("The booking could not be saved."));
    return done(n);
}

StoreResult StayStore::editBooking(const BookingValues &booking, const RowsAsRead &asRead)
{
    const QString refusal = bookingRefusal(booking);
    if (!refusal.isEmpty())
        return refused(refusal);
    return writeOpenRow(
        booking.cinCode, asRead, false,
        {{MasterUsage::Master::RoomGroup, booking.rgroup}, {MasterUsage::Master::Debtor, *booking.customer}},
        QStringLiteral("update abook set Cdate = ?, CTime = ?, Coutdate = ?, CoutTime = ?, Rgroup = ?, customer = ?, "
                       "persons = ?, rate = ?, disc = ?, lt = ?, eb = ?, cname = ?, cadd = ?, ccity = ?, Remark = ? "
                       "where CInCode = ? and "),
        bookingParams(booking) << booking.cinCode, QStringLiteral("The booking could not be saved."),
        QStringLiteral("The booking %1 is no longer pending (taken up or deleted at another terminal): the changes "
                       "were not saved.")
            .arg(booking.cinCode));
}

StoreResult StayStore::deleteBooking(qint64 cinCode, const RowsAsRead &asRead)
{
    // Deleting passes true, so the user right is Delete and the changed-row wording is the one
    // used before a delete; no masters are checked.
    return writeOpenRow(cinCode, asRead, true, {}, QStringLiteral("delete from abook where CInCode = ? and "), {cinCode},
                        QStringLiteral("The booking could not be deleted."),
                        QStringLiteral("The booking %1 is no longer pending (taken up by a stay or deleted at "
                                       "another terminal): it cannot be deleted.")
                            .arg(cinCode));
}

// One statement on a booking that must still be pending and as read, as one
// transaction: no row matched means another terminal closed or removed it.
StoreResult StayStore::writeOpenRow(qint64 cinCode, const RowsAsRead &asRead, bool deleting,
                                    const QList<QPair<MasterUsage::Master, qint64>> &named, const QString &sql,
                                    const QVariantList &params, const QString &failure, const QString &gone)
{
    // In order: the user right, the claim as read, the masters, then the statement. `sql` must end
    // in "and " for OpenStay to be appended.
    Transaction tx(m_conn);
    if (!tx.isActive())
        return failed(tx.error(), failure);
    StoreResult refusal;
    if (!userMay(m_conn, deleting ? WriteRight::Delete : WriteRight::Edit, &refusal)
        || !stillAsRead(QStringLiteral("abook"), cinCode, asRead, QStringLiteral("The booking"), gone, deleting,
                        &refusal)
        || !mastersThere(m_conn, named, &refusal))
        return refusal;
    DbError e;
    const int rows = m_conn.exec(sql + OpenStay, params, &e);
    if (rows < 0)
        return failed(e, failure);
    // No row matched means the booking was taken up or removed after the claim, so the "gone" text
    // is used.
    if (rows == 0)
        return refused(gone);
    if (!tx.commit(&e))
        return failed(e, failure);
    return done(cinCode);
}
