#include "ShellWindows.h"

#include "WindowRegistry.h"
#include "frmDesg.h"

void registerShellWindows()
{
    WindowRegistry &registry = WindowRegistry::instance();
    registry.registerWindow(QStringLiteral("frmDesg"), [] { return new frmDesg; });
}
