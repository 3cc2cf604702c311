/*
 * Receipt entry window built on EntryForm. parameters() describes the rcpt boxes. buildExtras adds
 * the bill, registration and stay detail boxes, the "Received As" and "Received From" party
 * combos, the Cash box and Print, and reroutes Update and Edit. Typing a stay key, leaving Reg No.
 * or leaving Bill No. reads checkin, checkout and roommast to fill the stay's details, its latest
 * bill and the due from ReceiptStore::billDue. SaveReceipt (Update or Ctrl+S) writes the boxes
 * into the row, then adds or edits through ReceiptStore. An edit is compared with m_before, and an
 * unanswered commit is held and looked up before the next save. afterMove and rowReadAgain record
 * the party and cash values shown, so writeBoxesToRow can tell what the user changed. Edit and
 * Delete are refused for posted receipts.
 */
#include "receipts/frmRcpt.h"

#include "clock/Clock.h"
#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "db/RowsAsRead.h"
#include "desktop/Calculator.h"
#include "dialogs/Dialogs.h"
#include "money/Money.h"
#include "output/PrintReportFile.h"
#include "report/ReportData.h"
#include "shell/AppContext.h"
#include "shell/ErrorBox.h"
#include "ui/BoundCombo.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace {

// These are indexes into the entry boxes as txtFields takes them; each must match the index given
// to box() in parameters().
constexpr int kRef = 0, kNo = 1, kDate = 2, kTime = 3, kStay = 4, kAmount = 7, kRemark = 8;
// Twip left edges of the labels and boxes of the form's two columns.
constexpr int kLabel1 = 120, kLeft1 = 1560, kLabel2 = 3960, kLeft2 = 5280;
const QString kVerdana = QStringLiteral("Verdana");

// Both parties and the stay are left joins: a receipt without a party or a
// stay still prints its own data.
const QString kPrintSql = QStringLiteral(
    "select rcpt.rcode, rcpt.rcptno, rcpt.rcptdt, checkin.regno, roommast.roname, customer.cuname, "
    "checkin.cname, checkin.cadd, checkin.ccity, rcpt.amount, rcpt.remark, cusdebtor.cuname as debtname "
    "from (((rcpt left join checkin on rcpt.regno = checkin.cincode) "
    "left join customer on rcpt.customer = customer.cucode) "
    "left join roommast on checkin.roomno = roommast.rocode) "
    "left join customer cusdebtor on rcpt.debtor = cusdebtor.cucode where rcpt.rcode = ?");

// This is an inner join on roommast, so a stay whose room is missing from roommast is reported as
// not found.
const QString kStaySql = QStringLiteral(
    "select checkin.CInCode, checkin.Cdate, checkin.CTime, checkin.Cname, roommast.RoName "
    "from checkin, roommast where checkin.roomno = roommast.rocode and checkin.regno = ?");

// The bill's stay; its due is read as PendingBills counts it.
const QString kBillSql = QStringLiteral(
    "select checkin.cincode, checkin.cdate, checkin.ctime, checkin.cname, checkin.regno, roommast.roname "
    "from checkout, checkin, roommast, customer where checkout.regno = checkin.cincode "
    "and checkin.customer = customer.cucode and checkin.roomno = roommast.rocode and checkout.billno = ? "
    "group by checkin.cincode, checkin.cdate, checkin.ctime, checkin.cname, checkin.regno, roommast.roname "
    "order by checkin.cincode");

// Places the label at its own left edge with a fixed width of 1300 twips, which EntryField::box
// does not set.
EntryField box(int index, const char *column, const char *label, int left, int labelLeft, int top, int width)
{
    EntryField f = EntryField::box(index, column, label, left, top, width);
    f.labelLeft = labelLeft;
    f.labelWidth = 1300;
    return f;
}

bool haveDb() { return bool(app().gConn); }

} // namespace

// Returns -1 for anything that is not a whole number from 0 up to 9e15, a range a double holds
// exactly. For example, " 42 " gives 42, while "4.5", "-3" and "" each give -1.
qint64 frmRcpt::WholeNumber(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || v < 0 || v != std::floor(v) || v > 9e15)
        return -1;
    return qint64(v);
}

EntryFormParams frmRcpt::parameters()
{
    EntryFormParams p;
    p.windowName = QStringLiteral("frmRcpt");
    p.caption = QStringLiteral("Receipt Entries");
    p.heading = QStringLiteral("Receipt Entries");
    p.rowName = QStringLiteral("The receipt");
    p.rowWord = QStringLiteral("receipt");
    p.query = QStringLiteral("select * from rcpt Order by rcode ");
    p.codeColumn = QStringLiteral("Rcode");
    p.codeBox = kRef;
    p.focusBox = kNo;
    p.sortColumn = QStringLiteral("Rcode");
    p.width = 8700;
    p.height = 5400;
    // Receipts are entered as amounts, shown right-aligned in a 1200-twip box.
    EntryField amount = box(kAmount, "Amount", "Rcvd. Amt.", kLeft1, kLabel1, 3720, 1200).asNumber(NumberKind::Amount);
    amount.rightAligned = true;
    // The stay's key, beside "Reg No." (no label of its own).
    EntryField stay = box(kStay, "RegNo", "", kLeft1 + 1300, kLabel1, 1920, 900).asNumber(NumberKind::Count);
    stay.numberCaption = QStringLiteral("Reg No.");
    stay.rightAligned = true;
    p.fields = {box(kRef, "Rcode", "Receipt Ref.", kLeft1, kLabel1, 840, 1200),
                box(kNo, "RcptNo", "Receipt No.", kLeft2, kLabel2, 840, 1500),
                box(kDate, "RcptDt", "Rcpt Date", kLeft1, kLabel1, 1200, 1200),
                box(kTime, "RcptTm", "Rcpt Time", kLeft2, kLabel2, 1200, 1000),
                stay,
                amount,
                box(kRemark, "Remark", "Remark", kLeft1, kLabel1, 4080, 6600)};
    return p;
}

// The extra widgets are built before the rows are loaded and the window is put at rest, since
// later steps write into them.
frmRcpt::frmRcpt(QWidget *parent) : EntryForm(parameters(), parent)
{
    buildExtras();
    load();
    SwitchEntryState(true);
}

void frmRcpt::buildExtras()
{
    const QFont small = makeFont(kVerdana, 8.25);
    addExtraLabel("lblBillNo", "Bill No.", kLabel1, 1560);
    m_txtBillNo = addExtraBox("txtBillNo", kLeft1, 1560, 1200, false);
    addExtraLabel("lblRegNo", "Reg No.", kLabel1, 1920);
    m_txtRegNo = addExtraBox("txtRegNo", kLeft1, 1920, 1200, false);
    addExtraLabel("lblRoomNo", "Room No.", kLabel2, 1560);
    m_txtRoomNo = addExtraBox("txtRoomNo", kLeft2, 1560, 1200, true);
    addExtraLabel("lblCname", "Guest Name", kLabel2, 1920);
    m_txtCname = addExtraBox("txtCname", kLeft2, 1920, 3000, true);
    addExtraLabel("lblCInDt", "Check-In Date", kLabel1, 2280);
    m_txtCInDt = addExtraBox("txtCInDt", kLeft1, 2280, 1200, true);
    addExtraLabel("lblCinTm", "Check-In Time", kLabel2, 2280);
    m_txtCinTm = addExtraBox("txtCinTm", kLeft2, 2280, 1000, true);
    addExtraLabel("lblDueAmount", "Due Amount", kLabel2, 3720);
    m_txtDueAmount = addExtraBox("txtDueAmount", kLeft2, 3720, 1200, true);
    m_txtDueAmount->setAlignment(Qt::AlignRight);
    addExtraLabel("lblCust", "Received As", kLabel1, 2640);
    m_cmbCust = addExtraCombo("cmbCust", kLeft1, 2640, 3000);
    addExtraLabel("lblDebtor", "Received From", kLabel1, 3000);
    m_cmbDebtor = addExtraCombo("cmbDebtor", kLeft1, 3000, 3000);
    m_chkCash = new QCheckBox(QStringLiteral("Cash"), this);
    m_chkCash->setObjectName(QStringLiteral("chkCash"));
    m_chkCash->setFont(small);
    placeTwips(m_chkCash, kLeft2, 3000, 1200, 285);

    // The extra boxes are slotted between the template's boxes so Tab follows the screen from top
    // to bottom.
    chainTabOrder({txtFields(kRef), txtFields(kNo), txtFields(kDate), txtFields(kTime), m_txtBillNo, m_txtRegNo,
                   txtFields(kStay), m_cmbCust, m_cmbDebtor, m_chkCash, txtFields(kAmount), txtFields(kRemark)});

    guarded([this] {
        if (!haveDb())
            return;
        QString error;
        // Both combos list the same customer table. Each failed fill shows its own error, and the
        // other combo is still filled.
        for (BoundCombo *c : {m_cmbCust, m_cmbDebtor})
            if (!c->fill(*app().gConn, QStringLiteral("select * from customer order by cuname"),
                         QStringLiteral("Cuname"), QStringLiteral("Cucode"), &error))
                ShowErrorBox(error);
    });

    if (QLineEdit *stay = txtFields(kStay)) {
        // textChanged fires on every change, including ones made in code, and refreshes the stay's
        // details. textEdited fires only on typing, and also looks up the stay's bill.
        connect(stay, &QLineEdit::textChanged, this, [this] { guarded([this] { stayKeyChanged(); }); });
        connect(stay, &QLineEdit::textEdited, this, [this] { guarded([this] { stayKeyTyped(); }); });
    }
    connect(m_txtRegNo, &QLineEdit::editingFinished, this, [this] { guarded([this] { regNoLeft(); }); });
    // The bill is looked up once its number is complete: on leaving the box or Enter.
    connect(m_txtBillNo, &QLineEdit::editingFinished, this, [this] { guarded([this] { billNoLeft(); }); });

    // Update saves through the receipt store.
    if (QPushButton *update = button(QStringLiteral("cmdUpdate"))) {
        // This removes the template's own connections from the button to this window, so Update
        // runs only SaveReceipt.
        update->disconnect(this);
        connect(update, &QPushButton::clicked, this, [this] { guarded([this] { SaveReceipt(); }); });
    }
    // Edit runs the Posted test first.
    if (QPushButton *edit = button(QStringLiteral("cmdEdit"))) {
        edit->disconnect(this);
        connect(edit, &QPushButton::clicked, this, [this] { EditReceipt(); });
    }

    // Print sits on the "Picture1" button bar when the form has one, otherwise on the form itself.
    QWidget *bar = findChild<QFrame *>(QStringLiteral("Picture1"));
    if (!bar)
        bar = this;
    m_print = new QPushButton(QStringLiteral("Print"), bar);
    m_print->setObjectName(QStringLiteral("CmdPrint"));
    m_print->setFont(small);
    placeTwips(m_print, 7200, 60, 735, 375);
    connect(m_print, &QPushButton::clicked, this, [this] { guarded([this] { Print(); }); });
}

// Returns -1 when no row is current, for example on an empty table or before the first or after
// the last row.
qint64 frmRcpt::currentKey() const
{
    const RecordSet *rs = adoPrimaryRS();
    if (!rs || !rs->isOpen() || rs->bof() || rs->eof())
        return -1;
    return rs->value(QStringLiteral("Rcode")).toLongLong();
}

bool frmRcpt::isPosted(qint64 key, bool *posted, QString *error) const
{
    DbError e;
    if (ReceiptStore(*connection()).isPosted(key, posted, &e))
        return true;
    *error = e.description;
    return false;
}

// With no current receipt or no connection, Edit() runs anyway and the template handles that case.
// A posted receipt shows the store's message and stays unedited.
void frmRcpt::EditReceipt()
{
    guarded([this] {
        const qint64 key = currentKey();
        if (key >= 0 && connection()) {
            bool posted = false;
            QString error;
            if (!isPosted(key, &posted, &error)) {
                ShowErrorBox(error);
                return;
            }
            if (posted) {
                app().dialogs->msgBox(ReceiptStore::postedEditText(), Msg::OkOnly, QString());
                return;
            }
        }
        Edit();
    });
}

bool frmRcpt::deleteAllowed()
{
    const qint64 key = currentKey();
    if (key < 0 || !connection())
        return true;   // the template's own error follows
    bool posted = false;
    QString error;
    if (!isPosted(key, &posted, &error)) {
        ShowErrorBox(error);
        return false;
    }
    if (posted) {
        app().dialogs->msgBox(ReceiptStore::postedDeleteText(), Msg::OkOnly, QString());
        return false;
    }
    return true;
}

// stored = false reads the pending row, or the row as read while nothing is pending. A null cash
// column counts as not cash; any non-zero value counts as cash.
ReceiptStore::Receipt frmRcpt::receiptOfRow(bool stored) const
{
    // The pending row's values (the row as read while nothing is pending),
    // or the row as stored.
    const auto value = [&](const char *column) { return rowValue(column, stored); };
    ReceiptStore::Receipt r;
    r.number = value("RcptNo");
    r.date = Connection::toDate(value("RcptDt"));
    r.time = Connection::toTime(value("RcptTm"));
    r.stay = value("RegNo");
    r.amount = value("Amount");
    r.remark = value("Remark");
    r.customer = value("customer");
    r.debtor = value("debtor");
    const QVariant cash = value("cash");
    r.cash = !cash.isNull() && cash.toInt() != 0;
    return r;
}

bool frmRcpt::SaveReceipt()
{
    RecordSet *rs = adoPrimaryRS();
    // At rest, or with no open row set or connection, the template's own Update handles it.
    if (atRest() || !rs || !rs->isOpen() || !connection())
        return Update();
    // The last Update's commit went unanswered: looked up first, so the
    // receipt is never saved twice.
    bool heldSaved = false;
    // When the held commit is still being looked up or has been found saved, this returns that
    // answer and does not save a second time.
    if (!lookUpHeldSave(&heldSaved))
        return heldSaved;
    // Checks and validation run before the boxes are written into the row, so a refused entry
    // changes no row values.
    if (!checkFields() || !validate() || !writeBoxesToRow())
        return false;
    ReceiptStore store(*connection());
    const bool adding = isAdding();
    const ReceiptStore::Result r =
        adding ? store.add(receiptOfRow())
               : store.edit(currentKey(), {RowsAsRead::currentRow(*rs), {}}, m_before, receiptOfRow());
    if (!r.saved()) {
        // The window stays in its state with the boxes as typed.
        holdUnanswered(r.error, false, adding ? r.rcode : currentKey());
        ShowErrorBox(r.message);
        if (r.outcome == ReceiptStore::Outcome::Conflict)
            lookAtChange();
        return false;
    }
    showSaved(r.rcode);
    return true;
}

// Cancel leaves the entry state before Refresh reads the table again. Then the saved rcode is
// looked for; setAbsolutePosition is 1-based, so a match at index 0 moves to position 1.
void frmRcpt::showSaved(qint64 rcode)
{
    RecordSet *rs = adoPrimaryRS();
    // Leave the entry state, read the table again and show the receipt saved.
    Cancel();
    Refresh();
    const int fi = rs->fieldIndex(QStringLiteral("Rcode"));
    const QList<QVariantList> rows = rs->rows();
    for (int i = 0; i < rows.size() && fi >= 0; ++i)
        if (rows.at(i).at(fi).toLongLong() == rcode) {
            if (!rs->setAbsolutePosition(i + 1))
                ShowErrorBox(rs->lastError().description);
            break;
        }
    QPushButton *add = button(QStringLiteral("cmdAdd"));
    if (add && add->isEnabled())
        add->setFocus();
}

void frmRcpt::deleteConfirmed()
{
    RecordSet *rs = adoPrimaryRS();
    const qint64 key = currentKey();
    // A row without a key is removed from the row set only; no store call is made.
    if (key < 0) {
        if (!rs->deleteCurrent())
            ShowErrorBox(rs->lastError().description);
        return;
    }
    // The receipt and its allocation lines go together; one posted since
    // Delete was pressed is refused. One deleted elsewhere meanwhile is gone
    // as asked: the rows are read again.
    const ReceiptStore::Result r = ReceiptStore(*connection()).deleteReceipt(key, {RowsAsRead::currentRow(*rs), {}});
    // Posted and Claimed refusals are messages, not errors, and leave the receipt shown.
    if (r.outcome == ReceiptStore::Outcome::Posted || r.outcome == ReceiptStore::Outcome::Claimed) {
        app().dialogs->msgBox(r.message, Msg::OkOnly, QString());
        return;
    }
    if (r.outcome == ReceiptStore::Outcome::Conflict) {
        ShowErrorBox(r.message);
        lookAtChange();
        return;
    }
    if (r.outcome == ReceiptStore::Outcome::Refused) {
        ShowErrorBox(r.message);
        return;
    }
    // Only Failed is held, so a delete whose answer was lost is looked up before anything else.
    if (r.outcome == ReceiptStore::Outcome::Failed) {
        holdUnanswered(r.error, true, key);
        ShowErrorBox(r.message);
        return;
    }
    // This is reached both when the store deleted the receipt and when it was already gone
    // elsewhere.
    showAfterDelete(QStringLiteral("Rcode"), key);
}

// Records the customer, debtor and cash of the row moved to, for the change tests in
// writeBoxesToRow. m_showingRow is true only while the move fills the widgets.
void frmRcpt::afterMove()
{
    const RecordSet *rs = adoPrimaryRS();
    const bool has = rs && rs->isOpen() && !rs->bof() && !rs->eof();
    m_shownCust = has ? rs->value(QStringLiteral("customer")) : QVariant();
    m_shownDebtor = has ? rs->value(QStringLiteral("debtor")) : QVariant();
    m_shownCash = has ? rs->value(QStringLiteral("cash")) : QVariant();
    m_showingRow = true;
    m_cmbCust->setBoundValue(m_shownCust);
    m_cmbDebtor->setBoundValue(m_shownDebtor);
    m_chkCash->setChecked(m_shownCash.isValid() && !m_shownCash.isNull() && m_shownCash.toInt() != 0);
    // Amount and time are reformatted in the forms used for entry, replacing the template's raw
    // text; a null column leaves the box as the template set it.
    if (has && !rs->value(QStringLiteral("Amount")).isNull())
        setShownText(kAmount, FormatMoney(rs->value(QStringLiteral("Amount")).toDouble(), MoneyMask::Amount));
    if (has && !rs->value(QStringLiteral("RcptTm")).isNull())
        setShownText(kTime, FormatTime(Connection::toTime(rs->value(QStringLiteral("RcptTm")))));
    m_showingRow = false;
}

// Party combos and Cash follow the stored value only where the user left them alone. For example,
// with cash shown as 0 and the box unticked, a stored 1 ticks it; if the user had ticked it, it
// stays ticked.
void frmRcpt::rowReadAgain()
{
    // What the user left alone shows the receipt as stored now, in the
    // forms a move shows it; the next save compares with it.
    m_showingRow = true;
    followStoredValue(m_cmbCust, "customer", &m_shownCust);
    followStoredValue(m_cmbDebtor, "debtor", &m_shownDebtor);
    const ReceiptStore::Receipt stored = receiptOfRow(true);
    const bool shownCash = m_shownCash.isValid() && !m_shownCash.isNull() && m_shownCash.toInt() != 0;
    if (atRest() || m_chkCash->isChecked() == shownCash)
        m_chkCash->setChecked(stored.cash);
    m_shownCash = stored.cash ? 1 : 0;
    if (!boxChanged(kAmount) && !stored.amount.isNull())
        setShownText(kAmount, FormatMoney(stored.amount.toDouble(), MoneyMask::Amount));
    if (!boxChanged(kTime) && stored.time.isValid())
        setShownText(kTime, FormatTime(stored.time));
    m_showingRow = false;
    // While editing, the next save is compared with the row as stored now.
    if (isEditing())
        m_before = stored;
}

bool frmRcpt::writeBoxesToRow()
{
    if (!EntryForm::writeBoxesToRow())
        return false;
    RecordSet *rs = adoPrimaryRS();
    // Each combo is written against the value shown, so one the user did not touch is not written
    // back over a change made elsewhere.
    if (!writeComboToRow(m_cmbCust, "customer", m_shownCust) || !writeComboToRow(m_cmbDebtor, "debtor", m_shownDebtor))
        return false;
    const bool cash = m_chkCash->isChecked();
    const bool shownCash = m_shownCash.isValid() && !m_shownCash.isNull() && m_shownCash.toInt() != 0;
    // A new row always gets a cash value; an edited row gets one only when the box differs from
    // what was shown.
    if ((cash != shownCash || isAdding()) && !rs->setValue(QStringLiteral("cash"), cash ? 1 : 0)) {
        ShowErrorBox(rs->lastError().description);
        return false;
    }
    return true;
}

void frmRcpt::SwitchEntryState(bool rest)
{
    EntryForm::SwitchEntryState(rest);
    // The receipt as it stood on entering edit becomes m_before, which SaveReceipt compares with.
    if (!rest && isEditing() && adoPrimaryRS())
        m_before = receiptOfRow();
    // The reference is never typed; it stays read-only in every state.
    if (QLineEdit *ref = txtFields(kRef))
        ref->setReadOnly(true);
    if (m_chkCash)
        m_chkCash->setEnabled(!rest);
    // Print is offered only at rest, matching Print()'s own check.
    if (m_print)
        m_print->setVisible(rest);
    if (QPushButton *search = button(QStringLiteral("cmdSearch")))
        search->setEnabled(false);
    // Only a new receipt gets the current date and time and an emptied stay, party and Cash.
    if (rest || !isAdding())
        return;
    const QDateTime now = app().now();
    txtFields(kDate)->setText(FormatDate(now.date()));
    txtFields(kTime)->setText(FormatTime(now.time()));
    txtFields(kStay)->clear();
    clearStay();
    m_chkCash->setChecked(false);
    m_cmbCust->setCurrentIndex(-1);
    m_cmbDebtor->setCurrentIndex(-1);
}

void frmRcpt::clearStay()
{
    for (QLineEdit *b : {m_txtCInDt, m_txtCinTm, m_txtCname, m_txtRoomNo, m_txtDueAmount})
        b->clear();
}

// Returns false when the stay is not found, leaving the detail boxes for the caller to clear. Only
// the first matching row is shown.
bool frmRcpt::showStayByRegNo(const QString &regNo)
{
    DbError e;
    std::unique_ptr<RecordSet> r = app().gConn->query(kStaySql, {regNo.trimmed()}, &e);
    if (!r) {
        ShowErrorBox(e.description);
        return false;
    }
    if (r->recordCount() == 0)
        return false;
    r->moveFirst();
    m_txtCInDt->setText(FormatDate(Connection::toDate(r->value(QStringLiteral("Cdate")))));
    m_txtCinTm->setText(FormatTime(Connection::toTime(r->value(QStringLiteral("CTime")))));
    m_txtCname->setText(r->value(QStringLiteral("Cname")).toString());
    m_txtRoomNo->setText(r->value(QStringLiteral("RoName")).toString());
    const QString key = QString::number(r->value(QStringLiteral("CInCode")).toLongLong());
    // The key box is written only when it differs from the stay's key.
    if (txtFields(kStay)->text() != key)
        txtFields(kStay)->setText(key);
    return true;
}

void frmRcpt::stayKeyChanged()
{
    if (!haveDb())
        return;
    const QString text = txtFields(kStay)->text();
    // Val of an empty or zero key is 0, and the stay details are then cleared.
    if (Val(text) == 0) {
        clearStay();
        return;
    }
    // The due box is kept as it was across the stay lookup.
    const QString due = m_txtDueAmount->text();
    if (!showStayByRegNo(text)) {
        clearStay();
        return;
    }
    m_txtDueAmount->setText(due);
}

// Runs only in the entry state. The stay is shown first, because its guest name decides whether a
// bill is looked up.
void frmRcpt::stayKeyTyped()
{
    if (atRest() || !haveDb())
        return;
    // The stay first, then the bill that goes with it.
    stayKeyChanged();
    const qint64 stay = WholeNumber(txtFields(kStay)->text());
    // A non-numeric or zero key, or a stay not found (no guest name), leaves no bill or due
    // behind.
    if (stay <= 0 || m_txtCname->text().isEmpty()) {
        m_txtBillNo->clear();
        m_txtDueAmount->clear();
        return;
    }
    showBillOfStay(stay);
}

void frmRcpt::regNoLeft()
{
    // An empty box does nothing, so leaving it blank gives no "not found" message.
    if (atRest() || !haveDb() || m_txtRegNo->text().isEmpty())
        return;
    if (!showStayByRegNo(m_txtRegNo->text())) {
        app().dialogs->msgBox(QStringLiteral("Register No. not found in Check-In..."), Msg::OkOnly, QString());
        return;
    }
    // showStayByRegNo has just put the stay's key into its box, and that key is used here.
    showBillOfStay(WholeNumber(txtFields(kStay)->text()));
}

void frmRcpt::showBillOfStay(qint64 stay)
{
    DbError e;
    const QVariant bill =
        app().gConn->scalar(QStringLiteral("select max(billno) from checkout where regno = ?"), {stay}, &e);
    if (e.isError()) {
        ShowErrorBox(e.description);
        return;
    }
    if (bill.isNull()) {
        m_txtBillNo->clear();
        m_txtDueAmount->clear();
        return;
    }
    // The number is rounded to the nearest whole number before the due is read, so a stored 57.0
    // becomes bill 57.
    const qint64 number = qint64(std::llround(bill.toDouble()));
    double due = 0;
    // On an error, the bill and due boxes keep what they showed.
    if (!ReceiptStore(*app().gConn).billDue(number, stay, &due, &e)) {
        ShowErrorBox(e.description);
        return;
    }
    m_txtBillNo->setText(QString::number(number));
    m_txtDueAmount->setText(NumText(due));
}

void frmRcpt::billNoLeft()
{
    if (atRest() || !haveDb() || m_txtBillNo->text().isEmpty())
        return;
    // A number that is not whole, for example "12a" giving -1, is not queried and is reported as
    // not found.
    const qint64 bill = WholeNumber(m_txtBillNo->text());
    std::unique_ptr<RecordSet> r;
    if (bill >= 0) {
        DbError e;
        r = app().gConn->query(kBillSql, {bill}, &e);
        if (!r) {
            ShowErrorBox(e.description);
            return;
        }
    }
    if (!r || r->recordCount() == 0) {
        // No stay of an earlier lookup stays behind to be saved.
        txtFields(kStay)->clear();
        clearStay();
        m_txtRegNo->clear();
        app().dialogs->msgBox(QStringLiteral("Bill Number not found ..."), Msg::OkOnly, QString());
        return;
    }
    r->moveFirst();
    // A bill spread over several stays gives its lowest stay key, because the rows are ordered by
    // cincode.
    const qint64 stay = r->value(QStringLiteral("cincode")).toLongLong();
    double due = 0;
    DbError e;
    if (!ReceiptStore(*app().gConn).billDue(bill, stay, &due, &e)) {
        ShowErrorBox(e.description);
        return;
    }
    m_txtCInDt->setText(FormatDate(Connection::toDate(r->value(QStringLiteral("cdate")))));
    m_txtCinTm->setText(FormatTime(Connection::toTime(r->value(QStringLiteral("ctime")))));
    m_txtCname->setText(r->value(QStringLiteral("cname")).toString());
    m_txtRoomNo->setText(r->value(QStringLiteral("roname")).toString());
    txtFields(kStay)->setText(QString::number(stay));
    m_txtDueAmount->setText(NumText(due));
    m_txtRegNo->setText(r->value(QStringLiteral("regno")).toString());
}

void frmRcpt::Print()
{
    // Prints only at rest, so the receipt printed is the stored one, not an unsaved entry.
    if (!atRest())
        return;
    ReportData data;
    // The receipt is chosen by the key in the Receipt Ref. box; the left joins still print a
    // receipt with no stay or party.
    if (!ReadDocumentData(kPrintSql, {qint64(Val(txtFields(kRef)->text()))}, QStringLiteral("rcpt"), &data))
        return;
    PrintReportFile(QStringLiteral("Rcpt.rpt"), QStringLiteral("RcptPrinter"), data, QStringLiteral("RECEIPT"));
}

bool frmRcpt::handleKey(QKeyEvent *event)
{
    // F10 without modifiers opens the calculator in any state.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::NoModifier) {
        app().calculator().show(*app().launcher, *app().dialogs);
        return true;
    }
    // Ctrl+S saves only in the entry state; at rest it falls through to the template.
    if (event->key() == Qt::Key_S && event->modifiers() == Qt::ControlModifier && !atRest()) {
        guarded([this] { SaveReceipt(); });
        return true;
    }
    return EntryForm::handleKey(event);
}
