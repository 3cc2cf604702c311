#include "data/StayReceipts.h"

#include "db/Connection.h"

QString ReceiptWithoutLines(const QString &alias)
{
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM rcpt1 WHERE rcpt1.rcode = %1.Rcode)").arg(alias);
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
