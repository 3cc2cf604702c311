/*
 * Runs the income reports. With the check-out-only flag, the daily report sums the day's bills per
 * stay straight from the checkout lines. Every other run prepares a DayIncomeBuilder of the
 * report's variant, feeds its rows through a sink into the one summary the report needs, and turns
 * that summary into columns and rows. Both paths leave their result in m_columns and m_rows, which
 * takeRows wraps in a RecordSet.
 */
#include "reports/income/IncomeReportBuilder.h"

#include "db/RecordSet.h"
#include "reports/income/DayIncomeBuilder.h"

#include <QMap>

namespace {

// DateSummary and RoomSummary fall through to Standard, and with no default case any Report value
// without its own case gets Standard as well.
DayIncomeBuilder::Variant variantOf(IncomeReportBuilder::Report report)
{
    switch (report) {
    case IncomeReportBuilder::Report::DailyReport:
        return DayIncomeBuilder::Variant::DailyReport;
    case IncomeReportBuilder::Report::WeekdaySummary:
        return DayIncomeBuilder::Variant::NoTax;
    case IncomeReportBuilder::Report::WeekdayChart:
        return DayIncomeBuilder::Variant::Chart;
    case IncomeReportBuilder::Report::DateSummary:
    case IncomeReportBuilder::Report::RoomSummary:
        break;
    }
    return DayIncomeBuilder::Variant::Standard;
}

} // namespace

IncomeReportBuilder::IncomeReportBuilder(const Connection &connection, const HotelOptions &options, Report report)
    : m_conn(connection), m_options(options), m_report(report)
{
}

std::unique_ptr<RecordSet> IncomeReportBuilder::takeRows()
{
    return std::make_unique<RecordSet>(m_columns, m_rows);
}

bool IncomeReportBuilder::run(const ReportPeriod &period)
{
    // Cleared first so a rerun keeps no rows, error or notice of a former run.
    m_columns.clear();
    m_rows.clear();
    m_error = DbError();
    m_notices.clear();
    // The daily income report covers one day.
    const bool oneDay = m_report == Report::DailyReport;
    if (oneDay && m_checkOutOnly)
        return runBills(period.first);

    DayIncomeBuilder days(m_conn, m_options, variantOf(m_report));
    const bool prepared = days.prepare();
    // Copied before prepared is tested, so a missing tax row's notice survives even when the run
    // then fails.
    for (const DbError &w : days.warnings())
        m_notices << QString::number(w.number) + QStringLiteral("   ") + w.description;
    QList<DayIncomeRow> kept;
    DateSummary byDate;
    RoomSummary byRoom;
    WeekdaySummary byWeekday;
    // Only the aggregator of this report is filled. The lambdas capture locals by reference, and
    // those locals outlive days.run below.
    DayIncomeBuilder::Sink sink;
    switch (m_report) {
    case Report::DailyReport:
        sink = [&kept](const DayIncomeRow &r) { kept.append(r); };
        break;
    case Report::DateSummary:
        sink = [&byDate](const DayIncomeRow &r) { byDate.add(r); };
        break;
    case Report::RoomSummary:
        sink = [&byRoom](const DayIncomeRow &r) { byRoom.add(r); };
        break;
    case Report::WeekdaySummary:
    case Report::WeekdayChart:
        sink = [&byWeekday](const DayIncomeRow &r) { byWeekday.add(r); };
        break;
    }
    // A failed prepare skips the run, and either way the builder's error becomes the report's. The
    // daily report builds only its first day.
    if (!prepared || !days.run(period.first, oneDay ? period.first : period.last, sink)) {
        m_error = days.error();
        return false;
    }
    switch (m_report) {
    case Report::DailyReport:
        m_columns = DailyReportColumns();
        m_rows = DailyReportRows(kept);
        break;
    case Report::DateSummary:
        m_columns = DateSummaryColumns();
        m_rows = byDate.rows();
        break;
    case Report::RoomSummary:
        m_columns = RoomSummaryColumns();
        m_rows = byRoom.rows();
        break;
    case Report::WeekdaySummary:
    case Report::WeekdayChart: {
        QMap<int, QString> names;
        // The day names are read after the build, so a failing dname read discards the whole build
        // and m_rows stays empty.
        if (!ReadDayNames(m_conn, &names, &m_error))
            return false;
        m_columns = WeekdaySummaryColumns();
        m_rows = byWeekday.rows(names);
        break;
    }
    }
    return true;
}

bool IncomeReportBuilder::runBills(const QDate &day)
{
    // Each amount is a conditional sum over a stay's checkout lines of the day: the room line for
    // the tariff, account 5 for the extra bed, accounts 1 to 4 for phone, restaurant, laundry and
    // sundry, accounts above 5 for others, and -1, -2, -3 for the service tax and its two cesses.
    const QString tariffLine = RoomLineCondition(QStringLiteral("c"));
    auto sumOf = [](const QString &condition) {
        return QStringLiteral("SUM(CASE WHEN %1 THEN c.amount ELSE 0 END)").arg(condition);
    };
    // The first arg call fills %1 to %9, and the second fills %10.
    const QString sql =
        QStringLiteral("SELECT v.cincode, v.regno, r.Roname, %1, SUM(c.lt), %2, %3, %4, %5, %6, %7, %8, %9, %10 "
                       "FROM (viewcheckin v INNER JOIN roommast r ON v.RoomNo = r.Rocode) "
                       "INNER JOIN checkout c ON v.cincode = c.regno WHERE c.coutdate = ? "
                       "GROUP BY v.cincode, v.regno, r.Roname ORDER BY v.cincode, v.regno")
            .arg(sumOf(tariffLine), sumOf(QStringLiteral("c.account = 5")), sumOf(QStringLiteral("c.account = 1")),
                 sumOf(QStringLiteral("c.account = 2")), sumOf(QStringLiteral("c.account = 3")),
                 sumOf(QStringLiteral("c.account = 4")), sumOf(QStringLiteral("c.account > 5")),
                 sumOf(QStringLiteral("c.account = -1")), sumOf(QStringLiteral("c.account = -2")))
            .arg(sumOf(QStringLiteral("c.account = -3")));
    // The inner joins keep only stays with a checkout line dated that day, one row per stay.
    auto bills = m_conn.query(sql, {m_conn.bindDate(day)}, &m_error);
    if (!bills)
        return false;
    for (bool ok = bills->moveFirst(); ok && !bills->eof(); ok = bills->moveNext()) {
        double a[11];
        for (int i = 0; i < 11; ++i)
            a[i] = bills->value(3 + i).toDouble();
        // tariff ltax ebed telamt restamt lauamt sunamt othamt | stax edcess hedcess
        const double totamt = a[0] + a[1] + a[2] + a[3] + a[4] + a[5] + a[6] + a[7] + a[8] + a[9] + a[10];
        // These are the 19 daily report columns, with discount and tax tariff at 0. totamt adds
        // all eleven sums, taxes included, and the last column adds the three taxes: tariff 1000,
        // luxury tax 100, service tax 50 and cesses 1 and 0.5 give 1151.5 and 51.5.
        m_rows << QVariantList{bills->value(0), day, bills->value(1), bills->value(2), a[0], a[1], a[2], a[3],
                               a[4], a[5], a[6], a[7], 0.0, 0.0, a[8], a[9], a[10], totamt, a[8] + a[9] + a[10]};
    }
    m_columns = DailyReportColumns();
    return true;
}
