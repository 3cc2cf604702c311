#pragma once
// Reads what the bill engine works on from the company database: the stay by
// its key, its tariff changes (by the stay key), its charges with their head
// names, the sum of its receipts, the tax heads -1/-2/-3 (and the extra
// bed's name). The hotel's options and the window's boxes come from the
// caller.

#include "checkout/BillEngine.h"

class Connection;

class BillSnapshotLoader {
public:
    // Fills *snapshot for the stay `stayKey` (checkin.CInCode). A stay that
    // does not exist leaves snapshot->stay.found false (not an error). False
    // with *error on a database error.
    static bool Load(Connection &connection, qint64 stayKey, const BillWindowInputs &window,
                     const HotelOptions &options, BillSnapshot *snapshot, QString *error = nullptr);
};
