/*
 * Starts the first program from a fixed list that is found on the search path and whose launch
 * gives a process id. Programs that are found but fail to start are skipped without any message.
 */
#include "desktop/SystemInfo.h"

#include "desktop/Launcher.h"

QStringList SystemInfo::programs()
{
    return {QStringLiteral("hardinfo"),          QStringLiteral("gnome-system-monitor"),
            QStringLiteral("plasma-systemmonitor"), QStringLiteral("ksysguard"),
            QStringLiteral("mate-system-monitor"), QStringLiteral("xfce4-taskmanager"),
            QStringLiteral("lxtask")};
}

bool SystemInfo::start(Launcher &launcher)
{
    // Only looked up and started: nothing is opened for writing.
    for (const QString &name : programs()) {
        const QString path = launcher.findProgram(name);
        if (!path.isEmpty() && launcher.start(path) > 0)
            return true;
    }
    return false;
}
