/*
 * Registers one factory per master window in the window registry, each under the window's class
 * name, and each factory builds a new window every time it is called.
 */
#include "masters/MasterWindows.h"

#include "masters/frmAcHead.h"
#include "masters/frmCompany.h"
#include "masters/frmCustomer.h"
#include "masters/frmGuest.h"
#include "masters/frmRoom.h"
#include "masters/frmRoomG.h"
#include "masters/frmUser.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"

void registerMasterWindows()
{
    WindowRegistry &registry = app().windows();
    // The lambdas capture nothing, so every call of a factory returns a new unparented window
    // rather than one kept from before.
    registry.registerWindow(QStringLiteral("frmCompany"), [] { return new frmCompany; });
    registry.registerWindow(QStringLiteral("frmRoomG"), [] { return new frmRoomG; });
    registry.registerWindow(QStringLiteral("frmRoom"), [] { return new frmRoom; });
    registry.registerWindow(QStringLiteral("frmAcHead"), [] { return new frmAcHead; });
    registry.registerWindow(QStringLiteral("frmCustomer"), [] { return new frmCustomer; });
    registry.registerWindow(QStringLiteral("frmGuest"), [] { return new frmGuest; });
    registry.registerWindow(QStringLiteral("frmUser"), [] { return new frmUser; });
}
