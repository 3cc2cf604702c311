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

#include <QFileDevice>
#include <QString>

#include <optional>

// A new SQLite file holding no table yet, ready for a Connection (which
// never creates a file). Refuses an existing file. The file is made with the
// given permissions (else as the user's file-creation mask has it).
bool createEmptySqliteFile(const QString &path, QString *error = nullptr,
                           std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// The company database holds the users' passwords (`loguser`), the company
// list can hold connection passwords (DIRNAME): both are made with
// PasswordFilePermissions.
bool createCompanyDatabaseFile(const QString &path, QString *error = nullptr);
bool createCompanyListFile(const QString &path, QString *error = nullptr);

// Whether a target is a PostgreSQL connection string ("postgresql://..." or
// "postgres://...") rather than a file.
bool isPostgresUrl(const QString &target);
// Creates the company schema in the existing, empty PostgreSQL database the
// connection string names (an address, or Driver={PostgreSQL};Server=...).
// Messages show the string with its password masked (maskPasswords).
bool createCompanyServerDatabase(const QString &url, QString *error = nullptr);
