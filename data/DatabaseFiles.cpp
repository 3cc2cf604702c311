#include "data/DatabaseFiles.h"

#include "data/Schema.h"
#include "db/Connection.h"
#include "db/DataSourceList.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

namespace {

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

void removeDatabaseFile(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

bool createFile(const QString &path, const std::function<bool(Connection &, QString *)> &build, QString *error,
                std::optional<QFileDevice::Permissions> permissions = std::nullopt)
{
    if (!createEmptySqliteFile(path, error, permissions))
        return false;
    bool ok = false;
    QString message;
    {
        Connection conn(path);
        DbError e;
        if (!conn.open(&e))
            message = QStringLiteral("Cannot open %1: %2").arg(maskPasswords(path), e.description);
        else
            ok = build(conn, &message);
        conn.close();
    }
    if (!ok) {
        removeDatabaseFile(path);
        return fail(error, message);
    }
    return true;
}

// Tables and views of the database in any schema but the server's own.
const char *const UserRelationsSql =
    "SELECT COUNT(*) FROM pg_catalog.pg_class c "
    "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
    "WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') "
    "AND n.nspname NOT IN ('pg_catalog', 'information_schema') "
    "AND n.nspname NOT LIKE 'pg\\_toast%' AND n.nspname NOT LIKE 'pg\\_temp\\_%'";

}  // namespace

// Claiming the name first
// (NewOnly) makes "never overwrite" hold even when two runs race for the same
// path. A zero-length file is an empty database to SQLite but not yet to a
// Connection, which opens only files that carry the database header: setting
// the journal mode writes it.
bool createEmptySqliteFile(const QString &path, QString *error, std::optional<QFileDevice::Permissions> permissions)
{
    QFile file(path);
    if (QFileInfo::exists(path))
        return fail(error, QStringLiteral("%1 exists already; it is left as it is.").arg(maskPasswords(path)));
    // Made for its owner alone, then given its permissions whatever the
    // file-creation mask: nobody else can open it in between. SQLite gives
    // its journal files the same permissions.
    const bool made = permissions ? file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                                              QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                                  : file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    if (made && permissions && !file.setPermissions(*permissions)) {
        const QString why = file.errorString();
        file.close();
        QFile::remove(path);
        return fail(error, QStringLiteral("Cannot create %1: %2").arg(maskPasswords(path), why));
    }
    if (!made) {
        if (QFileInfo::exists(path))
            return fail(error, QStringLiteral("%1 exists already; it is left as it is.").arg(maskPasswords(path)));
        return fail(error, QStringLiteral("Cannot create %1: %2").arg(maskPasswords(path), file.errorString()));
    }
    file.close();

    static QAtomicInt counter;
    const QString name = QStringLiteral("velmar-new-file-%1").arg(counter.fetchAndAddRelaxed(1));
    QString message;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            message = db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA journal_mode = WAL")))
                message = q.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!message.isEmpty()) {
        removeDatabaseFile(path);
        return fail(error, QStringLiteral("Cannot create %1: %2").arg(maskPasswords(path), message));
    }
    return true;
}

bool createCompanyDatabaseFile(const QString &path, QString *error)
{
    return createFile(path, [](Connection &c, QString *e) { return createCompanySchema(c, e); }, error,
                      PasswordFilePermissions);
}

bool createCompanyListFile(const QString &path, QString *error)
{
    return createFile(path, [](Connection &c, QString *e) { return createCompanyList(c, e); }, error,
                      PasswordFilePermissions);
}

bool isPostgresUrl(const QString &target) { return ConnectionString::isAddress(target); }

bool createCompanyServerDatabase(const QString &url, QString *error)
{
    Connection::Target target;
    DbError e;
    // Resolved here first: a connection string the connection cannot read
    // would otherwise come back in its message, password and all.
    if (!Connection::resolve(url, QString(), &target, &e) || target.engine != Dialect::PostgreSQL)
        return fail(error, QStringLiteral("Not a valid PostgreSQL connection string; write "
                                          "postgresql://USER:PASSWORD@HOST:PORT/DATABASE."));
    const QString shown = maskPasswords(url);
    if (target.database.isEmpty())
        return fail(error, QStringLiteral("%1 names no database.").arg(shown));

    Connection conn(url);
    if (!conn.open(&e))
        return fail(error, QStringLiteral("Cannot connect to %1: %2").arg(shown, e.description));
    const QVariant relations = conn.scalar(QString::fromLatin1(UserRelationsSql), {}, &e);
    if (e.isError() || relations.isNull())
        return fail(error, QStringLiteral("Cannot read the tables of %1: %2").arg(shown, e.description));
    if (relations.toLongLong() > 0)
        return fail(error, QStringLiteral("%1 holds tables already; it is left as it is.").arg(shown));
    QString why;
    if (!createCompanySchema(conn, &why))
        return fail(error, QStringLiteral("Cannot create the company in %1: %2").arg(shown, why));
    return true;
}
