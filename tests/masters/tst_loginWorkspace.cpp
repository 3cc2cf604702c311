// Masters left open across Logout and a new login, driven through a real
// main window and the login window: a login into another company closes
// them first and asks about typing that is not saved (saving it into the
// company it was typed for); a login into the same company keeps them on
// their connection, saves work, and the user master takes the new user's
// mode.

#include "data/Schema.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/TestEnv.h"
#include "fixtures/WindowTest.h"
#include "masters/EntryForm.h"
#include "masters/frmUser.h"
#include "masters/MasterWindows.h"
#include "shell/AppContext.h"
#include "shell/SaveRights.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/WindowRegistry.h"
#include "shell/WorkingWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

void addUser(Connection &conn, const QString &uid, const QString &pwd, const QString &urights, const QString &mrights)
{
    DbError e;
    QVERIFY2(conn.exec("insert into loguser(uid,pwd,urights,mrights) values (?,?,?,?)", {uid, pwd, urights, mrights},
                       &e)
                 == 1,
             qPrintable(e.description));
}

} // namespace

class tst_loginWorkspace : public QObject, WindowTest {
    Q_OBJECT

    std::shared_ptr<Connection> velmar;  // the first company's connection
    Connection third;                    // the other company

    EntryForm *openEntry(const QString &name)
    {
        auto *w = qobject_cast<EntryForm *>(app().windows().open(name));
        if (w) {
            QApplication::setActiveWindow(menu.get());
            w->activateWindow();
        }
        return w;
    }

    static QString headsNamed(Connection &conn, const QString &name)
    {
        auto rs = conn.query("select Accode from achead where Acname = ?", {name});
        QStringList codes;
        if (rs)
            for (const QVariantList &r : rs->rows())
                codes << QString::number(r.value(0).toLongLong());
        return codes.join(',');
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        newEnv();
        logIntoCompany();
        const QString other = env->makeReadyCompany("Third Hotel", "Third.mdb");
        QVERIFY(!other.isEmpty());
        velmar = app().gConn;
        QString why;
        QVERIFY2(createLogUserTable(*velmar, &why), qPrintable(why));
        addUser(*velmar, "VELMAR", "KWENDO", " SU", " SU");
        addUser(*velmar, "ALICE", "alicepw", " 02", " 05");
        // The clerk may open the account heads (03) and the user master (19),
        // and edit (02) but not add.
        addUser(*velmar, "CLERK", "c1", " 02", " 03 19");
        addUser(*velmar, "NIGHT", "n1", " 01 02", " 03");

        // The other company's heads run up to 40; the first company's stop
        // at the fixed 5.
        third = env->open(other);
        QVERIFY2(createLogUserTable(third, &why), qPrintable(why));
        addUser(third, "VELMAR", "KWENDO", " SU", " SU");
        for (int code = 6; code <= 40; ++code)
            QCOMPARE(third.exec("insert into achead (Accode, Acname) values (?, ?)", {code, QString("HEAD %1").arg(code)}),
                     1);

        registerMasterWindows();
        showMainWindow();
    }

    void cleanup()
    {
        if (menu && menu->logonWindow())
            delete menu->logonWindow();
        third = Connection();
        velmar.reset();
        endCase({.nothingUnanswered = true});
    }

    // Another company: the account head window holding a new head is asked
    // about before anything changes. Yes saves the head into the company it
    // was typed for (numbered there: 5 + 1 = 6), No drops it, and both close
    // the window and log in; Cancel keeps the window, its typing and the
    // running login, and the login window stays open.
    void anotherCompanyAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("save") << int(Msg::Yes);
        QTest::newRow("drop") << int(Msg::No);
        QTest::newRow("stay") << int(Msg::Cancel);
    }
    void anotherCompanyAsksFirst()
    {
        QFETCH(int, answer);
        EntryForm *heads = openEntry("frmAcHead");
        QVERIFY(heads);
        QTest::mouseClick(heads->button("cmdAdd"), Qt::LeftButton);
        QTest::keyClicks(heads->txtFields(1), "CROSS TEST");

        env->dialogs.answer(answer);
        frmLogon *logon = logInAgain("Third Hotel", "VELMAR", "KWENDO");
        QCOMPARE(env->dialogs.messages(),
                 QStringList{WorkingWindows::unsavedTypingQuestion("Account Head", "Velmar Hotel", "Third Hotel")});
        QCOMPARE(env->dialogs.shown.first().style, int(Msg::YesNoCancel | Msg::Question));
        QCOMPARE(headsNamed(third, "CROSS TEST"), QString());

        if (answer == Msg::Cancel) {
            QVERIFY(logon && logon->isVisible());
            QCOMPARE(app().gConn, velmar);
            QCOMPARE(app().gCompanyName, QString("Velmar Hotel"));
            QCOMPARE(app().windows().instanceOf("frmAcHead"), heads);
            QVERIFY(heads->isAdding());
            QCOMPARE(heads->txtFields(1)->text(), QString("CROSS TEST"));
            QCOMPARE(headsNamed(*velmar, "CROSS TEST"), QString());
            // The typing is still the user's to save, into its own company.
            QVERIFY(heads->Update());
            QCOMPARE(headsNamed(*velmar, "CROSS TEST"), QString("6"));
            return;
        }
        QVERIFY(!logon);
        QCOMPARE(app().gCompanyName, QString("Third Hotel"));
        QVERIFY(app().gConn != velmar);
        QCOMPARE(menu->findChild<QLabel *>("Panel5")->text(), QString("Third Hotel"));
        QTRY_VERIFY(!app().windows().instanceOf("frmAcHead"));
        QCOMPARE(headsNamed(*velmar, "CROSS TEST"), QString(answer == Msg::Yes ? "6" : ""));
        QCOMPARE(headsNamed(third, "CROSS TEST"), QString());

        // A room group window opened now numbers from the new company's own
        // table (no groups there: 1).
        EntryForm *groups = openEntry("frmRoomG");
        QVERIFY(groups);
        QTest::mouseClick(groups->button("cmdAdd"), Qt::LeftButton);
        QTest::keyClicks(groups->txtFields(1), "SUITE");
        QVERIFY(groups->Update());
        QCOMPARE(third.scalar("select Rgcode from rgroup where Rgname = 'SUITE'").toInt(), 1);
        QCOMPARE(velmar->scalar("select count(*) from rgroup where Rgname = 'SUITE'").toInt(), 0);
    }

    // The same company (a shift change): the windows stay on the one
    // connection. A new head left typed by the manager is not the clerk's to
    // add: the clerk is asked whether to drop it. Yes drops it and logs him
    // in; No stops the login, so the manager keeps it and saves it himself.
    // The user master follows the clerk: only his own row, no Add or
    // Delete, and a manager's typing left in it is not his to save.
    void sameCompanyKeepsTheWindows_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("drop") << int(Msg::Yes);
        QTest::newRow("keep") << int(Msg::No);
    }
    void sameCompanyKeepsTheWindows()
    {
        QFETCH(int, answer);
        EntryForm *heads = openEntry("frmAcHead");
        QVERIFY(heads);
        QTest::mouseClick(heads->button("cmdAdd"), Qt::LeftButton);
        QTest::keyClicks(heads->txtFields(1), "SHIFT TEST");

        auto *users = qobject_cast<frmUser *>(openEntry("frmUser"));
        QVERIFY(users);
        QVERIFY(users->managesUsers());
        QCOMPARE(users->adoPrimaryRS()->recordCount(), 4);
        // The manager starts on ALICE's rights.
        users->First();
        QCOMPARE(users->txtFields(1)->text().trimmed(), QString("ALICE"));
        QTest::mouseClick(users->button("cmdEdit"), Qt::LeftButton);
        users->txtFields(3)->setText(" SU");

        env->dialogs.answer(answer);
        frmLogon *logon = logInAgain("Velmar Hotel", "CLERK", "c1");
        QCOMPARE(env->dialogs.messages(),
                 QStringList{WorkingWindows::notPermittedTypingQuestion("Account Head", "CLERK", WriteRight::Add)});
        QCOMPARE(app().gConn, velmar);
        QCOMPARE(app().windows().instanceOf("frmAcHead"), heads);
        QCOMPARE(app().windows().instanceOf("frmUser"), users);
        env->dialogs.clear();

        if (answer == Msg::No) {
            // Nobody else logged in: the typing is still the manager's.
            QVERIFY(logon && logon->isVisible());
            QCOMPARE(app().gUserId, QString("VELMAR"));
            QVERIFY(heads->isAdding());
            QCOMPARE(heads->txtFields(1)->text(), QString("SHIFT TEST"));
            QVERIFY(heads->Update());
            QCOMPARE(headsNamed(*velmar, "SHIFT TEST"), QString("6"));
            return;
        }
        QVERIFY(!logon);
        QCOMPARE(app().gUserId, QString("CLERK"));
        QVERIFY(heads->atRest());
        QCOMPARE(headsNamed(*velmar, "SHIFT TEST"), QString());

        // The user master is the clerk's now: his rights box is locked, and
        // the manager's typing is refused and kept.
        QVERIFY(!users->managesUsers());
        QVERIFY(users->isEditing());
        QVERIFY(users->txtFields(3)->isReadOnly());
        QVERIFY(!users->txtFields(2)->isReadOnly());
        QVERIFY(!users->Update());
        QCOMPARE(env->dialogs.messages(), QStringList{"Only your own password can be changed."});
        QCOMPARE(users->txtFields(3)->text(), QString(" SU"));
        QCOMPARE(velmar->scalar("select urights from loguser where uid = 'ALICE'").toString(), QString(" 02"));
        QTest::mouseClick(users->button("cmdCancel"), Qt::LeftButton);
        QCOMPARE(users->adoPrimaryRS()->recordCount(), 1);
        QCOMPARE(users->txtFields(1)->text().trimmed(), QString("CLERK"));
        for (const char *name : {"cmdAdd", "cmdDelete", "cmdRefresh", "cmdSearch"})
            QVERIFY2(!users->button(name)->isEnabled(), name);
        QVERIFY(users->button("cmdEdit")->isEnabled());

        // His own password he can change.
        QTest::mouseClick(users->button("cmdEdit"), Qt::LeftButton);
        QVERIFY(users->txtFields(1)->isReadOnly());
        users->txtFields(2)->setText("c2");
        QVERIFY(users->Update());
        QCOMPARE(velmar->scalar("select pwd from loguser where uid = 'CLERK'").toString(), QString("c2"));

        // The manager back: every user again, with his buttons.
        QVERIFY(!logInAgain("Velmar Hotel", "VELMAR", "KWENDO"));
        QVERIFY(users->managesUsers());
        QCOMPARE(users->adoPrimaryRS()->recordCount(), 4);
        for (const char *name : {"cmdAdd", "cmdEdit", "cmdDelete", "cmdRefresh", "cmdSearch"})
            QVERIFY2(users->button(name)->isEnabled(), name);
    }

    // Each save and delete reads the user's row again: the manager logged in
    // is removed or loses the right at another terminal, and his next save
    // or delete in a window left open is refused in words, with nothing
    // written and the typing kept.
    void aSaveAsksTheUserRowAsItIsNow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("saveRefusal");
        QTest::addColumn<QString>("deleteRefusal");
        QTest::newRow("removed") << "delete from loguser where uid = 'VELMAR'" << SaveRights::goneText()
                                 << SaveRights::goneText();
        QTest::newRow("demoted") << "update loguser set urights = ' 02' where uid = 'VELMAR'"
                                 << SaveRights::lostRightText("add records")
                                 << SaveRights::lostRightText("delete records");
    }
    void aSaveAsksTheUserRowAsItIsNow()
    {
        QFETCH(QString, change);
        QFETCH(QString, saveRefusal);
        QFETCH(QString, deleteRefusal);
        QVERIFY(!logInAgain("Velmar Hotel", "VELMAR", "KWENDO"));
        QCOMPARE(velmar->loggedInUser(), QString("VELMAR"));
        // Groups 1 and 2 are reserved: the group typed here is 3.
        QCOMPARE(velmar->exec("insert into rgroup (Rgcode, Rgname) values (1, 'ONE')"), 1);
        QCOMPARE(velmar->exec("insert into rgroup (Rgcode, Rgname) values (2, 'TWO')"), 1);
        EntryForm *groups = openEntry("frmRoomG");
        QVERIFY(groups);
        QTest::mouseClick(groups->button("cmdAdd"), Qt::LeftButton);
        QTest::keyClicks(groups->txtFields(1), "FIRST");
        QVERIFY(groups->Update());
        QTest::mouseClick(groups->button("cmdAdd"), Qt::LeftButton);
        QTest::keyClicks(groups->txtFields(1), "AFTER");

        Connection other = env->open(db);
        QCOMPARE(other.exec(change), 1);
        env->dialogs.clear();
        QVERIFY(!groups->Update());
        QCOMPARE(env->dialogs.messages(), QStringList{saveRefusal});
        QVERIFY(groups->isAdding());
        QCOMPARE(groups->txtFields(1)->text(), QString("AFTER"));
        QCOMPARE(velmar->scalar("select count(*) from rgroup where Rgname = 'AFTER'").toInt(), 0);

        QTest::mouseClick(groups->button("cmdCancel"), Qt::LeftButton);
        QCOMPARE(groups->txtFields(1)->text(), QString("FIRST"));
        env->dialogs.clear();
        QTest::mouseClick(groups->button("cmdDelete"), Qt::LeftButton);
        QCOMPARE(env->dialogs.messages(), QStringList{deleteRefusal});
        QCOMPARE(velmar->scalar("select count(*) from rgroup where Rgname = 'FIRST'").toInt(), 1);
    }

    // The same company as a user who may not open a window left open: that
    // window closes first, its typing (the earlier user's) saved as he is
    // asked; the windows he may open stay.
    void sameCompanyClosesWhatTheUserMayNotOpen()
    {
        EntryForm *heads = openEntry("frmAcHead");
        auto *users = qobject_cast<frmUser *>(openEntry("frmUser"));
        QVERIFY(heads && users);
        users->First();
        QCOMPARE(users->txtFields(1)->text().trimmed(), QString("ALICE"));
        QTest::mouseClick(users->button("cmdEdit"), Qt::LeftButton);
        users->txtFields(2)->setText("typedpw");

        env->dialogs.answer(Msg::Yes);
        QVERIFY(!logInAgain("Velmar Hotel", "NIGHT", "n1"));
        QCOMPARE(env->dialogs.messages(), QStringList{WorkingWindows::notAllowedTypingQuestion("User Master", "NIGHT")});
        QCOMPARE(velmar->scalar("select pwd from loguser where uid = 'ALICE'").toString(), QString("typedpw"));
        QCOMPARE(app().gUserId, QString("NIGHT"));
        QTRY_VERIFY(!app().windows().instanceOf("frmUser"));
        QCOMPARE(app().windows().instanceOf("frmAcHead"), heads);
    }
};

QTEST_MAIN(tst_loginWorkspace)
#include "tst_loginWorkspace.moc"
