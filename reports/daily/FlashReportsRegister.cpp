#include "DailyReportWindows.h"

#include "AppContext.h"
#include "FlashReports.h"
#include "WindowRegistry.h"

void registerFlashReportWindows()
{
    app().windows().registerWindow(QStringLiteral("frmDailyFlash"), [] { return new frmDailyFlash; });
}
