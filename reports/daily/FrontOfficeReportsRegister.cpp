#include "DailyReportWindows.h"

#include "AppContext.h"
#include "FrontOfficeReports.h"
#include "WindowRegistry.h"

void registerFrontOfficeReportWindows()
{
    app().windows().registerWindow(QStringLiteral("frmRoomStatus"), [] { return new frmRoomStatus; });
    app().windows().registerWindow(QStringLiteral("frmDailyRcptReport"), [] { return new frmDailyRcptReport; });
    app().windows().registerWindow(QStringLiteral("frmDailyCheckin"), [] { return new frmDailyCheckin; });
    app().windows().registerWindow(QStringLiteral("frmDailyCheckOut"), [] { return new frmDailyCheckOut; });
}
