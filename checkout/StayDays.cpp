#include "StayDays.h"

QTime StayDays::CheckOutHour(const QString &, const QString &) { return {}; }
int StayDays::LastDayMinutes(const QString &) { return 0; }
StayDaysResult StayDays::Recount(const StayDaysInput &) { return {}; }
StayDaysResult StayDays::RecountWithSettings(StayDaysInput input) { return Recount(input); }
