#include "CheckoutWindows.h"

#include "AppContext.h"
#include "WindowRegistry.h"
#include "frmCheckOut.h"

void registerCheckoutWindows()
{
    [[maybe_unused]] WindowRegistry &registry = app().windows();
    registry.registerWindow(QStringLiteral("frmCheckOut"), [] { return new frmCheckOut; });
}
