/*
 * Raises or starts a desktop calculator through the Launcher and remembers the started process id,
 * so a later press raises that process instead of starting another. Failures end in an untitled
 * message box from Dialogs.
 */
#include "desktop/Calculator.h"

#include "desktop/Launcher.h"
#include "dialogs/Dialogs.h"

QStringList Calculator::programs()
{
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
            QStringLiteral("qalculate-gtk"), QStringLiteral("mate-calc"), QStringLiteral("xcalc")};
}

QString Calculator::notInstalledMessage()
{
    return QStringLiteral("No calculator program is installed on this computer.");
}

QString Calculator::notStartedMessage()
{
    return QStringLiteral("The calculator program could not be started.");
}

bool Calculator::show(Launcher &launcher, Dialogs &dialogs)
{
    // A calculator that cannot be brought to the front is started again:
    // single-instance calculators then show their open window.
    if (m_pid > 0 && launcher.isRunning(m_pid) && launcher.raise(m_pid))
        return true;
    // Separates the two failures: no program found gives the not-installed text, and programs
    // found but none started gives the not-started text.
    bool anyInstalled = false;
    for (const QString &name : programs()) {
        const QString path = launcher.findProgram(name);
        if (path.isEmpty())
            continue;
        anyInstalled = true;
        const qint64 pid = launcher.start(path);
        if (pid > 0) {
            m_pid = pid;
            return true;
        }
    }
    // Cleared so that a stale process id is never raised later.
    m_pid = 0;
    dialogs.msgBox(anyInstalled ? notStartedMessage() : notInstalledMessage(), Msg::OkOnly | Msg::Exclamation,
                   QString());
    return false;
}
