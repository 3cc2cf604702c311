// The day-by-day income builder: its tax rule worked by hand, the kinds of
// row one stay gives around its departure and the day boundary, the
// variants of the daily income report, the day-wise summary and the weekday
// chart, and the summaries the reports group the rows into.

#include "convert/Convert.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "reports/income/DayIncomeBuilder.h"

namespace {

// Drives DayIncomeBuilder over stays, bills and charges seeded in March, and checks its rows
// through a compact text form. Each expected row reads as day, pass, tariff, luxury tax, extra
// bed, the five charge columns and the total. Each test starts from a fresh company database
// holding rooms 1 and 2, seeds what it needs, writes the CheckOutTime option and the achead tax
// rows, and then calls build, which prepares and runs one builder. The tax rule is checked
// directly through IncomeTaxOf. The summaries are fed the built rows one by one and read back as
// grouped lists.
QDate d(int day) { return QDate(2026, 3, day); }

// One row as "day pass tariff lt eb tele/rest/laundry/sundry/other total".
QString rowText(const DayIncomeRow &r)
{
    // Indexed by the row's pass: 0 is a stay still in, 1 a departure row, 2 a row from a bill's
    // tariff line, so r.pass must be 0, 1 or 2.
    static const char *passes[] = {"in", "dep", "bill"};
    // Charges print in the order telephone, restaurant, laundry, sundry, other; NumText keeps
    // fractions, so a taxed total shows as =1398.78125.
    return QStringLiteral("%1 %2 t%3 l%4 e%5 c%6/%7/%8/%9/%10 =%11")
        .arg(r.cdate.day())
        .arg(QString::fromLatin1(passes[r.pass]), NumText(r.tariff), NumText(r.lt), NumText(r.eb),
             NumText(r.tele), NumText(r.rest), NumText(r.laundry), NumText(r.sundry))
        .arg(NumText(r.other), NumText(r.totamt));
}

QStringList rowTexts(const QList<DayIncomeRow> &rows)
{
    QStringList out;
    for (const DayIncomeRow &r : rows)
        out << rowText(r);
    return out;
}

// Luxury tax 100, extra bed 200 and discount 10 are fixed for every stay; an open stay gets an
// empty status and a closed one carries its registration number, so only an open stay gives in
// rows.
[[nodiscard]] bool addStay(int key, const QString &regno, const QDate &arrived, const QTime &at, int room, double rate,
                           bool open)
{
    return seed::openStay({.key = key,
                           .regNo = regno,
                           .arrival = arrived,
                           .arrivalTime = at,
                           .room = room,
                           .rate = rate,
                           .lt = 100,
                           .eb = 200,
                           .disc = 10,
                           .status = open ? QVariant(QString()) : QVariant(regno)});
}

// The bill's date out and time at decide whether the departure day becomes a bill row or a
// departure row; the line's own luxury tax 90 is used only by the daily report variant, in place
// of the stay's 100.
[[nodiscard]] bool addTariffLine(int stay, const QDate &day, const QDate &out, const QTime &at, double amount)
{
    return seed::bill(
        {.stay = stay,
         .number = 1,
         .date = out,
         .time = at,
         .lines = {{.tcode = 0, .voucher = "Tariff", .date = day, .account = 0, .amount = amount, .lt = 90}}});
}

// Accounts as the rows read them: 1 telephone, 2 restaurant, 3 laundry, 4 sundry, 5 extra bed,
// above 5 other, and 0, the tariff head, in no column.
[[nodiscard]] bool addCharge(int stay, const QDate &day, int account, double amount)
{
    return seed::charge({.voucher = "1", .date = day, .stay = stay, .account = account, .amount = amount});
}

// Stay 1 arrives on the 10th at 14:00 in room "101" at 1000 a day, luxury
// tax 100, extra bed 200. Its charges: on the 9th (before it arrived)
// telephone 77; on the 10th telephone 50, room tariff head 999, extra bed
// 30, account 7 20, restaurant 40; on the 12th extra bed 15, laundry 25.
[[nodiscard]] bool seedStayOne(bool open, const QTime &leftAt = QTime())
{
    VERIFY_OR_FALSE(addStay(1, QStringLiteral("R1"), d(10), QTime(14, 0), 1, 1000, open));
    // A closed stay is billed through the 12th, with 900 lines for the 10th, 11th and 12th on a
    // bill dated the 12th at leftAt, so leftAt against the boundary decides what the 12th gives.
    if (!open) {
        for (int day : {10, 11, 12})
            VERIFY_OR_FALSE(addTariffLine(1, d(day), d(12), leftAt, 900));
    }
    VERIFY_OR_FALSE(addCharge(1, d(9), 1, 77));
    VERIFY_OR_FALSE(addCharge(1, d(10), 1, 50));
    VERIFY_OR_FALSE(addCharge(1, d(10), 0, 999));
    VERIFY_OR_FALSE(addCharge(1, d(10), 5, 30));
    VERIFY_OR_FALSE(addCharge(1, d(10), 7, 20));
    VERIFY_OR_FALSE(addCharge(1, d(10), 2, 40));
    VERIFY_OR_FALSE(addCharge(1, d(12), 5, 15));
    VERIFY_OR_FALSE(addCharge(1, d(12), 3, 25));
    return !QTest::currentTestFailed();
}

// Codes -1, -2 and -3 hold the tax (threshold M, taxable percent P, tax percent S), the education
// cess C1 and the higher cess C2; minamt may be passed as Null.
void setTaxRow(int code, const QVariant &minamt, double rebper, double taxper)
{
    exec("update achead set minamt = ?, rebper = ?, taxper = ? where Accode = ?", {minamt, rebper, taxper, code});
}

} // namespace

class tst_DayIncomeBuilder : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

    // Builds over March first to last; run is skipped when prepare fails. With error given, the
    // error is handed back and nothing is logged; without it, a failure is only logged. The rows
    // are returned either way.
    QList<DayIncomeRow> build(DayIncomeBuilder::Variant variant, int first, int last, DbError *error = nullptr)
    {
        DayIncomeBuilder b(*app().gConn, app().options, variant);
        const bool ok = b.prepare() && b.run(d(first), d(last));
        if (error)
            *error = b.error();
        else if (!ok)
            qWarning() << "build failed:" << b.error().description;
        return b.rows();
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    // Each test gets its own company database and logged-in session, so no seeded row carries over
    // between tests.
    void init()
    {
        env = std::make_unique<TestEnv>();
        env->loginAs(env->makeCompanyDatabase());
        QVERIFY(seed::room({.code = 1}));
        QVERIFY(seed::room({.code = 2}));
    }
    void cleanup() { env.reset(); }

    // The threshold is tested against source, or against the published tariff with T, plus the
    // extra bed with X. The taxed base is tariff, plus the extra bed with X. In the first row 1000
    // meets M 1000, half is 500, 10% gives stax 50, and 2% and 1% of 50 give 1 and 0.5.
    void taxRule_data()
    {
        QTest::addColumn<int>("flags");  // 1 T, 2 X, 4 R
        QTest::addColumn<QList<double>>("terms");  // M P S C1 C2
        QTest::addColumn<QList<double>>("row");    // tariff ebed source published
        QTest::addColumn<QList<double>>("tax");    // taxtariff stax edcess hedcess

        const QList<double> a = {1000, 50, 10, 2, 1};
        QTest::newRow("daily report example") << 0 << a << QList<double>{1000, 0, 1000, 1000}
                                              << QList<double>{500, 50, 1, 0.5};
        // With R a fractional cess is raised to the next whole number, so 0.5 becomes 1.
        QTest::newRow("daily report example, cess raised") << 4 << a << QList<double>{1000, 0, 1000, 1000}
                                                           << QList<double>{500, 50, 1, 1};
        QTest::newRow("one below the threshold") << 4 << a << QList<double>{999, 0, 999, 999}
                                                 << QList<double>{0, 0, 0, 0};
        const QList<double> b = {750, 50, 12.5, 3, 1.5};
        QTest::newRow("builder example") << 0 << b << QList<double>{800, 0, 800, 800}
                                         << QList<double>{400, 50, 1.5, 0.75};
        QTest::newRow("builder example, cesses raised") << 4 << b << QList<double>{800, 0, 800, 800}
                                                        << QList<double>{400, 50, 2, 1};
        // 750 meets the threshold exactly: half is 375, 12.5% gives 46.875, and without R the
        // cesses keep every fraction.
        QTest::newRow("at the threshold") << 0 << b << QList<double>{750, 0, 750, 750}
                                          << QList<double>{375, 46.875, 1.40625, 0.703125};
        QTest::newRow("749") << 0 << b << QList<double>{749, 0, 749, 749} << QList<double>{0, 0, 0, 0};
        const QList<double> c = {1000, 50, 12, 2, 0};
        // With R, 2% of stax 60 is 1.2, which is raised to 2.
        QTest::newRow("1.2 raised to 2") << 4 << c << QList<double>{1000, 0, 1000, 1000}
                                         << QList<double>{500, 60, 2, 0};
        QTest::newRow("999.99") << 4 << c << QList<double>{999.99, 0, 999.99, 999.99}
                                << QList<double>{0, 0, 0, 0};
        // A cess that is already whole, here 2% of 50, stays 1 under R.
        QTest::newRow("whole cess stays") << 4 << QList<double>{0, 100, 50, 2, 0}
                                          << QList<double>{100, 0, 100, 100} << QList<double>{100, 50, 1, 0};
        // With T the published 1000 meets M though the source 800 does not, and the tax still
        // falls on the 800: 400, 48, 0.96.
        QTest::newRow("published tariff tested") << 1 << c << QList<double>{800, 0, 800, 1000}
                                                 << QList<double>{400, 48, 0.96, 0};
        QTest::newRow("published below, tariff above") << 1 << c << QList<double>{1200, 0, 1200, 999}
                                                       << QList<double>{0, 0, 0, 0};
        // With X, 900 plus 200 extra bed meets 1000 and the base is 1100, giving 550, 55, 1.1,
        // 0.55; at 700 plus 200 the 900 falls short.
        QTest::newRow("extra bed joins base and test") << 2 << a << QList<double>{900, 200, 900, 900}
                                                       << QList<double>{550, 55, 1.1, 0.55};
        QTest::newRow("extra bed below the threshold") << 2 << a << QList<double>{700, 200, 700, 700}
                                                       << QList<double>{0, 0, 0, 0};
        // With T and X together the published 1000 is tested alone, and the base is 800 plus 100,
        // so half is 450.
        QTest::newRow("published test, extra bed taxed") << 3 << a << QList<double>{800, 100, 800, 1000}
                                                         << QList<double>{450, 45, 0.9, 0.45};
        QTest::newRow("Null threshold reads 0") << 0 << QList<double>{0, 50, 10, 0, 0}
                                                << QList<double>{100, 0, 100, 100} << QList<double>{50, 5, 0, 0};
        // A departure row passes the test on its source 2000, but its tariff is 0, so taxtariff
        // and everything after it are 0.
        QTest::newRow("departure row: no tariff, no tax") << 0 << a << QList<double>{0, 0, 2000, 2000}
                                                          << QList<double>{0, 0, 0, 0};
        // Without T the published 400 is ignored and the source 1000 decides.
        QTest::newRow("bill line tested, not the stay") << 0 << a << QList<double>{1000, 0, 1000, 400}
                                                        << QList<double>{500, 50, 1, 0.5};
    }
    void taxRule()
    {
        QFETCH(int, flags);
        QFETCH(QList<double>, terms);
        QFETCH(QList<double>, row);
        QFETCH(QList<double>, tax);
        IncomeTaxTerms t;
        t.taxOnPublish = flags & 1;
        t.taxOnExtraBed = flags & 2;
        t.roundCess = flags & 4;
        t.minAmount = terms[0];
        t.taxablePercent = terms[1];
        t.taxPercent = terms[2];
        t.eduCessPercent = terms[3];
        t.higherCessPercent = terms[4];
        const IncomeTax got = IncomeTaxOf(t, row[0], row[1], row[2], row[3]);
        QCOMPARE(got.taxtariff, tax[0]);
        QCOMPARE(got.stax, tax[1]);
        QCOMPARE(got.edcess, tax[2]);
        QCOMPARE(got.hedcess, tax[3]);
    }

    // The closed cases all give bill rows for the 10th and 11th. The 12th becomes a departure row
    // when the bill's time is at or before the boundary, and a bill row from the 12th's line when
    // it is after. With an empty CheckOutTime, the stay's own check-in time 14:00 is the boundary.
    void rowKinds_data()
    {
        QTest::addColumn<QString>("boundary");  // CheckOutTime
        QTest::addColumn<bool>("open");
        QTest::addColumn<QTime>("leftAt");
        QTest::addColumn<QStringList>("rows");

        // A bill row takes its tariff from the line (900) but its luxury tax from the stay (100);
        // e is 200 plus the 10th's extra bed charge of 30. The total 900+100+230+50+40+20 is 1340,
        // and the 999 on account 0 shows nowhere.
        const QString tenBilled = "10 bill t900 l100 e230 c50/40/0/0/20 =1340";
        const QString elevenBilled = "11 bill t900 l100 e200 c0/0/0/0/0 =1200";
        // A departure row has no tariff, luxury tax or extra bed, so the 12th's extra bed charge
        // of 15 is dropped and only the laundry 25 counts.
        const QString twelveGone = "12 dep t0 l0 e0 c0/0/25/0/0 =25";
        const QString twelveBilled = "12 bill t900 l100 e215 c0/0/25/0/0 =1240";
        // Rows start at arrival on the 10th at rate 1000, so the 9th's telephone charge of 77,
        // made before arrival, gives no row at all.
        QTest::newRow("open: every day from arrival, charges of the day")
            << "12:00" << true << QTime()
            << QStringList{"10 in t1000 l100 e230 c50/40/0/0/20 =1440", "11 in t1000 l100 e200 c0/0/0/0/0 =1300",
                           "12 in t1000 l100 e215 c0/0/25/0/0 =1340"};
        QTest::newRow("left before the boundary") << "12:00" << false << QTime(11, 0)
                                                  << QStringList{tenBilled, elevenBilled, twelveGone};
        QTest::newRow("left at the boundary") << "12:00" << false << QTime(12, 0)
                                              << QStringList{tenBilled, elevenBilled, twelveGone};
        QTest::newRow("left after the boundary") << "12:00" << false << QTime(12, 1)
                                                 << QStringList{tenBilled, elevenBilled, twelveBilled};
        QTest::newRow("no boundary: before its check-in time") << "" << false << QTime(13, 0)
                                                               << QStringList{tenBilled, elevenBilled, twelveGone};
        QTest::newRow("no boundary: after its check-in time") << "" << false << QTime(15, 0)
                                                              << QStringList{tenBilled, elevenBilled, twelveBilled};
    }
    void rowKinds()
    {
        QFETCH(QString, boundary);
        QFETCH(bool, open);
        QFETCH(QTime, leftAt);
        QFETCH(QStringList, rows);
        env->writeIni("Options", "CheckOutTime", boundary);
        QVERIFY(seedStayOne(open, leftAt));
        QCOMPARE(rowTexts(build(DayIncomeBuilder::Variant::Standard, 9, 12)), rows);
        // The same days one at a time give the same rows.
        QStringList oneByOne;
        // Running one day at a time checks that no row depends on the span's first or last day.
        for (int day = 9; day <= 12; ++day)
            oneByOne += rowTexts(build(DayIncomeBuilder::Variant::Standard, day, day));
        QCOMPARE(oneByOne, rows);
    }

    void edgeStays()
    {
        env->writeIni("Options", "CheckOutTime", "12:00");
        // A same-day stay gone by the boundary: its tariff line of the day
        // does not count, its charges do.
        QVERIFY(addStay(2, "R2", d(12), QTime(8, 0), 2, 500, false));
        QVERIFY(addTariffLine(2, d(12), d(12), QTime(11, 0), 500));
        QVERIFY(addCharge(2, d(12), 4, 60));
        // A stay whose room has no row gives nothing.
        QVERIFY(addStay(3, "R3", d(10), QTime(9, 0), 99, 700, true));
        QCOMPARE(rowTexts(build(DayIncomeBuilder::Variant::Standard, 9, 13)),
                 QStringList{"12 dep t0 l0 e0 c0/0/0/60/0 =60"});
        // The first day after the last: no day.
        QVERIFY(build(DayIncomeBuilder::Variant::Standard, 13, 9).isEmpty());
    }

    // A boundary that is not a time fails with error 13 and leaves no rows, instead of falling
    // back to the check-in time.
    void badBoundaryFailsWithNoRows()
    {
        QVERIFY(seedStayOne(true));
        env->writeIni("Options", "CheckOutTime", "25:99");
        DbError e;
        QVERIFY(build(DayIncomeBuilder::Variant::Standard, 10, 12, &e).isEmpty());
        QCOMPARE(e.number, 13);
        QCOMPARE(e.description, QStringLiteral("Type mismatch"));
    }

    // The one stay is billed on the 10th and leaves at 10:00 on the 11th, before the 12:00
    // boundary. The 900 line meets 750, so 450 is taxed: stax 56.25 and cesses 1.6875 and 0.84375.
    // The standard total is 1340 plus these, 1398.78125, and the discount 10 is reported but never
    // subtracted.
    void variants_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<double>>("tenthTax");  // disc taxtariff stax edcess hedcess
        // Tax rows: M 750, P 50, S 12.5, C1 3, C2 1.5; the 10th's tariff line is 900.
        QTest::newRow("standard") << int(DayIncomeBuilder::Variant::Standard)
                                  << QStringList{"10 bill t900 l100 e230 c50/40/0/0/20 =1398.78125",
                                                 "11 dep t0 l0 e0 c0/0/0/0/0 =0"}
                                  << QList<double>{10, 450, 56.25, 1.6875, 0.84375};
        // The daily report takes lt 90 from the tariff line instead of the stay's 100, so its
        // total is 10 lower.
        QTest::newRow("daily report: the line's luxury tax")
            << int(DayIncomeBuilder::Variant::DailyReport)
            << QStringList{"10 bill t900 l90 e230 c50/40/0/0/20 =1388.78125", "11 dep t0 l0 e0 c0/0/0/0/0 =0"}
            << QList<double>{10, 450, 56.25, 1.6875, 0.84375};
        // Without tax, taxtariff through hedcess and the discount are all 0.
        QTest::newRow("day-wise: no tax") << int(DayIncomeBuilder::Variant::NoTax)
                                          << QStringList{"10 bill t900 l100 e230 c50/40/0/0/20 =1340",
                                                         "11 dep t0 l0 e0 c0/0/0/0/0 =0"}
                                          << QList<double>{0, 0, 0, 0, 0};
        // The chart keeps eb at the stay's 200 and moves extra bed charges to other: 20 plus 30 on
        // the 10th, and 15 on the 11th's departure row, which the other variants drop.
        QTest::newRow("chart: extra-bed charges under other") << int(DayIncomeBuilder::Variant::Chart)
                                                              << QStringList{"10 bill t900 l100 e200 c50/40/0/0/50 =1340",
                                                                             "11 dep t0 l0 e0 c0/0/0/0/15 =15"}
                                                              << QList<double>{0, 0, 0, 0, 0};
    }
    void variants()
    {
        QFETCH(int, variant);
        QFETCH(QStringList, rows);
        QFETCH(QList<double>, tenthTax);
        env->writeIni("Options", "CheckOutTime", "12:00");
        setTaxRow(-1, 750, 50, 12.5);
        setTaxRow(-2, 0, 0, 3);
        setTaxRow(-3, 0, 0, 1.5);
        QVERIFY(addStay(1, "R1", d(10), QTime(14, 0), 1, 1000, false));
        QVERIFY(addTariffLine(1, d(10), d(11), QTime(10, 0), 900));
        QVERIFY(addCharge(1, d(10), 1, 50));
        QVERIFY(addCharge(1, d(10), 5, 30));
        QVERIFY(addCharge(1, d(10), 7, 20));
        QVERIFY(addCharge(1, d(10), 2, 40));
        QVERIFY(addCharge(1, d(11), 5, 15));
        const QList<DayIncomeRow> got = build(DayIncomeBuilder::Variant(variant), 10, 11);
        QCOMPARE(rowTexts(got), rows);
        const DayIncomeRow &r = got.first();
        QCOMPARE((QList<double>{r.disc, r.taxtariff, r.stax, r.edcess, r.hedcess}), tenthTax);
    }

    void taxSettingsAndRows()
    {
        // Round_STax "1x" still turns rounding on: the open stay at 800 gives 400 and 50, and the
        // cesses 1.5 and 0.75 are raised to 2 and 1.
        env->writeIni("Options", "Round_STax", "1x");
        setTaxRow(-1, 750, 50, 12.5);
        setTaxRow(-2, 0, 0, 3);
        setTaxRow(-3, 0, 0, 1.5);
        QVERIFY(addStay(1, "R1", d(10), QTime(14, 0), 1, 800, true));
        QList<DayIncomeRow> rows = build(DayIncomeBuilder::Variant::Standard, 10, 10);
        QCOMPARE(rows.size(), 1);
        QCOMPARE((QList<double>{rows[0].taxtariff, rows[0].stax, rows[0].edcess, rows[0].hedcess}),
                 (QList<double>{400, 50, 2, 1}));

        // A missing tax row ends the build; the daily income report reads it
        // as 0 and goes on, telling what failed.
        exec("delete from achead where Accode = -2");
        DbError e;
        QVERIFY(build(DayIncomeBuilder::Variant::Standard, 10, 10, &e).isEmpty());
        QCOMPARE(e.number, int(DbError::NoCurrentRow));
        // prepare succeeds with one warning for the missing row, and the 10th's edcess is 0 while
        // hedcess keeps its rounded 1.
        DayIncomeBuilder daily(*app().gConn, app().options, DayIncomeBuilder::Variant::DailyReport);
        QVERIFY(daily.prepare());
        QCOMPARE(daily.warnings().size(), 1);
        QVERIFY(daily.run(d(10), d(10)));
        QCOMPARE((QList<double>{daily.rows()[0].stax, daily.rows()[0].edcess, daily.rows()[0].hedcess}),
                 (QList<double>{50, 0, 1}));

        // A Null threshold reads 0.
        exec("insert into achead (Accode, Acname, taxper) values (-2, 'EDUCATION CESS', 0)");
        // With minamt Null and rate 10, the tariff of 10 passes: half is 5 and 10% of that is 0.5.
        setTaxRow(-1, QVariant(), 50, 10);
        exec("update checkin set rate = 10");
        DayIncomeBuilder b(*app().gConn, app().options);
        QVERIFY(b.prepare());
        QCOMPARE(b.taxTerms().minAmount, 0.0);
        QVERIFY(b.run(d(10), d(10)));
        QCOMPARE((QList<double>{b.rows()[0].taxtariff, b.rows()[0].stax}), (QList<double>{5, 0.5}));
    }

    // Three open stays run from the 14th to the 22nd, nine days, without tax, so each stay adds
    // its rate plus 300 of luxury tax and extra bed per day.
    void summaries()
    {
        env->writeIni("Options", "CheckOutTime", "12:00");
        // Two rooms whose names differ only in case sum as one.
        exec("update roommast set Roname = 'Suite' where Rocode = 1");
        exec("update roommast set Roname = 'SUITE' where Rocode = 2");
        QVERIFY(seed::room({.code = 3, .name = "annex"}));
        QVERIFY(addStay(1, "R1", d(14), QTime(14, 0), 1, 1000, true));  // Saturday 14th
        QVERIFY(addStay(2, "R2", d(15), QTime(14, 0), 2, 500, true));   // Sunday 15th
        QVERIFY(addStay(3, "R3", d(15), QTime(14, 0), 3, 300, true));
        // A telephone charge of stay 3 on the last day fills column 4 of the annex room row.
        QVERIFY(addCharge(3, d(22), 1, 5));
        const QList<DayIncomeRow> rows = build(DayIncomeBuilder::Variant::NoTax, 14, 22);

        DateSummary dateSummary;
        RoomSummary roomSummary;
        WeekdaySummary weekdaySummary;
        for (const DayIncomeRow &r : rows) {
            dateSummary.add(r);
            roomSummary.add(r);
            weekdaySummary.add(r);
        }
        // The annex row comes first and the two suites merge: annex is 300 over the eight days
        // from the 15th, and the suites are 1000 over nine days plus 500 over eight.
        const QList<QVariantList> byRoom = roomSummary.rows();
        QCOMPARE(byRoom.size(), 2);
        QCOMPARE(byRoom[0][0].toString(), QStringLiteral("annex"));
        QCOMPARE(byRoom[0][1].toDouble(), 300.0 * 8);
        QCOMPARE(byRoom[0][4].toDouble(), 5.0);
        QCOMPARE(byRoom[1][0].toString().toLower(), QStringLiteral("suite"));
        QCOMPARE(byRoom[1][1].toDouble(), 1000.0 * 9 + 500.0 * 8);

        // One row per day from the 14th to the 22nd, in date order; after the date come tariff,
        // lt, eb, the five charges, stax, edcess, hedcess and the total.
        const QList<QVariantList> byDate = dateSummary.rows();
        QCOMPARE(byDate.size(), 9);
        QCOMPARE(byDate[0][0].toDate(), d(14));
        QCOMPARE(byDate[0][1].toDouble(), 1000.0);
        QCOMPARE(byDate[1][12].toDouble(), 1800.0 + 3 * 300);  // totals include lt and eb

        // ReadDayNames keys the names 1 to 7 from Sunday, as the Sunday-first check below relies
        // on; Saturday is 7.
        QMap<int, QString> names;
        DbError e;
        QVERIFY(ReadDayNames(*app().gConn, &names, &e));
        names.remove(2);  // a weekday without a name drops out (Monday 16th)
        const QList<QVariantList> byDay = weekdaySummary.rows(names);
        QStringList days;
        for (const QVariantList &r : byDay)
            days << r[0].toString() + "=" + NumText(r[1].toDouble());
        // Sunday first: the 15th and 22nd, two Sundays with three stays each.
        QCOMPARE(days.first(), names.value(1) + "=" + NumText(2 * 1800.0));
        QCOMPARE(days.size(), 6);
        // Each weekday row is the name, the eight amounts from tariff to other, and the total,
        // without the tax columns.
        QCOMPARE(byDay[0].size(), 10);
        // Saturday comes last: 1000 on the 14th, when only stay 1 had arrived, and 1800 on the
        // 21st.
        QCOMPARE(byDay.last()[0].toString(), names.value(7));
        QCOMPARE(byDay.last()[1].toDouble(), 1000.0 + 1800.0);  // the 14th and 21st
    }
};

QTEST_MAIN(tst_DayIncomeBuilder)
#include "tst_DayIncomeBuilder.moc"
