#pragma once
// The login values and the shared state of one running application. The
// login fills it, every window reads it; a new login replaces the login
// values. Nothing else in the application is global.

#include "clock/Clock.h"
#include "rules/HotelOptions.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class Connection;
class QVariant;
class Report;
class Dialogs;
class Launcher;
class Printers;
class UserValues;
class Skin;
class WindowRegistry;
class Calculator;
class Scanner;

// What the report forms keep for the run: their layout objects by window
// name (the windows of one name share theirs) and the request that the next
// report form opened runs at once over a period.
struct ReportFormStore {
    QHash<QString, std::shared_ptr<Report>> layouts;
    std::optional<std::pair<QDate, QDate>> runAtOnce;
};

// One service of the context: the context's own until another is put in.
// It is never missing, so callers reach it without a test.
template <class T>
class Service {
public:
    explicit Service(std::unique_ptr<T> own) : m_own(std::move(own)), m_used(m_own.get()) {}
    Service(const Service &) = delete;
    Service &operator=(const Service &) = delete;

    T &operator*() const { return *m_used; }
    T *operator->() const { return m_used; }
    T *get() const { return m_used; }
    // Puts another in (not owned: it must outlive its use); null puts the
    // context's own back.
    void use(T *other) { m_used = other ? other : m_own.get(); }

private:
    std::unique_ptr<T> m_own;
    T *m_used;
};

class AppContext {
public:
    AppContext();
    ~AppContext();
    AppContext(const AppContext &) = delete;
    AppContext &operator=(const AppContext &) = delete;

    // The context windows read. One is installed at start-up (tests install
    // their own per case).
    static AppContext &current();
    static void setCurrent(AppContext *context);
    static bool hasCurrent();

    // The program folder: settings file, report files, default data file.
    QString programDir;
    QString iniPath() const;
    QString programFile(const QString &name) const;

    // "Today" and "now" of the business: the system clock unless a test
    // sets another (not owned; null sets the system clock again).
    const Clock &clock() const { return *m_clock; }
    void setClock(const Clock *clock) { m_clock = clock ? clock : &m_systemClock; }
    QDateTime now() const { return m_clock->now(); }
    QDate today() const { return m_clock->today(); }

    // Services the windows reach the desktop through, each always there:
    // the context starts with the desktop's own (Qt's boxes and printers,
    // the system's programs and SANE library, a skin that leaves windows as
    // they are); the main window and the tests put theirs in with use().
    Service<Dialogs> dialogs;
    Service<Launcher> launcher;
    Service<Printers> printers;
    // The scanner (SANE) the scan controls acquire through.
    Service<Scanner> scanner;
    // The skin the windows are given (the main window's once it is made).
    Service<Skin> skin;
    UserValues *userValues = nullptr;

    // The working windows by name (owned: each context has its own).
    WindowRegistry &windows() const { return *m_windows; }
    // The calculator the calculator key raises or starts (owned).
    Calculator &calculator() const { return *m_calculator; }
    // Drill-down targets of the grid previews by window name: a target set
    // here is called with the row's key in place of opening that window.
    QHash<QString, std::function<void(const QVariant &key)>> drillDownTargets;

    // Ends the application at once (Cancel in the login, a fatal login
    // error, Exit). Tests replace it to see that it was asked for.
    std::function<void()> endApplication;

    // Login values.
    std::shared_ptr<Connection> gConn;
    QString gConnStr;
    QString gSysPath;
    QString gUserId;
    QString gUserRights;
    QString gMenuRights;
    QString gCompanyName;
    QString gCompanyAdd3;

    // The hotel's [Options] as the login read them (System Parameters'
    // save reads them again).
    HotelOptions options;
    void readOptions();

    // The report forms' layouts and run-at-once request.
    ReportFormStore reportForms;

private:
    static AppContext *s_current;
    Clock m_systemClock;
    const Clock *m_clock = &m_systemClock;
    std::unique_ptr<WindowRegistry> m_windows;
    std::unique_ptr<Calculator> m_calculator;
};

inline AppContext &app() { return AppContext::current(); }
