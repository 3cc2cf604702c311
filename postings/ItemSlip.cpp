/*
 * Saves and removes laundry slips: a slip is one trans charge row of a stay plus the Laundry rows
 * whose ref is that charge's Tcode. Save checks the slip's rules and matches each line's typed
 * item to an LItem before opening a transaction; inside it, it checks the write right, claims the
 * stay, and when editing claims the charge while open and confirms the slip and lines still read
 * as the window read them. It then checks the account head and items still exist, writes the
 * charge and lines, and sets the charge's Amount from the stored lines. Remove and RemoveEmptied
 * share removeSlip.
 */
#include "postings/ItemSlip.h"

#include "db/Connection.h"
#include "db/RecordSet.h"
#include "masters/MasterUsage.h"
#include "money/Money.h"
#include "postings/Charges.h"
#include "shell/SaveRights.h"

#include <algorithm>
#include <cmath>

namespace {

bool fail(const DbError &e, DbError *error)
{
    if (error)
        *error = e;
    return false;
}

// Sets the error and gives Failed, for the many database failures in Save and removeSlip.
ItemSlip::Outcome failed(const DbError &e, DbError *error)
{
    fail(e, error);
    return ItemSlip::Outcome::Failed;
}

// The refusal of a rule: nothing written, the message in the error.
ItemSlip::Outcome refused(const QString &message, DbError *error)
{
    // A rule's refusal travels as a CommandError carrying the message.
    if (error)
        *error = DbError::other(DbError::CommandError, message);
    return ItemSlip::Outcome::Refused;
}

// The charge or stay is no longer open: the closed-charge message with NotOpen, so callers can
// tell it from other refusals.
ItemSlip::Outcome notOpen(DbError *error)
{
    if (error)
        *error = DbError::other(DbError::CommandError, Charges::closedMessage());
    return ItemSlip::Outcome::NotOpen;
}

// Inside the writing transaction: takes the slip's charge row while it is
// still open, so a check-out at another terminal since the window read it
// (or a delete) leaves it unchanged; then the slip and its lines must hold
// what the window read.
ItemSlip::Outcome claimSlip(Connection &conn, qint64 tcode, const ItemSlipAsRead &asRead, bool deleting, DbError *error)
{
    bool open = false;
    if (!Charges::ClaimOpenCharge(conn, tcode, &open, error))
        return ItemSlip::Outcome::Failed;
    if (!open)
        return notOpen(error);
    // The slip's row is checked before its lines; the first that differs ends the claim with
    // Changed, its message worded for a delete when deleting.
    for (const RowsAsRead *rows : {&asRead.slip, &asRead.lines}) {
        RowsAsRead::State state = RowsAsRead::State::Same;
        if (!rows->claim(conn, &state, error))
            return ItemSlip::Outcome::Failed;
        if (state != RowsAsRead::State::Same) {
            if (error) {
                const QString what = QStringLiteral("The slip");
                *error = DbError::other(DbError::CommandError, deleting ? RowsAsRead::changedBeforeDeleteText(what)
                                                                        : RowsAsRead::changedText(what));
            }
            return ItemSlip::Outcome::Changed;
        }
    }
    return ItemSlip::Outcome::Done;
}

}  // namespace

ItemSlip::ItemSlip(Connection &connection) : m_conn(connection) {}

bool ItemSlipAsRead::ReadLines(Connection &connection, qint64 tcode, RowsAsRead *lines, DbError *error)
{
    // A slip's lines are its Laundry rows whose ref is the charge key, told apart by autoid.
    return RowsAsRead::read(connection, QStringLiteral("Laundry"), QStringLiteral("ref"), tcode,
                            QStringLiteral("autoid"), lines, error);
}

QString ItemSlip::unknownItemText()
{
    return QStringLiteral("Could not find Laundry account name");
}

QString ItemSlip::noItemText()
{
    return QStringLiteral("No item entered");
}

bool ItemSlip::HasLine(const QList<ItemSlipLine> &lines)
{
    // A line counts only when its amount rounds to a nonzero paisa: 0.004 rounds to 0 and does not
    // count.
    return std::any_of(lines.begin(), lines.end(), [](const ItemSlipLine &l) { return LineAmount(l.amount) != 0; });
}

// The tax is added to the total and the sum rounded once: total 12 with 5 percent gives 12.60.
double ItemSlip::SlipAmount(double total, double taxPercent) { return RoundPaisa(total + total * taxPercent / 100); }

double ItemSlip::LineAmount(double amount) { return RoundPaisa(amount); }

const LaundryItem *ItemSlip::MatchItem(const QList<LaundryItem> &itemsByName, const QString &text)
{
    QString prefix = text;
    // Trailing blanks are dropped, leading ones kept; text of blanks only matches nothing.
    while (!prefix.isEmpty() && prefix.back().isSpace())
        prefix.chop(1);
    if (prefix.isEmpty())
        return nullptr;
    // The first item in list order whose name starts with the text, ignoring case: with the list
    // sorted by name, "sh" finds "Shirt" before "Shorts". The pointer is into the caller's list.
    for (const LaundryItem &item : itemsByName) {
        if (item.lname.startsWith(prefix, Qt::CaseInsensitive))
            return &item;
    }
    return nullptr;
}

bool ItemSlip::Items(QList<LaundryItem> *items, DbError *error)
{
    items->clear();
    DbError e;
    // Every item is read, with no filter.
    auto rs = m_conn.query(QStringLiteral("select lcode, lname, rate from LItem"), {}, &e);
    if (!rs)
        return fail(e, error);
    for (const QVariantList &row : rs->rows()) {
        LaundryItem item;
        item.lcode = row.value(0).toLongLong();
        item.lname = row.value(1).toString();
        item.rate = row.value(2).toDouble();
        items->append(item);
    }
    // Name order ignoring case (as the company database sorts names); the
    // code breaks ties so the order never depends on the engine.
    std::stable_sort(items->begin(), items->end(), [](const LaundryItem &a, const LaundryItem &b) {
        const int c = a.lname.compare(b.lname, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.lcode < b.lcode;
    });
    return true;
}

bool ItemSlip::LineCount(qint64 tcode, int *count, DbError *error)
{
    DbError e;
    const QVariant v =
        m_conn.scalar(QStringLiteral("select count(*) from Laundry where ref = ?"), {tcode}, &e);
    if (e.isError())
        return fail(e, error);
    *count = v.toInt();
    return true;
}

ItemSlip::Outcome ItemSlip::Save(const ItemSlipHeader &header, const ItemSlipAsRead &asRead,
                                 const QList<ItemSlipLine> &lines, ItemSlipSaved *saved,
                                 const QList<qint64> &removedLines, DbError *error)
{
    // The slip's own rules, before anything is written.
    if (Charges::IsReservedSlipNo(header.vouchNo))
        return refused(Charges::reservedSlipNoText(header.vouchNo), error);
    // No stay: the message names the room when a room is set and has a name; a failing name lookup
    // is Failed.
    if (header.regNo == 0) {
        QString room;
        if (header.roomNo != 0 && !Charges::RoomName(m_conn, header.roomNo, &room, error))
            return Outcome::Failed;
        return refused(room.isEmpty() ? Charges::noRoomText() : Charges::noGuestText(room), error);
    }
    // An unreadable date is refused with DateRefusal's text.
    if (!header.tdate.isValid())
        return refused(Charges::DateRefusal(header.dateText, header.tdate, QDate(), header.today), error);
    if (header.hasAccount && Charges::IsTaxHead(header.account))
        return refused(Charges::taxHeadText(), error);
    if (!HasLine(lines))
        return refused(noItemText(), error);

    // Every row with an amount must name an item before anything is written.
    QList<LaundryItem> items;
    if (!Items(&items, error))
        return Outcome::Failed;
    // itemOf runs parallel to lines, 0 for a line with no amount, so the writing loop pairs them
    // by index.
    QList<qint64> itemOf;
    double total = 0;
    for (const ItemSlipLine &line : lines) {
        if (LineAmount(line.amount) == 0) {
            itemOf.append(0);
            continue;
        }
        const LaundryItem *item = MatchItem(items, line.itemText);
        if (!item) {
            if (error)
                *error = DbError::other(DbError::CommandError, unknownItemText());
            // Nothing has been written yet: the transaction is not open.
            return Outcome::UnknownItem;
        }
        itemOf.append(item->lcode);
        // The sum of rounded line amounts, so it equals what the lines will store.
        total += LineAmount(line.amount);
    }

    Transaction tx(m_conn);
    if (!tx.isActive()) {
        fail(tx.error(), error);
        return Outcome::Failed;
    }
    // The stay first (as the check-out takes it before its charges), then
    // the slip's own row.
    QString refusal;
    // Checked inside the transaction: Add for a new slip, Edit for a stored one.
    if (!SaveRights::Check(m_conn, header.tcode == 0 ? WriteRight::Add : WriteRight::Edit, &refusal))
        return refused(refusal, error);
    if (!Charges::ClaimStayForDate(m_conn, header.regNo, header.dateText, header.tdate, header.today, &refusal,
                                   error))
        return Outcome::Failed;
    // A closed stay becomes NotOpen, any other refusal Refused.
    if (refusal == Charges::closedMessage())
        return notOpen(error);
    if (!refusal.isEmpty())
        return refused(refusal, error);
    // Only a stored slip has a charge and lines to claim.
    if (header.tcode != 0) {
        const Outcome open = claimSlip(m_conn, header.tcode, asRead, false, error);
        if (open != Outcome::Done)
            return open;
    }
    // The account head and the items the slip names are still there, and
    // stay so until the commit.
    if (header.hasAccount && !MasterUsage::StillThere(m_conn, MasterUsage::Master::AccountHead, header.account, &refusal))
        return refused(refusal, error);
    // Each distinct item code is checked once, however many lines name it.
    QList<qint64> named;
    for (qint64 lcode : std::as_const(itemOf))
        if (lcode != 0 && !named.contains(lcode))
            named << lcode;
    for (qint64 lcode : std::as_const(named)) {
        if (!MasterUsage::StillThere(m_conn, MasterUsage::Master::Item, lcode, &refusal)) {
            // The general "gone" text for that code is replaced with one naming the item.
            if (refusal == MasterUsage::GoneText(MasterUsage::Master::Item, lcode))
                for (const LaundryItem &item : std::as_const(items))
                    if (item.lcode == lcode)
                        refusal = itemGoneText(item.lname);
            return refused(refusal, error);
        }
    }

    DbError e;
    const QVariant room = header.roomNo != 0 ? QVariant(header.roomNo) : QVariant();
    const QVariant account = header.hasAccount ? QVariant(header.account) : QVariant();
    // Stored as a whole number, a half rounding away from zero: 12.5 gives 13.
    const qint64 taxRate = qint64(std::llround(header.taxPercent));
    // The order suits both statements: after Tcode in the insert, before it in the update.
    const QVariantList values{header.vouchNo,
                              m_conn.bindDate(header.tdate),
                              m_conn.bindTime(header.ttime),
                              header.regNo,
                              room,
                              account,
                              SlipAmount(total, header.taxPercent),
                              taxRate};
    qint64 tcode = header.tcode;
    if (tcode == 0) {
        // A new key is taken for the charge; the insert must write exactly one row.
        if (!Charges::TakeChargeKey(m_conn, &tcode, error))
            return Outcome::Failed;
        QVariantList params{tcode};
        params += values;
        if (m_conn.exec(QStringLiteral("insert into trans (Tcode, VouchNo, Tdate, TTime, RegNo, roomno, "
                                       "account, Amount, TaxRate) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        params, &e)
            != 1)
            return failed(e, error);
    } else {
        QVariantList params = values;
        params << tcode;
        if (m_conn.exec(QStringLiteral("update trans set VouchNo = ?, Tdate = ?, TTime = ?, RegNo = ?, "
                                       "roomno = ?, account = ?, Amount = ?, TaxRate = ? where Tcode = ?"),
                        params, &e)
            != 1)
            return failed(e, error);
        // Deleted by autoid and ref together, so no line of another slip is touched; a line
        // already gone (0 rows) is not an error.
        for (qint64 autoId : removedLines) {
            if (m_conn.exec(QStringLiteral("delete from Laundry where autoid = ? and ref = ?"), {autoId, tcode},
                            &e)
                < 0)
                return failed(e, error);
        }
    }

    QList<qint64> keys;
    for (int i = 0; i < lines.size(); ++i) {
        const ItemSlipLine &line = lines.at(i);
        // A line with no amount to the paisa is not written; a stored one is deleted, and its key
        // in keys is 0.
        if (LineAmount(line.amount) == 0) {
            // A saved line that now reads 0 goes; a new one is not written.
            if (line.autoId != 0 && header.tcode != 0
                && m_conn.exec(QStringLiteral("delete from Laundry where autoid = ? and ref = ?"),
                               {line.autoId, tcode}, &e)
                       < 0)
                return failed(e, error);
            keys.append(0);
            continue;
        }
        const QVariantList params{tcode, itemOf.at(i), line.rate, line.qty, LineAmount(line.amount)};
        qint64 key = 0;
        // Update only a stored line of a stored slip; 0 rows updated means it is gone and is
        // written again below.
        if (line.autoId != 0 && header.tcode != 0) {
            QVariantList p = params;
            p << line.autoId << tcode;
            const int n = m_conn.exec(QStringLiteral("update Laundry set ref = ?, Item = ?, rate = ?, qty = ?, "
                                                     "amount = ? where autoid = ? and ref = ?"),
                                      p, &e);
            if (n < 0)
                return failed(e, error);
            if (n == 1)
                key = line.autoId;
        }
        if (key == 0) {
            // A new line, or one another terminal deleted meanwhile: what
            // the user typed is kept as a new line.
            if (m_conn.exec(QStringLiteral("insert into Laundry (ref, Item, rate, qty, amount) "
                                           "values (?, ?, ?, ?, ?)"),
                            params, &e)
                != 1)
                return failed(e, error);
            // The new line's autoid, returned in lineKeys.
            const QVariant id = m_conn.lastInsertId(&e);
            if (e.isError())
                return failed(e, error);
            key = id.toLongLong();
        }
        // keys runs parallel to lines, 0 where nothing was written.
        keys.append(key);
    }

    // The amount is what the slip's stored lines add up to, with the tax.
    const std::unique_ptr<RecordSet> stored =
        m_conn.query(QStringLiteral("select amount from Laundry where ref = ? order by autoid"), {tcode}, &e);
    if (!stored)
        return failed(e, error);
    // Every stored line of the slip counts, including any this call neither sent nor removed.
    double storedTotal = 0;
    for (const QVariantList &row : stored->rows())
        storedTotal += row.value(0).toDouble();
    const double amount = SlipAmount(storedTotal, header.taxPercent);
    // Replaces the Amount written above with the total of the stored lines.
    if (m_conn.exec(QStringLiteral("update trans set Amount = ? where Tcode = ?"), {amount, tcode}, &e) != 1)
        return failed(e, error);

    // The key is told even when the commit fails: its answer may have been
    // lost with the change saved.
    if (saved)
        saved->tcode = tcode;
    if (!tx.commit(error))
        return Outcome::Failed;
    // Amount and line keys are told only after a successful commit.
    if (saved) {
        saved->amount = amount;
        saved->lineKeys = keys;
    }
    return Outcome::Done;
}

ItemSlip::Outcome ItemSlip::Remove(qint64 tcode, const ItemSlipAsRead &asRead, DbError *error)
{
    // The charge row is deleted directly by removeSlip.
    return removeSlip(tcode, asRead, nullptr, error);
}

ItemSlip::Outcome ItemSlip::RemoveEmptied(qint64 tcode, const ItemSlipAsRead &asRead, const Charges::Stamp &stamp,
                                          DbError *error)
{
    // The charge goes through Charges::DeleteCharge with the stamp.
    return removeSlip(tcode, asRead, &stamp, error);
}

ItemSlip::Outcome ItemSlip::removeSlip(qint64 tcode, const ItemSlipAsRead &asRead, const Charges::Stamp *keptBy,
                                       DbError *error)
{
    Transaction tx(m_conn);
    if (!tx.isActive()) {
        fail(tx.error(), error);
        return Outcome::Failed;
    }
    QString notAllowed;
    // The Delete right is checked inside the transaction.
    if (!SaveRights::Check(m_conn, WriteRight::Delete, &notAllowed))
        return refused(notAllowed, error);
    const Outcome open = claimSlip(m_conn, tcode, asRead, true, error);
    if (open != Outcome::Done)
        return open;
    DbError e;
    // Lines go first, then the charge; only a database error stops here.
    if (m_conn.exec(QStringLiteral("delete from Laundry where ref = ?"), {tcode}, &e) < 0)
        return failed(e, error);
    if (keptBy) {
        // The charge row as read is claimed above: the copy needs no second
        // look at it.
        switch (Charges::DeleteCharge(m_conn, tcode, RowsAsRead(), *keptBy, error)) {
        case Charges::Outcome::Done:
            break;
        case Charges::Outcome::NotOpen:
            return notOpen(error);
        case Charges::Outcome::Refused:  // the user may not delete: why in the error
            return Outcome::Refused;
        case Charges::Outcome::Changed:  // not with nothing to compare
        case Charges::Outcome::Failed:
            return Outcome::Failed;
        }
    } else if (m_conn.exec(QStringLiteral("delete from trans where Tcode = ?"), {tcode}, &e) != 1) {
        if (!e.isError())
            e = DbError::other(DbError::CommandError, Charges::closedMessage());
        return failed(e, error);
    }
    if (!tx.commit(error))
        return Outcome::Failed;
    return Outcome::Done;
}

QString ItemSlip::itemGoneText(const QString &item)
{
    // The name is trimmed and quoted in the message.
    return QStringLiteral("The item \"%1\" no longer exists: choose another.").arg(item.trimmed());
}
