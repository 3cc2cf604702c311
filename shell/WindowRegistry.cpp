#include "shell/WindowRegistry.h"

#include "dialogs/Dialogs.h"
#include "shell/AppContext.h"
#include "shell/ChildWindow.h"
#include "shell/DrillDownTarget.h"
#include "shell/MenuRights.h"
#include "shell/SharedProcs.h"
#include "shell/WorkingWindow.h"
#include "skin/Skin.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

QStringList WindowRegistry::notSkinnedByDefault()
{
    // The bill designer and the report viewer keep their own look.
    return {QStringLiteral("frmDesg"), QStringLiteral("frmPrint")};
}

void WindowRegistry::registerWindow(const QString &name, Factory factory, int options)
{
    if (notSkinnedByDefault().contains(name))
        options |= NotSkinned;
    m_windows.insert(name, Entry{std::move(factory), options});
}

void WindowRegistry::registerAction(const QString &name, Action action)
{
    m_actions.insert(name, std::move(action));
}

void WindowRegistry::unregister(const QString &name)
{
    m_windows.remove(name);
    m_actions.remove(name);
}

void WindowRegistry::clear()
{
    m_windows.clear();
    m_actions.clear();
    m_open.clear();
}

bool WindowRegistry::hasWindow(const QString &name) const { return m_windows.contains(name); }
bool WindowRegistry::hasAction(const QString &name) const { return m_actions.contains(name); }

QStringList WindowRegistry::windowNames() const
{
    QStringList names = m_windows.keys();
    names.sort();
    return names;
}

void WindowRegistry::setWorkspace(QMdiArea *area)
{
    if (m_area != area)
        m_open.clear();
    m_area = area;
}

QWidget *WindowRegistry::instanceOf(const QString &name) const
{
    auto it = m_open.constFind(name);
    if (it == m_open.constEnd() || !it->widget || !it->sub)
        return nullptr;
    return it->widget;
}

QMdiSubWindow *WindowRegistry::subWindowOf(const QString &name) const
{
    return instanceOf(name) ? m_open.value(name).sub.data() : nullptr;
}

QString WindowRegistry::refusalText(const QString &caption)
{
    return QStringLiteral("You are not allowed to open %1.").arg(caption);
}

bool WindowRegistry::mayOpen(const QString &name) const
{
    if (WindowRightOf(name).menuNumber.isEmpty())
        return true;
    return mayOpen(name, app().gUserRights, app().gMenuRights);
}

bool WindowRegistry::mayOpen(const QString &name, const QString &userRights, const QString &menuRights)
{
    // Plain substring tests, letter case counting, as HasMenuRight and
    // IsSuperUser make them.
    const WindowRight right = WindowRightOf(name);
    if (right.menuNumber.isEmpty())
        return true;
    if (!menuRights.contains(QLatin1String(" SU")) && !menuRights.contains(right.menuNumber))
        return false;
    return !right.superUserOnly || userRights.contains(QLatin1String(" SU"));
}

bool WindowRegistry::allows(const QString &name) const
{
    if (mayOpen(name))
        return true;
    app().dialogs->msgBox(refusalText(WindowRightOf(name).caption), Msg::Exclamation);
    return false;
}

QWidget *WindowRegistry::take(const QString &name)
{
    // The one rights check of every path, also for a window open already
    // (left open by an earlier user).
    if (!allows(name))
        return nullptr;
    if (QWidget *w = instanceOf(name))
        return w;
    m_open.remove(name);
    auto entry = m_windows.constFind(name);
    if (entry == m_windows.constEnd() || !m_area)
        return nullptr;

    QWidget *w = entry->factory ? entry->factory() : nullptr;
    if (!w)
        return nullptr;
    // Typing a window does not save itself is watched, so a login asks
    // before it goes.
    WorkingWindows::watchTyping(w);
    // The size the window gave itself (its designed size), else its hint.
    const QSize size = w->testAttribute(Qt::WA_Resized) ? w->size() : w->sizeHint();
    if (w->objectName().isEmpty())
        w->setObjectName(name);
    // A closed window is gone: the next choice creates it anew and runs its
    // load again.
    w->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *sub = m_area->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->hide();

    // A window that closes itself takes its frame with it.
    connect(w, &QObject::destroyed, sub, [sub] { sub->deleteLater(); });
    m_open.insert(name, Open{w, sub, size});
    return w;
}

void WindowRegistry::skin(const QString &name, QWidget *w) const
{
    const Entry entry = m_windows.value(name);
    if (entry.options & NotSkinned)
        return;
    app().skin->applySkin(w);
}

QWidget *WindowRegistry::open(const QString &name)
{
    const bool wasOpen = instanceOf(name) != nullptr;
    QWidget *w = take(name);
    if (!w)
        return nullptr;
    QPointer<QWidget> guard(w);
    skin(name, w);
    QMdiSubWindow *sub = m_open.value(name).sub;
    if (!sub)
        return nullptr;
    w->show();
    sub->show();
    if (!wasOpen && m_open.value(name).size.isValid()) {
        // The frame's margins are known once it is shown (polished); the
        // window is not polished before it is skinned, or the style sheet's
        // polish would bring back its unskinned palette.
        sub->resize(m_open.value(name).size.grownBy(sub->contentsMargins()));
        keepInWorkspace(sub);
    }
    sub->raise();
    if (m_area)
        m_area->setActiveSubWindow(sub);
    if (!guard)
        return nullptr;
    if (!wasOpen)
        emit windowOpened(name, w);
    return w;
}

QWidget *WindowRegistry::openOn(const QString &name, const QVariant &key)
{
    QWidget *taken = take(name);
    if (!taken)
        return nullptr;
    // A window that is no drill-down target takes the key from its "Tag"
    // when it is activated.
    auto *target = dynamic_cast<DrillDownTarget *>(taken);
    if (!target)
        taken->setProperty("Tag", key.toString());
    QPointer<QWidget> w = open(name);
    if (w && target)
        target->showDrilledRow(key);
    return w;
}

bool WindowRegistry::run(const QString &name, const QString &argument)
{
    auto it = m_actions.constFind(name);
    if (it == m_actions.constEnd() || !*it)
        return false;
    const Action action = *it;  // the action may re-register itself
    action(argument);
    return true;
}

QStringList WindowRegistry::openWindows() const
{
    QStringList names;
    for (auto it = m_open.constBegin(); it != m_open.constEnd(); ++it)
        if (it->widget && it->sub)
            names << it.key();
    names.sort();
    return names;
}
