/*
 * Configures the tax and guest register windows on the shared report form. registerSetup fills in
 * what both share: titles, a date range with a time window, and a per-window layout taken from the
 * resources. taxSetup and guestSetup then add sizes, the leading stay columns and billColumns. The
 * tax window adds two switches that afterBuild applies to the layout after each build. The guest
 * window feeds its two extra boxes through GuestFilterText into the builder's filters.
 */
#include "reports/registers/TaxGuestReports.h"

#include "money/Money.h"
#include "report/Report.h"
#include "reports/registers/TaxGuestBuilder.h"
#include "shell/AppContext.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QLineEdit>

// Kept outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void initTaxGuestResources() { Q_INIT_RESOURCE(taxGuestLayouts); }

namespace {

// Built once, when the file's statics are initialised.
const QString kMoney = MaskText(MoneyMask::Amount);

PreviewColumn col(const char *header, bool right, int width, bool money = false, bool shown = true)
{
    return {QString::fromLatin1(header), right, width, shown, money ? kMoney : QString()};
}

ReportForm::Setup registerSetup(const QString &name, const QString &title, const QString &layout)
{
    ReportForm::Setup s;
    s.windowName = name;
    s.title = title;
    s.gridCaption = title;
    s.headingTitle = title;
    s.viewerCaption = title;
    s.period = ReportForm::Period::RangeWithTime;
    // For example, "crTaxReg" gives ":/reports/registers/crTaxReg.xml".
    s.layoutResource = QStringLiteral(":/reports/registers/") + layout + QStringLiteral(".xml");
    s.initResources = initTaxGuestResources;
    s.layoutPerWindow = true;
    return s;
}

// The columns both registers share, from the check-out date on; the guest
// register hides "Rcpts".
QList<PreviewColumn> billColumns(const char *partyHeader, bool showReceipts)
{
    // These fourteen columns follow the builder's fields from coutdate on: Rm.Tariff is rate1,
    // Gsts is persons, Days is totdays, and Rcpts is rcvd.
    return {col("ChOut Date", false, 75), col("Reg.No.", false, 65),       col("Bill", true, 65),
            col("ChOut Time", false, 65), col("Room No", false, 75),       col("Rm.Tariff", false, 75, true),
            col(partyHeader, false, 95),  col("Gsts", false, 45),          col("Days", true, 45),
            col("Tariff", true, 75, true), col("L.Tax", true, 75, true),   col("Others", true, 75, true),
            col("Amount", true, 75, true), col("Rcpts", true, 75, true, showReceipts)};
}

ReportForm::Setup taxSetup()
{
    ReportForm::Setup s = registerSetup(QStringLiteral("frmTaxRegister"), QStringLiteral("Tax Register"),
                                        QStringLiteral("crTaxReg"));
    s.heightTwips = 4215;
    s.addressInsteadOfHeading = true;
    // With the fourteen bill columns this makes 18, one per tax field. RegCode is cincode, kept
    // narrow and hidden, and Tariff here is the stay's rate.
    s.columns = {col("RegCode", true, 10, false, false), col("ChIn Date", false, 75), col("ChIn Time", false, 65),
                 col("Tariff", true, 75, true)};
    s.columns += billColumns("Particulars", true);
    return s;
}

ReportForm::Setup guestSetup()
{
    ReportForm::Setup s = registerSetup(QStringLiteral("frmGuestRegister"), QStringLiteral("Guest Register"),
                                        QStringLiteral("crGuestReg"));
    s.widthTwips = 5685;
    s.heightTwips = 4575;
    // makeBuilder looks these boxes up by these labels, so a label changed here must change there
    // too.
    s.extraBoxes = {{8, QStringLiteral("Guest Name")}, {9, QStringLiteral("City")}};
    // Eight leading columns plus the fourteen bill columns make 22, one per guest field.
    s.columns = {col("RegCode", true, 10, false, false), col("ChIn Date", false, 75), col("ChIn Time", false, 65),
                 col("Tariff", true, 75, true),          col("Disc.", true, 75),      col("Guest Name", false, 95),
                 col("Address", false, 95),              col("City", false, 65)};
    s.columns += billColumns("Account", false);
    return s;
}

} // namespace

std::optional<QString> GuestFilterText(const QString &typed)
{
    // A box left empty gives no filter at all. One holding only blanks gives an empty text, which
    // is still a filter.
    if (typed.isEmpty())
        return std::nullopt;
    int end = typed.size();
    // Only trailing spaces are dropped. For example, "abc  " becomes "abc", while leading blanks
    // and tabs stay.
    while (end > 0 && typed.at(end - 1) == QLatin1Char(' '))
        --end;
    return typed.left(end);
}

// ---- frmTaxRegister ---------------------------------------------------

frmTaxRegister::frmTaxRegister(QWidget *parent) : ReportForm(taxSetup(), parent)
{
    // Both switches sit side by side, 300 twips above the button bar.
    m_supHead = new QCheckBox(QStringLiteral("Suppress Page Heading"), this);
    m_supHead->setObjectName(QStringLiteral("chkSupPageHead"));
    placeTwips(m_supHead, 120, buttonBarTop() - 300, 2600, 280);
    m_supFoot = new QCheckBox(QStringLiteral("Suppress Page Footer"), this);
    m_supFoot->setObjectName(QStringLiteral("chkSupPageFoot"));
    placeTwips(m_supFoot, 2900, buttonBarTop() - 300, 2600, 280);
}

std::unique_ptr<ReportBuilder> frmTaxRegister::makeBuilder(const ReportPeriod &)
{
    return std::make_unique<TaxGuestBuilder>(*app().gConn, TaxGuestBuilder::Kind::Tax);
}

bool frmTaxRegister::afterBuild(ReportBuilder &, RecordSet &)
{
    // The heading section is the layout's first: its texts and lines follow
    // the heading switch, its other objects keep their state.
    ReportLayout &layout = layoutObject()->layout();
    // A layout with no sections skips the heading switch, but the footer switch still applies.
    if (!layout.sections.empty()) {
        for (ReportObject &o : layout.sections.front().objects) {
            if (o.kind == ReportObjectKind::Text || o.kind == ReportObjectKind::Line)
                o.suppressed = m_supHead->isChecked();
        }
    }
    // Every page footer section follows the switch, not only the first.
    for (ReportSection *footer : layout.sectionsOfType(ReportSectionType::PageFooter))
        footer->suppressed = m_supFoot->isChecked();
    layoutObject()->invalidate();
    return true;
}

// ---- frmGuestRegister -------------------------------------------------

frmGuestRegister::frmGuestRegister(QWidget *parent) : ReportForm(guestSetup(), parent) {}

std::unique_ptr<ReportBuilder> frmGuestRegister::makeBuilder(const ReportPeriod &)
{
    // The filters are read from the boxes at each run, so the texts typed when the run starts are
    // the ones used.
    auto builder = std::make_unique<TaxGuestBuilder>(*app().gConn, TaxGuestBuilder::Kind::Guest);
    builder->setNameFilter(GuestFilterText(extraBox(QStringLiteral("Guest Name"))->text()));
    builder->setCityFilter(GuestFilterText(extraBox(QStringLiteral("City"))->text()));
    return builder;
}
