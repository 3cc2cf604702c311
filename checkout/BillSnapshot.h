#pragma once
// Reads what the bill engine works on from the company database: the stay by
// its key, its tariff changes (by the stay key), its charges with their head
// names, the sum of its receipts, the tax heads -1/-2/-3 (and the extra
// bed's name), and the settings as the application reads them. The window's
// boxes come from the caller.

#include "BillEngine.h"

class Connection;

class BillSnapshotLoader {
public:
    // The settings of the application's settings file.
    static BillSettings ReadSettings();

    // Fills *snapshot for the stay `stayKey` (checkin.CInCode). A stay that
    // does not exist leaves snapshot->stay.found false (not an error). False
    // with *error on a database error.
    static bool Load(Connection &connection, qint64 stayKey, const BillWindowInputs &window,
                     BillSnapshot *snapshot, QString *error = nullptr);

    // Load with the settings given instead of the settings file.
    static bool Load(Connection &connection, qint64 stayKey, const BillWindowInputs &window,
                     const BillSettings &settings, BillSnapshot *snapshot, QString *error = nullptr);
};
