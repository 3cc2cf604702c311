// The restaurant collection and the check-out capture: which bills become
// charges of an open stay, rows of restreg or nothing, their totals, the mark
// on every bill read, the room filter, a refused company insert and a
// refused mark, the errors of a database that cannot be read with the next
// one still collected, the menu's four settings, two terminals at once, and
// "Cap Korvo" at check-out through to the bill.

#include "checkout/CaptureRestaurantBills.h"
#include "checkout/CheckoutWindows.h"
#include "checkout/frmCheckOut.h"
#include "CollectionFixture.h"
#include "data/Schema.h"
#include "db/Connection.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/TestEnv.h"
#include "fixtures/WindowTest.h"
#include "postings/PostingWindows.h"
#include "postings/RestaurantCollector.h"
#include "postings/RestaurantDatabase.h"
#include "report/ReportLayout.h"
#include "shell/AppContext.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/WindowRegistry.h"

#include <QAction>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace collection_fixture;

namespace {

QString counts(int captured, int dumped)
{
    return QString::number(captured) + QStringLiteral(" Records Captured\r\n") + QString::number(dumped)
           + QStringLiteral(" Records Dumped");
}

// The lines naming the bills of kBills() passed over: bill 0 has no number,
// the tables "12" and " 12 " have fewer than three characters (trimmed).
const QString kBill0 = QStringLiteral("Bill 0 (table '101') skipped: no bill number");
const QString kBill3 = QStringLiteral("Bill 3 (table '12') skipped: table name shorter than 3 characters");
const QString kBill4 = QStringLiteral("Bill 4 (table ' 12 ') skipped: table name shorter than 3 characters");
// Bill 2 of table 102: the stay that held room 102 then (46) is checked out.
const QString kBill2 = QStringLiteral(
    "Bill 2 of 11/03/2026 13:30, table 102: the stay of that time (Reg No. 46) is checked out: not collected");

// The box of a run: its counts, then what it passed over, named.
QString said(int captured, int dumped, const QStringList &skipped, const QStringList &notes = {})
{
    QString text = counts(captured, dumped);
    if (!skipped.isEmpty())
        text += QStringLiteral("\r\n%1 Records Skipped").arg(skipped.size());
    for (const QString &line : skipped + notes)
        text += QStringLiteral("\r\n") + line;
    return text;
}

BillRow row(const QVariant &billNo, int table, const QVariant &amount, const QVariant &amount1 = 0,
            const QVariant &stax = 0, const QVariant &disc = 0, const QVariant &posted = QVariant())
{
    return {billNo, QStringLiteral("2026-03-11"), QStringLiteral("13:30:00"), table, amount, amount1, stax, disc,
            posted};
}

// Tables: 1 "101" (open stay 45), 2 "102" (stay closed), 3 "12", 4 " 12 ",
// 5 "101 " (with its blank), 6 "103" (no such room).
const QList<QPair<int, QString>> kTables = {{1, "101"}, {2, "102"}, {3, "12"}, {4, " 12 "}, {5, "101 "}, {6, "103"}};

// Bills, worked by hand:
//   1: 101, 100 + 20 + 5 - 10 = 115              -> trans
//   2: 102, 50 with stax Null (counts 0) = 50    -> nothing, not marked (its stay is checked out)
//   3: "12"                                      -> nothing
//   4: " 12 " (two characters trimmed)           -> nothing
//   5: "101 " (three with the blank; no room)    -> restreg "101 "
//   0: 101, bill number 0                        -> nothing
//   7: 101, two rows 10.105 + 20.20 = 30.305     -> trans 30.31 (to the paisa)
//   8: 101, a row flagged Null (40), one 0 (60)  -> two trans rows
//   9: 101, taken before (flag 1)                -> never read
//  10: 103 (no such room), all stax Null, 12.125 -> restreg "103" 12.13
QList<BillRow> kBills()
{
    return {row(1, 1, 100, 20, 5, 10),
            row(2, 2, 50, 0, QVariant(), 0),
            row(3, 3, 10),
            row(4, 4, 10),
            row(5, 5, 25),
            row(0, 1, 99),
            row(7, 1, 10.105),
            row(7, 1, 20.20),
            row(8, 1, 40, 0, 0, 0, QVariant()),
            row(8, 1, 60, 0, 0, 0, 0),
            row(9, 1, 77, 0, 0, 0, 1),
            row(10, 6, 12.125, 0, QVariant(), 0)};
}

int unmarked(const QString &file)
{
    Connection c(file);
    if (!c.open())
        return -1;
    return c.scalar("select count(*) from bill where PostedVelmar is null or PostedVelmar = 0").toInt();
}

} // namespace

class tst_RestaurantCollector : public QObject, WindowTest {
    Q_OBJECT

    [[nodiscard]] bool login()
    {
        logIntoCompany({.userId = "CLERK"});
        VERIFY_OR_FALSE(seedRoomsAndStays());
        return !QTest::currentTestFailed();
    }

    QString korvo(const QString &name = QStringLiteral("korvo.mdb"))
    {
        const QString file = env->path(name);
        if (!makeRestaurantFile(file, kTables, kBills(), {1}))
            return QString();
        return file;
    }

    // "Collect Korvo Data" (F5) of the House Keeping menu.
    void runMenuItem()
    {
        if (!menu) {
            registerPostingWindows();
            showMainWindow();
            if (!menu)
                return;
        }
        menu->applyActivation();
        QAction *item = menuItem("Collect Korvo Data");
        QVERIFY2(item, "no Collect Korvo Data item");
        QVERIFY(item->isEnabled());
        QCOMPARE(item->shortcut(), QKeySequence("F5"));
        item->trigger();
    }

    static QStringList transRows()
    {
        return rows("select RegNo, Tdate, TTime, roomno, account, Amount, RC_Code, fname, VouchNo, status "
                    "from trans where account = 2 order by RC_Code, Amount");
    }
    static QStringList restregRows()
    {
        return rows("select regno, bdate, btime, roomno, Amount, RC_Code, fname from restreg order by RC_Code");
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init() { newEnv(); }

    void cleanup() { endCase({.nothingUnanswered = true}); }

    // Every kind of bill with the rows it gives and the mark on every bill
    // read; a second run takes nothing.
    void billsBecomeChargesOrRegisterRows()
    {
        QVERIFY(login());
        const QString file = korvo();
        QVERIFY(!file.isEmpty());
        env->writeIni("DataBase", "KorvoDSN", file);
        runMenuItem();
        QCOMPARE(env->dialogs.messages(), QStringList{said(4, 2, {kBill0, kBill2, kBill3, kBill4})});
        const QString tail = "|2026-03-11|13:30:00|1|2|";
        QCOMPARE(
            transRows(),
            QStringList({"45" + tail + "115|1|" + file + "|NULL|NULL", "45" + tail + "30.31|7|" + file + "|NULL|NULL",
                         "45" + tail + "40|8|" + file + "|NULL|NULL", "45" + tail + "60|8|" + file + "|NULL|NULL"}));
        QCOMPARE(restregRows(), QStringList({"0|2026-03-11|13:30:00|101 |25|5|" + file,
                                             "0|2026-03-11|13:30:00|103|12.13|10|" + file}));
        QCOMPARE(unmarked(file), 1);

        // Bill 2 waits in the restaurant and is named again.
        env->dialogs.clear();
        runMenuItem();
        QCOMPARE(env->dialogs.messages(), QStringList{said(0, 0, {kBill2})});
        QCOMPARE(transRows().size(), 4);
        QCOMPARE(restregRows().size(), 2);
        // Bill 9 was taken before: never read, never written.
        QCOMPARE(scalar("select count(*) from CollectLog where ItemNo = 9").toInt(), 0);
    }

    // The room filter reads only the bills of that room's table.
    void captureReadsOnlyTheRoom()
    {
        QVERIFY(login());
        const QString file = korvo();
        QVERIFY(RestaurantCollector::Capture(file, "101"));
        QCOMPARE(env->dialogs.messages(), QStringList{said(4, 0, {kBill0})});
        QCOMPARE(scalar("select count(*) from restreg").toInt(), 0);
        // The rows of 2, 3, 4, 5 and 10 wait for their own tables.
        QCOMPARE(unmarked(file), 5);
        QList<RestaurantDatabase::PendingBill> left;
        QVERIFY(RestaurantDatabase(file, env->dir()).readPending(&left));
        QStringList numbers;
        for (const auto &b : left)
            numbers << QString::number(b.number()) + ":" + b.tableNo;
        QCOMPARE(numbers, QStringList({"2:102", "3:12", "4: 12 ", "5:101 ", "10:103"}));

        // A room named with fewer than three characters gets nothing; its
        // bills are marked.
        env->dialogs.clear();
        QVERIFY(RestaurantCollector::Capture(file, "12"));
        QCOMPARE(env->dialogs.messages(), QStringList{said(0, 0, {kBill3})});
        QCOMPARE(unmarked(file), 4);
    }

    // A bill goes to the stay that held its room when it was made; a bill
    // of a time when the room had no open stay, of a stay checked out since,
    // or dated after today (12/12/2026) is named and stays in the
    // restaurant. Room 104: stay 50 in from 01/03 09:00, its bill posted on
    // 05/03 11:00; stay 57 in from 12/03 12:00. Room 101: stay 45 in from
    // 10/03 14:00.
    void billGoesToTheStayOfItsTime()
    {
        QVERIFY(login());
        QVERIFY(seed::room({.code = 4, .group = 1, .capacity = 2, .flag = "O"}));
        QVERIFY(seed::openStay({.key = 50,
                                .arrival = QDate(2026, 3, 1),
                                .arrivalTime = QTime(9, 0),
                                .room = 4,
                                .party = 0,
                                .guest = "Old Guest",
                                .persons = 1,
                                .rate = 900,
                                .status = "50"}));
        QVERIFY(seed::bill(
            {.stay = 50,
             .number = 3,
             .date = QDate(2026, 3, 5),
             .time = QTime(11, 0),
             .lines = {{.tcode = 0, .voucher = "Tariff", .date = QDate(2026, 3, 1), .account = 0, .amount = 900}}}));
        QVERIFY(seed::openStay({.key = 57,
                                .arrival = QDate(2026, 3, 12),
                                .arrivalTime = QTime(12, 0),
                                .room = 4,
                                .party = 0,
                                .guest = "New Guest",
                                .persons = 1,
                                .rate = 900}));
        const QString file = env->path("times.mdb");
        QVERIFY(makeRestaurantFile(file, {{1, "101"}, {4, "104"}},
                                   {{21, "2026-03-04", "20:00:00", 4, 21, 0, 0, 0, QVariant()},
                                    {22, "2026-03-10", "21:00:00", 4, 22, 0, 0, 0, QVariant()},
                                    {23, "2026-03-12", "11:59:00", 4, 23, 0, 0, 0, QVariant()},
                                    {24, "2026-03-12", "12:00:00", 4, 24, 0, 0, 0, QVariant()},
                                    {25, "2026-12-13", "08:00:00", 4, 25, 0, 0, 0, QVariant()},
                                    {26, "2026-03-10", "13:59:00", 1, 26, 0, 0, 0, QVariant()},
                                    {27, "2026-03-10", "14:00:00", 1, 27, 0, 0, 0, QVariant()}}));
        QVERIFY(RestaurantCollector::Collect(file));
        const QString none = QStringLiteral(": the room had no open stay then: not collected");
        QCOMPARE(env->dialogs.messages(),
                 QStringList{said(2, 0,
                                  {"Bill 21 of 04/03/2026 20:00, table 104: the stay of that time (Reg No. 50) is "
                                   "checked out: not collected",
                                   "Bill 22 of 10/03/2026 21:00, table 104" + none,
                                   "Bill 23 of 12/03/2026 11:59, table 104" + none,
                                   "Bill 25 of 13/12/2026 08:00, table 104: it is dated after today: not collected",
                                   "Bill 26 of 10/03/2026 13:59, table 101" + none})});
        QCOMPARE(rows("select RegNo, roomno, Tdate, TTime, Amount, RC_Code from trans order by RC_Code"),
                 QStringList({"57|4|2026-03-12|12:00:00|24|24", "45|1|2026-03-10|14:00:00|27|27"}));
        QCOMPARE(scalar("select count(*) from restreg").toInt(), 0);
        QCOMPARE(unmarked(file), 5);
        QCOMPARE(scalar("select count(*) from CollectLog").toInt(), 2);
    }

    // The capture marks only the bills it took: room 104's bill of the same
    // number and day stays for room 104's own collection.
    void captureMarksOnlyTheRoomsBills()
    {
        QVERIFY(login());
        QVERIFY(seed::room({.code = 4, .group = 1, .capacity = 2, .flag = "O"}));
        QVERIFY(seed::openStay({.key = 47,
                                .arrival = QDate(2026, 3, 10),
                                .arrivalTime = QTime(9, 0),
                                .room = 4,
                                .party = 0,
                                .guest = "Dev",
                                .persons = 1,
                                .rate = 900}));
        const QString file = env->path("same.mdb");
        QVERIFY(makeRestaurantFile(file, {{1, "101"}, {4, "104"}}, {row(5, 1, 70), row(5, 4, 400)}));
        QVERIFY(RestaurantCollector::Capture(file, "101"));
        QCOMPARE(env->dialogs.messages(), QStringList{counts(1, 0)});
        QCOMPARE(unmarked(file), 1);
        env->dialogs.clear();
        QVERIFY(RestaurantCollector::Collect(file));
        QCOMPARE(env->dialogs.messages(), QStringList{counts(1, 0)});
        QCOMPARE(rows("select RegNo, Amount, RC_Code from trans order by RegNo"), QStringList({"45|70|5", "47|400|5"}));
        QCOMPARE(unmarked(file), 0);
    }

    // Stay 45 being checked out at another terminal (its posting holds its
    // transaction): the collection waits for it, finds the stay closed and
    // leaves the bill in the restaurant, named; no charge is left open on
    // the closed stay.
    void checkOutMeanwhileLeavesTheBillPending()
    {
        QVERIFY(login());
        const QString file = env->path("late.mdb");
        QVERIFY(makeRestaurantFile(file, {{1, "101"}}, {row(7, 1, 321)}));
        QStringList failures;
        const CollectResult result = collectDuringCheckOut(
            db, env->dir(), 45,
            [&](Connection &conn) { return RestaurantCollector(conn, env->dir(), env->clock.today()).collect(file); },
            &failures);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        QVERIFY2(result.ok, qPrintable(result.errorText()));
        QCOMPARE(result.messageText(),
                 said(0, 0,
                      {"Bill 7 of 11/03/2026 13:30, table 101: the stay of that time (Reg No. 45) is checked out: "
                       "not collected"}));
        QCOMPARE(scalar("select count(*) from trans").toInt(), 0);
        QCOMPARE(scalar("select count(*) from restreg").toInt(), 0);
        QCOMPARE(scalar("select count(*) from CollectLog").toInt(), 0);
        QCOMPARE(unmarked(file), 1);
    }

    // A refused company insert: the error box, nothing written, nothing
    // marked; the next run takes everything, once.
    void refusedInsertWritesAndMarksNothing()
    {
        QVERIFY(login());
        const QString file = korvo();
        refuseCompanyInsert("restreg", "RC_Code", 10);
        QVERIFY(!RestaurantCollector::Collect(file));
        QCOMPARE(env->dialogs.messages().size(), 1);
        QVERIFY2(env->dialogs.lastMessage().contains("insert refused by the test"),
                 qPrintable(env->dialogs.lastMessage()));
        QCOMPARE(scalar("select count(*) from trans where account = 2").toInt(), 0);
        QCOMPARE(scalar("select count(*) from restreg").toInt(), 0);
        QCOMPARE(scalar("select count(*) from CollectLog").toInt(), 0);
        QCOMPARE(unmarked(file), 11);

        dropRefusal("restreg");
        env->dialogs.clear();
        QVERIFY(RestaurantCollector::Collect(file));
        QCOMPARE(env->dialogs.messages(), QStringList{said(4, 2, {kBill0, kBill2, kBill3, kBill4})});
        QCOMPARE(scalar("select count(*) from trans where account = 2").toInt(), 4);
        QCOMPARE(scalar("select count(*) from restreg").toInt(), 2);
        QCOMPARE(unmarked(file), 1);
    }

    // A refused mark: the charges stand and the box says why; the next run
    // writes nothing more and marks.
    void refusedMarkIsFinishedByTheNextRun()
    {
        QVERIFY(login());
        const QString file = korvo();
        QVERIFY(runOnFile(file, QStringList{"CREATE TRIGGER refuse_mark BEFORE UPDATE ON bill WHEN NEW.BillNo = 7 "
                                            "BEGIN SELECT RAISE(ABORT, 'mark refused by the test'); END"}));
        QVERIFY(!RestaurantCollector::Collect(file));
        QCOMPARE(env->dialogs.messages().size(), 1);
        QVERIFY2(env->dialogs.lastMessage().contains("mark refused by the test"),
                 qPrintable(env->dialogs.lastMessage()));
        QCOMPARE(scalar("select count(*) from trans where account = 2").toInt(), 4);
        QCOMPARE(scalar("select count(*) from restreg").toInt(), 2);
        QCOMPARE(unmarked(file), 11);

        QVERIFY(runOnFile(file, QStringList{"DROP TRIGGER refuse_mark"}));
        env->dialogs.clear();
        // The bills passed over were not marked either: read and named again;
        // those taken are named as such and not charged twice.
        QVERIFY(RestaurantCollector::Collect(file));
        const auto taken = [](int bill) {
            return QStringLiteral("Bill %1 of 11/03/2026 13:30 looks already collected: not charged").arg(bill);
        };
        QCOMPARE(env->dialogs.messages(),
                 QStringList{
                     said(0, 0, {kBill0, taken(1), kBill2, kBill3, kBill4, taken(5), taken(7), taken(8), taken(10)})});
        QCOMPARE(scalar("select count(*) from trans where account = 2").toInt(), 4);
        QCOMPARE(scalar("select count(*) from restreg").toInt(), 2);
        QCOMPARE(unmarked(file), 1);
    }

    void menuRunsEachDatabase_data()
    {
        QTest::addColumn<QString>("first");   // KorvoDSN
        QTest::addColumn<QString>("says");    // what the first box says ("" no box)
        QTest::newRow("KorvoDSN empty") << "" << "Cannot find Valid Korvo Connection String";
        QTest::newRow("missing file") << "no-such-korvo.mdb" << "no-such-korvo.mdb";
        QTest::newRow("unknown data source") << "DSN=NoSuchKorvo" << "NoSuchKorvo";
        QTest::newRow("no restaurant tables") << "empty.mdb" << "bill";
    }

    // The first database fails (or is not set): its box says so, nothing
    // is written from it, and "KorvoDSN1" is still collected.
    void menuRunsEachDatabase()
    {
        QFETCH(QString, first);
        QFETCH(QString, says);
        QVERIFY(login());
        QVERIFY(runOnFile(env->path("empty.mdb"), QStringList{"create table other (x integer)"}));
        const QString file = korvo();
        env->writeIni("DataBase", "KorvoDSN", first);
        env->writeIni("DataBase", "KorvoDSN1", file);
        runMenuItem();
        const QStringList shown = env->dialogs.messages();
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown.first().contains(says), qPrintable(shown.first()));
        if (!first.isEmpty())
            QVERIFY2(shown.first().contains(QRegularExpression("^-?\\d+  ")), qPrintable(shown.first()));
        QCOMPARE(shown.last(), said(4, 2, {kBill0, kBill2, kBill3, kBill4}));
        QCOMPARE(scalar("select count(*) from trans where account = 2 and fname = ?", {file}).toInt(), 4);
        QCOMPARE(scalar("select count(*) from trans where account = 2").toInt(), 4);
    }

    // A restaurant that starts its numbering again: its new bills 1 are
    // charged although an old bill 1 was taken, also one of the same day and
    // table at another time; the old one, still unmarked (its mark failed),
    // is named and not charged twice. A bill is its number with its date,
    // time and table.
    void restartedNumberingIsChargedOnce()
    {
        QVERIFY(login());
        const QString file = env->path("restart.mdb");
        QVERIFY(makeRestaurantFile(file, kTables, {{1, "2026-03-11", "10:00:00", 1, 105, 0, 0, 0, QVariant()}}));
        QVERIFY(RestaurantCollector::Collect(file));
        QCOMPARE(env->dialogs.messages(), QStringList{counts(1, 0)});
        // The old bill 1 left unmarked; new bills 1 of 11/03 for table 101 at
        // 20:00 (60) and 13:00 (250 + 12.50 service tax = 262.50), and for
        // table 103 (no such room: 80).
        QVERIFY(
            runOnFile(file, {{"update bill set PostedVelmar = 0", {}},
                             {"insert into bill values (1, '2026-03-11', '20:00:00', 1, 60, 0, 0, 0, NULL)", {}},
                             {"insert into bill values (1, '2026-03-11', '13:00:00', 1, 250, 0, 12.5, 0, NULL)", {}},
                             {"insert into bill values (1, '2026-03-11', '13:05:00', 6, 80, 0, 0, 0, NULL)", {}}}));
        env->dialogs.clear();
        QVERIFY(RestaurantCollector::Collect(file));
        QCOMPARE(env->dialogs.messages(),
                 QStringList{said(2, 1, {"Bill 1 of 11/03/2026 10:00 looks already collected: not charged"})});
        QCOMPARE(rows("select RegNo, TTime, Amount, RC_Code from trans order by TTime"),
                 QStringList({"45|10:00:00|105|1", "45|13:00:00|262.5|1", "45|20:00:00|60|1"}));
        QCOMPARE(restregRows(), QStringList{"0|2026-03-11|13:05:00|103|80|1|" + file});
        QCOMPARE(unmarked(file), 0);
        QCOMPARE(rows("select ItemNo, ItemKey from CollectLog order by ItemKey"),
                 QStringList({"1|2026-03-11T10:00:00|101", "1|2026-03-11T13:00:00|101", "1|2026-03-11T13:05:00|103",
                              "1|2026-03-11T20:00:00|101"}));
        env->dialogs.clear();
        QVERIFY(RestaurantCollector::Collect(file));
        QCOMPARE(env->dialogs.messages(), QStringList{counts(0, 0)});
        QCOMPARE(scalar("select count(*) from trans").toInt(), 3);
    }

    // A bill without a date would never be billed and be closed at
    // check-out: it is neither charged nor marked, and each run names it.
    // Bill 13 has a dated row (30) and one without a date (5): the dated
    // one is charged and marked, the other stays.
    void undatedBillIsNamedAndLeft()
    {
        QVERIFY(login());
        const QString file = env->path("undated.mdb");
        QVERIFY(makeRestaurantFile(file, kTables,
                                   {{11, QVariant(), "13:00:00", 1, 40, 0, 0, 0, QVariant()},
                                    {12, "2026-03-11", "13:00:00", 1, 20, 0, 0, 0, QVariant()},
                                    {13, "2026-03-11", "14:00:00", 1, 30, 0, 0, 0, QVariant()},
                                    {13, QVariant(), "14:00:00", 1, 5, 0, 0, 0, QVariant()}}));
        const QStringList notes{"Bill 11 of the restaurant has no date: not collected",
                                "Bill 13 of the restaurant has no date: not collected"};
        QVERIFY(RestaurantCollector::Collect(file));
        QCOMPARE(env->dialogs.messages(), QStringList{said(2, 0, notes)});
        QCOMPARE(rows("select RC_Code, Amount, Tdate from trans order by RC_Code"),
                 QStringList({"12|20|2026-03-11", "13|30|2026-03-11"}));
        QCOMPARE(scalar("select count(*) from trans where Tdate is null").toInt(), 0);
        QCOMPARE(unmarked(file), 2);
        QCOMPARE(scalar("select count(*) from CollectLog where ItemNo = 11").toInt(), 0);
        env->dialogs.clear();
        QVERIFY(RestaurantCollector::Collect(file));
        QCOMPARE(env->dialogs.messages(), QStringList{said(0, 0, notes)});
        QCOMPARE(scalar("select count(*) from trans").toInt(), 2);
    }

    // A company database whose ledger was made before it kept the bill's
    // date, time and table: opening the company gives the ledger its
    // ItemKey, the first run keys the old rows: each old row keeps marking
    // the bill it took (found by its charge, its deleted charge or its
    // restreg row), a row whose bill cannot be told marks its number (or, keyed
    // by date and table, every bill of them), and new bills of old numbers
    // are charged. The bills it holds are named.
    void olderLedgerIsUpgraded()
    {
        QVERIFY(login());
        const QString file = env->path("older.mdb");
        exec("drop table CollectLog");
        exec("create table CollectLog (Kind TEXT, Source TEXT, ItemNo BIGINT)");
        exec("create unique index ix_collectlog_kind_source_itemno on CollectLog (Kind, Source, ItemNo)");
        exec("insert into CollectLog values ('BILL', ?, 1), ('BILL', ?, 2), ('BILL', ?, 3), ('BILL', ?, 4), "
             "('CALL', '/data/calls.mdb', 77)",
             {file, file, file, file});
        // What the old runs wrote: bill 1 charged on 01/03 20:00 to room 101,
        // bill 2 charged on 02/03 (no time) and deleted since, bill 3 for
        // table 103 in restreg; the charge of bill 4 is gone without a copy.
        QVERIFY(seed::charge({.date = QDate(2026, 3, 1),
                              .time = QTime(20, 0),
                              .stay = 45,
                              .room = 1,
                              .account = 2,
                              .amount = 100,
                              .billCode = 1,
                              .file = file}));
        exec("insert into DelTrans (Tcode, RegNo, Tdate, roomno, account, Amount, RC_Code, fname) "
             "values (900, 45, ?, 1, 2, 55, 2, ?)",
             {app().gConn->bindDate(QDate(2026, 3, 2)), file});
        exec("insert into restreg (regno, bdate, btime, roomno, Amount, RC_Code, fname) values (0, ?, ?, '103', 12, 3, ?)",
             {app().gConn->bindDate(QDate(2026, 3, 3)), app().gConn->bindTime(QTime(9, 0)), file});
        DbError opened;
        QVERIFY2(openCompanyDatabase(*app().gConn, &opened), qPrintable(opened.description));
        // Keyed by date and table, before the time was part of the key: bill
        // 6 charged on 11/03 09:00; bill 7's charge gone without a copy.
        exec("insert into CollectLog (Kind, Source, ItemNo, ItemKey) values ('BILL', ?, 6, '2026-03-11|101'), "
             "('BILL', ?, 7, '2026-03-11|101')",
             {file, file});
        QVERIFY(seed::charge({.date = QDate(2026, 3, 11),
                              .time = QTime(9, 0),
                              .stay = 45,
                              .room = 1,
                              .account = 2,
                              .amount = 66,
                              .billCode = 6,
                              .file = file}));
        // In the restaurant, unmarked: the old bills 1, 2, 3, 6 and 7 again
        // (their marks failed), new bills 1 and 5, bill 4 of 11/03, and a new
        // bill 6 of the same day and table at 21:00.
        QVERIFY(makeRestaurantFile(file, kTables,
                                   {{1, "2026-03-01", "20:00:00", 1, 100, 0, 0, 0, QVariant()},
                                    {2, "2026-03-02", "20:00:00", 1, 55, 0, 0, 0, QVariant()},
                                    {3, "2026-03-03", "09:00:00", 6, 12, 0, 0, 0, QVariant()},
                                    {1, "2026-03-11", "12:00:00", 1, 70, 0, 0, 0, QVariant()},
                                    {4, "2026-03-11", "12:30:00", 1, 44, 0, 0, 0, QVariant()},
                                    {5, "2026-03-11", "13:00:00", 1, 90, 0, 0, 0, QVariant()},
                                    {6, "2026-03-11", "09:00:00", 1, 66, 0, 0, 0, QVariant()},
                                    {6, "2026-03-11", "21:00:00", 1, 33, 0, 0, 0, QVariant()},
                                    {7, "2026-03-11", "15:00:00", 1, 77, 0, 0, 0, QVariant()}}));
        QVERIFY(RestaurantCollector::Collect(file));
        const QString taken = QStringLiteral(" looks already collected: not charged");
        QCOMPARE(env->dialogs.messages(),
                 QStringList{said(3, 0,
                                  {"Bill 1 of 01/03/2026 20:00" + taken, "Bill 2 of 02/03/2026 20:00" + taken,
                                   "Bill 3 of 03/03/2026 09:00" + taken, "Bill 4 of 11/03/2026 12:30" + taken,
                                   "Bill 6 of 11/03/2026 09:00" + taken, "Bill 7 of 11/03/2026 15:00" + taken})});
        QCOMPARE(rows("select RC_Code, Amount, Tdate, TTime from trans order by Tdate, TTime"),
                 QStringList({"1|100|2026-03-01|20:00:00", "6|66|2026-03-11|09:00:00", "1|70|2026-03-11|12:00:00",
                              "5|90|2026-03-11|13:00:00", "6|33|2026-03-11|21:00:00"}));
        QCOMPARE(scalar("select count(*) from restreg").toInt(), 1);
        QCOMPARE(unmarked(file), 0);
        QCOMPARE(rows("select Kind, ItemNo, ItemKey from CollectLog order by Kind, ItemNo, ItemKey"),
                 QStringList({"BILL|1|2026-03-01T20:00:00|101", "BILL|1|2026-03-11T12:00:00|101",
                              "BILL|2|2026-03-02T*|101", "BILL|3|2026-03-03T09:00:00|103", "BILL|4|*",
                              "BILL|5|2026-03-11T13:00:00|101", "BILL|6|2026-03-11T09:00:00|101",
                              "BILL|6|2026-03-11T21:00:00|101", "BILL|7|2026-03-11T*|101", "CALL|77|"}));
        // The unique key covers the bill's date, time and table.
        DbError e;
        QVERIFY(app().gConn->exec("insert into CollectLog (Kind, Source, ItemNo, ItemKey) "
                                  "values ('BILL', ?, 5, '2026-03-11T13:00:00|101')",
                                  {file}, &e)
                < 0);
        QVERIFY(app().gConn->exec("insert into CollectLog (Kind, Source, ItemNo, ItemKey) "
                                  "values ('BILL', ?, 5, '2026-03-11T13:01:00|101')",
                                  {file}, &e)
                == 1);
        env->dialogs.clear();
        QVERIFY(RestaurantCollector::Collect(file));
        QCOMPARE(env->dialogs.messages(), QStringList{counts(0, 0)});
    }

    void emptyConnectionString()
    {
        QVERIFY(login());
        QVERIFY(!RestaurantCollector::Collect(QString()));
        QCOMPARE(env->dialogs.messages(), QStringList{"Korvo Connection string not found..."});
    }

    // Two terminals collect from one restaurant database at once: each bill
    // lands in exactly one row, and the counts add up.
    void twoTerminalsAtOnce()
    {
        QVERIFY(login());
        const QString file = env->path("busy.mdb");
        QList<BillRow> bills;
        for (int i = 1; i <= 30; ++i)
            bills << row(i, i % 3 ? 1 : 2, i);
        for (int round = 0; round < 3; ++round) {
            QFile::remove(file);
            QVERIFY(makeRestaurantFile(file, {{1, "101"}, {2, "103"}}, bills));
            exec("delete from trans");
            exec("delete from restreg");
            exec("drop table CollectLog");
            // Both terminals open the company at once: the first round
            // upgrades a ledger of the older shape, the others make the
            // missing ledger.
            if (round == 0) {
                exec("create table CollectLog (Kind TEXT, Source TEXT, ItemNo BIGINT)");
                exec("create unique index ix_collectlog_kind_source_itemno on CollectLog (Kind, Source, ItemNo)");
            }
            QMutex mutex;
            QList<CollectResult> results;
            std::vector<std::function<void()>> jobs;
            for (int t = 0; t < 2; ++t) {
                jobs.emplace_back([&] {
                    Connection conn(db, env->dir());
                    DbError opened;
                    if (!openCompanyDatabase(conn, &opened)) {
                        QMutexLocker lock(&mutex);
                        results << CollectResult::failure(opened);
                        return;
                    }
                    const CollectResult r = RestaurantCollector(conn, env->dir(), env->clock.today()).collect(file);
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
            QCOMPARE(scalar("select count(distinct RC_Code) from trans").toInt(), 20);
            QCOMPARE(scalar("select count(*) from restreg").toInt(), 10);
            QCOMPARE(scalar("select count(*) from trans t, restreg r where t.RC_Code = r.RC_Code").toInt(), 0);
            QCOMPARE(unmarked(file), 0);
        }
    }

    // The restaurant's open orders of a table, as the check-out Preview
    // asks for them.
    void openOrders()
    {
        QVERIFY(login());
        const QString file = korvo();
        bool open = false;
        DbError e;
        QVERIFY(RestaurantDatabase(file, env->dir()).hasOpenOrders("101", &open, &e));
        QVERIFY(open);
        QVERIFY(RestaurantDatabase(file, env->dir()).hasOpenOrders("102", &open, &e));
        QVERIFY(!open);
        QVERIFY(!RestaurantDatabase(env->path("none.mdb"), env->dir()).hasOpenOrders("101", &open, &e));
        QVERIFY(e.isError());
    }

    // "Cap Korvo" at check-out brings the room's bills into the stay: the
    // Preview shows them and Update bills them. "KorvoDSN" empty with
    // "KorvoDSN2" set captures from the second database.
    void capKorvoAtCheckOut()
    {
        QVERIFY(login());
        menu = env->showMainWindow();
        QVERIFY(menu);
        registerCheckoutWindows();
        InstallRestaurantCapture(&RestaurantCollector::Capture);
        QString error;
        QVERIFY2(reportInstallDefaultLayout(env->dir(), "Bill.rpt", &error), qPrintable(error));
        env->clock.set(QDate(2026, 3, 12), QTime(11, 0));
        env->writeIni("Options", "CheckOutTime", "12:00");
        env->writeIni("Options", "CapKorvoBeforeCheckOut", "1");
        const QString file = korvo();
        env->writeIni("DataBase", "KorvoDSN2", file);

        auto *w = qobject_cast<frmCheckOut *>(app().windows().open("frmCheckOut"));
        QVERIFY(w);
        auto *room = w->findChild<QLineEdit *>("txtRoomSel");
        room->setFocus();
        QTest::keyClicks(room, "101");
        QTest::keyClick(room, Qt::Key_Tab);
        env->dialogs.clear();
        QTest::mouseClick(w->findChild<QPushButton *>("cmdCapKorvo"), Qt::LeftButton);
        QCOMPARE(env->dialogs.messages(),
                 QStringList({"Cannot find Valid Korvo Connection String", said(4, 0, {kBill0})}));
        QVERIFY(w->restaurantCaptured());
        QCOMPARE(scalar("select sum(Amount) from trans where RegNo = 45 and account = 2").toDouble(), 245.31);

        env->dialogs.clear();
        QTest::mouseClick(w->findChild<QPushButton *>("cmdPreview"), Qt::LeftButton);
        // 115 + 30.31 + 40 + 60, dated 11/03: the charges and the bill agree.
        QCOMPARE(w->findChild<QLineEdit *>("txtRestAmt")->text(), QString("245.31"));
        env->dialogs.clear();
        QTest::mouseClick(w->findChild<QPushButton *>("cmdUpdate"), Qt::LeftButton);
        QCOMPARE(env->dialogs.messages(), QStringList{"Checked-Out Successfully"});
        QCOMPARE(scalar("select sum(amount) from checkout where regno = 45 and account = 2").toDouble(), 245.31);
        QCOMPARE(scalar("select count(*) from trans where RegNo = 45 and account = 2 and status = 'C'").toInt(), 4);
    }
};

QTEST_MAIN(tst_RestaurantCollector)
#include "tst_RestaurantCollector.moc"
