#pragma once
// What the check-out window's lookup reads for a stay, without the window:
// the stay key of a registration number, whether the stay is checked out
// already, the bill number proposed (or the undone bill's, kept while
// allocations name it), the undone check-out's date, time and last-day
// percentage, the advance (the stay's receipts) and the days with the
// last-day percentage the days rule gives. The check-out window and
// velmar-bench both take their boxes from it.

#include "checkout/BillEngine.h"
#include "checkout/StayDays.h"
#include "checkout/UndoneBill.h"
#include "db/DbError.h"

#include <QDateTime>
#include <QString>
#include <optional>

class Connection;
struct HotelOptions;

struct CheckOutLookupResult {
    enum Outcome {
        NotFound,    // "Register No. not found in Check-In..."
        CheckedOut,  // "Guest already Checked-Out..": stayKey is set, nothing else
        Found,
    } outcome = NotFound;
    qint64 stayKey = 0;

    // The stay as the window shows it.
    QString guest;
    QString room;
    std::optional<qint64> customer;  // "Credit To"
    std::optional<qint64> company;
    QString card, holder, holdAddr;

    // The boxes the bill is worked out from: check-in date and time, the
    // check-out date and time (the undone check-out's, else the moment
    // given), the days and last-day percentage the days rule gives, and the
    // advance (the stay's receipts, advanceFromReceipts set).
    BillWindowInputs window;
    StayDaysResult days;
    double advance = 0;

    // The bill number proposed: the next free one, the undone check-out's
    // own number after an undo, the undone bill's archived number while
    // allocations name it (billNoKept: it never moves).
    qint64 billNo = 0;
    bool billNoKept = false;
    bool undoneStay = false;  // the stay's check-out was undone
    UndoneBill undone;
};

class CheckOutLookup {
public:
    // The stay whose registration number is `regNo` (trimmed; the lowest key
    // when several share it); 0 when there is none. False with *error on a
    // database error.
    static bool KeyOfRegNo(Connection &conn, const QString &regNo, qint64 *key, DbError *error);

    // The lookup of stay `stayKey` leaving at `now` (unless its check-out
    // was undone: then at the undone check-out's date and time). False with
    // *error on a database error.
    static bool Run(Connection &conn, qint64 stayKey, const QDateTime &now, const HotelOptions &options,
                    CheckOutLookupResult *out, DbError *error);

    // The days and last-day percentage for the boxes as they read now, by
    // the hotel's options; after an undo the undone bill's percentage is
    // offered again while the percentage is offered at all.
    static StayDaysResult Days(const BillWindowInputs &boxes, const HotelOptions &options, const UndoneBill &undone);

    // The window's message for a stay not found or checked out already
    // (empty for one found).
    static QString Message(CheckOutLookupResult::Outcome outcome);
};
