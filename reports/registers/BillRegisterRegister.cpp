#include "RegisterReportWindows.h"

#include "AppContext.h"
#include "BillReports.h"
#include "DebtorSumReport.h"
#include "OutstandingReport.h"
#include "WindowRegistry.h"

void registerBillRegisterWindows()
{
    WindowRegistry &windows = app().windows();
    windows.registerWindow(QStringLiteral("frmRoomRep"), [] { return new frmRoomRep; });
    windows.registerWindow(QStringLiteral("frmDebtorRep"), [] { return new frmDebtorRep; });
    windows.registerWindow(QStringLiteral("frmOutRep"), [] { return new frmOutRep; });
    windows.registerWindow(QStringLiteral("frmDebtorSum"), [] { return new frmDebtorSum; });
}
