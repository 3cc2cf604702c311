/*
 * Registers the three cash report windows by name with the application's window registry, each
 * with a factory that creates a new window without a parent.
 */
#include "reports/daily/DailyReportWindows.h"

#include "reports/daily/CashReports.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"

void registerCashReportWindows()
{
    WindowRegistry &windows = app().windows();
    windows.registerWindow(QStringLiteral("frmDailyCashReport"), [] { return new frmDailyCashReport; });
    windows.registerWindow(QStringLiteral("frmDailyCashReportWithModify"),
                           [] { return new frmDailyCashReportWithModify; });
    windows.registerWindow(QStringLiteral("frmDailyCheckReport"), [] { return new frmDailyCheckReport; });
}
