/*
 * Implements the typing watch and what a new login does with the working windows left open.
 * TypingWatch hangs off a window as a child QObject and listens to the signals its line edits,
 * combo boxes and checkable buttons give only for user actions. It filters the keys of spin boxes
 * and text edits, and it keeps one flag, which discardTyping clears. The WorkingWindows functions
 * walk the workspace's frames in creation order and find each window's WorkingWindow, either the
 * window itself or its watch. Through the application's message box they ask about unsaved typing
 * before they close windows, drop typing or give windows the new rights. closeWindows asks every
 * question before it closes any window.
 */
#include "shell/WorkingWindow.h"

#include "dialogs/Dialogs.h"
#include "shell/AppContext.h"
#include "shell/SharedProcs.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <functional>

// Parenting the watch to the window deletes it with the window and lets of() find it as a direct
// child. The filter on the window itself is what catches its Show events.
TypingWatch::TypingWatch(QWidget *window) : QObject(window), m_window(window)
{
    setObjectName(QStringLiteral("typingWatch"));
    window->installEventFilter(this);
    watchControls();
}

void TypingWatch::watchControls()
{
    if (!m_window)
        return;
    // The set keeps each control connected only once across repeated scans. The destroyed handler
    // removes the pointer, so a later object at the same address is watched again.
    const auto once = [this](QObject *o) {
        if (m_watched.contains(o))
            return false;
        m_watched.insert(o);
        connect(o, &QObject::destroyed, this, [this, o] { m_watched.remove(o); });
        return true;
    };
    // Signals the user's own edits give, never the window's.
    for (QLineEdit *box : m_window->findChildren<QLineEdit *>())
        if (once(box))
            connect(box, &QLineEdit::textEdited, this, &TypingWatch::markTyped);
    // activated comes only from a user's choice, not from setCurrentIndex, so lists the window
    // fills itself do not count.
    for (QComboBox *list : m_window->findChildren<QComboBox *>())
        if (once(list))
            connect(list, &QComboBox::activated, this, &TypingWatch::markTyped);
    // Only checkable buttons count, and clicked is not emitted by setChecked, so the window
    // setting its own check boxes is ignored.
    for (QAbstractButton *button : m_window->findChildren<QAbstractButton *>())
        if (button->isCheckable() && once(button))
            connect(button, &QAbstractButton::clicked, this, &TypingWatch::markTyped);
    // Boxes whose changes the window's own writes give as well: their keys.
    for (QAbstractSpinBox *box : m_window->findChildren<QAbstractSpinBox *>())
        if (once(box))
            box->installEventFilter(this);
    for (QPlainTextEdit *box : m_window->findChildren<QPlainTextEdit *>())
        if (once(box))
            box->installEventFilter(this);
    for (QTextEdit *box : m_window->findChildren<QTextEdit *>())
        if (once(box))
            box->installEventFilter(this);
}

bool TypingWatch::eventFilter(QObject *watched, QEvent *event)
{
    // Events on the window itself are only used to rescan. Returning false lets them through
    // unchanged.
    if (watched == m_window) {
        // Controls a window makes after it was watched are watched once it shows.
        if (event->type() == QEvent::Show)
            watchControls();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    // Any object that is not one of the three filtered box kinds counts as read-only, so its keys
    // never mark typing.
    const bool readOnly = [watched] {
        if (auto *b = qobject_cast<QAbstractSpinBox *>(watched))
            return b->isReadOnly();
        if (auto *b = qobject_cast<QPlainTextEdit *>(watched))
            return b->isReadOnly();
        if (auto *b = qobject_cast<QTextEdit *>(watched))
            return b->isReadOnly();
        return true;
    }();
    if (readOnly)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const QString text = key->text();
    // Modifier keys alone give empty text, and Enter or Tab give a non-printing character, so none
    // of these counts as typing.
    const bool printable = !text.isEmpty() && text.at(0).isPrint();
    // Up and Down count only in spin boxes, where they step the value; in text boxes they just
    // move the cursor.
    if (printable || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete
        || key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut)
        || (qobject_cast<QAbstractSpinBox *>(watched) && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)))
        markTyped();
    // Returning false always lets the control receive the key as usual.
    return false;
}

namespace {

// The frames of the workspace's windows; hidden ones (a window made but not
// shown yet, or closed and not yet deleted) only when asked for.
QList<QPointer<QMdiSubWindow>> frames(QMdiArea *workspace, bool hiddenToo)
{
    // Without a workspace the list is empty, so every caller does nothing and the close functions
    // give true.
    QList<QPointer<QMdiSubWindow>> list;
    if (!workspace)
        return list;
    // Creation order makes the questions come in the order the windows were opened. Frames without
    // a widget are skipped, so callers can use sub->widget() directly.
    for (QMdiSubWindow *sub : workspace->subWindowList(QMdiArea::CreationOrder))
        if (sub && sub->widget() && (hiddenToo || !sub->isHidden()))
            list << sub;
    return list;
}

} // namespace

namespace WorkingWindows {

// A window implementing WorkingWindow itself takes precedence over any watch. Only a direct child
// watch is taken, so the watch of a nested window is never mistaken for this one's.
WorkingWindow *of(QWidget *window)
{
    if (!window)
        return nullptr;
    if (auto *own = dynamic_cast<WorkingWindow *>(window))
        return own;
    return window->findChild<TypingWatch *>(QString(), Qt::FindDirectChildrenOnly);
}

void watchTyping(QWidget *window)
{
    // A window that already has a WorkingWindow gets no second watch.
    if (window && !of(window))
        new TypingWatch(window);
}

QString unsavedTypingQuestion(const QString &window, const QString &fromCompany, const QString &toCompany)
{
    return QStringLiteral("\"%1\" holds typing that is not saved.\nSave it to \"%2\" before logging in to \"%3\"?")
        .arg(window, fromCompany, toCompany);
}

QString droppedTypingQuestion(const QString &window, const QString &fromCompany, const QString &toCompany)
{
    // arg fills by number, so %3 (the target company) still gets toCompany although it appears
    // first in the text.
    return QStringLiteral("\"%1\" holds typing that is not saved, and it cannot be kept.\nDrop it and log in to "
                          "\"%3\" instead of \"%2\"?")
        .arg(window, fromCompany, toCompany);
}

namespace {

// Closes the windows `which` picks, every question about typing first: a
// Cancel (a No where the typing can only be dropped), a save that fails or a
// window that refuses to close stops it. `question` gets whether the window
// can save its typing.
bool closeWindows(QMdiArea *workspace, const std::function<bool(QWidget *)> &which,
                  const std::function<QString(QWidget *, bool)> &question)
{
    // Picking every frame first, hidden ones included, keeps the closing loop to the same set even
    // when questions change the workspace.
    QList<QPointer<QMdiSubWindow>> picked;
    for (const QPointer<QMdiSubWindow> &sub : frames(workspace, true))
        if (which(sub->widget()))
            picked << sub;
    for (const QPointer<QMdiSubWindow> &sub : std::as_const(picked)) {
        // A frame can be gone by now if a save or a dialog deleted its window.
        if (!sub)
            continue;
        WorkingWindow *window = of(sub->widget());
        if (!window || !window->holdsUnsavedTyping())
            continue;
        // Activating the frame shows the user which window the question is about.
        workspace->setActiveSubWindow(sub);
        // Where the typing cannot be saved, only Yes drops it; any other answer stops before any
        // window is closed.
        if (!window->savesTyping()) {
            if (app().dialogs->msgBox(question(sub->widget(), false), Msg::YesNo | Msg::Question) != Msg::Yes)
                return false;
            window->discardTyping();
            continue;
        }
        const int answer = app().dialogs->msgBox(question(sub->widget(), true), Msg::YesNoCancel | Msg::Question);
        if (answer == Msg::Yes) {
            // A failed save stops the whole change; typing already saved or dropped in earlier
            // windows stays that way.
            if (!window->saveTyping())
                return false;
        } else if (answer == Msg::No) {
            window->discardTyping();
        } else {
            return false;
        }
    }
    // Closing starts only after every question was answered. A window's close can be refused, and
    // the windows closed before it stay closed.
    for (const QPointer<QMdiSubWindow> &sub : std::as_const(picked)) {
        if (sub && !sub->close())
            return false;
    }
    return true;
}

} // namespace

bool closeForCompanyChange(QMdiArea *workspace, const QString &fromCompany, const QString &toCompany)
{
    // Every window is picked, whatever the rights.
    return closeWindows(
        workspace, [](QWidget *) { return true; },
        [&](QWidget *w, bool saves) {
            return saves ? unsavedTypingQuestion(w->windowTitle(), fromCompany, toCompany)
                         : droppedTypingQuestion(w->windowTitle(), fromCompany, toCompany);
        });
}

QString notAllowedTypingQuestion(const QString &window, const QString &user)
{
    return QStringLiteral("\"%1\" holds typing that is not saved, and %2 may not open it.\nSave it before the "
                          "window closes?")
        .arg(window, user);
}

QString notAllowedDroppedTypingQuestion(const QString &window, const QString &user)
{
    return QStringLiteral("\"%1\" holds typing that is not saved, and %2 may not open it.\nDrop the typing and "
                          "close the window?")
        .arg(window, user);
}

bool closeWhereNotAllowed(QMdiArea *workspace, const QString &user, const std::function<bool(QWidget *)> &allowed)
{
    // A window is picked only when allowed says the new user may not open it.
    return closeWindows(
        workspace, [&](QWidget *w) { return !allowed(w); },
        [&](QWidget *w, bool saves) {
            return saves ? notAllowedTypingQuestion(w->windowTitle(), user)
                         : notAllowedDroppedTypingQuestion(w->windowTitle(), user);
        });
}

void followLogin(QMdiArea *workspace)
{
    // Only visible frames are visited, so windows made but not shown, or closed and awaiting
    // deletion, are left alone.
    for (const QPointer<QMdiSubWindow> &sub : frames(workspace, false)) {
        if (!sub)
            continue;
        QWidget *w = sub->widget();
        // Every window gets the button rights again. Only windows with a WorkingWindow get
        // followLogin, and a TypingWatch inherits the empty default.
        ReapplyButtonRights(w);
        if (WorkingWindow *window = of(w))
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
        // dynamic_cast skips windows that only have a TypingWatch; a watch gives no pending write
        // anyway.
        auto *window = dynamic_cast<WorkingWindow *>(sub->widget());
        if (!window || !window->holdsUnsavedTyping())
            continue;
        const std::optional<WriteRight> right = window->pendingWrite();
        // Windows that do not tell their write, or whose write the new rights allow, keep their
        // typing; nothing here closes a window.
        if (!right || SaveRights::Allows(userRights, *right))
            continue;
        workspace->setActiveSubWindow(sub);
        const int answer = app().dialogs->msgBox(
            notPermittedTypingQuestion(sub->widget()->windowTitle(), user, *right), Msg::YesNo | Msg::Question);
        // A No stops the check; typing dropped in earlier windows stays dropped.
        if (answer != Msg::Yes)
            return false;
        window->discardTyping();
    }
    return true;
}

} // namespace WorkingWindows
