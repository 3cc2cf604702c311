#pragma once
// The luxury-tax slab rule, shared by the room master, the check-ins and the
// tariff change: the slab of a tariff is the first `ltrate` row with
// frate <= value <= srate (both bounds inclusive), taken in the order the
// rows were stored (their `id`), so overlapping slabs resolve the same way on
// every engine. A slab with an empty `ltperc` counts 0 %; no matching slab
// means no tax.

#include <QString>

class Connection;

struct LuxuryTaxSlab {
    bool ok = false;       // false: the statement failed (error holds why)
    bool found = false;    // a slab matched the value
    double percent = 0;    // ltperc of the slab (0 when none matched or Null)
    QString error;
};

// Looks up the slab for the value.
LuxuryTaxSlab LuxuryTaxSlabFor(Connection &conn, double value);

// The tax of a tariff at a percent: Round(percent x tariff / 100, 2), the
// multiplication first, a half rounded to the even digit.
double LuxuryTaxAmount(double percent, double tariff);
