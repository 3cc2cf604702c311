// The room group master, opened from the main window, while the company's
// PostgreSQL server is stopped hard (pg_ctl stop -m immediate) and started
// again: the window goes on after a restart without a word, says in words
// that the server cannot be reached while it is down and keeps the typing,
// reports a save cut off by the stop as not saved, and saves once the
// server is back. Runs on PostgreSQL only: a SQLite file has no server to
// lose.

#include "db/Connection.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/LostServer.h"
#include "fixtures/TestEnv.h"
#include "fixtures/WindowTest.h"
#include "masters/EntryForm.h"
#include "masters/MasterWindows.h"
#include "shell/AppContext.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/WindowRegistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

class tst_lostServer : public QObject, WindowTest {
    Q_OBJECT

    EntryForm *openRoomGroups()
    {
        auto *w = qobject_cast<EntryForm *>(app().windows().open(QStringLiteral("frmRoomG")));
        if (w) {
            QApplication::setActiveWindow(menu.get());
            w->activateWindow();
        }
        return w;
    }
    // Rows as another terminal reads them.
    int groupsNamed(const QString &name)
    {
        Connection other(db);
        if (!other.open())
            return -1;
        return other.scalar(QStringLiteral("select count(*) from rgroup where Rgname = ?"), {name}).toInt();
    }
    QStringList gridNames(EntryForm *w)
    {
        QStringList names;
        QTableView *grid = w->DataGrid1();
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            names << grid->model()->index(r, 1).data().toString();
        names.sort();
        return names;
    }

private slots:
    void initTestCase()
    {
        VELMAR_REQUIRE_TEST_ENGINE();
        if (!TestEnv().onPostgres())
            QSKIP("a lost server is PostgreSQL's: run with VELMAR_TEST_ENGINE=pg");
    }
    void init()
    {
        newEnv();
        startMainWindow({registerMasterWindows});
        exec("insert into rgroup (Rgcode, Rgname) values (3, 'Deluxe'), (4, 'Suite')");
    }
    void cleanup()
    {
        PgServer::instance().startAgain();  // when a failed case left it stopped
        endCase();
    }

    // Restarted while the window stood open: Refresh, and a new row typed
    // and saved, work as if nothing had happened.
    void goesOnAfterRestart()
    {
        EntryForm *w = openRoomGroups();
        QVERIFY(w);
        restartServerHard();
        QTest::mouseClick(w->button("cmdRefresh"), Qt::LeftButton);
        QVERIFY2(env->dialogs.shown.isEmpty(), qPrintable(env->dialogs.lastMessage()));

        restartServerHard();
        QTest::mouseClick(w->button("cmdAdd"), Qt::LeftButton);
        QTest::keyClicks(w->txtFields(1), "Garden");
        QTest::mouseClick(w->button("cmdUpdate"), Qt::LeftButton);
        QVERIFY2(env->dialogs.shown.isEmpty(), qPrintable(env->dialogs.lastMessage()));
        QVERIFY(w->atRest());
        QCOMPARE(groupsNamed("Garden"), 1);
        QTest::mouseClick(w->button("cmdSearch"), Qt::LeftButton);
        QVERIFY(gridNames(w).contains("Garden"));
    }

    // Down: Update and Refresh say so in words, the typed row stays in its
    // boxes; back: the same Update saves it once.
    void downThenBack()
    {
        EntryForm *w = openRoomGroups();
        QVERIFY(w);
        QTest::mouseClick(w->button("cmdAdd"), Qt::LeftButton);
        QTest::keyClicks(w->txtFields(1), "Garden");
        QTest::keyClicks(w->txtFields(2), "ground floor");
        stopServerHard();
        const QString unreachable = QStringLiteral("The company database at %1 cannot be reached. Your typing is "
                                                   "kept; try again when it is back.")
                                        .arg(serverAddress());
        QTest::mouseClick(w->button("cmdUpdate"), Qt::LeftButton);
        QVERIFY(env->dialogs.lastMessage().contains(unreachable));
        QCOMPARE(w->txtFields(1)->text(), QString("Garden"));
        QCOMPARE(w->txtFields(2)->text(), QString("ground floor"));
        QVERIFY(!w->atRest());

        env->dialogs.clear();
        startServerAgain();
        QTest::mouseClick(w->button("cmdUpdate"), Qt::LeftButton);
        QVERIFY2(env->dialogs.shown.isEmpty(), qPrintable(env->dialogs.lastMessage()));
        QVERIFY(w->atRest());
        QCOMPARE(groupsNamed("Garden"), 1);
    }

    // The server stops while the save is under way (a trigger holds the
    // insert for a moment): the clerk is told the change was not saved,
    // nothing of it is in the table, the typing stays, and Update once the
    // server is back saves the row once.
    void saveCutOff()
    {
        exec("create function slow_rgroup() returns trigger language plpgsql as "
             "$$ begin perform pg_sleep(3); return new; end $$");
        exec("create trigger slow_rgroup before insert on rgroup for each row execute function slow_rgroup()");
        EntryForm *w = openRoomGroups();
        QVERIFY(w);
        QTest::mouseClick(w->button("cmdAdd"), Qt::LeftButton);
        QTest::keyClicks(w->txtFields(1), "Garden");
        // The stop comes from another thread while the window waits for its
        // insert.
        {
            StopServerSoon stop;
            QTest::mouseClick(w->button("cmdUpdate"), Qt::LeftButton);
        }
        QVERIFY2(env->dialogs.lastMessage().contains(
                     QStringLiteral("The company database at %1 cannot be reached; the change was not saved. Your "
                                    "typing is kept; try again when it is back.")
                         .arg(serverAddress())),
                 qPrintable(env->dialogs.lastMessage()));
        QCOMPARE(w->txtFields(1)->text(), QString("Garden"));
        QVERIFY(!w->atRest());

        env->dialogs.clear();
        startServerAgain();
        QCOMPARE(groupsNamed("Garden"), 0);
        exec("drop trigger slow_rgroup on rgroup");
        QTest::mouseClick(w->button("cmdUpdate"), Qt::LeftButton);
        QVERIFY2(env->dialogs.shown.isEmpty(), qPrintable(env->dialogs.lastMessage()));
        QVERIFY(w->atRest());
        QCOMPARE(groupsNamed("Garden"), 1);
    }
};

QTEST_MAIN(tst_lostServer)
#include "tst_lostServer.moc"
