/*
 * Sets up five register windows on ReportForm, and each window's makeBuilder returns a new
 * MiscBuilders builder on the application's connection. registerSetup fills the common parts: one
 * caption for the grid, heading and viewer, a layout XML path under the registers resources, a
 * per-window layout, and a height chosen by period kind. Each window then adds its own columns and
 * any caption overrides. The booking window adds three radio buttons that are read at build time.
 * The invoice window adds a Min Copies box whose value becomes the builder's minimum.
 */
#include "reports/registers/MiscReports.h"

#include "convert/Convert.h"
#include "money/Money.h"
#include "reports/registers/MiscBuilders.h"
#include "shell/AppContext.h"
#include "ui/NumberBox.h"
#include "ui/Twips.h"

#include <QLineEdit>
#include <QRadioButton>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this file-level function is given to every
// setup as initResources.
static void initOtherLayouts() { Q_INIT_RESOURCE(otherLayouts); }

namespace {

// The Amount money mask, used as the format of money columns.
const QString kMoney = MaskText(MoneyMask::Amount);

// Builds one preview column; it is shown unless told otherwise and has no format by default.
PreviewColumn col(const char *header, bool right, int width, bool shown = true, const QString &format = QString())
{
    return {QString::fromLatin1(header), right, width, shown, format};
}

ReportForm::Setup registerSetup(const char *window, const char *title, const char *grid, const char *layout,
                                ReportForm::Period period)
{
    ReportForm::Setup s;
    s.windowName = QString::fromLatin1(window);
    s.title = QString::fromLatin1(title);
    s.gridCaption = QString::fromLatin1(grid);
    s.headingTitle = s.gridCaption;
    s.viewerCaption = s.gridCaption;
    s.period = period;
    // For example, layout "crABRep" gives ":/reports/registers/crABRep.xml".
    s.layoutResource = QStringLiteral(":/reports/registers/%1.xml").arg(QString::fromLatin1(layout));
    s.initResources = initOtherLayouts;
    s.layoutPerWindow = true;
    // Time-window periods get 4320 twips and plain ranges 3855; a window's own setup may override
    // this.
    s.heightTwips = period == ReportForm::Period::RangeWithTime ? 4320 : 3855;
    return s;
}

ReportForm::Setup aBookSetup()
{
    ReportForm::Setup s = registerSetup("frmABookRep", "Daily Advance Booking Report", "Advance Booking Report",
                                        "crABRep", ReportForm::Period::RangeWithTime);
    s.printHeadingTitle = QStringLiteral("Advavce Booking Report");
    s.viewerCaption = QStringLiteral("Advance Booing Report");
    // Replaces the 4320 default that the time-window period would give.
    s.heightTwips = 4700;
    // Eleven columns, one per AdvanceBookingBuilder field and in the same order; the hidden first
    // column holds the key.
    s.columns = {col("RegCode", true, 10, false), col("Date", false, 75),        col("Reg.No.", false, 65),
                 col("Time", false, 65),          col("Room No", false, 75),     col("Account", false, 95),
                 col("Guest Name", false, 95),    col("Address", false, 95),     col("City", false, 55),
                 col("Tariff", false, 55, true, kMoney), col("L.Tax", false, 55, true, kMoney)};
    return s;
}

ReportForm::Setup discSetup()
{
    ReportForm::Setup s = registerSetup("frmDiscRep", "Discount Report", "Discount Report", "crDiscount",
                                        ReportForm::Period::RangeWithTime);
    // Thirteen columns, in DiscountBuilder's field order.
    s.columns = {col("RegCode", true, 10, false), col("Date", false, 75),        col("Reg.No.", false, 65),
                 col("Time", false, 75),          col("Room No", false, 75),     col("Account", false, 125),
                 col("Guest Name", false, 125),   col("Address", false, 125),    col("City", false, 95),
                 col("Tariff", true, 95, true, kMoney), col("L.Tax", true, 75, true, kMoney),
                 col("Disc.", true, 75),          col("Ref.", false, 105)};
    return s;
}

ReportForm::Setup laundrySetup()
{
    ReportForm::Setup s = registerSetup("frmLaundryReport", "Daily Laundry Report", "Daily Laundry Report",
                                        "crDailyLaundryRep", ReportForm::Period::RangeWithTime);
    // Sixteen columns in LaundryLinesBuilder's field order. Only Reg.No., Date, Time, Rate, Qty.,
    // the line Amount, Item and Room No. are shown.
    s.columns = {col("RegCode", true, 10, false),  col("Vouch.No.", false, 75, false),
                 col("Reg.No.", false, 65),        col("Date", false, 75),
                 col("Time", false, 65),           col("Tax", true, 65, false, kMoney),
                 col("Amount", true, 75, false, kMoney), col("Ref.", false, 55, false),
                 col("Rate", true, 45, true, kMoney),    col("Qty.", true, 75, true, kMoney),
                 col("Amount", true, 75, true, kMoney),  col("Item", false, 100),
                 col("P.Rate", true, 75, false, kMoney), col("Rate", true, 75, false, kMoney),
                 col("Room No.", true, 75),        col("A/c.", true, 75, false)};
    return s;
}

ReportForm::Setup printSetup()
{
    ReportForm::Setup s = registerSetup("frmPrintReport", "Daily Print Report", "Daily Print Report", "crPrintReport",
                                        ReportForm::Period::Range);
    s.columns = {col("Date", false, 75), col("Copies", false, 65)};
    return s;
}

ReportForm::Setup invSetup()
{
    ReportForm::Setup s = registerSetup("frmInvRep", "Invoice Print Report", "Invoice Print Report", "crInvRep",
                                        ReportForm::Period::Range);
    // The form's own box for the minimum number of copies, starting at 1.
    s.formBoxLabel = QStringLiteral("Min Copies");
    s.formBoxText = QStringLiteral("1");
    s.heightTwips = 4240;
    s.columns = {col("Bill No.", false, 75), col("Prints", false, 75)};
    return s;
}

} // namespace

// ---- frmABookRep --------------------------------------------------------

frmABookRep::frmABookRep(QWidget *parent) : ReportForm(aBookSetup(), parent)
{
    // The caption index follows the Selection order (0 All, 1 Arrived, 2 Not Arrived), which
    // makeBuilder relies on.
    const char *captions[] = {"&All", "Ar&rived", "Not Ar&rived"};
    for (int i = 0; i < 3; ++i) {
        m_options[i] = new QRadioButton(QString::fromLatin1(captions[i]), this);
        m_options[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        // The buttons are 1400 twips apart starting at x 1400, on the row kept for the form's own
        // controls.
        placeTwips(m_options[i], 1400 + i * 1400, ownControlsTop(), 1350, 280);
    }
    // All starts checked, so makeBuilder always finds a selection.
    m_options[0]->setChecked(true);
}

std::unique_ptr<ReportBuilder> frmABookRep::makeBuilder(const ReportPeriod &)
{
    // Arrived is tested before Not Arrived; when neither is checked, the choice is All.
    const AdvanceBookingBuilder::Selection selection = m_options[1]->isChecked()   ? AdvanceBookingBuilder::Arrived
                                                       : m_options[2]->isChecked() ? AdvanceBookingBuilder::NotArrived
                                                                                   : AdvanceBookingBuilder::All;
    return std::make_unique<AdvanceBookingBuilder>(*app().gConn, selection);
}

// ---- frmDiscRep ---------------------------------------------------------

frmDiscRep::frmDiscRep(QWidget *parent) : ReportForm(discSetup(), parent) {}

std::unique_ptr<ReportBuilder> frmDiscRep::makeBuilder(const ReportPeriod &)
{
    return std::make_unique<DiscountBuilder>(*app().gConn);
}

// ---- frmLaundryReport ---------------------------------------------------

frmLaundryReport::frmLaundryReport(QWidget *parent) : ReportForm(laundrySetup(), parent) {}

std::unique_ptr<ReportBuilder> frmLaundryReport::makeBuilder(const ReportPeriod &)
{
    return std::make_unique<LaundryLinesBuilder>(*app().gConn);
}

// ---- frmPrintReport -----------------------------------------------------

frmPrintReport::frmPrintReport(QWidget *parent) : ReportForm(printSetup(), parent) {}

std::unique_ptr<ReportBuilder> frmPrintReport::makeBuilder(const ReportPeriod &)
{
    return std::make_unique<DailyPrintBuilder>(*app().gConn);
}

// ---- frmInvRep ----------------------------------------------------------

frmInvRep::frmInvRep(QWidget *parent) : ReportForm(invSetup(), parent)
{
    setNumberBox(formBox(), NumberKind::Count, QStringLiteral("Min Copies"));
}

std::unique_ptr<ReportBuilder> frmInvRep::makeBuilder(const ReportPeriod &)
{
    // "Min Copies" by its leading number (none: 0), read at every build.
    return std::make_unique<InvoicePrintBuilder>(*app().gConn, Val(formBox()->text()));
}
