/*
 * Calls a callback when a window's workspace frame becomes the active sub-window coming from a
 * different one, or at the window's first Show while it has no frame. A helper object, parented to
 * the window so it lives as long as it, filters the window's events. On each parent change or show
 * it finds the frame's QMdiArea again and moves its subWindowActivated connection there. It
 * remembers the last active sub-window seen, so a repeated activation of the same frame calls
 * nothing.
 */
#include "ui/WorkspaceActivation.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

namespace {

// Follows the window's frame and the workspace it lives in.
class WorkspaceActivation : public QObject {
public:
    WorkspaceActivation(QWidget *window, std::function<void()> activated)
        : QObject(window), m_window(window), m_activated(std::move(activated))
    {
        window->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        if (event->type() == QEvent::ParentChange) {
            follow();
        } else if (event->type() == QEvent::Show) {
            follow();
            if (!m_area && !m_standaloneShown) {
                m_standaloneShown = true;
                m_activated();
            }
        }
        return false;
    }

private:
    void follow()
    {
        auto *frame = qobject_cast<QMdiSubWindow *>(m_window->parentWidget());
        QMdiArea *area = frame ? frame->mdiArea() : nullptr;
        if (area == m_area)
            return;
        if (m_area)
            disconnect(m_area, nullptr, this, nullptr);
        m_area = area;
        m_lastActive = nullptr;
        if (!area)
            return;
        // Only a change of the active window from another one to this one
        // counts.
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
            if (!w)
                return;
            // When the main window gets the focus back, the area signals the same frame again;
            // m_lastActive already equals w, so nothing is called. A null w is ignored, so the
            // last active frame is kept.
            const bool fromElsewhere = m_lastActive != w;
            m_lastActive = w;
            if (fromElsewhere && w == m_window->parentWidget())
                m_activated();
        });
        // Another frame that is already active is remembered, so a later switch to this frame
        // counts. When this frame is the active one, m_lastActive stays null and its next signal
        // counts once.
        if (area->activeSubWindow() && area->activeSubWindow() != frame)
            m_lastActive = area->activeSubWindow();
    }

    QWidget *m_window;
    std::function<void()> m_activated;
    QPointer<QMdiArea> m_area;
    QPointer<QMdiSubWindow> m_lastActive;
    bool m_standaloneShown = false;
};

} // namespace

void onWorkspaceActivation(QWidget *window, std::function<void()> activated)
{
    if (window && activated)
        new WorkspaceActivation(window, std::move(activated));
}
