#pragma once
// A check-out as the check-out window makes it: the bill number proposed,
// the advance received, the days recounted from the dates and times, the
// clerk's own changes to the boxes, the preview, then the posting.

#include "checkout/BillEngine.h"
#include "checkout/StayDays.h"

#include <QDate>
#include <QTime>
#include <functional>
#include <optional>

class Connection;

struct CheckOutStay {
    qint64 key = 0;
    QDate cdate;
    QTime ctime;
    std::optional<qint64> customer;
};

// The boxes the window's stay lookup fills for a stay leaving on a day at a
// time: the dates and times, the days and the last-day percentage the days
// rule gives (the undone bill's while the box is offered), the advance (the
// stay's receipts without allocation lines) and the bill number proposed
// (the undone check-out's own number when there is one).
struct LookedUpBoxes {
    BillWindowInputs window;
    qint64 billNo = 0;
    bool billNoKept = false;  // allocations name the undone bill: its number never moves
    StayDaysResult days;
};
bool FillBoxesAsLookup(Connection &conn, const CheckOutStay &stay, const QDate &day, const QTime &time,
                       qint64 undoneBillNo, const HotelOptions &options, LookedUpBoxes *boxes, QString *error);

struct CheckOutOutcome {
    enum Kind { Posted, Refused, Failed } kind = Failed;
    QString message;          // refusal or error
    qint64 billNo = 0;
    BillWindowInputs window;  // the boxes as posted
};

// clerk: changes the boxes after the recount (may be empty). undoneBillNo:
// the stay's undone check-out's number, which the window's lookup shows
// again (with its date and time, given as day and time, and its last-day
// percentage); 0 for none.
CheckOutOutcome CheckOutAsWindow(Connection &conn, const CheckOutStay &stay, const QDate &day, const QTime &time,
                                 const std::function<void(const StayDaysResult &, BillWindowInputs &)> &clerk,
                                 qint64 undoneBillNo = 0);
