#include "shell/ChildWindow.h"

#include "ui/KeyPreview.h"
#include "ui/Twips.h"

#include <QEvent>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {

QMdiSubWindow *frameOf(QWidget *window)
{
    return window ? qobject_cast<QMdiSubWindow *>(window->parentWidget()) : nullptr;
}

// Watches a working window for its frame and its first showing.
class WorkingWindowFrame : public QObject {
public:
    WorkingWindowFrame(QWidget *window, FirstPlace place) : QObject(window), m_window(window), m_place(place)
    {
        window->installEventFilter(this);
        setDialogFrame(window);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        if (event->type() == QEvent::ParentChange) {
            setDialogFrame(m_window);
        } else if (event->type() == QEvent::Show && !m_placed) {
            m_placed = true;
            const int one = twipsToPixels(1);
            placeWindow(m_window, m_place == FirstPlace::TopCentred ? centredLeft(m_window) : one, one);
        }
        return false;
    }

private:
    QWidget *m_window;
    FirstPlace m_place;
    bool m_placed = false;
};

// Remembers for each window of a workspace the window that was active when
// it first came forward, and brings that one forward when it closes.
class WorkspaceOrder : public QObject {
public:
    explicit WorkspaceOrder(QMdiArea *area) : QObject(area), m_area(area)
    {
        area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
        connect(area, &QMdiArea::subWindowActivated, this, &WorkspaceOrder::activated);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A window closing hands the workspace to another before it hides:
        // where the workspace chose in its place, the opener comes forward.
        auto *sub = static_cast<QMdiSubWindow *>(watched);
        if (event->type() == QEvent::Hide && m_opener.contains(sub) && (!m_active || m_cameAfter == sub)) {
            QMdiSubWindow *opener = m_opener.value(sub);
            while (opener && !opener->isVisible())
                opener = m_opener.value(opener);
            if (opener && opener != m_active)
                m_area->setActiveSubWindow(opener);
        }
        return false;
    }

private:
    void activated(QMdiSubWindow *sub)
    {
        m_cameAfter = m_active;
        m_active = sub;
        if (!sub || m_opener.contains(sub))
            return;
        m_opener.insert(sub, m_cameAfter.data());
        sub->installEventFilter(this);
        // The windows it opened go back to the one that opened it.
        connect(sub, &QObject::destroyed, this, [this, sub] {
            QMdiSubWindow *opener = m_opener.take(sub);
            for (auto it = m_opener.begin(); it != m_opener.end(); ++it)
                if (it.value() == sub)
                    it.value() = opener;
        });
    }

    QMdiArea *m_area;
    QPointer<QMdiSubWindow> m_active;
    QPointer<QMdiSubWindow> m_cameAfter;  // the window active before m_active
    // Each window that came forward and the one active before it (every
    // one of them a key too, so none is kept past its end).
    QHash<QMdiSubWindow *, QMdiSubWindow *> m_opener;
};

} // namespace

void arrangeWorkspace(QMdiArea *workspace)
{
    if (workspace)
        new WorkspaceOrder(workspace);
}

void keepInWorkspace(QMdiSubWindow *frame)
{
    QMdiArea *area = frame ? frame->mdiArea() : nullptr;
    if (!area || frame->isMaximized())
        return;
    const QSize room = area->viewport()->size();
    QSize size = frame->size();
    const QWidget *window = frame->widget();
    const bool fixed = window && window->minimumSize() == window->maximumSize();
    if (!fixed && (size.width() > room.width() || size.height() > room.height())) {
        size = size.boundedTo(room);
        frame->resize(size);
    }
    const QPoint at(qMax(0, qMin(frame->x(), room.width() - frame->width())),
                    qMax(0, qMin(frame->y(), room.height() - frame->height())));
    if (at != frame->pos())
        frame->move(at);
}

void useWorkingWindowFrame(QWidget *window, FirstPlace place)
{
    if (window)
        new WorkingWindowFrame(window, place);
}

void setDialogFrame(QWidget *window)
{
    QMdiSubWindow *sub = frameOf(window);
    if (!sub)
        return;
    const Qt::WindowFlags wanted = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (sub->windowFlags() != wanted)
        sub->setWindowFlags(wanted);
}

int centredLeft(QWidget *window)
{
    if (!window)
        return 0;
    QWidget *outer = frameOf(window) ? static_cast<QWidget *>(frameOf(window)) : window;
    int width = window->width();
    if (outer != window) {
        const QMargins m = outer->contentsMargins();
        width += m.left() + m.right();
    }
    QScreen *screen = window->screen();
    const int screenWidth = screen ? screen->geometry().width() : width;
    return (screenWidth - width) / 2;
}

void placeWindow(QWidget *window, int left, int top)
{
    if (!window)
        return;
    QMdiSubWindow *sub = frameOf(window);
    if (!sub) {
        window->move(left, top);
        return;
    }
    // The workspace may be narrower than the screen: the frame stays in it.
    if (QWidget *area = sub->parentWidget()) {
        const QMargins m = sub->contentsMargins();
        const int frameWidth = window->width() + m.left() + m.right();
        left = qMin(left, area->width() - frameWidth);
    }
    sub->move(qMax(0, left), qMax(0, top));
}

void closeChildWindow(QWidget *window)
{
    if (QMdiSubWindow *sub = frameOf(window))
        sub->close();
    else if (window)
        window->close();
}

KeyPreview *closeOnEscape(QWidget *window)
{
    auto *keys = new KeyPreview(window);
    keys->setEnterMovesFocus(false);
    keys->onKey(Qt::Key_Escape, [window] {
        closeChildWindow(window);
        return true;
    });
    return keys;
}
