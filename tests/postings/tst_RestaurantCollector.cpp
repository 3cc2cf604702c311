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
//   2: 102, 50 with stax Null (counts 0) = 50    -> restreg "102"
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

    void login()
    {
        logIntoCompany({.userId = "CLERK"});
        seedRoomsAndStays();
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
        login();
        const QString file = korvo();
        QVERIFY(!file.isEmpty());
        env->writeIni("DataBase", "KorvoDSN", file);
        runMenuItem();
        QCOMPARE(env->dialogs.messages(), QStringList{said(4, 3, {kBill0, kBill3, kBill4})});
        const QString tail = "|2026-03-11|13:30:00|1|2|";
        QCOMPARE(
            transRows(),
            QStringList({"45" + tail + "115|1|" + file + "|NULL|NULL", "45" + tail + "30.31|7|" + file + "|NULL|NULL",
                         "45" + tail + "40|8|" + file + "|NULL|NULL", "45" + tail + "60|8|" + file + "|NULL|NULL"}));
        QCOMPARE(restregRows(),
                 QStringList({"0|2026-03-11|13:30:00|102|50|2|" + file, "0|2026-03-11|13:30:00|101 |25|5|" + file,
                              "0|2026-03-11|13:30:00|103|12.13|10|" + file}));
        QCOMPARE(unmarked(file), 0);

        env->dialogs.clear();
        runMenuItem();
        QCOMPARE(env->dialogs.messages(), QStringList{counts(0, 0)});
        QCOMPARE(transRows().size(), 4);
        QCOMPARE(restregRows().size(), 3);
        // Bill 9 was taken before: never read, never written.
        QCOMPARE(scalar("select count(*) from CollectLog where ItemNo = 9").toInt(), 0);
    }

    // The room filter reads only the bills of that room's table.
    void captureReadsOnlyTheRoom()
    {
        login();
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

    // A refused company insert: the error box, nothing written, nothing
    // marked; the next run takes everything, once.
    void refusedInsertWritesAndMarksNothing()
    {
        login();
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
        QCOMPARE(env->dialogs.messages(), QStringList{said(4, 3, {kBill0, kBill3, kBill4})});
        QCOMPARE(scalar("select count(*) from trans where account = 2").toInt(), 4);
        QCOMPARE(scalar("select count(*) from restreg").toInt(), 3);
        QCOMPARE(unmarked(file), 0);
    }

    // A refused mark: the charges stand and the box says why; the next run
    // writes nothing more and marks.
    void refusedMarkIsFinishedByTheNextRun()
    {
        login();
        const QString file = korvo();
        QVERIFY(runOnFile(file, QStringList{"CREATE TRIGGER refuse_mark BEFORE UPDATE ON bill WHEN NEW.BillNo = 7 "
                                            "BEGIN SELECT RAISE(ABORT, 'mark refused by the test'); END"}));
        QVERIFY(!RestaurantCollector::Collect(file));
        QCOMPARE(env->dialogs.messages().size(), 1);
        QVERIFY2(env->dialogs.lastMessage().contains("mark refused by the test"),
                 qPrintable(env->dialogs.lastMessage()));
        QCOMPARE(scalar("select count(*) from trans where account = 2").toInt(), 4);
        QCOMPARE(scalar("select count(*) from restreg").toInt(), 3);
        QCOMPARE(unmarked(file), 11);

        QVERIFY(runOnFile(file, QStringList{"DROP TRIGGER refuse_mark"}));
        env->dialogs.clear();
        // The bills passed over were not marked either: read and named again.
        QVERIFY(RestaurantCollector::Collect(file));
        QCOMPARE(env->dialogs.messages(), QStringList{said(0, 0, {kBill0, kBill3, kBill4})});
        QCOMPARE(scalar("select count(*) from trans where account = 2").toInt(), 4);
        QCOMPARE(scalar("select count(*) from restreg").toInt(), 3);
        QCOMPARE(unmarked(file), 0);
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
        login();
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
        QCOMPARE(shown.last(), said(4, 3, {kBill0, kBill3, kBill4}));
        QCOMPARE(scalar("select count(*) from trans where account = 2 and fname = ?", {file}).toInt(), 4);
        QCOMPARE(scalar("select count(*) from trans where account = 2").toInt(), 4);
    }

    // A restaurant that starts its numbering again: its new bill 1 is
    // charged although an old bill 1 was taken, and the old one, still
    // unmarked (its mark failed), is not charged twice. A bill is its
    // number with its date and table.
    void restartedNumberingIsChargedOnce()
    {
        login();
        const QString file = env->path("restart.mdb");
        QVERIFY(makeRestaurantFile(file, kTables,
                                   {{1, "2026-03-01", "20:00:00", 1, 100, 0, 0, 0, QVariant()}}));
        QVERIFY(RestaurantCollector::Collect(file));
        QCOMPARE(env->dialogs.messages(), QStringList{counts(1, 0)});
        // The old bill 1 left unmarked; new bills 1 of 11/03 for tables 101
        // (250 + 12.50 service tax = 262.50) and 102 (no open stay: 80).
        QVERIFY(runOnFile(file, {{"update bill set PostedVelmar = 0", {}},
                                 {"insert into bill values (1, '2026-03-11', '13:00:00', 1, 250, 0, 12.5, 0, NULL)", {}},
                                 {"insert into bill values (1, '2026-03-11', '13:05:00', 2, 80, 0, 0, 0, NULL)", {}}}));
        env->dialogs.clear();
        QVERIFY(RestaurantCollector::Collect(file));
        QCOMPARE(env->dialogs.messages(), QStringList{counts(1, 1)});
        QCOMPARE(transRows(), QStringList({"45|2026-03-01|20:00:00|1|2|100|1|" + file + "|NULL|NULL",
                                           "45|2026-03-11|13:00:00|1|2|262.5|1|" + file + "|NULL|NULL"}));
        QCOMPARE(restregRows(), QStringList{"0|2026-03-11|13:05:00|102|80|1|" + file});
        QCOMPARE(unmarked(file), 0);
        QCOMPARE(rows("select ItemNo, ItemKey from CollectLog order by ItemKey"),
                 QStringList({"1|2026-03-01|101", "1|2026-03-11|101", "1|2026-03-11|102"}));
        env->dialogs.clear();
        QVERIFY(RestaurantCollector::Collect(file));
        QCOMPARE(env->dialogs.messages(), QStringList{counts(0, 0)});
        QCOMPARE(scalar("select count(*) from trans").toInt(), 2);
    }

    // A bill without a date would never be billed and be closed at
    // check-out: it is neither charged nor marked, and each run names it.
    // Bill 13 has a dated row (30) and one without a date (5): the dated
    // one is charged and marked, the other stays.
    void undatedBillIsNamedAndLeft()
    {
        login();
        const QString file = env->path("undated.mdb");
        QVERIFY(makeRestaurantFile(file, kTables,
                                   {{11, QVariant(), "13:00:00", 1, 40, 0, 0, 0, QVariant()},
                                    {12, "2026-03-11", "13:00:00", 1, 20, 0, 0, 0, QVariant()},
                                    {13, "2026-03-11", "14:00:00", 1, 30, 0, 0, 0, QVariant()},
                                    {13, QVariant(), "14:00:00", 1, 5, 0, 0, 0, QVariant()}}));
        const QStringList notes{"Bill 11 of the restaurant has no date: not collected",
                                "Bill 13 of the restaurant has no date: not collected"};
        QVERIFY(RestaurantCollector::Collect(file));
        QCOMPARE(env->dialogs.messages(), QStringList{said(2, 0, {}, notes)});
        QCOMPARE(rows("select RC_Code, Amount, Tdate from trans order by RC_Code"),
                 QStringList({"12|20|2026-03-11", "13|30|2026-03-11"}));
        QCOMPARE(scalar("select count(*) from trans where Tdate is null").toInt(), 0);
        QCOMPARE(unmarked(file), 2);
        QCOMPARE(scalar("select count(*) from CollectLog where ItemNo = 11").toInt(), 0);
        env->dialogs.clear();
        QVERIFY(RestaurantCollector::Collect(file));
        QCOMPARE(env->dialogs.messages(), QStringList{said(0, 0, {}, notes)});
        QCOMPARE(scalar("select count(*) from trans").toInt(), 2);
    }

    // A company database whose ledger was made before it kept the bill's
    // date and table: opening the company gives the ledger its ItemKey, the
    // first run keys the old rows: each old row keeps marking
    // the bill it took (found by its charge, its deleted charge or its
    // restreg row), a row whose bill cannot be told marks its number, and
    // new bills of old numbers are charged.
    void olderLedgerIsUpgraded()
    {
        login();
        const QString file = env->path("older.mdb");
        exec("drop table CollectLog");
        exec("create table CollectLog (Kind TEXT, Source TEXT, ItemNo BIGINT)");
        exec("create unique index ix_collectlog_kind_source_itemno on CollectLog (Kind, Source, ItemNo)");
        exec("insert into CollectLog values ('BILL', ?, 1), ('BILL', ?, 2), ('BILL', ?, 3), ('BILL', ?, 4), "
             "('CALL', '/data/calls.mdb', 77)",
             {file, file, file, file});
        // What the old runs wrote: bill 1 charged on 01/03 to room 101, bill
        // 2 charged on 02/03 and deleted since, bill 3 for table 103 in
        // restreg; the charge of bill 4 is gone without a copy.
        seed::charge({.date = QDate(2026, 3, 1), .time = QTime(20, 0), .stay = 45, .room = 1, .account = 2,
                      .amount = 100, .billCode = 1, .file = file});
        exec("insert into DelTrans (Tcode, RegNo, Tdate, roomno, account, Amount, RC_Code, fname) "
             "values (900, 45, ?, 1, 2, 55, 2, ?)",
             {app().gConn->bindDate(QDate(2026, 3, 2)), file});
        exec("insert into restreg (regno, bdate, btime, roomno, Amount, RC_Code, fname) values (0, ?, ?, '103', 12, 3, ?)",
             {app().gConn->bindDate(QDate(2026, 3, 3)), app().gConn->bindTime(QTime(9, 0)), file});
        DbError opened;
        QVERIFY2(openCompanyDatabase(*app().gConn, &opened), qPrintable(opened.description));
        // In the restaurant, unmarked: the old bills 1, 2 and 3 again (their
        // marks failed), a new bill 1 and bill 4 of 11/03, and bill 5.
        QVERIFY(makeRestaurantFile(file, kTables,
                                   {{1, "2026-03-01", "20:00:00", 1, 100, 0, 0, 0, QVariant()},
                                    {2, "2026-03-02", "20:00:00", 1, 55, 0, 0, 0, QVariant()},
                                    {3, "2026-03-03", "09:00:00", 6, 12, 0, 0, 0, QVariant()},
                                    {1, "2026-03-11", "12:00:00", 1, 70, 0, 0, 0, QVariant()},
                                    {4, "2026-03-11", "12:30:00", 1, 44, 0, 0, 0, QVariant()},
                                    {5, "2026-03-11", "13:00:00", 1, 90, 0, 0, 0, QVariant()}}));
        QVERIFY(RestaurantCollector::Collect(file));
        QCOMPARE(env->dialogs.messages(), QStringList{counts(2, 0)});
        QCOMPARE(rows("select RC_Code, Amount, Tdate from trans order by Tdate, RC_Code"),
                 QStringList({"1|100|2026-03-01", "1|70|2026-03-11", "5|90|2026-03-11"}));
        QCOMPARE(scalar("select count(*) from restreg").toInt(), 1);
        QCOMPARE(unmarked(file), 0);
        QCOMPARE(rows("select Kind, ItemNo, ItemKey from CollectLog order by Kind, ItemNo, ItemKey"),
                 QStringList({"BILL|1|2026-03-01|101", "BILL|1|2026-03-11|101", "BILL|2|2026-03-02|101",
                              "BILL|3|2026-03-03|103", "BILL|4|*", "BILL|5|2026-03-11|101", "CALL|77|"}));
        // The unique key covers the bill's date and table.
        DbError e;
        QVERIFY(app().gConn->exec("insert into CollectLog (Kind, Source, ItemNo, ItemKey) "
                                  "values ('BILL', ?, 5, '2026-03-11|101')",
                                  {file}, &e)
                < 0);
        QVERIFY(app().gConn->exec("insert into CollectLog (Kind, Source, ItemNo, ItemKey) "
                                  "values ('BILL', ?, 5, '2026-03-12|101')",
                                  {file}, &e)
                == 1);
        env->dialogs.clear();
        QVERIFY(RestaurantCollector::Collect(file));
        QCOMPARE(env->dialogs.messages(), QStringList{counts(0, 0)});
    }

    void emptyConnectionString()
    {
        login();
        QVERIFY(!RestaurantCollector::Collect(QString()));
        QCOMPARE(env->dialogs.messages(), QStringList{"Korvo Connection string not found..."});
    }

    // Two terminals collect from one restaurant database at once: each bill
    // lands in exactly one row, and the counts add up.
    void twoTerminalsAtOnce()
    {
        login();
        const QString file = env->path("busy.mdb");
        QList<BillRow> bills;
        for (int i = 1; i <= 30; ++i)
            bills << row(i, i % 3 ? 1 : 2, i);
        for (int round = 0; round < 3; ++round) {
            QFile::remove(file);
            QVERIFY(makeRestaurantFile(file, {{1, "101"}, {2, "102"}}, bills));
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
                    const CollectResult r = RestaurantCollector(conn, env->dir()).collect(file);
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
        login();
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
        login();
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
