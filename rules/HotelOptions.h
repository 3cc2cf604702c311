#pragma once
// The hotel's rules kept in section "Options" of the settings file, read
// once at login and again when System Parameters saves them; the windows and
// the widget-free classes are handed this copy instead of reading the file.
//
// Keys that only switch a rule are read as numbers the way the settings
// always were (the leading number of the text, Val: missing, empty or not a
// number is 0, "1 yes" is 1); each rule compares the number itself (some
// take exactly 1, others anything but 0). Keys whose text the rule reads
// keep their text as written.

#include <QString>

class IniFile;

struct HotelOptions {
    // Check-out.
    QString checkOutTime;              // "CheckOutTime": the hour a hotel day ends; blank: each stay's check-in time
    QString lastDayHours;              // "LastDayHours": hours past it billed as part of a last day
    double capKorvoBeforeCheckOut = 0; // "CapKorvoBeforeCheckOut": not 0, no bill before the restaurant capture
    double roomStatusAv = 0;           // "RoomStatusAv": 1, a room left is available, else not ready

    // Tax rules of check-in, check-out and the income reports.
    double taxOnPublish = 0;    // "TaxOnPublish"
    double taxOnRoomTariff = 0; // "TaxOnRoomTariff"
    double fixLuxTax = 0;       // "FixLuxTax"
    double staxOnExtBed = 0;    // "STax_on_ExtBed"
    double roundSTax = 0;       // "Round_STax"

    // Check-in.
    double refError = 0;      // "RefError": not 0, a discount needs a reference
    double saveGuestName = 0; // "SaveGuestName": 1, a new guest joins the directory

    // Windows.
    double info = 0;            // "Info": above 0, the information window opens at login
    double showOnlyLaundry = 0; // "ShowOnlyLaundry": 1, item-wise slips list laundry heads only

    // The telephone exchange.
    double epabxLockSupport = 0; // "EPABXLockSupport": not 0, lines are locked and unlocked
    QString epabxFile;           // "EPABXFile": the exchange's database
    QString telAddPerc;          // "TelAddPerc": surcharge percent on non-local calls
    QString telAddLPerc;         // "TelAddLPerc": surcharge percent on local calls

    // Reads section "Options" of the settings file.
    static HotelOptions Read(const IniFile &ini);
};
