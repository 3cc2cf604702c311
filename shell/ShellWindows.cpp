#include "ShellWindows.h"

#include "AppContext.h"
#include "WindowRegistry.h"
#include "frmAbout.h"
#include "frmColor.h"
#include "frmSyspara.h"

void registerShellWindows()
{
    WindowRegistry &registry = app().windows();
    registry.registerWindow(QStringLiteral("frmSyspara"), [] { return new frmSyspara; });
    registry.registerWindow(QStringLiteral("frmColor"), [] { return new frmColor; });
    registry.registerWindow(QStringLiteral("frmAbout"), [] { return new frmAbout; });
}
