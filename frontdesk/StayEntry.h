#pragma once
// What the two check-in windows (walk-in and from a booking) share: the open
// stays and the room and party lists they read at load, a column's text as
// a box shows it, the chosen party's values, the number boxes' key filter,
// and the tariff rules run over the boxes.

#include "rules/CheckInTariff.h"

#include <QString>
#include <QVariant>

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

// Whether a key typed into a number box is to be dropped: any character but
// the digits 0 to 9 and the point. Backspace, moves and control keys pass.
bool DropFromNumberBox(const QKeyEvent *event);

// Whether a text is a whole number of persons: digits only ("" is none).
bool IsWholeNumberText(const QString &text);

// Makes a box take whole numbers only: an edit the user types or pastes that
// leaves anything but digits is undone with a beep, so "2.5" never stands in
// "Persons". Text the window sets itself is not checked (the save is).
void KeepWholeNumbers(QLineEdit *box);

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
