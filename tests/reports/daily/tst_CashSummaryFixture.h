#pragma once
// For the cash summary and transaction report tests, next to
// ReportWindowDriver: its box, button and PDF helpers as free functions, and
// a mail program that keeps the message in a file.

#include "fixtures/ReportWindowDriver.h"
#include "fixtures/TestEnv.h"
#include "output/frmprv.h"
#include "shell/AppContext.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/WindowRegistry.h"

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
