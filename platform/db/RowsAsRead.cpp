/*
 * Takes snapshots of table rows and later checks them against the database. read() selects every
 * column of the rows whose column equals a value, ordered by the key column, while currentRow()
 * takes the same data from a result set's stored current row. Both record the table, the matching
 * column, the key column, the value, the column names and the rows. claim() runs a write that
 * changes nothing on those rows, selects the same columns in the same order, and compares the
 * result with the stored rows to report Same, Changed or Gone.
 */
#include "db/RowsAsRead.h"

#include "db/Connection.h"
#include "db/RecordSet.h"

namespace {

// Copies the error out only when the caller asked for it and returns false, so each failure path
// is one return.
bool failed(const DbError &e, DbError *error)
{
    if (error)
        *error = e;
    return false;
}

}  // namespace

bool RowsAsRead::read(Connection &connection, const QString &table, const QString &column, const QVariant &value,
                      const QString &keyColumn, RowsAsRead *rows, DbError *error)
{
    *rows = RowsAsRead();
    // *rows was reset just above, so a failed query leaves it unread (isRead() false) rather than
    // half filled.
    DbError e;
    const std::unique_ptr<RecordSet> rs = connection.query(
        QStringLiteral("select * from %1 where %2 = ? order by %3").arg(table, column, keyColumn), {value}, &e);
    if (!rs)
        return failed(e, error);
    rows->m_table = table;
    rows->m_column = column;
    rows->m_keyColumn = keyColumn;
    rows->m_value = value;
    rows->m_columns = rs->fieldNames();
    rows->m_rows = rs->rows();
    return true;
}

RowsAsRead RowsAsRead::currentRow(const RecordSet &rs)
{
    RowsAsRead row;
    const QVariantList values = rs.storedValues();
    if (values.isEmpty() || rs.baseTable().isEmpty())
        return row;
    QString key;
    QVariant keyValue;
    QVariantList kept;
    for (int i = 0; i < rs.fieldCount(); ++i) {
        const RecordSet::Field &f = rs.field(i);
        // Skips computed fields and any second field reading an already kept base column (ignoring
        // case), so m_columns and the kept values stay aligned one to one.
        if (f.baseColumn.isEmpty() || row.m_columns.contains(f.baseColumn, Qt::CaseInsensitive))
            continue;
        if (f.key) {
            // Only a table keyed by one column is read back by its key.
            if (!key.isEmpty())
                return RowsAsRead();
            key = f.baseColumn;
            keyValue = values.at(i);
        }
        row.m_columns << f.baseColumn;
        kept << values.at(i);
    }
    // Without a key, or with a Null key that "where key = ?" could never match, nothing is read
    // and a later claim checks nothing.
    if (key.isEmpty() || keyValue.isNull())
        return RowsAsRead();
    row.m_table = rs.baseTable();
    row.m_column = key;
    row.m_keyColumn = key;
    row.m_value = keyValue;
    row.m_rows = {kept};
    return row;
}

QVariant RowsAsRead::value(int row, const QString &column) const
{
    // An exact match is tried first, then one ignoring case; a row shorter than the index gives an
    // invalid value.
    const int c = int(m_columns.indexOf(column, 0));
    int index = c;
    if (index < 0) {
        for (int i = 0; i < m_columns.size() && index < 0; ++i)
            if (m_columns.at(i).compare(column, Qt::CaseInsensitive) == 0)
                index = i;
    }
    if (index < 0 || row < 0 || row >= m_rows.size())
        return QVariant();
    return m_rows.at(row).value(index);
}

bool RowsAsRead::claim(Connection &connection, State *state, DbError *error, RowsAsRead *now) const
{
    *state = State::Same;
    if (!isRead()) {
        if (now)
            *now = RowsAsRead();
        return true;
    }
    // A write that changes nothing takes the rows (PostgreSQL holds them to
    // the end of the transaction, and waits for a writer holding them now);
    // the read after it sees what the other terminal committed.
    DbError e;
    // A result below zero is taken as failure; the claim then stops before reading anything.
    if (connection.exec(QStringLiteral("update %1 set %2 = %2 where %3 = ?").arg(m_table, m_keyColumn, m_column),
                        {m_value}, &e)
        < 0)
        return failed(e, error);
    // Selecting exactly the stored columns in their stored order makes the fresh rows comparable
    // with m_rows as whole lists.
    QStringList quoted;
    for (const QString &c : m_columns)
        quoted << Dialect::quoteIdentifier(c);
    const std::unique_ptr<RecordSet> rs =
        connection.query(QStringLiteral("select %1 from %2 where %3 = ? order by %4")
                             .arg(quoted.join(QStringLiteral(", ")), m_table, m_column, m_keyColumn),
                         {m_value}, &e);
    if (!rs)
        return failed(e, error);
    const QList<QVariantList> rows = rs->rows();
    // For example, two lines read and none now gives Gone; none read and one now gives Changed;
    // none either time stays Same.
    if (rows.isEmpty() && !m_rows.isEmpty())
        *state = State::Gone;
    else if (rows != m_rows)
        *state = State::Changed;
    if (now) {
        *now = *this;
        now->m_rows = rows;
    }
    return true;
}

QString RowsAsRead::changedText(const QString &what)
{
    return QStringLiteral("%1 was changed at another terminal meanwhile: your typing is kept; look at the change and "
                          "save again.")
        .arg(what);
}

QString RowsAsRead::changedBeforeDeleteText(const QString &what)
{
    return QStringLiteral("%1 was changed at another terminal meanwhile: nothing was deleted; look at the change "
                          "and delete again.")
        .arg(what);
}
