// Kept in its own file so a program that links another RoundUp of its own
// does not pull this one in as well.
#include "convert/Convert.h"

#include <cmath>

double RoundUp(double x)
{
    // On the decimal value: 0.1 * 3 * 10 is 3.0000000000000004 as a double
    // and must stay 3.
    const double v = DecimalValue(x);
    if (!std::isfinite(v))
        return v;
    const double whole = std::floor(v);
    const double r = whole == v ? v : whole + 1;
    return r == 0 ? 0.0 : r;
}
