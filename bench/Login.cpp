// The login as staff see it: the login window shown, the company picked,
// user id and password typed, OK, until the main window is shown.

#include "bench/BenchDialogs.h"
#include "bench/BenchTarget.h"
#include "data/DatabaseFiles.h"
#include "dialogs/Dialogs.h"
#include "settings/IniFile.h"
#include "settings/UserValues.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/ShellWindows.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <limits>

namespace {

// Polls done and pumps events in slices of up to 5 ms until it holds or the deadline passes. The
// condition is checked before the clock, so a condition already true returns true even with a zero
// timeout.
bool waitFor(const std::function<bool()> &done, double timeoutMs)
{
    const double end = nowMs() + timeoutMs;
    while (!done()) {
        if (nowMs() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

}  // namespace

// Runs repeat + 1 logins against a program folder and AppContext of its own. The first pass is
// untimed and the rest give their minimum in *ms. The first failing pass ends the loop with *error
// set. Afterwards the target's context is made current again.
bool benchLogin(BenchTarget &target, int repeat, double *ms, QString *error)
{
    // A program folder of its own: a company list with one company bound
    // to the target, and the target's settings.
    QTemporaryDir dir;
    const QString list = QDir(dir.path()).filePath(QStringLiteral("Company.mdb"));
    if (!createCompanyListFile(list, error))
        return false;
    {
        // The connection lives only inside this block, so its life has ended before the login
        // window reads the list.
        Connection c(list);
        DbError e;
        if (!c.open(&e)
            || c.exec(QStringLiteral("insert into DRCOMP (code, Name, DIRNAME) values (1, 'Velmar Hotel', ?)"),
                      {target.target()}, &e)
                   != 1) {
            *error = e.description;
            return false;
        }
    }
    // The copied settings get SYSTEM/SYSPATH pointed at the new list, so the login finds the one
    // company bound to the target.
    QFile::copy(target.context().iniPath(), QDir(dir.path()).filePath(QStringLiteral("Velmar.ini")));
    IniFile(QDir(dir.path()).filePath(QStringLiteral("Velmar.ini")))
        .write(QStringLiteral("SYSTEM"), QStringLiteral("SYSPATH"), list);

    BenchDialogs dialogs;
    UserValues userValues(QDir(dir.path()).filePath(QStringLiteral("user.ini")));
    AppContext ctx;
    ctx.programDir = dir.path();
    ctx.dialogs.use(&dialogs);
    ctx.userValues = &userValues;
    // A no-op, so nothing a login window does to end the application can end the benchmark.
    ctx.endApplication = [] {};
    AppContext::setCurrent(&ctx);
    registerShellWindows();

    bool ok = true;
    // With repeat 0 only the untimed pass runs and *ms stays at the largest double.
    double best = std::numeric_limits<double>::max();
    // The first login makes the users table: it is not timed.
    for (int k = 0; k <= repeat && ok; ++k) {
        const double t0 = nowMs();
        // QPointer turns null if the window is destroyed elsewhere, so the lambda's check and the
        // deletes below stay harmless.
        QPointer<frmMenu> menu = new frmMenu;
        QPointer<frmLogon> logon = new frmLogon;
        QObject::connect(logon, &frmLogon::loggedIn, menu, [menu] {
            if (menu)
                menu->showAfterLogin();
        });
        logon->show();
        auto *companies = logon->findChild<QComboBox *>(QStringLiteral("cboDSNList"));
        // The company list fills after show, so the pass waits up to 10 s for at least one entry
        // before typing.
        ok = companies && waitFor([&] { return companies->count() > 0; }, 10000);
        if (ok) {
            logon->findChild<QLineEdit *>(QStringLiteral("txtUID"))->setText(QStringLiteral("VELMAR"));
            logon->findChild<QLineEdit *>(QStringLiteral("txtPWD"))->setText(QStringLiteral("KWENDO"));
            logon->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
            ok = waitFor([&] { return menu && menu->isVisible(); }, 10000);
            QCoreApplication::processEvents();
        }
        // A failing pass is timed too, when it is not the first one.
        if (k > 0)
            best = std::min(best, nowMs() - t0);
        if (!ok)
            *error = QStringLiteral("the main window was not shown: %1").arg(dialogs.messages.join(QStringLiteral(" / ")));
        delete logon;
        delete menu;
        // Drops the connection the pass left in the context, so the next pass starts without one.
        ctx.gConn.reset();
        QCoreApplication::processEvents();
    }
    AppContext::setCurrent(&target.context());
    *ms = best;
    return ok;
}
