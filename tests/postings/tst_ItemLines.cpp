// The item-line grid's rules: cells of a loaded line, the amount that
// quantity and rate give, and the slip total with tax.

#include "postings/ItemLines.h"

#include <QtTest>

// Checks ItemLines' text and number rules for the item grid without a database or widgets. The
// rules cover cell text by column, the plain text of a chosen rate, the amount cell after an edit
// of quantity or rate, and UpdtTot's slip total with tax. Each _data function's rows feed the slot
// of the same name through QFETCH.
class tst_ItemLines : public QObject {
    Q_OBJECT

private slots:
    void cellFormats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("total");
        // The quantity cell shows three decimals and the rate, amount and total cells show two.
        QTest::newRow("2.5") << 2.5 << "2.500" << "2.50" << "2.50" << "2.50";
        QTest::newRow("12") << 12.0 << "12.000" << "12.00" << "12.00" << "12.00";
        QTest::newRow("0") << 0.0 << "0.000" << "0.00" << "0.00" << "0.00";
        // A half goes away from zero, on the value as written (2.675 is
        // stored just below it).
        QTest::newRow("2.675") << 2.675 << "2.675" << "2.68" << "2.68" << "2.68";
        // 0.0005 rounds up to 0.001 at three places but to 0.00 at two.
        QTest::newRow("0.0005") << 0.0005 << "0.001" << "0.00" << "0.00" << "0.00";
        // Negative halves also go away from zero: -1.005 becomes -1.01.
        QTest::newRow("-1.005") << -1.005 << "-1.005" << "-1.01" << "-1.01" << "-1.01";
        // Large values get no thousands separator.
        QTest::newRow("no separator") << 1234567.5 << "1234567.500" << "1234567.50" << "1234567.50"
                                      << "1234567.50";
    }
    void cellFormats()
    {
        QFETCH(double, value);
        QFETCH(QString, qty);
        QFETCH(QString, rate);
        QFETCH(QString, amount);
        QFETCH(QString, total);
        QCOMPARE(ItemLines::QtyText(value), qty);
        QCOMPARE(ItemLines::RateText(value), rate);
        QCOMPARE(ItemLines::AmountText(value), amount);
        QCOMPARE(ItemLines::TotalText(value), total);
    }

    void chosenRateIsPlain_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("text");
        QTest::newRow("12.5") << 12.5 << "12.5";
        QTest::newRow("100") << 100.0 << "100";
        QTest::newRow("0") << 0.0 << "0";
        // In double arithmetic 0.1 + 0.2 is slightly above 0.3, yet the text is "0.3": the chosen
        // rate is not printed to full precision.
        QTest::newRow("0.1+0.2") << 0.1 + 0.2 << "0.3";
    }
    void chosenRateIsPlain()
    {
        QFETCH(double, rate);
        QFETCH(QString, text);
        QCOMPARE(ItemLines::ChosenRateText(rate), text);
    }

    void amountAfterEdit_data()
    {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("expected");
        QTest::newRow("3 x 10.00") << "3" << "10.00" << "" << "30.00";
        QTest::newRow("2 x 12.5") << "2" << "12.5" << "" << "25.00";
        QTest::newRow("2.5 x 12") << "2.500" << "12.00" << "" << "30.00";
        // Once quantity and rate give a product, it replaces whatever amount was typed.
        QTest::newRow("typed amount replaced") << "3" << "10" << "99" << "30.00";
        QTest::newRow("half away") << "1" << "2.675" << "" << "2.68";
        // 0.5 × 0.05 = 0.025, and the half goes away from zero to 0.03.
        QTest::newRow("0.5 x 0.05") << "0.5" << "0.05" << "" << "0.03";
        QTest::newRow("negative qty") << "-2" << "10" << "" << "-20.00";
        // When the quantity or rate reads 0, the amount cell is returned unchanged, even as text
        // like "5 x".
        QTest::newRow("qty cleared: amount stands") << "" << "10.00" << "30.00" << "30.00";
        QTest::newRow("qty 0: amount stands") << "0" << "10.00" << "30.00" << "30.00";
        QTest::newRow("rate 0: typed amount stands") << "3" << "0" << "7" << "7";
        QTest::newRow("letters read 0") << "abc" << "10" << "5 x" << "5 x";
        // Only the leading number is read: "2pcs" gives 2 and "12.5Rs" gives 12.5, so the amount
        // is 25.00.
        QTest::newRow("leading number") << "2pcs" << "12.5Rs" << "" << "25.00";
        QTest::newRow("both empty") << "" << "" << "" << "";
    }
    void amountAfterEdit()
    {
        QFETCH(QString, qty);
        QFETCH(QString, rate);
        QFETCH(QString, amount);
        QFETCH(QString, expected);
        QCOMPARE(ItemLines::AmountAfterEdit(qty, rate, amount), expected);
    }

    void slipTotal_data()
    {
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<double>("total");
        // Empty cells add nothing: 25 + 30 = 55, plus 5 % (2.75), gives 57.75.
        QTest::newRow("worked slip") << QStringList{"25.00", "30.00", "", ""} << "5" << 57.75;
        QTest::newRow("no tax") << QStringList{"25.00", "30.00"} << "" << 55.0;
        QTest::newRow("tax with letters") << QStringList{"25.00", "30.00"} << "5%" << 57.75;
        QTest::newRow("empty grid") << QStringList{"", ""} << "5" << 0.0;
        QTest::newRow("no rows") << QStringList{} << "12" << 0.0;
        // "abc" reads 0 and "3.5x" reads 3.5: 7 + 3.5 = 10.5, plus 10 % gives 11.55.
        QTest::newRow("typed amounts") << QStringList{"7", "abc", "3.5x"} << "10" << 11.55;
        // What the save stores, to the paisa: 360.50 + 18.025 -> 378.53; a
        // typed 10.125 -> 10.13.
        QTest::newRow("half paisa of tax") << QStringList{"120.00", "120.00", "120.50"} << "5" << 378.53;
        QTest::newRow("typed below the paisa") << QStringList{"10.125", "2.50"} << "0" << 12.63;
    }
    void slipTotal()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, tax);
        QFETCH(double, total);
        QCOMPARE(ItemLines::UpdtTot(amounts, tax), total);
    }

    // Only the last of 100 cells holds an amount, and it is still counted, so UpdtTot reads to the
    // end of the list it is given.
    void rowHundredCounts()
    {
        QStringList cells(100);
        cells[99] = "40.00";
        QCOMPARE(ItemLines::UpdtTot(cells, "0"), 40.0);
        QCOMPARE(ItemLines::TotalText(ItemLines::UpdtTot(cells, "0")), QString("40.00"));
    }
};

QTEST_GUILESS_MAIN(tst_ItemLines)
#include "tst_ItemLines.moc"
