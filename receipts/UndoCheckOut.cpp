/*
 * Undoes a stay's check-out and changes which party a checked-out stay's bill is credited to. It
 * also finds a billed stay by its Reg No., either among the live bill lines in checkout or among
 * their undo copies in DelCheckOut. Run and ChangeCreditTo each work inside one transaction. Each
 * first checks the user's right to its window and holds the stay's bill lines with an update that
 * changes nothing. Each then refuses when a line carries an export mark or a Tally post claims the
 * bill, and writes only after that. Run copies the lines into DelCheckOut under a new UndoNo,
 * deletes them, and reopens the stay, its charges and its room.
 */
#include "receipts/UndoCheckOut.h"

#include "checkout/BillPosting.h"
#include "checkout/UndoneBill.h"
#include "convert/Convert.h"
#include "data/ExportClaims.h"
#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/Numbering.h"
#include "db/RecordSet.h"
#include "masters/MasterUsage.h"
#include "shell/SaveRights.h"

#include <QSqlDatabase>
#include <cmath>

namespace {

// A null error pointer drops the text, so callers that want no message pass nullptr.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Only the outcome and message are set; every other field keeps its default.
UndoResult outcome(UndoResult::Outcome kind, const QString &message)
{
    UndoResult r;
    r.outcome = kind;
    r.message = message;
    return r;
}

// The caller's text comes first, with the database's description on the next line when there is
// one; the DbError is kept on the result.
UndoResult failed(const DbError &e, const QString &what)
{
    UndoResult r =
        outcome(UndoResult::Failed, e.description.isEmpty() ? what : what + QLatin1Char('\n') + e.description);
    r.error = e;
    return r;
}

// Rounds to the nearest whole number, so a key read back as 41.9999 gives 42; Null gives 0.
qint64 wholeNumber(const QVariant &v)
{
    return v.isNull() ? 0 : qint64(std::llround(v.toDouble()));
}

// A line's export mark: set when it reads as true or as a number not 0.
bool isSet(const QVariant &v)
{
    // Null is never a mark.
    if (v.isNull())
        return false;
    // A number counts by its value: 0 and 0.0 are unset, while 1 and -1 are set.
    if (IsNumberValue(v))
        return v.toDouble() != 0;
    // Text is set unless it is empty after trimming, exactly "0", or "false" in any case, so
    // "True", "1" and "Y" are all set.
    const QString t = v.toString().trimmed();
    return !t.isEmpty() && t != QLatin1String("0") && t.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

// Why a bill whose lines carry these export marks (Posted, PellanPosted)
// cannot change; empty when no line was exported.
QString exportedRefusal(const QList<QVariantList> &marks)
{
    for (const QVariantList &row : marks) {
        if (isSet(row.value(0)))
            return QString::fromLatin1(UndoCheckOut::PostedText);
        if (isSet(row.value(1)))
            return QString::fromLatin1(UndoCheckOut::ExportedText);
    }
    return QString();
}

// Every column of the bill lines, as the catalogue names them; the archive
// has them all, then UndoNo.
QString lineColumns(Connection &conn)
{
    // The columns are read from the catalogue on each call and quoted, so the archive copy follows
    // checkout as it is now; an empty result means the catalogue gave none.
    QStringList names;
    for (const ColumnInfo &c : conn.dialect().columns(conn.database(), QStringLiteral("checkout")))
        names << Dialect::quoteIdentifier(c.name);
    return names.join(QStringLiteral(", "));
}

} // namespace

QString StayLookupMessage(StayLookup outcome)
{
    // Only NotFound and NotBilled have texts; every other outcome gives an empty string, so the
    // caller shows nothing for it.
    switch (outcome) {
    case StayLookup::NotFound:
        return QStringLiteral("Register No. not found in Check-In...");
    case StayLookup::NotBilled:
        return QString::fromLatin1(UndoCheckOut::NotCheckedOutText);
    default:
        return QString();
    }
}

StayLookup FindBilledStay(Connection &conn, const QString &regNo, BillSource source, BilledStay *stay,
                          QString *error, qint64 undoNo)
{
    *stay = BilledStay();
    const QString typed = regNo.trimmed();
    // A blank or all-space Reg No. is Empty and never reaches the database.
    if (typed.isEmpty())
        return StayLookup::Empty;
    DbError e;
    // Several checkin rows can share one RegNo; ordering by CInCode makes the row read the same on
    // every call.
    const QVariant key =
        conn.scalar(QStringLiteral("select CInCode from checkin where RegNo = ? order by CInCode"), {typed}, &e);
    if (e.isError()) {
        setError(error, e.description);
        return StayLookup::Failed;
    }
    // No checkin row at all is NotFound; a stay with no bill rows becomes NotBilled below.
    if (key.isNull())
        return StayLookup::NotFound;
    stay->key = wholeNumber(key);

    const bool archived = source == BillSource::Archived;
    const QString table = archived ? QStringLiteral("DelCheckOut") : QStringLiteral("checkout");
    // The archive holds one copy per undo: the one asked for, else the latest.
    const bool chosen = archived && undoNo > 0;
    // %2 adds b.UndoNo as column 10 for the archive only, and %3 filters by copy. With undoNo 3
    // the filter is "b.UndoNo = ?". Without it, the filter compares against the highest UndoNo,
    // where Null counts as 0, so unnumbered rows match when no numbered copy exists.
    const QString sql =
        QStringLiteral("select checkin.Cdate, checkin.CTime, checkin.cname, roommast.Roname, b.coutdate, "
                       "b.couttime, b.billno, b.days, b.disc, checkin.customer%2 "
                       "from %1 b inner join checkin on checkin.CInCode = b.regno "
                       "left join roommast on checkin.roomno = roommast.Rocode "
                       "where b.regno = ?%3 order by b.coutcode")
            .arg(table, archived ? QStringLiteral(", b.UndoNo") : QString(),
                 chosen     ? QStringLiteral(" and b.UndoNo = ?")
                 : archived ? QStringLiteral(" and COALESCE(b.UndoNo, 0) = (select COALESCE(max(UndoNo), 0) "
                                             "from DelCheckOut where regno = ?)")
                            : QString());
    // The parameters follow the placeholders in order: the regno first, then either the UndoNo or
    // the subquery's regno.
    const QVariantList params = chosen     ? QVariantList{stay->key, undoNo}
                                : archived ? QVariantList{stay->key, stay->key}
                                           : QVariantList{stay->key};
    std::unique_ptr<RecordSet> rs = conn.query(sql, params, &e);
    if (!rs) {
        setError(error, e.description);
        return StayLookup::Failed;
    }
    // The stay exists, but it has no bill rows, or no archived copy with that number.
    if (rs->recordCount() == 0)
        return StayLookup::NotBilled;
    // Only the first row by coutcode is read; the header fields are the same on each of the stay's
    // rows.
    rs->moveFirst();
    stay->cdate = Connection::toDate(rs->value(0));
    stay->ctime = Connection::toTime(rs->value(1));
    stay->guestName = rs->value(2).toString();
    stay->roomName = rs->value(3).toString();
    stay->coutDate = Connection::toDate(rs->value(4));
    stay->coutTime = Connection::toTime(rs->value(5));
    stay->billNo = wholeNumber(rs->value(6));
    stay->days = int(wholeNumber(rs->value(7)));
    // The bill's disc column becomes the stay's advance; Null reads as 0.
    stay->advance = rs->value(8).isNull() ? 0.0 : rs->value(8).toDouble();
    stay->customer = rs->value(9);
    // Column 10 exists only in the archive query.
    if (archived)
        stay->undoNo = wholeNumber(rs->value(10));
    return StayLookup::Found;
}

bool ArchivedCopies(Connection &conn, qint64 stayKey, QList<qint64> *undoNos, QString *error)
{
    // The list is cleared first, so a failure leaves it empty.
    undoNos->clear();
    DbError e;
    // A Null UndoNo counts as 0, and copies are listed newest first: copies 3, 1 and an unnumbered
    // one give 3, 1, 0.
    std::unique_ptr<RecordSet> rs = conn.query(
        QStringLiteral("select distinct COALESCE(UndoNo, 0) from DelCheckOut where regno = ? order by 1 desc"),
        {stayKey}, &e);
    if (!rs) {
        setError(error, e.description);
        return false;
    }
    for (const QVariantList &row : rs->rows())
        undoNos->append(wholeNumber(row.value(0)));
    return true;
}

UndoResult UndoCheckOut::Run(Connection &conn, const UndoRequest &request)
{
    using R = UndoResult;
    // These input checks run before any transaction, so bad input neither writes nor waits on a
    // lock.
    if (request.stayKey <= 0)
        return outcome(R::NoStay, QStringLiteral("No checked-out stay is loaded: find the stay by its Reg No. first."));
    // Everything the stay keeps of the undone bill is read before anything
    // is written.
    qint64 billNo = 0;
    if (!BillPosting::ParseBillNumber(request.billNoText, &billNo))
        return outcome(R::BadInput,
                       QStringLiteral("Bill No. \"%1\" must be a whole number above 0.").arg(request.billNoText));
    // The typed check-out date and time are later stored as checkin's UnDate and UnTime.
    const QDate outDate = DateFromText(request.checkOutDate);
    if (!outDate.isValid())
        return outcome(R::BadInput, QStringLiteral("Date \"%1\" is not a date (dd/mm/yyyy).").arg(request.checkOutDate));
    const QTime outTime = TimeFromText(request.checkOutTime);
    if (!outTime.isValid())
        return outcome(R::BadInput, QStringLiteral("Time \"%1\" is not a time (hh:mm).").arg(request.checkOutTime));

    // Every return before the commit below leaves this transaction uncommitted, so none of its
    // writes are committed.
    Transaction tx(conn);
    if (!tx.isActive())
        return failed(tx.error(), QStringLiteral("The check-out could not be undone."));
    DbError e;
    QString notAllowed;
    // The right is checked inside the transaction, against the user as the users table holds him
    // now.
    if (!SaveRights::CheckWindow(conn, QStringLiteral("frmUndo"), &notAllowed))
        return outcome(R::NotAllowed, notAllowed);

    // The bill posting's lock first, then the archive's numbering.
    qint64 unused = 0, undoNo = 0;
    // The bill number drawn here is discarded; only the hold taken on checkout's numbering is
    // wanted. undoNo becomes the number of the archive copy.
    Numbering postingLock(conn, QStringLiteral("checkout"), QStringLiteral("billno"));
    Numbering archive(conn, QStringLiteral("DelCheckOut"), QStringLiteral("UndoNo"));
    // The archive number is not drawn when the posting lock fails.
    if (!postingLock.next(&unused, 1, &e) || !archive.next(&undoNo, 1, &e))
        return failed(e, QStringLiteral("The check-out could not be undone."));

    // The bill's lines are held, so an export claims them only after this
    // undo (and finds them gone) or before it (and is seen below).
    if (conn.exec(QStringLiteral("update checkout set Posted = Posted where regno = ?"), {request.stayKey}, &e) < 0)
        return failed(e, QStringLiteral("The stay's bill could not be read."));
    // The marks are read after the hold, so they cannot change before the lines are copied and
    // deleted.
    std::unique_ptr<RecordSet> lines =
        conn.query(QStringLiteral("select Posted, PellanPosted from checkout where regno = ?"), {request.stayKey}, &e);
    if (!lines)
        return failed(e, QStringLiteral("The stay's bill could not be read."));
    // This count is compared later with the rows copied and deleted.
    const int lineCount = lines->recordCount();
    // No bill lines means the stay is not checked out, for example because it was already undone.
    if (lineCount == 0)
        return outcome(R::NotCheckedOut, QString::fromLatin1(NotCheckedOutText));
    const QString exported = exportedRefusal(lines->rows());
    // One exported line refuses the whole undo.
    if (!exported.isEmpty())
        return outcome(R::Posted, exported);
    ExportClaim claim;
    // Even with no mark set, a Tally post still in progress on the bill refuses the undo.
    if (!StayBillClaim(conn, request.stayKey, &claim, &e))
        return failed(e, QStringLiteral("The stay's bill could not be read."));
    if (claim.isSet())
        return outcome(R::Claimed, claim.refusal());

    // Two open stays in one room would send its charges and its check-out
    // to the wrong guest.
    std::unique_ptr<RecordSet> room = conn.query(
        QStringLiteral("select other.RegNo, roommast.Roname, checkin.roomno from checkin "
                       "left join roommast on roommast.Rocode = checkin.roomno "
                       "left join checkin other on other.roomno = checkin.roomno and other.CInCode <> checkin.CInCode "
                       "and (other.status is null or other.status = '') "
                       "where checkin.CInCode = ? order by other.CInCode"),
        {request.stayKey}, &e);
    if (!room)
        return failed(e, QStringLiteral("The stay's room could not be read."));
    // The left joins keep the stay's own row, so no row at all means the stay itself is gone.
    if (room->recordCount() == 0)
        return outcome(R::NoStay, QStringLiteral("The stay %1 no longer exists.").arg(request.stayKey));
    // Without another open stay in the room, the left join gives one row with a Null other.RegNo.
    // A status of Null or empty counts as open.
    room->moveFirst();
    const QString roomName = room->value(1).toString();
    // The room code may be Null; then roommast is left unchanged below.
    const QVariant roomCode = room->value(2);
    if (!room->value(0).isNull())
        return outcome(R::RoomTaken,
                       QStringLiteral("Room %1 is occupied by the open stay Reg No. %2: the check-out cannot be "
                                      "undone while another guest holds the room.")
                           .arg(roomName, room->value(0).toString().trimmed()));

    const QString cols = lineColumns(conn);
    // An empty column list refuses the copy rather than archiving rows with no columns.
    if (cols.isEmpty())
        return outcome(R::Failed, QStringLiteral("The bill lines' columns could not be read."));
    // The same column list is used on both sides, and every copied row gets the new undoNo; the
    // parameters bind undoNo first, then the stay.
    const int copied = conn.exec(QStringLiteral("insert into DelCheckOut (%1, UndoNo) select %1, ? from checkout "
                                                "where regno = ?")
                                     .arg(cols),
                                 {undoNo, request.stayKey}, &e);
    if (copied < 0)
        return failed(e, QStringLiteral("The bill could not be archived."));
    QString kept;
    // This runs after the copy and before the delete; its own text follows on a new line.
    if (!UndoneBillReader::KeepLastDayPercent(conn, request.stayKey, undoNo, &kept))
        return outcome(R::Failed, QStringLiteral("The bill could not be archived.\n") + kept);
    const int removed = conn.exec(QStringLiteral("delete from checkout where regno = ?"), {request.stayKey}, &e);
    if (removed < 0)
        return failed(e, QStringLiteral("The bill lines could not be removed."));
    // Both counts must match the lines read under the hold. If 5 lines were read but 4 were
    // copied, the result is Failed, and the uncommitted transaction keeps the lines.
    if (copied != lineCount || removed != lineCount)
        return outcome(R::Failed, QStringLiteral("The stay's bill changed while it was undone: nothing was changed. "
                                                 "Try again."));

    const QDateTime now = request.now;
    // Rebuilding the time from its hour, minute and second drops the milliseconds.
    const QTime nowTime(now.time().hour(), now.time().minute(), now.time().second());
    // Anything other than exactly one changed row fails. Clearing status reopens the stay, ddate
    // and dtime record when it was undone, and UnBillNo keeps the bill number as text.
    if (conn.exec(QStringLiteral("update checkin set username = ?, ddate = ?, dtime = ?, status = NULL, UnDate = ?, "
                                 "UnTime = ?, UnBillNo = ? where CInCode = ?"),
                  {request.userId, conn.bindDate(now.date()), conn.bindTime(nowTime), conn.bindDate(outDate),
                   conn.bindTime(outTime), QString::number(billNo), request.stayKey},
                  &e)
        != 1)
        return failed(e, QStringLiteral("The stay could not be opened again."));
    // All of the stay's charges are reopened; a stay with no charges changes no row and passes.
    if (conn.exec(QStringLiteral("update trans set status = NULL where RegNo = ?"), {request.stayKey}, &e) < 0)
        return failed(e, QStringLiteral("The stay's charges could not be opened again."));
    // The room is marked 'O' only when the stay names a room.
    if (!roomCode.isNull()
        && conn.exec(QStringLiteral("update roommast set flag = 'O' where Rocode = ?"), {roomCode}, &e) < 0)
        return failed(e, QStringLiteral("The room could not be occupied again."));

    if (!tx.commit(&e))
        return failed(e, QStringLiteral("The check-out could not be undone."));
    // undoNo and lineCount identify the archive copy that was just written.
    UndoResult r;
    r.outcome = R::Undone;
    r.message = QString::fromLatin1(DoneText);
    r.undoNo = undoNo;
    r.lineCount = lineCount;
    return r;
}

CreditToResult ChangeCreditTo(Connection &conn, qint64 stayKey, const QVariant &party)
{
    CreditToResult r;
    auto refuse = [&r](CreditToResult::Outcome kind, const QString &message) {
        r.outcome = kind;
        r.message = message;
        return r;
    };
    // A non-positive key, or an invalid or Null party, is refused before any transaction opens.
    if (stayKey <= 0 || !party.isValid() || party.isNull())
        return refuse(CreditToResult::NothingChosen,
                      QStringLiteral("Nothing was modified: find a checked-out stay by its Reg No. and choose the "
                                     "party first."));
    Transaction tx(conn);
    if (!tx.isActive())
        return refuse(CreditToResult::Failed, tx.error().description);
    QString refusal;
    if (!SaveRights::CheckWindow(conn, QStringLiteral("frmModifyBill"), &refusal))
        return refuse(CreditToResult::NotAllowed, refusal);
    // The party must still exist as a debtor, checked inside the transaction; its code is read as
    // a whole number.
    if (!MasterUsage::StillThere(conn, MasterUsage::Master::Debtor, party.toLongLong(), &refusal))
        return refuse(CreditToResult::PartyGone, refusal);
    DbError e;
    // Holds the bill's lines, so an export can neither mark nor claim them
    // meanwhile.
    if (conn.exec(QStringLiteral("update checkout set Posted = Posted where regno = ?"), {stayKey}, &e) < 0)
        return refuse(CreditToResult::Failed, e.description);
    // The marks are read after the hold, as in Run.
    std::unique_ptr<RecordSet> lines =
        conn.query(QStringLiteral("select Posted, PellanPosted from checkout where regno = ?"), {stayKey}, &e);
    if (!lines)
        return refuse(CreditToResult::Failed, e.description);
    // No lines means the stay is not checked out, for example because its check-out was undone.
    if (lines->recordCount() == 0)
        return refuse(CreditToResult::NotCheckedOut,
                      QStringLiteral("Nothing was modified: the stay %1 is no longer checked out.").arg(stayKey));
    // The same export refusal applies as for an undo: a Posted mark before a PellanPosted one.
    const QString exported = exportedRefusal(lines->rows());
    if (!exported.isEmpty())
        return refuse(CreditToResult::Exported, exported);
    ExportClaim claim;
    if (!StayBillClaim(conn, stayKey, &claim, &e))
        return refuse(CreditToResult::Failed, e.description);
    if (claim.isSet())
        return refuse(CreditToResult::Claimed, claim.refusal());
    // Only checkin.customer is written. A failed update and a failed commit share one path, which
    // keeps the DbError on the result.
    if (conn.exec(QStringLiteral("update checkin set customer = ? where CInCode = ?"), {party, stayKey}, &e) < 0
        || !tx.commit(&e)) {
        r.error = e;
        return refuse(CreditToResult::Failed, e.description);
    }
    r.outcome = CreditToResult::Changed;
    r.message = QStringLiteral("Modified succesfully..");
    return r;
}
