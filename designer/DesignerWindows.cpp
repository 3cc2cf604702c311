#include "DesignerWindows.h"

#include "AppContext.h"
#include "WindowRegistry.h"
#include "frmDesg.h"

void registerDesignerWindows()
{
    app().windows().registerWindow(QStringLiteral("frmDesg"), [] { return new frmDesg; });
}
