#pragma once
// Money: one named function for each rounding rule an amount goes through,
// and the masks amounts are shown with. Every rule works on the decimal
// value a user sees (Convert.h): 106.875, stored as 106.87499999..., rounds
// as 106.875.
//
// What the bill posting, receipts and allocations store is rounded to the
// paisa by the bill's rule (RoundPaisa); a day's tax is worked out before
// that rounding; what is shown, printed and reported is the sum of what is
// stored.

#include <QString>

// A bill line as stored (room, extra bed, charge, luxury tax), a service tax
// or cess kept to 2 decimals, a tax base before it meets its threshold:
// 2 decimals, halves away from zero. 106.875 -> 106.88, -0.125 -> -0.13.
double RoundPaisa(double x);

// The luxury tax of a tariff at its slab's percent: 2 decimals, a half to
// the even digit. 106.875 -> 106.88, 106.865 -> 106.86.
double RoundLuxuryTax(double x);

// A cess under "Round_STax": the smallest whole number not below it.
// 0.01 -> 1, 2 -> 2, 0.1 * 3 * 10 -> 3.
double RoundCess(double x);

// What is still due on a bill: to the paisa, by the same rule as the lines
// it is summed from.
double RoundDue(double x);

// The service tax of a day under "Round_STax": a whole number, halves away
// from zero. 32.5 -> 33, 32.4 -> 32.
double RoundWhole(double x);

// A whole number where a rule asks for the system's own rounding: a half to
// the even number. 2.5 -> 2, 3.5 -> 4, 2.51 -> 3.
double RoundWholeEven(double x);

// Whether x is a whole number of paisa already (the double nearest to one),
// so that no rounding can change it.
bool IsPaisa(double x);

// The masks amounts are shown with. Each rounds its last digit halves away
// from zero and never groups thousands.
enum class MoneyMask {
    Amount,     // "0.00": 34.5 -> "34.50", 0 -> "0.00", 1234.5 -> "1234.50"
    TaxTotal,   // "000.00": 45.6 -> "045.60", 345.6 -> "345.60"
    Whole,      // "00": 7 -> "07", 45.5 -> "46"
    Quantity,   // "0.000": 1.5 -> "1.500"
};

// The mask's text, as layouts and grid columns take it ("0.00", ...).
QString MaskText(MoneyMask mask);

// x shown with the mask.
QString FormatMoney(double x, MoneyMask mask);
