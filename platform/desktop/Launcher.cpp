/*
 * Starts detached programs in the home folder, checks through /proc whether a process id is still
 * alive, and raises a process's window by running wmctrl, then xdotool, each with a time limit.
 * Every method answers 0, empty or false on failure, so callers simply try their next option.
 */
#include "desktop/Launcher.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

QString Launcher::findProgram(const QString &name) const
{
    if (name.isEmpty())
        return QString();
    return QStandardPaths::findExecutable(name);
}

qint64 Launcher::start(const QString &program, const QStringList &arguments)
{
    if (program.isEmpty())
        return 0;
    qint64 pid = 0;
    if (!QProcess::startDetached(program, arguments, QDir::homePath(), &pid))
        return 0;
    return pid;
}

bool Launcher::isRunning(qint64 pid) const
{
    if (pid <= 0)
        return false;
    // /proc/<pid>/stat: "pid (name) state ..."; a zombie has ended.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The last ')' is searched because the process name inside the parentheses may itself hold ')'
    // or blanks. The state letter sits two characters after it, past one blank.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size())
        return false;
    const char state = line.at(close + 2);
    return state != 'Z' && state != 'X';
}

namespace {

// Runs a small desktop tool and gives its output; empty when it is not
// installed or fails.
QByteArray runTool(const QString &program, const QStringList &arguments, bool *ok = nullptr)
{
    if (ok)
        *ok = false;
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return QByteArray();
    QProcess p;
    p.start(path, arguments);
    // A tool still running after three seconds is killed and given one more second to end, and its
    // output is then treated as a failure.
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(1000);
        return QByteArray();
    }
    if (ok)
        *ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return p.readAllStandardOutput();
}

} // namespace

bool Launcher::raise(qint64 pid)
{
    if (!isRunning(pid))
        return false;
    // Best effort through the window-manager tools, when installed: find a
    // window of the process and activate it.
    bool ok = false;
    const QByteArray list = runTool(QStringLiteral("wmctrl"), {QStringLiteral("-lp")}, &ok);
    if (ok) {
        // Lines: "<window id> <desktop> <pid> <host> <title>".
        for (const QByteArray &line : list.split('\n')) {
            const QList<QByteArray> f = line.simplified().split(' ');
            // The third field is the owning pid. When activating one window fails, the loop goes
            // on to the process's next window.
            if (f.size() >= 3 && f.at(2).toLongLong() == pid) {
                bool done = false;
                runTool(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-a"), QString::fromLatin1(f.at(0))},
                        &done);
                if (done)
                    return true;
            }
        }
    }
    // Reached when wmctrl is missing, fails or activates no window. The result is then xdotool's
    // own success.
    runTool(QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
             QString::number(pid), QStringLiteral("windowactivate")},
            &ok);
    return ok;
}
