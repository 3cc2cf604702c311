#include "DailyReportWindows.h"

void registerFrontOfficeReportWindows() {}
