#pragma once
// Keeps the focus in a box while its rule refuses to let it go ("Persons" at
// 0, an empty name): Tab, Shift+Tab and Enter are swallowed, and a click on
// another control brings the focus back. The rule is asked at each attempt.
//
//   FocusGuard::hold(txtPersons, [this] { return atRest() || Val(txtPersons->text()) != 0; });
//
// The guard belongs to the box and goes with it. It sees the box's keys
// before the window's KeyPreview does when it is made after the preview;
// made before it, Enter's move is undone at once instead.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class QFocusEvent;

class FocusGuard : public QObject {
    Q_OBJECT
public:
    // mayLeave true lets the focus go; false holds it in the box.
    static FocusGuard *hold(QWidget *box, std::function<bool()> mayLeave);

    FocusGuard(QWidget *box, std::function<bool()> mayLeave);
    ~FocusGuard() override;

    QWidget *box() const { return m_box; }
    bool mayLeave() const { return !m_mayLeave || m_mayLeave(); }

    // True when the focus went out by the user's own move to another control
    // (Tab, Shift+Tab, a click, a mnemonic); another window, a popup or the
    // program's own focus moves are no leaving.
    static bool isLeaving(const QFocusEvent *event);

signals:
    // A move out of the box was refused (a key swallowed or a click undone).
    void refused();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_box;
    std::function<bool()> m_mayLeave;
};
