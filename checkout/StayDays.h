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
    // [Options] of the settings file.
    QString checkOutTimeSetting;  // "CheckOutTime": the hour a hotel day ends; empty: the check-in time
    QString lastDayHoursSetting;  // "LastDayHours": hours after it that offer the percentage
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
    // The hour a hotel day ends: "CheckOutTime", or the check-in time when
    // the setting is empty. Invalid when the text is no time of day.
    static QTime CheckOutHour(const QString &checkOutTimeSetting, const QString &checkInTime);

    // The last-day window's length in minutes from "LastDayHours": the
    // number it begins with, a fraction counted as hours and minutes
    // (1.5 = 90); 0 when not above 0.
    static int LastDayMinutes(const QString &lastDayHoursSetting);

    // Days: check-out date minus check-in date, plus 1 when the check-out
    // time is later than the check-out hour. The percentage is offered for
    // a count of 0, or while the check-out time lies strictly inside the
    // last-day window (after the hour, before hour + LastDayHours taken as a
    // time of day; a window past midnight holds no time), or, without a
    // window, when the check-out time is later than the hour.
    static StayDaysResult Recount(const StayDaysInput &input);

    // Recount with the settings of the hotel's options.
    static StayDaysResult RecountWithSettings(StayDaysInput input, const HotelOptions &options);
};
