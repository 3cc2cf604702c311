#include "postings/Collections.h"

#include "db/Connection.h"
#include "db/RecordSet.h"
#include "dialogs/Dialogs.h"
#include "shell/AppContext.h"
#include "shell/ErrorBox.h"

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

QString BillKey(const QDate &date, const QString &table)
{
    return date.toString(Qt::ISODate) + QLatin1Char('|') + table.toLower();
}

namespace {

bool failed(const DbError &e, DbError *error)
{
    if (error)
        *error = e;
    return false;
}

// Gives the bill rows of an older ledger (ItemKey '') the key of the bill
// each took. Every such row wrote a charge or a restreg row with the bill's
// number and source: the charge (or its copy in DelTrans) has the bill's date
// and the room named like the table, the restreg row the date and the table
// as read. One transaction.
bool keyOlderBillRows(Connection &company, DbError *error)
{
    DbError e;
    const std::unique_ptr<RecordSet> older = company.query(
        QStringLiteral("SELECT Source, ItemNo FROM CollectLog WHERE Kind = ? AND ItemKey = ''"),
        {QString::fromLatin1(Bill)}, &e);
    if (!older)
        return failed(e, error);
    const QList<QVariantList> rows = older->rows();
    if (rows.isEmpty())
        return true;

    // Source and number -> key, the first row found for each in this order.
    QHash<QPair<QString, qint64>, QString> keys;
    const QString sub = QStringLiteral(
        " IN (SELECT ItemNo FROM CollectLog WHERE Kind = 'BILL' AND ItemKey = '')");
    const QStringList lookups = {
        QStringLiteral("SELECT t.fname, t.RC_Code, t.Tdate, r.Roname FROM trans t LEFT JOIN roommast r "
                       "ON r.Rocode = t.roomno WHERE t.RC_Code") + sub + QStringLiteral(" ORDER BY t.Tcode"),
        QStringLiteral("SELECT t.fname, t.RC_Code, t.Tdate, r.Roname FROM DelTrans t LEFT JOIN roommast r "
                       "ON r.Rocode = t.roomno WHERE t.RC_Code") + sub + QStringLiteral(" ORDER BY t.Tcode"),
        QStringLiteral("SELECT fname, RC_Code, bdate, roomno FROM restreg WHERE RC_Code") + sub
            + QStringLiteral(" ORDER BY bdate, btime")};
    for (const QString &sql : lookups) {
        const std::unique_ptr<RecordSet> found = company.query(sql, {}, &e);
        if (!found)
            return failed(e, error);
        for (const QVariantList &r : found->rows()) {
            const QPair<QString, qint64> item(r.value(0).toString(), r.value(1).toLongLong());
            const QDate date = Connection::toDate(r.value(2));
            if (!keys.contains(item) && date.isValid() && !r.value(3).isNull())
                keys.insert(item, BillKey(date, r.value(3).toString()));
        }
    }

    Transaction tx(company);
    if (!tx.isActive())
        return failed(tx.error(), error);
    for (const QVariantList &r : rows) {
        const QPair<QString, qint64> item(r.value(0).toString(), r.value(1).toLongLong());
        const QString key = keys.value(item, QString::fromLatin1(AnyBill));
        if (company.exec(QStringLiteral("UPDATE CollectLog SET ItemKey = ? WHERE Kind = ? AND Source = ? "
                                        "AND ItemNo = ? AND ItemKey = ''"),
                         {key, QString::fromLatin1(Bill), item.first, item.second}, &e)
            < 0)
            return failed(e, error);
    }
    return tx.commit(error);
}

}  // namespace

bool Ensure(Connection &company, DbError *error)
{
    return keyOlderBillRows(company, error);
}

bool Claim(Connection &company, const QString &kind, const QString &source, qint64 itemNo, bool *isNew,
           DbError *error, const QString &itemKey)
{
    *isNew = false;
    if (!itemKey.isEmpty()) {
        DbError e;
        const QVariant legacy = company.scalar(
            QStringLiteral("SELECT count(*) FROM CollectLog WHERE Kind = ? AND Source = ? AND ItemNo = ? AND ItemKey = ?"),
            {kind, source, itemNo, QString::fromLatin1(AnyBill)}, &e);
        if (e.isError()) {
            if (error)
                *error = e;
            return false;
        }
        if (legacy.toLongLong() > 0)
            return true;
    }
    const int rows = company.exec(QStringLiteral("INSERT INTO CollectLog (Kind, Source, ItemNo, ItemKey) "
                                                 "VALUES (?, ?, ?, COALESCE(?, '')) ON CONFLICT DO NOTHING"),
                                  {kind, source, itemNo, itemKey}, error);
    if (rows < 0)
        return false;
    *isNew = rows == 1;
    return true;
}

} // namespace CollectLog

bool OpenStayByRoomName(Connection &company, const QString &roomName, qint64 *stayKey, qint64 *roomCode,
                        DbError *error)
{
    *stayKey = 0;
    *roomCode = 0;
    const std::unique_ptr<RecordSet> rs = company.query(
        QStringLiteral("select checkin.CInCode, roommast.Rocode from checkin, roommast "
                       "where checkin.roomno = roommast.Rocode and ")
            + company.dialect().equalsNoCase(QStringLiteral("roommast.Roname"))
            + QStringLiteral(" and (checkin.status is null or checkin.status = '') order by checkin.CInCode"),
        {roomName}, error);
    if (!rs)
        return false;
    if (rs->recordCount() == 0)
        return true;
    rs->moveFirst();
    *stayKey = rs->value(0).toLongLong();
    *roomCode = rs->value(1).toLongLong();
    return true;
}
