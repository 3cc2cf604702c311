#include "rules/HotelOptions.h"

#include "convert/Convert.h"
#include "settings/IniFile.h"

HotelOptions HotelOptions::Read(const IniFile &ini)
{
    const QString section = QStringLiteral("Options");
    const auto text = [&](const char *key) { return ini.read(section, QString::fromLatin1(key)); };
    const auto number = [&](const char *key) { return Val(text(key)); };

    HotelOptions o;
    o.checkOutTime = text("CheckOutTime");
    o.lastDayHours = text("LastDayHours");
    o.capKorvoBeforeCheckOut = number("CapKorvoBeforeCheckOut");
    o.roomStatusAv = number("RoomStatusAv");
    o.taxOnPublish = number("TaxOnPublish");
    o.taxOnRoomTariff = number("TaxOnRoomTariff");
    o.fixLuxTax = number("FixLuxTax");
    o.staxOnExtBed = number("STax_on_ExtBed");
    o.roundSTax = number("Round_STax");
    o.refError = number("RefError");
    o.saveGuestName = number("SaveGuestName");
    o.info = number("Info");
    o.showOnlyLaundry = number("ShowOnlyLaundry");
    o.epabxLockSupport = number("EPABXLockSupport");
    o.epabxFile = text("EPABXFile");
    o.telAddPerc = text("TelAddPerc");
    o.telAddLPerc = text("TelAddLPerc");
    return o;
}
