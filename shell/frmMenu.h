#pragma once
// The main window: the workspace that holds every working window as a
// modeless child, the five menus with their menu rights, the status bar and
// the application's one skin component.

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class Skin;
class frmLogon;

class frmMenu : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMenu(QWidget *parent = nullptr);
    ~frmMenu() override;

    // What the login calls after a successful login: the first call loads
    // the window, every call shows and activates it.
    void showAfterLogin();

    // The activation steps: menu rights, the ShowMenu items, the user
    // panels of the status bar, the banner colours.
    void applyActivation();

    // Two-digit menu number of a File, House Keeping or Reports item, by
    // its place in the running count ("00".."48").
    static QString menuNumber(int count);

    // The application's title (captions, box titles) and the caption the
    // load gives the window.
    static QString appTitle();
    static QString versionCaption();

    QMdiArea *workspace() const { return mdiArea; }
    Skin *skin() const { return m_skin.get(); }
    bool isLoaded() const { return m_loaded; }

    // The menu item arrays, indexed as the menus list them.
    const QList<QAction *> &fileItems() const { return menFile; }
    const QList<QAction *> &houseKeepingItems() const { return menHK; }
    const QList<QAction *> &reportItems() const { return menRep; }
    const QList<QAction *> &optionalReportItems() const { return menRep1; }
    const QList<QAction *> &windowItems() const { return menWin; }
    // The login window opened by Logout (while it is open).
    frmLogon *logonWindow() const { return m_logon; }

    // The click handlers of the item arrays.
    void menFile_Click(int index);
    void menHK_Click(int index);
    void menRep_Click(int index);
    void menRep1_Click(int index);
    void menWin_Click(int index);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWindow();
    void buildMenus();
    void Form_Load();
    void loadStep(const std::function<void()> &step);
    void showLoadError(int number, const QString &description);
    void collectRestaurantBills();
    void collectCalls();
    void logout();
    void openWindow(const QString &name);
    void fillWindowList();
    void updateKeyPanels();
    void endApplication();

    QWidget *Picture1 = nullptr;
    QLabel *Label1 = nullptr;
    QMdiArea *mdiArea = nullptr;
    QLabel *panelCredit = nullptr;
    QLabel *panelCaps = nullptr;
    QLabel *panelNum = nullptr;
    QLabel *panelDate = nullptr;
    QLabel *panelCompany = nullptr;
    QLabel *panelUser = nullptr;

    QMenu *menFileTop = nullptr;
    QMenu *menHKTop = nullptr;
    QMenu *menRepTop = nullptr;
    QMenu *menRep1Top = nullptr;
    QMenu *frmWindTop = nullptr;
    QList<QAction *> menFile, menHK, menRep, menRep1, menWin;
    // Window names (or action names) the items open, parallel to the arrays.
    QStringList fileTargets, hkTargets, repTargets, rep1Targets, winTargets;
    QList<QAction *> windowListActions;

    std::unique_ptr<Skin> m_skin;
    QPointer<frmLogon> m_logon;
    bool m_loaded = false;
};
