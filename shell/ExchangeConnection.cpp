/*
 * Builds the exchange connection string by placing the file after Dbq.
 */
#include "shell/ExchangeConnection.h"

QString ExchangeConnectionString(const QString &file)
{
    return QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + file
           + QStringLiteral(";Uid=admin;pwd=20412052183;");
}
