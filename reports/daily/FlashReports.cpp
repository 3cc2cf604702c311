/*
 * Builds the daily flash window on the shared report form. It has a single report day, an added
 * compare-date box that defaults to yesterday, and a "Print Chart" box. makeBuilder turns these
 * inputs into a FlashBuilder. afterBuild copies that builder's compare, month-to-date and room
 * sets into this window. prepareOutput binds those copies beside the day's rows as tables 2 to 4
 * and hides the chart objects unless the box is checked, so it binds whatever the last afterBuild
 * stored, which is empty before any build.
 */
#include "reports/daily/FlashReports.h"

#include "clock/Clock.h"
#include "convert/Convert.h"
#include "db/RecordSet.h"
#include "money/Money.h"
#include "report/Report.h"
#include "shell/AppContext.h"
#include "shell/ErrorBox.h"
#include "shell/SharedProcs.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

// The layout lives in this library's resources.
static void initFlashResources() { Q_INIT_RESOURCE(flashLayouts); }

namespace {

ReportForm::Setup flashSetup()
{
    ReportForm::Setup s;
    s.windowName = QStringLiteral("frmDailyFlash");
    s.title = QStringLiteral("Daily Flash Report");
    s.gridCaption = QStringLiteral("Daily Flash");
    s.period = ReportForm::Period::Day;
    s.layoutResource = QStringLiteral(":/reports/daily/crDailyFlash.xml");
    s.initResources = &initFlashResources;
    s.viewerCaption = QStringLiteral("Daily Flash Report");
    s.heightTwips = 3960;
    const QString money = MaskText(MoneyMask::Amount);
    // There are two plain columns, then ten money columns with the amount mask, then three tax
    // columns without a mask. That makes fifteen, one per day-set column: cdate, roomoc and the
    // thirteen sums.
    s.columns = {{QStringLiteral("Date"), false, 75, true, {}}, {QStringLiteral("Tot. Rooms"), false, 75, true, {}}};
    for (const char *h : {"Tariff", "L.Tax", "E.Bed", "Phone", "Rest.", "Laundry", "Sundry", "Others", "RestCash",
                          "Total"})
        s.columns << PreviewColumn{QString::fromLatin1(h), true, 75, true, money};
    for (const char *h : {"Service Tax", "Ed. Tax", "H. Ed. Tax"})
        s.columns << PreviewColumn{QString::fromLatin1(h), true, 75, false, {}};
    return s;
}

ReportTable reportTableOf(const QString &name, const FlashTable &t)
{
    ReportTable table(name, t.columns);
    table.rows = t.rows;
    return table;
}

} // namespace

frmDailyFlash::frmDailyFlash(QWidget *parent) : ReportForm(flashSetup(), parent)
{
    auto *label = new QLabel(QStringLiteral("Compare Dt."), this);
    label->setObjectName(QStringLiteral("lblCompare"));
    // Positions and sizes are in twips. The compare box takes the first box's font and follows it
    // in tab order.
    placeTwips(label, 2800, 650, 1260, 260);
    m_compare = new QLineEdit(this);
    m_compare->setObjectName(QStringLiteral("txtFields(5)"));
    m_compare->setFont(firstBox()->font());
    placeTwips(m_compare, 4080, 620, 1300, 300);
    setTabOrder(firstBox(), m_compare);
    const QDate today = ReportForm::today();
    // The default compare day is the day before the form's today.
    m_compare->setText(FormatDate(today.addDays(-1)));

    m_chart = new QCheckBox(QStringLiteral("Print Chart"), this);
    m_chart->setObjectName(QStringLiteral("Check2"));
    m_chart->setFont(firstBox()->font());
    placeTwips(m_chart, 1400, ownControlsTop() - 60, 2500, 280);
}

std::unique_ptr<ReportBuilder> frmDailyFlash::makeBuilder(const ReportPeriod &period)
{
    FlashBuilder::Options o;
    // The run-at-once period's last day is the compare day.
    if (period.runAtOnce) {
        o.compareDate = period.last;
    } else {
        o.compareDate = DateFromText(m_compare->text());
        // Compare text that does not parse as a date shows an error box and returns no builder.
        if (!o.compareDate.isValid()) {
            ShowErrorBox(NotADateText(m_compare->text(), QStringLiteral("Compare Dt.")));
            return nullptr;
        }
    }
    // The flash reads the first two restaurant databases.
    o.restaurants = ReadRestaurantConnections().mid(0, 2);
    o.programDir = app().programDir;
    // With fewer than two restaurant connections the list is shorter, and FlashBuilder notes each
    // missing one as a notice instead of failing.
    return std::make_unique<FlashBuilder>(*app().gConn, app().options, o);
}

bool frmDailyFlash::afterBuild(ReportBuilder &builder, RecordSet &)
{
    // This window's own builder (makeBuilder).
    const auto &flash = static_cast<const FlashBuilder &>(builder);
    // Only the other three sets are kept here. The day set is not copied.
    m_compareRows = flash.compare();
    m_monthRows = flash.month();
    m_roomRows = flash.rooms();
    return true;
}

void frmDailyFlash::prepareOutput(Report &report)
{
    // Table 1 holds the day's rows; the compare day, the month to date and
    // the rooms of the same build follow as tables 2 to 4.
    ReportData data = report.data();
    // The names run opposite to the indexes: table 2 is gRs4 (compare day), table 3 is gRs3 (month
    // to date) and table 4 is gRs2 (rooms).
    data.setTable(2, reportTableOf(QStringLiteral("gRs4"), m_compareRows));
    data.setTable(3, reportTableOf(QStringLiteral("gRs3"), m_monthRows));
    data.setTable(4, reportTableOf(QStringLiteral("gRs2"), m_roomRows));
    report.setData(data);

    const bool chart = m_chart->isChecked();
    ReportLayout &layout = report.layout();
    // All four chart objects follow the box on each output, so unchecking it suppresses them and
    // checking it shows them again.
    for (const char *name : {"chtDay", "chtMonth", "txtChartDay", "txtChartMonth"})
        layout.setObjectSuppressed(QString::fromLatin1(name), !chart);
}
