#include "ExchangeGateway.h"

#include "AppContext.h"
#include "Connection.h"
#include "Convert.h"
#include "ExchangeConnection.h"
#include "SharedProcs.h"

bool ExchangeGateway::LineLockingOn() const
{
    return Val(ReadIni(QStringLiteral("Options"), QStringLiteral("EPABXLockSupport"))) != 0;
}

bool ExchangeGateway::WriteLineRequest(const QString &room, const QString &guest, const QString &action,
                                       QString *error) const
{
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const QString file = ReadIni(QStringLiteral("Options"), QStringLiteral("EPABXFile"));
    if (file.trimmed().isEmpty())
        return fail(QStringLiteral("The telephone exchange database is not set ([Options] EPABXFile)."));
    Connection conn(ExchangeConnectionString(file), app().programDir);
    DbError e;
    if (!conn.open(&e))
        return fail(e.description.isEmpty()
                        ? QStringLiteral("The telephone exchange database '%1' cannot be opened.").arg(file)
                        : e.description);
    const int rows = conn.exec(QStringLiteral("insert into action (RoomNo, Name, Action) values (?, ?, ?)"),
                               {room, guest, action}, &e);
    conn.close();
    if (rows != 1)
        return fail(e.description.isEmpty()
                        ? QStringLiteral("The line request could not be written to the telephone exchange database.")
                        : e.description);
    return true;
}
