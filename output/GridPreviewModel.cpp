#include "GridPreviewModel.h"

#include "Convert.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace {

// A column's display format applies to the cells that hold a number.
QString formatted(const QString &text, const QString &format)
{
    if (format.isEmpty())
        return text;
    bool ok = false;
    const double x = text.trimmed().toDouble(&ok);
    return ok ? FormatNumber(x, format) : text;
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

void GridPreviewModel::clear()
{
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
    m_sums.append(0.0);
    m_hasTotal.append(false);
    endInsertColumns();
}

void GridPreviewModel::setColumnFormat(int column, const QString &format)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].format = format;
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

void GridPreviewModel::fill(const QList<QVariantList> &rows, int fieldCount, const QList<int> &totalledFields)
{
    beginResetModel();
    m_rows = rows;
    m_fields = fieldCount;
    m_filled = true;
    const int columns = m_columns.size();
    m_sums.fill(0.0, columns);
    m_hasTotal.fill(false, columns);
    for (int f : totalledFields) {
        if (f < 0 || f >= columns || f >= fieldCount || m_hasTotal[f])
            continue;
        m_hasTotal[f] = true;
        // A value counts as the number its text begins with.
        double sum = 0;
        for (const QVariantList &row : std::as_const(m_rows))
            if (f < row.size())
                sum += Val(cellTextOf(row[f]));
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
        if (column >= m_fields || column >= values.size())
            return QString();
        return formatted(cellTextOf(values[column]), col.format);
    }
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
        return QVariant::fromValue(alignment(index.row(), index.column()) | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant GridPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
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
