// Number, date and time conventions. Expected values are the decimal results
// of the rules, written as literals.

#include "convert/Convert.h"

#include <QtTest>
#include <cmath>

namespace {
// Exact comparison; -0 and +0 are told apart.
QString show(double v) { return QString::number(v, 'g', 17) + (std::signbit(v) ? " (negative sign)" : ""); }
// Because the check starts with a == b, a NaN result never matches any expected value, so a
// function that returns NaN fails every row it appears in.
bool same(double a, double b) { return a == b && std::signbit(a) == std::signbit(b); }
} // namespace

class TestConvert : public QObject {
    Q_OBJECT

private slots:
    void val_data()
    {
        // The rows fix the reading rule. Leading blanks are skipped, a sign may stand apart from
        // the digits and blanks between digits are passed over. Reading stops at the first
        // character that cannot continue the number, and what was read up to there is kept.
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("plain") << "150" << 150.0;
        QTest::newRow("trailing letters") << "12abc" << 12.0;
        QTest::newRow("second point stops") << "1.5.3" << 1.5;
        QTest::newRow("leading blanks and sign") << "  -3" << -3.0;
        QTest::newRow("blank after sign") << "- 3" << -3.0;
        // The blank between 1615 and 198 is skipped, so both digit runs join into 1615198, and
        // reading stops at the t.
        QTest::newRow("blanks between digits") << " 1615 198th Street" << 1615198.0;
        QTest::newRow("tab and line feed") << "\t42\n" << 42.0;
        QTest::newRow("no number") << "abc" << 0.0;
        QTest::newRow("point only") << "." << 0.0;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("negative leading point") << "-.25" << -0.25;
        QTest::newRow("plus sign") << "+7" << 7.0;
        // A second sign cannot start a number, so nothing is read and the result is 0.
        QTest::newRow("two signs") << "--5" << 0.0;
        QTest::newRow("trailing point") << "5." << 5.0;
        QTest::newRow("comma is no decimal point") << "1,5" << 1.0;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        QTest::newRow("negative exponent") << "2.5E-2" << 0.025;
        // An e followed by a sign but no digit is not an exponent, so the 12 read before it
        // stands.
        QTest::newRow("exponent without digits") << "12e+x" << 12.0;
        // Reading stops at the x after the leading 0, so the result is 0.
        QTest::newRow("hex text is no number") << "0x1A" << 0.0;
        // same() compares signs, so this row requires +0 back even though the text carries a minus
        // sign.
        QTest::newRow("minus zero reads zero") << "-0" << 0.0;
        // A value beyond the range of a double gives 0 rather than infinity.
        QTest::newRow("out of range reads zero") << "1e400" << 0.0;
        QTest::newRow("decimal amount") << "1234.56 Rs" << 1234.56;
    }

    void val()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        const double v = Val(text);
        // The failure message shows 17 significant digits and any negative sign, so a near miss or
        // a -0 is visible in the report.
        QVERIFY2(same(v, expected), qPrintable(show(v)));
    }

    void numText_data()
    {
        // The rows fix the output form: at most 15 significant digits, trailing zeros and a bare
        // point dropped, never an exponent, and no sign on zero.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 150.0 << "150";
        QTest::newRow("one decimal") << 150.5 << "150.5";
        // As a double, 0.1 + 0.2 is 0.30000000000000004. At 15 significant digits it becomes
        // 0.300000000000000, and dropping the trailing zeros leaves 0.3.
        QTest::newRow("binary sum") << 0.1 + 0.2 << "0.3";
        // As a double, 1.1 * 100.0 is 110.00000000000001, which 15 significant digits round to
        // 110.
        QTest::newRow("product") << 1.1 * 100.0 << "110";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("half") << 0.5 << "0.5";
        QTest::newRow("negative") << -2.5 << "-2.5";
        QTest::newRow("small") << 0.000001 << "0.000001";
        QTest::newRow("third, 15 digits") << 1.0 / 3.0 << "0.333333333333333";
        QTest::newRow("large, no exponent") << 1e15 << "1000000000000000";
        QTest::newRow("very large, no exponent") << 1e20 << "100000000000000000000";
        // Rounded to 15 significant digits the value is 123456789012346, and the remaining three
        // places are written as zeros because no exponent is used.
        QTest::newRow("more than 15 digits") << 123456789012345678.0 << "123456789012346000";
        // The stored double lies just below 2.675, but 15 significant digits show it as 2.675.
        QTest::newRow("2.675 as seen") << 2.675 << "2.675";
        QTest::newRow("amount") << 1234567.891 << "1234567.891";
    }

    void numText()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(NumText(value), expected);
    }

    void rounding_data()
    {
        // Each row gives the result of both rules at the given number of decimal places. Rows
        // without a tie have the same value in both columns.
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<double>("halfEven");
        QTest::addColumn<double>("halfAway");
        // 2.345 counts as an exact tie. Half even keeps the even 4, while half away moves away
        // from zero to 5.
        QTest::newRow("2.345") << 2.345 << 2 << 2.34 << 2.35;
        QTest::newRow("2.355") << 2.355 << 2 << 2.36 << 2.36;
        QTest::newRow("0.125") << 0.125 << 2 << 0.12 << 0.13;
        QTest::newRow("2.5 whole") << 2.5 << 0 << 2.0 << 3.0;
        QTest::newRow("3.5 whole") << 3.5 << 0 << 4.0 << 4.0;
        QTest::newRow("-2.5 whole") << -2.5 << 0 << -2.0 << -3.0;
        QTest::newRow("-2.345") << -2.345 << 2 << -2.34 << -2.35;
        // Binary doubles just below the half: the decimal value decides.
        QTest::newRow("1.005") << 1.005 << 2 << 1.0 << 1.01;
        // These doubles are stored just below the tie. For example, 2.675 is 2.67499… and 1.005 is
        // 1.00499…, so rounding the binary value would give 1.00 under both rules. Both rules
        // instead treat them as decimal ties: 2.675 goes to 2.68 because the odd 7 becomes the
        // even 8, and 1.005 gives 1.00 half even but 1.01 half away.
        QTest::newRow("2.675") << 2.675 << 2 << 2.68 << 2.68;
        QTest::newRow("0.285") << 0.285 << 2 << 0.28 << 0.29;
        QTest::newRow("1.015") << 1.015 << 2 << 1.02 << 1.02;
        QTest::newRow("0.045") << 0.045 << 2 << 0.04 << 0.05;
        QTest::newRow("below half") << 123.4549 << 2 << 123.45 << 123.45;
        QTest::newRow("above half") << 123.4551 << 2 << 123.46 << 123.46;
        // 9.995 is a tie on an odd 9, so both rules round up, and the carry runs through every
        // digit to 10.00.
        QTest::newRow("carry into new digit") << 9.995 << 2 << 10.0 << 10.0;
        // 0.005 is a tie on a zero digit: half even stays at 0.00, while half away goes to 0.01.
        QTest::newRow("half of the last place at zero") << 0.005 << 2 << 0.0 << 0.01;
        QTest::newRow("far below the last place") << 0.0000004 << 2 << 0.0 << 0.0;
        // -0.004 rounds to zero and the expected value is +0, so same() fails if either rule
        // returns -0.
        QTest::newRow("negative to zero, no sign") << -0.004 << 2 << 0.0 << 0.0;
        QTest::newRow("whole places") << 1234.5678 << 0 << 1235.0 << 1235.0;
        // The double 0.30000000000000004 must come out as exactly the double 0.3.
        QTest::newRow("binary sum to one place") << 0.1 + 0.2 << 1 << 0.3 << 0.3;
        QTest::newRow("already whole") << 150.0 << 2 << 150.0 << 150.0;
        // 1e20 has no decimal places to round, so both rules must return it unchanged.
        QTest::newRow("large") << 1e20 << 2 << 1e20 << 1e20;
        QTest::newRow("zero") << 0.0 << 2 << 0.0 << 0.0;
    }

    void rounding()
    {
        QFETCH(double, value);
        QFETCH(int, digits);
        QFETCH(double, halfEven);
        QFETCH(double, halfAway);
        const double even = RoundHalfEven(value, digits);
        const double away = RoundHalfAway(value, digits);
        // Both rules are checked in one row, and each failure message names the rule that failed.
        QVERIFY2(same(even, halfEven), qPrintable("half even gave " + show(even)));
        QVERIFY2(same(away, halfAway), qPrintable("half away gave " + show(away)));
    }

    void decimalValueSeesTheDecimal()
    {
        // The stored double of 2.675 lies below 2.675; 15 digits bring it back.
        QVERIFY(QByteArray::number(2.675, 'f', 20).startsWith("2.67499"));
        QCOMPARE(NumText(DecimalValue(2.675)), QStringLiteral("2.675"));
        // 0.1 + 0.2 must come back as exactly the double 0.3, and -0 as +0.
        QVERIFY(same(DecimalValue(0.1 + 0.2), 0.3));
        QVERIFY(same(DecimalValue(-0.0), 0.0));
    }

    void roundUp_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        // volatile forces the multiply to happen at run time on a loaded 0.1, so the noisy product
        // is really produced; roundUpNoiseCaseIsReal confirms that it differs from 3.
        volatile double tenth = 0.1;
        const double nearlyThree = tenth * 3 * 10;  // 3.0000000000000004 as a double
        QTest::newRow("whole") << 3.0 << 3.0;
        // Any real fraction above a whole number, however small, lifts the result to the next
        // whole number toward positive infinity.
        QTest::newRow("just above") << 3.01 << 4.0;
        QTest::newRow("small fraction") << 2.000001 << 3.0;
        // -0.5 rounds up to zero, and same() requires that zero to be +0.
        QTest::newRow("negative half") << -0.5 << 0.0;
        QTest::newRow("negative") << -2.5 << -2.0;
        QTest::newRow("negative whole") << -3.0 << -3.0;
        QTest::newRow("zero") << 0.0 << 0.0;
        // Binary noise this small above 3 must not lift the result to 4.
        QTest::newRow("binary noise above a whole number") << nearlyThree << 3.0;
    }

    void roundUp()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        const double r = RoundUp(value);
        QVERIFY2(same(r, expected), qPrintable(show(r)));
    }

    void roundUpNoiseCaseIsReal()
    {
        volatile double tenth = 0.1;
        QVERIFY(tenth * 3 * 10 != 3.0);  // the row above really tests noise
    }

    void formatNumber_data()
    {
        QTest::addColumn<double>("value");
        // The rows fix the mask rules. Zeros after the point set the number of decimals, and
        // rounding is half away from zero on the decimal value. # positions add no padding, a
        // comma groups thousands, and an empty mask gives plain number text.
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two decimals") << 150.0 << "0.00" << "150.00";
        QTest::newRow("half away up") << 2.345 << "0.00" << "2.35";
        QTest::newRow("half away negative") << -2.345 << "0.00" << "-2.35";
        QTest::newRow("0.125") << 0.125 << "0.00" << "0.13";
        // The stored double is just below 1.005, yet the mask gives 1.01, so formatting rounds the
        // decimal value.
        QTest::newRow("1.005") << 1.005 << "0.00" << "1.01";
        QTest::newRow("0.285") << 0.285 << "0.00" << "0.29";
        // -0.001 rounds to zero at two places and is shown without a minus sign.
        QTest::newRow("tiny negative shows no sign") << -0.001 << "0.00" << "0.00";
        QTest::newRow("hash mask") << 1234.5 << "######0.00" << "1234.50";
        QTest::newRow("hash mask below one") << 0.5 << "######0.00" << "0.50";
        QTest::newRow("hash mask long") << 123456789.0 << "######0.00" << "123456789.00";
        QTest::newRow("whole") << 100.0 << "0" << "100";
        QTest::newRow("whole half up") << 2.5 << "0" << "3";
        QTest::newRow("whole half negative") << -2.5 << "0" << "-3";
        QTest::newRow("whole below one") << 0.4 << "0" << "0";
        QTest::newRow("grouped") << 1234567.891 << "#,##0.00" << "1,234,567.89";
        // 999.995 rounds to 1000.00, so the carry adds a digit and a group separator.
        QTest::newRow("grouped carry") << 999.995 << "#,##0.00" << "1,000.00";
        QTest::newRow("grouped small") << 12.0 << "#,##0.00" << "12.00";
        QTest::newRow("grouped zero") << 0.0 << "#,##0.00" << "0.00";
        QTest::newRow("grouped negative") << -1234.5 << "#,##0.00" << "-1,234.50";
        QTest::newRow("grouped exact thousand") << 1000.0 << "#,##0.00" << "1,000.00";
        // With no mask the text is the same as NumText gives for 150.5.
        QTest::newRow("no mask") << 150.5 << "" << "150.5";
    }

    void formatNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, mask);
        QFETCH(QString, expected);
        QCOMPARE(FormatNumber(value, mask), expected);
    }

    void dateAndTimeTexts()
    {
        // Dates are written day first, with a two-digit day and month and a four-digit year; an
        // invalid date gives an empty string.
        QCOMPARE(FormatDate(QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));
        QCOMPARE(FormatDate(QDate(1999, 12, 31)), QStringLiteral("31/12/1999"));
        QCOMPARE(FormatDate(QDate()), QString());
        QCOMPARE(FormatTime(QTime(9, 5)), QStringLiteral("09:05"));
        // Seconds are dropped, not rounded, so 23:59:59 shows as 23:59.
        QCOMPARE(FormatTime(QTime(23, 59, 59)), QStringLiteral("23:59"));
        QCOMPARE(FormatTime(QTime()), QString());
        // The long form has no leading zero on the hour but keeps two digits for minutes and
        // seconds.
        QCOMPARE(FormatLongTime(QTime(9, 5, 7)), QStringLiteral("9:05:07"));
        QCOMPARE(FormatLongTime(QTime(14, 0, 0)), QStringLiteral("14:00:00"));
        QCOMPARE(FormatLongTime(QTime(0, 0, 0)), QStringLiteral("0:00:00"));
    }

    void dateFromText_data()
    {
        // Day and month may have one or two digits, the year needs four, and surrounding blanks
        // are allowed. The text must name a real calendar day; any other text gives an invalid
        // QDate.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("full") << "05/03/2024" << QDate(2024, 3, 5);
        QTest::newRow("short day and month") << "5/3/2024" << QDate(2024, 3, 5);
        QTest::newRow("blanks around") << " 31/12/1999 " << QDate(1999, 12, 31);
        QTest::newRow("leap day") << "29/02/2024" << QDate(2024, 2, 29);
        QTest::newRow("no such day") << "31/02/2024" << QDate();
        QTest::newRow("not a leap year") << "29/02/2023" << QDate();
        QTest::newRow("month 13") << "01/13/2024" << QDate();
        QTest::newRow("other order") << "2024-03-05" << QDate();
        QTest::newRow("two-digit year") << "05/03/24" << QDate();
        QTest::newRow("empty") << "" << QDate();
        QTest::newRow("trailing text") << "05/03/2024x" << QDate();
    }

    void dateFromText()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        QCOMPARE(DateFromText(text), expected);
        // For each valid row, the formatted date must read back as the same date.
        if (expected.isValid())
            QCOMPARE(DateFromText(FormatDate(expected)), expected);
    }

    void timeFromText_data()
    {
        // An hour may have one digit but minutes need two, seconds are optional, and hours run
        // from 0 to 23.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("expected");
        QTest::newRow("hours minutes") << "09:05" << QTime(9, 5);
        QTest::newRow("short hour") << "9:05" << QTime(9, 5);
        QTest::newRow("long time") << "9:05:07" << QTime(9, 5, 7);
        QTest::newRow("end of day") << "23:59:59" << QTime(23, 59, 59);
        QTest::newRow("hour 24") << "24:00" << QTime();
        QTest::newRow("minute 60") << "12:60" << QTime();
        QTest::newRow("one-digit minute") << "12:5" << QTime();
        QTest::newRow("letters") << "ab:cd" << QTime();
        QTest::newRow("empty") << "" << QTime();
    }

    void timeFromText()
    {
        QFETCH(QString, text);
        QFETCH(QTime, expected);
        QCOMPARE(TimeFromText(text), expected);
    }

    void refusalTexts()
    {
        // Each refusal text quotes the rejected text and the field name, and gives the expected
        // form.
        QCOMPARE(NotADateText("31/02/2026", "From"), QString("'31/02/2026' in 'From' is not a date (dd/mm/yyyy)."));
        QCOMPARE(NotATimeText("25:00", "Time From"), QString("'25:00' in 'Time From' is not a time (hh:mm)."));
    }
};

QTEST_MAIN(TestConvert)
#include "tst_convert.moc"
