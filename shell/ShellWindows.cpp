/*
 * Registers factories for the system parameters, colour choice and About windows with the
 * application's window registry; each factory makes a new instance when asked.
 */
#include "shell/ShellWindows.h"

#include "shell/AppContext.h"
#include "shell/frmAbout.h"
#include "shell/frmColor.h"
#include "shell/frmSyspara.h"
#include "shell/WindowRegistry.h"

void registerShellWindows()
{
    WindowRegistry &registry = app().windows();
    registry.registerWindow(QStringLiteral("frmSyspara"), [] { return new frmSyspara; });
    registry.registerWindow(QStringLiteral("frmColor"), [] { return new frmColor; });
    registry.registerWindow(QStringLiteral("frmAbout"), [] { return new frmAbout; });
}
