#include "checkout/StayDays.h"

#include "convert/Convert.h"
#include "rules/HotelOptions.h"

StayDaysResult StayDays::Recount(const StayDaysInput &input, const HotelOptions &options)
{
    StayDaysResult result;
    result.daysText = input.daysText;

    const QTime hour = options.checkOutTime.hourFor(TimeFromText(input.checkInTime));
    const QTime out = TimeFromText(input.checkOutTime);
    if (!hour.isValid() || !out.isValid())
        return result;  // half-typed or empty time: leave both outputs

    const bool afterHour = out > hour;
    if (!input.checkOutDate.trimmed().isEmpty()) {
        const QDate in = DateFromText(input.checkInDate);
        const QDate outDate = DateFromText(input.checkOutDate);
        if (!in.isValid() || !outDate.isValid())
            return result;
        result.daysText = QString::number(in.daysTo(outDate) + (afterHour ? 1 : 0));
    }

    bool offer = Val(result.daysText) == 0;
    if (!offer) {
        if (options.lastDayMinutes) {
            // The window's end is taken as a time of day: past midnight it
            // falls before the hour and no time lies inside.
            const QTime end = hour.addSecs(*options.lastDayMinutes * 60);
            offer = afterHour && out < end;
        } else {
            offer = afterHour;
        }
    }
    result.apply = true;
    result.offerLastDay = offer;
    return result;
}
