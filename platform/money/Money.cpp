/*
 * Binds each named rounding rule to one Convert helper and its decimals, so changing a rule
 * touches one line; RoundDue forwards to RoundPaisa, so dues and their lines round alike. IsPaisa
 * tests by scaling to paisa and back. MaskText supplies the mask FormatMoney formats with, and
 * Amount's "0.00" doubles as the fallback.
 */
#include "money/Money.h"

#include "convert/Convert.h"

#include <cmath>

double RoundPaisa(double x) { return RoundHalfAway(x, 2); }

double RoundLuxuryTax(double x) { return RoundHalfEven(x, 2); }

double RoundCess(double x) { return RoundUp(x); }

double RoundDue(double x) { return RoundPaisa(x); }

double RoundWhole(double x) { return RoundHalfAway(x, 0); }

double RoundWholeEven(double x) { return RoundHalfEven(x, 0); }

bool IsPaisa(double x)
{
    const double paisa = std::round(x * 100);
    // NaN and infinities fail the bound. 12.34 goes to 1234 and back unchanged and passes, while
    // 12.345 comes back as a different value and fails.
    return std::abs(paisa) < 1e15 && paisa / 100 == x;
}

QString MaskText(MoneyMask mask)
{
    switch (mask) {
    case MoneyMask::TaxTotal:
        return QStringLiteral("000.00");
    case MoneyMask::Whole:
        return QStringLiteral("00");
    case MoneyMask::Quantity:
        return QStringLiteral("0.000");
    case MoneyMask::Amount:
        break;
    }
    return QStringLiteral("0.00");
}

QString FormatMoney(double x, MoneyMask mask) { return FormatNumber(x, MaskText(mask)); }
