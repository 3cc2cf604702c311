#include "shell/frmMenu.h"

#include "clock/Clock.h"
#include "convert/Convert.h"
#include "db/Connection.h"
#include "desktop/KeyboardLights.h"
#include "dialogs/Dialogs.h"
#include "shell/AppContext.h"
#include "shell/ChildWindow.h"
#include "shell/MenuRights.h"
#include "shell/SharedProcs.h"
#include "shell/WindowRegistry.h"
#include "shell/WorkingWindow.h"
#include "shell/frmLogon.h"
#include "skin/Skin.h"
#include "ui/KeyPreview.h"
#include "ui/Twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>
#include <exception>

namespace {

// One menu item as the menus list it: caption, shortcut, the window (or
// action) it opens, and whether it is shown from the start.
struct ItemDef {
    const char *caption;
    const char *shortcut;
    const char *target;
    bool shown = true;
};

const char *const kSeparator = "-";
const char *const kExit = "Exit";
const char *const kLogout = "Logout";
const char *const kCollectCalls = "CollectCalls";
const char *const kCollectRestaurantBills = "CollectRestaurantBills";
const char *const kCascade = "Cascade";
const char *const kTileHorizontal = "TileHorizontal";
const char *const kTileVertical = "TileVertical";

const ItemDef kFileItems[] = {
    {"&Company Master", "", "frmCompany"},
    {"Room Group", "", "frmRoomG"},
    {"&Room Master", "", "frmRoom"},
    {"&Account Head", "", "frmAcHead"},
    {"&Debtors Master", "", "frmCustomer"},
    {"Guest Details", "", "frmGuest"},
    {"-", "", kSeparator},
    {"Advance Booking Entry", "", "frmABook"},
    {"Check-In Entry", "Ctrl+I", "frmCheckIn"},
    {"Transaction Entries (Item Wise)", "Ctrl+U", "frmLaundry"},
    {"Transection Entries", "Ctrl+T", "frmTrans"},
    {"Check-Out", "Ctrl+O", "frmCheckOut"},
    {"Check-In Entry (Booking)", "", "frmCheckInAdv"},
    {"Receipt Entry", "Ctrl+R", "frmRcpt"},
    {"Receipt Entry", "", "frmRcpt1"},
    {"-", "", kSeparator},
    {"E&xit", "Ctrl+X", kExit},
    {"&Logout", "Ctrl+L", kLogout},
};

const ItemDef kHKItems[] = {
    {"&Change Colour", "", "frmColor"},
    {"&User Master", "", "frmUser"},
    {"&System Parameter", "", "frmSyspara"},
    {"&Bill Designer", "", "frmDesg"},
    {"Undo Check-Out", "", "frmUndo"},
    {"Collect Sonrik Data", "F4", kCollectCalls, false},
    {"Collect Korvo Data", "F5", kCollectRestaurantBills},
    {"Directory Inquiry", "F6", "frmDirInq"},
    {"Tariff Change", "", "frmTrChange"},
    {"Modify Bill", "", "frmModifyBill"},
    {"Export to Pellan", "", "frmExportPellan", false},
    {"Export to Tally", "", "frmExportTally", false},
};

const ItemDef kRepItems[] = {
    {"&Daily Cash Report", "", "frmDailyCashReport"},
    {"Daily Income Report", "", "frmDailyReport"},
    {"Daily Transaction Report", "", "frmDailyTransReport"},
    {"Daily Check-In Report", "", "frmDailyCheckin"},
    {"Daily Check-Out Report", "", "frmDailyCheckOut"},
    {"Room wise Bills", "", "frmRoomRep"},
    {"Debtor wise Bills", "", "frmDebtorRep"},
    {"Guest Register", "", "frmGuestRegister"},
    {"Daily Receipt Report", "", "frmDailyRcptReport"},
    {"-", "", kSeparator},
    {"Room wise Income Summary", "", "frmRoomIncome"},
    {"Debtor wise Bill Summary", "", "frmDebtorSum"},
    {"Date wise Income Summary", "", "frmDailyIncome"},
    {"Room Status", "", "frmRoomStatus"},
    {"Daily Flash Report", "Ctrl+F", "frmDailyFlash"},
    {"Advance Booking Report", "", "frmABookRep"},
    {"Daily Cash Summary", "", "frmDailyCashSm"},
    {"FORM III (Tax Register)", "", "frmTaxRegister"},
    {"Outstanding Bills", "", "frmOutRep"},
};

const ItemDef kRep1Items[] = {
    {"Reg. Transections", "", "frmRegRep"},
    {"Day wise Summary", "", "frmDayIncome"},
    {"Day wise Chart", "", "frmDayChart"},
    {"Print Old Modified Bill", "", "chkModifyBill"},
    {"Daily Cash Report (With Modify)", "", "frmDailyCashReportWithModify"},
    {"Daily Print Report", "", "frmPrintReport"},
    {"Invoice Print Summary", "", "frmInvRep"},
    {"Daily Status", "", "frmDailyCheckReport"},
    {"Laundry Report", "", "frmLaundryReport"},
    {"-", "", kSeparator},
    {"Discount Report", "", "frmDiscRep"},
};

const ItemDef kWinItems[] = {
    {"&Casacade", "", kCascade},
    {"&Tile Horizontal", "", kTileHorizontal},
    {"&Tile Vertical", "", kTileVertical},
    {"&Information Window", "", "frmInfo"},
    {"&About", "", "frmAbout"},
};

// House Keeping items shown only while "ShowMenu" is "Yes".
const int kShowMenuItems[] = {4, 8, 9};
// House Keeping items that open only for a user with " SU" in the user rights.
const int kSystemParameterItem = 2;
const int kUndoItem = 4;
// File items that are never restricted.
const int kExitItem = 16;
const int kLogoutItem = 17;

const QString kSuperUser = QStringLiteral(" SU");

// Windows the load opens and the menus address by name.
const QString kInfoWindow = QStringLiteral("frmInfo");

// Error numbers the load reports for a skin that cannot be loaded: the named
// file is not there, or it is there but cannot be read as a skin.
const int kFileNotFound = 53;
const int kFileAccessError = 75;
// Any other failure of a load step.
const int kStepFailed = 5;

bool isSeparatorTarget(const QString &target) { return target == QLatin1String(kSeparator); }

} // namespace

frmMenu::frmMenu(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMenu"));
    buildWindow();
    buildMenus();
    app().windows().setWorkspace(mdiArea);
}

frmMenu::~frmMenu()
{
    if (app().windows().workspace() == mdiArea)
        app().windows().setWorkspace(nullptr);
    if (m_logon)
        delete m_logon.data();
    // The children go with the window; the skin component must outlive them.
    delete mdiArea;
    mdiArea = nullptr;
    if (app().skin.get() == m_skin.get())
        app().skin.use(nullptr);
}

QString frmMenu::appTitle() { return QStringLiteral("Velmar"); }

QString frmMenu::versionCaption()
{
    // The build's version numbers, each written as a plain integer.
    const QStringList parts = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
    int numbers[3] = {0, 0, 0};
    for (int i = 0; i < 3 && i < parts.size(); ++i)
        numbers[i] = parts.at(i).trimmed().toInt();
    return appTitle() + QStringLiteral(" ( v%1.%2.%3 )").arg(numbers[0]).arg(numbers[1]).arg(numbers[2]);
}

QString frmMenu::menuNumber(int count)
{
    return QStringLiteral("%1").arg(count, 2, 10, QLatin1Char('0'));
}

WindowRight WindowRightOf(const QString &windowName)
{
    // The running count of the activation: File from 0 (Exit and Logout are
    // never restricted), House Keeping after File's highest index,
    // Reports after House Keeping's.
    const int fileItems = int(std::size(kFileItems));
    const int hkBase = fileItems;
    const int repBase = fileItems - 1 + int(std::size(kHKItems)) - 1 + 2;
    auto right = [](const ItemDef &d, int number, bool superUserOnly) {
        return WindowRight{frmMenu::menuNumber(number), superUserOnly,
                           QString::fromUtf8(d.caption).remove(QLatin1Char('&'))};
    };
    for (int i = 0; i < fileItems; ++i)
        if (i != kExitItem && i != kLogoutItem && windowName == QLatin1String(kFileItems[i].target))
            return right(kFileItems[i], i, false);
    for (int i = 0; i < int(std::size(kHKItems)); ++i)
        if (windowName == QLatin1String(kHKItems[i].target))
            return right(kHKItems[i], hkBase + i, i == kSystemParameterItem || i == kUndoItem);
    for (int i = 0; i < int(std::size(kRepItems)); ++i)
        if (windowName == QLatin1String(kRepItems[i].target))
            return right(kRepItems[i], repBase + i, false);
    return {};
}

void frmMenu::buildWindow()
{
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The banner strip: 495 twips high, the label across its whole width so
    // the caption stays centred as the window resizes.
    Picture1 = new QWidget(central);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFixedHeight(twipsToPixels(495));
    Picture1->setAutoFillBackground(true);
    auto *strip = new QHBoxLayout(Picture1);
    strip->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(QStringLiteral("VELMar (Hotel Management System)"), Picture1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont banner(QStringLiteral("Verdana"));
    banner.setPointSizeF(20.25);
    Label1->setFont(banner);
    QPalette bannerPalette = Label1->palette();
    bannerPalette.setColor(QPalette::WindowText, QColor(0xFF, 0x80, 0x00));  // &H000080FF&
    Label1->setPalette(bannerPalette);
    strip->addWidget(Label1);
    column->addWidget(Picture1);

    mdiArea = new QMdiArea(central);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    arrangeWorkspace(mdiArea);
    column->addWidget(mdiArea, 1);
    setCentralWidget(central);

    // Status bar: credit, CAPS, NUM, date, company, user.
    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(bar);
    auto makePanel = [bar](const QString &name, const QString &text, int stretch) {
        auto *panel = new QLabel(text, bar);
        panel->setObjectName(name);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setContentsMargins(4, 0, 4, 0);
        bar->addPermanentWidget(panel, stretch);
        return panel;
    };
    panelCredit = makePanel(QStringLiteral("Panel1"), QStringLiteral("Hotel front office"), 2);
    panelCaps = makePanel(QStringLiteral("Panel2"), QStringLiteral("CAPS"), 0);
    panelNum = makePanel(QStringLiteral("Panel3"), QStringLiteral("NUM"), 0);
    panelDate = makePanel(QStringLiteral("Panel4"), QString(), 0);
    panelCompany = makePanel(QStringLiteral("Panel5"), QString(), 3);
    panelUser = makePanel(QStringLiteral("Panel6"), QString(), 1);
    // CAPS and NUM follow the lock keys pressed in any window.
    auto *keys = new KeyPreview(this);
    keys->setEnterMovesFocus(false);
    keys->onAnyRelease([this](QKeyEvent *event) {
        if (event->key() == Qt::Key_CapsLock || event->key() == Qt::Key_NumLock)
            updateKeyPanels();
    });
}

void frmMenu::buildMenus()
{
    auto build = [this](QMenu *menu, const char *arrayName, const ItemDef *defs, int count,
                        QList<QAction *> &items, QStringList &targets, void (frmMenu::*click)(int)) {
        for (int i = 0; i < count; ++i) {
            const ItemDef &d = defs[i];
            // A separator is a line without text: styles draw a separator's
            // text beside its line.
            const bool separator = isSeparatorTarget(QLatin1String(d.target));
            auto *action = new QAction(separator ? QString() : QString::fromUtf8(d.caption), this);
            action->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(arrayName)).arg(i));
            action->setSeparator(separator);
            if (*d.shortcut)
                action->setShortcut(QKeySequence(QString::fromLatin1(d.shortcut)));
            action->setVisible(d.shown);
            connect(action, &QAction::triggered, this, [this, click, i] { (this->*click)(i); });
            menu->addAction(action);
            items << action;
            targets << QString::fromLatin1(d.target);
        }
    };
    menFileTop = menuBar()->addMenu(QStringLiteral("&File"));
    menFileTop->setObjectName(QStringLiteral("menFileTop"));
    build(menFileTop, "menFile", kFileItems, int(std::size(kFileItems)), menFile, fileTargets, &frmMenu::menFile_Click);
    menHKTop = menuBar()->addMenu(QStringLiteral("&House Keeping"));
    menHKTop->setObjectName(QStringLiteral("menHKTop"));
    build(menHKTop, "menHK", kHKItems, int(std::size(kHKItems)), menHK, hkTargets, &frmMenu::menHK_Click);
    menRepTop = menuBar()->addMenu(QStringLiteral("&Reports"));
    menRepTop->setObjectName(QStringLiteral("menRepTop"));
    build(menRepTop, "menRep", kRepItems, int(std::size(kRepItems)), menRep, repTargets, &frmMenu::menRep_Click);
    menRep1Top = menuBar()->addMenu(QStringLiteral("&Optional Report"));
    menRep1Top->setObjectName(QStringLiteral("menRep1Top"));
    build(menRep1Top, "menRep1", kRep1Items, int(std::size(kRep1Items)), menRep1, rep1Targets,
          &frmMenu::menRep1_Click);
    frmWindTop = menuBar()->addMenu(QStringLiteral("&Window"));
    frmWindTop->setObjectName(QStringLiteral("frmWindTop"));
    build(frmWindTop, "menWin", kWinItems, int(std::size(kWinItems)), menWin, winTargets, &frmMenu::menWin_Click);
    connect(frmWindTop, &QMenu::aboutToShow, this, &frmMenu::fillWindowList);
}

void frmMenu::showAfterLogin()
{
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
        // Maximised at its first showing only: a later login finds the
        // window as the user left it and only activates it. As large as the
        // screen before, where no window manager maximises it.
        if (const QScreen *s = screen())
            resize(s->availableGeometry().size());
        showMaximized();
    } else {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
    }
    raise();
    activateWindow();
    // The working windows still open (a login into the same company) took
    // the earlier user's rights and modes at their load: they follow the
    // user who logged in now.
    WorkingWindows::followLogin(mdiArea);
    // Offscreen and some window managers activate later, or not at all
    // when the window is active already: apply the activation steps now.
    applyActivation();
}

void frmMenu::showLoadError(int number, const QString &description)
{
    app().dialogs->msgBox(QStringLiteral("%1  %2").arg(number).arg(description), Msg::OkOnly, appTitle());
}

void frmMenu::loadStep(const std::function<void()> &step)
{
    try {
        step();
    } catch (const std::exception &e) {
        showLoadError(kStepFailed, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        showLoadError(kStepFailed, QStringLiteral("Unexpected error"));
    }
}

void frmMenu::Form_Load()
{
    // 1. Caption with the build's version.
    loadStep([this] { setWindowTitle(versionCaption()); });

    // 2. The skin component and the skin named in the settings.
    m_skin = std::make_unique<Skin>();
    app().skin.use(m_skin.get());
    loadStep([this] {
        QString path = ReadIni(QStringLiteral("Skin"), QStringLiteral("Skin"));
        if (!path.isEmpty() && QFileInfo(path).isRelative())
            path = app().programFile(path);
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            showLoadError(kFileNotFound, path.isEmpty() ? QStringLiteral("No skin file is set")
                                                        : QStringLiteral("Skin file not found: ") + path);
            return;
        }
        if (!m_skin->load(path)) {
            const QString error = m_skin->errorText();
            showLoadError(kFileAccessError, error.isEmpty() ? QStringLiteral("Cannot load skin ") + path : error);
        }
    });

    // 3. Skin the main window itself.
    loadStep([this] { m_skin->applySkin(this); });

    // 4. Styling.
    loadStep([this] { StyleForm(this); });

    // 5. The information window at start, when the settings ask for it.
    loadStep([] {
        if (app().options.info && app().windows().hasWindow(kInfoWindow))
            app().windows().open(kInfoWindow);
    });
}

void frmMenu::applyActivation()
{
    WindowRegistry &registry = app().windows();

    // 1. Menu rights: one running count over File, House Keeping and
    // Reports, separators included. House Keeping starts after the highest
    // File index, Reports after the highest House Keeping index.
    const bool superMenus = HasMenuRight(kSuperUser);
    auto applyRights = [&](const QList<QAction *> &items, const QStringList &targets, int first, int last,
                           int base) {
        for (int i = first; i <= last && i < items.size(); ++i) {
            if (isSeparatorTarget(targets.at(i)))
                continue;
            const bool allowed = superMenus || HasMenuRight(menuNumber(base + i));
            // An item whose window is not part of this build stays disabled.
            items.at(i)->setEnabled(allowed && registry.isRegistered(targets.at(i)));
        }
    };
    const int hkBase = int(menFile.size() - 1) + 1;
    const int repBase = int(menFile.size() - 1) + int(menHK.size() - 1) + 2;
    applyRights(menFile, fileTargets, 0, 15, 0);
    applyRights(menHK, hkTargets, 0, int(menHK.size()) - 1, hkBase);
    applyRights(menRep, repTargets, 0, int(menRep.size()) - 1, repBase);

    // Never restricted: Exit, Logout, Optional Report and Window items (the
    // latter only once their window exists).
    menFile.at(kExitItem)->setEnabled(true);
    menFile.at(kLogoutItem)->setEnabled(true);
    for (int i = 0; i < menRep1.size(); ++i)
        if (!isSeparatorTarget(rep1Targets.at(i)))
            menRep1.at(i)->setEnabled(registry.isRegistered(rep1Targets.at(i)));
    for (int i = 0; i < menWin.size(); ++i) {
        const QString &t = winTargets.at(i);
        const bool arrange = t == QLatin1String(kCascade) || t == QLatin1String(kTileHorizontal)
                             || t == QLatin1String(kTileVertical);
        menWin.at(i)->setEnabled(arrange || registry.isRegistered(t));
    }

    // 2. The three items shown only for "ShowMenu" exactly "Yes".
    const bool showMenu = GetUserValue(QStringLiteral("Security"), QStringLiteral("ShowMenu")) == QLatin1String("Yes");
    for (int i : kShowMenuItems)
        menHK.at(i)->setVisible(showMenu);

    // 3. Company and user panels (and the date, which may have turned).
    panelCompany->setText(app().gCompanyName);
    panelUser->setText(QStringLiteral("User : ") + app().gUserId);
    panelDate->setText(app().today().toString(QStringLiteral("dd/MM/yyyy")));
    updateKeyPanels();

    // 4. Banner colours from the skin.
    if (m_skin && m_skin->isLoaded()) {
        QPalette pal = Picture1->palette();
        pal.setColor(QPalette::Window, m_skin->backColor());
        pal.setColor(QPalette::WindowText, m_skin->textColor());
        Picture1->setPalette(pal);
        // The banner keeps the text colour the styling gave it (re-polishing
        // under the skin's style sheet would bring back its designed colour).
        QPalette label = Label1->palette();
        label.setColor(QPalette::WindowText, m_skin->textColor());
        Label1->setPalette(label);
    }
}

void frmMenu::updateKeyPanels()
{
    // A light that is off shows its caption greyed; where the display
    // server cannot tell (offscreen, Wayland) both panels stay blank.
    const KeyboardLights lights = readKeyboardLights(QGuiApplication::platformName());
    panelCaps->setText(lights.known ? QStringLiteral("CAPS") : QString());
    panelNum->setText(lights.known ? QStringLiteral("NUM") : QString());
    panelCaps->setEnabled(lights.caps);
    panelNum->setEnabled(lights.num);
}

void frmMenu::openWindow(const QString &name) { app().windows().open(name); }

void frmMenu::menFile_Click(int index)
{
    if (index < 0 || index >= fileTargets.size())
        return;
    const QString &target = fileTargets.at(index);
    if (index == kExitItem) {
        // Ends at once: no closing steps of any window run.
        endApplication();
        return;
    }
    if (index == kLogoutItem) {
        logout();
        return;
    }
    if (!isSeparatorTarget(target))
        openWindow(target);
}

void frmMenu::menHK_Click(int index)
{
    if (index < 0 || index >= hkTargets.size())
        return;
    const QString &target = hkTargets.at(index);
    if (target == QLatin1String(kCollectRestaurantBills)) {
        collectRestaurantBills();
        return;
    }
    if (target == QLatin1String(kCollectCalls)) {
        collectCalls();
        return;
    }
    openWindow(target);
}

void frmMenu::menRep_Click(int index)
{
    if (index >= 0 && index < repTargets.size() && !isSeparatorTarget(repTargets.at(index)))
        openWindow(repTargets.at(index));
}

void frmMenu::menRep1_Click(int index)
{
    if (index >= 0 && index < rep1Targets.size() && !isSeparatorTarget(rep1Targets.at(index)))
        openWindow(rep1Targets.at(index));
}

void frmMenu::menWin_Click(int index)
{
    if (index < 0 || index >= winTargets.size())
        return;
    const QString &target = winTargets.at(index);
    if (target == QLatin1String(kCascade)) {
        mdiArea->cascadeSubWindows();
        return;
    }
    const bool horizontal = target == QLatin1String(kTileHorizontal);
    if (horizontal || target == QLatin1String(kTileVertical)) {
        // Horizontal: one above the other, each the full width; vertical:
        // side by side, each the full height.
        QList<QMdiSubWindow *> subs;
        for (QMdiSubWindow *sub : mdiArea->subWindowList(QMdiArea::CreationOrder))
            if (sub->isVisible() && !sub->isMinimized())
                subs << sub;
        if (subs.isEmpty())
            return;
        const QRect area = mdiArea->viewport()->rect();
        const int n = int(subs.size());
        for (int i = 0; i < n; ++i) {
            QMdiSubWindow *sub = subs.at(i);
            if (sub->isMaximized())
                sub->showNormal();
            if (horizontal) {
                const int h = area.height() / n;
                sub->setGeometry(0, i * h, area.width(), h);
            } else {
                const int w = area.width() / n;
                sub->setGeometry(i * w, 0, w, area.height());
            }
        }
        return;
    }
    openWindow(target);
}

void frmMenu::fillWindowList()
{
    // The Window menu lists the open child windows below its own items, the
    // active one checked.
    for (QAction *a : std::as_const(windowListActions)) {
        frmWindTop->removeAction(a);
        a->deleteLater();
    }
    windowListActions.clear();
    const auto subs = mdiArea->subWindowList(QMdiArea::CreationOrder);
    int number = 0;
    for (QMdiSubWindow *sub : subs) {
        if (!sub->isVisible())
            continue;
        if (windowListActions.isEmpty()) {
            auto *separator = new QAction(this);
            separator->setSeparator(true);
            frmWindTop->addAction(separator);
            windowListActions << separator;
        }
        ++number;
        auto *a = new QAction(QStringLiteral("&%1 %2").arg(number).arg(sub->windowTitle()), this);
        a->setObjectName(QStringLiteral("windowList(%1)").arg(number));
        a->setCheckable(true);
        a->setChecked(sub == mdiArea->activeSubWindow());
        QPointer<QMdiSubWindow> target(sub);
        connect(a, &QAction::triggered, this, [this, target] {
            if (target) {
                if (target->isMinimized())
                    target->showNormal();
                mdiArea->setActiveSubWindow(target);
            }
        });
        frmWindTop->addAction(a);
        windowListActions << a;
    }
}

void frmMenu::collectRestaurantBills()
{
    // Each configured restaurant database in turn; only a missing first key
    // is reported. Every run ends (with its own box) before the next key is read.
    const QStringList connections = ReadRestaurantConnections();
    for (int i = 0; i < connections.size(); ++i) {
        const QString &connection = connections.at(i);
        if (connection.isEmpty()) {
            if (i == 0)
                app().dialogs->msgBox(QStringLiteral("Cannot find Valid Korvo Connection String"), Msg::OkOnly);
            continue;
        }
        app().windows().run(QLatin1String(kCollectRestaurantBills), connection);
    }
}

void frmMenu::collectCalls()
{
    // The exchange database path as it is set, an empty one included.
    app().windows().run(QLatin1String(kCollectCalls), app().options.epabxFile);
}

void frmMenu::logout()
{
    // The login window again, on its own and modeless; the main window and
    // its children stay open and usable.
    if (!m_logon) {
        m_logon = new frmLogon(nullptr);
        m_logon->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_logon.data(), &frmLogon::loggedIn, this, &frmMenu::showAfterLogin);
    }
    if (m_skin)
        m_skin->applySkin(m_logon);
    m_logon->show();
    m_logon->raise();
    m_logon->activateWindow();
}

void frmMenu::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Activation of the main window as a top-level window; switching
    // between child windows does not change it. The steps only set states,
    // so running them again after a box closes is harmless.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_loaded)
        applyActivation();
}

void frmMenu::closeEvent(QCloseEvent *event)
{
    // Every child first, each with its own closing steps. A child that
    // refuses to close keeps the application open.
    mdiArea->closeAllSubWindows();
    if (!mdiArea->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    // Then the connection.
    AppContext &ctx = app();
    if (ctx.gConn) {
        ctx.gConn->close();
        ctx.gConn.reset();
    }
    if (m_logon)
        m_logon->close();
    event->accept();
    endApplication();
}

void frmMenu::endApplication()
{
    if (app().endApplication)
        app().endApplication();
    else
        QCoreApplication::exit(0);
}
