// The booking, discount, laundry and print-log register builders over one
// small company: which rows each selection, period and time window gives,
// their field order and values, worked out by hand.

#include "convert/Convert.h"
#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/TestEnv.h"
#include "output/GridPreviewModel.h"
#include "reports/registers/MiscBuilders.h"

namespace {

// Every fixture row and period lies in December 2026, so the tests name days only; dec(10) is 10
// December 2026.
QDate dec(int day) { return QDate(2026, 12, day); }

// Each row as its cells' texts joined by "|", as the grid preview writes
// them (dates dd/mm/yyyy, numbers in their shortest form).
QStringList rowTexts(const RecordSet *rows)
{
    QStringList out;
    // A null record set yields one marker row, so a comparison against expected rows fails with
    // readable text instead of dereferencing null.
    if (!rows)
        return {QStringLiteral("<no rows>")};
    // Cells are rendered with the grid preview's own text function, so expected strings such as
    // "9:00:00" or "2500.5" match what the preview writes, not QVariant::toString.
    for (const QVariantList &r : rows->rows()) {
        QStringList cells;
        for (const QVariant &v : r)
            cells << GridPreviewModel::cellTextOf(v);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The values of one field of every row, as text.
QStringList column(const RecordSet *rows, int field)
{
    QStringList out;
    // Unlike rowTexts this expects a non-null set; field is a zero-based index into each row, e.g.
    // 0 for the key or 15 for the laundry head.
    for (const QVariantList &r : rows->rows())
        out << GridPreviewModel::cellTextOf(r.at(field));
    return out;
}

// The days of December first to last, with the time window from to (none
// when from is empty).
ReportPeriod period(int first, int last, const QString &from = QString(), const QString &to = QString())
{
    // With from empty the period has no time window and to is ignored; every "" pair in the data
    // tables takes this path.
    if (from.isEmpty())
        return ReportPeriod{dec(first), dec(last)};
    // The format follows the text's length: "00:00:00" (8 characters) is read as HH:mm:ss, "23:59"
    // (5) as HH:mm, giving 23:59:00. That is why booking 13 at 23:59:30 drops out of the "to
    // 23:59:00" row.
    const auto time = [](const QString &t) { return QTime::fromString(t, t.size() > 5 ? "HH:mm:ss" : "HH:mm"); };
    return ReportPeriod{dec(first), dec(last), TimeWindow{time(from), time(to)}};
}

// Dates and times reach the database through the connection's bind helpers, in the same form the
// builders compare against.
QVariant day(int d) { return app().gConn->bindDate(dec(d)); }
QVariant at(int h, int m, int s = 0) { return app().gConn->bindTime(QTime(h, m, s)); }

} // namespace

// All test functions share the one company database filled in initTestCase, which Qt Test runs
// once before them, so no test may change its rows.
class tst_MiscBuilders : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void initTestCase()
    {
        VELMAR_REQUIRE_TEST_ENGINE();
        env = std::make_unique<TestEnv>();
        // Logs in to a new company database; every insert below lands in it.
        env->loginAs(env->makeCompanyDatabase());
        // Groups 1 and 2, rooms 1 and 2 and party 5 exist. Group 9, room 9, party 99, item 9 and
        // account 77 used below have no rows, so the rows naming them show how each builder treats
        // a missing lookup. Party 0 has no row either, yet it appears as CASH.
        exec("insert into rgroup (Rgcode, Rgname) values (1, 'Deluxe'), (2, 'Suite')");
        exec("insert into roommast (Rocode, Roname) values (1, '101'), (2, 'b-102')");
        exec("insert into customer (Cucode, Cuname) values (5, 'Acme Travels')");

        // Bookings: 11 pending (Null), 12 pending (''), 13 taken up by
        // stay 21, arriving at 23:59:30 on the 12th; 14 before and 17 after
        // the period; 15 without its group row, 16 without its party row.
        const char *book = "insert into abook (CInCode, RegNo, Cdate, CTime, Rgroup, customer, cname, cadd, ccity, "
                           "rate, lt, status) values (?, ?, ?, ?, ?, ?, ?, 'MG Road', 'Pune', ?, ?, ?)";
        auto addBooking = [&](int key, const QVariant &date, const QVariant &time, int group, int party,
                              const char *guest, double rate, double lt, const QVariant &status) {
            // RegNo is the key as text, and every booking has the same address and city, so only
            // key, date, time, group, party, guest, rate, tax and status differ.
            exec(book, {key, QString::number(key), date, time, group, party, QString::fromLatin1(guest), rate, lt,
                        status});
        };
        addBooking(11, day(10), at(11, 0), 1, 0, "A Rao", 1000, 100, QVariant());
        addBooking(12, day(11), at(9, 0), 2, 5, "B Sen", 2500.5, 250, QString());
        // Status "21" names stay 21, so booking 13 counts as arrived; Null (booking 11) and ''
        // (booking 12) both count as not arrived.
        addBooking(13, day(12), at(23, 59, 30), 1, 5, "C Das", 1200, 120, QStringLiteral("21"));
        addBooking(14, day(9), at(11, 0), 1, 0, "Early", 1000, 100, QVariant());
        // Group 9 and party 99 have no rows, so bookings 15 and 16 never appear although they fall
        // on the 11th inside the tested periods; party 0 of booking 11 is kept as CASH.
        addBooking(15, day(11), at(10, 30), 9, 0, "No Group", 1000, 100, QVariant());
        addBooking(16, day(11), at(10, 45), 1, 99, "No Party", 1000, 100, QVariant());
        // Bookings 14 (the 9th) and 17 (the 13th) appear only in the "the 9th to the 13th" row.
        addBooking(17, day(13), at(11, 0), 1, 0, "Late", 1000, 100, QVariant());

        // Stays: 21 checked out (10 %), 22 open (5 %), 23 without, 24 a
        // negative discount, 25 a Null one, 26 arrived before the period,
        // 27 without its room row, 28 without its party row.
        const char *stay = "insert into checkin (CInCode, RegNo, Cdate, CTime, roomno, customer, cname, cadd, ccity, "
                           "rate, lt, disc, ref, status) values (?, ?, ?, ?, ?, ?, ?, 'Hill St', 'Goa', ?, ?, ?, ?, ?)";
        auto addStay = [&](int key, const QVariant &date, const QVariant &time, int room, int party,
                           double rate, double lt, const QVariant &disc, const QVariant &status) {
            exec(stay, {key, QString::number(key), date, time, room, party, QStringLiteral("Guest %1").arg(key),
                        rate, lt, disc, QStringLiteral("Ref%1").arg(key), status});
        };
        // Over the 10th to the 12th, stays 21, 22 and 24 are listed; discount 0 (23), Null (25),
        // room 9 (27) and party 99 (28) are not. Totals: discounts 10 + 5 - 5 = 10, luxury tax 90
        // + 95 + 105 = 290.
        addStay(21, day(10), at(10, 0), 1, 0, 900, 90, 10.0, QStringLiteral("21"));
        addStay(22, day(11), at(11, 0), 2, 5, 950, 95, 5.0, QString());
        addStay(23, day(11), at(12, 0), 1, 0, 1000, 100, 0.0, QString());
        addStay(24, day(12), at(13, 0), 1, 0, 1050, 105, -5.0, QVariant());
        addStay(25, day(12), at(13, 30), 1, 0, 1000, 100, QVariant(), QString());
        // Stay 26 on the 9th is the only row of the "arrived before" case: 20 discount and 80 tax.
        addStay(26, day(9), at(9, 0), 1, 0, 800, 80, 20.0, QString());
        addStay(27, day(12), at(14, 0), 9, 0, 1000, 100, 10.0, QString());
        addStay(28, day(12), at(15, 0), 1, 99, 1000, 100, 10.0, QString());

        // Item-wise slips: 31 ("9", laundry, two lines 40 + 60 and 10 %
        // tax: 110), 32 ("10", sundry head, a Shirt line and a line of an
        // unknown item), 33 (no slip number), 34 (blank slip number), 35
        // (unknown room), 36 (unknown head), 37 (after the period).
        exec("insert into LItem (lcode, lname, rate, PRate) values (1, 'Shirt', 20, 15), (2, 'Trouser', 30, 25)");
        // Every slip belongs to stay 21, so the registration field reads 21 on each laundry row.
        auto addSlip = [&](int key, const QVariant &vouch, const QVariant &date, const QVariant &time, int room,
                           int account, double amount, int taxrate) {
            exec("insert into trans (Tcode, VouchNo, Tdate, TTime, RegNo, roomno, account, Amount, TaxRate) "
                 "values (?, ?, ?, ?, 21, ?, ?, ?, ?)",
                 {key, vouch, date, time, room, account, amount, taxrate});
        };
        // The line amount is rate times quantity, e.g. 20 x 2 = 40 for slip 31's shirts.
        auto addLine = [&](int slip, int item, double rate, double qty) {
            exec("insert into Laundry (ref, Item, rate, qty, amount) values (?, ?, ?, ?, ?)",
                 {slip, item, rate, qty, rate * qty});
        };
        addSlip(31, QStringLiteral("9"), day(10), at(8, 0), 1, 3, 110, 10);
        addLine(31, 1, 20, 2);
        addLine(31, 2, 30, 2);
        addSlip(32, QStringLiteral("10"), day(11), at(13, 0), 2, 4, 25, 0);
        addLine(32, 1, 20, 1);
        // Item 9 has no LItem row, so only this line of slip 32 is dropped and its Shirt line
        // stays.
        addLine(32, 9, 5, 1);
        // A Null slip number leaves slip 33 out, whereas the blank "  " of slip 34 is kept and
        // sorts first as text, before "10" and "9".
        addSlip(33, QVariant(), day(11), at(9, 0), 1, 3, 20, 0);
        addLine(33, 1, 20, 1);
        addSlip(34, QStringLiteral("  "), day(12), at(10, 0), 1, 3, 30, 0);
        addLine(34, 2, 30, 1);
        // Room 9 (slip 35) and account 77 (slip 36) have no rows, so these slips drop out; slip 37
        // on the 13th falls in none of the tested periods.
        addSlip(35, QStringLiteral("11"), day(12), at(9, 0), 9, 3, 20, 0);
        addLine(35, 1, 20, 1);
        addSlip(36, QStringLiteral("12"), day(12), at(9, 0), 1, 77, 20, 0);
        addLine(36, 1, 20, 1);
        addSlip(37, QStringLiteral("13"), day(13), at(9, 0), 1, 3, 20, 0);
        addLine(37, 1, 20, 1);

        // Bill prints: the 9th stays 22 and 25; the 10th stay 21 three times
        // (check-out direct and viewer, bill modification); the 12th stay
        // 22 once and 25 twice; the 14th stay 23; the 16th stay 24.
        auto addPrint = [&](int d, int regno, int location, int mode) {
            // Every print is at 10:00 by ADMIN. Location and mode vary, but the daily and invoice
            // counts below take each row once regardless of them.
            exec("insert into InvoicePrintRep (PDate, PTime, USID, Location, Mode, RegNo) values (?, ?, 'ADMIN', ?, ?, ?)",
                 {day(d), at(10, 0), location, mode, regno});
        };
        // Prints on the 9th and 16th lie outside the invoice period of the 10th to the 14th, so
        // there stay 22 counts 1, stay 25 counts 2 and stay 24 is absent.
        addPrint(9, 22, 1, 1);
        addPrint(9, 25, 1, 1);
        // The 10th holds three prints and the 12th three, the counts the daily register shows.
        addPrint(10, 21, 1, 1);
        addPrint(10, 21, 1, 2);
        addPrint(10, 21, 2, 1);
        addPrint(12, 22, 1, 1);
        addPrint(12, 25, 1, 2);
        addPrint(12, 25, 2, 2);
        addPrint(14, 23, 1, 1);
        addPrint(16, 24, 1, 1);
    }
    // Dropping the environment after the last test releases the shared company database.
    void cleanupTestCase() { env.reset(); }

    void bookings_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("selection");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("keys");
        // The selection travels through the table as an int and is cast back to the builder's enum
        // in bookings().
        const int all = AdvanceBookingBuilder::All, arrived = AdvanceBookingBuilder::Arrived,
                  pending = AdvanceBookingBuilder::NotArrived;
        QTest::newRow("all") << 10 << 12 << all << "" << "" << QStringList{"11", "12", "13"};
        QTest::newRow("arrived") << 10 << 12 << arrived << "" << "" << QStringList{"13"};
        QTest::newRow("not arrived: Null and ''") << 10 << 12 << pending << "" << "" << QStringList{"11", "12"};
        // 23:59:59 still covers booking 13 at 23:59:30.
        QTest::newRow("last day, 0:00:00-23:59:59") << 12 << 12 << all << "00:00:00" << "23:59:59" << QStringList{"13"};
        QTest::newRow("last day, to 23:59:00") << 12 << 12 << all << "00:00" << "23:59" << QStringList{};
        QTest::newRow("last day, no window") << 12 << 12 << all << "" << "" << QStringList{"13"};
        // The window applies on each day: booking 11 at 11:00 is inside, 12 at 9:00 and 13 at
        // 23:59:30 are not.
        QTest::newRow("10-12 each day") << 10 << 12 << all << "10:00" << "12:00" << QStringList{"11"};
        QTest::newRow("window, not arrived") << 10 << 12 << pending << "08:00" << "12:00" << QStringList{"11", "12"};
        // The only arrived booking, 13, arrives at 23:59:30, outside 08:00-12:00.
        QTest::newRow("window, arrived") << 10 << 12 << arrived << "08:00" << "12:00" << QStringList{};
        // A first day after the last is not swapped; it yields no rows rather than an error.
        QTest::newRow("first after last") << 12 << 10 << all << "" << "" << QStringList{};
        // Rows run by date: 14 (9th), 11 (10th), 12 (11th), 13 (12th), 17 (13th).
        QTest::newRow("the 9th to the 13th") << 9 << 13 << all << "" << "" << QStringList{"14", "11", "12", "13", "17"};
    }
    void bookings()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, selection);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, keys);
        AdvanceBookingBuilder b(*app().gConn, AdvanceBookingBuilder::Selection(selection));
        // On failure the builder's error description becomes the test message.
        QVERIFY2(b.run(period(first, last, from, to)), qPrintable(b.error().description));
        QCOMPARE(column(b.rows(), 0), keys);
    }

    void bookingRowsCarryTheLayoutsFields()
    {
        AdvanceBookingBuilder b(*app().gConn);
        QVERIFY(b.run(period(10, 12)));
        QCOMPARE(b.rows()->fieldNames(), AdvanceBookingBuilder::fieldNames());
        // The party field reads CASH for party 0, hours have no leading zero, and 2500.5 keeps its
        // one decimal.
        QCOMPARE(rowTexts(b.rows()),
                 (QStringList{"11|10/12/2026|11|11:00:00|Deluxe|CASH|A Rao|MG Road|Pune|1000|100",
                              "12|11/12/2026|12|9:00:00|Suite|Acme Travels|B Sen|MG Road|Pune|2500.5|250",
                              "13|12/12/2026|13|23:59:30|Deluxe|Acme Travels|C Das|MG Road|Pune|1200|120"}));
        // The key is a whole number: the drill-down hands it over as "11".
        QCOMPARE(GridPreviewModel::cellTextOf(b.rows()->rows().first().first()), QString("11"));
        // takeRows hands the record set to the caller and leaves the builder with none, so rows()
        // is null afterwards.
        std::unique_ptr<RecordSet> taken = b.takeRows();
        QVERIFY(taken);
        QVERIFY(!b.rows());
    }

    void discounts_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<double>("discTotal");
        QTest::addColumn<double>("ltTotal");
        // 10, 5 and -5 listed (0, Null, the missing room and party not).
        QTest::newRow("period") << 10 << 12 << "" << "" << QStringList{"21", "22", "24"} << 10.0 << 290.0;
        QTest::newRow("arrived before") << 9 << 9 << "" << "" << QStringList{"26"} << 20.0 << 80.0;
        QTest::newRow("10:30-12:30 each day") << 10 << 12 << "10:30" << "12:30" << QStringList{"22"} << 5.0 << 95.0;
        QTest::newRow("10:00-13:00 ends included") << 10 << 12 << "10:00" << "13:00" << QStringList{"21", "22", "24"}
                                                   << 10.0 << 290.0;
        QTest::newRow("nothing") << 13 << 14 << "" << "" << QStringList{} << 0.0 << 0.0;
    }
    void discounts()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, keys);
        QFETCH(double, discTotal);
        QFETCH(double, ltTotal);
        DiscountBuilder b(*app().gConn);
        QVERIFY2(b.run(period(first, last, from, to)), qPrintable(b.error().description));
        QCOMPARE(column(b.rows(), 0), keys);
        double disc = 0, lt = 0;
        for (const QVariantList &r : b.rows()->rows()) {
            // Field 11 is the discount and field 10 the luxury tax, as in the row layout that
            // discountRowsCarryTheLayoutsFields checks.
            disc += r.at(11).toDouble();
            lt += r.at(10).toDouble();
        }
        QCOMPARE(disc, discTotal);
        QCOMPARE(lt, ltTotal);
    }

    void discountRowsCarryTheLayoutsFields()
    {
        DiscountBuilder b(*app().gConn);
        QVERIFY(b.run(period(10, 10)));
        QCOMPARE(b.rows()->fieldNames(), DiscountBuilder::fieldNames());
        // The room field shows room 1's name "101", and party 0 reads CASH.
        QCOMPARE(rowTexts(b.rows()),
                 QStringList{"21|10/12/2026|21|10:00:00|101|CASH|Guest 21|Hill St|Goa|900|90|10|Ref21"});
    }

    void laundryLines_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("slipsAndItems");
        // Slip numbers as text: blanks, "10", "9"; the unknown item's line
        // of slip 32 is left out, the slip's Shirt line stays.
        QTest::newRow("period") << 10 << 12 << "" << "" << QStringList{"34 Trouser", "32 Shirt", "31 Shirt", "31 Trouser"};
        QTest::newRow("08:00-12:00 each day") << 10 << 12 << "08:00" << "12:00"
                                              << QStringList{"34 Trouser", "31 Shirt", "31 Trouser"};
        QTest::newRow("one day") << 11 << 11 << "" << "" << QStringList{"32 Shirt"};
        QTest::newRow("none") << 14 << 20 << "" << "" << QStringList{};
    }
    void laundryLines()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, slipsAndItems);
        LaundryLinesBuilder b(*app().gConn);
        QVERIFY2(b.run(period(first, last, from, to)), qPrintable(b.error().description));
        QStringList got;
        for (const QVariantList &r : b.rows()->rows())
            got << r.at(0).toString() + " " + r.at(11).toString();
        QCOMPARE(got, slipsAndItems);
    }

    void laundrySlipRepeatsOnEveryLine()
    {
        LaundryLinesBuilder b(*app().gConn);
        QVERIFY(b.run(period(10, 10)));
        QCOMPARE(b.rows()->fieldNames(), LaundryLinesBuilder::fieldNames());
        // The slip's fields (key, number, stay, date, time, tax rate, amount 110) repeat on each
        // of its lines, followed by the line's own rate, quantity and amount.
        QCOMPARE(rowTexts(b.rows()),
                 (QStringList{"31|9|21|10/12/2026|8:00:00|10|110|31|20|2|40|Shirt|15|20|101|LAUNDRY",
                              "31|9|21|10/12/2026|8:00:00|10|110|31|30|2|60|Trouser|25|30|101|LAUNDRY"}));
        // The shown "Amount" total: the lines only, without the slip's tax.
        QVERIFY(b.run(period(10, 12)));
        double lines = 0;
        for (const QVariantList &r : b.rows()->rows())
            lines += r.at(10).toDouble();
        // Over the 10th to the 12th, the lines are 40 + 60 (slip 31), 20 (slip 32) and 30 (slip
        // 34), for 150, against 165 for the slips' own amounts.
        QCOMPARE(lines, 150.0);
        // Field 15 is the head: slip 32's account 4 gives SUNDRY, and the other slips' account 3
        // gives LAUNDRY.
        QCOMPARE(column(b.rows(), 15), (QStringList{"LAUNDRY", "SUNDRY", "LAUNDRY", "LAUNDRY"}));
    }

    void dailyPrints_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QStringList>("rows");
        // There is one row per date with prints, in date order, each with its count; the 11th,
        // 13th and 15th have no prints and give no row.
        QTest::newRow("10th to 16th") << 10 << 16 << QStringList{"10/12/2026|3", "12/12/2026|3", "14/12/2026|1", "16/12/2026|1"};
        QTest::newRow("ends included") << 10 << 14 << QStringList{"10/12/2026|3", "12/12/2026|3", "14/12/2026|1"};
        QTest::newRow("one day") << 12 << 12 << QStringList{"12/12/2026|3"};
        QTest::newRow("no print") << 11 << 11 << QStringList{};
    }
    void dailyPrints()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QStringList, rows);
        DailyPrintBuilder b(*app().gConn);
        QVERIFY2(b.run(period(first, last)), qPrintable(b.error().description));
        QCOMPARE(b.rows()->fieldNames(), DailyPrintBuilder::fieldNames());
        QCOMPARE(rowTexts(b.rows()), rows);
    }

    void invoicePrints_data()
    {
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("rows");
        // Over the 10th to the 14th: 21 three times, 22 once (its print
        // of the 9th outside), 23 once, 25 twice (and once on the 9th).
        const QStringList every{"21|3", "22|1", "23|1", "25|2"};
        QTest::newRow("1") << "1" << "CountInv>=1" << every;
        QTest::newRow("2") << "2" << "CountInv>=2" << QStringList{"21|3", "25|2"};
        // Val reads the leading number: "" and "abc" give 0, "3x" gives 3 and "1.5" stays 1.5, so
        // stays 22 and 23 with one print fall below it.
        QTest::newRow("empty: 0") << "" << "CountInv>=0" << every;
        QTest::newRow("abc: 0") << "abc" << "CountInv>=0" << every;
        QTest::newRow("1.5 not rounded") << "1.5" << "CountInv>=1.5" << QStringList{"21|3", "25|2"};
        QTest::newRow("3x: 3") << "3x" << "CountInv>=3" << QStringList{"21|3"};
        QTest::newRow("4: none") << "4" << "CountInv>=4" << QStringList{};
    }
    void invoicePrints()
    {
        QFETCH(QString, minimum);
        QFETCH(QString, filter);
        QFETCH(QStringList, rows);
        // The minimum reaches the builder through Val, as it would from the window's box.
        InvoicePrintBuilder b(*app().gConn, Val(minimum));
        QVERIFY2(b.run(period(10, 14)), qPrintable(b.error().description));
        QCOMPARE(b.rows()->fieldNames(), InvoicePrintBuilder::fieldNames());
        // The minimum is kept as a record-set filter on CountInv rather than by dropping rows, so
        // the full counts stay in the set.
        QCOMPARE(b.rows()->filter(), filter);
        QCOMPARE(rowTexts(b.rows()), rows);
        // The filter hides rows; cleared, every stay printed in the period.
        std::unique_ptr<RecordSet> taken = b.takeRows();
        // Clearing the filter succeeds and brings back the rows it hid.
        QVERIFY(taken->setFilter(QString()));
        QCOMPARE(rowTexts(taken.get()), (QStringList{"21|3", "22|1", "23|1", "25|2"}));
    }
};

QTEST_MAIN(tst_MiscBuilders)
#include "tst_MiscBuilders.moc"
