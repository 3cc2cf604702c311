#pragma once
// The hotel's rules kept in section "Options" of the settings file, read
// once at login and again when System Parameters saves them; the windows and
// the widget-free classes are handed this copy instead of reading the file.
//
// Every value is decided here, once. A switch is read by the leading number
// of its text (Val: missing, empty or not a number is 0, "1 yes" is 1) and
// each has its own rule of what turns it on: some take exactly 1, others
// anything but 0, "Info" anything above 0 (the table of switches below).
// Keys whose text a rule reads keep their text as written.

#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

class IniFile;

// "CheckOutTime": the hour a hotel day ends. Blank: each stay's own
// check-in time.
struct CheckOutHourSetting {
    QString text;  // as written (the messages and the cash report show it)
    QTime time;    // the hour when the text is a time of day, else invalid

    static CheckOutHourSetting FromText(const QString &text);
    bool fromCheckIn() const { return text.trimmed().isEmpty(); }
    // Blank, or a time of day.
    bool isValid() const { return fromCheckIn() || time.isValid(); }
    // The hour for a stay that checked in at `checkInTime` (invalid when
    // the setting is no time, or blank and the check-in time is invalid).
    QTime hourFor(const QTime &checkInTime) const { return fromCheckIn() ? checkInTime : time; }
};

struct HotelOptions {
    // Check-out.
    CheckOutHourSetting checkOutTime;  // "CheckOutTime"
    // "LastDayHours": the hours past the check-out hour billed as part of a
    // last day, in minutes (a fraction of an hour counted as minutes: 1.5
    // is 90). None unless the number is above 0.
    std::optional<int> lastDayMinutes;
    bool capKorvoBeforeCheckOut = false; // no bill before the restaurant capture
    bool roomStatusAv = false;           // a room left is available, else not ready

    // Tax rules of check-in, check-out and the income reports.
    bool taxOnPublish = false;    // the tax is reckoned on the published tariff
    bool taxOnRoomTariff = false; // the slab of the tariff itself, else of tariff/persons
    bool fixLuxTax = false;       // the luxury tax is the room's fixed one, no slabs
    bool staxOnExtBed = false;    // service tax on the extra bed too
    bool roundSTax = false;       // service tax rounded to whole rupees

    // Check-in.
    bool refError = false;      // a discount needs a reference
    bool saveGuestName = false; // a new guest joins the directory without a question

    // Windows.
    bool info = false;            // the information window opens at login
    bool showOnlyLaundry = false; // item-wise slips list laundry heads only

    // The telephone exchange.
    bool epabxLockSupport = false; // lines are locked and unlocked
    QString epabxFile;             // "EPABXFile": the exchange's database
    QString telAddPerc;            // "TelAddPerc": surcharge percent on non-local calls
    QString telAddLPerc;           // "TelAddLPerc": surcharge percent on local calls

    // The section and the names of its keys; System Parameters edits them
    // by these names.
    static constexpr const char *Section = "Options";
    struct Key {
        static constexpr const char *CheckOutTime = "CheckOutTime";
        static constexpr const char *LastDayHours = "LastDayHours";
        static constexpr const char *EPABXFile = "EPABXFile";
        static constexpr const char *TelAddPerc = "TelAddPerc";
        static constexpr const char *TelAddLPerc = "TelAddLPerc";
    };

    // One switch: its key, the field it sets and what turns it on.
    struct Switch {
        enum Rule { One, NotZero, AboveZero };
        const char *key;
        bool HotelOptions::*field;
        Rule rule;
        bool decide(double number) const;
    };
    // Every switch of the section, each once.
    static const QList<Switch> &Switches();
    // The key of a switch field (null for a field that is none).
    static const char *KeyOf(bool HotelOptions::*field);

    // "LastDayHours" as the check-out reads it.
    static std::optional<int> LastDayMinutesFromText(const QString &text);

    // Reads section "Options" of the settings file.
    static HotelOptions Read(const IniFile &ini);
};

// The connection strings of the restaurant databases, [DataBase]
// "KorvoDSN", "KorvoDSN1", "KorvoDSN2" and "KorvoDSN3" in that order, each
// as configured ("" where none). Read at each use, as the file is then.
struct RestaurantConnections {
    static constexpr const char *Section = "DataBase";
    static const QStringList &Keys();
    static QStringList Read(const IniFile &ini);
};
