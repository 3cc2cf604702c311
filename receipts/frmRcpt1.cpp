/*
 * Runs the window for receipts that settle several bills at once. The header boxes, the two party
 * lists and a grid of allocation lines make up one receipt. Picking a "Received From" party fills
 * "Bill No." with that party's bills still due. A bill number that is found fills the stay boxes
 * and "Due Amount", and "Add" appends that amount as an unsaved grid line. "Update" is enabled
 * only while the grid total equals "Rcvd. Amt.". Saves and deletes go through ReceiptStore,
 * checked against the receipt as last read (m_asRead). A commit that went unanswered is held in
 * HeldCommit and looked up before the same write is tried again.
 */
#include "receipts/frmRcpt1.h"

#include "clock/Clock.h"
#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/Numbering.h"
#include "db/RecordSet.h"
#include "desktop/Calculator.h"
#include "dialogs/Dialogs.h"
#include "money/Money.h"
#include "output/PrintReportFile.h"
#include "receipts/frmRcpt.h"
#include "report/ReportData.h"
#include "shell/AppContext.h"
#include "shell/ChildWindow.h"
#include "shell/ErrorBox.h"
#include "shell/SharedProcs.h"
#include "ui/BoundCombo.h"
#include "ui/KeyPreview.h"
#include "ui/NumberBox.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Indices into m_boxes (kBill and kStay are the read-only bill box and the hidden stay box), then
// the grid's column indices. An empty cRRef cell marks a line not saved yet.
constexpr int kRef = 0, kAmount = 1, kRemark = 2, kBill = 3, kStay = 4, kTime = 5, kDate = 6;
constexpr int cRRef = 0, cRcode = 1, cBill = 2, cRegNo = 3, cAmount = 4;

// The parties are left joins, so a receipt whose party is gone still opens.
const QString kBillSql = QStringLiteral(
    "select checkin.cincode, checkin.cdate, checkin.ctime, checkin.cname, roommast.roname, "
    "PendingBills.xDueAmount as totamt from PendingBills, checkin, roommast, customer "
    "where PendingBills.regno = checkin.cincode and checkin.customer = customer.cucode "
    "and checkin.roomno = roommast.rocode and customer.cucode = ? and PendingBills.billno = ?");
// Both parties and the stay left-joined; one row per allocation line.
const QString kPrintSql = QStringLiteral(
    "select rcpt.rcode, rcpt.rcptno, rcpt.rcptdt, checkin.regno, roommast.roname, customer.cuname, checkin.cname, "
    "checkin.cadd, checkin.ccity, rcpt.amount, rcpt.remark, rcpt1.rref, rcpt1.rcptno as xBillNo, "
    "rcpt1.regno as xRcpt1Regno, rcpt1.amount as rcptamount, cusdebtor.cuname as debtname "
    "from ((((rcpt left join checkin on rcpt.regno = checkin.cincode) "
    "left join customer on rcpt.customer = customer.cucode) "
    "left join roommast on checkin.roomno = roommast.rocode) "
    "inner join rcpt1 on rcpt.rcode = rcpt1.rcode) "
    "left join customer cusdebtor on rcpt.debtor = cusdebtor.cucode where rcpt.rcode = ? order by rcpt1.rref");

// Font family for the whole window and the larger Total box.
const QString kVerdana = QStringLiteral("Verdana");

// An invalid time gives empty text; 14:05 is written "14.05".
QString timeText(const QTime &t) { return t.isValid() ? t.toString(QStringLiteral("HH.mm")) : QString(); }

// "HH.mm" as this window writes it, or the usual "HH:mm".
QTime timeFromBox(const QString &text)
{
    // "14.05" becomes "14:05" before parsing, so the window's own dotted form and the colon form
    // both read back.
    QString t = text.trimmed();
    t.replace(QLatin1Char('.'), QLatin1Char(':'));
    return TimeFromText(t);
}

// Date and time defaults follow the application's clock, not the system clock read directly.
QDateTime now() { return app().now(); }

// Every plain message here is an OK-only box with no caption.
void msg(const QString &text) { app().dialogs->msgBox(text, Msg::OkOnly, QString()); }

} // namespace

// The value of an allocation line is whatever ReceiptStore::allocationValue makes of it, so the
// window and the store agree.
double frmRcpt1::LineAmount(double amount) { return ReceiptStore::allocationValue(amount); }

// Update is allowed only when there is something allocated and it all adds up to the amount
// received.
bool frmRcpt1::UpdateAllowed(const QString &totalText, const QString &receivedText)
{
    const double total = Val(totalText);
    // Both sides are compared as decimals. A total of 0 always refuses, even with a received
    // amount of 0. 1500.00 against 1500 passes; 1500.00 against 1499.99 does not.
    return total != 0 && DecimalValue(total) == DecimalValue(Val(receivedText));
}

// Lays the window out, then fills the lists and the defaults from the database.
frmRcpt1::frmRcpt1(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmRcpt1"));
    setWindowTitle(QStringLiteral("Receipt Entries"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildUi();
    useWorkingWindowFrame(this, FirstPlace::TopLeft);
    guarded([this] {
        // With no connection the window stays empty: no lists, no proposed number and no default
        // date.
        if (!app().gConn)
            return;
        QString error;
        // Both lists come from the same customer table. The first fill that fails shows its error
        // and ends the setup, so no number or date is proposed.
        for (BoundCombo *c : {m_cmbCust, m_cmbDebtor})
            if (!c->fill(*app().gConn, QStringLiteral("select * from customer order by cuname"),
                         QStringLiteral("Cuname"), QStringLiteral("Cucode"), &error)) {
                ShowErrorBox(error);
                return;
            }
        // The lists open on the first receipt's payment mode and party.
        DbError e;
        // Every receipt is read but only the first by rcode is used. A failed query or an empty
        // table leaves the lists unselected, and e is not shown.
        std::unique_ptr<RecordSet> first =
            app().gConn->query(QStringLiteral("select customer, debtor from rcpt order by rcode"), {}, &e);
        if (first && first->recordCount() > 0) {
            first->moveFirst();
            m_cmbCust->setBoundValue(first->value(QStringLiteral("customer")));
            m_cmbDebtor->setBoundValue(first->value(QStringLiteral("debtor")));
        }
        // Proposal only; a new receipt's real key is the one the store returns when it is saved.
        ProposeNumber();
        txtFields(kDate)->setText(FormatDate(now().date()));
        txtFields(kTime)->setText(timeText(now().time()));
        CalcTotal();
    });
}

// An index outside the seven boxes gives nullptr.
QLineEdit *frmRcpt1::txtFields(int index) const { return m_boxes.value(index); }

void frmRcpt1::buildUi()
{
    setFont(makeFont(kVerdana, 8.25));
    setFixedSize(twipsToPixels(9600), twipsToPixels(7000));
    // Labels sit 30 twips lower than their boxes so the texts line up; every box and label is 285
    // twips high.
    auto label = [&](const char *text, int left, int top, int width = 1400) {
        auto *l = new QLabel(QString::fromLatin1(text), this);
        placeTwips(l, left, top + 30, width, 285);
    };
    auto lineEdit = [&](const QString &name, int left, int top, int width, bool readOnly) {
        auto *b = new QLineEdit(this);
        b->setObjectName(name);
        b->setReadOnly(readOnly);
        placeTwips(b, left, top, width, 285);
        return b;
    };
    auto button = [&](const char *name, const char *text, int left, int top) {
        auto *b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        placeTwips(b, left, top, 1000, 375);
        return b;
    };
    // Seven slots, so each k-index can be assigned in any order from the table below.
    m_boxes.resize(7);
    const struct {
        int index;
        const char *label;
        int left, top, width;
        bool readOnly;
    } boxes[] = {{kRef, "Receipt Ref.", 1560, 120, 1200, false},  {kDate, "Rcpt Date", 1560, 480, 1200, false},
                 {kTime, "Time", 4980, 480, 900, false},          {kAmount, "Rcvd. Amt.", 1560, 1560, 1200, false},
                 {kRemark, "Remark", 1560, 1920, 6000, false},    {kBill, "", 4980, 2640, 1000, true},
                 {kStay, "", 5760, 2640, 600, true}};
    // Boxes in the left column (left 1560) get their label at 120, the others at 3600. kBill and
    // kStay have empty captions and get no label.
    for (const auto &b : boxes) {
        if (*b.label)
            label(b.label, b.left == 1560 ? 120 : 3600, b.top, b.left == 1560 ? 1400 : 1320);
        m_boxes[b.index] = lineEdit(QStringLiteral("txtFields(%1)").arg(b.index), b.left, b.top, b.width, b.readOnly);
    }
    txtFields(kAmount)->setAlignment(Qt::AlignRight);
    setNumberBox(txtFields(kAmount), NumberKind::Amount, QStringLiteral("Rcvd. Amt."));
    // The stay key of the bill last found; it is kept but not shown.
    txtFields(kStay)->hide();

    auto combo = [&](const char *name, int top) {
        auto *c = new BoundCombo(this);
        c->setObjectName(QString::fromLatin1(name));
        placeTwips(c, 1560, top, 3000, 315);
        // Both party lists are always required; partiesChosen enforces this at save time.
        c->required = [] { return true; };
        return c;
    };
    label("Payment Mode", 120, 840);
    m_cmbCust = combo("cmbCust", 840);
    label("Received From", 120, 1200);
    m_cmbDebtor = combo("cmbDebtor", 1200);

    label("Bill No.", 120, 2640);
    // Editable, so a bill number can be typed as well as picked. Its text is mirrored into kBill,
    // and that mirroring drives billChanged.
    m_cmbBillNo = new QComboBox(this);
    m_cmbBillNo->setObjectName(QStringLiteral("cmbBillNo"));
    m_cmbBillNo->setEditable(true);
    placeTwips(m_cmbBillNo, 1560, 2640, 1500, 315);
    // Add stays off until billChanged finds the typed bill for the chosen party.
    m_cmdShow = button("cmdShow", "Add", 3120, 2620);
    m_cmdShow->setEnabled(false);
    label("Reg No.", 120, 3000);
    m_txtRegNo = lineEdit(QStringLiteral("txtRegNo"), 1560, 3000, 1200, true);
    label("Due Amount", 3600, 3000, 1320);
    // Editable, so less than the whole due amount can be allocated to a bill.
    m_txtDueAmount = lineEdit(QStringLiteral("txtDueAmount"), 4980, 3000, 1200, false);
    setNumberBox(m_txtDueAmount, NumberKind::Amount, QStringLiteral("Due Amount"));
    label("Room No.", 120, 3360);
    m_txtRoomNo = lineEdit(QStringLiteral("txtRoomNo"), 1560, 3360, 1200, true);
    label("Guest Name", 3600, 3360, 1320);
    m_txtCname = lineEdit(QStringLiteral("txtCname"), 4980, 3360, 3000, true);
    label("Check In Date", 120, 3720);
    m_txtCInDt = lineEdit(QStringLiteral("txtCInDt"), 1560, 3720, 1200, true);
    label("Check In Time", 3600, 3720, 1320);
    m_txtCinTm = lineEdit(QStringLiteral("txtCinTm"), 4980, 3720, 1000, true);

    // The RRef and rcode columns are hidden: RRef holds the saved line's key and stays empty for
    // lines added since the receipt was read.
    m_grid = new QTableWidget(0, 5, this);
    m_grid->setObjectName(QStringLiteral("DataGrid1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("RRef"), QStringLiteral("rcode"), QStringLiteral("Bill No."),
                                       QStringLiteral("Reg. No."), QStringLiteral("Due Amount")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setShowGrid(true);
    m_grid->setColumnHidden(cRRef, true);
    m_grid->setColumnHidden(cRcode, true);
    m_grid->setColumnWidth(cBill, 100);
    m_grid->setColumnWidth(cRegNo, 100);
    m_grid->setColumnWidth(cAmount, 150);
    m_grid->horizontalHeaderItem(cAmount)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeTwips(m_grid, 120, 4140, 6000, 2000);
    // The filter lets the D key remove the current line.
    m_grid->installEventFilter(this);

    label("Total", 6300, 5760, 600);
    m_txtTotal = lineEdit(QStringLiteral("txtTotal"), 7000, 5760, 1500, true);
    m_txtTotal->setAlignment(Qt::AlignRight);
    m_txtTotal->setFont(makeFont(kVerdana, 12));

    // Off until applyUpdateRule finds the total and the received amount equal.
    m_cmdUpdateOnly = button("cmdUpdateOnly", "Update", 6300, 4140);
    m_cmdUpdateOnly->setEnabled(false);
    m_cmdPrint = button("cmdPrint", "Print", 6300, 4620);
    m_cmdDelete = button("cmdDelete", "Delete", 6300, 5100);
    m_cmdExit = button("cmdExit", "Exit", 8400, 120);

    txtFields(kRef)->installEventFilter(this);
    m_cmbBillNo->installEventFilter(this);

    // A new "Received From" party refills the bill list with that party's bills still due.
    connect(m_cmbDebtor, &QComboBox::currentTextChanged, this, [this] { guarded([this] { partyChanged(); }); });
    connect(m_cmbBillNo, &QComboBox::currentTextChanged, this, [this](const QString &t) { txtFields(kBill)->setText(t); });
    // Every change of the bill box, typed or picked, looks the bill up again.
    connect(txtFields(kBill), &QLineEdit::textChanged, this, [this] { guarded([this] { billChanged(); }); });
    // The Update rule is rechecked whenever either side of the comparison changes.
    connect(txtFields(kAmount), &QLineEdit::textChanged, this, [this] { applyUpdateRule(); });
    connect(m_txtTotal, &QLineEdit::textChanged, this, [this] { applyUpdateRule(); });
    connect(m_cmdShow, &QPushButton::clicked, this, [this] { guarded([this] { AddLine(); }); });
    connect(m_cmdUpdateOnly, &QPushButton::clicked, this, [this] { guarded([this] { Save(); }); });
    connect(m_cmdPrint, &QPushButton::clicked, this, [this] { guarded([this] { Print(); }); });
    connect(m_cmdDelete, &QPushButton::clicked, this, [this] { guarded([this] { DeleteReceipt(); }); });
    connect(m_cmdExit, &QPushButton::clicked, this, [this] { closeChildWindow(this); });

    QWidget *order[] = {txtFields(kRef), txtFields(kDate), txtFields(kTime), m_cmbCust, m_cmbDebtor,
                        txtFields(kAmount), txtFields(kRemark), m_cmbBillNo, m_cmdShow, m_txtDueAmount, m_grid,
                        m_cmdUpdateOnly, m_cmdPrint, m_cmdDelete};
    // Tab order follows the array order, each widget linked to the one before it.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Keys before the controls, except while the grid has the focus.
    m_keys = new KeyPreview(this);
    // Enter in the grid is the grid's own.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { m_keys->setEnterMovesFocus(now != m_grid); });
    // Returning false while the grid has the focus leaves Escape to the grid instead of closing
    // the window.
    m_keys->onKey(Qt::Key_Escape, [this] {
        if (m_grid->hasFocus())
            return false;
        closeChildWindow(this);
        return true;
    });
    // F10 opens the shared calculator, except while the grid has the focus.
    m_keys->onKey(Qt::Key_F10, [this] {
        if (m_grid->hasFocus())
            return false;
        app().calculator().show(*app().launcher, *app().dialogs);
        return true;
    });
}

// Entering "Receipt Ref." replaces its text with the next proposed number; leaving it opens the
// receipt whose number it holds. This happens only while the box is enabled.
bool frmRcpt1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtFields(kRef) && txtFields(kRef)->isEnabled()) {
        if (event->type() == QEvent::FocusIn)
            guarded([this] { ProposeNumber(); });
        else if (event->type() == QEvent::FocusOut)
            guarded([this] { LoadReceipt(); });
    } else if (watched == m_cmbBillNo && event->type() == QEvent::FocusOut) {
        // Leaving the bill list with "0" in it jumps to Update, but only when Update is already
        // enabled.
        if (m_cmbBillNo->currentText() == QLatin1String("0") && m_cmdUpdateOnly->isEnabled())
            m_cmdUpdateOnly->setFocus();
    } else if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // D in the grid removes the current line and is consumed, so the grid never sees it.
        if (k->key() == Qt::Key_D) {
            guarded([this] { RemoveLine(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Puts the next free rcpt Rcode in "Receipt Ref.". A failed lookup shows its error and leaves the
// box as it was.
void frmRcpt1::ProposeNumber()
{
    if (!app().gConn)
        return;
    Numbering numbering(*app().gConn, QStringLiteral("rcpt"), QStringLiteral("Rcode"));
    qint64 next = 1;
    DbError e;
    if (!numbering.proposal(&next, 1, &e)) {
        ShowErrorBox(e.description);
        return;
    }
    txtFields(kRef)->setText(QString::number(next));
}

// Opens a receipt by its key, the same way as typing it into "Receipt Ref." and leaving the box.
void frmRcpt1::OpenReceipt(qint64 rcode)
{
    txtFields(kRef)->setText(QString::number(rcode));
    LoadReceipt();
}

// Opens the typed receipt or, when none is found, resets the boxes for a new one.
void frmRcpt1::LoadReceipt()
{
    // Another receipt taken up: the typing of an unanswered save is gone.
    if (txtFields(kRef)->text() != m_heldRef)
        m_held.drop(HeldCommit::Write::Save);
    // WholeNumber gives -1 for text that is not a whole number, so only keys above 0 are looked
    // up.
    const qint64 n = frmRcpt::WholeNumber(txtFields(kRef)->text());
    bool found = false;
    if (n > 0)
        showReceipt(n, &found);
    // m_loaded is 0 whenever no stored receipt is on show; Save and Delete treat 0 as a new
    // receipt.
    m_loaded = found ? n : 0;
    // The party lists and "Rcvd. Amt." are left as they are; only the date, time, remark, bill and
    // lines are reset.
    if (!found) {
        txtFields(kDate)->setText(FormatDate(now().date()));
        txtFields(kRemark)->clear();
        txtFields(kBill)->clear();
        txtFields(kStay)->clear();
        txtFields(kTime)->setText(timeText(now().time()));
        m_grid->setRowCount(0);
    }
    CalcTotal();
}

// A read error shows its box and leaves found false, as does a key with no receipt row.
void frmRcpt1::showReceipt(qint64 rcode, bool *found)
{
    ReceiptStore::AsRead read;
    DbError e;
    if (!ReceiptStore::AsRead::read(*app().gConn, rcode, &read, &e)) {
        ShowErrorBox(e.description);
        return;
    }
    if (read.receipt.isEmpty())
        return;
    *found = true;
    showAsRead(read, nullptr);
    // Kept as the baseline that a later update or delete of this receipt is checked against.
    m_asRead = read;
}

namespace {

// The header boxes' texts of a receipt as read: date, time, amount, remark.
QStringList headerTexts(const RowsAsRead &r)
{
    // The order must match the boxes array in showAsRead: date, time, amount, remark.
    return {FormatDate(Connection::toDate(r.value(QStringLiteral("RcptDt")))),
            timeText(Connection::toTime(r.value(QStringLiteral("RcptTm")))),
            FormatMoney(r.value(QStringLiteral("Amount")).toDouble(), MoneyMask::Amount),
            r.value(QStringLiteral("Remark")).toString()};
}

}  // namespace

// With no before, every box and list takes the value read. With before, a box is refreshed only
// while it still shows the old value, so edits are kept. For example, an unchanged date takes the
// new date, while a retyped remark stays.
void frmRcpt1::showAsRead(const ReceiptStore::AsRead &read, const ReceiptStore::AsRead *before)
{
    QLineEdit *const boxes[] = {txtFields(kDate), txtFields(kTime), txtFields(kAmount), txtFields(kRemark)};
    const QStringList fresh = headerTexts(read.receipt);
    const QStringList old = before ? headerTexts(before->receipt) : QStringList();
    for (int i = 0; i < fresh.size(); ++i)
        if (!before || boxes[i]->text() == old.at(i))
            boxes[i]->setText(fresh.at(i));
    // The lists follow the same rule: one still on the old party moves to the party read; one
    // changed by hand stays.
    for (const auto &[combo, column] : {std::pair{m_cmbCust, "customer"}, std::pair{m_cmbDebtor, "debtor"}}) {
        const QString name = QString::fromLatin1(column);
        if (!before || combo->currentIndex() == combo->indexOfValue(before->receipt.value(name)))
            combo->setBoundValue(read.receipt.value(name));
    }
    // The saved lines as they are now; lines not saved yet stay after them.
    QList<QStringList> unsaved;
    // Unsaved lines (empty RRef) are kept only when merging a change. A plain read replaces the
    // whole grid.
    for (int r = 0; before && r < m_grid->rowCount(); ++r) {
        if (!m_grid->item(r, cRRef)->text().isEmpty())
            continue;
        QStringList texts;
        for (int c = 0; c < m_grid->columnCount(); ++c)
            texts << (m_grid->item(r, c) ? m_grid->item(r, c)->text() : QString());
        unsaved << texts;
    }
    m_grid->setRowCount(0);
    const RowsAsRead &lines = read.lines;
    for (int i = 0; i < lines.count(); ++i)
        appendLine(lines.value(i, QStringLiteral("rref")), lines.value(i, QStringLiteral("rcode")),
                   lines.value(i, QStringLiteral("rcptno")), lines.value(i, QStringLiteral("regno")),
                   lines.value(i, QStringLiteral("amount")).toDouble());
    // Unsaved lines are added back after the saved ones, with their texts as typed and the amount
    // right-aligned.
    for (const QStringList &texts : std::as_const(unsaved)) {
        const int r = m_grid->rowCount();
        m_grid->insertRow(r);
        for (int c = 0; c < texts.size(); ++c) {
            auto *item = new QTableWidgetItem(texts.at(c));
            if (c == cAmount)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
    }
}

// Shows a receipt changed elsewhere as it is now, keeping what was typed, and makes that the new
// baseline. The next save is then checked against it.
void frmRcpt1::lookAtChange(qint64 rcode)
{
    ReceiptStore::AsRead now;
    DbError e;
    if (!ReceiptStore::AsRead::read(*app().gConn, rcode, &now, &e)) {
        ShowErrorBox(e.description);
        return;
    }
    showAsRead(now, &m_asRead);
    m_asRead = now;
    CalcTotal();
}

void frmRcpt1::appendLine(const QVariant &rref, const QVariant &rcode, const QVariant &bill, const QVariant &regNo,
                          double amount)
{
    const int r = m_grid->rowCount();
    m_grid->insertRow(r);
    // Null or invalid values show as empty, which is what leaves a new line's RRef cell blank.
    auto whole = [](const QVariant &v) { return v.isNull() || !v.isValid() ? QString() : QString::number(v.toLongLong()); };
    const QString texts[] = {whole(rref), whole(rcode), whole(bill), whole(regNo),
                             FormatMoney(amount, MoneyMask::Amount)};
    for (int c = 0; c < 5; ++c) {
        auto *item = new QTableWidgetItem(texts[c]);
        if (c == cAmount)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->setItem(r, c, item);
    }
}

// Refills "Bill No." with the debtor's bills whose due amount is above 0. An empty list text or a
// missing connection leaves the list as it is.
void frmRcpt1::partyChanged()
{
    if (m_cmbDebtor->currentText().isEmpty() || !app().gConn)
        return;
    const QVariant party = m_cmbDebtor->boundValue();
    DbError e;
    std::unique_ptr<RecordSet> r = app().gConn->query(
        QStringLiteral("select PendingBills.BillNo from PendingBills where PendingBills.xDueAmount > 0 "
                       "and PendingBills.Customer = ?"),
        {party.isValid() ? party : QVariant(QMetaType::fromType<qlonglong>())}, &e);
    if (!r) {
        ShowErrorBox(e.description);
        return;
    }
    // Blocked so that clearing and refilling the list does not mirror into kBill and start a bill
    // lookup per item.
    const QSignalBlocker block(m_cmbBillNo);
    m_cmbBillNo->clear();
    for (const QVariantList &row : r->rows())
        m_cmbBillNo->addItem(QString::number(row.at(0).toLongLong()));
    m_cmbBillNo->setCurrentIndex(-1);
    m_cmbBillNo->setEditText(QString());
}

// Empties the stay and due boxes only; "Reg No." and the hidden stay box are left alone.
void frmRcpt1::clearStay()
{
    for (QLineEdit *b : {m_txtRoomNo, m_txtCInDt, m_txtCinTm, m_txtCname, m_txtDueAmount})
        b->clear();
}

void frmRcpt1::billChanged()
{
    const QString text = txtFields(kBill)->text();
    // An empty or zero bill number clears the stay boxes but leaves "Reg No." and the Add button
    // as they were.
    if (Val(text) == 0) {
        clearStay();
        return;
    }
    const qint64 bill = frmRcpt::WholeNumber(text);
    const QVariant party = m_cmbDebtor->boundValue();
    std::unique_ptr<RecordSet> r;
    // The bill is looked up only for a whole number above 0 and a chosen debtor. Otherwise it is
    // treated as not found.
    if (bill > 0 && party.isValid()) {
        DbError e;
        r = app().gConn->query(kBillSql, {party, bill}, &e);
        if (!r) {
            ShowErrorBox(e.description);
            return;
        }
    }
    // Not found clears everything tied to a bill, including the stay key, and turns Add off.
    if (!r || r->recordCount() == 0) {
        clearStay();
        m_txtRegNo->clear();
        txtFields(kStay)->clear();
        m_cmdShow->setEnabled(false);
        return;
    }
    // Only the first matching row is shown.
    r->moveFirst();
    m_txtCInDt->setText(FormatDate(Connection::toDate(r->value(QStringLiteral("cdate")))));
    m_txtCinTm->setText(FormatTime(Connection::toTime(r->value(QStringLiteral("ctime")))));
    m_txtCname->setText(r->value(QStringLiteral("cname")).toString());
    m_txtRoomNo->setText(r->value(QStringLiteral("roname")).toString());
    const QString stay = QString::number(r->value(QStringLiteral("cincode")).toLongLong());
    txtFields(kStay)->setText(stay);
    m_txtRegNo->setText(stay);
    // The amount still due on the bill, as PendingBills counts it, is proposed as the line's
    // amount.
    m_txtDueAmount->setText(NumText(r->value(QStringLiteral("totamt")).toDouble()));
    m_cmdShow->setEnabled(true);
}

void frmRcpt1::AddLine()
{
    if (!NumberBoxesHoldValues({m_txtDueAmount}))
        return;
    // A line of 0.00 allocates nothing.
    const double amount = RoundPaisa(Val(m_txtDueAmount->text()));
    // The rounded amount is checked, so an amount that rounds to 0.00 is refused with the focus
    // back on "Due Amount".
    if (amount == 0) {
        msg(QStringLiteral("Bill No. %1: a line of %2 settles nothing. Give the amount to allocate in Due Amount.")
                .arg(txtFields(kBill)->text(), FormatMoney(amount, MoneyMask::Amount)));
        m_txtDueAmount->setFocus();
        return;
    }
    // The line has no RRef, so it counts as unsaved. Its rcode is the ref box's number, or 0 when
    // the box is empty. Its amount is the unrounded box value.
    appendLine(QVariant(), txtFields(kRef)->text().toLongLong(), frmRcpt::WholeNumber(txtFields(kBill)->text()),
               m_txtRegNo->text().toLongLong(), Val(m_txtDueAmount->text()));
    CalcTotal();
    // Emptying kBill runs billChanged with 0, which clears the stay boxes.
    txtFields(kBill)->clear();
    {
        // Blocked so that emptying the list does not mirror back into kBill.
        const QSignalBlocker block(m_cmbBillNo);
        m_cmbBillNo->setCurrentIndex(-1);
        m_cmbBillNo->setEditText(QString());
    }
    m_cmbBillNo->setFocus();
    m_txtRegNo->clear();
    m_txtDueAmount->clear();
    m_cmdShow->setEnabled(false);
    CalcTotal();
}

// The total is the sum of the Amount cells read back from their texts; a missing cell counts as 0.
void frmRcpt1::CalcTotal()
{
    double total = 0;
    for (int r = 0; r < m_grid->rowCount(); ++r)
        total += Val(m_grid->item(r, cAmount) ? m_grid->item(r, cAmount)->text() : QString());
    m_txtTotal->setText(FormatMoney(total, MoneyMask::Amount));
    applyUpdateRule();
}

void frmRcpt1::applyUpdateRule()
{
    // Returns quietly until both the Update button and the Total box exist, since the signals that
    // call it can fire while the window is being built.
    if (m_cmdUpdateOnly && m_txtTotal)
        m_cmdUpdateOnly->setEnabled(UpdateAllowed(m_txtTotal->text(), txtFields(kAmount)->text()));
}

// Each list must have a row selected, show that row's text and carry a valid key. Text typed over
// the selection, such as a name not in the list, fails the test.
bool frmRcpt1::partiesChosen()
{
    const struct {
        BoundCombo *combo;
        const char *caption;
    } lists[] = {{m_cmbCust, "Payment Mode"}, {m_cmbDebtor, "Received From"}};
    for (const auto &l : lists) {
        const int i = l.combo->currentIndex();
        if (i < 0 || l.combo->currentText() != l.combo->itemText(i) || !l.combo->boundValue().isValid()) {
            msg(QStringLiteral("%1: choose a party from the list. Nothing was saved.").arg(QLatin1String(l.caption)));
            l.combo->setFocus();
            return false;
        }
    }
    return true;
}

// Adds a receipt and its lines through the store. rcode is set only on success, error only on
// failure.
bool frmRcpt1::InsertReceipt(Connection &conn, const Header &h, const QList<Line> &lines, qint64 *rcode,
                             DbError *error)
{
    const ReceiptStore::Result r = ReceiptStore(conn).addDebtorReceipt(h, lines);
    if (!r.saved()) {
        *error = r.error;
        return false;
    }
    *rcode = r.rcode;
    return true;
}

// Checks come first, in order: the received amount, the Update rule, the parties, the ref number,
// then the date and time. Any failure saves nothing.
void frmRcpt1::Save()
{
    if (!NumberBoxesHoldValues({txtFields(kAmount)}))
        return;
    if (!UpdateAllowed(m_txtTotal->text(), txtFields(kAmount)->text()) || !partiesChosen())
        return;
    const QString refText = txtFields(kRef)->text();
    // An empty ref is allowed, and only a non-whole one is refused. The header does not carry the
    // ref, so a new receipt's key comes from the store.
    if (!refText.trimmed().isEmpty() && frmRcpt::WholeNumber(refText) < 0) {
        msg(QStringLiteral("Receipt Ref. must be a whole number. Nothing was saved."));
        txtFields(kRef)->setFocus();
        return;
    }
    const QDate date = DateFromText(txtFields(kDate)->text());
    const QTime time = timeFromBox(txtFields(kTime)->text());
    if (!date.isValid() || !time.isValid()) {
        msg(QStringLiteral("Rcpt Date and Time must read dd/mm/yyyy and HH.mm. Nothing was saved."));
        return;
    }
    const Header h{date, time, m_cmbCust->boundValue(), m_cmbDebtor->boundValue(), Val(txtFields(kAmount)->text()),
                   txtFields(kRemark)->text()};
    // The lines not saved yet (a loaded receipt's saved lines carry their RRef).
    QList<Line> lines;
    // A new receipt sends all its lines; a stored one sends only the lines added since it was
    // read. Saved lines carry their RRef and are not sent again.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (m_loaded == 0 || m_grid->item(r, cRRef)->text().isEmpty())
            lines.append({Val(m_grid->item(r, cBill)->text()), Val(m_grid->item(r, cRegNo)->text()),
                          Val(m_grid->item(r, cAmount)->text())});
    // A stored receipt is updated only after a Yes.
    if (m_loaded != 0
        && app().dialogs->msgBox(QStringLiteral("Bill already exists.. Update Upper Details ? "), Msg::YesNo, QString())
               != Msg::Yes)
        return;
    // The last Update's commit went unanswered: whether it was saved is
    // looked up first, so the receipt is never saved twice.
    switch (m_held.settle(*app().gConn, HeldCommit::Write::Save)) {
    case HeldCommit::Next::Saved:
        showSaved(m_held.key());
        m_cmdPrint->setFocus();
        return;
    case HeldCommit::Next::Stop:
        return;
    case HeldCommit::Next::Go:
        break;
    }
    ReceiptStore store(*app().gConn);

    if (m_loaded == 0) {
        // A new receipt takes its number now, with its lines, in one go.
        const ReceiptStore::Result r = store.addDebtorReceipt(h, lines);
        // An unanswered commit is held with the key it would have used. The ref text is remembered
        // so that opening another receipt drops the hold.
        if (r.outcome == ReceiptStore::Outcome::Failed) {
            if (m_held.hold(r.error, HeldCommit::Write::Save, r.rcode,
                            QStringLiteral("It was saved as receipt %1.").arg(r.rcode)))
                m_heldRef = refText;
            ShowErrorBox(r.message);
            return;
        }
        // Any other outcome that is not a save is reported and changes nothing in the window.
        if (!r.saved()) {
            msg(r.message);
            return;
        }
        showSaved(r.rcode);
        msg(QStringLiteral("Bill Update Successfull .."));
        m_cmdPrint->setFocus();
        return;
    }

    const qint64 n = m_loaded;
    const ReceiptStore::Result r = store.updateDebtorReceipt(n, m_asRead, h, lines);
    switch (r.outcome) {
    case ReceiptStore::Outcome::Saved:
        break;
    case ReceiptStore::Outcome::Failed:
        if (m_held.hold(r.error, HeldCommit::Write::Save, n, QStringLiteral("It was saved as receipt %1.").arg(n)))
            m_heldRef = refText;
        ShowErrorBox(r.message);
        return;
    // Changed elsewhere since it was read: the receipt is shown as it is now, with the typed
    // changes kept, and nothing is saved.
    case ReceiptStore::Outcome::Conflict:
        msg(r.message);
        lookAtChange(n);
        return;
    default:
        msg(r.message);
        return;
    }
    showSaved(n);
    msg(QStringLiteral("Bill Update Successfull .."));
}

// Puts the window back in new-receipt mode (m_loaded 0) with the grid empty, and refreshes the
// bills still due.
void frmRcpt1::showSaved(qint64 rcode)
{
    // The receipt just saved stays in the box, so Print prints it.
    m_loaded = 0;
    txtFields(kRef)->setText(QString::number(rcode));
    m_grid->setRowCount(0);
    CalcTotal();
    partyChanged();   // the bills still due
}

void frmRcpt1::RemoveLine()
{
    const int row = m_grid->currentRow();
    // Needs both a current row and a selected one, and asks for confirmation first.
    if (row < 0 || m_grid->selectionModel()->selectedRows().isEmpty())
        return;
    if (ConfirmDelete() != Msg::Yes)
        return;
    const qint64 rref = m_grid->item(row, cRRef)->text().toLongLong();
    // An RRef of 0 means the line is not stored yet, so it is not removed here.
    if (rref == 0) {
        msg(QStringLiteral("Cannot Select row to delete .."));
        return;
    }
    // The last removal of this line went unanswered: whether it was done
    // is looked up first.
    switch (m_heldLine.settle(*app().gConn, HeldCommit::Write::Delete, rref)) {
    case HeldCommit::Next::Saved:
        lineRemoved(row);
        return;
    case HeldCommit::Next::Stop:
        return;
    case HeldCommit::Next::Go:
        break;
    }
    // A line already deleted elsewhere is gone as asked; a receipt changed
    // elsewhere since it was loaded is shown as it is now, the line kept.
    const ReceiptStore::Result r =
        ReceiptStore(*app().gConn).deleteAllocation(rref, m_loaded != 0 ? m_asRead : ReceiptStore::AsRead());
    if (r.outcome == ReceiptStore::Outcome::Posted || r.outcome == ReceiptStore::Outcome::Claimed) {
        msg(r.message);
        return;
    }
    if (r.outcome == ReceiptStore::Outcome::Conflict) {
        msg(r.message);
        lookAtChange(m_loaded);
        return;
    }
    // Both Failed and Refused are held, so the next attempt on this line first looks up whether it
    // was removed.
    if (r.outcome == ReceiptStore::Outcome::Failed || r.outcome == ReceiptStore::Outcome::Refused) {
        m_heldLine.hold(r.error, HeldCommit::Write::Delete, rref,
                        QStringLiteral("Allocation line %1 was deleted.").arg(rref));
        ShowErrorBox(r.message);
        return;
    }
    lineRemoved(row);
    msg(QStringLiteral("Record Successfully Deleted .."));
}

// Drops the grid row, then re-reads the stored receipt's lines into the baseline. Later saves and
// deletes are then checked against the lines as they are now.
void frmRcpt1::lineRemoved(int row)
{
    m_grid->removeRow(row);
    // The receipt's lines as they are now are what a save or delete of it
    // goes over.
    DbError e;
    if (m_loaded != 0
        && !RowsAsRead::read(*app().gConn, QStringLiteral("rcpt1"), QStringLiteral("rcode"), m_loaded,
                             QStringLiteral("rref"), &m_asRead.lines, &e))
        ShowErrorBox(e.description);
    CalcTotal();
    partyChanged();
}

// Deletes the receipt whose number is in the box, after a Yes.
void frmRcpt1::DeleteReceipt()
{
    if (app().dialogs->msgBox(QStringLiteral("Confirm Delete ?"), Msg::YesNo, QString()) != Msg::Yes)
        return;
    const qint64 n = frmRcpt::WholeNumber(txtFields(kRef)->text());
    // The last Delete's commit went unanswered: whether it was done is
    // looked up first.
    switch (m_held.settle(*app().gConn, HeldCommit::Write::Delete, n)) {
    case HeldCommit::Next::Saved:
        showDeleted();
        return;
    case HeldCommit::Next::Stop:
        return;
    case HeldCommit::Next::Go:
        break;
    }
    // A receipt shown is deleted only as it was read.
    const ReceiptStore::AsRead asRead = n == m_loaded ? m_asRead : ReceiptStore::AsRead();
    const ReceiptStore::Result r = n > 0 ? ReceiptStore(*app().gConn).deleteReceipt(n, asRead) : ReceiptStore::Result{};
    // A number that is not a whole number above 0 and a receipt that is not found give the same
    // message.
    if (n <= 0 || r.outcome == ReceiptStore::Outcome::NotFound) {
        msg(QStringLiteral("Receipt %1 not found. Nothing was deleted.").arg(txtFields(kRef)->text()));
        return;
    }
    if (r.outcome == ReceiptStore::Outcome::Posted || r.outcome == ReceiptStore::Outcome::Claimed) {
        msg(r.message);
        return;
    }
    if (r.outcome == ReceiptStore::Outcome::Conflict) {
        msg(r.message);
        lookAtChange(n);
        return;
    }
    // Every remaining outcome that is not Deleted is held, so the next Delete first looks up
    // whether it went through.
    if (r.outcome != ReceiptStore::Outcome::Deleted) {
        m_held.hold(r.error, HeldCommit::Write::Delete, n, QStringLiteral("Receipt %1 was deleted.").arg(n));
        ShowErrorBox(r.message);
        return;
    }
    msg(QStringLiteral("Bill Successfully Deleted"));
    showDeleted();
}

// Leaves the number in the box but empties the grid, and refreshes the bills still due.
void frmRcpt1::showDeleted()
{
    m_loaded = 0;
    m_grid->setRowCount(0);
    CalcTotal();
    partyChanged();
}

// Reads the receipt in "Receipt Ref." with one row per allocation line. The lines are an inner
// join, so a receipt with no lines has nothing to print. RcptMulti.rpt is printed on the printer
// set as RcptPrinter, and a failed read prints nothing.
void frmRcpt1::Print()
{
    ReportData data;
    if (!ReadDocumentData(kPrintSql, {qint64(Val(txtFields(kRef)->text()))}, QStringLiteral("rcpt"), &data))
        return;
    PrintReportFile(QStringLiteral("RcptMulti.rpt"), QStringLiteral("RcptPrinter"), data, QStringLiteral("RECEIPT"));
}
