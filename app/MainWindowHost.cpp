/*
 * Builds the main window on the first call and reuses it after that. Each call refreshes the
 * status bar's user and company labels from the application context and shows the window.
 */
#include "MainWindowHost.h"

#include "AppContext.h"

#include <QLabel>
#include <QStatusBar>

void MainWindowHost::showMainWindow()
{
    AppContext &ctx = app();
    // m_main is a QPointer, so once WA_DeleteOnClose destroys the window on close it reads null.
    // The next call then builds a new window with new labels, which were children of the old one.
    if (!m_main) {
        m_main = new QMainWindow;
        m_main->setAttribute(Qt::WA_DeleteOnClose);
        m_main->setObjectName(QStringLiteral("frmMenu"));
        m_main->setWindowTitle(QStringLiteral("Velmar"));
        m_user = new QLabel(m_main);
        m_company = new QLabel(m_main);
        m_main->statusBar()->addWidget(m_user);
        m_main->statusBar()->addWidget(m_company, 1);
        m_main->resize(1024, 700);
    }
    m_user->setText(QStringLiteral("User : ") + ctx.gUserId);
    m_company->setText(ctx.gCompanyName);
    m_main->show();
}
