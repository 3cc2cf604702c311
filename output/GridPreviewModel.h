#pragma once
// The rows of a grid preview as the grid shows them: the preview's rows in
// their present order and filter, a blank row and a totals row. Cell texts
// are made when the grid asks for them, so a result of hundreds of thousands
// of rows opens at once; only the totals are worked out at each fill.

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// One column of a preview grid as a report form adds it.
struct PreviewColumn {
    QString header;
    bool rightAligned = false;
    int width = 75;       // pixels
    bool visible = true;
    QString format;       // display format of the column's numbers ("" = as read)
};

// Totalled fields that count once per key: a row repeating the key fields'
// values of an earlier shown row adds nothing to them (a bill listed once per
// receipt counts its amounts once).
struct TotalsOncePerKey {
    QList<int> keyFields;
    QList<int> fields;
};

class GridPreviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Columns (header, alignment, display format); clearing drops the rows.
    void clear();
    void addColumn(const PreviewColumn &column);
    void setColumnFormat(int column, const QString &format);  // 0-based
    const QList<PreviewColumn> &columns() const { return m_columns; }

    // Shows these rows (each a list of stored values, field by field), a
    // blank row and the totals of the given fields (0-based) under their
    // columns. Empty cells past the row's fields.
    void fill(const QList<QVariantList> &rows, int fieldCount, const QList<int> &totalledFields,
              const TotalsOncePerKey &once = {});

    // The text and horizontal alignment of a cell (0-based; "" and none
    // outside the grid or where nothing is written).
    QString text(int row, int column) const;
    Qt::Alignment alignment(int row, int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text a grid cell shows for a stored value ("" for Null).
    static QString cellTextOf(const QVariant &value);

    // Sorts rows ascending by one field (0-based), stably, in the result
    // set's order of values: Null first, numbers as numbers, dates as dates,
    // times as times, texts ignoring case and trailing blanks.
    static void sortRows(QList<QVariantList> &rows, int field);

private:
    QList<PreviewColumn> m_columns;
    QList<QVariantList> m_rows;
    int m_fields = 0;
    bool m_filled = false;
    // The totals row: each column's sum and whether the column has one.
    QList<double> m_sums;
    QList<bool> m_hasTotal;
};
