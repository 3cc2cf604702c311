// Velmar: starts at the login window; a successful login opens the main window.

#include "app/AllWindows.h"
#include "checkout/CaptureRestaurantBills.h"
#include "db/CoreFiles.h"
#include "postings/RestaurantCollector.h"
#include "scan/Scanner.h"
#include "settings/UserValues.h"
#include "shell/AppContext.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"

#include <QApplication>
#include <QPointer>

int main(int argc, char **argv)
{
    forbidCoreFiles();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmar"));
    QApplication::setOrganizationName(QStringLiteral("Velmar"));
    QApplication::setApplicationVersion(QStringLiteral(VELMAR_VERSION));

    UserValues userValues;

    // The context's own services are the desktop's: Qt's boxes and
    // printers, the system's programs and SANE library.
    AppContext context;
    context.programDir = QCoreApplication::applicationDirPath();
    context.userValues = &userValues;
    context.scanner->setUserValues(&userValues);
    context.endApplication = [] { QCoreApplication::exit(0); };
    AppContext::setCurrent(&context);

    registerAllWindows();
    // "Cap Korvo" at check-out runs the restaurant collection for its room.
    InstallRestaurantCapture(&RestaurantCollector::Capture);

    // The main window is made once; the first login loads and shows it.
    QPointer<frmMenu> menu = new frmMenu;
    auto *logon = new frmLogon;
    QObject::connect(logon, &frmLogon::loggedIn, menu, [menu] {
        if (menu)
            menu->showAfterLogin();
    });
    logon->show();
    const int rc = application.exec();
    delete menu;
    AppContext::setCurrent(nullptr);
    return rc;
}
