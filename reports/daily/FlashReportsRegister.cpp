#include "DailyReportWindows.h"

void registerFlashReportWindows() {}
