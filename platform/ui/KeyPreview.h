#pragma once
// A window's view of every key before its controls see it.
//
// A window creates one KeyPreview (it becomes the window's child). Then:
// - Enter (Return or the keypad's Enter) pressed anywhere in the window moves
//   the focus to the next control, as Tab does, and is swallowed: no text box,
//   button or default button ever sees it. setEnterMovesFocus(false) turns
//   that off (the key then reaches the controls as usual).
// - Handlers registered for keys (F8, F12, Esc, Ctrl+A...) run before the
//   focused control sees the key; a handler that returns true swallows it.
//
// Keys of a window nested inside this one that has its own KeyPreview go to
// that one only. Popups and other windows are not seen (a BoundCombo hands
// the window's keys on from its open list).

#include <QKeyCombination>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QKeyEvent;

class KeyPreview : public QObject {
    Q_OBJECT
public:
    explicit KeyPreview(QWidget *window);
    ~KeyPreview() override;

    QWidget *window() const { return m_window; }

    void setEnterMovesFocus(bool on) { m_enterMovesFocus = on; }
    bool enterMovesFocus() const { return m_enterMovesFocus; }

    // Runs the handler when the key with exactly these modifiers is pressed
    // (Qt::Key_F8, Qt::CTRL | Qt::Key_A). True from the handler swallows the
    // key. A second handler for the same key replaces the first. A handler
    // for Return also serves the keypad's Enter.
    using Handler = std::function<bool()>;
    void onKey(QKeyCombination key, Handler handler);
    void removeKey(QKeyCombination key);

    // Sees every key press not taken by a handler above, before Enter's own
    // handling; true swallows the key.
    using AnyKeyHandler = std::function<bool(QKeyEvent *)>;
    void onAnyKey(AnyKeyHandler handler) { m_anyKey = std::move(handler); }
    // Sees every key release of the application, in this window or any
    // other (the main window's keyboard-state panels); never swallows it.
    void onAnyRelease(std::function<void(QKeyEvent *)> handler) { m_anyRelease = std::move(handler); }

    // Moves the focus from the widget to the next control of its window in
    // tab order; false when there is none.
    static bool focusNext(QWidget *from);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isMine(QObject *watched) const;
    const Handler *handlerFor(const QKeyEvent *event) const;
    static bool isEnter(const QKeyEvent *event);

    QPointer<QWidget> m_window;
    bool m_enterMovesFocus = true;
    std::vector<std::pair<QKeyCombination, Handler>> m_handlers;
    AnyKeyHandler m_anyKey;
    std::function<void(QKeyEvent *)> m_anyRelease;
    const QKeyEvent *m_lastRelease = nullptr;
    // The press being delivered, and the widget that first received it.
    const QKeyEvent *m_lastPress = nullptr;
    QPointer<QWidget> m_lastReceiver;
};
