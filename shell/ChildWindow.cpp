#include "shell/ChildWindow.h"

#include "ui/Twips.h"

#include <QEvent>
#include <QMdiSubWindow>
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

} // namespace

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
