/*
 * Sets up the daily transaction report window on the shared report form: a fourteen-column preview
 * over TransReportBuilder's rows, a date range with a time window, and a 'Group Account' check
 * box. The box never changes the query. prepareOutput reads it at every output and shows or
 * suppresses the layout's first group header and footer.
 */
#include "reports/daily/TransReport.h"

#include "convert/Convert.h"
#include "money/Money.h"
#include "report/Report.h"
#include "reports/daily/TransReportBuilder.h"
#include "shell/AppContext.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QLineEdit>

// Initialises the cashSummaryLayouts resource, which the crDailyTransRep.xml path below is read
// from.
static void initTransLayouts() { Q_INIT_RESOURCE(cashSummaryLayouts); }

namespace {

ReportForm::Setup transSetup()
{
    ReportForm::Setup s;
    s.windowName = QStringLiteral("frmDailyTransReport");
    s.title = QStringLiteral("Daily Transaction Report");
    s.gridCaption = s.title;
    s.period = ReportForm::Period::RangeWithTime;
    s.layoutResource = QStringLiteral(":/reports/daily/crDailyTransRep.xml");
    s.initResources = initTransLayouts;
    s.viewerCaption = s.title;
    s.heightTwips = 4500;
    // This col takes shown before width and right-alignment last; the fourteen columns pair by
    // position with TransReportBuilder::columns().
    auto col = [](const char *header, bool shown, int width, bool right, const QString &format = {}) {
        return PreviewColumn{QString::fromLatin1(header), right, width, shown, format};
    };
    s.columns = {col("TransCode", false, 10, true),  col("Date", true, 75, false),
                 col("Time", true, 75, false),       col("CheckinCode", false, 10, true),
                 col("Reg.No.", true, 65, false),    col("Room No", true, 75, false),
                 col("Persons", false, 10, true),    col("Account", true, 125, false),
                 col("Amount", true, 75, true, MaskText(MoneyMask::Amount)),
                 col("Remark", true, 150, false),    col("Duration", true, 75, false),
                 col("Called No.", true, 100, false), col("RBill No.", true, 75, false),
                 col("Status", false, 75, false)};
    return s;
}

} // namespace

frmDailyTransReport::frmDailyTransReport(QWidget *parent) : ReportForm(transSetup(), parent)
{
    m_groupAccount = new QCheckBox(QStringLiteral("Group Account"), this);
    m_groupAccount->setObjectName(QStringLiteral("chkGroupAccount"));
    // Checked at start, so the account groups are shown until the user clears the box.
    m_groupAccount->setChecked(true);
    placeTwips(m_groupAccount, 1400, ownControlsTop() - 60, 2500, 280);
}

std::unique_ptr<ReportBuilder> frmDailyTransReport::makeBuilder(const ReportPeriod &)
{
    return std::make_unique<TransReportBuilder>(*app().gConn);
}

void frmDailyTransReport::prepareOutput(Report &report)
{
    // Read afresh at every output, reused rows included.
    const bool grouped = m_groupAccount->isChecked();
    // The header and footer follow the same box, so one is never shown without the other.
    report.layout().setSectionSuppressed(QStringLiteral("GroupHeader1"), !grouped);
    report.layout().setSectionSuppressed(QStringLiteral("GroupFooter1"), !grouped);
}
