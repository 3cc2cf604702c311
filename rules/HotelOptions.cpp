/*
 * Turns the text of section "Options" of the settings file into one HotelOptions value, and lists
 * the restaurant connection keys. Read sends the check-out hour and the last-day hours to their
 * own parsers and runs each entry of the switch table through its rule, writing the result through
 * the entry's member pointer. The telephone keys are copied as written. KeyOf searches the same
 * table, so a switch added there is both read and named.
 */
#include "rules/HotelOptions.h"

#include "convert/Convert.h"
#include "settings/IniFile.h"

#include <cmath>

CheckOutHourSetting CheckOutHourSetting::FromText(const QString &text)
{
    CheckOutHourSetting s;
    s.text = text;
    // A blank text leaves time invalid, and hourFor then takes each stay's own check-in time.
    if (!s.fromCheckIn())
        s.time = TimeFromText(text);
    return s;
}

bool HotelOptions::Switch::decide(double number) const
{
    // The number is the leading number of the switch's text: 2 turns on a NotZero or AboveZero
    // switch but not a One switch, and -1 turns on only a NotZero switch.
    switch (rule) {
    case One:
        return number == 1;
    case NotZero:
        return number != 0;
    case AboveZero:
        return number > 0;
    }
    // Reached only for a rule value outside the three enumerators.
    return false;
}

const QList<HotelOptions::Switch> &HotelOptions::Switches()
{
    using O = HotelOptions;
    // Built once on first use; each field appears in one entry only, so KeyOf finds a single key
    // for it.
    static const QList<Switch> all = {
        {"CapKorvoBeforeCheckOut", &O::capKorvoBeforeCheckOut, Switch::NotZero},
        {"RoomStatusAv", &O::roomStatusAv, Switch::One},
        {"TaxOnPublish", &O::taxOnPublish, Switch::NotZero},
        {"TaxOnRoomTariff", &O::taxOnRoomTariff, Switch::NotZero},
        {"FixLuxTax", &O::fixLuxTax, Switch::NotZero},
        {"STax_on_ExtBed", &O::staxOnExtBed, Switch::NotZero},
        {"Round_STax", &O::roundSTax, Switch::NotZero},
        {"RefError", &O::refError, Switch::NotZero},
        {"SaveGuestName", &O::saveGuestName, Switch::One},
        {"Info", &O::info, Switch::AboveZero},
        {"ShowOnlyLaundry", &O::showOnlyLaundry, Switch::One},
        {"EPABXLockSupport", &O::epabxLockSupport, Switch::NotZero},
    };
    return all;
}

const char *HotelOptions::KeyOf(bool HotelOptions::*field)
{
    for (const Switch &s : Switches())
        if (s.field == field)
            return s.key;
    // Null for a bool field of HotelOptions that has no entry in the table.
    return nullptr;
}

std::optional<int> HotelOptions::LastDayMinutesFromText(const QString &text)
{
    const double hours = Val(text);
    // The negated test turns away empty text, 0, negatives and NaN alike, giving no last-day
    // allowance.
    if (!(hours > 0))
        return std::nullopt;
    // A fraction of an hour counts as minutes: 1.5 is 1 hour 30 minutes.
    return static_cast<int>(std::lround(RoundHalfAway(hours * 60, 0)));
}

HotelOptions HotelOptions::Read(const IniFile &ini)
{
    const QString section = QString::fromLatin1(Section);
    const auto text = [&](const char *key) { return ini.read(section, QString::fromLatin1(key)); };

    HotelOptions o;
    o.checkOutTime = CheckOutHourSetting::FromText(text(Key::CheckOutTime));
    o.lastDayMinutes = LastDayMinutesFromText(text(Key::LastDayHours));
    for (const Switch &s : Switches())
        o.*s.field = s.decide(Val(text(s.key)));
    o.epabxFile = text(Key::EPABXFile);
    o.telAddPerc = text(Key::TelAddPerc);
    o.telAddLPerc = text(Key::TelAddLPerc);
    return o;
}

const QStringList &RestaurantConnections::Keys()
{
    static const QStringList keys = {QStringLiteral("KorvoDSN"), QStringLiteral("KorvoDSN1"),
                                     QStringLiteral("KorvoDSN2"), QStringLiteral("KorvoDSN3")};
    return keys;
}

QStringList RestaurantConnections::Read(const IniFile &ini)
{
    QStringList connections;
    // One entry per key, in the order of Keys(), so the index of a connection matches its key.
    for (const QString &key : Keys())
        connections << ini.read(QString::fromLatin1(Section), key);
    return connections;
}
