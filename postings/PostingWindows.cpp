#include "PostingWindows.h"

#include "AppContext.h"
#include "CallCollector.h"
#include "RestaurantCollector.h"
#include "WindowRegistry.h"
#include "frmDirInq.h"
#include "frmLaundry.h"
#include "frmTrChange.h"
#include "frmTrans.h"

void registerPostingWindows()
{
    WindowRegistry &registry = app().windows();
    registry.registerWindow(QStringLiteral("frmTrans"), [] { return new frmTrans; });
    registry.registerWindow(QStringLiteral("frmTrChange"), [] { return new frmTrChange; });
    registry.registerWindow(QStringLiteral("frmDirInq"), [] { return new frmDirInq; });
    registry.registerWindow(QStringLiteral("frmLaundry"), [] { return new frmLaundry; });
    registry.registerAction(QStringLiteral("CollectCalls"), [](const QString &file) { CallCollector::Collect(file); });
    registry.registerAction(QStringLiteral("CollectRestaurantBills"),
                            [](const QString &connection) { RestaurantCollector::Collect(connection); });
}
