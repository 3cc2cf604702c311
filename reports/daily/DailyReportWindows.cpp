/*
 * Registers the four daily window groups, one call each.
 */
#include "reports/daily/DailyReportWindows.h"

void registerDailyReportWindows()
{
    registerFlashReportWindows();
    registerFrontOfficeReportWindows();
    registerCashReportWindows();
    registerCashSummaryWindows();
}
