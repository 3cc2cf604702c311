#include "FrontdeskWindows.h"

#include "AppContext.h"
#include "WindowRegistry.h"

void registerFrontdeskWindows()
{
    [[maybe_unused]] WindowRegistry &registry = app().windows();
}
