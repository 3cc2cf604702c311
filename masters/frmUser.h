#pragma once
// User master: the users of the login (table loguser). A user whose menu
// rights hold " SU" manages every user; any other user sees only his own row
// and can change only his password. The logged-in user's own row cannot be
// deleted, and no save or delete leaves the table without a user who manages
// users.

#include "masters/EntryForm.h"
#include "masters/UserManagers.h"

class frmUser : public EntryForm {
    Q_OBJECT
public:
    explicit frmUser(QWidget *parent = nullptr);

    // The parameters for the logged-in user: all rows for a super user,
    // otherwise his own row only.
    static EntryFormParams parameters();

    // Search by a typed beginning of the user id, with "Search Next ?".
    void Search() override;

    void SwitchEntryState(bool atRest) override;

    // A new login into the same company: the window takes the new user's
    // mode (all users, or his own row) at once, or, while a row is being
    // added or edited, when it is back at rest; the typing stays, and a save
    // is checked against the new user.
    void followLogin() override;

    // Whether the window works in the manager's mode (all users).
    bool managesUsers() const { return m_manager; }

protected:
    bool deleteAllowed() override;
    bool validate() override;
    bool checkBeforeWrite(QString *error) override;
    bool checkBeforeDelete(QString *refusal) override;
    bool handleKey(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void backAtRest() override;

private:
    // Buttons of the manager's mode: off for anyone else, whatever the
    // button rights say.
    void applyMode();
    bool isOwnRow() const;

    // Whether a user who manages users remains when the current row takes
    // the rights given (none: it is deleted); otherwise *refusal says why.
    bool keepsAManager(const std::optional<UserManagers::Rights> &after, QString *refusal);

    bool m_manager = false;  // " SU" in the menu rights of the user the window works for
    QString m_user;          // that user
    bool m_rereadPending = false;  // the mode changed while a row was pending
};
