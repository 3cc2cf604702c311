// The registration-wise details builder: an open stay's charges by account
// head name (ignoring case, a missing head first), then date and time; a
// stay without charges; a checked-out stay's bill lines with their luxury
// tax and the charge they came from; an undone stay read as open; numbers
// no stay carries (or typed with a blank, a zero or a quote); a stay whose
// room is missing; two stays under one number.

#include "convert/Convert.h"
#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "reports/registers/RegRepBuilder.h"

namespace {

QDate dec(int day) { return QDate(2026, 12, day); }

[[nodiscard]] bool addStay(int key, const QString &regNo, int room, const QVariant &status)
{
    return seed::openStay({.key = key,
                           .regNo = regNo,
                           .arrival = dec(1),
                           .arrivalTime = QTime(9, 15),
                           .room = room,
                           .party = 0,
                           .guest = "Guest",
                           .address = "Main Road",
                           .city = "Pune",
                           .status = status});
}

[[nodiscard]] bool addCharge(int tcode, int stay, int day, const QTime &at, int account, double amount,
                             const QVariant &status, const QVariant &restBill = QVariant())
{
    return seed::charge({.key = tcode,
                         .voucher = "1",
                         .date = dec(day),
                         .time = at,
                         .stay = stay,
                         .room = 1,
                         .account = account,
                         .amount = amount,
                         .remark = "slip",
                         .status = status,
                         .duration = "",
                         .calledNo = "",
                         .billCode = restBill});
}

void addBillLine(int key, int stay, int day, int account, double amount, double lt, int tcode)
{
    exec("insert into checkout (coutcode, regno, billno, coutdate, couttime, days, vouchno, cdate, account, amount, "
         "lt, remark, tcode) values (?, ?, 1, ?, ?, 2, '', ?, ?, ?, ?, 'line', ?)",
         {key, stay, app().gConn->bindDate(dec(3)), app().gConn->bindTime(QTime(11, 0)),
          app().gConn->bindDate(dec(day)), account, amount, lt, tcode});
}

// "tcode date time head amount status" per row.
QStringList lines(const RegRepBuilder &b)
{
    QStringList out;
    for (const QVariantList &r : b.rows()) {
        out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                   .arg(r.at(0).toString(), r.at(1).toDate().toString("dd"), r.at(2).toTime().toString("HH:mm"),
                        r.at(3).toString(), r.at(4).isNull() ? QString() : NumText(r.at(4).toDouble()),
                        r.at(16).toString());
    }
    return out;
}

} // namespace

class tst_RegRepBuilder : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        env.reset();
        env = std::make_unique<TestEnv>();
        env->loginAs(env->makeReadyCompany(QStringLiteral("Velmar Hotel")));
        QVERIFY(seed::room({.code = 1}));
        // A lower-case head sorts among the others as if upper case.
        exec("update achead set Acname = 'restaurant' where Accode = 2");
        // Stay 20 open: five charges and one to a head that does not exist.
        QVERIFY(addStay(20, "20", 1, QVariant()));
        QVERIFY(addCharge(101, 20, 2, QTime(10, 0), 1, 10, ""));
        QVERIFY(addCharge(102, 20, 2, QTime(9, 0), 2, 100, QVariant()));
        QVERIFY(addCharge(103, 20, 2, QTime(8, 0), 2, 50, ""));
        QVERIFY(addCharge(104, 20, 1, QTime(23, 0), 1, 20, ""));
        QVERIFY(addCharge(105, 20, 2, QTime(7, 0), 3, 30, ""));
        QVERIFY(addCharge(106, 20, 2, QTime(7, 0), 99, 5, ""));
        // Stay 21 open without charges; stay 23's room is missing.
        QVERIFY(addStay(21, "21", 1, ""));
        QVERIFY(addStay(23, "23", 9, QVariant()));
        QVERIFY(addCharge(107, 23, 1, QTime(7, 0), 1, 5, ""));
        // Stay 1 checked out: two tariff days, a restaurant charge, service tax.
        QVERIFY(addStay(1, "1", 1, "1"));
        QVERIFY(addCharge(108, 1, 1, QTime(20, 0), 2, 150, "C", 77));
        addBillLine(501, 1, 1, 0, 1000, 100, 0);
        addBillLine(502, 1, 1, 2, 150, 0, 108);
        addBillLine(503, 1, 2, 0, 1000, 100, 0);
        addBillLine(504, 1, 2, -1, 50, 0, -1);
        // Stay 22: its check-out undone, open again.
        QVERIFY(addStay(22, "22", 1, QVariant()));
        QVERIFY(addCharge(109, 22, 2, QTime(12, 0), 4, 70, ""));
    }
    void cleanup() { env.reset(); }

    void rowsOfANumber_data()
    {
        QTest::addColumn<QString>("regNo");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("open: missing head first, then heads ignoring case, date, time")
            << "20" << 0
            << QStringList{"106 02 07:00  5 ",        "105 02 07:00 LAUNDRY 30 ",  "103 02 08:00 restaurant 50 ",
                           "102 02 09:00 restaurant 100 ", "104 01 23:00 TELEPHONE 20 ", "101 02 10:00 TELEPHONE 10 "};
        QTest::newRow("open without charges: the stay alone") << "21" << 0 << QStringList{"     "};
        // The tariff head's name begins with a blank: it comes first.
        QTest::newRow("checked out: bill lines with their tax") << "1" << 1
            << QStringList{"501 01   TARIFF 1100 C", "503 02   TARIFF 1100 C", "502 01 20:00 restaurant 150 C",
                           "504 02  SERVICE TAX 50 C"};
        QTest::newRow("undone: open again") << "22" << 0 << QStringList{"109 02 12:00 SUNDRY 70 "};
        QTest::newRow("room missing") << "23" << 0 << QStringList{};
        QTest::newRow("no such number") << "999" << 0 << QStringList{};
        QTest::newRow("empty box") << "" << 0 << QStringList{};
        QTest::newRow("leading blank") << " 20" << 0 << QStringList{};
        QTest::newRow("leading zero") << "020" << 0 << QStringList{};
        QTest::newRow("a quote") << "'" << 0 << QStringList{};
    }
    void rowsOfANumber()
    {
        QFETCH(QString, regNo);
        QFETCH(int, state);
        QFETCH(QStringList, rows);
        RegRepBuilder b(*app().gConn, regNo);
        QVERIFY2(b.run(ReportPeriod()), qPrintable(b.error().description));
        QCOMPARE(b.state(), qint64(state));
        QCOMPARE(lines(b), rows);
    }

    void bothVariantsCarryTheLayoutsNames()
    {
        RegRepBuilder b(*app().gConn, "1");
        QVERIFY(b.run(ReportPeriod()));
        const std::unique_ptr<RecordSet> rs = b.takeRows();
        QCOMPARE(rs->fieldNames(), (QStringList{"tcode", "tdate", "ttime", "acname", "amount", "remark", "duration",
                                                "calledno", "regno", "cdate", "ctime", "cname", "cadd", "ccity",
                                                "roname", "rc_code", "status"}));
        // The restaurant line: the charge's time and restaurant bill, the
        // stay's own columns.
        const QVariantList r = b.rows().at(2);
        QCOMPARE(r.at(5).toString(), QString("line"));
        QCOMPARE(r.at(8).toString(), QString("1"));
        QCOMPARE(r.at(9).toDate(), dec(1));
        QCOMPARE(r.at(10).toTime(), QTime(9, 15));
        QCOMPARE(r.at(11).toString(), QString("Guest"));
        QCOMPARE(r.at(13).toString(), QString("Pune"));
        QCOMPARE(r.at(14).toString(), QString("101"));
        QCOMPARE(r.at(15).toDouble(), 77.0);
        // A tariff line has no charge: its time and restaurant bill are empty.
        QVERIFY(b.rows().at(0).at(2).isNull());
        QVERIFY(b.rows().at(0).at(15).isNull());
    }

    void twoStaysUnderOneNumberFollowTheFirst()
    {
        // Stay 30 checked out and stay 31 open both carry "30": the first
        // stay (lowest key) decides, so both show their bill lines.
        QVERIFY(addStay(30, "30", 1, "30"));
        QVERIFY(addStay(31, "30", 1, ""));
        addBillLine(601, 30, 1, 0, 400, 40, 0);
        QVERIFY(addCharge(110, 31, 1, QTime(8, 0), 1, 9, ""));
        RegRepBuilder b(*app().gConn, "30");
        QVERIFY(b.run(ReportPeriod()));
        QCOMPARE(b.state(), qint64(30));
        QCOMPARE(lines(b), (QStringList{"     C", "601 01   TARIFF 440 C"}));
    }
};

QTEST_MAIN(tst_RegRepBuilder)
#include "tst_RegRepBuilder.moc"
