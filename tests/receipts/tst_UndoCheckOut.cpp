// Undoing a check-out without the window: the archive copies numbered one
// undo after another, the refusals before anything is written, and an error
// part-way that leaves the bill, the stay, its charges and its room as they
// were.
//
// Stays check in on 10/03/2024 at 14:00 at 1000 a day and leave on
// 12/03/2024 at 11:00 (days 10 and 11); no tax rows (threshold not met).

#include "checkout/BillPosting.h"
#include "checkout/UndoneBill.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "receipts/UndoCheckOut.h"

#include <QMutex>

namespace {

struct UndoFixture {
    bool seeded = false;  // every row written: check it before using the fixture
    TestEnv env;
    QString db;

    UndoFixture()
    {
        db = env.makeReadyCompany();
        env.loginAs(db);
        QVERIFY(seed::roomGroup({.code = 1, .name = "Deluxe"}));
        QVERIFY(seed::room({.code = 1, .group = 1, .flag = "O"}));
        QVERIFY(seed::room({.code = 2, .group = 1, .flag = "O"}));
        // With the threshold at 100000, a two-day bill of 2000 plus the 50 charge stays far below
        // it, and the other two rates are zeroed.
        exec("update achead set minamt = 100000, rebper = 0, taxper = 0 where Accode = -1");
        // Leaving at 11:00 is before this time, so the 12th is not a billed day; leaving at 13:00,
        // as undoKeepsTheLastDayPercent does, is after it and bills the 12th as the last day.
        env.writeIni("Options", "CheckOutTime", "12:00");
        // QVERIFY inside a constructor only returns from the constructor, so a failed seed cannot
        // stop the test; the flag records whether any check so far failed, and each test checks it
        // before going on.
        seeded = !QTest::currentTestFailed();
    }

    // The application's global connection, the one the login opened; undoTogether opens its own
    // connections instead.
    Connection &conn() { return *app().gConn; }

    // Opens stay key in the given room at 1000 a day from 10/03 with one charge of 50, and returns
    // false as soon as a seed fails so callers can QVERIFY it.
    [[nodiscard]] bool stay(qint64 key, qint64 room)
    {
        VERIFY_OR_FALSE(seed::openStay({.key = key,
                                        .arrival = QDate(2024, 3, 10),
                                        .arrivalTime = QTime(14, 0),
                                        .room = room,
                                        .party = 0,
                                        .guest = "Guest",
                                        .persons = 1,
                                        .rate = 1000,
                                        .lt = 0,
                                        .eb = 0,
                                        .disc = 0}));
        // Dated the 11th, so it falls inside the two billed days and is copied with the bill's
        // lines.
        VERIFY_OR_FALSE(seed::charge(
            {.voucher = "V", .date = QDate(2024, 3, 11), .stay = key, .room = room, .account = 1, .amount = 50}));
        return !QTest::currentTestFailed();
    }

    // Posts a bill the way the check-out window would, from its text fields, and returns the bill
    // number, or 0 when proposing the number or posting fails; callers treat anything not above 0
    // as failure.
    qint64 checkOut(qint64 key, const QString &outTime = "11:00", const QString &days = "2",
                    const QString &lastDay = "100")
    {
        qint64 billNo = 0;
        if (!BillPosting::ProposeBillNumber(conn(), &billNo))
            return 0;
        BillPostingRequest r;
        r.stayKey = key;
        r.window.checkInDate = "10/03/2024";
        r.window.checkInTime = "14:00";
        r.window.checkOutDate = "12/03/2024";
        r.window.checkOutTime = outTime;
        r.window.daysText = days;
        r.window.lastDayText = lastDay;
        r.window.advanceText = "0";
        // When the stay's UnBillNo is set, that number replaces the proposed one, so checking a
        // stay out again after an undo reposts under the same bill number, as copiesAreNumbered
        // expects.
        const QString unBill = scalar("select UnBillNo from checkin where CInCode = ?", {key}).toString();
        if (!unBill.isEmpty())
            billNo = unBill.toLongLong();
        r.billNoText = QString::number(billNo);
        r.proposedBillNo = billNo;
        const BillPostingResult res = BillPosting(conn()).post(r, app().options);
        return res.ok() ? res.billNo : 0;
    }

    // Fixes the user and the current time at 12/03/2024 15:00, so the result does not depend on
    // the clock; undoTogether's jobs build their requests here too.
    static UndoRequest request(qint64 key, const QString &billNo, const QString &date = "12/03/2024",
                               const QString &time = "11:00")
    {
        UndoRequest r;
        r.stayKey = key;
        r.billNoText = billNo;
        r.checkOutDate = date;
        r.checkOutTime = time;
        r.userId = "SU";
        r.now = QDateTime(QDate(2024, 3, 12), QTime(15, 0));
        return r;
    }
    UndoResult undo(qint64 key, const QString &billNo, const QString &date = "12/03/2024",
                    const QString &time = "11:00")
    {
        return UndoCheckOut::Run(conn(), request(key, billNo, date, time));
    }

    // Each terminal undoes its stay on its own connection, all at once.
    QList<UndoResult> undoTogether(const QList<qint64> &stays)
    {
        // The jobs run at once and all append to one list, so each append is made under this lock.
        QMutex mutex;
        QList<UndoResult> results;
        std::vector<std::function<void()>> jobs;
        for (qint64 key : stays)
            jobs.emplace_back([&, key] {
                // Each job opens its own Connection to the same company database rather than using
                // the shared app connection, so the undos compete as separate terminals would.
                Connection terminal(db, env.dir());
                UndoResult r;
                if (terminal.open())
                    r = UndoCheckOut::Run(terminal, request(key, "1"));
                else
                    r.message = "<no connection>";
                QMutexLocker lock(&mutex);
                results << r;
            });
        // Results are appended in the order the jobs finish, not the order of stays, so callers
        // must not read r[0] as the first stay's result; twoTerminals picks the successful one
        // instead.
        runTogether(jobs);
        return results;
    }

    // Everything the undo touches, as one text.
    QString state()
    {
        // The counts of checkout rows, archive rows, null-status stays and charges, and rooms
        // flagged 'O', joined by '|'; comparing this text before and after an undo shows whether
        // any of them changed.
        QStringList out;
        for (const char *sql : {"select count(*) from checkout", "select count(*) from DelCheckOut",
                                "select count(*) from checkin where status is null",
                                "select count(*) from trans where status is null",
                                "select count(*) from roommast where flag = 'O'"})
            out << scalar(QString::fromLatin1(sql)).toString();
        return out.join('|');
    }
};

// A trigger that fails every update of the stay's charges.
void failChargeUpdates(UndoFixture &f)
{
    // Postgres needs a plpgsql function for the trigger to call; the other branch raises inside
    // the trigger body. The 'charges locked' text is what errorPartWayLeavesNothing looks for in
    // the undo's message.
    if (f.env.onPostgres()) {
        exec("create function velmar_fail() returns trigger as $$ begin raise exception 'charges locked'; end $$ "
             "language plpgsql");
        exec("create trigger fail_trans before update on trans for each row execute function velmar_fail()");
    } else {
        exec("create trigger fail_trans before update on trans begin select raise(abort, 'charges locked'); end");
    }
}

} // namespace

class tst_UndoCheckOut : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    // Each undo numbers its copy; all lines of one undo share the number.
    void copiesAreNumbered()
    {
        // Each test builds its own fixture, so every check starts from a newly seeded company.
        UndoFixture f;
        QVERIFY(f.seeded);
        QVERIFY(f.stay(7, 1));
        QVERIFY(f.stay(8, 2));
        const qint64 bill7 = f.checkOut(7);
        const qint64 bill8 = f.checkOut(8);
        QVERIFY(bill7 > 0 && bill8 > 0 && bill7 != bill8);
        // Counted before the undo, because the undo removes these rows; there are at least the two
        // room days and the 50 charge.
        const qint64 lines7 = scalar("select count(*) from checkout where regno = 7").toLongLong();
        QVERIFY(lines7 >= 3);

        UndoResult r = f.undo(7, QString::number(bill7));
        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(r.message, QString("Check-Out undone succesfully.."));
        // Undo numbers run across all stays: stay 7 gets 1, stay 8 gets 2, and stay 7's second
        // undo gets 3.
        QCOMPARE(r.undoNo, qint64(1));
        QCOMPARE(r.lineCount, int(lines7));
        r = f.undo(8, QString::number(bill8));
        QCOMPARE(r.undoNo, qint64(2));
        // Checking out again reuses bill7 through UnBillNo, so both archived copies of stay 7
        // carry the same bill number.
        QCOMPARE(f.checkOut(7), bill7);
        r = f.undo(7, QString::number(bill7));
        QCOMPARE(r.undoNo, qint64(3));

        // Grouping by stay and undo number gives one row per copy; count(distinct billno) of 1
        // shows all lines of a copy share one bill number, e.g. "7/1/3/1" when there are three
        // lines.
        auto rs = f.conn().query("select regno, UndoNo, count(*), count(distinct billno) from DelCheckOut "
                                 "group by regno, UndoNo order by UndoNo");
        QStringList copies;
        for (const QVariantList &row : rs->rows())
            copies << QStringLiteral("%1/%2/%3/%4").arg(row[0].toString(), row[1].toString(), row[2].toString(),
                                                        row[3].toString());
        const QString n7 = QString::number(lines7);
        QCOMPARE(copies, (QStringList{"7/1/" + n7 + "/1", "8/2/" + n7 + "/1", "7/3/" + n7 + "/1"}));

        // The lookup of the archive shows the latest copy.
        BilledStay stay;
        // The spaces around the stay number do not prevent a match, and with several copies the
        // highest undo number, 3, is found.
        QCOMPARE(FindBilledStay(f.conn(), " 7 ", BillSource::Archived, &stay), StayLookup::Found);
        QCOMPARE(stay.undoNo, qint64(3));
        QCOMPARE(stay.billNo, bill7);
        // Stay 7 has no posted bill after its undo, yet the result still carries the stay key.
        QCOMPARE(FindBilledStay(f.conn(), "7", BillSource::Posted, &stay), StayLookup::NotBilled);
        QCOMPARE(stay.key, qint64(7));
        // Stay 7's copies newest first; one chosen by its number, not
        // another stay's.
        QList<qint64> undoNos;
        QVERIFY(ArchivedCopies(f.conn(), 7, &undoNos));
        // Number 2 is missing because it belongs to stay 8's copy.
        QCOMPARE(undoNos, (QList<qint64>{3, 1}));
        QCOMPARE(FindBilledStay(f.conn(), "7", BillSource::Archived, &stay, nullptr, 1), StayLookup::Found);
        QCOMPARE(stay.undoNo, qint64(1));
        // Asking stay 7 for copy 2 is refused because that number belongs to stay 8.
        QCOMPARE(FindBilledStay(f.conn(), "7", BillSource::Archived, &stay, nullptr, 2), StayLookup::NotBilled);
    }

    // The last-day percentage an undone bill was posted with, from its last
    // room line and the day's full tariff: the fewest decimals that give
    // the line again to the paisa.
    void lastDayPercent_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("tariff");
        QTest::addColumn<double>("percent");   // -1: none
        QTest::newRow("1500 at 75 % = 1125") << 1125.0 << 1500.0 << 75.0;
        QTest::newRow("999 at 33 % = 329.67 (329.67 stored)") << 329.67 << 999.0 << 33.0;
        // 332.99999999999994 / 1000 × 100 is 33.299999999999994; 33.3 already gives 333.00, the
        // line to the paisa, so one decimal is enough.
        QTest::newRow("1000 at 33.3 % = 333, stored 332.99999999999994") << 332.99999999999994 << 1000.0 << 33.3;
        QTest::newRow("1000 at 33.333 % = 333.33") << 333.33 << 1000.0 << 33.333;
        QTest::newRow("1000 at 1.25 % = 12.5") << 12.5 << 1000.0 << 1.25;
        QTest::newRow("whole day") << 1500.0 << 1500.0 << 100.0;
        QTest::newRow("nothing of the day") << 0.0 << 1500.0 << 0.0;
        QTest::newRow("1500 at 150 % = 2250") << 2250.0 << 1500.0 << 150.0;
        // With a tariff of 0 no percentage can be derived, so the reader returns no value; -1
        // marks that case here.
        QTest::newRow("tariff 0") << 500.0 << 0.0 << -1.0;
    }
    void lastDayPercent()
    {
        QFETCH(double, amount);
        QFETCH(double, tariff);
        QFETCH(double, percent);
        const std::optional<double> p = UndoneBillReader::LastDayPercent(amount, tariff);
        QCOMPARE(p.has_value(), percent >= 0);
        // QCOMPARE on doubles compares with a relative tolerance, so 33.3 matches a computed value
        // that differs only in the last bits.
        if (p)
            QCOMPARE(*p, percent);
    }

    // The undo keeps the percentage the last day was billed at: a tariff
    // change dated that day and a new rate for the stay, made after the
    // undo, do not change what the next check-out offers. Leaving at 13:00
    // bills the 12th as the last day, at 75 % of 1000 = 750.
    void undoKeepsTheLastDayPercent()
    {
        UndoFixture f;
        QVERIFY(f.seeded);
        QVERIFY(f.stay(7, 1));
        // Three days, 10 to 12, with the last at 75 %.
        QVERIFY(f.checkOut(7, "13:00", "3", "75") > 0);
        // Account 0 is the room line; on the 12th it is 1000 × 75 / 100 = 750.
        QCOMPARE(scalar("select amount from checkout where regno = 7 and account = 0 and cdate = ?",
                        {f.conn().bindDate(QDate(2024, 3, 12))})
                     .toDouble(),
                 750.0);
        const UndoResult r = f.undo(7, "1", "12/03/2024", "13:00");
        QVERIFY2(r.ok(), qPrintable(r.message));
        // Every archived line of the stay carries the percentage: none is null and the lowest is
        // 75.
        QCOMPARE(scalar("select min(LastDayPct) from DelCheckOut where regno = 7").toDouble(), 75.0);
        QCOMPARE(scalar("select count(*) from DelCheckOut where regno = 7 and LastDayPct is null").toInt(), 0);
        // A new tariff of 800 for the 12th and a rate of 900, both written after the undo; had the
        // percentage been worked from the new tariff, 750 / 800 would give 93.75 instead of 75.
        exec("insert into tariffchange (Fdate, RegNo, persons, newtariff, newltax, newebed) values (?, 7, 1, 800, 0, 0)",
             {f.conn().bindDate(QDate(2024, 3, 12))});
        exec("update checkin set rate = 900 where CInCode = 7");
        UndoneBill undone;
        QString error;
        QVERIFY2(UndoneBillReader::Read(f.conn(), 7, &undone, &error), qPrintable(error));
        QVERIFY(undone.lastDayPercent);
        QCOMPARE(*undone.lastDayPercent, 75.0);
    }

    void refusedBeforeAnyWrite_data()
    {
        QTest::addColumn<qint64>("key");
        QTest::addColumn<QString>("billNo");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("outcome");
        // Key 0 matches no stay, and stay 8 is open but was never checked out; the remaining rows
        // use checked-out stay 7 with input that fails to parse.
        QTest::newRow("no stay") << qint64(0) << "1" << "12/03/2024" << "11:00" << int(UndoResult::NoStay);
        QTest::newRow("not checked out") << qint64(8) << "1" << "12/03/2024" << "11:00"
                                         << int(UndoResult::NotCheckedOut);
        QTest::newRow("bill number 0") << qint64(7) << "0" << "12/03/2024" << "11:00" << int(UndoResult::BadInput);
        QTest::newRow("bill number letters") << qint64(7) << "1a" << "12/03/2024" << "11:00"
                                             << int(UndoResult::BadInput);
        QTest::newRow("empty date") << qint64(7) << "1" << "" << "11:00" << int(UndoResult::BadInput);
        // The date reads as day/month, so 12/13 asks for month 13.
        QTest::newRow("month 13") << qint64(7) << "1" << "12/13/2024" << "11:00" << int(UndoResult::BadInput);
        QTest::newRow("hour 25") << qint64(7) << "1" << "12/03/2024" << "25:00" << int(UndoResult::BadInput);
    }
    void refusedBeforeAnyWrite()
    {
        QFETCH(qint64, key);
        QFETCH(QString, billNo);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(int, outcome);
        UndoFixture f;
        QVERIFY(f.seeded);
        QVERIFY(f.stay(7, 1));
        QVERIFY(f.stay(8, 2));
        QVERIFY(f.checkOut(7) > 0);
        // Taken after stay 7's check-out, so any write the refused undo made would change one of
        // the five counts.
        const QString before = f.state();
        const UndoResult r = f.undo(key, billNo, date, time);
        QCOMPARE(int(r.outcome), outcome);
        QVERIFY(!r.message.isEmpty());
        QCOMPARE(f.state(), before);
    }

    // Two terminals undoing one stay at once: one copy, one refusal; two
    // stays at once: two whole copies under two numbers.
    void twoTerminals()
    {
        UndoFixture f;
        QVERIFY(f.seeded);
        QVERIFY(f.stay(7, 1));
        QVERIFY(f.stay(8, 2));
        // Which terminal wins varies from run to run, so the race is repeated to meet more
        // interleavings.
        for (int round = 0; round < 3; ++round) {
            // Emptied so the count below holds only this round's copy.
            exec("delete from DelCheckOut");
            QVERIFY(f.checkOut(7) > 0);
            const qint64 lines = scalar("select count(*) from checkout where regno = 7").toLongLong();
            QList<UndoResult> r = f.undoTogether({7, 7});
            QCOMPARE(r.size(), 2);
            QCOMPARE(int(r[0].ok()) + int(r[1].ok()), 1);
            const UndoResult &refused = r[0].ok() ? r[1] : r[0];
            QCOMPARE(int(refused.outcome), int(UndoResult::NotCheckedOut));
            // The archive holds exactly one copy of the lines: the refused terminal wrote none.
            QCOMPARE(scalar("select count(*) from DelCheckOut").toLongLong(), lines);

            QVERIFY(f.checkOut(7) > 0);
            QVERIFY(f.checkOut(8) > 0);
            r = f.undoTogether({7, 8});
            QVERIFY2(r[0].ok() && r[1].ok(), qPrintable(r[0].message + r[1].message));
            QCOMPARE(qAbs(r[0].undoNo - r[1].undoNo), qint64(1));
            auto rs = f.conn().query("select UndoNo, count(distinct regno), count(*) from DelCheckOut "
                                     "group by UndoNo order by UndoNo");
            QStringList copies;
            for (const QVariantList &row : rs->rows())
                copies << row[1].toString() + '/' + row[2].toString();
            const QString one = "1/" + QString::number(lines);
            // Three copies: the one from the first race and one each for stays 7 and 8, each
            // holding one stay and as many lines as stay 7's bill, since both stays are seeded
            // alike.
            QCOMPARE(copies, (QStringList{one, one, one}));
            QCOMPARE(scalar("select count(*) from checkout").toLongLong(), qint64(0));
            // The stays and charges are removed and seeded again, so the next round starts with
            // two open stays.
            exec("delete from checkin where CInCode in (7, 8)");
            exec("delete from trans");
            QVERIFY(f.stay(7, 1));
            QVERIFY(f.stay(8, 2));
        }
    }

    // An error at the charges, after the archive and the delete: nothing
    // of the undo stays.
    void errorPartWayLeavesNothing()
    {
        UndoFixture f;
        QVERIFY(f.seeded);
        QVERIFY(f.stay(7, 1));
        QVERIFY(f.checkOut(7) > 0);
        const QString before = f.state();
        // Installed after the check-out so posting is not blocked; only the undo's later update of
        // the charges fires it.
        failChargeUpdates(f);
        const UndoResult r = f.undo(7, "1");
        QCOMPARE(int(r.outcome), int(UndoResult::Failed));
        QVERIFY2(r.message.contains("charges"), qPrintable(r.message));
        // The archive copy and the delete that came before the failing charge update were undone
        // with it, so all five counts match.
        QCOMPARE(f.state(), before);
        // The stay's status column still holds the value the check-out left.
        QCOMPARE(scalar("select status from checkin where CInCode = 7").toString(), QString("7"));
    }
};

QTEST_MAIN(tst_UndoCheckOut)
#include "tst_UndoCheckOut.moc"
