// A program folder laid out by "velmar-db layout" is ready: the login window
// lists its company and VELMAR / KWENDO logs in.

#include "db/Connection.h"
#include "fixtures/TestEnv.h"
#include "settings/IniFile.h"
#include "shell/frmLogon.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// A program folder laid out by the database tool alone must let the first login succeed.
class TestReadyFolder : public QObject {
    Q_OBJECT

private slots:
    void layoutThenLogin()
    {
        TestEnv env;
        QProcess tool;
        tool.start(QStringLiteral(VELMAR_DB_TOOL), {QStringLiteral("layout"), env.dir()});
        // waitForFinished returns false after 30 s without an exit, which fails the test.
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), 0);

        // A second run keeps what is there.
        tool.start(QStringLiteral(VELMAR_DB_TOOL), {QStringLiteral("layout"), env.dir()});
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), 0);

        // Velmar.ini in the folder points SYSTEM/SYSPATH at the laid-out Company.mdb.
        QCOMPARE(IniFile(env.ctx.iniPath()).read(QStringLiteral("SYSTEM"), QStringLiteral("SYSPATH")),
                 env.path(QStringLiteral("Company.mdb")));

        // If the window deletes itself, the QPointer becomes null, so the final delete does
        // nothing instead of freeing it twice.
        QPointer<frmLogon> w = new frmLogon;
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto *list = w->findChild<QComboBox *>(QStringLiteral("cboDSNList"));
        // The company list fills only after the window is shown, so the count is polled until it
        // reaches 1.
        QTRY_COMPARE(list->count(), 1);
        QCOMPARE(list->currentText(), QStringLiteral("Velmar Hotel"));
        QSignalSpy loggedIn(w.data(), &frmLogon::loggedIn);
        QTest::keyClicks(w->findChild<QLineEdit *>(QStringLiteral("txtUID")), QStringLiteral("VELMAR"));
        QTest::keyClicks(w->findChild<QLineEdit *>(QStringLiteral("txtPWD")), QStringLiteral("KWENDO"));
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        QCOMPARE(loggedIn.count(), 1);
        // This message shows the first login created the users table with its default user.
        QCOMPARE(env.dialogs.messages(),
                 QStringList{QStringLiteral("New User File Created with Default User ID VELMAR Password KWENDO")});
        QCOMPARE(env.ctx.gCompanyName, QStringLiteral("Velmar Hotel"));
        QCOMPARE(env.ctx.gConnStr, QStringLiteral("DSN=VELMarData.mdb"));
        QVERIFY(env.ctx.gConn->hasTable(QStringLiteral("checkin")));
        delete w;
    }
};

QTEST_MAIN(TestReadyFolder)
#include "tst_ReadyFolder.moc"
