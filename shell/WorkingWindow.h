#pragma once
// What a new login asks of the working windows left open in the workspace.
//
// A login into another company closes every working window first, so no
// window reads from one company and writes into the next: a window holding
// typing that is not saved asks whether to save it (into the company it was
// typed for), drop it, or stay (the login stops). A login into the same
// company keeps the windows on their connection, and each takes the new
// user's rights and modes; a window the new user may not open closes,
// asking about its typing the same way.
//
// A window that saves typing of its own implements WorkingWindow beside
// QWidget. Every other window the registry opens gets a TypingWatch: what
// the user typed or chose there since the window last used it cannot be
// saved by a question, so the question only offers to drop it.

#include <QObject>
#include <QPointer>
#include <QSet>
#include "shell/SaveRights.h"

#include <QString>
#include <functional>
#include <optional>

class QMdiArea;
class QWidget;

class WorkingWindow {
public:
    virtual ~WorkingWindow() = default;

    // Whether the window holds typing that is not saved.
    virtual bool holdsUnsavedTyping() const = 0;
    // Whether saveTyping() can save it; a window that cannot is asked only
    // whether its typing may go.
    virtual bool savesTyping() const { return true; }
    // Saves that typing; false when it could not be saved (the window said
    // why and keeps the typing).
    virtual bool saveTyping() = 0;
    // Drops that typing, as its own Cancel does.
    virtual void discardTyping() = 0;
    // A user logged in again to the same company: take his rights and modes.
    virtual void followLogin() {}
    // The write saving the typing would make (a new row, a changed one);
    // none when the window does not tell (its save checks the rights all
    // the same).
    virtual std::optional<WriteRight> pendingWrite() const { return std::nullopt; }
};

// Watches a window for the user's typing: text typed, pasted or deleted in
// its boxes (the boxes of lists, dates and numbers too), a list entry or a
// check or option button chosen. What the window itself writes into its
// boxes does not count.
class TypingWatch : public QObject, public WorkingWindow {
    Q_OBJECT
public:
    explicit TypingWatch(QWidget *window);

    bool typed() const { return m_typed; }

    bool holdsUnsavedTyping() const override { return m_typed; }
    bool savesTyping() const override { return false; }
    bool saveTyping() override { return false; }
    void discardTyping() override { m_typed = false; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchControls();
    void markTyped() { m_typed = true; }

    QPointer<QWidget> m_window;
    QSet<QObject *> m_watched;
    bool m_typed = false;
};

namespace WorkingWindows {

// The window's WorkingWindow: the window itself, else its TypingWatch; null
// for a window that watches no typing.
WorkingWindow *of(QWidget *window);
// Gives a window that is no WorkingWindow of its own a TypingWatch (once).
void watchTyping(QWidget *window);

// The question asked for a window holding typing before a login into another
// company (Yes saves, No drops, Cancel stays); for a window that cannot save
// its typing, whether to drop it (Yes drops, No stays).
QString unsavedTypingQuestion(const QString &window, const QString &fromCompany, const QString &toCompany);
QString droppedTypingQuestion(const QString &window, const QString &fromCompany, const QString &toCompany);

// Closes every window of the workspace before a login into another company.
// Every window holding typing is asked about first; Cancel, a save that
// fails, or a window that refuses to close stops it and gives false (the
// windows not yet closed stay as they are).
bool closeForCompanyChange(QMdiArea *workspace, const QString &fromCompany, const QString &toCompany);

// Before a login into the same company as another user: closes the windows
// that user may not open (`allowed` says which he may), asking about typing
// as closeForCompanyChange does (the typing is the earlier user's).
QString notAllowedTypingQuestion(const QString &window, const QString &user);
QString notAllowedDroppedTypingQuestion(const QString &window, const QString &user);
bool closeWhereNotAllowed(QMdiArea *workspace, const QString &user, const std::function<bool(QWidget *)> &allowed);

// After a login into the same company: every open window takes the new
// user's button rights, and the working windows their modes.
void followLogin(QMdiArea *workspace);

// Before a login into the same company as another user: a window left
// adding or editing a row that the new user has no right to save asks him
// whether to drop it. Yes drops it; No stops the login (false), so the
// typing stays with the user who made it and is never saved under the new
// one.
QString notPermittedTypingQuestion(const QString &window, const QString &user, WriteRight right);
bool dropWhereNotPermitted(QMdiArea *workspace, const QString &user, const QString &userRights);

} // namespace WorkingWindows
