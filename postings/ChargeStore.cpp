/*
 * Writes charges to trans, each write inside its own Transaction. add, edit and remove check the
 * user's right and the masters named, and claim the stay (for an edit also the charge and its
 * state as read) while it is open. Only then do they write and commit. The refuse and fail helpers
 * turn each check's outcome into a Result: a rule outcome with its message and field, or a
 * database error. Check is a static rule test that runs before the transaction.
 */
#include "postings/ChargeStore.h"
#include "masters/MasterUsage.h"

#include "convert/Convert.h"
#include "db/Connection.h"
#include "postings/Charges.h"
#include "postings/ItemSlip.h"

#include <algorithm>
#include <cmath>

namespace {

// Null stays Null; any other value is written as its text, so a numeric slip number is stored as
// text.
QVariant textOrNull(const QVariant &v)
{
    return v.isNull() ? QVariant() : QVariant(v.toString());
}

}  // namespace

ChargeStore::ChargeStore(Connection &connection, const QDate &today) : m_conn(connection), m_today(today) {}

ChargeStore::Refusal ChargeStore::Check(const Charge &charge, const QString &roomName, const QDate &checkIn,
                                        const QDate &today)
{
    // The bill's own slip numbers tell its room and extra-bed lines apart.
    const QString slipNo = charge.vouchNo.toString();
    if (Charges::IsReservedSlipNo(slipNo))
        return {Charges::reservedSlipNoText(slipNo), Field::SlipNo};
    // A charge belongs to an open stay (a room without one leaves the stay
    // 0), dated from its check-in day to today: the check-out bills it by
    // that date.
    if (charge.stay == 0)
        return {roomName.trimmed().isEmpty() ? Charges::noRoomText() : Charges::noGuestText(roomName), Field::Room};
    const QString dateRefusal = Charges::DateRefusal(
        charge.dateText.isEmpty() ? FormatDate(charge.date) : charge.dateText, charge.date, checkIn, today);
    if (!dateRefusal.isEmpty())
        return {dateRefusal, Field::Date};
    // A charge without an account is closed at check-out but never billed;
    // one on a tax head would be counted as tax.
    if (!charge.account.isNull() && Charges::IsTaxHead(charge.account.toLongLong()))
        return {Charges::taxHeadText(), Field::Account};
    if (charge.account.isNull())
        return {QStringLiteral("Account not selected"), Field::Account};
    if (charge.amount.isNull())
        return {QStringLiteral("Amount not entered"), Field::Amount};
    return {};
}

QString ChargeStore::itemWiseText()
{
    return QStringLiteral("Item-wise slip: edit it in Transaction Entries (Item Wise)");
}

QString ChargeStore::changedText()
{
    return RowsAsRead::changedText(QStringLiteral("The charge"));
}

QString ChargeStore::changedBeforeDeleteText()
{
    return RowsAsRead::changedBeforeDeleteText(QStringLiteral("The charge"));
}

namespace {

// A failure that names the charge it wrote: a commit whose answer was lost
// may yet turn out saved.
ChargeStore::Result failedAt(ChargeStore::Result r, qint64 tcode)
{
    r.tcode = tcode;
    return r;
}

} // namespace

// Also builds the results of success: add, edit and remove pass Saved or Deleted with an empty
// message.
ChargeStore::Result ChargeStore::refuse(Outcome outcome, const QString &message, Field field) const
{
    Result r;
    r.outcome = outcome;
    r.message = message;
    r.field = field;
    return r;
}

ChargeStore::Result ChargeStore::fail(const DbError &e) const
{
    Result r;
    r.outcome = Outcome::Failed;
    r.error = e;
    r.message = e.description;
    return r;
}

bool ChargeStore::claimStay(const Charge &charge, Result *out)
{
    QString refusal;
    DbError e;
    const QString typed = charge.dateText.isEmpty() ? FormatDate(charge.date) : charge.dateText;
    // ClaimStayForDate reports in two ways: false with e for a database error, or true with a
    // refusal text. A closed stay is told apart by comparing the text with closedMessage().
    if (!Charges::ClaimStayForDate(m_conn, charge.stay, typed, charge.date, m_today, &refusal, &e)) {
        *out = fail(e);
        return false;
    }
    if (refusal == Charges::closedMessage()) {
        *out = refuse(Outcome::Closed, refusal, Field::Room);
        return false;
    }
    if (!refusal.isEmpty()) {
        *out = refuse(Outcome::Refused, refusal, Field::Date);
        return false;
    }
    return true;
}

bool ChargeStore::refuseItemWise(qint64 tcode, Result *out)
{
    int lines = 0;
    DbError e;
    if (!ItemSlip(m_conn).LineCount(tcode, &lines, &e)) {
        *out = fail(e);
        return false;
    }
    // Any line that names the charge makes it item-wise; with zero lines the write goes on.
    if (lines > 0) {
        *out = refuse(Outcome::ItemWise, itemWiseText());
        return false;
    }
    return true;
}

bool ChargeStore::mayWrite(WriteRight right, const Charge *charge, const Charge *before, Result *out)
{
    QString refusal;
    if (!SaveRights::Check(m_conn, right, &refusal)) {
        *out = refuse(Outcome::Refused, refusal);
        return false;
    }
    if (!charge)
        return true;
    const struct {
        QVariant value, was;
        MasterUsage::Master master;
        Field field;
    } named[] = {{charge->room, before ? before->room : QVariant(), MasterUsage::Master::Room, Field::Room},
                 {charge->account, before ? before->account : QVariant(), MasterUsage::Master::AccountHead,
                  Field::Account}};
    for (const auto &n : named) {
        // Empty or blank values are not looked up. On an edit a value equal to before's is not
        // looked up either, so a room deleted since still lets an unchanged charge be saved.
        if (n.value.isNull() || n.value.toString().trimmed().isEmpty() || (before && Charges::SameValue(n.was, n.value)))
            continue;
        // The value is rounded to a key: a room of 101.0 is looked up as 101.
        if (!MasterUsage::StillThere(m_conn, n.master, qint64(std::llround(n.value.toDouble())), &refusal)) {
            *out = refuse(Outcome::Refused, refusal, n.field);
            return false;
        }
    }
    return true;
}

ChargeStore::Result ChargeStore::add(const Charge &charge)
{
    // With no check-in given, the date has no lower bound here. The stay's stored check-in day is
    // tested later, inside the transaction, by claimStay.
    const Refusal rule = Check(charge, QString(), QDate(), m_today);
    if (!rule.passes())
        return refuse(Outcome::Refused, rule.message, rule.field);
    Transaction tx(m_conn);
    if (!tx.isActive())
        return fail(tx.error());
    Result out;
    if (!mayWrite(WriteRight::Add, &charge, nullptr, &out))
        return out;
    if (!claimStay(charge, &out))
        return out;
    qint64 tcode = 0;
    DbError e;
    // The key is taken inside the transaction. When the insert or the commit fails, failedAt still
    // reports it.
    if (!Charges::TakeChargeKey(m_conn, &tcode, &e))
        return fail(e);
    if (m_conn.exec(QStringLiteral("insert into trans (Tcode, VouchNo, Tdate, TTime, RegNo, roomno, account, Amount, "
                                   "Remark, duration, calledno, OC_Code, RC_Code, fname) "
                                   "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {tcode, textOrNull(charge.vouchNo), m_conn.bindDate(charge.date), m_conn.bindTime(charge.time),
                     charge.stay, charge.room, charge.account, Charges::AmountToStore(charge.amount),
                     textOrNull(charge.remark), charge.duration, charge.calledNo, charge.callCode,
                     charge.restaurantBill, charge.source},
                    &e)
            != 1
        || !tx.commit(&e))
        return failedAt(fail(e), tcode);
    out = refuse(Outcome::Saved, QString());
    out.tcode = tcode;
    return out;
}

ChargeStore::Result ChargeStore::edit(qint64 tcode, const RowsAsRead &asRead, const Charge &before,
                                      const Charge &after, const Stamp &stamp)
{
    const Refusal rule = Check(after, QString(), QDate(), m_today);
    if (!rule.passes())
        return refuse(Outcome::Refused, rule.message, rule.field);
    Transaction tx(m_conn);
    if (!tx.isActive())
        return fail(tx.error());
    // The stay the charge leaves and the one it goes to, in key order (two
    // edits moving charges both ways then wait for each other instead of
    // locking each other out): a check-out of either waits for the edit, or
    // has closed it and the edit is refused.
    Result out;
    if (!mayWrite(WriteRight::Edit, &after, &before, &out))
        return out;
    QList<qint64> stays{after.stay};
    // A stay of 0 is not claimed. A move between stays claims both in ascending order: before 7
    // and after 3 claim 3, then 7.
    if (before.stay != 0 && before.stay != after.stay)
        stays << before.stay;
    std::sort(stays.begin(), stays.end());
    for (const qint64 stay : std::as_const(stays)) {
        // The target stay goes through claimStay, so its date is tested too; the stay the charge
        // leaves only has to be open.
        if (stay == after.stay) {
            if (!claimStay(after, &out))
                return out;
            continue;
        }
        bool open = false;
        DbError e;
        if (!Charges::ClaimOpenStay(m_conn, stay, &open, &e))
            return fail(e);
        if (!open)
            return refuse(Outcome::Closed, Charges::closedMessage());
    }
    // The charge itself, still open and as read.
    bool open = false;
    DbError e;
    if (!Charges::ClaimOpenCharge(m_conn, tcode, &open, &e))
        return fail(e);
    if (!open)
        return refuse(Outcome::Closed, Charges::closedMessage());
    RowsAsRead::State state = RowsAsRead::State::Same;
    if (!asRead.claim(m_conn, &state, &e))
        return fail(e);
    // Gone means the row as read no longer exists and is reported as Closed; any other difference
    // is Changed.
    if (state != RowsAsRead::State::Same)
        return refuse(state == RowsAsRead::State::Gone ? Outcome::Closed : Outcome::Changed,
                      state == RowsAsRead::State::Gone ? Charges::closedMessage() : changedText());
    if (!refuseItemWise(tcode, &out))
        return out;

    // Only what changed, and the edit's stamp.
    QStringList sets;
    QVariantList params;
    const auto set = [&](const char *column, const QVariant &value) {
        sets << QStringLiteral("%1 = ?").arg(QLatin1String(column));
        params << value;
    };
    // Even when no value changed, the three stamp columns are set, so sets is never empty and the
    // update stays valid SQL.
    if (!Charges::SameValue(before.vouchNo, after.vouchNo))
        set("VouchNo", textOrNull(after.vouchNo));
    if (before.date != after.date)
        set("Tdate", m_conn.bindDate(after.date));
    if (before.time != after.time)
        set("TTime", m_conn.bindTime(after.time));
    if (before.stay != after.stay)
        set("RegNo", after.stay);
    if (!Charges::SameValue(before.room, after.room))
        set("roomno", after.room);
    if (!Charges::SameValue(before.account, after.account))
        set("account", after.account);
    if (!Charges::SameNumber(before.amount, after.amount))
        set("Amount", Charges::AmountToStore(after.amount));
    if (!Charges::SameValue(before.remark, after.remark))
        set("Remark", textOrNull(after.remark));
    set("UserName", stamp.userId);
    set("DDate", m_conn.bindDate(stamp.date));
    set("DTime", m_conn.bindTime(stamp.time));
    // tcode goes last, matching the placeholder after the SET list.
    params << tcode;
    if (m_conn.exec(QStringLiteral("update trans set %1 where Tcode = ?").arg(sets.join(QStringLiteral(", "))), params,
                    &e)
            != 1
        || !tx.commit(&e))
        return failedAt(fail(e), tcode);
    out = refuse(Outcome::Saved, QString());
    out.tcode = tcode;
    return out;
}

ChargeStore::Result ChargeStore::remove(qint64 tcode, const RowsAsRead &asRead, const Stamp &stamp)
{
    Transaction tx(m_conn);
    if (!tx.isActive())
        return fail(tx.error());
    // The charge's stay first, as the check-out takes it before its charges.
    DbError e;
    const QVariant stay = m_conn.scalar(QStringLiteral("select RegNo from trans where Tcode = ?"), {tcode}, &e);
    if (e.isError())
        return fail(e);
    bool open = false;
    if (!stay.isNull() && !Charges::ClaimOpenStay(m_conn, stay.toLongLong(), &open, &e))
        return fail(e);
    // When RegNo is Null, open stays false and the delete is refused as Closed.
    if (!open)
        return refuse(Outcome::Closed, Charges::closedMessage());
    Result out;
    if (!refuseItemWise(tcode, &out))
        return out;
    // Each Charges outcome maps onto a ChargeStore one. Refused carries its text in e.description
    // instead of a database error.
    switch (Charges::DeleteCharge(m_conn, tcode, asRead, stamp, &e)) {
    case Charges::Outcome::NotOpen:
        return refuse(Outcome::Closed, Charges::closedMessage());
    case Charges::Outcome::Changed:
        return refuse(Outcome::Changed, changedBeforeDeleteText());
    case Charges::Outcome::Refused:
        return refuse(Outcome::Refused, e.description);
    case Charges::Outcome::Failed:
        return fail(e);
    case Charges::Outcome::Done:
        break;
    }
    if (!tx.commit(&e))
        return fail(e);
    out = refuse(Outcome::Deleted, QString());
    out.tcode = tcode;
    return out;
}
