/*
 * Registers four windows under their class names, each with a factory that builds a new instance
 * every time the registry calls it.
 */
#include "frontdesk/FrontdeskWindows.h"

#include "frontdesk/frmABook.h"
#include "frontdesk/frmCheckIn.h"
#include "frontdesk/frmCheckInAdv.h"
#include "frontdesk/frmInfo.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"

void registerFrontdeskWindows()
{
    [[maybe_unused]] WindowRegistry &registry = app().windows();
    registry.registerWindow(QStringLiteral("frmABook"), [] { return new frmABook; });
    registry.registerWindow(QStringLiteral("frmCheckIn"), [] { return new frmCheckIn; });
    registry.registerWindow(QStringLiteral("frmCheckInAdv"), [] { return new frmCheckInAdv; });
    registry.registerWindow(QStringLiteral("frmInfo"), [] { return new frmInfo; });
}
