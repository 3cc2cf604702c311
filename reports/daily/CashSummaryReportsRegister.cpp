#include "DailyReportWindows.h"

#include "AppContext.h"
#include "CashSummaryReport.h"
#include "TransReport.h"
#include "WindowRegistry.h"

void registerCashSummaryWindows()
{
    app().windows().registerWindow(QStringLiteral("frmDailyCashSm"), [] { return new frmDailyCashSm; });
    app().windows().registerWindow(QStringLiteral("frmDailyTransReport"), [] { return new frmDailyTransReport; });
}
