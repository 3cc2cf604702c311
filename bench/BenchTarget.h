#pragma once
// The database a bench command works on and its program folder: a SQLite
// file (the settings file "Velmar.ini" beside it) or a PostgreSQL connection
// string (the settings in --program DIR, else in the folder named after the
// database, so that every command on one database reads the same options).
// The application's rules read their settings through the application
// context, so the target installs one whose program folder is that folder.

#include "db/Connection.h"
#include "shell/AppContext.h"

#include <QMap>
#include <QString>

class BenchTarget {
public:
    // target: a SQLite file or postgresql://...; programDir: --program ("" = default).
    BenchTarget(const QString &target, const QString &programDir);
    ~BenchTarget();

    // Creates the company schema as `velmar-db company` does (a new SQLite
    // file, or an empty PostgreSQL database).
    bool createCompany(QString *error);
    // Writes the options into [Options] of the settings file; with
    // withDefaults, the keys the generated hotel needs get their defaults
    // when neither given nor set.
    bool writeOptions(const QMap<QString, QString> &options, QString *error, bool withDefaults = true);
    // Installs the application context (program folder) and opens a new
    // connection; every call gives a connection of its own.
    // On failure *lost tells whether the server could not be reached or went
    // away meanwhile (worth trying again later).
    bool open(Connection *connection, QString *error, bool *lost = nullptr);

    bool isPostgres() const { return m_postgres; }
    QString target() const { return m_target; }
    QString programDir() const { return m_programDir; }
    AppContext &context() { return m_context; }

    // The program folder of a PostgreSQL target given no --program:
    // <user's data folder>/velmar-bench/<database>@<host>_<port>, the
    // characters a file name cannot hold written "_".
    static QString namedProgramDir(const QString &url);

    // The option defaults of the generated hotel.
    static QMap<QString, QString> defaultOptions();

private:
    QString m_target;
    QString m_programDir;
    bool m_postgres = false;
    AppContext m_context;
};

// Milliseconds of a monotonic clock, for timings and progress.
double nowMs();
// Peak resident memory of this process in MB (VmHWM).
double peakRssMb();
