#include "PreviewApi.h"

#include "AppContext.h"
#include "Convert.h"
#include "Dialogs.h"
#include "KeyPreview.h"
#include "RecordSet.h"
#include "SharedProcs.h"
#include "Twips.h"
#include "WindowRegistry.h"
#include "frmprv.h"
#include "frmprv1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTableWidget>

namespace {

QHash<QString, GridPreview::DrillDownTarget> &drillDownTargets()
{
    static QHash<QString, GridPreview::DrillDownTarget> targets;
    return targets;
}

// The text a grid cell shows for a stored value ("" for Null).
QString cellTextOf(const QVariant &v)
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

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("Viewer"));
    placeTwips(m_grid, 0, gridTop, 10335, gridHeight);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setShowGrid(true);
    m_grid->setFont(makeFont(QStringLiteral("Tahoma"), 9.75));
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->horizontalHeader()->setHighlightSections(false);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int) { sortByCurrentColumn(); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { drillDown(); });

    m_keys = new KeyPreview(this);
    m_keys->setEnterMovesFocus(false);
    m_keys->onKey(Qt::Key_Escape, [this] {
        closeWindow();
        return true;
    });
    // Enter in the grid drills down and is swallowed; elsewhere it reaches
    // the control (the Close button).
    m_keys->onKey(Qt::Key_Return, [this] {
        QWidget *f = QApplication::focusWidget();
        if (f && f != m_grid && !m_grid->isAncestorOf(f))
            return false;
        drillDown();
        return true;
    });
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

GridPreview::~GridPreview()
{
    // The charge key handed to a drill-down target is never left for an
    // unrelated window to position on.
    if (AppContext::hasCurrent())
        app().gFindNo = 0;
}

void GridPreview::setRows(const RecordSet &rows)
{
    m_rs = rows.clone();
    m_rs->moveFirst();
}

void GridPreview::setHeading(const QString &text) { m_head->setText(text); }
QString GridPreview::heading() const { return m_head->text(); }

void GridPreview::clearGrid()
{
    m_grid->clear();
    m_grid->setRowCount(0);
    m_grid->setColumnCount(0);
    m_columns.clear();
}

void GridPreview::addColumn(const PreviewColumn &column)
{
    const int c = m_grid->columnCount();
    m_grid->setColumnCount(c + 1);
    auto *header = new QTableWidgetItem(column.header);
    header->setTextAlignment((column.rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    m_grid->setHorizontalHeaderItem(c, header);
    m_grid->setColumnWidth(c, column.width);
    m_grid->setColumnHidden(c, !column.visible);
    m_columns.append(column);
}

void GridPreview::setColumns(const QList<PreviewColumn> &columns)
{
    clearGrid();
    for (const PreviewColumn &c : columns)
        addColumn(c);
}

void GridPreview::setColumnFormat(int column, const QString &format)
{
    if (column >= 1 && column <= m_columns.size())
        m_columns[column - 1].format = format;
}

bool GridPreview::columnRightAligned(int column) const
{
    return column >= 1 && column <= m_columns.size() && m_columns[column - 1].rightAligned;
}

int GridPreview::columnCount() const { return m_grid->columnCount(); }
int GridPreview::rowCount() const { return m_grid->rowCount(); }

QString GridPreview::cellText(int row, int column) const
{
    const QTableWidgetItem *item = m_grid->item(row - 1, column - 1);
    return item ? item->text() : QString();
}

Qt::Alignment GridPreview::cellAlignment(int row, int column) const
{
    const QTableWidgetItem *item = m_grid->item(row - 1, column - 1);
    return item ? Qt::Alignment(item->textAlignment()) & Qt::AlignHorizontal_Mask : Qt::Alignment();
}

int GridPreview::currentRow() const { return m_grid->currentRow() + 1; }
int GridPreview::currentColumn() const { return m_grid->currentColumn() + 1; }

void GridPreview::setCurrentCell(int row, int column)
{
    m_grid->setCurrentCell(row - 1, column - 1);
}

void GridPreview::FillGrid()
{
    const int keepRow = m_grid->currentRow();
    const int keepCol = m_grid->currentColumn();
    const int columns = m_grid->columnCount();
    const QList<QVariantList> rows = m_rs ? m_rs->rows() : QList<QVariantList>();
    const int fields = m_rs ? m_rs->fieldCount() : 0;
    const QList<int> totalled = totalledFields();
    QList<double> sums(qMax(columns, 1), 0.0);

    m_grid->clearContents();
    m_grid->setRowCount(rows.size() + 2);
    for (int r = 0; r < rows.size(); ++r) {
        const QVariantList &row = rows[r];
        for (int c = 0; c < columns && c < fields && c < row.size(); ++c) {
            const QString text = cellTextOf(row[c]);
            auto *item = new QTableWidgetItem(formatted(text, m_columns[c].format));
            if (m_columns[c].rightAligned)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
            if (totalled.contains(c))
                sums[c] += Val(text);
        }
    }
    const int totalsRow = rows.size() + 1;
    for (int f : totalled) {
        if (f >= columns || f >= fields)
            continue;
        const QString &format = m_columns[f].format;
        auto *item = new QTableWidgetItem(format.isEmpty() ? NumText(sums[f]) : FormatNumber(sums[f], format));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->setItem(totalsRow, f, item);
    }
    if (keepRow >= 0 && keepCol >= 0)
        m_grid->setCurrentCell(qMin(keepRow, m_grid->rowCount() - 1), keepCol);
}

QString GridPreview::currentFieldName() const
{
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
    // clicked.
    const QString name = currentFieldName();
    if (name.isEmpty() || !m_rs->setSort(name)) {
        const DbError e = m_rs->lastError();
        showError(e.number ? e.number : DbError::ItemNotFound,
                  e.description.isEmpty() ? QStringLiteral("Item cannot be found.") : e.description);
        return;
    }
    FillGrid();
}

void GridPreview::askFilter()
{
    if (!m_rs)
        return;
    bool ok = false;
    const QString typed = app().dialogs->inputBox(QStringLiteral("Condition ? "), QString(), QString(), &ok);
    const QString before = m_rs->filter();
    // The typed text is the operator and value of one criterion, evaluated
    // in memory by the result set (never sent to the database).
    if (!m_rs->setFilter(currentFieldName() + QLatin1Char(' ') + (ok ? typed : QString()))) {
        const DbError e = m_rs->lastError();
        if (m_rs->filter() != before)
            m_rs->setFilter(before);
        showError(e.number, e.description);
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
    QApplication::restoreOverrideCursor();
    if (!done) {
        showError(m_rs->lastError().number, m_rs->lastError().description);
        return;
    }
    FillGrid();
}

void GridPreview::showError(int number, const QString &description, const QString &separator)
{
    app().dialogs->msgBox(QString::number(number) + separator + description, Msg::OkOnly);
}

void GridPreview::setDrillDownTarget(const QString &windowName, DrillDownTarget target)
{
    if (target)
        drillDownTargets().insert(windowName, std::move(target));
    else
        drillDownTargets().remove(windowName);
}

void GridPreview::clearDrillDownTargets() { drillDownTargets().clear(); }

void GridPreview::openTarget(const QString &windowName, const QVariant &key)
{
    const bool byFindNo = windowName == QLatin1String("frmTrans");
    // The charge-slip window positions on gFindNo while it loads; the key is
    // taken back right after, so it never positions another window later.
    if (byFindNo)
        app().gFindNo = key.toDouble();
    const auto hook = drillDownTargets().constFind(windowName);
    if (hook != drillDownTargets().constEnd()) {
        (*hook)(key);
    } else {
        WindowRegistry &reg = WindowRegistry::instance();
        if (!byFindNo) {
            if (QWidget *w = reg.take(windowName))
                w->setProperty("Tag", key.toString());
        }
        reg.open(windowName);
    }
    if (byFindNo)
        app().gFindNo = 0;
}

void GridPreview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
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
    const int h = height(), w = width();
    if (h > twipsToPixels(2000))
        m_grid->resize(m_grid->width(), h - twipsToPixels(2000));
    if (w > twipsToPixels(300))
        m_grid->resize(w - twipsToPixels(300), m_grid->height());
}

void GridPreview::closeEvent(QCloseEvent *event)
{
    app().gFindNo = 0;
    QWidget::closeEvent(event);
}

void GridPreview::closeWindow()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

namespace {

template <class W>
W *showIn(W *w, const RecordSet &rows, const QString &title, const QString &heading,
          const QList<PreviewColumn> &columns, int height)
{
    w->resize(w->width() + twipsToPixels(1800), height);
    w->setTitle(title);
    w->setHeading(heading);
    w->setRows(rows);
    w->setColumns(columns);
    if (QMdiArea *area = WindowRegistry::instance().workspace()) {
        QMdiSubWindow *sub = area->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->move(0, 0);
        sub->show();
    } else {
        w->move(0, 0);
        w->show();
    }
    return w;
}

bool nothingToPrint(const RecordSet &rows)
{
    if (rows.recordCount() > 0)
        return false;
    app().dialogs->msgBox(QStringLiteral("Nothing to print"), Msg::OkOnly);
    return true;
}

} // namespace

frmprv *ShowPreview(const RecordSet &rows, const QString &title, const QString &heading,
                    const QList<PreviewColumn> &columns)
{
    if (nothingToPrint(rows))
        return nullptr;
    auto *w = new frmprv;
    int height = w->height();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        height = qMax(screen->geometry().height() - twipsToPixels(3000), twipsToPixels(2000));
    return showIn(w, rows, title, heading, columns, height);
}

frmprv1 *ShowSummaryPreview(const RecordSet &rows, const QString &title, const QString &heading,
                            const QList<PreviewColumn> &columns)
{
    if (nothingToPrint(rows))
        return nullptr;
    auto *w = new frmprv1;
    return showIn(w, rows, title, heading, columns, w->height());
}
