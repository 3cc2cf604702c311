#pragma once
// Requests to the telephone exchange: one row in the exchange database's
// table `action` per event ("UNLOCK" opens a room's outside line, "LOCK"
// bars it). The exchange's software acts on the rows; we only append them.
//
// The switch ([Options] "EPABXLockSupport", a number) and the file
// ([Options] "EPABXFile") come from the hotel's options as they are at each
// request, so a saved change counts at once. Each request opens its own
// connection and closes it again.

#include "rules/HotelOptions.h"

#include <QString>

class ExchangeGateway {
public:
    static constexpr const char *Unlock = "UNLOCK";
    static constexpr const char *Lock = "LOCK";

    // By the application context's options and program folder.
    ExchangeGateway();
    // By the options given (kept by reference, not copied); a relative file
    // is taken in programDir.
    ExchangeGateway(const HotelOptions &options, QString programDir);

    // Whether line requests are switched on: "EPABXLockSupport" read as a
    // number (missing or no leading number: 0) is not 0.
    bool LineLockingOn() const;

    // Appends one row (RoomNo, Name, Action) with the values as given.
    // False with *error set when the setting names no file, the file cannot
    // be opened, or the insert fails; nothing is swallowed.
    bool WriteLineRequest(const QString &room, const QString &guest, const QString &action,
                          QString *error = nullptr) const;

private:
    const HotelOptions *m_options;
    QString m_programDir;
};
