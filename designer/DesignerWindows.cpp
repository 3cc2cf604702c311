/*
 * Registers a factory under the name frmDesg that builds a new designer window on each call.
 */
#include "designer/DesignerWindows.h"

#include "designer/frmDesg.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"

void registerDesignerWindows()
{
    app().windows().registerWindow(QStringLiteral("frmDesg"), [] { return new frmDesg; });
}
