// Velmar: starts at the login window; a successful login opens the main window.

#include "AppContext.h"
#include "Clock.h"
#include "Launcher.h"
#include "MainWindowHost.h"
#include "QtDialogs.h"
#include "UserValues.h"
#include "frmLogon.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmar"));
    QApplication::setOrganizationName(QStringLiteral("Velmar"));
    QApplication::setApplicationVersion(QStringLiteral(VELMAR_VERSION));

    QtDialogs dialogs;
    Clock clock;
    Launcher launcher;
    UserValues userValues;

    AppContext context;
    context.programDir = QCoreApplication::applicationDirPath();
    context.dialogs = &dialogs;
    context.clock = &clock;
    context.launcher = &launcher;
    context.userValues = &userValues;
    context.endApplication = [] { QCoreApplication::exit(0); };
    AppContext::setCurrent(&context);

    MainWindowHost host;
    auto *logon = new frmLogon;
    QObject::connect(logon, &frmLogon::loggedIn, &host, &MainWindowHost::showMainWindow);
    logon->show();
    return application.exec();
}
