#include "masters/frmUser.h"

#include "db/Connection.h"
#include "db/RecordSet.h"
#include "dialogs/Dialogs.h"
#include "shell/AppContext.h"
#include "shell/ErrorBox.h"
#include "shell/SharedProcs.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kSuperUser = QStringLiteral(" SU");

} // namespace

EntryFormParams frmUser::parameters()
{
    EntryFormParams p;
    p.windowName = QStringLiteral("frmUser");
    p.caption = QStringLiteral("User Master");
    p.heading = QStringLiteral("User Master");
    p.rowName = QStringLiteral("The user");
    p.rowWord = QStringLiteral("user");
    p.keyColumn = QStringLiteral("UID");
    if (HasMenuRight(kSuperUser)) {
        p.query = QStringLiteral("select * from loguser Order by uid");
    } else {
        // The own row, found as the login finds it: letter case and trailing
        // blanks do not count.
        p.query = QStringLiteral("select * from loguser where lower(rtrim(uid)) = lower(rtrim(?)) Order by uid");
        p.queryParams = {app().gUserId};
    }
    p.codeColumn.clear();  // the user id is typed
    p.focusBox = 1;
    p.sortColumn = QStringLiteral("uid");
    p.updateCaption = QStringLiteral("&Save");
    p.width = 6135;
    p.height = 3300;

    auto field = [](int index, const char *column, const char *label, int top, int width) {
        return EntryField::box(index, column, label, 1800, top, width);
    };
    // Screen order (which is the tab order).
    p.fields = {field(1, "UID", "User Name", 840, 3000).asRequired(),
                field(2, "PWD", "Password", 1200, 3000),
                field(3, "urights", "User Rights", 1560, 3900),
                field(0, "mrights", "Module Rights", 1920, 4200)};
    return p;
}

frmUser::frmUser(QWidget *parent) : EntryForm(parameters(), parent)
{
    m_manager = HasMenuRight(kSuperUser);
    m_user = app().gUserId;
    if (QLineEdit *pwd = txtFields(2)) {
        pwd->setEchoMode(QLineEdit::Password);
        pwd->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 35; }"));
    }
    load();
    applyMode();
}

void frmUser::applyMode()
{
    const char *const kModeProperty = "disabledByMode";
    const char *const names[] = {"cmdAdd", "cmdDelete", "cmdRefresh", "cmdSearch"};
    // The buttons the mode turned off come back first, then the user's
    // button rights decide, then the mode turns them off again.
    for (const char *name : names) {
        QPushButton *b = button(QString::fromLatin1(name));
        if (b && b->property(kModeProperty).toBool()) {
            b->setProperty(kModeProperty, QVariant());
            b->setEnabled(true);
        }
    }
    ReapplyButtonRights(this);
    if (m_manager)
        return;
    for (const char *name : names) {
        QPushButton *b = button(QString::fromLatin1(name));
        if (b && b->isEnabled()) {
            b->setProperty(kModeProperty, true);
            b->setEnabled(false);
        }
    }
}

void frmUser::followLogin()
{
    const bool manager = HasMenuRight(kSuperUser);
    const bool changed = manager != m_manager
                         || (!manager && m_user.trimmed().compare(app().gUserId.trimmed(), Qt::CaseInsensitive) != 0);
    m_manager = manager;
    m_user = app().gUserId;
    applyMode();
    // The boxes the new mode locks, also while a row is pending.
    SwitchEntryState(atRest());
    if (!changed)
        return;
    m_rereadPending = true;
    if (atRest())
        backAtRest();
}

void frmUser::backAtRest()
{
    if (!m_rereadPending)
        return;
    m_rereadPending = false;
    const EntryFormParams p = parameters();
    requery(p.query, p.queryParams);
}

bool frmUser::isOwnRow() const
{
    const RecordSet *rs = adoPrimaryRS();
    if (!rs || !rs->isOpen() || rs->bof() || rs->eof() || rs->editMode() == RecordSet::EditAdd)
        return false;
    return rs->value(QStringLiteral("uid")).toString().trimmed().compare(app().gUserId.trimmed(), Qt::CaseInsensitive)
        == 0;
}

void frmUser::SwitchEntryState(bool atRest)
{
    EntryForm::SwitchEntryState(atRest);
    if (m_manager)
        return;
    for (int i : {0, 1, 3})
        if (QLineEdit *box = txtFields(i))
            box->setReadOnly(true);
}

bool frmUser::keepsAManager(const std::optional<UserManagers::Rights> &after, QString *refusal)
{
    RecordSet *rs = adoPrimaryRS();
    Connection *conn = connection();
    if (!conn || !rs) {
        *refusal = QStringLiteral("No database is open.");
        return false;
    }
    bool keeps = false;
    DbError e;
    if (!UserManagers::KeepsAManager(*conn, rs->value(QStringLiteral("id")), after, &keeps, &e)) {
        *refusal = e.description;
        return false;
    }
    if (!keeps)
        *refusal = QLatin1String(UserManagers::LastManagerText);
    return keeps;
}

bool frmUser::deleteAllowed()
{
    RecordSet *rs = adoPrimaryRS();
    if (!rs || !rs->isOpen() || rs->bof() || rs->eof())
        return true;  // the template reports the missing row
    // The logged-in user would lose the session's own user.
    if (rs->value(QStringLiteral("uid")).toString().trimmed().compare(app().gUserId.trimmed(), Qt::CaseInsensitive)
        == 0) {
        app().dialogs->msgBox(QStringLiteral("Cannot Delete the user you are logged in as"), Msg::OkOnly, QString());
        return false;
    }
    // Told before the question; checked again inside the delete.
    QString refusal;
    if (!keepsAManager(std::nullopt, &refusal)) {
        app().dialogs->msgBox(refusal, Msg::OkOnly, QString());
        return false;
    }
    return true;
}

bool frmUser::checkBeforeDelete(QString *refusal)
{
    return keepsAManager(std::nullopt, refusal);
}

bool frmUser::checkBeforeWrite(QString *error)
{
    // An edit must not take the rights to manage users from the last user
    // who holds them.
    RecordSet *rs = adoPrimaryRS();
    if (!rs || rs->editMode() != RecordSet::EditInProgress)
        return true;
    return keepsAManager(UserManagers::Rights{rs->value(QStringLiteral("urights")).toString(),
                                              rs->value(QStringLiteral("mrights")).toString()},
                         error);
}

bool frmUser::validate()
{
    // Anyone but a manager changes only his own password; typing left from a
    // manager's session before a new login is not his to save.
    if (!m_manager && (!isEditing() || !isOwnRow() || boxChanged(0) || boxChanged(1) || boxChanged(3))) {
        app().dialogs->msgBox(QStringLiteral("Only your own password can be changed."), Msg::OkOnly, QString());
        return false;
    }
    return true;
}

void frmUser::Search()
{
    RecordSet *rs = adoPrimaryRS();
    if (!rs || !rs->isOpen()) {
        ShowErrorBox(QStringLiteral("No database is open."));
        return;
    }
    RecordSet::Bookmark mark = rs->bookmark();
    bool ok = false;
    QString answer = app().dialogs->inputBox(QStringLiteral("Item Name to search ?"), QString(), QString(), &ok);
    if (!ok || answer.isEmpty())
        return;
    // The criterion is evaluated in memory by the result set, never sent to
    // SQL; a quotation mark in the answer is doubled.
    const QString criterion =
        QStringLiteral("uid like '%1*'").arg(answer.replace(QLatin1Char('\''), QStringLiteral("''")));
    // No row found leaves the result set past its last row; a failing find
    // does not move and leaves its reason.
    QString error;
    auto findFrom = [&](int skip) {
        if (rs->find(criterion, skip))
            return true;
        if (!rs->eof())
            error = rs->lastError().description;
        return false;
    };
    bool found = false;
    if (rs->recordCount() > 0) {
        if (rs->moveFirst())
            found = findFrom(0);
        else
            error = rs->lastError().description;
    }
    for (;;) {
        if (!found) {
            if (mark > 0)
                rs->setBookmark(mark);
            else if (rs->recordCount() > 0)
                rs->moveLast();
            if (!error.isEmpty())
                ShowErrorBox(error);
            else
                app().dialogs->msgBox(QStringLiteral("Could not find Item"), Msg::OkOnly, QString());
            return;
        }
        mark = rs->bookmark();
        if (app().dialogs->msgBox(QStringLiteral("Search Next ?"), Msg::YesNo, QString()) != Msg::Yes)
            return;
        found = findFrom(1);
    }
}

bool frmUser::handleKey(QKeyEvent *event)
{
    // Ctrl+A (add) and Ctrl+S (save) are not keys of this window: they go
    // to the focused control as typed.
    if ((event->key() == Qt::Key_A || event->key() == Qt::Key_S) && (event->modifiers() & Qt::ControlModifier))
        return false;
    return EntryForm::handleKey(event);
}

void frmUser::closeEvent(QCloseEvent *event)
{
    // Closing the window saves a new or edited row. When it cannot be saved
    // (the reason was shown) the window stays open with the typed values, so
    // nothing is lost without a word; Cancel discards them.
    if (!atRest() && adoPrimaryRS() && adoPrimaryRS()->isOpen()) {
        bool saved = false;
        guarded([&] { saved = Update(); });
        if (!saved) {
            event->ignore();
            return;
        }
    }
    EntryForm::closeEvent(event);
}
