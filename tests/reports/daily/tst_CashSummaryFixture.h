#pragma once
// Driving a report window inside a real main window, for the cash summary
// and transaction report tests: the boxes and buttons by name, the item of
// the Reports menu, the grid previews of the workspace, the printed PDF's
// text and a mail program that keeps the message in a file.

#include "AppContext.h"
#include "ReportWindowDriver.h"
#include "TestEnv.h"
#include "WindowRegistry.h"
#include "frmLogon.h"
#include "frmMenu.h"
#include "frmprv.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace cashsm_fixture {

inline QString pdfText(const QString &path) { return ReportWindowDriver::pdfText(path); }
inline QLineEdit *box(QWidget *w, int index) { return ReportWindowDriver::box(w, index); }
inline void click(QWidget *w, const char *name) { ReportWindowDriver::click(w, name); }

// Opens the window of an enabled Reports menu item; null when the item is
// missing or disabled.
template <class T> T *openReport(frmMenu &menu, const QString &item, const QString &windowName)
{
    menu.applyActivation();
    for (QAction *a : menu.reportItems())
        if (a->text().remove(QLatin1Char('&')) == item && a->isEnabled()) {
            a->trigger();
            return qobject_cast<T *>(app().windows().instanceOf(windowName));
        }
    return nullptr;
}

// The grid previews of the workspace, newest last.
inline QList<frmprv *> previews(frmMenu &menu)
{
    QList<frmprv *> out;
    for (QMdiSubWindow *s : menu.workspace()->subWindowList(QMdiArea::CreationOrder))
        if (auto *p = qobject_cast<frmprv *>(s->widget()))
            out << p;
    return out;
}

// A mail program script that writes the message it is given to `saved`.
inline QString mailProgram(const TestEnv &env, const QString &saved)
{
    return ReportWindowDriver::writeFakeSendmail(env.path(QStringLiteral("sendmail.sh")), saved);
}

inline QString fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace cashsm_fixture
