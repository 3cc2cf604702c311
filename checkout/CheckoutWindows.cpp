#include "CheckoutWindows.h"

#include "AppContext.h"
#include "WindowRegistry.h"

void registerCheckoutWindows()
{
    [[maybe_unused]] WindowRegistry &registry = app().windows();
}
