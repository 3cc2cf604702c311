#include "IncomeReportWindows.h"

#include "AppContext.h"
#include "WindowRegistry.h"

void registerIncomeReportWindows()
{
    [[maybe_unused]] WindowRegistry &registry = app().windows();
}
