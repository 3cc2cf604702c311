// The calculator key and the desktop launcher.

#include "desktop/Calculator.h"
#include "desktop/KeyboardLights.h"
#include "desktop/Launcher.h"
#include "dialogs/Dialogs.h"
#include "shell/AppContext.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>
#include <QtTest>
#include <csignal>
#include <sys/types.h>

namespace {

// Knows which programs are installed; records starts and raises.
class ScriptedLauncher : public Launcher {
public:
    // These are the program names findProgram reports as installed; each is found under one fixed
    // directory.
    QStringList installed;
    // Holds the full paths passed to start, in call order.
    QStringList started;
    QList<qint64> raised;
    // Holds PIDs handed out by start that a test has not yet cleared. Clearing it stands for the
    // user closing the program.
    QSet<qint64> running;
    bool canRaise = true;
    QStringList failing;  // installed programs that do not start
    // The first start returns 500 and each later start the next number, which the tests check
    // through startedPid.
    qint64 nextPid = 500;

    QString findProgram(const QString &name) const override
    {
        return installed.contains(name) ? QStringLiteral("/opt/bin/") + name : QString();
    }
    qint64 start(const QString &program, const QStringList &) override
    {
        // start receives the full path from findProgram, so the failing list is matched on the
        // file name. A failing start returns 0 and records nothing.
        if (failing.contains(QFileInfo(program).fileName()))
            return 0;
        started << program;
        running.insert(nextPid);
        return nextPid++;
    }
    bool isRunning(qint64 pid) const override { return running.contains(pid); }
    bool raise(qint64 pid) override
    {
        // Raising fails when it is turned off or when the pid is no longer running.
        if (!canRaise || !running.contains(pid))
            return false;
        raised << pid;
        return true;
    }
};

// Records every message box and answers Ok; the input box always reports a cancel.
class RecordingDialogs : public Dialogs {
public:
    struct Box {
        QString text, title;
        int style;
    };
    QList<Box> boxes;
    int msgBox(const QString &text, int style, const QString &title) override
    {
        boxes.append({text, title, style});
        return Msg::Ok;
    }
    QString inputBox(const QString &, const QString &, const QString &, bool *ok) override
    {
        if (ok)
            *ok = false;
        return QString();
    }
    QString openFile(const FileDialogRequest &) override { return QString(); }
    QString saveFile(const FileDialogRequest &) override { return QString(); }
};

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT

private slots:
    void startsTheFirstInstalledInListOrder_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("expected");
        // With every program installed, the first entry of Calculator::programs() must be started,
        // so the order of that list decides the choice.
        QTest::newRow("all") << Calculator::programs() << "/opt/bin/gnome-calculator";
        // The order of the installed list does not count; only the calculator's own list order
        // does.
        QTest::newRow("list order, not install order") << QStringList{"xcalc", "kcalc"} << "/opt/bin/kcalc";
        QTest::newRow("only the last") << QStringList{"xcalc"} << "/opt/bin/xcalc";
        QTest::newRow("others are ignored") << QStringList{"bc", "mate-calc"} << "/opt/bin/mate-calc";
    }

    void startsTheFirstInstalledInListOrder()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, expected);
        ScriptedLauncher launcher;
        launcher.installed = installed;
        RecordingDialogs dialogs;
        Calculator calc;
        QVERIFY(calc.show(launcher, dialogs));
        QCOMPARE(launcher.started, QStringList{expected});
        // The first start on a fresh ScriptedLauncher returns 500.
        QCOMPARE(calc.startedPid(), qint64(500));
        QVERIFY(dialogs.boxes.isEmpty());
    }

    void raisesTheRunningOneInsteadOfStartingAgain()
    {
        ScriptedLauncher launcher;
        launcher.installed = {QStringLiteral("galculator")};
        RecordingDialogs dialogs;
        Calculator calc;
        QVERIFY(calc.show(launcher, dialogs));
        // The second press finds pid 500 running and raises it instead of starting another
        // process.
        QVERIFY(calc.show(launcher, dialogs));
        QCOMPARE(launcher.started.size(), 1);
        QCOMPARE(launcher.raised, QList<qint64>{500});

        // Closed by the user: the next press starts a new one.
        launcher.running.clear();
        // Once the pid no longer runs, a new start gets 501, and nothing more is raised.
        QVERIFY(calc.show(launcher, dialogs));
        QCOMPARE(launcher.started.size(), 2);
        QCOMPARE(calc.startedPid(), qint64(501));
        QCOMPARE(launcher.raised.size(), 1);
    }

    void runningButNotRaisableIsStartedAgain()
    {
        ScriptedLauncher launcher;
        launcher.installed = {QStringLiteral("kcalc")};
        launcher.canRaise = false;
        RecordingDialogs dialogs;
        Calculator calc;
        QVERIFY(calc.show(launcher, dialogs));
        // When raise fails, the calculator starts another process without showing any message.
        QVERIFY(calc.show(launcher, dialogs));
        QCOMPARE(launcher.started.size(), 2);
        QVERIFY(dialogs.boxes.isEmpty());
    }

    void noneInstalledSaysSo()
    {
        ScriptedLauncher launcher;
        launcher.installed = {QStringLiteral("bc")};
        RecordingDialogs dialogs;
        Calculator calc;
        // No listed program is installed, so show returns false and reports this in one OK-only
        // box with an empty title.
        QVERIFY(!calc.show(launcher, dialogs));
        QVERIFY(launcher.started.isEmpty());
        QCOMPARE(dialogs.boxes.size(), 1);
        QCOMPARE(dialogs.boxes[0].text, QStringLiteral("No calculator program is installed on this computer."));
        QCOMPARE(dialogs.boxes[0].title, QString());
        QCOMPARE(Msg::buttonsOf(dialogs.boxes[0].style), int(Msg::OkOnly));
    }

    void installedButNotStartingTriesTheNextThenSaysSo()
    {
        ScriptedLauncher launcher;
        launcher.installed = {QStringLiteral("gnome-calculator"), QStringLiteral("xcalc")};
        launcher.failing = {QStringLiteral("gnome-calculator")};
        RecordingDialogs dialogs;
        Calculator calc;
        // The first program fails to start, so the next installed one is tried.
        QVERIFY(calc.show(launcher, dialogs));
        QCOMPARE(launcher.started, QStringList{QStringLiteral("/opt/bin/xcalc")});

        launcher.running.clear();
        launcher.failing << QStringLiteral("xcalc");
        // With every installed program failing, show returns false, shows a single box and resets
        // startedPid to 0.
        QVERIFY(!calc.show(launcher, dialogs));
        QCOMPARE(dialogs.boxes.size(), 1);
        QCOMPARE(dialogs.boxes[0].text, QStringLiteral("The calculator program could not be started."));
        QCOMPARE(dialogs.boxes[0].title, QString());
        QCOMPARE(calc.startedPid(), qint64(0));
    }

    void contextCalculatorKeepsItsProcess()
    {
        // Each application context owns its calculator: the second key press
        // raises the one the first started; another context starts its own.
        ScriptedLauncher launcher;
        launcher.installed = {QStringLiteral("xcalc")};
        RecordingDialogs dialogs;
        AppContext first;
        QVERIFY(first.calculator().show(launcher, dialogs));
        // calculator() must return the same Calculator on each call, or this second press would
        // start a new process instead of raising.
        QVERIFY(first.calculator().show(launcher, dialogs));
        QCOMPARE(launcher.started.size(), 1);
        QCOMPARE(launcher.raised.size(), 1);
        AppContext second;
        // A new context has started nothing yet.
        QCOMPARE(second.calculator().startedPid(), qint64(0));
        QVERIFY(second.calculator().show(launcher, dialogs));
        QCOMPARE(launcher.started.size(), 2);
        QVERIFY(dialogs.boxes.isEmpty());
    }

    // The keyboard lights are read from an X server only; other platforms
    // (and an X platform name without a connection) give "unknown".
    void keyboardLightsUnknownOffX11_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::newRow("offscreen") << "offscreen";
        QTest::newRow("wayland") << "wayland";
        QTest::newRow("none") << "";
        // Run offscreen (as ctest does) there is no X connection to read.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QTest::newRow("xcb without a connection") << "xcb";
    }
    void keyboardLightsUnknownOffX11()
    {
        QFETCH(QString, platform);
        // Off X11 the lights read as unknown, and both flags read as off.
        const KeyboardLights lights = readKeyboardLights(platform);
        QVERIFY(!lights.known);
        QVERIFY(!lights.caps);
        QVERIFY(!lights.num);
    }

    // On an X server (run this program with QT_QPA_PLATFORM=xcb, e.g. under
    // xvfb-run) the lights are read.
    void keyboardLightsOnX11()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("not running on an X server");
        QVERIFY(readKeyboardLights(QStringLiteral("xcb")).known);
    }

    void realLauncher()
    {
        Launcher launcher;
        // This uses the real launcher on the running system, where sh must be found as an absolute
        // path.
        const QString sh = launcher.findProgram(QStringLiteral("sh"));
        QVERIFY(QFileInfo(sh).isAbsolute());
        QCOMPARE(launcher.findProgram(QStringLiteral("no-such-program-velmar")), QString());
        QCOMPARE(launcher.findProgram(QString()), QString());
        // A start that cannot run the program returns 0, the same value the tests treat as no
        // process.
        QCOMPARE(launcher.start(QStringLiteral("/no/such/program")), qint64(0));
        QVERIFY(!launcher.isRunning(0));
        QVERIFY(!launcher.isRunning(-1));

        // A real process is started and then ended with SIGTERM. QTRY_VERIFY polls until isRunning
        // sees it gone, and a process that has ended cannot be raised.
        const qint64 pid = launcher.start(launcher.findProgram(QStringLiteral("sleep")), {QStringLiteral("30")});
        QVERIFY(pid > 0);
        QVERIFY(launcher.isRunning(pid));
        ::kill(pid_t(pid), SIGTERM);  // the process this test started
        QTRY_VERIFY(!launcher.isRunning(pid));
        QVERIFY(!launcher.raise(pid));
    }
};

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
