/*
 * Binds each of the five income report window names in the application's window registry to a
 * factory that makes a new window of that form.
 */
#include "reports/income/IncomeReportWindows.h"

#include "reports/income/IncomeReports.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"

void registerIncomeReportWindows()
{
    WindowRegistry &registry = app().windows();
    registry.registerWindow(QStringLiteral("frmDailyReport"), [] { return new frmDailyReport; });
    registry.registerWindow(QStringLiteral("frmDailyIncome"), [] { return new frmDailyIncome; });
    registry.registerWindow(QStringLiteral("frmDayIncome"), [] { return new frmDayIncome; });
    registry.registerWindow(QStringLiteral("frmDayChart"), [] { return new frmDayChart; });
    registry.registerWindow(QStringLiteral("frmRoomIncome"), [] { return new frmRoomIncome; });
}
