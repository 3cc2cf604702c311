/*
 * Runs the slab query against `ltrate` and reckons the tax from a slab's percent. The value is
 * bound twice, once for each bound.
 */
#include "rules/LuxuryTax.h"

#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "money/Money.h"

LuxuryTaxSlab LuxuryTaxSlabFor(Connection &conn, double value)
{
    LuxuryTaxSlab slab;
    DbError error;
    const std::unique_ptr<RecordSet> rs =
        conn.query(QStringLiteral("SELECT ltperc FROM ltrate WHERE frate <= ? AND srate >= ? "
                                  "ORDER BY id LIMIT 1"),
                   {value, value}, &error);
    // A failed statement leaves ok and found false, so callers can tell a database failure from a
    // value that no slab covers.
    if (!rs) {
        slab.error = error.description;
        return slab;
    }
    slab.ok = true;
    if (rs->recordCount() > 0) {
        slab.found = true;
        const QVariant v = rs->value(0);
        slab.percent = (v.isNull() || !v.isValid()) ? 0.0 : v.toDouble();
    }
    rs->close();
    return slab;
}

double LuxuryTaxAmount(double percent, double tariff)
{
    return RoundLuxuryTax(percent * tariff / 100.0);
}
