#pragma once
// What the two check-in windows (walk-in and from a booking) share: the open
// stays and the room and party lists they read at load, a column's text as
// a box shows it, the chosen party's values, the kinds of the number boxes,
// and the tariff rules run over the boxes.

#include "money/NumberRule.h"
#include "rules/CheckInTariff.h"

#include <QString>
#include <QVariant>
#include <optional>

class BoundCombo;
class Connection;
class QKeyEvent;
class QLineEdit;
class RecordSet;

// Opens the open stays in key order ("select * from checkin where status is
// null or status='' Order by cincode ") and fills the room list (Roname
// shown, Rocode bound) and the party list (Cuname shown, Cucode bound).
// False with the error box shown when a query fails.
bool OpenStayRows(Connection &conn, RecordSet &stays, BoundCombo *rooms, BoundCombo *parties);

// The current row's column as its box shows it: numbers as plain decimals,
// dates "dd/mm/yyyy", times "hh:mm"; Null or a missing column gives "".
QString StayColumnText(const RecordSet &rs, const QString &column);

// A column of the row the user chose in a list (not the first row with the
// same text); invalid when nothing is chosen.
QVariant ChosenRowValue(const BoundCombo *list, const char *column);

// The kind of number a stay's box takes, by its txtFields number (shared by
// the check-in windows and the booking window): "Persons" (9) whole guests,
// "Disc. %" (11) and "Food %" (15) percentages, "Tariff" (7), "L. Tax" (10)
// and "Extra Bed" (12) the day's prices as worked out; none for other boxes.
std::optional<NumberKind> StayNumberKind(int index);
// Makes the box a number box of its kind (ui/NumberBox.h) when it has one.
void MakeStayNumberBox(QLineEdit *box, int index, const QString &caption);

// A line of the chosen party's address into its box: a party without one
// leaves what the box holds (the guest's own address or city).
void TakePartyAddress(QLineEdit *box, const QVariant &value);

// The boxes the tariff rules read and write.
struct TariffBoxWidgets {
    QLineEdit *persons = nullptr;
    QLineEdit *discount = nullptr;
    QLineEdit *tariff = nullptr;
    QLineEdit *luxuryTax = nullptr;
    QLineEdit *extraBed = nullptr;
    QLineEdit *published = nullptr;   // txtTariff
};

// Runs the rules for one change with the boxes' texts and writes the new
// texts back (a box whose text stays the same is not touched). A failed
// lookup is shown in the error box; the refusal or persons message and the
// room's refusal are the caller's to act on.
CheckInTariffResult RunTariffOnBoxes(Connection &conn, CheckInTariffInput in, const QString &roomName,
                                     const TariffBoxWidgets &boxes, TariffTrigger trigger);
