#include "DailyReportWindows.h"

void registerCashSummaryWindows() {}
