/*
 * Hands out row numbers as the highest value in a key column plus one, also looking past any
 * columns of other tables added with alsoPast(). Every public call first resolves the asked table
 * and column names against the catalogue and keeps their quoted forms, so the statements built
 * later contain only names the database reported. next() and claim() take the lock before reading;
 * proposal() does not. All three report failure as false, with the reason in *error when error is
 * given.
 */
#include "db/Numbering.h"

#include <QSqlDatabase>
#include <QStringList>
#include <cmath>

Numbering::Numbering(Connection &connection, const QString &table, const QString &column)
    : m_conn(connection), m_table(table.trimmed()), m_column(column.trimmed())
{
}

// Lets each failure path be a single return: e is copied when the caller asked for it, and false
// is given.
bool Numbering::fail(const DbError &e, DbError *error)
{
    if (error)
        *error = e;
    return false;
}

QString Numbering::takenText(qint64 number)
{
    return QStringLiteral("The number %1 is already taken: another user may have saved it. "
                          "Enter another number.")
        .arg(number);
}

Numbering &Numbering::alsoPast(const QString &table, const QString &column)
{
    m_past.append(Key{table.trimmed(), column.trimmed(), QString(), QString()});
    return *this;
}

bool Numbering::resolveKey(Key &key, DbError *error)
{
    // Already resolved: the catalogue is not read again for this key.
    if (!key.sqlTable.isEmpty())
        return true;
    QString catalogueTable;
    QList<ColumnInfo> columns = m_conn.dialect().columns(m_conn.database(), key.table, &catalogueTable);
    if (columns.isEmpty()) {
        // The catalogue also reads empty when the server went away: a
        // statement through the connection tells a lost server (reported as
        // such) from a missing table, and makes the connection again if it can.
        DbError probe;
        m_conn.scalar(QStringLiteral("select 1"), {}, &probe);
        if (probe.isError())
            return fail(probe, error);
        // Asked once more, since the probe may have made the connection again.
        columns = m_conn.dialect().columns(m_conn.database(), key.table, &catalogueTable);
    }
    if (columns.isEmpty())
        return fail(DbError::other(DbError::ItemNotFound,
                                   QStringLiteral("The table '%1' does not exist.").arg(key.table)),
                    error);
    for (const ColumnInfo &c : columns) {
        // Columns are matched ignoring case. The first match wins, and its catalogue spelling is
        // what gets quoted.
        if (c.name.compare(key.column, Qt::CaseInsensitive) == 0) {
            key.sqlTable = Dialect::quoteIdentifier(catalogueTable);
            key.sqlColumn = Dialect::quoteIdentifier(c.name);
            return true;
        }
    }
    return fail(DbError::other(DbError::ItemNotFound,
                               QStringLiteral("The table '%1' has no column '%2'.").arg(key.table, key.column)),
                error);
}

bool Numbering::resolve(DbError *error)
{
    // The own key is resolved once; resolveKey skips past keys that are already resolved.
    if (m_sqlTable.isEmpty()) {
        Key own{m_table, m_column, QString(), QString()};
        if (!resolveKey(own, error))
            return false;
        m_sqlTable = own.sqlTable;
        m_sqlColumn = own.sqlColumn;
    }
    for (Key &key : m_past)
        if (!resolveKey(key, error))
            return false;
    return true;
}

bool Numbering::lock(DbError *error)
{
    // Without an open transaction, neither lock below could be held until the new row is saved.
    if (m_conn.transactionDepth() <= 0)
        return fail(DbError::other(DbError::NotAllowed,
                                   QStringLiteral("A number can only be taken inside a transaction.")),
                    error);
    if (m_conn.driverKind() != Dialect::PostgreSQL)
        return true;  // BEGIN IMMEDIATE holds the write lock already
    // exec gives a negative count on failure. The server releases the lock at commit or rollback.
    // 7391 is a fixed first key shared by every Numbering, and the hash is of the quoted name in
    // lower case.
    DbError e;
    // The key is the table's catalogue name, so every spelling of it shares
    // one lock.
    if (m_conn.exec(QStringLiteral("SELECT pg_advisory_xact_lock(7391, hashtext(?))"),
                    {m_sqlTable.toLower()}, &e)
        < 0)
        return fail(e, error);
    return true;
}

bool Numbering::highest(QVariant *value, DbError *error)
{
    // One statement over the key column and every column numbered past.
    QString sql = QStringLiteral("SELECT MAX(%1) FROM %2").arg(m_sqlColumn, m_sqlTable);
    // With one past key the statement reads SELECT MAX(m) FROM (SELECT MAX(k) AS m FROM t UNION
    // ALL SELECT MAX(k2) FROM t2) numbered. The alias on the first part names the union's column,
    // and MAX skips the Null of an empty table.
    if (!m_past.isEmpty()) {
        QStringList parts{QStringLiteral("SELECT MAX(%1) AS m FROM %2").arg(m_sqlColumn, m_sqlTable)};
        for (const Key &key : std::as_const(m_past))
            parts << QStringLiteral("SELECT MAX(%1) FROM %2").arg(key.sqlColumn, key.sqlTable);
        sql = QStringLiteral("SELECT MAX(m) FROM (%1) numbered")
                  .arg(parts.join(QStringLiteral(" UNION ALL ")));
    }
    DbError e;
    *value = m_conn.scalar(sql, {}, &e);
    if (e.isError())
        return fail(e, error);
    return true;
}

namespace {

qint64 following(const QVariant &highest, qint64 minimum)
{
    qint64 n = 1;
    if (highest.isValid() && !highest.isNull())
        n = qint64(std::llround(highest.toDouble())) + 1;
    return qMax(n, minimum);
}

} // namespace

bool Numbering::proposal(qint64 *number, qint64 minimum, DbError *error)
{
    QVariant h;
    // No lock, so two terminals may be shown the same proposal. next() gives the number that is
    // really taken.
    if (!resolve(error) || !highest(&h, error))
        return false;
    *number = following(h, minimum);
    return true;
}

bool Numbering::next(qint64 *number, qint64 minimum, DbError *error)
{
    QVariant h;
    // The lock comes before reading the highest, so no other transaction reads the same maximum
    // until this one ends.
    if (!resolve(error) || !lock(error) || !highest(&h, error))
        return false;
    *number = following(h, minimum);
    return true;
}

bool Numbering::claim(qint64 number, DbError *error)
{
    if (!resolve(error) || !lock(error))
        return false;
    // There is one SELECT per column, each with its own placeholder, so the number is bound once
    // per part. The count is of rows holding it in any of those columns.
    QStringList parts{QStringLiteral("SELECT 1 AS x FROM %1 WHERE %2 = ?").arg(m_sqlTable, m_sqlColumn)};
    for (const Key &key : std::as_const(m_past))
        parts << QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(key.sqlTable, key.sqlColumn);
    QVariantList params;
    for (qsizetype i = 0; i < parts.size(); ++i)
        params << number;
    DbError e;
    const QVariant n = m_conn.scalar(
        QStringLiteral("SELECT COUNT(*) FROM (%1) used").arg(parts.join(QStringLiteral(" UNION ALL "))), params,
        &e);
    if (e.isError())
        return fail(e, error);
    // Any row holding the number, in the key column or a past one, refuses it.
    if (n.toLongLong() > 0)
        return fail(DbError::other(DbError::CommandError, takenText(number)), error);
    return true;
}
