/*
 * An item-wise charge-slip entry form built on EntryForm. The `trans` slip row is bound through
 * parameters(), with room and account combos, read-only stay boxes, and a line grid. Grid cells
 * are edited through two floating editors: a combo for the item and a number box for quantity,
 * rate and amount. Moving to a slip (afterMove) shows its room, account, time and stay, then
 * reloadLines reads the lines into m_linesAsRead and the grid. rowReadAgain merges a re-read of
 * the slip with the user's typing. writeBoxesToRow checks the boxes and lines, then passes the
 * header, the lines, the lines as read and m_removedLines to ItemSlip::Save. Deletes go through
 * ItemSlip::Remove or RemoveEmptied. m_editRow and m_editColumn name the cell being edited;
 * endCellEdit runs before anything rebuilds the grid.
 */
#include "postings/frmLaundry.h"

#include "clock/Clock.h"
#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "dialogs/Dialogs.h"
#include "output/PrintReportFile.h"
#include "postings/Charges.h"
#include "postings/FindOpenStay.h"
#include "postings/ItemLines.h"
#include "postings/ItemSlip.h"
#include "report/ReportData.h"
#include "shell/AppContext.h"
#include "shell/ErrorBox.h"
#include "shell/SharedProcs.h"
#include "ui/BoundCombo.h"
#include "ui/KeyPreview.h"
#include "ui/NumberBox.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTableWidget>

#include <cmath>

namespace {

const QString kVerdana = QStringLiteral("Verdana");

// Grid columns (from 0): Ref, Item Name, Qty., Rate, Amount, AutoId, Accode.
enum GridColumn { ColRef = 0, ColItem, ColQty, ColRate, ColAmount, ColAutoId, ColAccode, ColumnCount };
// The grid always offers at least this many rows, empty ones left for typing. showLineRows grows
// it past this for a longer slip.
constexpr int kGridRows = 100;

// Boxes bound to the slip row.
constexpr int kTcodeBox = 0, kSlipBox = 1, kDateBox = 2, kTimeBox = 3, kTaxBox = 4, kRegBox = 9;

// The slip print: one row per line, in the layout's column order.
const QString kPrintSql = QStringLiteral(
    "select trans.tcode,trans.vouchno,roommast.roname,checkin.regno,trans.tdate,trans.ttime,trans.account,"
    "achead.acname,trans.remark,trans.amount,trans.duration,trans.calledno,checkin.cname,checkin.cadd,"
    "checkin.ccity,Laundry.autoid,litem.lname,laundry.rate,laundry.qty,laundry.amount "
    "from ((((trans inner join checkin on trans.regno=checkin.cincode) "
    "inner join roommast on checkin.roomno=roommast.rocode) "
    "inner join achead on trans.account=achead.accode) "
    "left join laundry on trans.tcode=laundry.ref) "
    "left join litem on litem.lcode=laundry.item where trans.tcode=? order by Laundry.autoid");

// Shared by EditSlip and deleteAllowed: a charge with no line rows is neither edited nor deleted
// here.
QString noLinesText()
{
    return QStringLiteral("This charge has no item lines");
}

} // namespace

// Read from the options on each call. It selects the list query, whether the account combo shows,
// and whether account 3 is forced on save.
bool frmLaundry::laundryOnly()
{
    return app().options.showOnlyLaundry;
}

EntryFormParams frmLaundry::parameters()
{
    EntryFormParams p;
    p.windowName = QStringLiteral("frmLaundry");
    p.caption = QStringLiteral("Transaction Entries (Item Wise)");
    p.heading = QStringLiteral("Transaction Entries (Item wise)");
    p.rowName = QStringLiteral("The slip");
    p.rowWord = QStringLiteral("slip");
    p.rowWordColumn = QStringLiteral("VouchNo");
    p.keyColumn = QStringLiteral("Tcode");
    // Only slips whose status is Null or '' are listed. In laundry-only mode the list is also
    // limited to account 3.
    p.query = laundryOnly()
                  ? QStringLiteral("select * from trans where trans.account=3 and (status is null or status='') "
                                   "Order by Tcode")
                  : QStringLiteral("select * from trans where (status is null or status='') Order by Tcode");
    // Add and Edit put the focus first on the Slip No. box.
    p.focusBox = kSlipBox;
    p.sortColumn = QStringLiteral("tdate");
    p.width = 9885;
    p.height = 6765;
    p.gridLeft = 4920;
    p.gridTop = 720;
    p.gridWidth = 4845;
    p.gridHeight = 5100;
    // Each heading over the column it names: the slip number, its date and
    // time.
    p.gridCaptions = {{1, QStringLiteral("Bill No.")}, {2, QStringLiteral("Date")}, {3, QStringLiteral("Time")}};

    EntryField tcode = EntryField::box(kTcodeBox, "Tcode", "", 7800, 180, 1200);
    tcode.rightAligned = true;
    EntryField slip = EntryField::box(kSlipBox, "VouchNo", "Slip No.", 1440, 840, 1500);
    EntryField date = EntryField::box(kDateBox, "Tdate", "Date", 4080, 840, 1300);
    date.labelLeft = 3360;
    date.labelWidth = 700;
    EntryField time = EntryField::box(kTimeBox, "TTime", "Time", 6240, 840, 900);
    time.labelLeft = 5640;
    time.labelWidth = 600;
    EntryField reg = EntryField::box(kRegBox, "RegNo", "Reg Code", 6240, 1200, 900);
    reg.labelLeft = 5400;
    reg.labelWidth = 840;
    reg.rightAligned = true;
    // The percent is stored whole: a fraction would be billed but not kept.
    EntryField tax = EntryField::box(kTaxBox, "TaxRate", "Tax (%)", 6240, 1560, 900)
                         .asNumber(NumberRule::of(NumberKind::Percent).wholeOnly());
    tax.labelLeft = 5400;
    tax.labelWidth = 840;
    tax.rightAligned = true;
    // A label width of exactly 1600 becomes 1300. The widths set above (700, 600 and 840) are
    // kept.
    for (EntryField *f : {&slip, &date, &time, &reg, &tax})
        f->labelWidth = f->labelWidth == 1600 ? 1300 : f->labelWidth;
    // Screen order is the tab order; the room combo comes after Time.
    p.fields = {tcode, slip, date, time, reg, tax};
    return p;
}

frmLaundry::frmLaundry(QWidget *parent) : EntryForm(parameters(), parent)
{
    // Looked up before buildControls, whose focusChanged handler uses it.
    m_keys = findChild<KeyPreview *>();
    buildControls();
    // Loaded only after the grid and combos exist; afterMove does nothing while m_grid is still
    // null.
    load();
}

void frmLaundry::buildControls()
{
    const QFont small = makeFont(kVerdana, 8.25);
    auto label = [&](const QString &name, const QString &text, int left, int top, int width) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        l->setFont(small);
        placeTwips(l, left, top + 30, width, 285);
        return l;
    };
    // Display-only boxes: read-only and disabled. They show the stay's guest and check-in date,
    // which roomChosen and showStay fill.
    auto shownBox = [&](const QString &name, int left, int top, int width) {
        auto *b = new QLineEdit(this);
        b->setObjectName(name);
        b->setFont(small);
        b->setReadOnly(true);
        b->setEnabled(false);
        placeTwips(b, left, top, width, 285);
        return b;
    };
    // Tcode is the slip's key and is never typed.
    if (QLineEdit *tcode = txtFields(kTcodeBox))
        tcode->setEnabled(false);

    label(QStringLiteral("lblRoom"), QStringLiteral("Room No."), 120, 1200, 1300);
    m_cmbRoom = new BoundCombo(this);
    m_cmbRoom->setObjectName(QStringLiteral("cmbRoom"));
    m_cmbRoom->setFont(small);
    placeTwips(m_cmbRoom, 1440, 1200, 1500, 315);
    // Neither combo can change while the form is at rest, that is, outside Add and Edit.
    m_cmbRoom->locked = [this] { return atRest(); };

    label(QStringLiteral("lblCheckIn"), QStringLiteral("Check-In Dt."), 3000, 1200, 1080);
    m_text2 = shownBox(QStringLiteral("Text2"), 4080, 1200, 1300);
    label(QStringLiteral("lblGuest"), QStringLiteral("Guest Name"), 120, 1560, 1300);
    m_text1 = shownBox(QStringLiteral("Text1"), 1440, 1560, 3940);

    // Hidden at first. SwitchEntryState shows it only while a slip is being added or edited.
    auto *deleteLine = new QPushButton(QStringLiteral("&Delete"), this);
    deleteLine->setObjectName(QStringLiteral("cmdDeleteC"));
    deleteLine->setFont(small);
    placeTwips(deleteLine, 7260, 1170, 900, 345);
    deleteLine->hide();
    connect(deleteLine, &QPushButton::clicked, this, [this] { DeleteLine(); });

    m_lblAccount = label(QStringLiteral("sknLblAccount"), QStringLiteral("Account"), 120, 1920, 1300);
    m_cmbAc = new BoundCombo(this);
    m_cmbAc->setObjectName(QStringLiteral("cmbAc"));
    m_cmbAc->setFont(small);
    placeTwips(m_cmbAc, 1440, 1920, 2500, 315);
    m_cmbAc->locked = [this] { return atRest(); };
    // The account is required only while editing and only when the combo is shown. In laundry-only
    // mode it is hidden, and writeBoxesToRow sets account 3 itself.
    m_cmbAc->required = [this] { return !atRest() && m_cmbAc->isVisible(); };

    // Tab order: Slip No., Date, Time, Room, Reg Code, Tax, Account.
    if (txtFields(kTimeBox) && txtFields(kRegBox)) {
        setTabOrder(txtFields(kTimeBox), m_cmbRoom);
        setTabOrder(m_cmbRoom, txtFields(kRegBox));
        setTabOrder(txtFields(kTaxBox), m_cmbAc);
    }

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("dataGrid2"));
    m_grid->setFont(makeFont(kVerdana, 9.75));
    m_grid->setShowGrid(true);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->verticalHeader()->hide();
    // Headers do not react to clicks, so the line order stays as read.
    m_grid->horizontalHeader()->setSectionsClickable(false);
    placeTwips(m_grid, 120, 2340, 7500, 3360);
    layOutGrid(kGridRows);
    m_grid->installEventFilter(this);
    // A double-click opens the editor over the cell; startCellEdit refuses while at rest.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int column) { startCellEdit(row, column); });

    m_lblTotal = new QLabel(QStringLiteral("Total"), this);
    m_lblTotal->setObjectName(QStringLiteral("lblTotal"));
    m_lblTotal->setFont(makeFont(kVerdana, 9.75));
    m_lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeTwips(m_lblTotal, 7680, 5400, 2000, 300);

    // The grid's editors: the item list and a text box, over the cell.
    m_cmbAc1 = new QComboBox(m_grid->viewport());
    m_cmbAc1->setObjectName(QStringLiteral("cmbAc1"));
    m_cmbAc1->setEditable(true);
    // Typed text is never added as a new item. With no completer, ComboTypeAhead alone does the
    // type-ahead.
    m_cmbAc1->setInsertPolicy(QComboBox::NoInsert);
    m_cmbAc1->setCompleter(nullptr);
    m_cmbAc1->setFont(m_grid->font());
    m_cmbAc1->hide();
    m_cmbAc1->installEventFilter(this);
    // Keys typed in an editable combo reach its line edit, so the filter watches both the combo
    // and its line edit.
    m_cmbAc1->lineEdit()->installEventFilter(this);
    connect(m_cmbAc1, &QComboBox::editTextChanged, this, [this] { ComboTypeAhead(m_cmbAc1); });

    // The cells it edits hold numbers: the box takes the kind of its cell.
    m_txtGtext = new QLineEdit(m_grid->viewport());
    m_txtGtext->setObjectName(QStringLiteral("txtGtext"));
    m_txtGtext->setFont(makeFont(kVerdana, 9.75));
    // Starts with the Qty rule; startCellEdit sets the rule of whichever number cell it opens.
    setNumberBox(m_txtGtext, ItemLines::CellRule(ItemLines::Cell::Qty), ItemLines::CellCaption(ItemLines::Cell::Qty));
    m_txtGtext->hide();
    m_txtGtext->installEventFilter(this);

    // The bar's print buttons, after Close.
    if (auto *bar = findChild<QFrame *>(QStringLiteral("Picture1"))) {
        const struct {
            const char *name;
            QString caption;
            int left;
            void (frmLaundry::*action)();
        } prints[] = {{"cmdPrint", QStringLiteral("Print"), 6048, &frmLaundry::Print},
                      {"cmdRePrint", QStringLiteral("Re-Print"), 7056, &frmLaundry::RePrint}};
        for (const auto &b : prints) {
            auto *pb = new QPushButton(b.caption, bar);
            pb->setObjectName(QString::fromLatin1(b.name));
            pb->setFont(small);
            placeTwips(pb, b.left, 60, 735, 375);
            const auto action = b.action;
            // The member pointer is copied into the lambda, since b lives only for this loop.
            connect(pb, &QPushButton::clicked, this, [this, action] { guarded([this, action] { (this->*action)(); }); });
        }
    }
    // Add and Edit of a slip are the window's own.
    const struct {
        const char *name;
        void (frmLaundry::*action)();
    } own[] = {{"cmdAdd", &frmLaundry::AddSlip}, {"cmdEdit", &frmLaundry::EditSlip}};
    for (const auto &b : own) {
        if (QPushButton *pb = button(QString::fromLatin1(b.name))) {
            // Removes every connection to the button's clicked signal, so a click runs only
            // AddSlip or EditSlip.
            pb->disconnect(SIGNAL(clicked(bool)));
            const auto action = b.action;
            connect(pb, &QPushButton::clicked, this, [this, action] { guarded([this, action] { (this->*action)(); }); });
        }
    }

    const bool only = laundryOnly();
    m_cmbAc->setVisible(!only);
    m_lblAccount->setVisible(!only);

    // Each fill reports its own error, and the next fill still runs after one fails.
    guarded([this] {
        if (!app().gConn)
            return;
        QString error;
        if (!m_cmbRoom->fill(*app().gConn, QStringLiteral("Select * from roommast Order by roname"),
                             QStringLiteral("Roname"), QStringLiteral("Rocode"), &error))
            ShowErrorBox(error);
        if (!m_cmbAc->fill(*app().gConn, Charges::ChargeableHeadsQuery(),
                           QStringLiteral("Acname"), QStringLiteral("Accode"), &error))
            ShowErrorBox(error);
        // The item list ignores its argument; it always reloads every item.
        cmbac1fill(QString());
    });

    // Only a room the user picks while editing looks up a stay. The combo changes that afterMove
    // and rowReadAgain make run under m_showingRow and are ignored.
    connect(m_cmbRoom, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_showingRow && !atRest())
            guarded([this] { roomChosen(); });
    });
    // Changing the Tax box recomputes the total, because UpdtTot takes its text. Changing the Time
    // box also triggers a recompute.
    for (int box : {kTimeBox, kTaxBox})
        if (QLineEdit *b = txtFields(box))
            connect(b, &QLineEdit::textChanged, this, [this] { UpdtTot(); });
    // The window's keys are off while the grid or one of its editors has
    // the focus: Enter and Esc belong to the grid then.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        if (m_keys)
            m_keys->setEnterMovesFocus(!gridHasFocus());
    });
}

void frmLaundry::layOutGrid(int rows)
{
    static const struct {
        const char *header;
        int width;  // pixels; -1 the grid's default
        bool right;
        bool shown;
    } columns[ColumnCount] = {{"Ref", 0, false, false},     {"Item Name", 225, false, true},
                              {"Qty.", 55, true, true},      {"Rate", 55, true, true},
                              {"Amount", 75, true, true},    {"AutoId", -1, false, false},
                              {"Accode", -1, false, false}};
    // clear removes the header items too, so they are rebuilt below.
    m_grid->clear();
    m_grid->setColumnCount(ColumnCount);
    for (int c = 0; c < ColumnCount; ++c) {
        auto *h = new QTableWidgetItem(QString::fromLatin1(columns[c].header));
        h->setTextAlignment((columns[c].right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        m_grid->setHorizontalHeaderItem(c, h);
        if (columns[c].width > 0)
            m_grid->setColumnWidth(c, columns[c].width);
        m_grid->setColumnHidden(c, !columns[c].shown);
    }
    m_grid->setRowCount(rows);
}

QString frmLaundry::cell(int row, int column) const
{
    const QTableWidgetItem *item = m_grid->item(row, column);
    // A cell with no item reads as "", like an empty one.
    return item ? item->text() : QString();
}

// Items are created on first write. Quantity, rate and amount cells get right alignment only then,
// and later writes keep it. startCellEdit reads that alignment.
void frmLaundry::setCell(int row, int column, const QString &text)
{
    QTableWidgetItem *item = m_grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        if (column == ColQty || column == ColRate || column == ColAmount)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->setItem(row, column, item);
    }
    item->setText(text);
}

// Returns 0 when no slip is current; callers treat 0 as no slip.
qint64 frmLaundry::currentTcode() const
{
    const RecordSet *rs = adoPrimaryRS();
    if (!rs || !rs->isOpen() || rs->bof() || rs->eof())
        return 0;
    return rs->value(QStringLiteral("Tcode")).toLongLong();
}

// A failed read shows the error and leaves the item list empty.
void frmLaundry::cmbac1fill(const QString &)
{
    m_cmbAc1->clear();
    if (!app().gConn)
        return;
    QList<LaundryItem> items;
    DbError e;
    if (!ItemSlip(*app().gConn).Items(&items, &e)) {
        ShowErrorBox(e.number, QStringLiteral(" "), e.description);
        return;
    }
    for (const LaundryItem &item : items)
        m_cmbAc1->addItem(item.lname);
}

void frmLaundry::afterMove()
{
    if (!m_grid)
        return;
    // While set, the room combo's change handler ignores the setBoundValue calls below.
    m_showingRow = true;
    // Removed line keys belong to the slip being left, so they are cleared on every move.
    m_removedLines.clear();
    RecordSet *rs = adoPrimaryRS();
    const bool has = rs && rs->isOpen() && !rs->bof() && !rs->eof();
    // Kept as the shown values that rowReadAgain compares with the stored ones.
    m_shownRoom = has ? rs->value(QStringLiteral("roomno")) : QVariant();
    m_shownAc = has ? rs->value(QStringLiteral("account")) : QVariant();
    m_cmbRoom->setBoundValue(m_shownRoom);
    m_cmbAc->setBoundValue(m_shownAc);
    setShownText(kTimeBox, has ? FormatTime(Connection::toTime(rs->value(QStringLiteral("TTime")))) : QString());
    showStay();
    m_showingRow = false;
    // Called after m_showingRow is reset; it rebuilds the grid from the slip's stored lines.
    reloadLines();
}

// Reads the stay by the Reg Code box. A key of 0 or no connection leaves stay as constructed,
// which clears both boxes.
void frmLaundry::showStay()
{
    // A stored slip shows its own stay, whatever the room holds now.
    OpenStay stay;
    const qint64 key = qint64(Val(txtFields(kRegBox) ? txtFields(kRegBox)->text() : QString()));
    if (key != 0 && app().gConn) {
        DbError e;
        if (!StayByKey(*app().gConn, key, &stay, &e))
            ShowErrorBox(e.description);
    }
    m_text1->setText(stay.guestName);
    m_text2->setText(stay.checkInText());
}

void frmLaundry::roomChosen()
{
    if (m_cmbRoom->currentText().isEmpty() || !app().gConn)
        return;
    const QVariant room = m_cmbRoom->boundValue();
    OpenStay stay;
    DbError e;
    // A room combo with no bound value looks up room 0.
    if (!FindOpenStay(*app().gConn, room.isValid() ? room.toLongLong() : 0, &stay, &e)) {
        ShowErrorBox(e.description);
        return;
    }
    // Reg Code takes the key of the stay FindOpenStay returned for the room.
    txtFields(kRegBox)->setText(NumText(double(stay.stayKey)));
    m_text1->setText(stay.guestName);
    m_text2->setText(stay.checkInText());
}

void frmLaundry::reloadLines()
{
    // The next time the grid gets the focus, it starts on row 0's item cell.
    m_resetSelection = true;
    if (m_cmbAc1->isVisible() || m_txtGtext->isVisible())
        endCellEdit(false);
    m_grid->setRowCount(0);
    m_linesAsRead = RowsAsRead();
    RecordSet *rs = adoPrimaryRS();
    if (!rs || !rs->isOpen() || rs->bof() || rs->eof())
        return;
    const qint64 tcode = currentTcode();
    // Every line of the slip, also one whose item is gone; the grid grows
    // past its hundred rows for a longer slip. The lines as read are what
    // a save of the slip writes over.
    QList<QStringList> rows;
    double total = 0;
    if (tcode != 0 && app().gConn) {
        DbError e;
        // A failed read still shows whatever lines m_linesAsRead holds, after the error box.
        if (!ItemSlipAsRead::ReadLines(*app().gConn, tcode, &m_linesAsRead, &e) || !readItemNames(&e))
            ShowErrorBox(e.number, QStringLiteral("  "), e.description);
        for (int i = 0; i < m_linesAsRead.count(); ++i) {
            rows << lineCells(m_linesAsRead, i);
            total += m_linesAsRead.value(i, QStringLiteral("amount")).toDouble();
        }
    }
    showLineRows(rows);
    // Sums the stored line amounts only. The Tax box plays no part here, unlike in UpdtTot.
    m_lblTotal->setText(ItemLines::TotalText(total));
}

// Maps lcode to lname for lineCells. A line whose item is no longer in LItem gets an empty name.
bool frmLaundry::readItemNames(DbError *error)
{
    m_itemNames.clear();
    auto items = app().gConn->query(QStringLiteral("select lcode, lname from LItem"), {}, error);
    if (!items)
        return false;
    for (const QVariantList &row : items->rows())
        m_itemNames.insert(row.value(0).toLongLong(), row.value(1).toString());
    return true;
}

// The Ref column holds the line's `ref` value, and the Accode column holds the item code.
QStringList frmLaundry::lineCells(const RowsAsRead &lines, int i) const
{
    const QVariant item = lines.value(i, QStringLiteral("Item"));
    QStringList cells(ColumnCount);
    cells[ColRef] = QString::number(lines.value(i, QStringLiteral("ref")).toLongLong());
    cells[ColItem] = item.isNull() ? QString() : m_itemNames.value(item.toLongLong());
    cells[ColQty] = ItemLines::QtyText(lines.value(i, QStringLiteral("qty")).toDouble());
    cells[ColRate] = ItemLines::RateText(lines.value(i, QStringLiteral("rate")).toDouble());
    cells[ColAmount] = ItemLines::AmountText(lines.value(i, QStringLiteral("amount")).toDouble());
    cells[ColAutoId] = QString::number(lines.value(i, QStringLiteral("autoid")).toLongLong());
    cells[ColAccode] = item.isNull() ? QString() : QString::number(item.toLongLong());
    return cells;
}

void frmLaundry::showLineRows(const QList<QStringList> &rows)
{
    m_grid->setRowCount(0);
    // Setting the count to 0 first drops the old items. The grid then has at least kGridRows rows,
    // more for a longer slip.
    m_grid->setRowCount(qMax(kGridRows, int(rows.size())));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < ColumnCount; ++c)
            setCell(r, c, rows.at(r).value(c));
}

// Re-reads a slip another terminal changed while it was being edited. A combo or box the user left
// alone takes the stored value; one the user changed keeps the typing.
void frmLaundry::rowReadAgain()
{
    m_showingRow = true;
    followStoredValue(m_cmbRoom, "roomno", &m_shownRoom);
    followStoredValue(m_cmbAc, "account", &m_shownAc);
    // The stored TTime is found by its field index among the record set's stored values.
    const QVariantList stored = adoPrimaryRS()->storedValues();
    const QVariant time = stored.value(adoPrimaryRS()->fieldIndex(QStringLiteral("TTime")));
    if (!boxChanged(kTimeBox))
        setShownText(kTimeBox, FormatTime(Connection::toTime(time)));
    if (!boxChanged(kRegBox))
        showStay();
    m_showingRow = false;

    // The lines as stored now, where the user left a line alone (also one
    // another terminal added); a line the user changed or added keeps the
    // typing, and so does one another terminal deleted.
    RowsAsRead now;
    DbError e;
    // On a failed read the grid is left as typed.
    if (!ItemSlipAsRead::ReadLines(*app().gConn, currentTcode(), &now, &e) || !readItemNames(&e)) {
        ShowErrorBox(e.number, QStringLiteral("  "), e.description);
        return;
    }
    // An open cell edit is dropped, so the grid cells read below are settled values.
    if (m_editRow >= 0)
        endCellEdit(false);
    // before holds the lines as last read, keyed by autoid; after holds them as stored now.
    QHash<qint64, QStringList> before, after;
    for (int i = 0; i < m_linesAsRead.count(); ++i)
        before.insert(m_linesAsRead.value(i, QStringLiteral("autoid")).toLongLong(), lineCells(m_linesAsRead, i));
    QList<qint64> order;
    for (int i = 0; i < now.count(); ++i) {
        const qint64 id = now.value(i, QStringLiteral("autoid")).toLongLong();
        after.insert(id, lineCells(now, i));
        order << id;
    }
    // Only the item, quantity, rate and amount columns count as typing; Ref and Accode are not
    // compared.
    const auto sameTyping = [](const QStringList &a, const QStringList &b) {
        for (int c : {ColItem, ColQty, ColRate, ColAmount})
            if (a.value(c) != b.value(c))
                return false;
        return true;
    };
    QList<QStringList> saved, unsaved;
    QSet<qint64> shown;
    // Blank rows are dropped, and rows with autoid 0 are moved to the end. A saved row the user
    // changed, or one unknown to before, keeps the typing. An unchanged row takes its stored
    // version and vanishes if deleted elsewhere. Example: before = {5, 6}, row 5 retyped, row 6
    // untouched, one new row; now = {5, 6, 7}. The result is row 5 as typed, 6 as stored, 7, then
    // the new row.
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < ColumnCount; ++c)
            cells << cell(r, c);
        if (cells.join(QString()).trimmed().isEmpty())
            continue;
        const qint64 id = qint64(Val(cells.at(ColAutoId)));
        if (id == 0) {
            unsaved << cells;
            continue;
        }
        shown.insert(id);
        if (!before.contains(id) || !sameTyping(cells, before.value(id)))
            saved << cells;
        else if (after.contains(id))
            saved << after.value(id);
    }
    // Lines another terminal added, in stored order, unless this edit removed them.
    for (qint64 id : std::as_const(order))
        if (!shown.contains(id) && !before.contains(id) && !m_removedLines.contains(id))
            saved << after.value(id);
    showLineRows(saved + unsaved);
    UpdtTot();
    // A later save writes over the lines as stored now, not as first read.
    m_linesAsRead = now;
}

void frmLaundry::UpdtTot()
{
    if (!m_grid || !m_lblTotal)
        return;
    QStringList amounts;
    // Every row's amount is passed, blank rows included, with the Tax box text.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        amounts << cell(r, ColAmount);
    const QLineEdit *tax = txtFields(kTaxBox);
    m_lblTotal->setText(ItemLines::TotalText(ItemLines::UpdtTot(amounts, tax ? tax->text() : QString())));
}

bool frmLaundry::gridHasFocus() const
{
    const QWidget *f = QApplication::focusWidget();
    // The editors are children of the grid's viewport, so focus on either one counts as grid
    // focus.
    return m_grid && f && (f == m_grid || m_grid->isAncestorOf(f));
}

void frmLaundry::startCellEdit(int row, int column, const QString &typed)
{
    // No edit while at rest, on a row or column out of range, or on a hidden column.
    if (atRest() || row < 0 || column < 0 || row >= m_grid->rowCount() || m_grid->isColumnHidden(column))
        return;
    if (m_editRow >= 0)
        endCellEdit(false);
    // Makes the edited cell current, so the grid's selection follows the editor.
    m_grid->setCurrentCell(row, column);
    m_editRow = row;
    m_editColumn = column;
    const QRect rect = m_grid->visualRect(m_grid->model()->index(row, column));
    const QPalette colours = m_grid->palette();
    if (column == ColItem) {
        m_cmbAc1->setGeometry(rect.left(), rect.top(), rect.width(), m_cmbAc1->sizeHint().height());
        m_cmbAc1->setPalette(colours);
        m_cmbAc1->show();
        m_cmbAc1->setFocus();
        m_cmbAc1->setEditText(cell(row, column));
        // The text is selected, so a key that opened the editor replaces the old text rather than
        // being added to it.
        m_cmbAc1->lineEdit()->selectAll();
        if (!typed.isEmpty())
            m_cmbAc1->lineEdit()->insert(typed.toUpper());
    } else {
        m_txtGtext->setGeometry(rect);
        m_txtGtext->setPalette(colours);
        QTableWidgetItem *item = m_grid->item(row, column);
        // A right-aligned cell gets a centred editor. A cell with no item yet, never written, gets
        // a left-aligned one.
        const bool right = item && (item->textAlignment() & Qt::AlignRight);
        const ItemLines::Cell kind = column == ColRate     ? ItemLines::Cell::Rate
                                     : column == ColAmount ? ItemLines::Cell::Amount
                                                           : ItemLines::Cell::Qty;
        setNumberBox(m_txtGtext, ItemLines::CellRule(kind), ItemLines::CellCaption(kind));
        m_txtGtext->setText(cell(row, column));
        m_txtGtext->setAlignment(right ? Qt::AlignHCenter : Qt::AlignLeft);
        m_txtGtext->show();
        m_txtGtext->setFocus();
        m_txtGtext->selectAll();
        if (!typed.isEmpty())
            m_txtGtext->insert(typed.toUpper());
    }
}

// m_endingEdit stops re-entry: hiding an editor sends it FocusOut, which the event filter answers
// with endCellEdit(false).
void frmLaundry::endCellEdit(bool store)
{
    if (m_endingEdit || m_editRow < 0)
        return;
    m_endingEdit = true;
    const int row = m_editRow, column = m_editColumn;
    // Cleared before the store and the hiding, so the editor's FocusOut finds no edit open.
    m_editRow = m_editColumn = -1;
    // The row test guards against a row removed while its cell was being edited.
    if (store && row < m_grid->rowCount())
        setCell(row, column, column == ColItem ? m_cmbAc1->currentText() : m_txtGtext->text());
    // Tested before hiding: once the editors are hidden, the focus has already left them.
    const bool editorHadFocus = gridHasFocus();
    m_cmbAc1->hide();
    m_txtGtext->hide();
    if (editorHadFocus || store)
        m_grid->setFocus();
    // Runs after a cancel as well as after a store, so the rate or amount is worked out again from
    // the cell as it now stands.
    if (row < m_grid->rowCount())
        guarded([&] { afterCellEdit(row, column); });
    // Moves on past hidden columns. After Amount, AutoId and Accode are hidden, so the current
    // cell stays on Amount.
    if (store && row < m_grid->rowCount()) {
        // One cell to the right, as Enter in a cell moves on.
        int next = column + 1;
        while (next < ColumnCount && m_grid->isColumnHidden(next))
            ++next;
        if (next < ColumnCount)
            m_grid->setCurrentCell(row, next);
    }
    m_endingEdit = false;
}

void frmLaundry::afterCellEdit(int row, int column)
{
    if (column == ColItem) {
        DbError e;
        // The rate is looked up by item name, matched without regard to case.
        const QVariant rate = app().gConn->scalar(
            QStringLiteral("select rate from LItem where ") + app().gConn->dialect().equalsNoCase(QStringLiteral("lname")),
            {cell(row, ColItem)}, &e);
        if (e.isError()) {
            ShowErrorBox(e.description);
            return;
        }
        // An invalid value means no LItem row has that name; the Rate cell is left unchanged.
        if (!rate.isValid()) {
            app().dialogs->msgBox(QStringLiteral("Item could not be found.."));
            return;
        }
        setCell(row, ColRate, ItemLines::ChosenRateText(rate.toDouble()));
        return;
    }
    if (column == ColQty || column == ColRate || column == ColAmount) {
        // The amount is worked out again from the quantity, rate and amount cells, and the total
        // follows.
        setCell(row, ColAmount, ItemLines::AmountAfterEdit(cell(row, ColQty), cell(row, ColRate), cell(row, ColAmount)));
        UpdtTot();
    }
}

bool frmLaundry::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_grid) {
        // Only the first focus after a reload moves to row 0's item cell; later focus keeps the
        // current cell.
        if (type == QEvent::FocusIn && m_resetSelection && m_grid->rowCount() > 0) {
            m_resetSelection = false;
            m_grid->setCurrentCell(0, ColItem);
        }
        // Only while editing: Esc is swallowed, Enter opens the current cell, and a printable key
        // without Ctrl or Alt opens the cell with that character.
        if (type == QEvent::KeyPress && !atRest()) {
            auto *k = static_cast<QKeyEvent *>(event);
            if (k->key() == Qt::Key_Escape)
                return true;
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                startCellEdit(m_grid->currentRow(), m_grid->currentColumn());
                return true;
            }
            const QString text = k->text();
            if (!text.isEmpty() && text.at(0).isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                startCellEdit(m_grid->currentRow(), m_grid->currentColumn(), text);
                return true;
            }
        }
        return EntryForm::eventFilter(watched, event);
    }
    const bool itemEditor = watched == m_cmbAc1 || (m_cmbAc1 && watched == m_cmbAc1->lineEdit());
    if (itemEditor || watched == m_txtGtext) {
        if (type == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // An empty Rate editor keeps waiting for a rate.
                if (watched == m_txtGtext && m_editColumn == ColRate && m_txtGtext->text().isEmpty())
                    return true;
                // Stores the editor's text, then moves to the next shown cell.
                endCellEdit(true);
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                // Esc drops the editor's text; the cell keeps its old value.
                endCellEdit(false);
                return true;
            }
        }
        if (type == QEvent::FocusOut) {
            // Leaving the editor ends the edit without storing (not the
            // item list dropping down, which keeps the focus).
            auto *f = static_cast<QFocusEvent *>(event);
            if (f->reason() != Qt::PopupFocusReason) {
                QWidget *now = QApplication::focusWidget();
                const bool stillInEditor = now && (now == m_cmbAc1 || m_cmbAc1->isAncestorOf(now) || now == m_txtGtext);
                if (!stillInEditor)
                    endCellEdit(false);
            }
        }
    }
    return EntryForm::eventFilter(watched, event);
}

bool frmLaundry::handleKey(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    if (gridHasFocus()) {
        // Enter, Esc, the arrows and typing belong to the grid and its
        // editors; the window's Ctrl keys (like its buttons' Alt keys) work
        // from there as well. A save takes the cell being typed.
        const int key = event->key();
        // Only Ctrl+A, Ctrl+E and Ctrl+S pass through from the grid; all other keys are left to
        // the grid and its editors.
        if (mods != Qt::ControlModifier || (key != Qt::Key_A && key != Qt::Key_E && key != Qt::Key_S))
            return false;
        // Ctrl+S first stores the cell being typed, so the save includes it.
        if (key == Qt::Key_S && !atRest() && m_editRow >= 0)
            endCellEdit(true);
    }
    // At rest, Ctrl+A and Ctrl+E run AddSlip and EditSlip directly when their button is enabled.
    // The key is swallowed even when the button is disabled.
    if (mods == Qt::ControlModifier && atRest()) {
        const QString name = event->key() == Qt::Key_A ? QStringLiteral("cmdAdd")
                             : event->key() == Qt::Key_E ? QStringLiteral("cmdEdit")
                                                          : QString();
        if (!name.isEmpty()) {
            QPushButton *b = button(name);
            if (b && b->isEnabled()) {
                if (event->key() == Qt::Key_A)
                    AddSlip();
                else
                    EditSlip();
            }
            return true;
        }
    }
    return EntryForm::handleKey(event);
}

void frmLaundry::SwitchEntryState(bool rest)
{
    // The base switch runs first; these visibility and read-only settings then take precedence
    // over it.
    EntryForm::SwitchEntryState(rest);
    for (const char *n : {"cmdPrint", "cmdRePrint"})
        if (QPushButton *b = button(QString::fromLatin1(n)))
            b->setVisible(rest);
    // The line Delete button shows only while adding or editing.
    if (QPushButton *b = button(QStringLiteral("cmdDeleteC")))
        b->setVisible(!rest);
    for (int box : {kTcodeBox, kRegBox})
        if (QLineEdit *b = txtFields(box))
            b->setReadOnly(true);
    // Returning to rest drops any open cell edit without storing.
    if (rest && m_editRow >= 0)
        endCellEdit(false);
}

void frmLaundry::resizeEvent(QResizeEvent *event)
{
    // A resize (also the first showing) puts the focus on Next.
    QWidget::resizeEvent(event);
    if (QPushButton *next = button(QStringLiteral("cmdNext")))
        if (next->isEnabled())
            next->setFocus();
}

void frmLaundry::AddSlip()
{
    // Add may leave the form at rest, for example when refused; then nothing is filled.
    Add();
    if (!isAdding())
        return;
    const QDateTime now = app().now();
    // A new slip starts with the current date and time from app().now().
    txtFields(kDateBox)->setText(FormatDate(now.date()));
    txtFields(kTimeBox)->setText(FormatTime(now.time()));
    txtFields(kSlipBox)->setFocus();
}

void frmLaundry::EditSlip()
{
    const qint64 tcode = currentTcode();
    // With no current slip or connection, there is no line count to check, so Edit runs without
    // it.
    if (tcode != 0 && app().gConn) {
        int lines = 0;
        DbError e;
        if (!ItemSlip(*app().gConn).LineCount(tcode, &lines, &e)) {
            ShowErrorBox(e.description);
            return;
        }
        // A charge without lines (a single slip, a call, a restaurant bill)
        // would get the amount of no lines: it is not changed here.
        if (lines == 0) {
            app().dialogs->msgBox(noLinesText(), Msg::Information);
            return;
        }
    }
    Edit();
}

bool frmLaundry::deleteAllowed()
{
    const qint64 tcode = currentTcode();
    // A tcode of 0 means no current record.
    if (tcode == 0 || !app().gConn) {
        ShowErrorBox(QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                    "Requested operation requires a current record."));
        return false;
    }
    int lines = 0;
    DbError e;
    if (!ItemSlip(*app().gConn).LineCount(tcode, &lines, &e)) {
        ShowErrorBox(e.description);
        return false;
    }
    if (lines == 0) {
        app().dialogs->msgBox(noLinesText(), Msg::Information);
        return false;
    }
    return true;
}

void frmLaundry::deleteConfirmed()
{
    // The slip with every line of it, in one transaction; nothing is kept
    // in DelTrans.
    RecordSet *rs = adoPrimaryRS();
    DbError e;
    // Compares the slip row and lines as read with the stored ones; if another terminal changed
    // them, the outcome is Changed and nothing is deleted.
    switch (ItemSlip(*app().gConn).Remove(currentTcode(), {RowsAsRead::currentRow(*rs), m_linesAsRead}, &e)) {
    case ItemSlip::Outcome::Done:
        break;
    case ItemSlip::Outcome::NotOpen:
        app().dialogs->msgBox(Charges::closedMessage(), Msg::Information);
        return;
    case ItemSlip::Outcome::Changed:
        app().dialogs->msgBox(e.description, Msg::OkOnly, QString());
        lookAtChange();
        return;
    default:
        holdUnanswered(e, true, currentTcode());
        ShowErrorBox(e.description);
        return;
    }
    // The next slip takes the deleted one's place; after the last, the new
    // last one.
    const int position = rs->absolutePosition();
    if (!rs->requery()) {
        ShowErrorBox(rs->lastError().description);
        return;
    }
    // With no slip left, the position is not set.
    if (rs->recordCount() > 0)
        rs->setAbsolutePosition(qBound(1, position, rs->recordCount()));
}

void frmLaundry::DeleteLine()
{
    guarded([this] {
        if (atRest())
            return;
        // The user is asked before the row is checked, so "Not deleted" can follow a Yes.
        if (ConfirmDelete() != Msg::Yes)
            return;
        const int row = m_grid->currentRow();
        if (row < 0 || row >= m_grid->rowCount()) {
            app().dialogs->msgBox(QStringLiteral("Not deleted"));
            return;
        }
        if (m_editRow >= 0)
            endCellEdit(false);
        // Read before removeRow, since the row's cells go with it.
        const qint64 autoId = qint64(Val(cell(row, ColAutoId)));
        m_grid->removeRow(row);
        if (autoId == 0) {
            // A row not saved yet: only the row goes; the slip stays as typed.
            UpdtTot();
            return;
        }
        // A saved line goes with the saving of the slip, in one transaction.
        m_removedLines << autoId;
        Update();
    });
}

// Returns false to keep the form editing; true once the slip is written or removed, even if the
// re-read then fails.
bool frmLaundry::writeBoxesToRow()
{
    RecordSet *rs = adoPrimaryRS();
    if (!rs || !app().gConn)
        return false;
    if (m_editRow >= 0)
        endCellEdit(false);
    ItemSlipHeader h;
    // A new slip's key is 0; Save returns the key it gets in saved.tcode.
    h.tcode = isAdding() ? 0 : currentTcode();
    h.vouchNo = txtFields(kSlipBox)->text();
    const QString dateText = txtFields(kDateBox)->text().trimmed();
    const QString timeText = txtFields(kTimeBox)->text().trimmed();
    h.tdate = DateFromText(dateText);
    h.ttime = TimeFromText(timeText);
    h.dateText = dateText;
    h.today = app().today();
    // The date is required (the check-out bills a charge by its date); the
    // time may stay empty.
    if (!h.tdate.isValid()) {
        ShowErrorBox(NotADateText(dateText, QStringLiteral("Date")));
        return false;
    }
    if (!timeText.isEmpty() && !h.ttime.isValid()) {
        ShowErrorBox(NotATimeText(timeText, QStringLiteral("Time")));
        return false;
    }
    const QVariant room = m_cmbRoom->boundValue();
    // No room chosen gives room 0.
    h.roomNo = room.isValid() ? room.toLongLong() : 0;
    h.regNo = qint64(Val(txtFields(kRegBox)->text()));
    h.taxPercent = Val(txtFields(kTaxBox)->text());
    // In laundry-only mode, account 3 is both shown in the hidden combo and written.
    if (laundryOnly())
        m_cmbAc->setBoundValue(3);
    const QVariant account = laundryOnly() ? QVariant(3) : m_cmbAc->boundValue();
    h.hasAccount = account.isValid();
    h.account = account.toLongLong();

    // Every number of the lines is one of its cell's kind.
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        // Rows are numbered from 1 in the refusal. The focus goes to that row's Qty cell.
        const QString refusal = ItemLines::LineRefusal(r + 1, cell(r, ColQty), cell(r, ColRate), cell(r, ColAmount));
        if (!refusal.isEmpty()) {
            ShowErrorBox(refusal);
            m_grid->setCurrentCell(r, ColQty);
            return false;
        }
    }
    QList<ItemSlipLine> lines;
    // Every grid row is passed, blank ones included, with its autoid; 0 marks a row not saved yet.
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        ItemSlipLine l;
        l.autoId = qint64(Val(cell(r, ColAutoId)));
        l.itemText = cell(r, ColItem);
        l.qty = Val(cell(r, ColQty));
        l.rate = Val(cell(r, ColRate));
        l.amount = Val(cell(r, ColAmount));
        lines << l;
    }
    const ItemSlipAsRead asRead =
        isAdding() ? ItemSlipAsRead() : ItemSlipAsRead{RowsAsRead::currentRow(*rs), m_linesAsRead};
    // A slip is item-wise by its lines: a new one is not saved without one,
    // and an edit that leaves none deletes the slip when the user says so.
    if (!ItemSlip::HasLine(lines)) {
        if (isAdding()) {
            app().dialogs->msgBox(ItemSlip::noItemText(), Msg::OkOnly, QString());
            return false;
        }
        return removeEmptied(asRead);
    }
    ItemSlipSaved saved;
    DbError e;
    switch (ItemSlip(*app().gConn).Save(h, asRead, lines, &saved, m_removedLines, &e)) {
    case ItemSlip::Outcome::Done:
        break;
    case ItemSlip::Outcome::Changed:
        app().dialogs->msgBox(e.description, Msg::OkOnly, QString());
        lookAtChange();
        return false;
    case ItemSlip::Outcome::UnknownItem:
        app().dialogs->msgBox(ItemSlip::unknownItemText());
        return false;
    case ItemSlip::Outcome::Refused:
        app().dialogs->msgBox(e.description, Msg::OkOnly, QString());
        return false;
    case ItemSlip::Outcome::NotOpen:
        app().dialogs->msgBox(Charges::closedMessage(), Msg::Information);
        return false;
    default:
        // A failed add uses the key Save returned in saved.tcode; a failed edit uses the current
        // slip's key.
        holdUnanswered(e, false, isAdding() ? saved.tcode : currentTcode(), h.vouchNo);
        ShowErrorBox(e.number, QStringLiteral("  "), e.description);
        return false;
    }
    // The slip as stored, its lines with their keys.
    rs->cancelUpdate();
    if (!rs->requery()) {
        ShowErrorBox(rs->lastError().description);
        return true;
    }
    if (rs->recordCount() > 0) {
        rs->moveFirst();
        // If the saved slip is no longer in the list, the last slip is shown instead.
        if (!rs->find(QStringLiteral("Tcode = ") + QString::number(saved.tcode)))
            rs->moveLast();
    }
    return true;
}

bool frmLaundry::removeEmptied(const ItemSlipAsRead &asRead)
{
    // Answering No keeps the form editing, with the emptied grid.
    if (app().dialogs->msgBox(emptiedQuestion(), Msg::YesNo, QStringLiteral("Delete")) != Msg::Yes)
        return false;
    RecordSet *rs = adoPrimaryRS();
    const QDateTime now = app().now();
    DbError e;
    // Passes the user, with the current date and time, to RemoveEmptied.
    switch (ItemSlip(*app().gConn).RemoveEmptied(currentTcode(), asRead, {app().gUserId, now.date(), now.time()}, &e)) {
    case ItemSlip::Outcome::Done:
        break;
    case ItemSlip::Outcome::NotOpen:
        app().dialogs->msgBox(Charges::closedMessage(), Msg::Information);
        return false;
    case ItemSlip::Outcome::Changed:
        app().dialogs->msgBox(e.description, Msg::OkOnly, QString());
        lookAtChange();
        return false;
    default:
        ShowErrorBox(e.number, QStringLiteral("  "), e.description);
        return false;
    }
    // As after a delete: the next slip takes the deleted one's place; after
    // the last, the new last one.
    const int position = rs->absolutePosition();
    // The pending edit is dropped before the re-read, as in writeBoxesToRow.
    rs->cancelUpdate();
    if (!rs->requery()) {
        ShowErrorBox(rs->lastError().description);
        return true;
    }
    if (rs->recordCount() > 0)
        rs->setAbsolutePosition(qBound(1, position, rs->recordCount()));
    return true;
}

QString frmLaundry::emptiedQuestion()
{
    return QStringLiteral("The slip has no item line left. Delete the slip ?");
}

void frmLaundry::Search()
{
    EntryForm::Search();
    QTableView *list = DataGrid1();
    if (!list->isVisible())
        return;
    // Hides the list's column 0 and widens columns 1 and 2 to 1500 twips, only when the search
    // list is shown.
    list->setColumnHidden(0, true);
    for (int c : {1, 2})
        list->setColumnWidth(c, twipsToPixels(1500));
    list->setFocus();
}

void frmLaundry::Print()
{
    // Prints the current slip by the key in the Tcode box; an empty box gives 0.
    printSlip(qint64(Val(txtFields(kTcodeBox)->text())));
}

void frmLaundry::RePrint()
{
    const QString answer = app().dialogs->inputBox(QStringLiteral("Slip No. to Print ?"), QStringLiteral("Slip No"));
    // The typed answer is used as the key the print query selects on (trans.tcode).
    printSlip(qint64(Val(answer)));
}

void frmLaundry::printSlip(qint64 tcode)
{
    ReportData data;
    // When the data cannot be read, nothing is printed.
    if (!ReadDocumentData(kPrintSql, {tcode}, QStringLiteral("trans"), &data))
        return;
    PrintReportFile(QStringLiteral("Trans.rpt"), QStringLiteral("TransPrinter"), data, QStringLiteral("TRANSSLIP"));
}
