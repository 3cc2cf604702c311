/*
 * Resolves a bench target into an absolute database location and a program folder, and owns the
 * application context whose program folder is that folder. The constructor installs this context
 * as current, and the destructor removes it only while it is still current. createCompany,
 * writeOptions and open all act on the target, and open reinstalls the context on every call. The
 * file also supplies a monotonic millisecond clock and a reading of the process's peak memory.
 */
#include "bench/BenchTarget.h"

#include "data/DatabaseFiles.h"
#include "data/Schema.h"
#include "settings/IniFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

BenchTarget::BenchTarget(const QString &target, const QString &programDir)
    : m_target(target), m_postgres(isPostgresUrl(target))
{
    // A PostgreSQL URL is kept as given; a SQLite path is made absolute so that the folder derived
    // from it does not depend on the current directory.
    if (!m_postgres)
        m_target = QFileInfo(target).absoluteFilePath();
    if (!programDir.isEmpty()) {
        QDir().mkpath(programDir);
        m_programDir = QDir(programDir).absolutePath();
    } else if (m_postgres) {
        m_programDir = namedProgramDir(m_target);
        QDir().mkpath(m_programDir);
    } else {
        // With no --program, a SQLite target's settings file sits in the folder that holds the
        // database file.
        m_programDir = QFileInfo(m_target).absolutePath();
    }
    m_context.programDir = m_programDir;
    AppContext::setCurrent(&m_context);
}

QString BenchTarget::namedProgramDir(const QString &url)
{
    Connection::Target t;
    DbError e;
    // Errors from resolve are ignored: empty parts fall back to postgres, local and 5432 below.
    // For example, database hotel, host db1 and port 5433 give hotel@db1_5433.
    Connection::resolve(url, QString(), &t, &e);
    // Server, port and database: the same name on another server is
    // another company.
    QString name = QStringLiteral("%1@%2_%3")
                       .arg(t.database.isEmpty() ? QStringLiteral("postgres") : t.database,
                            t.host.isEmpty() ? QStringLiteral("local") : t.host)
                       .arg(t.port > 0 ? t.port : 5432);
    // Every character other than letters, digits, dot, underscore, at and hyphen becomes "_", so
    // host "::1" turns into "__1".
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._@-]"));
    name.replace(unsafe, QStringLiteral("_"));
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/velmar-bench/")
           + name;
}

BenchTarget::~BenchTarget()
{
    // Clears the current context only when it is this target's, so a context installed later by
    // another target stays in place.
    if (AppContext::hasCurrent() && &AppContext::current() == &m_context)
        AppContext::setCurrent(nullptr);
}

QMap<QString, QString> BenchTarget::defaultOptions()
{
    // A room is ready again when its guest leaves; the hotel day ends at
    // noon, and up to four hours later the last-day percentage is offered.
    return {{QStringLiteral("RoomStatusAv"), QStringLiteral("1")},
            {QStringLiteral("CheckOutTime"), QStringLiteral("12:00")},
            {QStringLiteral("LastDayHours"), QStringLiteral("4")}};
}

bool BenchTarget::createCompany(QString *error)
{
    if (m_postgres)
        return createCompanyServerDatabase(m_target, error);
    QDir().mkpath(QFileInfo(m_target).absolutePath());
    return createCompanyDatabaseFile(m_target, error);
}

bool BenchTarget::writeOptions(const QMap<QString, QString> &options, QString *error, bool withDefaults)
{
    IniFile ini(m_context.iniPath());
    const QString section = QStringLiteral("Options");
    QMap<QString, QString> all = options;
    const QMap<QString, QString> defaults = withDefaults ? defaultOptions() : QMap<QString, QString>();
    // A default is added only when the caller did not give the key and the settings file has no
    // value for it yet, so a default never overwrites an existing setting.
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        if (!all.contains(it.key()) && ini.read(section, it.key()).isEmpty())
            all.insert(it.key(), it.value());
    // Stops at the first key that cannot be written; keys written before it stay in the file.
    for (auto it = all.begin(); it != all.end(); ++it)
        if (!ini.write(section, it.key(), it.value())) {
            *error = QStringLiteral("cannot write %1=%2 into %3").arg(it.key(), it.value(), ini.path());
            return false;
        }
    // Reloads the context's options so that later rules see the values just written.
    m_context.readOptions();
    return true;
}

bool BenchTarget::open(Connection *connection, QString *error, bool *lost)
{
    // Reinstalls this context first, since another target may have become current since the
    // constructor ran.
    AppContext::setCurrent(&m_context);
    *connection = Connection(m_target, m_programDir);
    DbError e;
    if (!openCompanyDatabase(*connection, &e)) {
        *error = e.description;
        if (lost)
            *lost = e.connectionLost() || (m_postgres && e.cannotOpen());
        return false;
    }
    // The hotel's options, as a login reads them.
    m_context.readOptions();
    return true;
}

double nowMs()
{
    // The timer starts on the first call, so readings count from that first use.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return double(timer.nsecsElapsed()) / 1e6;
}

double peakRssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // VmHWM is given in kB, so "VmHWM:   204800 kB" gives 204800 / 1024 = 200 MB. The result is 0
    // when the file or the line is absent.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}
