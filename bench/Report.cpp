// velmar-bench report: one report window's builder run as the window runs
// it, with the window's boxes and controls set by name, its rows written as
// CSV (the same header and values as `run --dump`).

#include "bench/BenchCommands.h"
#include "bench/BenchDialogs.h"
#include "bench/BenchTarget.h"
#include "db/RecordSet.h"
#include "reports/daily/DailyReportWindows.h"
#include "reports/income/IncomeReportWindows.h"
#include "reports/registers/RegisterReportWindows.h"
#include "reports/ReportForm.h"
#include "settings/IniFile.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Sets the window's control of that object name: a box's text, a check or
// option button on (any value but 0 and empty) or off, a list's text.
bool setControl(QWidget *window, const QString &name, const QString &value, QString *error)
{
    // findChild searches the whole window by object name. A checkable button matches before a list
    // is tried, and a button that is not checkable falls through to the error branch.
    QWidget *control = window->findChild<QWidget *>(name);
    if (auto *box = qobject_cast<QLineEdit *>(control)) {
        box->setText(value);
    } else if (auto *button = qobject_cast<QAbstractButton *>(control); button && button->isCheckable()) {
        button->setChecked(!value.isEmpty() && value != QLatin1String("0"));
    } else if (auto *list = qobject_cast<QComboBox *>(control)) {
        // MatchFixedString compares case-insensitively. An editable list takes the text even with
        // no such item: "abc" gives index -1, the edit text becomes "abc", and the call returns
        // true. A fixed list with no match fails.
        const int index = list->findText(value, Qt::MatchFixedString);
        if (index >= 0)
            list->setCurrentIndex(index);
        if (list->isEditable())
            list->setEditText(value);
        else if (index < 0) {
            *error = QStringLiteral("%1 has no item \"%2\"").arg(name, value);
            return false;
        }
    } else {
        *error = QStringLiteral("the window has no box, check or option button or list named %1").arg(name);
        return false;
    }
    return true;
}

// "Key=Value" into *key and *value; false when there is no key.
bool splitPair(const QString &pair, QString *key, QString *value)
{
    const qsizetype eq = pair.indexOf(QLatin1Char('='));
    // eq <= 0 rejects both a missing '=' and an empty key such as "=5". "A=" gives key A with an
    // empty value, and "A=b=c" gives value "b=c".
    if (eq <= 0)
        return false;
    *key = pair.left(eq);
    *value = pair.mid(eq + 1);
    return true;
}

} // namespace

// Returns 0 after writing the CSV. It returns 2 for usage errors, an unknown window, or a control
// that cannot be set, and 1 when the connection, the build or the write fails.
int benchReport(const QStringList &args)
{
    const auto usage = [](const QString &problem) {
        std::fprintf(stderr, "velmar-bench report: %s (see --help)\n", qPrintable(problem));
        return 2;
    };
    // The window name must come first, before any option.
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--")))
        return usage(QStringLiteral("WINDOW missing"));
    const QString windowName = args.first();
    const BenchArgs a = parseBenchArgs(args.mid(1), {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("set"),
                                                     QStringLiteral("option"), QStringLiteral("csv"),
                                                     QStringLiteral("program")});
    if (!a.error.isEmpty())
        return usage(a.error);
    const QString csv = a.value(QStringLiteral("csv"));
    if (csv.isEmpty())
        return usage(QStringLiteral("--csv FILE missing"));
    QList<QPair<QString, QString>> sets, options;
    // --set and --option pairs are split the same way, and the first malformed pair stops with a
    // usage error.
    for (const auto &[name, list] : {std::pair{QStringLiteral("set"), &sets}, std::pair{QStringLiteral("option"), &options}}) {
        for (const QString &pair : a.values.value(name)) {
            QString key, value;
            if (!splitPair(pair, &key, &value))
                return usage(QStringLiteral("--%1 needs NAME=VALUE: %2").arg(name, pair));
            *list << qMakePair(key, value);
        }
    }

    // The company's settings in a program folder of this run's own, with
    // the --option values in [Options]: the company's own file is left as
    // it is.
    BenchTarget target(a.target, a.value(QStringLiteral("program")));
    QTemporaryDir folder;
    const QString ini = QDir(folder.path()).filePath(QStringLiteral("Velmar.ini"));
    // Without a settings file of the company's own, the copy is skipped and the --option values
    // make a file of their own.
    if (QFile::exists(target.context().iniPath()))
        QFile::copy(target.context().iniPath(), ini);
    for (const auto &[key, value] : options)
        IniFile(ini).write(QStringLiteral("Options"), key, value);

    BenchDialogs dialogs(true);
    AppContext ctx;
    ctx.programDir = folder.path();
    ctx.dialogs.use(&dialogs);
    // The super user, as the login's first user: the registry's rights
    // check lets every report window open.
    ctx.gUserId = QStringLiteral("VELMAR");
    ctx.gUserRights = QStringLiteral(" SU");
    ctx.gMenuRights = QStringLiteral(" SU");
    AppContext::setCurrent(&ctx);
    // The connection uses this run's folder as the program folder, so the copied settings are the
    // ones it sees.
    auto conn = std::make_shared<Connection>(target.target(), folder.path());
    DbError e;
    if (!conn->open(&e)) {
        std::fprintf(stderr, "velmar-bench report: %s\n", qPrintable(e.description));
        AppContext::setCurrent(nullptr);
        return 1;
    }
    ctx.gConn = conn;
    ctx.gConnStr = target.target();
    ctx.readOptions();

    // The registry opens windows into this workspace, so it is set before any window is opened.
    QMdiArea workspace;
    ctx.windows().setWorkspace(&workspace);
    workspace.show();
    registerIncomeReportWindows();
    registerDailyReportWindows();
    registerRegisterReportWindows();

    int code = 0;
    QString problem;
    // The cast gives null both when the name opens nothing and when the window is not a
    // ReportForm.
    auto *form = qobject_cast<ReportForm *>(ctx.windows().open(windowName));
    if (!form) {
        problem = QStringLiteral("%1 is not a report window").arg(windowName);
        code = 2;
    } else {
        QList<QPair<QString, QString>> controls;
        // --from and --to go to txtFields(4) and txtFields(5) before the --set pairs. A --set of
        // the same name is applied last and wins.
        if (a.values.contains(QStringLiteral("from")))
            controls << qMakePair(QStringLiteral("txtFields(4)"), a.value(QStringLiteral("from")));
        if (a.values.contains(QStringLiteral("to")))
            controls << qMakePair(QStringLiteral("txtFields(5)"), a.value(QStringLiteral("to")));
        controls += sets;
        for (const auto &[name, value] : controls) {
            if (!setControl(form, name, value, &problem)) {
                code = 2;
                break;
            }
        }
        if (code == 0) {
            // The rows the window itself would show. A null result is taken as a failed build.
            const std::shared_ptr<RecordSet> rows = form->buildRows();
            if (!rows) {
                problem = QStringLiteral("the build failed");
                code = 1;
            } else if (!writeCsv(csv, rows->fieldNames(), rows->rows())) {
                problem = QStringLiteral("cannot write ") + csv;
                code = 1;
            } else {
                std::printf("%s: %lld rows into %s\n", qPrintable(windowName), qlonglong(rows->rows().size()),
                            qPrintable(csv));
            }
        }
    }
    if (code != 0)
        std::fprintf(stderr, "velmar-bench report: %s\n", qPrintable(problem));
    // Windows are closed before the connection is dropped and the context is unset.
    ctx.windows().clear();
    ctx.gConn.reset();
    AppContext::setCurrent(nullptr);
    return code;
}
