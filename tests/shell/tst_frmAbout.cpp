// The About box: caption, product name and the version line; "&System
// Info..." starts the first installed system-information tool or says it
// is unavailable; OK, Enter and Esc close the box.

#include "desktop/SystemInfo.h"
#include "fixtures/TestEnv.h"
#include "shell/frmAbout.h"
#include "shell/WindowRegistry.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

class tst_frmAbout : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QMdiArea> area;

    template <class T> static T *child(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QString::fromLatin1(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }

    frmAbout *open() { return qobject_cast<frmAbout *>(app().windows().open("frmAbout")); }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        area = std::make_unique<QMdiArea>();
        area->resize(900, 600);
        area->show();
        WindowRegistry &r = app().windows();
        r.clear();
        r.setWorkspace(area.get());
        r.registerWindow("frmAbout", [] { return new frmAbout; });
    }

    void cleanup()
    {
        QVERIFY2(env->guard.found.isEmpty(), qPrintable(env->guard.found.join("; ")));
        app().windows().clear();
        app().windows().setWorkspace(nullptr);
        area.reset();
        QCoreApplication::setApplicationVersion(QString());
        env.reset();
    }

    // The version line: major, minor and revision, each a plain integer.
    void texts_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("line");
        QTest::newRow("three numbers") << "1.0.116" << "Version 1.0.116";
        QTest::newRow("leading zeros") << "02.05.007" << "Version 2.5.7";
        QTest::newRow("two numbers") << "3.1" << "Version 3.1.0";
        QTest::newRow("none") << "" << "Version 0.0.0";
    }
    void texts()
    {
        QFETCH(QString, version);
        QFETCH(QString, line);
        QCoreApplication::setApplicationVersion(version);
        frmAbout *w = open();
        QVERIFY(w);
        QCOMPARE(child<QLabel>(w, "lblVersion")->text(), line);
        QCOMPARE(w->windowTitle(), QString("About Velmar"));
        QCOMPARE(child<QLabel>(w, "lblTitle")->text(), QString("VELMar (Hotel Management System)"));
        QVERIFY(!child<QLabel>(w, "lblDescription")->text().isEmpty());
        QVERIFY(!child<QLabel>(w, "lblDisclaimer")->text().isEmpty());
        // A dialog frame: a close box, no minimise or maximise.
        const Qt::WindowFlags flags = app().windows().subWindowOf("frmAbout")->windowFlags();
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(flags & Qt::WindowCloseButtonHint);
    }

    // The first installed tool that starts is started; none installed, or
    // none starting, shows the one message.
    void systemInfo_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<bool>("failStart");
        QTest::addColumn<QStringList>("started");
        QTest::addColumn<QStringList>("messages");
        const QStringList unavailable{"System Information Is Unavailable At This Time"};
        QTest::newRow("first of the list") << QStringList{"xfce4-taskmanager", "hardinfo"} << false
                                           << QStringList{"/usr/bin/hardinfo"} << QStringList{};
        QTest::newRow("a later one") << QStringList{"xfce4-taskmanager"} << false
                                     << QStringList{"/usr/bin/xfce4-taskmanager"} << QStringList{};
        QTest::newRow("none installed") << QStringList{"gnome-calculator"} << false << QStringList{} << unavailable;
        QTest::newRow("cannot start") << QStringList{"hardinfo"} << true << QStringList{} << unavailable;
    }
    void systemInfo()
    {
        QFETCH(QStringList, installed);
        QFETCH(bool, failStart);
        QFETCH(QStringList, started);
        QFETCH(QStringList, messages);
        env->launcher.installed = installed;
        env->launcher.failStart = failStart;
        frmAbout *w = open();
        QTest::mouseClick(child<QPushButton>(w, "cmdSysInfo"), Qt::LeftButton);
        QCOMPARE(env->launcher.started, started);
        QCOMPARE(env->dialogs.messages(), messages);
        QVERIFY(app().windows().instanceOf("frmAbout"));  // the box stays open
    }

    // OK, Enter and Esc close the box; Enter on "System Info..." presses
    // that button instead.
    void closing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("OK") << "ok";
        QTest::newRow("Enter") << "enter";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("Esc on System Info") << "esc-sysinfo";
    }
    void closing()
    {
        QFETCH(QString, how);
        frmAbout *w = open();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QPushButton *ok = child<QPushButton>(w, "cmdOK");
        QPushButton *sysInfo = child<QPushButton>(w, "cmdSysInfo");
        if (how == "ok") {
            QTest::mouseClick(ok, Qt::LeftButton);
        } else if (how == "enter") {
            ok->setFocus();
            QTest::keyClick(ok, Qt::Key_Return);
        } else {
            QPushButton *focused = how == "esc" ? ok : sysInfo;
            focused->setFocus();
            QTest::keyClick(focused, Qt::Key_Escape);
        }
        QTRY_VERIFY(app().windows().openWindows().isEmpty());
        QVERIFY(env->launcher.started.isEmpty());
    }

    void enterOnSystemInfo()
    {
        env->launcher.installed = {"gnome-system-monitor"};
        frmAbout *w = open();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QPushButton *sysInfo = child<QPushButton>(w, "cmdSysInfo");
        sysInfo->setFocus();
        QTest::keyClick(sysInfo, Qt::Key_Return);
        QCOMPARE(env->launcher.started, QStringList{"/usr/bin/gnome-system-monitor"});
        QVERIFY(app().windows().instanceOf("frmAbout"));
    }
};

QTEST_MAIN(tst_frmAbout)
#include "tst_frmAbout.moc"
