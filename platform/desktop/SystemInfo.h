#pragma once
// The desktop's system-information tool: the first installed of a short
// list of programs that show the computer's hardware and system state.

#include <QStringList>

class Launcher;

class SystemInfo {
public:
    // Programs tried, in order.
    static QStringList programs();
    // Starts the first installed program that starts. False when none is
    // installed or none of the installed ones could be started.
    static bool start(Launcher &launcher);
};
