/*
 * Adds the five register windows to the application's window registry, each under its window name.
 * Each factory creates a new window without a parent when it is called.
 */
#include "reports/registers/RegisterReportWindows.h"

#include "reports/registers/MiscReports.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"

void registerOtherRegisterWindows()
{
    WindowRegistry &windows = app().windows();
    // Each key equals the windowName in that window's setup.
    windows.registerWindow(QStringLiteral("frmABookRep"), [] { return new frmABookRep; });
    windows.registerWindow(QStringLiteral("frmDiscRep"), [] { return new frmDiscRep; });
    windows.registerWindow(QStringLiteral("frmLaundryReport"), [] { return new frmLaundryReport; });
    windows.registerWindow(QStringLiteral("frmPrintReport"), [] { return new frmPrintReport; });
    windows.registerWindow(QStringLiteral("frmInvRep"), [] { return new frmInvRep; });
}
