#include "bench/CheckOutFlow.h"

#include "checkout/BillPosting.h"
#include "checkout/BillSnapshot.h"
#include "checkout/UndoneBill.h"
#include "convert/Convert.h"
#include "data/StayReceipts.h"
#include "db/Connection.h"
#include "shell/AppContext.h"

bool FillBoxesAsLookup(Connection &conn, const CheckOutStay &stay, const QDate &day, const QTime &time,
                       qint64 undoneBillNo, const QString &checkOutTimeSetting, const QString &lastDayHoursSetting,
                       LookedUpBoxes *boxes, QString *error)
{
    qint64 proposal = 0;
    if (!BillPosting::ProposeBillNumber(conn, &proposal, error))
        return false;
    // After an undo, the undone bill's number and last-day percentage.
    UndoneBill undone;
    if (undoneBillNo > 0) {
        proposal = undoneBillNo;
        if (!UndoneBillReader::Read(conn, stay.key, &undone, error))
            return false;
        if (undone.allocations > 0)
            proposal = undone.billNo;
    }
    boxes->billNo = proposal;
    boxes->billNoKept = undone.allocations > 0;
    DbError e;
    double advance = 0;
    if (!StayAdvance(conn, stay.key, &advance, &e)) {
        *error = e.description;
        return false;
    }
    BillWindowInputs &in = boxes->window;
    in.checkInDate = FormatDate(stay.cdate);
    in.checkInTime = FormatTime(stay.ctime);
    in.checkOutDate = FormatDate(day);
    in.checkOutTime = FormatTime(time);
    in.advanceText = NumText(advance);
    in.advanceFromReceipts = true;
    StayDaysInput days;
    days.checkInDate = in.checkInDate;
    days.checkInTime = in.checkInTime;
    days.checkOutDate = in.checkOutDate;
    days.checkOutTime = in.checkOutTime;
    days.checkOutTimeSetting = checkOutTimeSetting;
    days.lastDayHoursSetting = lastDayHoursSetting;
    boxes->days = StayDays::Recount(days);
    in.daysText = boxes->days.daysText;
    in.lastDayText = undone.lastDayText(boxes->days.offerLastDay, boxes->days.lastDayText);
    return true;
}

CheckOutOutcome CheckOutAsWindow(Connection &conn, const CheckOutStay &stay, const QDate &day, const QTime &time,
                                 const std::function<void(const StayDaysResult &, BillWindowInputs &)> &clerk,
                                 qint64 undoneBillNo)
{
    // The options the company's opening read, as the window has them.
    const HotelOptions &options = app().options;
    const BillSettings settings = BillSnapshotLoader::Settings(options);

    CheckOutOutcome out;
    auto fail = [&out](CheckOutOutcome::Kind kind, const QString &message) {
        out.kind = kind;
        out.message = message;
        return out;
    };
    QString message;
    LookedUpBoxes boxes;
    if (!FillBoxesAsLookup(conn, stay, day, time, undoneBillNo, settings.checkOutTime, options.lastDayHours, &boxes,
                           &message))
        return fail(CheckOutOutcome::Failed, message);
    const qint64 proposal = boxes.billNo;
    BillWindowInputs &in = out.window;
    in = boxes.window;
    if (clerk)
        clerk(boxes.days, in);

    // Preview, as the window shows it before Update.
    BillWindowValues values;
    if (!BillEngine::ReadWindow(in, &values, &message))
        return fail(CheckOutOutcome::Refused, message);
    BillSnapshot snapshot;
    if (!BillSnapshotLoader::Load(conn, stay.key, in, settings, &snapshot, &message))
        return fail(CheckOutOutcome::Failed, message);
    const BillPreview preview = BillEngine::RunPreview(snapshot);
    if (!preview.ok)
        return fail(CheckOutOutcome::Refused, preview.message);
    const int outside = BillEngine::OutOfPeriodCount(snapshot, values);
    if (outside > 0)
        return fail(CheckOutOutcome::Refused, BillEngine::OutOfPeriodMessage(outside));

    BillPostingRequest request;
    request.stayKey = stay.key;
    request.window = in;
    request.billNoText = QString::number(proposal);
    request.proposedBillNo = boxes.billNoKept ? 0 : proposal;   // a kept number never moves
    request.customer = stay.customer;
    request.previewed = preview.bill;
    const BillPostingResult result = BillPosting(conn).post(request, options);
    // The number taken, also for a posting whose commit went unanswered.
    out.billNo = result.billNo;
    if (result.outcome == BillPostingResult::Failed)
        return fail(CheckOutOutcome::Failed, result.message);
    if (!result.ok())
        return fail(CheckOutOutcome::Refused, result.message);
    out.kind = CheckOutOutcome::Posted;
    out.billNo = result.billNo;
    return out;
}
