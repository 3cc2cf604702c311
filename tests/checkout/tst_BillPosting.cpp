// Posting a bill at check-out: the lines written in order, the stay, its
// charges and its room closed, the refusals that leave nothing written, an
// error part-way that leaves nothing either, the bill numbers, and two
// terminals posting at once.
//
// Stays check in on 10/03/2024 at 14:00 in room 101 at 1000 a day with a
// luxury tax of 100; the hotel day ends at 12:00. The tax heads: threshold
// 1000, 60 % taxable at 10 %, cesses 2 % and 1 %: a full day at 1000 bears
// 1000 × 0.6 × 0.1 = 60, 1.2 and 0.6.

#include "checkout/BillPosting.h"
#include "checkout/BillSnapshot.h"
#include "checkout/StayDays.h"
#include "data/Schema.h"
#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "money/Money.h"
#include "receipts/ReceiptStore.h"

#include <QMutex>
#include <QScopeGuard>
#include <QThread>
#include <memory>

namespace {

struct PostingFixture {
    bool seeded = false;  // every row written: check it before using the fixture
    TestEnv env;
    QString db;

    PostingFixture()
    {
        db = env.makeReadyCompany();
        env.loginAs(db);
        exec("insert into rgroup (Rgcode, Rgname) values (1, 'Deluxe')");
        QVERIFY(seed::room({.code = 1, .group = 1, .flag = "O"}));
        QVERIFY(seed::room({.code = 2, .group = 1, .flag = "O"}));
        QVERIFY(seed::party({.code = 5, .name = "Firm"}));
        exec("update achead set minamt = 1000, rebper = 60, taxper = 10 where Accode = -1");
        exec("update achead set taxper = 2 where Accode = -2");
        exec("update achead set taxper = 1 where Accode = -3");
        env.writeIni("Options", "CheckOutTime", "12:00");
        seeded = !QTest::currentTestFailed();
    }

    Connection &conn() { return *app().gConn; }

    // Options of a posting run by hand: the day ends at `hour` (blank: at
    // the check-in time) and a room left is available.
    static HotelOptions options(const QString &hour = QStringLiteral("12:00"))
    {
        HotelOptions o;
        o.checkOutTime = CheckOutHourSetting::FromText(hour);
        o.roomStatusAv = true;
        return o;
    }

    // An open stay.
    [[nodiscard]] bool stay(qint64 key, qint64 room = 1, const QString &regNo = QString(), double eb = 0,
                            const QString &unBillNo = QString())
    {
        return seed::openStay({.key = key,
                               .regNo = regNo.isEmpty() ? QString::number(key) : regNo,
                               .arrival = QDate(2024, 3, 10),
                               .arrivalTime = QTime(14, 0),
                               .room = room,
                               .party = 0,
                               .guest = QString("Guest %1").arg(key),
                               .persons = 1,
                               .rate = 1000,
                               .lt = 100,
                               .eb = eb,
                               .disc = 0,
                               .undoneBill = unBillNo.isEmpty() ? QVariant() : QVariant(unBillNo)});
    }
    [[nodiscard]] bool charge(qint64 tcode, qint64 key, int day, qint64 account, double amount)
    {
        return seed::charge({.key = tcode,
                             .voucher = QString("V%1").arg(tcode),
                             .date = QDate(2024, 3, day),
                             .stay = key,
                             .room = 1,
                             .account = account,
                             .amount = amount});
    }

    static BillPostingRequest request(qint64 key, const QString &outDate = "12/03/2024",
                                      const QString &outTime = "11:00", const QString &days = "2")
    {
        BillPostingRequest r;
        r.stayKey = key;
        r.window.checkInDate = "10/03/2024";
        r.window.checkInTime = "14:00";
        r.window.checkOutDate = outDate;
        r.window.checkOutTime = outTime;
        r.window.daysText = days;
        r.window.lastDayText = "100";
        r.window.advanceText = "500";
        r.billNoText = "1";
        r.proposedBillNo = 1;
        return r;
    }

    // The bill lines in the order written: "account|dd/MM|amount|lt".
    QStringList lines(qint64 key = 0)
    {
        auto rs = conn().query(QStringLiteral("select account, cdate, amount, lt from checkout%1 order by coutcode")
                                   .arg(key ? QStringLiteral(" where regno = ?") : QString()),
                               key ? QVariantList{key} : QVariantList{});
        QStringList out;
        if (!rs)
            return {"<query failed>"};
        for (const QVariantList &r : rs->rows())
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(r[0].toLongLong())
                       .arg(Connection::toDate(r[1]).toString("dd/MM"))
                       .arg(NumText(r[2].toDouble()), NumText(r[3].toDouble()));
        return out;
    }
    QVariant scalar(const QString &sql, const QVariantList &params = {}) { return ::scalar(sql, params); }
    int count(const QString &table) { return scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(); }
    // The stay, its charges and its room as "status|customer|Company|card|holder|holdaddr / charges / flag".
    QString closing(qint64 key, qint64 room = 1)
    {
        auto rs = conn().query("select status, customer, Company, card, holder, holdaddr from checkin where CInCode = ?",
                               {key});
        QStringList stay;
        for (int i = 0; i < 6; ++i)
            stay << rs->value(i).toString();
        const QString open = scalar("select count(*) from trans where RegNo = ? and (status is null or status = '')",
                                    {key})
                                 .toString();
        const QString closed = scalar("select count(*) from trans where RegNo = ? and status = 'C'", {key}).toString();
        return stay.join('|') + " / " + open + " open " + closed + " closed / room '"
               + scalar("select flag from roommast where Rocode = ?", {room}).toString() + "'";
    }
    bool nothingWritten(qint64 key)
    {
        return count("checkout") == 0
               && scalar("select count(*) from checkin where CInCode = ? and status is null", {key}).toInt() == 1
               && scalar("select count(*) from trans where status is not null").toInt() == 0
               && scalar("select flag from roommast where Rocode = 1").toString() == "O";
    }
};

} // namespace

class tst_BillPosting : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void lineSequence_data()
    {
        QTest::addColumn<QString>("outDate");
        QTest::addColumn<QString>("outTime");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("lastDay");
        QTest::addColumn<int>("writtenDays");
        QTest::addColumn<QStringList>("expected");
        // Charges: telephone 50 on the 10th, restaurant 300 on the 11th,
        // laundry 70 on the 12th. Each full day: room, tax rows, charges.
        // Leaving the 12th at 11:00 (days 2): bill days 10 and 11; the 12th's
        // laundry after the loop, untaxed.
        QTest::newRow("before the hour")
            << "12/03/2024" << "11:00" << "2" << "100" << 2
            << QStringList{"0|10/03|1000|100", "-1|10/03|60|0", "-2|10/03|1.2|0", "-3|10/03|0.6|0", "1|10/03|50|0",
                           "0|11/03|1000|100", "-1|11/03|60|0", "-2|11/03|1.2|0", "-3|11/03|0.6|0", "2|11/03|300|0",
                           "3|12/03|70|0"};
        // Leaving at 13:00 (days 3): the 12th is the last bill day, at 50 %:
        // 500 and 50; B = 500 < 1000, no tax that day.
        QTest::newRow("after the hour, 50 %")
            << "12/03/2024" << "13:00" << "3" << "50" << 3
            << QStringList{"0|10/03|1000|100", "-1|10/03|60|0", "-2|10/03|1.2|0", "-3|10/03|0.6|0", "1|10/03|50|0",
                           "0|11/03|1000|100", "-1|11/03|60|0", "-2|11/03|1.2|0", "-3|11/03|0.6|0", "2|11/03|300|0",
                           "0|12/03|500|50", "3|12/03|70|0"};
        // Same-day stay: out the 10th at 11:00, days box 0: one room line
        // (taxed: 1000 at 100 %), days 1 on every line. (Charges after the
        // check-out date are refused as outside the stay: the case has only
        // the 10th's.)
        QTest::newRow("same-day stay")
            << "10/03/2024" << "11:00" << "0" << "100" << 1
            << QStringList{"0|10/03|1000|100", "-1|10/03|60|0", "-2|10/03|1.2|0", "-3|10/03|0.6|0", "1|10/03|50|0"};
    }
    void lineSequence()
    {
        QFETCH(QString, outDate);
        QFETCH(QString, outTime);
        QFETCH(QString, days);
        QFETCH(QString, lastDay);
        QFETCH(int, writtenDays);
        QFETCH(QStringList, expected);
        PostingFixture f;
        QVERIFY(f.seeded);
        QVERIFY(f.stay(7));
        QVERIFY(f.charge(11, 7, 10, 1, 50));
        if (outDate != "10/03/2024") {
            QVERIFY(f.charge(12, 7, 11, 2, 300));
            QVERIFY(f.charge(13, 7, 12, 3, 70));
        }
        BillPostingRequest r = PostingFixture::request(7, outDate, outTime, days);
        r.window.lastDayText = lastDay;
        const BillPostingResult res = BillPosting(f.conn()).post(r, app().options);
        QVERIFY2(res.ok(), qPrintable(res.message));
        QCOMPARE(f.lines(), expected);
        QCOMPARE(res.lineCount, expected.size());
        QCOMPARE(res.days, writtenDays);

        // Every line carries the header; room lines 'Tariff' with tcode 0,
        // tax rows "0" with tcode = account, charges their slip and Tcode.
        auto rs = f.conn().query("select regno, billno, coutdate, couttime, disc, days, tcode, vouchno, account "
                                 "from checkout order by coutcode");
        for (const QVariantList &row : rs->rows()) {
            QCOMPARE(row[0].toLongLong(), 7);
            QCOMPARE(row[1].toLongLong(), 1);
            QCOMPARE(Connection::toDate(row[2]), DateFromText(outDate));
            QCOMPARE(Connection::toTime(row[3]), TimeFromText(outTime));
            QCOMPARE(row[4].toDouble(), 500.0);
            QCOMPARE(row[5].toInt(), writtenDays);
            const qint64 account = row[8].toLongLong();
            if (account < 0) {
                QCOMPARE(row[6].toLongLong(), account);
                QCOMPARE(row[7].toString(), QString("0"));
            } else if (row[6].toLongLong() == 0) {
                QCOMPARE(row[7].toString(), QString("Tariff"));
            } else {
                QCOMPARE(row[7].toString(), QString("V%1").arg(row[6].toLongLong()));
            }
        }
    }

    void tariffChangesByTheStayKey()
    {
        // Out the 13th at 11:00 (days 3). Changes of this stay (key 7, its
        // RegNo "R7"): from the 11th 1100/110/0; two on the 12th, the later
        // row (higher ID) 1300/130/90 in force. A change of another stay
        // whose key is 8 is not read. Threshold out of reach.
        PostingFixture f;
        QVERIFY(f.seeded);
        exec("update achead set minamt = 100000 where Accode = -1");
        QVERIFY(f.stay(7, 1, "R7", 200));
        const auto change = [&](qint64 key, int day, double t, double l, double e) {
            exec("insert into tariffchange (Fdate, RegNo, persons, newtariff, newltax, newebed) values (?, ?, 1, ?, "
                 "?, ?)",
                 {f.conn().bindDate(QDate(2024, 3, day)), key, t, l, e});
        };
        change(7, 11, 1100, 110, 0);
        change(7, 12, 1200, 120, 80);
        change(7, 12, 1300, 130, 90);
        change(8, 10, 5000, 500, 500);
        const BillPostingResult res =
            BillPosting(f.conn()).post(PostingFixture::request(7, "13/03/2024", "11:00", "3"), app().options);
        QVERIFY2(res.ok(), qPrintable(res.message));
        // The stay's own extra bed 200 on the 10th; under a change the line
        // is always written, with newebed.
        QCOMPARE(f.lines(), QStringList({"0|10/03|1000|100", "5|10/03|200|0", "0|11/03|1100|110", "5|11/03|0|0",
                                         "0|12/03|1300|130", "5|12/03|90|0"}));
        // The stay's stored RegNo is its status.
        QCOMPARE(f.scalar("select status from checkin where CInCode = 7").toString(), QString("R7"));
        QCOMPARE(res.regNo, QString("R7"));
    }

    // The Preview is the posting run without writing: over stays with
    // tariff changes, extra beds, discounts, odd amounts, a charge without
    // an account head, last days at 0, 50, 75, 100 and 150 % and a same-day
    // stay, under each of the 16 combinations of CheckOutTime set or empty,
    // TaxOnPublish, STax_on_ExtBed and Round_STax, the Preview's rows are
    // the lines written and its totals their sums, to the paisa.
    void previewIsWhatIsPosted()
    {
        PostingFixture f;
        QVERIFY(f.seeded);
        struct Template {
            const char *name;
            QDate in;
            QTime inTime;
            double rate, lt, eb, disc;
            QDate out;
            QTime outTime;
            const char *lastDay;
            // charges: day, account, amount; tariff changes: day, tariff, lt, extra bed
            QList<std::tuple<int, int, double>> charges;
            QList<std::tuple<int, double, double, double>> changes;
        };
        const QList<Template> stays = {
            {"discount, tariff and restaurant charges, 75 %", QDate(2024, 3, 10), QTime(14, 0), 1350, 135, 0, 10,
             QDate(2024, 3, 12), QTime(15, 0), "75",
             {{11, 1, 57.35}, {11, 0, 150}, {12, 2, 432.10}}, {}},
            {"extra bed, a change, odd luxury tax, 50 %", QDate(2024, 3, 10), QTime(14, 0), 850, 106.875, 300, 15,
             QDate(2024, 3, 13), QTime(13, 30), "50",
             {{10, 5, 125.5}, {12, 1, 33.33}}, {{11, 950, 118.75, 350}}},
            {"same day, 150 %", QDate(2024, 3, 10), QTime(8, 0), 1000, 100, 150, 0, QDate(2024, 3, 10),
             QTime(11, 0), "150", {{10, 3, 70}}, {}},
            {"no head, extra bed, 0 %", QDate(2024, 3, 10), QTime(14, 0), 999.99, 0, 200, 0, QDate(2024, 3, 12),
             QTime(16, 0), "0", {{11, 42, 500}, {12, 2, 210}}, {}},
            {"two changes, before the hour, 100 %", QDate(2024, 3, 10), QTime(14, 0), 1176.47, 147.06, 0, 15,
             QDate(2024, 3, 13), QTime(11, 0), "100",
             {{12, 0, 99.99}, {13, 4, 45}, {13, 2, 120}}, {{11, 1200, 150, 0}, {12, 1333.33, 166.67, 100}}},
        };
        int taxedDays = 0, untaxedStays = 0;
        qint64 tcode = 1000;
        for (int combo = 0; combo < 16; ++combo) {
            HotelOptions settings = PostingFixture::options(combo & 1 ? QString() : QStringLiteral("12:00"));
            settings.taxOnPublish = (combo & 2) != 0;
            settings.staxOnExtBed = (combo & 4) != 0;
            settings.roundSTax = (combo & 8) != 0;
            for (int i = 0; i < stays.size(); ++i) {
                const Template &t = stays[i];
                const qint64 key = 100 + combo * 10 + i;
                const QString where = QStringLiteral("%1, settings %2").arg(t.name).arg(combo);
                QVERIFY(seed::openStay({.key = key,
                                        .arrival = t.in,
                                        .arrivalTime = t.inTime,
                                        .room = 1,
                                        .party = 0,
                                        .guest = "Guest",
                                        .persons = 1,
                                        .rate = t.rate,
                                        .lt = t.lt,
                                        .eb = t.eb,
                                        .disc = t.disc}));
                for (const auto &[day, account, amount] : t.charges)
                    QVERIFY(f.charge(++tcode, key, day, account, amount));
                for (const auto &[day, tariff, lt, eb] : t.changes)
                    exec("insert into tariffchange (Fdate, RegNo, persons, newtariff, newltax, newebed) values "
                         "(?, ?, 1, ?, ?, ?)",
                         {f.conn().bindDate(QDate(2024, 3, day)), key, tariff, lt, eb});
                exec("insert into rcpt (Rcode, RcptNo, RcptDt, RegNo, Amount) values (?, ?, ?, ?, 250.25)",
                     {key, QString::number(key), f.conn().bindDate(t.in), key});

                BillPostingRequest r;
                r.stayKey = key;
                r.window.checkInDate = FormatDate(t.in);
                r.window.checkInTime = FormatTime(t.inTime);
                r.window.checkOutDate = FormatDate(t.out);
                r.window.checkOutTime = FormatTime(t.outTime);
                StayDaysInput days{r.window.checkInDate, r.window.checkInTime, r.window.checkOutDate,
                                   r.window.checkOutTime, QString()};
                r.window.daysText = StayDays::Recount(days, settings).daysText;
                r.window.lastDayText = t.lastDay;
                r.window.advanceText = "250.25";
                r.billNoText = QString::number(key);
                r.proposedBillNo = key;

                BillSnapshot snapshot;
                QString error;
                QVERIFY2(BillSnapshotLoader::Load(f.conn(), key, r.window, settings, &snapshot, &error),
                         qPrintable(error));
                const BillPreview preview = BillEngine::RunPreview(snapshot);
                QVERIFY2(preview.ok, qPrintable(where + ": " + preview.message));
                const BillPostingResult res = BillPosting(f.conn()).post(r, settings);
                QVERIFY2(res.ok(), qPrintable(where + ": " + res.message));

                auto rs = f.conn().query("select account, tcode, vouchno, cdate, amount, lt from checkout "
                                         "where regno = ? order by coutcode",
                                         {key});
                QVERIFY(rs);
                QStringList written, shown;
                double all = 0, tax = 0;
                for (const QVariantList &row : rs->rows()) {
                    written << QStringLiteral("%1|%2|%3|%4|%5|%6")
                                   .arg(row[0].toLongLong())
                                   .arg(row[1].toLongLong())
                                   .arg(row[2].toString(), FormatDate(Connection::toDate(row[3])),
                                        FormatMoney(row[4].toDouble(), MoneyMask::Amount),
                                        FormatMoney(row[5].toDouble(), MoneyMask::Amount));
                    all += row[4].toDouble() + row[5].toDouble();
                    if (row[0].toLongLong() < 0)
                        tax += row[4].toDouble();
                }
                for (const BillLine &l : preview.rows())
                    shown << QStringLiteral("%1|%2|%3|%4|%5|%6")
                                 .arg(l.account)
                                 .arg(l.tcode)
                                 .arg(l.vouchNo, FormatDate(l.date), FormatMoney(l.amount, MoneyMask::Amount),
                                      FormatMoney(l.ltax, MoneyMask::Amount));
                QVERIFY2(shown == written,
                         qPrintable(where + "\n shown   " + shown.join(", ") + "\n written " + written.join(", ")));
                const auto paisa = [](double x) { return FormatMoney(x, MoneyMask::Amount); };
                QVERIFY2(paisa(preview.grandTotal) == paisa(all - tax), qPrintable(where));
                QVERIFY2(paisa(Val(preview.sTaxText)) == paisa(tax), qPrintable(where + ": " + preview.sTaxText));
                QVERIFY2(paisa(Val(preview.totAmtText)) == paisa(all - tax - 250.25), qPrintable(where));
                QVERIFY2(paisa(Val(preview.nTotText)) == paisa(all - 250.25),
                         qPrintable(where + ": " + preview.nTotText));
                taxedDays += int(scalar("select count(*) from checkout where regno = ? and account = -1", {key})
                                     .toLongLong());
                if (tax == 0)
                    ++untaxedStays;
            }
        }
        // The cases reach both sides of the threshold.
        QVERIFY(taxedDays > 50);
        QVERIFY(untaxedStays > 5);
    }

    // A luxury tax of 106.875 is stored 106.88: the bill's sum reads the
    // same on both engines, and the outstanding-bills view owes the same.
    void oddLuxuryTaxStoredToThePaisa()
    {
        PostingFixture f;
        QVERIFY(f.seeded);
        exec("update achead set minamt = 100000 where Accode = -1");
        QVERIFY(seed::openStay({.key = 7,
                                .arrival = QDate(2024, 3, 10),
                                .arrivalTime = QTime(14, 0),
                                .room = 1,
                                .party = 0,
                                .guest = "Guest",
                                .persons = 1,
                                .rate = 1425,
                                .lt = 106.875,
                                .eb = 0,
                                .disc = 0}));
        exec("insert into rcpt (Rcode, RcptNo, RcptDt, RegNo, Amount) values (1, '1', ?, 7, 500)",
             {f.conn().bindDate(QDate(2024, 3, 10))});
        // Out the 13th at 11:00: three days of 1425 and 106.88.
        const BillPostingResult res =
            BillPosting(f.conn()).post(PostingFixture::request(7, "13/03/2024", "11:00", "3"), app().options);
        QVERIFY2(res.ok(), qPrintable(res.message));
        QCOMPARE(f.lines(), QStringList({"0|10/03|1425|106.88", "0|11/03|1425|106.88", "0|12/03|1425|106.88"}));
        // 3 × 1531.88 = 4595.64; less the receipt 500: 4095.64.
        QCOMPARE(FormatMoney(f.scalar("select sum(amount + lt) from checkout where regno = 7").toDouble(),
                             MoneyMask::Amount),
                 QString("4595.64"));
        QCOMPARE(f.scalar("select xDueAmount from PendingBills where RegNo = 7").toDouble(), 4095.64);
    }

    void snapshotCarriesHeadNames()
    {
        PostingFixture f;
        QVERIFY(f.seeded);
        QVERIFY(f.stay(7));
        QVERIFY(f.charge(11, 7, 10, 2, 300));
        QVERIFY(f.charge(12, 7, 10, 8, 40));  // account 8 has no head
        BillSnapshot s;
        const HotelOptions settings;
        QVERIFY(BillSnapshotLoader::Load(f.conn(), 7, PostingFixture::request(7).window, settings, &s));
        QVERIFY(s.stay.found);
        QCOMPARE(s.stay.roomName, QString("101"));
        QCOMPARE(s.charges.size(), 2);
        QVERIFY(s.charges[0].hasHead);
        QCOMPARE(s.charges[0].headName, QString("RESTAURANT"));
        QVERIFY(!s.charges[1].hasHead);
        QVERIFY(s.tax.complete());
        QCOMPARE(s.tax.extraBedName, QString("EXTRA BED"));
        QCOMPARE(s.tax.taxNames[0], QString("SERVICE TAX"));
        QCOMPARE(s.tax.taxNames[2], QString("HIGHER EDUCATION CESS"));
        QCOMPARE(s.tax.minAmount, 1000.0);
        QCOMPARE(s.tax.educationRate, 2.0);
        QVERIFY(BillSnapshotLoader::Load(f.conn(), 99, PostingFixture::request(99).window, settings, &s));
        QVERIFY(!s.stay.found);
    }

    void closingEffects_data()
    {
        QTest::addColumn<QString>("roomStatusAv");  // "<missing>": no key
        QTest::addColumn<QString>("flag");
        QTest::newRow("RoomStatusAv 1: available") << "1" << "";
        QTest::newRow("RoomStatusAv 0: not ready") << "0" << "N";
        QTest::newRow("RoomStatusAv 2: not ready") << "2" << "N";
        QTest::newRow("RoomStatusAv missing: not ready") << "<missing>" << "N";
    }
    void closingEffects()
    {
        QFETCH(QString, roomStatusAv);
        QFETCH(QString, flag);
        PostingFixture f;
        QVERIFY(f.seeded);
        if (roomStatusAv != "<missing>")
            f.env.writeIni("Options", "RoomStatusAv", roomStatusAv);
        QVERIFY(f.stay(7));
        QVERIFY(f.stay(8, 2));
        QVERIFY(f.charge(11, 7, 10, 1, 50));
        QVERIFY(f.charge(12, 7, 12, 3, 70));
        QVERIFY(f.charge(13, 8, 10, 1, 20));  // another stay's charge stays open
        BillPostingRequest r = PostingFixture::request(7);
        r.customer = -1;
        r.company = 5;
        r.card = "4111";
        r.holder = "A. Holder";
        r.holdAddr = "1 Lake Road";
        const BillPostingResult res = BillPosting(f.conn()).post(r, app().options);
        QVERIFY2(res.ok(), qPrintable(res.message));
        QCOMPARE(f.closing(7), QString("7|-1|5|4111|A. Holder|1 Lake Road / 0 open 2 closed / room '%1'").arg(flag));
        QCOMPARE(f.closing(8, 2), QString("|0|||| / 1 open 0 closed / room 'O'"));
        QCOMPARE(res.roomName, QString("101"));
        QCOMPARE(res.guestName, QString("Guest 7"));
        QVERIFY(!res.wasUndone);

        // Credit To and Company left empty: 0.
        QVERIFY(f.stay(9, 2));
        BillPostingRequest r2 = PostingFixture::request(9);
        r2.billNoText = "2";
        r2.proposedBillNo = 2;
        QVERIFY(BillPosting(f.conn()).post(r2, app().options).ok());
        QCOMPARE(f.closing(9, 2), QString("9|0|0||| / 0 open 0 closed / room '%1'").arg(flag));
    }

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        QTest::newRow("capture required") << "capture" << int(BillPostingResult::NotCaptured)
                                          << "Korvo Data Not captured Yet.. ";
        QTest::newRow("no stay loaded") << "no stay" << int(BillPostingResult::NoStay)
                                        << "No open stay is loaded: find the stay by its Reg No. or room first.";
        QTest::newRow("stay gone") << "gone" << int(BillPostingResult::NoStay) << "The stay 70 no longer exists.";
        QTest::newRow("check-out before check-in") << "before" << int(BillPostingResult::BadInput)
                                                   << "The check-out date 09/03/2024 is before the check-in date 10/03/2024.";
        QTest::newRow("half-typed time") << "time" << int(BillPostingResult::BadInput)
                                         << "Check-Out Time \"11:\" is not a time (hh:mm).";
        QTest::newRow("letters in the advance") << "advance" << int(BillPostingResult::BadInput)
                                                << "Advance Amount \"5oo\" is not a number.";
        QTest::newRow("bill no. 0") << "bill 0" << int(BillPostingResult::BadInput)
                                    << "Bill No. \"0\" must be a whole number above 0.";
        QTest::newRow("bill no. 1.5") << "bill 1.5" << int(BillPostingResult::BadInput)
                                      << "Bill No. \"1.5\" must be a whole number above 0.";
        QTest::newRow("bill no. empty") << "bill empty" << int(BillPostingResult::BadInput)
                                        << "Bill No. \"\" must be a whole number above 0.";
        QTest::newRow("tax head missing") << "head" << int(BillPostingResult::BadInput)
                                          << "The account heads -1, -2 and -3 (service tax and its cesses) must exist.";
        // The stay was edited at another terminal after the lookup.
        QTest::newRow("check-in date changed") << "edited" << int(BillPostingResult::BadInput)
                                               << "The stay's check-in date is 11/03/2024, not 10/03/2024 as shown: "
                                                  "look the stay up again.";
        // A charge on the 9th, before the stay: the Preview's refusal again.
        QTest::newRow("charge out of period") << "period" << int(BillPostingResult::OutOfPeriod)
                                              << "1 Transactions out of Check-In and Check-Out period";
        // The stay is credited to debtor 5, deleted since (the window's
        // "Credit To" then shows nobody): never posted as cash.
        QTest::newRow("stay's party gone") << "party gone" << int(BillPostingResult::BadInput)
                                           << "The stay names party 5 in \"Credit To\", which is no longer in the "
                                              "debtor master: choose the party and check out again.";
        QTest::newRow("chosen company gone") << "company gone" << int(BillPostingResult::BadInput)
                                             << "The stay names party 9 in \"Company Name\", which is no longer in "
                                                "the debtor master: choose the party and check out again.";
        // The clerk logged in is removed, or loses Check-Out from his menu
        // rights, at another terminal.
        QTest::newRow("user removed") << "user removed" << int(BillPostingResult::NotAllowed)
                                      << "Your user id no longer exists: log in again.";
        QTest::newRow("user demoted") << "user demoted" << int(BillPostingResult::NotAllowed)
                                      << "Your user id no longer has the right to open Check-Out: log in again.";
    }
    void refusalsWriteNothing()
    {
        QFETCH(QString, what);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        PostingFixture f;
        QVERIFY(f.seeded);
        QVERIFY(f.stay(7));
        QVERIFY(f.charge(11, 7, 10, 1, 50));
        BillPostingRequest r = PostingFixture::request(7);
        if (what == "capture")
            f.env.writeIni("Options", "CapKorvoBeforeCheckOut", "1");
        else if (what == "no stay")
            r.stayKey = 0;
        else if (what == "gone")
            r.stayKey = 70;
        else if (what == "before")
            r.window.checkOutDate = "09/03/2024";
        else if (what == "time")
            r.window.checkOutTime = "11:";
        else if (what == "advance")
            r.window.advanceText = "5oo";
        else if (what.startsWith("bill"))
            r.billNoText = what == "bill 0" ? "0" : what == "bill 1.5" ? "1.5" : "";
        else if (what == "head")
            exec("delete from achead where Accode = -3");
        else if (what == "edited")
            exec("update checkin set Cdate = ? where CInCode = 7", {f.conn().bindDate(QDate(2024, 3, 11))});
        else if (what == "period")
            QVERIFY(f.charge(12, 7, 9, 1, 10));
        else if (what == "party gone") {
            exec("update checkin set customer = 5 where CInCode = 7");
            exec("delete from customer where Cucode = 5");
        } else if (what == "company gone") {
            r.company = 9;
        } else if (what.startsWith("user")) {
            QString why;
            QVERIFY2(createLogUserTable(f.conn(), &why), qPrintable(why));
            exec("insert into loguser (uid, pwd, urights, mrights) values ('CLERK', 'c1', ' 04 05', ' SU')");
            // Logged in as typed: case and blanks do not count.
            f.conn().setLoggedInUser("clerk ");
            Connection other(f.db, f.env.dir());
            QVERIFY(other.open());
            QCOMPARE(other.exec(what == "user removed" ? "delete from loguser where uid = 'CLERK'"
                                                       : "update loguser set mrights = ' 01 02' where uid = 'CLERK'"),
                     1);
        }
        const BillPostingResult res = BillPosting(f.conn()).post(r, app().options);
        QCOMPARE(int(res.outcome), outcome);
        QCOMPARE(res.message, message);
        QVERIFY(f.nothingWritten(7));

        // The capture flag lets the same posting through.
        if (what == "capture") {
            r.restaurantCaptured = true;
            QVERIFY(BillPosting(f.conn()).post(r, app().options).ok());
        }
    }

    void changedSincePreview_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("difference");
        // The Preview: two days of 1000 + 100 with tax 60 + 1.2 + 0.6, and
        // the call of 50: 2 × 1161.80 + 50 = 2373.60; less the advance 500,
        // "Total Amount with Service Tax" shows 1873.6.
        QTest::newRow("a charge added") << "charge"
                                        << "Total Amount with Service Tax 1873.6 shown, 2173.6 now";
        QTest::newRow("a charge changed") << "amount"
                                          << "Total Amount with Service Tax 1873.6 shown, 1903.6 now";
        QTest::newRow("a receipt added") << "receipt" << "receipts 0.00 at the Preview, 400.00 now";
        // The advance the window filled in is the receipts: 0 at the
        // Preview (2373.6), 400 now.
        QTest::newRow("a receipt added, the advance filled in")
            << "receipt, filled in"
            << "Total Amount with Service Tax 2373.6 shown, 1973.6 now; receipts 0.00 at the "
               "Preview, 400.00 now";
        // From the 11th 1200 + 120, extra bed 0, tax 72 + 1.44 + 0.72:
        // 1211.80 + 1394.16 - 500.
        QTest::newRow("a tariff change") << "tariff"
                                         << "Total Amount with Service Tax 1873.6 shown, 2105.96 now";
        QTest::newRow("the advance box")
            << "advance"
            << "Total Amount with Service Tax 1873.6 shown, 2073.6 now; Advance Amount 500.00 shown, 300.00 now";
        QTest::newRow("the check-out time") << "time" << "check-out 12/03/2024 11:00 shown, 12/03/2024 11:30 now";
        // The 11th at 50 %: 500 + 50, below the threshold: 1211.80 + 550 - 500.
        QTest::newRow("the last-day box") << "lastday"
                                          << "Total Amount with Service Tax 1873.6 shown, 1261.8 now";
    }
    // Terminal 1 previews; terminal 2 changes the stay (or terminal 1 a
    // box); terminal 1's Update is refused with nothing written, and the
    // next Preview posts.
    void changedSincePreview()
    {
        QFETCH(QString, what);
        QFETCH(QString, difference);
        PostingFixture f;
        QVERIFY(f.seeded);
        QVERIFY(f.stay(7));
        QVERIFY(f.charge(11, 7, 10, 1, 50));
        const HotelOptions settings = PostingFixture::options();
        Connection one(f.db, f.env.dir()), two(f.db, f.env.dir());
        QVERIFY(one.open());
        QVERIFY(two.open());
        BillPostingRequest r = PostingFixture::request(7);
        r.window.advanceFromReceipts = what == "receipt, filled in";
        const auto preview = [&] {
            BillSnapshot s;
            QString error;
            if (!BillSnapshotLoader::Load(one, 7, r.window, settings, &s, &error))
                qWarning("%s", qPrintable(error));
            return BillEngine::RunPreview(s);
        };
        r.previewed = preview().bill;
        QCOMPARE(r.previewed->total(), 2373.6);

        DbError e;
        int changed = 1;
        if (what == "charge")
            changed = two.exec("insert into trans (Tcode, VouchNo, Tdate, RegNo, roomno, account, Amount) "
                               "values (12, 'V12', ?, 7, 1, 1, 300)",
                               {two.bindDate(QDate(2024, 3, 11))}, &e);
        else if (what == "amount")
            changed = two.exec("update trans set Amount = 80 where Tcode = 11", {}, &e);
        else if (what.startsWith("receipt"))
            changed = two.exec("insert into rcpt (Rcode, RcptNo, RcptDt, RegNo, Amount) values (1, '1', ?, 7, 400)",
                               {two.bindDate(QDate(2024, 3, 11))}, &e);
        else if (what == "tariff")
            changed = two.exec("insert into tariffchange (Fdate, RegNo, persons, newtariff, newltax, newebed) "
                               "values (?, 7, 1, 1200, 120, 0)",
                               {two.bindDate(QDate(2024, 3, 11))}, &e);
        else if (what == "advance")
            r.window.advanceText = "300";
        else if (what == "time")
            r.window.checkOutTime = "11:30";
        else if (what == "lastday")
            r.window.lastDayText = "50";
        QVERIFY2(changed == 1, qPrintable(e.description));

        const BillPostingResult refused = BillPosting(one).post(r, settings);
        QCOMPARE(int(refused.outcome), int(BillPostingResult::Changed));
        QCOMPARE(refused.message,
                 QString("The bill has changed since the Preview (%1): Preview again before Update.").arg(difference));
        QVERIFY(f.nothingWritten(7));

        r.previewed = preview().bill;
        const BillPostingResult posted = BillPosting(one).post(r, settings);
        QVERIFY2(posted.ok(), qPrintable(posted.message));
        QCOMPARE(posted.bill.lines, r.previewed->lines);
        QCOMPARE(f.count("checkout"), int(r.previewed->lines.size()));
        // The advance stored: the receipts when the window filled it in.
        const double advance = what == "receipt, filled in" ? 400 : what == "advance" ? 300 : 500;
        QCOMPARE(f.conn().scalar("select min(disc) from checkout where regno = 7").toDouble(), advance);
        QCOMPARE(f.conn().scalar("select max(disc) from checkout where regno = 7").toDouble(), advance);
    }

    void errorPartWayLeavesNothing()
    {
        // The room's update fails after every line and the stay's closing
        // were written: everything is rolled back.
        PostingFixture f;
        QVERIFY(f.seeded);
        if (f.env.onPostgres()) {
            exec("create function refuse_room() returns trigger as $$ begin raise exception 'room locked by test'; "
                 "end $$ language plpgsql");
            exec("create trigger refuse_room before update on roommast for each row execute function refuse_room()");
        } else {
            exec("create trigger refuse_room before update on roommast begin select raise(abort, 'room locked by "
                 "test'); end");
        }
        QVERIFY(f.stay(7));
        QVERIFY(f.charge(11, 7, 10, 1, 50));
        const BillPostingResult res = BillPosting(f.conn()).post(PostingFixture::request(7), app().options);
        QCOMPARE(int(res.outcome), int(BillPostingResult::Failed));
        QVERIFY2(res.message.contains("room locked by test"), qPrintable(res.message));
        QVERIFY(f.nothingWritten(7));
        QCOMPARE(f.conn().transactionDepth(), 0);

        // Without the fault the same posting goes through.
        exec("drop trigger refuse_room" + QString(f.env.onPostgres() ? " on roommast" : ""));
        QVERIFY(BillPosting(f.conn()).post(PostingFixture::request(7), app().options).ok());
        // 10th: room, three tax rows, the charge; 11th: room, three tax rows.
        QCOMPARE(f.count("checkout"), 9);
    }

    void secondCheckOutRefused()
    {
        PostingFixture f;
        QVERIFY(f.seeded);
        QVERIFY(f.stay(7));
        QVERIFY(f.charge(11, 7, 10, 1, 50));
        BillPosting posting(f.conn());
        QVERIFY(posting.post(PostingFixture::request(7), app().options).ok());
        const QStringList first = f.lines();
        BillPostingRequest again = PostingFixture::request(7);
        again.billNoText = "2";
        const BillPostingResult res = posting.post(again, app().options);
        QCOMPARE(int(res.outcome), int(BillPostingResult::AlreadyCheckedOut));
        QCOMPARE(res.message, QString("Guest already Checked-Out"));
        QCOMPARE(f.lines(), first);
    }

    void billNumbers()
    {
        PostingFixture f;
        QVERIFY(f.seeded);
        exec("update achead set minamt = 100000 where Accode = -1");
        // Another stay's posted bill 4 and an undone bill 9 of stay 99.
        QVERIFY(f.stay(98));
        exec("insert into checkout (regno, billno, tcode, account, amount, lt) values (98, 4, 0, 0, 1, 0)");
        exec("insert into DelCheckOut (coutcode, regno, billno, tcode, account, amount, lt) values (1, 99, 9, 0, 0, 1, 0)");
        qint64 proposal = 0;
        QVERIFY(BillPosting::ProposeBillNumber(f.conn(), &proposal));
        QCOMPARE(proposal, 10);  // 1 + the largest of 4 and 9

        QVERIFY(f.stay(7));
        BillPosting posting(f.conn());
        // A typed number held by another stay's bill, posted or undone: refused.
        for (const char *taken : {"4", "9"}) {
            BillPostingRequest r = PostingFixture::request(7);
            r.billNoText = taken;
            r.proposedBillNo = 10;
            const BillPostingResult res = posting.post(r, app().options);
            QCOMPARE(int(res.outcome), int(BillPostingResult::BillNoTaken));
            QCOMPARE(res.message, QString("Bill No. %1 already belongs to another stay's bill. Enter another number.")
                                      .arg(taken));
            QVERIFY(f.lines(7).isEmpty());
        }
        // An untouched proposal another stay took meanwhile: the next free
        // number, said so.
        exec("insert into checkout (regno, billno, tcode, account, amount, lt) values (98, 10, 0, 0, 1, 0)");
        BillPostingRequest r = PostingFixture::request(7);
        r.billNoText = " 10 ";
        r.proposedBillNo = 10;
        const BillPostingResult res = posting.post(r, app().options);
        QVERIFY2(res.ok(), qPrintable(res.message));
        QCOMPARE(res.billNo, 11);
        QVERIFY(res.billNoMoved);
        QCOMPARE(res.billNoNote, QString("Bill No. 10 belongs to another bill: this bill is Bill No. 11."));
        QCOMPARE(f.scalar("select count(distinct billno) from checkout where regno = 7").toInt(), 1);
        QCOMPARE(f.scalar("select max(billno) from checkout where regno = 7").toInt(), 11);

        // An undone stay keeps its own undone number 9, and is flagged for
        // the line-lock question.
        QVERIFY(f.stay(99, 2, QString(), 0, "9"));
        BillPostingRequest own = PostingFixture::request(99);
        own.billNoText = "9";
        own.proposedBillNo = 9;
        const BillPostingResult undone = posting.post(own, app().options);
        QVERIFY2(undone.ok(), qPrintable(undone.message));
        QCOMPARE(undone.billNo, 9);
        QVERIFY(!undone.billNoMoved);
        QVERIFY(undone.wasUndone);

        QVERIFY(BillPosting::ProposeBillNumber(f.conn(), &proposal));
        QCOMPARE(proposal, 12);
        for (const char *bad : {"0", "-3", "abc", "1.5", "12abc", ""}) {
            qint64 n = 0;
            QVERIFY2(!BillPosting::ParseBillNumber(bad, &n), bad);
        }
    }

    void twoTerminalsTwoStaysSameProposal()
    {
        // Two terminals proposed bill 1 to two stays and post at once: one
        // takes 1, the other moves on to 2. Three rounds.
        PostingFixture f;
        QVERIFY(f.seeded);
        for (int round = 0; round < 3; ++round) {
            const qint64 a = 10 + 2 * round, b = a + 1;
            QVERIFY(f.stay(a, 1));
            QVERIFY(f.stay(b, 2));
            qint64 proposal = 0;
            QVERIFY(BillPosting::ProposeBillNumber(f.conn(), &proposal));
            QMutex mutex;
            QList<BillPostingResult> results;
            QStringList failures;
            std::vector<std::function<void()>> jobs;
            for (const qint64 key : {a, b}) {
                jobs.emplace_back([&, key] {
                    Connection conn(f.db, f.env.dir());
                    DbError e;
                    if (!openTerminal(conn, mutex, failures, &e))
                        return;
                    BillPostingRequest r = PostingFixture::request(key);
                    r.billNoText = QString::number(proposal);
                    r.proposedBillNo = proposal;
                    const HotelOptions settings = PostingFixture::options();
                    const BillPostingResult res = BillPosting(conn).post(r, settings);
                    QMutexLocker lock(&mutex);
                    results << res;
                });
            }
            runTogether(jobs);
            QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
            QCOMPARE(results.size(), 2);
            QVERIFY2(results[0].ok() && results[1].ok(), qPrintable(results[0].message + results[1].message));
            QList<qint64> numbers{results[0].billNo, results[1].billNo};
            std::sort(numbers.begin(), numbers.end());
            QCOMPARE(numbers, QList<qint64>({proposal, proposal + 1}));
            QCOMPARE(int(results[0].billNoMoved) + int(results[1].billNoMoved), 1);
            QCOMPARE(f.scalar("select count(distinct regno) from checkout where billno = ?", {proposal}).toInt(), 1);
            QCOMPARE(f.scalar("select count(distinct regno) from checkout where billno = ?", {proposal + 1}).toInt(), 1);
        }
    }

    void twoTerminalsOneStay()
    {
        // Both terminals post the same stay at once: one bill, one refusal.
        PostingFixture f;
        QVERIFY(f.seeded);
        QVERIFY(f.stay(7));
        QVERIFY(f.charge(11, 7, 10, 1, 50));
        for (int round = 0; round < 3; ++round) {
            if (round > 0) {
                exec("delete from checkout");
                exec("update checkin set status = null where CInCode = 7");
                exec("update trans set status = null");
            }
            QMutex mutex;
            QList<BillPostingResult> results;
            std::vector<std::function<void()>> jobs;
            for (int t = 0; t < 2; ++t) {
                jobs.emplace_back([&] {
                    Connection conn(f.db, f.env.dir());
                    if (!conn.open())
                        return;
                    const HotelOptions settings = PostingFixture::options();
                    const BillPostingResult res =
                        BillPosting(conn).post(PostingFixture::request(7), settings);
                    QMutexLocker lock(&mutex);
                    results << res;
                });
            }
            runTogether(jobs);
            QCOMPARE(results.size(), 2);
            const int posted = int(results[0].ok()) + int(results[1].ok());
            QCOMPARE(posted, 1);
            const BillPostingResult &refused = results[0].ok() ? results[1] : results[0];
            QCOMPARE(int(refused.outcome), int(BillPostingResult::AlreadyCheckedOut));
            QCOMPARE(f.count("checkout"), results[0].ok() ? results[0].lineCount : results[1].lineCount);
            QCOMPARE(f.scalar("select count(distinct billno) from checkout").toInt(), 1);
        }
    }

    // Four terminals post six stays each at once, each with the number its
    // lookup proposed just before, and one of them also a stay whose bill
    // was undone, with its kept number: every stay gets one number of its
    // own, the posting's result names it, and the numbers run on from the
    // last bill without a gap.
    void terminalsPostingAtOnceNumberEveryBillOnce()
    {
        PostingFixture f;
        QVERIFY(f.seeded);
        // Bills 1 and 2 posted; bill 3 of stay 99 undone, the stay open again.
        QVERIFY(f.stay(97));
        QVERIFY(f.stay(98));
        exec("update checkin set status = RegNo where CInCode in (97, 98)");
        exec("insert into checkout (regno, billno, tcode, account, amount, lt) values (97, 1, 0, 0, 1, 0)");
        exec("insert into checkout (regno, billno, tcode, account, amount, lt) values (98, 2, 0, 0, 1, 0)");
        exec("insert into DelCheckOut (coutcode, regno, billno, tcode, account, amount, lt) values (1, 99, 3, 0, 0, 1, 0)");
        QVERIFY(f.stay(99, 2, QString(), 0, "3"));
        const int terminals = 4, staysEach = 6;
        // Each stay in a room of its own, with a charge.
        const auto stayOf = [](int terminal, int i) { return qint64(100 + terminal * staysEach + i); };
        for (int t = 0; t < terminals; ++t)
            for (int i = 0; i < staysEach; ++i) {
                const qint64 key = stayOf(t, i);
                QVERIFY(seed::room({.code = key, .name = QString::number(key), .group = 1, .flag = "O"}));
                QVERIFY(f.stay(key, key));
                QVERIFY(f.charge(key, key, 10, 1, 50));
            }

        QMutex mutex;
        QMap<qint64, BillPostingResult> results;
        QStringList failures;
        std::vector<std::function<void()>> jobs;
        for (int t = 0; t < terminals; ++t) {
            jobs.emplace_back([&, t] {
                Connection conn(f.db, f.env.dir());
                DbError e;
                if (!openTerminal(conn, mutex, failures, &e))
                    return;
                const HotelOptions settings = PostingFixture::options();
                QList<qint64> stays;
                for (int i = 0; i < staysEach; ++i)
                    stays << stayOf(t, i);
                if (t == 0)
                    stays.insert(staysEach / 2, 99);
                for (const qint64 key : stays) {
                    BillPostingRequest r = PostingFixture::request(key);
                    qint64 proposal = 0;
                    QString error;
                    if (key == 99) {
                        // A kept number never moves.
                        proposal = 3;
                        r.proposedBillNo = 0;
                    } else if (BillPosting::ProposeBillNumber(conn, &proposal, &error)) {
                        r.proposedBillNo = proposal;
                    } else {
                        QMutexLocker lock(&mutex);
                        failures << error;
                        continue;
                    }
                    r.billNoText = QString::number(proposal);
                    const BillPostingResult res = BillPosting(conn).post(r, settings);
                    QMutexLocker lock(&mutex);
                    results.insert(key, res);
                    if (!res.ok())
                        failures << QStringLiteral("stay %1: %2").arg(key).arg(res.message);
                    else if (res.billNoMoved
                             && res.billNoNote
                                    != QStringLiteral("Bill No. %1 belongs to another bill: "
                                                      "this bill is Bill No. %2.")
                                           .arg(proposal)
                                           .arg(res.billNo))
                        failures << QStringLiteral("stay %1: %2").arg(key).arg(res.billNoNote);
                }
            });
        }
        runTogether(jobs);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        QCOMPARE(results.size(), terminals * staysEach + 1);
        QCOMPARE(results.value(99).billNo, 3);
        QVERIFY(!results.value(99).billNoMoved);
        // Each stay's lines carry the one number its posting gave.
        for (auto it = results.cbegin(); it != results.cend(); ++it) {
            QCOMPARE(f.scalar("select count(distinct billno) from checkout where regno = ?", {it.key()}).toInt(), 1);
            QCOMPARE(f.scalar("select max(billno) from checkout where regno = ?", {it.key()}).toLongLong(),
                     it.value().billNo);
        }
        // One stay per number; the numbers 1 .. 27, each once.
        QCOMPARE(f.scalar("select count(*) from (select billno from checkout group by billno "
                          "having count(distinct regno) > 1) shared")
                     .toInt(),
                 0);
        auto rs = f.conn().query("select distinct billno from checkout order by billno");
        QVERIFY(rs);
        QList<qint64> numbers;
        for (const QVariantList &row : rs->rows())
            numbers << row[0].toLongLong();
        QList<qint64> expected;
        for (qint64 n = 1; n <= 3 + terminals * staysEach; ++n)
            expected << n;
        QCOMPARE(numbers, expected);
    }

    // A receipt and a check-out of one stay take turns on the stay's row:
    // a posting that waits for a receipt being saved counts it in the
    // advance it stores, and a receipt waits for a check-out under way.
    // SQLite runs one writing transaction at a time by design.
    void receiptsAndThePostingTakeTurns()
    {
        PostingFixture f;
        QVERIFY(f.seeded);
        if (!f.env.onPostgres())
            QSKIP("SQLite runs one writing transaction at a time");
        QVERIFY(f.stay(7, 1));
        QVERIFY(f.stay(8, 2));
        const HotelOptions settings = PostingFixture::options();
        Connection watch(f.db, f.env.dir());
        QVERIFY(watch.open());
        const auto waiting = [&] {
            return watch.scalar("select count(*) from pg_locks where not granted").toInt() > 0;
        };

        // Another terminal saving a receipt of 400 for stay 7 holds the stay.
        Connection holder(f.db, f.env.dir());
        QVERIFY(holder.open());
        auto held = std::make_unique<Transaction>(holder);
        QVERIFY(held->isActive());
        QCOMPARE(holder.exec("update checkin set status = status where CInCode = 7"), 1);
        QCOMPARE(holder.exec("insert into rcpt (Rcode, RcptNo, RcptDt, RegNo, Amount) values (1, '1', ?, 7, 400)",
                             {holder.bindDate(QDate(2024, 3, 11))}),
                 1);
        BillPostingResult posted;
        BillPostingRequest r = PostingFixture::request(7);
        r.window.advanceFromReceipts = true;
        std::unique_ptr<QThread> terminal(QThread::create([&] {
            Connection conn(f.db, f.env.dir());
            if (conn.open())
                posted = BillPosting(conn).post(r, settings);
        }));
        terminal->start();
        {
            const auto release = qScopeGuard([&] {
                held.reset();
                terminal->wait();
            });
            QTRY_VERIFY_WITH_TIMEOUT(waiting(), 30000);
            QVERIFY(held->commit());
        }
        QVERIFY2(posted.ok(), qPrintable(posted.message));
        QCOMPARE(f.scalar("select min(disc) from checkout where regno = 7").toDouble(), 400.0);
        QCOMPARE(f.scalar("select max(disc) from checkout where regno = 7").toDouble(), 400.0);

        // A check-out of stay 8 under way holds the stay: a receipt for it
        // waits.
        held = std::make_unique<Transaction>(holder);
        QVERIFY(held->isActive());
        QCOMPARE(holder.exec("update checkin set status = status where CInCode = 8"), 1);
        ReceiptStore::Result saved;
        terminal.reset(QThread::create([&] {
            Connection conn(f.db, f.env.dir());
            if (!conn.open())
                return;
            ReceiptStore::Receipt receipt;
            receipt.date = QDate(2024, 3, 11);
            receipt.stay = 8;
            receipt.amount = 300;
            saved = ReceiptStore(conn).add(receipt);
        }));
        terminal->start();
        {
            const auto release = qScopeGuard([&] {
                held.reset();
                terminal->wait();
            });
            QTRY_VERIFY_WITH_TIMEOUT(waiting(), 30000);
            QVERIFY(!terminal->isFinished());
            QVERIFY(held->commit());
        }
        QVERIFY2(saved.saved(), qPrintable(saved.message));
    }

    // A posting held up before its number (here by its room's row, which
    // another transaction holds) does not hold up the postings of other
    // stays: they are numbered and committed meanwhile, and the held-up one
    // then takes the next number. SQLite runs one writing transaction at a
    // time by design.
    void postingHeldUpDoesNotHoldUpOtherStays()
    {
        PostingFixture f;
        QVERIFY(f.seeded);
        if (!f.env.onPostgres())
            QSKIP("SQLite runs one writing transaction at a time");
        QVERIFY(f.stay(7, 1));
        QVERIFY(f.stay(8, 2));
        const HotelOptions settings = PostingFixture::options();
        Connection holder(f.db, f.env.dir());
        QVERIFY(holder.open());
        auto held = std::make_unique<Transaction>(holder);
        QVERIFY(held->isActive());
        QCOMPARE(holder.exec("update roommast set flag = flag where Rocode = 1"), 1);

        BillPostingResult first;
        QString firstError;
        std::unique_ptr<QThread> terminal(QThread::create([&] {
            Connection conn(f.db, f.env.dir());
            DbError e;
            if (!conn.open(&e)) {
                firstError = e.description;
                return;
            }
            first = BillPosting(conn).post(PostingFixture::request(7), settings);
        }));
        terminal->start();
        // Whatever happens below, the room is let go and the terminal ends.
        const auto release = qScopeGuard([&] {
            held.reset();
            terminal->wait();
        });
        // Until the first posting waits for the room.
        Connection watch(f.db, f.env.dir());
        QVERIFY(watch.open());
        QTRY_VERIFY_WITH_TIMEOUT(watch.scalar("select count(*) from pg_locks where not granted").toInt() > 0, 30000);

        // The second terminal gives up after 20 s rather than wait for the first.
        Connection second(f.db, f.env.dir());
        QVERIFY(second.open());
        DbError e;
        second.scalar("select set_config('statement_timeout', '20000', false)", {}, &e);
        QVERIFY2(!e.isError(), qPrintable(e.description));
        const BillPostingResult other = BillPosting(second).post(PostingFixture::request(8), settings);
        const bool otherPosted = other.ok();
        QVERIFY(held->commit());
        terminal->wait();
        QVERIFY2(otherPosted, qPrintable(other.message));
        QCOMPARE(other.billNo, 1);
        QVERIFY(!other.billNoMoved);
        QVERIFY2(firstError.isEmpty(), qPrintable(firstError));
        QVERIFY2(first.ok(), qPrintable(first.message));
        QCOMPARE(first.billNo, 2);
        QVERIFY(first.billNoMoved);
        QCOMPARE(first.billNoNote, QString("Bill No. 1 belongs to another bill: this bill is Bill No. 2."));
    }
};

QTEST_MAIN(tst_BillPosting)
#include "tst_BillPosting.moc"
