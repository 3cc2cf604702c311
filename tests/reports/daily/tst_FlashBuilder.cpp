// The daily flash builder: a report day, a compare day and the month to
// date of a small hotel worked out by hand, with the cash sales of two
// restaurant databases (SQLite files made here) and the bills their rule
// leaves out; a first of the month, a compare day equal to the report day,
// a day of restaurant sales only, a day with nothing; empty connection
// strings (noted, the build goes on) and restaurant databases that cannot
// be read (the build ends).

#include "convert/Convert.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "reports/daily/FlashBuilder.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

QDate dec(int day) { return QDate(2026, 12, day); }

// A set's rows as text: numbers in their shortest form, dates dd/MM/yyyy,
// Null as "-".
QStringList texts(const FlashTable &t)
{
    QStringList out;
    for (const QVariantList &row : t.rows) {
        QStringList cells;
        for (const QVariant &v : row) {
            if (v.isNull())
                cells << QStringLiteral("-");
            else if (v.metaType().id() == QMetaType::QDate)
                cells << FormatDate(v.toDate());
            else
                cells << NumText(v.toDouble());
        }
        out << cells.join(QLatin1Char(' '));
    }
    return out;
}

// One restaurant bill: date, table key, amount, amount1, stax, disc,
// customer (Null where a QVariant() is given).
struct Bill {
    QDate date;
    int table;
    QVariant amount, amount1, stax, disc, customer;
};

// A restaurant database file with its tables (key, table number) and bills;
// without `withTables` it holds `bill` alone.
bool makeRestaurant(const QString &file, const QList<Bill> &bills, bool withTables = true)
{
    const QString name = QUuid::createUuid().toString();
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        ok = db.open();
        QList<QPair<QString, QVariantList>> statements;
        statements.append({QStringLiteral("create table bill (BillNo integer, bdate date, TabNo integer, amount double, "
                                          "amount1 double, stax double, disc double, customer integer, "
                                          "PostedVelmar integer)"),
                           {}});
        if (withTables) {
            statements.append({QStringLiteral("create table TabMast (TCode integer, TNo varchar(10))"), {}});
            // Tables "5" and "12" count; "101" (three characters) does not.
            statements.append({QStringLiteral("insert into TabMast values (1, '5'), (2, '101'), (3, '12')"), {}});
        }
        int number = 0;
        for (const Bill &b : bills)
            statements.append({QStringLiteral("insert into bill values (?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                               {++number, b.date.toString(Qt::ISODate), b.table, b.amount, b.amount1, b.stax, b.disc,
                                b.customer}});
        for (const auto &s : statements) {
            if (!ok)
                break;
            QSqlQuery q(db);
            q.prepare(s.first);
            for (const QVariant &v : s.second)
                q.addBindValue(v);
            ok = q.exec();
            if (!ok)
                qWarning() << s.first << q.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

class tst_FlashBuilder : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    QString first, second;   // the two restaurant databases

    // The report day, which the period gives, and the builder's options.
    struct Request {
        QDate day;
        FlashBuilder::Options options;
    };
    Request options(const QDate &day, const QDate &compare)
    {
        Request r{day, {}};
        r.options.compareDate = compare;
        r.options.restaurants = {first, second};
        r.options.programDir = env->dir();
        return r;
    }
    static bool build(FlashBuilder &b, const Request &r)
    {
        b.setOptions(r.options);
        return b.run(ReportPeriod{r.day, r.day});
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    // Rooms 101, 102, 103 and a lobby of code 0 (not a room to sell).
    // Service tax on half the tariff from 1000 up, at 10 %; cesses 2 % and
    // 1 % of it. Day boundary 12:00.
    // Stay 1 in 101 since the 1st, 14:00, open: 1000 a day, luxury tax 100,
    //   extra bed 200; a telephone call of 20 on the 3rd.
    // Stay 2 in 102 from the 2nd, 14:00, left on the 3rd at 09:00: billed
    //   night of the 2nd 800 (luxury tax 80), a restaurant line on a slip
//   numbered "Tariff"; laundry 30 on the 3rd.
    // First restaurant: on the 3rd a bill of 100 + 10 + 5 - 15 = 100 at
    //   table "5"; left out: a bill at table "101", one of customer -1, one
    //   without customer, one without amount1 (it adds nothing). On the 2nd
    //   200, on the 1st 50, on 30 November 90 (a day without stays).
    // Second restaurant: 25 on the 3rd at table "12".
    void init()
    {
        env = std::make_unique<TestEnv>();
        env->loginAs(env->makeCompanyDatabase());
        env->writeIni("Options", "CheckOutTime", "12:00");
        exec("update achead set minamt = 1000, rebper = 50, taxper = 10 where Accode = -1");
        exec("update achead set taxper = 2 where Accode = -2");
        exec("update achead set taxper = 1 where Accode = -3");
        for (qint64 code : {1, 2, 3})
            QVERIFY(seed::room({.code = code}));
        QVERIFY(seed::room({.code = 0, .name = "Lobby"}));
        QVERIFY(seed::openStay({.key = 1,
                                .regNo = "R1",
                                .arrival = dec(1),
                                .arrivalTime = QTime(14, 0),
                                .room = 1,
                                .rate = 1000,
                                .lt = 100,
                                .eb = 200,
                                .disc = 0,
                                .status = ""}));
        QVERIFY(seed::openStay({.key = 2,
                                .regNo = "R2",
                                .arrival = dec(2),
                                .arrivalTime = QTime(14, 0),
                                .room = 2,
                                .rate = 800,
                                .lt = 80,
                                .eb = 0,
                                .disc = 0,
                                .status = "R2"}));
        // Stay 2's bill also holds a restaurant line of the 2nd on a slip
        // numbered "Tariff": no room line, so no second room on the 2nd.
        QVERIFY(seed::bill(
            {.stay = 2,
             .number = 1,
             .date = dec(3),
             .time = QTime(9, 0),
             .lines = {{.tcode = 0, .voucher = "Tariff", .date = dec(2), .account = 0, .amount = 800, .lt = 80},
                       {.tcode = 9, .voucher = "Tariff", .date = dec(2), .account = 2, .amount = 1710, .lt = 0}}}));
        QVERIFY(seed::charge({.voucher = "1", .date = dec(3), .stay = 1, .account = 1, .amount = 20}));
        QVERIFY(seed::charge({.voucher = "2", .date = dec(3), .stay = 2, .account = 3, .amount = 30}));

        first = env->path("korvo1.mdb");
        second = env->path("korvo2.mdb");
        QVERIFY(makeRestaurant(first, {{dec(3), 1, 100, 10, 5, 15, 0},
                                       {dec(3), 2, 500, 0, 0, 0, 0},
                                       {dec(3), 1, 70, 0, 0, 0, -1},
                                       {dec(3), 1, 40, 0, 0, 0, QVariant()},
                                       {dec(3), 1, 60, QVariant(), 0, 0, 0},
                                       {dec(2), 1, 200, 0, 0, 0, 0},
                                       {dec(1), 3, 50, 0, 0, 0, 7},
                                       {QDate(2026, 11, 30), 1, 90, 0, 0, 0, 0}}));
        QVERIFY(makeRestaurant(second, {{dec(3), 3, 20, 5, 0, 0, 0}}));
    }
    void cleanup() { env.reset(); }

    void dayCompareDayAndMonthToDate()
    {
        FlashBuilder b(*app().gConn, app().options);
        QVERIFY2(build(b, options(dec(3), dec(2))), qPrintable(b.error().description));
        QCOMPARE(b.notices(), QStringList());
        QCOMPARE(b.day().columns, (QStringList{"cdate", "roomoc", "ttariff", "tlt", "teb", "ttele", "trest",
                                               "tlaundry", "tsundry", "tother", "trestcash", "ttotamt", "tstax",
                                               "tedcess", "thedcess"}));
        QCOMPARE(b.compare().columns, b.day().columns);
        QCOMPARE(b.month().columns, b.day().columns.mid(1));
        QCOMPARE(b.rooms().columns, QStringList{"roomav"});
        // The 3rd: stay 1 (1000 + 100 + 200 + 20 + tax 50 + 1 + 0.5) counts a
        // room; stay 2's departure row carries its laundry and no room; the
        // restaurants 100 + 25.
        QCOMPARE(texts(b.day()), QStringList{"03/12/2026 1 1000 100 200 20 0 30 0 0 125 1526.5 50 1 0.5"});
        // The 2nd: stay 1 and stay 2's billed night (800, under the tax
        // threshold), two rooms; the first restaurant 200.
        QCOMPARE(texts(b.compare()), QStringList{"02/12/2026 2 1800 180 200 0 0 0 0 0 200 2431.5 50 1 0.5"});
        // The 1st to the 3rd: room-days 1 + 2 + 1; restaurants 50 + 200 + 125; totals 1401.5 + 2431.5 + 1526.5.
        QCOMPARE(texts(b.month()), QStringList{"4 3800 380 600 20 0 30 0 0 375 5359.5 150 3 1.5"});
        QCOMPARE(texts(b.rooms()), QStringList{"3"});
        QCOMPARE(b.day().rows[0][1].metaType().id(), QMetaType::Int);
        QCOMPARE(b.day().rows[0][0].metaType().id(), QMetaType::QDate);
    }

    // Days that stand in special relations to one another.
    void firstOfMonthAndCompareDayEqual()
    {
        FlashBuilder b(*app().gConn, app().options);
        QVERIFY(build(b, options(dec(1), dec(1))));
        QCOMPARE(texts(b.day()), QStringList{"01/12/2026 1 1000 100 200 0 0 0 0 0 50 1401.5 50 1 0.5"});
        QCOMPARE(texts(b.compare()), texts(b.day()));
        QCOMPARE(texts(b.month()), QStringList{texts(b.day())[0].section(' ', 1)});

        // A compare day after the report day, in another month, is built
        // like any other; the month to date still follows the report day.
        QVERIFY(build(b, options(QDate(2026, 11, 30), dec(3))));
        QCOMPARE(texts(b.compare()), QStringList{"03/12/2026 1 1000 100 200 20 0 30 0 0 125 1526.5 50 1 0.5"});
        // 30 November: restaurant sales only, no room.
        QCOMPARE(texts(b.day()), QStringList{"30/11/2026 0 0 0 0 0 0 0 0 0 90 90 0 0 0"});
        QCOMPARE(texts(b.month()), QStringList{"0 0 0 0 0 0 0 0 0 90 90 0 0 0"});
    }

    void dayWithNothing()
    {
        FlashBuilder b(*app().gConn, app().options);
        QVERIFY(build(b, options(QDate(2026, 11, 15), QDate(2026, 11, 14))));
        QVERIFY(b.day().rows.isEmpty());
        QVERIFY(b.compare().rows.isEmpty());
        // The month and the rooms keep their one row; the month's sums are
        // empty.
        QCOMPARE(texts(b.month()), QStringList{"0 - - - - - - - - - - - - -"});
        QCOMPARE(texts(b.rooms()), QStringList{"3"});
    }

    // A restaurant date whose every bill lacks a term still gives a row: 0.
    void restaurantDayWithEmptySums()
    {
        QVERIFY(makeRestaurant(env->path("korvo3.mdb"), {{QDate(2026, 11, 20), 1, 10, QVariant(), 0, 0, 0}}));
        FlashBuilder b(*app().gConn, app().options);
        Request o = options(QDate(2026, 11, 20), QDate(2026, 11, 20));
        o.options.restaurants = {env->path("korvo3.mdb"), QString()};
        QVERIFY(build(b, o));
        QCOMPARE(texts(b.day()), QStringList{"20/11/2026 0 0 0 0 0 0 0 0 0 0 0 0 0 0"});
    }

    void emptyConnectionStrings_data()
    {
        QTest::addColumn<QString>("firstKey");
        QTest::addColumn<QString>("secondKey");
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<QString>("dayCash");
        QTest::addColumn<QString>("compareCash");
        QTest::addColumn<QString>("monthCash");
        QTest::newRow("both") << "" << "" << QStringList{"Korvo Connection string not found...",
                                                            "Korvo 2 Connection string not found..."}
                              << "0" << "0" << "0";
        QTest::newRow("second empty") << "first" << " " << QStringList{"Korvo 2 Connection string not found..."}
                                      << "100" << "200" << "350";
        QTest::newRow("first empty") << "" << "second" << QStringList{"Korvo Connection string not found..."}
                                     << "25" << "0" << "25";
    }
    void emptyConnectionStrings()
    {
        QFETCH(QString, firstKey);
        QFETCH(QString, secondKey);
        QFETCH(QStringList, notices);
        QFETCH(QString, dayCash);
        QFETCH(QString, compareCash);
        QFETCH(QString, monthCash);
        auto pick = [&](const QString &key) {
            return key == "first" ? first : key == "second" ? second : key;
        };
        FlashBuilder b(*app().gConn, app().options);
        Request o = options(dec(3), dec(2));
        o.options.restaurants = {pick(firstKey), pick(secondKey)};
        QVERIFY2(build(b, o), qPrintable(b.error().description));
        QCOMPARE(b.notices(), notices);
        QCOMPARE(texts(b.day())[0].section(' ', 10, 10), dayCash);
        QCOMPARE(texts(b.compare())[0].section(' ', 10, 10), compareCash);
        QCOMPARE(texts(b.month())[0].section(' ', 9, 9), monthCash);
    }

    // The build ends at the first failure; what was noted before it stays.
    void failures()
    {
        QVERIFY(makeRestaurant(env->path("notables.mdb"), {}, false));
        struct Case {
            const char *name;
            QDate day, compare;
            QStringList restaurants;
            QStringList notices;
            int number;  // 0: any database error
        };
        const QList<Case> cases = {
            {"missing file", dec(3), dec(2), {QString(), env->path("nothere.mdb")},
             {"Korvo Connection string not found..."}, 0},
            {"without TabMast", dec(3), dec(2), {env->path("notables.mdb"), QString()}, {}, 0},
            {"unknown data source", dec(3), dec(2), {"DSN=Nowhere", QString()}, {}, 0},
            {"report day not a date", QDate(), dec(2), {QString(), QString()}, {}, 13},
            {"compare day not a date", dec(3), QDate(), {QString(), QString()},
             {"Korvo Connection string not found...", "Korvo 2 Connection string not found..."}, 13},
        };
        for (const Case &c : cases) {
            FlashBuilder b(*app().gConn, app().options);
            Request o = options(c.day, c.compare);
            o.options.restaurants = c.restaurants;
            QVERIFY2(!build(b, o), c.name);
            QVERIFY2(b.error().isError(), c.name);
            QCOMPARE(b.notices(), c.notices);
            if (c.number)
                QCOMPARE(b.error().number, c.number);
        }

        // A missing tax row ends the build before the restaurants are read.
        exec("delete from achead where Accode = -2");
        FlashBuilder b(*app().gConn, app().options);
        QVERIFY(!build(b, options(dec(3), dec(2))));
        QVERIFY(b.error().isError());
        QCOMPARE(b.notices(), QStringList());
    }

    // Without a boundary setting each stay's own check-in time is the
    // boundary: leaving at the time of day it arrived is a departure.
    void departureAtTheCheckInTimeWithoutBoundary()
    {
        env->writeIni("Options", "CheckOutTime", "");
        QVERIFY(seed::openStay({.key = 3,
                                .regNo = "R3",
                                .arrival = dec(4),
                                .arrivalTime = QTime(10, 0),
                                .room = 3,
                                .rate = 500,
                                .lt = 0,
                                .eb = 0,
                                .disc = 0,
                                .status = "R3"}));
        QVERIFY(seed::bill(
            {.stay = 3,
             .number = 2,
             .date = dec(6),
             .time = QTime(10, 0),
             .lines = {{.tcode = 0, .voucher = "Tariff", .date = dec(4), .account = 0, .amount = 500, .lt = 0},
                       {.tcode = 0, .voucher = "Tariff", .date = dec(5), .account = 0, .amount = 500, .lt = 0}}}));
        FlashBuilder b(*app().gConn, app().options);
        QVERIFY(build(b, options(dec(6), dec(5))));
        // The 6th: stay 1 only counts a room; stay 3 gives its departure row.
        QCOMPARE(texts(b.day())[0].section(' ', 1, 2), QString("1 1000"));
        QCOMPARE(texts(b.compare())[0].section(' ', 1, 2), QString("2 1500"));
    }
};

QTEST_MAIN(tst_FlashBuilder)
#include "tst_FlashBuilder.moc"
