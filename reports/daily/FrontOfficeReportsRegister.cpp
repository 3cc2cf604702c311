/*
 * Adds the four front-office report windows to the application's window registry under their
 * window names, each with a factory that makes a new window without a parent when one is
 * requested.
 */
#include "reports/daily/DailyReportWindows.h"

#include "reports/daily/FrontOfficeReports.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"

void registerFrontOfficeReportWindows()
{
    app().windows().registerWindow(QStringLiteral("frmRoomStatus"), [] { return new frmRoomStatus; });
    app().windows().registerWindow(QStringLiteral("frmDailyRcptReport"), [] { return new frmDailyRcptReport; });
    app().windows().registerWindow(QStringLiteral("frmDailyCheckin"), [] { return new frmDailyCheckin; });
    app().windows().registerWindow(QStringLiteral("frmDailyCheckOut"), [] { return new frmDailyCheckOut; });
}
