// The rounding rules of money and the masks amounts are shown with. Every
// expected value is worked out by hand from the rule beside it.

#include "money/Money.h"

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
