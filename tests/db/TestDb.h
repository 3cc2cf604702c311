#pragma once
// Small SQLite files for the database-layer tests, made with plain Qt SQL so
// that the layer under test is not used to build its own fixtures; helpers
// for the tests that run on both engines.

#include "db/Connection.h"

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

// Counts rows (or reads a whole number) through a second connection, as
// another terminal would see the database.
inline int countRows(Connection &reader, const QString &sql, const QVariantList &params = {})
{
    DbError e;
    const QVariant v = reader.scalar(sql, params, &e);
    if (e.isError()) {
        qWarning() << "count failed:" << sql << e.description;
        return -1;
    }
    return v.toInt();
}

// PostgreSQL: makes the identity column `column` of `table` follow a key
// given by hand, as SQLite's AUTOINCREMENT does and as the company schema
// arranges for its auto-number keys; otherwise the next numbered row would
// take a lower number (or a duplicate).
inline QStringList followKeyOnPostgres(const QString &table, const QString &column)
{
    const QString fn = table + QStringLiteral("_follow_") + column;
    return {
        QStringLiteral("create function %1() returns trigger language plpgsql as $$ begin"
                       " if new.%3 > coalesce(pg_sequence_last_value(pg_get_serial_sequence('%2', '%3')::regclass), 0)"
                       " then perform setval(pg_get_serial_sequence('%2', '%3'), new.%3); end if;"
                       " return null; end $$")
            .arg(fn, table, column),
        QStringLiteral("create trigger %1 after insert on %2 for each row execute function %1()").arg(fn, table),
    };
}
