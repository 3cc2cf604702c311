// The registry of single-instance child windows on its own: taking an
// instance without showing it, opening, a factory that makes nothing, the
// windows that are not skinned, actions.

#include "dialogs/Dialogs.h"
#include "fixtures/FakeDialogs.h"
#include "fixtures/StandInTarget.h"
#include "fixtures/TestEnv.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"
#include "skin/Skin.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

class tst_frmMenuRegistry : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QMdiArea> area;
    std::unique_ptr<Skin> skin;
    int made = 0;

    WindowRegistry &reg() { return app().windows(); }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QFile f(env->path("Test.skn"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Background=#102030\nText=#E0E0E0\n");
        f.close();
        skin = std::make_unique<Skin>();
        QVERIFY(skin->load(env->path("Test.skn")));
        app().skin.use(skin.get());
        area = std::make_unique<QMdiArea>();
        area->resize(800, 600);
        area->show();
        reg().clear();
        reg().setWorkspace(area.get());
        // A user who may open every window (the rights check has its own
        // test below).
        app().gMenuRights = QStringLiteral(" SU");
        app().gUserRights = QStringLiteral(" SU");
        made = 0;
        for (const char *name : {"frmCheckOut", "frmDesg", "frmPrint"})
            reg().registerWindow(name, [this, name] {
                ++made;
                auto *w = new QWidget;
                w->setWindowTitle(QString::fromLatin1(name));
                w->resize(320, 240);
                return w;
            });
    }
    void cleanup()
    {
        area.reset();
        reg().clear();
        reg().setWorkspace(nullptr);
        app().skin.use(nullptr);
        skin.reset();
        env.reset();
    }

    // Taking an instance creates it once and does not show it; a value set
    // on it is there when the window is opened next.
    void takeThenOpen()
    {
        QWidget *w = reg().take("frmCheckOut");
        QVERIFY(w);
        QCOMPARE(w->objectName(), QString("frmCheckOut"));
        QVERIFY(!w->isVisible());
        QVERIFY(!reg().subWindowOf("frmCheckOut")->isVisible());
        w->setProperty("Tag", "101");
        QCOMPARE(reg().take("frmCheckOut"), w);
        QCOMPARE(reg().open("frmCheckOut"), w);
        QCOMPARE(made, 1);
        QVERIFY(w->isVisible());
        QCOMPARE(w->property("Tag").toString(), QString("101"));
        QCOMPARE(area->activeSubWindow(), reg().subWindowOf("frmCheckOut"));
        QCOMPARE(reg().openWindows(), QStringList{"frmCheckOut"});
    }

    // Skinned on opening, except the bill designer and the report viewer.
    void skinning_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("skinned");
        QTest::newRow("check-out") << "frmCheckOut" << true;
        QTest::newRow("bill designer") << "frmDesg" << false;
        QTest::newRow("report viewer") << "frmPrint" << false;
    }
    void skinning()
    {
        QFETCH(QString, name);
        QFETCH(bool, skinned);
        QWidget *w = reg().open(name);
        QVERIFY(w);
        QCOMPARE(w->palette().color(QPalette::Window) == QColor("#102030"), skinned);
    }

    // A window that cannot be made opens nothing; unknown names neither.
    void nothingToOpen()
    {
        reg().registerWindow("frmBroken", [] { return nullptr; });
        QVERIFY(reg().hasWindow("frmBroken"));
        QVERIFY(!reg().open("frmBroken"));
        QVERIFY(!reg().open("frmNowhere"));
        QVERIFY(area->subWindowList().isEmpty());
        QVERIFY(reg().openWindows().isEmpty());
    }

    // Without a workspace nothing is made.
    void noWorkspace()
    {
        reg().setWorkspace(nullptr);
        QVERIFY(!reg().open("frmCheckOut"));
        QCOMPARE(made, 0);
    }

    // Closing destroys the window; the next open makes a new one.
    void closeAndReopen()
    {
        QPointer<QWidget> first = reg().open("frmCheckOut");
        reg().subWindowOf("frmCheckOut")->close();
        QTRY_VERIFY(!first);
        QVERIFY(!reg().instanceOf("frmCheckOut"));
        QTRY_VERIFY(area->subWindowList().isEmpty());
        QWidget *second = reg().open("frmCheckOut");
        QVERIFY(second);
        QCOMPARE(made, 2);
        QCOMPARE(area->subWindowList().size(), 1);
    }

    // A drill-down hands the key to its window each time, also when the
    // window is open already; a plain window is only opened.
    void drillDownEachTime()
    {
        reg().registerWindow("frmTrans", [this] {
            ++made;
            return new StandInTarget("frmTrans");
        });
        auto *w = dynamic_cast<StandInTarget *>(reg().openOn("frmTrans", 1971));
        QVERIFY(w);
        QCOMPARE(reg().openOn("frmTrans", 1986), w);
        QCOMPARE(reg().openOn("frmTrans", 1971), w);
        QCOMPARE(w->keys, (QVariantList{1971, 1986, 1971}));
        QCOMPARE(made, 1);
        // Any other window takes the key from its "Tag".
        QWidget *checkOut = reg().openOn("frmCheckOut", "101");
        QVERIFY(checkOut);
        QCOMPARE(checkOut->property("Tag").toString(), QString("101"));
    }

    // The rights check: a window the menu rights do not hold is neither
    // made nor brought forward (also one left open by an earlier user), and
    // the refusal names it.
    void rightsRefuseEveryOpening()
    {
        QWidget *open = reg().open("frmCheckOut");
        QVERIFY(open);
        app().gMenuRights = QStringLiteral(" 10");
        app().gUserRights = QString();
        QVERIFY(!reg().take("frmCheckOut"));
        QVERIFY(!reg().open("frmCheckOut"));
        QVERIFY(!reg().openOn("frmCheckOut", "101"));
        QCOMPARE(env->dialogs.messages(), QStringList(3, "You are not allowed to open Check-Out."));
        QCOMPARE(env->dialogs.shown.last().style & 0x70, int(Msg::Exclamation));
        QCOMPARE(made, 1);
        // No menu item restricts the report viewer or the bill designer's
        // windows here: they open.
        env->dialogs.clear();
        QVERIFY(reg().open("frmPrint"));
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // Actions run by name with their argument; unknown ones report false.
    void actions()
    {
        QStringList runs;
        reg().registerAction("CollectCalls", [&runs](const QString &a) { runs << a; });
        QVERIFY(reg().isRegistered("CollectCalls"));
        QVERIFY(reg().run("CollectCalls", "x.mdb"));
        QVERIFY(reg().run("CollectCalls"));
        QCOMPARE(runs, (QStringList{"x.mdb", ""}));
        QVERIFY(!reg().run("CollectRestaurantBills", "DSN=A"));
        reg().unregister("CollectCalls");
        QVERIFY(!reg().isRegistered("CollectCalls"));
    }
};

QTEST_MAIN(tst_frmMenuRegistry)
#include "tst_frmMenuRegistry.moc"
