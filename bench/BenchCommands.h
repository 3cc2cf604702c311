#pragma once
// The commands of velmar-bench; each takes its arguments (after the command
// name) and gives the exit code.

#include <QMap>
#include <QString>
#include <QStringList>

// The sub-command a terminal process runs (not listed in --help).
inline constexpr const char *TerminalWorkerCommand = "terminal-worker";

int benchGenerate(const QStringList &args);
int benchRun(const QStringList &args);
int benchTerminals(const QStringList &args, const QString &program);
int benchTerminalWorker(const QStringList &args);

// Options of a command: "--name value" pairs (repeatable ones collected in
// order) and the one positional argument.
struct BenchArgs {
    QMap<QString, QStringList> values;
    QString target;
    QString error;

    QString value(const QString &name, const QString &fallback = QString()) const
    {
        return values.value(name).isEmpty() ? fallback : values.value(name).last();
    }
};
BenchArgs parseBenchArgs(const QStringList &args, const QStringList &known);
