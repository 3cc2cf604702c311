/*
 * Replays a check-out as the check-out window does it. FillBoxesAsLookup runs the window's lookup,
 * types the clerk's date and time, and recounts the days. CheckOutAsWindow builds on it: it lets a
 * caller-supplied clerk change the boxes, reads and previews the bill, and refuses lines outside
 * the period. It then posts with the proposed bill number. Results keep refusals by the window's
 * rules apart from database failures.
 */
#include "bench/CheckOutFlow.h"

#include "checkout/BillPosting.h"
#include "checkout/BillSnapshot.h"
#include "convert/Convert.h"
#include "db/Connection.h"
#include "shell/AppContext.h"

bool FillBoxesAsLookup(Connection &conn, qint64 stayKey, const QDate &day, const QTime &time,
                       const HotelOptions &options, CheckOutLookupResult *boxes, QString *error)
{
    DbError e;
    if (!CheckOutLookup::Run(conn, stayKey, QDateTime(day, time), options, boxes, &e)) {
        *error = e.description;
        return false;
    }
    // Any outcome other than Found is left to the caller, with the boxes not retyped.
    if (boxes->outcome != CheckOutLookupResult::Found)
        return true;
    // The clerk's date and time (an undone check-out's come back as they were).
    BillWindowInputs &in = boxes->window;
    in.checkOutDate = FormatDate(day);
    in.checkOutTime = FormatTime(time);
    // The recount's days and last-day texts overwrite the boxes the lookup filled.
    boxes->days = CheckOutLookup::Days(in, options, boxes->undone);
    in.daysText = boxes->days.daysText;
    in.lastDayText = boxes->days.lastDayText;
    return true;
}

CheckOutOutcome CheckOutAsWindow(Connection &conn, const CheckOutStay &stay, const QDate &day, const QTime &time,
                                 const std::function<void(const StayDaysResult &, BillWindowInputs &)> &clerk,
                                 qint64 undoneBillNo)
{
    // The options the company's opening read, as the window has them.
    const HotelOptions &options = app().options;

    CheckOutOutcome out;
    auto fail = [&out](CheckOutOutcome::Kind kind, const QString &message) {
        out.kind = kind;
        out.message = message;
        return out;
    };
    QString message;
    CheckOutLookupResult boxes;
    if (!FillBoxesAsLookup(conn, stay.key, day, time, options, &boxes, &message))
        return fail(CheckOutOutcome::Failed, message);
    if (boxes.outcome != CheckOutLookupResult::Found)
        return fail(CheckOutOutcome::Refused, CheckOutLookup::Message(boxes.outcome));
    // The proposal is taken before the clerk can change any box.
    const qint64 proposal = boxes.billNo;
    // When an undo is expected, the lookup must report the stay as undone and propose that very
    // number. For example, undoneBillNo 57 with a proposal of 58 fails.
    if (undoneBillNo > 0 && (!boxes.undoneStay || proposal != undoneBillNo))
        return fail(CheckOutOutcome::Failed, QStringLiteral("the lookup of stay %1 proposes Bill No. %2, not the undone "
                                                            "Bill No. %3")
                                                 .arg(stay.key)
                                                 .arg(proposal)
                                                 .arg(undoneBillNo));
    BillWindowInputs &in = out.window;
    in = boxes.window;
    // The clerk callback changes the boxes after the recount and before they are read.
    if (clerk)
        clerk(boxes.days, in);

    // Preview, as the window shows it before Update.
    BillWindowValues values;
    // Boxes the window would not accept are a refusal, not a database failure.
    if (!BillEngine::ReadWindow(in, &values, &message))
        return fail(CheckOutOutcome::Refused, message);
    BillSnapshot snapshot;
    if (!BillSnapshotLoader::Load(conn, stay.key, in, options, &snapshot, &message))
        return fail(CheckOutOutcome::Failed, message);
    const BillPreview preview = BillEngine::RunPreview(snapshot);
    if (!preview.ok)
        return fail(CheckOutOutcome::Refused, preview.message);
    const int outside = BillEngine::OutOfPeriodCount(snapshot, values);
    // Unlike bench bill's preview, any line outside the period stops the check-out.
    if (outside > 0)
        return fail(CheckOutOutcome::Refused, BillEngine::OutOfPeriodMessage(outside));

    BillPostingRequest request;
    request.stayKey = stay.key;
    request.window = in;
    request.billNoText = QString::number(proposal);
    request.proposedBillNo = boxes.billNoKept ? 0 : proposal;   // a kept number never moves
    request.customer = boxes.customer;
    request.company = boxes.company;
    request.card = boxes.card;
    request.holder = boxes.holder;
    request.holdAddr = boxes.holdAddr;
    request.previewed = preview.bill;
    const BillPostingResult result = BillPosting(conn).post(request, options);
    // The number taken, also for a posting whose commit went unanswered.
    out.billNo = result.billNo;
    // A Failed posting is a database failure; any other outcome that is not ok is a refusal.
    if (result.outcome == BillPostingResult::Failed)
        return fail(CheckOutOutcome::Failed, result.message);
    if (!result.ok())
        return fail(CheckOutOutcome::Refused, result.message);
    out.kind = CheckOutOutcome::Posted;
    out.billNo = result.billNo;
    return out;
}
