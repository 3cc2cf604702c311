#include "DailyReportWindows.h"

void registerCashReportWindows() {}
