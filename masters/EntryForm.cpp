/*
 * A general entry window for one master table, shaped by EntryFormParams: it builds labelled
 * boxes, a hidden pick list and a button bar, opens a RecordSet from the params' query and shows
 * its current row in the boxes. Add and Edit take the window out of rest. Update then checks the
 * boxes, writes the changed ones into the row and saves, either through saveToStore or inside a
 * transaction that takes the code, checks the rights and the row as read, and commits. Moves of
 * the result set report through moveComplete to onMoveComplete, which refills boxes, status line
 * and list. A commit left unanswered is held in m_unanswered and settled at the next Update or
 * Delete of that row.
 */
#include "masters/EntryForm.h"

#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/Numbering.h"
#include "db/RecordSet.h"
#include "db/RowsAsRead.h"
#include "dialogs/Dialogs.h"
#include "masters/FieldRules.h"
#include "shell/AppContext.h"
#include "shell/ChildWindow.h"
#include "shell/ErrorBox.h"
#include "shell/SaveRights.h"
#include "shell/SharedProcs.h"
#include "ui/BoundCombo.h"
#include "ui/KeyPreview.h"
#include "ui/NumberBox.h"
#include "ui/Twips.h"
#include "ui/TypingLimit.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <cmath>
#include <exception>

// The pick list's view of the window's result set: a copy of its rows in
// their present order, read again whenever the rows change.
class EntryGridModel : public QAbstractTableModel {
public:
    // The captions map a column index to its header text; a column without one shows its field
    // name.
    EntryGridModel(const QMap<int, QString> &captions, QObject *parent)
        : QAbstractTableModel(parent), m_captions(captions)
    {
    }

    void reload(RecordSet *rs)
    {
        // The reset tells the table view to drop its rows and selection before the copies change;
        // reload(nullptr) leaves an empty model with no columns.
        beginResetModel();
        m_names = rs ? rs->fieldNames() : QStringList();
        m_rows = rs ? rs->rows() : QList<QVariantList>();
        endResetModel();
    }
    void clear() { reload(nullptr); }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A flat table: only the invisible root has rows, so a valid parent reports none.
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_names.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only display text is served. A row past the copy, or a column past a short row, gives an
        // empty QVariant.
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size())
            return {};
        const QVariantList &r = m_rows.at(index.row());
        if (index.column() >= r.size())
            return {};
        const QVariant v = r.at(index.column());
        if (v.isNull())
            return QString();
        // Doubles go through NumText, as the boxes show them, so the list and the boxes agree on a
        // number's text.
        if (v.typeId() == QMetaType::Double)
            return NumText(v.toDouble());
        return v.toString();
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        // A section past the field names falls back to the base class header.
        if (role == Qt::DisplayRole && o == Qt::Horizontal && section < m_names.size())
            return m_captions.value(section, m_names.at(section));
        return QAbstractTableModel::headerData(section, o, role);
    }

private:
    QMap<int, QString> m_captions;
    QStringList m_names;
    QList<QVariantList> m_rows;
};

namespace {

const QString kVerdana = QStringLiteral("Verdana");

// The text follows the field's declared type, not the variant's own type: an Integer field holding
// 12.0 shows "12". Null or invalid gives an empty box.
QString textOf(const QVariant &v, FieldType type)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (type) {
    case FieldType::Integer:
        return QString::number(v.toLongLong());
    case FieldType::Double:
        return NumText(v.toDouble());
    case FieldType::Date:
        return FormatDate(Connection::toDate(v));
    case FieldType::Time:
        return FormatLongTime(Connection::toTime(v));
    default:
        return v.toString();
    }
}

// Characters the user may type into a box bound to the field (text the
// window shows is never cut): the declared width of a text
// column, that size + 2 for a date. Whole numbers take as many characters as
// their widest value needs, so no code the window can give is cut short.
int maxLengthFor(const RecordSet::Field &f)
{
    switch (f.type) {
    case FieldType::Text:
        return f.definedSize > 0 ? f.definedSize : 32767;
    case FieldType::Date:
        return f.definedSize + 2;
    case FieldType::Integer:
        return 20;
    default:
        return f.definedSize > 0 ? f.definedSize : 32767;
    }
}

// Whether two values are the same key: numbers by their whole value, other
// values by their text without trailing blanks.
bool sameKey(const QVariant &a, const QVariant &b)
{
    // Null or invalid on either side never matches, so two Nulls are not the same key.
    if (!a.isValid() || a.isNull() || !b.isValid() || b.isNull())
        return false;
    bool numberA = false, numberB = false;
    const double x = a.toDouble(&numberA), y = b.toDouble(&numberB);
    // Both sides read as numbers are rounded first. For example 12.0 and the text "12" both give
    // 12 and match, and 12.4 and 12 match as well.
    if (numberA && numberB)
        return std::llround(x) == std::llround(y);
    // Text keys compare after trimmed(), which drops blanks at both ends, so "AB " matches "AB".
    return a.toString().trimmed() == b.toString().trimmed();
}

// A key or name as the user reads it: a whole number without decimals.
QString plainText(const QVariant &v)
{
    bool number = false;
    const double x = v.toDouble(&number);
    // A whole double such as 42.0 gives "42". A QString stays text even when it reads as a number,
    // so "007" keeps its zeros. 42.5 falls through to its plain text.
    if (number && v.typeId() != QMetaType::QString && x == std::floor(x))
        return QString::number(qint64(x));
    return v.toString().trimmed();
}

} // namespace

// The connection is taken once, at construction, from app().gConn. connection() and userMay work
// on this one; it may be null when no database was open.
EntryForm::EntryForm(const EntryFormParams &params, QWidget *parent)
    : QWidget(parent), m_params(params), m_conn(app().gConn)
{
    setObjectName(params.windowName);
    setWindowTitle(params.caption);
    // A modeless child of the workspace with a fixed border, placed at the
    // workspace's top-left corner when it opens.
    useWorkingWindowFrame(this, FirstPlace::TopLeft);
    buildUi();
    wireKeys();
}

EntryForm::~EntryForm()
{
    // unload is guarded by m_unloaded, so a window that was closed and is then destroyed unloads
    // only once.
    unload();
}

QLineEdit *EntryForm::txtFields(int index) const
{
    // Null for an index outside m_boxes, and also for an index inside it that no field uses.
    if (index < 0 || index >= m_boxes.size())
        return nullptr;
    return m_boxes.at(index);
}

QPushButton *EntryForm::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

QString EntryForm::statusText() const
{
    return m_lblStatus ? m_lblStatus->text() : QString();
}

void EntryForm::buildUi()
{
    const QFont small = makeFont(kVerdana, 8.25);
    // At least as wide as the button bar (six buttons 1008 twips apart, 735
    // wide), so its last button (Close) is whole.
    const int w = qMax(m_params.width, 5040 + 735);
    const int h = m_params.height;
    setFixedSize(twipsToPixels(w), twipsToPixels(h));

    auto *skinLabel = new QLabel(this);
    skinLabel->setObjectName(QStringLiteral("SkinLabel1(0)"));
    skinLabel->hide();

    m_heading = new QLabel(m_params.heading, this);
    m_heading->setObjectName(QStringLiteral("lblLabels(3)"));
    m_heading->setFont(makeFont(kVerdana, 14.25));
    // The heading leaves 1000 twips at the right, enough for the 735-wide Exit button placed at w
    // - 735.
    placeTwips(m_heading, 120, 120, w - 1000, 420);

    auto *exit = new QPushButton(this);
    exit->setObjectName(QStringLiteral("cmdExit"));
    exit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    exit->setToolTip(QStringLiteral("Exit"));
    placeTwips(exit, w - 735, 0, 735, 615);
    // Every button here runs its command through guarded, so a failure in the command does not
    // escape the click.
    connect(exit, &QPushButton::clicked, this, [this] { guarded([this] { Close(); }); });

    auto *bar2 = new QFrame(this);
    bar2->setObjectName(QStringLiteral("Picture2"));
    bar2->setFrameShape(QFrame::HLine);
    placeTwips(bar2, 0, 600, w, 95);

    // The boxes in screen order: their creation order is the tab order.
    int maxIndex = -1;
    // m_boxes is sized by the highest index plus one. Fields 0 and 2 give three slots, and slot 1
    // stays null; txtFields and each loop skip null slots.
    for (const EntryField &f : m_params.fields)
        maxIndex = qMax(maxIndex, f.index);
    m_boxes.resize(maxIndex + 1);
    m_shownTexts.resize(maxIndex + 1);
    int labelNo = 0;
    for (const EntryField &f : m_params.fields) {
        if (!f.label.isEmpty() && !f.hidden) {
            auto *l = new QLabel(f.label, this);
            // lblLabels(3) is already the heading's name. Visible labels are therefore named 0, 1,
            // 2, then 4, 5 and on: at the fourth label ++labelNo turns 3 into 4 before use.
            l->setObjectName(QStringLiteral("lblLabels(%1)").arg(labelNo == 3 ? ++labelNo : labelNo));
            ++labelNo;
            l->setFont(small);
            placeTwips(l, f.labelLeft, f.top + 30, f.labelWidth, f.height);
        }
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtFields(%1)").arg(f.index));
        box->setFont(small);
        // Boxes start read-only because the window opens at rest; SwitchEntryState unlocks them
        // for Add and Edit.
        box->setReadOnly(true);
        if (f.rightAligned)
            box->setAlignment(Qt::AlignRight);
        placeTwips(box, f.left, f.top, f.width, f.height);
        if (f.hidden)
            box->hide();
        // A number box without a label takes numberCaption for its messages, and it may be left
        // empty unless the field is required.
        if (f.number)
            setNumberBox(box, *f.number, f.label.isEmpty() ? f.numberCaption : f.label, !f.required);
        m_boxes[f.index] = box;
    }

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DataGrid1"));
    m_grid->setFont(small);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_gridModel = new EntryGridModel(m_params.gridCaptions, m_grid);
    m_grid->setModel(m_gridModel);
    placeTwips(m_grid, m_params.gridLeft, m_params.gridTop, m_params.gridWidth, m_params.gridHeight);
    m_grid->hide();
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // m_syncingGrid is set while the window itself selects a row, so that selection is
                // not taken as the user's move. Clicks in a hidden list are ignored.
                if (m_syncingGrid || !m_rs || !current.isValid() || !m_grid->isVisible())
                    return;
                // A pending new or edited row is never written by a click in
                // the list: the list follows the window's row then.
                if (!atRest()) {
                    syncGrid();
                    return;
                }
                guarded([this, current] {
                    // List rows count from 0 and absolute positions from 1, hence the + 1.
                    if (!m_rs->setAbsolutePosition(current.row() + 1))
                        ShowErrorBox(m_rs->lastError().description);
                });
            });
    connect(m_grid, &QTableView::doubleClicked, this, [this] { guarded([this] { Pick(); }); });

    m_picture1 = new QFrame(this);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    placeTwips(m_picture1, 0, h - 870, w, 870);

    struct B {
        const char *name;
        QString caption;
        int left;
        void (EntryForm::*action)();
    };
    // Cancel shares Edit's place (1008) and the Update button made below shares Add's (0).
    // SwitchEntryState shows only one of each pair at a time.
    const B buttons[] = {
        {"cmdAdd", QStringLiteral("&Add"), 0, &EntryForm::Add},
        {"cmdEdit", QStringLiteral("&Edit"), 1008, &EntryForm::Edit},
        {"cmdDelete", QStringLiteral("&Delete"), 2016, &EntryForm::Delete},
        {"cmdRefresh", QStringLiteral("&Refresh"), 3024, &EntryForm::Refresh},
        {"cmdSearch", QStringLiteral("&Search"), 4032, &EntryForm::Search},
        {"cmdClose", QStringLiteral("C&lose"), 5040, &EntryForm::Close},
        {"cmdCancel", QStringLiteral("&Cancel"), 1008, &EntryForm::Cancel},
    };
    for (const B &b : buttons) {
        auto *pb = new QPushButton(b.caption, m_picture1);
        pb->setObjectName(QString::fromLatin1(b.name));
        pb->setFont(small);
        placeTwips(pb, b.left, 60, 735, 375);
        // The member pointer is copied out because the loop's b does not outlive this loop; the
        // lambda keeps its own copy.
        const auto action = b.action;
        connect(pb, &QPushButton::clicked, this, [this, action] { guarded([this, action] { (this->*action)(); }); });
    }
    auto *update = new QPushButton(m_params.updateCaption, m_picture1);
    update->setObjectName(QStringLiteral("cmdUpdate"));
    update->setFont(small);
    placeTwips(update, 0, 60, 735, 375);
    connect(update, &QPushButton::clicked, this, [this] { guarded([this] { Update(); }); });
    // Designed lying under Add and Edit.
    update->hide();
    // Update and Cancel start hidden because the window opens at rest.
    button(QStringLiteral("cmdCancel"))->hide();

    const struct {
        const char *name;
        QStyle::StandardPixmap icon;
        int left;
        void (EntryForm::*action)();
    } arrows[] = {
        {"cmdFirst", QStyle::SP_MediaSkipBackward, 0, &EntryForm::First},
        {"cmdPrevious", QStyle::SP_MediaSeekBackward, 255, &EntryForm::Previous},
        {"cmdNext", QStyle::SP_MediaSeekForward, w - 510, &EntryForm::Next},
        {"cmdLast", QStyle::SP_MediaSkipForward, w - 255, &EntryForm::Last},
    };
    // First and Previous sit at the left end of the lower row, Next and Last at the right end (w -
    // 510, w - 255), each 255 wide. The status label fills the 540 twips to w - 540 between them.
    for (const auto &a : arrows) {
        auto *pb = new QPushButton(m_picture1);
        pb->setObjectName(QString::fromLatin1(a.name));
        pb->setIcon(style()->standardIcon(a.icon));
        placeTwips(pb, a.left, 480, 255, 375);
        const auto action = a.action;
        connect(pb, &QPushButton::clicked, this, [this, action] { guarded([this, action] { (this->*action)(); }); });
    }
    m_lblStatus = new QLabel(m_picture1);
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_lblStatus->setFont(small);
    m_lblStatus->setAlignment(Qt::AlignCenter);
    placeTwips(m_lblStatus, 540, 480, w - 1080, 375);
}

void EntryForm::wireKeys()
{
    // Enter as Tab and the window's own keys, once per key: a key press the
    // focused control ignores is passed on to its parents, and only its
    // first receiver counts.
    m_keys = new KeyPreview(this);
    // Each key the preview sees passes through handleKey under guarded.
    m_keys->onAnyKey([this](QKeyEvent *event) {
        bool swallow = false;
        QPointer<EntryForm> self(this);
        guarded([&] { swallow = handleKey(event); });
        // When handling the key destroyed the window, the key still counts as taken, so nothing
        // further is routed to it.
        return swallow || !self;
    });
}

bool EntryForm::handleKey(QKeyEvent *e)
{
    const int key = e->key();
    // The list counts as focused when it is shown and either has the focus itself or holds the
    // focused widget.
    const bool inGrid = m_grid->isVisible() && (m_grid->hasFocus() || m_grid->isAncestorOf(QApplication::focusWidget()));
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter in the pick list picks the line; elsewhere the window's Enter
        // rule moves the focus on.
        if (inGrid) {
            Pick();
            return true;
        }
        // Enter outside the list is not taken here, so it goes on to the window's Enter rule.
        return false;
    }
    // Only Ctrl alone counts as ctrl: Ctrl+Shift+A adds nothing.
    const Qt::KeyboardModifiers mods =
        e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool ctrl = mods == Qt::ControlModifier;
    const bool rest = atRest();
    // One key is one move: the pick list does not move again on a key the
    // window has moved on.
    bool moved = false;
    // Ctrl+A adds only at rest. Ctrl+S saves only while typing. Escape closes at rest and cancels
    // otherwise. The navigation keys move only at rest; Ctrl with Up or PageUp goes to the first
    // row, Ctrl with Down or PageDown to the last.
    switch (key) {
    case Qt::Key_A:
        // The add right holds for the shortcut as for the button.
        if (ctrl && rest) {
            QPushButton *add = button(QStringLiteral("cmdAdd"));
            if (add && add->isEnabled())
                Add();
        }
        break;
    case Qt::Key_S:
        if (ctrl && !rest)
            Update();
        break;
    case Qt::Key_Escape:
        if (rest) {
            Close();
            return true;  // the window is closing
        }
        Cancel();
        break;
    case Qt::Key_Home:
        if (rest) {
            First();
            moved = true;
        }
        break;
    case Qt::Key_End:
        if (rest) {
            Last();
            moved = true;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        if (rest) {
            if (ctrl)
                First();
            else
                Previous();
            moved = true;
        }
        break;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        if (rest) {
            if (ctrl)
                Last();
            else
                Next();
            moved = true;
        }
        break;
    default:
        break;
    }
    // A move is swallowed only when the list has the focus, so the list does not also move its
    // selection for the same key. Elsewhere the key goes on to the focused control.
    return moved && inGrid;
}

bool EntryForm::load()
{
    // Rights are applied to the buttons before anything opens; Ctrl+A later checks Add's enabled
    // state, so the shortcut obeys the same right.
    ApplyButtonRights(this);

    m_rs = std::make_unique<RecordSet>();
    // The signal is connected before the first move, so the moveLast below fills the boxes through
    // onMoveComplete.
    connect(m_rs.get(), &RecordSet::moveComplete, this, [this] { onMoveComplete(); });
    bool ok = false;
    guarded([&] {
        if (!connection()) {
            ShowErrorBox(QStringLiteral("No database is open."));
            return;
        }
        if (!m_rs->open(*connection(), m_params.query, m_params.queryParams)) {
            ShowErrorBox(m_rs->lastError().description);
            return;
        }
        ok = true;
    });

    // Typing limits come from the opened fields' definitions. When the open failed, no box gets a
    // limit.
    for (int i = 0; i < m_boxes.size(); ++i) {
        QLineEdit *box = m_boxes.at(i);
        if (!box)
            continue;
        const EntryField *f = nullptr;
        for (const EntryField &ef : m_params.fields)
            if (ef.index == i)
                f = &ef;
        // When two fields share an index, the later one in params wins; a column the query lacks
        // sets no limit.
        const int fi = (ok && f) ? m_rs->fieldIndex(f->column) : -1;
        if (fi >= 0)
            setTypingLimit(box, maxLengthFor(m_rs->field(fi)));
    }

    // The window opens on the last row. An empty, failed or absent result set still goes through
    // onMoveComplete, which blanks the boxes and shows "Record: 0".
    if (ok && m_rs->recordCount() > 0)
        m_rs->moveLast();
    else
        onMoveComplete();
    StyleForm(this);
    // The return value says only whether the open succeeded; the commands check m_rs->isOpen()
    // themselves.
    return ok;
}

void EntryForm::showRow()
{
    // With no current row (empty set, before the first or after the last row), every box is
    // emptied.
    const bool has = m_rs && m_rs->isOpen() && !m_rs->bof() && !m_rs->eof();
    for (const EntryField &f : m_params.fields) {
        QLineEdit *box = txtFields(f.index);
        if (!box)
            continue;
        QString text;
        if (has) {
            const int fi = m_rs->fieldIndex(f.column);
            if (fi >= 0)
                text = textOf(m_rs->value(fi), m_rs->field(fi).type);
        }
        // Unchanged, the box is not written, so the stored string stays whole.
        if (f.hidesPassword)
            text = maskPasswords(text);
        box->setText(text);
        box->setCursorPosition(0);
        // The text shown is kept so that boxChanged and writeBoxesToRow can tell the user's typing
        // from what the window showed.
        m_shownTexts[f.index] = text;
    }
}

bool EntryForm::saveTyping()
{
    // Clicking runs Update through the button's guarded handler. At rest Update is hidden, but the
    // click still runs its handler and Update then takes its at-rest path.
    if (QPushButton *update = button(QStringLiteral("cmdUpdate")))
        update->click();
    // True when the window is back at rest; a refused save leaves it typing, and this returns
    // false.
    return atRest();
}

// Cancel is clicked so that it runs through its guarded handler as well.
void EntryForm::discardTyping()
{
    if (QPushButton *cancel = button(QStringLiteral("cmdCancel")))
        cancel->click();
}

void EntryForm::setShownText(int index, const QString &text)
{
    QLineEdit *box = txtFields(index);
    if (!box)
        return;
    box->setText(text);
    // The reference text moves with the box, so a text the window sets itself does not count as
    // typing.
    m_shownTexts[index] = text;
}

bool EntryForm::boxChanged(int index) const
{
    const QLineEdit *box = txtFields(index);
    return box && box->text() != m_shownTexts.value(index);
}

bool EntryForm::requery(const QString &query, const QVariantList &params)
{
    // Only at rest: a new query would drop a pending row.
    if (!m_rs || !atRest() || !connection())
        return false;
    m_params.query = query;
    m_params.queryParams = params;
    // An open pick list is closed first, and Pick clears the sort, before the result set is
    // reopened.
    if (m_grid->isVisible())
        Pick();
    // The new query and parameters are kept in m_params even when the open fails; onMoveComplete
    // then blanks the boxes.
    if (!m_rs->open(*connection(), query, params)) {
        ShowErrorBox(m_rs->lastError().description);
        onMoveComplete();
        return false;
    }
    if (m_rs->recordCount() > 0)
        m_rs->moveLast();
    else
        onMoveComplete();
    return true;
}

void EntryForm::onMoveComplete()
{
    // The order is fixed: boxes, then the status line, then the list's selection, then the
    // afterMove hook, which therefore sees the boxes already filled.
    showRow();
    // The status line never stops a move.
    if (m_params.showPosition) {
        // The status line follows the one-based absolute position, for example "Record: 3"; with
        // no current row it shows "Record: 0".
        if (m_rs && m_rs->isOpen() && !m_rs->bof() && !m_rs->eof())
            m_lblStatus->setText(QStringLiteral("Record: %1").arg(m_rs->absolutePosition()));
        else
            m_lblStatus->setText(QStringLiteral("Record: 0"));
    }
    if (m_grid->isVisible())
        syncGrid();
    afterMove();
}

void EntryForm::syncGrid()
{
    if (!m_rs || !m_grid->isVisible())
        return;
    m_syncingGrid = true;
    // The list's copy is read again here only when the row counts differ. reloadGrid reads it
    // again whatever the counts.
    if (m_gridModel->rowCount() != m_rs->recordCount())
        m_gridModel->reload(m_rs.get());
    const int pos = m_rs->absolutePosition();
    // Example: position 3 selects list row 2; a position outside the copied rows clears the
    // selection.
    if (pos >= 1 && pos <= m_gridModel->rowCount())
        m_grid->selectRow(pos - 1);
    else
        m_grid->clearSelection();
    m_syncingGrid = false;
}

void EntryForm::reloadGrid()
{
    if (!m_grid->isVisible())
        return;
    m_syncingGrid = true;
    // m_syncingGrid keeps the model reset from being taken as a click in the list.
    m_gridModel->reload(m_rs.get());
    m_syncingGrid = false;
    syncGrid();
}

void EntryForm::SwitchEntryState(bool rest)
{
    // At rest the command buttons show and Update and Cancel hide; in the entry state it is the
    // reverse.
    for (const char *n : {"cmdAdd", "cmdEdit", "cmdDelete", "cmdClose", "cmdRefresh", "cmdSearch"})
        if (QPushButton *b = button(QString::fromLatin1(n)))
            b->setVisible(rest);
    for (const char *n : {"cmdUpdate", "cmdCancel"})
        if (QPushButton *b = button(QString::fromLatin1(n)))
            b->setVisible(!rest);
    // Exit and the arrows are disabled while typing, so leaving the entry state goes through
    // Update, Cancel or Escape.
    for (const char *n : {"cmdExit", "cmdNext", "cmdFirst", "cmdLast", "cmdPrevious"})
        if (QPushButton *b = button(QString::fromLatin1(n)))
            b->setEnabled(rest);
    // Boxes are read-only at rest and editable while typing; null slots are skipped.
    for (QLineEdit *box : std::as_const(m_boxes))
        if (box)
            box->setReadOnly(rest);
}

Connection *EntryForm::connection() const
{
    return m_conn.get();
}

bool EntryForm::proposeCode(qint64 *code, QString *error) const
{
    // The highest code stored, whatever order the window shows its rows in
    // and whatever other terminals saved since the window read them.
    const QString table = m_rs->baseTable();
    // With a base table, Numbering proposes from the table's highest stored code, which also
    // counts other terminals' saves.
    if (!table.isEmpty()) {
        DbError e;
        if (!Numbering(*connection(), table, m_params.codeColumn).proposal(code, lowestCode(), &e)) {
            *error = e.description;
            return false;
        }
        return true;
    }
    // Without a base table, the code column must be among the fields read; otherwise the lookup's
    // own message is returned.
    const int fi = m_rs->fieldIndex(m_params.codeColumn);
    if (fi < 0) {
        *error = QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal.");
        return false;
    }
    // The highest code among the rows read, plus one, but never below lowestCode(). Rows 3, 7 and
    // 5 give 8; with a lowestCode of 100 they give 100. Null codes are skipped.
    qint64 highest = 0;
    for (const QVariantList &r : m_rs->rows())
        if (!r.at(fi).isNull())
            highest = qMax<qint64>(highest, qint64(std::llround(r.at(fi).toDouble())));
    *code = qMax<qint64>(highest + 1, lowestCode());
    return true;
}

void EntryForm::Add()
{
    if (!m_rs || !m_rs->isOpen()) {
        ShowErrorBox(QStringLiteral("No database is open."));
        return;
    }
    // The current row is remembered for Cancel. The result set then moves to the last row before
    // addNew.
    if (m_rs->recordCount() > 0) {
        if (m_rs->bookmark() > 0)
            m_savedBookmark = m_rs->bookmark();
        if (!m_rs->moveLast()) {
            ShowErrorBox(m_rs->lastError().description);
            return;
        }
    }
    qint64 code = 0;
    if (!m_params.codeColumn.isEmpty()) {
        QString error;
        if (!proposeCode(&code, &error)) {
            ShowErrorBox(error);
            return;
        }
    }
    if (!m_rs->addNew()) {
        ShowErrorBox(m_rs->lastError().description);
        return;
    }
    // Only after addNew succeeded does the window leave rest.
    m_lblStatus->setText(QStringLiteral("Add record"));
    m_adding = true;
    SwitchEntryState(false);
    m_proposedCode.clear();
    if (!m_params.codeColumn.isEmpty()) {
        // The proposal is kept as text so that takeCodeForSave can tell whether the user left the
        // code box untouched.
        m_proposedCode = QString::number(code);
        if (QLineEdit *box = txtFields(m_params.codeBox))
            box->setText(m_proposedCode);
    }
    if (QLineEdit *box = txtFields(m_params.focusBox))
        box->setFocus();
}

void EntryForm::Edit()
{
    if (!m_rs || !m_rs->isOpen()) {
        ShowErrorBox(QStringLiteral("No database is open."));
        return;
    }
    // The current row is remembered so Cancel can return to it.
    if (m_rs->bookmark() > 0)
        m_savedBookmark = m_rs->bookmark();
    // Without a current row this fails with the result set's own error.
    if (!m_rs->edit()) {
        ShowErrorBox(m_rs->lastError().description);
        return;
    }
    // Edit enters the entry state only after edit() succeeded.
    m_lblStatus->setText(QStringLiteral("Edit record"));
    m_editing = true;
    SwitchEntryState(false);
    if (QLineEdit *box = txtFields(m_params.focusBox))
        box->setFocus();
}

bool EntryForm::writeBoxesToRow()
{
    for (const EntryField &f : m_params.fields) {
        QLineEdit *box = txtFields(f.index);
        if (!box)
            continue;
        // While adding, the code box is written even when its text matches what was shown, so the
        // new row gets the code in the box.
        const bool isCode = m_adding && f.index == m_params.codeBox && !m_params.codeColumn.isEmpty();
        // Unchanged boxes are skipped, so a masked password or formatted text is never written
        // back over the stored value.
        if (box->text() == m_shownTexts.value(f.index) && !isCode)
            continue;
        // The first value the row refuses stops the write; boxes after it are not written.
        if (!m_rs->setValue(f.column, box->text())) {
            // The user knows the box by its label, not by the column behind it.
            const DbError e = m_rs->lastError();
            if (e.number == DbError::TypeMismatch && !f.label.isEmpty())
                ShowErrorBox(QStringLiteral("'%1' is not a valid value for the field '%2'.").arg(box->text(), f.label));
            else
                ShowErrorBox(e.description);
            return false;
        }
    }
    return true;
}

bool EntryForm::checkFields()
{
    for (const EntryField &f : m_params.fields) {
        QLineEdit *box = txtFields(f.index);
        if (!box)
            continue;
        // A number the user left as the row showed it is written back as read.
        const QString refusal = f.number ? (m_adding || boxChanged(f.index) ? NumberBoxRefusal(box) : QString())
                                         : FieldRules::Refusal(f.label, box->text(), f.required);
        // The first refusal wins: its message is shown and the focus moves to its box. Number
        // boxes are judged by NumberBoxRefusal, other boxes by FieldRules with the label and the
        // required flag.
        if (!refusal.isEmpty()) {
            ShowErrorBox(refusal);
            box->setFocus();
            return false;
        }
    }
    return true;
}

bool EntryForm::takeCodeForSave(QString *error)
{
    // The number is taken inside the saving transaction. When another
    // terminal saved the proposed code meanwhile, an untouched proposal takes
    // the next free one (the box shows it); a code the user typed is refused.
    Connection &conn = *connection();
    // The rights, numbering and row checks below run inside the same transaction as the write.
    Transaction tx(conn);
    if (!tx.isActive()) {
        *error = tx.error().description;
        return false;
    }
    // The right asked for follows the result set's edit mode: Add for a new row, Edit otherwise.
    if (!userMay(m_rs->editMode() == RecordSet::EditAdd ? WriteRight::Add : WriteRight::Edit, error))
        return false;
    QLineEdit *box = txtFields(m_params.codeBox);
    const QString table = m_rs->baseTable();
    if (m_adding && !m_params.codeColumn.isEmpty() && box && !table.isEmpty()) {
        Numbering numbering(conn, table, m_params.codeColumn);
        DbError e;
        // Example: the box still shows the proposal 8, and another terminal has saved 8 meanwhile.
        // next() gives 9, the row and the box take 9, and the new proposal text becomes "9".
        if (box->text() == m_proposedCode) {
            qint64 code = 0;
            if (!numbering.next(&code, lowestCode(), &e)) {
                *error = e.description;
                return false;
            }
            if (!m_rs->setValue(m_params.codeColumn, code)) {
                *error = m_rs->lastError().description;
                return false;
            }
            m_proposedCode = QString::number(code);
            box->setText(m_proposedCode);
        } else {
            const QVariant typed = m_rs->value(m_params.codeColumn);
            // A code the user typed is claimed as it stands, rounded to a whole number; a Null
            // code is not claimed.
            if (!typed.isNull() && !numbering.claim(qint64(std::llround(typed.toDouble())), &e)) {
                *error = e.description;
                return false;
            }
        }
    }
    if (!checkBeforeWrite(error))
        return false;
    // Only an edit checks the row as read; a new row has nothing read to compare with.
    if (m_editing && !claimRowAsRead(false, error))
        return false;
    if (!namedMastersThere(error))
        return false;
    // The pending row is kept before update(), so an unanswered commit can put it back as typed.
    const RecordSet::Snapshot pending = m_rs->snapshot();
    if (!m_rs->update()) {
        *error = m_rs->lastError().description;
        return false;
    }
    DbError e;
    if (!tx.commit(&e)) {
        // Nothing of it is in the table (or it is not known yet): the row
        // is pending again as typed, for the next Update.
        holdUnanswered(e, false, m_rs->value(keyColumn()));
        // The row's key is held before the pending row is put back, so the next Update can settle
        // the unanswered commit.
        m_rs->restore(pending);
        *error = e.description;
        return false;
    }
    return true;
}

bool EntryForm::Update()
{
    if (!m_rs || !m_rs->isOpen()) {
        ShowErrorBox(QStringLiteral("No database is open."));
        return false;
    }
    if (!atRest()) {
        // A held save is looked up before anything is checked. When the lookup settles it, Update
        // stops there and reports whether the held save turned out saved.
        bool heldSaved = false;
        if (!lookUpHeldSave(&heldSaved))
            return heldSaved;
        if (!checkFields() || !validate())
            return false;
        if (!writeBoxesToRow())
            return false;
        // NotAStore falls through to the transaction below; ChangedMeanwhile shows the row as it
        // is now, and the typing stays; Saved goes straight to the rest steps of showSaved.
        const StoreSave stored = saveToStore();
        switch (stored.outcome) {
        case StoreSave::NotAStore:
            break;
        case StoreSave::ChangedMeanwhile:
            lookAtChange();
            return false;
        case StoreSave::Refused:
            return false;
        case StoreSave::Saved:
            showSaved(stored.keyColumn, stored.key);
            return true;
        }
    }
    // With no pending row (Update run at rest), nothing is written and only the rest steps run.
    if (m_rs->editMode() != RecordSet::EditNone) {
        QString error;
        // claimRowAsRead sets the flag when the row was changed elsewhere; it is cleared first so
        // an older change does not count.
        m_changedMeanwhile = false;
        if (!takeCodeForSave(&error)) {
            ShowErrorBox(error);
            if (m_changedMeanwhile)
                lookAtChange();
            return false;
        }
    }
    const bool wasAdding = m_adding;
    // The bookmark is taken before the list reload and the order change, so a new row can be found
    // again afterwards.
    const RecordSet::Bookmark saved = m_rs->bookmark();
    m_adding = false;
    m_editing = false;
    reloadGrid();
    // A new row becomes current by its bookmark when it has one, otherwise as the last row.
    if (wasAdding) {
        // The new row becomes current (the last row in code order).
        if (!(saved > 0 ? m_rs->setBookmark(saved) : m_rs->moveLast()))
            ShowErrorBox(m_rs->lastError().description);
    }
    restoreOrder();
    SwitchEntryState(true);
    QPushButton *add = button(QStringLiteral("cmdAdd"));
    if (add && add->isEnabled())
        add->setFocus();
    // Once saved, a held unanswered save is dropped, but a held delete stays for the next Delete.
    if (!m_unansweredDelete)
        m_unanswered.drop();
    backAtRest();
    return true;
}

void EntryForm::showSaved(const QString &keyColumn, const QVariant &key)
{
    // The typing is saved: the window is at rest on the rows read again,
    // the saved one current.
    m_rs->cancelUpdate();
    m_adding = false;
    m_editing = false;
    // The store already saved the typing, so the pending row is dropped and the rows are read
    // again.
    if (!m_rs->requery())
        ShowErrorBox(m_rs->lastError().description);
    const int fi = m_rs->fieldIndex(keyColumn);
    const QList<QVariantList> rows = m_rs->rows();
    // The saved row is found by sameKey on the key column. When no row matches, the result set
    // stays where the requery left it.
    for (int i = 0; i < rows.size() && fi >= 0; ++i)
        if (sameKey(rows.at(i).at(fi), key)) {
            if (!m_rs->setAbsolutePosition(i + 1))
                ShowErrorBox(m_rs->lastError().description);
            break;
        }
    reloadGrid();
    restoreOrder();
    SwitchEntryState(true);
    onMoveComplete();
    QPushButton *add = button(QStringLiteral("cmdAdd"));
    if (add && add->isEnabled())
        add->setFocus();
    if (!m_unansweredDelete)
        m_unanswered.drop();
    backAtRest();
}

QVariant EntryForm::rowValue(const char *column, bool stored) const
{
    const QString name = QString::fromLatin1(column);
    // stored selects the value as read; otherwise the value is the pending one, typing included.
    if (!stored)
        return m_rs->value(name);
    // A column the query lacks gives an invalid QVariant.
    const int fi = m_rs->fieldIndex(name);
    const QVariantList values = m_rs->storedValues();
    return fi >= 0 && fi < values.size() ? values.at(fi) : QVariant();
}

void EntryForm::showAfterDelete(const QString &keyColumn, qint64 key)
{
    if (!m_rs->requery()) {
        ShowErrorBox(m_rs->lastError().description);
        return;
    }
    reloadGrid();
    const int fi = m_rs->fieldIndex(keyColumn);
    const QList<QVariantList> rows = m_rs->rows();
    // A failed requery returns above without moving.
    if (rows.isEmpty()) {
        // The only row is gone: nothing to move to, and nothing went wrong.
        onMoveComplete();
        return;
    }
    int next = 0;
    // The first row, in the present order, whose key is above the deleted key becomes current.
    // Keys 1, 5 after deleting 3 give the row with key 5 (position 2); after deleting 5 of 1 and
    // 3, none is above, so the last row becomes current.
    for (int i = 0; i < rows.size() && fi >= 0; ++i)
        if (rows.at(i).at(fi).toLongLong() > key) {
            next = i + 1;
            break;
        }
    if (!(next > 0 ? m_rs->setAbsolutePosition(next) : m_rs->moveLast()))
        ShowErrorBox(m_rs->lastError().description);
}

void EntryForm::Cancel()
{
    // The window returns to rest before anything else, even when no result set is open.
    SwitchEntryState(true);
    m_adding = false;
    m_editing = false;
    if (!m_rs || !m_rs->isOpen())
        return;
    m_rs->cancelUpdate();
    // Cancel goes back to the row current at Add or Edit; with none remembered, to the first row.
    if (m_savedBookmark > 0)
        m_rs->setBookmark(m_savedBookmark);
    else
        m_rs->moveFirst();
    restoreOrder();
    // An edited row shows its stored values again even when no move came.
    showRow();
    reloadGrid();
    // The typing a held save belonged to is gone; the connection still asks
    // before its next transaction.
    if (!m_unansweredDelete)
        m_unanswered.drop();
    backAtRest();
}

bool EntryForm::notInUse(QString *refusal)
{
    // Without usage rules or without a current row, the row counts as not in use.
    if (!m_params.usage || !m_rs || !m_rs->isOpen() || m_rs->bof() || m_rs->eof() || !connection())
        return true;
    const MasterUsage::Master master = *m_params.usage;
    QList<MasterUsage::Use> uses;
    DbError e;
    const QVariant code = m_rs->value(MasterUsage::CodeColumn(master));
    // A failed lookup refuses with the database's description.
    if (!MasterUsage::UsesOf(*connection(), master, code.toLongLong(), &uses, &e)) {
        *refusal = e.description;
        return false;
    }
    // With uses found, the refusal names the master by its name column and lists the uses.
    if (uses.isEmpty())
        return true;
    *refusal = MasterUsage::RefusalText(master, m_rs->value(MasterUsage::NameColumn(master)).toString(), uses);
    return false;
}

void EntryForm::Delete()
{
    // A delete of this row whose commit went unanswered is looked up first.
    const bool held = m_unanswered.isHeld() && m_unansweredDelete && m_rs && m_rs->isOpen() && !m_rs->bof()
                      && !m_rs->eof() && holdsKey(m_rs->value(keyColumn()));
    // A held delete of this same row is confirmed once and settled first; when the settlement
    // stops the delete (already deleted, or still unknown), nothing more happens.
    if (held) {
        if (ConfirmDelete() != Msg::Yes || !lookUpHeldDelete())
            return;
    } else {
        // Deleting another row drops whatever was held.
        m_unanswered.drop();
    }
    // deleteAllowed comes first, before the rights and the usage check.
    if (!deleteAllowed())
        return;
    // Told before the question; checked again inside the delete.
    QString refusal;
    if (!userMay(WriteRight::Delete, &refusal) || !notInUse(&refusal)) {
        ShowErrorBox(refusal);
        return;
    }
    // On the held path the question was already asked.
    if (!held && ConfirmDelete() != Msg::Yes)
        return;
    if (!m_rs || !m_rs->isOpen()) {
        ShowErrorBox(QStringLiteral("No database is open."));
        return;
    }
    deleteConfirmed();
}

void EntryForm::deleteConfirmed()
{
    Connection *conn = connection();
    if (!conn) {
        ShowErrorBox(QStringLiteral("No database is open."));
        return;
    }
    {
        Transaction tx(*conn);
        if (!tx.isActive()) {
            ShowErrorBox(tx.error().description);
            return;
        }
        // The rights and usage checks run again inside the transaction, then the row's own check
        // and the row as read. Any refusal rolls back and shows its reason, and a change made
        // elsewhere also shows the row as it is now.
        QString refusal;
        m_changedMeanwhile = false;
        if (!userMay(WriteRight::Delete, &refusal) || !notInUse(&refusal) || !checkBeforeDelete(&refusal)
            || !claimRowAsRead(true, &refusal)) {
            tx.rollback();
            ShowErrorBox(refusal);
            if (m_changedMeanwhile)
                lookAtChange();
            return;
        }
        DbError e;
        // The row and its key are kept before the delete so that an unanswered commit can bring
        // the row back and hold it.
        const RecordSet::Snapshot before = m_rs->snapshot();
        const QVariant key = m_rs->value(keyColumn());
        if (!m_rs->deleteCurrent()) {
            ShowErrorBox(m_rs->lastError().description);
        } else if (!tx.commit(&e)) {
            // The row is back in the table (or it is not known yet): it
            // stays current, for the next Delete.
            m_rs->restore(before);
            holdUnanswered(e, true, key);
            ShowErrorBox(e.description);
            onMoveComplete();
            reloadGrid();
            return;
        }
    }
    // Control reaches here also when deleteCurrent failed and its error was shown; the steps below
    // still run.
    reloadGrid();
    if (m_rs->recordCount() == 0) {
        // The only row is gone: nothing to move to, and nothing went wrong.
        onMoveComplete();
        return;
    }
    // After a delete, the next row becomes current; past the end, the last. Deleting the third row
    // of three gives eof, so the new last row is shown.
    if (!m_rs->moveNext())
        ShowErrorBox(m_rs->lastError().description);
    if (m_rs->eof() && !m_rs->moveLast())
        ShowErrorBox(m_rs->lastError().description);
}

void EntryForm::Refresh()
{
    if (!m_rs || !m_rs->isOpen()) {
        ShowErrorBox(QStringLiteral("No database is open."));
        return;
    }
    // A failed requery is shown, and the list is read again either way.
    if (!m_rs->requery())
        ShowErrorBox(m_rs->lastError().description);
    reloadGrid();
}

void EntryForm::Search()
{
    // With the list already open, Search closes it, just as a pick does.
    if (m_grid->isVisible()) {
        Pick();
        return;
    }
    if (!m_rs || !m_rs->isOpen()) {
        ShowErrorBox(QStringLiteral("No database is open."));
        return;
    }
    const RecordSet::Bookmark mark = m_rs->bookmark();
    // The rows are sorted by the search column, and the bookmark keeps the same row current in the
    // new order.
    if (!m_rs->setSort(m_params.sortColumn)) {
        ShowErrorBox(m_rs->lastError().description);
        return;
    }
    if (mark > 0)
        m_rs->setBookmark(mark);
    m_gridModel->reload(m_rs.get());
    // Column 0 is hidden and column 1 is 3500 twips wide; with fewer columns these steps are
    // skipped.
    if (m_gridModel->columnCount() > 1)
        m_grid->setColumnWidth(1, twipsToPixels(3500));
    if (m_gridModel->columnCount() > 0)
        m_grid->setColumnHidden(0, true);
    m_grid->raise();
    m_grid->show();
    syncGrid();
}

void EntryForm::Pick()
{
    if (!m_rs || !m_rs->isOpen()) {
        m_grid->hide();
        return;
    }
    // The current row's bookmark is taken before the sort is cleared, so the picked row stays
    // current in the unsorted order.
    const RecordSet::Bookmark mark = m_rs->bookmark();
    // While a row is pending the order stays: a sort would write the row.
    if (atRest() && !m_rs->setSort(QString()))
        ShowErrorBox(m_rs->lastError().description);
    m_grid->hide();
    // The model is emptied under m_syncingGrid, so the reset does not move the result set.
    m_syncingGrid = true;
    m_gridModel->clear();
    m_syncingGrid = false;
    // While typing, the row is not moved; restoreOrder clears the sort once the window is back at
    // rest.
    if (mark > 0 && atRest())
        m_rs->setBookmark(mark);
}

// An empty result set has no row to move to: nothing happens and nothing
// is reported.
void EntryForm::restoreOrder()
{
    // A pick list closed while a row was pending left the name order.
    if (!m_rs || m_grid->isVisible() || m_rs->sort().isEmpty())
        return;
    // The bookmark is taken before the sort is cleared, so the same row stays current in code
    // order.
    const RecordSet::Bookmark mark = m_rs->bookmark();
    m_rs->setSort(QString());
    if (mark > 0)
        m_rs->setBookmark(mark);
}

void EntryForm::First()
{
    // An empty result set does not move and shows nothing.
    if (m_rs && m_rs->recordCount() > 0 && !m_rs->moveFirst())
        ShowErrorBox(m_rs->lastError().description);
}

void EntryForm::Last()
{
    if (m_rs && m_rs->recordCount() > 0 && !m_rs->moveLast())
        ShowErrorBox(m_rs->lastError().description);
}

void EntryForm::Next()
{
    if (!m_rs)
        return;
    // On the last row, moveNext reaches eof; the beep and moveLast then bring the last row back,
    // so Next never leaves the window without a current row while rows exist.
    if (!m_rs->eof() && !m_rs->moveNext()) {
        ShowErrorBox(m_rs->lastError().description);
        return;
    }
    if (m_rs->eof() && m_rs->recordCount() > 0) {
        QApplication::beep();
        if (!m_rs->moveLast())
            ShowErrorBox(m_rs->lastError().description);
    }
}

void EntryForm::Previous()
{
    if (!m_rs)
        return;
    // The same as Next, mirrored: past the first row, a beep and moveFirst.
    if (!m_rs->bof() && !m_rs->movePrevious()) {
        ShowErrorBox(m_rs->lastError().description);
        return;
    }
    if (m_rs->bof() && m_rs->recordCount() > 0) {
        QApplication::beep();
        if (!m_rs->moveFirst())
            ShowErrorBox(m_rs->lastError().description);
    }
}

void EntryForm::Close()
{
    close();
}

void EntryForm::unload()
{
    // A second unload, from closeEvent and then the destructor, does nothing.
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (m_rs) {
        // The window's own signals must not run on a half-gone window.
        disconnect(m_rs.get(), nullptr, this, nullptr);
        // A pending row is dropped, not saved.
        if (m_rs->editMode() != RecordSet::EditNone)
            m_rs->cancelUpdate();
        if (m_rs->isOpen())
            m_rs->close();
        m_rs.reset();
    }
    // The flags are cleared even when no result set was open.
    m_adding = m_editing = false;
    // The default mouse pointer again, whatever a handler left behind.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void EntryForm::closeEvent(QCloseEvent *event)
{
    guarded([this] { unload(); });
    // The close is accepted whatever unload met; unsaved typing is not asked about here.
    event->accept();
}

void EntryForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // After each resize, an enabled and visible Add takes the focus.
    if (QPushButton *add = button(QStringLiteral("cmdAdd")))
        if (add->isVisible() && add->isEnabled())
            add->setFocus();
}

void EntryForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // isVisibleTo(this) judges Add by its own visibility inside the window, as the window is being
    // shown.
    if (QPushButton *add = button(QStringLiteral("cmdAdd")))
        if (add->isVisibleTo(this) && add->isEnabled())
            add->setFocus();
}

QLabel *EntryForm::addExtraLabel(const char *name, const char *text, int left, int top)
{
    auto *l = new QLabel(QString::fromLatin1(text), this);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(makeFont(kVerdana, 8.25));
    // The same font, the 30-twip drop and the 285 height as the field labels, so extra labels line
    // up with them.
    placeTwips(l, left, top + 30, 1300, 285);
    return l;
}

QLineEdit *EntryForm::addExtraBox(const char *name, int left, int top, int width, bool readOnly)
{
    auto *b = new QLineEdit(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(makeFont(kVerdana, 8.25));
    // Extra boxes are not in m_boxes, so SwitchEntryState does not lock them, and the writes and
    // checks do not see them.
    b->setReadOnly(readOnly);
    placeTwips(b, left, top, width, 285);
    return b;
}

BoundCombo *EntryForm::addExtraCombo(const char *name, int left, int top, int width)
{
    auto *c = new BoundCombo(this);
    c->setObjectName(QString::fromLatin1(name));
    c->setFont(makeFont(kVerdana, 8.25));
    placeTwips(c, left, top, width, 315);
    // Extra combos are locked at rest and required while typing.
    c->locked = [this] { return atRest(); };
    c->required = [this] { return !atRest(); };
    return c;
}

void EntryForm::chainTabOrder(std::initializer_list<QWidget *> controls)
{
    QWidget *previous = nullptr;
    // Pairs with a null member are skipped, so { a, nullptr, c } links neither a to c nor anything
    // else.
    for (QWidget *w : controls) {
        if (previous && w)
            setTabOrder(previous, w);
        previous = w;
    }
}

bool EntryForm::userMay(WriteRight right, QString *refusal) const
{
    // The users live in the company database the window was made on (a
    // window may write elsewhere, as the company list does).
    return !m_conn || SaveRights::Check(*m_conn, right, refusal);
}

bool EntryForm::namedMastersThere(QString *error)
{
    // On a new row no value counts as kept, so each named master is checked.
    const bool adding = m_rs->editMode() == RecordSet::EditAdd;
    const QVariantList stored = adding ? QVariantList() : m_rs->storedValues();
    for (const EntryFormParams::NamedMaster &named : std::as_const(m_params.namedMasters)) {
        const int fi = m_rs->fieldIndex(named.column);
        if (fi < 0)
            continue;
        const QVariant value = m_rs->value(fi);
        // A row that keeps its master is kept by it: the master's delete
        // counts the row among its uses.
        if (value.isNull() || (!adding && fi < stored.size() && BoundCombo::sameValue(value, stored.at(fi))))
            continue;
        // A changed, non-Null master code is rounded to a whole number and must still exist. The
        // first missing master stops the save with its message.
        if (!MasterUsage::StillThere(*connection(), named.master, qint64(std::llround(value.toDouble())), error))
            return false;
    }
    return true;
}

bool EntryForm::claimRowAsRead(bool deleting, QString *error)
{
    Connection *conn = connection();
    if (!conn || !m_rs)
        return true;
    // A row deleted elsewhere comes back as not Changed and passes here.
    RowsAsRead::State state = RowsAsRead::State::Same;
    DbError e;
    if (!RowsAsRead::currentRow(*m_rs).claim(*conn, &state, &e)) {
        *error = e.description;
        return false;
    }
    // A row deleted meanwhile is the result set's to report: it finds no row.
    if (state != RowsAsRead::State::Changed)
        return true;
    // The flag tells Update and deleteConfirmed to show the row as it is now after the refusal.
    m_changedMeanwhile = true;
    *error =
        deleting ? RowsAsRead::changedBeforeDeleteText(m_params.rowName) : RowsAsRead::changedText(m_params.rowName);
    return false;
}

void EntryForm::lookAtChange()
{
    m_changedMeanwhile = false;
    if (!m_rs || !m_rs->isOpen() || m_rs->bof() || m_rs->eof())
        return;
    // A failed re-read without an error (the row is gone) is not reported.
    if (!m_rs->refreshCurrent()) {
        if (m_rs->lastError().isError())
            ShowErrorBox(m_rs->lastError().description);
        return;
    }
    // What the user typed stays; every other box shows the row as it is now
    // (the boxes are told apart before any is filled, since filling one may
    // work out another).
    const bool typing = !atRest();
    QList<const EntryField *> leftAlone;
    for (const EntryField &f : m_params.fields)
        if (txtFields(f.index) && m_rs->fieldIndex(f.column) >= 0 && !(typing && boxChanged(f.index)))
            leftAlone << &f;
    // The flag is set while the boxes follow the stored row and while rowReadAgain runs.
    m_showingStoredRow = true;
    for (const EntryField *f : std::as_const(leftAlone)) {
        const int fi = m_rs->fieldIndex(f->column);
        QString text = textOf(m_rs->value(fi), m_rs->field(fi).type);
        if (f->hidesPassword)
            text = maskPasswords(text);
        QLineEdit *box = txtFields(f->index);
        box->setText(text);
        box->setCursorPosition(0);
        m_shownTexts[f->index] = text;
    }
    reloadGrid();
    rowReadAgain();
    m_showingStoredRow = false;
}

void EntryForm::followStoredValue(BoundCombo *combo, const char *column, QVariant *shown)
{
    const int fi = m_rs ? m_rs->fieldIndex(QString::fromLatin1(column)) : -1;
    const QVariantList stored = m_rs ? m_rs->storedValues() : QVariantList();
    if (fi < 0 || fi >= stored.size())
        return;
    // At rest, or when the combo still shows the old stored value, it follows the new stored
    // value. A choice the user made while typing stays, and shown moves on either way.
    if (atRest() || combo->currentIndex() == combo->indexOfValue(*shown))
        combo->setBoundValue(stored.at(fi));
    *shown = stored.at(fi);
}

bool EntryForm::writeComboToRow(BoundCombo *combo, const char *column, const QVariant &shown)
{
    // No selection, or a value equal to the one shown, writes nothing and counts as success.
    if (combo->currentIndex() < 0 || BoundCombo::sameValue(combo->boundValue(), shown))
        return true;
    RecordSet *rs = adoPrimaryRS();
    if (!rs->setValue(QString::fromLatin1(column), combo->boundValue())) {
        ShowErrorBox(rs->lastError().description);
        return false;
    }
    return true;
}

QString EntryForm::keyColumn() const
{
    // Without a separate key column, the code column is the key.
    return m_params.keyColumn.isEmpty() ? m_params.codeColumn : m_params.keyColumn;
}

bool EntryForm::holdsKey(const QVariant &key) const
{
    // Only a held commit of the same key, by sameKey, counts.
    return m_unanswered.isHeld() && sameKey(m_unansweredKey, key);
}

bool EntryForm::holdUnanswered(const DbError &error, bool deleting, const QVariant &key, const QVariant &named)
{
    QVariant name = named;
    // The row is named by rowWordColumn when set, otherwise by its key.
    const QString wordColumn = m_params.rowWordColumn.isEmpty() ? keyColumn() : m_params.rowWordColumn;
    if (!name.isValid() && m_rs) {
        if (wordColumn.compare(keyColumn(), Qt::CaseInsensitive) == 0) {
            name = key;
        } else {
            const int fi = m_rs->fieldIndex(wordColumn);
            const QVariantList stored = m_rs->storedValues();
            // For a delete, the name comes from the values as read; for a save, from the pending
            // value.
            name = !deleting ? m_rs->value(wordColumn) : fi >= 0 && fi < stored.size() ? stored.at(fi) : QVariant();
        }
    }
    const QString called = m_params.rowWord + QLatin1Char(' ') + plainText(name);
    // Example: rowWord "room" and name 7 give "Room 7 was deleted." for a delete, and "It was
    // saved as room 7." for a save.
    const QString text = deleting ? called.left(1).toUpper() + called.mid(1) + QStringLiteral(" was deleted.")
                                  : QStringLiteral("It was saved as %1.").arg(called);
    // When the commit cannot be held, the key and kind are not recorded and false is returned.
    if (!m_unanswered.hold(error, text))
        return false;
    m_unansweredKey = key;
    m_unansweredDelete = deleting;
    return true;
}

bool EntryForm::lookUpHeldSave(bool *saved)
{
    *saved = false;
    // Nothing to look up when nothing is held, when the held commit is a delete, or when there is
    // no connection; Update then goes on.
    if (!m_unanswered.isHeld() || m_unansweredDelete || !connection())
        return true;
    QString message;
    switch (m_unanswered.settle(*connection(), &message)) {
    // Saved shows the message and the saved row. NotSaved shows the message and stops, so the next
    // Update saves the typing again. Unknown shows an error and stops.
    case UncertainCommit::Fate::Saved:
        app().dialogs->msgBox(message, Msg::OkOnly, QString());
        showSaved(keyColumn(), m_unansweredKey);
        *saved = true;
        return false;
    case UncertainCommit::Fate::NotSaved:
        app().dialogs->msgBox(message, Msg::OkOnly, QString());
        return false;
    case UncertainCommit::Fate::Unknown:
        ShowErrorBox(message);
        return false;
    case UncertainCommit::Fate::None:
        break;
    }
    return true;
}

bool EntryForm::lookUpHeldDelete()
{
    if (!connection())
        return true;
    // The key is copied before settling, since showAfterDeleteOf needs it after the settlement.
    const QVariant key = m_unansweredKey;
    QString message;
    // Saved means the earlier delete went through: the next row is shown and the delete stops.
    // Unknown stops with an error. Otherwise the row is deleted now.
    switch (m_unanswered.settle(*connection(), &message)) {
    case UncertainCommit::Fate::Saved:
        app().dialogs->msgBox(message, Msg::OkOnly, QString());
        showAfterDeleteOf(key);
        return false;
    case UncertainCommit::Fate::Unknown:
        ShowErrorBox(message);
        return false;
    case UncertainCommit::Fate::NotSaved:
    case UncertainCommit::Fate::None:
        break;
    }
    // Not deleted: it is deleted now.
    return true;
}

void EntryForm::showAfterDeleteOf(const QVariant &key)
{
    bool number = false;
    key.toDouble(&number);
    // A numeric key moves to the next higher key through showAfterDelete.
    if (number) {
        showAfterDelete(keyColumn(), std::llround(key.toDouble()));
        return;
    }
    // A key that is not a number: the next row takes the deleted one's place.
    const int position = m_rs->absolutePosition();
    if (!m_rs->requery()) {
        ShowErrorBox(m_rs->lastError().description);
        return;
    }
    reloadGrid();
    if (m_rs->recordCount() == 0) {
        onMoveComplete();
        return;
    }
    // Otherwise the old position is kept, clamped to the rows left: position 5 of 5 becomes 4 when
    // 4 rows remain.
    if (!m_rs->setAbsolutePosition(qBound(1, position, m_rs->recordCount())))
        ShowErrorBox(m_rs->lastError().description);
}
