/*
 * Sets up the five income report windows on ReportForm. Each constructor passes a Setup with its
 * title, period kind, layout resource and preview columns, and each makeBuilder returns an
 * IncomeReportBuilder for the matching report over the application's connection and options. The
 * daily report adds a check-out-only box that switches to the bills path. The chart adds a
 * chart-type field: afterBuild checks it and writes it into the layout, and also stores a subtitle
 * that prepareOutput sets as the chart's titles.
 */
#include "reports/income/IncomeReports.h"

#include "convert/Convert.h"
#include "db/RecordSet.h"
#include "money/Money.h"
#include "report/Report.h"
#include "reports/income/IncomeReportBuilder.h"
#include "shell/AppContext.h"
#include "shell/ErrorBox.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <limits>

// Kept outside the anonymous namespace, since Q_INIT_RESOURCE must not be used inside a namespace;
// each Setup hands it over as initResources.
static void initIncomeLayouts() { Q_INIT_RESOURCE(incomeLayouts); }

namespace {

const QString kMoney = MaskText(MoneyMask::Amount);

// The fields run heading, right-aligned, width, shown, format, so this column is right-aligned, 75
// wide, shown and in the money mask.
PreviewColumn money(const QString &header) { return {header, true, 75, true, kMoney}; }

// The first column is left-aligned with no format. Eight amounts follow, then the three taxes when
// withTax, then the total: 13 columns with tax and 10 without, matching the date/room and weekday
// summaries.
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

// A period report over the day-by-day income: its time boxes only go into
// the headings, and a period of more than ten years is asked about first.
ReportForm::Setup rangeSetup(const QString &name, const QString &title, const QString &layout,
                           const QString &viewer, const QList<PreviewColumn> &columns)
{
    ReportForm::Setup s;
    s.windowName = name;
    s.title = title;
    s.gridCaption = title;
    s.period = ReportForm::Period::RangeWithTime;
    // The times go only into the headings, in line with the builders, which ignore the time
    // window.
    s.timeWindowLimits = false;
    s.confirmLongPeriod = true;
    // For example, layout crDaySum gives :/reports/income/crDaySum.xml.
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
    // The right flag picks both the alignment and the money mask, so right-aligned columns that
    // are not money have the mask cleared afterwards.
    auto col = [](const char *h, bool shown, int width, bool right) {
        return PreviewColumn{QString::fromLatin1(h), right, width, shown, right ? kMoney : QString()};
    };
    s.columns = {col("RegCode", false, 10, true), col("Date", true, 75, false),
                 col("Reg.No.", true, 65, false), col("Room No", true, 75, false)};
    // RegCode is a hidden stay key 10 wide, not an amount.
    s.columns[0].format.clear();
    for (const char *h : {"Tariff", "L.Tax", "E.Bed", "Phone", "Rest.", "Laundry", "Sundry", "Others"})
        s.columns << col(h, true, 75, true);
    s.columns << col("Disc.", false, 75, true);
    for (const char *h : {"Tax Tariff Qty", "S. Tax", "Ed. Tax", "H.Ed. Tax"}) {
        s.columns << col(h, false, 75, true);
        s.columns.last().format.clear();
    }
    s.columns << col("Total", true, 75, true) << col("Service Tax", false, 75, true);
    // Index 17 is Total and 18 is Service Tax, coming after RegCode, Date, Reg.No., Room No, eight
    // amounts, Disc. and four tax columns; both lose the money mask.
    s.columns[17].format.clear();
    s.columns[18].format.clear();
    return s;
}

std::unique_ptr<ReportBuilder> incomeBuilder(IncomeReportBuilder::Report report)
{
    return std::make_unique<IncomeReportBuilder>(*app().gConn, app().options, report);
}

} // namespace

// ---- frmDailyReport ---------------------------------------------------

frmDailyReport::frmDailyReport(QWidget *parent) : ReportForm(dailySetup(), parent)
{
    m_checkOutOnly = new QCheckBox(QStringLiteral("Only Check-out"), this);
    m_checkOutOnly->setObjectName(QStringLiteral("chkChOut"));
    placeTwips(m_checkOutOnly, 1400, ownControlsTop() - 60, 2500, 280);
}

std::unique_ptr<ReportBuilder> frmDailyReport::makeBuilder(const ReportPeriod &)
{
    auto builder = std::make_unique<IncomeReportBuilder>(*app().gConn, app().options,
                                                         IncomeReportBuilder::Report::DailyReport);
    // Read at each build, so toggling the box between runs switches between the income rows and
    // the day's bills by stay.
    builder->setCheckOutOnly(m_checkOutOnly->isChecked());
    return builder;
}

// ---- frmDailyIncome ---------------------------------------------------

frmDailyIncome::frmDailyIncome(QWidget *parent)
    : ReportForm(rangeSetup(QStringLiteral("frmDailyIncome"), QStringLiteral("Date wise Summary"),
                           QStringLiteral("crDailySum"), QStringLiteral("Daily Report"),
                           summaryColumns(QStringLiteral("Date"), true)),
                 parent)
{
}

std::unique_ptr<ReportBuilder> frmDailyIncome::makeBuilder(const ReportPeriod &)
{
    return incomeBuilder(IncomeReportBuilder::Report::DateSummary);
}

// ---- frmDayIncome -----------------------------------------------------

frmDayIncome::frmDayIncome(QWidget *parent)
    : ReportForm(
          [] {
              ReportForm::Setup s = rangeSetup(QStringLiteral("frmDayIncome"), QStringLiteral("Day wise Summary"),
                                             QStringLiteral("crDaySum"), QStringLiteral("Day wise Summary"),
                                             summaryColumns(QStringLiteral("Date"), false));
              // Replaces the Date heading that summaryColumns gave the first column.
              s.firstColumnHeading = QStringLiteral("Day");
              return s;
          }(),
          parent)
{
}

std::unique_ptr<ReportBuilder> frmDayIncome::makeBuilder(const ReportPeriod &)
{
    // The NoTax variant has no tax columns, which gives ten columns per weekday.
    return incomeBuilder(IncomeReportBuilder::Report::WeekdaySummary);
}

// ---- frmDayChart ------------------------------------------------------

bool ChartTypeOf(const QString &text, int *type)
{
    // Rounds half to even, so 2.5 gives 2 and 3.5 gives 4.
    const double x = RoundHalfEven(Val(text), 0);
    // The negated range test also rejects NaN, for which both comparisons are false; 3e9 fails the
    // upper bound.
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
    // Defaults to chart type 3, and the text is parsed only in afterBuild.
    m_chartType = new QLineEdit(QStringLiteral("3"), this);
    m_chartType->setObjectName(QStringLiteral("txtFields(8)"));
    placeTwips(m_chartType, 1400, ownControlsTop() - 30, 800, 300);
}

std::unique_ptr<ReportBuilder> frmDayChart::makeBuilder(const ReportPeriod &)
{
    return incomeBuilder(IncomeReportBuilder::Report::WeekdayChart);
}

bool frmDayChart::afterBuild(ReportBuilder &, RecordSet &)
{
    // After the day loop: a chart type out of range ends the build.
    int type = 0;
    // Checked after the rows are built, so an out-of-range type such as 1e10 throws them away with
    // error 6.
    if (!ChartTypeOf(m_chartType->text(), &type)) {
        ShowErrorBox(6, QStringLiteral("   "), QStringLiteral("Overflow"));
        return false;
    }
    // Written at each build, so an edited field takes effect on the next build.
    layoutObject()->layout().setChartType(QStringLiteral("chtDays"), type);
    layoutObject()->invalidate();
    // The subtitle goes with these rows, as the headings do.
    m_subtitle = QStringLiteral("from ") + timeFromText() + QStringLiteral(" to ") + timeToText();
    return true;
}

void frmDayChart::prepareOutput(Report &report)
{
    // m_subtitle is set only in afterBuild after a valid chart type, so the titles carry the times
    // of the last successful build.
    report.layout().setChartTitles(QStringLiteral("chtDays"), app().gCompanyName, m_subtitle);
}

// ---- frmRoomIncome ----------------------------------------------------

frmRoomIncome::frmRoomIncome(QWidget *parent)
    : ReportForm(
          [] {
              ReportForm::Setup s = rangeSetup(QStringLiteral("frmRoomIncome"), QStringLiteral("Room wise Summary"),
                                             QStringLiteral("crRoomSum"), QStringLiteral("Room Summary"),
                                             summaryColumns(QStringLiteral("Room"), true));
              // The room summary keeps the tax columns, 13 per room name.
              s.firstColumnHeading = QStringLiteral("Room");
              return s;
          }(),
          parent)
{
}

std::unique_ptr<ReportBuilder> frmRoomIncome::makeBuilder(const ReportPeriod &)
{
    return incomeBuilder(IncomeReportBuilder::Report::RoomSummary);
}
