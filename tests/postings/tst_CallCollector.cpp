// The call collection: the surcharge of a call, which calls become charges
// of an open stay, rows of callreg or nothing, the resume point, a second
// run, a failed run that leaves nothing, the ledger against a deleted charge
// and another path text, the errors of a missing or unset exchange file, and
// two terminals collecting from one file at once.

#include "CollectionFixture.h"
#include "data/Schema.h"
#include "db/Connection.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/TestEnv.h"
#include "fixtures/WindowTest.h"
#include "postings/CallCollector.h"
#include "postings/PostingWindows.h"
#include "shell/AppContext.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/WindowRegistry.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMutex>
#include <QTest>
#include <memory>

using namespace collection_fixture;

namespace {

const QString kCaptured = QStringLiteral(" Records Captured\r\n");

QString counts(int captured, int dumped)
{
    return QString::number(captured) + kCaptured + QString::number(dumped) + QStringLiteral(" Records Dumped");
}

Call call(int code, const QString &ext, double amount, const QVariant &type = QStringLiteral("N"),
          const QVariant &date = QStringLiteral("2026-03-11"))
{
    return {code, date, QStringLiteral("10:15:00"), ext, QStringLiteral("00:02:10"), QStringLiteral("0441234"),
            amount, type};
}

} // namespace

class tst_CallCollector : public QObject, WindowTest {
    Q_OBJECT

    // Logs in on a company with the rooms and stays of the fixture and the
    // surcharges 10 % (other calls) and 5 % (local calls).
    [[nodiscard]] bool login()
    {
        logIntoCompany();
        VERIFY_OR_FALSE(seedRoomsAndStays());
        env->writeIni("Options", "TelAddPerc", "10");
        env->writeIni("Options", "TelAddLPerc", "5");
        return !QTest::currentTestFailed();
    }

    // Runs "Collect Sonrik Data" of the main window (hidden; its action is
    // run as the menu runs it) with [Options] "EPABXFile".
    void runMenuItem()
    {
        if (!menu) {
            registerPostingWindows();
            showMainWindow();
            if (!menu)
                return;
        }
        QAction *item = menuItem("Collect Sonrik Data");
        QVERIFY2(item, "no Collect Sonrik Data item");
        QVERIFY(!item->isVisible());
        QCOMPARE(item->shortcut(), QKeySequence("F4"));
        menu->menHK_Click(int(menu->houseKeepingItems().indexOf(item)));
    }

    QStringList transRows()
    {
        return rows("select RegNo, Tdate, TTime, roomno, account, duration, calledno, Amount, OC_Code, fname, "
                    "VouchNo, status from trans order by OC_Code");
    }
    QStringList callregRows()
    {
        return rows("select regno, calldate, calltime, roomno, duration, calledno, Amount, OC_Code, fname "
                    "from callreg order by OC_Code");
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init() { newEnv(); }

    void cleanup() { endCase({.nothingUnanswered = true}); }

    void callCharge_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QVariant>("type");
        QTest::addColumn<QString>("perc");
        QTest::addColumn<QString>("lperc");
        QTest::addColumn<double>("expected");
        // 20 + 20 x 10 / 100 = 22; 20 + 20 x 5 / 100 = 21.
        QTest::newRow("other call at 10") << 20.0 << QVariant("N") << "10" << "5" << 22.0;
        QTest::newRow("'L' at 5") << 20.0 << QVariant("L") << "10" << "5" << 21.0;
        QTest::newRow("'l' at 5") << 20.0 << QVariant("l") << "10" << "5" << 21.0;
        QTest::newRow("Null type at 5") << 20.0 << QVariant() << "10" << "5" << 21.0;
        QTest::newRow("empty type at 5") << 20.0 << QVariant("") << "10" << "5" << 21.0;
        QTest::newRow("empty settings, other") << 20.0 << QVariant("N") << "" << "" << 20.0;
        QTest::newRow("empty settings, local") << 20.0 << QVariant("L") << "" << "" << 20.0;
        QTest::newRow("abc settings, other") << 20.0 << QVariant("N") << "abc" << "abc" << 20.0;
        QTest::newRow("abc settings, local") << 20.0 << QVariant("L") << "abc" << "abc" << 20.0;
        // 1.10 + 0.11 is 1.21 to the cent, not 1.2100000000000002.
        QTest::newRow("1.10 at 10") << 1.10 << QVariant("N") << "10" << "5" << 1.21;
        // To the paisa, halves away from zero: 0.35 + 0.0175 = 0.3675 -> 0.37;
        // 0.25 + 0.025 = 0.275 -> 0.28.
        QTest::newRow("0.35 at 5") << 0.35 << QVariant("L") << "10"
                                   << "5" << 0.37;
        QTest::newRow("half paisa") << 0.25 << QVariant("N") << "10"
                                    << "5" << 0.28;
    }

    void callCharge()
    {
        QFETCH(double, amount);
        QFETCH(QVariant, type);
        QFETCH(QString, perc);
        QFETCH(QString, lperc);
        QFETCH(double, expected);
        const double charged = CallCharge(amount, type, perc, lperc);
        QVERIFY2(charged == expected, qPrintable(QString::number(charged, 'g', 17)));
    }

    // Each kind of call with the row it gives; the counts; a second run
    // takes nothing.
    void callsBecomeChargesOrRegisterRows()
    {
        QVERIFY(login());
        const QString file = env->path("sonrik.mdb");
        QVERIFY(makeExchangeFile(file, {
                                           call(7, "101", 1.10),                 // trans 1.21
                                           call(1, "101", 20, "N"),              // trans 22
                                           call(2, "12", 20),                    // short: passed over
                                           call(3, " 12 ", 20),                  // short after trimming
                                           call(4, "102", 10, "L"),              // stay closed: callreg 10.5, named
                                           call(5, "101", 20, "N", QVariant()),  // no date: passed over
                                           call(6, "103", 30, QVariant()),       // no such room: callreg 31.5
                                           call(9, "101", 0.35, "L"),            // 0.3675: trans 0.37
                                           call(10, "102", 0.25, "N"),           // 0.275: callreg 0.28, named
                                       }));
        env->writeIni("Options", "EPABXFile", file);
        runMenuItem();
        const QString closed =
            ", extension 102: the stay of that time (Reg No. 46) is checked out: kept in the call register";
        QCOMPARE(env->dialogs.messages(),
                 QStringList{counts(3, 3) + "\r\n3 Records Skipped"
                             + "\r\nCall 2 (extension '12') skipped: extension shorter than 3 characters"
                             + "\r\nCall 3 (extension ' 12 ') skipped: extension shorter than 3 characters"
                             + "\r\nCall 4 of 11/03/2026 10:15" + closed + "\r\nCall 5 has no date: not collected"
                             + "\r\nCall 10 of 11/03/2026 10:15" + closed});
        QCOMPARE(transRows(),
                 QStringList({"45|2026-03-11|10:15:00|1|1|00:02:10|0441234|22|1|" + file + "|NULL|NULL",
                              "45|2026-03-11|10:15:00|1|1|00:02:10|0441234|1.21|7|" + file + "|NULL|NULL",
                              "45|2026-03-11|10:15:00|1|1|00:02:10|0441234|0.37|9|" + file + "|NULL|NULL"}));
        QCOMPARE(callregRows(), QStringList({"0|2026-03-11|10:15:00|102|00:02:10|0441234|10.5|4|" + file,
                                             "0|2026-03-11|10:15:00|103|00:02:10|0441234|31.5|6|" + file,
                                             "0|2026-03-11|10:15:00|102|00:02:10|0441234|0.28|10|" + file}));

        env->dialogs.clear();
        runMenuItem();
        QCOMPARE(env->dialogs.messages(), QStringList{counts(0, 0)});
        QCOMPARE(transRows().size(), 3);
        QCOMPARE(callregRows().size(), 3);

        // A new call after the last one is taken by the next run.
        QVERIFY(addCalls(file, {call(11, "101", 5, "L")}));
        env->dialogs.clear();
        runMenuItem();
        QCOMPARE(env->dialogs.messages(), QStringList{counts(1, 0)});
        QCOMPARE(scalar("select Amount from trans where OC_Code = 11").toDouble(), 5.25);
    }

    // A call goes to the stay that held its room when it was made; a call
    // of a time when the room had no open stay, or dated after today
    // (12/12/2026), goes to the register, named. Stay 45 is in room 101 from
    // 10/03 14:00.
    void callGoesToTheStayOfItsTime()
    {
        QVERIFY(login());
        const QString file = env->path("sonrik.mdb");
        const auto at = [](int code, const char *date, const char *time, double amount) {
            return Call{code, date, time, "101", "00:01:00", "0441", amount, "N"};
        };
        QVERIFY(makeExchangeFile(file, {at(1, "2026-03-10", "13:59:00", 10), at(2, "2026-03-10", "14:00:00", 20),
                                        at(3, "2026-12-13", "08:00:00", 30)}));
        env->writeIni("Options", "EPABXFile", file);
        runMenuItem();
        QCOMPARE(env->dialogs.messages(),
                 QStringList{counts(1, 2)
                             + "\r\nCall 1 of 10/03/2026 13:59, extension 101: the room had no open stay then: kept in "
                               "the call register"
                             + "\r\nCall 3 of 13/12/2026 08:00, extension 101: it is dated after today: kept in the "
                               "call register"});
        QCOMPARE(rows("select RegNo, OC_Code, Amount from trans"), QStringList{"45|2|22"});
        QCOMPARE(rows("select regno, OC_Code, Amount from callreg order by OC_Code"),
                 QStringList({"0|1|11", "0|3|33"}));
    }

    // Stay 45 being checked out at another terminal (its posting holds its
    // transaction): the collection waits for it and finds the stay closed;
    // the call goes to the register, named, and no charge is left open on
    // the closed stay.
    void checkOutMeanwhileKeepsTheCallInTheRegister()
    {
        QVERIFY(login());
        const QString file = env->path("sonrik.mdb");
        QVERIFY(makeExchangeFile(file, {call(7, "101", 20)}));
        QStringList failures;
        const CollectResult result = collectDuringCheckOut(
            db, env->dir(), 45,
            [&](Connection &conn) {
                return CallCollector(conn, env->dir(), env->clock.today()).collect(file, "10", "5");
            },
            &failures);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        QVERIFY2(result.ok, qPrintable(result.errorText()));
        QCOMPARE(result.messageText(), counts(0, 1)
                                           + "\r\nCall 7 of 11/03/2026 10:15, extension 101: the stay of that time "
                                             "(Reg No. 45) is checked out: kept in the call register");
        QCOMPARE(scalar("select count(*) from trans").toInt(), 0);
        QCOMPARE(rows("select regno, roomno, OC_Code, Amount from callreg"), QStringList{"0|101|7|22"});
    }

    void resumePoint_data()
    {
        QTest::addColumn<int>("inTrans");
        QTest::addColumn<int>("inCallreg");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("trans larger") << 9 << 5 << qint64(9);
        QTest::newRow("callreg larger") << 5 << 9 << qint64(9);
        QTest::newRow("only callreg") << 0 << 4 << qint64(4);
        QTest::newRow("neither") << 0 << 0 << qint64(0);
    }

    // The larger greatest record number of trans and callreg for the path
    // text; rows of another path do not count.
    void resumePoint()
    {
        QFETCH(int, inTrans);
        QFETCH(int, inCallreg);
        QFETCH(qint64, expected);
        QVERIFY(login());
        const QString file = env->path("sonrik.mdb");
        if (inTrans)
            QVERIFY(seed::charge({.stay = 45, .account = 1, .amount = 1, .callCode = inTrans, .file = file}));
        if (inCallreg)
            exec("insert into callreg (regno, Amount, OC_Code, fname) values (0, 1, ?, ?)", {inCallreg, file});
        QVERIFY(seed::charge({.stay = 45, .account = 1, .amount = 1, .callCode = 50, .file = env->path("other.mdb")}));
        exec("insert into callreg (regno, Amount, OC_Code, fname) values (0, 1, 60, ?)", {env->path("other.mdb")});
        CallCollector collector(*app().gConn, env->dir(), env->clock.today());
        DbError e;
        QCOMPARE(collector.resumePoint(file, &e), expected);
        QVERIFY(!e.isError());
    }

    // An insert refused part-way: the error box, nothing written; the next
    // run takes every call once, those before the failure included.
    void failedRunLeavesNothing()
    {
        QVERIFY(login());
        const QString file = env->path("sonrik.mdb");
        QVERIFY(
            makeExchangeFile(file, {call(3, "101", 10), call(1, "101", 20), call(2, "103", 30), call(4, "103", 5)}));
        env->writeIni("Options", "EPABXFile", file);
        refuseCompanyInsert("callreg", "OC_Code", 4);
        runMenuItem();
        QCOMPARE(env->dialogs.messages().size(), 1);
        QVERIFY2(env->dialogs.lastMessage().contains("insert refused by the test"), qPrintable(env->dialogs.lastMessage()));
        QCOMPARE(scalar("select count(*) from trans").toInt(), 0);
        QCOMPARE(scalar("select count(*) from callreg").toInt(), 0);
        QCOMPARE(scalar("select count(*) from CollectLog").toInt(), 0);

        dropRefusal("callreg");
        env->dialogs.clear();
        runMenuItem();
        QCOMPARE(env->dialogs.messages(), QStringList{counts(2, 2)});
        QCOMPARE(rows("select OC_Code from trans order by OC_Code"), QStringList({"1", "3"}));
        QCOMPARE(rows("select OC_Code from callreg order by OC_Code"), QStringList({"2", "4"}));
    }

    // The ledger keeps a call from coming back: after its charge was
    // deleted (the resume point drops), and when the same file is named by
    // another path text, a quote in it included.
    void takenCallsNeverComeBack()
    {
        QVERIFY(login());
        QVERIFY(QDir(env->dir()).mkpath("o'brien"));
        const QString file = env->path("o'brien/sonrik.mdb");
        QVERIFY(makeExchangeFile(file, {call(1, "101", 20), call(2, "101", 10), call(3, "103", 10)}));
        env->writeIni("Options", "EPABXFile", file);
        runMenuItem();
        QCOMPARE(env->dialogs.messages(), QStringList{counts(2, 1)});

        exec("delete from trans where OC_Code = 2");
        env->dialogs.clear();
        runMenuItem();
        QCOMPARE(env->dialogs.messages(), QStringList{counts(0, 0)});
        QCOMPARE(scalar("select count(*) from trans where OC_Code = 2").toInt(), 0);

        // Relative to the program folder, with a detour, and through a link.
        QVERIFY(QFile::link(file, env->path("linked.mdb")));
        for (const QString &other : {QStringLiteral("o'brien/../o'brien/./sonrik.mdb"), env->path("linked.mdb")}) {
            env->writeIni("Options", "EPABXFile", other);
            env->dialogs.clear();
            runMenuItem();
            const QString taken = QStringLiteral(" of 11/03/2026 10:15 looks already collected: not charged");
            QCOMPARE(env->dialogs.messages(), QStringList{counts(0, 0) + "\r\n3 Records Skipped\r\nCall 1" + taken
                                                          + "\r\nCall 2" + taken + "\r\nCall 3" + taken});
        }
        QCOMPARE(scalar("select count(*) from trans").toInt(), 1);
        QCOMPARE(scalar("select count(*) from callreg").toInt(), 1);
        QCOMPARE(rows("select Kind, Source, ItemNo from CollectLog order by ItemNo"),
                 QStringList({"CALL|" + file + "|1", "CALL|" + file + "|2", "CALL|" + file + "|3"}));
    }

    void errors_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("says");
        QTest::newRow("missing file") << "no-such.mdb" << "no-such.mdb";
        QTest::newRow("empty EPABXFile") << "" << "EPABXFile";
        QTest::newRow("not a database") << "Velmar.ini" << "Velmar.ini";
        QTest::newRow("no call table") << "empty.mdb" << "Sonrik";
    }

    // What failed, in one box of number and description; nothing written.
    void errors()
    {
        QFETCH(QString, setting);
        QFETCH(QString, says);
        QVERIFY(login());
        QVERIFY(runOnFile(env->path("empty.mdb"), QStringList{"create table action (RoomNo varchar(25))"}));
        env->writeIni("Options", "EPABXFile", setting);
        runMenuItem();
        QCOMPARE(env->dialogs.messages().size(), 1);
        const QString box = env->dialogs.lastMessage();
        QVERIFY2(box.contains(says) && box.contains(QRegularExpression("^-?\\d+  ")), qPrintable(box));
        QCOMPARE(scalar("select count(*) from trans").toInt(), 0);
        QCOMPARE(scalar("select count(*) from callreg").toInt(), 0);
    }

    // A company database made before the ledger existed gets it when it is
    // opened; the ledger tells sources apart by their exact text.
    void ledgerAddedToAnOlderDatabase()
    {
        QVERIFY(login());
        QString error;
        QVERIFY2(TestEnv::dropTable(*app().gConn, "CollectLog", &error), qPrintable(error));
        QVERIFY(!app().gConn->hasTable("CollectLog"));
        DbError opened;
        QVERIFY2(openCompanyDatabase(*app().gConn, &opened), qPrintable(opened.description));
        const QString file = env->path("sonrik.mdb");
        QVERIFY(makeExchangeFile(file, {call(1, "101", 20)}));
        CallCollector collector(*app().gConn, env->dir(), env->clock.today());
        const CollectResult r = collector.collect(file, "10", "5");
        QVERIFY2(r.ok, qPrintable(r.errorText()));
        QCOMPARE(r.captured + r.dumped * 100, 1);
        QVERIFY(app().gConn->hasTable("CollectLog"));
        bool isNew = false;
        DbError e;
        QVERIFY(CollectLog::Claim(*app().gConn, "BILL", "Korvo", 1, &isNew, &e));
        QVERIFY(isNew);
        QVERIFY(CollectLog::Claim(*app().gConn, "BILL", "Korvo", 1, &isNew, &e));
        QVERIFY(!isNew);
        QVERIFY(CollectLog::Claim(*app().gConn, "BILL", "korvo", 1, &isNew, &e));
        QVERIFY(isNew);
    }

    // Two terminals collect from one file at once: each call lands in
    // exactly one row, and their counts add up to the calls.
    void twoTerminalsAtOnce()
    {
        QVERIFY(login());
        const QString file = env->path("sonrik.mdb");
        QList<Call> calls;
        for (int i = 1; i <= 30; ++i)
            calls << call(i, i % 3 ? "101" : "103", i);
        QVERIFY(makeExchangeFile(file, calls));
        for (int round = 0; round < 3; ++round) {
            exec("delete from trans");
            exec("delete from callreg");
            exec("delete from CollectLog");
            QMutex mutex;
            QList<CollectResult> results;
            std::vector<std::function<void()>> jobs;
            for (int t = 0; t < 2; ++t) {
                jobs.emplace_back([&] {
                    Connection conn(db, env->dir());
                    if (!conn.open())
                        return;
                    const CollectResult r =
                        CallCollector(conn, env->dir(), env->clock.today()).collect(file, "10", "5");
                    QMutexLocker lock(&mutex);
                    results << r;
                });
            }
            runTogether(jobs);
            QCOMPARE(results.size(), 2);
            QVERIFY2(results[0].ok && results[1].ok, qPrintable(results[0].errorText() + results[1].errorText()));
            QCOMPARE(results[0].captured + results[1].captured, 20);
            QCOMPARE(results[0].dumped + results[1].dumped, 10);
            QCOMPARE(scalar("select count(*) from trans").toInt(), 20);
            QCOMPARE(scalar("select count(distinct OC_Code) from trans").toInt(), 20);
            QCOMPARE(scalar("select count(*) from callreg").toInt(), 10);
            QCOMPARE(scalar("select count(*) from trans t, callreg c where t.OC_Code = c.OC_Code").toInt(), 0);
        }
    }
};

QTEST_MAIN(tst_CallCollector)
#include "tst_CallCollector.moc"
