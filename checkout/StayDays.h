#pragma once
// The days of a stay at check-out and whether the last-day percentage is
// offered, recomputed from the four date and time boxes of the check-out
// window on every change of a date or time.
//
// Dates are read and written "dd/MM/yyyy" (the check-in date too), times
// "HH:mm". A text that is not a date or time (half-typed input) leaves both
// outputs as they are, without an error.

#include <QDate>
#include <QString>
#include <QTime>

struct HotelOptions;

struct StayDaysInput {
    // The window's boxes as they read now.
    QString checkInDate;   // txtCInDt
    QString checkInTime;   // txtCinTm
    QString checkOutDate;  // txtCoutDt
    QString checkOutTime;  // txtCOutTm
    QString daysText;      // txtDays
};

struct StayDaysResult {
    // False: a date or time could not be read; the window leaves the days
    // box and the percentage box (text and visibility) as they are.
    bool apply = false;
    QString daysText;       // the days box's new text (unchanged while the check-out date is empty)
    bool offerLastDay = false;  // show the percentage box and its caption
    QString lastDayText = QStringLiteral("100");  // the percentage box's text after every recount
};

class StayDays {
public:
    // Days: check-out date minus check-in date, plus 1 when the check-out
    // time is later than the check-out hour. The percentage is offered for
    // a count of 0, or while the check-out time lies strictly inside the
    // last-day window (after the hour, before hour + LastDayHours taken as a
    // time of day; a window past midnight holds no time), or, without a
    // window, when the check-out time is later than the hour. The hour and
    // the window are the options' "CheckOutTime" and "LastDayHours".
    static StayDaysResult Recount(const StayDaysInput &input, const HotelOptions &options);
};
