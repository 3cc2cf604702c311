#include "shell/frmLogon.h"

#include "clock/Clock.h"
#include "data/Schema.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "dialogs/Dialogs.h"
#include "shell/AppContext.h"
#include "shell/DataSourceCreation.h"
#include "shell/ErrorBox.h"
#include "shell/LogonStore.h"
#include "shell/SharedProcs.h"
#include "shell/WindowRegistry.h"
#include "shell/WorkingWindow.h"
#include "ui/KeyPreview.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlDatabase>
#include <QTimer>

namespace {

QLabel *makeLabel(QWidget *parent, const char *name, const QString &caption, int left, int top,
                  double fontSize)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(makeFont(QStringLiteral("Verdana"), fontSize));
    l->adjustSize();  // the labels size themselves to their captions
    placeTwips(l, left, top);
    return l;
}

// Whether two connection strings lead to one database: the same file, or
// the same database of the same server.
bool sameDatabase(const QString &a, const QString &b, const QString &programDir)
{
    if (a == b)
        return true;
    Connection::Target ta, tb;
    if (!Connection::resolve(a, programDir, &ta, nullptr) || !Connection::resolve(b, programDir, &tb, nullptr)
        || ta.engine != tb.engine)
        return false;
    if (ta.engine == Dialect::SQLite) {
        const QFileInfo fa(ta.file), fb(tb.file);
        return fa.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
    }
    return ta.host == tb.host && ta.port == tb.port && ta.database == tb.database && ta.options == tb.options;
}

} // namespace

frmLogon::frmLogon(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmLogon"));
    setWindowTitle(QStringLiteral("Logon"));
    // A fixed dialog without title-bar buttons of its own.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(twipsToPixels(7200), twipsToPixels(3435));
    setAttribute(Qt::WA_DeleteOnClose);

    lblHeading = makeLabel(this, "lblLabels(3)", QStringLiteral("Login"), 600, 0, 14.25);
    placeTwips(lblHeading, 600, 0, 2055, 375);

    fraStep3 = new QFrame(this);
    fraStep3->setObjectName(QStringLiteral("fraStep3(0)"));
    fraStep3->setFrameShape(QFrame::Box);
    placeTwips(fraStep3, 120, 600, 6975, 2175);

    makeLabel(fraStep3, "lblStep3(1)", QStringLiteral("Company "), 135, 285, 9.75);
    cboDSNList = new QComboBox(fraStep3);
    cboDSNList->setObjectName(QStringLiteral("cboDSNList"));
    cboDSNList->setEditable(false);
    cboDSNList->setFont(makeFont(QStringLiteral("Verdana"), 12));
    // Its designed 390 twips would reach 30 twips into the User ID box
    // below (top 600): the box keeps its place and ends a pixel above it.
    placeTwips(cboDSNList, 1245, 240, 5640, 345);

    makeLabel(fraStep3, "lblStep3(2)", QStringLiteral("User ID"), 135, 630, 9.75);
    txtUID = new QLineEdit(fraStep3);
    txtUID->setObjectName(QStringLiteral("txtUID"));
    txtUID->setFont(makeFont(QStringLiteral("Verdana"), 9.75));
    placeTwips(txtUID, 1245, 600, 3015, 300);

    makeLabel(fraStep3, "lblStep3(3)", QStringLiteral("Password"), 120, 975, 9.75);
    txtPWD = new QLineEdit(fraStep3);
    txtPWD->setObjectName(QStringLiteral("txtPWD"));
    txtPWD->setEchoMode(QLineEdit::Password);
    txtPWD->setFont(makeFont(QStringLiteral("Verdana"), 9.75));
    placeTwips(txtPWD, 1245, 930, 3015, 300);

    makeLabel(fraStep3, "lblStep3(0)", QStringLiteral("Date"), 120, 1320, 9.75);
    DTPicker1 = new QDateEdit(fraStep3);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DTPicker1->setCalendarPopup(true);
    placeTwips(DTPicker1, 1245, 1320, 2775, 375);

    Check1 = new QCheckBox(QStringLiteral("&Save Password"), fraStep3);
    Check1->setObjectName(QStringLiteral("Check1"));
    placeTwips(Check1, 120, 1800, 1695, 255);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    placeTwips(cmdOK, 1275, 2895, 1440, 450);

    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    placeTwips(cmdCancel, 2880, 2895, 1440, 450);

    setTabOrder(cboDSNList, txtUID);
    setTabOrder(txtUID, txtPWD);
    setTabOrder(txtPWD, DTPicker1);
    setTabOrder(DTPicker1, Check1);
    setTabOrder(Check1, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    connect(cmdOK, &QPushButton::clicked, this, &frmLogon::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogon::cmdCancel_Click);

    // The window sees every key first: Enter, F8, F12 and Esc.
    m_keys = new KeyPreview(this);
    m_keys->onKey(Qt::Key_F12, [this] { keyF12(); return true; });
    m_keys->onKey(Qt::Key_F8, [this] { keyF8(); return true; });
    m_keys->onKey(Qt::Key_Escape, [this] { cmdCancel_Click(); return true; });
    // Enter on OK logs in; elsewhere it moves on.
    m_keys->onKey(Qt::Key_Return, [this] {
        if (focusWidget() != cmdOK)
            return false;
        cmdOK_Click();
        return true;
    });

    Form_Load();
}

frmLogon::~frmLogon() = default;

void frmLogon::Form_Load()
{
    AppContext &ctx = app();
    ctx.gSysPath = ReadIni(QStringLiteral("SYSTEM"), QStringLiteral("SYSPATH"));
    txtUID->setText(GetUserValue(QStringLiteral("User"), QStringLiteral("UsId")));
    txtPWD->setText(GetUserValue(QStringLiteral("User"), QStringLiteral("Pwd")));
    DTPicker1->setDate(ctx.today());
    if (!txtUID->text().isEmpty())
        Check1->setChecked(true);
    m_firstActivation = true;

    // Centred on the screen.
    if (QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void frmLogon::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Windows that are shown while another window keeps the activation still
    // fill their list once they are up.
    QTimer::singleShot(0, this, [this] {
        if (isActiveWindow())
            Form_Activate();
    });
}

void frmLogon::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void frmLogon::Form_Activate()
{
    if (!m_firstActivation)
        return;
    if (m_ignoreNextActivation) {
        m_ignoreNextActivation = false;
        return;
    }
    // The flag goes first: the error box below re-activates the window.
    m_firstActivation = false;
    cboDSNList->clear();

    Connection list(app().gSysPath, app().programDir);
    DbError error;
    std::unique_ptr<RecordSet> rs;
    if (list.open(&error))
        rs = list.query(QStringLiteral("select code, Name from DRCOMP order by code"), {}, &error);
    if (!rs) {
        // The next real activation tries again; the one that follows the
        // box's closing does not.
        m_firstActivation = true;
        m_ignoreNextActivation = true;
        ShowErrorBox(error.number, QStringLiteral("  "), error.description);
        return;
    }
    // Each entry carries its row's code, so two companies of one name stay
    // two companies. The list is kept sorted by name.
    QList<QPair<QString, int>> entries;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        entries.append({rs->value(QStringLiteral("Name")).toString(), rs->value(QStringLiteral("code")).toInt()});
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto &e : entries)
        cboDSNList->addItem(e.first, e.second);

    // The last company logged into, by its name and its row of the list
    // together (two rows may share a name), else by its name alone when
    // that row is gone: its place in the list moves when a company is
    // added. A whole number is a place, as older settings files hold it;
    // anything else not in the list selects the first.
    const QString wanted = ReadIni(QStringLiteral("Database"), QStringLiteral("Company")).trimmed();
    bool hasCode = false;
    const int wantedCode = ReadIni(QStringLiteral("Database"), QStringLiteral("CompanyCode")).trimmed().toInt(&hasCode);
    const auto named = [&](int i) {
        return QString::compare(cboDSNList->itemText(i).trimmed(), wanted, Qt::CaseInsensitive) == 0;
    };
    int index = -1;
    for (int i = 0; i < cboDSNList->count() && index < 0 && !wanted.isEmpty() && hasCode; ++i)
        if (named(i) && cboDSNList->itemData(i).toInt() == wantedCode)
            index = i;
    for (int i = 0; i < cboDSNList->count() && index < 0 && !wanted.isEmpty(); ++i)
        if (named(i))
            index = i;
    if (index < 0) {
        bool isPlace = false;
        const int place = wanted.toInt(&isPlace);
        index = isPlace && place >= 0 && place < cboDSNList->count() ? place : 0;
    }
    if (cboDSNList->count() > 0)
        cboDSNList->setCurrentIndex(index);
}

int frmLogon::selectedCompanyCode(bool *ok) const
{
    const QVariant code = cboDSNList->currentIndex() >= 0 ? cboDSNList->currentData() : QVariant();
    *ok = code.isValid();
    return code.toInt();
}

void frmLogon::cmdOK_Click()
{
    AppContext &ctx = app();
    Dialogs *dialogs = ctx.dialogs.get();

    // 1-2. The company's row.
    Connection list(ctx.gSysPath, ctx.programDir);
    DbError error;
    if (!list.open(&error)) {
        ShowErrorBox(error.number, QStringLiteral(" "), error.description);
        if (ctx.endApplication)
            ctx.endApplication();
        return;
    }
    bool selected = false;
    const int code = selectedCompanyCode(&selected);
    std::unique_ptr<RecordSet> company;
    if (selected) {
        company = list.query(QStringLiteral("select code, Name, ADD3, DIRNAME from DRCOMP where code = ?"),
                             {code}, &error);
        if (!company) {
            ShowErrorBox(error.number, QStringLiteral(" "), error.description);
            if (ctx.endApplication)
                ctx.endApplication();
            return;
        }
    }
    if (!company || company->eof()) {
        dialogs->msgBox(QStringLiteral("Cannot Load Company Details"));
        return;
    }
    const QString connStr = company->value(QStringLiteral("DIRNAME")).toString();
    const QString companyName = company->value(QStringLiteral("Name")).toString();
    const QString companyAdd3 = company->value(QStringLiteral("ADD3")).toString();
    company.reset();
    list.close();

    // 3-4. The company's database, on a connection of its own: the running
    // application keeps its connection and login values until this login
    // has succeeded. A damaged file, or a database that is not a company's,
    // is refused before anything (the users table) is written into it.
    auto conn = std::make_shared<Connection>(connStr, ctx.programDir);
    if (!openCompanyDatabase(*conn, &error)) {
        if (error.cannotOpen()) {
            const QString text = QString::number(error.number) + QStringLiteral("  ") + maskPasswords(error.description)
                + QStringLiteral(";") + QStringLiteral("\n")
                + QStringLiteral(" Click \"Yes\" if you like to select Data File or else Click \"No\" to "
                                 "continue with default Data ?");
            // The company keeps its connection string unless the user
            // confirms the new one: the failure may pass (a server down
            // for a moment).
            m_rebindAfterFailure = true;
            if (dialogs->msgBox(text, Msg::YesNo) == Msg::Yes)
                SelectDataFile();
            else
                UseDefaultDataFile();
            m_rebindAfterFailure = false;
            return;
        }
        ShowErrorBox(error.number, QStringLiteral(" "), error.description);
        if (ctx.endApplication)
            ctx.endApplication();
        return;
    }

    // The users table, created with the first super user when missing.
    const bool hasUsers = conn->hasTable(QStringLiteral("loguser"), &error);
    if (error.isError()) {
        ShowErrorBox(error.number, QStringLiteral(" "), error.description);
        if (ctx.endApplication)
            ctx.endApplication();
        return;
    }
    // A login into another company closes the working windows first, so no
    // window reads from one company and writes into the next; a window's
    // unsaved typing is saved or dropped only as its user answers. A login
    // into the same company keeps the windows and the connection they work
    // on: two connections to one database would lock each other out.
    const bool sameCompany =
        ctx.gConn && ctx.gConn->isOpen() && sameDatabase(ctx.gConnStr, connStr, ctx.programDir);
    const bool companyChange = ctx.gConn && !sameCompany;
    bool windowsClosed = false;
    if (!hasUsers) {
        // Nothing is written into the new company before the windows of the
        // one left have answered.
        if (companyChange
            && !WorkingWindows::closeForCompanyChange(ctx.windows().workspace(), ctx.gCompanyName, companyName))
            return;
        windowsClosed = companyChange;
        QString why;
        if (!LogonStore::createUserTable(*conn, &why)) {
            dialogs->msgBox(why);
            return;
        }
        dialogs->msgBox(QStringLiteral("New User File Created with Default User ID VELMAR Password KWENDO"));
    }

    // 5-6. The user. Letter case and trailing blanks do not count.
    const QString typedUser = txtUID->text();
    const QString typedPwd = txtPWD->text();
    auto user = conn->query(QStringLiteral("select uid, urights, mrights from loguser "
                                           "where lower(rtrim(uid)) = lower(rtrim(?)) "
                                           "and lower(rtrim(pwd)) = lower(rtrim(?))"),
                            {typedUser, typedPwd}, &error);
    if (!user) {
        ShowErrorBox(error.number, QStringLiteral(" "), error.description);
        if (ctx.endApplication)
            ctx.endApplication();
        return;
    }
    if (user->eof()) {
        dialogs->msgBox(QStringLiteral("Access denied Username/Password do not match"));
        txtPWD->setFocus();
        return;
    }

    if (companyChange && !windowsClosed
        && !WorkingWindows::closeForCompanyChange(ctx.windows().workspace(), ctx.gCompanyName, companyName))
        return;
    // The windows the new user may not open go too.
    const QString newUser = user->value(QStringLiteral("uid")).toString().trimmed();
    const QString newUserRights = user->value(QStringLiteral("urights")).toString();
    const QString newMenuRights = user->value(QStringLiteral("mrights")).toString();
    if (sameCompany
        && !WorkingWindows::closeWhereNotAllowed(ctx.windows().workspace(), newUser, [&](QWidget *w) {
               return WindowRegistry::mayOpen(w->objectName(), newUserRights, newMenuRights);
           }))
        return;
    // Typing the new user may not save is dropped only as he answers.
    if (sameCompany && !WorkingWindows::dropWhereNotPermitted(ctx.windows().workspace(), newUser, newUserRights))
        return;

    // 7. The login values, all together.
    ctx.gConnStr = connStr;
    ctx.gCompanyName = companyName;
    ctx.gCompanyAdd3 = companyAdd3;
    if (!sameCompany)
        ctx.gConn = conn;
    conn.reset();
    // Every save checks this user's rights from now on, also in the windows
    // an earlier user left open on the same connection.
    ctx.gConn->setLoggedInUser(newUser);
    ctx.gUserId = newUser;
    ctx.gUserRights = newUserRights;
    ctx.gMenuRights = newMenuRights;
    ctx.readOptions();
    user.reset();

    // 8-9. The saved login and the company's name.
    const bool save = Check1->isChecked();
    SaveUserValue(QStringLiteral("User"), QStringLiteral("UsID"), save ? typedUser : QString());
    SaveUserValue(QStringLiteral("User"), QStringLiteral("Pwd"), save ? typedPwd : QString());
    WriteIni(QStringLiteral("Database"), QStringLiteral("Company"), companyName);
    WriteIni(QStringLiteral("Database"), QStringLiteral("CompanyCode"), QString::number(code));

    // 11. Hand over to the main window.
    emit loggedIn();
    close();
}

void frmLogon::cmdCancel_Click()
{
    if (app().endApplication)
        app().endApplication();
}

void frmLogon::keyF12()
{
    if (app().dialogs->msgBox(QStringLiteral("Would you like to select Data File ?"), Msg::YesNo) == Msg::Yes)
        SelectDataFile();
}

void frmLogon::keyF8()
{
    FileDialogRequest request;
    request.filter = QStringLiteral("Microsoft Office Access (*.mdb) | *.mdb");
    request.title = QStringLiteral("Select Data Connection File");
    const QString file = app().dialogs->openFile(request);
    if (file.isEmpty())
        return;
    if (!WriteIni(QStringLiteral("System"), QStringLiteral("SysPath"), file)) {
        app().dialogs->msgBox(QStringLiteral("The settings could not be saved to \"%1\".").arg(app().iniPath()),
                              Msg::OkOnly | Msg::Exclamation);
        return;
    }
    app().dialogs->msgBox(QStringLiteral("Data Connection File Selected Successfully.."));
}

void frmLogon::SelectDataFile()
{
    FileDialogRequest request;
    request.filter = QStringLiteral("Microsoft Office Access (*.mdb)|*.mdb|*.mdb");
    request.title = QStringLiteral("Select Data File Name");
    // The selected company's current connection string.
    bool selected = false;
    const int code = selectedCompanyCode(&selected);
    if (selected) {
        Connection list(app().gSysPath, app().programDir);
        if (list.open())
            request.initialFile = maskPasswords(
                list.scalar(QStringLiteral("select DIRNAME from DRCOMP where code = ?"), {code}).toString());
    }
    const QString chosen = app().dialogs->openFile(request);
    if (chosen.isEmpty())
        return;
    QString name = QFileInfo(chosen).fileName();
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    bindCompanyToDataFile(name, chosen);
}

void frmLogon::UseDefaultDataFile()
{
    bindCompanyToDataFile(QStringLiteral("VELMarData.mdb"), app().programFile(QStringLiteral("VELMarData.mdb")));
}

void frmLogon::bindCompanyToDataFile(const QString &name, const QString &chosenPath)
{
    Dialogs *dialogs = app().dialogs.get();
    QString path = chosenPath;
    while (path.endsWith(QLatin1Char(' ')))
        path.chop(1);

    // The file is checked before anything is registered, so a refused file
    // leaves nothing behind: a company list, or a file the login could not
    // work on.
    QString refusal;
    bool companyList = false;
    if (!DataSourceCreation::checkDataFile(path, &refusal, &companyList)) {
        dialogs->msgBox(refusal, companyList ? Msg::Critical : Msg::OkOnly);
        return;
    }

    bool selected = false;
    const int code = selectedCompanyCode(&selected);
    if (!selected) {
        dialogs->msgBox(QStringLiteral("No company is selected."));
        return;
    }
    Connection list(app().gSysPath, app().programDir);
    DbError dbError;
    if (!list.open(&dbError)) {
        dialogs->msgBox(dbError.description);
        return;
    }
    const QString newDirName = QStringLiteral("DSN=") + name;
    if (m_rebindAfterFailure) {
        // After a failed connection the company is bound elsewhere only
        // when the user says so, knowing both places.
        const QString oldDirName =
            list.scalar(QStringLiteral("select DIRNAME from DRCOMP where code = ?"), {code}, &dbError).toString();
        if (dbError.isError()) {
            dialogs->msgBox(dbError.description);
            return;
        }
        if (oldDirName != newDirName
            && dialogs->msgBox(QStringLiteral("Company \"%1\" uses \"%2\", which could not be opened.\n"
                                              "Use \"%3\" (%4) for it from now on?")
                                   .arg(cboDSNList->currentText(), maskPasswords(oldDirName),
                                        newDirName, path),
                               Msg::YesNo | Msg::Question)
                   != Msg::Yes)
            return;
    }

    // The company is bound to the data source only when the data source
    // stands for this file: a refused registration (the name already stands
    // for another company's file) must not re-point the company.
    QString reason;
    if (!DataSourceCreation::create(name, path, &reason)) {
        dialogs->msgBox(DataSourceCreation::failedText(reason), Msg::Critical,
                        QLatin1String(DataSourceCreation::FailedTitle));
        return;
    }
    if (!LogonStore::bindCompany(list, code, newDirName, &reason)) {
        dialogs->msgBox(reason);
        return;
    }
    dialogs->msgBox(QLatin1String(DataSourceCreation::SuccessText));
}
