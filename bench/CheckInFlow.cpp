/*
 * Replays a check-in the way the check-in window does it. The tariff computation runs once per
 * trigger in the window's order, each run starting from the boxes the previous one left. The
 * resulting tariff, tax, extra bed and discount become the stay's values. A walk-in is then saved
 * directly, while a booking request first adds the booking, reads it back and takes it up as a
 * stay. Each outcome is Saved with the new key, Refused with a message, or Failed.
 */
#include "bench/CheckInFlow.h"

#include "convert/Convert.h"
#include "db/Connection.h"
#include "rules/CheckInTariff.h"
#include "rules/LuxuryTax.h"
#include "shell/AppContext.h"

CheckInOutcome CheckInAsWindow(Connection &conn, const CheckInRequest &r)
{
    CheckInOutcome out;
    // Sets the kind and message and returns a copy of out, so a failure keeps what out already
    // holds, such as booked.
    auto fail = [&out](CheckInOutcome::Kind kind, const QString &message) {
        out.kind = kind;
        out.message = message;
        return out;
    };
    // A store's answer that is not a save: a refusal, or the database's failure.
    auto notSaved = [&out, &fail](const StoreResult &r) {
        out.error = r.error;
        // A store answer carrying a database error is Failed; one without an error is a refusal.
        return fail(r.error.isError() ? CheckInOutcome::Failed : CheckInOutcome::Refused, r.message);
    };
    CheckInTariffInput in;
    in.rules = r.fromBooking ? CheckInRules::Booking : CheckInRules::WalkIn;
    in.state = TariffEntryState::Adding;
    in.settings = TariffSettings::Of(app().options);
    QString readError;
    in.room = CheckInTariff::readRoom(conn, r.roomName, &readError);
    if (!readError.isEmpty())
        return fail(CheckInOutcome::Failed, readError);
    const auto slabFor = [&conn](double value) { return LuxuryTaxSlabFor(conn, value); };
    in.boxes.persons = QString::number(r.persons);
    // Each run's boxes feed the next, as the window recomputes them when the room is chosen, when
    // persons and the discount are typed, and when the stay is saved.
    for (TariffTrigger t :
         {TariffTrigger::RoomChosen, TariffTrigger::Persons, TariffTrigger::Discount, TariffTrigger::Save}) {
        if (t == TariffTrigger::Discount)
            in.boxes.discount = r.discount == 0 ? QString() : NumText(r.discount);
        const CheckInTariffResult result = CheckInTariff::compute(in, t, slabFor);
        if (!result.error.isEmpty())
            return fail(CheckInOutcome::Failed, result.error);
        // Any message from the rules stops the check-in as a refusal, even when roomRefused is not
        // set.
        if (result.roomRefused || !result.message.isEmpty())
            return fail(CheckInOutcome::Refused,
                        result.message.isEmpty() ? QStringLiteral("Room %1 refused").arg(r.roomName) : result.message);
        in.boxes = result.boxes;
    }

    StayValues v;
    v.cdate = r.day;
    v.ctime = r.time;
    v.coutdate = r.plannedOut;
    v.couttime = QTime(12, 0);
    v.roomno = r.rocode;
    v.roomName = r.roomName;
    v.customer = r.customer;
    v.cname = r.cname;
    v.cadd = r.cadd;
    v.ccity = r.ccity;
    v.persons = r.persons;
    // The stay's amounts are read back from the text boxes that the final Save run left.
    v.rate = Val(in.boxes.tariff);
    v.lt = Val(in.boxes.luxuryTax);
    v.eb = Val(in.boxes.extraBed);
    v.disc = Val(in.boxes.discount);

    StayStore store(conn);
    StoreResult saved;
    if (r.fromBooking) {
        BookingValues b;
        b.cdate = r.day;
        b.ctime = r.time;
        b.coutdate = r.plannedOut;
        b.couttime = QTime(12, 0);
        b.rgroup = r.roomGroup;
        b.customer = r.customer;
        b.persons = r.persons;
        b.rate = v.rate;
        b.disc = v.disc;
        b.lt = v.lt;
        b.eb = v.eb;
        b.cname = v.cname;
        b.cadd = v.cadd;
        b.ccity = v.ccity;
        const StoreResult booked = store.addBooking(b);
        if (!booked.ok)
            return notSaved(booked);
        // Set before the stay is added, so a later failure still reports that a booking was made.
        out.booked = true;
        // The booking as the check-in window reads it when it is looked up.
        RowsAsRead booking;
        DbError e;
        // The booking is read back by its CInCode so that the stay is taken up from the row as
        // stored.
        if (!RowsAsRead::readRow(conn, QStringLiteral("abook"), QStringLiteral("CInCode"), booked.cinCode, &booking,
                                 &e))
            return fail(CheckInOutcome::Failed, e.description);
        saved = store.addStayFromBooking(v, booked.cinCode, booking);
    } else {
        saved = store.addStay(v, false);
    }
    if (!saved.ok)
        return notSaved(saved);
    // Success carries the new stay's CInCode as the key.
    out.kind = CheckInOutcome::Saved;
    out.key = saved.cinCode;
    return out;
}
