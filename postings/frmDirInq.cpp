/*
 * Builds a fixed-size inquiry window with two search boxes, two search buttons and a read-only
 * grid. Each button hands one DirectoryInquiry search function to search(), which reads both
 * boxes, empties the grid, shows whatever rows came back, and only then reports a database error.
 * fillRow stores each row's kind and key on the item of the hidden column 0, so that OpenSelected
 * can tell stay rows from guest and debtor rows without parsing cell text. For a stay row,
 * OpenSelected opens the charge-slip window on the stay's last open charge, or starts a new charge
 * for the stay. An event filter on the grid turns the window's key preview off while the grid has
 * the focus, and makes Enter in the grid run OpenSelected.
 */
#include "postings/frmDirInq.h"

#include "convert/Convert.h"
#include "db/Connection.h"
#include "desktop/Calculator.h"
#include "postings/DirectoryInquiry.h"
#include "postings/frmTrans.h"
#include "shell/AppContext.h"
#include "shell/ChildWindow.h"
#include "shell/ErrorBox.h"
#include "shell/SharedProcs.h"
#include "shell/WindowRegistry.h"
#include "ui/KeyPreview.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

namespace {

// The font family of every label, box and grid in the window; only the point size varies.
const QString kVerdana = QStringLiteral("Verdana");

struct Column {
    const char *heading;
    // Unlike placeTwips positions, this width is in pixels and goes straight to setColumnWidth.
    int width;  // pixels
};
// Eight columns, matching fillRow's eight cells. Column 0 is hidden and carries the row kind and
// key. Column 4 shows the arrival date for a stay row and the email otherwise. Column 5 shows the
// fax only for non-stay rows.
const Column kColumns[] = {{"CuCode", 10},      {"Guest name", 150}, {"Phone/Room No.", 100}, {"Address", 150},
                           {"Email/Ar Dt.", 75}, {"Fax No.", 75},     {"R.Disc.", 60},        {"F.Disc", 60}};

// A Null or invalid discount shows as an empty cell rather than as a formatted zero.
QString numberText(const QVariant &v)
{
    return v.isNull() || !v.isValid() ? QString() : NumText(v.toDouble());
}

}  // namespace

frmDirInq::frmDirInq(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDirInq"));
    setWindowTitle(QStringLiteral("Room/Directory Inquiry"));
    useWorkingWindowFrame(this, FirstPlace::TopLeft);
    // The form is 10365 by 4920 twips; the controls below are placed against these two numbers.
    setFixedSize(twipsToPixels(10365), twipsToPixels(4920));
    buildUi();
    StyleForm(this);
}

void frmDirInq::buildUi()
{
    const QFont small = makeFont(kVerdana, 8.25);

    auto *title = new QLabel(QStringLiteral("Room/Directory Inquiry"), this);
    title->setObjectName(QStringLiteral("lblLabels(3)"));
    title->setFont(makeFont(kVerdana, 14.25));
    placeTwips(title, 120, 120, 6000, 420);

    m_cmdExit = new QPushButton(this);
    m_cmdExit->setObjectName(QStringLiteral("cmdExit"));
    m_cmdExit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    m_cmdExit->setToolTip(QStringLiteral("Exit"));
    // Right-aligned: its left edge is the form width minus the button's 735-twip width.
    placeTwips(m_cmdExit, 10365 - 735, 0, 735, 615);
    connect(m_cmdExit, &QPushButton::clicked, this, [this] { closeChildWindow(this); });

    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("Picture2"));
    bar->setFrameShape(QFrame::HLine);
    placeTwips(bar, 0, 600, 10365, 95);

    auto label = [&](const char *name, const char *text, int left, int top, int width) {
        auto *l = new QLabel(QString::fromLatin1(text), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(small);
        // The label is moved 30 twips down so its text sits level with the 285-twip box beside it.
        placeTwips(l, left, top + 30, width, 285);
        return l;
    };
    label("lblLabels(9)", "Guest Name", 120, 840, 1800);
    m_txtCname = new QLineEdit(this);
    m_txtCname->setObjectName(QStringLiteral("txtCname"));
    m_txtCname->setFont(small);
    placeTwips(m_txtCname, 1980, 840, 4200, 285);

    m_cmdPreviewRoom = new QPushButton(QStringLiteral("View Room"), this);
    m_cmdPreviewRoom->setObjectName(QStringLiteral("cmdPreviewRoom"));
    m_cmdPreviewRoom->setFont(small);
    placeTwips(m_cmdPreviewRoom, 6300, 810, 1500, 345);

    auto *orLabel = new QLabel(QStringLiteral("Or"), this);
    orLabel->setObjectName(QStringLiteral("lblLabels(4)"));
    orLabel->setFont(makeFont(kVerdana, 12));
    orLabel->setAlignment(Qt::AlignCenter);
    placeTwips(orLabel, 1980, 1170, 4200, 330);

    label("lblLabels(1)", "Phone No. / Room", 120, 1530, 1800);
    m_txtPhone = new QLineEdit(this);
    m_txtPhone->setObjectName(QStringLiteral("txtPhone"));
    m_txtPhone->setFont(small);
    placeTwips(m_txtPhone, 1980, 1530, 4200, 285);

    m_cmdPreview = new QPushButton(QStringLiteral("View Directory"), this);
    m_cmdPreview->setObjectName(QStringLiteral("cmdPreview"));
    m_cmdPreview->setFont(small);
    placeTwips(m_cmdPreview, 6300, 1500, 1500, 345);

    m_grid = new QTableWidget(0, int(std::size(kColumns)), this);
    m_grid->setObjectName(QStringLiteral("DataGrid1"));
    m_grid->setFont(small);
    m_grid->setShowGrid(true);
    m_grid->setWordWrap(false);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    // The grid fills the form less a 120-twip margin on each side, from top 1980 to 120 above the
    // bottom: 4920 − 1980 − 120 gives 2820 twips of height.
    placeTwips(m_grid, 120, 1980, 10365 - 240, 4920 - 1980 - 120);
    for (int c = 0; c < int(std::size(kColumns)); ++c) {
        auto *h = new QTableWidgetItem(QString::fromLatin1(kColumns[c].heading));
        h->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_grid->setHorizontalHeaderItem(c, h);
        m_grid->setColumnWidth(c, kColumns[c].width);
    }
    // Column 0 stays hidden. Its item still holds the kind and key that OpenSelected reads.
    m_grid->setColumnHidden(0, true);
    // Lets eventFilter see the grid's focus and key events before the grid does.
    m_grid->installEventFilter(this);

    // Enter moves through: name, View Directory, grid, exit, phone, View Room.
    setTabOrder(m_txtCname, m_cmdPreview);
    setTabOrder(m_cmdPreview, m_grid);
    setTabOrder(m_grid, m_cmdExit);
    setTabOrder(m_cmdExit, m_txtPhone);
    setTabOrder(m_txtPhone, m_cmdPreviewRoom);
    // Without default or auto-default, Enter never clicks one of these buttons. KeyPreview can
    // then use Enter to move the focus.
    for (QPushButton *b : {m_cmdPreview, m_cmdPreviewRoom, m_cmdExit}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(m_cmdPreview, &QPushButton::clicked, this, [this] { guarded([this] { ViewDirectory(); }); });
    connect(m_cmdPreviewRoom, &QPushButton::clicked, this, [this] { guarded([this] { ViewRoom(); }); });

    // Enter moves on and is swallowed; F10 the calculator; no Esc. Neither
    // while the grid has the focus (the window's key preview is off then).
    m_keys = new KeyPreview(this);
    // Returning false leaves F10 unhandled while the preview is off, that is, while the grid has
    // the focus.
    m_keys->onKey(Qt::Key_F10, [this] {
        if (!m_preview)
            return false;
        app().calculator().show(*app().launcher, *app().dialogs);
        return true;
    });
    m_txtCname->setFocus();
}

// Keeps m_preview, which the F10 handler tests, in step with KeyPreview's Enter handling.
void frmDirInq::setKeyPreview(bool on)
{
    m_preview = on;
    m_keys->setEnterMovesFocus(on);
}

namespace {

// An Empty row still gets eight items, all blank, with kind 0. Any kind other than Guest, Debtor
// or Stay also gets kind 0. The key goes in Qt::UserRole + 1 as a number, so it is read back
// without converting text.
void fillRow(QTableWidget *grid, int row, const DirectoryInquiry::Row &r)
{
    using DirectoryInquiry::RowKind;
    QStringList cells(8);
    if (r.kind != RowKind::Empty) {
        cells[0] = QString::number(r.key);
        cells[1] = r.name;
        cells[2] = r.phone;
        cells[3] = r.address;
        if (r.kind == RowKind::Stay) {
            // The stay's arrival date, in the current locale's short date format.
            cells[4] = QLocale().toString(r.arrival, QLocale::ShortFormat);
        } else {
            cells[4] = r.email;
            cells[5] = r.fax;
        }
        cells[6] = numberText(r.disc);
        cells[7] = numberText(r.fdisc);
    }
    const int kind = r.kind == RowKind::Guest    ? frmDirInq::GuestRow
                     : r.kind == RowKind::Debtor ? frmDirInq::DebtorRow
                     : r.kind == RowKind::Stay   ? frmDirInq::StayRow
                                                 : 0;
    for (int c = 0; c < 8; ++c) {
        auto *item = new QTableWidgetItem(cells.at(c));
        if (c == 0) {
            item->setData(Qt::UserRole, kind);
            item->setData(Qt::UserRole + 1, r.key);
        }
        grid->setItem(row, c, item);
    }
}

// Shows the rows a search found, also those found before it failed.
void showRows(QTableWidget *grid, const QList<DirectoryInquiry::Row> &rows)
{
    // The grid gets exactly one row per found row; fillRow then creates each row's items afresh.
    grid->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        fillRow(grid, i, rows.at(i));
}

}  // namespace

void frmDirInq::ViewDirectory()
{
    search(DirectoryInquiry::Directory);
}

void frmDirInq::ViewRoom()
{
    search(DirectoryInquiry::InHouse);
}

void frmDirInq::search(SearchRun run)
{
    // Both texts as typed; the grid is emptied first, so a failing search
    // leaves only what it found before the failure.
    const QString name = m_txtCname->text();
    const QString phone = m_txtPhone->text();
    // The grid is emptied before the connection test, so with no connection the window shows an
    // empty grid and no message.
    m_grid->setRowCount(0);
    if (!app().gConn)
        return;
    QList<DirectoryInquiry::Row> rows;
    DbError e;
    // run may fill rows and still return false; those rows are shown before the error box.
    const bool ok = run(*app().gConn, name, phone, &rows, &e);
    showRows(m_grid, rows);
    // The error comes after showRows, so the partial result stays on screen behind the message.
    if (!ok)
        ShowErrorBox(e.number, QStringLiteral("  "), e.description);
}

void frmDirInq::OpenSelected()
{
    // currentRow is -1 when no cell is current, which the range test refuses.
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_grid->rowCount())
        return;
    const QTableWidgetItem *key = m_grid->item(row, 0);
    // Guest and debtor codes are no charge keys: their rows open nothing.
    if (!key || key->data(Qt::UserRole).toInt() != StayRow || Val(key->text()) == 0 || !app().gConn)
        return;
    // The stay's key, as fillRow stored it, not the column-0 text.
    const qint64 stayKey = key->data(Qt::UserRole + 1).toLongLong();
    qint64 tcode = 0;
    DbError e;
    // A failed lookup shows the error and opens nothing.
    if (!DirectoryInquiry::LastOpenCharge(*app().gConn, stayKey, &tcode, &e)) {
        ShowErrorBox(e.number, QStringLiteral("  "), e.description);
        return;
    }
    // LastOpenCharge leaves tcode at 0 when the stay has no open charge.
    if (tcode == 0) {
        // No open charge: the charge slip starts a new one for this stay
        // (never another guest's charge to edit).
        if (auto *slip = qobject_cast<frmTrans *>(app().windows().open(QStringLiteral("frmTrans"))))
            slip->AddForStay(stayKey);
        return;
    }
    // Opens the charge-slip window by name on charge tcode.
    app().windows().openOn(QStringLiteral("frmTrans"), tcode);
}

bool frmDirInq::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid) {
        switch (event->type()) {
        case QEvent::FocusIn:
            // Entering the grid selects row 0 at column 1, the first shown column, so Enter always
            // finds a current row when the grid has rows.
            if (m_grid->rowCount() > 0)
                m_grid->setCurrentCell(0, 1);
            // While the grid has the focus, Enter opens a row and F10 does nothing.
            setKeyPreview(false);
            break;
        case QEvent::FocusOut:
            setKeyPreview(true);
            break;
        case QEvent::KeyPress: {
            const auto *k = static_cast<QKeyEvent *>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                guarded([this] { OpenSelected(); });
                // Returning true swallows Enter, so the grid does not also move its own selection.
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmDirInq::closeEvent(QCloseEvent *event)
{
    // Override cursors stack, and each restore removes one. Looping until none remain leaves the
    // normal cursor, however many were set.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    event->accept();
}
