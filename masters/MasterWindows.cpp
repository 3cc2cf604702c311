#include "MasterWindows.h"

#include "WindowRegistry.h"
#include "frmCustomer.h"
#include "frmRoomG.h"

void registerMasterWindows()
{
    WindowRegistry &registry = WindowRegistry::instance();
    registry.registerWindow(QStringLiteral("frmRoomG"), [] { return new frmRoomG; });
    registry.registerWindow(QStringLiteral("frmCustomer"), [] { return new frmCustomer; });
}
