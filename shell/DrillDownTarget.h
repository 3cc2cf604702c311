#pragma once
// A window a drill-down opens on one row (a charge, a booking): the window
// registry's openOn() hands it the key each time, also when the window was
// open already, so it never goes on showing a row it was asked for before.

#include <QVariant>

class DrillDownTarget {
public:
    virtual ~DrillDownTarget() = default;

    // Shows the row of the key handed over. With typing in the window that
    // is not saved, the user is asked first; No keeps the typing (and the
    // row) as they are. True when the row asked for is shown.
    virtual bool showDrilledRow(const QVariant &key) = 0;
};
