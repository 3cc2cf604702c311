#pragma once
// A result set: a query's rows read into memory (a client-side cursor) with a
// current row, moves, bookmarks, find, sort and filter, and changes written
// back to the query's base table by key.
//
// Positions: before the first row (bof), on a row, after the last row (eof);
// an empty set is both bof and eof. Bookmarks are stable row identities
// (always > 0) that survive sort and filter. A pending change (addNew, or
// setValue on a row) is written by update(), dropped by cancelUpdate(); a
// move while a change is pending writes it first, as update() would.
// Failing operations return false (or an empty value) and leave the reason in
// lastError().

#include "db/Connection.h"
#include "db/Criteria.h"
#include "db/DbError.h"
#include "db/Dialect.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>

class RecordSet : public QObject {
    Q_OBJECT
public:
    enum EditMode { EditNone, EditInProgress, EditAdd };
    Q_ENUM(EditMode)
    enum ChangeReason { ChangeUpdate, ChangeAddNew, ChangeDelete };
    Q_ENUM(ChangeReason)
    enum Direction { Forward, Backward };
    // absolutePosition() when there is no current row.
    enum Position { PosUnknown = -1, PosBOF = -2, PosEOF = -3 };
    using Bookmark = int;

    struct Field {
        QString name;
        FieldType type = FieldType::Other;
        // Declared text width; for other kinds their size in bytes (8 for a
        // double or a date, 4 for an integer).
        int definedSize = 0;
        // The base table's column this field reads ("" for computed fields,
        // which are never written).
        QString baseColumn;
        bool key = false;
        bool autoNumber = false;
    };

    explicit RecordSet(QObject *parent = nullptr);
    // A result set of hand-made rows (no database behind it; changes stay in
    // memory).
    RecordSet(const QStringList &fieldNames, const QList<QVariantList> &rows,
              QObject *parent = nullptr);
    ~RecordSet() override;

    // Runs the query on the connection and reads all its rows; the first row
    // becomes current.
    bool open(const Connection &connection, const QString &sql, const QVariantList &params = {});
    void close();
    bool isOpen() const { return m_open; }
    // A deep copy: own rows, same position, sort and filter; no signal
    // connections.
    std::unique_ptr<RecordSet> clone(QObject *parent = nullptr) const;

    QString source() const { return m_sql; }
    // The one table the query reads, which changes are written to ("" when
    // the query is not over one table).
    QString baseTable() const { return m_baseTable; }
    Connection connection() const { return m_conn; }

    // Fields.
    int fieldCount() const { return m_fields.size(); }
    const Field &field(int index) const;
    int fieldIndex(const QString &name) const;  // ignoring case; -1 if none
    QStringList fieldNames() const;

    // Values of the current row (the pending values while a change is
    // pending). No current row or no such field: invalid value and an error.
    QVariant value(int index) const;
    QVariant value(const QString &name) const;
    // Sets a value of the current row; starts a pending change. A text that
    // is not a number for a numeric field (or not a date for a date field) is
    // refused; an empty text for such a field sets Null.
    bool setValue(int index, const QVariant &value);
    bool setValue(const QString &name, const QVariant &value);

    // Position.
    bool bof() const;
    bool eof() const;
    int recordCount() const { return m_view.size(); }
    int absolutePosition() const;
    bool setAbsolutePosition(int position);

    bool moveFirst();
    bool moveLast();
    bool moveNext();
    bool movePrevious();
    // Moves n rows from the current row (or from the start bookmark); past
    // either end gives bof or eof.
    bool move(int n, Bookmark start = 0);

    Bookmark bookmark() const;  // 0 when there is no current row
    bool setBookmark(Bookmark bookmark);

    // Finds the next row meeting the criterion, from the current row (or the
    // start bookmark) after skipping `skip` rows, in the given direction.
    // True when found (it becomes current); not found leaves eof (bof when
    // searching backward) and returns false with no error; a bad criterion
    // returns false with an error and does not move.
    bool find(const QString &criterion, int skip = 0, Direction direction = Forward,
              Bookmark start = 0);

    // "field [ASC|DESC], ..." ("" = query order). Moves to the first row.
    QString sort() const { return m_sort; }
    bool setSort(const QString &sort);
    // "field op value [AND|OR ...]" ("" = all rows). Moves to the first row;
    // a filter no row meets leaves an empty set.
    QString filter() const { return m_filter; }
    bool setFilter(const QString &filter);

    // Changes.
    EditMode editMode() const { return m_edit; }
    // Puts the current row into a pending change without assigning any
    // value: update() then writes only what was assigned meanwhile (nothing
    // at all when nothing was), cancelUpdate() drops it.
    bool edit();
    bool addNew();
    bool update();
    bool cancelUpdate();
    bool deleteCurrent();
    // Runs the query again with its parameters, keeping sort and filter;
    // the first row becomes current. Refused while a change is pending.
    bool requery();

    DbError lastError() const { return m_error; }

    // The rows, the current one and the pending change as they stand, to be
    // put back when the transaction that an update() or deleteCurrent() wrote
    // in did not commit: the set then holds what the database holds again,
    // the change pending as before. restore() moves nothing (no
    // moveComplete).
    struct Snapshot;
    Snapshot snapshot() const;
    void restore(const Snapshot &snapshot);

    // The rows in their present order and filter (stored values).
    QList<QVariantList> rows() const;
    // The current row's stored values (as read, or as last written), not a
    // pending change; empty without a current row.
    QVariantList storedValues() const;
    // Reads the current row again from the table by its key (the set must
    // be over one table with its whole key read): values a pending change
    // has not assigned take the stored ones, the assigned keep theirs. A row
    // gone from the table is left as it was and gives false with no error.
    bool refreshCurrent();

signals:
    // After every change of the current row (moves, find, addNew,
    // cancelUpdate, delete, requery, sort, filter).
    void moveComplete();
    // Before update() or deleteCurrent() writes; set *cancel to true to
    // refuse the change.
    void willChangeRecord(RecordSet::ChangeReason reason, bool *cancel);

private:
    struct Row {
        QVariantList values;
        // The values exactly as the database gave them, where they differ
        // from `values` (SQLite dates kept as text); empty otherwise.
        QVariantList read;
        bool deleted = false;
        bool isNew = false;
    };

public:
    struct Snapshot {
        QList<Row> store;
        QList<int> view;
        int pos = -1;
        bool currentDeleted = false;
        EditMode edit = EditNone;
        QVariantList buffer;
        QList<bool> assigned;
        Bookmark beforeAdd = 0;
    };

private:
    bool setError(int number, const QString &description) const;
    bool setError(const DbError &e) const;
    void clearError() const { m_error = DbError(); }
    bool requireOpen() const;
    bool hasCurrent() const;
    int currentStore() const;
    bool load();
    void setupFields(const QStringList &names, const QList<QMetaType> &types);
    void rebuildView();
    bool leaveRow();
    void enterEdit();
    bool coerce(int index, const QVariant &in, QVariant *out);
    bool writeRow(int storeIndex);
    bool deleteRow(int storeIndex);
    bool whereForRow(const Row &row, const QList<int> &changed, QString *where,
                     QVariantList *params) const;
    bool rereadRow(const QVariantList &keyValues, Row *row);
    void setStored(Row *row, const QVariantList &raw) const;
    // Values in the form the engine stores them (dates as SQLite's text).
    QVariantList storedForms(const QVariantList &values) const;
    void moveTo(int pos);

    Connection m_conn;
    bool m_hasConn = false;
    QString m_sql;
    QVariantList m_params;
    QString m_baseTable;
    bool m_open = false;

    QList<Field> m_fields;
    QList<Row> m_store;  // bookmark = index + 1
    QList<int> m_view;   // store indices in present order
    int m_pos = -1;      // index into m_view; -1 bof, m_view.size() eof
    bool m_currentDeleted = false;

    QString m_sort, m_filter;
    QList<criteria::SortKey> m_sortKeys;
    criteria::Criterion m_filterCrit;
    // Whether every primary-key column of the base table is a field, so
    // rows are written by key (otherwise by all their original values).
    bool m_keysComplete = false;
    // Whether rows keep their values as read (see Row::read).
    bool m_keepRead = false;

    EditMode m_edit = EditNone;
    QVariantList m_buffer;
    QList<bool> m_assigned;
    Bookmark m_beforeAdd = 0;

    mutable DbError m_error;
};
