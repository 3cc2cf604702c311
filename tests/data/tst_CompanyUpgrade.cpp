// A company database made by an older version is brought to the current
// schema when it is opened: the tables added since, the ledger's ItemKey and
// the views as this version defines them; once, when two terminals open it
// at the same moment; never on a database the open refuses, and all or
// nothing.

#include "data/Schema.h"
#include "db/Connection.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/TestEnv.h"
#include "shell/frmLogon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QLineEdit>
#include <QMutex>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// PendingBills as it stood before a receipt with allocation lines counted
// through them only: every receipt naming the stay is taken off its bill,
// and its allocation lines once more.
const char *const OldPendingBills =
    "SELECT b.billno AS BillNo, b.regno AS RegNo, ci.customer AS Customer, "
    "CAST(ROUND(CAST(b.total - COALESCE(r.received, 0) - COALESCE(a.allocated, 0) AS NUMERIC), 2) "
    "AS DOUBLE PRECISION) AS xDueAmount "
    "FROM (SELECT billno, regno, "
    "SUM(COALESCE(amount, 0) + COALESCE(lt, 0)) AS total "
    "FROM checkout GROUP BY billno, regno) b "
    "LEFT JOIN (SELECT RegNo, SUM(COALESCE(Amount, 0)) AS received "
    "FROM rcpt GROUP BY RegNo) r ON r.RegNo = b.regno "
    "LEFT JOIN (SELECT rcptno, regno, SUM(COALESCE(amount, 0)) AS allocated "
    "FROM rcpt1 GROUP BY rcptno, regno) a "
    "ON a.rcptno = b.billno AND a.regno = b.regno "
    "LEFT JOIN checkin ci ON ci.CInCode = b.regno";

QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class tst_CompanyUpgrade : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    QString db;

    // The logged-in connection's database made as an older version left it:
    // the old PendingBills, no export claims, a ledger without ItemKey that
    // holds one row, undone bills without their last day's percentage.
    // Bill 12 of stay 7 is 1340; receipt 96 names stay 7 and allocates 1000
    // to bill 12 and 40 to bill 14 of stay 8 (500).
    void makeOlder()
    {
        QString error;
        QVERIFY2(TestEnv::dropTable(*app().gConn, "TallyPost", &error), qPrintable(error));
        QVERIFY2(TestEnv::dropTable(*app().gConn, "PellanBatch", &error), qPrintable(error));
        QVERIFY2(TestEnv::dropTable(*app().gConn, "CollectLog", &error), qPrintable(error));
        exec("create table CollectLog (Kind TEXT, Source TEXT, ItemNo BIGINT)");
        exec("create unique index ix_collectlog_kind_source_itemno on CollectLog (Kind, Source, ItemNo)");
        exec("insert into CollectLog values ('CALL', '/data/calls.mdb', 77)");
        exec("drop view PendingBills");
        exec(QStringLiteral("create view PendingBills as ") + QLatin1String(OldPendingBills));
        exec("insert into DelCheckOut (coutcode, regno, billno, amount, UndoNo) values (1, 7, 11, 900, 1)");
        exec("alter table DelCheckOut drop column LastDayPct");
        app().gConn->dialect().forgetColumns();
    }

    void seedBills()
    {
        exec("insert into customer (Cucode, Cuname) values (5, 'Lake Travels')");
        for (int stay : {7, 8})
            exec("insert into checkin (CInCode, RegNo, roomno, status, cname, Cdate, CTime, persons, customer) "
                 "values (?, ?, 1, '1', 'Guest', ?, ?, 1, 5)",
                 {stay, QString::number(stay), app().gConn->bindDate(QDate(2024, 3, 1)),
                  app().gConn->bindTime(QTime(9, 0))});
        const QList<QVariantList> lines = {{7, 12, 0, 1000, 100}, {7, 12, 3, 200, 0}, {7, 12, -1, 40, 0},
                                           {8, 14, 0, 500, 0}};
        for (const QVariantList &l : lines)
            exec("insert into checkout (regno, billno, coutdate, couttime, days, tcode, vouchno, cdate, account, "
                 "amount, lt) values (?, ?, ?, ?, 2, 0, 'x', ?, ?, ?, ?)",
                 {l[0], l[1], app().gConn->bindDate(QDate(2024, 3, 3)), app().gConn->bindTime(QTime(11, 0)),
                  app().gConn->bindDate(QDate(2024, 3, 1)), l[2], l[3], l[4]});
        exec("insert into rcpt (Rcode, RegNo, Amount) values (96, 7, 1040)");
        exec("insert into rcpt1 (rcode, rcptno, regno, amount) values (96, 12, 7, 1000), (96, 14, 8, 40)");
    }

    static double due(Connection &conn, int bill)
    {
        DbError e;
        const QVariant v = conn.scalar(QStringLiteral("select xDueAmount from PendingBills where BillNo = ?"), {bill}, &e);
        if (e.isError())
            qWarning() << e.description;
        return v.isNull() ? -99999 : v.toDouble();
    }

    // What an upgraded database holds: the current PendingBills, the claim
    // tables with their unique keys, the ledger with ItemKey (the old row
    // kept, its key empty) and its unique key over it.
    static void checkUpgraded(Connection &conn)
    {
        QCOMPARE(due(conn, 12), 340.0);   // 1340 - 1000 allocated
        QCOMPARE(due(conn, 14), 460.0);   // 500 - 40
        DbError e;
        QCOMPARE(conn.exec("insert into TallyPost (Kind, VoucherNo) values ('B', 12)", {}, &e), 1);
        QVERIFY(conn.exec("insert into TallyPost (Kind, VoucherNo) values ('B', 12)", {}, &e) < 0);
        QCOMPARE(conn.exec("insert into PellanBatch (BatchNo, coutcode) values (1, 5)", {}, &e), 1);
        QVERIFY(conn.exec("insert into PellanBatch (BatchNo, coutcode) values (2, 5)", {}, &e) < 0);
        QCOMPARE(conn.scalar("select Source || '|' || ItemNo || '|' || ItemKey from CollectLog").toString(),
                 QStringLiteral("/data/calls.mdb|77|"));
        QCOMPARE(conn.exec("insert into CollectLog (Kind, Source, ItemNo, ItemKey) values ('CALL', '/data/calls.mdb', "
                           "77, '2026-03-11|101')",
                           {}, &e),
                 1);
        QVERIFY(conn.exec("insert into CollectLog (Kind, Source, ItemNo, ItemKey) values ('CALL', '/data/calls.mdb', "
                          "77, '2026-03-11|101')",
                          {}, &e)
                < 0);
        // The undone bills keep their last day's percentage; an old copy has none.
        DbError read;
        QVERIFY(conn.scalar("select LastDayPct from DelCheckOut where regno = 7", {}, &read).isNull());
        QVERIFY2(!read.isError(), qPrintable(read.description));
        QCOMPARE(conn.exec("insert into DelCheckOut (coutcode, regno, billno, amount, UndoNo, LastDayPct) "
                           "values (2, 8, 13, 500, 2, 75)",
                           {}, &read),
                 1);
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        env = std::make_unique<TestEnv>();
        db = env->makeReadyCompany();
        QVERIFY(!db.isEmpty());
        env->loginAs(db);
        seedBills();
        makeOlder();
        // The old view takes receipt 96 off bill 12 twice: 1340 - 1040 - 1000.
        QCOMPARE(due(*app().gConn, 12), -700.0);
    }
    void cleanup() { env.reset(); }

    // The login opens the older company and upgrades it: the allocated
    // receipt counts once.
    void loginUpgradesAnOlderCompany()
    {
        app().gConn.reset();
        auto *w = new frmLogon;
        QPointer<frmLogon> guard(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto *uid = w->findChild<QLineEdit *>(QStringLiteral("txtUID"));
        auto *pwd = w->findChild<QLineEdit *>(QStringLiteral("txtPWD"));
        QVERIFY(uid && pwd);
        QTest::keyClicks(uid, QStringLiteral("VELMAR"));
        QTest::keyClicks(pwd, QStringLiteral("KWENDO"));
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(env->dialogs.messages(),
                 QStringList{QStringLiteral("New User File Created with Default User ID VELMAR Password KWENDO")});
        QVERIFY(app().gConn && app().gConn->isOpen());
        checkUpgraded(*app().gConn);

        // Opened again, a current database is left as it is.
        DbError e;
        Connection again(db, env->dir());
        QVERIFY2(openCompanyDatabase(again, &e), qPrintable(e.description));
        QCOMPARE(due(again, 12), 340.0);
        QCOMPARE(again.scalar("select count(*) from TallyPost").toInt(), 1);
    }

    // Terminals opening the older company at the same moment: each opens
    // it, and it is upgraded once.
    void terminalsOpenAnOlderCompanyAtOnce()
    {
        app().gConn->close();
        for (int round = 0; round < 3; ++round) {
            if (round > 0) {
                env->loginAs(db);
                makeOlder();
                app().gConn->close();
            }
            QMutex mutex;
            QStringList failures;
            std::vector<std::function<void()>> jobs;
            for (int t = 0; t < 4; ++t)
                jobs.emplace_back([&] {
                    Connection conn(db, env->dir());
                    DbError e;
                    if (!openCompanyDatabase(conn, &e)) {
                        QMutexLocker lock(&mutex);
                        failures << e.description;
                    }
                });
            runTogether(jobs);
            QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
            env->loginAs(db);
            checkUpgraded(*app().gConn);
        }
    }

    // A database the open refuses is not changed: here one that lacks a
    // table every company has (on SQLite the file stays byte for byte as it
    // was).
    void refusedCompanyIsNotUpgraded()
    {
        exec("drop table dname");
        app().gConn->close();
        const QByteArray before = env->onPostgres() ? QByteArray() : digest(db);
        Connection conn(db, env->dir());
        DbError e;
        QVERIFY(!openCompanyDatabase(conn, &e));
        QVERIFY2(e.description.contains("is not a Velmar company database"), qPrintable(e.description));
        if (!env->onPostgres())
            QCOMPARE(digest(db), before);
        env->loginAs(db);
        QCOMPARE(due(*app().gConn, 12), -700.0);
        QVERIFY(!app().gConn->hasTable("TallyPost"));
    }

    // An upgrade that fails half-way leaves the database as it was and
    // refuses the company with the reason: here an index of another table
    // holds the name the new PellanBatch's index takes.
    void failedUpgradeChangesNothing()
    {
        exec("create index ix_pellanbatch_batchno on rcpt (Amount)");
        app().gConn->close();
        Connection conn(db, env->dir());
        DbError e;
        QVERIFY(!openCompanyDatabase(conn, &e));
        QVERIFY(e.cannotOpen());
        QVERIFY2(e.description.startsWith("The company database could not be brought up to date with this version "
                                          "of Velmar: "),
                 qPrintable(e.description));
        QVERIFY2(e.description.contains("ix_pellanbatch_batchno", Qt::CaseInsensitive), qPrintable(e.description));
        QVERIFY(!conn.isOpen());
        env->loginAs(db);
        QCOMPARE(due(*app().gConn, 12), -700.0);
        QVERIFY(!app().gConn->hasTable("TallyPost"));
        QVERIFY(!app().gConn->hasTable("PellanBatch"));
        QVERIFY(app().gConn->scalar("select count(*) from CollectLog where ItemKey = ''").isNull());
    }
};

QTEST_MAIN(tst_CompanyUpgrade)
#include "tst_CompanyUpgrade.moc"
