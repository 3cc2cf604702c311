#include "IncomeReports.h"

#include "AppContext.h"
#include "Convert.h"
#include "DayIncomeBuilder.h"
#include "ErrorBox.h"
#include "Money.h"
#include "RecordSet.h"
#include "Report.h"
#include "Twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <functional>
#include <cmath>
#include <limits>

static void initIncomeLayouts() { Q_INIT_RESOURCE(incomeLayouts); }

namespace {

const QString kMoney = MaskText(MoneyMask::Amount);

void showBuildError(const DbError &e)
{
    ShowErrorBox(e.number, QStringLiteral("   "), e.description);
}

// Prepares and runs the builder over the period, each row into `sink`;
// false after its box.
bool buildDays(DayIncomeBuilder &builder, const QDate &first, const QDate &last, const DayIncomeBuilder::Sink &sink)
{
    const bool prepared = builder.prepare();
    for (const DbError &w : builder.warnings())
        showBuildError(w);
    if (!prepared || !builder.run(first, last, sink)) {
        showBuildError(builder.error());
        return false;
    }
    return true;
}

PreviewColumn money(const QString &header) { return {header, true, 75, true, kMoney}; }

QList<PreviewColumn> summaryColumns(const QString &first, bool withTax)
{
    QList<PreviewColumn> cols{{first, false, 75, true, {}}};
    for (const char *h : {"Tariff", "L.Tax", "E.Bed", "Phone", "Rest.", "Laundry", "Sundry", "Others"})
        cols << money(QString::fromLatin1(h));
    if (withTax) {
        for (const char *h : {"Service Tax", "Ed. Cess", "H.Ed. Cess"})
            cols << money(QString::fromLatin1(h));
    }
    cols << money(QStringLiteral("Total"));
    return cols;
}

ReportForm::Setup rangeSetup(const QString &name, const QString &title, const QString &layout,
                           const QString &viewer, const QList<PreviewColumn> &columns)
{
    ReportForm::Setup s;
    s.windowName = name;
    s.title = title;
    s.gridCaption = title;
    s.period = ReportForm::Period::RangeWithTime;
    s.layoutResource = QStringLiteral(":/reports/income/") + layout + QStringLiteral(".xml");
    s.initResources = initIncomeLayouts;
    s.viewerCaption = viewer;
    s.columns = columns;
    s.heightTwips = 4300;
    return s;
}

ReportForm::Setup dailySetup()
{
    ReportForm::Setup s;
    s.windowName = QStringLiteral("frmDailyReport");
    s.title = QStringLiteral("Daily Income Report");
    s.gridCaption = s.title;
    s.period = ReportForm::Period::Day;
    s.layoutResource = QStringLiteral(":/reports/income/crDailyRep.xml");
    s.initResources = initIncomeLayouts;
    s.viewerCaption = s.title;
    s.heightTwips = 3960;
    auto col = [](const char *h, bool shown, int width, bool right) {
        return PreviewColumn{QString::fromLatin1(h), right, width, shown, right ? kMoney : QString()};
    };
    s.columns = {col("RegCode", false, 10, true), col("Date", true, 75, false),
                 col("Reg.No.", true, 65, false), col("Room No", true, 75, false)};
    s.columns[0].format.clear();
    for (const char *h : {"Tariff", "L.Tax", "E.Bed", "Phone", "Rest.", "Laundry", "Sundry", "Others"})
        s.columns << col(h, true, 75, true);
    s.columns << col("Disc.", false, 75, true);
    for (const char *h : {"Tax Tariff Qty", "S. Tax", "Ed. Tax", "H.Ed. Tax"}) {
        s.columns << col(h, false, 75, true);
        s.columns.last().format.clear();
    }
    s.columns << col("Total", true, 75, true) << col("Service Tax", false, 75, true);
    s.columns[17].format.clear();
    s.columns[18].format.clear();
    return s;
}

std::unique_ptr<RecordSet> rowsOf(const QStringList &columns, const QList<QVariantList> &rows)
{
    return std::make_unique<RecordSet>(columns, rows);
}

} // namespace

// Runs a variant of the builder over the window's period (asking first
// when it spans more than ten years), each row into `sink`; false after
// its box or when the user declined.
static bool buildPeriod(ReportForm &form, DayIncomeBuilder::Variant variant, const DayIncomeBuilder::Sink &sink)
{
    QDate first, last;
    if (!form.period(&first, &last) || !form.confirmPeriodLength(first, last))
        return false;
    DayIncomeBuilder builder(*app().gConn, variant);
    return buildDays(builder, first, last, sink);
}

// ---- frmDailyReport ---------------------------------------------------

frmDailyReport::frmDailyReport(QWidget *parent) : ReportForm(dailySetup(), parent)
{
    m_checkOutOnly = new QCheckBox(QStringLiteral("Only Check-out"), this);
    m_checkOutOnly->setObjectName(QStringLiteral("chkChOut"));
    placeTwips(m_checkOutOnly, 1400, ownControlsTop() - 60, 2500, 280);
}

bool frmDailyReport::BuildReport(std::unique_ptr<RecordSet> *rows)
{
    QDate day, last;
    if (!period(&day, &last))
        return false;
    if (!m_checkOutOnly->isChecked()) {
        QList<DayIncomeRow> days;
        DayIncomeBuilder builder(*app().gConn, DayIncomeBuilder::Variant::DailyReport);
        if (!buildDays(builder, day, day, [&days](const DayIncomeRow &r) { days.append(r); }))
            return false;
        *rows = rowsOf(DailyReportColumns(), DailyReportRows(days));
        return true;
    }
    // The day's bills by stay, summed by kind.
    Connection &conn = *app().gConn;
    const QString tariffLine = RoomLineCondition(QStringLiteral("c"));
    auto sumOf = [](const QString &condition) {
        return QStringLiteral("SUM(CASE WHEN %1 THEN c.amount ELSE 0 END)").arg(condition);
    };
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
    DbError e;
    auto bills = conn.query(sql, {conn.bindDate(day)}, &e);
    if (!bills) {
        showBuildError(e);
        return false;
    }
    QList<QVariantList> out;
    for (bool ok = bills->moveFirst(); ok && !bills->eof(); ok = bills->moveNext()) {
        double a[11];
        for (int i = 0; i < 11; ++i)
            a[i] = bills->value(3 + i).toDouble();
        // tariff ltax ebed telamt restamt lauamt sunamt othamt | stax edcess hedcess
        const double totamt = a[0] + a[1] + a[2] + a[3] + a[4] + a[5] + a[6] + a[7] + a[8] + a[9] + a[10];
        out << QVariantList{bills->value(0), day, bills->value(1), bills->value(2), a[0], a[1], a[2], a[3],
                            a[4], a[5], a[6], a[7], 0.0, 0.0, a[8], a[9], a[10], totamt, a[8] + a[9] + a[10]};
    }
    *rows = rowsOf(DailyReportColumns(), out);
    return true;
}

// ---- frmDailyIncome ---------------------------------------------------

frmDailyIncome::frmDailyIncome(QWidget *parent)
    : ReportForm(rangeSetup(QStringLiteral("frmDailyIncome"), QStringLiteral("Date wise Summary"),
                           QStringLiteral("crDailySum"), QStringLiteral("Daily Report"),
                           summaryColumns(QStringLiteral("Date"), true)),
                 parent)
{
}

bool frmDailyIncome::BuildReport(std::unique_ptr<RecordSet> *rows)
{
    DateSummary summary;
    if (!buildPeriod(*this, DayIncomeBuilder::Variant::Standard, [&summary](const DayIncomeRow &r) { summary.add(r); }))
        return false;
    *rows = rowsOf(DateSummaryColumns(), summary.rows());
    return true;
}

// ---- frmDayIncome -----------------------------------------------------

frmDayIncome::frmDayIncome(QWidget *parent)
    : ReportForm(
          [] {
              ReportForm::Setup s = rangeSetup(QStringLiteral("frmDayIncome"), QStringLiteral("Day wise Summary"),
                                             QStringLiteral("crDaySum"), QStringLiteral("Day wise Summary"),
                                             summaryColumns(QStringLiteral("Date"), false));
              s.firstColumnHeading = QStringLiteral("Day");
              return s;
          }(),
          parent)
{
}

// The weekday rows of a variant; `beforeSummary` runs between the days and
// the summary's rows.
static bool buildWeekdays(ReportForm &form, DayIncomeBuilder::Variant variant, std::unique_ptr<RecordSet> *rows,
                          const std::function<bool()> &beforeSummary = {})
{
    WeekdaySummary summary;
    if (!buildPeriod(form, variant, [&summary](const DayIncomeRow &r) { summary.add(r); }))
        return false;
    if (beforeSummary && !beforeSummary())
        return false;
    QMap<int, QString> names;
    DbError e;
    if (!ReadDayNames(*app().gConn, &names, &e)) {
        showBuildError(e);
        return false;
    }
    *rows = rowsOf(WeekdaySummaryColumns(), summary.rows(names));
    return true;
}

bool frmDayIncome::BuildReport(std::unique_ptr<RecordSet> *rows)
{
    return buildWeekdays(*this, DayIncomeBuilder::Variant::NoTax, rows);
}

// ---- frmDayChart ------------------------------------------------------

bool ChartTypeOf(const QString &text, int *type)
{
    const double x = RoundHalfEven(Val(text), 0);
    if (!(x >= double(std::numeric_limits<qint32>::min()) && x <= double(std::numeric_limits<qint32>::max())))
        return false;
    *type = int(x);
    return true;
}

frmDayChart::frmDayChart(QWidget *parent)
    : ReportForm(
          [] {
              ReportForm::Setup s = rangeSetup(QStringLiteral("frmDayChart"), QStringLiteral("Day wise Chart"),
                                             QStringLiteral("crDayChart"), QStringLiteral("Daily Report"),
                                             summaryColumns(QStringLiteral("Date"), false));
              s.gridCaption = QStringLiteral("Day wise Summary");
              s.headingTitle = s.gridCaption;
              s.heightTwips = 4700;
              return s;
          }(),
          parent)
{
    auto *label = new QLabel(QStringLiteral("Chart Type"), this);
    label->setObjectName(QStringLiteral("Label9"));
    placeTwips(label, 120, ownControlsTop(), 1260, 260);
    auto *type = new QLineEdit(QStringLiteral("3"), this);
    type->setObjectName(QStringLiteral("txtFields(8)"));
    placeTwips(type, 1400, ownControlsTop() - 30, 800, 300);
}

bool frmDayChart::BuildReport(std::unique_ptr<RecordSet> *rows)
{
    return buildWeekdays(*this, DayIncomeBuilder::Variant::Chart, rows, [this] {
        int type = 0;
        auto *box8 = findChild<QLineEdit *>(QStringLiteral("txtFields(8)"));
        if (!ChartTypeOf(box8 ? box8->text() : QString(), &type)) {
            ShowErrorBox(6, QStringLiteral("   "), QStringLiteral("Overflow"));
            return false;
        }
        layoutObject()->layout().setChartType(QStringLiteral("chtDays"), type);
        layoutObject()->invalidate();
        // The subtitle goes with these rows, as the headings do.
        m_subtitle = QStringLiteral("from ") + box(7)->text() + QStringLiteral(" to ") + box(6)->text();
        return true;
    });
}

void frmDayChart::prepareOutput(Report &report)
{
    report.layout().setChartTitles(QStringLiteral("chtDays"), app().gCompanyName, m_subtitle);
}

// ---- frmRoomIncome ----------------------------------------------------

frmRoomIncome::frmRoomIncome(QWidget *parent)
    : ReportForm(
          [] {
              ReportForm::Setup s = rangeSetup(QStringLiteral("frmRoomIncome"), QStringLiteral("Room wise Summary"),
                                             QStringLiteral("crRoomSum"), QStringLiteral("Room Summary"),
                                             summaryColumns(QStringLiteral("Room"), true));
              s.firstColumnHeading = QStringLiteral("Room");
              return s;
          }(),
          parent)
{
}

bool frmRoomIncome::BuildReport(std::unique_ptr<RecordSet> *rows)
{
    RoomSummary summary;
    if (!buildPeriod(*this, DayIncomeBuilder::Variant::Standard, [&summary](const DayIncomeRow &r) { summary.add(r); }))
        return false;
    *rows = rowsOf(RoomSummaryColumns(), summary.rows());
    return true;
}
