#include "checkout/StayDays.h"

#include "convert/Convert.h"
#include "rules/HotelOptions.h"

#include <cmath>

QTime StayDays::CheckOutHour(const QString &checkOutTimeSetting, const QString &checkInTime)
{
    const QString hour = checkOutTimeSetting.trimmed().isEmpty() ? checkInTime : checkOutTimeSetting;
    return TimeFromText(hour);
}

int StayDays::LastDayMinutes(const QString &lastDayHoursSetting)
{
    const double hours = Val(lastDayHoursSetting);
    if (!(hours > 0))
        return 0;
    // A fraction of an hour counts as minutes: 1.5 is 1 hour 30 minutes.
    return static_cast<int>(std::lround(RoundHalfAway(hours * 60, 0)));
}

StayDaysResult StayDays::Recount(const StayDaysInput &input)
{
    StayDaysResult result;
    result.daysText = input.daysText;

    const QTime hour = CheckOutHour(input.checkOutTimeSetting, input.checkInTime);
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
        if (Val(input.lastDayHoursSetting) > 0) {
            // The window's end is taken as a time of day: past midnight it
            // falls before the hour and no time lies inside.
            const QTime end = hour.addSecs(LastDayMinutes(input.lastDayHoursSetting) * 60);
            offer = afterHour && out < end;
        } else {
            offer = afterHour;
        }
    }
    result.apply = true;
    result.offerLastDay = offer;
    return result;
}

StayDaysResult StayDays::RecountWithSettings(StayDaysInput input, const HotelOptions &options)
{
    input.checkOutTimeSetting = options.checkOutTime;
    input.lastDayHoursSetting = options.lastDayHours;
    return Recount(input);
}
