/*
 * Formatting and checking helpers for the item-line grid. Number cells are written through
 * FormatMoney with a mask per cell kind, read through Val and checked through NumberRefusal, and
 * the slip total uses ItemSlip's own rounding so it matches what ItemSlip::Save stores.
 */
#include "postings/ItemLines.h"

#include "convert/Convert.h"
#include "money/Money.h"
#include "postings/ItemSlip.h"

namespace ItemLines {

QString QtyText(double qty)
{
    return FormatMoney(qty, MoneyMask::Quantity);
}

QString RateText(double rate)
{
    return FormatMoney(rate, MoneyMask::Amount);
}

QString AmountText(double amount)
{
    return FormatMoney(amount, MoneyMask::Amount);
}

QString TotalText(double total)
{
    return FormatMoney(total, MoneyMask::Amount);
}

QString ChosenRateText(double rate)
{
    return NumText(rate);
}

QString AmountAfterEdit(const QString &qtyCell, const QString &rateCell, const QString &amountCell)
{
    const double qty = Val(qtyCell);
    const double rate = Val(rateCell);
    // Qty. "2" and Rate "12.5" give "25.00"; an empty or zero quantity or rate leaves the typed
    // amount standing, so an amount can be entered by hand.
    if (qty != 0 && rate != 0)
        return FormatMoney(qty * rate, MoneyMask::Amount);
    return amountCell;
}

NumberRule CellRule(Cell cell)
{
    // Amount and any value outside the listed cells take the amount rule.
    switch (cell) {
    case Cell::Qty:
        return NumberRule::of(NumberKind::Quantity);
    case Cell::Rate:
        return NumberRule::of(NumberKind::Rate);
    case Cell::Amount:
        break;
    }
    return NumberRule::of(NumberKind::Amount);
}

QString CellCaption(Cell cell)
{
    switch (cell) {
    case Cell::Qty:
        return QStringLiteral("Qty.");
    case Cell::Rate:
        return QStringLiteral("Rate");
    case Cell::Amount:
        break;
    }
    return QStringLiteral("Amount");
}

QString LineRefusal(int line, const QString &qtyCell, const QString &rateCell, const QString &amountCell)
{
    // The references bind to the three parameters, which outlive the loop.
    const struct {
        Cell cell;
        const QString &text;
    } cells[] = {{Cell::Qty, qtyCell}, {Cell::Rate, rateCell}, {Cell::Amount, amountCell}};
    // Checked in the order Qty., Rate, Amount; only the first refusal is returned.
    for (const auto &c : cells) {
        const QString refusal = NumberRefusal(c.text, CellRule(c.cell),
                                              QStringLiteral("%1 of line %2").arg(CellCaption(c.cell)).arg(line), true);
        if (!refusal.isEmpty())
            return refusal;
    }
    return QString();
}

double UpdtTot(const QStringList &amountCells, const QString &taxText)
{
    // What the save will store: each line and the slip to the paisa.
    double total = 0;
    // Each line is rounded to the paisa before summing: cells "10.004" and "2" with tax "5" give
    // 10.00 + 2 = 12, then 12.60.
    for (const QString &cell : amountCells)
        total += ItemSlip::LineAmount(Val(cell));
    return ItemSlip::SlipAmount(total, Val(taxText));
}

}  // namespace ItemLines
