// The check-in tariff rules: extra bed, published tariff, tariff and luxury
// tax of the walk-in and the booking check-in for each kind of change, with
// the expected texts worked out by hand; then the room and slab reads on a
// company database.

#include "db/Connection.h"
#include "fixtures/TestEnv.h"
#include "rules/CheckInTariff.h"
#include "shell/AppContext.h"

#include <QTest>
#include <memory>

namespace {

struct Slab {
    double from, to, percent;
};
using Slabs = QList<Slab>;

// The slabs most cases use: 0-700 at 5 %, 701-1500 at 10 %, 1501-2500 at
// 12 %, 2501-100000 at 15 % (gaps between 700 and 701 and so on).
const Slabs kHotel{{0, 700, 5}, {701, 1500, 10}, {1501, 2500, 12}, {2501, 100000, 15}};
// One slab, for the inclusive bounds: 1001-2000 at 10 %.
const Slabs kOneSlab{{1001, 2000, 10}};

CheckInTariff::SlabLookup lookupIn(const Slabs &slabs)
{
    return [slabs](double value) {
        LuxuryTaxSlab s;
        s.ok = true;
        for (const Slab &slab : slabs) {
            if (slab.from <= value && value <= slab.to) {
                s.found = true;
                s.percent = slab.percent;
                break;
            }
        }
        return s;
    };
}

RoomTariffRow room(double rate1, double rate2, double rate3, double lt1, double lt2, double lt3,
                   double capacity, double rateex, const QString &flag = QString())
{
    RoomTariffRow r;
    r.found = true;
    r.rate1 = rate1;
    r.rate2 = rate2;
    r.rate3 = rate3;
    r.lt1 = lt1;
    r.lt2 = lt2;
    r.lt3 = lt3;
    r.capacity = capacity;
    r.rateex = rateex;
    r.flag = flag;
    return r;
}

// Rooms: "twin" covers 2 persons (rate1 1000, rate2 2000, rate3 2700, lt1 100,
// lt2 250, lt3 400, extra bed 300); "triple" is the same covering 3; "four"
// covers 4 at rate1 500 (lt1 50, extra bed 200); "six" covers 6 at rate1 500;
// "zero" (room 107) has no capacity (rate1 800, extra bed 250).
RoomTariffRow twin(const QString &flag = QString())
{
    return room(1000, 2000, 2700, 100, 250, 400, 2, 300, flag);
}
RoomTariffRow triple() { return room(1000, 2000, 2700, 100, 250, 400, 3, 300); }
RoomTariffRow four() { return room(500, 900, 1300, 50, 90, 130, 4, 200); }
RoomTariffRow six() { return room(500, 900, 1300, 50, 90, 130, 6, 200); }
RoomTariffRow zero()
{
    RoomTariffRow r = room(800, 1500, 2000, 80, 150, 200, 0, 250);
    r.name = QStringLiteral("107");
    return r;
}
RoomTariffRow none() { return {}; }

TariffSettings settings(bool fixLuxTax, bool taxOnPublish, bool taxOnRoomTariff)
{
    return {fixLuxTax, taxOnPublish, taxOnRoomTariff};
}

// persons, discount, tariff, luxury tax, extra bed, published tariff
TariffBoxes boxes(const QString &persons, const QString &discount, const QString &tariff,
                  const QString &tax, const QString &extraBed, const QString &published)
{
    return {persons, discount, tariff, tax, extraBed, published};
}

struct Case {
    CheckInRules rules = CheckInRules::WalkIn;
    TariffEntryState state = TariffEntryState::Adding;
    TariffTrigger trigger = TariffTrigger::Persons;
    RoomTariffRow room;
    TariffSettings settings;
    Slabs slabs;
    TariffBoxes in;
    // expected: tariff, luxury tax, extra bed, published tariff
    QString tariff, tax, extraBed, published;
    QString message;
    bool refused = false;
};

Case walkIn(TariffTrigger trigger, const RoomTariffRow &r, const TariffSettings &s, const Slabs &slabs,
            const TariffBoxes &in)
{
    Case c;
    c.trigger = trigger;
    c.room = r;
    c.settings = s;
    c.slabs = slabs;
    c.in = in;
    return c;
}

Case booking(TariffTrigger trigger, const RoomTariffRow &r, const TariffBoxes &in)
{
    // The booking rules read no settings: give them all switched on, so a
    // case would show it if one were used.
    Case c = walkIn(trigger, r, settings(1, 1, 1), kHotel, in);
    c.rules = CheckInRules::Booking;
    return c;
}

Case expect(Case c, const QString &tariff, const QString &tax, const QString &extraBed,
            const QString &published, const QString &message = QString())
{
    c.tariff = tariff;
    c.tax = tax;
    c.extraBed = extraBed;
    c.published = published;
    c.message = message;
    return c;
}

Case inState(Case c, TariffEntryState state)
{
    c.state = state;
    return c;
}

Case refusedWith(Case c, const QString &message)
{
    // A refused room keeps every box but the published tariff.
    c = expect(c, c.in.tariff, c.in.luxuryTax, c.in.extraBed, QString(), message);
    c.refused = true;
    return c;
}

const QString kPersons0 = QStringLiteral("Persons cannot be 0..");

} // namespace

Q_DECLARE_METATYPE(Case)

class tst_CheckInTariff : public QObject {
    Q_OBJECT

    static void check(const Case &c)
    {
        CheckInTariffInput in;
        in.rules = c.rules;
        in.state = c.state;
        in.room = c.room;
        in.settings = c.settings;
        in.boxes = c.in;
        const CheckInTariffResult r = CheckInTariff::compute(in, c.trigger, lookupIn(c.slabs));
        QCOMPARE(r.boxes.tariff, c.tariff);
        QCOMPARE(r.boxes.luxuryTax, c.tax);
        QCOMPARE(r.boxes.extraBed, c.extraBed);
        QCOMPARE(r.boxes.publishedTariff, c.published);
        QCOMPARE(r.boxes.persons, c.in.persons);
        QCOMPARE(r.boxes.discount, c.in.discount);
        QCOMPARE(r.message, c.message);
        QCOMPARE(r.roomRefused, c.refused);
        QCOMPARE(r.referenceEnabled, !c.in.discount.isEmpty());
        QVERIFY(r.error.isEmpty());
    }

    // Company database for the room and slab reads.
    std::unique_ptr<TestEnv> env;

    void openCompany()
    {
        env = std::make_unique<TestEnv>();
        const QString db = env->makeReadyCompany();
        QVERIFY(!db.isEmpty());
        env->loginAs(db, QStringLiteral("VELMAR"), QStringLiteral(" SU"), QStringLiteral(" SU"));
    }

    static void exec(const QString &sql, const QVariantList &params = {})
    {
        DbError e;
        QVERIFY2(app().gConn->exec(sql, params, &e) >= 0, qPrintable(e.description));
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }
    void cleanup() { env.reset(); }

    void walkInRules_data()
    {
        QTest::addColumn<Case>("c");
        using T = TariffTrigger;
        const TariffSettings slabsOnTariffPerPerson = settings(0, 0, 0);
        const TariffSettings slabsOnTariff = settings(0, 0, 1);
        const TariffSettings fixed = settings(1, 0, 0);

        // Persons 3 in the twin room (capacity 2), discount 10, fixed tax:
        // extra 3 - 2 = 1 -> extra bed 1 x 300 = 300, billed 2 -> published
        // rate2 2000, tariff 2000 - 10 x 2000 / 100 = 1800, tax lt2 250.
        QTest::newRow("extra person, discount, fixed tax")
            << expect(walkIn(T::Persons, twin(), fixed, kHotel, boxes("3", "10", "", "", "", "")),
                      "1800", "250", "300", "2000");
        // The same with slabs on tariff / persons: the persons as typed (3,
        // not the 2 billed): 1800 / 3 = 600 -> 5 %; 5 x 1800 / 100 = 90.
        // (Divided by 2 it would be 900 -> 10 % -> 180.)
        QTest::newRow("slab per typed person, percent on whole tariff")
            << expect(walkIn(T::Persons, twin(), slabsOnTariffPerPerson, kHotel,
                             boxes("3", "10", "", "", "", "")),
                      "1800", "90", "300", "2000");
        // Persons equal to the capacity: extra bed "0" (was 600); tariff
        // rate2 2000; 2000 / 2 = 1000 -> 10 % of 2000 = 200.
        QTest::newRow("persons equal capacity")
            << expect(walkIn(T::Persons, twin(), slabsOnTariffPerPerson, kHotel,
                             boxes("2", "", "", "", "600", "")),
                      "2000", "200", "0", "2000");
        // Capacity 4, persons 4, rate1 500, discount 10: billed 4 > 3 ->
        // tariff 500 x 4 = 2000 without discount, published 2000, fixed tax
        // lt1 x 4 = 50 x 4 = 200.
        QTest::newRow("four persons: rate1 each, no discount")
            << expect(walkIn(T::Persons, four(), fixed, kHotel, boxes("4", "10", "", "", "", "")),
                      "2000", "200", "0", "2000");
        // Persons 6 in that room: extra 2 -> 2 x 200 = 400, billed 4 ->
        // tariff 2000; tax on the published 2000 per typed person: 2000 / 6 =
        // 333.33 -> 5 % -> 100.
        QTest::newRow("six persons in a room for four, tax on published")
            << expect(walkIn(T::Persons, four(), settings(0, 1, 0), kHotel,
                             boxes("6", "10", "", "", "", "")),
                      "2000", "100", "400", "2000");
        // Three billed: published rate3 2700, tariff 2700 - 270 = 2430, fixed
        // tax lt3 400.
        QTest::newRow("three persons, fixed tax lt3")
            << expect(walkIn(T::Persons, triple(), fixed, kHotel, boxes("3", "10", "", "", "", "")),
                      "2430", "400", "0", "2700");
        // Capacity 0: no tariff for any persons. The 1500 another room
        // left (and its tax and extra bed) is not taken for this room's
        // price: the room is refused, adding or editing.
        QTest::newRow("capacity 0 refused")
            << refusedWith(walkIn(T::Persons, zero(), slabsOnTariff, kHotel, boxes("2", "", "1500", "0", "0", "1500")),
                           "Room capacity not set for room 107");
        QTest::newRow("capacity 0 refused while editing")
            << inState(refusedWith(walkIn(T::RoomChosen, zero(), slabsOnTariff, kHotel,
                                          boxes("2", "", "1500", "0", "0", "1500")),
                                   "Room capacity not set for room 107"),
                       TariffEntryState::Editing);
        // A discount of 12.5 on rate2 999: 999 - 12.5 x 999 / 100 =
        // 999 - 124.875 = 874.125, written whole; slab of 874.125 -> 10 % ->
        // 87.4125 -> 87.41.
        QTest::newRow("tariff with three decimals")
            << expect(walkIn(T::Persons, room(500, 999, 1300, 0, 0, 0, 2, 0), slabsOnTariff, kHotel,
                             boxes("2", "12.5", "", "", "", "")),
                      "874.125", "87.41", "0", "999");
        // One person, discount 20, rate1 1000, tax on the published tariff:
        // tariff 800; base 1000 -> 10 % -> 100 (on 800 it would be 80).
        QTest::newRow("tax on the published tariff")
            << expect(walkIn(T::Persons, twin(), settings(0, 1, 1), kHotel,
                             boxes("1", "20", "", "", "", "")),
                      "800", "100", "0", "1000");

        // Refusals while adding: the message, the room box emptied, nothing
        // computed; the published tariff is emptied first.
        const TariffBoxes shown = boxes("2", "10", "999", "9", "1", "999");
        QTest::newRow("occupied refused")
            << refusedWith(walkIn(T::Persons, twin("O"), fixed, kHotel, shown),
                           "Room is Already Occupied");
        QTest::newRow("not ready refused")
            << refusedWith(walkIn(T::RoomChosen, twin("N"), fixed, kHotel, shown), "Room is Not Ready");
        QTest::newRow("maintenance refused")
            << refusedWith(walkIn(T::Discount, twin("M"), fixed, kHotel, shown),
                           "Room is Under Maintenance");
        QTest::newRow("reserved refused silently")
            << refusedWith(walkIn(T::Persons, twin("R"), fixed, kHotel, shown), QString());
        QTest::newRow("other letter refused silently")
            << refusedWith(walkIn(T::Save, twin("X"), fixed, kHotel, shown), QString());
        // Editing a stay in its occupied room: recomputed, no refusal.
        // Persons 2, discount 10 -> 2000 - 200 = 1800, fixed lt2 250.
        QTest::newRow("editing keeps the occupied room")
            << inState(expect(walkIn(T::Persons, twin("O"), fixed, kHotel, shown), "1800", "250", "0",
                              "2000"),
                       TariffEntryState::Editing);

        // A room name that matches no room: only the published tariff is
        // emptied; the tax comes from the tariff box: 1200 -> 10 % -> 120.
        QTest::newRow("no such room, tax from the tariff box")
            << expect(walkIn(T::Persons, none(), slabsOnTariff, kHotel,
                             boxes("2", "", "1200", "7", "300", "2000")),
                      "1200", "120", "300", "");
        // The same with the tax on the published tariff: it is empty by then,
        // base 0 -> 5 % of 0 = 0.
        QTest::newRow("no such room, tax on the emptied published tariff")
            << expect(walkIn(T::Persons, none(), settings(0, 1, 1), kHotel,
                             boxes("2", "", "1200", "7", "300", "2000")),
                      "1200", "0", "300", "");
        // Emptying "Persons": extra 0 - 2 < 0 -> extra bed "0", billed 0 ->
        // tariff kept; then the message; the tax keeps its text.
        QTest::newRow("persons emptied")
            << expect(walkIn(T::Persons, twin(), slabsOnTariff, kHotel,
                             boxes("", "", "2000", "200", "300", "2000")),
                      "2000", "200", "0", "", kPersons0);

        // A tariff typed by a super user recomputes only the tax.
        // Slab bounds inclusive: 2000 in 1001-2000 -> 10 % -> 200.
        QTest::newRow("typed tariff on the upper bound")
            << expect(walkIn(T::Tariff, twin(), slabsOnTariff, kOneSlab,
                             boxes("1", "", "2000", "5", "300", "1000")),
                      "2000", "200", "300", "1000");
        // 2000.5 lies above the slab -> "0".
        QTest::newRow("typed tariff above the slab")
            << expect(walkIn(T::Tariff, twin(), slabsOnTariff, kOneSlab,
                             boxes("1", "", "2000.5", "5", "300", "1000")),
                      "2000.5", "0", "300", "1000");
        // Tariff 3000, 2 persons, slab per person: looked up at 1500 -> 10 %,
        // applied to 3000 -> 300 (at 3000 it would be 15 % -> 450).
        QTest::newRow("typed tariff, slab of the per-person share")
            << expect(walkIn(T::Tariff, twin(), slabsOnTariffPerPerson, kHotel,
                             boxes("2", "", "3000", "", "0", "2000")),
                      "3000", "300", "0", "2000");
        // Half to even: 10 % of 1234.25 = 123.425 -> 123.42; of 1234.35 =
        // 123.435 -> 123.44.
        QTest::newRow("tax rounds a half down to even")
            << expect(walkIn(T::Tariff, twin(), slabsOnTariff, kHotel,
                             boxes("1", "", "1234.25", "", "0", "")),
                      "1234.25", "123.42", "0", "");
        QTest::newRow("tax rounds a half up to even")
            << expect(walkIn(T::Tariff, twin(), slabsOnTariff, kHotel,
                             boxes("1", "", "1234.35", "", "0", "")),
                      "1234.35", "123.44", "0", "");
        // With the fixed tax a typed tariff leaves the tax alone.
        QTest::newRow("typed tariff with fixed tax")
            << expect(walkIn(T::Tariff, twin(), fixed, kHotel, boxes("2", "", "1500", "250", "0", "2000")),
                      "1500", "250", "0", "2000");
        // A typed tariff with "Persons" empty: the message, nothing written.
        QTest::newRow("typed tariff, persons 0")
            << expect(walkIn(T::Tariff, twin(), slabsOnTariff, kHotel,
                             boxes("0", "", "1500", "77", "0", "")),
                      "1500", "77", "0", "", kPersons0);

        // A new discount changes the tariff, which recomputes the tax:
        // discount 10 on rate1 1000 -> 900 -> 10 % (slab of 900) -> 90.
        QTest::newRow("discount changes the tariff and the tax")
            << expect(walkIn(T::Discount, twin(), slabsOnTariff, kHotel,
                             boxes("1", "10", "1000", "100", "0", "1000")),
                      "900", "90", "0", "1000");
        // A discount that leaves the tariff's text as it was leaves a typed
        // tax too ("10.0" gives 900 again, the tax typed as 55 stays).
        QTest::newRow("discount with the same tariff keeps a typed tax")
            << expect(walkIn(T::Discount, twin(), slabsOnTariff, kHotel,
                             boxes("1", "10.0", "900", "55", "0", "1000")),
                      "900", "55", "0", "1000");
        // Persons always recompute the tax: 900 -> 90 replaces 55.
        QTest::newRow("persons recompute a typed tax")
            << expect(walkIn(T::Persons, twin(), slabsOnTariff, kHotel,
                             boxes("1", "10", "900", "55", "0", "1000")),
                      "900", "90", "0", "1000");
        // A discount with no room: only the published tariff is emptied.
        QTest::newRow("discount with no room")
            << expect(walkIn(T::Discount, none(), slabsOnTariff, kHotel,
                             boxes("1", "10", "1000", "100", "0", "1000")),
                      "1000", "100", "0", "");
        // The save recomputes what a super user typed: persons 2, no discount
        // -> 2000, fixed lt2 250, extra bed 0.
        QTest::newRow("save replaces typed amounts")
            << expect(walkIn(T::Save, twin(), fixed, kHotel, boxes("2", "", "1234", "1", "99", "")),
                      "2000", "250", "0", "2000");

        // Browsing: a change of persons or discount only empties the
        // published tariff; an occupied room is not refused.
        const TariffBoxes stay = boxes("3", "0", "1800", "180", "300", "2000");
        QTest::newRow("browsing, persons")
            << inState(expect(walkIn(T::Persons, twin("O"), fixed, kHotel, stay), "1800", "180", "300",
                              ""),
                       TariffEntryState::Browsing);
        QTest::newRow("browsing, discount")
            << inState(expect(walkIn(T::Discount, twin(), fixed, kHotel, stay), "1800", "180", "300",
                              ""),
                       TariffEntryState::Browsing);
        QTest::newRow("browsing, tariff")
            << inState(expect(walkIn(T::Tariff, twin(), slabsOnTariff, kHotel,
                                     boxes("0", "", "1800", "180", "300", "2000")),
                              "1800", "180", "300", "2000"),
                       TariffEntryState::Browsing);
    }
    void walkInRules()
    {
        QFETCH(Case, c);
        check(c);
    }

    void bookingRules_data()
    {
        QTest::addColumn<Case>("c");
        using T = TariffTrigger;
        // Persons 4 in the twin room (capacity 2, extra bed 300), discount
        // 10: extra 2 -> 600, billed 2 -> published rate2 2000, tariff 1800;
        // slab of 1800 -> 12 % -> 216.
        QTest::newRow("extra persons")
            << expect(booking(T::Persons, twin(), boxes("4", "10", "", "", "", "")), "1800", "216", "600",
                      "2000");
        // Persons 5 in a room for 6: tariff 5 x 500 = 2500 without the
        // discount, extra bed "0", no published tariff; 2500 -> 12 % -> 300.
        QTest::newRow("five persons in a room for six")
            << expect(booking(T::Persons, six(), boxes("5", "10", "", "", "", "")), "2500", "300", "0", "");
        // Persons 3, discount 10: 2700 x 0.9 = 2430, no published tariff;
        // 2430 -> 12 % -> 291.6.
        QTest::newRow("three persons")
            << expect(booking(T::Persons, triple(), boxes("3", "10", "", "", "", "")), "2430", "291.6",
                      "0", "");
        // One person: published rate1 1000, tariff 1000, 10 % -> 100 (the
        // walk-in settings are switched on and ignored: no lt1, no base
        // from the published tariff).
        QTest::newRow("one person, settings ignored")
            << expect(booking(T::RoomChosen, twin(), boxes("1", "", "", "", "", "")), "1000", "100", "0",
                      "1000");
        // Two persons: 2000 -> 12 % -> 240, not lt2 250.
        QTest::newRow("two persons, slab not fixed tax")
            << expect(booking(T::Persons, twin(), boxes("2", "", "", "", "", "")), "2000", "240", "0",
                      "2000");
        // Persons 0: extra bed "0", tariff and tax unchanged, published empty.
        QTest::newRow("persons 0")
            << expect(booking(T::Persons, twin(), boxes("0", "", "1800", "216", "600", "2000")), "1800",
                      "216", "0", "");
        // Persons 2.5 in a room for 3: billed 2.5 -> nothing written.
        QTest::newRow("fraction of a person")
            << expect(booking(T::Persons, triple(), boxes("2.5", "", "1800", "216", "", "2000")), "1800",
                      "216", "0", "");
        // A reserved room is accepted: 1000 -> 100.
        QTest::newRow("reserved accepted")
            << expect(booking(T::RoomChosen, twin("R"), boxes("1", "", "", "", "", "")), "1000", "100",
                      "0", "1000");
        const TariffBoxes shown = boxes("2", "10", "999", "9", "1", "999");
        QTest::newRow("occupied refused")
            << refusedWith(booking(T::RoomChosen, twin("O"), shown), "Room is Already Occupied");
        QTest::newRow("not ready refused")
            << refusedWith(booking(T::Persons, twin("N"), shown), "Room is Not Ready");
        QTest::newRow("maintenance refused")
            << refusedWith(booking(T::Discount, twin("M"), shown), "Room is Under Maintenance");
        QTest::newRow("other letter refused silently")
            << refusedWith(booking(T::Persons, twin("X"), shown), QString());
        // No capacity: refused, not priced with what another room left.
        QTest::newRow("capacity 0 refused")
            << refusedWith(booking(T::RoomChosen, zero(), boxes("2", "", "1000", "100", "", "1000")),
                           "Room capacity not set for room 107");
        // A discount from the debtor: 1000 - 150 = 850 -> 10 % -> 85.
        QTest::newRow("debtor discount")
            << expect(booking(T::Discount, twin(), boxes("1", "15", "1000", "100", "0", "1000")), "850",
                      "85", "0", "1000");
        // Typed tariffs: 1500.5 lies between the slabs 701-1500 and
        // 1501-2500 -> "0"; 1500 is the upper bound -> 150.
        QTest::newRow("tariff in no slab")
            << expect(booking(T::Tariff, twin(), boxes("1", "", "1500.5", "100", "0", "1000")), "1500.5",
                      "0", "0", "1000");
        QTest::newRow("tariff on the upper bound")
            << expect(booking(T::Tariff, twin(), boxes("1", "", "1500", "100", "0", "1000")), "1500",
                      "150", "0", "1000");
        // A typed tariff with persons 0 is taxed all the same: 700 -> 5 % -> 35.
        QTest::newRow("tariff, persons 0")
            << expect(booking(T::Tariff, twin(), boxes("0", "", "700", "", "0", "")), "700", "35", "0", "");
        // The save stores what is shown.
        QTest::newRow("save recomputes nothing")
            << expect(booking(T::Save, twin(), boxes("2", "", "1234", "1", "99", "")), "1234", "1", "99",
                      "");
        // At rest (and in the editing state the window does not have) a shown
        // stay never changes: only the published tariff is emptied.
        QTest::newRow("at rest, persons")
            << inState(expect(booking(T::Persons, twin(), boxes("3", "", "1800", "1", "300", "2000")),
                              "1800", "1", "300", ""),
                       TariffEntryState::Browsing);
        QTest::newRow("at rest, tariff")
            << inState(expect(booking(T::Tariff, twin(), boxes("3", "", "1800", "1", "300", "2000")),
                              "1800", "1", "300", "2000"),
                       TariffEntryState::Browsing);
        QTest::newRow("editing state, persons")
            << inState(expect(booking(T::Persons, twin(), boxes("3", "", "1800", "1", "300", "2000")),
                              "1800", "1", "300", ""),
                       TariffEntryState::Editing);
    }
    void bookingRules()
    {
        QFETCH(Case, c);
        check(c);
    }

    // A failing slab lookup gives its description; what was written before
    // it stands.
    void slabFailure()
    {
        CheckInTariffInput in;
        in.rules = CheckInRules::WalkIn;
        in.state = TariffEntryState::Adding;
        in.room = twin();
        in.settings = settings(0, 0, 1);
        in.boxes = boxes("3", "", "", "7", "", "");
        const auto failing = [](double) {
            LuxuryTaxSlab s;
            s.error = QStringLiteral("no such table: ltrate");
            return s;
        };
        const CheckInTariffResult r = CheckInTariff::compute(in, TariffTrigger::Persons, failing);
        QCOMPARE(r.error, QStringLiteral("no such table: ltrate"));
        QCOMPARE(r.boxes.extraBed, QStringLiteral("300"));
        QCOMPARE(r.boxes.tariff, QStringLiteral("2000"));
        QCOMPARE(r.boxes.luxuryTax, QStringLiteral("7"));
    }

    // The room read by its name, on the company database.
    void readRoom()
    {
        openCompany();
        exec("insert into roommast (Rocode, Roname, rate1, rate2, rate3, lt1, lt2, lt3, rateex, "
             "capacity, flag) values (1, '101A', 1000, 2000, 2700, 100, 250, 400, 300, 2, 'O')");
        exec("insert into roommast (Rocode, Roname) values (2, 'Suite ''K''')");
        Connection &conn = *app().gConn;
        QString error;
        RoomTariffRow r = CheckInTariff::readRoom(conn, QStringLiteral("101a"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(r.found);
        QCOMPARE(r.rocode, 1.0);
        QCOMPARE(r.rate2, 2000.0);
        QCOMPARE(r.lt3, 400.0);
        QCOMPARE(r.capacity, 2.0);
        QCOMPARE(r.rateex, 300.0);
        QCOMPARE(r.flag, QStringLiteral("O"));
        QCOMPARE(r.name, QStringLiteral("101A"));
        // Empty columns read 0 and an empty flag; a quote in the name is data.
        r = CheckInTariff::readRoom(conn, QStringLiteral("Suite 'K'"), &error);
        QVERIFY(r.found);
        QCOMPARE(r.rocode, 2.0);
        QCOMPARE(r.rate1, 0.0);
        QCOMPARE(r.capacity, 0.0);
        QVERIFY(r.flag.isEmpty());
        r = CheckInTariff::readRoom(conn, QStringLiteral("102"), &error);
        QVERIFY(!r.found);
        QVERIFY(error.isEmpty());
    }

    // The whole recomputation on the company database: room and slabs read
    // there. Room 201 covers 2 (rate2 2000, extra bed 300), slabs 1001-2000
    // at 10 % and 2001-3000 at 12 %.
    void onDatabase()
    {
        openCompany();
        exec("insert into roommast (Rocode, Roname, rate1, rate2, rate3, lt1, lt2, lt3, rateex, "
             "capacity) values (1, '201', 1000, 2000, 2700, 100, 250, 400, 300, 2)");
        exec("insert into ltrate (frate, srate, ltperc) values (1001, 2000, 10)");
        exec("insert into ltrate (frate, srate, ltperc) values (2001, 3000, 12)");
        Connection &conn = *app().gConn;
        CheckInTariffInput in;
        in.rules = CheckInRules::WalkIn;
        in.state = TariffEntryState::Adding;
        in.settings = settings(0, 0, 1);
        // Persons 3, discount 10: extra bed 300, tariff 1800 -> 10 % -> 180.
        in.boxes = boxes("3", "10", "", "", "", "");
        CheckInTariffResult r = CheckInTariff::compute(conn, QStringLiteral("201"), in,
                                                       TariffTrigger::Persons);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(r.boxes.extraBed, QStringLiteral("300"));
        QCOMPARE(r.boxes.publishedTariff, QStringLiteral("2000"));
        QCOMPARE(r.boxes.tariff, QStringLiteral("1800"));
        QCOMPARE(r.boxes.luxuryTax, QStringLiteral("180"));
        // Booking, tax on the published tariff would be 200; the booking
        // takes the tariff typed: 2500 -> 12 % -> 300.
        in.rules = CheckInRules::Booking;
        in.boxes = r.boxes;
        in.boxes.tariff = QStringLiteral("2500");
        r = CheckInTariff::compute(conn, QStringLiteral("201"), in, TariffTrigger::Tariff);
        QCOMPARE(r.boxes.luxuryTax, QStringLiteral("300"));
        // The room taken by another terminal meanwhile is refused.
        exec("update roommast set flag = 'O' where Rocode = 1");
        r = CheckInTariff::compute(conn, QStringLiteral("201"), in, TariffTrigger::RoomChosen);
        QVERIFY(r.roomRefused);
        QCOMPARE(r.message, QStringLiteral("Room is Already Occupied"));
        // No slab table: the statement's error, the tax as it was.
        QString error;
        QVERIFY2(TestEnv::dropTable(conn, QStringLiteral("ltrate"), &error), qPrintable(error));
        in.boxes.tariff = QStringLiteral("1500");
        r = CheckInTariff::compute(conn, QStringLiteral("201"), in, TariffTrigger::Tariff);
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(r.boxes.luxuryTax, in.boxes.luxuryTax);
    }
};

QTEST_MAIN(tst_CheckInTariff)
#include "tst_CheckInTariff.moc"
