// The main window: menu rights, the ShowMenu items, the super-user items,
// single-instance child windows, Logout and a new login, the load steps,
// the collections, closing and Exit.

#include "data/Schema.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "fixtures/TestEnv.h"
#include "settings/UserValues.h"
#include "shell/AppContext.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/SharedProcs.h"
#include "shell/WindowRegistry.h"
#include "skin/Skin.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStatusBar>
#include <QTest>

namespace {

// A stand-in working window: counts how often it was made and closed and
// may refuse to close.
class DummyWindow : public QWidget {
public:
    explicit DummyWindow(const QString &name)
    {
        setObjectName(name);
        setWindowTitle(name);
        resize(300, 200);
        ++created[name];
    }
    ~DummyWindow() override { ++destroyedCount[objectName()]; }
    static inline QHash<QString, int> created;
    static inline QHash<QString, int> closed;
    static inline QHash<QString, int> destroyedCount;
    static inline QSet<QString> refuseClose;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        if (refuseClose.contains(objectName())) {
            e->ignore();
            return;
        }
        ++closed[objectName()];
        e->accept();
    }
};

// A working window whose load ends with the styling, as the entry windows'
// loads do.
class StyledWindow : public QWidget {
public:
    StyledWindow()
    {
        setObjectName("frmUser");
        auto *label = new QLabel("User ID", this);
        label->setObjectName("lblUser");
        label->setGeometry(10, 10, 100, 20);
        resize(400, 300);
        StyleForm(this);
    }
};

// A working window whose load takes the button rights, as the entry
// windows' loads do; cmdPrint is one the window keeps disabled itself.
class RightsWindow : public QWidget {
public:
    explicit RightsWindow(const QString &name)
    {
        setObjectName(name);
        auto *row = new QHBoxLayout(this);
        for (const char *n : {"cmdAdd", "cmdEdit", "cmdDelete", "cmdRefresh", "cmdSearch", "cmdPrint"}) {
            auto *b = new QPushButton(QString::fromLatin1(n), this);
            b->setObjectName(QString::fromLatin1(n));
            row->addWidget(b);
        }
        findChild<QPushButton *>("cmdPrint")->setEnabled(false);
        resize(500, 100);
        ApplyButtonRights(this);
    }
    QStringList enabledButtons() const
    {
        QStringList names;
        for (QPushButton *b : findChildren<QPushButton *>())
            if (b->isEnabled())
                names << b->objectName();
        return names;
    }
};

// Every window the menus open.
const QStringList kWindows = {
    "frmCompany", "frmRoomG", "frmRoom", "frmAcHead", "frmCustomer", "frmGuest", "frmABook", "frmCheckIn",
    "frmLaundry", "frmTrans", "frmCheckOut", "frmCheckInAdv", "frmRcpt", "frmRcpt1", "frmColor", "frmUser",
    "frmSyspara", "frmDesg", "frmUndo", "frmDirInq", "frmTrChange", "frmModifyBill", "frmExportPellan",
    "frmExportTally", "frmDailyCashReport", "frmDailyReport", "frmDailyTransReport", "frmDailyCheckin",
    "frmDailyCheckOut", "frmRoomRep", "frmDebtorRep", "frmGuestRegister", "frmDailyRcptReport", "frmRoomIncome",
    "frmDebtorSum", "frmDailyIncome", "frmRoomStatus", "frmDailyFlash", "frmABookRep", "frmDailyCashSm",
    "frmTaxRegister", "frmOutRep", "frmRegRep", "frmDayIncome", "frmDayChart", "chkModifyBill",
    "frmDailyCashReportWithModify", "frmPrintReport", "frmInvRep", "frmDailyCheckReport", "frmLaundryReport",
    "frmDiscRep", "frmInfo", "frmAbout"};

const char *const kSkinText = "; test skin\nBackground=#204060\nText=#F0E0A0\nAccent=#C04000\nFont=DejaVu Sans,9\n";

QAction *item(frmMenu &m, const QString &objectName)
{
    return m.findChild<QAction *>(objectName);
}

// Names of the File 0..15, House Keeping and Reports items that are enabled.
QStringList enabledRestricted(frmMenu &m)
{
    QStringList names;
    for (int i = 0; i <= 15; ++i)
        if (!m.fileItems().at(i)->isSeparator() && m.fileItems().at(i)->isEnabled())
            names << m.fileItems().at(i)->objectName();
    // Hidden items cannot be chosen (nor seen) and are left out.
    for (QAction *a : m.houseKeepingItems())
        if (!a->isSeparator() && a->isVisible() && a->isEnabled())
            names << a->objectName();
    for (QAction *a : m.reportItems())
        if (!a->isSeparator() && a->isEnabled())
            names << a->objectName();
    return names;
}

} // namespace

class tst_frmMenu : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    QString db;
    QStringList korvoRuns, callRuns;

    // Logs in (as the login leaves it) and shows the main window.
    std::unique_ptr<frmMenu> start(const QString &userRights, const QString &menuRights,
                                   const QString &userId = QStringLiteral("VELMAR"))
    {
        env->loginAs(db, userId, userRights, menuRights);
        auto m = std::make_unique<frmMenu>();
        m->showAfterLogin();
        return m;
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        env->clock.set(QDate(2024, 3, 5), QTime(10, 30));
        QFile skin(env->path("Default.skn"));
        QVERIFY(skin.open(QIODevice::WriteOnly));
        skin.write(kSkinText);
        skin.close();
        env->writeIni("Skin", "Skin", env->path("Default.skn"));
        db = env->makeReadyCompany(QStringLiteral("Velmar Hotel"));
        QVERIFY(!db.isEmpty());

        DummyWindow::created.clear();
        DummyWindow::closed.clear();
        DummyWindow::destroyedCount.clear();
        DummyWindow::refuseClose.clear();
        korvoRuns.clear();
        callRuns.clear();
        WindowRegistry &r = app().windows();
        r.clear();
        for (const QString &name : kWindows)
            r.registerWindow(name, [name] { return new DummyWindow(name); });
        // The collections show their own box at the end of each run.
        r.registerAction("CollectRestaurantBills", [this](const QString &c) {
            korvoRuns << c;
            app().dialogs->msgBox("run " + c);
        });
        r.registerAction("CollectCalls", [this](const QString &f) { callRuns << f; });
    }

    void cleanup()
    {
        QVERIFY2(env->guard.found.isEmpty(), qPrintable(env->guard.found.join("; ")));
        app().windows().clear();
        env.reset();
    }

    // Menu rights: " SU", single numbers, numbers run together, lower case,
    // empty. Only the File 0..15, House Keeping and Reports items count.
    void menuRights_data()
    {
        QTest::addColumn<QString>("menuRights");
        QTest::addColumn<QStringList>("enabled");
        QStringList all;
        const QSet<int> fileSeparators{6, 15};
        for (int i = 0; i <= 15; ++i)
            if (!fileSeparators.contains(i))
                all << QString("menFile(%1)").arg(i);
        for (int j : {0, 1, 2, 3, 4, 6, 7, 8, 9})
            all << QString("menHK(%1)").arg(j);
        for (int k = 0; k <= 18; ++k)
            if (k != 9)
                all << QString("menRep(%1)").arg(k);
        QTest::newRow("super user") << " SU" << all;
        QTest::newRow("super user among numbers") << " 01 SU 02" << all;
        QTest::newRow("00 13 30") << " 00 13 30" << QStringList{"menFile(0)", "menFile(13)", "menRep(0)"};
        // "0102" holds 01, 10 and 02.
        QTest::newRow("0102 run together") << "0102" << QStringList{"menFile(1)", "menFile(2)", "menFile(10)"};
        // " 2024" holds 20, 02 and 24: items of two menus.
        QTest::newRow("2024 across menus") << " 2024" << QStringList{"menFile(2)", "menHK(2)", "menHK(6)"};
        QTest::newRow("last of each menu") << " 14 27 48" << QStringList{"menFile(14)", "menHK(9)", "menRep(18)"};
        QTest::newRow("ShowMenu items") << "22 26" << QStringList{"menHK(4)", "menHK(8)"};
        // Separator numbers and Exit/Logout numbers enable nothing.
        QTest::newRow("06 15 16 17 39") << " 06 15 16 17 39" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("lower-case su") << " su" << QStringList{};
        QTest::newRow("SU without blank") << "SU" << QStringList{};
        QTest::newRow("single digit") << " 5" << QStringList{};
    }
    void menuRights()
    {
        QFETCH(QString, menuRights);
        QFETCH(QStringList, enabled);
        env->userValues->set("Security", "ShowMenu", "Yes");
        auto m = start(" SU", menuRights);
        QStringList got = enabledRestricted(*m);
        got.sort();
        enabled.sort();
        QCOMPARE(got, enabled);
        // Never restricted.
        QVERIFY(item(*m, "menFile(16)")->isEnabled());
        QVERIFY(item(*m, "menFile(17)")->isEnabled());
        for (QAction *a : m->optionalReportItems())
            QVERIFY2(a->isSeparator() || a->isEnabled(), qPrintable(a->objectName()));
        for (QAction *a : m->windowItems())
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
    }

    // A disabled item stays disabled when chosen through its shortcut.
    void disabledItemOpensNothing()
    {
        auto m = start(" SU", " 00");
        QVERIFY(!item(*m, "menFile(10)")->isEnabled());
        QTest::keyClick(m.get(), Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(DummyWindow::created.value("frmTrans"), 0);
    }

    // Rights hold on every path, for a clerk with the check-in entries (08)
    // and the daily transaction report (32) only: a menu handler, a
    // shortcut, another window's button and a drill-down all go through the
    // registry's one check. A refused window is not made and says why;
    // windows the clerk may use, and those of the unrestricted menus, open.
    void rightsHoldOnEveryPath()
    {
        auto m = start(" 01", " 08 32");
        const QString refused = "You are not allowed to open %1.";
        WindowRegistry &r = app().windows();

        // The menu's own handler, whatever state its item is in.
        m->menFile_Click(10);
        m->menFile_Click(11);
        QCOMPARE(env->dialogs.messages(),
                 (QStringList{refused.arg("Transection Entries"), refused.arg("Check-Out")}));
        // Shortcuts: Ctrl+O (check-out) opens nothing; Ctrl+I (check-in) opens.
        env->dialogs.clear();
        QVERIFY(QTest::qWaitForWindowActive(m.get()));
        QTest::keyClick(m.get(), Qt::Key_O, Qt::ControlModifier);
        QTest::keyClick(m.get(), Qt::Key_I, Qt::ControlModifier);
        QVERIFY(r.instanceOf("frmCheckIn"));
        // Another window's button, a drill-down.
        QVERIFY(!r.open("frmGuest"));
        QVERIFY(!r.openOn("frmTrans", 13864));
        QVERIFY(!r.take("frmCheckOut"));
        QCOMPARE(env->dialogs.messages(), (QStringList{refused.arg("Guest Details"), refused.arg("Transection Entries"),
                                                       refused.arg("Check-Out")}));
        for (const char *name : {"frmTrans", "frmCheckOut", "frmGuest"})
            QCOMPARE(DummyWindow::created.value(name), 0);
        QVERIFY(!r.mayOpen("frmTrans"));
        QVERIFY(r.mayOpen("frmDailyTransReport"));
        // Unrestricted menus: Optional Report and Window.
        env->dialogs.clear();
        QVERIFY(r.open("frmRegRep"));
        QVERIFY(r.open("frmInfo"));
        QVERIFY(env->dialogs.shown.isEmpty());
        // The super user's windows also want " SU" in the user rights.
        QVERIFY(!r.mayOpen("frmSyspara"));
        app().gMenuRights = " SU";
        QVERIFY(r.mayOpen("frmTrans"));
        QVERIFY(!r.mayOpen("frmSyspara"));
        app().gUserRights = " SU";
        QVERIFY(r.mayOpen("frmSyspara"));
    }

    // An item whose window is not part of the build is shown but disabled,
    // whatever the rights; registering it later enables it at activation.
    void unregisteredWindowDisabled()
    {
        app().windows().unregister("frmRoomG");
        app().windows().unregister("frmDayChart");
        app().windows().unregister("frmAbout");
        app().windows().unregister("CollectRestaurantBills");
        auto m = start(" SU", " SU");
        for (const char *name : {"menFile(1)", "menRep1(2)", "menWin(4)", "menHK(6)"}) {
            QVERIFY2(item(*m, name)->isVisible(), name);
            QVERIFY2(!item(*m, name)->isEnabled(), name);
        }
        QVERIFY(item(*m, "menFile(2)")->isEnabled());
        QVERIFY(item(*m, "menWin(0)")->isEnabled());
        m->menFile_Click(1);
        QCOMPARE(m->workspace()->subWindowList().size(), 0);

        app().windows().registerWindow("frmRoomG", [] { return new DummyWindow("frmRoomG"); });
        m->applyActivation();
        QVERIFY(item(*m, "menFile(1)")->isEnabled());
    }

    // The activation steps run when the main window takes over from another
    // top-level window of the application.
    void activationFromAnotherWindow()
    {
        auto m = start(" SU", " 00");
        QVERIFY(QTest::qWaitForWindowActive(m.get()));
        QWidget other;
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        app().gMenuRights = " 01";
        app().gUserId = "RAVI";
        env->userValues->set("Security", "ShowMenu", "Yes");
        m->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m.get()));
        QTRY_COMPARE(enabledRestricted(*m), QStringList{"menFile(1)"});
        QCOMPARE(m->findChild<QLabel *>("Panel6")->text(), QString("User : RAVI"));
        QVERIFY(m->houseKeepingItems().at(9)->isVisible());
    }

    // "ShowMenu" must be exactly "Yes" to show the three items; the hidden
    // items never show.
    void showMenu_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("shown");
        QTest::newRow("Yes") << true << "Yes" << true;
        QTest::newRow("yes") << true << "yes" << false;
        QTest::newRow("YES") << true << "YES" << false;
        QTest::newRow("Yes with blank") << true << "Yes " << false;
        QTest::newRow("empty") << true << "" << false;
        QTest::newRow("absent") << false << "" << false;
    }
    void showMenu()
    {
        QFETCH(bool, set);
        QFETCH(QString, value);
        QFETCH(bool, shown);
        if (set)
            env->userValues->set("Security", "ShowMenu", value);
        auto m = start(" SU", " SU");
        for (int i : {4, 8, 9})
            QCOMPARE(m->houseKeepingItems().at(i)->isVisible(), shown);
        for (int i : {5, 10, 11})
            QVERIFY(!m->houseKeepingItems().at(i)->isVisible());
        for (int i : {0, 1, 2, 3, 6, 7})
            QVERIFY(m->houseKeepingItems().at(i)->isVisible());
    }

    // The value is read again at each activation.
    void showMenuFollowsActivation()
    {
        auto m = start(" SU", " SU");
        QVERIFY(!m->houseKeepingItems().at(4)->isVisible());
        env->userValues->set("Security", "ShowMenu", "Yes");
        m->applyActivation();
        QVERIFY(m->houseKeepingItems().at(4)->isVisible());
        env->userValues->set("Security", "ShowMenu", "No");
        m->applyActivation();
        QVERIFY(!m->houseKeepingItems().at(8)->isVisible());
    }

    // System Parameter and Undo Check-Out open only for " SU" in the user
    // rights (not the menu rights); otherwise the user is told he may not.
    void superUserItems_data()
    {
        QTest::addColumn<QString>("userRights");
        QTest::addColumn<QString>("menuRights");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("caption");
        QTest::newRow("20 without SU") << " 01 02" << " 20" << 2 << "frmSyspara" << false << "System Parameter";
        QTest::newRow("menu SU only") << " 01" << " SU" << 2 << "frmSyspara" << false << "System Parameter";
        QTest::newRow("user su lower") << " su" << " SU" << 2 << "frmSyspara" << false << "System Parameter";
        QTest::newRow("user SU") << " SU" << " 20" << 2 << "frmSyspara" << true << "System Parameter";
        QTest::newRow("undo without SU") << " 01" << " 22" << 4 << "frmUndo" << false << "Undo Check-Out";
        QTest::newRow("undo with SU") << " 03 SU" << " 22" << 4 << "frmUndo" << true << "Undo Check-Out";
    }
    void superUserItems()
    {
        QFETCH(QString, userRights);
        QFETCH(QString, menuRights);
        QFETCH(int, index);
        QFETCH(QString, window);
        QFETCH(bool, opens);
        QFETCH(QString, caption);
        env->userValues->set("Security", "ShowMenu", "Yes");
        auto m = start(userRights, menuRights);
        QAction *a = m->houseKeepingItems().at(index);
        QVERIFY(a->isEnabled());
        a->trigger();
        QCOMPARE(app().windows().instanceOf(window) != nullptr, opens);
        QCOMPARE(DummyWindow::created.value(window), opens ? 1 : 0);
        QCOMPARE(env->dialogs.messages(), opens ? QStringList{} : QStringList{WindowRegistry::refusalText(caption)});
    }

    // A super user without ShowMenu "Yes" cannot reach Undo Check-Out.
    void superUserWithoutShowMenu()
    {
        auto m = start(" SU", " SU");
        QVERIFY(!m->houseKeepingItems().at(4)->isVisible());
    }

    // A second choice of an open window raises the same instance; a closed
    // window is made anew.
    void singleInstance()
    {
        auto m = start(" SU", " SU");
        item(*m, "menFile(2)")->trigger();
        QWidget *room = app().windows().instanceOf("frmRoom");
        QVERIFY(room);
        QVERIFY(room->isVisible());
        QCOMPARE(room->window(), m.get());
        // The window keeps its own size inside its frame.
        QCOMPARE(room->size(), QSize(300, 200));
        item(*m, "menFile(3)")->trigger();
        QCOMPARE(m->workspace()->activeSubWindow()->widget()->objectName(), QString("frmAcHead"));

        item(*m, "menFile(2)")->trigger();
        QCOMPARE(DummyWindow::created.value("frmRoom"), 1);
        QCOMPARE(app().windows().instanceOf("frmRoom"), room);
        QCOMPARE(m->workspace()->subWindowList().size(), 2);
        QCOMPARE(m->workspace()->activeSubWindow()->widget(), room);

        // Closed by the user: gone, and the next choice runs its load again.
        m->workspace()->activeSubWindow()->close();
        QTRY_COMPARE(DummyWindow::destroyedCount.value("frmRoom"), 1);
        QVERIFY(!app().windows().instanceOf("frmRoom"));
        item(*m, "menFile(2)")->trigger();
        QCOMPARE(DummyWindow::created.value("frmRoom"), 2);
        QTRY_COMPARE(m->workspace()->subWindowList().size(), 2);

        // A window that closes itself takes its frame with it.
        app().windows().instanceOf("frmAcHead")->close();
        QTRY_COMPARE(m->workspace()->subWindowList().size(), 1);
        item(*m, "menFile(3)")->trigger();
        QCOMPARE(DummyWindow::created.value("frmAcHead"), 2);
    }

    // Choosing an open window skins it again; the bill designer is never skinned.
    void skinOnEveryChoice()
    {
        auto m = start(" SU", " SU");
        QVERIFY(m->skin()->isLoaded());
        const QColor back = m->skin()->backColor();
        item(*m, "menFile(4)")->trigger();
        QWidget *w = app().windows().instanceOf("frmCustomer");
        QCOMPARE(w->palette().color(QPalette::Window), back);
        w->setStyleSheet(QString());
        w->setPalette(QPalette(Qt::magenta));
        item(*m, "menFile(4)")->trigger();
        QCOMPARE(w->palette().color(QPalette::Window), back);

        item(*m, "menHK(3)")->trigger();
        QWidget *designer = app().windows().instanceOf("frmDesg");
        QVERIFY(designer && designer->isVisible());
        QVERIFY(designer->palette().color(QPalette::Window) != back);
    }

    // The skin the menu gives a window keeps the colours its load's styling
    // gave its controls, also when the window is chosen again.
    void skinKeepsStyling()
    {
        app().windows().registerWindow("frmUser", [] { return new StyledWindow; });
        auto m = start(" SU", " SU");
        item(*m, "menHK(1)")->trigger();
        QWidget *w = app().windows().instanceOf("frmUser");
        QVERIFY(w);
        auto *label = w->findChild<QLabel *>("lblUser");
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor("#F0E0A0"));
        item(*m, "menHK(1)")->trigger();
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor("#F0E0A0"));
    }

    // Shortcuts reach the items; the hidden item's key does nothing.
    void shortcuts_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("window");
        QTest::newRow("Ctrl+I") << int(Qt::Key_I) << int(Qt::ControlModifier) << "frmCheckIn";
        QTest::newRow("Ctrl+U") << int(Qt::Key_U) << int(Qt::ControlModifier) << "frmLaundry";
        QTest::newRow("Ctrl+T") << int(Qt::Key_T) << int(Qt::ControlModifier) << "frmTrans";
        QTest::newRow("Ctrl+O") << int(Qt::Key_O) << int(Qt::ControlModifier) << "frmCheckOut";
        QTest::newRow("Ctrl+R") << int(Qt::Key_R) << int(Qt::ControlModifier) << "frmRcpt";
        QTest::newRow("Ctrl+F") << int(Qt::Key_F) << int(Qt::ControlModifier) << "frmDailyFlash";
        QTest::newRow("F6") << int(Qt::Key_F6) << int(Qt::NoModifier) << "frmDirInq";
    }
    void shortcuts()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, window);
        auto m = start(" SU", " SU");
        QVERIFY(QTest::qWaitForWindowActive(m.get()));
        QTest::keyClick(m.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(DummyWindow::created.value(window), 1);
        QCOMPARE(app().windows().openWindows(), QStringList{window});
    }
    void hiddenItemKey()
    {
        env->writeIni("Options", "EPABXFile", env->path("calls.mdb"));
        auto m = start(" SU", " SU");
        QVERIFY(QTest::qWaitForWindowActive(m.get()));
        QTest::keyClick(m.get(), Qt::Key_F4);
        QVERIFY(callRuns.isEmpty());
        QTest::keyClick(m.get(), Qt::Key_F5);
        QCOMPARE(env->dialogs.messages(), QStringList{"Cannot find Valid Korvo Connection String"});
    }

    // Collect Korvo Data: KorvoDSN, then KorvoDSN1..3; only an empty first
    // key is reported; each run ends (with its own box) before the next.
    void collectRestaurantBills_data()
    {
        QTest::addColumn<QStringList>("keys");  // KorvoDSN, KorvoDSN1, KorvoDSN2, KorvoDSN3
        QTest::addColumn<QStringList>("messages");
        const QString none = "Cannot find Valid Korvo Connection String";
        QTest::newRow("first empty, second set") << QStringList{"", "DSN=Rest1", "", ""}
                                                 << QStringList{none, "run DSN=Rest1"};
        QTest::newRow("all four") << QStringList{"DSN=A", "DSN=B", "DSN=C", "DSN=D"}
                                  << QStringList{"run DSN=A", "run DSN=B", "run DSN=C", "run DSN=D"};
        QTest::newRow("none") << QStringList{"", "", "", ""} << QStringList{none};
        QTest::newRow("first and last") << QStringList{"DSN=A", "", "", "DSN=D"}
                                        << QStringList{"run DSN=A", "run DSN=D"};
    }
    void collectRestaurantBills()
    {
        QFETCH(QStringList, keys);
        QFETCH(QStringList, messages);
        const QStringList names{"KorvoDSN", "KorvoDSN1", "KorvoDSN2", "KorvoDSN3"};
        for (int i = 0; i < 4; ++i)
            if (!keys.at(i).isEmpty())
                env->writeIni("Database", names.at(i), keys.at(i));
        auto m = start(" 01", " 24");
        QAction *a = m->houseKeepingItems().at(6);
        QVERIFY(a->isEnabled());
        a->trigger();
        QCOMPARE(env->dialogs.messages(), messages);
        QStringList expectedRuns;
        for (const QString &k : keys)
            if (!k.isEmpty())
                expectedRuns << k;
        QCOMPARE(korvoRuns, expectedRuns);
    }

    // Collect Sonrik Data passes [Options] EPABXFile as it is, empty too.
    void collectCalls_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("set") << "/data/calls.mdb";
        QTest::newRow("empty") << "";
    }
    void collectCalls()
    {
        QFETCH(QString, file);
        if (!file.isEmpty())
            env->writeIni("Options", "EPABXFile", file);
        auto m = start(" SU", " SU");
        m->menHK_Click(5);
        QCOMPARE(callRuns, QStringList{file});
    }

    // Logout shows the login window on its own; the children stay while it
    // is open; a login to another company closes them first, replaces the
    // connection and the status bar follows.
    void logoutAndLoginElsewhere()
    {
        auto m = start(" SU", " 02 03");
        QCOMPARE(m->findChild<QLabel *>("Panel5")->text(), QString("Velmar Hotel"));
        QCOMPARE(m->findChild<QLabel *>("Panel6")->text(), QString("User : VELMAR"));
        item(*m, "menFile(2)")->trigger();
        QWidget *room = app().windows().instanceOf("frmRoom");
        QVERIFY(room);
        const std::shared_ptr<Connection> firstConn = app().gConn;

        item(*m, "menFile(17)")->trigger();
        frmLogon *logon = m->logonWindow();
        QVERIFY(logon);
        QVERIFY(logon->isVisible());
        QVERIFY(logon->isWindow());
        QVERIFY(!logon->parentWidget());
        QVERIFY(m->isVisible());
        QCOMPARE(app().windows().instanceOf("frmRoom"), room);
        // A second Logout raises the same login window.
        item(*m, "menFile(17)")->trigger();
        QCOMPARE(m->logonWindow(), logon);

        QCOMPARE(logon->palette().color(QPalette::Window), m->skin()->backColor());

        // A successful login to another company as another user.
        const QString other = env->makeReadyCompany("Seaside Inn", "Seaside.mdb");
        {
            Connection c(other, env->dir());
            QVERIFY(c.open());
            QString why;
            QVERIFY2(createLogUserTable(c, &why), qPrintable(why));
            QCOMPARE(c.exec("insert into loguser(uid,pwd,urights,mrights) values (?,?,?,?)",
                            {"ANITA", "secret", " 01", " 30 31"}),
                     1);
        }
        auto *companies = logon->findChild<QComboBox *>("cboDSNList");
        QVERIFY(companies);
        QTRY_COMPARE(companies->count(), 2);
        companies->setCurrentIndex(companies->findText("Seaside Inn"));
        logon->findChild<QLineEdit *>("txtUID")->setText("ANITA");
        logon->findChild<QLineEdit *>("txtPWD")->setText("secret");
        QTest::mouseClick(logon->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
        QVERIFY2(env->dialogs.shown.isEmpty(), qPrintable(env->dialogs.messages().join("; ")));
        QTRY_VERIFY(!m->logonWindow());
        QCOMPARE(m->findChild<QLabel *>("Panel5")->text(), QString("Seaside Inn"));
        QCOMPARE(m->findChild<QLabel *>("Panel6")->text(), QString("User : ANITA"));
        QStringList got = enabledRestricted(*m);
        got.sort();
        QCOMPARE(got, (QStringList{"menRep(0)", "menRep(1)"}));
        QVERIFY(app().gConn && app().gConn != firstConn);
        QCOMPARE(app().gConnStr, QString("DSN=Seaside.mdb"));
        QVERIFY(app().gConn->isOpen());
        QTRY_VERIFY(!app().windows().instanceOf("frmRoom"));
        QCOMPARE(DummyWindow::closed.value("frmRoom"), 1);
        // The load does not run again.
        QCOMPARE(DummyWindow::created.value("frmRoom"), 1);
    }

    // Logs in again through Logout as the login window's user would.
    void loginThroughLogout(frmMenu &m, const QString &uid, const QString &pwd)
    {
        item(m, "menFile(17)")->trigger();
        frmLogon *logon = m.logonWindow();
        QVERIFY(logon);
        auto *companies = logon->findChild<QComboBox *>("cboDSNList");
        QTRY_VERIFY(companies->count() > 0);
        logon->findChild<QLineEdit *>("txtUID")->setText(uid);
        logon->findChild<QLineEdit *>("txtPWD")->setText(pwd);
        QTest::mouseClick(logon->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
        QVERIFY2(env->dialogs.shown.isEmpty(), qPrintable(env->dialogs.messages().join("; ")));
        QTRY_VERIFY(!m.logonWindow());
    }

    // A new login gives the working windows still open the new user's
    // button rights: a clerk does not keep the super user's Delete, and a
    // super user after the clerk gets every button back. A button the
    // window disabled itself, and a window that never took the rights,
    // stay as they are.
    void newLoginAppliesTheNewUsersButtonRights()
    {
        app().windows().registerWindow("frmRoom", [] { return new RightsWindow("frmRoom"); });
        auto m = start(" SU", " SU");
        QString why;
        QVERIFY2(createLogUserTable(*app().gConn, &why), qPrintable(why));
        QCOMPARE(app().gConn->exec("insert into loguser(uid,pwd,urights,mrights) values (?,?,?,?)",
                                   {"CLERK", "c1", " 01 02", " SU"}),
                 1);
        QCOMPARE(app().gConn->exec("insert into loguser(uid,pwd,urights,mrights) values (?,?,?,?)",
                                   {"BOSS", "b1", " SU", " SU"}),
                 1);
        item(*m, "menFile(2)")->trigger();
        item(*m, "menFile(3)")->trigger();  // a window without the rights
        auto *room = dynamic_cast<RightsWindow *>(app().windows().instanceOf("frmRoom"));
        QVERIFY(room);
        const QStringList all = {"cmdAdd", "cmdEdit", "cmdDelete", "cmdRefresh", "cmdSearch"};
        QCOMPARE(room->enabledButtons(), all);

        loginThroughLogout(*m, "CLERK", "c1");
        QCOMPARE(app().gUserId, QString("CLERK"));
        QCOMPARE(room->enabledButtons(), (QStringList{"cmdAdd", "cmdEdit"}));
        QCOMPARE(app().windows().instanceOf("frmRoom"), room);

        loginThroughLogout(*m, "BOSS", "b1");
        QCOMPARE(room->enabledButtons(), all);
        QVERIFY(!room->findChild<QPushButton *>("cmdPrint")->isEnabled());
        QVERIFY(app().windows().instanceOf("frmAcHead")->isEnabled());
    }

    // A login into the same company keeps the working windows and the one
    // connection they work on (a second connection to the database would
    // lock theirs out). A login into another company stops when a window
    // refuses to close: the running login, its connection and the window
    // stay as they were, and the login window stays open.
    void reloginKeepsOrStops()
    {
        auto m = start(" SU", " SU");
        QString why;
        QVERIFY2(createLogUserTable(*app().gConn, &why), qPrintable(why));
        QCOMPARE(app().gConn->exec("insert into loguser(uid,pwd,urights,mrights) values (?,?,?,?)",
                                   {"CLERK", "c1", " 01 02", " 02"}),
                 1);
        item(*m, "menFile(2)")->trigger();
        QWidget *room = app().windows().instanceOf("frmRoom");
        QVERIFY(room);
        const std::shared_ptr<Connection> first = app().gConn;

        loginThroughLogout(*m, "CLERK", "c1");
        QCOMPARE(app().gUserId, QString("CLERK"));
        QCOMPARE(app().gConn, first);
        QCOMPARE(app().windows().instanceOf("frmRoom"), room);
        QCOMPARE(DummyWindow::closed.value("frmRoom"), 0);

        const QString other = env->makeReadyCompany("Seaside Inn", "Seaside.mdb");
        {
            Connection c(other, env->dir());
            QVERIFY(c.open());
            QVERIFY2(createLogUserTable(c, &why), qPrintable(why));
            QCOMPARE(c.exec("insert into loguser(uid,pwd,urights,mrights) values ('ANITA','secret',' SU',' SU')"), 1);
        }
        DummyWindow::refuseClose.insert("frmRoom");
        item(*m, "menFile(17)")->trigger();
        frmLogon *logon = m->logonWindow();
        QVERIFY(logon);
        auto *companies = logon->findChild<QComboBox *>("cboDSNList");
        QTRY_COMPARE(companies->count(), 2);
        companies->setCurrentIndex(companies->findText("Seaside Inn"));
        logon->findChild<QLineEdit *>("txtUID")->setText("ANITA");
        logon->findChild<QLineEdit *>("txtPWD")->setText("secret");
        QTest::mouseClick(logon->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
        QCOMPARE(m->logonWindow(), logon);
        QVERIFY(logon->isVisible());
        QCOMPARE(app().gConn, first);
        QCOMPARE(app().gCompanyName, QString("Velmar Hotel"));
        QCOMPARE(app().gUserId, QString("CLERK"));
        QCOMPARE(app().windows().instanceOf("frmRoom"), room);

        // Once the window lets go, the same OK logs in elsewhere.
        DummyWindow::refuseClose.clear();
        QTest::mouseClick(logon->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
        QTRY_VERIFY(!m->logonWindow());
        QCOMPARE(app().gCompanyName, QString("Seaside Inn"));
        QVERIFY(app().gConn != first);
        QTRY_VERIFY(!app().windows().instanceOf("frmRoom"));
        QVERIFY2(env->dialogs.shown.isEmpty(), qPrintable(env->dialogs.messages().join("; ")));
    }

    // The main window is maximised at its first showing only; a later
    // login finds it as the user left it.
    void maximisedOnlyAtFirstShowing()
    {
        auto m = start(" SU", " SU");
        QVERIFY(m->isMaximized());
        m->showNormal();
        m->setGeometry(40, 50, 700, 500);
        QTRY_VERIFY(!m->isMaximized());
        const QRect before = m->geometry();
        m->showAfterLogin();  // what the login calls after a new login
        QVERIFY(!m->isMaximized());
        QCOMPARE(m->geometry(), before);
        QVERIFY(m->isVisible());
        m->showMinimized();
        m->showAfterLogin();
        QVERIFY(!m->isMinimized());
        QVERIFY(!m->isMaximized());
    }

    // Separators are bare lines: no caption for a style to draw beside
    // the line.
    void separatorsWithoutText()
    {
        auto m = start(" SU", " SU");
        int separators = 0;
        for (const auto *items : {&m->fileItems(), &m->houseKeepingItems(), &m->reportItems(),
                                  &m->optionalReportItems(), &m->windowItems()})
            for (QAction *a : *items)
                if (a->isSeparator()) {
                    ++separators;
                    QCOMPARE(a->text(), QString());
                }
        QCOMPARE(separators, 4);
        QVERIFY(m->fileItems().at(6)->isSeparator() && m->fileItems().at(15)->isSeparator());
        QVERIFY(m->reportItems().at(9)->isSeparator() && m->optionalReportItems().at(9)->isSeparator());
    }

    // Status bar: date from the application's clock, company, user.
    void statusBar()
    {
        auto m = start(" SU", " SU");
        QCOMPARE(m->findChild<QLabel *>("Panel4")->text(), QString("05/03/2024"));
        // Offscreen the keyboard lights cannot be read: the panels are
        // blank, never shown lit.
        QCOMPARE(m->findChild<QLabel *>("Panel2")->text(), QString());
        QCOMPARE(m->findChild<QLabel *>("Panel3")->text(), QString());
        QVERIFY(!m->findChild<QLabel *>("Panel2")->isEnabled());
        QVERIFY(!m->findChild<QLabel *>("Panel3")->isEnabled());
        QCOMPARE(m->statusBar()->findChildren<QLabel *>().size(), 6);
    }

    // Caption: the title and the build's version numbers.
    void versionCaption_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("caption");
        QTest::newRow("1.0.116") << "1.0.116" << "Velmar ( v1.0.116 )";
        QTest::newRow("10.20.3") << "10.20.3" << "Velmar ( v10.20.3 )";
    }
    void versionCaption()
    {
        QFETCH(QString, version);
        QFETCH(QString, caption);
        const QString before = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(version);
        auto m = start(" SU", " SU");
        QCoreApplication::setApplicationVersion(before);
        QCOMPARE(m->windowTitle(), caption);
    }

    // The load: the skin named in the settings; the shared result sets; the
    // information window when "Info" asks for it.
    void info_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("opens");
        QTest::newRow("1") << true << "1" << true;
        QTest::newRow("2") << true << "2" << true;
        QTest::newRow("0") << true << "0" << false;
        QTest::newRow("-1") << true << "-1" << false;
        QTest::newRow("empty") << true << "" << false;
        QTest::newRow("text") << true << "Yes" << false;
        QTest::newRow("absent") << false << "" << false;
    }
    void info()
    {
        QFETCH(bool, set);
        QFETCH(QString, value);
        QFETCH(bool, opens);
        if (set)
            env->writeIni("Options", "Info", value);
        auto m = start(" SU", " SU");
        QCOMPARE(app().windows().instanceOf("frmInfo") != nullptr, opens);
        if (opens)
            QVERIFY(app().windows().instanceOf("frmInfo")->isVisible());
        QVERIFY(env->dialogs.shown.isEmpty());
    }
    void infoNotBuilt()
    {
        app().windows().unregister("frmInfo");
        env->writeIni("Options", "Info", "1");
        auto m = start(" SU", " SU");
        QVERIFY(m->isVisible());
        QVERIFY(env->dialogs.shown.isEmpty());
        QCOMPARE(m->workspace()->subWindowList().size(), 0);
    }

    // A skin that cannot be loaded is reported under the application's
    // title; the load goes on and the window starts without it.
    void skinFailure_data()
    {
        QTest::addColumn<QString>("setting");  // "" = no key
        QTest::addColumn<QString>("fileText"); // "" = no file
        QTest::newRow("no key") << "" << "";
        QTest::newRow("missing file") << "Missing.skn" << "";
        QTest::newRow("malformed file") << "Broken.skn" << "this is no skin\n";
    }
    void skinFailure()
    {
        QFETCH(QString, setting);
        QFETCH(QString, fileText);
        env->writeIni("Skin", "Skin", setting.isEmpty() ? QString() : env->path(setting));
        if (!fileText.isEmpty()) {
            QFile f(env->path(setting));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(fileText.toUtf8());
        }
        env->writeIni("Options", "Info", "1");
        auto m = start(" SU", " SU");
        QCOMPARE(env->dialogs.shown.size(), 1);
        const ShownBox box = env->dialogs.shown.first();
        QCOMPARE(box.title, QString("Velmar"));
        QCOMPARE(box.style, 0);
        QVERIFY2(QRegularExpression("^-?\\d+  \\S").match(box.text).hasMatch(), qPrintable(box.text));
        QVERIFY(!m->skin()->isLoaded());
        // The later steps ran.
        QVERIFY(app().windows().instanceOf("frmInfo"));
        QVERIFY(item(*m, "menFile(0)")->isEnabled());
    }

    // The banner takes the skin's colours at activation.
    void bannerColours()
    {
        auto m = start(" SU", " SU");
        QWidget *banner = m->findChild<QWidget *>("Picture1");
        QCOMPARE(banner->palette().color(QPalette::Window), QColor("#204060"));
        QCOMPARE(banner->palette().color(QPalette::WindowText), QColor("#F0E0A0"));
        QCOMPARE(app().skin.get(), m->skin());
        // The styling at load gives the banner label the skin's text colour.
        QCOMPARE(m->findChild<QLabel *>("Label1")->palette().color(QPalette::WindowText), QColor("#F0E0A0"));
    }

    // The main window's skin is the context's while the window lives; when
    // it goes, the context takes its own skin back (none loaded), so a
    // window styled afterwards is left as it is and reads no skin that is gone.
    void skinGoesWithMainWindow()
    {
        auto m = start(" SU", " SU");
        const Skin *mainSkin = m->skin();
        QVERIFY(mainSkin->isLoaded());
        m.reset();
        QVERIFY(app().skin.get() != mainSkin);
        QVERIFY(!app().skin->isLoaded());
        QWidget later;
        const QColor before = later.palette().color(QPalette::Window);
        StyleForm(&later);
        QCOMPARE(later.palette().color(QPalette::Window), before);
    }

    // Closing the main window closes the children (their own closing steps
    // run), then the connection.
    void closeMainWindow()
    {
        auto m = start(" SU", " SU");
        item(*m, "menFile(2)")->trigger();
        item(*m, "menRep(3)")->trigger();
        QVERIFY(app().gConn);
        QVERIFY(m->close());
        QCOMPARE(DummyWindow::closed.value("frmRoom"), 1);
        QCOMPARE(DummyWindow::closed.value("frmDailyCheckin"), 1);
        QVERIFY(!app().gConn);
        QCOMPARE(env->endRequests, 1);
    }

    // A child that refuses to close keeps everything open.
    void closeRefusedByChild()
    {
        auto m = start(" SU", " SU");
        item(*m, "menFile(2)")->trigger();
        item(*m, "menFile(3)")->trigger();
        DummyWindow::refuseClose.insert("frmAcHead");
        QVERIFY(!m->close());
        QVERIFY(m->isVisible());
        QVERIFY(app().windows().instanceOf("frmAcHead"));
        QVERIFY(app().gConn && app().gConn->isOpen());
        QCOMPARE(env->endRequests, 0);
    }

    // Exit ends at once: no child's closing steps, nothing closed.
    void exitAtOnce()
    {
        auto m = start(" 01", " 02");
        item(*m, "menFile(2)")->trigger();
        QVERIFY(item(*m, "menFile(16)")->isEnabled());
        item(*m, "menFile(16)")->trigger();
        QCOMPARE(env->endRequests, 1);
        QCOMPARE(DummyWindow::closed.value("frmRoom"), 0);
        QVERIFY(app().gConn && app().gConn->isOpen());
    }

    // The Window menu arranges the children and lists them.
    void windowMenu()
    {
        auto m = start(" SU", " SU");
        m->resize(1000, 700);
        item(*m, "menFile(2)")->trigger();
        item(*m, "menFile(3)")->trigger();
        item(*m, "menFile(4)")->trigger();
        const QRect area = m->workspace()->viewport()->rect();
        item(*m, "menWin(1)")->trigger();  // horizontal: stacked, full width
        for (QMdiSubWindow *s : m->workspace()->subWindowList()) {
            QCOMPARE(s->width(), area.width());
            QCOMPARE(s->height(), area.height() / 3);
        }
        item(*m, "menWin(2)")->trigger();  // vertical: side by side, full height
        QSet<int> lefts;
        for (QMdiSubWindow *s : m->workspace()->subWindowList()) {
            QCOMPARE(s->height(), area.height());
            lefts << s->x();
        }
        QCOMPARE(lefts.size(), 3);
        item(*m, "menWin(0)")->trigger();

        QMenu *menu = m->findChild<QMenu *>("frmWindTop");
        emit menu->aboutToShow();
        QStringList listed;
        QAction *roomEntry = nullptr;
        for (QAction *a : menu->actions())
            if (a->objectName().startsWith("windowList(")) {
                listed << a->text();
                if (a->text().endsWith("frmRoom"))
                    roomEntry = a;
                if (a->text().endsWith("frmCustomer"))
                    QVERIFY(a->isChecked());
            }
        QCOMPARE(listed, (QStringList{"&1 frmRoom", "&2 frmAcHead", "&3 frmCustomer"}));
        QVERIFY(roomEntry);
        roomEntry->trigger();
        QCOMPARE(m->workspace()->activeSubWindow()->widget()->objectName(), QString("frmRoom"));
    }

    // The main window after login, rendered: menus, banner and status bar.
    void screenshot()
    {
        auto m = start(" SU", " SU");
        m->showNormal();
        m->resize(1024, 700);
        item(*m, "menFile(2)")->trigger();
        QCoreApplication::processEvents();
        const QString file = env->path("frmMenu.png");
        QVERIFY(m->grab().save(file));
        QImage shot(file);
        QVERIFY(!shot.isNull());
        // A copy for a person to look at, when asked for.
        if (qEnvironmentVariableIsSet("VELMAR_SCREENSHOT"))
            shot.save(qEnvironmentVariable("VELMAR_SCREENSHOT"));
        QCOMPARE(shot.size(), m->size() * shot.devicePixelRatio());

        auto distinct = [&shot](const QRect &r) {
            QSet<QRgb> colours;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    colours.insert(shot.pixel(x, y));
            return colours.size();
        };
        QVERIFY(distinct(shot.rect()) > 20);
        // The menu bar shows its captions, the status bar its panels.
        const QRect menuBar = m->menuBar()->geometry();
        QVERIFY(distinct(menuBar) > 3);
        QVERIFY(distinct(m->statusBar()->geometry()) > 3);
        QVERIFY(distinct(m->findChild<QWidget *>("Picture1")->geometry().translated(
                    m->centralWidget()->pos())) > 3);
        QCOMPARE(m->menuBar()->actions().size(), 5);
        QCOMPARE(m->menuBar()->actions().at(0)->text(), QString("&File"));
    }
};

QTEST_MAIN(tst_frmMenu)
#include "tst_frmMenu.moc"
