#pragma once
// Starts and raises other desktop programs (calculator, system information).
// Tests replace it to see what would have been started.

#include <QString>
#include <QStringList>

class Launcher {
public:
    virtual ~Launcher() = default;
    // Full path of an installed program found on the search path, or "".
    virtual QString findProgram(const QString &name) const;
    // Starts a program on its own; gives its process id, or 0 when it could not start.
    virtual qint64 start(const QString &program, const QStringList &arguments = {});
    // Whether a process started earlier still runs.
    virtual bool isRunning(qint64 pid) const;
    // Brings a running program's window to the front; false when that is not possible.
    virtual bool raise(qint64 pid);
};
