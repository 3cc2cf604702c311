// The login window driven as a user would: type, keys, OK; answers through
// the fake dialogs; the login values, the database and the settings checked.

#include "db/Connection.h"
#include "db/DataSourceList.h"
#include "db/RecordSet.h"
#include "fixtures/FakeDialogs.h"
#include "fixtures/TestEnv.h"
#include "settings/IniFile.h"
#include "settings/UserValues.h"
#include "shell/frmLogon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

struct Window {
    QPointer<frmLogon> w;
    QComboBox *list = nullptr;
    QLineEdit *uid = nullptr;
    QLineEdit *pwd = nullptr;
    QCheckBox *save = nullptr;
    QPushButton *ok = nullptr;

    Window()
    {
        w = new frmLogon;
        list = w->findChild<QComboBox *>(QStringLiteral("cboDSNList"));
        uid = w->findChild<QLineEdit *>(QStringLiteral("txtUID"));
        pwd = w->findChild<QLineEdit *>(QStringLiteral("txtPWD"));
        save = w->findChild<QCheckBox *>(QStringLiteral("Check1"));
        ok = w->findChild<QPushButton *>(QStringLiteral("cmdOK"));
        w->show();
        if (!QTest::qWaitForWindowActive(w))
            qWarning("login window not active");
        QCoreApplication::processEvents();
    }
    ~Window() { delete w; }

    void login(const QString &user, const QString &password)
    {
        uid->clear();
        pwd->clear();
        QTest::keyClicks(uid, user);
        QTest::keyClicks(pwd, password);
        QTest::mouseClick(ok, Qt::LeftButton);
    }
};

QString dirNameOf(TestEnv &env, const QString &company)
{
    Connection list(env.companyListPath());
    list.open();
    return list.scalar(QStringLiteral("select DIRNAME from DRCOMP where Name = ?"), {company}).toString();
}

} // namespace

class TestLogon : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }
    void savedLoginFillsTheBoxes();
    void companyPreselection_data();
    void companyPreselection();
    void lastCompanyKeptWhenOneIsAdded();
    void firstLoginCreatesTheUsersTable();
    void wrongPasswordKeepsEverythingThenSucceeds();
    void refusedReloginKeepsTheRunningLogin();
    void userIdInOtherCaseAndQuotes();
    void sameNameCompaniesStayApart();
    void sameNameCompanyRemembered();
    void noCompanyOrNoCompanyList();
    void unknownDataSourceOffersTheDataFileChoice_data();
    void unknownDataSourceOffersTheDataFileChoice();
    void companyDeletedWhileChoosingTheDataFile();
    void dataFileChoiceRefusals();
    void dataFilePathsKeptWhole();
    void keys();
    void enterOnOkLogsIn();
    void layout();
};

void TestLogon::savedLoginFillsTheBoxes()
{
    {
        TestEnv env;
        env.makeReadyCompany();
        env.userValues->set(QStringLiteral("User"), QStringLiteral("UsID"), QStringLiteral("ravi"));
        env.userValues->set(QStringLiteral("User"), QStringLiteral("Pwd"), QStringLiteral("pw"));
        Window win;
        QCOMPARE(win.uid->text(), QStringLiteral("ravi"));
        QCOMPARE(win.pwd->text(), QStringLiteral("pw"));
        QVERIFY(win.save->isChecked());
        QVERIFY(env.guard.found.isEmpty());
    }
    {
        TestEnv env;
        env.makeReadyCompany();
        Window win;
        QVERIFY(win.uid->text().isEmpty());
        QVERIFY(win.pwd->text().isEmpty());
        QVERIFY(!win.save->isChecked());
    }
}

void TestLogon::companyPreselection_data()
{
    QTest::addColumn<QString>("setting");  // "-" = key missing
    QTest::addColumn<QString>("selected");
    QTest::newRow("a name selects it") << "Dogwood" << "Dogwood";
    QTest::newRow("a name in other letter case") << "cedar" << "Cedar";
    QTest::newRow("a name no longer listed selects the first") << "Fir" << "Alder";
    // Older settings files hold the place in the list.
    QTest::newRow("2 selects the third name") << "2" << "Cedar";
    QTest::newRow("5 of five selects the first") << "5" << "Alder";
    QTest::newRow("9 selects the first") << "9" << "Alder";
    QTest::newRow("missing selects the first") << "-" << "Alder";
    QTest::newRow("empty selects the first") << "" << "Alder";
}

void TestLogon::companyPreselection()
{
    QFETCH(QString, setting);
    QFETCH(QString, selected);
    TestEnv env;
    // Added out of order: the list shows them sorted by name.
    for (const char *name : {"Elm", "Cedar", "Alder", "Dogwood", "Birch"})
        env.addCompany(QString::fromLatin1(name), QStringLiteral("DSN=x.mdb"));
    if (setting != QLatin1String("-"))
        env.writeIni(QStringLiteral("Database"), QStringLiteral("Company"), setting);
    Window win;
    QCOMPARE(win.list->count(), 5);
    QCOMPARE(win.list->itemText(0), QStringLiteral("Alder"));
    QCOMPARE(win.list->itemText(4), QStringLiteral("Elm"));
    QCOMPARE(win.list->currentText(), selected);
}

// A company added before the last one in the list's order does not move the
// next login to another company.
void TestLogon::lastCompanyKeptWhenOneIsAdded()
{
    TestEnv env;
    env.makeReadyCompany(QStringLiteral("Birch"), QStringLiteral("birch.mdb"));
    env.makeReadyCompany(QStringLiteral("Cedar"), QStringLiteral("cedar.mdb"));
    {
        Window win;
        win.list->setCurrentIndex(win.list->findText(QStringLiteral("Cedar")));  // the second of two
        win.login(QStringLiteral("VELMAR"), QStringLiteral("KWENDO"));
        QTRY_VERIFY(win.w.isNull());
    }
    env.addCompany(QStringLiteral("Alder"), QStringLiteral("DSN=alder.mdb"));  // now first; Birch second
    Window win;
    QCOMPARE(win.list->count(), 3);
    QCOMPARE(win.list->currentText(), QStringLiteral("Cedar"));
    win.login(QStringLiteral("VELMAR"), QStringLiteral("KWENDO"));
    QTRY_VERIFY(win.w.isNull());
    QCOMPARE(env.ctx.gConnStr, QStringLiteral("DSN=cedar.mdb"));
}

void TestLogon::firstLoginCreatesTheUsersTable()
{
    TestEnv env;
    const QString db = env.makeReadyCompany(QStringLiteral("Velmar Hotel"));
    env.addCompany(QStringLiteral("Another"), QStringLiteral("DSN=none.mdb"));
    Window win;
    QCOMPARE(win.list->currentText(), QStringLiteral("Another"));  // sorted first
    win.list->setCurrentIndex(win.list->findText(QStringLiteral("Velmar Hotel")));
    QSignalSpy loggedIn(win.w.data(), &frmLogon::loggedIn);
    win.save->setChecked(true);
    win.login(QStringLiteral("VELMAR"), QStringLiteral("KWENDO"));

    QCOMPARE(env.dialogs.messages(),
             QStringList{QStringLiteral("New User File Created with Default User ID VELMAR Password KWENDO")});
    QCOMPARE(loggedIn.count(), 1);
    QTRY_VERIFY(win.w.isNull());  // closed (and deleted) after a successful OK
    QCOMPARE(env.ctx.gUserId, QStringLiteral("VELMAR"));
    QCOMPARE(env.ctx.gUserRights, QStringLiteral(" SU"));
    QCOMPARE(env.ctx.gMenuRights, QStringLiteral(" SU"));
    QCOMPARE(env.ctx.gCompanyName, QStringLiteral("Velmar Hotel"));
    QCOMPARE(env.ctx.gConnStr, QStringLiteral("DSN=VELMarData.mdb"));
    QVERIFY(env.ctx.gConn && env.ctx.gConn->isOpen());
    QCOMPARE(env.ctx.gConn->scalar(QStringLiteral("select count(*) from loguser")).toInt(), 1);
    QCOMPARE(env.userValues->get(QStringLiteral("User"), QStringLiteral("UsID")), QStringLiteral("VELMAR"));
    QCOMPARE(env.userValues->get(QStringLiteral("User"), QStringLiteral("Pwd")), QStringLiteral("KWENDO"));
    QCOMPARE(IniFile(env.ctx.iniPath()).read(QStringLiteral("Database"), QStringLiteral("Company")),
             QStringLiteral("Velmar Hotel"));
    QCOMPARE(env.endRequests, 0);

    // The next login with Save Password not ticked clears the saved values,
    // and any other pair than the default user is refused.
    env.dialogs.clear();
    Window again;
    QCOMPARE(again.list->currentText(), QStringLiteral("Velmar Hotel"));
    QVERIFY(again.save->isChecked());
    again.login(QStringLiteral("SOMEONE"), QStringLiteral("KWENDO"));
    QCOMPARE(env.dialogs.lastMessage(), QStringLiteral("Access denied Username/Password do not match"));
    again.save->setChecked(false);
    again.login(QStringLiteral("VELMAR"), QStringLiteral("KWENDO"));
    QTRY_VERIFY(again.w.isNull());
    QCOMPARE(env.userValues->get(QStringLiteral("User"), QStringLiteral("UsID")), QString());
    QCOMPARE(env.userValues->get(QStringLiteral("User"), QStringLiteral("Pwd")), QString());
    QVERIFY(env.guard.found.isEmpty());
    Q_UNUSED(db);
}

void TestLogon::wrongPasswordKeepsEverythingThenSucceeds()
{
    TestEnv env;
    env.makeReadyCompany();
    Window first;
    first.login(QStringLiteral("VELMAR"), QStringLiteral("KWENDO"));  // makes the users table
    env.dialogs.clear();

    Window win;
    QSignalSpy loggedIn(win.w.data(), &frmLogon::loggedIn);
    win.login(QStringLiteral("VELMAR"), QStringLiteral("wrong"));
    QCOMPARE(env.dialogs.messages(), QStringList{QStringLiteral("Access denied Username/Password do not match")});
    QVERIFY(!win.w.isNull());
    QCOMPARE(win.pwd->text(), QStringLiteral("wrong"));
    QCOMPARE(win.uid->text(), QStringLiteral("VELMAR"));
    QCOMPARE(QApplication::focusWidget(), win.pwd);
    QCOMPARE(loggedIn.count(), 0);
    win.pwd->clear();
    QTest::keyClicks(win.pwd, QStringLiteral("KWENDO"));
    QTest::mouseClick(win.ok, Qt::LeftButton);
    QCOMPARE(loggedIn.count(), 1);
}

void TestLogon::refusedReloginKeepsTheRunningLogin()
{
    // After Logout a refused login must leave the running application on
    // its own company, connection and user.
    TestEnv env;
    const QString first = env.makeReadyCompany(QStringLiteral("First Hotel"), QStringLiteral("first.mdb"));
    env.makeReadyCompany(QStringLiteral("Second Hotel"), QStringLiteral("second.mdb"));
    {
        Window win;
        win.list->setCurrentIndex(win.list->findText(QStringLiteral("First Hotel")));
        win.login(QStringLiteral("VELMAR"), QStringLiteral("KWENDO"));
        QTRY_VERIFY(win.w.isNull());
    }
    const auto conn = env.ctx.gConn;
    Window win;
    win.list->setCurrentIndex(win.list->findText(QStringLiteral("Second Hotel")));
    win.login(QStringLiteral("VELMAR"), QStringLiteral("KWENDO"));  // second has no users yet: created
    QTRY_VERIFY(win.w.isNull());
    QCOMPARE(env.ctx.gCompanyName, QStringLiteral("Second Hotel"));

    Window third;
    third.list->setCurrentIndex(third.list->findText(QStringLiteral("First Hotel")));
    env.ctx.gConn->exec(QStringLiteral("insert into loguser(uid,pwd,urights,mrights) values ('clerk','c',' 01','')"));
    const auto second = env.ctx.gConn;
    third.login(QStringLiteral("VELMAR"), QStringLiteral("nope"));
    QCOMPARE(env.dialogs.lastMessage(), QStringLiteral("Access denied Username/Password do not match"));
    QCOMPARE(env.ctx.gConn, second);
    QCOMPARE(env.ctx.gCompanyName, QStringLiteral("Second Hotel"));
    QCOMPARE(env.ctx.gConnStr, QStringLiteral("DSN=second.mdb"));
    QCOMPARE(env.ctx.gUserId, QStringLiteral("VELMAR"));
    QVERIFY(conn != second);
    Q_UNUSED(first);
}

void TestLogon::userIdInOtherCaseAndQuotes()
{
    TestEnv env;
    const QString db = env.makeReadyCompany(QStringLiteral("O'Brien's Inn"));
    {
        Window win;
        win.login(QStringLiteral("VELMAR"), QStringLiteral("KWENDO"));
    }
    env.ctx.gConn->exec(QStringLiteral("insert into loguser(uid,pwd,urights,mrights) values (?,?,?,?)"),
                        {QStringLiteral("d'souza"), QStringLiteral("it's"), QStringLiteral(" 01 02"),
                         QStringLiteral(" 18")});
    Window win;
    QCOMPARE(win.list->currentText(), QStringLiteral("O'Brien's Inn"));
    win.login(QStringLiteral("D'SOUZA"), QStringLiteral("it's"));
    QTRY_VERIFY(win.w.isNull());
    QCOMPARE(env.ctx.gUserId, QStringLiteral("d'souza"));
    QCOMPARE(env.ctx.gUserRights, QStringLiteral(" 01 02"));
    QCOMPARE(env.ctx.gMenuRights, QStringLiteral(" 18"));
    QCOMPARE(env.ctx.gCompanyName, QStringLiteral("O'Brien's Inn"));

    // A typed quote never reaches the SQL text.
    Window inj;
    inj.login(QStringLiteral("x' or '1'='1"), QStringLiteral("x' or '1'='1"));
    QCOMPARE(env.dialogs.lastMessage(), QStringLiteral("Access denied Username/Password do not match"));
    Q_UNUSED(db);
}

void TestLogon::sameNameCompaniesStayApart()
{
    TestEnv env;
    env.makeReadyCompany(QStringLiteral("Twin"), QStringLiteral("one.mdb"));
    env.makeReadyCompany(QStringLiteral("Twin"), QStringLiteral("two.mdb"));
    Window win;
    QCOMPARE(win.list->count(), 2);
    win.list->setCurrentIndex(1);
    win.login(QStringLiteral("VELMAR"), QStringLiteral("KWENDO"));
    QTRY_VERIFY(win.w.isNull());
    QCOMPARE(env.ctx.gConnStr, QStringLiteral("DSN=two.mdb"));
}

// Two rows of one name (from before the company list refused a second):
// the next login preselects the row logged into, not the first of the name;
// with that row gone, the first of the name.
void TestLogon::sameNameCompanyRemembered()
{
    TestEnv env;
    env.makeReadyCompany(QStringLiteral("Twin Hotel"), QStringLiteral("twinA.mdb"));
    env.makeReadyCompany(QStringLiteral("Twin Hotel"), QStringLiteral("twinB.mdb"));
    env.makeReadyCompany(QStringLiteral("Other"), QStringLiteral("other.mdb"));
    {
        Window win;
        QCOMPARE(win.list->count(), 3);
        win.list->setCurrentIndex(2);   // Other, Twin Hotel, Twin Hotel
        QCOMPARE(win.list->currentText(), QStringLiteral("Twin Hotel"));
        win.login(QStringLiteral("VELMAR"), QStringLiteral("KWENDO"));
        QTRY_VERIFY(win.w.isNull());
        QCOMPARE(env.ctx.gConnStr, QStringLiteral("DSN=twinB.mdb"));
    }
    {
        Window win;
        QCOMPARE(win.list->currentIndex(), 2);
        win.login(QStringLiteral("VELMAR"), QStringLiteral("KWENDO"));
        QTRY_VERIFY(win.w.isNull());
        QCOMPARE(env.ctx.gConnStr, QStringLiteral("DSN=twinB.mdb"));
    }
    Connection list(env.companyListPath());
    QVERIFY(list.open());
    QCOMPARE(list.exec(QStringLiteral("delete from DRCOMP where DIRNAME = 'DSN=twinB.mdb'")), 1);
    Window win;
    QCOMPARE(win.list->count(), 2);
    QCOMPARE(win.list->currentIndex(), 1);
    QCOMPARE(win.list->currentText(), QStringLiteral("Twin Hotel"));
    win.login(QStringLiteral("VELMAR"), QStringLiteral("KWENDO"));
    QTRY_VERIFY(win.w.isNull());
    QCOMPARE(env.ctx.gConnStr, QStringLiteral("DSN=twinA.mdb"));
}

void TestLogon::noCompanyOrNoCompanyList()
{
    {
        // An empty company list: nothing to select.
        TestEnv env;
        env.addCompany(QStringLiteral("Gone"), QStringLiteral("DSN=x.mdb"));
        Connection list(env.companyListPath());
        QVERIFY(list.open());
        list.exec(QStringLiteral("delete from DRCOMP"));
        Window win;
        QCOMPARE(win.list->count(), 0);
        win.login(QStringLiteral("VELMAR"), QStringLiteral("KWENDO"));
        QCOMPARE(env.dialogs.messages(), QStringList{QStringLiteral("Cannot Load Company Details")});
        QVERIFY(!win.w.isNull());
        QCOMPARE(env.endRequests, 0);
    }
    {
        // No company list at all: the list stays empty after an error box;
        // OK shows the error and ends the application.
        TestEnv env;
        Window win;
        QCOMPARE(win.list->count(), 0);
        QCOMPARE(env.dialogs.messages().size(), 1);
        QVERIFY(env.dialogs.lastMessage().startsWith(QStringLiteral("-2147467259  ")));
        win.login(QStringLiteral("VELMAR"), QStringLiteral("KWENDO"));
        QCOMPARE(env.endRequests, 1);
        QVERIFY(env.dialogs.lastMessage().startsWith(QStringLiteral("-2147467259 ")));
        QVERIFY(env.guard.found.isEmpty());
    }
}

void TestLogon::unknownDataSourceOffersTheDataFileChoice_data()
{
    QTest::addColumn<bool>("chooseFile");
    QTest::addColumn<QString>("file");  // relative to the program folder
    QTest::addColumn<QString>("oldDirName");
    QTest::addColumn<int>("confirm");   // answer to the question naming both
    QTest::newRow("No: the default data file") << false << "VELMarData.mdb" << "DSN=Nowhere" << int(Msg::Yes);
    QTest::newRow("Yes: a file in another folder") << true << "data/Hotel Data 2026.mdb" << "DSN=Nowhere"
                                                   << int(Msg::Yes);
    // A server that does not answer may answer again: the company stays
    // bound to it unless the user says otherwise (its password not shown).
    QTest::newRow("No: the server kept") << false << "VELMarData.mdb"
                                         << "postgresql://clerk:s3cret@127.0.0.1:1/hotel" << int(Msg::No);
    QTest::newRow("Yes: the server kept") << true << "data/Hotel Data 2026.mdb"
                                          << "postgresql://clerk:s3cret@127.0.0.1:1/hotel" << int(Msg::No);
}

void TestLogon::unknownDataSourceOffersTheDataFileChoice()
{
    QFETCH(bool, chooseFile);
    QFETCH(QString, file);
    QFETCH(QString, oldDirName);
    QFETCH(int, confirm);
    TestEnv env;
    QDir(env.dir()).mkpath(QStringLiteral("data"));
    const QString dbFile = env.makeCompanyDatabaseFile(file);
    env.addCompany(QStringLiteral("Velmar Hotel"), oldDirName);
    Window win;
    env.dialogs.answer(chooseFile ? Msg::Yes : Msg::No);
    if (chooseFile)
        env.dialogs.chooseFile(dbFile);
    env.dialogs.answer(confirm);
    win.login(QStringLiteral("VELMAR"), QStringLiteral("KWENDO"));

    const QString name = QFileInfo(dbFile).fileName();
    QVERIFY(!win.w.isNull());
    const ShownBox question = env.dialogs.shown.first();
    QVERIFY(question.text.startsWith(QStringLiteral("-2147467259  ")));
    QVERIFY(question.text.endsWith(
        QStringLiteral(";\n Click \"Yes\" if you like to select Data File or else Click \"No\" to continue "
                       "with default Data ?")));
    QCOMPARE(Msg::buttonsOf(question.style), int(Msg::YesNo));
    QCOMPARE(question.title, QString());
    // The connection string is never shown with its password.
    const QString shownOld = oldDirName.startsWith("postgresql") ? "postgresql://clerk:***@127.0.0.1:1/hotel"
                                                                 : oldDirName;
    for (const ShownBox &box : env.dialogs.shown)
        QVERIFY2(!box.text.contains("s3cret") && !box.file.initialFile.contains("s3cret"),
                 qPrintable(box.text + box.file.initialFile));
    if (chooseFile) {
        QCOMPARE(env.dialogs.shown.at(1).kind, ShownBox::OpenFile);
        QCOMPARE(env.dialogs.shown.at(1).file.title, QStringLiteral("Select Data File Name"));
        QCOMPARE(env.dialogs.shown.at(1).file.initialFile, shownOld);
    }
    // The new binding is asked for by both names.
    const ShownBox rebind = env.dialogs.shown.at(chooseFile ? 2 : 1);
    QCOMPARE(rebind.text, QStringLiteral("Company \"Velmar Hotel\" uses \"%1\", which could not be opened.\n"
                                         "Use \"DSN=%2\" (%3) for it from now on?")
                              .arg(shownOld, name, dbFile));
    QCOMPARE(Msg::buttonsOf(rebind.style), int(Msg::YesNo));
    if (confirm == Msg::No) {
        QCOMPARE(env.dialogs.shown.size(), chooseFile ? 3 : 2);
        QCOMPARE(dirNameOf(env, QStringLiteral("Velmar Hotel")), oldDirName);
        QVERIFY(!DataSourceList(env.dir()).find(name).has_value());
        QVERIFY(env.dialogs.allAnswersUsed());
        return;
    }
    QCOMPARE(env.dialogs.lastMessage(), QStringLiteral("DSN Created Successfully"));
    QCOMPARE(dirNameOf(env, QStringLiteral("Velmar Hotel")), QStringLiteral("DSN=") + name);
    const auto source = DataSourceList(env.dir()).find(name);
    QVERIFY(source.has_value());
    QCOMPARE(QFileInfo(source->dbq).canonicalFilePath(), QFileInfo(dbFile).canonicalFilePath());

    // OK again logs in with the new binding.
    win.login(QStringLiteral("VELMAR"), QStringLiteral("KWENDO"));
    QTRY_VERIFY(win.w.isNull());
    QCOMPARE(env.ctx.gConnStr, QStringLiteral("DSN=") + name);
}

// Another terminal deletes the company while the clerk chooses its data
// file: the data source is registered, but no company is bound and the
// clerk is told so instead of a success.
void TestLogon::companyDeletedWhileChoosingTheDataFile()
{
    struct DeletingDialogs : FakeDialogs {
        QString companyList;
        QString openFile(const FileDialogRequest &request) override
        {
            Connection list(companyList);
            if (!list.open() || list.exec(QStringLiteral("delete from DRCOMP")) != 1)
                qWarning("the company was not deleted");
            return FakeDialogs::openFile(request);
        }
    };
    DeletingDialogs dialogs;  // outlives the environment that points at it
    TestEnv env;
    const QString dbFile = env.makeCompanyDatabaseFile(QStringLiteral("Hotel.mdb"));
    env.addCompany(QStringLiteral("Velmar Hotel"), QStringLiteral("DSN=Nowhere"));
    dialogs.companyList = env.companyListPath();
    env.ctx.dialogs.use(&dialogs);
    Window win;
    dialogs.answer(Msg::Yes);
    dialogs.chooseFile(dbFile);
    dialogs.answer(Msg::Yes);
    win.login(QStringLiteral("VELMAR"), QStringLiteral("KWENDO"));

    QVERIFY(!win.w.isNull());
    QCOMPARE(dialogs.lastMessage(), QStringLiteral("Company 1 is no longer in the company list."));
    QVERIFY(!dialogs.messages().contains(QStringLiteral("DSN Created Successfully")));
    QVERIFY(dialogs.allAnswersUsed());
}

void TestLogon::dataFileChoiceRefusals()
{
    TestEnv env;
    env.makeReadyCompany(QStringLiteral("Velmar Hotel"), QStringLiteral("main.mdb"));
    const QString before = QStringLiteral("DSN=main.mdb");
    Window win;

    // The company list itself is refused; nothing is registered.
    env.dialogs.answer(Msg::Yes);
    env.dialogs.chooseFile(env.companyListPath());
    QTest::keyClick(win.w, Qt::Key_F12);
    QCOMPARE(env.dialogs.shown.first().text, QStringLiteral("Would you like to select Data File ?"));
    QCOMPARE(env.dialogs.lastMessage(), QStringLiteral("Please select correct data file, Try Again later!"));
    QCOMPARE(Msg::iconOf(env.dialogs.shown.last().style), int(Msg::Critical));
    QCOMPARE(dirNameOf(env, QStringLiteral("Velmar Hotel")), before);
    QVERIFY(!DataSourceList(env.dir()).find(QStringLiteral("Company.mdb")).has_value());

    // A cancelled dialog changes nothing and says nothing.
    env.dialogs.clear();
    env.dialogs.answer(Msg::Yes);
    QTest::keyClick(win.w, Qt::Key_F12);
    QCOMPARE(env.dialogs.messages().size(), 1);
    QCOMPARE(dirNameOf(env, QStringLiteral("Velmar Hotel")), before);

    // The default file missing: the check fails with its description.
    env.dialogs.clear();
    win.w->UseDefaultDataFile();
    QCOMPARE(env.dialogs.messages().size(), 1);
    QVERIFY(!env.dialogs.lastMessage().isEmpty());
    QCOMPARE(dirNameOf(env, QStringLiteral("Velmar Hotel")), before);

    // A data-source name that already stands for another company's file is
    // refused, and the company keeps its binding.
    QDir(env.dir()).mkpath(QStringLiteral("other"));
    const QString sameName = env.makeCompanyDatabaseFile(QStringLiteral("other/main.mdb"));
    env.dialogs.clear();
    env.dialogs.answer(Msg::Yes);
    env.dialogs.chooseFile(sameName);
    QTest::keyClick(win.w, Qt::Key_F12);
    const ShownBox failed = env.dialogs.shown.last();
    // The refusal says why.
    QVERIFY2(failed.text.startsWith(
                 QStringLiteral("DSN Creation Failed ... Data source \"main.mdb\" already exists for ")),
             qPrintable(failed.text));
    QCOMPARE(failed.title, QStringLiteral("DSN Creation"));
    QCOMPARE(Msg::iconOf(failed.style), int(Msg::Critical));
    QCOMPARE(dirNameOf(env, QStringLiteral("Velmar Hotel")), before);
    QVERIFY(env.guard.found.isEmpty());
}

// A data file in a folder whose name holds ";" is registered with its whole
// path and logs in; a file name with ";" cannot name a data source and the
// refusal says so; a database without the company's tables is refused with
// the reason, and nothing of either is registered or bound.
void TestLogon::dataFilePathsKeptWhole()
{
    TestEnv env;
    env.makeReadyCompany(QStringLiteral("Velmar Hotel"), QStringLiteral("main.mdb"));
    const QString before = QStringLiteral("DSN=main.mdb");
    QDir(env.dir()).mkpath(QStringLiteral("a;b"));
    const QString inFolder = env.makeCompanyDatabaseFile(QStringLiteral("a;b/Lake View.mdb"));
    const QString named = env.makeCompanyDatabaseFile(QStringLiteral("x;y.mdb"));
    Window win;

    env.dialogs.answer(Msg::Yes);
    env.dialogs.chooseFile(named);
    QTest::keyClick(win.w, Qt::Key_F12);
    QCOMPARE(env.dialogs.lastMessage(),
             QStringLiteral("DSN Creation Failed ... The file name \"x;y.mdb\" holds \";\", which a data source "
                            "name cannot hold."));
    QCOMPARE(env.dialogs.shown.last().title, QStringLiteral("DSN Creation"));
    QCOMPARE(dirNameOf(env, QStringLiteral("Velmar Hotel")), before);

    // Another program's database file (made as a file on SQLite only).
    if (!env.onPostgres()) {
        const QString foreign = env.path(QStringLiteral("foreign.mdb"));
        QVERIFY(QFile::copy(env.makeDatabase({QStringLiteral("create table notes (id integer, txt varchar(20))")}),
                            foreign));
        env.dialogs.clear();
        env.dialogs.answer(Msg::Yes);
        env.dialogs.chooseFile(foreign);
        QTest::keyClick(win.w, Qt::Key_F12);
        QVERIFY2(env.dialogs.lastMessage().contains(QStringLiteral("is not a Velmar company database")),
                 qPrintable(env.dialogs.lastMessage()));
        QCOMPARE(dirNameOf(env, QStringLiteral("Velmar Hotel")), before);
        QVERIFY(!DataSourceList(env.dir()).find(QStringLiteral("foreign.mdb")).has_value());
    }

    env.dialogs.clear();
    env.dialogs.answer(Msg::Yes);
    env.dialogs.chooseFile(inFolder);
    QTest::keyClick(win.w, Qt::Key_F12);
    QCOMPARE(env.dialogs.lastMessage(), QStringLiteral("DSN Created Successfully"));
    QCOMPARE(dirNameOf(env, QStringLiteral("Velmar Hotel")), QStringLiteral("DSN=Lake View.mdb"));
    QCOMPARE(DataSourceList(env.dir()).find(QStringLiteral("Lake View.mdb"))->dbq, inFolder);
    win.login(QStringLiteral("VELMAR"), QStringLiteral("KWENDO"));
    QTRY_VERIFY(win.w.isNull());
    QCOMPARE(env.ctx.gConnStr, QStringLiteral("DSN=Lake View.mdb"));
    QVERIFY(env.ctx.gConn && env.ctx.gConn->isOpen());
}

void TestLogon::keys()
{
    TestEnv env;
    env.makeReadyCompany();
    Window win;
    QSignalSpy loggedIn(win.w.data(), &frmLogon::loggedIn);

    // Enter moves on and never logs in.
    win.uid->setFocus();
    QTest::keyClicks(win.uid, QStringLiteral("VELMAR"));
    QTest::keyClick(win.uid, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), win.pwd);
    QTest::keyClicks(win.pwd, QStringLiteral("KWENDO"));
    QTest::keyClick(win.pwd, Qt::Key_Return);
    QCOMPARE(loggedIn.count(), 0);
    QVERIFY(env.dialogs.shown.isEmpty());
    QCOMPARE(QApplication::focusWidget(), win.w->findChild<QDateEdit *>(QStringLiteral("DTPicker1")));

    // F12 answered No does nothing more.
    env.dialogs.answer(Msg::No);
    QTest::keyClick(win.pwd, Qt::Key_F12);
    QCOMPARE(env.dialogs.shown.size(), 1);

    // F8: a chosen file becomes the company-list path for the next load.
    env.dialogs.clear();
    env.dialogs.chooseFile(QStringLiteral("/srv/hotel/Company List.mdb"));
    QTest::keyClick(win.pwd, Qt::Key_F8);
    QCOMPARE(env.dialogs.shown.first().file.title, QStringLiteral("Select Data Connection File"));
    QCOMPARE(env.dialogs.lastMessage(), QStringLiteral("Data Connection File Selected Successfully.."));
    QCOMPARE(IniFile(env.ctx.iniPath()).read(QStringLiteral("SYSTEM"), QStringLiteral("SYSPATH")),
             QStringLiteral("/srv/hotel/Company List.mdb"));
    QCOMPARE(win.list->count(), 1);  // the list on screen stays

    // F8 cancelled writes and shows nothing.
    env.dialogs.clear();
    QTest::keyClick(win.pwd, Qt::Key_F8);
    QCOMPARE(env.dialogs.messages().size(), 0);

    // A settings file that cannot be written is reported, not a success.
    QVERIFY(QFile::remove(env.ctx.iniPath()));
    QVERIFY(QDir(env.dir()).mkdir(QStringLiteral("Velmar.ini")));  // a folder where the file should be
    env.dialogs.chooseFile(QStringLiteral("/srv/hotel/Other List.mdb"));
    QTest::keyClick(win.pwd, Qt::Key_F8);
    QCOMPARE(env.dialogs.messages(),
             QStringList{QStringLiteral("The settings could not be saved to \"%1\".").arg(env.ctx.iniPath())});
    QCOMPARE(Msg::iconOf(env.dialogs.shown.last().style), int(Msg::Exclamation));
    QVERIFY(QDir(env.dir()).rmdir(QStringLiteral("Velmar.ini")));

    // Esc ends the application.
    QTest::keyClick(win.pwd, Qt::Key_Escape);
    QCOMPARE(env.endRequests, 1);
    QCOMPARE(loggedIn.count(), 0);
}

// Enter on OK logs in (first the users table is made and said so); Enter
// on a box before it only moves on.
void TestLogon::enterOnOkLogsIn()
{
    TestEnv env;
    env.makeReadyCompany();
    Window win;
    QSignalSpy loggedIn(win.w.data(), &frmLogon::loggedIn);
    win.uid->setFocus();
    QTest::keyClicks(win.uid, QStringLiteral("VELMAR"));
    QTest::keyClick(win.uid, Qt::Key_Return);
    QTest::keyClicks(win.pwd, QStringLiteral("KWENDO"));
    QTest::keyClick(win.pwd, Qt::Key_Return);
    QCOMPARE(loggedIn.count(), 0);
    win.save->setFocus(Qt::TabFocusReason);
    QTest::keyClick(win.save, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), win.ok);
    QCOMPARE(loggedIn.count(), 0);
    QTest::keyClick(win.ok, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(loggedIn.count(), 1);
    QTRY_VERIFY(win.w.isNull());
    QCOMPARE(env.ctx.gUserId, QStringLiteral("VELMAR"));
    QCOMPARE(env.dialogs.messages(),
             QStringList{QStringLiteral("New User File Created with Default User ID VELMAR Password KWENDO")});
}

// The boxes at their places (twips at the screen's dots per inch), each
// row's box clear of the next row's, every caption readable in its box.
void TestLogon::layout()
{
    TestEnv env;
    Window win;
    frmLogon *w = win.w;
    // A copy for a person to look at, when asked for.
    if (qEnvironmentVariableIsSet("VELMAR_SCREENSHOT"))
        w->grab().save(qEnvironmentVariable("VELMAR_SCREENSHOT"));
    const double dpi = w->logicalDpiY();
    auto px = [dpi](int twips) { return qRound(twips * dpi / 1440.0); };
    struct Place {
        const char *name;
        int left, top, width, height;
    };
    const Place places[] = {
        {"cboDSNList", 1245, 240, 5640, -1}, {"txtUID", 1245, 600, 3015, 300},
        {"txtPWD", 1245, 930, 3015, 300},    {"DTPicker1", 1245, 1320, 2775, 375},
        {"cmdOK", 1275, 2895, 1440, 450},    {"cmdCancel", 2880, 2895, 1440, 450},
    };
    for (const Place &p : places) {
        auto *c = w->findChild<QWidget *>(QString::fromLatin1(p.name));
        QVERIFY2(c, p.name);
        QCOMPARE(c->pos(), QPoint(px(p.left), px(p.top)));
        QCOMPARE(c->width(), px(p.width));
        if (p.height >= 0)
            QCOMPARE(c->height(), px(p.height));
        // The text fits the box's height.
        QVERIFY2(c->fontMetrics().height() < c->height(), p.name);
    }
    // The company box ends above the User ID box, the labels beside their boxes.
    QVERIFY(win.list->geometry().bottom() < win.uid->geometry().top());
    for (const char *label : {"lblStep3(1)", "lblStep3(2)", "lblStep3(3)", "lblStep3(0)"}) {
        auto *l = w->findChild<QWidget *>(QString::fromLatin1(label));
        QVERIFY2(l && l->geometry().right() < win.uid->geometry().left(), label);
    }
}

QTEST_MAIN(TestLogon)
#include "tst_frmLogon.moc"
