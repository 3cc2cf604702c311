// The tax and guest register builders over one small hotel: one row per
// bill summed by kind, the inclusive period, the time window on each day,
// the stays whose room or party is missing, bill-number order, and the
// guest filters (case, apostrophe, blanks, Null and empty names).

#include "convert/Convert.h"
#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "reports/registers/TaxGuestBuilder.h"
#include "reports/registers/TaxGuestReports.h"

namespace {

// Builds a day of the one month every fixture uses, so the day numbers in the data rows read
// straight as dates.
QDate dec(int day) { return QDate(2026, 12, day); }

// Seeds a stay that arrives on day 1 at 10:00 with a fixed address, and whose status is its own
// key as text. The room and party codes may name rows that were never seeded, which is how stays 3
// and 4 are left out of both registers.
[[nodiscard]] bool addStay(int key, int room, int party, int persons, double rate, double disc, const QVariant &name,
                           const QVariant &city)
{
    return seed::openStay({.key = key,
                           .arrival = dec(1),
                           .arrivalTime = QTime(10, 0),
                           .room = room,
                           .party = party,
                           .guest = name,
                           .address = "Main Road",
                           .city = city,
                           .persons = persons,
                           .rate = rate,
                           .disc = disc,
                           .status = QString::number(key)});
}

// One bill line of a stay's bill.
[[nodiscard]] bool addLine(int stay, int bill, int day, const QTime &at, int days, int account, double amount,
                           double lt)
{
    // Adds one line to bill `bill` of a stay. `day` and `at` set the bill's check-out date and
    // time, which the period and time window test, while the line's own date stays on day 1.
    // Account 0 is the tariff, and calls sharing a bill number fall into one register row, as bill
    // 8's two calls show.
    return seed::bill({.stay = stay,
                       .number = bill,
                       .date = dec(day),
                       .time = at,
                       .days = days,
                       .lines = {{.voucher = "", .date = dec(1), .account = account, .amount = amount, .lt = lt}}});
}

// "regno bill tariff/ltax/others=total days" per row, by column name.
QStringList summary(const RecordSet &rs)
{
    QStringList out;
    const QStringList names = rs.fieldNames();
    // Columns are found by name, so the summary does not depend on where the builder places them.
    // For example, bill 8 reads "6 b8 2400/240/35.5=2675.5 d3", where the total is tariff plus tax
    // plus others.
    auto at = [&](const QVariantList &row, const char *name) { return row.at(names.indexOf(QLatin1String(name))); };
    for (const QVariantList &r : rs.rows()) {
        out << QStringLiteral("%1 b%2 %3/%4/%5=%6 d%7")
                   .arg(at(r, "regno").toString(), at(r, "billno").toString(), NumText(at(r, "tariff").toDouble()),
                        NumText(at(r, "ltax").toDouble()), NumText(at(r, "others").toDouble()),
                        NumText(at(r, "totamt").toDouble()), at(r, "totdays").toString());
    }
    return out;
}

} // namespace

class tst_TaxGuestBuilder : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

    // Runs either register over days first to last. A window is set only when `from` is valid, so
    // an invalid `from` also ignores `to`. A failed run logs the error and returns the single line
    // "failed", so the comparison shows it instead of an empty list.
    QStringList build(TaxGuestBuilder::Kind kind, int first, int last, const QTime &from = {}, const QTime &to = {},
                      const std::optional<QString> &name = {}, const std::optional<QString> &city = {})
    {
        TaxGuestBuilder b(*app().gConn, kind);
        ReportPeriod period{dec(first), dec(last)};
        if (from.isValid())
            period.window = TimeWindow{from, to};
        b.setNameFilter(name);
        b.setCityFilter(city);
        if (!b.run(period)) {
            qWarning() << b.error().description;
            return {QStringLiteral("failed")};
        }
        return summary(*b.takeRows());
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        env.reset();
        env = std::make_unique<TestEnv>();
        env->loginAs(env->makeReadyCompany(QStringLiteral("Velmar Hotel")));
        QVERIFY(seed::room({.code = 1, .rate1 = 1500}));
        QVERIFY(seed::room({.code = 2, .rate1 = 1200}));
        // Stays with party 0 point at customer 0, so naming it Cash is what the field test later
        // reads back in cuname.
        exec("update customer set Cuname = 'Cash' where Cucode = 0");
        // Party 5 serves stays 2 and 6; party 7, used by stay 4, is never seeded.
        QVERIFY(seed::party({.code = 5, .name = "Acme Travels"}));
        // Stays 1 to 7; stay 3's room (9) and stay 4's party (7) are missing.
        QVERIFY(addStay(1, 1, 0, 2, 1000, 10, "Ram Kumar", "Pune"));
        QVERIFY(addStay(2, 2, 5, 1, 800, 0, "D'Souza", "Goa"));
        QVERIFY(addStay(3, 9, 0, 1, 500, 0, "Lost Room", "Pune"));
        QVERIFY(addStay(4, 1, 7, 1, 500, 0, "Lost Party", "Pune"));
        // Stay 5's Null name and city are what the blank-filter rows leave out.
        QVERIFY(addStay(5, 2, 0, 3, 800, 5, QVariant(), QVariant()));
        // SHYAM's empty city is rejected even by a city filter of blanks.
        QVERIFY(addStay(6, 1, 5, 2, 1200, 0, "SHYAM", ""));
        QVERIFY(addStay(7, 2, 0, 1, 700, 0, "Outsider", "Delhi"));
        // Stay 6, bill 8, 1 Dec 23:30: tariff 2400 + 240, telephone 35.5.
        QVERIFY(addLine(6, 8, 1, QTime(23, 30), 3, 0, 2400, 240));
        QVERIFY(addLine(6, 8, 1, QTime(23, 30), 3, 1, 35.5, 0));
        // Stay 2, bill 9, 2 Dec 15:00: no tariff line; laundry 60, extra bed 200 + 20.
        QVERIFY(addLine(2, 9, 2, QTime(15, 0), 1, 3, 60, 0));
        QVERIFY(addLine(2, 9, 2, QTime(15, 0), 1, 5, 200, 20));
        // Stay 1, bill 10, 2 Dec 11:00, two days in three lines: tariff 1000 + 100,
        // restaurant 150, service tax 50.
        QVERIFY(addLine(1, 10, 2, QTime(11, 0), 2, 0, 1000, 100));
        QVERIFY(addLine(1, 10, 2, QTime(11, 0), 2, 2, 150, 0));
        QVERIFY(addLine(1, 10, 2, QTime(11, 0), 2, -1, 50, 0));
        QVERIFY(addLine(3, 11, 2, QTime(11, 0), 1, 0, 500, 50));
        QVERIFY(addLine(4, 12, 2, QTime(11, 0), 1, 0, 500, 50));
        // Stay 5, bill 13, 3 Dec 11:30: tariff 800 + 80.
        QVERIFY(addLine(5, 13, 3, QTime(11, 30), 1, 0, 800, 80));
        // Stay 7, bill 15, 4 Dec: after the period.
        QVERIFY(addLine(7, 15, 4, QTime(9, 0), 1, 0, 700, 70));
    }
    void cleanup() { env.reset(); }

    void taxRegisterRows_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QTime>("from");
        QTest::addColumn<QTime>("to");
        QTest::addColumn<QStringList>("rows");
        // Tariff sums account 0, ltax sums every line's tax, and others sums the remaining
        // accounts. For example, bill 9 has no tariff, others 60 + 200 = 260 and tax 20, giving
        // 280. Bill 10's service tax line (account -1) counts under others: 150 + 50 = 200.
        const QString s6 = "6 b8 2400/240/35.5=2675.5 d3", s2 = "2 b9 0/20/260=280 d1",
                      s1 = "1 b10 1000/100/200=1300 d2", s5 = "5 b13 800/80/0=880 d1";
        // Bills 8 to 13 fall on days 1 to 3, but bills 11 and 12 belong to stays 3 and 4 and never
        // appear. Bill 15 on day 4 is outside the period.
        QTest::newRow("1 to 3 Dec, both ends in; bill 9 before 10")
            << 1 << 3 << QTime() << QTime() << QStringList{s6, s2, s1, s5};
        // The window applies to the time on each day. Bill 8 at 23:30 and bill 9 at 15:00 fall
        // outside it, while bills 10 (11:00) and 13 (11:30) fall inside.
        QTest::newRow("10:00 to 14:00 on each day") << 1 << 3 << QTime(10, 0) << QTime(14, 0) << QStringList{s1, s5};
        // 11:00 and 11:30 sit exactly on the window's ends, and both bills stay in.
        QTest::newRow("inclusive times") << 1 << 3 << QTime(11, 0) << QTime(11, 30) << QStringList{s1, s5};
        QTest::newRow("one day") << 4 << 4 << QTime() << QTime() << QStringList{"7 b15 700/70/0=770 d1"};
        // A reversed period yields no rows rather than a failed run.
        QTest::newRow("first after last") << 3 << 1 << QTime() << QTime() << QStringList{};
    }
    void taxRegisterRows()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QTime, from);
        QFETCH(QTime, to);
        QFETCH(QStringList, rows);
        QCOMPARE(build(TaxGuestBuilder::Kind::Tax, first, last, from, to), rows);
    }

    void taxRegisterFieldsInOrder()
    {
        TaxGuestBuilder b(*app().gConn, TaxGuestBuilder::Kind::Tax);
        // Day 2 holds bills 9 and 10, so two rows come back in bill order.
        QVERIFY(b.run(ReportPeriod{dec(2), dec(2)}));
        QCOMPARE(b.columns(), (QStringList{"cincode", "cdate", "ctime", "rate", "coutdate", "regno", "billno",
                                           "couttime", "roname", "rate1", "cuname", "persons", "totdays", "tariff",
                                           "ltax", "others", "totamt", "rcvd"}));
        QCOMPARE(b.rows().size(), 2);
        // Row 1 is stay 1's bill 10. Arrival date and time come from the stay, while check-out
        // date and time come from the bill.
        const QVariantList r = b.rows().at(1);  // stay 1
        QCOMPARE(r.at(0).toInt(), 1);
        QCOMPARE(r.at(1).toDate(), dec(1));
        QCOMPARE(r.at(2).toTime(), QTime(10, 0));
        QCOMPARE(r.at(3).toDouble(), 1000.0);
        QCOMPARE(r.at(4).toDate(), dec(2));
        QCOMPARE(r.at(5).toString(), QString("1"));
        QCOMPARE(r.at(7).toTime(), QTime(11, 0));
        QCOMPARE(r.at(8).toString(), QString("101"));
        // rate1 is room 1's seeded 1500, not the stay's own rate of 1000 in column 3.
        QCOMPARE(r.at(9).toDouble(), 1500.0);
        QCOMPARE(r.at(10).toString(), QString("Cash"));
        QCOMPARE(r.at(11).toInt(), 2);
        QCOMPARE(r.at(17).toInt(), 0);
        // Row 0 is stay 2, whose party 5 supplies the name in place of Cash.
        QCOMPARE(b.rows().at(0).at(10).toString(), QString("Acme Travels"));
    }

    void guestFilters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QStringList>("stays");
        // "-": the box is empty (no filter).
        const QString none = "-";
        QTest::newRow("no filter: the tax register's rows") << none << none << QStringList{"6", "2", "1", "5"};
        // A filter matches anywhere in the field and ignores case.
        QTest::newRow("name anywhere, any case") << QString("ram") << none << QStringList{"1"};
        QTest::newRow("apostrophe") << QString("d'souza") << none << QStringList{"2"};
        QTest::newRow("trailing blanks dropped") << QString("Kumar  ") << none << QStringList{"1"};
        // Only trailing blanks are trimmed, so " Ram" needs a blank before Ram, which "Ram Kumar"
        // lacks.
        QTest::newRow("leading blank searched") << QString(" Ram") << none << QStringList{};
        // Blanks become empty text, which matches every name except a Null one, so stay 5 drops
        // out.
        QTest::newRow("blanks only: every name, not Null") << QString("   ") << none << QStringList{"6", "2", "1"};
        QTest::newRow("city") << none << QString("PU") << QStringList{"1"};
        // An empty-text city still rejects stay 6's empty city and stay 5's Null city.
        QTest::newRow("city of blanks: empty and Null never pass") << none << QString("  ") << QStringList{"2", "1"};
        // "a" alone matches stays 6, 2 and 1, but only stay 2's city contains goa.
        QTest::newRow("both must be found") << QString("a") << QString("goa") << QStringList{"2"};
        // % is matched as a character, not as a wildcard, so no name passes.
        QTest::newRow("percent taken literally") << QString("%") << none << QStringList{};
    }
    void guestFilters()
    {
        QFETCH(QString, name);
        QFETCH(QString, city);
        QFETCH(QStringList, stays);
        // Every typed value goes through GuestFilterText, so the rows exercise the same trimming
        // that a box's text gets.
        auto filter = [](const QString &v) { return v == "-" ? std::nullopt : GuestFilterText(v); };
        TaxGuestBuilder b(*app().gConn, TaxGuestBuilder::Kind::Guest);
        b.setNameFilter(filter(name));
        b.setCityFilter(filter(city));
        // The period equals the tax register's first data row, so the unfiltered list repeats its
        // bill order: 6, 2, 1, 5.
        QVERIFY(b.run(ReportPeriod{dec(1), dec(3)}));
        QStringList got;
        for (const QVariantList &r : b.rows())
            got << r.at(0).toString();
        QCOMPARE(got, stays);
    }

    // The name and city filters ignore case for every letter, whatever the
    // database's locale.
    void guestFiltersFoldEveryLetter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QStringList>("stays");
        const QString none = "-";
        QTest::newRow("accented, small") << QString::fromUtf8("ünïcode") << none << QStringList{"8"};
        // Capital Greek letters with an accent must match "Σοφία" inside the name.
        QTest::newRow("greek, capitals") << QString::fromUtf8("ΣΟΦΊΑ") << none << QStringList{"8"};
        // The city rows leave the name unfiltered, so stay 8's city alone decides.
        QTest::newRow("cyrillic city, small") << none << QString::fromUtf8("москва") << QStringList{"8"};
        QTest::newRow("cyrillic city, capitals") << none << QString::fromUtf8("МОСКВА") << QStringList{"8"};
    }
    void guestFiltersFoldEveryLetter()
    {
        QFETCH(QString, name);
        QFETCH(QString, city);
        QFETCH(QStringList, stays);
        QVERIFY(addStay(8, 1, 0, 1, 900, 0, QString::fromUtf8("Ünïcode Σοφία"), QString::fromUtf8("Москва")));
        // Bill 16 on day 2 puts stay 8 inside the period.
        QVERIFY(addLine(8, 16, 2, QTime(12, 0), 1, 0, 900, 90));
        auto filter = [](const QString &v) { return v == "-" ? std::nullopt : GuestFilterText(v); };
        TaxGuestBuilder b(*app().gConn, TaxGuestBuilder::Kind::Guest);
        b.setNameFilter(filter(name));
        b.setCityFilter(filter(city));
        QVERIFY(b.run(ReportPeriod{dec(1), dec(3)}));
        QStringList got;
        for (const QVariantList &r : b.rows())
            got << r.at(0).toString();
        QCOMPARE(got, stays);
    }

    void guestRowCarriesTheGuest()
    {
        TaxGuestBuilder b(*app().gConn, TaxGuestBuilder::Kind::Guest);
        QVERIFY(b.run(ReportPeriod{dec(2), dec(2)}));
        // Columns 3 to 8 carry the stay's rate and discount, then the guest's name, address and
        // city, then the check-out date.
        QCOMPARE(b.columns().mid(3, 6), (QStringList{"rate", "disc", "cname", "cadd", "ccity", "coutdate"}));
        QCOMPARE(b.columns().size(), 22);
        // Row 1 is stay 1, since bill 10 follows bill 9.
        const QVariantList r = b.rows().at(1);
        QCOMPARE(r.at(4).toDouble(), 10.0);
        QCOMPARE(r.at(5).toString(), QString("Ram Kumar"));
        QCOMPARE(r.at(6).toString(), QString("Main Road"));
        QCOMPARE(r.at(7).toString(), QString("Pune"));
        // Column 20 holds the same 1300 total that the tax register gives for bill 10.
        QCOMPARE(NumText(r.at(20).toDouble()), QString("1300"));
    }

    void filterTextOfABox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");  // "-": no filter
        // Empty typed text gives no filter at all, unlike blanks, whose empty text still shuts out
        // Null names.
        QTest::newRow("empty: no filter") << "" << "-";
        QTest::newRow("blanks: empty text") << "  " << "";
        // The leading blank is kept and the trailing ones are removed.
        QTest::newRow("trailing") << " ab  " << " ab";
    }
    void filterTextOfABox()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        const std::optional<QString> got = GuestFilterText(typed);
        QCOMPARE(got.has_value(), text != "-");
        if (got)
            QCOMPARE(*got, text);
    }
};

QTEST_MAIN(tst_TaxGuestBuilder)
#include "tst_TaxGuestBuilder.moc"
