#pragma once
// Reads what the bill engine works on from the company database: the stay by
// its key, its tariff changes (by the stay key), its charges with their head
// names, the sum of its receipts, the tax heads -1/-2/-3 (and the extra
// bed's name), and the settings as the application reads them. The window's
// boxes come from the caller.

#include "checkout/BillEngine.h"

class Connection;
struct HotelOptions;

class BillSnapshotLoader {
public:
    // The bill's settings among the hotel's options.
    static BillSettings Settings(const HotelOptions &options);

    // Fills *snapshot for the stay `stayKey` (checkin.CInCode). A stay that
    // does not exist leaves snapshot->stay.found false (not an error). False
    // with *error on a database error.
    static bool Load(Connection &connection, qint64 stayKey, const BillWindowInputs &window,
                     const BillSettings &settings, BillSnapshot *snapshot, QString *error = nullptr);
};
