#include "postings/frmTrans.h"

#include "clock/Clock.h"
#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "db/RowsAsRead.h"
#include "desktop/Calculator.h"
#include "dialogs/Dialogs.h"
#include "output/PrintReportFile.h"
#include "postings/ChargeStore.h"
#include "postings/Charges.h"
#include "postings/FindOpenStay.h"
#include "postings/ItemSlip.h"
#include "report/ReportData.h"
#include "shell/AppContext.h"
#include "shell/ErrorBox.h"
#include "ui/BoundCombo.h"
#include "ui/Twips.h"
#include "ui/TypingLimit.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace {

// txtFields indices.
constexpr int kRefNo = 0, kSlipNo = 1, kDate = 2, kTime = 3, kDTime = 4, kDDate = 5, kUserName = 6, kAmount = 7,
              kRemark = 8, kRegCode = 9;

// Columns of the form (twips): labels and boxes on the left, second
// labels and boxes on the right.
constexpr int kLabel1 = 120, kLeft1 = 1560, kLabel2 = 3480, kLeft2 = 4800;

const QString kVerdana = QStringLiteral("Verdana");

// The slip's fields in the order the layouts bind them.
const QString kSlipSql = QStringLiteral(
    "select trans.tcode, trans.vouchno, roommast.roname, checkin.regno, trans.tdate, trans.ttime, "
    "trans.account, achead.acname, trans.remark, trans.amount, trans.duration, trans.calledno, "
    "checkin.cname, checkin.cadd, checkin.ccity "
    "from ((trans inner join checkin on trans.regno = checkin.cincode) "
    "inner join roommast on checkin.roomno = roommast.rocode) "
    "inner join achead on trans.account = achead.accode where trans.tcode = ?");

EntryField box(int index, const char *column, const char *label, int left, int labelLeft, int top, int width)
{
    EntryField f = EntryField::box(index, column, label, left, top, width);
    f.labelLeft = labelLeft;
    f.labelWidth = 1300;
    return f;
}

EntryField hidden(int index, const char *column)
{
    EntryField f = EntryField::box(index, column, "", kLeft1, 840, 1000);
    f.hidden = true;
    return f;
}

// A typed number as a charge key: a number that is not whole names no
// charge.
qint64 keyOf(double number)
{
    return number == std::floor(number) && std::fabs(number) < 9e15 ? qint64(number) : -1;
}

// Today as the application's clock reads it.
QDate today() { return app().today(); }

} // namespace

EntryFormParams frmTrans::parameters()
{
    EntryFormParams p;
    p.windowName = QStringLiteral("frmTrans");
    p.caption = QStringLiteral("Room Transactions");
    p.heading = QStringLiteral("Room Transactions");
    p.rowName = QStringLiteral("The charge");
    p.rowWord = QStringLiteral("charge");
    p.keyColumn = QStringLiteral("Tcode");
    p.namedMasters = {{QStringLiteral("roomno"), MasterUsage::Master::Room},
                      {QStringLiteral("account"), MasterUsage::Master::AccountHead}};
    p.query = QStringLiteral("select * from trans where (status is null or status='') Order by tcode ");
    p.focusBox = kSlipNo;
    p.width = 8100;
    p.height = 4200;

    EntryField refNo = box(kRefNo, "Tcode", "Ref. No.", kLeft1, kLabel1, 840, 1200);
    EntryField slipNo = box(kSlipNo, "VouchNo", "Slip No.", kLeft2, kLabel2, 840, 1500);
    EntryField date = box(kDate, "Tdate", "Date", kLeft1, kLabel1, 1200, 1200);
    EntryField time = box(kTime, "TTime", "Time", kLeft2, kLabel2, 1200, 1000);
    // Room No. (cmbRoom) and Check-In Dt. (Text2) stand on the line at 1560.
    EntryField regCode = box(kRegCode, "RegNo", "Reg Code", kLeft1, kLabel1, 1920, 1200);
    regCode.rightAligned = true;
    // Guest Name (Text1) beside Reg Code; Account (cmbAc) on the line at 2280.
    // A charge may be below 0: it corrects one before it.
    EntryField amount =
        box(kAmount, "Amount", "Amount", kLeft1, kLabel1, 2640, 1200).asNumber(NumberKind::SignedAmount);
    amount.rightAligned = true;
    EntryField remark = box(kRemark, "Remark", "Remark", kLeft1, kLabel1, 3000, 6300);
    p.fields = {refNo, slipNo, date, time, regCode, amount, remark,
                hidden(kUserName, "UserName"), hidden(kDDate, "DDate"), hidden(kDTime, "DTime")};
    return p;
}

frmTrans::frmTrans(QWidget *parent) : EntryForm(parameters(), parent)
{
    buildExtras();
    load();
    // The time box takes a time and its seconds' room.
    if (QLineEdit *t = txtFields(kTime))
        setTypingLimit(t, 10);
}

void frmTrans::buildExtras()
{
    const QFont small = makeFont(kVerdana, 8.25);
    addExtraLabel("lblRoom", "Room No.", kLabel1, 1560);
    m_cmbRoom = addExtraCombo("cmbRoom", kLeft1, 1560, 1500);
    addExtraLabel("lblCheckInDt", "Check-In Dt.", kLabel2, 1560);
    m_text2 = addExtraBox("Text2", kLeft2, 1560, 1500, true);
    addExtraLabel("lblGuestName", "Guest Name", kLabel2, 1920);
    m_text1 = addExtraBox("Text1", kLeft2, 1920, 3000, true);
    addExtraLabel("lblAccount", "Account", kLabel1, 2280);
    m_cmbAc = addExtraCombo("cmbAc", kLeft1, 2280, 3000);

    // Over an item-wise slip: where it is edited.
    m_itemWise = new QLabel(itemWiseText(), this);
    m_itemWise->setObjectName(QStringLiteral("lblItemWise"));
    m_itemWise->setFont(small);
    m_itemWise->setWordWrap(true);
    placeTwips(m_itemWise, kLabel2, 2610, 4500, 390);
    m_itemWise->hide();

    // The screen order is the tab order.
    chainTabOrder({txtFields(kRefNo), txtFields(kSlipNo), txtFields(kDate), txtFields(kTime), m_cmbRoom, m_text2,
                   txtFields(kRegCode), m_text1, m_cmbAc, txtFields(kAmount), txtFields(kRemark)});

    // The lists, read once per opening of the window.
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
    });
    connect(m_cmbRoom, &QComboBox::currentIndexChanged, this, [this] { guarded([this] { onRoomChosen(); }); });
    if (QPushButton *edit = button(QStringLiteral("cmdEdit"))) {
        edit->disconnect(SIGNAL(clicked(bool)));
        connect(edit, &QPushButton::clicked, this, [this] { guarded([this] { EditCharge(); }); });
    }

    // Print and Re-Print stand in the button bar after Close.
    QWidget *bar = findChild<QFrame *>(QStringLiteral("Picture1"));
    if (!bar)
        bar = this;
    m_print = new QPushButton(QStringLiteral("&Print"), bar);
    m_print->setObjectName(QStringLiteral("cmdPrint"));
    m_print->setFont(small);
    placeTwips(m_print, 6048, 60, 735, 375);
    connect(m_print, &QPushButton::clicked, this, [this] { guarded([this] { Print(); }); });
    m_rePrint = new QPushButton(QStringLiteral("Re-Print"), bar);
    m_rePrint->setObjectName(QStringLiteral("cmdRePrint"));
    m_rePrint->setFont(small);
    placeTwips(m_rePrint, 7056, 60, 735, 375);
    connect(m_rePrint, &QPushButton::clicked, this, [this] { guarded([this] { RePrint(); }); });
}

bool frmTrans::askToDiscard(const QString &next)
{
    if (atRest())
        return true;
    const int answer = app().dialogs->msgBox(
        QStringLiteral("The charge being entered in Room Transactions is not saved. Discard it and %1 ?").arg(next),
        Msg::YesNo | Msg::Question);
    if (answer != Msg::Yes)
        return false;
    Cancel();
    return true;
}

bool frmTrans::showDrilledRow(const QVariant &key)
{
    if (!askToDiscard(QStringLiteral("show charge %1").arg(NumText(key.toDouble()))))
        return false;
    const qint64 tcode = keyOf(key.toDouble());
    // A charge saved since the window read its charges is found after
    // reading them again.
    RecordSet *rs = adoPrimaryRS();
    if (tcode >= 0 && rs && rs->isOpen()) {
        rs->moveFirst();
        if (rs->recordCount() == 0 || !rs->find(QStringLiteral("Tcode=") + QString::number(tcode)))
            Refresh();
    }
    return positionOn(tcode);
}

bool frmTrans::positionOn(qint64 key)
{
    RecordSet *rs = adoPrimaryRS();
    if (!rs || !rs->isOpen() || rs->recordCount() == 0)
        return false;
    rs->moveFirst();
    if (key >= 0 && rs->find(QStringLiteral("Tcode=") + QString::number(key)))
        return true;
    // A closed charge or a number that is no charge key: no charge shown.
    if (rs->lastError().isError())
        ShowErrorBox(rs->lastError().number, QStringLiteral("  "), rs->lastError().description);
    if (!rs->eof() && !rs->bof())
        rs->move(rs->recordCount());
    showRow();
    afterMove();
    if (lblStatus())
        lblStatus()->setText(QStringLiteral("Record: 0"));
    return false;
}

qint64 frmTrans::currentKey() const
{
    const RecordSet *rs = adoPrimaryRS();
    if (!rs || !rs->isOpen() || rs->bof() || rs->eof())
        return 0;
    return rs->value(QStringLiteral("Tcode")).toLongLong();
}

void frmTrans::afterMove()
{
    // The charge as stored: its room, its account, its own stay. Nothing
    // is looked up by room while browsing.
    const RecordSet *rs = adoPrimaryRS();
    const bool has = rs && rs->isOpen() && !rs->bof() && !rs->eof();
    m_shownRoom = has ? rs->value(QStringLiteral("roomno")) : QVariant();
    m_shownAc = has ? rs->value(QStringLiteral("account")) : QVariant();
    const qint64 stayKey = has ? rs->value(QStringLiteral("RegNo")).toLongLong() : 0;
    m_showingRow = true;
    if (m_cmbRoom)
        m_cmbRoom->setBoundValue(m_shownRoom);
    if (m_cmbAc)
        m_cmbAc->setBoundValue(m_shownAc);
    m_showingRow = false;
    showStay(stayKey, false, 0);
    bool itemWise = false;
    if (m_itemWise && has && isItemWise(currentKey(), &itemWise))
        m_itemWise->setVisible(itemWise);
    else if (m_itemWise)
        m_itemWise->hide();
}

QString frmTrans::itemWiseText()
{
    return ChargeStore::itemWiseText();
}

bool frmTrans::isItemWise(qint64 key, bool *itemWise)
{
    *itemWise = false;
    if (key == 0 || !app().gConn)
        return true;
    int lines = 0;
    DbError e;
    if (!ItemSlip(*app().gConn).LineCount(key, &lines, &e)) {
        ShowErrorBox(e.description);
        return false;
    }
    *itemWise = lines > 0;
    return true;
}

bool frmTrans::AddForStay(qint64 stayKey)
{
    if (!app().gConn)
        return false;
    OpenStay stay;
    DbError e;
    if (!StayByKey(*app().gConn, stayKey, &stay, &e)) {
        ShowErrorBox(e.description);
        return false;
    }
    if (!stay.found())
        return false;
    // A slip being typed is another guest's: the user says whether it goes.
    if (!askToDiscard(QStringLiteral("start a charge for %1 (Reg Code %2)").arg(stay.guestName).arg(stay.stayKey)))
        return false;
    Add();
    if (!isAdding())
        return false;
    // The stay itself, not the room's first open stay: a room may hold two.
    m_showingRow = true;
    m_cmbRoom->setBoundValue(stay.room);
    m_showingRow = false;
    txtFields(kRegCode)->setText(QString::number(stay.stayKey));
    m_text1->setText(stay.guestName);
    m_text1->setCursorPosition(0);
    m_text2->setText(stay.checkInText());
    txtFields(kSlipNo)->setFocus();
    return true;
}

void frmTrans::EditCharge()
{
    bool itemWise = false;
    if (!isItemWise(currentKey(), &itemWise))
        return;
    if (itemWise) {
        app().dialogs->msgBox(itemWiseText(), Msg::OkOnly, QString());
        return;
    }
    Edit();
}

bool frmTrans::deleteAllowed()
{
    // Deleted here, an item-wise slip would leave its lines behind.
    bool itemWise = false;
    if (!isItemWise(currentKey(), &itemWise))
        return false;
    if (itemWise) {
        app().dialogs->msgBox(itemWiseText(), Msg::OkOnly, QString());
        return false;
    }
    return true;
}

void frmTrans::showStay(qint64 stayKey, bool openOfRoom, qint64 roomCode)
{
    if (!m_text1 || !m_text2)
        return;
    OpenStay stay;
    if (app().gConn) {
        DbError e;
        const bool ok = openOfRoom ? FindOpenStay(*app().gConn, roomCode, &stay, &e)
                                   : StayByKey(*app().gConn, stayKey, &stay, &e);
        if (!ok)
            ShowErrorBox(e.description);
    }
    if (openOfRoom) {
        if (QLineEdit *reg = txtFields(kRegCode))
            reg->setText(QString::number(stay.stayKey));
    }
    m_text1->setText(stay.guestName);
    m_text1->setCursorPosition(0);
    m_text2->setText(stay.checkInText());
}

void frmTrans::onRoomChosen()
{
    // Only the user's choice while adding or editing looks up the room's
    // open stay; the charge is saved with it.
    if (m_showingRow || atRest())
        return;
    if (m_cmbRoom->currentText().isEmpty())
        return;
    const QVariant code = m_cmbRoom->boundValue();
    showStay(0, true, code.isValid() ? code.toLongLong() : 0);
}

void frmTrans::SwitchEntryState(bool rest)
{
    EntryForm::SwitchEntryState(rest);
    for (int i : {kRefNo, kRegCode})
        if (QLineEdit *b = txtFields(i))
            b->setReadOnly(true);
    for (QPushButton *b : {m_print, m_rePrint})
        if (b)
            b->setVisible(rest);
    if (rest || !isAdding())
        return;
    // A new slip: today and now; no stay until a room is chosen.
    const QDateTime now = app().now();
    txtFields(kDate)->setText(FormatDate(now.date()));
    txtFields(kTime)->setText(FormatTime(now.time()));
    txtFields(kRegCode)->clear();
    m_text1->clear();
    m_text2->clear();
}

ChargeStore::Charge frmTrans::chargeOfBoxes() const
{
    ChargeStore::Charge c;
    c.vouchNo = txtFields(kSlipNo)->text();
    c.dateText = txtFields(kDate)->text();
    c.date = DateFromText(c.dateText);
    c.stay = txtFields(kRegCode)->text().trimmed().toLongLong();
    c.room = m_cmbRoom->boundValue();
    // A head the list does not hold is the stored one.
    c.account = m_cmbAc->currentIndex() >= 0 ? m_cmbAc->boundValue() : m_shownAc;
    if (!c.account.isValid())
        c.account = QVariant();
    const QString amount = txtFields(kAmount)->text().trimmed();
    c.amount = amount.isEmpty() ? QVariant() : QVariant(Val(amount));
    c.remark = txtFields(kRemark)->text();
    return c;
}

ChargeStore::Charge frmTrans::chargeOfRow(bool stored) const
{
    // The pending row's values (what the user typed, as the row takes
    // them), or the row as read.
    const auto value = [&](const char *column) { return rowValue(column, stored); };
    ChargeStore::Charge c;
    c.vouchNo = value("VouchNo");
    c.date = Connection::toDate(value("Tdate"));
    c.dateText = stored ? QString() : txtFields(kDate)->text();
    c.time = Connection::toTime(value("TTime"));
    c.stay = value("RegNo").toLongLong();
    c.room = value("roomno");
    c.account = value("account");
    c.amount = value("Amount");
    c.remark = value("Remark");
    return c;
}

bool frmTrans::validate()
{
    // The slip's rules, against the check-in day shown; the save asks them
    // again against the stay as stored.
    const ChargeStore::Refusal refusal = ChargeStore::Check(chargeOfBoxes(), m_cmbRoom->currentText(),
                                                            DateFromText(m_text2->text()), today());
    QString message = refusal.message;
    QWidget *focus = focusFor(refusal.field);
    if (refusal.passes() && m_cmbAc->currentIndex() < 0) {
        message = QStringLiteral("Account not selected");
        focus = m_cmbAc;
    }
    if (message.isEmpty())
        return true;
    app().dialogs->msgBox(message, Msg::OkOnly, QString());
    if (focus)
        focus->setFocus();
    return false;
}

QWidget *frmTrans::focusFor(ChargeStore::Field field) const
{
    switch (field) {
    case ChargeStore::Field::SlipNo:
        return txtFields(kSlipNo);
    case ChargeStore::Field::Room:
        return m_cmbRoom;
    case ChargeStore::Field::Date:
        return txtFields(kDate);
    case ChargeStore::Field::Account:
        return m_cmbAc;
    case ChargeStore::Field::Amount:
        return txtFields(kAmount);
    case ChargeStore::Field::None:
        break;
    }
    return nullptr;
}

void frmTrans::rowReadAgain()
{
    // The room and account the user left alone follow the charge as stored
    // now, and so does the stay shown when the stay box was left alone.
    m_showingRow = true;
    followStoredValue(m_cmbRoom, "roomno", &m_shownRoom);
    followStoredValue(m_cmbAc, "account", &m_shownAc);
    m_showingRow = false;
    if (!boxChanged(kRegCode))
        showStay(txtFields(kRegCode)->text().trimmed().toLongLong(), false, 0);
}

bool frmTrans::writeBoxesToRow()
{
    if (!EntryForm::writeBoxesToRow())
        return false;
    return writeComboToRow(m_cmbRoom, "roomno", m_shownRoom) && writeComboToRow(m_cmbAc, "account", m_shownAc);
}

EntryForm::StoreSave frmTrans::saveToStore()
{
    // The charge store claims the stay and the charge, refuses an item-wise
    // slip and another terminal's change, and stores a typed amount to the
    // paisa; what the user left alone is written back as read.
    RecordSet *rs = adoPrimaryRS();
    const QDateTime now = app().now();
    ChargeStore store(*connection(), today());
    const ChargeStore::Result r =
        isAdding() ? store.add(chargeOfRow(false))
                   : store.edit(currentKey(), RowsAsRead::currentRow(*rs), chargeOfRow(true), chargeOfRow(false),
                                {app().gUserId, now.date(), now.time()});
    if (r.saved())
        return StoreSave::saved(QStringLiteral("Tcode"), r.tcode);
    holdUnanswered(r.error, false, isAdding() ? r.tcode : currentKey());
    ShowErrorBox(r.message);
    return StoreSave::refused(r.outcome == ChargeStore::Outcome::Changed);
}

void frmTrans::deleteConfirmed()
{
    RecordSet *rs = adoPrimaryRS();
    if (rs->bof() || rs->eof()) {
        // No current charge: the result set's own error.
        if (!rs->deleteCurrent())
            ShowErrorBox(rs->lastError().description);
        return;
    }
    const qint64 tcode = currentKey();
    const QDateTime now = app().now();
    const ChargeStore::Result r = ChargeStore(*connection(), today())
                                      .remove(tcode, RowsAsRead::currentRow(*rs), {app().gUserId, now.date(), now.time()});
    if (r.outcome != ChargeStore::Outcome::Deleted) {
        holdUnanswered(r.error, true, tcode);
        ShowErrorBox(r.message);
        if (r.outcome == ChargeStore::Outcome::Changed)
            lookAtChange();
        return;
    }
    showAfterDelete(QStringLiteral("Tcode"), tcode);
}

void frmTrans::Search()
{
    RecordSet *rs = adoPrimaryRS();
    if (!rs || !rs->isOpen()) {
        ShowErrorBox(QStringLiteral("No database is open."));
        return;
    }
    const RecordSet::Bookmark mark = rs->bookmark();
    const QString answer = app().dialogs->inputBox(QStringLiteral("Ref. No. to Search ?"));
    const qint64 key = keyOf(Val(answer));
    bool found = false;
    if (rs->recordCount() > 0 && key >= 0) {
        rs->moveFirst();
        found = rs->find(QStringLiteral("tcode=") + QString::number(key));
    }
    if (!found) {
        if (mark > 0)
            rs->setBookmark(mark);
        app().dialogs->msgBox(QStringLiteral("Could not find slip"), Msg::OkOnly, QString());
    }
}

void frmTrans::Print()
{
    if (!atRest())
        return;
    printSlip(keyOf(Val(txtFields(kRefNo)->text())));
}

void frmTrans::RePrint()
{
    if (!atRest())
        return;
    // Asks for a slip but takes the charge key; a cancelled box reads 0.
    bool ok = false;
    const QString answer = app().dialogs->inputBox(QStringLiteral("Slip No. to Print ?"), QStringLiteral("Slip No"),
                                                   QString(), &ok);
    printSlip(ok ? keyOf(Val(answer)) : 0);
}

void frmTrans::printSlip(qint64 key)
{
    // A key with no charge prints the layout without data (and a direct
    // print still counts).
    ReportData data;
    if (!ReadDocumentData(kSlipSql, {key}, QStringLiteral("trans"), &data))
        return;
    PrintReportFile(QStringLiteral("TransSingle.rpt"), QStringLiteral("TransPrinter"), data,
                    QStringLiteral("TRANSSLIP"));
}

bool frmTrans::handleKey(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::NoModifier) {
        app().calculator().show(*app().launcher, *app().dialogs);
        return true;
    }
    return EntryForm::handleKey(event);
}
