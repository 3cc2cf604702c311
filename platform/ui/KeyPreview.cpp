#include "ui/KeyPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

// Normalises a key press for matching: keypad Enter is Return, the keypad
// flag is no modifier.
QKeyCombination normalised(int key, Qt::KeyboardModifiers mods)
{
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    mods &= ~Qt::KeypadModifier;
    return QKeyCombination(mods, Qt::Key(key));
}

// Reaches QWidget::focusNextPrevChild, which Tab uses, from outside.
class FocusAccess : public QWidget {
public:
    static bool next(QWidget *w)
    {
        bool (QWidget::*step)(bool) = &FocusAccess::focusNextPrevChild;
        return (w->*step)(true);
    }
};

} // namespace

KeyPreview::KeyPreview(QWidget *window) : QObject(window), m_window(window)
{
    if (qApp)
        qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void KeyPreview::onKey(QKeyCombination key, Handler handler)
{
    const QKeyCombination k = normalised(key.key(), key.keyboardModifiers());
    removeKey(k);
    m_handlers.emplace_back(k, std::move(handler));
}

void KeyPreview::removeKey(QKeyCombination key)
{
    const QKeyCombination k = normalised(key.key(), key.keyboardModifiers());
    std::erase_if(m_handlers, [k](const auto &h) { return h.first == k; });
}

bool KeyPreview::isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

const KeyPreview::Handler *KeyPreview::handlerFor(const QKeyEvent *event) const
{
    const QKeyCombination k = normalised(event->key(), event->modifiers());
    for (const auto &h : m_handlers)
        if (h.first == k)
            return &h.second;
    return nullptr;
}

bool KeyPreview::isMine(QObject *watched) const
{
    if (!m_window || !watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    if (w != m_window && !m_window->isAncestorOf(w))
        return false;
    // A window nested in ours with a preview of its own takes its keys.
    for (QWidget *p = w; p && p != m_window; p = p->parentWidget()) {
        const auto previews = p->findChildren<KeyPreview *>(QString(), Qt::FindDirectChildrenOnly);
        if (!previews.isEmpty())
            return false;
    }
    return true;
}

bool KeyPreview::focusNext(QWidget *from)
{
    return from && FocusAccess::next(from);
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    if (type == QEvent::KeyPress)
        m_lastRelease = nullptr;  // a new key: its release is a new one
    if (type == QEvent::KeyRelease && m_anyRelease) {
        // Once per release, however far it travels up the parents.
        auto *release = static_cast<QKeyEvent *>(event);
        if (release != m_lastRelease) {
            m_lastRelease = release;
            m_anyRelease(release);
        }
    }
    if (!isMine(watched))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = m_enterMovesFocus && isEnter(key);

    if (type == QEvent::ShortcutOverride) {
        // Our keys come to us as key presses, not as someone's shortcut.
        if (enter || handlerFor(key)) {
            event->accept();
            return true;
        }
        return false;
    }
    if (type == QEvent::KeyRelease) {
        m_lastPress = nullptr;
        return enter;
    }

    // A press the control ignores travels up to its parents as the same
    // event; the window acts on it once, at its first receiver.
    auto *target = static_cast<QWidget *>(watched);
    if (key == m_lastPress && m_lastReceiver && target != m_lastReceiver
        && target->isAncestorOf(m_lastReceiver))
        return false;
    m_lastPress = key;
    m_lastReceiver = target;

    if (const Handler *h = handlerFor(key)) {
        // The handler may close and delete the window, and this with it.
        const Handler run = *h;
        QPointer<KeyPreview> self(this);
        if (run())
            return true;
        if (!self)
            return true;
    }
    if (m_anyKey) {
        const AnyKeyHandler run = m_anyKey;
        QPointer<KeyPreview> self(this);
        if (run(key))
            return true;
        if (!self)
            return true;
    }
    if (m_enterMovesFocus && isEnter(key)) {
        focusNext(static_cast<QWidget *>(watched));
        return true;
    }
    return false;
}
