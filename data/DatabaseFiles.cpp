#include "DatabaseFiles.h"

#include "Schema.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>

#include <functional>

namespace {

bool createFile(const QString &path, const std::function<bool(QSqlDatabase &, QString *)> &build,
                QString *error)
{
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    // Claiming the name first (NewOnly) makes "never overwrite" hold even when
    // two runs race for the same path. An empty file is an empty SQLite database.
    QFile file(path);
    if (QFileInfo::exists(path) || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (QFileInfo::exists(path))
            return fail(QStringLiteral("%1 exists already; it is left as it is.").arg(path));
        return fail(QStringLiteral("Cannot create %1: %2").arg(path, file.errorString()));
    }
    file.close();

    static QAtomicInt counter;
    const QString connection = QStringLiteral("velmar-data-file-%1").arg(counter.fetchAndAddRelaxed(1));
    bool ok = false;
    QString message;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open())
            message = QStringLiteral("Cannot open %1: %2").arg(path, db.lastError().text());
        else
            ok = build(db, &message);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!ok) {
        QFile::remove(path);
        return fail(message);
    }
    return true;
}

}  // namespace

bool createCompanyDatabaseFile(const QString &path, QString *error)
{
    return createFile(path, [](QSqlDatabase &db, QString *e) { return createCompanySchema(db, e); }, error);
}

bool createCompanyListFile(const QString &path, QString *error)
{
    return createFile(path, [](QSqlDatabase &db, QString *e) { return createCompanyList(db, e); }, error);
}
