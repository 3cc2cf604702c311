// The cash report builder's choices worked by hand on the shared fixture:
// the parties, "only discount" and the time window of the daily cash report
// with the order across bills and receipts; the modified bills (undone once
// and billed again, undone twice, archived before the period, never undone);
// the status report's check-out time setting.

#include "db/RecordSet.h"
#include "fixtures/TestEnv.h"
#include "reports/daily/CashReportBuilder.h"
#include "tst_CashFixture.h"

using namespace cashfixture;
using Party = CashReportBuilder::Party;
using Which = CashReportBuilder::Report;

class tst_CashReportBuilder : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

    static ReportPeriod period(const QDate &first = mar(10), const QDate &last = mar(12))
    {
        return ReportPeriod{first, last};
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        env = std::make_unique<TestEnv>();
        env->loginAs(env->makeCompanyDatabase());
        QVERIFY(seedMasters());
        QVERIFY(seedCashBills());
    }
    void cleanup() { env.reset(); }

    void cashOptions_data()
    {
        QTest::addColumn<int>("party");
        QTest::addColumn<bool>("onlyDiscount");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("rows");
        // A receipt sorts by its code among the stays (7 between 6 and 8);
        // equal codes by column 3 as text ("A6" before "R6").
        QTest::newRow("all") << int(Party::All) << false << ""
                             << QStringList{"6:A6", "6:R6", "7:RC7", "8:R8", "9:RC9", "10:R10", "14:R14"};
        QTest::newRow("cash") << int(Party::Cash) << false << "" << QStringList{"6:R6", "7:RC7", "14:R14"};
        // Receipts by their payment mode: the debit-card receipt is card.
        QTest::newRow("card") << int(Party::Card) << false << "" << QStringList{"8:R8", "9:RC9"};
        // Discount 0 and an empty discount drop the bill; receipts stay.
        QTest::newRow("all, discount") << int(Party::All) << true << ""
                                       << QStringList{"6:A6", "7:RC7", "8:R8", "9:RC9", "10:R10"};
        QTest::newRow("cash, discount") << int(Party::Cash) << true << "" << QStringList{"7:RC7"};
        QTest::newRow("card, discount") << int(Party::Card) << true << "" << QStringList{"8:R8", "9:RC9"};
        // Both ends included, on every day of the period.
        QTest::newRow("all, 10:00-12:00") << int(Party::All) << false << "10:00-12:00"
                                          << QStringList{"6:R6", "7:RC7", "10:R10", "14:R14"};
        QTest::newRow("all, 10:30-11:00") << int(Party::All) << false << "10:30-11:00"
                                          << QStringList{"6:R6", "7:RC7", "10:R10"};
        QTest::newRow("cash, 10:00-12:00") << int(Party::Cash) << false << "10:00-12:00"
                                           << QStringList{"6:R6", "7:RC7", "14:R14"};
        QTest::newRow("card, 10:00-12:00") << int(Party::Card) << false << "10:00-12:00" << QStringList{};
        QTest::newRow("all, discount, 10:00-12:00") << int(Party::All) << true << "10:00-12:00"
                                                    << QStringList{"7:RC7", "10:R10"};
        QTest::newRow("card, discount, 14:00-16:00") << int(Party::Card) << true << "14:00-16:00"
                                                     << QStringList{"8:R8", "9:RC9"};
    }
    void cashOptions()
    {
        QFETCH(int, party);
        QFETCH(bool, onlyDiscount);
        QFETCH(QString, window);
        QFETCH(QStringList, rows);
        CashReportBuilder::Options o;
        o.party = Party(party);
        o.onlyDiscount = onlyDiscount;
        ReportPeriod p = period();
        if (!window.isEmpty())
            p.window = TimeWindow{QTime::fromString(window.section('-', 0, 0), "HH:mm"),
                                  QTime::fromString(window.section('-', 1, 1), "HH:mm")};
        CashReportBuilder b(*app().gConn, Which::Cash, o);
        QVERIFY2(b.run(p), qPrintable(b.error().description));
        QCOMPARE(keys(b.rows()), rows);
    }

    void billColumnsOfOneBill()
    {
        // Heads 0 to 5, 7 and the three taxes: one row; extra bed and head 7
        // in others, the taxes in stax and in the total; rcvd 0 though the
        // stay paid; the record set carries the same rows.
        QVERIFY(receipt(30, "RC30", mar(10), QTime(10, 0), 0, 500));
        CashReportBuilder::Options o;
        o.party = Party::Cash;
        CashReportBuilder b(*app().gConn, Which::Cash, o);
        QVERIFY(b.run(period(mar(10), mar(10))));
        QCOMPARE(keys(b.rows()), (QStringList{"6:R6", "7:RC7", "30:RC30"}));
        const QVariantList bill = b.rows().first();
        QCOMPARE(typedRow(bill.mid(9, 10)), QString("n:2000 n:200 n:50 n:40 n:30 n:20 n:20 n:83 n:2443 n:0"));
        std::unique_ptr<RecordSet> rs = b.takeRows();
        QCOMPARE(rs->fieldNames(), CashReportBuilder::cashColumns());
        QCOMPARE(rs->recordCount(), 3);
        QCOMPARE(rs->value("totamt").toDouble(), 2443.0);
    }

    void regnoSortsAsText()
    {
        // A receipt under the code of a stay: column 3 compared as text,
        // ignoring case ("9" < "R10" < "r2").
        exec("delete from rcpt");
        QVERIFY(receipt(10, "9", mar(11), QTime(10, 0), 0, 1));
        CashReportBuilder b(*app().gConn, Which::Cash);
        QVERIFY(b.run(period()));
        QCOMPARE(keys(b.rows()), (QStringList{"6:R6", "8:R8", "10:9", "10:R10", "14:R14"}));
        exec("update rcpt set RcptNo = 'r2' where Rcode = 10");
        QVERIFY(b.run(period()));
        QCOMPARE(keys(b.rows()), (QStringList{"6:R6", "8:R8", "10:R10", "10:r2", "14:R14"}));
    }

    void modifiedBills_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QStringList>("rows");
        // Stay 20: the current bill (1) before the archived one (2); stay
        // 22 undone twice: one row per archived copy, never one doubled row;
        // stay 25: its archive lies before the period; stays never undone
        // (6, 8, ...) are absent.
        QTest::newRow("period") << mar(10) << mar(12)
                                << QStringList{"20:21:1:1140", "20:21:2:1100", "22:23:2:550", "22:23:2:570",
                                               "25:27:1:300"};
        QTest::newRow("9th only") << mar(9) << mar(9) << QStringList{"25:26:2:300"};
        QTest::newRow("11th only") << mar(11) << mar(11) << QStringList{"22:23:2:550", "22:23:2:570"};
    }
    void modifiedBills()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QStringList, rows);
        QVERIFY(seedModifiedBills());
        CashReportBuilder b(*app().gConn, Which::ModifiedBills);
        QVERIFY2(b.run(period(first, last)), qPrintable(b.error().description));
        QStringList got;
        for (const QVariantList &r : b.rows())
            got << QStringLiteral("%1:%2:%3:%4").arg(r[0].toString(), r[3].toString(), r[18].toString(),
                                                    NumText(r[16].toDouble()));
        QCOMPARE(got, rows);
    }

    void modifiedBillsTimeWindow()
    {
        QVERIFY(seedModifiedBills());
        ReportPeriod p = period();
        p.window = TimeWindow{QTime(8, 30), QTime(10, 0)};
        CashReportBuilder b(*app().gConn, Which::ModifiedBills);
        QVERIFY(b.run(p));
        QCOMPARE(keys(b.rows()), (QStringList{"20:R20", "20:R20", "22:R22", "22:R22"}));
    }

    void statusSetting()
    {
        // Read at every build: a changed setting shows on every row; with a
        // time window a setting that is no time of day is the builder's
        // error and gives no rows; without one it is shown as text.
        CashReportBuilder::Options o;
        o.checkOutTime = CheckOutHourSetting::FromText("12:00");
        CashReportBuilder b(*app().gConn, Which::Status, o);
        ReportPeriod p = period();
        QVERIFY(b.run(p));
        QCOMPARE(b.rows().size(), 4);
        for (const QVariantList &r : b.rows())
            QCOMPARE(typed(r.last()), QString("'12:00'"));
        o.checkOutTime = CheckOutHourSetting::FromText("11:00");
        b.setOptions(o);
        p.window = TimeWindow::wholeDay();
        QVERIFY(b.run(p));
        QCOMPARE(b.rows().size(), 4);
        for (const QVariantList &r : b.rows())
            QCOMPARE(typed(r.last()), QString("t:11:00:00"));

        o.checkOutTime = CheckOutHourSetting::FromText("noon");
        b.setOptions(o);
        QVERIFY(!b.run(p));
        QCOMPARE(b.error().number, 13);
        QCOMPARE(b.error().description, QString("Type mismatch"));
        QVERIFY(b.rows().isEmpty());
        p.window.reset();
        QVERIFY(b.run(p));
        QCOMPARE(typed(b.rows().first().last()), QString("'noon'"));
        // Check-in before the period: listed with its own check-in.
        QCOMPARE(typedRow(b.rows().first().mid(16, 4)), QString("n:2360 d:2026-03-08 t:14:00:00 i:2"));
    }

    void failedQueryGivesTheError()
    {
        // A connection that is not open.
        CashReportBuilder b{Connection(), Which::Cash};
        QVERIFY(!b.run(period()));
        QVERIFY(b.error().isError());
        QVERIFY(!b.error().description.isEmpty());
        QVERIFY(b.rows().isEmpty());
    }
};

QTEST_MAIN(tst_CashReportBuilder)
#include "tst_CashReportBuilder.moc"
