// The front-office builders on a small hotel (tst_FrontOfficeFixture.h),
// rows worked out by hand: the room status classes on the day, a future
// day and the text order of rooms; receipts by choice and time window;
// check-ins and check-outs by period and time window; a failing statement.

#include "convert/Convert.h"
#include "db/RecordSet.h"
#include "fixtures/TestEnv.h"
#include "reports/daily/FrontOfficeBuilders.h"
#include "tst_FrontOfficeFixture.h"

using frontoffice::dec;

namespace {

QString text(const QVariant &v)
{
    if (v.isNull())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm"));
    case QMetaType::Double:
        return NumText(v.toDouble());
    default:
        return v.toString();
    }
}

// The chosen columns of every row, "|"-joined.
QStringList rowsOf(const FrontOfficeBuilder &b, const QList<int> &columns)
{
    QStringList out;
    for (const QVariantList &row : b.rows()) {
        QStringList cells;
        for (int c : columns)
            cells << text(row.value(c));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

using Window = TimeWindow;

ReportPeriod days(const QDate &first, const QDate &last, const std::optional<Window> &window = std::nullopt)
{
    return ReportPeriod{first, last, window};
}

} // namespace

class tst_FrontOfficeBuilders : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void initTestCase()
    {
        VELMAR_REQUIRE_TEST_ENGINE();
        env = std::make_unique<TestEnv>();
        env->loginAs(env->makeReadyCompany());
        QVERIFY(frontoffice::seed());
    }
    void cleanupTestCase() { env.reset(); }

    void roomStatusColumnsAndOneRow()
    {
        RoomStatusBuilder b(*app().gConn);
        QVERIFY(b.run(days(dec(12), dec(12))));
        QCOMPARE(b.columns(), (QStringList{"cincode", "roname", "status", "rgname", "cdate", "ctime", "regno", "cname",
                                           "cadd", "ccity", "persons", "type", "xamount", "xBillNo", "disc",
                                           "cuname"}));
        QCOMPARE(b.takeRows()->fieldNames(), b.columns());
        // Room "9": stay 1 in house since the 10th.
        const QVariantList last = b.rows().last();
        QCOMPARE(last.size(), 16);
        QCOMPARE(last[0].toLongLong(), 1);
        QCOMPARE(last[4].toDate(), dec(10));
        QCOMPARE(last[5].toTime(), QTime(14, 0));
        QCOMPARE(last[10].toLongLong(), 2);
        QCOMPARE(last[12].toDouble(), 850.0);
        QCOMPARE(last[14].toDouble(), 5.0);
        QCOMPARE(rowsOf(b, {1, 2, 3, 6, 7, 8, 9}).last(), QString("9|AC|DLX|R1|Guest 1|Street 1|Pune"));
    }

    void roomStatus_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QStringList>("rows");
        // room | class | stay | amount | bill | party. Rooms as text: 10,
        // 11, 12, 9. Stay 2 left on the day: in house with its bill and
        // checked out; stay 8's party has no row: its arrival only, no
        // party; stay 1: charges 30 + 20 and 2 days at 400 = 850; stay 6
        // arrives later and stay 7 left before; the undone bill is not read.
        QTest::newRow("the day") << dec(12)
                                 << QStringList{"10|1 Overnight Resident|2|590|7|ACME", "10|2 Checked-In|8|0|0|",
                                                "10|3 Checked-Out|2|590|7|ACME",
                                                "11|1 Overnight Resident|5|1100|9|ACME", "11|2 Checked-In|3|25|0|CASH",
                                                "12|2 Checked-In|4|15|0|CASH", "12|3 Checked-Out|4|220|8|CASH",
                                                "9|1 Overnight Resident|1|850|0|CASH"};
        // A later day: the open stays with their days counted up to it.
        QTest::newRow("future") << dec(20)
                                << QStringList{"11|1 Overnight Resident|3|2425|0|CASH",
                                               "12|1 Overnight Resident|6|1400|0|CASH",
                                               "9|1 Overnight Resident|1|4050|0|CASH"};
        // Stay 7 left on the 11th: in house with its bill, and checked out.
        QTest::newRow("the 11th") << dec(11)
                                  << QStringList{"10|2 Checked-In|2|0|0|ACME",
                                                 "11|1 Overnight Resident|5|1100|9|ACME",
                                                 "9|1 Overnight Resident|1|450|0|CASH",
                                                 "9|1 Overnight Resident|7|330|6|CASH",
                                                 "9|3 Checked-Out|7|330|6|CASH"};
        QTest::newRow("nothing") << QDate(2025, 1, 1) << QStringList{};
    }
    void roomStatus()
    {
        QFETCH(QDate, day);
        QFETCH(QStringList, rows);
        RoomStatusBuilder b(*app().gConn);
        QVERIFY2(b.run(days(day, day)), qPrintable(b.error().description));
        QCOMPARE(rowsOf(b, {1, 11, 0, 12, 13, 15}), rows);
    }

    void receipts_data()
    {
        QTest::addColumn<int>("refs");
        QTest::addColumn<bool>("timed");
        QTest::addColumn<QStringList>("rows");
        // key | date | number | stay | time | party | name | bill | bill amount | amount.
        // Both receipts of stay 2 carry its whole bill without luxury tax;
        // receipt 3's party has no row; stay 1 has no bill; receipts 3 (0)
        // and 5 (Null, as a debtor's receipt over several bills) no stay.
        const QString r1 = "1|12/12|1|2|10:00|5|ACME|7|540|300", r2 = "2|12/12|2|2|11:30|0|CASH|7|540|200",
                      r3 = "3|12/12|3|0|15:00|||||100", r4 = "4|13/12|4|1|12:00|0|CASH|||50",
                      r5 = "5|11/12|A5||09:00|5|ACME|||70";
        QTest::newRow("all") << int(ReceiptReportBuilder::Refs::All) << false << QStringList{r1, r2, r3, r4, r5};
        QTest::newRow("without stay") << int(ReceiptReportBuilder::Refs::WithoutStay) << false << QStringList{r3, r5};
        QTest::newRow("with stay") << int(ReceiptReportBuilder::Refs::WithStay) << false << QStringList{r1, r2, r4};
        QTest::newRow("all 10:00-12:00") << int(ReceiptReportBuilder::Refs::All) << true << QStringList{r1, r2, r4};
        QTest::newRow("without stay 10:00-12:00")
            << int(ReceiptReportBuilder::Refs::WithoutStay) << true << QStringList{};
    }
    void receipts()
    {
        QFETCH(int, refs);
        QFETCH(bool, timed);
        QFETCH(QStringList, rows);
        ReceiptReportBuilder b(*app().gConn, ReceiptReportBuilder::Refs(refs));
        const std::optional<Window> window =
            timed ? std::optional<Window>(Window{QTime(10, 0), QTime(12, 0)}) : std::nullopt;
        QVERIFY2(b.run(days(dec(11), dec(13), window)), qPrintable(b.error().description));
        QCOMPARE(b.columns(), (QStringList{"rcode", "rcptdt", "rcptno", "regno", "rcpttm", "cucode", "cuname",
                                           "xBillNo", "xBillAmount", "amount"}));
        QCOMPARE(rowsOf(b, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), rows);
    }

    void receiptOfAStayBilledAgainAfterAnUndo()
    {
        // Stay 1 checked out: its receipt now shows the bill.
        exec("insert into checkout (regno, billno, coutdate, couttime, vouchno, cdate, account, amount, lt) "
             "values (1, 11, ?, ?, 'Tariff', ?, 0, 1200, 120)",
             {app().gConn->bindDate(dec(13)), app().gConn->bindTime(QTime(13, 0)), app().gConn->bindDate(dec(13))});
        ReceiptReportBuilder b(*app().gConn);
        QVERIFY(b.run(days(dec(13), dec(13))));
        QCOMPARE(rowsOf(b, {0, 7, 8, 9}), QStringList{"4|11|1200|50"});
        exec("delete from checkout where billno = 11");
    }

    void receiptsRunAtOnceTakeTheWholeDayAsTheirWindow()
    {
        // A receipt without a time: listed over whole days, left out by the
        // run-at-once path's window 00:00:00 to 23:59:59.
        exec("insert into rcpt (Rcode, RcptNo, RcptDt, RegNo, Amount, customer, debtor) values (7, '7', ?, 2, 5, 0, 0)",
             {app().gConn->bindDate(dec(13))});
        ReceiptReportBuilder b(*app().gConn);
        QVERIFY(b.run(days(dec(13), dec(13))));
        QCOMPARE(rowsOf(b, {0, 4}), (QStringList{"4|12:00", "7|"}));
        QVERIFY(b.run(ReportPeriod(dec(13), dec(13), std::nullopt, true)));
        QCOMPARE(rowsOf(b, {0, 4}), QStringList{"4|12:00"});
        exec("delete from rcpt where Rcode = 7");
    }

    void checkIns_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<bool>("timed");
        QTest::addColumn<QStringList>("rows");
        // key | date | reg | time | room | party | guest | city | rate | lt.
        // Stay 8 (party without a row) is never listed; both ends included.
        const QString s1 = "1|10/12|R1|14:00|9|CASH|Guest 1|Pune|400|40",
                      s2 = "2|11/12|R2|09:00|10|ACME|Guest 2|Pune|500|50",
                      s3 = "3|12/12|R3|12:00|11|CASH|Guest 3|Pune|300|30",
                      s4 = "4|12/12|R4|18:00|12|CASH|Guest 4|Pune|200|20";
        QTest::newRow("10th-12th") << dec(10) << dec(12) << false << QStringList{s1, s2, s3, s4};
        QTest::newRow("12:00-18:00") << dec(10) << dec(12) << true << QStringList{s1, s3, s4};
        QTest::newRow("the 13th") << dec(13) << dec(13) << false
                                  << QStringList{"6|13/12|R6|10:00|12|CASH|Guest 6|Pune|200|20"};
        QTest::newRow("none") << dec(1) << dec(4) << false << QStringList{};
    }
    void checkIns()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(bool, timed);
        QFETCH(QStringList, rows);
        CheckInReportBuilder b(*app().gConn);
        const std::optional<Window> window =
            timed ? std::optional<Window>(Window{QTime(12, 0), QTime(18, 0)}) : std::nullopt;
        QVERIFY2(b.run(days(first, last, window)), qPrintable(b.error().description));
        QCOMPARE(b.columns(), (QStringList{"cincode", "cdate", "regno", "ctime", "roname", "cuname", "cname", "cadd",
                                           "ccity", "rate", "lt"}));
        QCOMPARE(rowsOf(b, {0, 1, 2, 3, 4, 5, 6, 8, 9, 10}), rows);
    }

    void checkOuts_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<bool>("timed");
        QTest::addColumn<QStringList>("rows");
        // key | arrived | reg | out date | out time | room | party | bill + luxury tax.
        // Stay 8's party has no row; the undone bill of stay 7 is not read.
        const QString s2 = "2|11/12|R2|12/12|10:00|10|ACME|590", s4 = "4|12/12|R4|12/12|19:00|12|CASH|220",
                      s5 = "5|09/12|R5|14/12|11:00|11|ACME|1100";
        QTest::newRow("12th-14th") << dec(12) << dec(14) << false << QStringList{s2, s4, s5};
        QTest::newRow("10:00-12:00") << dec(12) << dec(14) << true << QStringList{s2, s5};
        QTest::newRow("the 11th") << dec(11) << dec(11) << false
                                  << QStringList{"7|05/12|R7|11/12|10:00|9|CASH|330"};
        QTest::newRow("none") << dec(15) << dec(19) << false << QStringList{};
    }
    void checkOuts()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(bool, timed);
        QFETCH(QStringList, rows);
        CheckOutReportBuilder b(*app().gConn);
        const std::optional<Window> window =
            timed ? std::optional<Window>(Window{QTime(10, 0), QTime(12, 0)}) : std::nullopt;
        QVERIFY2(b.run(days(first, last, window)), qPrintable(b.error().description));
        QCOMPARE(b.columns(), (QStringList{"cincode", "cdate", "regno", "ctime", "coutdate", "couttime", "roname",
                                           "cuname", "cname", "cadd", "ccity", "Expr1011"}));
        QCOMPARE(rowsOf(b, {0, 1, 2, 4, 5, 6, 7, 11}), rows);
    }

    void aFailingStatementGivesItsErrorAndNoRows()
    {
        // A database without the company tables.
        Connection other = env->open(env->makeDatabase({QStringLiteral("create table other (x integer)")}));
        QVERIFY(other.isOpen());
        RoomStatusBuilder rooms(other);
        QVERIFY(!rooms.run(days(dec(12), dec(12))));
        QVERIFY(rooms.error().isError());
        QVERIFY(rooms.rows().isEmpty());
        CheckOutReportBuilder outs(other);
        QVERIFY(!outs.run(days(dec(12), dec(12))));
        QVERIFY(!outs.error().description.isEmpty());
    }
};

QTEST_MAIN(tst_FrontOfficeBuilders)
#include "tst_FrontOfficeBuilders.moc"
