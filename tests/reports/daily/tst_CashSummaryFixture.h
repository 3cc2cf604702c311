#pragma once
// Driving a report window inside a real main window, for the cash summary
// and transaction report tests: the boxes and buttons by name, the item of
// the Reports menu, the grid previews of the workspace, the printed PDF's
// text and a mail program that keeps the message in a file.

#include "AppContext.h"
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

inline QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QLineEdit *box(QWidget *w, int index)
{
    return w->findChild<QLineEdit *>(QStringLiteral("txtFields(%1)").arg(index));
}

inline void click(QWidget *w, const char *name)
{
    auto *b = w->findChild<QPushButton *>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    b->click();
}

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
    const QString script = env.path(QStringLiteral("sendmail.sh"));
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(QStringLiteral("#!/bin/sh\ncat > '%1'\n").arg(saved).toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return script;
}

inline QString fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace cashsm_fixture
