/*
 * Registers the check-out window under the name "frmCheckOut"; each call of its factory makes a
 * new window.
 */
#include "checkout/CheckoutWindows.h"

#include "checkout/frmCheckOut.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"

void registerCheckoutWindows()
{
    [[maybe_unused]] WindowRegistry &registry = app().windows();
    registry.registerWindow(QStringLiteral("frmCheckOut"), [] { return new frmCheckOut; });
}
