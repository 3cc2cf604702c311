#include "ExportWindows.h"

#include "AppContext.h"
#include "WindowRegistry.h"

void registerExportWindows()
{
    [[maybe_unused]] WindowRegistry &registry = app().windows();
}
