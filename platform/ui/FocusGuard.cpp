#include "ui/FocusGuard.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

FocusGuard *FocusGuard::hold(QWidget *box, std::function<bool()> mayLeave)
{
    return new FocusGuard(box, std::move(mayLeave));
}

FocusGuard::FocusGuard(QWidget *box, std::function<bool()> mayLeave)
    : QObject(box), m_box(box), m_mayLeave(std::move(mayLeave))
{
    // On the application, so that the box's keys are seen before the
    // window's own key handling (which moves the focus on Enter).
    if (qApp)
        qApp->installEventFilter(this);
}

FocusGuard::~FocusGuard()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool FocusGuard::isLeaving(const QFocusEvent *event)
{
    const Qt::FocusReason r = event->reason();
    return r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason
           || r == Qt::ShortcutFocusReason;
}

bool FocusGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_box || watched != m_box)
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool moving =
            key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter;
        if (moving && !mayLeave()) {
            emit refused();
            return true;
        }
    } else if (type == QEvent::FocusOut) {
        if (isLeaving(static_cast<QFocusEvent *>(event)) && !mayLeave()) {
            // After the move has finished; asked again, since the click may
            // have changed what the rule sees (a Cancel).
            QTimer::singleShot(0, this, [this] {
                if (m_box && m_box->isVisible() && !mayLeave())
                    m_box->setFocus();
            });
            emit refused();
        }
    }
    return false;
}
