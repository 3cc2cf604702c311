/*
 * Sets up the registration-wise details window on the shared report form. The setup has no period,
 * only the "Reg. No." box, its own layout and seventeen preview columns. At each run a builder is
 * made from the number typed at that moment. The preview columns follow RegRepBuilder::columns()
 * one for one.
 */
#include "reports/registers/RegRepReport.h"

#include "money/Money.h"
#include "reports/registers/RegRepBuilder.h"
#include "shell/AppContext.h"

#include <QLabel>
#include <QLineEdit>

// Q_INIT_RESOURCE cannot be used inside a namespace, so the call is wrapped in a file-level
// function. The setup passes that function on as initResources.
static void initRegRepResources() { Q_INIT_RESOURCE(taxGuestLayouts); }

namespace {

// Gives an empty format unless one is passed; only the Amount column passes one.
PreviewColumn col(const char *header, bool right, int width, bool shown = true, const QString &format = {})
{
    return {QString::fromLatin1(header), right, width, shown, format};
}

ReportForm::Setup regRepSetup()
{
    ReportForm::Setup s;
    s.windowName = QStringLiteral("frmRegRep");
    s.title = QStringLiteral("Reg. No. Wise Details");
    s.gridCaption = QStringLiteral("Register Wise");
    s.headingTitle = QStringLiteral("Register wise Transactions for ");
    s.layoutHeadingTitle = QStringLiteral("Register Transactions for ");
    s.viewerCaption = QStringLiteral("Register Wise");
    s.period = ReportForm::Period::None;
    s.noPeriodLabel = QStringLiteral("Reg. No.");
    s.layoutResource = QStringLiteral(":/reports/registers/crRegRep.xml");
    s.initResources = initRegRepResources;
    s.layoutPerWindow = true;
    s.clearsRunAtOnce = true;
    s.heightTwips = 3700;
    // The columns pair by position with the builder's fields. The first Date and Time are the
    // charge's, the second pair are the stay's. The unnamed hidden column is rc_code and the
    // hidden last one is status.
    s.columns = {col("TransCode", true, 55),
                 col("Date", false, 75),
                 col("Time", false, 75),
                 col("Account", false, 95),
                 col("Amount", true, 75, true, MaskText(MoneyMask::Amount)),
                 col("Remark", false, 95),
                 col("Ph. Duration", false, 75),
                 col("Called No.", false, 75),
                 col("Reg.No.", false, 65),
                 col("Date", false, 75),
                 col("Time", false, 75),
                 col("Guest Name", false, 95),
                 col("Address", false, 95),
                 col("City", false, 95),
                 col("Room No.", false, 65),
                 col("", false, 65, false),
                 col("status", false, 65, false)};
    return s;
}

} // namespace

frmRegRep::frmRegRep(QWidget *parent) : ReportForm(regRepSetup(), parent)
{
    // findChild may find nothing, and the caption only changes when the form has a label with that
    // object name.
    if (auto *title = findChild<QLabel *>(QStringLiteral("lblLabels(3)")))
        title->setText(QStringLiteral("Reg. No. wise Details"));
}

// The box is read at each run, so the number typed when the run starts is used.
std::unique_ptr<ReportBuilder> frmRegRep::makeBuilder(const ReportPeriod &period)
{
    // The run-at-once path has no number: it finds no stay.
    return std::make_unique<RegRepBuilder>(*app().gConn, period.runAtOnce ? QString() : firstBox()->text());
}
