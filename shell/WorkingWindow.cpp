#include "shell/WorkingWindow.h"

#include "dialogs/Dialogs.h"
#include "shell/AppContext.h"
#include "shell/SharedProcs.h"

#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <functional>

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

namespace {

// Closes the windows `which` picks, every question about typing first: a
// Cancel, a save that fails or a window that refuses to close stops it.
bool closeWindows(QMdiArea *workspace, const std::function<bool(QWidget *)> &which,
                  const std::function<QString(QWidget *)> &question)
{
    QList<QPointer<QMdiSubWindow>> picked;
    for (const QPointer<QMdiSubWindow> &sub : frames(workspace, true))
        if (which(sub->widget()))
            picked << sub;
    for (const QPointer<QMdiSubWindow> &sub : std::as_const(picked)) {
        if (!sub)
            continue;
        auto *window = dynamic_cast<WorkingWindow *>(sub->widget());
        if (!window || !window->holdsUnsavedTyping())
            continue;
        workspace->setActiveSubWindow(sub);
        const int answer = app().dialogs->msgBox(question(sub->widget()), Msg::YesNoCancel | Msg::Question);
        if (answer == Msg::Yes) {
            if (!window->saveTyping())
                return false;
        } else if (answer == Msg::No) {
            window->discardTyping();
        } else {
            return false;
        }
    }
    for (const QPointer<QMdiSubWindow> &sub : std::as_const(picked)) {
        if (sub && !sub->close())
            return false;
    }
    return true;
}

} // namespace

bool closeForCompanyChange(QMdiArea *workspace, const QString &fromCompany, const QString &toCompany)
{
    return closeWindows(
        workspace, [](QWidget *) { return true; },
        [&](QWidget *w) { return unsavedTypingQuestion(w->windowTitle(), fromCompany, toCompany); });
}

QString notAllowedTypingQuestion(const QString &window, const QString &user)
{
    return QStringLiteral("\"%1\" holds typing that is not saved, and %2 may not open it.\nSave it before the "
                          "window closes?")
        .arg(window, user);
}

bool closeWhereNotAllowed(QMdiArea *workspace, const QString &user, const std::function<bool(QWidget *)> &allowed)
{
    return closeWindows(
        workspace, [&](QWidget *w) { return !allowed(w); },
        [&](QWidget *w) { return notAllowedTypingQuestion(w->windowTitle(), user); });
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

QString notPermittedTypingQuestion(const QString &window, const QString &user, WriteRight right)
{
    return QStringLiteral("\"%1\" holds typing that is not saved, and %2 has no right to %3.\nDrop the typing "
                          "and log in?")
        .arg(window, user, SaveRights::RightName(right));
}

bool dropWhereNotPermitted(QMdiArea *workspace, const QString &user, const QString &userRights)
{
    for (const QPointer<QMdiSubWindow> &sub : frames(workspace, true)) {
        if (!sub)
            continue;
        auto *window = dynamic_cast<WorkingWindow *>(sub->widget());
        if (!window || !window->holdsUnsavedTyping())
            continue;
        const std::optional<WriteRight> right = window->pendingWrite();
        if (!right || SaveRights::Allows(userRights, *right))
            continue;
        workspace->setActiveSubWindow(sub);
        const int answer = app().dialogs->msgBox(
            notPermittedTypingQuestion(sub->widget()->windowTitle(), user, *right), Msg::YesNo | Msg::Question);
        if (answer != Msg::Yes)
            return false;
        window->discardTyping();
    }
    return true;
}

} // namespace WorkingWindows
