/*
 * Builds the front-office report windows on the shared report form. Each window gets a Setup of
 * window name, titles, layout resource and preview columns, and makes a builder bound to the
 * application's connection when the form asks for one. Only the room status window reads a single
 * day, typed in the system's short date form through ShortDateFormat and DateFromShortText, and
 * names that day in its heading. The receipt window adds three exclusive radio buttons that choose
 * which receipts its builder lists. A run-at-once request skips the typed date and uses the base
 * form's period reading instead.
 */
#include "reports/daily/FrontOfficeReports.h"

#include "clock/Clock.h"
#include "convert/Convert.h"
#include "db/RecordSet.h"
#include "money/Money.h"
#include "reports/daily/FrontOfficeBuilders.h"
#include "shell/AppContext.h"
#include "shell/ErrorBox.h"
#include "ui/Twips.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QRegularExpression>

// Registers the compiled front-office layouts so that the ':/reports/daily/...' paths built by
// setupOf resolve; each form receives it as Setup::initResources.
static void initFrontOfficeResources() { Q_INIT_RESOURCE(frontOfficeLayouts); }

namespace {

// Display mask for money columns, built once and shared by the receipt, check-in and check-out
// previews.
const QString kMoney = MaskText(MoneyMask::Amount);

// Shorthand for one preview column: shown and unformatted unless told otherwise, right-aligned
// only when right is true.
PreviewColumn col(const char *header, bool right, int width, bool shown = true, const QString &format = {})
{
    return PreviewColumn{QString::fromLatin1(header), right, width, shown, format};
}

// Common Setup for the four windows: the viewer caption repeats the title and the period is a date
// range with a time window. The layout path is ':/reports/daily/<layout>.xml', so 'crRcptRep'
// gives ':/reports/daily/crRcptRep.xml'. Callers may overwrite fields afterwards, as
// roomStatusSetup and receiptSetup do.
ReportForm::Setup setupOf(const char *window, const char *title, const char *grid, const char *layout,
                          const QList<PreviewColumn> &columns)
{
    ReportForm::Setup s;
    s.windowName = QString::fromLatin1(window);
    s.title = QString::fromLatin1(title);
    s.gridCaption = QString::fromLatin1(grid);
    s.viewerCaption = s.title;
    s.period = ReportForm::Period::RangeWithTime;
    s.layoutResource = QStringLiteral(":/reports/daily/") + QString::fromLatin1(layout) + QStringLiteral(".xml");
    s.initResources = &initFrontOfficeResources;
    s.columns = columns;
    s.heightTwips = 4000;
    return s;
}

} // namespace

// ---- The system's short date ---------------------------------------------

QString ShortDateFormat()
{
    QString f = QLocale::system().dateFormat(QLocale::ShortFormat);
    static const QRegularExpression years(QStringLiteral("y+"));
    // Widens any run of y's to four, so 'd/M/yy' becomes 'd/M/yyyy' and a displayed date always
    // shows the full year.
    f.replace(years, QStringLiteral("yyyy"));
    // A form without the three numbers is not one a date can be typed in.
    if (!f.contains(QLatin1Char('d')) || !f.contains(QLatin1Char('M')) || f.contains(QStringLiteral("MMM"))
        || !f.contains(QLatin1Char('y')))
        return QStringLiteral("dd/MM/yyyy");
    return f;
}

// Needs exactly three digit groups, assigns them to day, month and year in the order those letters
// appear in ShortDateFormat, and leaves QDate to reject impossible dates such as 31 February.
QDate DateFromShortText(const QString &text)
{
    const QString f = ShortDateFormat();
    // Separators may be any run of characters that are neither digits nor word characters, and
    // surrounding spaces are allowed; '12 Jan 2024' does not match because of the letters.
    static const QRegularExpression shape(QStringLiteral("^\\s*(\\d+)[^\\d\\w]+(\\d+)[^\\d\\w]+(\\d+)\\s*$"));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch())
        return QDate();
    // The order of day, month and year in the form.
    QList<QPair<qsizetype, QChar>> order{{f.indexOf(QLatin1Char('d')), QLatin1Char('d')},
                                         {f.indexOf(QLatin1Char('M')), QLatin1Char('M')},
                                         {f.indexOf(QLatin1Char('y')), QLatin1Char('y')}};
    // Sorting the (position, letter) pairs puts the letters in the form's order: for 'MM/dd/yyyy'
    // the positions 0, 3 and 6 give M, d, y, so the first number is read as the month.
    // ShortDateFormat always contains all three letters, so no position is -1.
    std::sort(order.begin(), order.end());
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        const QString part = m.captured(i + 1);
        const int n = part.toInt();
        const QChar what = order[i].second;
        if (what == QLatin1Char('d')) {
            // A day or month of more than two digits is refused rather than truncated.
            if (part.size() > 2)
                return QDate();
            day = n;
        } else if (what == QLatin1Char('M')) {
            if (part.size() > 2)
                return QDate();
            month = n;
        } else {
            // A two-digit year below 30 lands in the 2000s and any other in the 1900s, so '29'
            // gives 2029 and '30' gives 1930. Years of one, three or five or more digits are
            // refused.
            if (part.size() == 2)
                year = n < 30 ? 2000 + n : 1900 + n;
            else if (part.size() == 4)
                year = n;
            else
                return QDate();
        }
    }
    return QDate(year, month, day);
}

// ---- frmRoomStatus ---------------------------------------------------------

static ReportForm::Setup roomStatusSetup()
{
    // The sixteen headers pair by position with RoomStatusBuilder's sixteen columns; the hidden,
    // narrow first one carries the stay key.
    ReportForm::Setup s = setupOf("frmRoomStatus", "Room Status", "Room Status", "crRoomStatus",
                                  {col("RegCode", true, 10, false), col("Room No.", false, 75),
                                   col("Type", false, 65), col("Group", false, 75), col("Check-In Dt.", false, 75),
                                   col("Check-In Time", false, 75), col("Reg. No.", false, 75),
                                   col("Guest Name", false, 120), col("Address", false, 100), col("City", false, 75),
                                   col("Prsn", false, 70), col("Status", false, 75), col("Amount", true, 75),
                                   col("BillNo", true, 75), col("Disc%", true, 75), col("Account", false, 120)});
    // A single Day period instead of a range with a time, with its own viewer caption and a
    // shorter window.
    s.period = ReportForm::Period::Day;
    s.viewerCaption = QStringLiteral("Daily Report");
    s.heightTwips = 3600;
    return s;
}

frmRoomStatus::frmRoomStatus(QWidget *parent) : ReportForm(roomStatusSetup(), parent)
{
    // The Date box holds the system's short date, unlike the other reports.
    const QDate today = ReportForm::today();
    // Shown in ShortDateFormat, so DateFromShortText reads the default back as today.
    firstBox()->setText(QLocale::system().toString(today, ShortDateFormat()));
}

// A run-at-once request supplies its own first day; otherwise the typed text is parsed. Text that
// is no date is echoed as typed, so the heading still shows what was entered.
QString frmRoomStatus::headingText(bool) const
{
    const std::optional<ReportPeriod> request = runAtOnceRequest();
    const QDate day = request ? request->first : DateFromShortText(firstBox()->text());
    return QStringLiteral("Room Status as on ") + (day.isValid() ? FormatDate(day) : firstBox()->text());
}

// Run-at-once requests keep the base form's reading; a typed day becomes a one-day period whose
// first and last days are equal.
bool frmRoomStatus::readPeriod(ReportPeriod *period)
{
    if (runAtOnceRequest())
        return ReportForm::readPeriod(period);
    const QDate day = DateFromShortText(firstBox()->text());
    if (!day.isValid()) {
        // The box takes the system's short date; the message shows that form.
        ShowErrorBox(NotADateText(firstBox()->text(), QStringLiteral("Date"), ShortDateFormat().toLower()));
        return false;
    }
    *period = ReportPeriod{day, day};
    return true;
}

// The period is not needed to make the builder; RoomStatusBuilder receives it in run.
std::unique_ptr<ReportBuilder> frmRoomStatus::makeBuilder(const ReportPeriod &)
{
    return std::make_unique<RoomStatusBuilder>(*app().gConn);
}

// ---- frmDailyRcptReport ----------------------------------------------------

static ReportForm::Setup receiptSetup()
{
    // Headers pair by position with ReceiptReportBuilder's ten columns, so the two 'Reg.No.' and
    // two 'Amount' headers cover different fields. The hidden Amount pairs with xBillAmount and
    // the shown one with amount.
    ReportForm::Setup s =
        setupOf("frmDailyRcptReport", "Daily Receipt Report", "Daily Receipt Report", "crRcptRep",
                {col("Rec.No", true, 65), col("Date", false, 75), col("Reg.No.", false, 65, false),
                 col("Reg.No.", true, 65), col("Time", false, 165, false), col("Customer Code", false, 75, false),
                 col("Particulars", false, 95), col("Bill", false, 65), col("Amount", true, 75, false, kMoney),
                 col("Amount", true, 75, true, kMoney)});
    s.heightTwips = 4300;
    return s;
}

frmDailyRcptReport::frmDailyRcptReport(QWidget *parent) : ReportForm(receiptSetup(), parent)
{
    // The buttons share one exclusive group with ids 0 to 2 in the order All, W/O Ref, With Ref,
    // placed in a row just above the form's own controls.
    auto *group = new QButtonGroup(this);
    const char *captions[] = {"&All", "W/&O Ref", "With Ref"};
    const int lefts[] = {1400, 2600, 4000};
    for (int i = 0; i < 3; ++i) {
        m_options[i] = new QRadioButton(QString::fromLatin1(captions[i]), this);
        m_options[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        placeTwips(m_options[i], lefts[i], ownControlsTop() - 60, 1300, 280);
        group->addButton(m_options[i], i);
    }
    // All is checked at start, which matches makeBuilder's fallback when neither of the other two
    // is checked.
    m_options[0]->setChecked(true);
}

std::unique_ptr<ReportBuilder> frmDailyRcptReport::makeBuilder(const ReportPeriod &)
{
    // W/O Ref lists receipts without a stay, With Ref those with one, and any other state, All
    // included, lists every receipt.
    const ReceiptReportBuilder::Refs refs = m_options[1]->isChecked()   ? ReceiptReportBuilder::Refs::WithoutStay
                                            : m_options[2]->isChecked() ? ReceiptReportBuilder::Refs::WithStay
                                                                        : ReceiptReportBuilder::Refs::All;
    return std::make_unique<ReceiptReportBuilder>(*app().gConn, refs);
}

// ---- frmDailyCheckin -------------------------------------------------------

frmDailyCheckin::frmDailyCheckin(QWidget *parent)
    : ReportForm(setupOf("frmDailyCheckin", "Daily Check-In Report", "Daily Check-In", "crDailyCheckin",
                         {col("RegCode", true, 10, false), col("Date", false, 75), col("Reg.No.", false, 65),
                          col("Time", false, 65), col("Room No", false, 75), col("Account", false, 95),
                          col("Guest Name", false, 95), col("Address", false, 95), col("City", false, 55),
                          col("Tariff", false, 55, true, kMoney), col("L.Tax", false, 55, true, kMoney)}),
                 parent)
{
}

std::unique_ptr<ReportBuilder> frmDailyCheckin::makeBuilder(const ReportPeriod &)
{
    return std::make_unique<CheckInReportBuilder>(*app().gConn);
}

// ---- frmDailyCheckOut ------------------------------------------------------

frmDailyCheckOut::frmDailyCheckOut(QWidget *parent)
    : ReportForm(setupOf("frmDailyCheckOut", "Daily Check-Out Report", "Daily Check-Out", "crDailyCheckOut",
                         {col("RegCode", true, 10, false), col("Date", false, 75), col("Reg.No.", false, 65),
                          col("Time", false, 65), col("Checkout Date", false, 65), col("Checkout Time", false, 65),
                          col("Room No", false, 75), col("Account", false, 95), col("Guest Name", false, 95),
                          col("Address", false, 95), col("City", false, 55),
                          col("Bill Amount", false, 60, true, kMoney)}),
                 parent)
{
}

std::unique_ptr<ReportBuilder> frmDailyCheckOut::makeBuilder(const ReportPeriod &)
{
    return std::make_unique<CheckOutReportBuilder>(*app().gConn);
}
