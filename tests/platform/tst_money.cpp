// The rounding rules of money, the masks amounts are shown with, and what a
// number box of each kind takes. Every expected value is worked out by hand
// from the rule beside it.

#include "money/Money.h"
#include "money/NumberRule.h"

#include <QtTest>
#include <cmath>

namespace {
QString show(double v) { return QString::number(v, 'g', 17); }
} // namespace

class tst_money : public QObject {
    Q_OBJECT

private slots:
    void rules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        // A bill line to the paisa, halves away from zero, on the decimal value.
        QTest::newRow("paisa: a luxury tax of 106.875") << "paisa" << 106.875 << 106.88;
        QTest::newRow("paisa: 2.675 stored below the half") << "paisa" << 2.675 << 2.68;
        QTest::newRow("paisa: negative half") << "paisa" << -0.125 << -0.13;
        QTest::newRow("paisa: a sum read back on SQLite") << "paisa" << 80215.62500000001 << 80215.63;
        QTest::newRow("paisa: the same sum on PostgreSQL") << "paisa" << 80215.625 << 80215.63;
        // 1000 × (33.3 / 100) = 332.99999999999994 as a double: 333.00.
        QTest::newRow("paisa: a scaled tariff") << "paisa" << 1000 * (33.3 / 100) << 333.0;
        // 900 × 0.33 × 100 / 29.7, a grossed-up base: 1000.00.
        QTest::newRow("paisa: a grossed-up base") << "paisa" << 999.9999999999999 << 1000.0;
        QTest::newRow("paisa: below half a paisa") << "paisa" << 0.004 << 0.0;
        // The luxury tax: 2 decimals, a half to the even digit (7 is odd: up;
        // 6 is even: stays).
        QTest::newRow("luxury tax: half after an odd digit") << "lt" << 106.875 << 106.88;
        QTest::newRow("luxury tax: half after an even digit") << "lt" << 106.865 << 106.86;
        QTest::newRow("luxury tax: above the half") << "lt" << 106.8651 << 106.87;
        // A cess under Round_STax: up to the next whole number.
        QTest::newRow("cess: a paisa") << "cess" << 0.01 << 1.0;
        QTest::newRow("cess: whole") << "cess" << 2.0 << 2.0;
        QTest::newRow("cess: 0.1 × 3 × 10 is 3") << "cess" << 0.1 * 3 * 10 << 3.0;
        QTest::newRow("cess: 2 % of 45.36 = 0.9072") << "cess" << 0.9072 << 1.0;
        // A due to the paisa, halves away from zero.
        QTest::newRow("due: 0.445") << "due" << 0.445 << 0.45;
        QTest::newRow("due: negative") << "due" << -31343.445 << -31343.45;
        // The service tax under Round_STax: whole, halves away from zero.
        QTest::newRow("whole: 32.5") << "whole" << 32.5 << 33.0;
        QTest::newRow("whole: 32.4") << "whole" << 32.4 << 32.0;
        QTest::newRow("whole: -2.5") << "whole" << -2.5 << -3.0;
        // The system's own whole rounding: a half to the even number.
        QTest::newRow("whole even: 2.5") << "even" << 2.5 << 2.0;
        QTest::newRow("whole even: 3.5") << "even" << 3.5 << 4.0;
        QTest::newRow("whole even: 2.51") << "even" << 2.51 << 3.0;
    }
    void rules()
    {
        QFETCH(QString, rule);
        QFETCH(double, value);
        QFETCH(double, expected);
        const double got = rule == "paisa" ? RoundPaisa(value)
                           : rule == "lt"  ? RoundLuxuryTax(value)
                           : rule == "cess" ? RoundCess(value)
                           : rule == "due" ? RoundDue(value)
                           : rule == "whole" ? RoundWhole(value)
                                             : RoundWholeEven(value);
        QVERIFY2(got == expected, qPrintable(show(got)));
    }

    void isPaisa()
    {
        QVERIFY(IsPaisa(10.25));
        QVERIFY(IsPaisa(0));
        QVERIFY(IsPaisa(-31343.45));
        QVERIFY(!IsPaisa(0.1 + 0.2));            // 0.30000000000000004
        QVERIFY(!IsPaisa(1000 * (33.3 / 100)));  // 332.99999999999994
        QVERIFY(!IsPaisa(106.875));
        QVERIFY(IsPaisa(RoundPaisa(106.875)));
    }

    // What a box of each kind holds while the user edits it ("typing") and
    // what its save takes ("value"; "-" for no value). Digits of other
    // scripts, exponents, a comma, letters and a sign where the kind takes
    // none are never part of a number; a save takes only a finite value of
    // the kind in its range, amounts to the paisa, counts whole.
    void numberRule_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("typing");
        QTest::addColumn<QString>("value");
        const int amount = int(NumberKind::Amount), signedAmount = int(NumberKind::SignedAmount),
                  rate = int(NumberKind::Rate), percent = int(NumberKind::Percent),
                  quantity = int(NumberKind::Quantity), count = int(NumberKind::Count);
        const QString arabic = QString::fromUtf8("\xD9\xA1\xD9\xA2\xD9\xA3");  // ١٢٣
        struct Case {
            const char *name;
            QString text;
            bool typing;
            QString value;
        };
        const QList<Case> refusedEverywhere = {
            {"NaN", "NaN", false, "-"},        {"inf", "inf", false, "-"},     {"-inf", "-inf", false, "-"},
            {"1e308", "1e308", false, "-"},    {"1e-9", "1e-9", false, "-"},   {"12,5", "12,5", false, "-"},
            {"other digits", arabic, false, "-"}, {"blank inside", "1 500", false, "-"}, {"two points", "1.2.3", false, "-"},
            {"plus", "+5", false, "-"},
        };
        for (int kind : {amount, signedAmount, rate, percent, quantity, count})
            for (const Case &c : refusedEverywhere)
                QTest::addRow("kind %d: %s", kind, c.name) << kind << c.text << c.typing << c.value;
        // On the way to a value: typed, but nothing to save yet.
        QTest::newRow("empty") << amount << "" << true << "-";
        QTest::newRow("a point") << amount << "." << true << "-";
        QTest::newRow("a minus where negatives are taken") << signedAmount << "-" << true << "-";
        QTest::newRow("a trailing point") << amount << "12." << true << "12";
        QTest::newRow("a leading point") << amount << ".5" << true << "0.5";
        // Amounts: to the paisa, from 0, up to 9999999999.99.
        QTest::newRow("amount to the paisa") << amount << "1500.75" << true << "1500.75";
        QTest::newRow("amount, a third decimal") << amount << "12.345" << false << "-";
        QTest::newRow("amount, 14 digits") << amount << "99999999999999" << false << "-";
        QTest::newRow("amount, the largest") << amount << "9999999999.99" << true << "9999999999.99";
        QTest::newRow("amount, a paisa more") << amount << "10000000000" << false << "-";
        QTest::newRow("amount, below 0") << amount << "-5" << false << "-";
        QTest::newRow("amount, -0") << amount << "-0" << false << "-";
        QTest::newRow("amount, blanks around") << amount << " 250 " << false << "250";
        // A charge may correct one before it.
        QTest::newRow("signed amount below 0") << signedAmount << "-250.5" << true << "-250.5";
        QTest::newRow("signed amount, -0 is 0") << signedAmount << "-0" << true << "0";
        QTest::newRow("signed amount, the lowest") << signedAmount << "-9999999999.99" << true << "-9999999999.99";
        QTest::newRow("signed amount, lower") << signedAmount << "-10000000000" << false << "-";
        QTest::newRow("signed amount, minus inside") << signedAmount << "5-" << false << "-";
        // Rates keep the decimals a discount leaves.
        QTest::newRow("rate with decimals") << rate << "874.125" << true << "874.125";
        QTest::newRow("rate, 14 digits") << rate << "99999999999999" << false << "-";
        // Percentages from 0 to 100.
        QTest::newRow("percent 12.5") << percent << "12.5" << true << "12.5";
        QTest::newRow("percent 100") << percent << "100" << true << "100";
        QTest::newRow("percent 100.01") << percent << "100.01" << false << "-";
        QTest::newRow("percent 150") << percent << "150" << false << "-";
        // Quantities to three decimals.
        QTest::newRow("quantity 2.5") << quantity << "2.5" << true << "2.5";
        QTest::newRow("quantity 1.125") << quantity << "1.125" << true << "1.125";
        QTest::newRow("quantity, a fourth decimal") << quantity << "1.1255" << false << "-";
        // Counts: whole, from 0 to the largest long integer.
        QTest::newRow("count 3") << count << "3" << true << "3";
        QTest::newRow("count 0") << count << "0" << true << "0";
        QTest::newRow("count 2.5") << count << "2.5" << false << "-";
        QTest::newRow("count, a point") << count << "2." << false << "-";
        QTest::newRow("count, the largest") << count << "2147483647" << true << "2147483647";
        QTest::newRow("count, one more") << count << "2147483648" << false << "-";
        QTest::newRow("count below 0") << count << "-1" << false << "-";
    }
    void numberRule()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(bool, typing);
        QFETCH(QString, value);
        const NumberRule rule = NumberRule::of(NumberKind(kind));
        QCOMPARE(IsNumberTyping(text, rule), typing);
        double v = 12345;
        const bool ok = NumberValue(text, rule, &v);
        QCOMPARE(ok ? QString::number(v, 'g', 15) : QString("-"), value);
        if (ok && v == 0)
            QVERIFY(!std::signbit(v));  // -0 is saved as 0
    }

    // A rule's own range: persons from 1, a whole percentage, the last day's
    // share of a tariff beyond 100; and the refusal names the box.
    void numberRuleRangesAndRefusals()
    {
        double v = 0;
        const NumberRule persons = NumberRule::of(NumberKind::Count).from(1);
        QVERIFY(IsNumberTyping("0", persons));  // on the way to 10
        QVERIFY(!NumberValue("0", persons, &v));
        QVERIFY(NumberValue("1", persons, &v) && v == 1);
        const NumberRule tax = NumberRule::of(NumberKind::Percent).wholeOnly();
        QVERIFY(!IsNumberTyping("2.5", tax));
        QVERIFY(NumberValue("18", tax, &v) && v == 18);
        const NumberRule lastDay = NumberRule::of(NumberKind::Percent).from(-9999).upTo(9999);
        QVERIFY(NumberValue("150", lastDay, &v) && v == 150);
        QVERIFY(NumberValue("-1", lastDay, &v) && v == -1);

        const NumberRule amount = NumberRule::of(NumberKind::Amount);
        QCOMPARE(NumberRefusal("1e308", amount, "Rcvd. Amt.", true),
                 QString("'1e308' in 'Rcvd. Amt.' is not an amount from 0 to 9999999999.99, to the paisa."));
        QCOMPARE(NumberRefusal("2.5", persons, "Persons", true),
                 QString("'2.5' in 'Persons' is not a whole number from 1 to 2147483647."));
        QCOMPARE(NumberRefusal("2.5", tax, "Tax (%)", true),
                 QString("'2.5' in 'Tax (%)' is not a whole percentage from 0 to 100."));
        QCOMPARE(NumberRefusal("", amount, "Amount", true), QString());
        QCOMPARE(NumberRefusal("  ", amount, "Amount", false),
                 QString("'Amount' is empty: it takes an amount from 0 to 9999999999.99, to the paisa."));
        QCOMPARE(NumberRefusal("12.50", amount, "Amount", false), QString());
    }

    void masks_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("amount") << int(MoneyMask::Amount) << 34.5 << "34.50";
        QTest::newRow("amount of 0") << int(MoneyMask::Amount) << 0.0 << "0.00";
        QTest::newRow("amount rounds its last digit away") << int(MoneyMask::Amount) << 2.675 << "2.68";
        QTest::newRow("amount, no grouping") << int(MoneyMask::Amount) << 1234567.5 << "1234567.50";
        QTest::newRow("amount below 0") << int(MoneyMask::Amount) << -3.0 << "-3.00";
        QTest::newRow("tax total") << int(MoneyMask::TaxTotal) << 45.6 << "045.60";
        QTest::newRow("tax total of three digits") << int(MoneyMask::TaxTotal) << 345.6 << "345.60";
        QTest::newRow("whole") << int(MoneyMask::Whole) << 7.0 << "07";
        QTest::newRow("whole rounds a half up") << int(MoneyMask::Whole) << 45.5 << "46";
        QTest::newRow("quantity") << int(MoneyMask::Quantity) << 1.5 << "1.500";
    }
    void masks()
    {
        QFETCH(int, mask);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(FormatMoney(value, MoneyMask(mask)), expected);
    }

    void maskTexts()
    {
        QCOMPARE(MaskText(MoneyMask::Amount), QString("0.00"));
        QCOMPARE(MaskText(MoneyMask::TaxTotal), QString("000.00"));
        QCOMPARE(MaskText(MoneyMask::Whole), QString("00"));
        QCOMPARE(MaskText(MoneyMask::Quantity), QString("0.000"));
    }
};

QTEST_MAIN(tst_money)
#include "tst_money.moc"
