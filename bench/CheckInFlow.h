#pragma once
// A check-in as the check-in windows make it: the room's tariff boxes
// recomputed for the room chosen, the persons and the discount typed and the
// save; then the stay saved through the stay store (a walk-in, or a booking
// made and taken up at once).

#include "db/DbError.h"
#include "frontdesk/StayStore.h"

#include <QDate>
#include <QTime>
#include <optional>

class Connection;

struct CheckInRequest {
    bool fromBooking = false;
    qint64 rocode = 0;
    QString roomName;
    qint64 roomGroup = 0;
    QDate day;
    QTime time;
    QDate plannedOut;
    int persons = 1;
    double discount = 0;
    std::optional<qint64> customer;
    QString cname, cadd, ccity;
};

struct CheckInOutcome {
    // Refused: the window's rules or the store said no; Failed: the
    // database failed (error).
    enum Kind { Saved, Refused, Failed } kind = Failed;
    QString message;
    DbError error;
    qint64 key = 0;
    bool booked = false;  // a booking was made for it
};

CheckInOutcome CheckInAsWindow(Connection &conn, const CheckInRequest &request);
