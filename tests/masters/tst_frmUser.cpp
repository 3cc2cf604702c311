// The user master as a super user and as an ordinary user would drive it:
// what each sees and may change, add with a repeated id, delete with the
// rules that keep the login usable, search by the beginning of an id, the
// keys the window does not take, and saving on close.

#include "data/Schema.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/TestEnv.h"
#include "masters/frmUser.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"
#include "ui/TypingLimit.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

namespace {

QString pwdOf(const QString &uid)
{
    return scalar("select pwd from loguser where uid = ?", {uid}).toString();
}

int userCount() { return scalar("select count(*) from loguser").toInt(); }

} // namespace

class tst_frmUser : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    QString db;

    void login(const QString &uid, const QString &urights, const QString &mrights)
    {
        env->loginAs(db, uid, urights, mrights);
    }

    std::unique_ptr<frmUser> open()
    {
        auto w = std::make_unique<frmUser>();
        w->show();
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        return w;
    }

    static QString uidShown(frmUser *w) { return w->txtFields(1)->text().trimmed(); }

    static void click(frmUser *w, const char *name)
    {
        QPushButton *b = w->button(name);
        QVERIFY2(b && b->isVisible() && b->isEnabled(), name);
        QTest::mouseClick(b, Qt::LeftButton);
    }

    static void press(frmUser *w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        if (!target || !w->isAncestorOf(target))
            target = w;
        QTest::keyClick(target, k, mods);
    }

    // Goes to the row of a user id by the move buttons.
    static void goTo(frmUser *w, const QString &uid)
    {
        click(w, "cmdFirst");
        for (int i = 0; i < 10 && uidShown(w) != uid; ++i)
            click(w, "cmdNext");
        QCOMPARE(uidShown(w), uid);
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        db = env->makeReadyCompany();
        QVERIFY(!db.isEmpty());
        login("VELMAR", " SU", " SU");
        QString why;
        QVERIFY2(createLogUserTable(*app().gConn, &why), qPrintable(why));
        // In id order: ALBERT, ALICE, BOB, VELMAR (inserted out of order).
        const QStringList rows[] = {{"VELMAR", "KWENDO", " SU", " SU"},
                                    {"BOB", "bobpw", " 02", " 05 19"},
                                    {"ALICE", "alicepw", " SU", " SU"},
                                    {"ALBERT", "albertpw", " 02", " 19"}};
        for (const QStringList &r : rows)
            QCOMPARE(app().gConn->exec("insert into loguser (uid, pwd, urights, mrights) values (?, ?, ?, ?)",
                                       {r[0], r[1], r[2], r[3]}),
                     1);
    }

    void cleanup()
    {
        app().windows().clear();
        const QStringList modal = env->guard.found;
        const QStringList unanswered = env->dialogs.unanswered;
        env.reset();
        QVERIFY2(modal.isEmpty(), qPrintable(modal.join('\n')));
        QVERIFY2(unanswered.isEmpty(), qPrintable(unanswered.join('\n')));
    }

    // Opened by name as the menu opens it: all users, on the last id, with
    // its labels, the "&Save" button, the masked password and the widths.
    void superUserView()
    {
        QMdiArea area;
        area.resize(1000, 700);
        area.show();
        WindowRegistry &r = app().windows();
        r.clear();
        r.setWorkspace(&area);
        r.registerWindow("frmUser", [] { return new frmUser; });
        auto *w = qobject_cast<frmUser *>(r.open("frmUser"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("User Master"));
        QCOMPARE(w->findChild<QLabel *>("lblLabels(3)")->text(), QString("User Master"));
        QStringList labels;
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->objectName().startsWith("lblLabels(") && l->objectName() != "lblLabels(3)")
                labels << l->text();
        labels.sort();
        QCOMPARE(labels, QStringList({"Module Rights", "Password", "User Name", "User Rights"}));
        QCOMPARE(w->button("cmdUpdate")->text(), QString("&Save"));

        QCOMPARE(w->adoPrimaryRS()->recordCount(), 4);
        QCOMPARE(uidShown(w), QString("VELMAR"));
        QCOMPARE(w->statusText(), QString("Record: 4"));
        QCOMPARE(w->txtFields(2)->text(), QString("KWENDO"));
        QCOMPARE(w->txtFields(2)->displayText(), QString("######"));
        QCOMPARE(w->txtFields(3)->text(), QString(" SU"));
        QCOMPARE(w->txtFields(0)->text(), QString(" SU"));
        QCOMPARE(typingLimit(w->txtFields(1)), 50);
        QCOMPARE(typingLimit(w->txtFields(2)), 50);
        QCOMPARE(typingLimit(w->txtFields(3)), 50);
        QCOMPARE(typingLimit(w->txtFields(0)), 150);
        for (const char *n : {"cmdAdd", "cmdEdit", "cmdDelete", "cmdRefresh", "cmdSearch"})
            QVERIFY2(w->button(n)->isEnabled(), n);
        QVERIFY(env->dialogs.shown.isEmpty());
        w->close();
    }

    void rights_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("urights");
        QTest::addColumn<QString>("mrights");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("enabled");  // buttons enabled, in bar order
        // The id as typed at login: letter case and blanks do not count.
        QTest::newRow("own row, edit right") << "bob" << " 02" << " 05 19" << 1 << "Edit";
        QTest::newRow("own row, add right is not enough") << "BOB" << " 01 03 04 05" << " 05" << 1 << "";
        QTest::newRow("lower-case su is no right") << "BOB" << " su" << " su" << 1 << "";
        QTest::newRow("menu SU, button 02") << "ALBERT" << " 02" << " SU" << 4 << "Edit";
        QTest::newRow("menu SU, button 01 03") << "ALBERT" << " 01 03" << " 19 SU" << 4 << "Add Delete";
        QTest::newRow("super user") << "VELMAR" << " SU" << " SU" << 4 << "Add Edit Delete Refresh Search";
    }
    // Rows by the menu rights, buttons by the button rights; without menu
    // " SU" Add, Delete, Refresh and Search stay off whatever the buttons say.
    void rights()
    {
        QFETCH(QString, uid);
        QFETCH(QString, urights);
        QFETCH(QString, mrights);
        QFETCH(int, rows);
        QFETCH(QString, enabled);
        login(uid, urights, mrights);
        auto w = open();
        QCOMPARE(w->adoPrimaryRS()->recordCount(), rows);
        if (rows == 1)
            QCOMPARE(uidShown(w.get()), uid.toUpper());
        QStringList on;
        for (const char *n : {"cmdAdd", "cmdEdit", "cmdDelete", "cmdRefresh", "cmdSearch"})
            if (w->button(n)->isEnabled())
                on << QString(n).mid(3);
        QCOMPARE(on.join(' '), enabled);
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // An ordinary user can type only into "Password"; the saved password is
    // the one the login then requires, and nobody else's row changes.
    void ownPassword()
    {
        login("BOB", " 02", " 05");
        auto w = open();
        click(w.get(), "cmdEdit");
        QVERIFY(w->isEditing());
        QCOMPARE(w->statusText(), QString("Edit record"));
        for (int i : {0, 1, 3})
            QVERIFY(w->txtFields(i)->isReadOnly());
        QVERIFY(!w->txtFields(2)->isReadOnly());
        QTest::keyClicks(w->txtFields(1), "EVE");
        QTest::keyClicks(w->txtFields(0), " SU");
        QTest::keyClicks(w->txtFields(3), " SU");
        w->txtFields(2)->clear();
        QTest::keyClicks(w->txtFields(2), "newpw");
        click(w.get(), "cmdUpdate");
        QVERIFY(w->atRest());
        for (int i : {0, 1, 2, 3})
            QVERIFY(w->txtFields(i)->isReadOnly());
        QCOMPARE(pwdOf("BOB"), QString("newpw"));
        QCOMPARE(scalar("select urights || '|' || mrights from loguser where uid = 'BOB'").toString(),
                 QString(" 02| 05 19"));
        QCOMPARE(scalar("select count(*) from loguser where uid = 'EVE'").toInt(), 0);
        QCOMPARE(pwdOf("ALICE"), QString("alicepw"));
        // The check the login makes with the typed id and password.
        QCOMPARE(scalar("select count(*) from loguser where lower(rtrim(uid)) = lower(rtrim(?)) "
                        "and lower(rtrim(pwd)) = lower(rtrim(?))",
                        {"bob", "newpw"})
                     .toInt(),
                 1);
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // A new user is stored as typed and shown; a repeated id (in any letter
    // case) is refused by the table and keeps the window adding.
    void addUser()
    {
        auto w = open();
        click(w.get(), "cmdAdd");
        QVERIFY(w->isAdding());
        QCOMPARE(w->statusText(), QString("Add record"));
        QCOMPARE(QApplication::focusWidget(), w->txtFields(1));
        for (int i : {0, 1, 2, 3})
            QVERIFY(w->txtFields(i)->text().isEmpty());
        QTest::keyClicks(w->txtFields(1), "CAROL");
        QTest::keyClicks(w->txtFields(2), "c'pw");
        QTest::keyClicks(w->txtFields(3), " 01 02");
        QTest::keyClicks(w->txtFields(0), " 03 19");
        click(w.get(), "cmdUpdate");
        QVERIFY(w->atRest());
        QCOMPARE(uidShown(w.get()), QString("CAROL"));
        QCOMPARE(userCount(), 5);
        QCOMPARE(scalar("select pwd || '|' || urights || '|' || mrights from loguser where uid = 'CAROL'").toString(),
                 QString("c'pw| 01 02| 03 19"));
        QVERIFY(env->dialogs.shown.isEmpty());

        click(w.get(), "cmdAdd");
        QTest::keyClicks(w->txtFields(1), "velmar");
        QTest::keyClicks(w->txtFields(2), "other");
        click(w.get(), "cmdUpdate");
        QCOMPARE(env->dialogs.shown.size(), 1);
        QVERIFY(w->isAdding());
        QCOMPARE(w->txtFields(1)->text(), QString("velmar"));
        QCOMPARE(userCount(), 5);
        QCOMPARE(pwdOf("VELMAR"), QString("KWENDO"));
        click(w.get(), "cmdCancel");
        QVERIFY(w->atRest());
        QCOMPARE(userCount(), 5);
    }

    void deleteRow_data()
    {
        QTest::addColumn<QString>("session");  // logged-in user (menu and button " SU")
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");  // refusal ("" = asked and deleted on Yes)
        QTest::addColumn<QString>("after");    // row shown afterwards
        QTest::newRow("ordinary user") << "VELMAR" << "BOB" << int(Msg::Yes) << "" << "VELMAR";
        QTest::newRow("answered No") << "VELMAR" << "BOB" << int(Msg::No) << "" << "BOB";
        QTest::newRow("a super user of two") << "VELMAR" << "ALICE" << int(Msg::Yes) << "" << "BOB";
        QTest::newRow("last row in id order") << "ALICE" << "VELMAR" << int(Msg::Yes) << "" << "BOB";
        QTest::newRow("first row") << "VELMAR" << "ALBERT" << int(Msg::Yes) << "" << "ALICE";
        QTest::newRow("own row") << "VELMAR" << "VELMAR" << 0 << "Cannot Delete the user you are logged in as"
                                 << "VELMAR";
        QTest::newRow("own row, other case") << "alice" << "ALICE" << 0
                                             << "Cannot Delete the user you are logged in as" << "ALICE";
    }
    void deleteRow()
    {
        QFETCH(QString, session);
        QFETCH(QString, target);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(QString, after);
        login(session, " SU", " SU");
        auto w = open();
        goTo(w.get(), target);
        if (answer)
            env->dialogs.answer(answer);
        click(w.get(), "cmdDelete");
        const bool deleted = message.isEmpty() && answer == Msg::Yes;
        QCOMPARE(env->dialogs.shown.size(), 1);
        if (message.isEmpty()) {
            QCOMPARE(env->dialogs.shown[0].text, QString("Confirm Deletion ?"));
            QCOMPARE(env->dialogs.shown[0].title, QString("Delete"));
        } else {
            QCOMPARE(env->dialogs.shown[0].text, message);
        }
        QCOMPARE(scalar("select count(*) from loguser where uid = ?", {target}).toInt(), deleted ? 0 : 1);
        QCOMPARE(userCount(), deleted ? 3 : 4);
        QCOMPARE(uidShown(w.get()), after);
        QCOMPARE(w->adoPrimaryRS()->recordCount(), deleted ? 3 : 4);
        QCOMPARE(w->statusText(), QString("Record: %1").arg(w->adoPrimaryRS()->absolutePosition()));
    }

    // A user manages users with " SU" in his menu rights and " SU" or
    // " 02" in his button rights. The last such user can neither be deleted
    // nor lose those rights by an edit (of either rights box): nobody could
    // manage the users again. The refusal keeps the typing.
    void lastManager()
    {
        // A session whose own row is no manager's (rights changed since the
        // login).
        login("ALBERT", " SU", " SU");
        auto w = open();
        goTo(w.get(), "ALICE");
        env->dialogs.answer(Msg::Yes);
        click(w.get(), "cmdDelete");
        QCOMPARE(userCount(), 3);

        const QString refusal = "At least one user must keep the rights to manage users.";
        goTo(w.get(), "VELMAR");
        env->dialogs.clear();
        click(w.get(), "cmdDelete");
        QCOMPARE(env->dialogs.messages(), QStringList({refusal}));
        QCOMPARE(userCount(), 3);

        // Menu rights without " SU", or button rights without " SU" and
        // " 02", or both emptied: each refused.
        const QStringList edits[] = {{" 19", " SU"}, {" SU", ""}, {" SU", " 01 03"}, {"", ""}};
        for (const QStringList &rights : edits) {
            env->dialogs.clear();
            click(w.get(), "cmdEdit");
            w->txtFields(0)->setText(rights[0]);
            w->txtFields(3)->setText(rights[1]);
            w->txtFields(2)->setText("changed");
            click(w.get(), "cmdUpdate");
            QCOMPARE(env->dialogs.messages(), QStringList({refusal}));
            QVERIFY(w->isEditing());
            QCOMPARE(w->txtFields(3)->text(), rights[1]);
            QCOMPARE(scalar("select mrights || '|' || urights || '|' || pwd from loguser where uid = 'VELMAR'")
                         .toString(),
                     QString(" SU| SU|KWENDO"));
            click(w.get(), "cmdCancel");
        }
        // " 02" in place of " SU" keeps him a manager.
        env->dialogs.clear();
        click(w.get(), "cmdEdit");
        w->txtFields(3)->setText(" 02 04");
        click(w.get(), "cmdUpdate");
        QVERIFY(w->atRest());
        // Another manager first: then the rights may go.
        goTo(w.get(), "BOB");
        click(w.get(), "cmdEdit");
        w->txtFields(0)->setText(" 05 SU");
        click(w.get(), "cmdUpdate");
        goTo(w.get(), "VELMAR");
        click(w.get(), "cmdEdit");
        w->txtFields(0)->setText(" 19");
        click(w.get(), "cmdUpdate");
        QVERIFY(w->atRest());
        QCOMPARE(scalar("select mrights from loguser where uid = 'VELMAR'").toString(), QString(" 19"));
        QVERIFY2(env->dialogs.shown.isEmpty(), qPrintable(env->dialogs.messages().join('\n')));
    }

    // The only manager, logged in, clears his own "User Rights": refused.
    void managerKeepsHisOwnRights()
    {
        QCOMPARE(app().gConn->exec("update loguser set urights = ' 02' where uid = 'ALICE'"), 1);
        QCOMPARE(app().gConn->exec("update loguser set mrights = ' 05' where uid = 'ALICE'"), 1);
        auto w = open();
        QCOMPARE(uidShown(w.get()), QString("VELMAR"));
        click(w.get(), "cmdEdit");
        w->txtFields(3)->setText("");
        click(w.get(), "cmdUpdate");
        QCOMPARE(env->dialogs.messages(), QStringList({"At least one user must keep the rights to manage users."}));
        QCOMPARE(scalar("select urights from loguser where uid = 'VELMAR'").toString(), QString(" SU"));
        click(w.get(), "cmdCancel");
    }

    void search_data()
    {
        QTest::addColumn<QString>("start");          // row current before the search
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");                // input box answered OK
        QTest::addColumn<QList<int>>("answers");     // answers to "Search Next ?"
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("messages");
        const QString next = "Search Next ?";
        const QString none = "Could not find Item";
        QTest::newRow("first match") << "VELMAR" << "al" << true << QList<int>{Msg::No} << "ALBERT"
                                     << QStringList{next};
        QTest::newRow("next match") << "VELMAR" << "AL" << true << QList<int>{Msg::Yes, Msg::No} << "ALICE"
                                    << QStringList{next, next};
        QTest::newRow("none left keeps last found")
            << "VELMAR" << "Al" << true << QList<int>{Msg::Yes, Msg::Yes} << "ALICE"
            << QStringList{next, next, none};
        QTest::newRow("whole id") << "ALBERT" << "bob" << true << QList<int>{Msg::Yes} << "BOB"
                                  << QStringList{next, none};
        QTest::newRow("not found stays") << "BOB" << "x" << true << QList<int>{} << "BOB" << QStringList{none};
        QTest::newRow("middle of an id is no beginning")
            << "ALICE" << "ELMAR" << true << QList<int>{} << "ALICE" << QStringList{none};
        QTest::newRow("quotation mark") << "BOB" << "al'" << true << QList<int>{} << "BOB" << QStringList{none};
        QTest::newRow("empty answer") << "BOB" << "" << true << QList<int>{} << "BOB" << QStringList{};
        QTest::newRow("input cancelled") << "BOB" << "al" << false << QList<int>{} << "BOB" << QStringList{};
    }
    void search()
    {
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(QList<int>, answers);
        QFETCH(QString, after);
        QFETCH(QStringList, messages);
        auto w = open();
        goTo(w.get(), start);
        env->dialogs.type(typed, ok);
        for (int a : answers)
            env->dialogs.answer(a);
        click(w.get(), "cmdSearch");
        QCOMPARE(env->dialogs.shown.value(0).kind, ShownBox::Input);
        QCOMPARE(env->dialogs.shown.value(0).text, QString("Item Name to search ?"));
        QCOMPARE(env->dialogs.messages(), messages);
        QCOMPARE(uidShown(w.get()), after);
        QVERIFY(w->DataGrid1()->isHidden());
        QVERIFY(env->dialogs.allAnswersUsed());
    }

    // Search on an empty table: not found, nothing breaks.
    void searchEmpty()
    {
        app().gConn->exec("delete from loguser");
        auto w = open();
        env->dialogs.type("a");
        click(w.get(), "cmdSearch");
        QCOMPARE(env->dialogs.messages(), QStringList({"Could not find Item"}));
        QCOMPARE(w->statusText(), QString("Record: 0"));
    }

    // Ctrl+A, A and E at rest and Ctrl+S while editing do nothing; Esc
    // while editing cancels.
    void keys()
    {
        auto w = open();
        press(w.get(), Qt::Key_A, Qt::ControlModifier);
        press(w.get(), Qt::Key_A);
        press(w.get(), Qt::Key_E);
        press(w.get(), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(w->atRest());
        QCOMPARE(uidShown(w.get()), QString("VELMAR"));
        click(w.get(), "cmdEdit");
        w->txtFields(2)->setText("typed");
        w->txtFields(2)->setFocus();
        press(w.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(w->isEditing());
        QCOMPARE(pwdOf("VELMAR"), QString("KWENDO"));
        press(w.get(), Qt::Key_Escape);
        QVERIFY(w->atRest());
        QCOMPARE(w->txtFields(2)->text(), QString("KWENDO"));
        QCOMPARE(pwdOf("VELMAR"), QString("KWENDO"));
        QCOMPARE(userCount(), 4);
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // Closing the window while editing or adding saves the row; a row that
    // cannot be saved keeps the window open with the typed values.
    void closeSaves()
    {
        login("BOB", " 02", " 05");
        {
            auto w = open();
            click(w.get(), "cmdEdit");
            w->txtFields(2)->setText("closedpw");
            QVERIFY(w->close());
        }
        QCOMPARE(pwdOf("BOB"), QString("closedpw"));

        login("VELMAR", " SU", " SU");
        auto w = open();
        click(w.get(), "cmdAdd");
        w->txtFields(1)->setText("DAVE");
        w->txtFields(2)->setText("d");
        QVERIFY(w->close());
        QCOMPARE(pwdOf("DAVE"), QString("d"));

        auto v = open();
        click(v.get(), "cmdAdd");
        v->txtFields(1)->setText("Bob");
        QVERIFY(!v->close());
        QCOMPARE(env->dialogs.shown.size(), 1);
        QVERIFY(v->isVisible());
        QVERIFY(v->isAdding());
        QCOMPARE(v->txtFields(1)->text(), QString("Bob"));
        click(v.get(), "cmdCancel");
        QVERIFY(v->close());
        QCOMPARE(userCount(), 5);
    }
};

QTEST_MAIN(tst_frmUser)
#include "tst_frmUser.moc"
