/*
 * Each name is mapped to a factory lambda, so the registry builds a new export window only when
 * that name is asked for.
 */
#include "export/ExportWindows.h"

#include "export/frmExportPellan.h"
#include "export/frmExportTally.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"

void registerExportWindows()
{
    WindowRegistry &registry = app().windows();
    registry.registerWindow(QStringLiteral("frmExportTally"), [] { return new frmExportTally; });
    registry.registerWindow(QStringLiteral("frmExportPellan"), [] { return new frmExportPellan; });
}
