// The three cash reports' rows over one fixture, every column with its value
// type, worked out by hand: the same rows on SQLite and on PostgreSQL.

#include "fixtures/TestEnv.h"
#include "reports/daily/CashReportBuilder.h"
#include "tst_CashFixture.h"

using namespace cashfixture;

namespace {

// Renders each row with typedRow, one string per row, so a mismatch between engines shows as
// readable text and a type difference fails as well as a value difference.
QStringList typedRows(const QList<QVariantList> &rows)
{
    QStringList out;
    for (const QVariantList &r : rows)
        out << typedRow(r);
    return out;
}

// Nine zero numbers that a receipt row carries where a bill row has its eight head columns and its
// total.
const char *kZeros9 = "n:0 n:0 n:0 n:0 n:0 n:0 n:0 n:0 n:0";

// Builds a receipt's cash report row. The head covers code, date, number, a blank and time,
// followed by a blank room, then party code and name. Next come i:0, the nine zeros, and the
// amount in the column where bill rows show n:0 after their total. For example, receiptRow(...,
// "i:0 'CASH'", "300") ends in "n:0 ... n:0 n:300 n:0 '0'".
QString receiptRow(const char *head, const char *party, const char *amount)
{
    return QStringLiteral("%1 ' ' %2 i:0 %3 n:%4 n:0 '0'")
        .arg(QString::fromLatin1(head), QString::fromLatin1(party), QString::fromLatin1(kZeros9),
             QString::fromLatin1(amount));
}

} // namespace

class tst_CashEngines : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

    // Covers 10 to 12 March with both ends included, so bill 15 on the 13th and receipt RC4 on the
    // 9th fall outside.
    static ReportPeriod period() { return ReportPeriod{mar(10), mar(12)}; }

private slots:
    // The database is seeded once for all test functions, since none of them writes. Login must
    // come before seeding because the fixture inserts through the logged-in connection.
    void initTestCase()
    {
        VELMAR_REQUIRE_TEST_ENGINE();
        env = std::make_unique<TestEnv>();
        env->loginAs(env->makeCompanyDatabase());
        QVERIFY(seedMasters());
        QVERIFY(seedCashBills());
        QVERIFY(seedModifiedBills());
    }
    void cleanupTestCase() { env.reset(); }

    void cashReportRows()
    {
        // The expected rows follow the code, then column 3 as text, so "A6" comes before "R6".
        // Stays 11 and 12, stay 22 (archived only) and receipts RC4 and RC5 have no rows.
        CashReportBuilder b(*app().gConn, CashReportBuilder::Report::Cash);
        QVERIFY2(b.run(period()), qPrintable(b.error().description));
        QCOMPARE(b.columns(), CashReportBuilder::cashColumns());
        // In R6, 20 is the extra bed 15 plus head 7 5, and 83 is the taxes 80+2+1. The total is
        // 2000+200+50+40+30+20+20+83 = 2443. R14's empty discount comes out null, while R6's
        // discount of 0 comes out n:0.
        const QStringList expected{
            receiptRow("i:6 d:2026-03-12 'A6' ' ' t:09:00:00", "i:5 'ACME LTD'", "100"),
            "i:6 d:2026-03-10 'R6' '11' t:10:30:00 '101' i:0 'CASH' i:2 n:2000 n:200 n:50 n:40 n:30 n:20 n:20 n:83 "
            "n:2443 n:0 n:0 null",
            receiptRow("i:7 d:2026-03-10 'RC7' ' ' t:11:00:00", "i:0 'CASH'", "300"),
            "i:8 d:2026-03-11 'R8' '12' t:14:00:00 '102' i:-1 'CREDIT CARD' i:1 n:500 n:50 n:0 n:0 n:0 n:0 n:0 n:0 "
            "n:550 n:0 n:10 'MGR'",
            receiptRow("i:9 d:2026-03-11 'RC9' ' ' t:16:00:00", "i:-2 'DEBIT CARD'", "200"),
            "i:10 d:2026-03-12 'R10' '13' t:11:00:00 '103' i:5 'ACME LTD' i:3 n:700 n:70 n:0 n:0 n:0 n:0 n:0 n:0 "
            "n:770 n:0 n:5 null",
            "i:14 d:2026-03-12 'R14' '14' t:12:00:00 '101' i:0 'CASH' i:1 n:100 n:0 n:0 n:0 n:0 n:0 n:0 n:0 "
            "n:100 n:0 null null",
            "i:20 d:2026-03-10 'R20' '21' t:10:00:00 '101' i:0 'CASH' i:2 n:1000 n:100 n:0 n:40 n:0 n:0 n:0 n:50 "
            "n:1190 n:0 n:0 null",
            "i:25 d:2026-03-12 'R25' '27' t:08:00:00 '103' i:0 'CASH' i:1 n:300 n:0 n:0 n:0 n:0 n:0 n:0 n:0 "
            "n:300 n:0 n:0 null",
        };
        QCOMPARE(typedRows(b.rows()), expected);
    }

    void modifiedBillRows()
    {
        CashReportBuilder b(*app().gConn, CashReportBuilder::Report::ModifiedBills);
        QVERIFY2(b.run(period()), qPrintable(b.error().description));
        QCOMPARE(b.columns(), CashReportBuilder::modifiedColumns());
        // Here the bill number is an integer and the total leaves out taxes. Stay 20's current
        // bill is 1000+100+40 = 1140, and its archive is 1000+100 = 1100 without the service tax
        // 50. Stay 22's two archived copies give 550 and 570. Stay 25's archive on the 9th is
        // absent.
        const QStringList expected{
            "i:20 d:2026-03-10 'R20' i:21 t:10:00:00 '101' i:0 'CASH' i:2 n:1000 n:100 n:0 n:40 n:0 n:0 n:0 "
            "n:1140 n:0 i:1",
            "i:20 d:2026-03-10 'R20' i:21 t:10:00:00 '101' i:0 'CASH' i:2 n:1000 n:100 n:0 n:0 n:0 n:0 n:0 "
            "n:1100 n:0 i:2",
            "i:22 d:2026-03-11 'R22' i:23 t:09:00:00 '102' i:0 'CASH' i:1 n:500 n:50 n:0 n:0 n:0 n:0 n:0 "
            "n:550 n:0 i:2",
            "i:22 d:2026-03-11 'R22' i:23 t:09:00:00 '102' i:0 'CASH' i:1 n:500 n:50 n:20 n:0 n:0 n:0 n:0 "
            "n:570 n:0 i:2",
            "i:25 d:2026-03-12 'R25' i:27 t:08:00:00 '103' i:0 'CASH' i:1 n:300 n:0 n:0 n:0 n:0 n:0 n:0 "
            "n:300 n:0 i:1",
        };
        QCOMPARE(typedRows(b.rows()), expected);
    }

    // The 10:00 to 12:00 window keeps stays 20 (10:00), 6 (10:30), 10 (11:00) and 14 (12:00),
    // since both ends are included. It drops 8 (14:00) and 25 (08:00). The setting's column is
    // text without a window and a time with one, and an empty setting gives '' or null.
    void statusRows_data()
    {
        QTest::addColumn<bool>("timeWindow");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("stays");
        QTest::addColumn<QString>("lastColumn");
        QTest::newRow("whole days, text") << false << "12:00" << QStringList{"6", "8", "10", "14", "20", "25"}
                                          << "'12:00'";
        QTest::newRow("10:00 to 12:00, a time") << true << "12:00" << QStringList{"6", "10", "14", "20"}
                                                << "t:12:00:00";
        QTest::newRow("empty setting, text") << false << "" << QStringList{"6", "8", "10", "14", "20", "25"} << "''";
        QTest::newRow("empty setting, timed") << true << "" << QStringList{"6", "10", "14", "20"} << "null";
    }
    void statusRows()
    {
        QFETCH(bool, timeWindow);
        QFETCH(QString, setting);
        QFETCH(QStringList, stays);
        QFETCH(QString, lastColumn);
        ReportPeriod p = period();
        if (timeWindow)
            p.window = TimeWindow{QTime(10, 0), QTime(12, 0)};
        CashReportBuilder::Options o;
        o.checkOutTime = CheckOutHourSetting::FromText(setting);
        CashReportBuilder b(*app().gConn, CashReportBuilder::Report::Status, o);
        QVERIFY2(b.run(p), qPrintable(b.error().description));
        QCOMPARE(b.columns(), CashReportBuilder::statusColumns());
        // Each stay's row without its setting column. The total omits the taxes, so stay 6 shows
        // 2443 - 83 = 2360. Every stay shows the fixture's check-in of 8 March 14:00, which is
        // before the period.
        const QHash<QString, QString> byStay{
            {"6", "i:6 d:2026-03-10 'R6' i:11 t:10:30:00 '101' i:0 'CASH' i:2 n:2000 n:200 n:50 n:40 n:30 n:20 n:20 "
                  "n:2360 d:2026-03-08 t:14:00:00 i:2"},
            {"8", "i:8 d:2026-03-11 'R8' i:12 t:14:00:00 '102' i:-1 'CREDIT CARD' i:1 n:500 n:50 n:0 n:0 n:0 n:0 "
                  "n:0 n:550 d:2026-03-08 t:14:00:00 i:1"},
            {"10", "i:10 d:2026-03-12 'R10' i:13 t:11:00:00 '103' i:5 'ACME LTD' i:3 n:700 n:70 n:0 n:0 n:0 n:0 "
                   "n:0 n:770 d:2026-03-08 t:14:00:00 i:1"},
            {"14", "i:14 d:2026-03-12 'R14' i:14 t:12:00:00 '101' i:0 'CASH' i:1 n:100 n:0 n:0 n:0 n:0 n:0 n:0 "
                   "n:100 d:2026-03-08 t:14:00:00 i:1"},
            {"20", "i:20 d:2026-03-10 'R20' i:21 t:10:00:00 '101' i:0 'CASH' i:2 n:1000 n:100 n:0 n:40 n:0 n:0 "
                   "n:0 n:1140 d:2026-03-08 t:14:00:00 i:1"},
            {"25", "i:25 d:2026-03-12 'R25' i:27 t:08:00:00 '103' i:0 'CASH' i:1 n:300 n:0 n:0 n:0 n:0 n:0 n:0 "
                   "n:300 d:2026-03-08 t:14:00:00 i:1"},
        };
        // The expected list is built in the order of stays, so the comparison also checks row
        // order, and each case appends its own last column.
        QStringList expected;
        for (const QString &s : stays)
            expected << byStay.value(s) + QLatin1Char(' ') + lastColumn;
        QCOMPARE(typedRows(b.rows()), expected);
    }
};

QTEST_MAIN(tst_CashEngines)
#include "tst_CashEngines.moc"
