#pragma once
// The open stay of a room, which charges, item-wise slips and tariff changes
// are posted to: a stay of `checkin` whose `status` is Null or ''.

#include "db/DbError.h"

#include <QDate>
#include <QString>

class Connection;

struct OpenStay {
    qint64 stayKey = 0;   // checkin.CInCode; 0 when the room has no open stay
    qint64 room = 0;      // roomno, the stay's room code
    QString guestName;    // Cname ("" when Null)
    QDate checkInDate;    // Cdate (invalid when Null)
    qint64 persons = 0;   // persons, for the tariff change
    double eb = 0;        // eb (extra bed), for the tariff change

    bool found() const { return stayKey != 0; }
    // Check-In Dt. as the windows show it ("dd/MM/yyyy"; "" without a date).
    QString checkInText() const;
};

// Looks up the open stay of the room with that code (roommast.Rocode). A room
// code of 0 or below, or a room without an open stay, gives an empty stay
// (key 0) and true. With several open stays in one room the lowest key is
// taken, so the answer never depends on the engine's row order. False only
// on a database error (*error set, *stay emptied).
bool FindOpenStay(Connection &connection, qint64 roomCode, OpenStay *stay,
                  DbError *error = nullptr);

// The stay with that key whatever its status: what a stored charge belongs
// to, shown while browsing. A key of 0 or one that names no stay gives an
// empty stay and true; false only on a database error.
bool StayByKey(Connection &connection, qint64 stayKey, OpenStay *stay, DbError *error = nullptr);
