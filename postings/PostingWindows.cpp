#include "PostingWindows.h"

#include "AppContext.h"
#include "WindowRegistry.h"

void registerPostingWindows()
{
    [[maybe_unused]] WindowRegistry &registry = app().windows();
}
