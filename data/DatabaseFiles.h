#pragma once
// New SQLite files: an empty company database and an empty company list.
// Neither function overwrites an existing file; a file that could not be
// completed is removed again.

#include <QString>

bool createCompanyDatabaseFile(const QString &path, QString *error = nullptr);
bool createCompanyListFile(const QString &path, QString *error = nullptr);
