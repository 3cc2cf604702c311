/*
 * Checks and writes for charges (`trans` rows): how typed values are stored and compared, the
 * refusals for slip numbers, tax heads, rooms and dates, and claims that hold a charge or a stay
 * open inside the caller's transaction. Each claim is a no-op update filtered on an empty status,
 * and its affected-row count tells whether the row was still open. ChargeState only reads.
 * ClaimOpenCharge, ClaimOpenStay and ClaimStayForDate must run in the caller's transaction before
 * its writes. DeleteCharge chains these steps in one transaction: rights, charge claim, as-read
 * check, copy into DelTrans, delete, commit.
 */
#include "postings/Charges.h"

#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/Numbering.h"
#include "db/RecordSet.h"
#include "money/Money.h"
#include "db/RowsAsRead.h"
#include "shell/SaveRights.h"

namespace Charges {

namespace {

// The columns of trans, which DelTrans repeats, in their stored order.
const QStringList &transColumns()
{
    // DeleteCharge selects and inserts by position in this list, so values[i] pairs with
    // columns[i]. Any column added here must exist in both trans and DelTrans.
    static const QStringList columns = {
        QStringLiteral("Tcode"),    QStringLiteral("VouchNo"),  QStringLiteral("Tdate"),
        QStringLiteral("TTime"),    QStringLiteral("RegNo"),    QStringLiteral("roomno"),
        QStringLiteral("account"),  QStringLiteral("Amount"),   QStringLiteral("Remark"),
        QStringLiteral("TaxRate"),  QStringLiteral("status"),   QStringLiteral("UserName"),
        QStringLiteral("DDate"),    QStringLiteral("DTime"),    QStringLiteral("duration"),
        QStringLiteral("calledno"), QStringLiteral("OC_Code"),  QStringLiteral("RC_Code"),
        QStringLiteral("fname")};
    return columns;
}

void setError(DbError *error, const DbError &e)
{
    if (error)
        *error = e;
}

} // namespace

QVariant AmountToStore(const QVariant &amount)
{
    return amount.isNull() ? QVariant() : QVariant(RoundPaisa(amount.toDouble()));
}

bool SameValue(const QVariant &a, const QVariant &b)
{
    // Null matches only Null, so Null and "" count as different.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // Compared as text, so 5 and "5" match but "5.0" and 5 do not; SameNumber covers that case.
    return a.toString() == b.toString();
}

bool SameNumber(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // Compared as doubles, so 5 and "5.0" both give 5.0 and match.
    return a.toDouble() == b.toDouble();
}

QString closedMessage()
{
    return QStringLiteral("Room Already CheckOut, you can not modify this record...");
}

bool IsReservedSlipNo(const QString &slipNo)
{
    const QString s = slipNo.trimmed();
    // The text is trimmed and compared without case, so " tariff " is reserved, while "00" is not.
    for (const char *reserved : {"Tariff", "Extra Bed", "0"})
        if (s.compare(QLatin1String(reserved), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString reservedSlipNoText(const QString &slipNo)
{
    return QStringLiteral("Slip No. '%1' is reserved for the bill's own lines").arg(slipNo.trimmed());
}

bool IsTaxHead(qint64 accode)
{
    // Head 0 is chargeable, matching the Accode >= 0 filter in ChargeableHeadsQuery.
    return accode < 0;
}

QString taxHeadText()
{
    return QStringLiteral("Service tax and its cesses cannot be charged");
}

QString ChargeableHeadsQuery()
{
    return QStringLiteral("select * from achead where Accode >= 0 order by acname");
}

QString noGuestText(const QString &roomName)
{
    return QStringLiteral("Room %1 has no guest checked in").arg(roomName.trimmed());
}

QString noRoomText()
{
    return QStringLiteral("Room not selected");
}

bool RoomName(Connection &connection, qint64 roomCode, QString *name, DbError *error)
{
    DbError e;
    const QVariant v = connection.scalar(QStringLiteral("select Roname from roommast where Rocode = ?"), {roomCode}, &e);
    // A database error is judged only from e, so a room code with no row still returns true, with
    // the name taken from v.toString().
    if (e.isError()) {
        setError(error, e);
        return false;
    }
    *name = v.toString();
    return true;
}

QString DateRefusal(const QString &typed, const QDate &date, const QDate &checkIn, const QDate &today)
{
    // The checks run in order: validity, then check-in, then today. With check-in on the 10th, a
    // date of the 9th is refused and the 10th passes, because only a strictly earlier date fails.
    if (!date.isValid())
        return NotADateText(typed, QStringLiteral("Date"));
    if (checkIn.isValid() && checkIn > date)
        return QStringLiteral("Cannot update.. Date should be Higher then Check-In Date..");
    if (today.isValid() && date > today)
        return QStringLiteral("Cannot update.. Date should not be later than today..");
    return QString();
}

bool ChargeState(Connection &connection, qint64 tcode, State *state, DbError *error)
{
    DbError e;
    const std::unique_ptr<RecordSet> rs =
        connection.query(QStringLiteral("select status from trans where Tcode = ?"), {tcode}, &e);
    if (!rs) {
        setError(error, e);
        return false;
    }
    // A missing row is a valid answer, so false means only that the query failed.
    if (rs->recordCount() == 0) {
        *state = State::Missing;
        return true;
    }
    rs->moveFirst();
    const QVariant status = rs->value(0);
    *state = (status.isNull() || status.toString().isEmpty()) ? State::Open : State::Closed;
    return true;
}

bool IsChargeOpen(Connection &connection, qint64 tcode, bool *open, DbError *error)
{
    State s = State::Missing;
    if (!ChargeState(connection, tcode, &s, error))
        return false;
    *open = s == State::Open;
    return true;
}

bool ClaimOpenCharge(Connection &connection, qint64 tcode, bool *open, DbError *error)
{
    // A write that changes nothing but takes the row: it matches only an
    // open charge, and the engine holds the row (or the database) for the
    // rest of the transaction.
    DbError e;
    const int n = connection.exec(QStringLiteral("update trans set status = status "
                                                 "where Tcode = ? and (status is null or status = '')"),
                                  {tcode}, &e);
    // n counts only rows that passed the open filter, so 0 covers both a closed charge and a
    // missing one.
    if (n < 0) {
        setError(error, e);
        return false;
    }
    *open = n > 0;
    return true;
}

bool ClaimOpenStay(Connection &connection, qint64 stayKey, bool *open, DbError *error)
{
    DbError e;
    // This is the same claim as ClaimOpenCharge, applied to the checkin row keyed by CInCode.
    const int n = connection.exec(QStringLiteral("update checkin set status = status "
                                                 "where CInCode = ? and (status is null or status = '')"),
                                  {stayKey}, &e);
    if (n < 0) {
        setError(error, e);
        return false;
    }
    *open = n > 0;
    return true;
}

bool ClaimStayForDate(Connection &connection, qint64 stayKey, const QString &typed, const QDate &date,
                      const QDate &today, QString *refusal, DbError *error)
{
    refusal->clear();
    bool open = false;
    if (!ClaimOpenStay(connection, stayKey, &open, error))
        return false;
    // The refusal is set but true is returned, so callers must test *refusal as well as the
    // result. Cdate is not read for a closed stay.
    if (!open) {
        *refusal = closedMessage();
        return true;
    }
    DbError e;
    // Cdate is read after the claim, on the same connection, so the date is checked against the
    // stay as held.
    const QVariant checkIn =
        connection.scalar(QStringLiteral("select Cdate from checkin where CInCode = ?"), {stayKey}, &e);
    if (e.isError()) {
        setError(error, e);
        return false;
    }
    *refusal = DateRefusal(typed, date, Connection::toDate(checkIn), today);
    return true;
}

bool TakeChargeKey(Connection &connection, qint64 *tcode, DbError *error)
{
    // The next key is taken past trans.Tcode and also past Laundry.ref and DelTrans.Tcode. This
    // way no key named by an item line or a deleted copy is handed out again.
    return Numbering(connection, QStringLiteral("trans"), QStringLiteral("Tcode"))
        .alsoPast(QStringLiteral("Laundry"), QStringLiteral("ref"))
        .alsoPast(QStringLiteral("DelTrans"), QStringLiteral("Tcode"))
        .next(tcode, 1, error);
}

Outcome DeleteCharge(Connection &connection, qint64 tcode, const RowsAsRead &asRead, const Stamp &stamp, DbError *error)
{
    Transaction tx(connection);
    // Every return before tx.commit leaves the transaction uncommitted, which covers each outcome
    // other than Done.
    if (!tx.isActive()) {
        setError(error, tx.error());
        return Outcome::Failed;
    }
    QString notAllowed;
    // Rights are checked before any claim, so a refused user takes no row and writes nothing.
    if (!SaveRights::Check(connection, WriteRight::Delete, &notAllowed)) {
        setError(error, DbError::other(DbError::CommandError, notAllowed));
        return Outcome::Refused;
    }
    bool open = false;
    // The charge is claimed before asRead is compared, so the row cannot be closed between the
    // comparison and the writes.
    if (!ClaimOpenCharge(connection, tcode, &open, error))
        return Outcome::Failed;
    if (!open)
        return Outcome::NotOpen;
    RowsAsRead::State state = RowsAsRead::State::Same;
    if (!asRead.claim(connection, &state, error))
        return Outcome::Failed;
    if (state != RowsAsRead::State::Same)
        return Outcome::Changed;

    const QStringList &cols = transColumns();
    DbError e;
    const std::unique_ptr<RecordSet> rs = connection.query(
        QStringLiteral("select %1 from trans where Tcode = ?").arg(cols.join(QStringLiteral(", "))), {tcode}, &e);
    if (!rs) {
        setError(error, e);
        return Outcome::Failed;
    }
    // A row that is gone since the claim counts as NotOpen, not as Failed.
    if (rs->recordCount() != 1)
        return Outcome::NotOpen;
    rs->moveFirst();

    // Every column as stored, the deleter's stamp in place of the last
    // editor's.
    QVariantList values;
    for (int i = 0; i < cols.size(); ++i) {
        const QString &c = cols.at(i);
        // UserName, DDate and DTime take the stamp. Tdate and TTime are re-bound through the
        // connection's date and time form. Every other column is copied as read.
        if (c == QLatin1String("UserName"))
            values << stamp.userId;
        else if (c == QLatin1String("DDate"))
            values << connection.bindDate(stamp.date);
        else if (c == QLatin1String("DTime"))
            values << connection.bindTime(stamp.time);
        else if (c == QLatin1String("Tdate"))
            values << connection.bindDate(Connection::toDate(rs->value(i)));
        else if (c == QLatin1String("TTime"))
            values << connection.bindTime(Connection::toTime(rs->value(i)));
        else
            values << rs->value(i);
    }
    // One placeholder per column, in the same order as cols.
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    if (connection.exec(QStringLiteral("insert into DelTrans (%1) values (%2)")
                            .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                        values, &e)
        < 0) {
        setError(error, e);
        return Outcome::Failed;
    }
    // The delete runs only after the copy succeeded, so a failed insert leaves the trans row in
    // place.
    const int n = connection.exec(QStringLiteral("delete from trans where Tcode = ?"), {tcode}, &e);
    if (n < 0) {
        setError(error, e);
        return Outcome::Failed;
    }
    // No row deleted means the charge vanished in between; the copy made above is left
    // uncommitted.
    if (n == 0)
        return Outcome::NotOpen;
    // A failed commit is reported as Failed even though both statements succeeded.
    if (!tx.commit(&e)) {
        setError(error, e);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

}  // namespace Charges
