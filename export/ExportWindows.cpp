#include "ExportWindows.h"

#include "AppContext.h"
#include "WindowRegistry.h"
#include "frmExportPellan.h"
#include "frmExportTally.h"

void registerExportWindows()
{
    WindowRegistry &registry = app().windows();
    registry.registerWindow(QStringLiteral("frmExportTally"), [] { return new frmExportTally; });
    registry.registerWindow(QStringLiteral("frmExportPellan"), [] { return new frmExportPellan; });
}
