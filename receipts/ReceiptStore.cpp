/*
 * Writes receipts (rcpt) and their bill allocation lines (rcpt1), both single receipts and debtor
 * receipts allocated to bills. Each write opens a Transaction and checks the user's right. It then
 * takes row locks with no-op updates (holdReceipt, claimStay, stillAsRead) before reading, and
 * answers with a Result whose outcome and message name any refusal or failure. Edits of a single
 * receipt compare the values as read with the user's values column by column in kColumns'
 * normalized forms. They write only the changed columns and are refused when another terminal
 * changed one of those columns. Debtor receipts must balance: the stored lines plus the new ones,
 * counted in paise, equal the amount.
 */
#include "receipts/ReceiptStore.h"

#include "convert/Convert.h"
#include "data/StayReceipts.h"
#include "masters/MasterUsage.h"
#include "shell/SaveRights.h"
#include "db/Connection.h"
#include "db/Numbering.h"
#include "db/RecordSet.h"
#include "money/Money.h"

#include <QStringList>
#include <cmath>

namespace {

// rcptno takes the allocation's bill number (insertLines binds l.bill there), and regno takes its
// stay.
const QString kInsertLine = QStringLiteral("insert into rcpt1 (rcode, rcptno, regno, amount) values (?, ?, ?, ?)");

// A non-zero number, or the text "true" in any case, counts as posted. "True" reads as 0 through
// toInt, so the text test is what catches it; null and invalid values are never posted.
bool isPosted(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return false;
    return v.toInt() != 0 || v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The editable columns of a single receipt, each in one comparable form.
enum class Kind { Text, Integer, Real, Date, Time, Flag };
struct Column {
    const char *name;
    Kind kind;
};
constexpr int kStayColumn = 3, kAmountColumn = 4;   // RegNo, Amount in kColumns
// The order must match both values[] in valuesOf and the select list in edit, because edit reads
// the stored row by position.
const Column kColumns[] = {{"RcptNo", Kind::Text},     {"RcptDt", Kind::Date},      {"RcptTm", Kind::Time},
                           {"RegNo", Kind::Integer},   {"Amount", Kind::Real},      {"Remark", Kind::Text},
                           {"customer", Kind::Integer}, {"debtor", Kind::Integer},  {"cash", Kind::Flag}};

// Inside the caller's transaction: holds the stay a receipt names (none for
// Null or 0), so a check-out counting the stay's receipts as its advance
// waits for the receipt, or the receipt for the check-out, and a delete of
// the stay waits for the receipt. *exists (when given) tells whether the
// stay is there (true for none).
bool claimStay(Connection &conn, const QVariant &stay, DbError *e, bool *exists = nullptr)
{
    // Stay Null or 0 touches nothing and reports true. The update changes no value but locks the
    // checkin row; n < 0 is an error and n == 0 means the stay is gone.
    if (exists)
        *exists = true;
    if (stay.isNull() || !stay.isValid() || stay.toLongLong() == 0)
        return true;
    const int n =
        conn.exec(QStringLiteral("update checkin set status = status where CInCode = ?"), {stay.toLongLong()}, e);
    if (exists)
        *exists = n > 0;
    return n >= 0;
}

// Flag always comes out as 0 or 1, even for null. The other kinds map null, or an unparsable date
// or time, to a null QVariant. Two forms of the same value then compare equal, e.g. Real "500" and
// 500 both become 500.0.
QVariant normal(Kind kind, const QVariant &v)
{
    if (kind == Kind::Flag)
        return QVariant(isPosted(v) ? 1 : 0);
    if (v.isNull() || !v.isValid())
        return QVariant();
    switch (kind) {
    case Kind::Text:
        return v.toString();
    case Kind::Integer:
        return v.toLongLong();
    case Kind::Real:
        return v.toDouble();
    case Kind::Date: {
        const QDate d = Connection::toDate(v);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case Kind::Time: {
        const QTime t = Connection::toTime(v);
        return t.isValid() ? QVariant(t) : QVariant();
    }
    default:
        return v;
    }
}

// An invalid date or time becomes null and cash becomes 1 or 0. Each value then goes through
// normal, so lists from before and after an edit compare item by item.
QVariantList valuesOf(const ReceiptStore::Receipt &r)
{
    const QVariant values[] = {r.number,   r.date.isValid() ? QVariant(r.date) : QVariant(),
                               r.time.isValid() ? QVariant(r.time) : QVariant(),
                               r.stay,     r.amount,
                               r.remark,   r.customer,
                               r.debtor,   QVariant(r.cash ? 1 : 0)};
    QVariantList out;
    for (size_t i = 0; i < std::size(kColumns); ++i)
        out << normal(kColumns[i].kind, values[i]);
    return out;
}

// Dates and times go through the connection's bind forms; every other kind is passed as it is.
QVariant bound(const Connection &conn, Kind kind, const QVariant &v)
{
    if (kind == Kind::Date)
        return conn.bindDate(v.toDate());
    if (kind == Kind::Time)
        return conn.bindTime(v.toTime());
    return v;
}

} // namespace

ReceiptStore::ReceiptStore(Connection &connection) : m_conn(connection) {}

// Each line is rounded to the paisa both when it is checked and when it is inserted, so the stored
// sum is the one that was checked.
double ReceiptStore::allocationValue(double value) { return RoundPaisa(value); }

QString ReceiptStore::unbalancedText(double lines, double amount)
{
    return QStringLiteral("The bills' lines add up to %1, not the amount received %2: nothing was saved.")
        .arg(FormatMoney(lines, MoneyMask::Amount), NumText(amount));
}

bool ReceiptStore::balanced(double stored, const QList<Allocation> &lines, double amount, Result *refusal)
{
    // Counted in whole paise, so that no binary remainder of a sum decides.
    qint64 paise = std::llround(DecimalValue(stored) * 100);
    for (const Allocation &l : lines)
        paise += std::llround(allocationValue(l.amount) * 100);
    const double total = double(paise) / 100;
    if (DecimalValue(total) == DecimalValue(amount))
        return true;
    refusal->outcome = Outcome::Unbalanced;
    refusal->message = unbalancedText(total, amount);
    return false;
}

QString ReceiptStore::postedEditText() { return QStringLiteral("Cannot Edit Receipt.. Entry Posted in Tally..."); }

QString ReceiptStore::postedDeleteText()
{
    return QStringLiteral("Cannot Delete Receipt.. Entry Posted in Tally...");
}

QString ReceiptStore::allocatedText()
{
    return QStringLiteral("This receipt is allocated to bills: change it in the debtor's Receipt Entries.");
}

// deleting picks the wording for a delete; edit calls this with no argument.
QString ReceiptStore::conflictText(bool deleting)
{
    const QString what = QStringLiteral("The receipt");
    return deleting ? RowsAsRead::changedBeforeDeleteText(what) : RowsAsRead::changedText(what);
}

// A snapshot of the rcpt row and of its rcpt1 lines keyed by rref. The lines are read only when
// the row read succeeds.
bool ReceiptStore::AsRead::read(Connection &connection, qint64 rcode, AsRead *asRead, DbError *error)
{
    return RowsAsRead::readRow(connection, QStringLiteral("rcpt"), QStringLiteral("Rcode"), rcode, &asRead->receipt,
                               error)
           && RowsAsRead::read(connection, QStringLiteral("rcpt1"), QStringLiteral("rcode"), rcode,
                               QStringLiteral("rref"), &asRead->lines, error);
}

// Claims the receipt row and then its lines; the first error or difference stops the check and
// writes out.
bool ReceiptStore::stillAsRead(const AsRead &asRead, bool deleting, Result *out)
{
    for (const RowsAsRead *rows : {&asRead.receipt, &asRead.lines}) {
        RowsAsRead::State state = RowsAsRead::State::Same;
        DbError e;
        if (!rows->claim(m_conn, &state, &e)) {
            *out = fail(e);
            return false;
        }
        if (state != RowsAsRead::State::Same) {
            out->outcome = Outcome::Conflict;
            out->message = conflictText(deleting);
            return false;
        }
    }
    return true;
}

// Refuses only a stay that is given and missing; Null or 0 passes.
bool ReceiptStore::claimStayToSave(const QVariant &stay, Result *out)
{
    DbError e;
    bool exists = true;
    if (!claimStay(m_conn, stay, &e, &exists)) {
        *out = fail(e);
        return false;
    }
    if (exists)
        return true;
    out->outcome = Outcome::NotFound;
    out->message = QStringLiteral("The stay %1 no longer exists (deleted at another terminal): the receipt was not "
                                  "saved.")
                       .arg(stay.toLongLong());
    return false;
}

// Due is the bill's amount plus lt, minus that stay's receipts that have no lines, minus lines
// allocated to this bill and stay. For example, 1000 + 50 - 300 - 200 = 550. The binds follow the
// placeholders in order: billNo, stay, stay, billNo, stay. A null total, as when no checkout row
// matches, gives 0.
bool ReceiptStore::billDue(qint64 billNo, qint64 stay, double *due, DbError *error)
{
    DbError e;
    const QVariant v = m_conn.scalar(
        QStringLiteral("select (select sum(coalesce(amount, 0) + coalesce(lt, 0)) from checkout "
                       "where billno = ? and regno = ?) "
                       "- coalesce((select sum(coalesce(Amount, 0)) from rcpt where RegNo = ? and %1), 0) "
                       "- coalesce((select sum(coalesce(amount, 0)) from rcpt1 where rcptno = ? and regno = ?), 0)")
            .arg(ReceiptWithoutLines(QStringLiteral("rcpt"))),
        {billNo, stay, stay, billNo, stay}, &e);
    if (e.isError()) {
        if (error)
            *error = e;
        return false;
    }
    // To the paisa, halves away from zero as the view's ROUND does.
    *due = v.isNull() ? 0.0 : RoundDue(v.toDouble());
    return true;
}

// rcode and number are left at their defaults, so callers that need the key set it afterwards.
ReceiptStore::Result ReceiptStore::fail(const DbError &e) const
{
    Result r;
    r.outcome = Outcome::Failed;
    r.error = e;
    r.message = e.description;
    return r;
}

bool ReceiptStore::holdReceipt(qint64 rcode, Hold *hold, DbError *error)
{
    // The no-op update takes the row's lock; the reads after it see what
    // another terminal committed before the lock was granted. A Tally post
    // claims a receipt holding the same row.
    *hold = Hold();
    // The hold is reset first. A receipt that is gone returns true with exists false, and the
    // reads below are skipped.
    const int held = m_conn.exec(QStringLiteral("update rcpt set Rcode = Rcode where Rcode = ?"), {rcode}, error);
    if (held < 0)
        return false;
    hold->exists = held > 0;
    if (!hold->exists)
        return true;
    // A posted receipt skips ReceiptClaim, since it is refused in any case.
    return isPosted(rcode, &hold->posted, error) && (hold->posted || ReceiptClaim(m_conn, rcode, &hold->claim, error));
}

// Returns true when it wrote a refusal; posted takes precedence over a claim.
bool ReceiptStore::refuseHeld(const Hold &hold, const QString &postedText, Result *out)
{
    if (!hold.posted && !hold.claim.isSet())
        return false;
    out->outcome = hold.posted ? Outcome::Posted : Outcome::Claimed;
    out->message = hold.posted ? postedText : hold.claim.refusal();
    return true;
}

// True only for a receipt that exists and is neither posted nor claimed. out->rcode is set even on
// a refusal.
bool ReceiptStore::holdUnposted(qint64 rcode, const QString &goneText, const QString &postedText, Result *out)
{
    DbError e;
    Hold hold;
    if (!holdReceipt(rcode, &hold, &e)) {
        *out = fail(e);
        return false;
    }
    out->rcode = rcode;
    if (!hold.exists) {
        out->outcome = Outcome::NotFound;
        out->message = goneText;
        return false;
    }
    return !refuseHeld(hold, postedText, out);
}

bool ReceiptStore::isPosted(qint64 rcode, bool *posted, DbError *error)
{
    DbError e;
    const QVariant v = m_conn.scalar(QStringLiteral("select Posted from rcpt where Rcode = ?"), {rcode}, &e);
    if (e.isError()) {
        if (error)
            *error = e;
        return false;
    }
    *posted = ::isPosted(v);
    return true;
}

bool ReceiptStore::userMay(WriteRight right, Result *out)
{
    QString why;
    if (SaveRights::Check(m_conn, right, &why))
        return true;
    out->outcome = Outcome::Refused;
    out->message = why;
    return false;
}

// Null entries are skipped. Both customer and debtor are checked as Debtor masters, and the first
// one missing refuses.
bool ReceiptStore::partiesThere(const QVariantList &parties, Result *out)
{
    for (const QVariant &party : parties) {
        if (party.isNull())
            continue;
        QString why;
        if (!MasterUsage::StillThere(m_conn, MasterUsage::Master::Debtor, party.toLongLong(), &why)) {
            out->outcome = Outcome::Refused;
            out->message = why;
            return false;
        }
    }
    return true;
}

// The order is right, stay lock, parties, and only then a new key, so a refusal uses up no number.
ReceiptStore::Result ReceiptStore::add(const Receipt &receipt)
{
    Transaction tx(m_conn);
    if (!tx.isActive())
        return fail(tx.error());
    Result refusal;
    if (!userMay(WriteRight::Add, &refusal) || !claimStayToSave(receipt.stay, &refusal)
        || !partiesThere({receipt.customer, receipt.debtor}, &refusal))
        return refusal;
    Numbering numbering(m_conn, QStringLiteral("rcpt"), QStringLiteral("Rcode"));
    qint64 key = 0;
    DbError e;
    if (!numbering.next(&key, 1, &e))
        return fail(e);
    Receipt r = receipt;
    // A blank receipt number takes the key, so key 512 gets the number "512".
    if (r.number.isNull() || r.number.toString().trimmed().isEmpty())
        r.number = QString::number(key);
    // Only the values given are written; the others keep the column's default.
    QStringList cols{QStringLiteral("Rcode")};
    QVariantList values{key};
    const QVariantList given = valuesOf(r);
    for (size_t i = 0; i < std::size(kColumns); ++i) {
        if (given.at(int(i)).isNull())
            continue;
        cols << QString::fromLatin1(kColumns[i].name);
        values << bound(m_conn, kColumns[i].kind, given.at(int(i)));
    }
    // One mark for each column, Rcode included.
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    Result out;
    out.outcome = Outcome::Saved;
    out.rcode = key;
    out.number = r.number.toString();
    // The insert must touch exactly one row. On failure out still carries the key and number it
    // tried.
    if (m_conn.exec(QStringLiteral("insert into rcpt (%1) values (%2)")
                        .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                    values, &e)
            != 1
        || !tx.commit(&e)) {
        // The key and number it wrote, for a commit whose answer was lost.
        const Result failed = fail(e);
        out.outcome = failed.outcome;
        out.error = failed.error;
        out.message = failed.message;
    }
    return out;
}

// changed is worked out from before and after alone, before the transaction; the stored row is
// compared with before only for the columns in changed.
ReceiptStore::Result ReceiptStore::edit(qint64 rcode, const AsRead &asRead, const Receipt &before, const Receipt &after)
{
    const QVariantList was = valuesOf(before), now = valuesOf(after);
    QList<int> changed;
    for (int i = 0; i < was.size(); ++i)
        if (was.at(i) != now.at(i))
            changed << i;

    Transaction tx(m_conn);
    if (!tx.isActive())
        return fail(tx.error());
    Result out;
    out.rcode = rcode;
    if (!userMay(WriteRight::Edit, &out))
        return out;
    DbError e;
    Hold hold;
    if (!holdReceipt(rcode, &hold, &e))
        return fail(e);
    // A receipt that is gone with nothing changed counts as saved, since there is nothing to
    // write.
    if (!hold.exists) {
        if (changed.isEmpty()) {
            out.outcome = Outcome::Saved;
            return out;
        }
        out.outcome = Outcome::NotFound;
        out.message =
            QStringLiteral("Receipt %1 no longer exists (deleted at another terminal). Nothing was saved.").arg(rcode);
        return out;
    }
    if (refuseHeld(hold, postedEditText(), &out) || !stillAsRead(asRead, false, &out))
        return out;
    // A party chosen anew must still be there; one kept is kept by the receipt.
    QVariantList chosen;
    if (after.customer != before.customer)
        chosen << after.customer;
    if (after.debtor != before.debtor)
        chosen << after.debtor;
    if (!partiesThere(chosen, &out))
        return out;
    // The select list follows kColumns, so row->value(i) is column i and kStayColumn is RegNo.
    std::unique_ptr<RecordSet> row = m_conn.query(
        QStringLiteral("select RcptNo, RcptDt, RcptTm, RegNo, Amount, Remark, customer, debtor, cash "
                       "from rcpt where Rcode = ?"),
        {rcode}, &e);
    if (!row)
        return fail(e);
    row->moveFirst();
    out.number = row->value(QStringLiteral("RcptNo")).toString();
    // An unchanged receipt returns Saved with the stored number, after the right, hold, snapshot
    // and party checks.
    if (changed.isEmpty()) {
        out.outcome = Outcome::Saved;
        return out;
    }
    // A receipt allocated to bills counts through its lines: it takes no
    // stay, and its amount stays the sum of its lines.
    const bool givesStay = changed.contains(kStayColumn) && !now.at(kStayColumn).isNull()
                           && now.at(kStayColumn).toLongLong() != 0;
    if (givesStay || changed.contains(kAmountColumn)) {
        const QVariant lines = m_conn.scalar(QStringLiteral("select count(*) from rcpt1 where rcode = ?"), {rcode}, &e);
        if (e.isError())
            return fail(e);
        if (lines.toLongLong() > 0) {
            out.outcome = Outcome::Allocated;
            out.message = allocatedText();
            return out;
        }
    }
    // A changed stay or amount changes the advance of the stays named; a
    // stay given now must still be there.
    if (changed.contains(kStayColumn) || changed.contains(kAmountColumn)) {
        // The stay stored before the edit is locked first, then the stay given now, which must
        // still exist.
        if (!claimStay(m_conn, row->value(kStayColumn), &e))
            return fail(e);
        if (!claimStayToSave(now.at(kStayColumn), &out))
            return out;
    }
    // Another terminal's change to a value this edit changes wins: refused.
    QStringList sets;
    QVariantList values;
    for (int i : changed) {
        const Column &c = kColumns[i];
        // For example, the user changes Amount from 500 to 600 while another terminal has saved
        // 550: stored 550 differs from before 500, so the edit is refused.
        if (normal(c.kind, row->value(i)) != was.at(i)) {
            out.outcome = Outcome::Conflict;
            out.message = conflictText();
            return out;
        }
        // A null value is written as a literal NULL instead of a bind.
        if (now.at(i).isNull()) {
            sets << QStringLiteral("%1 = NULL").arg(QLatin1String(c.name));
        } else {
            sets << QStringLiteral("%1 = ?").arg(QLatin1String(c.name));
            values << bound(m_conn, c.kind, now.at(i));
        }
    }
    if (m_conn.exec(QStringLiteral("update rcpt set %1 where Rcode = ?").arg(sets.join(QStringLiteral(", "))),
                    values + QVariantList{rcode}, &e)
            != 1
        || !tx.commit(&e))
        return fail(e);
    // Column 0 is RcptNo, so out.number follows an edited number.
    if (changed.contains(0))
        out.number = now.at(0).toString();
    out.outcome = Outcome::Saved;
    return out;
}

// Bill and stay are rounded half-even to whole numbers and the amount to the paisa. The first line
// that fails stops the loop.
bool ReceiptStore::insertLines(qint64 rcode, const QList<Allocation> &lines, DbError *error)
{
    for (const Allocation &l : lines)
        if (m_conn.exec(kInsertLine,
                        {rcode, RoundHalfEven(l.bill, 0), RoundHalfEven(l.regNo, 0), allocationValue(l.amount)},
                        error)
            < 0)
            return false;
    return true;
}

// The balance is checked before the transaction, with no stored lines counted. The stay is neither
// claimed nor written, since the lines name their stays.
ReceiptStore::Result ReceiptStore::addDebtorReceipt(const DebtorHeader &h, const QList<Allocation> &lines)
{
    Result refusal;
    if (!balanced(0, lines, h.amount, &refusal))
        return refusal;
    Transaction tx(m_conn);
    if (!tx.isActive())
        return fail(tx.error());
    if (!userMay(WriteRight::Add, &refusal) || !partiesThere({h.customer, h.debtor}, &refusal))
        return refusal;
    Numbering numbering(m_conn, QStringLiteral("rcpt"), QStringLiteral("Rcode"));
    qint64 n = 0;
    DbError e;
    if (!numbering.next(&n, 1, &e)
        || m_conn.exec(QStringLiteral("insert into rcpt (Rcode, RcptDt, RcptTm, customer, debtor, Amount, Remark) "
                                      "values (?, ?, ?, ?, ?, ?, ?)"),
                       {n, m_conn.bindDate(h.date), m_conn.bindTime(h.time), h.customer, h.debtor, h.amount,
                        h.remark},
                       &e)
               < 0
        || !insertLines(n, lines, &e) || !tx.commit(&e)) {
        // The key it wrote, for a commit whose answer was lost.
        Result failed = fail(e);
        // n stays 0 when numbering itself failed.
        failed.rcode = n;
        return failed;
    }
    Result out;
    out.outcome = Outcome::Saved;
    out.rcode = n;
    return out;
}

ReceiptStore::Result ReceiptStore::updateDebtorReceipt(qint64 rcode, const AsRead &asRead, const DebtorHeader &h,
                                                       const QList<Allocation> &newLines)
{
    Transaction tx(m_conn);
    if (!tx.isActive())
        return fail(tx.error());
    // Gone meanwhile: no lines without their receipt.
    Result out;
    if (!userMay(WriteRight::Edit, &out)
        || !holdUnposted(rcode, QStringLiteral("Receipt %1 no longer exists. Nothing was saved.").arg(rcode),
                         postedEditText(), &out)
        || !stillAsRead(asRead, false, &out) || !partiesThere({h.customer, h.debtor}, &out))
        return out;
    DbError e;
    // RegNo is left alone: the allocations name their stays.
    if (m_conn.exec(QStringLiteral("update rcpt set RcptDt = ?, RcptTm = ?, customer = ?, debtor = ?, "
                                   "Amount = ?, Remark = ? where Rcode = ?"),
                    {m_conn.bindDate(h.date), m_conn.bindTime(h.time), h.customer, h.debtor, h.amount, h.remark,
                     rcode},
                    &e)
        != 1)
        return fail(e);
    // The lines stored already (as they are, whatever rule stored them)
    // and the new ones must add up to the amount.
    const QVariant stored =
        m_conn.scalar(QStringLiteral("select sum(amount) from rcpt1 where rcode = ?"), {rcode}, &e);
    if (e.isError())
        return fail(e);
    // The header is updated before the check and the lines already stored are kept. An unbalanced
    // total returns without committing and reports rcode.
    if (!balanced(stored.isNull() ? 0.0 : stored.toDouble(), newLines, h.amount, &out)) {
        out.rcode = rcode;
        return out;
    }
    if (!insertLines(rcode, newLines, &e) || !tx.commit(&e))
        return fail(e);
    out.outcome = Outcome::Saved;
    return out;
}

ReceiptStore::Result ReceiptStore::deleteReceipt(qint64 rcode, const AsRead &asRead)
{
    Transaction tx(m_conn);
    if (!tx.isActive())
        return fail(tx.error());
    Result out;
    if (!userMay(WriteRight::Delete, &out)
        || !holdUnposted(rcode, QStringLiteral("Receipt %1 not found. Nothing was deleted.").arg(rcode),
                         postedDeleteText(), &out)
        || !stillAsRead(asRead, true, &out))
        return out;
    DbError e;
    // The lines go first, then the receipt row, which must be exactly one row.
    if (m_conn.exec(QStringLiteral("delete from rcpt1 where rcode = ?"), {rcode}, &e) < 0
        || m_conn.exec(QStringLiteral("delete from rcpt where Rcode = ?"), {rcode}, &e) != 1 || !tx.commit(&e))
        return fail(e);
    out.outcome = Outcome::Deleted;
    return out;
}

// Finds the line's receipt first, so the receipt's hold and snapshot are checked before the line
// is removed.
ReceiptStore::Result ReceiptStore::deleteAllocation(qint64 rref, const AsRead &asRead)
{
    Transaction tx(m_conn);
    if (!tx.isActive())
        return fail(tx.error());
    Result out;
    if (!userMay(WriteRight::Delete, &out))
        return out;
    DbError e;
    std::unique_ptr<RecordSet> line =
        m_conn.query(QStringLiteral("select rcode from rcpt1 where rref = ?"), {rref}, &e);
    if (!line)
        return fail(e);
    int deleted = 0;
    if (line->recordCount() > 0) {
        line->moveFirst();
        out.rcode = line->value(0).toLongLong();
        // A line whose receipt is gone has nothing posted to keep it.
        Hold hold;
        if (!holdReceipt(out.rcode, &hold, &e))
            return fail(e);
        if (refuseHeld(hold, postedDeleteText(), &out) || !stillAsRead(asRead, true, &out))
            return out;
        deleted = m_conn.exec(QStringLiteral("delete from rcpt1 where rref = ?"), {rref}, &e);
        if (deleted < 0 || !tx.commit(&e))
            return fail(e);
    }
    // A missing line, or a delete that touched no row, both end as NotFound.
    if (deleted == 0) {
        out.outcome = Outcome::NotFound;
        out.message = QStringLiteral("Allocation line %1 not found. Nothing was deleted.").arg(rref);
        return out;
    }
    out.outcome = Outcome::Deleted;
    return out;
}
