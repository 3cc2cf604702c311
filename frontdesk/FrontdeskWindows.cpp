#include "FrontdeskWindows.h"

#include "AppContext.h"
#include "WindowRegistry.h"
#include "frmABook.h"
#include "frmCheckIn.h"
#include "frmCheckInAdv.h"
#include "frmInfo.h"

void registerFrontdeskWindows()
{
    [[maybe_unused]] WindowRegistry &registry = app().windows();
    registry.registerWindow(QStringLiteral("frmABook"), [] { return new frmABook; });
    registry.registerWindow(QStringLiteral("frmCheckIn"), [] { return new frmCheckIn; });
    registry.registerWindow(QStringLiteral("frmCheckInAdv"), [] { return new frmCheckInAdv; });
    registry.registerWindow(QStringLiteral("frmInfo"), [] { return new frmInfo; });
}
