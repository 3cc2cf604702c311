/*
 * Sets up the three cash report windows on the report form and gives each one a CashReportBuilder.
 * Shared helpers build the preview columns (sixteen common bill columns plus each report's own), a
 * form setup with a date range and time window, and a builder on the application's connection. The
 * daily cash window adds party radio buttons and an only-discount box, which become the builder
 * options when a run starts. The modify window adds current and archived totals to table 1 before
 * output and pads its e-mail heading. The check window passes the check-out time setting.
 */
#include "reports/daily/CashReports.h"

#include "db/RecordSet.h"
#include "money/Money.h"
#include "report/Report.h"
#include "reports/daily/CashReportBuilder.h"
#include "shell/AppContext.h"
#include "shell/SharedProcs.h"
#include "ui/Twips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

// Kept outside the anonymous namespace because Q_INIT_RESOURCE cannot be used inside a namespace;
// each setup passes it as initResources so the layout XML can be read.
static void initCashLayouts() { Q_INIT_RESOURCE(cashLayouts); }

namespace {

// The amount mask shared by every money column, computed once at static initialisation.
const QString kMoney = MaskText(MoneyMask::Amount);

PreviewColumn column(const char *header, bool shown, int width, bool right, bool money = false)
{
    // The braces take header, right alignment, width, shown and mask in that order, so the
    // parameters are reordered here; a non-money column gets an empty mask.
    return PreviewColumn{QString::fromLatin1(header), right, width, shown, money ? kMoney : QString()};
}

// Columns 1 to 16, which the three reports share.
QList<PreviewColumn> billColumns()
{
    // Nine leading columns, with RegCode and Customer Code hidden, then seven money columns from
    // Tariff to Others: 9 + 7 = 16, at indices 0 to 15.
    QList<PreviewColumn> c{column("RegCode", false, 10, true),     column("Date", true, 75, false),
                           column("Reg.No.", true, 65, false),     column("Bill", true, 65, true),
                           column("Time", true, 65, false),        column("Room No", true, 75, false),
                           column("Customer Code", false, 75, false), column("Particulars", true, 95, false),
                           column("Gsts", true, 45, false)};
    for (const char *h : {"Tariff", "L.Tax", "Telephone", "Restaurant", "Laundry", "Guest Paid", "Others"})
        c << column(h, true, 75, true, true);
    return c;
}

ReportForm::Setup cashSetup(const QString &windowName, const QString &title, const QString &gridCaption,
                            const QString &layout, const QString &printerSection)
{
    ReportForm::Setup s;
    s.windowName = windowName;
    s.title = title;
    s.gridCaption = gridCaption;
    // Every cash window asks for a date range with a time window.
    s.period = ReportForm::Period::RangeWithTime;
    // For example, crDailyCashRep gives :/reports/daily/crDailyCashRep.xml.
    s.layoutResource = QStringLiteral(":/reports/daily/") + layout + QStringLiteral(".xml");
    s.initResources = initCashLayouts;
    // All three windows share this viewer caption.
    s.viewerCaption = QStringLiteral("Daily Cash Report");
    s.printerSection = printerSection;
    return s;
}

ReportForm::Setup dailyCashSetup()
{
    ReportForm::Setup s = cashSetup(QStringLiteral("frmDailyCashReport"), QStringLiteral("Daily Cash Report"),
                                    QStringLiteral("Daily Report"), QStringLiteral("crDailyCashRep"),
                                    QStringLiteral("PrinterLand"));
    // 16 + 5 = 21 columns, the count of cashColumns(); Disc. and Ref are hidden and have no money
    // mask.
    s.columns = billColumns();
    s.columns << column("Service Tax", true, 75, true, true) << column("Amount", true, 75, true, true)
              << column("Rcpts", true, 75, true, true) << column("Disc.", false, 75, true)
              << column("Ref", false, 75, true);
    return s;
}

ReportForm::Setup modifySetup()
{
    ReportForm::Setup s = cashSetup(QStringLiteral("frmDailyCashReportWithModify"),
                                    QStringLiteral("Daily Cash Report (With Modify)"),
                                    QStringLiteral("Daily Cash Report (With Modify)"),
                                    QStringLiteral("crDailyCashRepWithModify"), QStringLiteral("PrinterLand"));
    // 16 + 3 = 19 columns, the count of modifiedColumns(); Rcpts is hidden but still masked as
    // money.
    s.columns = billColumns();
    s.columns << column("Amount", true, 75, true, true) << column("Rcpts", false, 75, true, true)
              << column("Modify", false, 75, true);
    return s;
}

ReportForm::Setup checkSetup()
{
    ReportForm::Setup s = cashSetup(QStringLiteral("frmDailyCheckReport"), QStringLiteral("Daily Check Report"),
                                    QStringLiteral("Daily Report"), QStringLiteral("crDailyCheckRep"),
                                    QStringLiteral("Printer"));
    s.headingTitle = QStringLiteral("Daily Cash Report");
    // 16 + 5 = 21 columns, the count of statusColumns().
    s.columns = billColumns();
    s.columns << column("Amount", true, 75, true, true) << column("Check-In", true, 75, true)
              << column("In Time", true, 75, true) << column("Days", true, 75, true)
              << column("Check-Out Time", true, 75, true);
    // The amounts only (fields 9 to 16): the title's totals would add up
    // the check-in dates and times.
    s.previewTotals = QList<int>{9, 10, 11, 12, 13, 14, 15, 16};
    return s;
}

std::unique_ptr<ReportBuilder> cashBuilder(CashReportBuilder::Report report,
                                          const CashReportBuilder::Options &options = {})
{
    // Default options mean party All and no discount filter.
    return std::make_unique<CashReportBuilder>(*app().gConn, report, options);
}

} // namespace

// ---- frmDailyCashReport -------------------------------------------------

frmDailyCashReport::frmDailyCashReport(QWidget *parent) : ReportForm(dailyCashSetup(), parent)
{
    auto *group = new QButtonGroup(this);
    int left = 120;
    // The buttons sit in twips at 120, 1120 and 2120, each 900 wide, on the row of the form's own
    // controls; the button group makes them exclusive.
    for (auto [button, name, caption] : {std::tuple{&m_all, "Op1", "All"}, std::tuple{&m_cash, "Op2", "Cash"},
                                         std::tuple{&m_card, "Op3", "Card"}}) {
        *button = new QRadioButton(QString::fromLatin1(caption), this);
        (*button)->setObjectName(QString::fromLatin1(name));
        placeTwips(*button, left, ownControlsTop(), 900, 280);
        group->addButton(*button);
        left += 1000;
    }
    // With All checked from the start, a run without a choice covers every party.
    m_all->setChecked(true);
    m_onlyDiscount = new QCheckBox(QStringLiteral("Only Discount"), this);
    m_onlyDiscount->setObjectName(QStringLiteral("Check2"));
    // The check box starts at 3200, past the third button, which ends at 2120 + 900 = 3020.
    placeTwips(m_onlyDiscount, 3200, ownControlsTop(), 1800, 280);
}

std::unique_ptr<ReportBuilder> frmDailyCashReport::makeBuilder(const ReportPeriod &)
{
    CashReportBuilder::Options o;
    // Cash is tested first, then Card; any other state maps to All.
    o.party = m_cash->isChecked()   ? CashReportBuilder::Party::Cash
              : m_card->isChecked() ? CashReportBuilder::Party::Card
                                    : CashReportBuilder::Party::All;
    o.onlyDiscount = m_onlyDiscount->isChecked();
    return cashBuilder(CashReportBuilder::Report::Cash, o);
}

// ---- frmDailyCashReportWithModify ---------------------------------------

frmDailyCashReportWithModify::frmDailyCashReportWithModify(QWidget *parent) : ReportForm(modifySetup(), parent)
{
    // findChild gives null when no such label exists, and then the title is left unchanged.
    if (auto *title = findChild<QLabel *>(QStringLiteral("lblLabels(3)")))
        title->setText(QStringLiteral("Daily Cash Report"));
}

QString frmDailyCashReportWithModify::headingFor(Output output) const
{
    QString text = ReportForm::headingFor(output);
    if (output == Output::Email) {
        const QString from = setup().title + QStringLiteral(" from ");
        // Only for e-mail, and only when the heading begins with the title and " from ": "T from
        // A" becomes "T from  A". Other outputs are returned unchanged.
        if (text.startsWith(from))
            text.insert(from.size(), QLatin1Char(' '));
    }
    return text;
}

void frmDailyCashReportWithModify::prepareOutput(Report &report)
{
    // The current bills and the archived copies are totalled apart.
    ReportTable table = report.data().table(1);
    AddModifiedBillTotals(&table.fields, &table.rows);
    report.setTable(1, table);
}

std::unique_ptr<ReportBuilder> frmDailyCashReportWithModify::makeBuilder(const ReportPeriod &)
{
    return cashBuilder(CashReportBuilder::Report::ModifiedBills);
}

// ---- frmDailyCheckReport ------------------------------------------------

frmDailyCheckReport::frmDailyCheckReport(QWidget *parent) : ReportForm(checkSetup(), parent) {}

std::unique_ptr<ReportBuilder> frmDailyCheckReport::makeBuilder(const ReportPeriod &)
{
    CashReportBuilder::Options o;
    // When the period has a time window, a setting that is neither empty nor a time of day makes
    // the status run fail.
    o.checkOutTime = app().options.checkOutTime;
    return cashBuilder(CashReportBuilder::Report::Status, o);
}
