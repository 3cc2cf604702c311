#pragma once
// User master: the users of the login (table loguser). A user whose menu
// rights hold " SU" manages every user; any other user sees only his own row
// and can change only his password. The last super user and the logged-in
// user's own row cannot be deleted, and the last super user keeps " SU".

#include "EntryForm.h"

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
    bool handleKey(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void backAtRest() override;

private:
    // Buttons of the manager's mode: off for anyone else, whatever the
    // button rights say.
    void applyMode();
    bool isOwnRow() const;

    // Whether another row than the one with this id holds " SU" in its menu
    // rights; false with *error set when the table cannot be read.
    bool otherSuperUserExists(const QVariant &id, QString *error) const;

    bool m_manager = false;  // " SU" in the menu rights of the user the window works for
    QString m_user;          // that user
    bool m_rereadPending = false;  // the mode changed while a row was pending
};
