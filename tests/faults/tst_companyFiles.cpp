// The login meets a company database that is not one: another program's
// database, a damaged company file, a program folder that cannot be
// written. Each is refused with words that say what is wrong, and nothing
// is written into it (no users table, no change of its journal mode).

#include "data/Schema.h"
#include "db/Connection.h"
#include "fixtures/FileFaults.h"
#include "fixtures/TestEnv.h"
#include "shell/frmLogon.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

// The login window, shown, with the default super user typed and OK pressed.
QPointer<frmLogon> logIn()
{
    QPointer<frmLogon> w = new frmLogon;
    w->show();
    if (!QTest::qWaitForWindowActive(w))
        qWarning("the login window is not active");
    QCoreApplication::processEvents();
    QTest::keyClicks(w->findChild<QLineEdit *>(QStringLiteral("txtUID")), "VELMAR");
    QTest::keyClicks(w->findChild<QLineEdit *>(QStringLiteral("txtPWD")), "KWENDO");
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    return w;
}

// A login that is refused: the window stays for another try, nothing
// logged in.
void refusedLogin(TestEnv &env)
{
    QPointer<frmLogon> w = logIn();
    QVERIFY(!w.isNull());
    QVERIFY(!env.ctx.gConn);
    delete w;
}

// A SQLite file as another program leaves it (rollback journal).
bool makeForeignFile(const QString &path, const QStringList &statements)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        db.setDatabaseName(path);
        ok = db.open();
        for (const QString &s : statements)
            ok = ok && QSqlQuery(db).exec(s);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
    return ok;
}

const char *const DataFileQuestion =
    ";\n Click \"Yes\" if you like to select Data File or else Click \"No\" to continue with default Data ?";

}  // namespace

class tst_companyFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    // Another program's database named as a company: refused, offered the
    // data-file choice, left as it was (no users table).
    void foreignDatabaseIsRefused()
    {
        TestEnv env;
        QString target, expected;
        const QString folder = env.path(QStringLiteral("restaurant"));
        QVERIFY(QDir().mkpath(folder));
        if (env.onPostgres()) {
            target = env.makeDatabase({QStringLiteral("create table bill (billno integer)")});
            QVERIFY(!target.isEmpty());
            Connection c = env.open(target);
            Connection::Target t;
            QVERIFY(Connection::resolve(target, env.dir(), &t, nullptr));
            expected = QStringLiteral("The database '%1' at %2:%3 is not a Velmar company database.")
                           .arg(t.database, t.host)
                           .arg(t.port);
        } else {
            target = folder + QStringLiteral("/restaurant.mdb");
            QVERIFY(makeForeignFile(target, {QStringLiteral("create table bill (billno integer)"),
                                             QStringLiteral("insert into bill values (7)")}));
            expected = QStringLiteral("The file '%1' is not a Velmar company database.").arg(target);
        }
        env.addCompany(QStringLiteral("Velmar Hotel"), target);
        const auto before = folderState(folder);

        env.dialogs.answer(Msg::Yes);  // choose a data file: the dialog is cancelled
        refusedLogin(env);
        QCOMPARE(env.dialogs.shown.first().text,
                 QStringLiteral("-2147467259  ") + expected + QLatin1String(DataFileQuestion));
        QCOMPARE(env.dialogs.shown.size(), 2);  // the question and the cancelled file dialog
        QCOMPARE(folderState(folder), before);
        Connection c = env.open(target);
        QVERIFY(!c.hasTable(QStringLiteral("loguser")));
        QCOMPARE(c.tables(), QStringList{QStringLiteral("bill")});
    }

    // A damaged company file: refused before the users table goes in. A
    // damaged table root is found at every login; a damaged page further in
    // is found by the whole-file check that follows a terminal which ended
    // without closing the company (its mark left beside the file).
    void damagedFileIsRefused_data()
    {
        QTest::addColumn<bool>("rootPage");
        QTest::addColumn<bool>("uncleanClose");
        QTest::newRow("table root") << true << false;
        QTest::newRow("last page, after a terminal ended without closing") << false << true;
    }
    void damagedFileIsRefused()
    {
        QFETCH(bool, rootPage);
        QFETCH(bool, uncleanClose);
        TestEnv env;
        if (env.onPostgres())
            QSKIP("a damaged file is SQLite's: the server keeps its own files");
        const QString folder = env.path(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(folder));
        const QString file = env.makeCompanyDatabaseFile(folder + QStringLiteral("/VELMarData.mdb"));
        int page = 0;
        {
            Connection c = env.open(file);
            QCOMPARE(c.scalar(QStringLiteral("pragma page_size")).toInt(), 4096);
            if (rootPage) {
                page = c.scalar(QStringLiteral("select rootpage from sqlite_master where name = 'checkin'")).toInt();
            } else {
                // Guest rows over many pages: the file's last page is one of
                // them, not one the first row leads to.
                QVERIFY(c.begin());
                for (int i = 1; i <= 400; ++i)
                    QCOMPARE(c.exec(QStringLiteral("insert into guest (CuName, GuestPref) values (?, ?)"),
                                    {QStringLiteral("Guest %1").arg(i), QString(200, QLatin1Char('x'))}),
                             1);
                QVERIFY(c.commit());
                page = c.scalar(QStringLiteral("pragma page_count")).toInt();
            }
        }
        QVERIFY(page > 1);
        QVERIFY(damagePage(file, page));
        if (uncleanClose) {
            QFile mark(file + QStringLiteral("-open-left"));
            QVERIFY(mark.open(QIODevice::WriteOnly) && mark.write("terminal 7 1234\n") > 0);
        }
        env.addCompany(QStringLiteral("Velmar Hotel"), file);
        const auto before = folderState(folder);

        env.dialogs.answer(Msg::Yes);
        refusedLogin(env);
        QCOMPARE(env.dialogs.shown.first().text,
                 QStringLiteral("-2147467259  The company file '%1' is damaged: restore it from a backup.").arg(file)
                     + QLatin1String(DataFileQuestion));
        QCOMPARE(folderState(folder), before);
    }

    // A sound company without its users table still gets it, with the
    // first super user.
    void soundCompanyGetsItsUsers()
    {
        TestEnv env;
        const QString db = env.makeReadyCompany();
        QPointer<frmLogon> w = logIn();
        QCOMPARE(env.dialogs.lastMessage(),
                 QStringLiteral("New User File Created with Default User ID VELMAR Password KWENDO"));
        QTRY_VERIFY(w.isNull());
        QVERIFY(env.ctx.gConn);
        QVERIFY(env.open(db).hasTable(QStringLiteral("loguser")));
    }

    // A company made before the tables added to the schema since (the
    // collections' ledger, the export claims) is a company: it opens, and
    // the login gives it its users.
    void olderCompanyOpens()
    {
        TestEnv env;
        const QString db = env.makeReadyCompany();
        QStringList added;
        for (const QString &t : companyTables())
            if (!requiredCompanyTables().contains(t))
                added << t;
        QCOMPARE(added, (QStringList{"CollectLog", "TallyPost", "PellanBatch"}));
        for (const QString &t : requiredCompanyTables())
            QVERIFY2(companyTables().contains(t), qPrintable(t));
        {
            Connection c = env.open(db);
            for (const QString &t : added)
                QVERIFY(TestEnv::dropTable(c, t));
        }
        QPointer<frmLogon> w = logIn();
        QTRY_VERIFY(w.isNull());
        QVERIFY(env.ctx.gConn);
        QVERIFY(env.open(db).hasTable(QStringLiteral("loguser")));
    }

    // A program folder that cannot be written: the company list (a WAL
    // file) cannot be read there, and the message names the folder.
    void readOnlyProgramFolder()
    {
        TestEnv env;
        if (env.onPostgres())
            QSKIP("the program folder's files are SQLite's");
        env.makeReadyCompany();
        const QString folder = env.dir();
        const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                         | QFile::WriteOther | QFile::ExeOther;
        for (const QFileInfo &fi : QDir(folder).entryInfoList(QDir::Files))
            QVERIFY(QFile::setPermissions(fi.filePath(), all));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther
                                                  | QFile::ExeOther));
        {
            AsOrdinaryUser user;
            if (!user.ok()) {
                QFile::setPermissions(folder, all);
                QSKIP("no ordinary user to run as");
            }
            QPointer<frmLogon> w = new frmLogon;
            w->show();
            QVERIFY(QTest::qWaitForWindowActive(w));
            QCoreApplication::processEvents();
            delete w;
        }
        QVERIFY(QFile::setPermissions(folder, all));
        QVERIFY(!env.dialogs.shown.isEmpty());
        QCOMPARE(env.dialogs.shown.first().text,
                 QStringLiteral("-2147467259  attempt to write a readonly database: the folder '%1' cannot be "
                                "written (the database keeps its journal files beside 'Company.mdb').")
                     .arg(folder));
    }
};

QTEST_MAIN(tst_companyFiles)
#include "tst_companyFiles.moc"
