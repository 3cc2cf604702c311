#include "WorkingWindow.h"

#include "AppContext.h"
#include "Dialogs.h"
#include "SharedProcs.h"

#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

// The frames of the workspace's windows; hidden ones (a window made but not
// shown yet, or closed and not yet deleted) only when asked for.
QList<QPointer<QMdiSubWindow>> frames(QMdiArea *workspace, bool hiddenToo)
{
    QList<QPointer<QMdiSubWindow>> list;
    if (!workspace)
        return list;
    for (QMdiSubWindow *sub : workspace->subWindowList(QMdiArea::CreationOrder))
        if (sub && sub->widget() && (hiddenToo || !sub->isHidden()))
            list << sub;
    return list;
}

} // namespace

namespace WorkingWindows {

QString unsavedTypingQuestion(const QString &window, const QString &fromCompany, const QString &toCompany)
{
    return QStringLiteral("\"%1\" holds typing that is not saved.\nSave it to \"%2\" before logging in to \"%3\"?")
        .arg(window, fromCompany, toCompany);
}

bool closeForCompanyChange(QMdiArea *workspace, const QString &fromCompany, const QString &toCompany)
{
    const QList<QPointer<QMdiSubWindow>> all = frames(workspace, true);
    // Every question first: a Cancel leaves every window open.
    for (const QPointer<QMdiSubWindow> &sub : all) {
        if (!sub)
            continue;
        auto *window = dynamic_cast<WorkingWindow *>(sub->widget());
        if (!window || !window->holdsUnsavedTyping())
            continue;
        workspace->setActiveSubWindow(sub);
        const int answer = app().dialogs->msgBox(
            unsavedTypingQuestion(sub->widget()->windowTitle(), fromCompany, toCompany),
            Msg::YesNoCancel | Msg::Question);
        if (answer == Msg::Yes) {
            if (!window->saveTyping())
                return false;
        } else if (answer == Msg::No) {
            window->discardTyping();
        } else {
            return false;
        }
    }
    for (const QPointer<QMdiSubWindow> &sub : all) {
        if (sub && !sub->close())
            return false;
    }
    return true;
}

void followLogin(QMdiArea *workspace)
{
    for (const QPointer<QMdiSubWindow> &sub : frames(workspace, false)) {
        if (!sub)
            continue;
        QWidget *w = sub->widget();
        ReapplyButtonRights(w);
        if (auto *window = dynamic_cast<WorkingWindow *>(w))
            window->followLogin();
    }
}

} // namespace WorkingWindows
