#include "checkout/BillPosting.h"

#include "checkout/BillSnapshot.h"
#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/Numbering.h"
#include "db/RecordSet.h"
#include "rules/HotelOptions.h"
#include "shell/SaveRights.h"

#include <QRegularExpression>
#include <cmath>
#include <tuple>

namespace {

BillPostingResult outcome(BillPostingResult::Outcome kind, const QString &message)
{
    BillPostingResult r;
    r.outcome = kind;
    r.message = message;
    return r;
}

BillPostingResult failed(const DbError &e, const QString &what)
{
    BillPostingResult r =
        outcome(BillPostingResult::Failed, e.description.isEmpty() ? what : what + QLatin1Char('\n') + e.description);
    r.error = e;
    return r;
}

// The bill numbers: past every bill posted and every bill undone (an undone
// bill's number is kept for its stay, so it is never given to another).
Numbering billNumbering(Connection &conn)
{
    Numbering numbering(conn, QStringLiteral("checkout"), QStringLiteral("billno"));
    numbering.alsoPast(QStringLiteral("DelCheckOut"), QStringLiteral("billno"));
    return numbering;
}

// Whether another stay's bill, posted or undone, holds the number.
bool heldByAnotherStay(Connection &conn, qint64 billNo, qint64 stayKey, bool *held, DbError *e)
{
    const QVariant n = conn.scalar(QStringLiteral("select count(*) from (select regno from checkout where billno = ? "
                                                  "and regno <> ? union all select regno from DelCheckOut where "
                                                  "billno = ? and regno <> ?) holders"),
                                   {billNo, stayKey, billNo, stayKey}, e);
    if (e->isError())
        return false;
    *held = n.toLongLong() > 0;
    return true;
}

} // namespace

BillPosting::BillPosting(Connection &connection) : m_conn(connection) {}

QString BillPosting::ChangedText(const QString &difference)
{
    return QStringLiteral("The bill has changed since the Preview (%1): Preview again before Update.").arg(difference);
}

bool BillPosting::ProposeBillNumber(Connection &connection, qint64 *number, QString *error)
{
    DbError e;
    if (!billNumbering(connection).proposal(number, 1, &e)) {
        if (error)
            *error = e.description;
        return false;
    }
    return true;
}

bool BillPosting::ParseBillNumber(const QString &text, qint64 *number)
{
    static const QRegularExpression whole(QStringLiteral("^\\s*\\+?(\\d{1,15})\\s*$"));
    const QRegularExpressionMatch m = whole.match(text);
    if (!m.hasMatch())
        return false;
    const qint64 n = m.captured(1).toLongLong();
    if (n <= 0)
        return false;
    *number = n;
    return true;
}

BillPostingResult BillPosting::post(const BillPostingRequest &request, const HotelOptions &options)
{
    using R = BillPostingResult;
    if (request.stayKey <= 0)
        return outcome(R::NoStay, QStringLiteral("No open stay is loaded: find the stay by its Reg No. or room first."));
    if (options.capKorvoBeforeCheckOut && !request.restaurantCaptured)
        return outcome(R::NotCaptured, QString::fromLatin1(NotCapturedText));

    Transaction tx(m_conn);
    if (!tx.isActive())
        return failed(tx.error(), QStringLiteral("The bill could not be posted."));
    DbError e;
    // The user logged in now, as the users table holds him, must still be
    // allowed to check out.
    QString notAllowed;
    if (!SaveRights::CheckWindow(m_conn, QStringLiteral("frmCheckOut"), &notAllowed))
        return outcome(R::NotAllowed, notAllowed);

    // The stay first: a receipt, charge or tariff change that attaches to
    // it waits for the posting (or the posting for it), so the bill and its
    // advance are worked out from everything committed to the stay.
    if (m_conn.exec(QStringLiteral("update checkin set status = status where CInCode = ?"), {request.stayKey}, &e) < 0)
        return failed(e, QStringLiteral("The stay could not be read."));

    // The bill is read and worked out, and the stay closed, without the
    // numbering lock: postings of other stays run alongside. Only the bill
    // number and the lines that carry it are serialised, at the end.
    BillSnapshot snapshot;
    QString error;
    if (!BillSnapshotLoader::Load(m_conn, request.stayKey, request.window, options, &snapshot, &error))
        return outcome(R::Failed, error);
    if (!snapshot.stay.found)
        return outcome(R::NoStay, QStringLiteral("The stay %1 no longer exists.").arg(request.stayKey));
    const QVariant lines =
        m_conn.scalar(QStringLiteral("select count(*) from checkout where regno = ?"), {request.stayKey}, &e);
    if (e.isError())
        return failed(e, QStringLiteral("The stay's bill could not be read."));
    if (lines.toLongLong() > 0 || !snapshot.stay.status.trimmed().isEmpty())
        return outcome(R::AlreadyCheckedOut, QString::fromLatin1(CheckedOutText));

    // The parties the bill goes to: the window's choice, else the stay's
    // own. One that is no longer in the debtor master would be posted as
    // cash (0) and the bill lost from the party's account.
    for (const auto &[chosen, column, box] :
         {std::tuple{request.customer, "customer", "Credit To"}, std::tuple{request.company, "Company", "Company Name"}}) {
        const QVariant stored = m_conn.scalar(
            QStringLiteral("select %1 from checkin where CInCode = ?").arg(QLatin1String(column)), {request.stayKey}, &e);
        const qint64 party = chosen.value_or(stored.isNull() ? 0 : qint64(std::llround(stored.toDouble())));
        const QVariant known = e.isError() || party == 0
                                   ? QVariant(1)
                                   : m_conn.scalar(QStringLiteral("select count(*) from customer where Cucode = ?"),
                                                   {party}, &e);
        if (e.isError())
            return failed(e, QStringLiteral("The stay's party could not be read."));
        if (known.toLongLong() == 0)
            return outcome(R::BadInput, QStringLiteral("The stay names party %1 in \"%2\", which is no longer in the "
                                                       "debtor master: choose the party and check out again.")
                                            .arg(party)
                                            .arg(QLatin1String(box)));
    }

    const BillPostingLines bill = BillEngine::RunPosting(snapshot);
    if (!bill.ok)
        return outcome(R::BadInput, bill.message);
    // The bill days start at the date the window shows: it must still be
    // the stay's own (another terminal may have edited the stay).
    if (bill.values.checkInDate != snapshot.stay.cdate)
        return outcome(R::BadInput, QStringLiteral("The stay's check-in date is %1, not %2 as shown: look the stay "
                                                   "up again.")
                                        .arg(FormatDate(snapshot.stay.cdate), FormatDate(bill.values.checkInDate)));
    // The bill posted is the bill the clerk saw.
    if (request.previewed) {
        const QString difference = BillEngine::Difference(*request.previewed, bill);
        if (!difference.isEmpty())
            return outcome(R::Changed, ChangedText(difference));
    }
    // Charges outside the stay would be closed without a bill line.
    const int outside = BillEngine::OutOfPeriodCount(snapshot, bill.values);
    if (outside > 0)
        return outcome(R::OutOfPeriod, BillEngine::OutOfPeriodMessage(outside));

    qint64 billNo = 0;
    if (!ParseBillNumber(request.billNoText, &billNo))
        return outcome(R::BadInput,
                       QStringLiteral("Bill No. \"%1\" must be a whole number above 0.").arg(request.billNoText));

    // Closing: the stay under its own registration number, its charges, its
    // room. These rows are the stay's own: a second terminal posting the same
    // stay waits here for this one's commit, then finds the stay closed.
    const BillStay &stay = snapshot.stay;
    const int closed = m_conn.exec(
        QStringLiteral("update checkin set status = ?, customer = ?, Company = ?, card = ?, holder = ?, "
                       "holdaddr = ? where CInCode = ? and (status is null or status = '')"),
        {stay.regNo, request.customer.value_or(0), request.company.value_or(0), request.card, request.holder,
         request.holdAddr, request.stayKey},
        &e);
    if (closed < 0)
        return failed(e, QStringLiteral("The stay could not be closed."));
    if (closed == 0)
        return outcome(R::AlreadyCheckedOut, QString::fromLatin1(CheckedOutText));
    const int marked =
        m_conn.exec(QStringLiteral("update trans set status = 'C' where RegNo = ?"), {request.stayKey}, &e);
    if (marked < 0)
        return failed(e, QStringLiteral("The stay's charges could not be closed."));
    if (marked != snapshot.charges.size())
        return outcome(R::Failed, QStringLiteral("A charge was added to the stay while the bill was posted: "
                                                 "nothing was posted. Preview the bill again."));
    const QString flag = options.roomStatusAv ? QString() : QStringLiteral("N");
    if (m_conn.exec(QStringLiteral("update roommast set flag = ? where Roname = ?"), {flag, stay.roomName}, &e) < 0)
        return failed(e, QStringLiteral("The room could not be released."));

    // The number, last: the numbering lock is held from here to the commit,
    // so every bill committed before is seen and none after can take it.
    qint64 nextFree = 0;
    if (!billNumbering(m_conn).next(&nextFree, 1, &e))
        return failed(e, QStringLiteral("The bill could not be numbered."));
    R result;
    // A number below the next free one may be another stay's (a number at
    // or above it is nobody's).
    bool held = false;
    if (billNo < nextFree && !heldByAnotherStay(m_conn, billNo, request.stayKey, &held, &e))
        return failed(e, QStringLiteral("The bill number could not be checked."));
    if (held) {
        if (billNo != request.proposedBillNo)
            return outcome(R::BillNoTaken, QStringLiteral("Bill No. %1 already belongs to another stay's bill. "
                                                          "Enter another number.")
                                               .arg(billNo));
        result.billNoMoved = true;
        result.billNoNote =
            QStringLiteral("Bill No. %1 belongs to another bill: this bill is Bill No. %2.").arg(billNo).arg(nextFree);
        billNo = nextFree;
    }

    const BillWindowValues &v = bill.values;
    const QTime outTime(v.checkOutTime.hour(), v.checkOutTime.minute());
    QList<QVariantList> billLines;
    billLines.reserve(bill.lines.size());
    for (const BillLine &l : bill.lines)
        billLines.append({request.stayKey, billNo, m_conn.bindDate(v.checkOutDate), m_conn.bindTime(outTime), v.advance,
                       bill.days, l.tcode, l.vouchNo, m_conn.bindDate(l.date), l.account, l.amount, l.ltax});
    if (m_conn.insertRows(QStringLiteral("checkout"),
                          {QStringLiteral("regno"), QStringLiteral("billno"), QStringLiteral("coutdate"),
                           QStringLiteral("couttime"), QStringLiteral("disc"), QStringLiteral("days"),
                           QStringLiteral("tcode"), QStringLiteral("vouchno"), QStringLiteral("cdate"),
                           QStringLiteral("account"), QStringLiteral("amount"), QStringLiteral("lt")},
                          billLines, &e)
        != billLines.size())
        return failed(e, QStringLiteral("The bill lines could not be written."));

    result.outcome = R::Posted;
    result.billNo = billNo;
    result.wasUndone = !stay.unBillNo.trimmed().isEmpty();
    result.roomName = stay.roomName;
    result.guestName = stay.guestName;
    result.regNo = stay.regNo;
    result.days = bill.days;
    result.lineCount = bill.lines.size();
    result.bill = bill;
    if (!tx.commit(&e)) {
        // Unanswered, the bill may be posted: the result keeps what was
        // written, for the window to go on with once it knows.
        result.outcome = R::Failed;
        result.error = e;
        result.message = e.commitUncertain()
                             ? QStringLiteral("Bill %1 may have been posted.\n%2").arg(billNo).arg(e.description)
                             : failed(e, QStringLiteral("The bill could not be posted.")).message;
    }
    return result;
}
