/*
 * Holds the preview grid's columns and stored rows, and turns them into cell texts, alignments and
 * a totals row only when the view asks for them. A report form clears the model, adds its columns,
 * then calls fill with the rows. fill works out every column's total at once, while text and
 * alignment build each cell from its stored value on demand. sortRows and cellTextOf are static
 * helpers that work on plain row lists outside the model.
 */
#include "output/GridPreviewModel.h"

#include "convert/Convert.h"
#include "db/Criteria.h"
#include "money/Money.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QTime>

#include <algorithm>
#include <numeric>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

// A column's display format applies to the cells that hold a number.
QString formatted(const QString &text, const QString &format)
{
    // With no format the text is shown unchanged. Otherwise only text that reads wholly as a
    // number after trimming, such as " 12.5", is formatted; text such as "N/A" stays as it is.
    if (format.isEmpty())
        return text;
    bool ok = false;
    const double x = text.trimmed().toDouble(&ok);
    return ok ? FormatNumber(x, format) : text;
}

// The number a cell counts as in a total: the number its text begins with.
// Numbers are taken directly (a double as its text shows it, rounded to 15
// significant digits) rather than written out and read back.
double totalValueOf(const QVariant &v)
{
    const int type = v.metaType().id();
    if (type == QMetaType::Double || type == QMetaType::Float) {
        const double x = v.toDouble();
        // Infinite and NaN values cannot be written out below, so they go through their text like
        // any other value.
        if (!std::isfinite(x))
            return Val(NumText(x));
        // A double that is the nearest to a number of cents (short of 15
        // digits) reads back as itself: the common case of amounts.
        if (IsPaisa(x))
            return x;
        // When the value is not taken as cents, it is written with 15 significant digits and read
        // back: 0.30000000000000004 becomes "3.00000000000000e-01" and counts as 0.3, so a sum
        // over many cells does not gather the stray digits.
        char text[32];
        const auto written = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific, 14);
        double rounded = x;
        std::from_chars(text, written.ptr, rounded);
        return rounded;
    }
    if (IsNumberValue(v))
        return v.toDouble();
    // Other numeric types add their own value and a Null adds nothing. Any other value adds what
    // Val reads from the text the grid shows for it.
    return v.isNull() ? 0.0 : Val(GridPreviewModel::cellTextOf(v));
}

} // namespace

QString GridPreviewModel::cellTextOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return NumText(v.toDouble());
    case QMetaType::QDate:
        return FormatDate(v.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A date-time at midnight shows as the date alone; any other time is added after a blank.
        return dt.time() == QTime(0, 0) ? FormatDate(dt.date())
                                        : FormatDate(dt.date()) + QLatin1Char(' ') + FormatLongTime(dt.time());
    }
    case QMetaType::QTime:
        return FormatLongTime(v.toTime());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

namespace {

// A value made ready for sorting once, so a sort of many rows compares
// numbers and ready-made texts instead of converting values at every step.
struct SortValue {
    enum Kind { Null, Number, Date, Time, Text } kind = Null;
    double number = 0;  // numbers; dates and times as milliseconds
    QString text;       // texts as compared: trailing blanks dropped, case folded
};

SortValue sortValueOf(const QVariant &v)
{
    SortValue s;
    if (!v.isValid() || v.isNull())
        return s;
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        s.kind = SortValue::Date;
        // Dates and date-times share one scale, milliseconds counted from the Julian day. So a
        // date sorts equal to the same day's midnight date-time and before any later time on that
        // day.
        s.number = double(v.toDate().toJulianDay()) * 86400000.0;
        return s;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        s.kind = SortValue::Date;
        s.number = double(dt.date().toJulianDay()) * 86400000.0 + dt.time().msecsSinceStartOfDay();
        return s;
    }
    case QMetaType::QTime:
        // Times are a kind of their own, so a time is never compared by number with a date.
        s.kind = SortValue::Time;
        s.number = v.toTime().msecsSinceStartOfDay();
        return s;
    case QMetaType::Bool:
        s.kind = SortValue::Number;
        // False sorts as 0 and True as 1, among the numbers.
        s.number = v.toBool() ? 1 : 0;
        return s;
    default:
        break;
    }
    if (IsNumberValue(v)) {
        s.kind = SortValue::Number;
        s.number = v.toDouble();
        return s;
    }
    s.kind = SortValue::Text;
    s.text = v.toString();
    // Trailing blanks are cut and the case is folded here once, so "Abc  " and "abc" sort as equal
    // and keep their order.
    qsizetype n = s.text.size();
    while (n > 0 && s.text.at(n - 1).isSpace())
        --n;
    s.text.truncate(n);
    s.text = std::move(s.text).toCaseFolded();
    return s;
}

} // namespace

void GridPreviewModel::sortRows(QList<QVariantList> &rows, int field)
{
    const QList<QVariantList> &in = std::as_const(rows);
    const qsizetype n = in.size();
    std::vector<SortValue> keys;
    keys.reserve(n);
    for (const QVariantList &row : in)
        keys.push_back(sortValueOf(field < row.size() ? row.at(field) : QVariant()));
    std::vector<qsizetype> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Only indices move during the sort; the rows are copied once afterwards. The stable sort
    // keeps equal keys, all Nulls included, in their incoming order.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const SortValue &x = keys[a], &y = keys[b];
        // A Null sorts before every non-Null value, and two Nulls are equal.
        if (x.kind == SortValue::Null || y.kind == SortValue::Null)
            return x.kind == SortValue::Null && y.kind != SortValue::Null;
        if (x.kind != y.kind)  // values of two kinds: as the result set compares them
            return criteria::compareForSort(in.at(a).at(field), in.at(b).at(field)) < 0;
        if (x.kind == SortValue::Text)
            return x.text < y.text;
        return x.number < y.number;
    });
    QList<QVariantList> sorted;
    sorted.reserve(n);
    for (qsizetype i : order)
        sorted.append(in.at(i));
    rows = std::move(sorted);
}

void GridPreviewModel::clear()
{
    // With m_filled false the model reports no rows until the next fill.
    beginResetModel();
    m_columns.clear();
    m_rows.clear();
    m_fields = 0;
    m_filled = false;
    m_sums.clear();
    m_hasTotal.clear();
    endResetModel();
}

void GridPreviewModel::addColumn(const PreviewColumn &column)
{
    const int c = m_columns.size();
    beginInsertColumns(QModelIndex(), c, c);
    m_columns.append(column);
    // The sums and total flags grow with the columns, so text and alignment can index them by any
    // column.
    m_sums.append(0.0);
    m_hasTotal.append(false);
    endInsertColumns();
}

void GridPreviewModel::setColumnFormat(int column, const QString &format)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].format = format;
    // Texts are made on request, so a new format only needs the column repainted, the totals row
    // included.
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

void GridPreviewModel::fill(const QList<QVariantList> &rows, int fieldCount, const QList<int> &totalledFields,
                            const TotalsOncePerKey &once)
{
    beginResetModel();
    m_rows = rows;
    m_fields = fieldCount;
    m_filled = true;
    const int columns = m_columns.size();
    // Every total is reset first, so a column that is no longer listed shows no total.
    m_sums.fill(0.0, columns);
    m_hasTotal.fill(false, columns);
    const QList<QVariantList> &shown = std::as_const(m_rows);
    for (int f : totalledFields) {
        // Fields outside the columns or past fieldCount get no total, and a field listed twice is
        // worked out only once.
        if (f < 0 || f >= columns || f >= fieldCount || m_hasTotal[f])
            continue;
        m_hasTotal[f] = true;
        // A value counts as the number its text begins with.
        double sum = 0;
        // Each once-per-key field keeps its own set of seen keys. The first shown row with a key
        // counts, and later rows with the same key add nothing.
        if (once.fields.contains(f)) {
            QSet<QString> seen;
            for (const QVariantList &row : shown) {
                QString key;
                for (int k : once.keyFields)
                    key += (k < row.size() ? cellTextOf(row.at(k)) : QString()) + QChar(0x1f);
                if (f < row.size() && !seen.contains(key))
                    sum += totalValueOf(row.at(f));
                // The key is marked as seen even when this row is too short for the field, so a
                // later row with that key adds nothing either.
                seen.insert(key);
            }
        } else {
            for (const QVariantList &row : shown)
                if (f < row.size())
                    sum += totalValueOf(row.at(f));
        }
        m_sums[f] = sum;
    }
    endResetModel();
}

QString GridPreviewModel::text(int row, int column) const
{
    if (!m_filled || column < 0 || column >= m_columns.size() || row < 0)
        return QString();
    const PreviewColumn &col = m_columns[column];
    if (row < m_rows.size()) {
        const QVariantList &values = m_rows[row];
        // Cells past fieldCount, or past the row's own values, are empty.
        if (column >= m_fields || column >= values.size())
            return QString();
        return formatted(cellTextOf(values[column]), col.format);
    }
    // Row m_rows.size() is the blank row and the row after it holds the totals; with 3 rows, row 4
    // is the totals row.
    if (row == m_rows.size() + 1 && m_hasTotal[column])
        return col.format.isEmpty() ? NumText(m_sums[column]) : FormatNumber(m_sums[column], col.format);
    return QString();
}

Qt::Alignment GridPreviewModel::alignment(int row, int column) const
{
    if (!m_filled || column < 0 || column >= m_columns.size() || row < 0)
        return {};
    if (row < m_rows.size())
        return column < m_fields && column < m_rows[row].size() && m_columns[column].rightAligned
                   ? Qt::AlignRight
                   : Qt::Alignment();
    // Every total is right-aligned, whatever its column's alignment.
    if (row == m_rows.size() + 1 && m_hasTotal[column])
        return Qt::AlignRight;
    return {};
}

int GridPreviewModel::rowCount(const QModelIndex &parent) const
{
    // Two rows follow the stored ones, the blank row and the totals row, so 3 rows give a count of
    // 5.
    return parent.isValid() || !m_filled ? 0 : int(m_rows.size()) + 2;
}

int GridPreviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridPreviewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        // Every cell is centred vertically, on top of its horizontal alignment.
        return QVariant::fromValue(alignment(index.row(), index.column()) | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant GridPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers, and sections outside the columns, fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return m_columns[section].header;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue((m_columns[section].rightAligned ? Qt::AlignRight : Qt::AlignLeft)
                                   | Qt::AlignVCenter);
    default:
        return {};
    }
}
