#include "ReceiptWindows.h"

#include "AppContext.h"
#include "WindowRegistry.h"

void registerReceiptWindows()
{
    [[maybe_unused]] WindowRegistry &registry = app().windows();
}
