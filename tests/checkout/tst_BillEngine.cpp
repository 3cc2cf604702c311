// The bill worked out day by day: the lines the posting writes into
// `checkout`, and the Preview's totals, which are sums of those lines. Every
// expected amount is worked out by hand in the comment beside it.
//
// Unless a case says otherwise: check-in 10/03/2024 14:00, the hotel day
// ends at 12:00, rate 1000, luxury tax 100, no extra bed, no discount; the
// tax threshold is out of reach (no tax rows), rates 60 % taxable, 10 %
// service tax, cesses 2 % and 1 %.

#include "checkout/BillEngine.h"

#include "convert/Convert.h"
#include "money/Money.h"

#include <QTest>
#include <functional>

namespace {

BillCharge charge(qint64 tcode, int day, qint64 account, double amount, const QString &head = QString(),
                  bool hasHead = true)
{
    BillCharge c;
    c.tcode = tcode;
    c.vouchNo = QString::number(100 + tcode);
    c.tdate = QDate(2024, 3, day);
    c.account = account;
    c.amount = amount;
    c.hasHead = hasHead;
    c.headName = head;
    return c;
}

BillSnapshot base()
{
    BillSnapshot s;
    s.stay.found = true;
    s.stay.cinCode = 1;
    s.stay.regNo = "1";
    s.stay.cdate = QDate(2024, 3, 10);
    s.stay.rate = 1000;
    s.stay.lt = 100;
    s.tax.hasServiceTax = s.tax.hasEducationCess = s.tax.hasHigherCess = true;
    s.tax.minAmount = 1e9;
    s.tax.taxableShare = 60;
    s.tax.serviceRate = 10;
    s.tax.educationRate = 2;
    s.tax.higherRate = 1;
    s.options.checkOutTime = CheckOutHourSetting::FromText("12:00");
    s.window.checkInDate = "10/03/2024";
    s.window.checkInTime = "14:00";
    s.window.checkOutDate = "12/03/2024";
    s.window.checkOutTime = "11:00";
    s.window.daysText = "2";
    s.window.lastDayText = "100";
    s.window.advanceText = "0";
    return s;
}

// A charge on each of the three days: telephone 50 on the 10th, restaurant
// 300 on the 11th, laundry 70 on the 12th.
void threeCharges(BillSnapshot &s)
{
    s.charges = {charge(1, 10, 1, 50, "TELEPHONE"), charge(2, 11, 2, 300, "RESTAURANT"),
                 charge(3, 12, 3, 70, "LAUNDRY")};
}

// Posting lines as "account|day|amount|lt".
QString posted(const BillPostingLines &b)
{
    QStringList out;
    for (const BillLine &l : b.lines)
        out << QStringLiteral("%1|%2|%3|%4").arg(l.account).arg(l.date.day()).arg(NumText(l.amount), NumText(l.ltax));
    return out.join(QStringLiteral(", "));
}


// The tax rows of a posting as "day:S/C2/C3".
QString taxRows(const BillPostingLines &b)
{
    QStringList out;
    for (int i = 0; i < b.lines.size(); ++i) {
        const BillLine &l = b.lines[i];
        if (l.kind != BillLine::Tax || l.account != -1)
            continue;
        out << QStringLiteral("%1:%2/%3/%4")
                   .arg(l.date.day())
                   .arg(NumText(l.amount), NumText(b.lines[i + 1].amount), NumText(b.lines[i + 2].amount));
    }
    return out.join(QStringLiteral(" "));
}

struct Scenario {
    const char *name;
    std::function<void(BillSnapshot &)> setUp;
    QString posting;  // lines, or "" to skip
    QString totAmt;   // the Preview's txtTotamt, or "" to skip
};

struct TaxCase {
    const char *name;
    std::function<void(BillSnapshot &)> setUp;
    QString rows;  // the posting's tax rows
    QString sTax;  // the preview's txtSTax
    QString nTot;  // the preview's txtNtot
};

} // namespace

class tst_BillEngine : public QObject {
    Q_OBJECT

private slots:
    void billDaysAndRoomLines()
    {
        const Scenario cases[] = {
            // Leaving the 12th at 11:00, before the hour: days 2, E = 12th,
            // bill days 10 and 11; the 12th's laundry after the loop.
            {"before the hour",
             [](BillSnapshot &s) { threeCharges(s); },
             "0|10|1000|100, 1|10|50|0, 0|11|1000|100, 2|11|300|0, 3|12|70|0",
             // 1100 + 50 + 1100 + 300 + 70
             "2620.00"},
            // Leaving at 13:00: days 3, E = 13th; the 12th is a bill day and
            // the last one (factor 100 %); nothing after the loop.
            {"after the hour",
             [](BillSnapshot &s) {
                 threeCharges(s);
                 s.window.checkOutTime = "13:00";
                 s.window.daysText = "3";
             },
             "0|10|1000|100, 1|10|50|0, 0|11|1000|100, 2|11|300|0, 0|12|1000|100, 3|12|70|0",
             // 3 × 1100 + 50 + 300 + 70
             "3720.00"},
            // Exactly at the hour is not after it: as "before the hour".
            {"exactly at the hour",
             [](BillSnapshot &s) {
                 threeCharges(s);
                 s.window.checkOutTime = "12:00";
             },
             "0|10|1000|100, 1|10|50|0, 0|11|1000|100, 2|11|300|0, 3|12|70|0", ""},
            // Same-day stay: out 10th 11:00, days box 0. E = 11th; one room
            // line (the last day, 50 %: 500 and 50), then the 11th's charge.
            {"same-day stay",
             [](BillSnapshot &s) {
                 threeCharges(s);
                 s.window.checkOutDate = "10/03/2024";
                 s.window.daysText = "0";
                 s.window.lastDayText = "50";
             },
             "0|10|500|50, 1|10|50|0, 2|11|300|0",
             // 550 + 50 + 300
             "900.00"},
            // CheckOutTime empty: the check-in time 14:00 is the hour, so 13:00
            // on the 12th adds no day and the 12th's charge comes after.
            {"hour from the check-in time",
             [](BillSnapshot &s) {
                 threeCharges(s);
                 s.options.checkOutTime = CheckOutHourSetting();
                 s.window.checkOutTime = "13:00";
             },
             "0|10|1000|100, 1|10|50|0, 0|11|1000|100, 2|11|300|0, 3|12|70|0", ""},
        };
        run(cases);
    }

    void lastDayPercentage()
    {
        // Two bill days; the 11th is the last. Extra bed 200 a day.
        const auto stay = [](const char *p, bool taxOnPublish) {
            return [p, taxOnPublish](BillSnapshot &s) {
                s.stay.eb = 200;
                s.window.lastDayText = p;
                s.options.taxOnPublish = taxOnPublish;
            };
        };
        const Scenario cases[] = {
            // 2 × (1100 + 200)
            {"100 %", stay("100", 0), "0|10|1000|100, 5|10|200|0, 0|11|1000|100, 5|11|200|0", "2600.00"},
            // 50 %: 1000 × 0.5, 100 × 0.5, 200 × 0.5.
            // 1300 + 550 + 100
            {"50 %", stay("50", 0), "0|10|1000|100, 5|10|200|0, 0|11|500|50, 5|11|100|0", "1950.00"},
            // 0 %: a room line of 0 and an extra-bed line of 0.
            {"0 %", stay("0", 0), "0|10|1000|100, 5|10|200|0, 0|11|0|0, 5|11|0|0", "1300.00"},
            {"empty box reads 0", stay("", 0), "0|10|1000|100, 5|10|200|0, 0|11|0|0, 5|11|0|0", ""},
            // Negative: no factor, the last day in full.
            {"-20 %", stay("-20", 0), "0|10|1000|100, 5|10|200|0, 0|11|1000|100, 5|11|200|0", "2600.00"},
            // 150 %: one and a half days: 1500, 150, 300.
            // 1300 + 1650 + 300
            {"150 %", stay("150", 0), "0|10|1000|100, 5|10|200|0, 0|11|1500|150, 5|11|300|0", "3250.00"},
            // TaxOnPublish: the luxury tax stays whole at 50 % (100).
            // 1300 + 600 + 100
            {"50 %, TaxOnPublish", stay("50", 1), "0|10|1000|100, 5|10|200|0, 0|11|500|100, 5|11|100|0",
             "2000.00"},
            // TaxOnPublish and 0 %: tariff, luxury tax and extra bed all 0.
            {"0 %, TaxOnPublish", stay("0", 1), "0|10|1000|100, 5|10|200|0, 0|11|0|0, 5|11|0|0", "1300.00"},
        };
        run(cases);
    }

    void tariffChanges()
    {
        // Three bill days: out 13th 11:00, days 3 (10, 11, 12; 12 last).
        const auto longer = [](BillSnapshot &s) {
            s.window.checkOutDate = "13/03/2024";
            s.window.daysText = "3";
        };
        const Scenario cases[] = {
            // A change from the 12th: 1200/120, extra bed 0 still written.
            {"one change",
             [&](BillSnapshot &s) {
                 longer(s);
                 s.changes = {{1, QDate(2024, 3, 12), 1200, 120, 0}};
             },
             "0|10|1000|100, 0|11|1000|100, 0|12|1200|120, 5|12|0|0",
             // 1100 + 1100 + 1320 + 0
             "3520.00"},
            // From the 11th 1100/110/50; on the 12th two changes, the higher ID
            // (3: 1300/130/90) wins although listed first; one dated the 14th
            // is not yet in force.
            {"two changes, a tie on one date",
             [&](BillSnapshot &s) {
                 longer(s);
                 s.changes = {{3, QDate(2024, 3, 12), 1300, 130, 90},
                              {1, QDate(2024, 3, 11), 1100, 110, 50},
                              {2, QDate(2024, 3, 12), 1200, 120, 80},
                              {4, QDate(2024, 3, 14), 9000, 900, 900}};
             },
             "0|10|1000|100, 0|11|1100|110, 5|11|50|0, 0|12|1300|130, 5|12|90|0",
             // 1100 + 1210 + 50 + 1430 + 90
             "3880.00"},
            // 50 % under a change, TaxOnPublish 0: 1300 × 0.5 = 650, 130 × 0.5
            // = 65; the extra bed 90 in full.
            {"change, 50 %",
             [&](BillSnapshot &s) {
                 longer(s);
                 s.window.lastDayText = "50";
                 s.changes = {{3, QDate(2024, 3, 12), 1300, 130, 90}};
             },
             "0|10|1000|100, 0|11|1000|100, 0|12|650|65, 5|12|90|0",
             // 1100 + 1100 + 715 + 90
             "3005.00"},
            // TaxOnPublish and 50 %: the luxury tax 130 whole, the extra bed
            // 90 in full, in the Preview as in the posting (the Preview once
            // showed 45 where 90 was posted).
            {"change, 50 %, TaxOnPublish",
             [&](BillSnapshot &s) {
                 longer(s);
                 s.window.lastDayText = "50";
                 s.options.taxOnPublish = true;
                 s.changes = {{3, QDate(2024, 3, 12), 1300, 130, 90}};
             },
             "0|10|1000|100, 0|11|1000|100, 0|12|650|130, 5|12|90|0",
             // 1100 + 1100 + 780 + 90
             "3070.00"},
            // The stay's own extra bed 200 before the change; from the change
            // its newebed 0 (the line still written).
            {"extra bed, then a change without",
             [&](BillSnapshot &s) {
                 longer(s);
                 s.stay.eb = 200;
                 s.changes = {{1, QDate(2024, 3, 11), 1100, 110, 0}};
             },
             "0|10|1000|100, 5|10|200|0, 0|11|1100|110, 5|11|0|0, 0|12|1100|110, 5|12|0|0",
             // 1300 + 1210 + 1210
             "3720.00"},
        };
        run(cases);
    }

    void serviceTaxWorkedExample()
    {
        // Rate 1350 (1500 less 10 %), threshold 1000, 60 % taxable at 10 %,
        // cesses 2 % and 1 %. Out 11th 13:00: days 2, bill days 10 and 11,
        // the 11th the last.
        const auto stay = [](bool taxOnPublish, bool round, const char *p) {
            return [=](BillSnapshot &s) {
                s.stay.rate = 1350;
                s.stay.lt = 0;
                s.stay.disc = 10;
                s.tax.minAmount = 1000;
                s.options.taxOnPublish = taxOnPublish;
                s.options.roundSTax = round;
                s.window.checkOutDate = "11/03/2024";
                s.window.checkOutTime = "13:00";
                s.window.lastDayText = p;
            };
        };
        const TaxCase cases[] = {
            // Full days, TaxOnPublish: B = 1350 × 100 / 90 = 1500 ≥ 1000;
            // S = 1350 × 0.6 × 0.1 = 81.00, C2 = 1.62, C3 = 0.81 each day:
            // 83.43 × 2 = 166.86; total 2700 + 166.86.
            {"full days", stay(1, 0, "100"), "10:81/1.62/0.81 11:81/1.62/0.81", "166.86", "2866.86"},
            // Round_STax: S 81, C2 RoundUp(1.62) = 2, C3 RoundUp(0.81) = 1:
            // 84 a day.
            {"full days, rounded", stay(1, 1, "100"), "10:81/2/1 11:81/2/1", "168", "2868"},
            // Last day at 40 %: R = 540; d = 100 − 0.4 × 90 = 64, B = 540 ×
            // 100 / 36 = 1500: S = 540 × 0.06 = 32.40, C2 = 0.648 → 0.65, C3
            // = 0.324 → 0.32: 33.37; with the 10th's 83.43: 116.80. Total
            // 1350 + 540 = 1890.
            {"40 % last day", stay(1, 0, "40"), "10:81/1.62/0.81 11:32.4/0.65/0.32", "116.80", "2006.8"},
            // Rounded: S = 32, C2 = RoundUp(0.64) = 1, C3 = RoundUp(0.32) = 1:
            // 34; with the 10th's 84: 118.
            {"40 % last day, rounded", stay(1, 1, "40"), "10:81/2/1 11:32/1/1", "118", "2008"},
            // TaxOnPublish 0: B = 540 on the last day, below 1000: no tax that
            // day; the 10th B = 1350: taxed, 83.43.
            {"40 %, TaxOnPublish 0", stay(0, 0, "40"), "10:81/1.62/0.81", "083.43", "1973.43"},
        };
        runTax(cases);
    }

    void taxRoundingAndThreshold()
    {
        // One bill day: out 11th 11:00, days 1, the 10th the last day at 100 %.
        const auto day = [](double rate, double minAmount, bool round) {
            return [=](BillSnapshot &s) {
                s.stay.rate = rate;
                s.stay.lt = 0;
                s.tax.minAmount = minAmount;
                s.options.roundSTax = round;
                s.window.checkOutDate = "11/03/2024";
                s.window.daysText = "1";
            };
        };
        const TaxCase cases[] = {
            // S = 756 × 0.6 × 0.1 = 45.36, Round_STax: S 45, C2 RoundUp(0.9)
            // = 1, C3 RoundUp(0.45) = 1: 47.
            {"45.36 rounded", day(756, 0, 1), "10:45/1/1", "47", "803"},
            // Round_STax 0: C2 0.9072 → 0.91, C3 0.4536 → 0.45: 45.36 + 0.91
            // + 0.45 = 46.72.
            {"45.36 to cents", day(756, 0, 0), "10:45.36/0.91/0.45", "046.72", "802.72"},
            // 760 × 0.06 = 45.6 with cesses of 0 (below): "045.60".
            {"045.60",
             [&](BillSnapshot &s) {
                 day(760, 0, 0)(s);
                 s.tax.educationRate = s.tax.higherRate = 0;
             },
             "10:45.6/0/0", "045.60", "805.6"},
            // B = 1000 = minamt: taxed, 60/1.2/0.6.
            {"B equal to minamt", day(1000, 1000, 0), "10:60/1.2/0.6", "061.80", "1061.8"},
            // 999.99 is below: no rows, txtSTax empty, txtNtot = txtTotamt.
            {"B just below minamt", day(999.99, 1000, 0), "", "", "999.99"},
            // taxper 0 over the threshold: three rows of 0.
            {"taxper 0",
             [&](BillSnapshot &s) {
                 day(1000, 0, 0)(s);
                 s.tax.serviceRate = 0;
             },
             "10:0/0/0", "000.00", "1000"},
        };
        runTax(cases);
    }

    void taxThresholdAtThePaisa_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("disc");
        // Published 1000 each: 900 after 10 %, 850 after 15 %, 1000 after 0 %.
        QTest::newRow("900 at 10 %") << 900.0 << 10.0;
        QTest::newRow("850 at 15 %") << 850.0 << 15.0;
        QTest::newRow("1000 at 0 %") << 1000.0 << 0.0;
    }
    void taxThresholdAtThePaisa()
    {
        // TaxOnPublish; threshold 1000, 50 % taxable at 10 %, cesses 2 % and
        // 1 %. Out 11th 13:00: days 2, the 11th the last at P %. The last
        // day's base is the published 1000 however it is scaled (grossed up
        // in floating point it may come out 999.9999999999999): every P
        // from 1 to 99 taxes both days.
        QFETCH(double, rate);
        QFETCH(double, disc);
        BillSnapshot s = base();
        s.stay.rate = rate;
        s.stay.lt = 0;
        s.stay.disc = disc;
        s.tax.minAmount = 1000;
        s.tax.taxableShare = 50;
        s.options.taxOnPublish = true;
        s.window.checkOutDate = "11/03/2024";
        s.window.checkOutTime = "13:00";
        QStringList untaxed;
        for (int p = 1; p <= 99; ++p) {
            s.window.lastDayText = QString::number(p);
            const BillPostingLines b = BillEngine::RunPosting(s);
            QVERIFY2(b.ok, qPrintable(b.message));
            int taxRows10 = 0, taxRows11 = 0;
            for (const BillLine &l : b.lines)
                if (l.kind == BillLine::Tax)
                    ++(l.date.day() == 10 ? taxRows10 : taxRows11);
            if (taxRows10 != 3 || taxRows11 != 3)
                untaxed << QString::number(p);
        }
        QVERIFY2(untaxed.isEmpty(), qPrintable("untaxed at P = " + untaxed.join(", ")));

        // Worked by hand, the last day's rows (S = R × 0.5 × 0.1):
        // 900 at 33 %: R = 297, S = 14.85, C2 = 0.297 → 0.30, C3 = 0.1485 → 0.15;
        // 850 at 50 %: R = 425, S = 21.25, C2 = 0.425 → 0.43, C3 = 0.2125 → 0.21;
        // 1000 at 29 %: R = 290, S = 14.50, C2 = 0.29, C3 = 0.145 → 0.15.
        // The full day: S = rate × 0.05.
        const struct {
            double rate;
            const char *p;
            const char *rows;
        } worked[] = {{900, "33", "10:45/0.9/0.45 11:14.85/0.3/0.15"},
                      {850, "50", "10:42.5/0.85/0.43 11:21.25/0.43/0.21"},
                      {1000, "29", "10:50/1/0.5 11:14.5/0.29/0.15"}};
        for (const auto &w : worked) {
            if (w.rate != rate)
                continue;
            s.window.lastDayText = w.p;
            QCOMPARE(taxRows(BillEngine::RunPosting(s)), QString(w.rows));
        }
    }

    void amountsStoredToThePaisa()
    {
        // The posting stores every amount and luxury tax to the paisa,
        // halves away from zero; the day's tax is reckoned on the amounts
        // before that rounding. One bill day (out 11th 11:00, days 1),
        // threshold 0, 100 % taxable at 50 %, cesses 2 % and 1 %.
        BillSnapshot s = base();
        s.tax.minAmount = 0;
        s.tax.taxableShare = 100;
        s.tax.serviceRate = 50;
        s.window.checkOutDate = "11/03/2024";
        s.window.daysText = "1";
        // Rate 330.165, luxury tax 106.875, extra bed 33.335, a call of
        // 10.005: stored 330.17, 106.88, 33.34, 10.01.
        // S = 330.165 × 0.5 = 165.0825 → 165.08; C2 = 3.3016 → 3.30;
        // C3 = 1.6508 → 1.65 (from 330.17 the tax would be 165.09).
        s.stay.rate = 330.165;
        s.stay.lt = 106.875;
        s.stay.eb = 33.335;
        s.charges = {charge(1, 10, 1, 10.005, "TELEPHONE")};
        const BillPostingLines b = BillEngine::RunPosting(s);
        QVERIFY2(b.ok, qPrintable(b.message));
        QCOMPARE(posted(b), QString("0|10|330.17|106.88, 5|10|33.34|0, -1|10|165.08|0, -2|10|3.3|0, -3|10|1.65|0, "
                                    "1|10|10.01|0"));
        // The Preview's totals are the sums of those lines: 330.17 + 106.88
        // + 33.34 + 10.01 = 480.40; tax 165.08 + 3.30 + 1.65 = 170.03.
        const BillPreview p = BillEngine::RunPreview(s);
        QCOMPARE(p.totAmtText, QString("480.40"));
        QCOMPARE(p.sTaxText, QString("170.03"));
        QCOMPARE(p.nTotText, QString("650.43"));
        QCOMPARE(BillEngine::GridTexts(p.rows().first()),
                 QStringList({"0", "Tariff", "10/03/2024", "Tariff", "330.17", "106.88", "0.00", "437.05"}));

        // A tariff at 33.3 % on the last day: 1000 × 0.333 is
        // 332.99999999999994 as a double, stored 333.
        s = base();
        s.window.checkOutDate = "11/03/2024";
        s.window.daysText = "1";
        s.window.lastDayText = "33.3";
        QCOMPARE(posted(BillEngine::RunPosting(s)), QString("0|10|333|33.3"));
    }

    void publishedTariffOfAScaledLastDay()
    {
        // Rate 1400, discount 10, last-day percentage 150, TaxOnPublish,
        // threshold 1001. Out 11th 13:00: days 2, the 11th the last.
        BillSnapshot s = base();
        s.stay.rate = 1400;
        s.stay.lt = 0;
        s.stay.disc = 10;
        s.tax.minAmount = 1001;
        s.options.taxOnPublish = true;
        s.window.checkOutDate = "11/03/2024";
        s.window.checkOutTime = "13:00";
        s.window.lastDayText = "150";
        // The 10th: d = 10, B = 1400 × 100 / 90 = 1555.56, taxed: S = 1400 ×
        // 0.06 = 84, 1.68, 0.84. The 11th (scaled, no change, P > 0): R =
        // 2100, d = 100 − 1.5 × 90 = −35, B = 2100 × 100 / 135 = 1555.56:
        // 126, 2.52, 1.26. Tax 86.52 + 129.78 = 216.30 (the Preview once
        // left the 10th untaxed by a rule of its own and showed 129.78).
        // Total 1400 + 2100 = 3500.
        const BillPostingLines b = BillEngine::RunPosting(s);
        QVERIFY2(b.ok, qPrintable(b.message));
        QCOMPARE(taxRows(b), QString("10:84/1.68/0.84 11:126/2.52/1.26"));
        const BillPreview p = BillEngine::RunPreview(s);
        QCOMPARE(p.sTaxText, QString("216.30"));
        QCOMPARE(p.totAmtText, QString("3500.00"));
        QCOMPARE(p.nTotText, QString("3716.3"));

        // A discount of exactly 100 has no published tariff: B = 0, no tax
        // under a threshold above 0, and no division by zero.
        s.stay.rate = 0;
        s.stay.disc = 100;
        s.window.lastDayText = "100";
        QCOMPARE(taxRows(BillEngine::RunPosting(s)), QString());
        QCOMPARE(BillEngine::RunPreview(s).sTaxText, QString());

        // P 10 with threshold 0: the 10th 86.52 as above; the 11th R = 140,
        // d = 100 − 0.1 × 90 = 91, B = 140 × 100 / 9 = 1555.56: S = 8.40,
        // C2 = 0.168 → 0.17, C3 = 0.084 → 0.08: 8.65. Tax 95.17.
        s.stay.rate = 1400;
        s.stay.disc = 10;
        s.window.lastDayText = "10";
        s.tax.minAmount = 0;
        QCOMPARE(taxRows(BillEngine::RunPosting(s)), QString("10:84/1.68/0.84 11:8.4/0.17/0.08"));
        QCOMPARE(BillEngine::RunPreview(s).sTaxText, QString("095.17"));
    }

    void previewIsThePosting()
    {
        // Where the Preview once had rules of its own, it now shows what the
        // posting writes. One bill day (out 11th 11:00, days 1), threshold
        // 1000, STax_on_ExtBed.
        BillSnapshot s = base();
        s.stay.rate = 900;
        s.stay.lt = 0;
        s.tax.minAmount = 1000;
        s.options.staxOnExtBed = true;
        s.window.checkOutDate = "11/03/2024";
        s.window.daysText = "1";
        // An extra-bed charge of 150 lifts B to 900 + 150 = 1050 ≥ 1000:
        // taxed on (150 + 900) × 0.06 = 63, 1.26, 0.63 = 64.89. (The
        // Preview once left the day untaxed.)
        s.charges = {charge(1, 10, 5, 150, "EXTRA BED")};
        QCOMPARE(taxRows(BillEngine::RunPosting(s)), QString("10:63/1.26/0.63"));
        QCOMPARE(BillEngine::RunPreview(s).sTaxText, QString("064.89"));

        // Charges count by account, not by head name: account 0 renamed
        // "ROOM" 200 is a tariff charge, account 7 named " TARIFF" 300 is
        // not. 100 % taxable at 10 %, threshold 0, rate 1000: A = 1000 +
        // 200 → 120, 2.4, 1.2 = 123.60. (The Preview once showed 133.90.)
        s = base();
        s.stay.lt = 0;
        s.tax.minAmount = 0;
        s.tax.taxableShare = 100;
        s.window.checkOutDate = "11/03/2024";
        s.window.daysText = "1";
        s.charges = {charge(1, 10, 0, 200, "ROOM"), charge(2, 10, 7, 300, " TARIFF")};
        QCOMPARE(taxRows(BillEngine::RunPosting(s)), QString("10:120/2.4/1.2"));
        QCOMPARE(BillEngine::RunPreview(s).sTaxText, QString("123.60"));

        // Round_STax: S is rounded before the cesses are taken from it.
        // Rate 1004: S = 100.4 → 100, C2 = RoundUp(2) = 2, C3 = RoundUp(1)
        // = 1: 103. (The Preview once took the cesses from 100.4: 3 + 2,
        // and showed 105.)
        s.charges.clear();
        s.stay.rate = 1004;
        s.options.roundSTax = true;
        QCOMPARE(taxRows(BillEngine::RunPosting(s)), QString("10:100/2/1"));
        QCOMPARE(BillEngine::RunPreview(s).sTaxText, QString("103"));
    }

    void chargesOfEveryAccount()
    {
        // One bill day (out 11th 11:00, days 1), rate 1000, no luxury tax,
        // threshold 0, 100 % taxable at 10 %, no cesses, STax_on_ExtBed on.
        // On the 10th a charge on each account 0..10 (tcode = account + 1);
        // account 8 has no head. On the 11th (the check-out day, before the
        // hour) " TARIFF" 500 and RESTAURANT 200: listed, never taxed.
        BillSnapshot s = base();
        s.stay.lt = 0;
        s.tax.minAmount = 0;
        s.tax.taxableShare = 100;
        s.tax.educationRate = s.tax.higherRate = 0;
        s.tax.taxNames[0] = "SERVICE TAX";
        s.options.staxOnExtBed = true;
        s.window.checkOutDate = "11/03/2024";
        s.window.daysText = "1";
        s.window.advanceText = "17";
        const char *heads[] = {" TARIFF", "TELEPHONE", "RESTAURANT", "LAUNDRY", "SUNDRY", "EXTRA BED",
                               "REST BAR", "Restaurant", "", "Tariff", "MISC"};
        const double amounts[] = {100, 11, 22, 33, 44, 55, 66, 77, 88, 99, 110};
        for (int a = 0; a <= 10; ++a)
            s.charges << charge(a + 1, 10, a, amounts[a], heads[a], a != 8);
        s.charges << charge(20, 11, 0, 500, " TARIFF") << charge(21, 11, 2, 200, "RESTAURANT");

        // By code: A = 1000 + 100 (account 0); Xc = 55 (account 5); S =
        // (55 + 1100) × 0.1 = 115.5. Every charge follows the tax rows,
        // account 8 too; the 11th's two after the loop.
        const BillPostingLines b = BillEngine::RunPosting(s);
        QVERIFY2(b.ok, qPrintable(b.message));
        QCOMPARE(posted(b), QString("0|10|1000|0, -1|10|115.5|0, -2|10|0|0, -3|10|0|0, "
                                    "0|10|100|0, 1|10|11|0, 2|10|22|0, 3|10|33|0, 4|10|44|0, 5|10|55|0, "
                                    "6|10|66|0, 7|10|77|0, 8|10|88|0, 9|10|99|0, 10|10|110|0, "
                                    "0|11|500|0, 2|11|200|0"));
        QCOMPARE(b.days, 1);

        // The Preview shows those 17 lines, the one without a head with a
        // blank name (it was dropped). Restaurant: the heads beginning
        // "REST" (22 + 66 + 200 = 288; "Restaurant" not). Grand total: 1000
        // + (100+11+22+33+44+55+66+77+88+99+110 = 705) + 700 = 2405; less
        // the advance 17: 2388.00; + 115.5 = 2503.5.
        const BillPreview p = BillEngine::RunPreview(s);
        QVERIFY2(p.ok, qPrintable(p.message));
        QCOMPARE(p.rows().size(), 17);
        QCOMPARE(BillEngine::GridTexts(p.rows().at(1)),
                 QStringList({"0", "0", "10/03/2024", "SERVICE TAX", "115.50", "0.00", "0.00", "115.50"}));
        QCOMPARE(BillEngine::GridTexts(p.rows().at(12)),
                 QStringList({"9", "109", "10/03/2024", "", "88.00", "0.00", "0.00", "88.00"}));
        QCOMPARE(p.restAmtText, QString("288.00"));
        QCOMPARE(p.sTaxText, QString("115.50"));
        QCOMPARE(p.totAmtText, QString("2388.00"));
        QCOMPARE(p.nTotText, QString("2503.5"));
        QCOMPARE(p.grandTotal, 2405.0);

        // The check-out day's charges when leaving after the hour: the 11th is
        // a bill day (days 2) and its charges come inside the loop, after its
        // room line and its tax rows (11th: R 1000 + 500 at 10 % = 150).
        s.window.checkOutTime = "13:00";
        s.window.daysText = "2";
        const BillPostingLines late = BillEngine::RunPosting(s);
        QVERIFY(posted(late).endsWith("0|11|1000|0, -1|11|150|0, -2|11|0|0, -3|11|0|0, 0|11|500|0, 2|11|200|0"));
    }

    void extraBedRowInTheGrid()
    {
        // The extra-bed line is a row of its own, its amount under "Extra
        // Bed"; its total is its amount. Two days, extra bed 200.
        BillSnapshot s = base();
        s.stay.eb = 200;
        s.tax.extraBedName = "EXTRA BED";
        const BillPreview p = BillEngine::RunPreview(s);
        QCOMPARE(p.rows().size(), 4);
        QCOMPARE(BillEngine::GridTexts(p.rows().at(1)),
                 QStringList({"0", "Extra Bed", "10/03/2024", "EXTRA BED", "0.00", "0.00", "200.00", "200.00"}));
        // 2 × (1000 + 100 + 200)
        QCOMPARE(p.totAmtText, QString("2600.00"));
    }

    // The refusal cites the boxes the window showed: "Total Amount with
    // Service Tax" (2620 less the advance 500, no tax: 2120), the receipts,
    // "Advance Amount".
    void differenceFromThePreview()
    {
        BillSnapshot s = base();
        threeCharges(s);
        s.window.advanceText = "500";
        const BillPostingLines shown = BillEngine::RunPosting(s);
        QCOMPARE(BillEngine::Difference(shown, BillEngine::RunPosting(s)), QString());
        // A charge of 300 added elsewhere: 2120 → 2420.
        s.charges << charge(9, 11, 4, 300, "SUNDRY");
        QCOMPARE(BillEngine::Difference(shown, BillEngine::RunPosting(s)),
                 QString("Total Amount with Service Tax 2120 shown, 2420 now"));
        // The advance box changed: the lines are the same, 2620 - 300.
        s.charges.removeLast();
        s.window.advanceText = "300";
        QCOMPARE(
            BillEngine::Difference(shown, BillEngine::RunPosting(s)),
            QString("Total Amount with Service Tax 2120 shown, 2320 now; Advance Amount 500.00 shown, 300.00 now"));
        // A charge moved from one slip to another of the same amount.
        s.window.advanceText = "500";
        s.charges[0].vouchNo = "999";
        QCOMPARE(BillEngine::Difference(shown, BillEngine::RunPosting(s)),
                 QString("5 lines shown, 5 now, not the same"));
    }

    void advanceIsTheReceipts_data()
    {
        QTest::addColumn<bool>("fromReceipts");
        QTest::addColumn<QString>("box");
        QTest::addColumn<double>("receipts");
        QTest::addColumn<double>("advance");
        QTest::addColumn<QString>("totAmt");
        QTest::addColumn<QString>("note");
        // The bill: 2620 (base and three charges), no tax.
        QTest::newRow("filled in, receipts 2000") << true << "0" << 2000.0 << 2000.0 << "620.00"
                                                  << "";
        QTest::newRow("filled in, receipts 700 over 500") << true << "500" << 700.0 << 700.0 << "1920.00"
                                                          << "";
        QTest::newRow("typed, as the receipts") << false << "700" << 700.0 << 700.0 << "1920.00"
                                                << "";
        QTest::newRow("typed 0, receipts 2000")
            << false << "0" << 2000.0 << 0.0 << "2620.00"
            << "The stay's receipts come to 2000.00, 2000.00 more than the Advance Amount typed (0.00).";
        QTest::newRow("typed 900, receipts 700.5")
            << false << "900" << 700.5 << 900.0 << "1720.00"
            << "The stay's receipts come to 700.50, 199.50 less than the Advance Amount typed (900.00).";
    }
    // The advance the window filled in is the stay's receipts as read with
    // the bill, whatever the box held; a typed one is the bill's, and the
    // note says how the receipts differ.
    void advanceIsTheReceipts()
    {
        QFETCH(bool, fromReceipts);
        QFETCH(QString, box);
        QFETCH(double, receipts);
        QFETCH(double, advance);
        QFETCH(QString, totAmt);
        QFETCH(QString, note);
        BillSnapshot s = base();
        threeCharges(s);
        s.window.advanceText = box;
        s.window.advanceFromReceipts = fromReceipts;
        s.receipts = receipts;
        const BillPreview p = BillEngine::RunPreview(s);
        QVERIFY(p.ok);
        QCOMPARE(p.bill.values.advance, advance);
        QCOMPARE(p.totAmtText, totAmt);
        QCOMPARE(BillEngine::AdvanceNote(p.bill), note);
        // Receipts taken after the Preview: the bill that comes out now is
        // refused as another, whether the advance follows them or not.
        BillSnapshot later = s;
        later.receipts += 300;
        QVERIFY2(BillEngine::Difference(p.bill, BillEngine::RunPosting(later))
                     .contains(QStringLiteral("receipts %1 at the Preview, %2 now")
                                   .arg(FormatMoney(receipts, MoneyMask::Amount),
                                        FormatMoney(receipts + 300, MoneyMask::Amount))),
                 qPrintable(BillEngine::Difference(p.bill, BillEngine::RunPosting(later))));
    }

    void windowInput_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");  // "" when read
        QTest::newRow("out date before in date") << "outDate" << "09/03/2024"
                                                 << "The check-out date 09/03/2024 is before the check-in date 10/03/2024.";
        QTest::newRow("unreadable out date") << "outDate" << "12/13/2024"
                                             << "Check-Out Date \"12/13/2024\" is not a date (dd/mm/yyyy).";
        QTest::newRow("empty out date") << "outDate" << "" << "Check-Out Date \"\" is not a date (dd/mm/yyyy).";
        QTest::newRow("unreadable out time") << "outTime" << "25:00"
                                             << "Check-Out Time \"25:00\" is not a time (hh:mm).";
        QTest::newRow("unreadable in date") << "inDate" << "x" << "Check-In Date \"x\" is not a date (dd/mm/yyyy).";
        QTest::newRow("letters in the advance") << "advance" << "12abc"
                                                << "Advance Amount \"12abc\" is not a number.";
        QTest::newRow("letters in the percentage") << "lastDay" << "fifty"
                                                   << "Last Day Tr. % \"fifty\" is not a number.";
        QTest::newRow("empty advance reads 0") << "advance" << "" << "";
        QTest::newRow("advance with decimals") << "advance" << " 250.50 " << "";
        QTest::newRow("negative percentage") << "lastDay" << "-20" << "";
    }
    void windowInput()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        BillSnapshot s = base();
        if (box == "outDate")
            s.window.checkOutDate = text;
        else if (box == "outTime")
            s.window.checkOutTime = text;
        else if (box == "inDate")
            s.window.checkInDate = text;
        else if (box == "advance")
            s.window.advanceText = text;
        else
            s.window.lastDayText = text;
        const BillPostingLines b = BillEngine::RunPosting(s);
        const BillPreview p = BillEngine::RunPreview(s);
        QCOMPARE(b.ok, message.isEmpty());
        QCOMPARE(p.ok, message.isEmpty());
        QCOMPARE(b.message, message);
        QCOMPARE(p.message, message);
        if (!message.isEmpty()) {
            QVERIFY(b.lines.isEmpty());
            QVERIFY(p.rows().isEmpty());
        }
    }

    void refusalsWithoutStayOrTaxHeads()
    {
        BillSnapshot s = base();
        s.tax.hasHigherCess = false;
        QVERIFY(!BillEngine::RunPosting(s).ok);
        QVERIFY(BillEngine::RunPreview(s).message.contains("-1, -2 and -3"));
        s = base();
        s.stay.found = false;
        QCOMPARE(BillEngine::RunPosting(s).message, QString("No open stay is loaded."));
        // CheckOutTime empty and no check-in time: no hour to go by.
        s = base();
        s.options.checkOutTime = CheckOutHourSetting();
        s.window.checkInTime.clear();
        QVERIFY(BillEngine::RunPreview(s).message.startsWith("Check-In Time is empty"));
    }

    void totalsAndOutOfPeriod()
    {
        // Three charges and an advance of 500: 1100 + 50 + 1100 + 300 + 70 =
        // 2620, less 500: 2120.00; no tax; restaurant 300.
        BillSnapshot s = base();
        threeCharges(s);
        s.window.advanceText = "500";
        const BillPreview p = BillEngine::RunPreview(s);
        QCOMPARE(p.totAmtText, QString("2120.00"));
        QCOMPARE(p.sTaxText, QString());
        QCOMPARE(p.nTotText, QString("2120"));
        QCOMPARE(p.restAmtText, QString("300.00"));
        QCOMPARE(BillEngine::GridTexts(p.rows().at(1)),
                 QStringList({"1", "101", "10/03/2024", "TELEPHONE", "50.00", "0.00", "0.00", "50.00"}));

        // Out of period: a charge the day before check-in and one the day
        // after check-out; the check-in and check-out days are inside.
        BillWindowValues v;
        QString message;
        QVERIFY(BillEngine::ReadWindow(s.window, &v, &message));
        QCOMPARE(BillEngine::OutOfPeriodCount(s, v), 0);
        s.charges << charge(8, 9, 1, 10, "TELEPHONE") << charge(9, 13, 1, 10, "TELEPHONE");
        QCOMPARE(BillEngine::OutOfPeriodCount(s, v), 2);
        QCOMPARE(BillEngine::OutOfPeriodMessage(2), QString("2 Transactions out of Check-In and Check-Out period"));
        // Neither mode bills them.
        QVERIFY(!posted(BillEngine::RunPosting(s)).contains("|9|"));
        QVERIFY(!posted(BillEngine::RunPosting(s)).contains("|13|"));
    }

private:
    template <size_t N>
    void runTax(const TaxCase (&cases)[N])
    {
        for (const TaxCase &c : cases) {
            BillSnapshot s = base();
            c.setUp(s);
            const BillPostingLines b = BillEngine::RunPosting(s);
            QVERIFY2(b.ok, qPrintable(b.message));
            QVERIFY2(taxRows(b) == c.rows, qPrintable(QString("%1: %2").arg(c.name, taxRows(b))));
            const BillPreview p = BillEngine::RunPreview(s);
            QVERIFY2(p.ok, qPrintable(p.message));
            QVERIFY2(p.sTaxText == c.sTax, qPrintable(QString("%1: sTax %2").arg(c.name, p.sTaxText)));
            QVERIFY2(p.nTotText == c.nTot, qPrintable(QString("%1: nTot %2").arg(c.name, p.nTotText)));
        }
    }

    template <size_t N>
    void run(const Scenario (&cases)[N])
    {
        for (const Scenario &c : cases) {
            BillSnapshot s = base();
            c.setUp(s);
            if (!c.posting.isEmpty()) {
                const BillPostingLines b = BillEngine::RunPosting(s);
                QVERIFY2(b.ok, qPrintable(QString("%1: %2").arg(c.name, b.message)));
                QVERIFY2(posted(b) == c.posting,
                         qPrintable(QString("%1 (posting)\n got  %2\n want %3").arg(c.name, posted(b), c.posting)));
            }
            if (!c.totAmt.isEmpty()) {
                const BillPreview p = BillEngine::RunPreview(s);
                QVERIFY2(p.ok, qPrintable(QString("%1: %2").arg(c.name, p.message)));
                QVERIFY2(p.totAmtText == c.totAmt,
                         qPrintable(QString("%1 (preview)\n got  %2\n want %3").arg(c.name, p.totAmtText, c.totAmt)));
            }
        }
    }
};

QTEST_MAIN(tst_BillEngine)
#include "tst_BillEngine.moc"
