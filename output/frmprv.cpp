/*
 * The grid preview window for general reports: it sets up the shared grid preview with F8 and F9
 * as its keys and three fixed sizes, and supplies the per-title rules that preview asks for. Those
 * rules are the columns to total, the once-per-key totals for outstanding bills, a window height
 * tied to the screen and a drill-down from the current row into another window.
 */
#include "output/frmprv.h"

#include "convert/Convert.h"
#include "dialogs/Dialogs.h"
#include "shell/AppContext.h"
#include "ui/Twips.h"

#include <QHash>
#include <QScreen>

namespace {

// Both ends are included and from > to gives an empty list, so range(9, 18) is the ten fields 9
// through 18.
QList<int> range(int from, int to)
{
    QList<int> out;
    for (int k = from; k <= to; ++k)
        out.append(k);
    return out;
}

} // namespace

frmprv::frmprv(QWidget *parent)
    : GridPreview({Qt::Key_F8, Qt::Key_F9}, 600, 4815, 9375, parent)
{
    setObjectName(QStringLiteral("frmprv"));
}

QSize frmprv::shownSize() const
{
    QSize size = GridPreview::shownSize();
    // The height is never below 2000 twips, however small the screen. The width stays the base
    // size. Without a screen the whole base size is kept.
    if (const QScreen *s = screen())
        size.setHeight(qMax(s->geometry().height() - twipsToPixels(3000), twipsToPixels(2000)));
    return size;
}

QList<int> frmprv::totalsOf(const QString &title)
{
    // The table is built once, on first call. Titles must match exactly, case included; value()
    // gives an empty list for any title not listed.
    static const QHash<QString, QList<int>> table = {
        {QStringLiteral("Purchase Report"), range(9, 18)},
        {QStringLiteral("Daily Report"), range(9, 18)},
        {QStringLiteral("Tax Register"), range(11, 17)},
        {QStringLiteral("Daily Check-Out"), {11}},
        {QStringLiteral("Room Wise Bills"), range(8, 11)},
        {QStringLiteral("Debtor Wise"), range(8, 11)},
        {QStringLiteral("Party Statement"), range(7, 11)},
        {QStringLiteral("Discount Report"), {10, 11}},
        {QStringLiteral("Register Wise"), {4}},
        {QStringLiteral("Daily Income Report"), range(4, 11) + QList<int>{17}},
        {QStringLiteral("Daily Transaction Report"), {8}},
        {QStringLiteral("Daily Receipt Report"), {9}},
        {QStringLiteral("Date wise Summary"), range(1, 12)},
        {QStringLiteral("Room wise Summary"), range(1, 12)},
        {QStringLiteral("Day wise Summary"), range(1, 9)},
        {QStringLiteral("Daily Cash Summary"), range(4, 8)},
        {QStringLiteral("Outstanding Bills"), range(8, 11) + QList<int>{13}},
        {QStringLiteral("Daily Laundry Report"), {10}},
    };
    return table.value(title);
}

TotalsOncePerKey frmprv::totalsOncePerKeyFor(const QString &title) const
{
    if (title == QLatin1String("Outstanding Bills"))
        return {{0, 3}, {8, 9, 10, 11}};
    return {};
}

void frmprv::drillDown()
{
    const int row = currentRow();
    // With no current row, or on the first row, nothing happens.
    if (row < 1)
        return;
    const QString t = title();
    const QString key = cellText(row, 1);
    if (t == QLatin1String("Advance Booking Report"))
        openTarget(QStringLiteral("frmCheckInAdv"), key);

    int statusColumn = 0;
    if (t == QLatin1String("Daily Transaction Report"))
        statusColumn = 14;
    else if (t == QLatin1String("Register Wise"))
        statusColumn = 17;
    // Val reads 0 from a blank or non-numeric key (the blank and totals rows), so such rows open
    // nothing.
    if (statusColumn == 0 || Val(key) == 0)
        return;
    // Only the exact text "C" blocks the window; any other status, blank included, opens frmTrans
    // on the key read as a number.
    if (cellText(row, statusColumn) != QLatin1String("C"))
        openTarget(QStringLiteral("frmTrans"), Val(key));
    else
        app().dialogs->msgBox(QStringLiteral("Room Already CheckOut, you can not modify this record..."),
                              Msg::Information);
}
