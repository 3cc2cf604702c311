#pragma once
// A check-out as the check-out window makes it: the bill number proposed,
// the advance received, the days recounted from the dates and times, the
// clerk's own changes to the boxes, the preview, then the posting.

#include "checkout/BillEngine.h"
#include "checkout/CheckOutLookup.h"
#include "checkout/StayDays.h"

#include <QDate>
#include <QTime>
#include <functional>
#include <optional>

class Connection;
struct HotelOptions;

struct CheckOutStay {
    qint64 key = 0;
    QDate cdate;
    QTime ctime;
    std::optional<qint64> customer;
};

// The boxes the window's lookup (CheckOutLookup) fills for stay `stayKey`,
// then the check-out date and time typed as `day` and `time` and the days
// recounted. False with *error on a database error only: a stay not found
// or checked out already comes back as the lookup's outcome.
bool FillBoxesAsLookup(Connection &conn, qint64 stayKey, const QDate &day, const QTime &time,
                       const HotelOptions &options, CheckOutLookupResult *boxes, QString *error);

struct CheckOutOutcome {
    enum Kind { Posted, Refused, Failed } kind = Failed;
    QString message;          // refusal or error
    qint64 billNo = 0;
    BillWindowInputs window;  // the boxes as posted
};

// The lookup reads the stay by stay.key (its other fields are what the
// caller knows of it). clerk: changes the boxes after the recount (may be
// empty). undoneBillNo: after an undo, the number the lookup must bring
// back (with the undone bill's last-day percentage; its date and time are
// given as day and time); a lookup that proposes another number fails.
// 0: no undo expected.
CheckOutOutcome CheckOutAsWindow(Connection &conn, const CheckOutStay &stay, const QDate &day, const QTime &time,
                                 const std::function<void(const StayDaysResult &, BillWindowInputs &)> &clerk,
                                 qint64 undoneBillNo = 0);
