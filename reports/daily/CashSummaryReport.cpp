/*
 * Sets up the daily cash summary window on the shared report form: a date-and-time period, a
 * layout loaded from this library's resources, and a grid preview of a date column, eight
 * amount-masked money columns and a laundry column. Beyond that setup, the window renames one
 * label, builds its heading from the first and last day, and returns a cash summary builder over
 * the main connection with the restaurant connections set.
 */
#include "reports/daily/CashSummaryReport.h"

#include "money/Money.h"
#include "reports/daily/CashSummaryBuilder.h"
#include "shell/AppContext.h"
#include "shell/SharedProcs.h"

#include <QLabel>
#include <QLineEdit>

static void initCashSummaryLayouts() { Q_INIT_RESOURCE(cashSummaryLayouts); }

namespace {

ReportForm::Setup cashSummarySetup()
{
    ReportForm::Setup s;
    s.windowName = QStringLiteral("frmDailyCashSm");
    s.title = QStringLiteral("Daily Cash Summary");
    s.gridCaption = s.title;
    s.period = ReportForm::Period::RangeWithTime;
    s.layoutResource = QStringLiteral(":/reports/daily/crDailyCashSm.xml");
    s.initResources = initCashSummaryLayouts;
    s.viewerCaption = s.title;
    s.heightTwips = 4300;
    const QString money = MaskText(MoneyMask::Amount);
    s.columns = {{QStringLiteral("Date"), false, 75, true, {}}};
    for (const char *h : {"Tariff", "L.Tax", "Other", "Sub-Total", "Receipts", "Rest.", "Rest-I", "Rest-II"})
        s.columns << PreviewColumn{QString::fromLatin1(h), true, 75, true, money};
    s.columns << PreviewColumn{QStringLiteral("Laundry"), true, 75, false, {}};
    return s;
}

} // namespace

frmDailyCashSm::frmDailyCashSm(QWidget *parent) : ReportForm(cashSummarySetup(), parent)
{
    // Only a label whose text is exactly "Period From" is renamed; any other text leaves every
    // label as it is.
    for (QLabel *l : findChildren<QLabel *>())
        if (l->text() == QLatin1String("Period From"))
            l->setText(QStringLiteral("Date (From)"));
}

QString frmDailyCashSm::headingText(bool) const
{
    // The forGrid flag is never read, so both headings get the same text.
    return setup().title + QStringLiteral(" from ") + firstDayText() + QStringLiteral(" to ") + lastDayText();
}

std::unique_ptr<ReportBuilder> frmDailyCashSm::makeBuilder(const ReportPeriod &)
{
    auto builder = std::make_unique<CashSummaryBuilder>(*app().gConn, app().programDir);
    builder->setRestaurants(ReadRestaurantConnections());
    return builder;
}
