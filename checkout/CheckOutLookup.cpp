/*
 * Turns a registration number into a stay key and fills the check-out window's boxes for that
 * stay. Run first stops at a stay that already has checkout rows, then proposes a bill number and
 * reads the stay with its room. It then either stamps the check-out at the moment given or
 * restores the undone check-out's date, time and bill number. It ends with the advance from
 * receipts and the days recount. Each database failure returns false with the error filled in when
 * a pointer is given.
 */
#include "checkout/CheckOutLookup.h"

#include "checkout/BillPosting.h"
#include "convert/Convert.h"
#include "data/StayReceipts.h"
#include "db/Connection.h"
#include "db/RecordSet.h"

namespace {

// Wraps plain message text from the bill-number and undone-bill readers as an unspecified DbError,
// so Run reports every failure the same way.
bool failed(DbError *error, const QString &description)
{
    if (error)
        *error = DbError::other(DbError::UnspecifiedError, description);
    return false;
}

} // namespace

bool CheckOutLookup::KeyOfRegNo(Connection &conn, const QString &regNo, qint64 *key, DbError *error)
{
    DbError e;
    // The scalar takes the first row, so when several stays share a number the lowest key wins. No
    // row gives null, which becomes key 0 with a true result.
    const QVariant found =
        conn.scalar(QStringLiteral("select CInCode from checkin where RegNo = ? order by CInCode"), {regNo.trimmed()}, &e);
    if (e.isError()) {
        if (error)
            *error = e;
        return false;
    }
    *key = found.isNull() ? 0 : found.toLongLong();
    return true;
}

bool CheckOutLookup::Run(Connection &conn, qint64 stayKey, const QDateTime &now, const HotelOptions &options,
                         CheckOutLookupResult *out, DbError *error)
{
    *out = CheckOutLookupResult();
    DbError e;
    const auto dbFailed = [&] {
        if (error)
            *error = e;
        return false;
    };
    const QVariant billed = conn.scalar(QStringLiteral("select count(*) from checkout where regno = ?"), {stayKey}, &e);
    if (e.isError())
        return dbFailed();
    // Any checkout row means the stay is billed; only stayKey is set, and the window shows "Guest
    // already Checked-Out..".
    if (billed.toLongLong() > 0) {
        out->outcome = CheckOutLookupResult::CheckedOut;
        out->stayKey = stayKey;
        return true;
    }

    qint64 proposal = 0;
    QString numberError;
    if (!BillPosting::ProposeBillNumber(conn, &proposal, &numberError))
        return failed(error, numberError);

    // This is an inner join with roommast, so a stay whose room code has no roommast row returns
    // no row and the outcome stays NotFound.
    std::unique_ptr<RecordSet> rs = conn.query(
        QStringLiteral("select checkin.Cdate, checkin.CTime, checkin.cname, roommast.Roname, checkin.customer, "
                       "checkin.Company, checkin.UnDate, checkin.UnTime, checkin.UnBillNo, checkin.card, "
                       "checkin.holder, checkin.holdaddr from checkin, roommast "
                       "where checkin.roomno = roommast.Rocode and checkin.CInCode = ?"),
        {stayKey}, &e);
    if (!rs)
        return dbFailed();
    if (rs->recordCount() == 0)
        return true;
    rs->moveFirst();
    const auto text = [&](const char *column) { return rs->value(QString::fromLatin1(column)).toString(); };
    out->outcome = CheckOutLookupResult::Found;
    out->stayKey = stayKey;
    out->guest = text("cname");
    out->room = text("Roname");
    // Assigning into the optional always engages it for a found stay, whatever the text reads.
    out->customer = qint64(Val(text("customer")));
    out->company = qint64(Val(text("Company")));
    out->card = text("card");
    out->holder = text("holder");
    out->holdAddr = text("holdaddr");

    BillWindowInputs &in = out->window;
    in.checkInDate = FormatDate(Connection::toDate(rs->value(QStringLiteral("Cdate"))));
    in.checkInTime = FormatTime(Connection::toTime(rs->value(QStringLiteral("CTime"))));
    // An empty UnBillNo means the check-out was never undone, and the check-out moment is then
    // taken from now.
    const QString unBillNo = text("UnBillNo").trimmed();
    out->billNo = proposal;
    if (unBillNo.isEmpty()) {
        in.checkOutDate = FormatDate(now.date());
        in.checkOutTime = FormatTime(now.time());
    } else {
        // The undone check-out's date, time, number and last-day percentage
        // come back; the number is kept while allocations name the bill.
        out->undoneStay = true;
        QString undoneError;
        if (!UndoneBillReader::Read(conn, stayKey, &out->undone, &undoneError))
            return failed(error, undoneError);
        // The undone check-out's own number replaces the proposal. When receipts in rcpt1 are
        // allocated to the archived bill, the archived number wins instead so those allocations
        // still name it.
        out->billNo = qint64(Val(unBillNo));
        if (out->undone.allocations > 0) {
            out->billNo = out->undone.billNo;
            out->billNoKept = true;
        }
        in.checkOutDate = FormatDate(Connection::toDate(rs->value(QStringLiteral("UnDate"))));
        in.checkOutTime = FormatTime(Connection::toTime(rs->value(QStringLiteral("UnTime"))));
    }

    // The stay's receipts; one allocated to bills counts for those bills.
    if (!StayAdvance(conn, stayKey, &out->advance, &e))
        return dbFailed();
    in.advanceText = NumText(out->advance);
    in.advanceFromReceipts = true;

    // The days and last-day boxes are copied only when the recount could read every date and time;
    // otherwise they keep what the window already had.
    out->days = Days(in, options, out->undone);
    if (out->days.apply) {
        in.daysText = out->days.daysText;
        in.lastDayText = out->days.lastDayText;
    }
    return true;
}

StayDaysResult CheckOutLookup::Days(const BillWindowInputs &boxes, const HotelOptions &options, const UndoneBill &undone)
{
    StayDaysInput in;
    in.checkInDate = boxes.checkInDate;
    in.checkInTime = boxes.checkInTime;
    in.checkOutDate = boxes.checkOutDate;
    in.checkOutTime = boxes.checkOutTime;
    in.daysText = boxes.daysText;
    StayDaysResult r = StayDays::Recount(in, options);
    // An undo's kept percentage replaces the counted text only while the percentage is offered;
    // otherwise the counted text (default "100") stays.
    if (r.apply)
        r.lastDayText = undone.lastDayText(r.offerLastDay, r.lastDayText);
    return r;
}

QString CheckOutLookup::Message(CheckOutLookupResult::Outcome outcome)
{
    switch (outcome) {
    case CheckOutLookupResult::NotFound:
        return QStringLiteral("Register No. not found in Check-In...");
    case CheckOutLookupResult::CheckedOut:
        return QStringLiteral("Guest already Checked-Out..");
    case CheckOutLookupResult::Found:
        break;
    }
    // A Found outcome gives an empty message, so the window shows no box.
    return QString();
}
