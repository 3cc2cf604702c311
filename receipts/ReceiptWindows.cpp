#include "ReceiptWindows.h"

#include "AppContext.h"
#include "WindowRegistry.h"
#include "chkModifyBill.h"
#include "frmModifyBill.h"
#include "frmUndo.h"
#include "frmRcpt.h"
#include "frmRcpt1.h"

void registerReceiptWindows()
{
    [[maybe_unused]] WindowRegistry &registry = app().windows();
    registry.registerWindow(QStringLiteral("frmRcpt"), [] { return new frmRcpt; });
    registry.registerWindow(QStringLiteral("frmRcpt1"), [] { return new frmRcpt1; });
    registry.registerWindow(QStringLiteral("frmUndo"), [] { return new frmUndo; });
    registry.registerWindow(QStringLiteral("frmModifyBill"), [] { return new frmModifyBill; });
    registry.registerWindow(QStringLiteral("chkModifyBill"), [] { return new chkModifyBill; });
}
