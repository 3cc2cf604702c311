/*
 * Writes line requests into the telephone exchange database through a connection that each call
 * opens and closes itself. The file setting and the switch are read through the options pointer
 * taken at construction, so the HotelOptions object must outlive the gateway.
 */
#include "frontdesk/ExchangeGateway.h"

#include "db/Connection.h"
#include "shell/AppContext.h"
#include "shell/ExchangeConnection.h"

ExchangeGateway::ExchangeGateway() : ExchangeGateway(app().options, app().programDir) {}

ExchangeGateway::ExchangeGateway(const HotelOptions &options, QString programDir)
    : m_options(&options), m_programDir(std::move(programDir))
{
}

bool ExchangeGateway::LineLockingOn() const
{
    return m_options->epabxLockSupport;
}

bool ExchangeGateway::WriteLineRequest(const QString &room, const QString &guest, const QString &action,
                                       QString *error) const
{
    // Sets *error only when a pointer was given and always returns false, so each failure path is
    // a single return.
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const QString file = m_options->epabxFile;
    // A blank or whitespace-only setting fails before any connection is tried.
    if (file.trimmed().isEmpty())
        return fail(QStringLiteral("The telephone exchange database is not set ([Options] EPABXFile)."));
    Connection conn(ExchangeConnectionString(file), m_programDir);
    DbError e;
    // The driver's own description is preferred; the generic text naming the file is used only
    // when the driver gives none.
    if (!conn.open(&e))
        return fail(e.description.isEmpty()
                        ? QStringLiteral("The telephone exchange database '%1' cannot be opened.").arg(file)
                        : e.description);
    const int rows = conn.exec(QStringLiteral("insert into action (RoomNo, Name, Action) values (?, ?, ?)"),
                               {room, guest, action}, &e);
    // Closed before the count is checked, so the connection is released on a failed insert as
    // well.
    conn.close();
    // Any count other than exactly one row, the error result included, is a failure.
    if (rows != 1)
        return fail(e.description.isEmpty()
                        ? QStringLiteral("The line request could not be written to the telephone exchange database.")
                        : e.description);
    return true;
}
