// What PendingBills says is still due on a bill: the bill's total (tax
// lines included) less every receipt taken for the stay, before or after
// check-out, less the debtor allocations to that bill (a receipt with
// allocation lines counting through them only); one row per bill,
// and a due of 1.00 that compares as 1.00 for the outstanding-bills report.

#include "data/StayReceipts.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "shell/AppContext.h"

#include <QTest>
#include <memory>

class tst_PendingBills : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

    // Stay 7 of party 5 on bill 12 with lines (amount, lt).
    [[nodiscard]] bool bill(int stay, int billNo, const QList<QPair<double, double>> &lines)
    {
        VERIFY_OR_FALSE(seed::openStay({.key = stay,
                                        .arrival = QDate(2024, 3, 1),
                                        .arrivalTime = QTime(9, 0),
                                        .room = 1,
                                        .party = 5,
                                        .guest = "Guest",
                                        .persons = 1,
                                        .status = "1"}));
        seed::Bill b{.stay = stay, .number = billNo, .date = QDate(2024, 3, 3), .time = QTime(11, 0), .days = 2};
        int account = 0;
        for (const auto &l : lines)
            b.lines.append({.tcode = 0, .voucher = "x", .date = QDate(2024, 3, 1), .account = account++,
                            .amount = l.first, .lt = l.second});
        VERIFY_OR_FALSE(seed::bill(b));
        return !QTest::currentTestFailed();
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        env = std::make_unique<TestEnv>();
        const QString db = env->makeReadyCompany();
        QVERIFY(!db.isEmpty());
        env->loginAs(db, QStringLiteral("CLERK"));
        QVERIFY(seed::party({.code = 5, .name = "Lake Travels"}));
    }
    void cleanup() { env.reset(); }

    // Bill 12: 1000 tariff + 100 luxury tax, 200 laundry, 40 service tax
    // (on its own line) = 1340.
    void dueAmount_data()
    {
        QTest::addColumn<QList<double>>("receipts");      // rcpt rows of stay 7 (RegNo 7)
        QTest::addColumn<QList<double>>("allocations");   // rcpt1 lines naming bill 12 and stay 7
        QTest::addColumn<double>("due");
        QTest::newRow("nothing paid") << QList<double>{} << QList<double>{} << 1340.0;
        QTest::newRow("advance only") << QList<double>{300} << QList<double>{} << 1040.0;
        QTest::newRow("advance and a settlement after check-out")
            << QList<double>{300, 1040} << QList<double>{} << 0.0;
        QTest::newRow("two advances") << QList<double>{300, 200} << QList<double>{} << 840.0;
        QTest::newRow("allocations") << QList<double>{} << QList<double>{600, 100} << 640.0;
        QTest::newRow("advance and an allocation") << QList<double>{300} << QList<double>{1040} << 0.0;
    }
    void dueAmount()
    {
        QFETCH(QList<double>, receipts);
        QFETCH(QList<double>, allocations);
        QFETCH(double, due);
        QVERIFY(bill(7, 12, {{1000, 100}, {200, 0}, {40, 0}}));
        QVERIFY(bill(8, 14, {{500, 0}}));
        qint64 rcode = 1;
        for (double r : receipts)
            QVERIFY(seed::receipt({.key = rcode++, .stay = 7, .amount = r}));
        for (double a : allocations)
            QVERIFY(seed::allocation({.receipt = 90, .bill = 12, .stay = 7, .amount = a}));
        // Noise that must not count: another stay's receipt, an allocation
        // naming bill 12 with another stay, a receipt without a stay.
        QVERIFY(seed::receipt({.key = 80, .stay = 8, .amount = 50}));
        QVERIFY(seed::receipt({.key = 81, .stay = 0, .amount = 70}));
        QVERIFY(seed::receipt({.key = 82, .stay = QVariant(), .amount = 30}));
        QVERIFY(seed::allocation({.receipt = 91, .bill = 12, .stay = 8, .amount = 25}));

        auto rs = app().gConn->query("select BillNo, RegNo, Customer, xDueAmount from PendingBills where BillNo = 12");
        QVERIFY(rs);
        QCOMPARE(rs->recordCount(), 1);
        QCOMPARE(rs->value("RegNo").toInt(), 7);
        QCOMPARE(rs->value("Customer").toInt(), 5);
        QCOMPARE(rs->value("xDueAmount").toDouble(), due);
        QCOMPARE(scalar("select xDueAmount from PendingBills where BillNo = 14").toDouble(), 450.0);
        // The debtor window's list: only bills with something due.
        const QList<QVariantList> offered =
            app().gConn->query("select BillNo from PendingBills where xDueAmount > 0 and Customer = 5 order by BillNo")->rows();
        QCOMPARE(offered.size(), due > 0 ? 2 : 1);
    }

    // A receipt allocated to bills counts through its lines only, also
    // when it names a stay as well (receipt 96 below names stay 7): in the
    // bill's due and in the stay's advance at check-out. Bill 12 is 1340,
    // bill 14 is 500.
    void allocatedReceiptCountsOnce_data()
    {
        QTest::addColumn<bool>("advance");      // receipt 95: 300 for stay 7, no lines
        QTest::addColumn<double>("due12");
        QTest::addColumn<double>("due14");
        QTest::addColumn<double>("advance7");
        // 1340 - 1000 allocated = 340; 500 - 40 allocated = 460.
        QTest::newRow("allocated receipt alone") << false << 340.0 << 460.0 << 0.0;
        // 1340 - 300 - 1000 = 40.
        QTest::newRow("with an advance") << true << 40.0 << 460.0 << 300.0;
    }
    void allocatedReceiptCountsOnce()
    {
        QFETCH(bool, advance);
        QFETCH(double, due12);
        QFETCH(double, due14);
        QFETCH(double, advance7);
        QVERIFY(bill(7, 12, {{1000, 100}, {200, 0}, {40, 0}}));
        QVERIFY(bill(8, 14, {{500, 0}}));
        QVERIFY(seed::receipt({.key = 96, .stay = 7, .amount = 1040}));
        QVERIFY(seed::allocation({.receipt = 96, .bill = 12, .stay = 7, .amount = 1000}));
        QVERIFY(seed::allocation({.receipt = 96, .bill = 14, .stay = 8, .amount = 40}));
        if (advance)
            QVERIFY(seed::receipt({.key = 95, .stay = 7, .amount = 300}));
        QCOMPARE(scalar("select xDueAmount from PendingBills where BillNo = 12").toDouble(), due12);
        QCOMPARE(scalar("select xDueAmount from PendingBills where BillNo = 14").toDouble(), due14);
        double stayAdvance = -1;
        DbError e;
        QVERIFY2(StayAdvance(*app().gConn, 7, &stayAdvance, &e), qPrintable(e.description));
        QCOMPARE(stayAdvance, advance7);
        QVERIFY(StayAdvance(*app().gConn, 8, &stayAdvance, &e));
        QCOMPARE(stayAdvance, 0.0);
    }

    // The outstanding report keeps bills with more than 1 due: 3.30 less
    // 2.30 received is 1.00 (not 1.0000000000000004), 3.31 less 2.30 is
    // 1.01.
    void oneAgainstOnePointZeroOne()
    {
        QVERIFY(bill(7, 12, {{1.1, 0}, {2.2, 0}}));
        QVERIFY(bill(8, 14, {{1.1, 0}, {2.21, 0}}));
        QVERIFY(seed::receipt({.key = 1, .stay = 7, .amount = 2.3}));
        QVERIFY(seed::receipt({.key = 2, .stay = 8, .amount = 2.3}));
        QCOMPARE(scalar("select xDueAmount from PendingBills where BillNo = 12").toDouble(), 1.0);
        QCOMPARE(scalar("select xDueAmount from PendingBills where BillNo = 14").toDouble(), 1.01);
        QCOMPARE(scalar("select count(*) from PendingBills where xDueAmount > 1").toInt(), 1);
        QCOMPARE(scalar("select BillNo from PendingBills where xDueAmount > 1").toInt(), 14);
    }
};

QTEST_MAIN(tst_PendingBills)
#include "tst_PendingBills.moc"
