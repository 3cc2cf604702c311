#pragma once
// Dated tariff changes of open stays (`tariffchange`), without widgets: the
// list the tariff-change window shows, the stay a change belongs to, the
// luxury tax of a typed tariff, and the checks before a change is written.

#include "db/DbError.h"
#include "db/RowsAsRead.h"
#include "money/NumberRule.h"

#include <QDate>
#include <QString>
#include <QVariant>

class Connection;

namespace TariffChange {

// The changes of open stays, by key. Only `tariffchange` columns are read
// (the stay is tested in a sub-select), so the list is written back to
// `tariffchange` alone, by `ID`; a change whose stay is checked out, or
// names no stay, is not listed.
QString listQuery();

// The stay a change belongs to (checkin row by its key), whatever its
// status.
struct Stay {
    bool found = false;   // the key names a stay
    bool open = false;    // its status is Null or ''
    qint64 key = 0;       // CInCode
    qint64 room = 0;      // roomno
    QString guestName;    // cname ("" when Null)
    QDate checkInDate;    // Cdate
};
// False only on a database error.
bool StayOf(Connection &connection, qint64 stayKey, Stay *stay, DbError *error = nullptr);

// A change's persons: a whole number from 1, as at check-in (the tariff a
// person finds the luxury-tax slab).
NumberRule PersonsRule();

// The luxury tax of a change from the Tariff and Persons texts: the slab of
// tariff / persons (LuxuryTaxSlabFor, bounds inclusive) gives the percent,
// which applies to the whole tariff (LuxuryTaxAmount, a half to the even
// digit); no slab gives "0". A tariff that is no rate, persons that are not
// PersonsRule's, or a failed lookup give no value (false): the tax of such
// a change is unknown, so the L. Tax box is cleared.
bool LuxuryTaxText(Connection &connection, const QString &tariffText, const QString &personsText,
                   QString *taxText);

// A change's tariff must be more than nothing: an empty or zero tariff would
// bill the following days at 0 tariff and 0 luxury tax. "" when the Tariff
// text passes, else the refusal (as at check-in).
QString TariffRefusal(const QString &tariffText);

// One tariffchange row as the window fills it. A Null value is written as
// Null.
struct Values {
    QDate date;         // Fdate
    QString dateText;   // the date as typed, named when it is no date ("" : the date's own text)
    qint64 stay = 0;    // RegNo, the stay's key
    QVariant persons;   // persons
    QVariant tariff;    // newtariff
    QVariant lTax;      // newltax
    QVariant eBed;      // newebed
    QVariant remark;    // Remark (text)
};

// The box a refusal is about, for the window's focus.
enum class Field { None, Room, Date, Tariff };
// A change's rules on what it holds: a stay (none: Charges::noRoomText()
// without a room name, else noGuestText), a date from `checkIn` (invalid:
// no lower bound) to today, a tariff (TariffRefusal). "" when it passes.
QString Refusal(const Values &values, const QString &roomName, const QDate &checkIn, const QDate &today,
                Field *field = nullptr);

enum class Outcome {
    Saved,
    Deleted,
    Refused,  // a rule refused it (message): nothing written
    Closed,   // its stay was checked out or deleted meanwhile (Charges::closedMessage())
    Changed,  // another terminal changed or deleted the change since it was read
    Failed    // a database error: rolled back
};
struct Result {
    Outcome outcome = Outcome::Failed;
    qint64 id = 0;      // the change's key (ID)
    QString message;    // the refusal or error, "" when written
    DbError error;      // when Failed
    Field field = Field::None;
    bool saved() const { return outcome == Outcome::Saved; }
};

// Each write is one transaction (nested in the caller's when one runs). It
// claims the stays it touches while they are open, in key order (a
// check-out at another terminal waits for it, or has closed the stay and
// the write is refused), and tests the date against the stay's stored
// check-in day and `today`. Tariff, luxury tax and extra bed are stored to
// the paisa as the bill charges them.
// A new change; its key is the table's own.
Result Add(Connection &connection, const Values &values, const QDate &today);
// An edit of change `id` from `before` (as read, the row `asRead`) to
// `after`: only the values that changed are written (an amount left alone
// is written back as read), and only when another terminal has not
// changed or deleted the change meanwhile.
Result Edit(Connection &connection, qint64 id, const RowsAsRead &asRead, const Values &before, const Values &after,
            const QDate &today);
// Deletes change `id` as read in `asRead`, its stay still open.
Result Remove(Connection &connection, qint64 id, const RowsAsRead &asRead);

// "The tariff change was changed at another terminal meanwhile: ..."
QString changedText();
QString changedBeforeDeleteText();

}  // namespace TariffChange
