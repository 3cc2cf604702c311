#pragma once
// Small SQLite files for the database-layer tests, made with plain Qt SQL so
// that the layer under test is not used to build its own fixtures.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTest>

inline bool makeSqliteFile(const QString &path, const QStringList &statements)
{
    bool ok = true;
    const QString name = QStringLiteral("fixture_") + path;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            return false;
        for (const QString &s : statements) {
            QSqlQuery q(db);
            if (!q.exec(s)) {
                qWarning() << "fixture statement failed:" << s << q.lastError().text();
                ok = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Counts rows with a connection of its own (a second reader).
inline int countRows(const QString &path, const QString &sql)
{
    int n = -1;
    const QString name = QStringLiteral("count_") + path;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                n = q.value(0).toInt();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return n;
}
