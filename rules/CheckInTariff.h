#pragma once
// The check-in tariff: extra bed, published tariff, daily tariff and luxury
// tax of a stay, recomputed for one change of the check-in windows' boxes.
//
// Two rule sets:
// Both refuse a room whose capacity is below 1 while computing: its price
// would be whatever another room left in the boxes.
//
// - WalkIn (frmCheckIn): a room whose flag is not empty is refused while
//   adding ('O', 'N', 'M' with their message, any other letter such as 'R'
//   silently); the tax follows the settings "FixLuxTax", "TaxOnPublish" and
//   "TaxOnRoomTariff"; persons 0 is reported as "Persons cannot be 0..".
// - Booking (frmCheckInAdv): a reserved room ('R') is accepted; the published
//   tariff is shown for one or two persons only; the tax always comes from
//   the slabs on the discounted tariff.
//
// The computation is pure: it takes the room row, the settings and the boxes'
// texts and gives the boxes' new texts. A box the window writes fires the
// window's own recomputation when its text really changes (a new tariff
// recomputes the tax); compute() follows that order itself, so the window
// calls it once per user action, with its change signals blocked while it
// writes the result back.
//
// Numbers are read from the boxes by their leading number (Val) and written
// as the shortest plain decimal text (NumText); only the slab tax is rounded,
// to 2 decimals with a half going to the even digit.

#include "rules/HotelOptions.h"

#include <QString>

#include <functional>

#include "rules/LuxuryTax.h"

class Connection;

// The rule set of the window that asks.
enum class CheckInRules {
    WalkIn,  // frmCheckIn
    Booking, // frmCheckInAdv
};

// What changed.
enum class TariffTrigger {
    RoomChosen, // the room box lost the focus: as a change of the persons
    Persons,    // "Persons" changed
    Discount,   // "Disc. %" changed (typed, or filled by the debtor lookup)
    Tariff,     // "Tariff" typed: only the luxury tax is recomputed
    Save,       // the start of a save: walk-in recomputes as for the persons,
                // booking recomputes nothing
};

// The window's state: only adding and editing compute; adding also tests the
// room's state. The booking window has no editing state.
enum class TariffEntryState { Browsing, Adding, Editing };

// The columns of the room's `roommast` row that the rules read.
struct RoomTariffRow {
    bool found = false; // false: no room of that name (nothing but clearing)
    double rocode = 0;
    QString name;                            // Roname, for the messages
    double rate1 = 0, rate2 = 0, rate3 = 0; // tariff for one, two, three persons
    double lt1 = 0, lt2 = 0, lt3 = 0;       // fixed luxury tax that goes with each
    double capacity = 0;                     // persons the tariff covers
    double rateex = 0;                       // extra-bed charge per extra person
    QString flag;                            // '' available, 'O', 'N', 'M', 'R'
};

// The tariff's keys of the hotel's options.
struct TariffSettings {
    bool fixLuxTax = false;       // the tax is the room's lt1/lt2/lt3, no slabs
    bool taxOnPublish = false;    // the tax is reckoned on the published tariff
    bool taxOnRoomTariff = false; // the slab of the tariff itself, else of tariff/persons

    static TariffSettings Of(const HotelOptions &options)
    {
        return {options.fixLuxTax, options.taxOnPublish, options.taxOnRoomTariff};
    }
};

// The boxes' texts as the window shows them.
struct TariffBoxes {
    QString persons;         // "Persons", txtFields(9)
    QString discount;        // "Disc. %", txtFields(11)
    QString tariff;          // "Tariff", txtFields(7)
    QString luxuryTax;       // "L. Tax", txtFields(10)
    QString extraBed;        // "Extra Bed", txtFields(12)
    QString publishedTariff; // txtTariff, the locked box right of the room box
};

struct CheckInTariffInput {
    CheckInRules rules = CheckInRules::WalkIn;
    TariffEntryState state = TariffEntryState::Browsing;
    RoomTariffRow room;      // the room named by the room box's text
    TariffSettings settings; // read by the walk-in rules only
    TariffBoxes boxes;
};

struct CheckInTariffResult {
    TariffBoxes boxes;         // the new texts (unchanged boxes keep theirs)
    bool referenceEnabled = false; // walk-in: "Reference" is open while "Disc. %" holds text
    bool roomRefused = false;  // empty the room box (walk-in: and give it the focus);
                               // the other boxes keep their texts
    QString message;           // a refusal or "Persons cannot be 0.." ("" = none)
    QString error;             // a failed slab lookup's description; the
                               // boxes then hold what was written before it
};

class CheckInTariff {
public:
    // The slab of a value: LuxuryTaxSlabFor on the company connection, or a
    // table of slabs in tests.
    using SlabLookup = std::function<LuxuryTaxSlab(double value)>;

    // Recomputes the boxes for one trigger.
    static CheckInTariffResult compute(const CheckInTariffInput &in, TariffTrigger trigger,
                                       const SlabLookup &slabFor);

    // The same on the company database: reads the room named roomName (the
    // room box's text, compared without regard to case) into in.room and
    // looks the slabs up in `ltrate`. A failed read gives its description in
    // error with the boxes unchanged.
    static CheckInTariffResult compute(Connection &conn, const QString &roomName,
                                       CheckInTariffInput in, TariffTrigger trigger);

    // Reads the room's row by its name; found is false when no room has that
    // name. A failed statement sets *error (when given) and returns not found.
    static RoomTariffRow readRoom(Connection &conn, const QString &roomName,
                                  QString *error = nullptr);

    // The messages of the rules, for windows and tests.
    static const QString &personsZeroMessage(); // "Persons cannot be 0.."
    // The refusal of a stay or a tariff change whose tariff is nothing: the
    // days it covers would bill 0 tariff and 0 luxury tax.
    static const QString &tariffZeroMessage();
    // The refusal message of a room flag: "Room is Already Occupied" ('O'),
    // "Room is Not Ready" ('N'), "Room is Under Maintenance" ('M'), else "".
    static QString roomRefusalMessage(const QString &flag);
    // The refusal of a room whose capacity is below 1: it has no tariff for
    // any number of persons. "Room capacity not set for room N".
    static QString capacityMessage(const QString &roomName);
};
