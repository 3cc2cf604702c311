#pragma once
// Requests to the telephone exchange: one row in the exchange database's
// table `action` per event ("UNLOCK" opens a room's outside line, "LOCK"
// bars it). The exchange's software acts on the rows; we only append them.
//
// The switch ([Options] "EPABXLockSupport", a number) and the file
// ([Options] "EPABXFile") are read from "Velmar.ini" at each request, so a
// changed setting counts at once. Each request opens its own connection and
// closes it again.

#include <QString>

class ExchangeGateway {
public:
    static constexpr const char *Unlock = "UNLOCK";
    static constexpr const char *Lock = "LOCK";

    // Reads the settings of the program folder of the application context.
    ExchangeGateway() = default;

    // Whether line requests are switched on: "EPABXLockSupport" read as a
    // number (missing or no leading number: 0) is not 0.
    bool LineLockingOn() const;

    // Appends one row (RoomNo, Name, Action) with the values as given.
    // False with *error set when the setting names no file, the file cannot
    // be opened, or the insert fails; nothing is swallowed.
    bool WriteLineRequest(const QString &room, const QString &guest, const QString &action,
                          QString *error = nullptr) const;
};
