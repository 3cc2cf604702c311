/*
 * Builds the debtor-wise bill summary window by giving ReportForm a fixed setup. The setup holds
 * the captions, a date-range period, the bill layout resource and six preview columns, and it
 * switches on the summary preview and run-at-once clearing. When the form wants rows it calls
 * makeBuilder, which returns a new DebtorSumBuilder on the application's connection.
 */
#include "reports/registers/DebtorSumReport.h"

#include "money/Money.h"
#include "reports/registers/BillReports.h"
#include "reports/registers/DebtorSumBuilder.h"
#include "shell/AppContext.h"

namespace {

ReportForm::Setup sumSetup()
{
    // The Amount money mask, used as the format of the L.Tax, Others and Amount columns.
    const QString money = MaskText(MoneyMask::Amount);
    ReportForm::Setup s;
    s.windowName = QStringLiteral("frmDebtorSum");
    s.title = QStringLiteral("Debtor Wise Bills Summary");
    s.gridCaption = QStringLiteral("Debtor wise Bills Summary");
    s.headingTitle = QStringLiteral("Debtor wise Bills Summary Report");
    s.layoutHeadingTitle = QStringLiteral("Debtor wise Bill Summary Report");
    s.viewerCaption = QStringLiteral("Debtor wise Bills Summary");
    s.period = ReportForm::Period::Range;
    s.layoutResource = QStringLiteral(":/reports/registers/crDebtorSum.xml");
    s.initResources = &initBillLayouts;
    // "Tariff" shows the plain number; the other amounts two decimals.
    s.columns = {{QStringLiteral("RegCode"), true, 10, false, {}},
                 {QStringLiteral("Debtor Name"), false, 95, true, {}},
                 {QStringLiteral("Tariff"), true, 75, true, {}},
                 {QStringLiteral("L.Tax"), true, 75, true, money},
                 {QStringLiteral("Others"), true, 75, true, money},
                 {QStringLiteral("Amount"), true, 75, true, money}};
    s.summaryPreview = true;
    s.clearsRunAtOnce = true;
    s.layoutPerWindow = true;
    return s;
}

} // namespace

frmDebtorSum::frmDebtorSum(QWidget *parent) : ReportForm(sumSetup(), parent) {}

std::unique_ptr<ReportBuilder> frmDebtorSum::makeBuilder(const ReportPeriod &)
{
    // The period is not read here, and each call makes a new builder.
    return std::make_unique<DebtorSumBuilder>(*app().gConn);
}
