#include "ItemLines.h"

#include "Convert.h"

namespace ItemLines {

QString QtyText(double qty)
{
    return FormatNumber(qty, QStringLiteral("#######0.000"));
}

QString RateText(double rate)
{
    return FormatNumber(rate, QStringLiteral("#####0.00"));
}

QString AmountText(double amount)
{
    return FormatNumber(amount, QStringLiteral("#######0.00"));
}

QString TotalText(double total)
{
    return FormatNumber(total, QStringLiteral("########0.00"));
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
        return FormatNumber(qty * rate, QStringLiteral("#####0.00"));
    return amountCell;
}

double UpdtTot(const QStringList &amountCells, const QString &taxText)
{
    double total = 0;
    for (const QString &cell : amountCells)
        total += Val(cell);
    return total + total * Val(taxText) / 100;
}

}  // namespace ItemLines
