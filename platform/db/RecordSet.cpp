/*
 * Holds a query's rows in memory and lets a caller move through them, filter, sort, find, edit,
 * add and delete, writing changes back to one table. Rows live in a store that only grows while
 * the set is open: deleted rows are marked, not removed. A view lists the store indexes that pass
 * the filter, in sort order, and the position indexes that view. Editing copies the current row
 * into a buffer. Every move first calls leaveRow, so a pending change is written by update and
 * writeRow before the position changes. A failed write keeps the row current with its buffer.
 * Failures are recorded by setError, which returns false so callers can return it directly.
 */
#include "db/RecordSet.h"

#include <QHash>
#include <vector>
#include "convert/Convert.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace {

// The one table a query reads: "select ... from <table> [alias]
// [where|order|group|having|limit ...]". Empty for joins, several tables,
// sub-selects in FROM, unions, grouping and DISTINCT, whose rows are not
// rows of one table.
QString parseBaseTable(const QString &sql)
{
    // Group 1 takes the table name in double quotes (doubled quotes inside allowed), in square
    // brackets, or bare. An optional alias may follow unless it is a clause word. The text must
    // then end, end with a semicolon, or go on with where, order or limit. Example: "select * from
    // Guest g where paid = 0" captures Guest, while "select * from a, b" matches nothing, because
    // ", b" is none of these.
    static const QRegularExpression re(
        QStringLiteral(
            "^\\s*select\\s+(?:all\\s+)?.*?\\bfrom\\s+(\"(?:[^\"]|\"\")+\"|\\[[^\\]]+\\]|[A-Za-z_][A-Za-z0-9_$]*)"
            "(?:\\s+(?:as\\s+)?(?!where\\b|order\\b|group\\b|having\\b|limit\\b)[A-Za-z_][A-Za-z0-9_]*)?"
            "\\s*(?:;\\s*$|$|\\bwhere\\b|\\border\\b|\\blimit\\b)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // Tested on the whole text before the main pattern, so one of these words anywhere in it, a
    // quoted literal included, gives an empty table name and a set that cannot be written.
    static const QRegularExpression notOneTable(
        QStringLiteral("\\b(join|union|intersect|except|group\\s+by|distinct)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (notOneTable.match(sql).hasMatch())
        return QString();
    const auto m = re.match(sql);
    if (!m.hasMatch())
        return QString();
    QString t = m.captured(1);
    // Quotes are taken off: "Room ""A""" becomes Room "A", and [Room List] becomes Room List.
    if (t.startsWith(QLatin1Char('"')))
        t = t.mid(1, t.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    else if (t.startsWith(QLatin1Char('[')))
        t = t.mid(1, t.size() - 2);
    return t;
}

// Every signed or unsigned integer width becomes Integer and Float becomes Double; any type not
// listed becomes Other.
FieldType typeFromMeta(const QMetaType &mt)
{
    switch (mt.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return FieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Double;
    case QMetaType::QString:
        return FieldType::Text;
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QTime:
        return FieldType::Time;
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::QByteArray:
        return FieldType::Binary;
    default:
        return FieldType::Other;
    }
}

// Sizes used when the catalogue gives none: 255 for text, 4 for integers, 8 for doubles and the
// three temporal kinds, 2 for booleans, 0 otherwise. A size of 0 turns off the text width check in
// coerce.
int sizeForType(FieldType t)
{
    switch (t) {
    case FieldType::Text:
        return 255;
    case FieldType::Integer:
        return 4;
    case FieldType::Double:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return 8;
    case FieldType::Boolean:
        return 2;
    default:
        return 0;
    }
}

bool isNumber(const QVariant &v) { return IsNumberValue(v); }

bool isTemporal(FieldType type)
{
    return type == FieldType::Date || type == FieldType::Time || type == FieldType::DateTime;
}

// A value as a date, time or date and time field holds it (QDate, QTime,
// QDateTime); invalid when it reads as none.
QVariant temporalValue(FieldType type, const QVariant &v)
{
    // Folds an invalid date or time into a null QVariant, so callers test isValid once. Only
    // temporal types reach here, so the default branch stands for DateTime.
    const auto valid = [](const auto &value) { return value.isValid() ? QVariant(value) : QVariant(); };
    switch (type) {
    case FieldType::Date: return valid(Dialect::toDate(v));
    case FieldType::Time: return valid(Dialect::toTime(v));
    default: return valid(Dialect::toDateTime(v));
    }
}

// A value as read from the database, in the kind of its field: dates and
// times that SQLite keeps as text become QDate / QTime.
QVariant convertLoaded(FieldType type, const QVariant &v)
{
    // A NULL stays NULL whatever the field's kind, so it never becomes an invalid date or a zero.
    if (v.isNull())
        return QVariant();
    switch (type) {
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: {
        const QVariant t = temporalValue(type, v);
        // Text that reads as no date keeps its original value rather than being lost.
        return t.isValid() ? t : v;
    }
    case FieldType::Double:
        return isNumber(v) ? QVariant(v.toDouble()) : v;
    case FieldType::Integer:
        // An integer column that came back as a double is narrowed only when nothing is lost: 3.0
        // becomes 3, while 3.5 stays 3.5.
        if (v.metaType().id() == QMetaType::Double) {
            const double d = v.toDouble();
            if (d == static_cast<double>(static_cast<qlonglong>(d)))
                return QVariant(static_cast<qlonglong>(d));
            return v;
        }
        // Values isNumber accepts become qlonglong; anything else, such as a text that is not a
        // number, is kept as read.
        return isNumber(v) ? QVariant(v.toLongLong()) : v;
    default:
        return v;
    }
}

} // namespace

RecordSet::RecordSet(QObject *parent) : QObject(parent) {}

// Builds a set with no connection, so update only copies the buffer into the store. Each row is
// padded with nulls or cut to the number of names: with fields a and b, a row {1} becomes {1,
// null} and {1, 2, 3} becomes {1, 2}.
RecordSet::RecordSet(const QStringList &fieldNames, const QList<QVariantList> &rows, QObject *parent)
    : QObject(parent)
{
    for (const QString &name : fieldNames) {
        Field f;
        f.name = name;
        m_fields.append(f);
    }
    for (int i = 0; i < m_fields.size(); ++i) {
        for (const QVariantList &r : rows) {
            if (i < r.size() && !r.at(i).isNull()) {
                // The first non-null value down the column decides its type. A column holding only
                // nulls keeps the type a Field starts with.
                m_fields[i].type = typeFromMeta(r.at(i).metaType());
                break;
            }
        }
        m_fields[i].definedSize = sizeForType(m_fields[i].type);
    }
    for (const QVariantList &r : rows) {
        Row row;
        row.values = r;
        while (row.values.size() < m_fields.size())
            row.values.append(QVariant());
        while (row.values.size() > m_fields.size())
            row.values.removeLast();
        m_store.append(row);
    }
    m_open = true;
    rebuildView();
    // Set directly rather than through moveTo, so no moveComplete is emitted while constructing.
    m_pos = m_view.isEmpty() ? -1 : 0;
}

RecordSet::~RecordSet() = default;

// Const so that read-only calls can record a failure; m_error is written from const methods.
// Returning false lets callers write "return setError(...)".
bool RecordSet::setError(int number, const QString &description) const
{
    m_error = DbError::other(number, description);
    return false;
}

bool RecordSet::setError(const DbError &e) const
{
    m_error = e;
    return false;
}

bool RecordSet::requireOpen() const
{
    if (m_open)
        return true;
    return setError(DbError::NotAllowed, QStringLiteral("Operation is not allowed when the result set is closed."));
}

// False before the first row (-1), past the last (view size), and after deleteCurrent until the
// next move.
bool RecordSet::hasCurrent() const
{
    return m_open && !m_currentDeleted && m_pos >= 0 && m_pos < m_view.size();
}

int RecordSet::currentStore() const
{
    return hasCurrent() ? m_view.at(m_pos) : -1;
}

bool RecordSet::open(const Connection &connection, const QString &sql, const QVariantList &params)
{
    // Clears everything from any earlier query, filter and sort included, so a new query starts
    // unfiltered and unsorted.
    close();
    m_conn = connection;
    m_hasConn = true;
    m_sql = sql;
    m_params = params;
    m_baseTable = parseBaseTable(sql);
    // On failure the connection is forgotten. m_open is still false after close, so later calls
    // fail requireOpen, while m_error keeps load's error.
    if (!load()) {
        m_hasConn = false;
        m_conn = Connection();
        return false;
    }
    m_open = true;
    rebuildView();
    moveTo(m_view.isEmpty() ? -1 : 0);
    return true;
}

void RecordSet::close()
{
    m_open = false;
    m_fields.clear();
    m_store.clear();
    m_view.clear();
    m_pos = -1;
    m_currentDeleted = false;
    m_sort.clear();
    m_filter.clear();
    m_sortKeys.clear();
    m_filterCrit = criteria::Criterion();
    m_edit = EditNone;
    m_buffer.clear();
    m_assigned.clear();
    m_beforeAdd = 0;
    m_keysComplete = false;
    clearError();
}

bool RecordSet::load()
{
    QList<QVariantList> raw;
    QStringList names;
    QList<QMetaType> metaTypes;
    {
        QSqlQuery q(m_conn.database());
        DbError e;
        if (!m_conn.run(q, m_sql, m_params, &e))
            return setError(e);
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) {
            names << rec.fieldName(i);
            metaTypes << rec.field(i).metaType();
        }
        // Texts that repeat down a column (room names, account heads, a
        // status) share one copy: a year's charges take a fraction of the
        // memory. A column stops sharing once it has shown many different
        // texts (names, numbers), where sharing would only cost lookups.
        constexpr qsizetype kShared = 4096;
        // One hash per column whose key and value are the same text. A hit replaces the newly read
        // string with the stored copy, so 10,000 rows reading "Paid" share one buffer. Once a
        // column holds kShared different texts and yet another new one arrives, that column stops
        // sharing and its hash is freed. Texts already shared stay shared.
        std::vector<QHash<QString, QString>> shared(names.size());
        std::vector<bool> sharing(names.size(), true);
        while (q.next()) {
            QVariantList r;
            r.reserve(names.size());
            for (int i = 0; i < names.size(); ++i) {
                QVariant v = q.value(i);
                // Only non-null strings take part; other values pass through untouched.
                if (sharing[i] && v.typeId() == QMetaType::QString && !v.isNull()) {
                    QString text = v.toString();
                    QHash<QString, QString> &known = shared[i];
                    const auto it = known.constFind(text);
                    if (it != known.constEnd()) {
                        v = QVariant(it.value());
                    } else if (known.size() < kShared) {
                        known.insert(text, text);
                    } else {
                        sharing[i] = false;
                        known.clear();
                    }
                }
                r.append(std::move(v));
            }
            raw.append(std::move(r));
        }
    }
    // Types of computed fields come from their values when the driver does
    // not say.
    for (int i = 0; i < names.size(); ++i) {
        // A column that is null in every row keeps the type the driver reported.
        for (const QVariantList &r : raw) {
            if (!r.at(i).isNull()) {
                metaTypes[i] = r.at(i).metaType();
                break;
            }
        }
    }
    // Must come after the values are typed, since a field with no catalogue type takes its type
    // from them, and before any conversion, which depends on the field types.
    setupFields(names, metaTypes);
    m_store.clear();
    m_store.reserve(raw.size());
    for (QVariantList &r : raw) {
        Row row;
        // When read forms are kept, setStored holds both the converted values and the list as
        // read, which is two copies per row.
        if (m_keepRead) {
            setStored(&row, r);
        } else {
            // Nothing keeps the values as read: convert them in place and
            // hand the list over (no second copy of a large read).
            for (int i = 0; i < r.size(); ++i)
                r[i] = convertLoaded(m_fields.at(i).type, r.at(i));
            row.values = std::move(r);
        }
        m_store.append(std::move(row));
    }
    clearError();
    return true;
}

// Each value as the dialect binds it for writing. After a write this stands in for the read form,
// so a later WHERE compares against what was stored.
QVariantList RecordSet::storedForms(const QVariantList &values) const
{
    QVariantList out;
    out.reserve(values.size());
    for (const QVariant &v : values)
        out.append(m_conn.dialect().bindValue(v));
    return out;
}

// Expects raw to be no longer than the field list. The read form is kept only when m_keepRead is
// set; otherwise it is emptied, and whereForRow then uses the converted values.
void RecordSet::setStored(Row *row, const QVariantList &raw) const
{
    row->values = raw;
    for (int i = 0; i < raw.size(); ++i)
        row->values[i] = convertLoaded(m_fields.at(i).type, raw.at(i));
    if (m_keepRead)
        row->read = raw;
    else
        row->read.clear();
}

// Asks the dialect for the base table's columns. When none come back the table name is cleared,
// and writeRow and deleteRow then refuse. Each result column is matched by name, ignoring case, to
// a table column. A match gives the field its column, type, size, key flag and auto-number flag. A
// field with no match, such as an expression or a renamed column, has an empty baseColumn and is
// never written.
void RecordSet::setupFields(const QStringList &names, const QList<QMetaType> &types)
{
    QList<ColumnInfo> columns;
    QString catalogueTable;
    if (!m_baseTable.isEmpty())
        columns = m_conn.dialect().columns(m_conn.database(), m_baseTable, &catalogueTable);
    // Written to the table as the database knows it ("Guest" is "guest").
    m_baseTable = columns.isEmpty() ? QString() : catalogueTable;
    m_fields.clear();
    for (int i = 0; i < names.size(); ++i) {
        Field f;
        f.name = names.at(i);
        const ColumnInfo *col = nullptr;
        for (const ColumnInfo &c : columns) {
            // The first table column whose name matches, ignoring case, is taken. A column read
            // under another name ("price AS p") finds none and is treated as computed.
            if (c.name.compare(f.name, Qt::CaseInsensitive) == 0) {
                col = &c;
                break;
            }
        }
        if (col) {
            f.baseColumn = col->name;
            f.type = col->type;
            f.definedSize = col->definedSize;
            f.key = col->primaryKeyOrder > 0;
            f.autoNumber = col->autoNumber;
            // A catalogue type the set does not know falls back to the type of the values read.
            if (f.type == FieldType::Other) {
                f.type = typeFromMeta(types.at(i));
                f.definedSize = sizeForType(f.type);
            }
        } else {
            f.type = typeFromMeta(types.at(i));
            f.definedSize = sizeForType(f.type);
        }
        m_fields.append(f);
    }
    // Written by key when every key column of the table is read.
    m_keysComplete = false;
    // Counts the table's key columns, or -1 as soon as one of them is not read. Example: with key
    // (room, night) and a query reading only room, keys is -1 and rows are found by all their
    // values. A table with no primary key gives 0, with the same result.
    int keys = 0;
    for (const ColumnInfo &c : columns) {
        if (c.primaryKeyOrder <= 0)
            continue;
        ++keys;
        bool present = false;
        for (const Field &f : m_fields)
            present = present || f.baseColumn == c.name;
        if (!present) {
            keys = -1;
            break;
        }
    }
    m_keysComplete = keys > 0;
    // SQLite keeps dates and times as text, which the set reads as dates:
    // a row is found again by the text it had.
    m_keepRead = false;
    // Only on SQLite, and only when some temporal field comes from the table: it is the text of
    // those values that a WHERE must match.
    if (m_conn.driverKind() == Dialect::SQLite) {
        for (const Field &f : std::as_const(m_fields)) {
            if (!f.baseColumn.isEmpty() && isTemporal(f.type))
                m_keepRead = true;
        }
    }
}

// Copies the whole state, a pending edit buffer and position included. The filter criterion is
// parsed again from its text against the same field list, and a parse error there is dropped.
std::unique_ptr<RecordSet> RecordSet::clone(QObject *parent) const
{
    auto c = std::make_unique<RecordSet>(parent);
    c->m_conn = m_conn;
    c->m_hasConn = m_hasConn;
    c->m_sql = m_sql;
    c->m_params = m_params;
    c->m_baseTable = m_baseTable;
    c->m_open = m_open;
    c->m_fields = m_fields;
    c->m_store = m_store;
    c->m_view = m_view;
    c->m_pos = m_pos;
    c->m_currentDeleted = m_currentDeleted;
    c->m_sort = m_sort;
    c->m_sortKeys = m_sortKeys;
    c->m_filter = m_filter;
    if (!m_filter.trimmed().isEmpty()) {
        QString err;
        c->m_filterCrit.parse(m_filter, [&](const QString &n) { return fieldIndex(n); }, &err);
    }
    c->m_keysComplete = m_keysComplete;
    c->m_keepRead = m_keepRead;
    c->m_edit = m_edit;
    c->m_buffer = m_buffer;
    c->m_assigned = m_assigned;
    c->m_beforeAdd = m_beforeAdd;
    return c;
}

// An out-of-range index records ItemNotFound and returns a static empty Field, so the returned
// reference stays valid. A valid index leaves any earlier error as it was.
const RecordSet::Field &RecordSet::field(int index) const
{
    static const Field none;
    if (index < 0 || index >= m_fields.size()) {
        setError(DbError::ItemNotFound, QStringLiteral("Field %1 does not exist.").arg(index));
        return none;
    }
    return m_fields.at(index);
}

// The name is trimmed and compared ignoring case. The first match wins, so a second column of the
// same name can only be reached by index.
int RecordSet::fieldIndex(const QString &name) const
{
    const QString n = name.trimmed();
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).name.compare(n, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QStringList RecordSet::fieldNames() const
{
    QStringList out;
    for (const Field &f : m_fields)
        out << f.name;
    return out;
}

// Checked in order: closed, bad index, no current row. While a change is pending the buffer's
// value is returned, so a reader sees what was set rather than what is stored; storedValues gives
// the stored values.
QVariant RecordSet::value(int index) const
{
    if (!requireOpen())
        return QVariant();
    if (index < 0 || index >= m_fields.size()) {
        setError(DbError::ItemNotFound, QStringLiteral("Field %1 does not exist.").arg(index));
        return QVariant();
    }
    if (!hasCurrent()) {
        setError(DbError::NoCurrentRow,
                 QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                "Requested operation requires a current record."));
        return QVariant();
    }
    clearError();
    if (m_edit != EditNone)
        return m_buffer.at(index);
    return m_store.at(currentStore()).values.at(index);
}

QVariant RecordSet::value(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0) {
        setError(DbError::ItemNotFound, QStringLiteral("Field '%1' does not exist.").arg(name));
        return QVariant();
    }
    return value(i);
}

// Callers check hasCurrent first, since currentStore is -1 without a current row. All assigned
// flags start false, and only fields set afterwards are written.
void RecordSet::enterEdit()
{
    m_buffer = m_store.at(currentStore()).values;
    m_assigned = QList<bool>(m_fields.size(), false);
    m_edit = EditInProgress;
}

// Converts a value given to setValue into the field's kind, or records TypeMismatch and returns
// false. A null or invalid value becomes null for every kind.
bool RecordSet::coerce(int index, const QVariant &in, QVariant *out)
{
    const Field &f = m_fields.at(index);
    if (in.isNull() || !in.isValid()) {
        *out = QVariant();
        return true;
    }
    const bool isText = in.metaType().id() == QMetaType::QString;
    const QString text = isText ? in.toString().trimmed() : QString();
    auto mismatch = [&]() {
        return setError(DbError::TypeMismatch,
                        QStringLiteral("'%1' is not a valid value for the field '%2'.")
                            .arg(in.toString(), f.name));
    };
    switch (f.type) {
    case FieldType::Integer:
    case FieldType::Double: {
        // A blank text in a number field means null, not zero.
        if (isText && text.isEmpty()) {
            *out = QVariant();
            return true;
        }
        double d = 0;
        // Numbers and booleans are taken as doubles; true becomes 1.
        if (isNumber(in) || in.metaType().id() == QMetaType::Bool) {
            d = in.toDouble();
        } else {
            bool ok = false;
            d = in.toString().trimmed().toDouble(&ok);
            if (!ok)
                return mismatch();
        }
        // An integer field keeps a whole value as an integer (7.0 becomes 7). A fraction stays a
        // double, 7.5, and is not rounded.
        if (f.type == FieldType::Integer && d == static_cast<double>(static_cast<qlonglong>(d)))
            *out = QVariant(static_cast<qlonglong>(d));
        else
            *out = QVariant(d);
        return true;
    }
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: {
        if (isText && text.isEmpty()) {
            *out = QVariant();
            return true;
        }
        QVariant v = temporalValue(f.type, in);
        // A date typed as the windows show it, dd/MM/yyyy.
        if (!v.isValid() && isText)
            v = temporalValue(f.type, QDate::fromString(text, QStringLiteral("dd/MM/yyyy")));
        if (!v.isValid())
            return mismatch();
        *out = v;
        return true;
    }
    case FieldType::Text: {
        QString s;
        // Dates become yyyy-MM-dd and times HH:mm:ss. Doubles keep 15 significant digits, so 0.1 +
        // 0.2 is written as "0.3". Anything else uses toString.
        switch (in.metaType().id()) {
        case QMetaType::QDate:
            s = in.toDate().toString(QStringLiteral("yyyy-MM-dd"));
            break;
        case QMetaType::QTime:
            s = in.toTime().toString(QStringLiteral("HH:mm:ss"));
            break;
        case QMetaType::Double:
            s = QString::number(in.toDouble(), 'g', 15);
            break;
        default:
            s = in.toString();
        }
        // A declared width is kept on every engine.
        if (!f.baseColumn.isEmpty() && f.definedSize > 0 && Dialect::characters(s) > f.definedSize)
            return setError(DbError::TypeMismatch,
                            QStringLiteral("The text is too long for the field '%1' (at most %2 characters).")
                                .arg(f.name)
                                .arg(f.definedSize));
        *out = s;
        return true;
    }
    default:
        *out = in;
        return true;
    }
}

// The value is coerced before any edit begins, so a refused value leaves no pending change behind.
bool RecordSet::setValue(int index, const QVariant &v)
{
    if (!requireOpen())
        return false;
    if (index < 0 || index >= m_fields.size())
        return setError(DbError::ItemNotFound, QStringLiteral("Field %1 does not exist.").arg(index));
    if (!hasCurrent())
        return setError(DbError::NoCurrentRow,
                        QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                       "Requested operation requires a current record."));
    QVariant c;
    if (!coerce(index, v, &c))
        return false;
    if (m_edit == EditNone)
        enterEdit();
    m_buffer[index] = c;
    m_assigned[index] = true;
    clearError();
    return true;
}

bool RecordSet::setValue(const QString &name, const QVariant &v)
{
    const int i = fieldIndex(name);
    if (i < 0)
        return setError(DbError::ItemNotFound, QStringLiteral("Field '%1' does not exist.").arg(name));
    return setValue(i, v);
}

// An empty view makes both bof and eof true.
bool RecordSet::bof() const
{
    return m_view.isEmpty() || m_pos < 0;
}

bool RecordSet::eof() const
{
    return m_view.isEmpty() || m_pos >= m_view.size();
}

// One-based position of the current row in the view; PosUnknown while a deleted row is still
// current.
int RecordSet::absolutePosition() const
{
    if (m_currentDeleted)
        return PosUnknown;
    if (bof())
        return PosBOF;
    if (eof())
        return PosEOF;
    return m_pos + 1;
}

// Clamps to -1 through the view size, so moving past either end lands on BOF or EOF instead of
// failing: with 3 rows, 7 becomes 3, which is EOF. moveComplete is emitted on every call, even
// when the position does not change.
void RecordSet::moveTo(int pos)
{
    m_pos = std::clamp(pos, -1, static_cast<int>(m_view.size()));
    m_currentDeleted = false;
    clearError();
    emit moveComplete();
}

// A pending edit or add is written before any move. If the write fails the move does not happen,
// and the row stays current with its buffer.
bool RecordSet::leaveRow()
{
    if (m_edit == EditNone)
        return true;
    return update();
}

static QString noCurrentRowText()
{
    return QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                          "Requested operation requires a current record.");
}

bool RecordSet::setAbsolutePosition(int position)
{
    if (!requireOpen())
        return false;
    // Positions are one-based. The check comes before leaveRow, so a bad position writes nothing.
    if (position < 1 || position > m_view.size())
        return setError(DbError::BadArgument,
                        QStringLiteral("Position %1 is outside the result set.").arg(position));
    if (!leaveRow())
        return false;
    moveTo(position - 1);
    return true;
}

bool RecordSet::moveFirst()
{
    if (!requireOpen() || !leaveRow())
        return false;
    if (m_view.isEmpty())
        return setError(DbError::NoCurrentRow, noCurrentRowText());
    moveTo(0);
    return true;
}

bool RecordSet::moveLast()
{
    if (!requireOpen() || !leaveRow())
        return false;
    if (m_view.isEmpty())
        return setError(DbError::NoCurrentRow, noCurrentRowText());
    moveTo(m_view.size() - 1);
    return true;
}

bool RecordSet::moveNext()
{
    if (!requireOpen() || !leaveRow())
        return false;
    // deleteCurrent removed the row from the view but kept the position, so the next row already
    // sits at it. If the deleted row was the last one, this is EOF.
    if (m_currentDeleted) {
        // The row after a deleted one has moved into its place.
        moveTo(m_pos);
        return true;
    }
    if (eof())
        return setError(DbError::NoCurrentRow, noCurrentRowText());
    moveTo(m_pos + 1);
    return true;
}

bool RecordSet::movePrevious()
{
    if (!requireOpen() || !leaveRow())
        return false;
    // The row before a deleted one keeps its index, so the position simply steps back.
    if (m_currentDeleted) {
        moveTo(m_pos - 1);
        return true;
    }
    if (bof())
        return setError(DbError::NoCurrentRow, noCurrentRowText());
    moveTo(m_pos - 1);
    return true;
}

// Moves n rows from the current row, or from the bookmarked row when start is given; the result is
// clamped by moveTo. Example: 5 rows, bookmark at view index 2, n = -4 gives -2, which is BOF.
// With no bookmark the base is the raw position, so move(1) from BOF lands on the first row.
bool RecordSet::move(int n, Bookmark start)
{
    if (!requireOpen() || !leaveRow())
        return false;
    if (m_view.isEmpty())
        return setError(DbError::NoCurrentRow, noCurrentRowText());
    int base = m_pos;
    if (start > 0) {
        base = m_view.indexOf(start - 1);
        if (base < 0 || m_store.at(start - 1).deleted)
            return setError(DbError::BadArgument, QStringLiteral("The bookmark is invalid."));
    } else if (!hasCurrent() && n == 0) {
        return setError(DbError::NoCurrentRow, noCurrentRowText());
    }
    moveTo(base + n);
    return true;
}

// A bookmark is the store index plus one, so 0 means none. Sorting and filtering never reorder the
// store, so a bookmark survives them, but not a requery or a close, which rebuild the store.
RecordSet::Bookmark RecordSet::bookmark() const
{
    if (!hasCurrent()) {
        setError(DbError::NoCurrentRow, noCurrentRowText());
        return 0;
    }
    return currentStore() + 1;
}

bool RecordSet::setBookmark(Bookmark bookmark)
{
    if (!requireOpen())
        return false;
    const int si = bookmark - 1;
    if (si < 0 || si >= m_store.size() || m_store.at(si).deleted)
        return setError(DbError::BadArgument, QStringLiteral("The bookmark is invalid."));
    // Validity is checked before the pending change is written. Whether the row passes the filter
    // is checked only after that write.
    if (!leaveRow())
        return false;
    const int pos = m_view.indexOf(si);
    if (pos < 0)
        return setError(DbError::BadArgument,
                        QStringLiteral("The bookmarked row is not in the filtered rows."));
    moveTo(pos);
    return true;
}

// Parses the criterion first, so a bad one writes nothing and moves nowhere. The search starts
// skip rows away from the current row or the bookmarked one. Example: 10 rows, current 4, skip 1,
// forward, checks rows 5 to 9. A forward search from BOF starts at row 0, and a backward one from
// EOF at the last row. When nothing matches it lands on EOF or BOF and returns false, with no
// error recorded, since moveTo clears it.
bool RecordSet::find(const QString &criterion, int skip, Direction direction, Bookmark start)
{
    if (!requireOpen())
        return false;
    criteria::Criterion crit;
    QString err;
    if (!crit.parse(criterion, [this](const QString &n) { return fieldIndex(n); }, &err))
        return setError(DbError::BadArgument, err);
    if (!leaveRow())
        return false;
    int from = m_pos;
    if (start > 0) {
        from = m_view.indexOf(start - 1);
        if (from < 0 || m_store.at(start - 1).deleted)
            return setError(DbError::BadArgument, QStringLiteral("The bookmark is invalid."));
    }
    const int n = m_view.size();
    if (direction == Forward) {
        if (from < 0)
            from = 0;
        // A negative skip can start before row 0; such indexes are passed over.
        for (int i = from + skip; i < n; ++i) {
            if (i >= 0 && crit.matches(m_store.at(m_view.at(i)).values)) {
                moveTo(i);
                return true;
            }
        }
        moveTo(n);
    } else {
        if (from >= n)
            from = n - 1;
        for (int i = from - skip; i >= 0; --i) {
            if (i < n && crit.matches(m_store.at(m_view.at(i)).values)) {
                moveTo(i);
                return true;
            }
        }
        moveTo(-1);
    }
    return false;
}

// Lists, in store order, the rows that are not deleted and pass the filter. It then orders them by
// the sort keys in turn, each compared by compareForSort and reversed when descending. stable_sort
// keeps store order among rows that tie on every key.
void RecordSet::rebuildView()
{
    m_view.clear();
    const bool filtered = !m_filterCrit.isEmpty();
    for (int i = 0; i < m_store.size(); ++i) {
        const Row &r = m_store.at(i);
        if (r.deleted)
            continue;
        if (filtered && !m_filterCrit.matches(r.values))
            continue;
        m_view.append(i);
    }
    if (m_sortKeys.isEmpty())
        return;
    std::stable_sort(m_view.begin(), m_view.end(), [this](int a, int b) {
        for (const criteria::SortKey &k : m_sortKeys) {
            int c = criteria::compareForSort(m_store.at(a).values.at(k.field),
                                             m_store.at(b).values.at(k.field));
            if (k.descending)
                c = -c;
            if (c != 0)
                return c < 0;
        }
        return false;
    });
}

// The sort is parsed before leaving the row, so a bad sort changes nothing. Once it is applied,
// the set moves to the first row.
bool RecordSet::setSort(const QString &sort)
{
    if (!requireOpen())
        return false;
    QList<criteria::SortKey> keys;
    QString err;
    if (!criteria::parseSort(sort, [this](const QString &n) { return fieldIndex(n); }, &keys, &err))
        return setError(DbError::BadArgument, err);
    if (!leaveRow())
        return false;
    m_sort = sort.trimmed();
    m_sortKeys = keys;
    rebuildView();
    moveTo(m_view.isEmpty() ? -1 : 0);
    return true;
}

// A blank filter leaves crit empty, which rebuildView treats as no filter.
bool RecordSet::setFilter(const QString &filter)
{
    if (!requireOpen())
        return false;
    criteria::Criterion crit;
    if (!filter.trimmed().isEmpty()) {
        QString err;
        if (!crit.parse(filter, [this](const QString &n) { return fieldIndex(n); }, &err))
            return setError(DbError::BadArgument, err);
    }
    if (!leaveRow())
        return false;
    m_filter = filter.trimmed();
    m_filterCrit = std::move(crit);
    rebuildView();
    moveTo(m_view.isEmpty() ? -1 : 0);
    return true;
}

// Calling it again while an edit is pending keeps the buffer and its assigned flags.
bool RecordSet::edit()
{
    if (!requireOpen())
        return false;
    if (!hasCurrent())
        return setError(DbError::NoCurrentRow, noCurrentRowText());
    if (m_edit == EditNone)
        enterEdit();
    clearError();
    return true;
}

// Any pending change is written first. m_beforeAdd records the previous current row (store index
// plus one, 0 for none) so cancelUpdate can return to it. The new row goes to the end of the view
// whatever the sort or filter, and becomes current with an all-null buffer.
bool RecordSet::addNew()
{
    if (!requireOpen() || !leaveRow())
        return false;
    m_beforeAdd = hasCurrent() ? currentStore() + 1 : 0;
    Row r;
    for (int i = 0; i < m_fields.size(); ++i)
        r.values.append(QVariant());
    r.isNew = true;
    m_store.append(r);
    m_view.append(m_store.size() - 1);
    m_buffer = r.values;
    m_assigned = QList<bool>(m_fields.size(), false);
    m_edit = EditAdd;
    moveTo(m_view.size() - 1);
    return true;
}

bool RecordSet::update()
{
    if (!requireOpen())
        return false;
    if (m_edit == EditNone) {
        clearError();
        return true;
    }
    bool cancel = false;
    // A listener may set cancel to stop the write; the edit then stays pending.
    emit willChangeRecord(m_edit == EditAdd ? ChangeAddNew : ChangeUpdate, &cancel);
    if (cancel)
        return setError(DbError::Cancelled, QStringLiteral("Operation has been cancelled."));
    const int si = currentStore();
    if (si < 0)
        return setError(DbError::NoCurrentRow, noCurrentRowText());
    if (m_hasConn) {
        // On a failed write the edit stays pending with its buffer, so the caller can correct it
        // and try again, or cancel.
        if (!writeRow(si))
            return false;
    } else {
        m_store[si].values = m_buffer;
        m_store[si].isNew = false;
    }
    m_edit = EditNone;
    m_buffer.clear();
    m_assigned.clear();
    clearError();
    return true;
}

// Builds the WHERE for a row. Table columns are used once each, binary ones never. With a complete
// key it uses the key columns plus the changed ones; otherwise every column. Values come from the
// read form when kept. Example: key id, changing price: id and price compared with the values as
// read. An empty changed list, as deleteRow passes, gives the key alone.
bool RecordSet::whereForRow(const Row &row, const QList<int> &changed, QString *where,
                             QVariantList *params) const
{
    // By key, plus the values as read of the columns being changed: a row
    // another user changed (or deleted) since it was read matches nothing.
    // Without a complete key, by all the values as read. Text compares
    // exactly: a change of case by another user is a change on both engines.
    QStringList parts;
    QStringList seen;
    for (int i = 0; i < m_fields.size(); ++i) {
        const Field &f = m_fields.at(i);
        if (f.baseColumn.isEmpty() || f.type == FieldType::Binary)
            continue;
        if (m_keysComplete && !f.key && !changed.contains(i))
            continue;
        if (seen.contains(f.baseColumn, Qt::CaseInsensitive))
            continue;
        seen << f.baseColumn;
        const QString col = Dialect::quoteIdentifier(f.baseColumn);
        const QVariant v = row.read.isEmpty() ? row.values.at(i) : row.read.at(i);
        // A null cannot be compared with "=", so it is matched with IS NULL and takes no
        // parameter.
        if (v.isNull() || !v.isValid()) {
            parts << col + QStringLiteral(" IS NULL");
        } else {
            parts << m_conn.dialect().equalsExactly(col);
            params->append(v);
        }
    }
    if (parts.isEmpty())
        return setError(DbError::NotAllowed,
                        QStringLiteral("The row cannot be identified in the table '%1'.").arg(m_baseTable));
    *where = parts.join(QStringLiteral(" AND "));
    return true;
}

// Reads the row again by the key values found at the key fields' indexes of keyValues. It returns
// false with no error recorded when a key is null, when there is no key, or when the row is gone.
// Columns are copied by name into the row's raw list; fields missing from the result keep their
// old raw value. Then setStored converts them.
bool RecordSet::rereadRow(const QVariantList &keyValues, Row *row)
{
    QStringList parts;
    QVariantList params;
    int k = 0;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (!m_fields.at(i).key)
            continue;
        const QVariant v = keyValues.at(i);
        if (v.isNull())
            return false;
        parts << Dialect::quoteIdentifier(m_fields.at(i).baseColumn) + QStringLiteral(" = ?");
        params << v;
        ++k;
    }
    if (k == 0)
        return false;
    QSqlQuery q(m_conn.database());
    Connection conn = m_conn;
    DbError e;
    if (!conn.run(q,
                  QStringLiteral("SELECT * FROM %1 WHERE %2")
                      .arg(Dialect::quoteIdentifier(m_baseTable), parts.join(QStringLiteral(" AND "))),
                  params, &e))
        return setError(e);
    if (!q.next())
        return false;
    const QSqlRecord rec = q.record();
    QVariantList raw = row->read.isEmpty() ? row->values : row->read;
    for (int i = 0; i < m_fields.size(); ++i) {
        const Field &f = m_fields.at(i);
        if (f.baseColumn.isEmpty())
            continue;
        const int c = rec.indexOf(f.baseColumn);
        if (c >= 0)
            raw[i] = q.value(c);
    }
    setStored(row, raw);
    return true;
}

// Writes the current row: an INSERT for a new row, otherwise an UPDATE of the assigned columns.
// Each runs in its own transaction, which is rolled back on any failure.
bool RecordSet::writeRow(int si)
{
    if (m_baseTable.isEmpty())
        return setError(DbError::NotAllowed,
                        QStringLiteral("The result set cannot be updated: its query does not read one table."));
    Row &row = m_store[si];
    const QString table = Dialect::quoteIdentifier(m_baseTable);

    // The columns given values, each once.
    QStringList cols;
    QVariantList values;
    QList<int> colField;
    for (int i = 0; i < m_fields.size(); ++i) {
        const Field &f = m_fields.at(i);
        if (f.baseColumn.isEmpty() || !m_assigned.at(i))
            continue;
        // A null in a new row is left out, so the column's default applies.
        if (row.isNew && m_buffer.at(i).isNull())
            continue;  // the column's default applies
        // A table column read twice ("select price, price from t") is written once, with the value
        // assigned last.
        const int dup = cols.indexOf(Dialect::quoteIdentifier(f.baseColumn));
        if (dup >= 0) {
            values[dup] = m_buffer.at(i);
            continue;
        }
        cols << Dialect::quoteIdentifier(f.baseColumn);
        values << m_buffer.at(i);
        colField << i;
    }

    DbError e;
    if (row.isNew) {
        QString sql;
        if (cols.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
        } else {
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        if (!m_conn.begin(&e))
            return setError(e);
        if (m_conn.exec(sql, values, &e) < 0) {
            m_conn.rollback();
            return setError(e);
        }
        // The number an auto-number key took.
        for (int i = 0; i < m_fields.size(); ++i) {
            const Field &f = m_fields.at(i);
            if (f.autoNumber && m_buffer.at(i).isNull()) {
                const QVariant id = m_conn.lastInsertId(&e);
                if (e.isError()) {
                    m_conn.rollback();
                    return setError(e);
                }
                m_buffer[i] = convertLoaded(f.type, id);
            }
        }
        if (!m_conn.commit(&e)) {
            m_conn.rollback();
            return setError(e);
        }
        // The row as stored (defaults and the engine's own forms included).
        Row fresh;
        fresh.values = m_buffer;
        // When the key is complete the row is read again to pick up defaults and stored forms. If
        // that read fails, the buffer and its bound forms stand.
        if (m_keepRead)
            fresh.read = storedForms(m_buffer);
        if (m_keysComplete)
            rereadRow(m_buffer, &fresh);
        row.values = fresh.values;
        row.read = fresh.read;
        row.isNew = false;
        return true;
    }

    // Nothing assigned maps to a table column (only computed fields were set, or none at all), so
    // the store is updated and nothing is written.
    if (cols.isEmpty()) {
        row.values = m_buffer;
        return true;
    }
    QString where;
    QVariantList whereParams;
    if (!whereForRow(row, colField, &where, &whereParams))
        return false;
    QStringList sets;
    for (const QString &c : cols)
        sets << c + QStringLiteral(" = ?");
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(table, sets.join(QStringLiteral(", ")), where);
    if (!m_conn.begin(&e))
        return setError(e);
    // The SET values come first and the WHERE values after them, in the order of their
    // placeholders.
    const int n = m_conn.exec(sql, values + whereParams, &e);
    // Exactly one row must change. With 0, the values as read no longer match. With more than one,
    // the WHERE does not single out the row, for example two identical rows of a table without a
    // key. Either way it is rolled back.
    if (n != 1) {
        m_conn.rollback();
        if (n < 0)
            return setError(e);
        if (n == 0)
            return setError(DbError::CommandError,
                            QStringLiteral("The row cannot be located for updating: another user may have "
                                           "changed or deleted it."));
        return setError(DbError::CommandError,
                        QStringLiteral("The change would alter %1 rows of '%2'; nothing was written.")
                            .arg(n)
                            .arg(m_baseTable));
    }
    if (!m_conn.commit(&e)) {
        m_conn.rollback();
        return setError(e);
    }
    // Only the written columns get new read forms, so the next WHERE compares against what is now
    // stored.
    if (!row.read.isEmpty()) {
        const QVariantList stored = storedForms(m_buffer);
        for (int i : std::as_const(colField))
            row.read[i] = stored.at(i);
    }
    row.values = m_buffer;
    // The row as stored now (the engine's own forms of the values written),
    // so that what the set holds is what a later read finds.
    if (m_keysComplete) {
        // Read again into a copy, so if the row cannot be found the buffer's values are kept.
        Row fresh = row;
        if (rereadRow(m_buffer, &fresh)) {
            row.values = fresh.values;
            row.read = fresh.read;
        }
    }
    return true;
}

bool RecordSet::deleteRow(int si)
{
    if (m_baseTable.isEmpty())
        return setError(DbError::NotAllowed,
                        QStringLiteral("The result set cannot be updated: its query does not read one table."));
    QString where;
    QVariantList params;
    // No changed columns are passed: with a complete key the row is found by key alone, otherwise
    // by all its values. The same one-row rule as for updates applies.
    if (!whereForRow(m_store.at(si), {}, &where, &params))
        return false;
    DbError e;
    if (!m_conn.begin(&e))
        return setError(e);
    const int n = m_conn.exec(
        QStringLiteral("DELETE FROM %1 WHERE %2").arg(Dialect::quoteIdentifier(m_baseTable), where),
        params, &e);
    if (n != 1) {
        m_conn.rollback();
        if (n < 0)
            return setError(e);
        if (n == 0)
            return setError(DbError::CommandError,
                            QStringLiteral("The row cannot be located for deleting: another user may have "
                                           "changed or deleted it."));
        return setError(DbError::CommandError,
                        QStringLiteral("The delete would remove %1 rows of '%2'; nothing was deleted.")
                            .arg(n)
                            .arg(m_baseTable));
    }
    if (!m_conn.commit(&e)) {
        m_conn.rollback();
        return setError(e);
    }
    return true;
}

// Takes the store, view, position and edit state only. Fields, sort and filter are not part of it,
// so restore fits only while they are the same.
RecordSet::Snapshot RecordSet::snapshot() const
{
    return {m_store, m_view, m_pos, m_currentDeleted, m_edit, m_buffer, m_assigned, m_beforeAdd};
}

void RecordSet::restore(const Snapshot &s)
{
    m_store = s.store;
    m_view = s.view;
    m_pos = s.pos;
    m_currentDeleted = s.currentDeleted;
    m_edit = s.edit;
    m_buffer = s.buffer;
    m_assigned = s.assigned;
    m_beforeAdd = s.beforeAdd;
}

bool RecordSet::cancelUpdate()
{
    if (!requireOpen())
        return false;
    if (m_edit == EditNone) {
        clearError();
        return true;
    }
    // The added row is marked deleted and taken out of the view. The set returns to the row that
    // was current before addNew if it is still in the view, otherwise to EOF, or to -1 when the
    // view is empty.
    if (m_edit == EditAdd) {
        const int si = currentStore();
        m_edit = EditNone;
        m_buffer.clear();
        m_assigned.clear();
        if (si >= 0) {
            m_store[si].deleted = true;
            m_view.removeAll(si);
        }
        int pos = m_view.isEmpty() ? -1 : m_view.size();
        if (m_beforeAdd > 0) {
            const int p = m_view.indexOf(m_beforeAdd - 1);
            if (p >= 0)
                pos = p;
        }
        moveTo(pos);
        return true;
    }
    // A plain edit only drops the buffer; the store was never changed.
    m_edit = EditNone;
    m_buffer.clear();
    m_assigned.clear();
    clearError();
    return true;
}

bool RecordSet::deleteCurrent()
{
    if (!requireOpen())
        return false;
    if (!hasCurrent())
        return setError(DbError::NoCurrentRow, noCurrentRowText());
    const int si = currentStore();
    // A row never written is dropped without the signal or any database call.
    if (m_edit == EditAdd) {
        // A row not yet written is only dropped.
        m_edit = EditNone;
        m_buffer.clear();
        m_assigned.clear();
    } else {
        bool cancel = false;
        emit willChangeRecord(ChangeDelete, &cancel);
        if (cancel)
            return setError(DbError::Cancelled, QStringLiteral("Operation has been cancelled."));
        if (m_hasConn && !deleteRow(si))
            return false;
        m_edit = EditNone;
        m_buffer.clear();
        m_assigned.clear();
    }
    m_store[si].deleted = true;
    // The position is left as it is, so it now indexes the row that followed; moveNext and
    // movePrevious rely on this.
    m_view.removeAt(m_pos);
    // The deleted row stays current (without values) until the next move.
    m_currentDeleted = true;
    clearError();
    emit moveComplete();
    return true;
}

bool RecordSet::requery()
{
    if (!requireOpen())
        return false;
    // Refused while a change is pending, since the buffer would refer to rows the reload replaces.
    if (m_edit != EditNone)
        return setError(DbError::NotAllowed,
                        QStringLiteral("The rows cannot be read again while a change is pending."));
    if (m_hasConn) {
        // The old state is saved so that a failed load leaves the old rows in place. The table
        // name is parsed again because setupFields replaced it with the catalogue's name, or
        // emptied it.
        const QString baseTable = m_baseTable;
        const QList<Field> fields = m_fields;
        const QList<Row> store = m_store;
        const bool keysComplete = m_keysComplete;
        const bool keepRead = m_keepRead;
        m_baseTable = parseBaseTable(m_sql);
        if (!load()) {
            // The old rows stay.
            const DbError e = m_error;
            m_baseTable = baseTable;
            m_fields = fields;
            m_store = store;
            m_keysComplete = keysComplete;
            m_keepRead = keepRead;
            return setError(e);
        }
        // Same query, same fields: sort and filter apply again.
        QString err;
        // The filter and sort are parsed again against the new fields. Text that no longer parses
        // is dropped rather than failing the requery.
        if (!m_filter.isEmpty()
            && !m_filterCrit.parse(m_filter, [this](const QString &n) { return fieldIndex(n); }, &err)) {
            m_filter.clear();
            m_filterCrit = criteria::Criterion();
        }
        QList<criteria::SortKey> keys;
        if (criteria::parseSort(m_sort, [this](const QString &n) { return fieldIndex(n); }, &keys, &err))
            m_sortKeys = keys;
        else {
            m_sort.clear();
            m_sortKeys.clear();
        }
    }
    // A set with no connection keeps its rows and only has its view rebuilt.
    rebuildView();
    moveTo(m_view.isEmpty() ? -1 : 0);
    return true;
}

// The stored values of the current row, never a pending buffer. Empty with no current row, or for
// a new row not yet written.
QVariantList RecordSet::storedValues() const
{
    const int si = currentStore();
    if (si < 0 || m_store.at(si).isNew)
        return {};
    return m_store.at(si).values;
}

bool RecordSet::refreshCurrent()
{
    if (!requireOpen())
        return false;
    const int si = currentStore();
    if (si < 0)
        return setError(DbError::NoCurrentRow, noCurrentRowText());
    // Needs a connection, one table and a complete key, because rereadRow finds the row by key.
    if (!m_hasConn || m_baseTable.isEmpty() || !m_keysComplete || m_store.at(si).isNew)
        return setError(DbError::NotAllowed,
                        QStringLiteral("The row cannot be read again: the result set does not read one table by "
                                       "its key."));
    clearError();
    Row fresh = m_store.at(si);
    // A row no longer in the table returns false with no error recorded.
    if (!rereadRow(fresh.values, &fresh))
        return false;
    m_store[si].values = fresh.values;
    m_store[si].read = fresh.read;
    // During an edit, fields the caller has set keep their new values; all others take the fresh
    // ones.
    if (m_edit == EditInProgress) {
        for (int i = 0; i < m_buffer.size(); ++i)
            if (!m_assigned.at(i))
                m_buffer[i] = fresh.values.at(i);
    }
    return true;
}

// Stored values in view order, filtered and sorted. A pending buffer is not included; a row being
// added appears with its null values.
QList<QVariantList> RecordSet::rows() const
{
    QList<QVariantList> out;
    out.reserve(m_view.size());
    for (int si : m_view)
        out.append(m_store.at(si).values);
    return out;
}
