// The copy of a period's bills into a Pellan database (a SQLite file with
// `trans`, `trans1` and `entype` 'S', prefix "S/", lastno 15, one earlier
// voucher of record 99), the company on the test's engine.
//
// Accounts: tariff 500, other income 600, luxury tax 700. Parties 1 and 2
// have Pellan codes 1001 and 1002, party 3 has none. Bill 45 (party 1) of
// 10/12/2026: tariff 1000 with tax 100 and a telephone charge of 80.
#include "PellanFixture.h"
#include "data/Schema.h"
#include "db/Connection.h"
#include "export/PellanExport.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"

#include "db/RecordSet.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QSqlQuery>

class tst_PellanExport : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    QString cs;

    Connection &conn() { return *app().gConn; }

    [[nodiscard]] bool line(int regno, int billno, int day, int account, double amount, double lt)
    {
        const QDate date(2026, 12, day);
        VERIFY_OR_FALSE(
            seed::bill({.stay = regno,
                        .number = billno,
                        .date = date,
                        .time = QTime(11, 0),
                        .days = 1,
                        .lines = {{.tcode = 0, .date = date, .account = account, .amount = amount, .lt = lt}}}));
        return !QTest::currentTestFailed();
    }
    [[nodiscard]] bool stay(int key, int party)
    {
        return seed::openStay({.key = key, .arrival = QDate(2026, 12, 1), .room = 1, .party = party, .guest = "Guest"});
    }
    bool run(const QString &from, const QString &to)
    {
        return PellanExport(conn(), env->dir(), env->dialogs).Run(from, to);
    }

    QStringList pellan(const QString &sql) { return pellanRun(*env, sql); }
    QStringList pellanState()
    {
        return pellan("select 'T', entype, recno, tdate, vouch_no, accode from trans order by recno, tdate")
            + pellan("select 'L', ref, accode, amount, dr_cr, bnarrat from trans1 order by ref, dr_cr desc, accode")
            + pellan("select 'E', lastno, prefix from entype");
    }
    void pellanExec(const QString &sql) { QCOMPARE(pellanRun(*env, sql), QStringList()); }
    QString marks() { return scalar("select sum(coalesce(PellanPosted, 0)) || '/' || count(*) from checkout").toString(); }

    // A trigger that refuses an update of the bill lines' export marks
    // matching the condition.
    void refuseMarks(const QString &name, const QString &condition)
    {
        if (env->onPostgres()) {
            exec(QString("create function %1() returns trigger as $$ begin if %2 then raise exception '%1'; end if; "
                         "return new; end $$ language plpgsql")
                     .arg(name, condition));
            exec(QString("create trigger %1 before update on checkout for each row execute function %1()").arg(name));
        } else {
            exec(QString("create trigger %1 before update of PellanPosted on checkout when %2 "
                         "begin select raise(abort, '%1'); end")
                     .arg(name, condition));
        }
    }
    // A trigger that keeps the company from releasing claimed lines, as a
    // terminal that stops before it releases them.
    void keepClaims(const QString &name)
    {
        if (env->onPostgres()) {
            exec(QString("create function %1() returns trigger as $$ begin raise exception '%1'; end $$ "
                         "language plpgsql")
                     .arg(name));
            exec(
                QString("create trigger %1 before delete on PellanBatch for each row execute function %1()").arg(name));
        } else {
            exec(QString("create trigger %1 before delete on PellanBatch begin select raise(abort, '%1'); end")
                     .arg(name));
        }
    }
    void dropTrigger(const QString &name, const QString &table = "checkout")
    {
        if (table != "checkout") {
            exec(env->onPostgres() ? QString("drop trigger %1 on %2").arg(name, table)
                                   : QString("drop trigger %1").arg(name));
            return;
        }
        exec(env->onPostgres() ? QString("drop trigger %1 on checkout").arg(name) : QString("drop trigger %1").arg(name));
    }
    const QStringList oneDayState = {"T,S,99,2026-11-30,S/15,500", "T,S,100,2026-12-10,S/16,500",
                                     "L,100,1001,1180,DR,Bill No.  45", "L,100,600,80,CR,NULL",
                                     "L,100,700,100,CR,NULL", "E,16,S/"};

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        env = std::make_unique<TestEnv>();
        cs = env->makeReadyCompany();
        env->loginAs(cs);
        makePellanFile(*env);
        QVERIFY(seed::room({.code = 1}));
        QVERIFY(seed::party({.code = 1, .name = "Ravi Traders", .pellanCode = 1001}));
        QVERIFY(seed::party({.code = 2, .name = "Hill View", .pellanCode = 1002}));
        QVERIFY(seed::party({.code = 3, .name = "Walk In", .pellanCode = QVariant()}));
        QVERIFY(stay(10, 1));
        QVERIFY(line(10, 45, 10, 0, 1000, 100));
        QVERIFY(line(10, 45, 10, 1, 80, 0));
    }
    void cleanup() { env.reset(); }

    void oneDay()
    {
        QVERIFY(run("10/12/2026", "10/12/2026"));
        QCOMPARE(env->dialogs.messages(), QStringList{"Update sucessfull"});
        QCOMPARE(pellanState(), QStringList({"T,S,99,2026-11-30,S/15,500", "T,S,100,2026-12-10,S/16,500",
                                             "L,100,1001,1180,DR,Bill No.  45", "L,100,600,80,CR,NULL",
                                             "L,100,700,100,CR,NULL", "E,16,S/"}));
        QCOMPARE(marks(), QString("2/2"));
        // The work rows of the connection, numbered.
        std::unique_ptr<RecordSet> work = conn().query(
            "select cbaccount, account, amount, dr_cr, bnarrat, recno, vouch_no from tmppellan order by dr_cr desc, cbaccount");
        QVERIFY(work);
        QCOMPARE(work->recordCount(), 3);
        QStringList first;
        for (const QVariant &v : work->rows().first())
            first << v.toString();
        QCOMPARE(first, QStringList({"1001", "500", "1180", "DR", "Bill No.  45", "100", "S/16"}));

        // Again: nothing left to copy.
        env->dialogs.clear();
        QVERIFY(!run("10/12/2026", "10/12/2026"));
        QCOMPARE(env->dialogs.messages(), QStringList{"No records found..."});
        QCOMPARE(pellanState().size(), 6);
    }

    // Day 11: a tariff-only bill of party 2 (no credit rows). Day 12: a bill
    // with a half to round (20.5 goes to 20, 999.5 + 20.5 = 1020) and a bill
    // of 0 that is numbered but not copied. One voucher per day.
    void threeDays()
    {
        QVERIFY(stay(11, 2));
        QVERIFY(stay(12, 1));
        QVERIFY(stay(13, 2));
        QVERIFY(line(11, 46, 11, 0, 500, 0));
        QVERIFY(line(12, 47, 12, 0, 999.5, 0));
        QVERIFY(line(12, 47, 12, 2, 20.5, 0));
        QVERIFY(line(13, 48, 12, 4, 0, 0));
        QVERIFY(run("10/12/2026", "12/12/2026"));
        QCOMPARE(pellanState(),
                 QStringList({"T,S,99,2026-11-30,S/15,500", "T,S,100,2026-12-10,S/16,500", "T,S,101,2026-12-11,S/17,500",
                              "T,S,102,2026-12-12,S/18,500", "L,100,1001,1180,DR,Bill No.  45", "L,100,600,80,CR,NULL",
                              "L,100,700,100,CR,NULL", "L,101,1002,500,DR,Bill No.  46", "L,102,1001,1020,DR,Bill No.  47",
                              "L,102,600,20,CR,NULL", "E,18,S/"}));
        QCOMPARE(marks(), QString("6/6"));

        // A later bill of the same period: only it is copied.
        QVERIFY(stay(14, 2));
        QVERIFY(line(14, 49, 11, 0, 300, 30));
        QVERIFY(run("10/12/2026", "12/12/2026"));
        const QStringList after = pellanState();
        QVERIFY(after.contains("T,S,103,2026-12-11,S/19,500"));
        QVERIFY(after.contains("L,103,1002,330,DR,Bill No.  49"));
        QVERIFY(after.contains("L,103,700,30,CR,NULL"));
        QCOMPARE(after.filter("Bill No.").size(), 4);
        QCOMPARE(after.last(), QString("E,19,S/"));
    }

    void failuresLeaveBothUnchanged_data()
    {
        QTest::addColumn<QString>("setup");   // company statement or "pellan:" statement
        QTest::addColumn<QString>("ini");     // key=value in section Pellan
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("message");  // prefix
        QTest::newRow("party without code") << "insert into checkin (CInCode, RegNo, roomno, customer) values (20, '20', 1, 3)"
                                            << "" << "10/12/2026" << "Some of the accounts are not defined with Pellan Code";
        QTest::newRow("account key 0") << "" << "LTAccount=0" << "10/12/2026"
                                       << "Some of the accounts are not defined with Pellan Code";
        QTest::newRow("after the headers") << "pellan:drop table trans1" << "" << "10/12/2026" << "-2147217900  ";
        QTest::newRow("no type S") << "pellan:delete from entype" << "" << "10/12/2026" << "3021  ";
        QTest::newRow("empty file key") << "" << "PellanDataFile=" << "10/12/2026" << "The Pellan database is not set";
        QTest::newRow("missing file") << "" << "PellanDataFile=/nonexistent/Pellan.mdb" << "10/12/2026"
                                      << "The Pellan database \"/nonexistent/Pellan.mdb\" does not exist.";
        QTest::newRow("empty account") << "" << "TariffAccount=" << "10/12/2026"
                                       << "The Pellan account \"TariffAccount\" (section \"Pellan\") is \"\", not a number.";
        QTest::newRow("account not a number") << "" << "OtherIncomeAccount=60O" << "10/12/2026"
                                              << "The Pellan account \"OtherIncomeAccount\"";
        QTest::newRow("date") << "" << "" << "31/13/2026" << "Date From \"31/13/2026\" is not a date";
        QTest::newRow("nothing in the period") << "" << "" << "01/11/2026" << "No records found...";
    }
    void failuresLeaveBothUnchanged()
    {
        QFETCH(QString, setup);
        QFETCH(QString, ini);
        QFETCH(QString, from);
        QFETCH(QString, message);
        if (setup.startsWith("pellan:"))
            pellanExec(setup.mid(7));
        else if (!setup.isEmpty()) {
            exec(setup);
            QVERIFY(line(20, 50, 10, 0, 400, 0));
        }
        if (!ini.isEmpty())
            env->writeIni("Pellan", ini.section('=', 0, 0), ini.section('=', 1));
        const QStringList before = pellanState();
        const QString marksBefore = marks();
        QVERIFY(!run(from, from == "01/11/2026" ? "02/11/2026" : "10/12/2026"));
        QCOMPARE(env->dialogs.messages().size(), 1);
        QVERIFY2(env->dialogs.lastMessage().startsWith(message), qPrintable(env->dialogs.lastMessage()));
        QCOMPARE(pellanState(), before);
        QCOMPARE(marks(), marksBefore);
        QVERIFY(marks().startsWith("0/"));
        QVERIFY(!QFile::exists("/nonexistent/Pellan.mdb"));
    }

    // Pellan refuses the export at its commit: its account master lacks the
    // luxury-tax account 700 (a deferred key). A trigger keeps the company
    // from clearing export marks, standing in for a terminal that stops
    // right after Pellan's refusal: no bill may be marked exported before
    // Pellan holds it. With account 700 added the day goes once.
    void pellanRefusalMarksNothing()
    {
        pellanExec("create table acmast (code numeric primary key); insert into acmast values (1001); "
                   "insert into acmast values (600); drop table trans1; "
                   "create table trans1 (ref numeric, accode numeric references acmast (code) deferrable initially deferred, "
                   "amount numeric, dr_cr text, bnarrat text)");
        refuseMarks("keep_marks", "new.PellanPosted = 0 and old.PellanPosted = 1");
        QVERIFY(!run("10/12/2026", "10/12/2026"));
        QCOMPARE(env->dialogs.messages().size(), 1);
        QVERIFY2(env->dialogs.lastMessage().contains("FOREIGN KEY", Qt::CaseInsensitive), qPrintable(env->dialogs.lastMessage()));
        QCOMPARE(pellanState(), oneDayState.mid(0, 1) + QStringList{"E,15,S/"});
        QCOMPARE(marks(), QString("0/2"));
        QCOMPARE(scalar("select count(*) from PellanBatch").toInt(), 0);

        pellanExec("insert into acmast values (700)");
        env->dialogs.clear();
        QVERIFY(run("10/12/2026", "10/12/2026"));
        QCOMPARE(env->dialogs.messages(), QStringList{"Update sucessfull"});
        QCOMPARE(pellanState(), oneDayState);
        QCOMPARE(marks(), QString("2/2"));
    }

    // The company refuses the marks after Pellan committed (a trigger,
    // standing in for a terminal that stops there): Pellan holds the day's
    // voucher and export batch 1, the bill stays unmarked. The next export
    // finds batch 1 in Pellan and only marks the bill: nothing is copied
    // twice.
    void repeatAfterPellanCommitOnlyMarks()
    {
        refuseMarks("refuse_marks", "new.PellanPosted = 1");
        QVERIFY(!run("10/12/2026", "10/12/2026"));
        QCOMPARE(env->dialogs.messages().size(), 1);
        QVERIFY2(env->dialogs.lastMessage().startsWith(
                     "The bills went to Pellan as export batch 1 but could not be marked exported here: "),
                 qPrintable(env->dialogs.lastMessage()));
        QVERIFY(env->dialogs.lastMessage().endsWith(". The next export marks them."));
        QCOMPARE(pellanState(), oneDayState);
        QCOMPARE(pellan("select BatchNo from ExportBatch"), QStringList{"1"});
        QCOMPARE(marks(), QString("0/2"));

        dropTrigger("refuse_marks");
        env->dialogs.clear();
        QVERIFY(!run("10/12/2026", "10/12/2026"));
        QCOMPARE(env->dialogs.messages(),
                 QStringList{"The bills of export batch 1 were already in Pellan: they are now marked exported."});
        QCOMPARE(pellanState(), oneDayState);
        QCOMPARE(marks(), QString("2/2"));
    }

    // A terminal stopped after claiming bill 45 for batch 7 and before
    // Pellan committed: Pellan lacks batch 7, so the next export releases
    // the claim and copies the bill, once, in its own batch.
    void claimPellanNeverGotIsExportedAgain()
    {
        exec("insert into PellanBatch (BatchNo, coutcode) select 7, coutcode from checkout");
        QVERIFY(run("10/12/2026", "10/12/2026"));
        QCOMPARE(env->dialogs.messages(), QStringList{"Update sucessfull"});
        QCOMPARE(pellanState(), oneDayState);
        QCOMPARE(marks(), QString("2/2"));
        QCOMPARE(pellan("select BatchNo from ExportBatch"), QStringList{"1"});
        QCOMPARE(scalar("select min(BatchNo) || '/' || max(BatchNo) || '/' || count(*) from PellanBatch").toString(),
                 QString("1/1/2"));
    }

    // Two companies in one program folder share the Pellan database. A's
    // export stops after claiming bill 45 as its batch 1, before Pellan's
    // commit (Pellan refuses A's line, and the claim is not released: a
    // terminal that stops there). Company B, on its own connection,
    // exports its bill 70 as its own batch 1, which Pellan commits. A's
    // next export does not take B's batch for its own: it releases its
    // claim and copies bill 45, once.
    void anotherCompanysBatchIsNotOurs()
    {
        const QString trans1 = "create table trans1 (ref numeric, accode numeric%1, amount numeric, dr_cr text, "
                               "bnarrat text)";
        pellanExec("drop table trans1; " + trans1.arg(" check (accode <> 1001)"));
        keepClaims("keep_claim");
        QVERIFY(!run("10/12/2026", "10/12/2026"));
        QVERIFY2(env->dialogs.lastMessage().endsWith("; the next export releases them."),
                 qPrintable(env->dialogs.lastMessage()));
        QCOMPARE(scalar("select min(BatchNo) || '/' || max(BatchNo) || '/' || count(*) from PellanBatch").toString(),
                 QString("1/1/2"));
        pellanExec("drop table trans1; " + trans1.arg(""));
        dropTrigger("keep_claim", "PellanBatch");

        const QString hotelB = env->makeCompanyDatabase("HotelB.mdb");
        env->loginAs(hotelB);
        QVERIFY(seed::room({.code = 1}));
        QVERIFY(seed::party({.code = 1, .name = "Lake Tours", .pellanCode = 2001}));
        QVERIFY(stay(20, 1));
        QVERIFY(line(20, 70, 10, 0, 300, 0));
        env->loginAs(cs);
        Connection b(hotelB, env->dir());
        QVERIFY(b.open());
        FakeDialogs shownB;
        QVERIFY(PellanExport(b, env->dir(), shownB).Run("10/12/2026", "10/12/2026"));
        QCOMPARE(shownB.messages(), QStringList{"Update sucessfull"});
        QCOMPARE(pellan("select BatchNo from ExportBatch"), QStringList{"1"});

        env->dialogs.clear();
        QVERIFY(run("10/12/2026", "10/12/2026"));
        QCOMPARE(env->dialogs.messages(), QStringList{"Update sucessfull"});
        QCOMPARE(pellan("select accode, amount, bnarrat from trans1 where dr_cr = 'DR' order by bnarrat"),
                 QStringList({"1001,1180,Bill No.  45", "2001,300,Bill No.  70"}));
        QCOMPARE(pellan("select BatchNo from ExportBatch order by BatchNo"), QStringList({"1", "2"}));
        QCOMPARE(marks(), QString("2/2"));
    }

    // A company database and a Pellan database from before batches had an
    // identity: both get the column when used, and a batch claimed then is
    // settled by its number among Pellan's batches without one (here
    // Pellan holds batch 1: bill 45 is only marked). The next batch carries
    // its identity on both sides.
    void olderDatabasesGetTheBatchIdentity()
    {
        exec("drop table PellanBatch");
        exec("create table PellanBatch (BatchNo integer, coutcode integer)");
        exec("insert into PellanBatch (BatchNo, coutcode) select 1, coutcode from checkout");
        pellanExec(
            "create table ExportBatch (BatchNo bigint not null primary key); insert into ExportBatch values (1)");
        DbError opened;
        QVERIFY2(openCompanyDatabase(conn(), &opened), qPrintable(opened.description));
        QCOMPARE(scalar("select count(*) from PellanBatch where BatchId is null").toInt(), 2);

        QVERIFY(stay(11, 2));
        QVERIFY(line(11, 46, 11, 0, 500, 0));
        QVERIFY(run("10/12/2026", "11/12/2026"));
        QCOMPARE(env->dialogs.messages(),
                 QStringList({"The bills of export batch 1 were already in Pellan: they are now marked exported.",
                              "Update sucessfull"}));
        QCOMPARE(pellan("select bnarrat from trans1 where dr_cr = 'DR'"), QStringList{"Bill No.  46"});
        QCOMPARE(marks(), QString("3/3"));
        const QString id = scalar("select BatchId from PellanBatch where BatchNo = 2").toString();
        QCOMPARE(id.size(), 36);
        QCOMPARE(pellan("select BatchNo, BatchId from ExportBatch order by BatchNo"),
                 QStringList({"1,NULL", "2," + id}));
    }

    // Two terminals at once: the same period copies each bill once; two
    // periods take distinct numbers.
    // Another terminal undoes bill 45 while the export runs: the export
    // waits for the undo's hold on the bill's lines, then finds nothing to
    // copy; Pellan is left as it was and no line is claimed.
    void exportWaitsForAnUndoInFlight()
    {
        Connection desk2(cs, env->dir());
        QVERIFY(desk2.open());
        Transaction undo(desk2);
        QVERIFY(undo.isActive());
        DbError e;
        QVERIFY2(desk2.exec("update checkout set Posted = Posted where regno = 10", {}, &e) == 2,
                 qPrintable(e.description));
        QVERIFY2(desk2.exec("delete from checkout where regno = 10", {}, &e) == 2, qPrintable(e.description));
        const QStringList before = pellanState();
        bool exported = true;
        QStringList shown;
        const QString dir = env->dir();
        QThread *terminal = QThread::create([&] {
            Connection c(cs, dir);
            FakeDialogs dialogs;
            exported = c.open() && PellanExport(c, dir, dialogs).Run("10/12/2026", "10/12/2026");
            shown = dialogs.messages();
        });
        terminal->start();
        QVERIFY(!terminal->wait(1500));
        QVERIFY2(undo.commit(&e), qPrintable(e.description));
        QVERIFY(terminal->wait(20000));
        delete terminal;
        QVERIFY(!exported);
        QCOMPARE(shown, QStringList{"No records found..."});
        QCOMPARE(pellanState(), before);
        QCOMPARE(scalar("select count(*) from PellanBatch").toInt(), 0);
    }

    void twoExportsAtOnce()
    {
        QVERIFY(stay(11, 2));
        QVERIFY(line(11, 46, 11, 0, 500, 0));
        const QString dir = env->dir();
        const auto together = [&](const QString &a, const QString &b) {
            bool results[2] = {};
            const QString days[2] = {a, b};
            runTogether({[&] {
                             Connection c(cs, dir);
                             FakeDialogs dialogs;
                             results[0] = c.open() && PellanExport(c, dir, dialogs).Run(days[0], days[0]);
                         },
                         [&] {
                             Connection c(cs, dir);
                             FakeDialogs dialogs;
                             results[1] = c.open() && PellanExport(c, dir, dialogs).Run(days[1], days[1]);
                         }});
            return int(results[0]) + int(results[1]);
        };
        QCOMPARE(together("10/12/2026", "11/12/2026"), 2);
        QStringList state = pellanState();
        QCOMPARE(state.filter(QRegularExpression("^T,S,10[01],")).size(), 2);
        QVERIFY(state.contains("E,17,S/"));
        QVERIFY(state.filter("S/16").size() == 1 && state.filter("S/17").size() == 1);

        QVERIFY(stay(12, 1));
        QVERIFY(line(12, 47, 12, 0, 700, 0));
        QCOMPARE(together("12/12/2026", "12/12/2026"), 1);
        state = pellanState();
        QCOMPARE(state.filter("Bill No.  47").size(), 1);
        QVERIFY(state.contains("E,18,S/"));
        QCOMPARE(marks(), QString("4/4"));
    }
};

QTEST_MAIN(tst_PellanExport)
#include "tst_PellanExport.moc"
