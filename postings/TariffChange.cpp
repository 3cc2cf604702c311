/*
 * Holds the rules and writes of tariff changes, the tariffchange rows that give a stay (RegNo) a
 * new tariff, persons and taxes from a date. Refusal checks a change before any transaction. Add,
 * Edit and Remove each open one transaction, check the logged-in user's right, and claim the stays
 * involved while they are still open. Edit and Remove also claim the row as the window read it,
 * and each then runs one insert, update or delete. A failed step returns without a commit; a Saved
 * or Deleted result carries the row's ID.
 */
#include "postings/TariffChange.h"

#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "postings/Charges.h"
#include "rules/CheckInTariff.h"
#include "rules/LuxuryTax.h"
#include "shell/SaveRights.h"

#include <algorithm>
#include <optional>

namespace TariffChange {

QString listQuery()
{
    // Lists only changes whose stay is still open (checkin status Null or empty), in ID order.
    return QStringLiteral(
        "select * from tariffchange where exists (select 1 from checkin"
        " where checkin.CInCode = tariffchange.RegNo and (checkin.status is null or checkin.status = ''))"
        " order by ID");
}

bool StayOf(Connection &connection, qint64 stayKey, Stay *stay, DbError *error)
{
    *stay = Stay();
    // Stay key 0 returns the empty Stay with true and runs no query. A key with no row also
    // returns true, with found left false.
    if (stayKey == 0)
        return true;
    DbError e;
    const std::unique_ptr<RecordSet> rs = connection.query(
        QStringLiteral("select CInCode, roomno, cname, Cdate, status from checkin where CInCode = ?"),
        {stayKey}, &e);
    if (!rs) {
        if (error)
            *error = e;
        return false;
    }
    if (rs->recordCount() > 0) {
        stay->found = true;
        stay->key = rs->value(0).toLongLong();
        stay->room = rs->value(1).toLongLong();
        stay->guestName = rs->value(2).toString();
        stay->checkInDate = Connection::toDate(rs->value(3));
        // Open when the status is Null or empty, the same test listQuery uses.
        stay->open = rs->value(4).isNull() || rs->value(4).toString().isEmpty();
    }
    rs->close();
    return true;
}

NumberRule PersonsRule()
{
    // A count rule starting from 1; LuxuryTaxText divides the tariff by the persons read with it.
    return NumberRule::of(NumberKind::Count).from(1);
}

bool LuxuryTaxText(Connection &connection, const QString &tariffText, const QString &personsText,
                   QString *taxText)
{
    double tariff = 0, persons = 0;
    if (!NumberValue(tariffText, NumberRule::of(NumberKind::Rate), &tariff) ||
        !NumberValue(personsText, PersonsRule(), &persons))
        return false;
    // The slab is chosen by the tariff per person, while the tax is taken on the whole tariff: a
    // tariff of 3000 for 2 persons picks the slab of 1500. Unreadable text or a failed slab read
    // returns false with taxText untouched; when no slab is found, the text of 0 is written.
    const LuxuryTaxSlab slab = LuxuryTaxSlabFor(connection, tariff / persons);
    if (!slab.ok)
        return false;
    *taxText = NumText(slab.found ? LuxuryTaxAmount(slab.percent, tariff) : 0.0);
    return true;
}

QString TariffRefusal(const QString &tariffText)
{
    // Only a tariff whose value is above 0 passes; any other value gets the check-in's zero-tariff
    // message.
    if (Val(tariffText) > 0)
        return QString();
    return CheckInTariff::tariffZeroMessage();
}

namespace {

Result refused(Outcome outcome, const QString &message, Field field = Field::None)
{
    // Also builds the Saved and Deleted results, with an empty message and Field::None.
    Result r;
    r.outcome = outcome;
    r.message = message;
    r.field = field;
    return r;
}

// Inside the write's transaction: the refusal when the user logged in may no
// longer make the write.
std::optional<Result> notAllowed(Connection &connection, WriteRight right)
{
    QString refusal;
    if (SaveRights::Check(connection, right, &refusal))
        return std::nullopt;
    return refused(Outcome::Refused, refusal);
}

Result failed(const DbError &e)
{
    // The outcome is left at Result's default; the message is the database error's description.
    Result r;
    r.error = e;
    r.message = e.description;
    return r;
}

QString typedDate(const Values &v)
{
    // The date as typed, or the stored date formatted when nothing was typed, for the date rule's
    // messages.
    return v.dateText.isEmpty() ? FormatDate(v.date) : v.dateText;
}

// Inside the transaction: the stays in key order, each still open; the one
// the change names (`values.stay`) also by the date rule against its stored
// check-in day. False with *out set when one refuses or on an error.
bool claimStays(Connection &connection, QList<qint64> stays, const Values &values, const QDate &today, Result *out)
{
    // Sorted and deduplicated, so each stay is claimed once, in ascending key order; an Edit that
    // keeps its stay passes the same key twice.
    std::sort(stays.begin(), stays.end());
    stays.erase(std::unique(stays.begin(), stays.end()), stays.end());
    for (const qint64 stay : std::as_const(stays)) {
        QString refusal;
        DbError e;
        bool open = false;
        // Only the change's own stay goes through the date rule against its stored check-in day;
        // any other stay, one being left, is only checked open.
        const bool ok = stay == values.stay
                            ? Charges::ClaimStayForDate(connection, stay, typedDate(values), values.date, today,
                                                        &refusal, &e)
                            : Charges::ClaimOpenStay(connection, stay, &open, &e);
        if (!ok) {
            *out = failed(e);
            return false;
        }
        // A closed stay being left gets the same closed message, so both paths end as Closed on
        // the Room field. Any other refusal comes from the date rule and is Refused on the Date
        // field.
        if (stay != values.stay && !open)
            refusal = Charges::closedMessage();
        if (refusal == Charges::closedMessage()) {
            *out = refused(Outcome::Closed, refusal, Field::Room);
            return false;
        }
        if (!refusal.isEmpty()) {
            *out = refused(Outcome::Refused, refusal, Field::Date);
            return false;
        }
    }
    return true;
}

// Inside the transaction: the change as read; false with *out set when
// another terminal changed or deleted it meanwhile, or on an error.
bool claimAsRead(Connection &connection, const RowsAsRead &asRead, bool deleting, Result *out)
{
    RowsAsRead::State state = RowsAsRead::State::Same;
    DbError e;
    if (!asRead.claim(connection, &state, &e)) {
        *out = failed(e);
        return false;
    }
    // Only State::Same lets the write go on; any other state refuses as Changed, with the delete
    // wording when deleting.
    if (state == RowsAsRead::State::Same)
        return true;
    *out = refused(Outcome::Changed, deleting ? changedBeforeDeleteText() : changedText());
    return false;
}

}  // namespace

QString Refusal(const Values &values, const QString &roomName, const QDate &checkIn, const QDate &today,
                Field *field)
{
    // Records the failing field only when a pointer was given.
    const auto refuse = [field](Field f, const QString &message) {
        if (field)
            *field = f;
        return message;
    };
    // Checks run in order (stay, date, tariff) and the first refusal wins. Add and Edit pass no
    // room name and an invalid check-in date; the stay's check-in day is checked again inside the
    // transaction by claimStays.
    if (values.stay == 0)
        return refuse(Field::Room,
                      roomName.trimmed().isEmpty() ? Charges::noRoomText() : Charges::noGuestText(roomName));
    const QString dateRefusal = Charges::DateRefusal(typedDate(values), values.date, checkIn, today);
    if (!dateRefusal.isEmpty())
        return refuse(Field::Date, dateRefusal);
    const QString tariffRefusal =
        TariffRefusal(values.tariff.isNull() ? QString() : NumText(values.tariff.toDouble()));
    if (!tariffRefusal.isEmpty())
        return refuse(Field::Tariff, tariffRefusal);
    return refuse(Field::None, QString());
}

QString changedText()
{
    return RowsAsRead::changedText(QStringLiteral("The tariff change"));
}

QString changedBeforeDeleteText()
{
    return RowsAsRead::changedBeforeDeleteText(QStringLiteral("The tariff change"));
}

Result Add(Connection &connection, const Values &values, const QDate &today)
{
    Field field = Field::None;
    // The rules are checked before the transaction opens; a refusal here writes nothing.
    const QString rule = Refusal(values, QString(), QDate(), today, &field);
    if (!rule.isEmpty())
        return refused(Outcome::Refused, rule, field);
    Transaction tx(connection);
    if (!tx.isActive())
        return failed(tx.error());
    if (const std::optional<Result> no = notAllowed(connection, WriteRight::Add))
        return *no;
    Result out;
    if (!claimStays(connection, {values.stay}, values, today, &out))
        return out;
    DbError e;
    if (connection.exec(QStringLiteral("insert into tariffchange (Fdate, RegNo, persons, newtariff, newltax, newebed, "
                                       "Remark) values (?, ?, ?, ?, ?, ?, ?)"),
                        {connection.bindDate(values.date), values.stay, values.persons, Charges::AmountToStore(values.tariff),
                         Charges::AmountToStore(values.lTax), Charges::AmountToStore(values.eBed),
                         values.remark.isNull() ? QVariant() : QVariant(values.remark.toString())},
                        &e)
        != 1)
        return failed(e);
    // Read inside the same transaction, right after the insert, so it is this insert's key.
    const QVariant id = connection.lastInsertId(&e);
    if (e.isError())
        return failed(e);
    if (!tx.commit(&e)) {
        // The key it wrote: the commit may yet turn out saved.
        out = failed(e);
        out.id = id.toLongLong();
        return out;
    }
    out = refused(Outcome::Saved, QString());
    out.id = id.toLongLong();
    return out;
}

Result Edit(Connection &connection, qint64 id, const RowsAsRead &asRead, const Values &before, const Values &after,
            const QDate &today)
{
    Field field = Field::None;
    const QString rule = Refusal(after, QString(), QDate(), today, &field);
    if (!rule.isEmpty())
        return refused(Outcome::Refused, rule, field);
    Transaction tx(connection);
    if (!tx.isActive())
        return failed(tx.error());
    if (const std::optional<Result> no = notAllowed(connection, WriteRight::Edit))
        return *no;
    // The stay the change leaves (its own, as read) and the one it names.
    Result out;
    // The stay the change names, and the one it had as read when that is not 0; claimStays drops
    // the duplicate when they are the same.
    QList<qint64> stays{after.stay};
    if (before.stay != 0)
        stays << before.stay;
    // Stays are claimed before the row, the same order Remove uses.
    if (!claimStays(connection, stays, after, today, &out) || !claimAsRead(connection, asRead, false, &out))
        return out;

    // Only columns whose values differ are set. Changing persons from 2 to 3 alone gives "update
    // tariffchange set persons = ? where ID = ?". With nothing changed, no update runs and the
    // result is still Saved.
    QStringList sets;
    QVariantList params;
    const auto set = [&](const char *column, const QVariant &value) {
        sets << QStringLiteral("%1 = ?").arg(QLatin1String(column));
        params << value;
    };
    if (before.date != after.date)
        set("Fdate", connection.bindDate(after.date));
    if (before.stay != after.stay)
        set("RegNo", after.stay);
    if (!Charges::SameNumber(before.persons, after.persons))
        set("persons", after.persons);
    if (!Charges::SameNumber(before.tariff, after.tariff))
        set("newtariff", Charges::AmountToStore(after.tariff));
    if (!Charges::SameNumber(before.lTax, after.lTax))
        set("newltax", Charges::AmountToStore(after.lTax));
    if (!Charges::SameNumber(before.eBed, after.eBed))
        set("newebed", Charges::AmountToStore(after.eBed));
    if (!Charges::SameValue(before.remark, after.remark))
        set("Remark", after.remark.isNull() ? QVariant() : QVariant(after.remark.toString()));
    DbError e;
    if (!sets.isEmpty()) {
        params << id;
        // A count other than 1 without a database error means the row is gone, which is reported
        // as Changed.
        if (connection.exec(QStringLiteral("update tariffchange set %1 where ID = ?").arg(sets.join(QStringLiteral(", "))),
                            params, &e)
            != 1)
            return e.isError() ? failed(e) : refused(Outcome::Changed, changedText());
    }
    if (!tx.commit(&e))
        return failed(e);
    out = refused(Outcome::Saved, QString());
    out.id = id;
    return out;
}

Result Remove(Connection &connection, qint64 id, const RowsAsRead &asRead)
{
    Transaction tx(connection);
    if (!tx.isActive())
        return failed(tx.error());
    if (const std::optional<Result> no = notAllowed(connection, WriteRight::Delete))
        return *no;
    // Its stay first, as the check-out takes it, then the change as read.
    DbError e;
    // The stay is taken from the stored row, not from the window's values, so the stay claimed is
    // the one the row holds.
    const QVariant stay = connection.scalar(QStringLiteral("select RegNo from tariffchange where ID = ?"), {id}, &e);
    if (e.isError())
        return failed(e);
    // A Null answer is taken as the change being gone, and is reported as Changed.
    if (stay.isNull())
        return refused(Outcome::Changed, changedBeforeDeleteText());
    bool open = false;
    if (!Charges::ClaimOpenStay(connection, stay.toLongLong(), &open, &e))
        return failed(e);
    // A closed stay refuses the delete as Closed before the row is compared with what was read.
    if (!open)
        return refused(Outcome::Closed, Charges::closedMessage());
    Result out;
    if (!claimAsRead(connection, asRead, true, &out))
        return out;
    // A count other than 1 without a database error is reported as Changed.
    if (connection.exec(QStringLiteral("delete from tariffchange where ID = ?"), {id}, &e) != 1)
        return e.isError() ? failed(e) : refused(Outcome::Changed, changedBeforeDeleteText());
    if (!tx.commit(&e))
        return failed(e);
    // The Deleted result carries the ID of the removed row.
    out = refused(Outcome::Deleted, QString());
    out.id = id;
    return out;
}

}  // namespace TariffChange
