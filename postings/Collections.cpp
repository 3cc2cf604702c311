#include "postings/Collections.h"

#include "db/Connection.h"
#include "db/RecordSet.h"
#include "dialogs/Dialogs.h"
#include "shell/AppContext.h"
#include "shell/ErrorBox.h"

#include <QDateTime>
#include <QHash>

QString CollectResult::countsText() const
{
    return QString::number(captured) + QStringLiteral(" Records Captured\r\n") + QString::number(dumped)
           + QStringLiteral(" Records Dumped");
}

QString CollectResult::errorText() const
{
    return QString::number(error.number) + QStringLiteral("  ") + error.description;
}

QString CollectResult::messageText() const
{
    QString text = countsText();
    if (skipped > 0)
        text += QStringLiteral("\r\n") + QString::number(skipped) + QStringLiteral(" Records Skipped");
    for (const QString &note : notes)
        text += QStringLiteral("\r\n") + note;
    return text;
}

CollectResult CollectResult::failure(const DbError &e)
{
    CollectResult r;
    r.error = e;
    return r;
}

namespace {

QString itemText(const char *what, qint64 number, const QDate &date, const QTime &time, const char *place,
                 const QString &name)
{
    return QStringLiteral("%1 %2 of %3 %4, %5 %6")
        .arg(QLatin1String(what))
        .arg(number)
        .arg(date.toString(QStringLiteral("dd/MM/yyyy")), time.toString(QStringLiteral("HH:mm")), QLatin1String(place),
             name);
}

}  // namespace

QString BillText(qint64 number, const QDate &date, const QTime &time, const QString &table)
{
    return itemText("Bill", number, date, time, "table", table);
}

QString CallText(qint64 code, const QDate &date, const QTime &time, const QString &extension)
{
    return itemText("Call", code, date, time, "extension", extension);
}

bool RunAndShowCollection(const std::function<CollectResult(Connection &company)> &run)
{
    const CollectResult result =
        app().gConn ? run(*app().gConn)
                    : CollectResult::failure(
                          DbError::other(DbError::NotAllowed, QStringLiteral("No company database is open.")));
    if (!result.ok) {
        ShowErrorBox(result.error.number, QStringLiteral("  "), result.error.description);
        return false;
    }
    app().dialogs->msgBox(result.messageText(), Msg::OkOnly);
    return true;
}

namespace CollectLog {

namespace {

const QLatin1String kAnyTime("*");

QString keyOf(const QDate &date, const QString &timePart, const QString &table)
{
    return date.toString(Qt::ISODate) + QLatin1Char('T') + timePart + QLatin1Char('|') + table.toLower();
}

// The keys of older ledger rows that stand for the bill of this key: the
// number's AnyBill row, and the row of its date and table taken at any time.
QStringList olderKeysOf(const QString &itemKey)
{
    QStringList keys{QString::fromLatin1(AnyBill)};
    const int t = itemKey.indexOf(QLatin1Char('T'));
    const int bar = itemKey.indexOf(QLatin1Char('|'));
    if (t > 0 && bar > t)
        keys << itemKey.left(t + 1) + kAnyTime + itemKey.mid(bar);
    return keys;
}

bool failed(const DbError &e, DbError *error)
{
    if (error)
        *error = e;
    return false;
}

// An older ledger's bill row: its key as stored, and what it tells of the
// bill (nothing for '', else the date and the table).
struct OlderRow {
    QString source;
    qint64 number = 0;
    QString key;
    QDate date;
    QString table;  // as keyed: small letters
};

// Gives the bill rows of older ledgers the key of the bill each took: rows
// without a key (ItemKey '', written before the key existed) and rows keyed
// by date and table only ("2026-03-11|101", before the time was part of it).
// Every such row wrote a charge or a restreg row with the bill's number and
// source: the charge (or its copy in DelTrans) has the bill's date and time
// and the room named like the table, the restreg row the date, time and
// table as read; of a row keyed by date and table, only a row of that date
// and table counts. A row whose bill is not found keeps marking what it
// marked: every bill of its number (AnyBill), or of its date and table at
// any time. One transaction.
bool keyOlderBillRows(Connection &company, DbError *error)
{
    DbError e;
    const QString olderRows = QStringLiteral("Kind = 'BILL' AND (ItemKey = '' OR substr(ItemKey, 11, 1) = '|')");
    const std::unique_ptr<RecordSet> older =
        company.query(QStringLiteral("SELECT Source, ItemNo, ItemKey FROM CollectLog WHERE ") + olderRows, {}, &e);
    if (!older)
        return failed(e, error);
    QList<OlderRow> rows;
    for (const QVariantList &r : older->rows()) {
        OlderRow o{r.value(0).toString(), r.value(1).toLongLong(), r.value(2).toString(), QDate(), QString()};
        if (!o.key.isEmpty()) {
            o.date = QDate::fromString(o.key.left(10), Qt::ISODate);
            o.table = o.key.mid(11);
        }
        rows << o;
    }
    if (rows.isEmpty())
        return true;

    // What each bill number of a source wrote: date, time and room or table,
    // in this order.
    struct Written {
        QDate date;
        QTime time;
        QString table;
    };
    QHash<QPair<QString, qint64>, QList<Written>> written;
    const QString sub = QStringLiteral(" IN (SELECT ItemNo FROM CollectLog WHERE ") + olderRows + QLatin1Char(')');
    const QStringList lookups = {
        QStringLiteral("SELECT t.fname, t.RC_Code, t.Tdate, t.TTime, r.Roname FROM trans t LEFT JOIN roommast r "
                       "ON r.Rocode = t.roomno WHERE t.RC_Code")
            + sub + QStringLiteral(" ORDER BY t.Tcode"),
        QStringLiteral("SELECT t.fname, t.RC_Code, t.Tdate, t.TTime, r.Roname FROM DelTrans t LEFT JOIN roommast r "
                       "ON r.Rocode = t.roomno WHERE t.RC_Code")
            + sub + QStringLiteral(" ORDER BY t.Tcode"),
        QStringLiteral("SELECT fname, RC_Code, bdate, btime, roomno FROM restreg WHERE RC_Code") + sub
            + QStringLiteral(" ORDER BY bdate, btime")};
    for (const QString &sql : lookups) {
        const std::unique_ptr<RecordSet> found = company.query(sql, {}, &e);
        if (!found)
            return failed(e, error);
        for (const QVariantList &r : found->rows()) {
            const QDate date = Connection::toDate(r.value(2));
            if (date.isValid() && !r.value(4).isNull())
                written[{r.value(0).toString(), r.value(1).toLongLong()}].append(
                    {date, Connection::toTime(r.value(3)), r.value(4).toString()});
        }
    }

    Transaction tx(company);
    if (!tx.isActive())
        return failed(tx.error(), error);
    for (const OlderRow &o : rows) {
        QString key = o.key.isEmpty() ? QString::fromLatin1(AnyBill) : keyOf(o.date, kAnyTime, o.table);
        for (const Written &w : written.value({o.source, o.number}))
            if (o.key.isEmpty() || (w.date == o.date && w.table.toLower() == o.table)) {
                key = w.time.isValid() ? BillKey(w.date, w.time, w.table) : keyOf(w.date, kAnyTime, w.table);
                break;
            }
        // Another terminal may have keyed it meanwhile, or the key may stand
        // already: then the older row goes.
        const QVariant there = company.scalar(
            QStringLiteral("SELECT count(*) FROM CollectLog WHERE Kind = 'BILL' AND Source = ? AND ItemNo = ? "
                           "AND ItemKey = ?"),
            {o.source, o.number, key}, &e);
        if (e.isError())
            return failed(e, error);
        const QString sql = there.toLongLong() > 0
                                ? QStringLiteral("DELETE FROM CollectLog WHERE Kind = 'BILL' AND Source = ? "
                                                 "AND ItemNo = ? AND ItemKey = ?")
                                : QStringLiteral("UPDATE CollectLog SET ItemKey = ? WHERE Kind = 'BILL' "
                                                 "AND Source = ? AND ItemNo = ? AND ItemKey = ?");
        const QVariantList params = there.toLongLong() > 0 ? QVariantList{o.source, o.number, o.key}
                                                           : QVariantList{key, o.source, o.number, o.key};
        if (company.exec(sql, params, &e) < 0)
            return failed(e, error);
    }
    return tx.commit(error);
}

}  // namespace

QString BillKey(const QDate &date, const QTime &time, const QString &table)
{
    return keyOf(date, time.toString(QStringLiteral("HH:mm:ss")), table);
}

bool Ensure(Connection &company, DbError *error)
{
    return keyOlderBillRows(company, error);
}

namespace {

// Whether the ledger holds one of the keys for the item.
bool holdsAny(Connection &company, const QString &kind, const QString &source, qint64 itemNo, const QStringList &keys,
              bool *holds, DbError *error)
{
    *holds = false;
    for (const QString &key : keys) {
        DbError e;
        const QVariant n = company.scalar(QStringLiteral("SELECT count(*) FROM CollectLog WHERE Kind = ? AND "
                                                         "Source = ? AND ItemNo = ? AND ItemKey = ?"),
                                          {kind, source, itemNo, key}, &e);
        if (e.isError())
            return failed(e, error);
        if (n.toLongLong() > 0) {
            *holds = true;
            return true;
        }
    }
    return true;
}

}  // namespace

bool Taken(Connection &company, const QString &kind, const QString &source, qint64 itemNo, const QString &itemKey,
           bool *taken, DbError *error)
{
    QStringList keys{itemKey.isNull() ? QStringLiteral("") : itemKey};
    if (!itemKey.isEmpty())
        keys += olderKeysOf(itemKey);
    return holdsAny(company, kind, source, itemNo, keys, taken, error);
}

bool Claim(Connection &company, const QString &kind, const QString &source, qint64 itemNo, bool *isNew, DbError *error,
           const QString &itemKey)
{
    *isNew = false;
    // A row of an older ledger that stands for the item has taken it.
    bool older = false;
    if (!itemKey.isEmpty() && !holdsAny(company, kind, source, itemNo, olderKeysOf(itemKey), &older, error))
        return false;
    if (older)
        return true;
    const int rows = company.exec(QStringLiteral("INSERT INTO CollectLog (Kind, Source, ItemNo, ItemKey) "
                                                 "VALUES (?, ?, ?, COALESCE(?, '')) ON CONFLICT DO NOTHING"),
                                  {kind, source, itemNo, itemKey}, error);
    if (rows < 0)
        return false;
    *isNew = rows == 1;
    return true;
}

} // namespace CollectLog

namespace {

// A date and a time as one moment; an empty time counts as midnight.
QDateTime momentOf(const QVariant &date, const QVariant &time)
{
    const QTime t = Connection::toTime(time);
    return QDateTime(Connection::toDate(date), t.isValid() ? t : QTime(0, 0));
}

}  // namespace

bool StayAtTime(Connection &company, const QString &roomName, const QDate &date, const QTime &time, RoomStay *found,
                DbError *error)
{
    *found = RoomStay();
    const QString sameName = company.dialect().equalsNoCase(QStringLiteral("roommast.Roname"));
    DbError e;
    const QVariant room =
        company.scalar(QStringLiteral("select min(Rocode) from roommast where ") + sameName, {roomName}, &e);
    if (e.isError()) {
        if (error)
            *error = e;
        return false;
    }
    if (room.isNull())
        return true;
    found->roomCode = room.toLongLong();

    const QDateTime at(date, time.isValid() ? time : QTime(0, 0));
    const std::unique_ptr<RecordSet> stays = company.query(
        QStringLiteral("select checkin.CInCode, checkin.RegNo, checkin.Cdate, checkin.CTime, checkin.status, "
                       "checkin.roomno from checkin, roommast where checkin.roomno = roommast.Rocode and ")
            + sameName + QStringLiteral(" and checkin.Cdate <= ?"),
        {roomName, company.bindDate(date)}, error);
    if (!stays)
        return false;
    QDateTime arrived;
    for (const QVariantList &r : stays->rows()) {
        const QDateTime in = momentOf(r.at(2), r.at(3));
        const qint64 key = r.at(0).toLongLong();
        if (in > at || in < arrived || (in == arrived && key < found->stayKey))
            continue;
        arrived = in;
        found->stayKey = key;
        found->regNo = r.at(1).toString();
        found->open = r.at(4).isNull() || r.at(4).toString().isEmpty();
        found->stayRoom = r.at(5).toLongLong();
    }
    if (found->stayKey == 0 || found->open)
        return true;
    // A closed stay held the room then unless its bill was posted before.
    const std::unique_ptr<RecordSet> out =
        company.query(QStringLiteral("select coutdate, couttime from checkout where regno = ? order by coutcode desc"),
                      {found->stayKey}, error);
    if (!out)
        return false;
    const QList<QVariantList> rows = out->rows();
    found->leftBefore = !rows.isEmpty() && momentOf(rows.first().at(0), rows.first().at(1)) < at;
    return true;
}

QString NoStayReason(const RoomStay &held, const QDate &date, const QDate &today)
{
    if (today.isValid() && date > today)
        return QStringLiteral("it is dated after today");
    if (held.roomCode == 0 || (held.stayKey != 0 && held.open))
        return QString();
    if (held.stayKey == 0 || held.leftBefore)
        return QStringLiteral("the room had no open stay then");
    return QStringLiteral("the stay of that time (Reg No. %1) is checked out").arg(held.regNo.trimmed());
}
