/*
 * Registers the daily flash window under its name, with a factory that builds a new window.
 */
#include "reports/daily/DailyReportWindows.h"

#include "reports/daily/FlashReports.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"

void registerFlashReportWindows()
{
    app().windows().registerWindow(QStringLiteral("frmDailyFlash"), [] { return new frmDailyFlash; });
}
