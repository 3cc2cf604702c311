#include "MasterWindows.h"

#include "AppContext.h"
#include "WindowRegistry.h"
#include "frmAcHead.h"
#include "frmCompany.h"
#include "frmCustomer.h"
#include "frmGuest.h"
#include "frmRoom.h"
#include "frmRoomG.h"
#include "frmUser.h"

void registerMasterWindows()
{
    WindowRegistry &registry = app().windows();
    registry.registerWindow(QStringLiteral("frmCompany"), [] { return new frmCompany; });
    registry.registerWindow(QStringLiteral("frmRoomG"), [] { return new frmRoomG; });
    registry.registerWindow(QStringLiteral("frmRoom"), [] { return new frmRoom; });
    registry.registerWindow(QStringLiteral("frmAcHead"), [] { return new frmAcHead; });
    registry.registerWindow(QStringLiteral("frmCustomer"), [] { return new frmCustomer; });
    registry.registerWindow(QStringLiteral("frmGuest"), [] { return new frmGuest; });
    registry.registerWindow(QStringLiteral("frmUser"), [] { return new frmUser; });
}
