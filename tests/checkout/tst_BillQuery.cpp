// The bill's rows as the layouts read them: the 37 columns in their order,
// the line choice, the tariff before the discount, the key bound, and every
// line kept where the stay's party, company, room group or a line's account
// head is missing.

#include "checkout/BillQuery.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/PrintedLines.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "report/Report.h"
#include "report/ReportData.h"
#include "report/ReportDocuments.h"
#include "report/ReportLayout.h"
#include "shell/AppContext.h"

#include <QSet>
#include <QTest>
#include <memory>

class tst_BillQuery : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

    [[nodiscard]] static bool line(qint64 stay, qint64 account, double amount, const char *vouch, double lt = 0)
    {
        return seed::bill({.stay = stay,
                           .number = stay + 100,
                           .date = QDate(2026, 3, 12),
                           .time = QTime(11, 0),
                           .disc = 500,
                           .days = 2,
                           .lines = {{.tcode = 0,
                                      .voucher = QString::fromLatin1(vouch),
                                      .date = QDate(2026, 3, 10),
                                      .account = account,
                                      .amount = amount,
                                      .lt = lt}}});
    }

    static std::unique_ptr<RecordSet> run(qint64 stay, BillLines lines = BillLines::All, bool withoutDisc = false)
    {
        const BillQuery q = BillQuery::forStay(stay, lines, withoutDisc);
        DbError e;
        std::unique_ptr<RecordSet> rs = app().gConn->query(q.sql, q.params, &e);
        if (!rs)
            qWarning("%s", qPrintable(e.description));
        return rs;
    }

    // Amount (column 10) by account over the rows.
    static QMap<qint64, double> amounts(RecordSet &rs)
    {
        QMap<qint64, double> out;
        for (const QVariantList &row : rs.rows())
            out[row.at(33).toLongLong()] += row.at(9).toDouble();
        return out;
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        env = std::make_unique<TestEnv>();
        const QString db = env->makeReadyCompany();
        QVERIFY(!db.isEmpty());
        env->loginAs(db);
        exec("insert into rgroup(Rgcode,Rgname) values(1,'DELUXE')");
        QVERIFY(seed::room({.code = 1, .group = 1, .capacity = 2, .flag = "N"}));
        QVERIFY(seed::room({.code = 2, .group = 7, .capacity = 2, .flag = "N"}));
        QVERIFY(seed::party({.code = 5,
                             .name = "ACME",
                             .address = "1 Road",
                             .city = "Pune",
                             .phone = "111",
                             .fax = "222",
                             .email = "a@x"}));
        QVERIFY(seed::party({.code = 6,
                             .name = "GLOBEX",
                             .address = "2 Lane",
                             .city = "Goa",
                             .phone = "333",
                             .fax = "444",
                             .email = "g@x"}));
        // 45: party 5, company 6, 10 % discount. 46: a party and a company
        // without rows, a room without its group, a full discount.
        QVERIFY(seed::openStay({.key = 45,
                                .arrival = QDate(2026, 3, 10),
                                .arrivalTime = QTime(14, 0),
                                .room = 1,
                                .party = 5,
                                .company = 6,
                                .guest = "Asha",
                                .address = "3 Hill",
                                .city = "Pune",
                                .persons = 2,
                                .rate = 900,
                                .disc = 10,
                                .ref = "CORP",
                                .remark = "quiet",
                                .photo = "/p/a.jpg",
                                .status = "45"}));
        QVERIFY(seed::openStay({.key = 46,
                                .arrival = QDate(2026, 3, 10),
                                .arrivalTime = QTime(15, 30),
                                .room = 2,
                                .party = 9,
                                .company = 8,
                                .guest = "Ben",
                                .address = "",
                                .city = "",
                                .persons = 1,
                                .rate = 0,
                                .disc = 100,
                                .ref = "FREE",
                                .remark = "",
                                .photo = "",
                                .status = "46"}));
        QVERIFY(line(45, 0, 900, "Tariff", 90));
        QVERIFY(line(45, 5, 300, "Extra Bed"));
        QVERIFY(line(45, -1, 40, "0"));
        QVERIFY(line(45, -2, 1, "0"));
        QVERIFY(line(45, -3, 1, "0"));
        QVERIFY(line(45, 1, 120, "T7"));
        QVERIFY(line(45, 2, 250, "R9"));
        QVERIFY(line(45, 77, 60, "X1"));  // an account without a head
        QVERIFY(line(46, 0, 800, "Tariff"));
        QVERIFY(line(46, 3, 70, "L1"));
    }

    void cleanup() { env.reset(); }

    // The 37 columns in the order the layout binds them, with the stay's,
    // its party's, its company's and the room group's values.
    void columnsInOrder()
    {
        auto rs = run(45);
        QVERIFY(rs);
        const QStringList names = rs->fieldNames();
        const QStringList expected = BillQuery::columns();
        QCOMPARE(expected.size(), 37);
        QCOMPARE(names.size(), 37);
        for (int i = 0; i < 37; ++i)
            QCOMPARE(names.at(i).toLower(), expected.at(i).toLower());
        QCOMPARE(rs->recordCount(), 8);
        rs->moveFirst();
        const QVariantList row = rs->rows().first();
        QCOMPARE(row.at(0).toLongLong(), 45);           // RegNo
        QCOMPARE(row.at(1).toLongLong(), 145);          // BillNo
        QCOMPARE(Connection::toDate(row.at(2)), QDate(2026, 3, 12));
        QCOMPARE(Connection::toTime(row.at(3)), QTime(11, 0));
        QCOMPARE(row.at(4).toDouble(), 500.0);          // Disc: the advance
        QCOMPARE(row.at(5).toLongLong(), 2);            // Days
        QCOMPARE(row.at(6).toString(), QString("Tariff"));
        QCOMPARE(row.at(8).toString(), QString(" TARIFF"));   // AcName
        QCOMPARE(row.at(9).toDouble(), 900.0);          // Amount
        QCOMPARE(row.at(10).toDouble(), 90.0);          // Lt
        QCOMPARE(Connection::toDate(row.at(11)), QDate(2026, 3, 10));
        QCOMPARE(Connection::toTime(row.at(12)), QTime(14, 0));
        QCOMPARE(row.at(13).toString(), QString("101"));
        QCOMPARE(row.at(14).toString(), QString("ACME"));
        QCOMPARE(row.at(15).toString(), QString("1 Road"));
        QCOMPARE(row.at(16).toString(), QString("Pune"));
        QCOMPARE(row.at(17).toString(), QString("111"));
        QCOMPARE(row.at(18).toString(), QString("222"));
        QCOMPARE(row.at(19).toString(), QString("a@x"));
        QCOMPARE(row.at(20).toString(), QString("Asha"));
        QCOMPARE(row.at(21).toString(), QString("3 Hill"));
        QCOMPARE(row.at(22).toString(), QString("Pune"));
        QCOMPARE(row.at(23).toLongLong(), 2);
        QCOMPARE(row.at(24).toString(), QString("quiet"));
        QCOMPARE(row.at(25).toString(), QString("GLOBEX"));
        QCOMPARE(row.at(26).toString(), QString("2 Lane"));
        QCOMPARE(row.at(27).toString(), QString("Goa"));
        QCOMPARE(row.at(28).toString(), QString("333"));
        QCOMPARE(row.at(29).toString(), QString("444"));
        QCOMPARE(row.at(30).toString(), QString("g@x"));
        QCOMPARE(row.at(31).toDouble(), 900.0);         // Tariff
        QCOMPARE(row.at(32).toDouble(), 10.0);          // DiscPerc
        QCOMPARE(row.at(33).toLongLong(), 0);           // Accode
        QCOMPARE(row.at(34).toString(), QString("/p/a.jpg"));
        QCOMPARE(row.at(35).toString(), QString("DELUXE"));
        QCOMPARE(row.at(36).toString(), QString("CORP"));
    }

    void lineChoice_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QList<qint64>>("accounts");
        QTest::newRow("all") << int(BillLines::All) << QList<qint64>{-3, -2, -1, 0, 1, 2, 5, 77};
        QTest::newRow("tariff") << int(BillLines::Tariff) << QList<qint64>{-3, -2, -1, 0, 5};
        QTest::newRow("others") << int(BillLines::Others) << QList<qint64>{1, 2, 77};
    }

    // "&All", "&Tariff" (room, extra bed, the three tax rows), "&Others".
    void lineChoice()
    {
        QFETCH(int, lines);
        QFETCH(QList<qint64>, accounts);
        auto rs = run(45, BillLines(lines));
        QVERIFY(rs);
        QCOMPARE(amounts(*rs).keys(), accounts);
    }

    void withoutDiscount_data()
    {
        QTest::addColumn<qint64>("stay");
        QTest::addColumn<bool>("withoutDisc");
        QTest::addColumn<double>("tariff");
        QTest::addColumn<double>("others");
        // 900 after 10 % is 1000 before it; the other lines stay as posted.
        QTest::newRow("posted") << qint64(45) << false << 900.0 << 300.0 + 40 + 1 + 1 + 120 + 250 + 60;
        QTest::newRow("w/o disc") << qint64(45) << true << 1000.0 << 300.0 + 40 + 1 + 1 + 120 + 250 + 60;
        // A 100 % discount has no tariff before it: the posted amount.
        QTest::newRow("full discount") << qint64(46) << true << 800.0 << 70.0;
    }

    void withoutDiscount()
    {
        QFETCH(qint64, stay);
        QFETCH(bool, withoutDisc);
        QFETCH(double, tariff);
        QFETCH(double, others);
        auto rs = run(stay, BillLines::All, withoutDisc);
        QVERIFY(rs);
        QMap<qint64, double> a = amounts(*rs);
        QCOMPARE(a.take(0), tariff);
        double rest = 0;
        for (double v : a)
            rest += v;
        QCOMPARE(rest, others);
    }

    // The old bill's reprint "W/o Disc.": the archived room line before the
    // discount, the extra bed as charged (300, not 300 × 100 / 90 = 333.33).
    void archivedWithoutDiscount()
    {
        exec("insert into DelCheckOut(coutcode,regno,billno,coutdate,couttime,disc,days,tcode,vouchno,cdate,"
             "account,amount,lt,UndoNo) select coutcode,regno,billno,coutdate,couttime,disc,days,tcode,vouchno,"
             "cdate,account,amount,lt,1 from checkout where regno = 45");
        const BillQuery q = BillQuery::forArchivedStay(45, BillLines::All, true);
        auto rs = app().gConn->query(q.sql, q.params);
        QVERIFY(rs);
        const QMap<qint64, double> a = amounts(*rs);
        QCOMPARE(a.value(0), 1000.0);
        QCOMPARE(a.value(5), 300.0);
        QCOMPARE(a.value(1), 120.0);
    }

    // The sums the layout prints, over the lines chosen.
    void billTotals()
    {
        // Every line: 900 + 90, 300, 40 + 1 + 1, 120, 250, 60 = 1762; less
        // the advance 500: 1262.
        ReportData data;
        QVERIFY(ReadBillData(45, BillLines::All, false, &data));
        AddBillTotals(&data, true);
        const ReportTable &t = data.table(1);
        const int line = t.fieldIndex("LineTotal"), total = t.fieldIndex("BillTotal"), net = t.fieldIndex("NetPayable");
        QCOMPARE(line, 37);
        QCOMPARE(t.fields.size(), 44);
        // The rows as the bill's layout finds them, column by column.
        const QStringList declared = reportDocument("Bill.rpt")->columns;
        QCOMPARE(t.fields.size(), declared.size());
        for (int i = 0; i < declared.size(); ++i)
            QCOMPARE(t.fields.at(i).toLower(), declared.at(i).toLower());
        QCOMPARE(t.value(0, line).toDouble(), 990.0);
        for (int r = 0; r < t.rowCount(); ++r) {
            QCOMPARE(t.value(r, total).toDouble(), 1762.0);
            QCOMPARE(t.value(r, net).toDouble(), 1262.0);
            QCOMPARE(t.value(r, t.fieldIndex("Advance")).toDouble(), 500.0);
        }
        // The tariff lines only: 990 + 300 + 42 = 1332, and no advance or
        // net payable, which are the whole bill's.
        QVERIFY(ReadBillData(45, BillLines::Tariff, false, &data));
        AddBillTotals(&data, false);
        QCOMPARE(data.table(1).value(0, 38).toDouble(), 1332.0);
        QVERIFY(data.table(1).value(0, 39).isNull());
        QCOMPARE(data.table(1).value(0, data.table(1).fieldIndex("TotalCaption")).toString(),
                 QString("Total of the lines shown"));
    }

    void printedFootAndHeading_data()
    {
        QTest::addColumn<int>("path");   // 0 check-out bill, 1 modified bill, 2 old modified bill
        QTest::addColumn<int>("lines");  // BillLines; modified: 1 leaves out the telephone group
        QTest::addColumn<bool>("withoutDisc");
        QTest::addColumn<QString>("total");  // the total line as printed
        QTest::addColumn<QString>("net");    // "": no advance and no net payable printed
        // The bill: amounts 900, 300, 40, 1, 1, 120, 250, 60 = 1672, luxury
        // tax 90: 1762; advance 500: net 1262.
        const QString whole = "Total 1672.00 90.00 1762.00";
        for (int path : {0, 1, 2}) {
            const char *name[] = {"bill", "modified", "old"};
            QTest::addRow("%s, all", name[path]) << path << int(BillLines::All) << false << whole << "1262.00";
            // Before the discount the room line is 1000: 1772 + 90.
            QTest::addRow("%s, w/o disc", name[path])
                << path << int(BillLines::All) << true << "Total of the lines shown 1772.00 90.00 1862.00"
                << "";
        }
        // Tariff: 900 + 300 + 42 with the luxury tax 90; the old bill's
        // tariff is accounts 0 and 5 only: 1200 + 90.
        QTest::newRow("bill, tariff") << 0 << int(BillLines::Tariff) << false
                                      << "Total of the lines shown 1242.00 90.00 1332.00"
                                      << "";
        QTest::newRow("bill, others") << 0 << int(BillLines::Others) << false
                                      << "Total of the lines shown 430.00 0.00 430.00"
                                      << "";
        QTest::newRow("old, tariff") << 2 << int(BillLines::Tariff) << false
                                     << "Total of the lines shown 1200.00 90.00 1290.00"
                                     << "";
        QTest::newRow("old, others") << 2 << int(BillLines::Others) << false
                                     << "Total of the lines shown 472.00 0.00 472.00"
                                     << "";
        // Without the telephone group: 1672 - 120.
        QTest::newRow("modified, no phone")
            << 1 << int(BillLines::Tariff) << false << "Total of the lines shown 1552.00 90.00 1642.00"
            << "";
    }
    // Each print of the three windows through the shipped "Bill.rpt": the
    // heading's room type is the stay's room group; "Advance" and "Net
    // Payable" only on the whole bill as posted, else the total of the
    // lines shown under a caption that says so.
    void printedFootAndHeading()
    {
        QFETCH(int, path);
        QFETCH(int, lines);
        QFETCH(bool, withoutDisc);
        QFETCH(QString, total);
        QFETCH(QString, net);
        exec("insert into DelCheckOut(coutcode,regno,billno,coutdate,couttime,disc,days,tcode,vouchno,cdate,"
             "account,amount,lt,UndoNo) select coutcode,regno,billno,coutdate,couttime,disc,days,tcode,vouchno,"
             "cdate,account,amount,lt,1 from checkout where regno = 45");
        ReportData data;
        if (path == 0) {
            QVERIFY(CurrentBillPrintData(45, BillLines(lines), withoutDisc, &data));
        } else if (path == 1) {
            BillGroups groups;
            groups.phone = lines == int(BillLines::All);
            QVERIFY(ModifiedBillPrintData(45, groups, withoutDisc, &data));
        } else {
            QVERIFY(ArchivedBillPrintData(45, BillLines(lines), withoutDisc, 0, &data));
        }
        ReportLayout layout;
        QString error;
        QVERIFY2(layout.fromXml(reportDefaultLayoutXml("Bill.rpt"), &error), qPrintable(error));
        Report report(layout);
        report.setData(data);
        QVERIFY2(report.warnings().isEmpty(), qPrintable(report.warnings().join(", ")));
        const QStringList printed = printedLines(report);
        const auto lineOf = [&](const QString &start) { return printedLine(printed, start); };
        QVERIFY2(lineOf("Guest ").endsWith(" Type DELUXE"), qPrintable(printed.join('\n')));
        QCOMPARE(lineOf("Total"), total);
        QCOMPARE(lineOf("Advance"), net.isEmpty() ? QString() : QString("Advance 500.00"));
        QCOMPARE(lineOf("Net Payable"), net.isEmpty() ? QString() : "Net Payable " + net);
    }

    // A stay whose party, company and room group have no rows still prints
    // all its lines, with those columns empty; another stay's lines never
    // come in.
    void missingRowsKeepTheLines()
    {
        auto rs = run(46);
        QVERIFY(rs);
        QCOMPARE(rs->recordCount(), 2);
        for (const QVariantList &row : rs->rows()) {
            QCOMPARE(row.at(0).toLongLong(), 46);
            QVERIFY(row.at(14).toString().isEmpty());   // Cuname
            QVERIFY(row.at(25).toString().isEmpty());   // companyname
            QVERIFY(row.at(35).toString().isEmpty());   // RType
            QCOMPARE(row.at(13).toString(), QString("102"));
        }
        // The line of an account without a head keeps its amount and code.
        auto all = run(45);
        bool found = false;
        for (const QVariantList &row : all->rows())
            if (row.at(33).toLongLong() == 77) {
                found = true;
                QCOMPARE(row.at(9).toDouble(), 60.0);
                QVERIFY(row.at(8).toString().isEmpty());
            }
        QVERIFY(found);
    }

    // The data the print reads; a stay without bill lines is refused with a
    // box before anything is printed.
    void readBillData()
    {
        ReportData data;
        QVERIFY(ReadBillData(45, BillLines::Tariff, false, &data));
        QCOMPARE(data.table(1).rowCount(), 5);
        QVERIFY(env->dialogs.messages().isEmpty());
        QVERIFY(!ReadBillData(47, BillLines::All, false, &data));
        QCOMPARE(env->dialogs.messages().size(), 1);
        QVERIFY(env->dialogs.lastMessage().contains("no bill lines"));
    }
};

QTEST_MAIN(tst_BillQuery)
#include "tst_BillQuery.moc"
