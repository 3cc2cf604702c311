#include "rules/CheckInTariff.h"

#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/RecordSet.h"

#include <memory>

namespace {

// One recomputation. A write into "Tariff" that changes its text recomputes
// the luxury tax at once, with the boxes as they stand at that moment, as the
// window's own change handling would; the steps below call each other in
// that order instead of relying on change signals.
class Recompute {
public:
    Recompute(const CheckInTariffInput &in, const CheckInTariff::SlabLookup &slabFor)
        : m_in(in), m_slabFor(slabFor)
    {
        r.boxes = in.boxes;
        r.referenceEnabled = !in.boxes.discount.isEmpty();
    }

    void run(TariffTrigger trigger)
    {
        const bool walkIn = m_in.rules == CheckInRules::WalkIn;
        switch (trigger) {
        case TariffTrigger::RoomChosen:
        case TariffTrigger::Persons:
            if (roomStep() && walkIn)
                walkInTax();
            break;
        case TariffTrigger::Save:
            // The booking window stores what it shows.
            if (walkIn && roomStep())
                walkInTax();
            break;
        case TariffTrigger::Discount:
            roomStep();
            break;
        case TariffTrigger::Tariff:
            tax();
            break;
        }
    }

    CheckInTariffResult r;

private:
    bool walkIn() const { return m_in.rules == CheckInRules::WalkIn; }

    // Walk-in computes while adding or editing; the booking window has no
    // editing state and computes only while adding, so a stay it shows never
    // changes.
    bool computing() const
    {
        if (m_in.state == TariffEntryState::Adding)
            return true;
        return walkIn() && m_in.state == TariffEntryState::Editing;
    }

    // Extra bed, published tariff and tariff from the room and the persons.
    // Returns false when the room was refused (nothing further runs).
    bool roomStep()
    {
        r.boxes.publishedTariff.clear();
        if (!computing() || !m_in.room.found)
            return true;
        const RoomTariffRow &room = m_in.room;
        const bool adding = m_in.state == TariffEntryState::Adding;
        const bool free = room.flag.isEmpty()
                          || (!walkIn() && room.flag == QLatin1String("R"));
        if (adding && !free) {
            r.roomRefused = true;
            r.message = CheckInTariff::roomRefusalMessage(room.flag);
            return false;
        }
        // No capacity: no tariff for any number of persons. The room is
        // refused rather than keeping the price another room left.
        if (room.capacity < 1) {
            r.roomRefused = true;
            r.message = CheckInTariff::capacityMessage(room.name);
            return false;
        }

        const double persons = Val(m_in.boxes.persons);
        const double extra = persons - room.capacity;
        double billed = persons;
        double extraBed = 0;
        if (extra > 0) {
            extraBed = extra * room.rateex;
            billed = room.capacity;
        }
        r.boxes.extraBed = NumText(extraBed);

        const double disc = Val(m_in.boxes.discount);
        const double rates[] = {room.rate1, room.rate2, room.rate3};
        const double fixedTaxes[] = {room.lt1, room.lt2, room.lt3};
        const bool fixedTax = m_in.settings.fixLuxTax;
        if (billed == 1 || billed == 2 || billed == 3) {
            const int i = static_cast<int>(billed) - 1;
            const double rate = rates[i];
            // The booking window shows the published tariff for one or two
            // persons only.
            if (walkIn() || billed < 3)
                r.boxes.publishedTariff = NumText(rate);
            setTariff(NumText(rate - disc * rate / 100));
            if (walkIn() && fixedTax)
                r.boxes.luxuryTax = NumText(fixedTaxes[i]);
        } else if (billed > 3) {
            // Above three persons billed the tariff is rate1 for each, without
            // the discount. Walk-in also shows it as the published tariff and
            // takes lt1 for each as the fixed tax, so neither the published
            // base nor the fixed tax is left over from before.
            const double tariff = room.rate1 * billed;
            if (walkIn())
                r.boxes.publishedTariff = NumText(tariff);
            setTariff(NumText(tariff));
            if (walkIn() && fixedTax)
                r.boxes.luxuryTax = NumText(room.lt1 * billed);
        }
        // Any other number billed (0, a fraction) leaves the tariff as it is.
        return true;
    }

    void setTariff(const QString &text)
    {
        if (text == r.boxes.tariff)
            return;
        r.boxes.tariff = text;
        tax();
    }

    void tax()
    {
        if (walkIn())
            walkInTax();
        else
            bookingTax();
    }

    // Walk-in: the tax on the published or the discounted tariff, the slab
    // found with the tariff itself or with the tariff per person; with the
    // fixed tax on, nothing (the room step wrote it).
    void walkInTax()
    {
        if (!computing())
            return;
        const double base = m_in.settings.taxOnPublish ? Val(r.boxes.publishedTariff)
                                                            : Val(r.boxes.tariff);
        const double persons = Val(r.boxes.persons);
        if (persons == 0) {
            r.message = CheckInTariff::personsZeroMessage();
            return;
        }
        if (m_in.settings.fixLuxTax)
            return;
        const double value = m_in.settings.taxOnRoomTariff ? base : base / persons;
        slabTax(value, base);
    }

    // Booking: always the slab of the discounted tariff, on that tariff.
    void bookingTax()
    {
        if (!computing())
            return;
        const double tariff = Val(r.boxes.tariff);
        slabTax(tariff, tariff);
    }

    // The slab is looked up with the value as the statement text would carry
    // it (15 significant digits); its percent applies to the whole base.
    void slabTax(double value, double base)
    {
        const LuxuryTaxSlab slab = m_slabFor(DecimalValue(value));
        if (!slab.ok) {
            if (r.error.isEmpty())
                r.error = slab.error;
            return;
        }
        r.boxes.luxuryTax = slab.found ? NumText(LuxuryTaxAmount(slab.percent, base))
                                       : QStringLiteral("0");
    }

    const CheckInTariffInput &m_in;
    const CheckInTariff::SlabLookup &m_slabFor;
};

bool readsRoom(const CheckInTariffInput &in, TariffTrigger trigger)
{
    if (in.state == TariffEntryState::Browsing)
        return false;
    if (in.rules == CheckInRules::Booking && in.state != TariffEntryState::Adding)
        return false;
    switch (trigger) {
    case TariffTrigger::RoomChosen:
    case TariffTrigger::Persons:
    case TariffTrigger::Discount:
        return true;
    case TariffTrigger::Save:
        return in.rules == CheckInRules::WalkIn;
    case TariffTrigger::Tariff:
        return false;
    }
    return false;
}

} // namespace

CheckInTariffResult CheckInTariff::compute(const CheckInTariffInput &in, TariffTrigger trigger,
                                           const SlabLookup &slabFor)
{
    Recompute run(in, slabFor);
    run.run(trigger);
    return run.r;
}

CheckInTariffResult CheckInTariff::compute(Connection &conn, const QString &roomName,
                                           CheckInTariffInput in, TariffTrigger trigger)
{
    if (readsRoom(in, trigger)) {
        QString error;
        in.room = readRoom(conn, roomName, &error);
        if (!error.isEmpty()) {
            CheckInTariffResult r;
            r.boxes = in.boxes;
            r.boxes.publishedTariff.clear();
            r.referenceEnabled = !in.boxes.discount.isEmpty();
            r.error = error;
            return r;
        }
    }
    return compute(in, trigger, [&conn](double value) { return LuxuryTaxSlabFor(conn, value); });
}

RoomTariffRow CheckInTariff::readRoom(Connection &conn, const QString &roomName, QString *error)
{
    RoomTariffRow row;
    DbError dbError;
    const std::unique_ptr<RecordSet> rs = conn.query(
        QStringLiteral("SELECT Rocode, rate1, rate2, rate3, lt1, lt2, lt3, capacity, rateex, flag, Roname "
                       "FROM roommast WHERE ")
            + conn.dialect().equalsNoCase(QStringLiteral("Roname"))
            + QStringLiteral(" ORDER BY Rocode"),
        {roomName}, &dbError);
    if (!rs) {
        if (error)
            *error = dbError.description;
        return row;
    }
    if (rs->recordCount() > 0) {
        // Null reads 0 (and an empty flag); a blank flag counts as empty.
        row.found = true;
        row.rocode = rs->value(0).toDouble();
        row.rate1 = rs->value(1).toDouble();
        row.rate2 = rs->value(2).toDouble();
        row.rate3 = rs->value(3).toDouble();
        row.lt1 = rs->value(4).toDouble();
        row.lt2 = rs->value(5).toDouble();
        row.lt3 = rs->value(6).toDouble();
        row.capacity = rs->value(7).toDouble();
        row.rateex = rs->value(8).toDouble();
        row.flag = rs->value(9).toString().trimmed();
        row.name = rs->value(10).toString().trimmed();
    }
    rs->close();
    return row;
}

const QString &CheckInTariff::personsZeroMessage()
{
    static const QString text = QStringLiteral("Persons cannot be 0..");
    return text;
}

const QString &CheckInTariff::tariffZeroMessage()
{
    static const QString text = QStringLiteral("Tariff not accept 0 value please enter correct value to continue...");
    return text;
}

QString CheckInTariff::capacityMessage(const QString &roomName)
{
    return QStringLiteral("Room capacity not set for room ") + roomName;
}

QString CheckInTariff::roomRefusalMessage(const QString &flag)
{
    if (flag == QLatin1String("O"))
        return QStringLiteral("Room is Already Occupied");
    if (flag == QLatin1String("N"))
        return QStringLiteral("Room is Not Ready");
    if (flag == QLatin1String("M"))
        return QStringLiteral("Room is Under Maintenance");
    return {};
}
