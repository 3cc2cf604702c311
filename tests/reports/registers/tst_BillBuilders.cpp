// The bill report builders over one small fixture, rows worked out by hand:
// the room- and party-wise bills (sums per bill, inclusive period, missing
// room or party rows, chooser codes), the outstanding bills (the four
// variants, 1.00 and 1.01 due, receipts per bill, half-even totals, the
// same rows on a database without PendingBills) and the debtor summary.

#include "convert/Convert.h"
#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/TestEnv.h"
#include "reports/registers/BillReportBuilder.h"
#include "reports/registers/DebtorSumBuilder.h"
#include "reports/registers/OutstandingBillsBuilder.h"
#include "tst_BillFixture.h"

namespace {

using billfixture::dec;

// Renders one cell the way the expected strings spell it. A null becomes "-", a double goes
// through NumText, and a date becomes only its day of the month. The day alone is enough because
// every fixture date falls in December 2026. A time goes through FormatLongTime, and anything else
// through QVariant::toString.
QString cellText(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("-");
    switch (v.metaType().id()) {
    case QMetaType::Double:
        return NumText(v.toDouble());
    case QMetaType::QDate:
        return QString::number(v.toDate().day());
    case QMetaType::QTime:
        return FormatLongTime(v.toTime());
    default:
        return v.toString();
    }
}

// Joins each row's cells with "|" so a whole report row compares as one string, e.g.
// "203|12|203|203|8:00:00|1|10|Cash|500|0|0|500".
QStringList texts(const QList<QVariantList> &rows)
{
    QStringList out;
    for (const QVariantList &r : rows) {
        QStringList cells;
        for (const QVariant &v : r)
            cells << cellText(v);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

class tst_BillBuilders : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        // Each test function gets a fresh environment and company database. The view dropped in
        // outstandingWithoutPendingBills and the table dropped in aFailingStatementGivesTheError
        // therefore never reach another test.
        env = std::make_unique<TestEnv>();
        env->loginAs(env->makeCompanyDatabase());
        QVERIFY(billfixture::seed());
    }
    // Destroying the environment after each function pairs with the one made in init.
    void cleanup() { env.reset(); }

    void billsByRoomOrParty_data()
    {
        QTest::addColumn<bool>("byRoom");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QStringList>("rows");

        // Each template leaves the room and party columns as %1. Stay 201 sums its five lines:
        // tariff 1000 + 1000 = 2000, tax 100 + 100 = 200, others 200 + 150 + 62.5 = 412.5, total
        // 2612.5. Here regno and billno both hold the stay's key.
        const QString s201 = "201|10|201|201|11:00:00|2|%1|2000|200|412.5|2612.5";
        const QString s211 = "211|11|211|211|12:00:00|1|%1|300|0|0|300";
        const QString s203 = "203|12|203|203|8:00:00|1|%1|500|0|0|500";
        const QString s202 = "202|12|202|202|9:30:00|1|%1|800|80|40.25|920.25";
        const QString s210 = "210|13|210|210|10:00:00|1|%1|600|60|0|660";
        const QString s205 = "205|14|205|205|18:00:00|1|%1|1000|100|1.5|1101.5";
        // Rows come ordered by checkout date, then time: 201 on the 10th, 211 on the 11th, 203 at
        // 8:00 and 202 at 9:30 on the 12th, 210 on the 13th and 205 on the 14th. Stays 206 (room
        // gone), 207 (party gone), 208 (the 9th), 204 (the 15th) and the lines of 209 without a
        // stay give no row.
        const QStringList allByRoom{s201.arg("101|Bharat Tours"), s211.arg("101|apex travels"),
                                    s203.arg("10|Cash"),          s202.arg("9|apex travels"),
                                    s210.arg("10|Amex Card"),     s205.arg("9|Zenith Ltd")};
        // Code 0 with the room chooser means every room, and both ends of the period, the 10th and
        // the 14th, are included.
        QTest::newRow("all rooms, ends included") << true << 0 << 10 << 14 << allByRoom;
        // With the room chooser the code is a room code: 1 is "101", 2 is "9" and 4 is "Suite",
        // which has no bills.
        QTest::newRow("room 101") << true << 1 << 10 << 14
                                  << QStringList{s201.arg("101|Bharat Tours"), s211.arg("101|apex travels")};
        QTest::newRow("room 9") << true << 2 << 10 << 14
                                << QStringList{s202.arg("9|apex travels"), s205.arg("9|Zenith Ltd")};
        QTest::newRow("a room without bills") << true << 4 << 10 << 14 << QStringList();
        // A period whose first day is after its last gives no rows rather than a failed run.
        QTest::newRow("first after last") << true << 0 << 14 << 10 << QStringList();
        QTest::newRow("one day") << true << 0 << 12 << 12
                                 << QStringList{s203.arg("10|Cash"), s202.arg("9|apex travels")};

        // The party-wise rows are the same rows with the two middle columns swapped. Splitting and
        // swapping cells 6 and 7 turns "101|Bharat Tours" into "Bharat Tours|101".
        QStringList allByParty;
        for (QString r : allByRoom) {
            QStringList c = r.split('|');
            c.swapItemsAt(6, 7);
            allByParty << c.join('|');
        }
        // Party code 0 (Cash) stands for every party, so all six rows come back, including 203,
        // which is Cash's own bill.
        QTest::newRow("cash party: all parties") << false << 0 << 10 << 14 << allByParty;
        // Bharat Tours (5) gets only 201: its stay 206 in a missing room and 208 before the period
        // drop out.
        QTest::newRow("a debtor") << false << 5 << 10 << 14 << QStringList{s201.arg("Bharat Tours|101")};
        QTest::newRow("a debtor with two stays") << false << 7 << 10 << 14
                                                 << QStringList{s211.arg("apex travels|101"),
                                                                s202.arg("apex travels|9")};
        // Negative codes are card accounts: -2 is Amex, and -1 is Visa, whose only bill, 204, is
        // dated the 15th.
        QTest::newRow("a card account") << false << -2 << 10 << 14 << QStringList{s210.arg("Amex Card|10")};
        QTest::newRow("a card account after the period") << false << -1 << 10 << 14 << QStringList();
        QTest::newRow("the card account's day") << false << -1 << 15 << 15
                                                << QStringList{"204|15|204|204|10:00:00|1|Visa Card|101|700|70|0|770"};
    }
    void billsByRoomOrParty()
    {
        QFETCH(bool, byRoom);
        QFETCH(int, code);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QStringList, rows);
        // The chooser selects both the filter and the column layout, and the code is read as a
        // room or party code accordingly.
        BillReportBuilder b(*app().gConn, byRoom ? BillReportBuilder::Chooser::Room : BillReportBuilder::Chooser::Party,
                            code);
        // On a failed run the builder's error description becomes the failure message.
        QVERIFY2(b.run(ReportPeriod{dec(first), dec(last)}), qPrintable(b.error().description));
        QCOMPARE(texts(b.rows()), rows);
        const QStringList head{"cincode", "coutdate", "regno", "billno", "couttime", "days"};
        // The first six columns are shared, the next two follow the chooser's order, and the last
        // four are the amounts.
        QCOMPARE(b.columns().mid(0, 6), head);
        QCOMPARE(b.columns().mid(6, 2),
                 byRoom ? QStringList({"roname", "cuname"}) : QStringList({"cuname", "roname"}));
        QCOMPARE(b.columns().mid(8), (QStringList{"tariff", "ltax", "others", "totamt"}));
        // takeRows hands the rows over as a record set, whose count and field names must agree
        // with rows() and columns().
        const auto rs = b.takeRows();
        QCOMPARE(rs->recordCount(), rows.size());
        QCOMPARE(rs->fieldNames(), b.columns());
    }

    void outstandingBills_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QStringList>("rows");

        // Outstanding rows carry the bill number (1 for stay 201) in billno instead of the stay
        // key, and the total rounded to a whole number. b201 ends in "|" so the receipt code and
        // amount can follow.
        const QString b201 = "201|10|201|1|11:00:00|2|Bharat Tours|101|2000|200|412.5|2612|";
        // Bill 201 gets one row per receipt: 11 for 1000 and 12 shown as 500, even though receipt
        // 12 has allocations of 500 and 300.
        const QString r201a = b201 + "11|1000";
        const QString r201b = b201 + "12|500";
        const QString r211 = "211|11|211|8|12:00:00|1|apex travels|101|300|0|0|300|14|300";
        // "-|-" means null receipt columns: 202 and 205 were paid through receipts 21 and 22
        // against the stay, not through allocations to the bill.
        const QString r202 = "202|12|202|2|9:30:00|1|apex travels|9|800|80|40.25|920|-|-";
        const QString r205 = "205|14|205|5|18:00:00|1|Zenith Ltd|9|1000|100|1.5|1102|-|-";
        const QString r210 = "210|13|210|7|10:00:00|1|Amex Card|10|600|60|0|660|-|-";
        // 2612.5 rounds to 2612 and 1101.5 to 1102 (half to even), 920.25
        // to 920; the bill of 1.00 due is left out, the one of 1.01 kept.
        QTest::newRow("pending, all debtors") << 0 << false << QStringList{r201a, r201b, r205};
        // Code 0 covers parties 5, 7 and 9 here; cash bill 203 and Amex bill 210 stay out even
        // when every bill is asked for.
        QTest::newRow("every bill, all debtors") << 0 << true << QStringList{r201a, r201b, r211, r202, r205};
        // Party 7 has 211 settled and 202 with only 1.00 due, so nothing counts as pending.
        QTest::newRow("pending, a settled debtor") << 7 << false << QStringList();
        QTest::newRow("every bill, that debtor") << 7 << true << QStringList{r211, r202};
        // A card account is picked by its own code, and its 660 bill is wholly unpaid.
        QTest::newRow("pending, a card account") << -2 << false << QStringList{r210};
        QTest::newRow("every bill, a card account") << -2 << true << QStringList{r210};
        // Visa's only bill is on the 15th, outside the period, so even every-bill mode finds
        // nothing.
        QTest::newRow("a party without bills") << -1 << true << QStringList();
    }
    void outstandingBills()
    {
        QFETCH(int, code);
        QFETCH(bool, all);
        QFETCH(QStringList, rows);
        // The flag set to true lists every bill of the chosen parties whatever is still due, and
        // false lists only pending ones.
        OutstandingBillsBuilder b(*app().gConn, code, all);
        QVERIFY2(b.run(ReportPeriod{dec(10), dec(14)}), qPrintable(b.error().description));
        QCOMPARE(texts(b.rows()), rows);
        QCOMPARE(b.columns(), (QStringList{"cincode", "coutdate", "regno", "billno", "couttime", "days", "cuname",
                                           "roname", "tariff", "ltax", "others", "totamt", "RCode", "xTotRcpt"}));
    }

    void outstandingWithoutPendingBills()
    {
        // The builder works out what is due on the period's bills itself, as
        // PendingBills does: the same rows without the view.
        OutstandingBillsBuilder withView(*app().gConn, 0, false);
        QVERIFY2(withView.run(ReportPeriod{dec(10), dec(14)}), qPrintable(withView.error().description));
        // Three rows with the view: 201's two receipt rows and 205.
        QCOMPARE(withView.rows().size(), 3);
        // Removing the view forces the builder to work out what is due without it.
        exec("DROP VIEW PendingBills");
        OutstandingBillsBuilder b(*app().gConn, 0, false);
        QVERIFY2(b.run(ReportPeriod{dec(10), dec(14)}), qPrintable(b.error().description));
        QCOMPARE(texts(b.rows()), texts(withView.rows()));
        OutstandingBillsBuilder all(*app().gConn, 0, true);
        QVERIFY2(all.run(ReportPeriod{dec(10), dec(14)}), qPrintable(all.error().description));
        // Every-bill mode still gives the five rows it gives with the view present.
        QCOMPARE(all.rows().size(), 5);
    }

    void debtorSummary_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QStringList>("rows");
        // Parties by name ignoring case; Bharat's two stays (one in a room
        // that is gone) summed; the party that is gone left out; the total
        // keeps its decimals.
        QTest::newRow("the period") << 10 << 14
                                    << QStringList{"-2|Amex Card|600|60|0|660",
                                                   "7|apex travels|1100|80|40.25|1220.25",
                                                   "5|Bharat Tours|2100|210|412.5|2722.5", "0|Cash|500|0|0|500",
                                                   "9|Zenith Ltd|1000|100|1.5|1101.5"};
        QTest::newRow("last day") << 14 << 14 << QStringList{"9|Zenith Ltd|1000|100|1.5|1101.5"};
        // A period with no bills gives an empty result, not an error.
        QTest::newRow("no bills") << 16 << 20 << QStringList();
    }
    void debtorSummary()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QStringList, rows);
        DebtorSumBuilder b(*app().gConn);
        QVERIFY2(b.run(ReportPeriod{dec(first), dec(last)}), qPrintable(b.error().description));
        QCOMPARE(texts(b.rows()), rows);
        QCOMPARE(b.columns(), (QStringList{"cucode", "cuname", "tariff", "ltax", "others", "totamt"}));
    }

    void aFailingStatementGivesTheError()
    {
        QString why;
        // Without roommast the builder's statement fails; why carries the reason if the drop
        // itself fails.
        QVERIFY2(TestEnv::dropTable(*app().gConn, "roommast", &why), qPrintable(why));
        BillReportBuilder b(*app().gConn, BillReportBuilder::Chooser::Room);
        // run reports the failure by returning false, and error() then holds a flagged error with
        // a non-empty description.
        QVERIFY(!b.run(ReportPeriod{dec(10), dec(14)}));
        QVERIFY(b.error().isError());
        QVERIFY(!b.error().description.isEmpty());
    }
};

QTEST_MAIN(tst_BillBuilders)
#include "tst_BillBuilders.moc"
