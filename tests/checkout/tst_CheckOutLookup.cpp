// The check-out lookup without its window: which stay a Reg No. names,
// what it finds for an open, a checked-out, a missing and an undone stay,
// and the days it counts.
//
// Stays arrive on 10/03/2024 at 14:00; the hotel day ends at 12:00 and a
// last day is offered up to four hours after it. Bill 3 is stay 8's; the
// undone bills 6 (stay 9) and 5 (stay 10) are archived, so the next number
// proposed is 7.

#include "checkout/CheckOutLookup.h"
#include "db/Connection.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "rules/HotelOptions.h"

#include <QTest>

namespace {

HotelOptions options()
{
    HotelOptions o;
    o.checkOutTime = CheckOutHourSetting::FromText(QStringLiteral("12:00"));
    o.lastDayMinutes = 4 * 60;
    return o;
}

// A copy of an undone bill: its last room line.
void archived(qint64 stay, qint64 billNo, const QDate &day, double amount, const QVariant &lastDayPct)
{
    exec("insert into DelCheckOut (coutcode, regno, billno, cdate, account, tcode, vouchno, amount, UndoNo, LastDayPct) "
         "values (?, ?, ?, ?, 0, 0, 'Tariff', ?, 1, ?)",
         {billNo * 10, stay, billNo, app().gConn->bindDate(day), amount, lastDayPct});
}

} // namespace

class tst_CheckOutLookup : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        env = std::make_unique<TestEnv>();
        env->loginAs(env->makeReadyCompany());
        QVERIFY(seed::room({.code = 1, .flag = "O"}));
        QVERIFY(seed::party({.code = 5, .name = "Firm"}));
        const auto stay = [](qint64 key, const QString &regNo, const QVariant &unBill = QVariant(),
                             const QVariant &unDate = QVariant(), const QVariant &unTime = QVariant()) {
            QVERIFY(seed::openStay({.key = key,
                                    .regNo = regNo,
                                    .arrival = QDate(2024, 3, 10),
                                    .arrivalTime = QTime(14, 0),
                                    .room = 1,
                                    .party = 5,
                                    .company = 0,
                                    .guest = QString("Guest %1").arg(key),
                                    .persons = 1,
                                    .rate = 1000,
                                    .lt = 0,
                                    .card = "4111",
                                    .holder = "R Iyer",
                                    .holderAddress = "Pune",
                                    .undoneCheckOutDate = unDate,
                                    .undoneCheckOutTime = unTime,
                                    .undoneBill = unBill}));
        };
        stay(7, "7");
        stay(8, "8");
        QVERIFY(seed::bill({.stay = 8,
                            .number = 3,
                            .date = QDate(2024, 3, 11),
                            .time = QTime(10, 0),
                            .days = 1,
                            .lines = {{.tcode = 0,
                                       .voucher = "Tariff",
                                       .date = QDate(2024, 3, 10),
                                       .account = 0,
                                       .amount = 1000,
                                       .lt = 0}}}));
        exec("update checkin set status = '8' where CInCode = 8");
        // Undone at 13:00 on the 11th with the last day at 75 %.
        stay(9, "9", "6", QDate(2024, 3, 11), QTime(13, 0));
        archived(9, 6, QDate(2024, 3, 11), 750, 75);
        // Undone bill 5, kept under UnBillNo 4, and a receipt allocated to it.
        stay(10, "A10", "4", QDate(2024, 3, 12), QTime(10, 0));
        archived(10, 5, QDate(2024, 3, 11), 1000, QVariant());
        QVERIFY(
            seed::receipt({.key = 3, .number = 3, .date = QDate(2024, 3, 12), .stay = 10, .amount = 400, .party = 5}));
        QVERIFY(seed::allocation({.receipt = 3, .bill = 5, .stay = 10, .amount = 400}));
        // Stay 7 paid 500 and 250 at the desk.
        QVERIFY(
            seed::receipt({.key = 1, .number = 1, .date = QDate(2024, 3, 10), .stay = 7, .amount = 500, .party = 5}));
        QVERIFY(
            seed::receipt({.key = 2, .number = 2, .date = QDate(2024, 3, 11), .stay = 7, .amount = 250, .party = 5}));
    }
    void cleanup() { env.reset(); }

    void keyOfRegNo_data()
    {
        QTest::addColumn<QString>("regNo");
        QTest::addColumn<qint64>("key");
        QTest::newRow("its own digits") << "7" << qint64(7);
        QTest::newRow("blanks around") << " 9 " << qint64(9);
        QTest::newRow("not the key's digits") << "A10" << qint64(10);
        QTest::newRow("the key of a stay with another Reg No.") << "10" << qint64(0);
        QTest::newRow("none") << "77" << qint64(0);
    }
    void keyOfRegNo()
    {
        QFETCH(QString, regNo);
        QFETCH(qint64, key);
        qint64 found = -1;
        DbError e;
        QVERIFY2(CheckOutLookup::KeyOfRegNo(*app().gConn, regNo, &found, &e), qPrintable(e.description));
        QCOMPARE(found, key);
    }

    void lookup_data()
    {
        QTest::addColumn<qint64>("key");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<qint64>("billNo");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("out");        // check-out date and time
        QTest::addColumn<QString>("days");       // days, last day offered, its percentage
        QTest::addColumn<QString>("advance");
        const QDateTime at11(QDate(2024, 3, 12), QTime(11, 0));
        const QDateTime at13(QDate(2024, 3, 12), QTime(13, 0));
        // The 10th and 11th; leaving before 12:00 bills no third day.
        QTest::newRow("open, before the hour") << qint64(7) << at11 << int(CheckOutLookupResult::Found) << qint64(7)
                                               << false << "12/03/2024 11:00" << "2 no 100" << "750";
        // Past 12:00 the 12th is a day, offered as a last day until 16:00.
        QTest::newRow("open, after the hour") << qint64(7) << at13 << int(CheckOutLookupResult::Found) << qint64(7)
                                              << false << "12/03/2024 13:00" << "3 yes 100" << "750";
        QTest::newRow("checked out") << qint64(8) << at11 << int(CheckOutLookupResult::CheckedOut) << qint64(0)
                                     << false << " " << "" << "0";
        QTest::newRow("not checked in") << qint64(99) << at11 << int(CheckOutLookupResult::NotFound) << qint64(0)
                                        << false << " " << "" << "0";
        // The undone check-out's number, date, time and 75 % come back,
        // whatever the clock says.
        QTest::newRow("undone") << qint64(9) << at11 << int(CheckOutLookupResult::Found) << qint64(6) << false
                                << "11/03/2024 13:00" << "2 yes 75" << "0";
        // Allocations name the archived bill 5: that number, kept; the
        // allocated receipt is no advance.
        QTest::newRow("undone, allocated") << qint64(10) << at13 << int(CheckOutLookupResult::Found) << qint64(5)
                                           << true << "12/03/2024 10:00" << "2 no 100" << "0";
    }
    void lookup()
    {
        QFETCH(qint64, key);
        QFETCH(QDateTime, now);
        QFETCH(int, outcome);
        QFETCH(qint64, billNo);
        QFETCH(bool, kept);
        QFETCH(QString, out);
        QFETCH(QString, days);
        QFETCH(QString, advance);
        CheckOutLookupResult r;
        DbError e;
        QVERIFY2(CheckOutLookup::Run(*app().gConn, key, now, options(), &r, &e), qPrintable(e.description));
        QCOMPARE(int(r.outcome), outcome);
        QCOMPARE(r.stayKey, outcome == CheckOutLookupResult::NotFound ? 0 : key);
        QCOMPARE(r.billNo, billNo);
        QCOMPARE(r.billNoKept, kept);
        QCOMPARE(r.window.checkOutDate + ' ' + r.window.checkOutTime, out);
        const QString counted = r.outcome == CheckOutLookupResult::Found
                                    ? QStringList{r.window.daysText, r.days.offerLastDay ? "yes" : "no",
                                                  r.window.lastDayText}
                                          .join(' ')
                                    : QString();
        QCOMPARE(counted, days);
        QCOMPARE(r.window.advanceText.isEmpty() ? QString("0") : r.window.advanceText, advance);
        if (r.outcome != CheckOutLookupResult::Found)
            return;
        QVERIFY(r.window.advanceFromReceipts);
        QCOMPARE(r.window.checkInDate + ' ' + r.window.checkInTime, QString("10/03/2024 14:00"));
        QCOMPARE(r.guest, QString("Guest %1").arg(key));
        QCOMPARE(r.room, QString("101"));
        QCOMPARE(r.customer, std::optional<qint64>(5));
        QCOMPARE(r.company, std::optional<qint64>(0));
        QCOMPARE(r.card + '|' + r.holder + '|' + r.holdAddr, QString("4111|R Iyer|Pune"));
        QCOMPARE(r.undoneStay, key == 9 || key == 10);
    }

    // The boxes as the clerk changes them: the undone bill's percentage
    // stays offered while a last day is, and goes with it.
    void days_data()
    {
        QTest::addColumn<QString>("outTime");
        QTest::addColumn<QString>("days");
        QTest::newRow("inside the last day") << "15:59" << "2 yes 75";
        QTest::newRow("past it: a whole day") << "16:30" << "2 no 100";
        QTest::newRow("before the hour") << "11:59" << "1 no 100";
    }
    void days()
    {
        QFETCH(QString, outTime);
        QFETCH(QString, days);
        CheckOutLookupResult r;
        DbError e;
        QVERIFY2(CheckOutLookup::Run(*app().gConn, 9, QDateTime(), options(), &r, &e), qPrintable(e.description));
        BillWindowInputs boxes = r.window;
        boxes.checkOutTime = outTime;
        const StayDaysResult d = CheckOutLookup::Days(boxes, options(), r.undone);
        QVERIFY(d.apply);
        QCOMPARE(QStringList({d.daysText, d.offerLastDay ? "yes" : "no", d.lastDayText}).join(' '), days);
    }
};

QTEST_MAIN(tst_CheckOutLookup)
#include "tst_CheckOutLookup.moc"
