#pragma once
// Rows as a window read them, so that a save writes only over what it read.
//
// A window keeps the rows it shows and edits (one row by its key, or the
// lines of a slip by the slip's key) with every column's value as read. Its
// save claims them inside its transaction: the rows stay held until the
// commit (PostgreSQL locks them; SQLite's writing transaction holds the
// database), and the save learns whether they still hold what was read. When
// another terminal changed, added or deleted any of them meanwhile, the save
// writes nothing and the user is told (changedText), keeps the typing, and
// looks at the rows as they are now before saving again.
//
// Values are compared as a result set reads them, so a value read and the
// same value read again are equal on both engines.

#include "db/DbError.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class Connection;
class RecordSet;

class RowsAsRead {
public:
    enum class State {
        Same,     // every row holds what was read
        Changed,  // a value differs, or a row was added or deleted
        Gone      // rows were read and none is there any more
    };

    // Nothing read: a claim finds nothing to check (a new row).
    RowsAsRead() = default;

    // Reads the rows of `table` whose `column` holds `value`, in the order of
    // the key column `keyColumn` (names as the code spells them). One row by
    // its key: column and keyColumn are the key.
    static bool read(Connection &connection, const QString &table, const QString &column, const QVariant &value,
                     const QString &keyColumn, RowsAsRead *rows, DbError *error = nullptr);
    static bool readRow(Connection &connection, const QString &table, const QString &keyColumn, const QVariant &key,
                        RowsAsRead *row, DbError *error = nullptr)
    {
        return read(connection, table, keyColumn, key, keyColumn, row, error);
    }
    // The current row of a result set over one table whose key is one
    // column, as the set read it (not its pending change). Nothing read when
    // the set has no current row or is not over such a table.
    static RowsAsRead currentRow(const RecordSet &rs);

    bool isRead() const { return !m_table.isEmpty(); }
    int count() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // A column's value in the n-th row (invalid when there is none).
    QVariant value(int row, const QString &column) const;
    QVariant value(const QString &column) const { return value(0, column); }

    // Inside the caller's transaction: holds the rows until it ends and
    // tells whether they still hold what was read. *now (when given) gets
    // the rows as they are. False only on a database error.
    bool claim(Connection &connection, State *state, DbError *error = nullptr, RowsAsRead *now = nullptr) const;

    // "<what> was changed at another terminal meanwhile: your typing is
    // kept; look at the change and save again."
    static QString changedText(const QString &what);
    // The same for a delete: "<what> was changed at another terminal
    // meanwhile: nothing was deleted; look at the change and delete again."
    static QString changedBeforeDeleteText(const QString &what);

private:
    QString m_table, m_column, m_keyColumn;
    QVariant m_value;
    QStringList m_columns;
    QList<QVariantList> m_rows;
};
