#pragma once
// Every difference between the SQL engines lives here: how dates and times are
// bound and read back, case-insensitive comparison and LIKE, the last
// inserted id, identifier quoting, table listing and the column catalogue
// (declared widths, keys, auto-numbers).

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

class QSqlDatabase;

// The kind of a result-set field, as the windows need it (numeric key
// filters, box lengths, date formats).
enum class FieldType { Text, Integer, Double, Date, Time, DateTime, Boolean, Binary, Other };

inline bool isNumericType(FieldType t) { return t == FieldType::Integer || t == FieldType::Double; }

// One column of a base table as the catalogue declares it.
struct ColumnInfo {
    QString name;
    QString declaredType;
    FieldType type = FieldType::Other;
    int definedSize = 0;
    int primaryKeyOrder = 0;  // 1, 2.. for key columns, 0 otherwise
    bool autoNumber = false;
};

class Dialect {
public:
    enum Engine { SQLite, PostgreSQL };

    explicit Dialect(Engine engine = SQLite) : m_engine(engine) {}
    Engine engine() const { return m_engine; }

    // Values to bind: SQLite keeps dates and times as ISO text
    // ("yyyy-MM-dd", "HH:mm:ss", "yyyy-MM-dd HH:mm:ss"); PostgreSQL takes
    // date / time / timestamp. An invalid date or time binds as Null.
    QVariant bindDate(const QDate &d) const;
    QVariant bindTime(const QTime &t) const;
    QVariant bindDateTime(const QDateTime &dt) const;
    // Any parameter: dates and times as above, everything else unchanged.
    QVariant bindValue(const QVariant &v) const;

    // Reads a date or time back whatever the driver returned (QDate, QTime,
    // QDateTime, or ISO text with or without the other part).
    static QDate toDate(const QVariant &v);
    static QTime toTime(const QVariant &v);
    static QDateTime toDateTime(const QVariant &v);

    // "expr = ?" ignoring case; "expr LIKE ?" ignoring case, with "\" as the
    // escape character of the pattern.
    QString equalsNoCase(const QString &expr) const;
    QString likeNoCase(const QString &expr) const;
    // "expr = ?" comparing text exactly, case included (the columns of a
    // SQLite company database ignore case by their collation): for telling
    // whether a row is still as it was read.
    QString equalsExactly(const QString &expr) const;
    // "expr holds ? anywhere, ignoring case": true only for a column that is
    // neither Null nor empty (an empty text then matches every such column).
    // Binds one parameter: the text, taken literally (quotes, % and _ too).
    // Case is folded for every letter (foldCase), whatever the database's
    // locale: "ünïcode" finds "Ünïcode", "σοφία" finds "ΣΟΦΊΑ", "иван" finds
    // "ИВАН".
    QString containsNoCase(const QString &expr) const;
    // A text as the searches compare it: in lower case, with the Greek final
    // sigma as sigma (upper case has one sigma for both). PostgreSQL does the
    // same with ICU's root locale; SQLite with this function, which
    // prepareSQLite registers on each connection as fold_case().
    static QString foldCase(const QString &text);
    // Registers the functions the statements of this dialect use on an open
    // SQLite connection. False, with the reason, when the driver gives no
    // SQLite handle or the registration fails.
    static bool prepareSQLite(const QSqlDatabase &db, QString *error);
    // A LIKE pattern that matches text beginning with prefix (its %, _ and
    // \ taken literally).
    static QString likePrefixPattern(const QString &prefix);

    // "name" with inner quotes doubled.
    static QString quoteIdentifier(const QString &name);

    // Statement that gives the id the last insert on this connection took.
    QString lastInsertIdSql() const;

    // The declared columns of a table (or view), in table order; empty when
    // the table is unknown. The name is looked up ignoring case; *catalogueName
    // gets the name the database knows the table by.
    // Known tables are read from the catalogue once and kept until
    // forgetColumns() (the connection calls it after a statement that may
    // change the schema, and after a rollback).
    QList<ColumnInfo> columns(const QSqlDatabase &db, const QString &table,
                              QString *catalogueName = nullptr) const;
    void forgetColumns() const { m_columnCache.clear(); }
    // The characters of a text as a text column counts them: code points,
    // so an emoji is one character, not the two UTF-16 units it takes.
    static int characters(QStringView text);

    // Whether a statement may change the schema (CREATE, DROP, ALTER).
    static bool changesSchema(const QString &sql);
    // Whether a statement only reads (SELECT, or WITH ... SELECT without a
    // part that writes), so that sending it twice changes nothing.
    static bool readsOnly(const QString &sql);

    // Query that lists the names of the tables and views of the database
    // (temporary ones included).
    QString tablesSql() const;

    // Field kind and size figure for a declared type; size for a text column
    // is its declared width.
    static FieldType typeFromDeclared(const QString &declared, int *size);

private:
    QList<ColumnInfo> readColumns(const QSqlDatabase &db, const QString &table, QString *catalogueName) const;

    struct KnownTable {
        QString catalogueName;
        QList<ColumnInfo> columns;
    };

    Engine m_engine;
    mutable QHash<QString, KnownTable> m_columnCache;  // by table name in lower case
};
