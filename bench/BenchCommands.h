#pragma once
// The commands of velmar-bench; each takes its arguments (after the command
// name) and gives the exit code.

#include <QIODevice>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// The sub-command a terminal process runs (not listed in --help).
inline constexpr const char *TerminalWorkerCommand = "terminal-worker";
// The environment variable that gives the target when the command line does
// not; terminals hands its target to its workers through it.
inline constexpr const char *TargetVariable = "VELMAR_BENCH_TARGET";

int benchGenerate(const QStringList &args);
int benchRun(const QStringList &args);
int benchTerminals(const QStringList &args, const QString &program);
int benchTerminalWorker(const QStringList &args);
int benchBill(const QStringList &args);
int benchPrintBill(const QStringList &args);
int benchReport(const QStringList &args);

// A value as a CSV field: dates yyyy-MM-dd, times HH:mm:ss, Null empty,
// quoted when it holds a comma, a quote or a line break.
QString CsvField(const QVariant &v);
// Rows as CSV: a header of the column names, then the values as stored.
bool writeCsv(const QString &file, const QStringList &columns, const QList<QVariantList> &rows);
// Writes a file whole or not at all: `write` fills a temporary file beside
// it, which takes the file's name only once everything was written (a full
// disk leaves no part of it under that name, and an older file as it was).
// False with *error (when given) saying why.
bool writeWhole(const QString &file, const std::function<void(QIODevice &)> &write, QString *error = nullptr);

// Options of a command: "--name value" pairs (repeatable ones collected in
// order), "--name" switches (flags, given the value "1") and the one
// positional argument, the target (else $VELMAR_BENCH_TARGET).
struct BenchArgs {
    QMap<QString, QStringList> values;
    QString target;
    QString error;

    QString value(const QString &name, const QString &fallback = QString()) const
    {
        return values.value(name).isEmpty() ? fallback : values.value(name).last();
    }
};
BenchArgs parseBenchArgs(const QStringList &args, const QStringList &known, const QStringList &flags = {});

// The --option Key=Value pairs of a command; false with *problem on a pair
// without "=".
bool benchOptions(const BenchArgs &args, QMap<QString, QString> *options, QString *problem);
