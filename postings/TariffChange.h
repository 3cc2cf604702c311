#pragma once
// Dated tariff changes of open stays (`tariffchange`), without widgets: the
// list the tariff-change window shows, the stay a change belongs to, the
// luxury tax of a typed tariff, and the checks before a change is written.

#include "db/DbError.h"
#include "money/NumberRule.h"

#include <QDate>
#include <QString>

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

}  // namespace TariffChange
