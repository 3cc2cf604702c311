// The days of a stay and the offer of the last-day percentage, recomputed
// from the date and time boxes of the check-out window.

#include "checkout/StayDays.h"
#include "rules/HotelOptions.h"

#include <QTest>

class tst_StayDays : public QObject {
    Q_OBJECT

    static StayDaysInput input(const QString &outDate, const QString &outTime)
    {
        StayDaysInput in;
        in.checkInDate = QStringLiteral("10/03/2024");
        in.checkInTime = QStringLiteral("15:00");
        in.checkOutDate = outDate;
        in.checkOutTime = outTime;
        in.daysText = QStringLiteral("7");  // what the box showed before
        return in;
    }

    // "LastDayHours" and "CheckOutTime" as the settings file holds them.
    static HotelOptions options(const QString &hours, const QString &hour = QStringLiteral("12:00"))
    {
        HotelOptions o;
        o.lastDayMinutes = HotelOptions::LastDayMinutesFromText(hours);
        o.checkOutTime = CheckOutHourSetting::FromText(hour);
        return o;
    }

private slots:
    void recount_data()
    {
        QTest::addColumn<QString>("outDate");
        QTest::addColumn<QString>("outTime");
        QTest::addColumn<QString>("hours");  // LastDayHours
        QTest::addColumn<QString>("hour");   // CheckOutTime
        QTest::addColumn<QString>("days");
        QTest::addColumn<bool>("offered");

        // Check-out hour 12:00, arrival the 10th at 15:00. Days are the
        // calendar days from the 10th, plus one after 12:00.
        QTest::newRow("12th 11:00, no window: 2, not offered") << "12/03/2024" << "11:00" << "0" << "12:00" << "2" << false;
        QTest::newRow("12th 12:00 exactly: no day added") << "12/03/2024" << "12:00" << "0" << "12:00" << "2" << false;
        QTest::newRow("12th 14:00, no window: 3, offered") << "12/03/2024" << "14:00" << "0" << "12:00" << "3" << true;
        QTest::newRow("12th 14:00 inside 12:00-15:00") << "12/03/2024" << "14:00" << "3" << "12:00" << "3" << true;
        QTest::newRow("12th 16:00 past the window") << "12/03/2024" << "16:00" << "3" << "12:00" << "3" << false;
        QTest::newRow("10th 11:00: 0 days, always offered") << "10/03/2024" << "11:00" << "3" << "12:00" << "0" << true;
        QTest::newRow("10th 11:00, no window") << "10/03/2024" << "11:00" << "" << "12:00" << "0" << true;
        QTest::newRow("10th 18:00, no window: 1, offered") << "10/03/2024" << "18:00" << "0" << "12:00" << "1" << true;
        QTest::newRow("10th 18:00, window to 15:00: not offered") << "10/03/2024" << "18:00" << "3" << "12:00" << "1" << false;
        // Empty LastDayHours is the same as 0.
        QTest::newRow("12th 14:00, LastDayHours empty") << "12/03/2024" << "14:00" << "" << "12:00" << "3" << true;
        // The window's lower bound is excluded: 12:00 is not after the hour.
        QTest::newRow("12th 12:00 with a window") << "12/03/2024" << "12:00" << "3" << "12:00" << "2" << false;
        // The upper bound is excluded too: 15:00 is not inside 12:00-15:00.
        QTest::newRow("12th 15:00, window end excluded") << "12/03/2024" << "15:00" << "3" << "12:00" << "3" << false;
        // CheckOutTime empty: the stay's check-in time 15:00 is the hour.
        QTest::newRow("hour from check-in, 14:00") << "12/03/2024" << "14:00" << "0" << "" << "2" << false;
        QTest::newRow("hour from check-in, 16:00") << "12/03/2024" << "16:00" << "0" << "" << "3" << true;
        QTest::newRow("hour from check-in, exactly 15:00") << "12/03/2024" << "15:00" << "0" << "" << "2" << false;
        // Fractional hours are hours and minutes: 1.5 is a window 12:00-13:30.
        QTest::newRow("1.5 hours, 13:29 inside") << "12/03/2024" << "13:29" << "1.5" << "12:00" << "3" << true;
        QTest::newRow("1.5 hours, 13:30 outside") << "12/03/2024" << "13:30" << "1.5" << "12:00" << "3" << false;
        // 22:00 + 4 hours passes midnight: 02:00 is before 22:00, no time is
        // inside; only a count of 0 offers the box.
        QTest::newRow("window past midnight, 23:00") << "12/03/2024" << "23:00" << "4" << "22:00" << "3" << false;
        QTest::newRow("window past midnight, 0 days") << "10/03/2024" << "21:00" << "4" << "22:00" << "0" << true;
        // Negative LastDayHours is no window.
        QTest::newRow("negative hours: after the hour") << "12/03/2024" << "18:00" << "-2" << "12:00" << "3" << true;
        // Single-digit day, month and hour are read too.
        QTest::newRow("short date and time") << "12/3/2024" << "9:05" << "0" << "12:00" << "2" << false;
    }
    void recount()
    {
        QFETCH(QString, outDate);
        QFETCH(QString, outTime);
        QFETCH(QString, hours);
        QFETCH(QString, hour);
        QFETCH(QString, days);
        QFETCH(bool, offered);
        const StayDaysResult r = StayDays::Recount(input(outDate, outTime), options(hours, hour));
        QVERIFY(r.apply);
        QCOMPARE(r.daysText, days);
        QCOMPARE(r.offerLastDay, offered);
        QCOMPARE(r.lastDayText, QString("100"));
    }

    void unreadableInputLeavesTheOutputs_data()
    {
        QTest::addColumn<QString>("inDate");
        QTest::addColumn<QString>("outDate");
        QTest::addColumn<QString>("outTime");
        QTest::addColumn<QString>("hour");
        QTest::newRow("half-typed time") << "10/03/2024" << "12/03/2024" << "1" << "12:00";
        QTest::newRow("half-typed time with colon") << "10/03/2024" << "12/03/2024" << "14:" << "12:00";
        QTest::newRow("empty time") << "10/03/2024" << "12/03/2024" << "" << "12:00";
        QTest::newRow("half-typed date") << "10/03/2024" << "12/03/20" << "14:00" << "12:00";
        QTest::newRow("impossible date") << "10/03/2024" << "31/02/2024" << "14:00" << "12:00";
        QTest::newRow("month first is not read") << "10/03/2024" << "03/31/2024" << "14:00" << "12:00";
        QTest::newRow("check-in date unreadable") << "" << "12/03/2024" << "14:00" << "12:00";
        QTest::newRow("CheckOutTime not a time") << "10/03/2024" << "12/03/2024" << "14:00" << "noon";
    }
    void unreadableInputLeavesTheOutputs()
    {
        QFETCH(QString, inDate);
        QFETCH(QString, outDate);
        QFETCH(QString, outTime);
        QFETCH(QString, hour);
        StayDaysInput in = input(outDate, outTime);
        in.checkInDate = inDate;
        const StayDaysResult r = StayDays::Recount(in, options("0", hour));
        QVERIFY(!r.apply);
        QCOMPARE(r.daysText, QString("7"));
    }

    void emptyCheckOutDateKeepsTheDays()
    {
        // The count is skipped; the offer follows the days the box shows.
        StayDaysInput in = input("", "14:00");
        const HotelOptions noWindow = options("0");
        StayDaysResult r = StayDays::Recount(in, noWindow);
        QVERIFY(r.apply);
        QCOMPARE(r.daysText, QString("7"));
        QVERIFY(r.offerLastDay);  // 14:00 is after 12:00
        in.checkOutTime = "11:00";
        r = StayDays::Recount(in, noWindow);
        QCOMPARE(r.daysText, QString("7"));
        QVERIFY(!r.offerLastDay);
        in.daysText = "0";
        QVERIFY(StayDays::Recount(in, noWindow).offerLastDay);
    }

    void checkOutDateBeforeCheckIn()
    {
        // Counted negative; the bill refuses such a stay later.
        const StayDaysResult r = StayDays::Recount(input("08/03/2024", "11:00"), options("0"));
        QVERIFY(r.apply);
        QCOMPARE(r.daysText, QString("-2"));
    }
};

QTEST_MAIN(tst_StayDays)
#include "tst_StayDays.moc"
