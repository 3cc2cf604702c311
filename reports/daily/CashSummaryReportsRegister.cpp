/*
 * Registers the cash summary and daily transaction windows under their window names; each factory
 * builds a new window.
 */
#include "reports/daily/DailyReportWindows.h"

#include "reports/daily/CashSummaryReport.h"
#include "reports/daily/TransReport.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"

void registerCashSummaryWindows()
{
    app().windows().registerWindow(QStringLiteral("frmDailyCashSm"), [] { return new frmDailyCashSm; });
    app().windows().registerWindow(QStringLiteral("frmDailyTransReport"), [] { return new frmDailyTransReport; });
}
