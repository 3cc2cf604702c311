#include "DailyReportWindows.h"

#include "AppContext.h"
#include "CashReports.h"
#include "WindowRegistry.h"

void registerCashReportWindows()
{
    WindowRegistry &windows = app().windows();
    windows.registerWindow(QStringLiteral("frmDailyCashReport"), [] { return new frmDailyCashReport; });
    windows.registerWindow(QStringLiteral("frmDailyCashReportWithModify"),
                           [] { return new frmDailyCashReportWithModify; });
    windows.registerWindow(QStringLiteral("frmDailyCheckReport"), [] { return new frmDailyCheckReport; });
}
