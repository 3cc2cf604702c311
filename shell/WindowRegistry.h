#pragma once
// The one place that knows the working windows by name (the application
// context owns it: app().windows()). Each folder
// registers a factory per window (and the collections register their entry
// points as actions); menus and other windows open windows only through
// here. Every working window is a single-instance modeless child of the
// main window's workspace: open() takes the instance (creating it once,
// which runs the window's own load), skins it and shows it; when it is open
// already it is skinned again and brought to the front.
//
// Every way a window opens (a menu, a shortcut, a drill-down, the
// information window, another window's button) passes the one rights check
// here: a window whose menu item the user's menu rights do not hold is not
// made or shown, and "You are not allowed to open <caption>." is said.

#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QWidget;

class WindowRegistry : public QObject {
    Q_OBJECT
public:
    // Creates the window (its load runs here). May give nullptr when the
    // window could not be made; nothing is opened then.
    using Factory = std::function<QWidget *()>;
    // An entry point run from a menu with one text argument (a connection
    // string or a file path).
    using Action = std::function<void(const QString &argument)>;

    enum Option { Default = 0, NotSkinned = 1 };

    // Registration (a later registration of the same name replaces it).
    // Windows named in notSkinnedByDefault() are never skinned.
    void registerWindow(const QString &name, Factory factory, int options = Default);
    void registerAction(const QString &name, Action action);
    void unregister(const QString &name);
    // Forgets every registration and every open instance (tests).
    void clear();

    bool hasWindow(const QString &name) const;
    bool hasAction(const QString &name) const;
    bool isRegistered(const QString &name) const { return hasWindow(name) || hasAction(name); }
    // The names of the registered windows, sorted.
    QStringList windowNames() const;
    static QStringList notSkinnedByDefault();

    // The workspace the child windows live in (set by the main window).
    void setWorkspace(QMdiArea *area);
    QMdiArea *workspace() const { return m_area; }

    // The open instance of a window, or nullptr.
    QWidget *instanceOf(const QString &name) const;
    QMdiSubWindow *subWindowOf(const QString &name) const;
    // Takes the instance: creates it (without showing it) when it is not
    // open. nullptr when the name is not registered, there is no workspace,
    // or the factory made nothing.
    QWidget *take(const QString &name);
    // Takes the instance, skins it (unless not skinned) and shows it, or,
    // when it is open, skins it again and brings it to the front.
    QWidget *open(const QString &name);
    template <class T> T *openAs(const QString &name) { return qobject_cast<T *>(open(name)); }
    template <class T> T *takeAs(const QString &name) { return qobject_cast<T *>(take(name)); }

    // Opens the window as open() does and shows in it the row of the key
    // handed over (a drill-down): a window that is a DrillDownTarget is
    // repositioned each time, also when it was open already; any other
    // window gets the key in its "Tag" before it is shown.
    QWidget *openOn(const QString &name, const QVariant &key);

    // Whether the logged-in user may open the window: its menu item's
    // number, or " SU", in the menu rights, and " SU" in the user rights
    // for the super user's windows. A window no restricted menu item opens
    // is open to every user.
    bool mayOpen(const QString &name) const;
    // The same for given rights strings (a user about to log in).
    static bool mayOpen(const QString &name, const QString &userRights, const QString &menuRights);
    static QString refusalText(const QString &caption);
    // mayOpen(name), saying the refusal when the user may not: every path
    // that a right closes tells the user so.
    bool allows(const QString &name) const;

    // Runs a registered action; false when there is none.
    bool run(const QString &name, const QString &argument = QString());

    // Names of the windows open now.
    QStringList openWindows() const;

signals:
    void windowOpened(const QString &name, QWidget *window);

private:
    struct Entry {
        Factory factory;
        int options = Default;
    };
    struct Open {
        QPointer<QWidget> widget;
        QPointer<QMdiSubWindow> sub;
        QSize size;  // the window's own size when it was made
    };
    void skin(const QString &name, QWidget *w) const;

    QHash<QString, Entry> m_windows;
    QHash<QString, Action> m_actions;
    QHash<QString, Open> m_open;
    QPointer<QMdiArea> m_area;
};
