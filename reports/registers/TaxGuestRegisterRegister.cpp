#include "RegisterReportWindows.h"

#include "AppContext.h"
#include "RegRepReport.h"
#include "TaxGuestReports.h"
#include "WindowRegistry.h"

void registerTaxGuestRegisterWindows()
{
    WindowRegistry &registry = app().windows();
    registry.registerWindow(QStringLiteral("frmTaxRegister"), [] { return new frmTaxRegister; });
    registry.registerWindow(QStringLiteral("frmGuestRegister"), [] { return new frmGuestRegister; });
    registry.registerWindow(QStringLiteral("frmRegRep"), [] { return new frmRegRep; });
}
