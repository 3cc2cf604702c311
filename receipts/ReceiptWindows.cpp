/*
 * Registers five window names with the application's window registry, each paired with a factory,
 * so the shell can open any of these receipt windows by its class name.
 */
#include "receipts/ReceiptWindows.h"

#include "receipts/chkModifyBill.h"
#include "receipts/frmModifyBill.h"
#include "receipts/frmRcpt.h"
#include "receipts/frmRcpt1.h"
#include "receipts/frmUndo.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"

void registerReceiptWindows()
{
    [[maybe_unused]] WindowRegistry &registry = app().windows();
    // Each factory builds a new window every time it is called, so two openings of one name never
    // share a window.
    registry.registerWindow(QStringLiteral("frmRcpt"), [] { return new frmRcpt; });
    registry.registerWindow(QStringLiteral("frmRcpt1"), [] { return new frmRcpt1; });
    registry.registerWindow(QStringLiteral("frmUndo"), [] { return new frmUndo; });
    registry.registerWindow(QStringLiteral("frmModifyBill"), [] { return new frmModifyBill; });
    registry.registerWindow(QStringLiteral("chkModifyBill"), [] { return new chkModifyBill; });
}
