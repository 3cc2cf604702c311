// The report builders that read only their period's rows, over a generated
// hotel of eight weeks: a month's rows are the rows of the whole range that
// fall in the month (the stays, bills and receipts of the month's first and
// last day, and of the days just outside it, are there to be lost), and
// what they read for a bill agrees with the whole history (the due of
// PendingBills, the sum of the stay's bill lines).

#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "fixtures/PgServer.h"
#include "fixtures/TestEnv.h"
#include "reports/daily/FlashBuilder.h"
#include "reports/daily/FrontOfficeBuilders.h"
#include "reports/income/DayIncomeBuilder.h"
#include "reports/income/IncomeReportBuilder.h"
#include "reports/registers/OutstandingBillsBuilder.h"

#include <QProcess>
#include <QSet>
#include <QTest>
#include <cmath>

namespace {

const QDate First(2026, 2, 1), Last(2026, 2, 28);
const QDate Start(2026, 1, 12), End(2026, 3, 8);  // the generated days

QString cell(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("-");
    switch (v.metaType().id()) {
    case QMetaType::Double:
        // Sums of the same lines in another order may differ in the last bits.
        return QString::number(v.toDouble(), 'f', 6);
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    default:
        return v.toString();
    }
}

QString line(const QVariantList &row)
{
    QStringList cells;
    for (const QVariant &v : row)
        cells << cell(v);
    return cells.join(QLatin1Char('|'));
}

QStringList lines(const QList<QVariantList> &rows)
{
    QStringList out;
    for (const QVariantList &r : rows)
        out << line(r);
    return out;
}

// The rows whose date in `column` lies from `first` to `last`, in their order.
QList<QVariantList> within(const QList<QVariantList> &rows, int column, const QDate &first, const QDate &last)
{
    QList<QVariantList> out;
    for (const QVariantList &r : rows) {
        const QDate d = r.at(column).toDate();
        if (d >= first && d <= last)
            out << r;
    }
    return out;
}

// The days of `column` that the rows hold.
QSet<QDate> days(const QList<QVariantList> &rows, int column)
{
    QSet<QDate> out;
    for (const QVariantList &r : rows)
        out.insert(r.at(column).toDate());
    return out;
}

// The whole range holds rows on the month's first and last day and on the
// days just outside it, so a month run that loses or gains them is caught.
bool coversBoundaries(const QList<QVariantList> &rows, int column, QString *missing)
{
    const QSet<QDate> d = days(rows, column);
    for (const QDate &day : {First.addDays(-1), First, Last, Last.addDays(1)})
        if (!d.contains(day)) {
            *missing = day.toString(Qt::ISODate);
            return false;
        }
    return true;
}

template <class Builder> QList<QVariantList> rowsOf(Builder &b, const QDate &first, const QDate &last)
{
    if (!b.run(ReportPeriod{first, last})) {
        qWarning("%s", qPrintable(b.error().description));
        return {};
    }
    return b.takeRows()->rows();
}

// The flash's sums of one set (restaurants aside) from the income rows of
// its days: rooms occupied (a row with a tariff), then tariff, lt, eb, tele,
// rest, laundry, sundry, other, restaurant cash (0), total, stax and cesses.
QVariantList flashSums(const QList<DayIncomeRow> &rows)
{
    int roomoc = 0;
    double s[13] = {};
    for (const DayIncomeRow &r : rows) {
        roomoc += r.tariff != 0;
        const double v[13] = {r.tariff, r.lt,  r.eb,     r.tele, r.rest,   r.laundry, r.sundry,
                              r.other,  0,     r.totamt, r.stax, r.edcess, r.hedcess};
        for (int i = 0; i < 13; ++i)
            s[i] += v[i];
    }
    QVariantList out{roomoc};
    for (double x : s)
        out << x;
    return out;
}

} // namespace

class TestBenchPeriods : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

    Connection &conn() { return *app().gConn; }

private slots:
    void initTestCase()
    {
        VELMAR_REQUIRE_TEST_ENGINE();
        env = std::make_unique<TestEnv>();
        QString target = env->path(QStringLiteral("hotel.mdb"));
        if (env->onPostgres()) {
            QString error;
            target = PgServer::instance().createDatabase(&error);
            QVERIFY2(!target.isEmpty(), qPrintable(error));
        }
        // Eight weeks around February; the options generate writes (the day
        // boundary, the room freed at check-out) go into this program's
        // settings, which the builders read.
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(VELMAR_BENCH),
                {QStringLiteral("generate"), QStringLiteral("--rooms"), QStringLiteral("40"), QStringLiteral("--days"),
                 QString::number(Start.daysTo(End) + 1), QStringLiteral("--seed"), QStringLiteral("7"),
                 QStringLiteral("--start"), Start.toString(Qt::ISODate), QStringLiteral("--option"),
                 QStringLiteral("LastDayHours=5"), QStringLiteral("--program"), env->dir(), target});
        QVERIFY(p.waitForFinished(240000));
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAll().constData());
        env->loginAs(target);
    }
    void cleanupTestCase() { env.reset(); }

    // Every variant of the day-by-day income build: a day's rows are the
    // same whatever period they are built in (open stays, departures and
    // billed days of bills made after the month).
    void dayIncomeOfTheMonth_data()
    {
        QTest::addColumn<int>("variant");
        QTest::newRow("standard") << int(DayIncomeBuilder::Variant::Standard);
        QTest::newRow("daily report") << int(DayIncomeBuilder::Variant::DailyReport);
        QTest::newRow("no tax") << int(DayIncomeBuilder::Variant::NoTax);
        QTest::newRow("chart") << int(DayIncomeBuilder::Variant::Chart);
    }
    void dayIncomeOfTheMonth()
    {
        QFETCH(int, variant);
        DayIncomeBuilder b(conn(), app().options, DayIncomeBuilder::Variant(variant));
        QVERIFY2(b.prepare(), qPrintable(b.error().description));
        const auto values = [](const QList<DayIncomeRow> &rows) {
            QList<QVariantList> out;
            for (const DayIncomeRow &r : rows)
                out << (DayIncomeValues(r) << int(r.pass));
            return out;
        };
        QVERIFY2(b.run(Start, End), qPrintable(b.error().description));
        const QList<QVariantList> whole = values(b.rows());
        QString missing;
        QVERIFY2(coversBoundaries(whole, 1, &missing), qPrintable(missing));
        // Departures and billed days both on the month's edges.
        for (const DayIncomeRow::Pass pass : {DayIncomeRow::Departure, DayIncomeRow::BilledDay}) {
            QList<QVariantList> ofPass;
            for (const QVariantList &r : whole)
                if (r.last().toInt() == int(pass))
                    ofPass << r;
            QVERIFY2(coversBoundaries(ofPass, 1, &missing), qPrintable(QString::number(pass) + ' ' + missing));
        }
        QVERIFY2(b.run(First, Last), qPrintable(b.error().description));
        QCOMPARE(lines(values(b.rows())), lines(within(whole, 1, First, Last)));
        // One day alone: the month's first and last.
        for (const QDate &day : {First, Last}) {
            QVERIFY2(b.run(day, day), qPrintable(b.error().description));
            QCOMPARE(lines(values(b.rows())), lines(within(whole, 1, day, day)));
        }
    }

    // The daily income report of a day and the date-wise summary of the month
    // as their windows run them.
    void incomeReports()
    {
        IncomeReportBuilder daily(conn(), app().options, IncomeReportBuilder::Report::DailyReport);
        IncomeReportBuilder dates(conn(), app().options, IncomeReportBuilder::Report::DateSummary);
        const QList<QVariantList> allDates = rowsOf(dates, Start, End);
        QString missing;
        QVERIFY2(coversBoundaries(allDates, 0, &missing), qPrintable(missing));
        QCOMPARE(lines(rowsOf(dates, First, Last)), lines(within(allDates, 0, First, Last)));
        DayIncomeBuilder days(conn(), app().options, DayIncomeBuilder::Variant::DailyReport);
        QVERIFY2(days.prepare() && days.run(Start, End), qPrintable(days.error().description));
        for (const QDate &day : {First, Last}) {
            QList<DayIncomeRow> ofDay;
            for (const DayIncomeRow &r : days.rows())
                if (r.cdate == day)
                    ofDay << r;
            QVERIFY(!ofDay.isEmpty());
            QCOMPARE(lines(rowsOf(daily, day, day)), lines(DailyReportRows(ofDay)));
        }
    }

    // The flash: the report day, the compare day and the month to date as
    // the income build gives them day by day, whether the compare day shares
    // the month's build (the day before, after, the last of the month
    // before) or not.
    void flash_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QDate>("compare");
        QTest::newRow("the day before") << Last << Last.addDays(-1);
        QTest::newRow("the day after") << QDate(2026, 2, 10) << QDate(2026, 2, 11);
        QTest::newRow("the first, the last of the month before") << First << First.addDays(-1);
        QTest::newRow("a day of another month") << Last << QDate(2026, 1, 25);
        QTest::newRow("a day after the report day's month") << Last << QDate(2026, 3, 5);
    }
    void flash()
    {
        QFETCH(QDate, day);
        QFETCH(QDate, compare);
        DayIncomeBuilder income(conn(), app().options, DayIncomeBuilder::Variant::Standard);
        QVERIFY2(income.prepare(), qPrintable(income.error().description));
        const auto sums = [&](const QDate &a, const QDate &b) {
            return income.run(a, b) ? flashSums(income.rows()) : QVariantList{};
        };
        FlashBuilder::Options o;
        o.compareDate = compare;
        FlashBuilder b(conn(), app().options, o);
        QVERIFY2(b.run(ReportPeriod{day, day}), qPrintable(b.error().description));
        QCOMPARE(b.day().rows.size(), 1);
        QCOMPARE(b.compare().rows.size(), 1);
        QCOMPARE(line(b.day().rows.at(0)), line(QVariantList{day} + sums(day, day)));
        QCOMPARE(line(b.compare().rows.at(0)), line(QVariantList{compare} + sums(compare, compare)));
        QCOMPARE(line(b.month().rows.at(0)), line(sums(QDate(day.year(), day.month(), 1), day)));
    }

    // The outstanding bills: the month's bills of the whole range's, and the
    // pending ones those whose stay PendingBills shows with more than 1 due.
    void outstandingBills()
    {
        OutstandingBillsBuilder every(conn(), 0, true);
        const QList<QVariantList> all = rowsOf(every, Start, End);
        QString missing;
        QVERIFY2(coversBoundaries(all, 1, &missing), qPrintable(missing));
        const QList<QVariantList> month = within(all, 1, First, Last);
        QCOMPARE(lines(rowsOf(every, First, Last)), lines(month));

        QSet<qint64> due;
        for (const QVariantList &r : conn().query(QStringLiteral("SELECT RegNo FROM PendingBills WHERE xDueAmount > 1"))->rows())
            due.insert(r.at(0).toLongLong());
        QList<QVariantList> pending;
        for (const QVariantList &r : month)
            if (due.contains(r.at(0).toLongLong()))
                pending << r;
        // Both kinds are in the month: bills still due and bills settled.
        QVERIFY(!pending.isEmpty());
        QVERIFY(pending.size() < month.size());
        OutstandingBillsBuilder b(conn(), 0, false);
        QCOMPARE(lines(rowsOf(b, First, Last)), lines(pending));
        for (const QDate &day : {First, Last}) {
            QList<QVariantList> ofDay;
            for (const QVariantList &r : within(pending, 1, day, day))
                ofDay << r;
            QCOMPARE(lines(rowsOf(b, day, day)), lines(ofDay));
        }
    }

    // The receipt report: the month's receipts of the whole range's, each
    // with the sum of every line of its stay's bill.
    void receipts()
    {
        ReceiptReportBuilder b(conn());
        const QList<QVariantList> all = rowsOf(b, Start, End);
        QString missing;
        QVERIFY2(coversBoundaries(all, 1, &missing), qPrintable(missing));
        QCOMPARE(lines(rowsOf(b, First, Last)), lines(within(all, 1, First, Last)));
        int billed = 0;
        for (const QVariantList &r : all) {
            const QVariant lines = conn().scalar(QStringLiteral("SELECT SUM(amount) FROM checkout WHERE regno = ?"),
                                                 {r.at(3).isNull() ? QVariant(-1) : r.at(3)});
            QCOMPARE(cell(r.at(8)), cell(lines.isNull() ? QVariant() : QVariant(lines.toDouble())));
            billed += !lines.isNull();
        }
        QVERIFY(billed > 0);
        ReceiptReportBuilder withStay(conn(), ReceiptReportBuilder::Refs::WithStay);
        QList<QVariantList> ofStays;
        for (const QVariantList &r : within(all, 1, First, Last))
            if (!r.at(3).isNull() && r.at(3).toLongLong() != 0)
                ofStays << r;
        QCOMPARE(lines(rowsOf(withStay, First, Last)), lines(ofStays));
    }
};

QTEST_MAIN(TestBenchPeriods)
#include "tst_bench_periods.moc"
