#pragma once
// Numbers rows by the highest number of a key column + 1, inside the
// caller's transaction: the number is the caller's until the transaction
// ends, so two terminals never take the same one.
//
// SQLite: the connection's transaction began with BEGIN IMMEDIATE, which
// already holds the database's write lock. PostgreSQL: a transaction-scoped
// advisory lock keyed by the table serialises every numbering of that table
// (and every claim of a typed number) until commit or rollback.

#include "db/Connection.h"
#include "db/DbError.h"

#include <QList>
#include <QString>
#include <QVariant>

class Numbering {
public:
    // The table and column are looked up in the catalogue (ignoring case)
    // before they name anything in a statement.
    Numbering(Connection &connection, const QString &table, const QString &column);

    // Also numbers past every value of another table's column that keeps
    // keys of this one (archived or dependent rows), so that a number once
    // used is never given again even after its row is gone; a number the
    // user gives is refused when any of them holds it. Looked up like the
    // key column.
    Numbering &alsoPast(const QString &table, const QString &column);

    // The number a new row would get now (highest + 1, at least `minimum`),
    // without a lock: a proposal to show, taken for real by next().
    bool proposal(qint64 *number, qint64 minimum = 1, DbError *error = nullptr);

    // Takes the numbering lock and gives the next free number (highest + 1,
    // at least `minimum`). Needs an active transaction.
    bool next(qint64 *number, qint64 minimum = 1, DbError *error = nullptr);

    // Takes the numbering lock and checks that a number the user gave is
    // free; a taken number is refused with an error saying so. Needs an
    // active transaction.
    bool claim(qint64 number, DbError *error = nullptr);

    // The text of the refusal of a taken number.
    static QString takenText(qint64 number);

private:
    bool resolve(DbError *error);
    bool lock(DbError *error);
    bool highest(QVariant *value, DbError *error);
    bool fail(const DbError &e, DbError *error);

    struct Key {
        QString table, column;          // as asked
        QString sqlTable, sqlColumn;    // quoted catalogue names, once resolved
    };
    bool resolveKey(Key &key, DbError *error);

    Connection &m_conn;
    QString m_table, m_column;  // as asked
    QString m_sqlTable, m_sqlColumn;  // quoted catalogue names, once resolved
    QList<Key> m_past;          // further columns the numbers go past
};
