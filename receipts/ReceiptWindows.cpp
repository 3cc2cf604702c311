#include "ReceiptWindows.h"

#include "AppContext.h"
#include "WindowRegistry.h"
#include "frmRcpt.h"

void registerReceiptWindows()
{
    [[maybe_unused]] WindowRegistry &registry = app().windows();
    registry.registerWindow(QStringLiteral("frmRcpt"), [] { return new frmRcpt; });
}
