#include "DebtorSumReport.h"

#include "AppContext.h"
#include "BillReports.h"
#include "DebtorSumBuilder.h"
#include "ErrorBox.h"
#include "Money.h"
#include "RecordSet.h"

namespace {

ReportForm::Setup sumSetup()
{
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
    s.clearDateOkAfterRunAtOnce = true;
    s.layoutPerWindow = true;
    return s;
}

} // namespace

frmDebtorSum::frmDebtorSum(QWidget *parent) : ReportForm(sumSetup(), parent) {}

bool frmDebtorSum::BuildReport(std::unique_ptr<RecordSet> *rows)
{
    QDate first, last;
    if (!period(&first, &last))
        return false;
    DebtorSumBuilder builder(*app().gConn);
    if (!builder.run(first, last)) {
        ShowErrorBox(builder.error().number, QStringLiteral("   "), builder.error().description);
        return false;
    }
    *rows = builder.recordSet();
    return true;
}
