#pragma once
// The rules of the item-line grid, without widgets: how saved lines are
// written into cells, how quantity and rate fill the amount, and the slip
// total with tax. Cells are read by their leading number (empty reads 0);
// formats round a half away from zero.

#include "money/NumberRule.h"

#include <QString>
#include <QStringList>

namespace ItemLines {

// A saved line's cells: Qty. "#######0.000", Rate "#####0.00",
// Amount "#######0.00".
QString QtyText(double qty);
QString RateText(double rate);
QString AmountText(double amount);
// The total label: "########0.00".
QString TotalText(double total);
// An item's rate put into the Rate cell when the item is chosen: plain (12.5).
QString ChosenRateText(double rate);

// The Amount cell after an edit of Qty., Rate or Amount: quantity x rate as
// "#####0.00" when both read other than 0; otherwise the cell's own text
// stands.
QString AmountAfterEdit(const QString &qtyCell, const QString &rateCell, const QString &amountCell);

// The cells a line's numbers are typed into, the kind each takes (a
// quantity to three decimals, a rate, an amount to the paisa) and its
// heading.
enum class Cell { Qty, Rate, Amount };
NumberRule CellRule(Cell cell);
QString CellCaption(Cell cell);
// The refusal at the save of a line's cells (line numbers from 1), naming
// the cell and the line: "'1e308' in 'Qty. of line 2' is not ..."; "" when
// every cell holds a value of its kind or nothing.
QString LineRefusal(int line, const QString &qtyCell, const QString &rateCell, const QString &amountCell);

// UpdtTot: the sum of the Amount cells plus "Tax (%)" of it, as the save
// stores it (ItemSlip::SlipAmount).
double UpdtTot(const QStringList &amountCells, const QString &taxText);

}  // namespace ItemLines
