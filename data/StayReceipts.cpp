#include "StayReceipts.h"

#include "Connection.h"

QString ReceiptWithoutLines(const QString &alias)
{
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM rcpt1 WHERE rcpt1.rcode = %1.Rcode)").arg(alias);
}

QString BillDueSql(const QString &billNo, const QString &stay)
{
    return QStringLiteral("(select sum(coalesce(amount, 0) + coalesce(lt, 0)) from checkout "
                          "where billno = %1 and regno = %2) "
                          "- coalesce((select sum(coalesce(Amount, 0)) from rcpt where RegNo = %2 and %3), 0) "
                          "- coalesce((select sum(coalesce(amount, 0)) from rcpt1 where rcptno = %1 and regno = %2), 0)")
        .arg(billNo, stay, ReceiptWithoutLines(QStringLiteral("rcpt")));
}

bool StayAdvance(Connection &conn, qint64 stayKey, double *advance, DbError *error)
{
    DbError e;
    const QVariant v = conn.scalar(
        QStringLiteral("SELECT SUM(Amount) FROM rcpt WHERE RegNo = ? AND %1").arg(ReceiptWithoutLines(QStringLiteral("rcpt"))),
        {stayKey}, &e);
    if (e.isError()) {
        if (error)
            *error = e;
        return false;
    }
    *advance = v.isNull() ? 0.0 : v.toDouble();
    return true;
}
