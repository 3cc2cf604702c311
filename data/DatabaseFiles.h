#pragma once
// New company databases and company lists.
//
// SQLite files: neither function overwrites an existing file; a file that
// could not be completed is removed again.
//
// PostgreSQL: the database is made by a server administrator (createdb or
// CREATE DATABASE); the company's tables, views and fixed rows go into it
// only while it holds no table or view, so an existing company is never
// touched.

#include <QString>

// A new SQLite file holding no table yet, ready for a Connection (which
// never creates a file). Refuses an existing file.
bool createEmptySqliteFile(const QString &path, QString *error = nullptr);

bool createCompanyDatabaseFile(const QString &path, QString *error = nullptr);
bool createCompanyListFile(const QString &path, QString *error = nullptr);

// Whether a target is a PostgreSQL connection string ("postgresql://..." or
// "postgres://...") rather than a file.
bool isPostgresUrl(const QString &target);
// The connection string as messages may show it: without its password.
QString displayUrl(const QString &url);
// Creates the company schema in the existing, empty PostgreSQL database the
// connection string names.
bool createCompanyServerDatabase(const QString &url, QString *error = nullptr);
