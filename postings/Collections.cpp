#include "Collections.h"

#include "AppContext.h"
#include "Connection.h"
#include "Dialogs.h"
#include "ErrorBox.h"
#include "RecordSet.h"
#include "Schema.h"

QString CollectResult::countsText() const
{
    return QString::number(captured) + QStringLiteral(" Records Captured\r\n") + QString::number(dumped)
           + QStringLiteral(" Records Dumped");
}

QString CollectResult::errorText() const
{
    return QString::number(error.number) + QStringLiteral("  ") + error.description;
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
    app().dialogs->msgBox(result.countsText(), Msg::OkOnly);
    return true;
}

namespace CollectLog {

bool Ensure(Connection &company, DbError *error)
{
    QString text;
    if (createCollectLogTable(company, &text))
        return true;
    if (error)
        *error = DbError::other(DbError::CommandError,
                                QStringLiteral("The collection ledger could not be made: ") + text);
    return false;
}

bool Claim(Connection &company, const QString &kind, const QString &source, qint64 itemNo, bool *isNew,
           DbError *error)
{
    const int rows = company.exec(
        QStringLiteral("INSERT INTO CollectLog (Kind, Source, ItemNo) VALUES (?, ?, ?) ON CONFLICT DO NOTHING"),
        {kind, source, itemNo}, error);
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
