#pragma once
// A connection to a company database (or another product's database), opened
// from a connection string:
//   DSN=<name>[;UID=..;PWD=..]      looked up in the program folder's
//                                   data-source list ("DataSources.ini")
//   Driver={...};Dbq=<file>;...     the SQLite file <file>
//   postgresql://user:pwd@host:port/db?host=/socket/dir
//   Driver={PostgreSQL};Server=..;Port=..;Database=..;Uid=..;Pwd=..
//   <path>                          that SQLite file
// A SQLite file is never created by opening it.
//
// Connection is a handle: copies share one database connection, which is
// closed and removed when the last handle (or result set reading from it)
// goes.
//
// A lost server connection (the server restarted, the network dropped) is
// made again once with the same connection string when a statement finds it
// gone: a read outside a transaction is then sent again and succeeds; a
// write in flight, and every statement of a transaction in progress, fail
// with an error of kind ConnectionLost saying the change was not saved (the
// caller's rollback ends that transaction; the next one works). A COMMIT
// whose answer is lost may have been saved: the server is asked at once, on
// the connection made again, whether the transaction was saved (by its
// transaction id, taken before the COMMIT went out); saved, the commit
// succeeds; not saved, it fails as a lost write does. When the server cannot
// tell yet (it cannot be reached), the commit fails with an uncertain error
// (DbError::commitUncertain) that commitFate() settles later; until it is
// settled, the next transaction on the connection asks first and is refused
// once if the earlier change was saved, so that saving it again does not
// write it twice. While the server cannot be reached, each statement tries
// once more and fails with "The company database at host:port cannot be
// reached. ...".
//
// SQLite's "attempt to write a readonly database" is completed with the file
// or folder that cannot be written.

#include "db/ConnectionString.h"
#include "db/DbError.h"
#include "db/Dialect.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>

class QSqlDatabase;
class QSqlError;
class QSqlQuery;
class RecordSet;
struct ConnectionPrivate;

class Connection {
public:
    using Engine = Dialect::Engine;

    // Where a connection string leads.
    struct Target {
        Engine engine = Dialect::SQLite;
        QString file;  // SQLite
        QString host, database, user, password, options;  // PostgreSQL
        int port = -1;
    };

    Connection();
    explicit Connection(const QString &connectionString, const QString &programDir = QString());
    ~Connection();
    Connection(const Connection &) = default;
    Connection &operator=(const Connection &) = default;

    // Opens the database. A data source that is unknown, a file that is
    // missing or not a database, a server that cannot be reached give an
    // error of kind CannotOpen.
    bool open(DbError *error = nullptr);
    // Opens a company database as open() does, but before anything is
    // written to it (the switch to WAL) refuses, with an error of kind
    // CannotOpen, a database that lacks any of the required tables ("... is
    // not a Velmar company database.") and a SQLite file found damaged ("The
    // company file '...' is damaged: restore it from a backup."). What is
    // read for that costs the same whatever the file's size (its header, its
    // schema, each required table's first row), except after a connection
    // ended without closing the file or a statement found it damaged: then
    // the whole file is checked (PRAGMA quick_check). A refused file is left
    // byte for byte as it was. While open, the connection marks the file as
    // in use (OpenMark).
    bool openCompany(const QStringList &requiredTables, DbError *error = nullptr);
    void close();
    bool isOpen() const;

    QString connectionString() const;
    // The user logged in on this connection (the login sets it; a new login
    // into the same company sets the new user on the connection the windows
    // share). Saves check that user's rights as the users table holds them
    // at the moment of the save. Empty: no user is logged in on it (a
    // tool's or the bench's connection).
    QString loggedInUser() const;
    void setLoggedInUser(const QString &userId);
    Engine driverKind() const;
    const Dialect &dialect() const;
    // The underlying database, for code that builds schemas on it.
    QSqlDatabase database() const;
    DbError lastError() const;

    // Runs one statement with bound parameters ("?" placeholders; QDate,
    // QTime and QDateTime parameters are bound the engine's way). Gives the
    // number of rows affected, or -1 on error.
    int exec(const QString &sql, const QVariantList &params = {}, DbError *error = nullptr);
    // Inserts rows (each a value per column, bound as exec binds them),
    // several rows per statement, so that a bill's lines take a few round
    // trips instead of one each. The table and column names are the
    // caller's own, never user input. All rows or none: the statements are
    // one transaction (nested in the caller's); a row of the wrong width
    // sends nothing. Gives the number of rows written, or -1 on error.
    int insertRows(const QString &table, const QStringList &columns, const QList<QVariantList> &rows,
                   DbError *error = nullptr);
    // Reads a query's rows into a new result set; null on error.
    std::unique_ptr<RecordSet> query(const QString &sql, const QVariantList &params = {},
                                     DbError *error = nullptr);
    // First column of the first row; Null when there is no row or on error
    // (then *error is set).
    QVariant scalar(const QString &sql, const QVariantList &params = {}, DbError *error = nullptr);
    // The id the last insert on this connection took.
    QVariant lastInsertId(DbError *error = nullptr);

    // Transactions; nested calls use save points.
    bool begin(DbError *error = nullptr);
    bool commit(DbError *error = nullptr);
    bool rollback(DbError *error = nullptr);
    int transactionDepth() const;

    // What became of a change whose COMMIT was answered by a lost connection.
    enum class CommitFate { Saved, NotSaved, Unknown };
    // Asks the server (reached again if need be) whether the transaction of an
    // uncertain commit (`uncertain.commitId`) was saved. Unknown, with *error
    // saying why, while the server cannot be reached or cannot tell yet. A
    // settled fate is no longer asked by the next transaction. Any other
    // error is NotSaved: nothing of it was saved.
    CommitFate commitFate(const DbError &uncertain, DbError *error = nullptr);

    // Names of the tables and views (temporary ones included).
    QStringList tables(DbError *error = nullptr);
    // Whether a table or view of that name exists, ignoring case.
    bool hasTable(const QString &name, DbError *error = nullptr);

    // Binding and reading dates and times portably.
    QVariant bindDate(const QDate &d) const { return dialect().bindDate(d); }
    QVariant bindTime(const QTime &t) const { return dialect().bindTime(t); }
    QVariant bindDateTime(const QDateTime &dt) const { return dialect().bindDateTime(dt); }
    static QDate toDate(const QVariant &v) { return Dialect::toDate(v); }
    static QTime toTime(const QVariant &v) { return Dialect::toTime(v); }

    // Resolves a connection string; false (CannotOpen) for an unknown data
    // source or an unreadable string.
    static bool resolve(const QString &connectionString, const QString &programDir, Target *target,
                        DbError *error);

    // Whether the database of a file (or connection string) holds a table of
    // that name, names compared in lower case. Opens its own connection, for
    // reading only (the file is left as it was), and closes it after. False with *error set when the file cannot be opened
    // or is not a database.
    static bool tableExists(const QString &fileOrConnectionString, const QString &table,
                            const QString &programDir = QString(), DbError *error = nullptr);

    // Prepares and runs a statement; used by result sets.
    bool run(QSqlQuery &q, const QString &sql, const QVariantList &params, DbError *error);

private:
    enum class OpenMode { Plain, Company, ReadOnly };
    bool openAs(OpenMode mode, const QStringList &requiredTables, DbError *error);
    bool checkCompany(const QStringList &requiredTables, QStringList *leftOverMarks, DbError *error);
    bool checkWholeFile(DbError *error);
    bool control(const QString &sql, DbError *error);
    // Lost server connections: a statement's failure tells whether the
    // connection is gone; the connection is then made again with the same
    // connection string.
    bool lostConnection(const QSqlError &e) const;
    bool reconnect(DbError *error = nullptr);
    // After a loss: makes the connection again and gives the error to report
    // (none for a read that may be sent again).
    DbError afterLoss(bool inFlightWrite);
    // Whether a statement may be sent now; makes a lost connection again.
    bool ready(DbError *error);
    bool send(QSqlQuery &q, const std::function<bool(QSqlQuery &)> &exec, bool repeatable, DbError *failure);
    bool fail(const DbError &e, DbError *error);
    // The fate of transaction `xid` as the server tells it now, waiting a
    // little for one that is still being committed.
    CommitFate askFate(qint64 xid, DbError *error);
    std::shared_ptr<ConnectionPrivate> d;
};

// Runs a block of writes as one transaction: rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Whether the transaction began (else error() says why).
    bool isActive() const { return m_active; }
    bool commit(DbError *error = nullptr);
    bool rollback(DbError *error = nullptr);
    DbError error() const { return m_error; }

private:
    Connection &m_conn;
    bool m_active = false;
    DbError m_error;
};
