// Who manages users, whether a change of one users row keeps such a user,
// and two terminals taking the rights of the last two managers at once.

#include "data/Schema.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/TestEnv.h"
#include "masters/UserManagers.h"

#include <QMutex>
#include <QThread>
#include <QtTest>

// Checks the rule for who manages users, whether one change to the users table still leaves such a
// user, and two concurrent terminals racing to remove the last two managers.
class tst_UserManagers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    // The rows show the rule: urights must hold " SU" or " 02" and mrights " SU", each with its
    // leading blank and in upper case. So " 01 02" with " 19 SU" manages, while "02" with "SU"
    // does not.
    void manages_data()
    {
        QTest::addColumn<QString>("urights");
        QTest::addColumn<QString>("mrights");
        QTest::addColumn<bool>("manages");
        QTest::newRow("super user") << " SU" << " SU" << true;
        QTest::newRow("edit right") << " 01 02" << " 19 SU" << true;
        QTest::newRow("no menu SU") << " SU" << " 19" << false;
        QTest::newRow("no edit right") << " 01 03 04" << " SU" << false;
        QTest::newRow("empty button rights") << "" << " SU" << false;
        QTest::newRow("tokens need their blank") << "02" << "SU" << false;
        QTest::newRow("letter case counts") << " su" << " Su" << false;
    }
    void manages()
    {
        QFETCH(QString, urights);
        QFETCH(QString, mrights);
        QFETCH(bool, manages);
        QCOMPARE(UserManagers::Manages(urights, mrights), manages);
    }

    // Users 1 VELMAR (" SU", " SU"), 2 ALICE (" 02", " SU"), 3 BOB (" 02",
    // " 05"); a change of one row, or its delete, against what remains.
    void keepsAManager_data()
    {
        QTest::addColumn<QString>("setup");   // statement run first ("" = none)
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("urights");
        QTest::addColumn<QString>("mrights");
        QTest::addColumn<bool>("keeps");
        QTest::newRow("one of two loses his rights") << "" << 1 << false << "" << " SU" << true;
        QTest::newRow("one of two deleted") << "" << 2 << true << "" << "" << true;
        QTest::newRow("a non-manager changed") << "" << 3 << false << " 01" << " 05" << true;
        const QString onlyVelmar = "update loguser set mrights = ' 05' where id = 2";
        QTest::newRow("the last clears his button rights") << onlyVelmar << 1 << false << "" << " SU" << false;
        QTest::newRow("the last loses menu SU") << onlyVelmar << 1 << false << " SU" << " 19" << false;
        QTest::newRow("the last deleted") << onlyVelmar << 1 << true << "" << "" << false;
        QTest::newRow("the last keeps with 02") << onlyVelmar << 1 << false << " 02" << " SU" << true;
        QTest::newRow("the rights move to another") << onlyVelmar << 3 << false << " 02" << " SU" << true;
        // A table without a manager already: a change elsewhere is not to blame.
        QTest::newRow("none before") << "update loguser set mrights = ' 05'" << 3 << false << "" << "" << true;
        QTest::newRow("a new row") << onlyVelmar << 0 << false << "" << "" << true;
    }
    // Each row builds its own environment on the stack, and it is torn down when the function
    // returns. An empty optional stands for deleting the row, and id 0 becomes a null id, a row
    // not yet stored. The result starts opposite to the expected value, so the call must write it.
    // Example: after onlyVelmar only user 1 manages, and giving him "" rights leaves none, so the
    // answer is false.
    void keepsAManager()
    {
        QFETCH(QString, setup);
        QFETCH(int, id);
        QFETCH(bool, deleted);
        QFETCH(QString, urights);
        QFETCH(QString, mrights);
        QFETCH(bool, keeps);
        TestEnv env;
        env.loginAs(env.makeReadyCompany());
        seedUsers(*app().gConn);
        if (!setup.isEmpty())
            exec(setup);
        std::optional<UserManagers::Rights> after;
        if (!deleted)
            after = UserManagers::Rights{urights, mrights};
        bool result = !keeps;
        DbError e;
        QVERIFY2(UserManagers::KeepsAManager(*app().gConn, id ? QVariant(id) : QVariant(), after, &result, &e),
                 qPrintable(e.description));
        QCOMPARE(result, keeps);
    }

    // Two terminals at once, each taking the rights of one of the last two
    // managers inside its own transaction: the second waits for the first,
    // then sees its change and is refused. One manager remains.
    void twoTerminalsCannotLockEveryoneOut()
    {
        TestEnv env;
        const QString cs = env.makeReadyCompany();
        env.loginAs(cs);
        seedUsers(*app().gConn);
        QMutex mutex;
        QStringList outcomes, failures;
        std::vector<std::function<void()>> jobs;
        for (int id : {1, 2}) {
            jobs.emplace_back([&, id] {
                // Each job opens its own connection to the same company, as a second terminal
                // would.
                Connection conn(cs, env.dir());
                DbError e;
                bool keeps = false;
                bool ok = conn.open(&e);
                if (ok) {
                    Transaction tx(conn);
                    ok = tx.isActive()
                         && UserManagers::KeepsAManager(conn, id, UserManagers::Rights{" 01", " SU"}, &keeps, &e);
                    // The sleep keeps this transaction open while the other job reaches its own
                    // check.
                    if (ok && keeps) {
                        // Long enough for the other terminal to be at its check.
                        QThread::msleep(300);
                        // The update must touch exactly one row before the commit is tried.
                        ok = conn.exec("update loguser set urights = ' 01' where id = ?", {id}, &e) == 1
                             && tx.commit(&e);
                    }
                }
                // The mutex guards the two lists shared by both jobs. A job that completes without
                // saving reports "refused".
                QMutexLocker lock(&mutex);
                if (!ok)
                    failures << e.description;
                else
                    outcomes << (keeps ? "saved" : "refused");
            });
        }
        runTogether(jobs);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        // Sorting makes the comparison independent of which job finished first.
        outcomes.sort();
        QCOMPARE(outcomes, (QStringList{"refused", "saved"}));
        QCOMPARE(scalar("select count(*) from loguser where urights = ' 01'").toInt(), 1);
    }

private:
    // The check of max(id) confirms that the three rows received ids 1 to 3, which the data rows
    // refer to.
    static void seedUsers(Connection &conn)
    {
        QString why;
        QVERIFY2(createLogUserTable(conn, &why), qPrintable(why));
        exec("insert into loguser (uid, pwd, urights, mrights) values ('VELMAR', 'KWENDO', ' SU', ' SU')");
        exec("insert into loguser (uid, pwd, urights, mrights) values ('ALICE', 'a', ' 02', ' SU')");
        exec("insert into loguser (uid, pwd, urights, mrights) values ('BOB', 'b', ' 02', ' 05')");
        QCOMPARE(scalar("select max(id) from loguser").toInt(), 3);
    }
};

QTEST_MAIN(tst_UserManagers)
#include "tst_UserManagers.moc"
