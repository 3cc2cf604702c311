// The day-by-day income builder against a plain rendering of its rule in
// SQL, one statement per pass and day (the day's charges joined to the
// stays, the bill's check-out from the Bill view, the tax terms written into
// the statements as plain decimals), over a generated month of stays, bills
// and charges, for every tax setting and with and without a day boundary.

#include "convert/Convert.h"
#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "reports/income/DayIncomeBuilder.h"

#include <QRandomGenerator>
#include <functional>

namespace {

// Builds one fixed month of data and runs DayIncomeBuilder over all of March for each of sixteen
// tax and boundary settings. Every row is checked against the rows sqlDay reads back from three
// SQL statements per day. Both sides are keyed by date and stay, so the rows pair one to one. The
// builder is then run again with a callback feeding the date, room and weekday summaries. Those
// summaries are compared exactly with the kept rows summed afterwards, and within 1e-6 with the
// statements' rows summed.
QDate march(int day) { return QDate(2026, 3, 1).addDays(day - 1); }

// A month: 12 rooms, 45 stays (every fifth still open), their bills' tariff
// lines (some at half rate, some with the departure day billed too) and
// 180 charges on every kind of account, some outside the stays' days.
[[nodiscard]] bool generateMonth()
{
    // A fixed seed makes the month the same on every run, so a failing row can be reproduced.
    QRandomGenerator rng(20260301);
    for (int room = 1; room <= 12; ++room)
        VERIFY_OR_FALSE(seed::room({.code = room, .name = QStringLiteral("R%1").arg(100 + room)}));
    // 749 and 750 sit on either side of the 750 threshold set in initTestCase, and the departure
    // times straddle the 12:00 boundary, 12:00 included.
    const double rates[] = {500, 749, 750, 1000, 1999.5};
    const QTime leave[] = {QTime(8, 0), QTime(11, 30), QTime(12, 0), QTime(12, 1), QTime(15, 0), QTime(20, 0)};
    for (int stay = 1; stay <= 45; ++stay) {
        const QDate arrived = march(int(rng.bounded(0, 28)));
        const QTime at(int(rng.bounded(6, 22)), int(rng.bounded(0, 4)) * 15);
        const double rate = rates[rng.bounded(0, 5)];
        const bool open = stay % 5 == 0;
        const QString regno = QStringLiteral("G%1").arg(stay);
        // Stays 12, 25 and 38 (stay % 13 is 12) go to room 99, which has no room row, so neither
        // side may give them any rows; lt 37.5 and extra bed 150 put fractions and extra beds into
        // the tax base.
        VERIFY_OR_FALSE(seed::openStay({.key = stay,
                                        .regNo = regno,
                                        .arrival = arrived,
                                        .arrivalTime = at,
                                        .room = stay % 13 + 1 > 12 ? 99 : stay % 13 + 1,
                                        .rate = rate,
                                        .lt = rate >= 1000 ? 100.0 : 37.5,
                                        .eb = stay % 3 == 0 ? 150.0 : 0.0,
                                        .disc = stay % 4 == 0 ? 10.0 : 0.0,
                                        .status = open ? QString() : regno}));
        if (open)
            continue;
        // Closed stays leave 0 to 5 days after arrival, so some leave on the day they arrive.
        const QDate out = arrived.addDays(rng.bounded(0, 6));
        const QTime outAt = leave[rng.bounded(0, 6)];
        const bool billLastDay = rng.bounded(0, 2) == 1;
        seed::Bill bill{.stay = stay, .number = stay, .date = out, .time = outAt};
        // Lines run from arrival to the day before departure, and cover the departure day too when
        // billLastDay; the bill pass uses that line only when the bill's time is after the
        // boundary.
        for (QDate day = arrived; day < out || (day == out && billLastDay); day = day.addDays(1)) {
            const double amount = rng.bounded(0, 4) == 0 ? rate / 2 : rate;
            bill.lines.append({.tcode = 0, .voucher = "Tariff", .date = day, .account = 0, .amount = amount, .lt = 10});
        }
        // A restaurant line; every other one on a slip numbered "Tariff",
        // which is no room line.
        bill.lines.append({.tcode = 1000 + stay,
                           .voucher = stay % 2 == 0 ? QStringLiteral("Tariff") : QStringLiteral("9"),
                           .date = out, .account = 2, .amount = 75, .lt = 0});
        VERIFY_OR_FALSE(seed::bill(bill));
    }
    // Accounts cover -1, the tariff head 0, each named column and two above 5. Dates run from
    // before the 1st to after the 31st, and stays from 1 to 45, so some charges fall on days with
    // no row.
    const int accounts[] = {-1, 0, 1, 2, 3, 4, 5, 6, 9};
    for (int i = 0; i < 180; ++i) {
        VERIFY_OR_FALSE(seed::charge({.voucher = "1",
                                      .date = march(int(rng.bounded(-1, 33))),
                                      .stay = int(rng.bounded(1, 46)),
                                      .account = accounts[rng.bounded(0, 9)],
                                      .amount = double(rng.bounded(1, 100000)) / 100}));
    }
    return !QTest::currentTestFailed();
}

// One setting: t tests the published tariff, x adds the extra bed, r raises cesses, and an empty
// boundary means each stay's own check-in time.
struct Setting {
    bool t, x, r;
    QString boundary;
};

// The rows of one day as the SQL rendering gives them.
QList<DayIncomeRow> sqlDay(const QDate &day, const Setting &s, const IncomeTaxTerms &k)
{
    Connection &conn = *app().gConn;
    const bool sqlite = conn.driverKind() == Dialect::SQLite;
    // On SQLite the integer cast is used; for the non-negative cesses here it rounds down as FLOOR
    // does.
    const QString floorOf = sqlite ? QStringLiteral("CAST(%1 AS INTEGER)") : QStringLiteral("FLOOR(%1)");
    // Only accounts 1 to 4 and those above 5 are summed here; account 5 reaches ebed only through
    // eb5, and accounts 0 and below count nowhere.
    const QString sums = QStringLiteral(
        "SUM(CASE WHEN t.account = 1 THEN t.Amount ELSE 0 END) AS telamt, "
        "SUM(CASE WHEN t.account = 2 THEN t.Amount ELSE 0 END) AS restamt, "
        "SUM(CASE WHEN t.account = 3 THEN t.Amount ELSE 0 END) AS lauamt, "
        "SUM(CASE WHEN t.account = 4 THEN t.Amount ELSE 0 END) AS sunamt, "
        "SUM(CASE WHEN t.account > 5 THEN t.Amount ELSE 0 END) AS othamt, v.disc AS disc, ");
    const QString eb5 = QStringLiteral("v.eb + SUM(CASE WHEN t.account = 5 THEN t.Amount ELSE 0 END) AS ebed, ");
    // The left join keeps a stay with no charges on the day, and the inner join to roommast drops
    // stays whose room has no row.
    const QString dayCopy = QStringLiteral("(viewcheckin v LEFT JOIN (SELECT * FROM trans WHERE Tdate = ?) t "
                                           "ON v.cincode = t.RegNo) INNER JOIN roommast r ON v.RoomNo = r.Rocode");
    const QString bound = s.boundary.isEmpty() ? QStringLiteral("v.ctime") : QStringLiteral("?");
    const QVariant d = conn.bindDate(day);
    const QVariant b = s.boundary.isEmpty() ? QVariant() : conn.bindTime(TimeFromText(s.boundary));

    struct Pass {
        QString sql;
        QVariantList params;
    };
    // Pass 0 gives open stays that arrived by the day. Pass 1 gives departures billed on the day
    // at or before the boundary, with tariff, luxury tax and extra bed zeroed. Pass 2 gives the
    // day's tariff lines (account 0, tcode 0): up to the bill date when the stay left after the
    // boundary, otherwise only before it.
    const Pass passes[] = {
        {QStringLiteral("SELECT v.cincode, v.regno, r.Roname AS roname, v.tariff AS tariff, v.ltax AS ltax, ") + eb5
             + sums + QStringLiteral("v.tariff AS src, v.orgtariff AS org FROM ") + dayCopy
             + QStringLiteral(" WHERE (v.status IS NULL OR v.status = '') AND v.cdate <= ? GROUP BY v.cincode, "
                              "v.cdate, v.regno, r.Roname, v.tariff, v.ltax, v.eb, v.disc, v.orgtariff"),
         {d, d}},
        {QStringLiteral("SELECT v.cincode, v.regno, r.Roname AS roname, 0 AS tariff, 0 AS ltax, 0 AS ebed, ") + sums
             + QStringLiteral("v.tariff AS src, v.orgtariff AS org FROM (") + dayCopy
             + QStringLiteral(") INNER JOIN Bill b ON v.cincode = b.regno WHERE ? >= v.cdate AND b.coutdate = ? "
                              "AND b.couttime <= %1 GROUP BY v.cincode, b.coutdate, v.regno, r.Roname, v.tariff, "
                              "v.ltax, v.eb, v.disc, v.orgtariff")
                   .arg(bound),
         {d, d, d}},
        {QStringLiteral("SELECT v.cincode, v.regno, r.Roname AS roname, c.amount AS tariff, v.ltax AS ltax, ") + eb5
             + sums + QStringLiteral("c.amount AS src, v.orgtariff AS org FROM ((") + dayCopy
             + QStringLiteral(") INNER JOIN Bill b ON v.cincode = b.regno) INNER JOIN checkout c ON v.cincode = "
                              "c.regno WHERE c.account = 0 AND c.tcode = 0 AND ? >= v.cdate AND c.cdate = ? AND "
                              "((CASE WHEN b.couttime > %1 THEN 1 ELSE 0 END = 1 AND ? <= b.coutdate) OR "
                              "(CASE WHEN b.couttime > %1 THEN 1 ELSE 0 END = 0 AND ? < b.coutdate)) "
                              "GROUP BY v.cincode, b.coutdate, v.regno, r.Roname, c.amount, v.ltax, v.eb, "
                              "v.disc, v.orgtariff, v.tariff")
                   .arg(bound),
         {}},
    };
    QList<DayIncomeRow> out;
    // Parameters follow the placeholders. For pass 2 these are the charge date, the arrival test
    // and the line date, then each CASE's boundary, where it is a parameter, followed by its date.
    for (int p = 0; p < 3; ++p) {
        QVariantList params = passes[p].params;
        if (p == 1 && !s.boundary.isEmpty())
            params << b;
        if (p == 2) {
            params = {d, d, d};
            if (!s.boundary.isEmpty())
                params << b;
            params << d;
            if (!s.boundary.isEmpty())
                params << b;
            params << d;
        }
        // Three outer selects stack the tax as the taxRule test works it by hand: taxtariff from
        // the threshold test, stax from taxtariff, then each cess from stax, all 0 once taxtariff
        // is 0.
        const QString base = s.x ? QStringLiteral("(tariff + ebed)") : QStringLiteral("tariff");
        const QString compared = s.t ? QStringLiteral("org") : (s.x ? QStringLiteral("(src + ebed)") : QStringLiteral("src"));
        const QString level2 = QStringLiteral("SELECT l1.*, CASE WHEN %1 >= %2 THEN ((%3 * %4) / 100) ELSE 0 END "
                                              "AS taxtariff FROM (%5) l1")
                                   .arg(compared, NumText(k.minAmount), base, NumText(k.taxablePercent), passes[p].sql);
        const QString level3 = QStringLiteral("SELECT l2.*, CASE WHEN taxtariff = 0 THEN 0 ELSE ((taxtariff * %1) / "
                                              "100) END AS stax FROM (%2) l2")
                                   .arg(NumText(k.taxPercent), level2);
        auto cess = [&](double c) {
            const QString y = QStringLiteral("((stax * %1) / 100)").arg(NumText(c));
            if (!s.r)
                return QStringLiteral("CASE WHEN taxtariff = 0 THEN 0 ELSE %1 END").arg(y);
            // A whole cess is kept and any other is floored after adding 1, so 1.2 becomes 2.
            return QStringLiteral("CASE WHEN taxtariff = 0 THEN 0 WHEN %1 = %2 THEN %2 ELSE %3 END")
                .arg(floorOf.arg(y), y, floorOf.arg(QStringLiteral("(%1 + 1)").arg(y)));
        };
        const QString level4 = QStringLiteral("SELECT l3.*, %1 AS edcess, %2 AS hedcess FROM (%3) l3")
                                   .arg(cess(k.eduCessPercent), cess(k.higherCessPercent), level3);
        DbError e;
        auto rs = conn.query(level4, params, &e);
        if (!rs) {
            qWarning() << e.description << level4;
            return {};
        }
        for (bool ok = rs->moveFirst(); ok && !rs->eof(); ok = rs->moveNext()) {
            DayIncomeRow r;
            r.cincode = rs->value("cincode").toLongLong();
            r.cdate = day;
            r.regno = rs->value("regno").toString();
            r.roname = rs->value("roname").toString();
            auto n = [&](const char *f) { return rs->value(QString::fromLatin1(f)).toDouble(); };
            r.tariff = n("tariff");
            r.lt = n("ltax");
            r.eb = n("ebed");
            r.tele = n("telamt");
            r.rest = n("restamt");
            r.laundry = n("lauamt");
            r.sundry = n("sunamt");
            r.other = n("othamt");
            r.disc = n("disc");
            r.taxtariff = n("taxtariff");
            r.stax = n("stax");
            r.edcess = n("edcess");
            r.hedcess = n("hedcess");
            // The total is summed here rather than in SQL: every amount and tax except the
            // discount.
            r.totamt = r.tariff + r.lt + r.eb + r.tele + r.rest + r.laundry + r.sundry + r.other + r.stax + r.edcess
                       + r.hedcess;
            out << r;
        }
    }
    return out;
}

// Pairs the two sides by ISO date and stay, whatever order the passes yield; a second row for a
// key is warned about and replaces the first.
QMap<QString, QVariantList> keyed(const QList<DayIncomeRow> &rows)
{
    QMap<QString, QVariantList> out;
    for (const DayIncomeRow &r : rows) {
        const QString key = r.cdate.toString(Qt::ISODate) + QLatin1Char(' ') + QString::number(r.cincode);
        if (out.contains(key))
            qWarning() << "two rows for" << key;
        out.insert(key, DayIncomeValues(r));
    }
    return out;
}

// The twelve amounts of the summaries summed per key in the rows' order,
// as a report summed the kept rows after the build.
using Sums = QMap<QString, QList<double>>;
// Sums in the rows' order, so that the builder-side comparison can be exact; sums taken in another
// order may differ in the last bit.
Sums sumsBy(const QList<DayIncomeRow> &rows, const std::function<QString(const DayIncomeRow &)> &key)
{
    Sums out;
    for (const DayIncomeRow &r : rows) {
        // A new key gets an empty list, which is filled with twelve zeros before the first row is
        // added.
        QList<double> &s = out[key(r)];
        if (s.isEmpty())
            s.fill(0, 12);
        const double v[12] = {r.tariff, r.lt,    r.eb,   r.tele,   r.rest,    r.laundry,
                              r.sundry, r.other, r.stax, r.edcess, r.hedcess, r.totamt};
        for (int i = 0; i < 12; ++i)
            s[i] += v[i];
    }
    return out;
}

// A summary's rows keyed by their first column, the amounts as the twelve
// (the weekday summary's nine amounts and total stand in their places).
Sums summaryRows(const QList<QVariantList> &rows)
{
    Sums out;
    for (const QVariantList &r : rows) {
        QList<double> s;
        for (int c = 1; c < r.size(); ++c)
            s << r.at(c).toDouble();
        // Date keys become ISO text, to match the keys that sumsBy makes.
        const QString key = r.at(0).typeId() == QMetaType::QDate ? r.at(0).toDate().toString(Qt::ISODate)
                                                                : r.at(0).toString();
        out.insert(key, s);
    }
    return out;
}

// The weekday summary's columns of the twelve: tariff .. other, total.
Sums weekdayColumns(Sums sums)
{
    // Keeps indices 0 to 7 and the total at 11, dropping stax, edcess and hedcess to line up with
    // a weekday row's nine amounts.
    for (QList<double> &s : sums)
        s = s.mid(0, 8) + QList<double>{s.at(11)};
    return sums;
}

// Requires the same keys, the same lengths and every amount within 1e-6; used where the
// statements' rows, summed from SQL arithmetic, cannot match bit for bit.
bool near(const Sums &a, const Sums &b)
{
    if (a.keys() != b.keys())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        const QList<double> &o = b.value(it.key());
        if (o.size() != it->size())
            return false;
        for (int i = 0; i < o.size(); ++i)
            if (std::abs(o[i] - it->at(i)) > 1e-6)
                return false;
    }
    return true;
}

} // namespace

class tst_DayIncomeDifferential : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

private slots:
    // The month and the terms are set once for all sixteen rows: M 750, P 50, S 12.36, cesses 2
    // and 1; S 12.36 yields fractional cesses, so the rounding flag matters.
    void initTestCase()
    {
        VELMAR_REQUIRE_TEST_ENGINE();
        env = std::make_unique<TestEnv>();
        env->loginAs(env->makeCompanyDatabase());
        QVERIFY(generateMonth());
        exec("update achead set minamt = 750, rebper = 50, taxper = 12.36 where Accode = -1");
        exec("update achead set taxper = 2 where Accode = -2");
        exec("update achead set taxper = 1 where Accode = -3");
    }
    void cleanupTestCase() { env.reset(); }

    void builderMatchesTheStatements_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("boundary");
        // Bit 0 is T, bit 1 X and bit 2 R, each combination run with no boundary and with 12:00.
        for (int flags = 0; flags < 8; ++flags) {
            for (const QString &boundary : {QString(), QStringLiteral("12:00")}) {
                const QString name = QStringLiteral("T%1 X%2 R%3 %4")
                                         .arg(flags & 1)
                                         .arg((flags >> 1) & 1)
                                         .arg((flags >> 2) & 1)
                                         .arg(boundary.isEmpty() ? QStringLiteral("own check-in time") : boundary);
                QTest::newRow(qPrintable(name)) << flags << boundary;
            }
        }
    }
    void builderMatchesTheStatements()
    {
        QFETCH(int, flags);
        QFETCH(QString, boundary);
        const Setting s{bool(flags & 1), bool(flags & 2), bool(flags & 4), boundary};
        env->writeIni("Options", "TaxOnPublish", s.t ? "1" : "0");
        // X off is written as an empty value, while T and R off are written as 0.
        env->writeIni("Options", "STax_on_ExtBed", s.x ? "1" : "");
        env->writeIni("Options", "Round_STax", s.r ? "1" : "0");
        env->writeIni("Options", "CheckOutTime", boundary);

        DayIncomeBuilder builder(*app().gConn, app().options);
        QVERIFY(builder.prepare());
        QVERIFY(builder.run(march(1), march(31)));
        QList<DayIncomeRow> expected;
        // The statements get the terms the builder read in prepare, so any difference lies in the
        // rule rather than in reading achead.
        for (QDate day = march(1); day <= march(31); day = day.addDays(1))
            expected += sqlDay(day, s, builder.taxTerms());

        const QMap<QString, QVariantList> got = keyed(builder.rows()), want = keyed(expected);
        // Requiring more than 200 rows keeps the test from passing on two sides that both yield
        // almost nothing.
        QVERIFY(want.size() > 200);
        QCOMPARE(got.keys(), want.keys());
        for (auto it = want.cbegin(); it != want.cend(); ++it) {
            const QVariantList &g = got.value(it.key());
            // Columns 2 and 3 compare as text; columns 4 to 17 are amounts compared to 1e-6, and a
            // mismatch is reported by its DayIncomeColumns name with both values.
            QCOMPARE(g.at(2).toString(), it.value().at(2).toString());
            QCOMPARE(g.at(3).toString(), it.value().at(3).toString());
            for (int c = 4; c < 18; ++c) {
                if (std::abs(g.at(c).toDouble() - it.value().at(c).toDouble()) > 1e-6)
                    QFAIL(qPrintable(QStringLiteral("%1 %2: %3 against %4")
                                         .arg(it.key(), DayIncomeColumns().at(c), g.at(c).toString(),
                                              it.value().at(c).toString())));
            }
        }

        // The summaries summed as the rows are built equal the kept rows
        // summed after the build, to the last bit, and the statements'
        // rows summed, to the paisa's fraction.
        const QList<DayIncomeRow> kept = builder.rows();
        // kept holds the first run's rows; this second run feeds the summaries through the
        // callback as each row is built.
        DateSummary byDate;
        RoomSummary byRoom;
        WeekdaySummary byWeekday;
        QVERIFY(builder.run(march(1), march(31), [&](const DayIncomeRow &r) {
            byDate.add(r);
            byRoom.add(r);
            byWeekday.add(r);
        }));
        QMap<int, QString> names;
        DbError e;
        QVERIFY(ReadDayNames(*app().gConn, &names, &e));
        const auto date = [](const DayIncomeRow &r) { return r.cdate.toString(Qt::ISODate); };
        const auto room = [](const DayIncomeRow &r) { return r.roname; };
        // Qt numbers Monday 1 to Sunday 7, and % 7 + 1 turns Sunday into 1 and Saturday into 7,
        // the keys of the day names.
        const auto weekday = [&](const DayIncomeRow &r) { return names.value(r.cdate.dayOfWeek() % 7 + 1); };
        QCOMPARE(summaryRows(byDate.rows()), sumsBy(kept, date));
        QCOMPARE(summaryRows(byRoom.rows()), sumsBy(kept, room));
        QCOMPARE(summaryRows(byWeekday.rows(names)), weekdayColumns(sumsBy(kept, weekday)));
        // Every day of March has at least one row, so the date summary has 31.
        QCOMPARE(byDate.rows().size(), 31);
        QVERIFY(near(summaryRows(byDate.rows()), sumsBy(expected, date)));
        QVERIFY(near(summaryRows(byRoom.rows()), sumsBy(expected, room)));
        QVERIFY(near(summaryRows(byWeekday.rows(names)), weekdayColumns(sumsBy(expected, weekday))));
    }
};

QTEST_MAIN(tst_DayIncomeDifferential)
#include "tst_DayIncomeDifferential.moc"
