#pragma once
// The calculator key: raises the calculator this application started when it
// still runs, else starts the first installed of the desktop calculators.
// The application's one calculator lives in its context (app().calculator()).

#include <QString>
#include <QStringList>

class Launcher;
class Dialogs;

class Calculator {
public:
    // Calculator programs tried, in order.
    static QStringList programs();
    static QString notInstalledMessage();   // "No calculator program is installed on this computer."
    static QString notStartedMessage();

    // Raises or starts a calculator. When none is installed, or none of the
    // installed ones starts, says so in a message box (no title). True when
    // a calculator was raised or started.
    bool show(Launcher &launcher, Dialogs &dialogs);

    // Process id of the calculator started last (0: none).
    qint64 startedPid() const { return m_pid; }

private:
    qint64 m_pid = 0;
};
