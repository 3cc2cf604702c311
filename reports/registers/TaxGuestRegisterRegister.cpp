/*
 * Registers the tax register, guest register and registration-wise details windows by name, each
 * with a factory that makes a new window on every call.
 */
#include "reports/registers/RegisterReportWindows.h"

#include "reports/registers/RegRepReport.h"
#include "reports/registers/TaxGuestReports.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"

void registerTaxGuestRegisterWindows()
{
    WindowRegistry &registry = app().windows();
    registry.registerWindow(QStringLiteral("frmTaxRegister"), [] { return new frmTaxRegister; });
    registry.registerWindow(QStringLiteral("frmGuestRegister"), [] { return new frmGuestRegister; });
    registry.registerWindow(QStringLiteral("frmRegRep"), [] { return new frmRegRep; });
}
