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

protected:
    bool deleteAllowed() override;
    bool validate() override;
    bool handleKey(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Whether another row than the one with this id holds " SU" in its menu
    // rights; false with *error set when the table cannot be read.
    bool otherSuperUserExists(const QVariant &id, QString *error) const;

    bool m_manager = false;  // " SU" in the menu rights when the window opened
};
