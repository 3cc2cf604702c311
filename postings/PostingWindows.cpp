/*
 * Registers four charge windows and two collection actions in the application's window registry.
 * Each window factory builds a new window on every call. Each action lambda hands its one string
 * argument to a static collector entry point: a call file to CallCollector, and a restaurant
 * connection string to RestaurantCollector.
 */
#include "postings/PostingWindows.h"

#include "postings/CallCollector.h"
#include "postings/frmDirInq.h"
#include "postings/frmLaundry.h"
#include "postings/frmTrans.h"
#include "postings/frmTrChange.h"
#include "postings/RestaurantCollector.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"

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
