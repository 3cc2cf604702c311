#include "DailyReportWindows.h"

void registerDailyReportWindows()
{
    registerFlashReportWindows();
    registerFrontOfficeReportWindows();
    registerCashReportWindows();
    registerCashSummaryWindows();
}
