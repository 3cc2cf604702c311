/*
 * Translates the application's values and statements for the two engines. Dates and times become
 * ISO text for SQLite and are read back from whatever the driver returns. Comparisons and searches
 * come out as SQL fragments with one placeholder each, and the column catalogue is read in each
 * engine's own way. columns() keeps what readColumns() found in m_columnCache until
 * forgetColumns() clears it, so repeated lookups of one table, in any spelling of its case, cost
 * one catalogue query. The fold_case() that containsNoCase() calls on SQLite exists on a
 * connection only after prepareSQLite() has registered it there.
 */
#include "db/Dialect.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QSqlRecord>
#include <optional>
#include <sqlite3.h>

QVariant Dialect::bindDate(const QDate &d) const
{
    // Checked first for both engines, so an invalid date reaches the driver as Null and never as a
    // value.
    if (!d.isValid())
        return QVariant();
    if (m_engine == SQLite)
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    return d;
}

QVariant Dialect::bindTime(const QTime &t) const
{
    if (!t.isValid())
        return QVariant();
    if (m_engine == SQLite)
        return t.toString(QStringLiteral("HH:mm:ss"));
    return t;
}

QVariant Dialect::bindDateTime(const QDateTime &dt) const
{
    if (!dt.isValid())
        return QVariant();
    if (m_engine == SQLite)
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return dt;
}

QVariant Dialect::bindValue(const QVariant &v) const
{
    // Dispatches on the stored type only: a date already held as a string passes through
    // unchanged.
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return bindDate(v.toDate());
    case QMetaType::QTime:
        return bindTime(v.toTime());
    case QMetaType::QDateTime:
        return bindDateTime(v.toDateTime());
    default:
        return v;
    }
}

namespace {

// Digits at s[from, from + n) as a number; -1 when any is not a digit.
int digitsAt(const QString &s, int from, int n)
{
    // Callers check the length first, so s[from, from + n) always lies inside s.
    int value = 0;
    for (int i = from; i < from + n; ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The stored forms read without the general parser (a year's rows hold
// hundreds of thousands of them): "yyyy-MM-dd" and "HH:mm", "HH:mm:ss",
// "HH:mm:ss.zzz". Anything else, or a value out of range, goes to the
// general parser, which decides as before.
std::optional<QDate> quickDate(const QString &s)
{
    // Only the first ten characters are examined, so a text with a time part after the date also
    // gives its date here.
    if (s.size() < 10 || s.at(4) != QLatin1Char('-') || s.at(7) != QLatin1Char('-'))
        return std::nullopt;
    const int y = digitsAt(s, 0, 4), m = digitsAt(s, 5, 2), d = digitsAt(s, 8, 2);
    // QDate::isValid turns away impossible values such as month 13 or day 31 of a 30-day month,
    // which then go to the general parser.
    if (y < 0 || m < 0 || d < 0 || !QDate::isValid(y, m, d))
        return std::nullopt;
    return QDate(y, m, d);
}

std::optional<QTime> quickTime(const QString &s)
{
    const int n = s.size();
    // The length picks the form: 5 is HH:mm, 8 adds :ss, 12 adds .zzz. For example, "09:30:15" has
    // length 8 and reads as 9 h 30 min 15 s.
    if ((n != 5 && n != 8 && n != 12) || s.at(2) != QLatin1Char(':'))
        return std::nullopt;
    const int h = digitsAt(s, 0, 2), m = digitsAt(s, 3, 2);
    int sec = 0, ms = 0;
    if (n >= 8) {
        if (s.at(5) != QLatin1Char(':'))
            return std::nullopt;
        sec = digitsAt(s, 6, 2);
    }
    if (n == 12) {
        if (s.at(8) != QLatin1Char('.'))
            return std::nullopt;
        ms = digitsAt(s, 9, 3);
    }
    // Any -1 that digitsAt gave for a non-digit is caught here in one place, for every part.
    if (h < 0 || m < 0 || sec < 0 || ms < 0 || !QTime::isValid(h, m, sec, ms))
        return std::nullopt;
    return QTime(h, m, sec, ms);
}

} // namespace

QDate Dialect::toDate(const QVariant &v)
{
    if (v.isNull())
        return QDate();
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        return v.toDateTime().date();
    default:
        break;
    }
    // Trimmed so that leading blanks do not shift the fixed positions that quickDate reads.
    const QString s = v.toString().trimmed();
    // A text shorter than "yyyy-MM-dd" cannot hold a date in that form.
    if (s.size() < 10)
        return QDate();
    if (const auto quick = quickDate(s))
        return *quick;
    // The general parser sees only the first ten characters, so a trailing time part does not make
    // it fail.
    return QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
}

QTime Dialect::toTime(const QVariant &v)
{
    if (v.isNull())
        return QTime();
    switch (v.metaType().id()) {
    case QMetaType::QTime:
        return v.toTime();
    case QMetaType::QDateTime:
        return v.toDateTime().time();
    default:
        break;
    }
    QString s = v.toString().trimmed();
    // "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-ddTHH:mm:ss": the part after the date.
    if (s.size() > 10 && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-'))
        s = s.mid(11);
    // A date-only text of length 10 is not cut above and reaches here whole. It fails quickTime
    // and every format below, giving an invalid time.
    if (const auto quick = quickTime(s))
        return *quick;
    // Reached only when quickTime gave up. The result comes from the first format that parses the
    // text, or is an invalid time.
    for (const char *fmt : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm"}) {
        const QTime t = QTime::fromString(s, QLatin1String(fmt));
        if (t.isValid())
            return t;
    }
    return QTime();
}

QDateTime Dialect::toDateTime(const QVariant &v)
{
    if (v.isNull())
        return QDateTime();
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        // A bare date becomes midnight of that day.
        return QDateTime(v.toDate(), QTime(0, 0));
    default:
        break;
    }
    // For text, the date part decides validity: without a valid date no datetime is made.
    const QDate d = toDate(v);
    if (!d.isValid())
        return QDateTime();
    const QString s = v.toString().trimmed();
    // Only a text longer than a date can carry a time. An unreadable time part falls back to
    // midnight instead of making the whole value invalid, so "yyyy-MM-dd xx" gives that day at
    // 00:00.
    const QTime t = s.size() > 10 ? toTime(v) : QTime(0, 0);
    return QDateTime(d, t.isValid() ? t : QTime(0, 0));
}

QString Dialect::equalsNoCase(const QString &expr) const
{
    // NOCASE is SQLite's built-in collation that folds ASCII letters. On PostgreSQL, lower() on
    // both sides applies the database's own case mapping.
    if (m_engine == SQLite)
        return expr + QStringLiteral(" = ? COLLATE NOCASE");
    return QStringLiteral("lower(%1) = lower(?)").arg(expr);
}

QString Dialect::equalsExactly(const QString &expr) const
{
    // COLLATE BINARY overrides a column collation that ignores case. PostgreSQL gets no collation
    // clause here.
    if (m_engine == SQLite)
        return expr + QStringLiteral(" = ? COLLATE BINARY");
    return expr + QStringLiteral(" = ?");
}

QString Dialect::likeNoCase(const QString &expr) const
{
    // SQLite's LIKE ignores case (for ASCII letters) by itself.
    if (m_engine == SQLite)
        return expr + QStringLiteral(" LIKE ? ESCAPE '\\'");
    // ILIKE is PostgreSQL's case-insensitive LIKE. The escape character matches the backslashes
    // that likePrefixPattern writes.
    return expr + QStringLiteral(" ILIKE ? ESCAPE '\\'");
}

QString Dialect::containsNoCase(const QString &expr) const
{
    // SQLite's instr and PostgreSQL's strpos give 1 for an empty text, also
    // in an empty column: the empty column is ruled out first.
    if (m_engine == SQLite)
        return QStringLiteral("(%1 <> '' AND instr(fold_case(%1), fold_case(?)) > 0)").arg(expr);
    // lower() under the database's own collation folds ASCII only in a "C"
    // database; the ICU root collation folds every letter.
    const auto fold = [](const QString &e) {
        // CAST to text lets non-text columns be searched too. Mapping the final sigma to sigma
        // after lowering matches foldCase, so both engines compare the same folded text.
        return QStringLiteral("translate(lower(CAST(%1 AS text) COLLATE \"und-x-icu\"), '\u03C2', '\u03C3')").arg(e);
    };
    // %1 appears twice: raw for the empty test, and folded inside strpos. The single ? is the
    // search text, folded the same way.
    return QStringLiteral("(%1 <> '' AND strpos(%2, %3) > 0)").arg(expr, fold(expr), fold(QStringLiteral("?")));
}

QString Dialect::foldCase(const QString &text)
{
    // QString::toLower leaves a final sigma as it stands. The replace makes both "ς" in a stored
    // word and a typed "Σ" end as "σ".
    QString out = text.toLower();
    out.replace(QChar(0x03C2), QChar(0x03C3));
    return out;
}

namespace {

// fold_case(text): Dialect::foldCase; Null stays Null, other values are
// taken as their text.
void sqliteFoldCase(sqlite3_context *context, int, sqlite3_value **argv)
{
    // Null in gives Null out, so instr() over a Null column yields Null and the row does not
    // match.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // sqlite3_value_text turns a non-text value into its text. The byte count is read after that
    // call, so it describes that UTF-8 form.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int bytes = sqlite3_value_bytes(argv[0]);
    const QByteArray folded = Dialect::foldCase(QString::fromUtf8(text, bytes)).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because folded is destroyed when this function
    // returns.
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

}  // namespace

bool Dialect::prepareSQLite(const QSqlDatabase &db, QString *error)
{
    // The driver handle is a QVariant wrapping the sqlite3 pointer. Its type name is compared
    // before the cast, so another driver's handle is never read as one.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    sqlite3 *connection = nullptr;
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        connection = *static_cast<sqlite3 *const *>(handle.constData());
    if (!connection) {
        *error = QStringLiteral("The SQLite driver gives no connection handle.");
        return false;
    }
    // Registered per connection: every newly opened SQLite connection needs this call before
    // containsNoCase statements run on it. It takes one argument, in UTF-8. It is marked
    // deterministic (same text, same result) and innocuous, so SQLite accepts it in more places,
    // such as index expressions.
    const int rc = sqlite3_create_function_v2(connection, "fold_case", 1,
                                              SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                              sqliteFoldCase, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        *error = QStringLiteral("fold_case could not be registered: %1").arg(QString::fromUtf8(sqlite3_errstr(rc)));
        return false;
    }
    return true;
}

QString Dialect::likePrefixPattern(const QString &prefix)
{
    QString out;
    for (QChar c : prefix) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out.append(QLatin1Char('\\'));
        out.append(c);
    }
    out.append(QLatin1Char('%'));
    return out;
}

QString Dialect::quoteIdentifier(const QString &name)
{
    QString inner = name;
    // Inner quotes are doubled, so a"b becomes "a""b".
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString Dialect::lastInsertIdSql() const
{
    // last_insert_rowid() and lastval() both answer for the current connection only. lastval()
    // fails in a session that has not used a sequence yet.
    if (m_engine == SQLite)
        return QStringLiteral("select last_insert_rowid()");
    return QStringLiteral("select lastval()");
}

FieldType Dialect::typeFromDeclared(const QString &declared, int *size)
{
    const QString t = declared.trimmed().toLower();
    int width = 0;
    // The first number after "(" is taken as the width: "varchar(40)" gives 40 and "numeric(10,2)"
    // gives 10.
    static const QRegularExpression widthRe(QStringLiteral("\\(\\s*(\\d+)"));
    const auto m = widthRe.match(t);
    if (m.hasMatch())
        width = m.captured(1).toInt();
    // The word patterns are compiled once: this runs for every column of
    // every result set opened.
    static const QHash<QString, QRegularExpression> words = [] {
        QHash<QString, QRegularExpression> w;
        for (const char *word : {"text", "clob", "string", "memo", "citext", "timestamp", "datetime", "date",
                                 "time", "bool", "boolean", "bit", "yesno"})
            w.insert(QLatin1String(word), QRegularExpression(QStringLiteral("\\b%1").arg(QLatin1String(word))));
        return w;
    }();
    // Each pattern anchors only the start of the word, so words overlap: "datetime" also matches
    // "date" and "timestamp" matches "time". The order of the checks below settles this, testing
    // the longer word first.
    auto has = [&](const char *word) { return words.value(QLatin1String(word)).match(t).hasMatch(); };
    auto setSize = [&](int s) {
        if (size)
            *size = s;
    };

    // "char" is searched anywhere in the text, so "varchar" and "character varying" both count as
    // Text.
    if (t.contains(QLatin1String("char")) || has("text") || has("clob") || has("string")
        || has("memo") || has("citext")) {
        // A text type without a width, such as "text", gets 255.
        setSize(width > 0 ? width : 255);
        return FieldType::Text;
    }
    if (has("timestamp") || has("datetime")) {
        setSize(8);
        return FieldType::DateTime;
    }
    if (has("date")) {
        setSize(8);
        return FieldType::Date;
    }
    if (has("time")) {
        setSize(8);
        return FieldType::Time;
    }
    if (has("bool") || has("boolean") || has("bit") || has("yesno")) {
        setSize(2);
        return FieldType::Boolean;
    }
    static const QRegularExpression intRe(
        QStringLiteral("\\b(big|small|tiny|medium)?int(eger|2|4|8)?\\b"));
    // The first group is the size word and the second the suffix: "bigint" and "int8" give 8,
    // "smallint" and "int2" give 2, "tinyint" gives 1, and "int" or "integer" give 4.
    const auto im = intRe.match(t);
    if (im.hasMatch()) {
        const QString kind = im.captured(1);
        const QString suffix = im.captured(2);
        if (kind == QLatin1String("big") || suffix == QLatin1String("8"))
            setSize(8);
        else if (kind == QLatin1String("small") || suffix == QLatin1String("2"))
            setSize(2);
        else if (kind == QLatin1String("tiny"))
            setSize(1);
        else
            setSize(4);
        return FieldType::Integer;
    }
    if (has("double") || has("float") || has("real") || has("numeric") || has("decimal")
        || has("money") || has("currency")) {
        // numeric, decimal and money are also reported as Double with 8 bytes.
        setSize(8);
        return FieldType::Double;
    }
    if (has("blob") || has("bytea") || has("binary")) {
        setSize(0);
        return FieldType::Binary;
    }
    // Unrecognised or empty declarations give Other with size 0.
    setSize(0);
    return FieldType::Other;
}

QList<ColumnInfo> Dialect::columns(const QSqlDatabase &db, const QString &table,
                                   QString *catalogueName) const
{
    // The cache key is in lower case, so "Orders" and "ORDERS" share one entry and one catalogue
    // read.
    const QString key = table.toLower();
    const auto known = m_columnCache.constFind(key);
    if (known != m_columnCache.cend()) {
        if (catalogueName)
            *catalogueName = known->catalogueName;
        return known->columns;
    }
    QString name = table;
    // name starts as the asked table, so *catalogueName gets that spelling when readColumns cannot
    // find a better one.
    QList<ColumnInfo> out = readColumns(db, table, &name);
    // An unknown table is asked again next time: it may be created by
    // another connection.
    if (!out.isEmpty())
        m_columnCache.insert(key, {name, out});
    if (catalogueName)
        *catalogueName = name;
    return out;
}

bool Dialect::changesSchema(const QString &sql)
{
    // Only the statement's first word is looked at, after leading blanks. Six characters hold the
    // longest of the three words.
    const QString head = sql.trimmed().left(6);
    return head.startsWith(QLatin1String("create"), Qt::CaseInsensitive)
           || head.startsWith(QLatin1String("drop"), Qt::CaseInsensitive)
           || head.startsWith(QLatin1String("alter"), Qt::CaseInsensitive);
}

int Dialect::characters(QStringView text)
{
    // For example, "a😀" is three UTF-16 units and counts as 2.
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The second half of a surrogate pair belongs to the first.
        if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()))
            ++n;
    }
    return n;
}

bool Dialect::readsOnly(const QString &sql)
{
    // Whole words in any case, anywhere in the text, string literals included: a SELECT that
    // contains the word update anywhere in its text is reported as not read-only.
    static const QRegularExpression writes(QStringLiteral("\\b(insert|update|delete|merge|into)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString s = sql.trimmed();
    if (!s.startsWith(QLatin1String("select"), Qt::CaseInsensitive)
        && !s.startsWith(QLatin1String("with"), Qt::CaseInsensitive))
        return false;
    return !s.contains(writes);
}

QList<ColumnInfo> Dialect::readColumns(const QSqlDatabase &db, const QString &table,
                                       QString *catalogueName) const
{
    QList<ColumnInfo> out;
    // An empty name gives no columns, so columns() caches nothing for it.
    if (table.isEmpty())
        return out;
    if (m_engine == SQLite) {
        // SQLite itself ignores the case of table names.
        if (catalogueName) {
            // The temporary schema is listed first and only the first row is used. When no row is
            // found, the asked spelling stays.
            QSqlQuery n(db);
            n.prepare(QStringLiteral(
                "select name from sqlite_temp_master where type in ('table','view') and lower(name) = lower(?)"
                " union all select name from sqlite_master where type in ('table','view') and lower(name) = lower(?)"));
            n.addBindValue(table);
            n.addBindValue(table);
            *catalogueName = n.exec() && n.next() ? n.value(0).toString() : table;
        }
        QSqlQuery q(db);
        // The pk column gives a column's position in the primary key, and 0 for every other
        // column.
        q.prepare(QStringLiteral("select name, type, pk from pragma_table_info(?)"));
        q.addBindValue(table);
        if (!q.exec())
            return out;
        while (q.next()) {
            ColumnInfo c;
            c.name = q.value(0).toString();
            c.declaredType = q.value(1).toString();
            c.type = typeFromDeclared(c.declaredType, &c.definedSize);
            c.primaryKeyOrder = q.value(2).toInt();
            out.append(c);
        }
        // A single INTEGER PRIMARY KEY is the row id: it numbers itself.
        int keys = 0;
        for (const ColumnInfo &c : out)
            keys += c.primaryKeyOrder > 0 ? 1 : 0;
        // Only a key of exactly one column declared exactly INTEGER is marked. "INT" or a
        // two-column key such as (a INTEGER, b INTEGER) sets no autoNumber.
        if (keys == 1) {
            for (ColumnInfo &c : out) {
                if (c.primaryKeyOrder > 0
                    && c.declaredType.trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                    c.autoNumber = true;
            }
        }
        return out;
    }

    QSqlQuery q(db);
    // current_schemas(true) is the search path including implicit schemas. Ordering by position in
    // it puts first the schema where the server would resolve the name.
    q.prepare(QStringLiteral(
        "select c.table_schema, c.column_name, c.data_type, c.character_maximum_length,"
        " c.is_identity, c.column_default, c.table_name"
        " from information_schema.columns c"
        " where lower(c.table_name) = lower(?)"
        "   and c.table_schema = any (current_schemas(true))"
        " order by array_position(current_schemas(true), c.table_schema::name), c.table_name, c.ordinal_position"));
    q.addBindValue(table);
    if (!q.exec())
        return out;
    QString schema;
    QString tableName = table;
    // Only rows of the first schema and table are taken. A same-named table later in the path, or
    // another spelling differing only in case, ends the loop.
    while (q.next()) {
        if (schema.isEmpty()) {
            schema = q.value(0).toString();
            tableName = q.value(6).toString();
        } else if (q.value(0).toString() != schema || q.value(6).toString() != tableName) {
            break;
        }
        ColumnInfo c;
        c.name = q.value(1).toString();
        c.declaredType = q.value(2).toString();
        c.type = typeFromDeclared(c.declaredType, &c.definedSize);
        // information_schema gives data_type without a width (for example "character varying"), so
        // the catalogue's maximum length replaces the parsed size. Without a maximum, the 255
        // stays.
        if (c.type == FieldType::Text && !q.value(3).isNull())
            c.definedSize = q.value(3).toInt();
        // Auto-numbered means an identity column or a serial-style default drawn from a sequence.
        c.autoNumber = q.value(4).toString() == QLatin1String("YES")
                       || q.value(5).toString().startsWith(QLatin1String("nextval("));
        out.append(c);
    }
    if (out.isEmpty())
        return out;
    QSqlQuery k(db);
    // The exact catalogue table name and schema found above are bound here. The key's
    // ordinal_position is 1 for its first column, matching primaryKeyOrder.
    k.prepare(QStringLiteral(
        "select kcu.column_name, kcu.ordinal_position"
        " from information_schema.table_constraints tc"
        " join information_schema.key_column_usage kcu"
        "   on tc.constraint_name = kcu.constraint_name and tc.table_schema = kcu.table_schema"
        "  and tc.table_name = kcu.table_name"
        " where tc.constraint_type = 'PRIMARY KEY' and tc.table_name = ?"
        "   and tc.table_schema = ?"));
    k.addBindValue(tableName);
    k.addBindValue(schema);
    if (k.exec()) {
        while (k.next()) {
            for (ColumnInfo &c : out) {
                if (c.name == k.value(0).toString())
                    c.primaryKeyOrder = k.value(1).toInt();
            }
        }
    }
    if (catalogueName)
        *catalogueName = tableName;
    return out;
}

QString Dialect::tablesSql() const
{
    // 'sqlite\_%' with the backslash escape leaves out SQLite's internal tables, whose names begin
    // with "sqlite_".
    if (m_engine == SQLite) {
        return QStringLiteral(
            "select name from sqlite_master where type in ('table','view')"
            " and name not like 'sqlite\\_%' escape '\\'"
            " union all select name from sqlite_temp_master where type in ('table','view')");
    }
    // Only the schemas on the search path count, minus the two system schemas.
    return QStringLiteral(
        "select table_name from information_schema.tables"
        " where table_schema = any (current_schemas(true))"
        "   and table_schema not in ('pg_catalog', 'information_schema')");
}
