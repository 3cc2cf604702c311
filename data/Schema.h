#pragma once
// The company database and the company-list database: tables, views, indexes
// and fixed rows, for SQLite (the default) and PostgreSQL, made from one list
// of table definitions. Every creation runs in one transaction on the given
// open connection (a save point inside a transaction the caller holds) and
// either completes or leaves the database as it was.

#include "db/Connection.h"

#include <QString>
#include <QStringList>

using SqlEngine = Dialect::Engine;

// Names of the tables and views an empty company database holds. `loguser`
// is not among them: the login creates it (createLogUserTable) when it finds
// none, with its default super user.
QStringList companyTables();
QStringList companyViews();

// The tables every company database holds, made by any version: those of
// companyTables() that the application does not add itself to a database
// made before them. A database that lacks any of them is not a company's.
QStringList requiredCompanyTables();

// Opens a company database (the login, the tools): a damaged SQLite file or
// a database without the required tables is refused before anything is
// written to it (Connection::openCompany); a database made by an older
// version is then brought to the current schema (upgradeCompanySchema). A
// failed upgrade closes the connection and refuses the company (CannotOpen),
// leaving the database as it was.
bool openCompanyDatabase(Connection &conn, DbError *error = nullptr);

// Brings an open company database to the current schema, in one
// transaction: the tables added since it was made, with their keys and
// indexes (the collections' ledger CollectLog, the export claims TallyPost
// and PellanBatch); columns added since to a table it has (the Pellan
// batches' BatchId, the undone bills' LastDayPct) are added, empty on the
// rows there; a ledger made before its ItemKey column gets the column
// (empty on the rows there) and its unique key rebuilt over it; every view
// missing or made from another definition is made again from the current
// one. A database that is current is only read. Two terminals opening an
// older database at once upgrade it once: the second waits for the first
// and finds nothing left to do.
bool upgradeCompanySchema(Connection &conn, QString *error = nullptr);

// Names of the connection-private scratch tables (createScratchTables).
QStringList scratchTables();

// The statements that make an empty company database: tables, indexes,
// views and the fixed rows (as literal inserts, for a script).
QStringList companySchemaStatements(SqlEngine engine);

// Creates the tables, indexes, views and fixed rows of an empty company
// database. Fails (and changes nothing) when any of them exists already.
bool createCompanySchema(Connection &conn, QString *error = nullptr);

// Creates the company-list table DRCOMP, empty.
bool createCompanyList(Connection &conn, QString *error = nullptr);

// Creates the users table `loguser`, empty, with its surrogate key `id`, so
// that one row can be changed or deleted by itself. Fails when it exists.
bool createLogUserTable(Connection &conn, QString *error = nullptr);

// Creates the scratch tables tempfile, tempfile1, tempfile2 and tmppellan as
// temporary tables of this connection (other connections, other terminals
// and other users never see their rows). Tables that exist already on the
// connection are kept as they are.
bool createScratchTables(Connection &conn, QString *error = nullptr);

// The per-user day copy of the charges: the user id followed by "trans".
QString userDayCopyName(const QString &userId);
// The same name quoted as an SQL identifier, as statements must write it.
QString userDayCopyIdentifier(const QString &userId);

// Makes the per-user day copy an empty temporary table of this connection
// with the columns of `trans` in the same order (so "insert into <copy>
// select * from trans where ..." fills it). Refuses a user id that is empty,
// holds control characters, or whose copy would be named like a table or
// view of the company database.
bool createUserDayCopy(Connection &conn, const QString &userId, QString *error = nullptr);
