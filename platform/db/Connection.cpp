#include "db/Connection.h"

#include "db/DataSourceList.h"
#include "db/OpenMark.h"
#include "db/RecordSet.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

#include <fcntl.h>
#include <unistd.h>

struct ConnectionPrivate {
    QString connectionString;
    QString programDir;
    QString name;  // the QSqlDatabase connection name, unique per connection
    Dialect dialect;
    Connection::Target target;  // where the connection leads, for messages
    int txDepth = 0;
    QString loggedInUser;
    // Whether open() succeeded (and close() was not called since).
    bool opened = false;
    // The server connection was found gone and is not made again yet.
    bool lost = false;
    // The caller's transaction went with a lost connection: its statements
    // are refused until the caller has rolled it back.
    bool txLost = false;
    // A transaction whose COMMIT went unanswered and whose fate is not
    // known yet (its server id), asked before the next transaction begins.
    qint64 pendingCommit = 0;
    DbError lastError;
    // A SQLite company file's mark of this connection (see OpenMark), and
    // whether a statement found the file damaged and left a mark for the
    // next opening to check it whole.
    OpenMark mark;
    bool damageMarked = false;

    ~ConnectionPrivate()
    {
        if (name.isEmpty())
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
};

namespace {

// How long a SQLite statement waits for another terminal's write lock.
constexpr int kBusyTimeoutMs = 10000;

QAtomicInt g_counter;

QString newConnectionName()
{
    return QStringLiteral("velmar_db_%1").arg(g_counter.fetchAndAddOrdered(1) + 1);
}

DbError statementError(const QSqlError &e)
{
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Unknown database error");
    return DbError::other(DbError::CommandError, text);
}

// Whether a PostgreSQL state code says the connection is gone: class 08
// (connection exceptions), or 57P01..57P03 (the server shut down, crashed,
// or takes no connections now).
bool connectionState(const QString &state)
{
    return state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01")
           || state == QLatin1String("57P02") || state == QLatin1String("57P03");
}

QString serverAddress(const Connection::Target &t)
{
    return QStringLiteral("%1:%2")
        .arg(t.host.isEmpty() ? QStringLiteral("localhost") : t.host)
        .arg(t.port > 0 ? t.port : 5432);
}

// What the clerk is told when the server connection is lost, by what was
// under way: a read (the server cannot be reached), a write whose
// transaction went with the connection (not saved), a commit whose answer
// did (perhaps saved); and whether the connection could be made again.
enum class Loss { Read, Write, Commit };

DbError lostError(const Connection::Target &t, Loss loss, bool reachable)
{
    static const char *const texts[3][2] = {
        {"The company database at %1 cannot be reached. Your typing is kept; try again when it is back.",
         "The company database at %1 cannot be reached. Your typing is kept; try again when it is back."},
        {"The company database at %1 cannot be reached; the change was not saved. Your typing is kept; try again "
         "when it is back.",
         "The connection to the company database at %1 was lost and has been made again; the change was not saved. "
         "Your typing is kept; try again."},
        {"The company database at %1 cannot be reached; it went while the change was being committed, so it may "
         "have been saved. Your typing is kept: once the database is back, save again; whether it was saved is "
         "looked up first.",
         "The connection to the company database at %1 was lost while the change was being committed, and the "
         "database cannot tell yet whether it was saved. Your typing is kept: save again in a moment; whether it "
         "was saved is looked up first."},
    };
    return DbError::connectionLostError(
        QString::fromLatin1(texts[int(loss)][reachable ? 1 : 0]).arg(serverAddress(t)));
}

DbError unreachableError(const Connection::Target &t)
{
    return lostError(t, Loss::Read, false);
}

bool parsePostgresUrl(const QString &text, Connection::Target *t)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    t->engine = Dialect::PostgreSQL;
    t->host = url.host();
    t->port = url.port(-1);
    t->user = url.userName();
    t->password = url.password();
    t->database = url.path().mid(1);
    QStringList options;
    const QUrlQuery query(url);
    for (const auto &item : query.queryItems(QUrl::FullyDecoded)) {
        const QString key = item.first.toLower();
        if (key == QLatin1String("host"))
            t->host = item.second;
        else if (key == QLatin1String("port"))
            t->port = item.second.toInt();
        else if (key == QLatin1String("user"))
            t->user = item.second;
        else if (key == QLatin1String("password"))
            t->password = item.second;
        else if (key == QLatin1String("dbname"))
            t->database = item.second;
        else
            options << item.first + QLatin1Char('=') + item.second;
    }
    t->options = options.join(QLatin1Char(';'));
    return true;
}

// SQLite's words for a damaged file (SQLITE_CORRUPT).
bool damageText(const QString &text)
{
    return text.contains(QLatin1String("malformed"), Qt::CaseInsensitive)
           || text.contains(QLatin1String("corrupt"), Qt::CaseInsensitive);
}

DbError damagedCompanyFile(const QString &path)
{
    return DbError::cannotOpenError(
        QStringLiteral("The company file '%1' is damaged: restore it from a backup.").arg(path));
}

// Whether this process may write a path (its effective user, as the
// database library opens files).
bool writable(const QString &path)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

// SQLite says "attempt to write a readonly database" without saying what
// cannot be written: the file, its journal files, or the folder in which
// they are made.
QString describeReadOnly(const QString &file, const QString &text)
{
    if (!text.contains(QLatin1String("readonly database"), Qt::CaseInsensitive))
        return text;
    if (!writable(file))
        return QStringLiteral("%1: the file '%2' cannot be written.").arg(text, file);
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        const QString journal = file + QLatin1String(suffix);
        if (QFileInfo::exists(journal) && !writable(journal))
            return QStringLiteral("%1: the file '%2' cannot be written.").arg(text, journal);
    }
    const QString folder = QFileInfo(file).absolutePath();
    if (!writable(folder))
        return QStringLiteral("%1: the folder '%2' cannot be written (the database keeps its journal files "
                              "beside '%3').")
            .arg(text, folder, QFileInfo(file).fileName());
    return QStringLiteral("%1: '%2'.").arg(text, file);
}

DbError notADatabase(const QString &path)
{
    return DbError::cannotOpenError(QStringLiteral("'%1' is not a database file.").arg(path));
}

QString absolutePath(const QString &file, const QString &programDir)
{
    return QDir::cleanPath(QDir(programDir.isEmpty() ? QDir::currentPath() : programDir)
                               .absoluteFilePath(file));
}

// Checks that a SQLite file exists and is not empty, by its directory entry
// only: opening the file by other means while a connection of this process
// holds it would drop that connection's locks when closed (POSIX locks are
// per process), and another process could then take the file for unused.
// Whether it is a database is asked of SQLite itself after opening.
bool checkSqliteFile(const QString &path, DbError *error)
{
    const QFileInfo fi(path);
    if (!fi.exists()) {
        *error = DbError::cannotOpenError(QStringLiteral("Could not find file '%1'.").arg(path));
        return false;
    }
    if (!fi.isFile()) {
        *error = DbError::cannotOpenError(QStringLiteral("'%1' is not a file.").arg(path));
        return false;
    }
    if (fi.size() == 0) {
        // SQLite would take an empty file for a new database and write it.
        *error = notADatabase(path);
        return false;
    }
    return true;
}

} // namespace

Connection::Connection() : d(std::make_shared<ConnectionPrivate>()) {}

Connection::Connection(const QString &connectionString, const QString &programDir)
    : d(std::make_shared<ConnectionPrivate>())
{
    d->connectionString = connectionString;
    d->programDir = programDir;
}

Connection::~Connection() = default;

QString Connection::loggedInUser() const
{
    return d->loggedInUser;
}

void Connection::setLoggedInUser(const QString &userId)
{
    d->loggedInUser = userId;
}

bool Connection::fail(const DbError &e, DbError *error)
{
    d->lastError = e;
    if (error)
        *error = e;
    return false;
}

bool Connection::resolve(const QString &connectionString, const QString &programDir, Target *target,
                         DbError *error)
{
    DbError dummy;
    DbError *err = error ? error : &dummy;
    *target = Target();
    const QString cs = connectionString.trimmed();
    if (cs.isEmpty()) {
        *err = DbError::cannotOpenError(QStringLiteral("No data source given."));
        return false;
    }
    const ConnectionString::Form form = ConnectionString::formOf(cs);
    if (form == ConnectionString::Form::Address) {
        if (!parsePostgresUrl(cs, target)) {
            *err = DbError::cannotOpenError(
                QStringLiteral("Invalid connection address '%1'.").arg(maskPasswords(cs)));
            return false;
        }
        return true;
    }

    if (form == ConnectionString::Form::Path) {
        target->engine = Dialect::SQLite;
        target->file = absolutePath(cs, programDir);
        return true;
    }

    const auto pairs = ConnectionString::attributes(cs);
    const auto valueOf = [&pairs](const char *key) { return ConnectionString::value(pairs, key); };
    const QString dsn = valueOf("DSN");
    if (!dsn.isEmpty()) {
        const auto ds = DataSourceList(programDir).find(dsn);
        if (!ds) {
            *err = DbError::cannotOpenError(
                QStringLiteral("Data source name not found: '%1'.").arg(dsn));
            return false;
        }
        if (ds->isPostgres()) {
            if (!parsePostgresUrl(ds->connect, target)) {
                *err = DbError::cannotOpenError(
                    QStringLiteral("Invalid connection address for data source '%1'.").arg(dsn));
                return false;
            }
        } else {
            if (ds->dbq.isEmpty()) {
                *err = DbError::cannotOpenError(
                    QStringLiteral("Data source '%1' names no database file.").arg(dsn));
                return false;
            }
            target->engine = Dialect::SQLite;
            target->file = absolutePath(ds->dbq, programDir);
        }
        const QString uid = valueOf("UID");
        const QString pwd = valueOf("PWD");
        if (target->engine == Dialect::PostgreSQL) {
            if (!uid.isEmpty())
                target->user = uid;
            if (!pwd.isEmpty())
                target->password = pwd;
        }
        return true;
    }

    const QString driver = valueOf("DRIVER");
    if (driver.contains(QLatin1String("postgres"), Qt::CaseInsensitive)) {
        target->engine = Dialect::PostgreSQL;
        target->host = valueOf("SERVER");
        const QString port = valueOf("PORT");
        target->port = port.isEmpty() ? -1 : port.toInt();
        target->database = valueOf("DATABASE");
        target->user = valueOf("UID");
        target->password = valueOf("PWD");
        return true;
    }
    QString file = valueOf("DBQ");
    if (file.isEmpty())
        file = valueOf("DATA SOURCE");
    if (file.isEmpty()) {
        *err = DbError::cannotOpenError(
            QStringLiteral("The connection string names no database file."));
        return false;
    }
    target->engine = Dialect::SQLite;
    target->file = absolutePath(file, programDir);
    return true;
}

bool Connection::open(DbError *error)
{
    return openAs(OpenMode::Plain, {}, error);
}

bool Connection::openCompany(const QStringList &requiredTables, DbError *error)
{
    return openAs(OpenMode::Company, requiredTables, error);
}

bool Connection::openAs(OpenMode mode, const QStringList &requiredTables, DbError *error)
{
    close();
    d->lastError = DbError();
    Target t;
    DbError e;
    if (!resolve(d->connectionString, d->programDir, &t, &e))
        return fail(e, error);
    d->dialect = Dialect(t.engine);
    d->target = t;
    if (t.engine == Dialect::SQLite && !checkSqliteFile(t.file, &e))
        return fail(e, error);

    if (d->name.isEmpty())
        d->name = newConnectionName();
    QSqlDatabase db = QSqlDatabase::contains(d->name)
                          ? QSqlDatabase::database(d->name, false)
                          : QSqlDatabase::addDatabase(t.engine == Dialect::SQLite
                                                          ? QStringLiteral("QSQLITE")
                                                          : QStringLiteral("QPSQL"),
                                                      d->name);
    if (!db.isValid())
        return fail(DbError::cannotOpenError(QStringLiteral("The database driver is not available.")),
                    error);

    if (t.engine == Dialect::SQLite) {
        // Opened as a URI with mode=rw: SQLite then never creates the file.
        const QString uri = QUrl::fromLocalFile(t.file).toString(QUrl::FullyEncoded)
                            + (mode == OpenMode::ReadOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw"));
        db.setDatabaseName(uri);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    } else {
        db.setHostName(t.host);
        if (t.port > 0)
            db.setPort(t.port);
        db.setDatabaseName(t.database);
        db.setUserName(t.user);
        db.setPassword(t.password);
        // No JIT compilation: it is planned by estimated cost, and a report's
        // misestimated joins spend more in compiling (0.5 to 1 s) than the
        // statement takes to run.
        QString options = QStringLiteral("connect_timeout=10;options=-cjit=off");
        if (!t.options.isEmpty())
            options += QLatin1Char(';') + t.options;
        db.setConnectOptions(options);
    }
    if (!db.open()) {
        QString text = db.lastError().databaseText().trimmed();
        if (text.isEmpty())
            text = db.lastError().text();
        db.close();
        return fail(DbError::cannotOpenError(text), error);
    }

    if (t.engine == Dialect::SQLite) {
        QString prepared;
        if (!Dialect::prepareSQLite(db, &prepared)) {
            db.close();
            return fail(DbError::cannotOpenError(prepared), error);
        }
        // The first statement reads the header: a file that is not a
        // database (or is damaged) fails here, before anything is written.
        const QString busyTimeout = QStringLiteral("PRAGMA busy_timeout = %1").arg(kBusyTimeoutMs);
        for (const QString &pragma : {QStringLiteral("PRAGMA schema_version"), busyTimeout,
                                      QStringLiteral("PRAGMA foreign_keys = ON")}) {
            QSqlQuery q(db);
            if (!q.exec(pragma)) {
                const QString text = statementError(q.lastError()).description;
                const DbError pe = text.contains(QLatin1String("not a database"), Qt::CaseInsensitive)
                                       ? notADatabase(t.file)
                                   : mode == OpenMode::Company && damageText(text)
                                       ? damagedCompanyFile(t.file)
                                       : DbError::cannotOpenError(describeReadOnly(t.file, text));
                q.finish();
                q = QSqlQuery();
                db.close();
                return fail(pe, error);
            }
        }
        QStringList leftOver;
        if (mode == OpenMode::Company && !checkCompany(requiredTables, &leftOver, &e)) {
            db.close();
            return fail(e, error);
        }
        // A file opened only to be read is left as it is.
        if (mode == OpenMode::ReadOnly) {
            d->opened = true;
            return true;
        }
        // Files made elsewhere (a restaurant's database, an old copy) are
        // switched to WAL so that readers never hold up a terminal's write.
        // The switch needs the file to itself: when another program or
        // terminal is opening or reading it, the file is used as it is, at
        // once, and a later opening switches it.
        QSqlQuery journal(db);
        if (journal.exec(QStringLiteral("PRAGMA journal_mode")) && journal.next()
            && journal.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
            journal.finish();
            QSqlQuery wal(db);
            wal.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
            wal.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
            wal.finish();
            wal.exec(busyTimeout);
        }
        // The company's file is marked open by this connection until it
        // closes; the marks of connections that ended without closing go,
        // as the file was found sound.
        if (mode == OpenMode::Company) {
            d->mark.hold(t.file);
            OpenMark::remove(leftOver);
        }
    } else if (mode == OpenMode::Company && !checkCompany(requiredTables, nullptr, &e)) {
        db.close();
        return fail(e, error);
    }
    d->opened = true;
    return true;
}

bool Connection::checkCompany(const QStringList &requiredTables, QStringList *leftOverMarks, DbError *error)
{
    const Target &t = d->target;
    QSqlDatabase db = database();
    QSqlQuery list(db);
    if (!list.exec(d->dialect.tablesSql())) {
        const QString text = statementError(list.lastError()).description;
        *error = t.engine == Dialect::SQLite && damageText(text) ? damagedCompanyFile(t.file)
                                                                 : DbError::cannotOpenError(text);
        return false;
    }
    QSet<QString> present;
    while (list.next())
        present.insert(list.value(0).toString().toLower());
    list = QSqlQuery();
    for (const QString &table : requiredTables) {
        if (!present.contains(table.toLower())) {
            const QString what = t.engine == Dialect::SQLite
                                     ? QStringLiteral("The file '%1'").arg(t.file)
                                     : QStringLiteral("The database '%1' at %2").arg(t.database, serverAddress(t));
            *error = DbError::cannotOpenError(QStringLiteral("%1 is not a Velmar company database.").arg(what));
            return false;
        }
    }
    if (t.engine != Dialect::SQLite)
        return true;

    // A damaged file is refused before anything is written into it. Every
    // opening reads what costs the same whatever the file's size: the header
    // and the schema (read above), and each required table's first row, so
    // a table whose root is damaged is found. The whole file is checked only
    // when a connection ended without closing it, or a statement found it
    // damaged (OpenMark).
    for (const QString &table : requiredTables) {
        QSqlQuery first(db);
        if (!first.exec(QStringLiteral("select * from \"%1\" not indexed limit 1").arg(table))) {
            const QString text = statementError(first.lastError()).description;
            *error = damageText(text) ? damagedCompanyFile(t.file) : DbError::cannotOpenError(text);
            return false;
        }
        while (first.next()) {
        }
    }
    const QStringList leftOver = OpenMark::leftOver(t.file);
    if (!leftOver.isEmpty() && !checkWholeFile(error))
        return false;
    if (leftOverMarks)
        *leftOverMarks = leftOver;
    return true;
}

bool Connection::checkWholeFile(DbError *error)
{
    QSqlQuery check(database());
    if (!check.exec(QStringLiteral("PRAGMA quick_check"))) {
        const QString text = statementError(check.lastError()).description;
        *error = damageText(text) ? damagedCompanyFile(d->target.file) : DbError::cannotOpenError(text);
        return false;
    }
    if (!check.next() || check.value(0).toString() != QLatin1String("ok")) {
        *error = damagedCompanyFile(d->target.file);
        return false;
    }
    return true;
}

void Connection::close()
{
    d->opened = false;
    d->lost = false;
    d->txLost = false;
    d->damageMarked = false;
    d->pendingCommit = 0;
    if (d->name.isEmpty())
        return;
    QSqlDatabase db = QSqlDatabase::database(d->name, false);
    if (db.isOpen())
        db.close();
    d->txDepth = 0;
    d->mark.release();
}

bool Connection::lostConnection(const QSqlError &e) const
{
    if (d->dialect.engine() != Dialect::PostgreSQL)
        return false;
    const QString state = e.nativeErrorCode();
    if (!state.isEmpty())
        return connectionState(state);
    // A failure the client library found itself ("server closed the
    // connection unexpectedly", "no connection to the server") carries no
    // state from the server. The connection is gone when the driver counts
    // it closed, or when a trivial statement fails the same way.
    if (!database().isOpen())
        return true;
    QSqlQuery probe(database());
    if (probe.exec(QStringLiteral("SELECT 1")))
        return false;
    const QString probeState = probe.lastError().nativeErrorCode();
    return probeState.isEmpty() || connectionState(probeState);
}

bool Connection::reconnect(DbError *error)
{
    // The same database with the same settings, connected anew.
    QSqlDatabase db = database();
    db.close();
    QString prepared;
    if (db.open() && (d->target.engine != Dialect::SQLite || Dialect::prepareSQLite(db, &prepared))) {
        d->lost = false;
        return true;
    }
    db.close();
    d->lost = true;
    return fail(unreachableError(d->target), error);
}

DbError Connection::afterLoss(bool inFlightWrite)
{
    // A transaction in progress is gone with the connection, whatever was
    // sent in it.
    const bool inTransaction = d->txDepth > 0;
    if (inTransaction)
        d->txLost = true;
    d->lost = true;
    const bool back = reconnect();
    if (inTransaction || inFlightWrite)
        return lostError(d->target, Loss::Write, back);
    return back ? DbError() : unreachableError(d->target);
}

bool Connection::ready(DbError *error)
{
    if (d->txLost)
        return fail(lostError(d->target, Loss::Write, !d->lost), error);
    // The PostgreSQL driver counts a connection that libpq found broken as
    // closed.
    if (d->opened && !isOpen() && d->dialect.engine() == Dialect::PostgreSQL)
        d->lost = true;
    if (d->lost && d->txDepth > 0) {
        d->txLost = true;
        return fail(lostError(d->target, Loss::Write, reconnect()), error);
    }
    if (d->lost && !reconnect(error))
        return false;
    if (!isOpen())
        return fail(DbError::other(DbError::NotAllowed,
                                   QStringLiteral("The connection to the database is not open.")),
                    error);
    return true;
}

bool Connection::send(QSqlQuery &q, const std::function<bool(QSqlQuery &)> &exec, bool repeatable,
                      DbError *failure)
{
    if (exec(q))
        return true;
    if (!lostConnection(q.lastError())) {
        *failure = statementError(q.lastError());
        if (d->dialect.engine() == Dialect::SQLite) {
            // A company file found damaged is checked whole at its next
            // opening, which refuses it until it is restored.
            if (d->mark.isHeld() && !d->damageMarked && damageText(failure->description))
                d->damageMarked = OpenMark::leaveUnheld(d->target.file);
            failure->description = describeReadOnly(d->target.file, failure->description);
        }
        return false;
    }
    // Outside a transaction a statement that may run twice is sent once
    // more on the connection made again; a write may have reached the
    // server, so it is not.
    const bool again = repeatable && d->txDepth == 0;
    *failure = afterLoss(!again);
    if (failure->isError())
        return false;
    q = QSqlQuery(database());
    if (exec(q))
        return true;
    if (lostConnection(q.lastError())) {
        database().close();
        d->lost = true;
        *failure = unreachableError(d->target);
    } else {
        *failure = statementError(q.lastError());
    }
    return false;
}

bool Connection::isOpen() const
{
    return !d->name.isEmpty() && QSqlDatabase::database(d->name, false).isOpen();
}

QString Connection::connectionString() const
{
    return d->connectionString;
}

Connection::Engine Connection::driverKind() const
{
    return d->dialect.engine();
}

const Dialect &Connection::dialect() const
{
    return d->dialect;
}

QSqlDatabase Connection::database() const
{
    if (d->name.isEmpty())
        return QSqlDatabase();
    return QSqlDatabase::database(d->name, false);
}

DbError Connection::lastError() const
{
    return d->lastError;
}

bool Connection::run(QSqlQuery &q, const QString &sql, const QVariantList &params, DbError *error)
{
    if (!ready(error))
        return false;
    // PostgreSQL ends a whole transaction at its first failing statement:
    // every later statement is refused and COMMIT quietly rolls back all of
    // it. SQLite (like the system) undoes only the failing statement. Inside
    // a transaction each statement therefore runs under a save point of its
    // own on PostgreSQL, so that a failed one leaves the transaction as it
    // was on both engines. Its rows are then read at once (a forward-only
    // query would leave them pending on the server, and the next statement
    // on the connection would discard them).
    const bool guarded = d->txDepth > 0 && d->dialect.engine() == Dialect::PostgreSQL;
    if (guarded && !control(QStringLiteral("SAVEPOINT velmar_stmt"), error))
        return false;
    const auto exec = [&](QSqlQuery &query) {
        query.setForwardOnly(!guarded);
        if (params.isEmpty() && d->dialect.engine() == Dialect::PostgreSQL) {
            // Nothing to bind: sent as it is. The PostgreSQL driver would
            // prepare it as PREPARE ... AS <statement>, which the server
            // refuses for statements that define tables, views or functions.
            return query.exec(sql);
        }
        if (!query.prepare(sql))
            return false;
        for (const QVariant &p : params)
            query.addBindValue(d->dialect.bindValue(p));
        return query.exec();
    };
    DbError failure;
    const bool ok = send(q, exec, Dialect::readsOnly(sql), &failure);
    if (Dialect::changesSchema(sql))
        d->dialect.forgetColumns();
    if (failure.connectionLost())
        return fail(failure, error);
    if (guarded) {
        DbError e;
        const bool restored = ok || control(QStringLiteral("ROLLBACK TO SAVEPOINT velmar_stmt"), &e);
        if (!restored || !control(QStringLiteral("RELEASE SAVEPOINT velmar_stmt"), &e))
            return fail(ok ? e : failure, error);
    }
    if (!ok)
        return fail(failure, error);
    d->lastError = DbError();
    return true;
}

bool Connection::control(const QString &sql, DbError *error)
{
    // Transaction statements run unprepared: the PostgreSQL driver would
    // turn a prepared BEGIN into PREPARE ... AS BEGIN, which the server
    // refuses. A BEGIN (the only one sent outside a transaction) may be sent
    // again on a connection made again.
    if (!ready(error))
        return false;
    QSqlQuery q(database());
    DbError failure;
    if (!send(q, [&sql](QSqlQuery &query) { return query.exec(sql); }, true, &failure))
        return fail(failure, error);
    d->lastError = DbError();
    return true;
}

int Connection::exec(const QString &sql, const QVariantList &params, DbError *error)
{
    QSqlQuery q(database());
    if (!run(q, sql, params, error))
        return -1;
    const int n = q.numRowsAffected();
    return n < 0 ? 0 : n;
}

int Connection::insertRows(const QString &table, const QStringList &columns, const QList<QVariantList> &rows,
                           DbError *error)
{
    for (const QVariantList &row : rows) {
        if (row.size() != columns.size()) {
            fail(DbError::other(DbError::CommandError, QStringLiteral("A row for %1 has %2 values for %3 columns.")
                                                           .arg(table)
                                                           .arg(row.size())
                                                           .arg(columns.size())),
                 error);
            return -1;
        }
    }
    if (rows.isEmpty())
        return 0;
    // At most 999 values per statement: the smallest limit SQLite was ever
    // built with. The statements are one transaction (inside the caller's).
    const int perStatement = std::max<int>(1, 999 / std::max<int>(1, columns.size()));
    const QString head = QStringLiteral("insert into %1 (%2) values ").arg(table, columns.join(QStringLiteral(", ")));
    const QString tuple = QLatin1Char('(') + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))
                          + QLatin1Char(')');
    Transaction tx(*this);
    if (!tx.isActive()) {
        fail(tx.error(), error);
        return -1;
    }
    int written = 0;
    for (qsizetype first = 0; first < rows.size(); first += perStatement) {
        const qsizetype count = std::min<qsizetype>(perStatement, rows.size() - first);
        QString sql = head;
        QVariantList params;
        params.reserve(count * columns.size());
        for (qsizetype i = first; i < first + count; ++i) {
            if (i > first)
                sql += QLatin1Char(',');
            sql += tuple;
            params += rows.at(i);
        }
        const int n = exec(sql, params, error);
        if (n < 0)
            return -1;
        written += n;
    }
    return tx.commit(error) ? written : -1;
}

std::unique_ptr<RecordSet> Connection::query(const QString &sql, const QVariantList &params,
                                             DbError *error)
{
    auto rs = std::make_unique<RecordSet>();
    if (!rs->open(*this, sql, params)) {
        fail(rs->lastError(), error);
        return nullptr;
    }
    return rs;
}

QVariant Connection::scalar(const QString &sql, const QVariantList &params, DbError *error)
{
    QSqlQuery q(database());
    if (!run(q, sql, params, error))
        return QVariant();
    if (!q.next())
        return QVariant();
    return q.value(0);
}

QVariant Connection::lastInsertId(DbError *error)
{
    return scalar(d->dialect.lastInsertIdSql(), {}, error);
}

bool Connection::begin(DbError *error)
{
    if (d->txDepth == 0 && d->pendingCommit != 0) {
        // A change whose commit went unanswered is settled before another
        // is written: saved, this save (perhaps the same change again) is
        // refused once.
        DbError uncertain;
        uncertain.kind = DbError::ConnectionLost;
        uncertain.commitId = d->pendingCommit;
        switch (commitFate(uncertain, error)) {
        case CommitFate::Unknown:
            return false;
        case CommitFate::Saved:
            return fail(DbError::other(
                            DbError::CommandError,
                            QStringLiteral("The change whose commit the lost connection to the company database at %1 "
                                           "cut off was saved after all: look at it before you save again. Nothing "
                                           "else was saved now.")
                                .arg(serverAddress(d->target))),
                        error);
        case CommitFate::NotSaved:
            break;
        }
    }
    QString sql;
    if (d->txDepth == 0) {
        // IMMEDIATE takes the write lock at once, so that numbering by
        // max + 1 inside the transaction waits for another terminal's
        // transaction instead of failing when it writes.
        sql = d->dialect.engine() == Dialect::SQLite ? QStringLiteral("BEGIN IMMEDIATE")
                                                     : QStringLiteral("BEGIN");
    } else {
        sql = QStringLiteral("SAVEPOINT velmar_sp%1").arg(d->txDepth);
    }
    if (!control(sql, error))
        return false;
    ++d->txDepth;
    return true;
}

bool Connection::commit(DbError *error)
{
    if (d->txDepth <= 0)
        return fail(DbError::other(DbError::NotAllowed, QStringLiteral("No transaction is active.")),
                    error);
    if (d->txDepth == 1 && d->dialect.engine() == Dialect::PostgreSQL) {
        // PostgreSQL answers COMMIT of a transaction a failed statement
        // ended with a rollback, not an error; the driver's commit tells
        // them apart. Either way the transaction is over.
        if (!ready(error)) {
            d->txDepth = 0;
            d->txLost = false;
            return false;
        }
        QSqlDatabase db = database();
        // The transaction's id (none when it wrote nothing), by which the
        // server tells its fate should the answer to COMMIT be lost.
        qint64 xid = 0;
        {
            QSqlQuery q(db);
            const bool asked = q.exec(QStringLiteral("select txid_current_if_assigned()"));
            if (!asked && lostConnection(q.lastError())) {
                // The transaction went with the connection before its COMMIT.
                d->txDepth = 0;
                d->txLost = false;
                d->lost = true;
                return fail(lostError(d->target, Loss::Write, reconnect()), error);
            }
            // Otherwise a failed transaction: the COMMIT below says so.
            if (asked && q.next() && !q.value(0).isNull())
                xid = q.value(0).toLongLong();
        }
        d->txDepth = 0;
        if (!db.commit()) {
            if (!lostConnection(db.lastError()))
                return fail(statementError(db.lastError()), error);
            d->lost = true;
            const bool back = reconnect();
            if (xid == 0) {
                // It wrote nothing: there is nothing to be saved or lost.
                d->lastError = DbError();
                return true;
            }
            DbError uncertain = lostError(d->target, Loss::Commit, back);
            uncertain.commitId = xid;
            d->pendingCommit = xid;
            if (back) {
                DbError e;
                switch (askFate(xid, &e)) {
                case CommitFate::Saved:
                    d->pendingCommit = 0;
                    d->lastError = DbError();
                    return true;
                case CommitFate::NotSaved:
                    d->pendingCommit = 0;
                    return fail(lostError(d->target, Loss::Write, true), error);
                case CommitFate::Unknown:
                    // askFate said why (the server went again, or cannot tell yet).
                    return fail(e, error);
                }
            }
            return fail(uncertain, error);
        }
        d->lastError = DbError();
        return true;
    }
    const QString sql = d->txDepth == 1
                            ? QStringLiteral("COMMIT")
                            : QStringLiteral("RELEASE SAVEPOINT velmar_sp%1").arg(d->txDepth - 1);
    if (!control(sql, error))
        return false;
    --d->txDepth;
    return true;
}

bool Connection::rollback(DbError *error)
{
    if (d->txDepth <= 0)
        return fail(DbError::other(DbError::NotAllowed, QStringLiteral("No transaction is active.")),
                    error);
    // A rolled-back CREATE or ALTER: read the catalogue again.
    d->dialect.forgetColumns();
    if (d->txLost) {
        // The server ended the transaction with the lost connection.
        if (--d->txDepth == 0)
            d->txLost = false;
        return true;
    }
    if (d->txDepth == 1) {
        const bool ok = control(QStringLiteral("ROLLBACK"), error);
        d->txDepth = 0;  // after a failed rollback the engine has ended it too
        d->txLost = false;
        return ok;
    }
    const QString sp = QStringLiteral("velmar_sp%1").arg(d->txDepth - 1);
    --d->txDepth;
    if (!control(QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp, error))
        return false;
    return control(QStringLiteral("RELEASE SAVEPOINT ") + sp, error);
}

int Connection::transactionDepth() const
{
    return d->txDepth;
}

Connection::CommitFate Connection::commitFate(const DbError &uncertain, DbError *error)
{
    if (!uncertain.commitUncertain())
        return CommitFate::NotSaved;
    if (!ready(error))
        return CommitFate::Unknown;
    const CommitFate fate = askFate(uncertain.commitId, error);
    if (fate != CommitFate::Unknown && d->pendingCommit == uncertain.commitId)
        d->pendingCommit = 0;
    return fate;
}

Connection::CommitFate Connection::askFate(qint64 xid, DbError *error)
{
    DbError uncertain = lostError(d->target, Loss::Commit, true);
    uncertain.commitId = xid;
    // A transaction the server is still committing (its old session has not
    // noticed the lost connection yet) is "in progress" for a moment.
    for (int attempt = 0; attempt < 25; ++attempt) {
        QSqlQuery q(database());
        q.setForwardOnly(true);
        const bool asked = q.prepare(QStringLiteral("select txid_status(?)")) && (q.addBindValue(xid), q.exec());
        if (!asked) {
            if (!lostConnection(q.lastError())) {
                fail(statementError(q.lastError()), error);
                return CommitFate::Unknown;
            }
            // The server went again.
            database().close();
            d->lost = true;
            uncertain = lostError(d->target, Loss::Commit, false);
            uncertain.commitId = xid;
            break;
        }
        const QString status = q.next() ? q.value(0).toString() : QString();
        if (status == QLatin1String("committed"))
            return CommitFate::Saved;
        if (status == QLatin1String("aborted"))
            return CommitFate::NotSaved;
        if (status != QLatin1String("in progress")) {
            // Too old for the server to remember: not asked again.
            if (d->pendingCommit == xid)
                d->pendingCommit = 0;
            fail(DbError::connectionLostError(
                     QStringLiteral("The company database at %1 cannot tell any more whether the change was saved: "
                                    "look at it before you save again.")
                         .arg(serverAddress(d->target))),
                 error);
            return CommitFate::Unknown;
        }
        QThread::msleep(200);
    }
    fail(uncertain, error);
    return CommitFate::Unknown;
}

QStringList Connection::tables(DbError *error)
{
    QStringList out;
    QSqlQuery q(database());
    if (!run(q, d->dialect.tablesSql(), {}, error))
        return out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

bool Connection::hasTable(const QString &name, DbError *error)
{
    DbError e;
    const QStringList names = tables(&e);
    if (e.isError()) {
        fail(e, error);
        return false;
    }
    const QString wanted = name.trimmed().toLower();
    for (const QString &n : names) {
        if (n.toLower() == wanted)
            return true;
    }
    return false;
}

bool Connection::tableExists(const QString &fileOrConnectionString, const QString &table,
                             const QString &programDir, DbError *error)
{
    if (error)
        *error = DbError();
    // Opened to be read only: a file that is not ours stays as it was.
    Connection c(fileOrConnectionString, programDir);
    DbError e;
    if (!c.openAs(OpenMode::ReadOnly, {}, &e)) {
        if (error)
            *error = e;
        return false;
    }
    const bool found = c.hasTable(table, &e);
    c.close();
    if (e.isError() && error)
        *error = e;
    return found;
}

Transaction::Transaction(Connection &connection) : m_conn(connection)
{
    m_active = m_conn.begin(&m_error);
}

Transaction::~Transaction()
{
    if (m_active)
        m_conn.rollback();
}

bool Transaction::commit(DbError *error)
{
    if (!m_active) {
        m_error = DbError::other(DbError::NotAllowed, QStringLiteral("No transaction is active."));
        if (error)
            *error = m_error;
        return false;
    }
    if (!m_conn.commit(&m_error)) {
        if (error)
            *error = m_error;
        // A transaction still open is rolled back by the destructor; one the
        // failed COMMIT ended (nothing is open any more) is not, so the
        // commit's error stays the connection's last.
        if (m_conn.transactionDepth() == 0)
            m_active = false;
        return false;
    }
    m_active = false;
    return true;
}

bool Transaction::rollback(DbError *error)
{
    if (!m_active)
        return true;
    m_active = false;
    if (!m_conn.rollback(&m_error)) {
        if (error)
            *error = m_error;
        return false;
    }
    return true;
}
