#include "ExchangeGateway.h"

bool ExchangeGateway::LineLockingOn() const { return false; }

bool ExchangeGateway::WriteLineRequest(const QString &, const QString &, const QString &, QString *error) const
{
    if (error)
        *error = QStringLiteral("Not available yet.");
    return false;
}

QString ExchangeGateway::ConnectionString(const QString &file)
{
    return QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + file;
}
