/*
 * Registers the four bill register windows with the application's window registry, each under its
 * class name, with a factory that returns a new window of that class with no parent.
 */
#include "reports/registers/RegisterReportWindows.h"

#include "reports/registers/BillReports.h"
#include "reports/registers/DebtorSumReport.h"
#include "reports/registers/OutstandingReport.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"

void registerBillRegisterWindows()
{
    WindowRegistry &windows = app().windows();
    windows.registerWindow(QStringLiteral("frmRoomRep"), [] { return new frmRoomRep; });
    windows.registerWindow(QStringLiteral("frmDebtorRep"), [] { return new frmDebtorRep; });
    windows.registerWindow(QStringLiteral("frmOutRep"), [] { return new frmOutRep; });
    windows.registerWindow(QStringLiteral("frmDebtorSum"), [] { return new frmDebtorSum; });
}
