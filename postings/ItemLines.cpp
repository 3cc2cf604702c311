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
    if (qty != 0 && rate != 0)
        return FormatMoney(qty * rate, MoneyMask::Amount);
    return amountCell;
}

double UpdtTot(const QStringList &amountCells, const QString &taxText)
{
    // What the save will store: each line and the slip to the paisa.
    double total = 0;
    for (const QString &cell : amountCells)
        total += ItemSlip::LineAmount(Val(cell));
    return ItemSlip::SlipAmount(total, Val(taxText));
}

}  // namespace ItemLines
