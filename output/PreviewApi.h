#pragma once
// The grid preview windows report forms show their rows in before printing.
//
// A preview keeps its own copy of the rows it was given: a later report build,
// or another window replacing the shared result sets, never changes what an
// open preview shows, sorts, filters or totals. The grid holds the rows, a
// blank row and a totals row; which fields are totalled depends on the
// window's title unless the form that shows it names them; what a
// drill-down opens depends on the title only.

#include "output/GridPreviewModel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <optional>

class QLabel;
class QTableView;
class RecordSet;
class KeyPreview;

class GridPreview : public QWidget {
    Q_OBJECT
public:
    ~GridPreview() override;

    // Takes a copy of the rows (the preview never reads the original again).
    void setRows(const RecordSet &rows);
    const RecordSet *rows() const { return m_rs.get(); }
    // The rows as the grid shows them: under the window's filter, in its sort.
    QList<QVariantList> shownRows() const;

    void setTitle(const QString &title) { setWindowTitle(title); }
    QString title() const { return windowTitle(); }
    void setHeading(const QString &text);
    QString heading() const;

    // Grid columns, counted from 1 where a number is taken.
    void clearGrid();
    void addColumn(const PreviewColumn &column);
    void setColumns(const QList<PreviewColumn> &columns);
    void setColumnFormat(int column, const QString &format);
    bool columnRightAligned(int column) const;
    int columnCount() const;

    int rowCount() const;
    QString cellText(int row, int column) const;
    Qt::Alignment cellAlignment(int row, int column) const;
    int currentRow() const;
    int currentColumn() const;
    void setCurrentCell(int row, int column);

    // The fields (0-based) the grid totals: those named for the window,
    // else its title's.
    QList<int> totalledFields() const { return m_ownTotals ? *m_ownTotals : totalledFieldsFor(title()); }
    // Names the fields the grid totals in place of its title's (nullopt:
    // the title's again). Takes effect at the next fill.
    void setTotalledFields(const std::optional<QList<int>> &fields) { m_ownTotals = fields; }
    virtual QList<int> totalledFieldsFor(const QString &title) const = 0;
    // Of those, the fields a title counts once per key (none by default).
    virtual TotalsOncePerKey totalsOncePerKeyFor(const QString &) const { return {}; }

    // Fills the grid from the window's rows: the rows in their present order
    // and filter, a blank row, and the totals row of the title's fields.
    void FillGrid();

    // What the user does in the window.
    void sortByCurrentColumn();   // column click
    void askFilter();             // filter key: "Condition ? "
    void clearFilter();           // clear-filter key
    virtual void drillDown() = 0; // double click or Enter on the current row

    // The window's size as shown: 1800 twips wider than designed; the
    // preview is as tall as the screen less 3000 twips, the summary keeps
    // its designed height.
    virtual QSize shownSize() const;

protected:
    struct Keys {
        int filter;
        int clearFilter;
    };
    GridPreview(const Keys &keys, int gridTop, int gridHeight, int headWidth, QWidget *parent);

    // Opens a drill-down target: the context's target of that name when one
    // is set, else the window through the window registry. The key is the
    // first cell's text (a booking key) or number (a charge key).
    static void openTarget(const QString &windowName, const QVariant &key);

    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    QLabel *m_head = nullptr;
    QTableView *m_grid = nullptr;
    GridPreviewModel *m_model = nullptr;
    KeyPreview *m_keys = nullptr;

private:
    void firstActivation();
    void fitColumns();
    QString currentFieldName() const;

    std::unique_ptr<RecordSet> m_rs;
    int m_sortField = -1;  // the field the grid is sorted by (-1: as the rows came)
    std::optional<QList<int>> m_ownTotals;  // the fields named for the window
    bool m_fillOnce = true;
};

class frmprv;
class frmprv1;

// Shows rows in a new grid preview: "Nothing to print" (and no window) when
// there are none; otherwise a new `frmprv` with the title, heading and
// columns, shown at its size in the main window's workspace (free-standing
// when there is none). Gives the window (nullptr when nothing was shown).
// `totals` names the fields (0-based) the grid totals; unset, the title's.
frmprv *ShowPreview(const RecordSet &rows, const QString &title, const QString &heading,
                    const QList<PreviewColumn> &columns, const std::optional<QList<int>> &totals = std::nullopt);
// The same in the summary grid preview `frmprv1`.
frmprv1 *ShowSummaryPreview(const RecordSet &rows, const QString &title, const QString &heading,
                            const QList<PreviewColumn> &columns,
                            const std::optional<QList<int>> &totals = std::nullopt);
