// The Pellan export window driven in the main window's workspace: its
// controls, the export of a day (the worked example) into a Pellan SQLite
// file, the repeated export, a bad date, and closing by key and button.
#include "export/ExportWindows.h"
#include "export/frmExportPellan.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "fixtures/WindowTest.h"
#include "PellanFixture.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/WindowRegistry.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Each slot runs on a fresh environment built by init, with the window open in the main window's
// workspace, and cleanup ends the case; w is a QPointer, so it turns null once the window is
// destroyed.
class tst_frmExportPellan : public QObject, WindowTest {
    Q_OBJECT

    QPointer<frmExportPellan> w;

    // Boxes are found by object name, txtFields(n): the tests use 4 as the first date of the
    // period and 5 as the last, which the bad-date message calls "To".
    QLineEdit *box(int i) { return w->findChild<QLineEdit *>(QStringLiteral("txtFields(%1)").arg(i)); }
    QPushButton *button(const char *name) { return w->findChild<QPushButton *>(name); }
    // Runs one query on the Pellan file made in init and gives back the first value it returns, so
    // each query here is written to yield a single value.
    QString pellan(const QString &sql) { return pellanRun(*env, sql).value(0); }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        newEnv();
        startMainWindow({registerExportWindows});
        // The Pellan file is made before the window opens, and every check of an export's result
        // reads it through pellan().
        makePellanFile(*env);
        QVERIFY(seed::room({.code = 1}));
        QVERIFY(seed::party({.code = 1, .name = "Ravi Traders", .pellanCode = 1001}));
        QVERIFY(seed::openStay({.key = 10, .room = 1, .party = 1}));
        const QDate day(2026, 12, 10);
        // One bill, number 45 of 10/12/2026 for stay 10: a line of 1000 on account 0 with 100 in
        // lt and a line of 80 on account 1; exporting that day turns it into the three trans1 rows
        // totalling 1360 checked below.
        QVERIFY(seed::bill({.stay = 10,
                            .number = 45,
                            .date = day,
                            .lines = {{.date = day, .account = 0, .amount = 1000.0, .lt = 100.0},
                                      {.date = day, .account = 1, .amount = 80.0, .lt = 0.0}}}));
        w = openWindow<frmExportPellan>("frmExportPellan");
        QVERIFY(w);
        // Cleared so each slot compares only the messages raised by its own actions.
        env->dialogs.clear();
    }
    void cleanup() { endCase(); }

    void controls()
    {
        QCOMPARE(w->windowTitle(), QString("Export to Pellan"));
        QCOMPARE(w->findChild<QLabel *>("lblLabels(3)")->text(), QString("Export to Pellan"));
        QCOMPARE(w->findChild<QLabel *>("lblLabels(0)")->text(), QString("Date From"));
        // Both dates start at the environment's today, 12/12/2026, not at the bill's day.
        QCOMPARE(box(4)->text(), QString("12/12/2026"));
        QCOMPARE(box(5)->text(), QString("12/12/2026"));
        QCOMPARE(button("cmdUpdateFinal")->text(), QString("Start Export"));
        QCOMPARE(button("cmdUpdateFinal")->toolTip(), QString("Update"));
        QCOMPARE(button("cmdExit")->toolTip(), QString("Close"));
    }

    void exportsADay()
    {
        box(4)->setText("10/12/2026");
        box(5)->setText("10/12/2026");
        QTest::mouseClick(button("cmdUpdateFinal"), Qt::LeftButton);
        QCOMPARE(env->dialogs.messages(), QStringList{"Update sucessfull"});
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        // The voucher number written to trans, S/16, carries the same number that entype's lastno
        // holds afterwards.
        QCOMPARE(pellan("select group_concat(vouch_no) from trans where recno = 100"), QString("S/16"));
        QCOMPARE(pellan("select count(*) || ',' || sum(amount) from trans1 where ref = 100"), QString("3,1360"));
        QCOMPARE(pellan("select lastno from entype"), QString("16"));

        // A second export of the same day finds nothing left to export and adds no rows: trans1
        // still holds the three from the first run.
        QTest::mouseClick(button("cmdUpdateFinal"), Qt::LeftButton);
        QCOMPARE(env->dialogs.lastMessage(), QString("No records found..."));
        QCOMPARE(pellan("select count(*) from trans1"), QString("3"));

        // The day is typed with a capital O in place of a zero, so the To date is not a date; the
        // message quotes it as typed and no override cursor is left behind.
        box(5)->setText("1O/12/2026");
        QTest::mouseClick(button("cmdUpdateFinal"), Qt::LeftButton);
        QCOMPARE(env->dialogs.lastMessage(), QString("To \"1O/12/2026\" is not a date (dd/mm/yyyy)."));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void closes()
    {
        box(4)->setFocus();
        QTest::keyClick(box(4), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box(5)));
        QTest::keyClick(box(5), Qt::Key_Escape);
        // QTRY_VERIFY keeps polling until the QPointer turns null, as the window may be destroyed
        // only after the key event has returned.
        QTRY_VERIFY(!w);
        w = qobject_cast<frmExportPellan *>(app().windows().open("frmExportPellan"));
        QVERIFY(w);
        QTest::mouseClick(button("cmdExit"), Qt::LeftButton);
        QTRY_VERIFY(!w);
    }
};

QTEST_MAIN(tst_frmExportPellan)
#include "tst_frmExportPellan.moc"
