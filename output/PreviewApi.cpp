/*
 * Builds the grid preview window that the two preview kinds share, and opens it in the workspace.
 * The constructor places a heading label and a read-only table over a GridPreviewModel. It wires
 * header clicks to sorting, double click and Enter to the subclass's drillDown, and the keys the
 * subclass chose to filtering. The window keeps its own clone of the result set. The grid sorts
 * that clone's rows, and the clone applies the filter. Each change ends in FillGrid, which
 * rebuilds the model from shownRows. Nothing fills the grid until the window is first shown, so
 * title, totals, rows and columns are all in place by the first fill.
 */
#include "output/PreviewApi.h"

#include "convert/Convert.h"
#include "db/RecordSet.h"
#include "dialogs/Dialogs.h"
#include "output/frmprv.h"
#include "output/frmprv1.h"
#include "shell/AppContext.h"
#include "shell/ChildWindow.h"
#include "shell/ErrorBox.h"
#include "shell/SharedProcs.h"
#include "shell/WindowRegistry.h"
#include "ui/KeyPreview.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShowEvent>
#include <QTableView>

// gridTop, gridHeight and headWidth are in twips, so each subclass can lay out its own form. keys
// gives the key codes for the filter and clear-filter actions.
GridPreview::GridPreview(const Keys &keys, int gridTop, int gridHeight, int headWidth, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("GridPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Report"));
    resize(twipsToPixels(10380), twipsToPixels(5820));

    m_head = new QLabel(this);
    m_head->setObjectName(QStringLiteral("lblHead"));
    placeTwips(m_head, 0, 0, headWidth, 255);

    m_model = new GridPreviewModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("Viewer"));
    m_grid->setModel(m_model);
    placeTwips(m_grid, 0, gridTop, 10335, gridHeight);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setShowGrid(true);
    m_grid->setFont(makeFont(QStringLiteral("Tahoma"), 9.75));
    m_grid->verticalHeader()->hide();
    // Every row as high as the font: the grid never measures its rows.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 4);
    m_grid->setWordWrap(false);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->horizontalHeader()->setHighlightSections(false);
    // The index of the clicked section is ignored. Sorting goes by the current cell's column.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int) { sortByCurrentColumn(); });
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &) { drillDown(); });

    // Each handler added below returns true to swallow its key, or false to let it through.
    m_keys = closeOnEscape(this);
    // Enter in the grid drills down and is swallowed; elsewhere it reaches
    // the control (the Close button).
    m_keys->onKey(Qt::Key_Return, [this] {
        QWidget *f = QApplication::focusWidget();
        if (f && f != m_grid && !m_grid->isAncestorOf(f))
            return false;
        drillDown();
        return true;
    });
    // The key codes come from the subclass, so each preview kind can bind filtering to its own
    // keys.
    m_keys->onKey(QKeyCombination(Qt::Key(keys.filter)), [this] {
        askFilter();
        return true;
    });
    m_keys->onKey(QKeyCombination(Qt::Key(keys.clearFilter)), [this] {
        clearFilter();
        return true;
    });

    StyleForm(this);
}

GridPreview::~GridPreview() = default;

void GridPreview::setRows(const RecordSet &rows)
{
    // The clone is owned here, so later changes to the caller's result set never reach this
    // window. moveFirst puts the clone's cursor on its first row.
    m_rs = rows.clone();
    m_rs->moveFirst();
}

void GridPreview::setHeading(const QString &text) { m_head->setText(text); }
QString GridPreview::heading() const { return m_head->text(); }

void GridPreview::clearGrid() { m_model->clear(); }

// The new column takes the next model index. With three columns already, c is 3, and the width and
// hidden state are applied to index 3 once the model holds it.
void GridPreview::addColumn(const PreviewColumn &column)
{
    const int c = m_model->columnCount();
    m_model->addColumn(column);
    m_grid->setColumnWidth(c, column.width);
    m_grid->setColumnHidden(c, !column.visible);
}

void GridPreview::setColumns(const QList<PreviewColumn> &columns)
{
    clearGrid();
    for (const PreviewColumn &c : columns)
        addColumn(c);
}

// Grid columns are numbered from 1 here and from 0 in the model, so column 1 formats model column
// 0.
void GridPreview::setColumnFormat(int column, const QString &format)
{
    m_model->setColumnFormat(column - 1, format);
}

bool GridPreview::columnRightAligned(int column) const
{
    // Numbers out of range, 0 included, give false instead of reading past the column list.
    return column >= 1 && column <= m_model->columnCount() && m_model->columns()[column - 1].rightAligned;
}

int GridPreview::columnCount() const { return m_model->columnCount(); }
int GridPreview::rowCount() const { return m_model->rowCount(); }

QString GridPreview::cellText(int row, int column) const { return m_model->text(row - 1, column - 1); }

Qt::Alignment GridPreview::cellAlignment(int row, int column) const
{
    return m_model->alignment(row - 1, column - 1);
}

// With no current cell the index row is -1, so this gives 0. currentColumn behaves the same way.
int GridPreview::currentRow() const { return m_grid->currentIndex().row() + 1; }
int GridPreview::currentColumn() const { return m_grid->currentIndex().column() + 1; }

void GridPreview::setCurrentCell(int row, int column)
{
    m_grid->setCurrentIndex(m_model->index(row - 1, column - 1));
}

QList<QVariantList> GridPreview::shownRows() const
{
    // The rows come from the clone and so already pass its filter. The sort is applied to this
    // copy only, and the clone keeps its query order.
    QList<QVariantList> rows = m_rs ? m_rs->rows() : QList<QVariantList>();
    if (m_sortField >= 0)
        GridPreviewModel::sortRows(rows, m_sortField);
    return rows;
}

void GridPreview::FillGrid()
{
    const QModelIndex keep = m_grid->currentIndex();
    // The totalled fields and the once-per-key fields are asked for at every fill, so a changed
    // title or setTotalledFields shows at the next fill.
    m_model->fill(shownRows(), m_rs ? m_rs->fieldCount() : 0, totalledFields(), totalsOncePerKeyFor(title()));
    fitColumns();
    // The old current cell is kept where it still fits. Row 9 (0-based) with only 5 rows left
    // moves to row 4. With no rows the row becomes -1 and the index set is invalid.
    if (keep.isValid())
        setCurrentCell(qMin(keep.row(), m_model->rowCount() - 1) + 1, keep.column() + 1);
}

void GridPreview::fitColumns()
{
    // Each shown column as wide as its heading and its texts need, never
    // narrower than the report form made it.
    const QList<PreviewColumn> &columns = m_model->columns();
    for (int c = 0; c < columns.size(); ++c) {
        if (m_grid->isColumnHidden(c))
            continue;
        m_grid->resizeColumnToContents(c);
        if (m_grid->columnWidth(c) < columns.at(c).width)
            m_grid->setColumnWidth(c, columns.at(c).width);
    }
}

QString GridPreview::currentFieldName() const
{
    // Grid column n is read as field n-1 of the clone, and with no current cell the first field is
    // used. A column past the last field gives an empty name.
    const int f = qMax(currentColumn(), 1) - 1;
    if (!m_rs || f >= m_rs->fieldCount())
        return QString();
    return QLatin1Char('[') + m_rs->field(f).name + QLatin1Char(']');
}

void GridPreview::sortByCurrentColumn()
{
    if (!m_rs)
        return;
    // Sorts by the field of the current cell's column, whichever header was
    // clicked. The order replaces the one the rows came in; the grid sorts
    // its own rows (the result set keeps its query order and filter).
    const int field = qMax(currentColumn(), 1) - 1;
    // Stops with an error box when the column lies past the last field, or when the clone has its
    // own sort that cannot be cleared. In both cases m_sortField stays as it was.
    if (field >= m_rs->fieldCount() || (!m_rs->sort().isEmpty() && !m_rs->setSort(QString()))) {
        const DbError e = m_rs->lastError();
        // When no error number was recorded, the box falls back to ItemNotFound and a default
        // text.
        ShowErrorBox(e.number ? e.number : DbError::ItemNotFound, QString(),
                     e.description.isEmpty() ? QStringLiteral("Item cannot be found.") : e.description);
        return;
    }
    m_sortField = field;
    FillGrid();
}

void GridPreview::askFilter()
{
    if (!m_rs)
        return;
    bool ok = false;
    // A cancelled box leaves ok false, and the filter then becomes the bracketed name alone.
    // Example: current column 2 on a field Amount and typed text > 100 give the filter [Amount] >
    // 100.
    const QString typed = app().dialogs->inputBox(QStringLiteral("Condition ? "), QString(), QString(), &ok);
    const QString before = m_rs->filter();
    // The typed text is the operator and value of one criterion, evaluated
    // in memory by the result set (never sent to the database).
    if (!m_rs->setFilter(currentFieldName() + QLatin1Char(' ') + (ok ? typed : QString()))) {
        const DbError e = m_rs->lastError();
        // The previous filter is put back only when the failed call changed it, so the clone keeps
        // matching the rows the grid shows.
        if (m_rs->filter() != before)
            m_rs->setFilter(before);
        ShowErrorBox(e.number, QString(), e.description);
        return;
    }
    FillGrid();
}

void GridPreview::clearFilter()
{
    if (!m_rs)
        return;
    // Cleared on the preview's own rows: reading the query again could give
    // the rows of a later build of the same scratch table.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool done = m_rs->setFilter(QString());
    // The cursor is restored before any error box, so the box never appears under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!done) {
        ShowErrorBox(m_rs->lastError().number, QString(), m_rs->lastError().description);
        return;
    }
    FillGrid();
}


void GridPreview::openTarget(const QString &windowName, const QVariant &key)
{
    const auto target = app().drillDownTargets.value(windowName);
    // A target registered in the context under the window name takes precedence over the registry.
    // An empty function counts as no target.
    if (target)
        target(key);
    else
        app().windows().openOn(windowName, key);  // the rights check, then the row asked for
}

void GridPreview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show fills the grid. Later shows, such as restoring from minimized, keep the
    // grid and its current cell as they are.
    if (m_fillOnce)
        firstActivation();
}

void GridPreview::firstActivation()
{
    m_fillOnce = false;
    FillGrid();
    setCurrentCell(1, 1);
}

void GridPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The grid follows the window, less 2000 twips of height and 300 twips of width. When the
    // window is no larger than that margin, that dimension is left unchanged, so it never goes
    // negative.
    const int h = height(), w = width();
    if (h > twipsToPixels(2000))
        m_grid->resize(m_grid->width(), h - twipsToPixels(2000));
    if (w > twipsToPixels(300))
        m_grid->resize(w - twipsToPixels(300), m_grid->height());
}

QSize GridPreview::shownSize() const
{
    // 10380 x 5820 twips is the size the constructor gives the window. The virtual lets a subclass
    // change the height.
    return {twipsToPixels(10380 + 1800), twipsToPixels(5820)};
}

namespace {

template <class W>
W *showIn(W *w, const RecordSet &rows, const QString &title, const QString &heading,
          const QList<PreviewColumn> &columns, const std::optional<QList<int>> &totals)
{
    // Only properties are set here. The grid is filled on the first show, when all of them are
    // present.
    w->setTitle(title);
    w->setTotalledFields(totals);
    w->setHeading(heading);
    w->setRows(rows);
    w->setColumns(columns);
    QMdiArea *area = app().windows().workspace();
    // Without a workspace, the preview becomes a free-standing window at the top left of the
    // screen.
    if (!area) {
        w->resize(w->shownSize());
        w->move(0, 0);
        w->show();
        return w;
    }
    QMdiSubWindow *sub = area->addSubWindow(w);
    // Closing the frame deletes it, and the preview with it, because addSubWindow made the frame
    // the preview's parent.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A preview deleted by its owner takes its frame with it.
    QObject::connect(w, &QObject::destroyed, sub, [sub] { sub->deleteLater(); });
    w->resize(w->shownSize());
    sub->show();
    // The frame is sized once it is shown and its margins are known: sized
    // before, the workspace shrinks it to its hint, a bare title bar.
    sub->resize(w->shownSize().grownBy(sub->contentsMargins()));
    sub->move(0, 0);
    keepInWorkspace(sub);
    area->setActiveSubWindow(sub);
    return w;
}

bool nothingToPrint(const RecordSet &rows)
{
    // A record count of 0 or below shows the message and gives true.
    if (rows.recordCount() > 0)
        return false;
    app().dialogs->msgBox(QStringLiteral("Nothing to print"), Msg::OkOnly);
    return true;
}

} // namespace

frmprv *ShowPreview(const RecordSet &rows, const QString &title, const QString &heading,
                    const QList<PreviewColumn> &columns, const std::optional<QList<int>> &totals)
{
    if (nothingToPrint(rows))
        return nullptr;
    // Each call makes a new window, and an open preview is never reused.
    return showIn(new frmprv, rows, title, heading, columns, totals);
}

frmprv1 *ShowSummaryPreview(const RecordSet &rows, const QString &title, const QString &heading,
                            const QList<PreviewColumn> &columns, const std::optional<QList<int>> &totals)
{
    if (nothingToPrint(rows))
        return nullptr;
    return showIn(new frmprv1, rows, title, heading, columns, totals);
}
