/*
 * Checks a guest in from an advance booking. On load the window reads the open stays (status null
 * or empty) by key, fills the room and Credit To lists and caps each box at its column's size.
 * Each activation at rest starts Add; a booking number comes from the Tag property, showDrilledRow
 * or typing, and bookingLookup copies that open booking into the boxes and runs the tariff rule.
 * Update first settles any unanswered commit, then checks the entry and hands it with the booking
 * to StayStore. m_adding, m_bookingFound and m_typed carry the entry's state between these steps.
 */
#include "frontdesk/frmCheckInAdv.h"

#include "clock/Clock.h"
#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/RecordSet.h"
#include "desktop/Calculator.h"
#include "dialogs/Dialogs.h"
#include "frontdesk/StayEntry.h"
#include "frontdesk/StayStore.h"
#include "rules/CheckInTariff.h"
#include "shell/AppContext.h"
#include "shell/ChildWindow.h"
#include "shell/ErrorBox.h"
#include "shell/SharedProcs.h"
#include "ui/BoundCombo.h"
#include "ui/KeyPreview.h"
#include "ui/Twips.h"
#include "ui/TypingLimit.h"
#include "ui/WorkspaceActivation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace {

const QString kVerdana = QStringLiteral("Verdana");
// Shared by the save check and the booking lookup, so both refusals read the same.
const QString kNotFound = QStringLiteral("Booking Register Number Not Found .. ");

// One text box in the layout: its index in m_boxes, the checkin column it shows, its label and its
// top-left corner in twips. An empty label leaves the box hidden and unlabelled.
struct BoxDef {
    int index;
    const char *column;
    const char *label;   // "" = none
    int left, top;
    bool rightAligned;
};

// In tab order. txtFields(0) holds the key and is never visible.
const BoxDef kBoxes[] = {
    {1, "RegNo", "Reg. No.", 6240, 720, false},
    {2, "Cdate", "Arrival Date", 1320, 1560, false},
    {3, "CTime", "Arrival Time", 6240, 1200, false},
    {13, "Coutdate", "Dep.Date", 1320, 1920, false},
    {14, "CoutTime", "Dep.Time", 6240, 1560, false},
    {9, "persons", "Persons", 6240, 1920, true},
    {11, "disc", "Disc. %", 1320, 2640, true},
    {7, "rate", "Tariff", 6240, 2280, true},
    {10, "lt", "L. Tax", 6240, 2640, true},
    {12, "eb", "Extra Bed", 6240, 3000, true},
    {4, "cname", "Guest Name", 1320, 3360, false},
    {5, "cadd", "Address", 1320, 3720, false},
    {6, "ccity", "City", 1320, 4080, false},
    {8, "Remark", "Remark", 1320, 4560, false},
    {0, "CInCode", "", 4560, 60, false},
};

// The label sits 30 twips below the top given, beside a 285-twip box at that same top.
QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, int left, int top, int width)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(makeFont(kVerdana, 8.25));
    placeTwips(l, left, top + 30, width, 285);
    return l;
}

} // namespace

// buildUi must run before load, which fills the lists and boxes it creates. The empty Tag means
// the first activation only starts a blank stay.
frmCheckInAdv::frmCheckInAdv(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCheckInAdv"));
    setWindowTitle(QStringLiteral("Check-In Entries (Booking)"));
    setProperty("Tag", QString());
    useWorkingWindowFrame(this, FirstPlace::TopLeft);
    buildUi();
    load();
    // Form_Activate runs at every activation, but starts a new stay only while none is being
    // entered.
    onWorkspaceActivation(this, [this] { guarded([this] { Form_Activate(); }); });
}

frmCheckInAdv::~frmCheckInAdv()
{
    unload();
}

void frmCheckInAdv::buildUi()
{
    const QFont small = makeFont(kVerdana, 8.25);
    // The window is a fixed 7725 by 6090 twips.
    const int w = 7725, h = 6090;
    setFixedSize(twipsToPixels(w), twipsToPixels(h));

    auto *skinLabel = new QLabel(this);
    skinLabel->setObjectName(QStringLiteral("SkinLabel1(0)"));
    skinLabel->hide();

    auto *title = new QLabel(QStringLiteral("Check-In Entries (Booking)"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setFont(makeFont(kVerdana, 14.25));
    placeTwips(title, 120, 120, w - 1000, 420);

    m_cmdExit = new QPushButton(this);
    m_cmdExit->setObjectName(QStringLiteral("cmdExit"));
    m_cmdExit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    m_cmdExit->setToolTip(QStringLiteral("Exit"));
    placeTwips(m_cmdExit, w - 735, 0, 735, 615);
    connect(m_cmdExit, &QPushButton::clicked, this, [this] { guarded([this] { Close(); }); });

    auto *strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("Picture4"));
    strip->setFrameShape(QFrame::HLine);
    placeTwips(strip, 0, 600, w, 95);

    // Creation order is the tab order: Credit To (0), the boxes, the room
    // list after Dep.Time, Update, Add, Exit, the published tariff and the
    // booking number, Close.
    m_cmbCust = new BoundCombo(this);
    m_cmbCust->setObjectName(QStringLiteral("cmbCust"));
    m_cmbCust->setFont(small);
    placeTwips(m_cmbCust, 1320, 1200, 3000, 315);
    makeLabel(this, QStringLiteral("lblCust"), QStringLiteral("Credit To"), 120, 1200, 1150);

    for (const BoxDef &d : kBoxes) {
        // The room list is created just before Persons (index 9), which follows Dep.Time (index
        // 14) in kBoxes, so in the tab order it comes right after Dep.Time.
        if (d.index == 9) {
            m_cmbRoom = new BoundCombo(this);
            m_cmbRoom->setObjectName(QStringLiteral("cmbRoom"));
            m_cmbRoom->setFont(small);
            placeTwips(m_cmbRoom, 1320, 2280, 1900, 315);
            makeLabel(this, QStringLiteral("lblRoom"), QStringLiteral("Room No."), 120, 2280, 1150);
        }
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtFields(%1)").arg(d.index));
        box->setFont(small);
        // Boxes start read-only; SwitchEntryState(false) opens them while a stay is added.
        box->setReadOnly(true);
        if (d.rightAligned)
            box->setAlignment(Qt::AlignRight);
        // Boxes in the right column (left 6240) are 1335 wide. Guest Name, Address, City and
        // Remark are 6255 wide, and the other left-column boxes 1900. Tariff (7) is in the index
        // range but is caught first by the right-column test.
        const int width = d.left >= 6000 ? 1335 : (d.index >= 4 && d.index <= 8 ? 6255 : 1900);
        placeTwips(box, d.left, d.top, width, 285);
        const QString label = QString::fromLatin1(d.label);
        // Only box 0 (CInCode) has no label; it holds the key and stays hidden.
        if (label.isEmpty())
            box->hide();
        else
            makeLabel(this, QStringLiteral("lblLabels(%1)").arg(d.index), label, d.left - 1200, d.top, 1150);
        MakeStayNumberBox(box, d.index, label);
        m_boxes.insert(d.index, box);
        m_columns.insert(d.index, QString::fromLatin1(d.column));
        m_labels.insert(d.index, label);
    }

    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("Picture1"));
    placeTwips(bar, 0, h - 870, w, 870);
    m_cmdUpdate = new QPushButton(QStringLiteral("&Update"), bar);
    m_cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    m_cmdAdd = new QPushButton(QStringLiteral("&Add"), bar);
    m_cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    m_cmdClose = new QPushButton(QStringLiteral("C&lose"), bar);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    for (QPushButton *b : {m_cmdUpdate, m_cmdAdd, m_cmdClose})
        b->setFont(small);
    // Update and Add share one place; SwitchEntryState shows one or the other.
    placeTwips(m_cmdUpdate, 0, 60, 1095, 375);
    placeTwips(m_cmdAdd, 0, 60, 1095, 375);
    placeTwips(m_cmdClose, w - 1095, 60, 1095, 375);
    // Hidden at rest. Add shows it, and a failed booking lookup hides it again.
    m_cmdUpdate->hide();
    connect(m_cmdAdd, &QPushButton::clicked, this, [this] { guarded([this] { Add(); }); });
    connect(m_cmdUpdate, &QPushButton::clicked, this, [this] { guarded([this] { Update(); }); });
    connect(m_cmdClose, &QPushButton::clicked, this, [this] { guarded([this] { Close(); }); });
    m_lblStatus = new QLabel(bar);
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_lblStatus->setFont(small);
    m_lblStatus->setAlignment(Qt::AlignCenter);
    placeTwips(m_lblStatus, 540, 480, w - 1080, 375);

    m_txtTariff = new QLineEdit(this);
    m_txtTariff->setObjectName(QStringLiteral("txtTariff"));
    m_txtTariff->setFont(small);
    m_txtTariff->setReadOnly(true);
    m_txtTariff->setAlignment(Qt::AlignRight);
    placeTwips(m_txtTariff, 3360, 2280, 1200, 285);

    m_txtBookNo = new QLineEdit(this);
    m_txtBookNo->setObjectName(QStringLiteral("txtBookNo"));
    m_txtBookNo->setFont(small);
    m_txtBookNo->setReadOnly(true);
    placeTwips(m_txtBookNo, 1320, 720, 1900, 285);
    makeLabel(this, QStringLiteral("lblBookNo"), QStringLiteral("Booking No."), 120, 720, 1150);
    setTypingLimit(m_txtBookNo, 10);

    // The last tab stops: Update after Remark, then Add, Exit, ..., Close.
    setTabOrder(m_boxes.value(0), m_cmdUpdate);
    setTabOrder(m_cmdUpdate, m_cmdAdd);
    setTabOrder(m_cmdAdd, m_cmdExit);
    setTabOrder(m_cmdExit, m_txtTariff);
    setTabOrder(m_txtTariff, m_txtBookNo);
    setTabOrder(m_txtBookNo, m_cmdClose);
    m_boxes.value(0)->setFocusPolicy(Qt::NoFocus);
    m_txtTariff->setFocusPolicy(Qt::NoFocus);

    // Both lists can be changed only while adding. A room is always required, Credit To only while
    // adding.
    m_cmbRoom->locked = [this] { return !m_adding; };
    m_cmbRoom->required = [this] { return true; };
    m_cmbCust->locked = [this] { return !m_adding; };
    m_cmbCust->required = [this] { return m_adding; };

    // The rules, run in their order by the window itself: a user's change of
    // Persons or Disc. % runs the tariff rule, of Tariff the slab rule.
    auto onEdit = [this](int index, TariffTrigger trigger) {
        // textEdited fires for user typing only, so runTariff's own setText calls do not start the
        // rule again.
        connect(m_boxes.value(index), &QLineEdit::textEdited, this,
                [this, trigger] { guarded([this, trigger] { runTariff(int(trigger)); }); });
    };
    // What the user types or chooses (not what the window fills in).
    for (QLineEdit *box : std::as_const(m_boxes))
        connect(box, &QLineEdit::textEdited, this, [this] { m_typed = true; });
    connect(m_txtBookNo, &QLineEdit::textEdited, this, [this] { m_typed = true; });
    for (BoundCombo *list : {m_cmbRoom, m_cmbCust})
        connect(list, &QComboBox::activated, this, [this] { m_typed = true; });
    onEdit(9, TariffTrigger::Persons);
    onEdit(11, TariffTrigger::Discount);
    onEdit(7, TariffTrigger::Tariff);
    // The lookup runs once focus has left the box. Return alone, which keeps the focus there, does
    // not look up.
    connect(m_txtBookNo, &QLineEdit::editingFinished, this, [this] {
        if (m_adding && !m_txtBookNo->hasFocus())
            guarded([this] { bookingLookup(); });
    });
    connect(m_cmbCust, &BoundCombo::left, this, [this] { guarded([this] { debtorLookup(); }); });
    connect(m_cmbRoom, &BoundCombo::left, this,
            [this] { guarded([this] { runTariff(int(TariffTrigger::RoomChosen)); }); });

    m_keys = new KeyPreview(this);
    // Returning true swallows the key. If the window was destroyed while the key was handled, for
    // example Escape closing it, the key is swallowed as well.
    m_keys->onAnyKey([this](QKeyEvent *event) {
        bool swallow = false;
        QPointer<frmCheckInAdv> self(this);
        guarded([&] { swallow = handleKey(event); });
        return swallow || !self;
    });
}

bool frmCheckInAdv::load()
{
    m_stays = std::make_unique<RecordSet>();
    // Every move of the stays refreshes the "Record:" label.
    connect(m_stays.get(), &RecordSet::moveComplete, this, [this] { showStatusPosition(); });
    Connection *conn = app().gConn.get();
    if (!conn) {
        ShowErrorBox(QStringLiteral("No database is open."));
        return false;
    }
    // Only open stays are read, ordered by key, so the last row holds the highest key, which Add
    // reads.
    if (!m_stays->open(*conn, QStringLiteral("select * from checkin where status is null or status='' "
                                             "Order by cincode "))) {
        ShowErrorBox(m_stays->lastError().description);
        return false;
    }
    QString error;
    if (!m_cmbRoom->fill(*conn, QStringLiteral("Select * from roommast Order by roname"), QStringLiteral("roname"),
                         QStringLiteral("rocode"), &error)
        || !m_cmbCust->fill(*conn, QStringLiteral("select * from customer order by cuname"),
                            QStringLiteral("cuname"), QStringLiteral("cucode"), &error)) {
        ShowErrorBox(error);
        return false;
    }
    // Boxes without a matching column keep no limit. Others take the column's defined size, or
    // 32767 when none is given. Dates get two characters more, so a size of 8 allows 10; numbers
    // allow 20.
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        const int fi = m_stays->fieldIndex(m_columns.value(it.key()));
        if (fi < 0)
            continue;
        const RecordSet::Field &f = m_stays->field(fi);
        int limit = f.definedSize > 0 ? f.definedSize : 32767;
        if (f.type == FieldType::Date)
            limit = f.definedSize + 2;
        else if (isNumericType(f.type))
            limit = 20;
        setTypingLimit(it.value(), limit);
    }
    // The highest-keyed stay is shown at rest; the first activation then starts Add over it.
    if (m_stays->recordCount() > 0)
        m_stays->moveLast();
    showLastStay();
    SwitchEntryState(true);
    StyleForm(this);
    return true;
}

void frmCheckInAdv::unload()
{
    // Runs once, whether from closeEvent or from the destructor.
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (m_stays)
        m_stays->close();
}

void frmCheckInAdv::showLastStay()
{
    // A current row needs an open set that is not empty and a position that is neither before the
    // first nor after the last row; otherwise every box is cleared.
    const bool has = m_stays && m_stays->isOpen() && m_stays->recordCount() > 0 && !m_stays->eof()
                     && !m_stays->bof();
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        it.value()->setText(has ? StayColumnText(*m_stays, m_columns.value(it.key())) : QString());
    }
    m_cmbRoom->setBoundValue(has ? m_stays->value(QStringLiteral("roomno")) : QVariant());
    m_cmbCust->setBoundValue(has ? m_stays->value(QStringLiteral("customer")) : QVariant());
    // The published tariff is filled only by the tariff rule while adding, so at rest it stays
    // empty.
    m_txtTariff->clear();
    showStatusPosition();
}

void frmCheckInAdv::showStatusPosition()
{
    // While adding, the label keeps "Add record".
    if (m_adding || !m_stays || !m_stays->isOpen())
        return;
    const int pos = m_stays->absolutePosition();
    // A position of 0 or below, such as no current row, shows as "Record: 0".
    m_lblStatus->setText(QStringLiteral("Record: %1").arg(pos > 0 ? pos : 0));
}

// At rest: Add shown, Update hidden, Exit enabled and the boxes read-only. While adding, the
// reverse holds.
void frmCheckInAdv::SwitchEntryState(bool atRest)
{
    m_cmdAdd->setVisible(atRest);
    m_cmdUpdate->setVisible(!atRest);
    m_cmdExit->setEnabled(atRest);
    for (QLineEdit *box : std::as_const(m_boxes))
        box->setReadOnly(atRest);
    m_txtBookNo->setReadOnly(atRest);
}

bool frmCheckInAdv::handleKey(QKeyEvent *e)
{
    const int key = e->key();
    // Modifiers are masked to the four keys and compared exactly, so Ctrl+Shift+A is not taken as
    // Ctrl+A.
    const Qt::KeyboardModifiers mods =
        e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool ctrl = mods == Qt::ControlModifier;
    // Ctrl+A, Ctrl+S and Escape are swallowed even when their state makes them do nothing. Ctrl+S
    // saves only while adding; Escape closes only at rest.
    if (ctrl && key == Qt::Key_A) {
        if (!m_adding)
            Add();
        return true;
    }
    if (ctrl && key == Qt::Key_S) {
        if (m_adding)
            Update();
        return true;
    }
    if (key == Qt::Key_Escape) {
        if (!m_adding)
            Close();
        return true;
    }
    // F10 with no modifier opens the calculator; every other key passes on.
    if (key == Qt::Key_F10 && mods == Qt::NoModifier) {
        app().calculator().show(*app().launcher, *app().dialogs);
        return true;
    }
    return false;
}

// ---- activation ----

void frmCheckInAdv::Form_Activate()
{
    // After unload, or with an entry under way, the activation leaves the window as it is.
    if (m_adding || m_unloaded)
        return;
    Add();
    // Add can refuse, for instance when moving to the last stay fails; the booking number is then
    // not taken.
    if (!m_adding)
        return;
    // Tag carries a booking number handed to the window. It is cleared after the lookup so the
    // next activation does not take it up again.
    const QString tag = property("Tag").toString();
    if (tag.isEmpty())
        return;
    m_txtBookNo->setText(tag);
    bookingLookup();
    setProperty("Tag", QString());
}

// Takes up booking `key` as a new check-in and returns whether that booking was found. It returns
// false for an empty number, after unload or when the user keeps the unsaved entry.
bool frmCheckInAdv::showDrilledRow(const QVariant &key)
{
    const QString number = key.toString().trimmed();
    if (m_unloaded || number.isEmpty())
        return false;
    if (m_adding && m_typed) {
        const int answer = app().dialogs->msgBox(QStringLiteral("The check-in being entered is not saved. "
                                                                "Discard it and take up booking %1 ?")
                                                     .arg(number),
                                                 Msg::YesNo | Msg::Question);
        if (answer != Msg::Yes)
            return false;
    }
    // A new check-in of the booking, as at an activation at rest.
    m_adding = false;
    Add();
    if (!m_adding)
        return false;
    m_txtBookNo->setText(number);
    bookingLookup();
    return m_bookingFound;
}

// ---- commands ----

void frmCheckInAdv::Add()
{
    // Starts only at rest and with the stays open.
    if (m_adding || !m_stays || !m_stays->isOpen())
        return;
    // The last open stay's key + 1, a provisional number: the save numbers
    // over every stay.
    qint64 last = 0;
    // With open stays whose highest key is 41, the proposal is 42. It goes in both the hidden key
    // box and Reg. No.
    if (m_stays->recordCount() > 0) {
        if (!m_stays->moveLast()) {
            ShowErrorBox(m_stays->lastError().description);
            return;
        }
        last = m_stays->value(QStringLiteral("CInCode")).toLongLong();
    }
    // A new stay: the typing of an unanswered save is gone.
    m_held.drop(HeldCommit::Write::Save);
    m_adding = true;
    m_bookingFound = false;
    m_bookingCode = 0;
    m_bookingRegNo.clear();
    m_lblStatus->setText(QStringLiteral("Add record"));
    for (QLineEdit *box : std::as_const(m_boxes))
        box->clear();
    m_cmbRoom->setBoundValue(QVariant());
    m_cmbCust->setBoundValue(QVariant());
    m_txtTariff->clear();
    SwitchEntryState(false);
    const QString proposal = QString::number(last + 1);
    m_boxes.value(0)->setText(proposal);
    m_boxes.value(1)->setText(proposal);
    const QDateTime now = app().now();
    // The arrival defaults to the application clock's date and time.
    m_boxes.value(2)->setText(FormatDate(now.date()));
    m_boxes.value(3)->setText(FormatTime(now.time()));
    m_txtBookNo->setFocus();
    // The filled-in defaults do not count as the user's typing.
    m_typed = false;
}

void frmCheckInAdv::Close()
{
    // The close goes through closeChildWindow, and closeEvent then unloads the stays.
    closeChildWindow(this);
}

void frmCheckInAdv::closeEvent(QCloseEvent *e)
{
    unload();
    QWidget::closeEvent(e);
}

// Runs the checks in order, and the first failing one shows its message and moves focus to the box
// at fault. The order is: number boxes, booking found, room, Credit To, persons, guest name,
// tariff, dates, times.
bool frmCheckInAdv::checkEntry()
{
    auto refuse = [this](const QString &text, QWidget *focus) {
        app().dialogs->msgBox(text, Msg::OkOnly);
        if (focus)
            focus->setFocus();
        return false;
    };
    if (!NumberBoxesHoldValues(m_boxes.values()))
        return false;
    if (!m_bookingFound)
        return refuse(kNotFound, m_txtBookNo);
    const QVariant room = m_cmbRoom->boundValue();
    // The room's bound value must be a positive code.
    if (!room.isValid() || room.isNull() || room.toLongLong() <= 0)
        return refuse(QStringLiteral("Select the room."), m_cmbRoom);
    const QVariant cust = m_cmbCust->boundValue();
    if (!cust.isValid() || cust.isNull())
        return refuse(QStringLiteral("Select the party in \"Credit To\"."), m_cmbCust);
    if (Val(m_boxes.value(9)->text()) <= 0)
        return refuse(QStringLiteral("Persons cannot be 0.."), m_boxes.value(9));
    if (m_boxes.value(4)->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Enter the guest's name."), m_boxes.value(4));
    if (!(Val(m_boxes.value(7)->text()) > 0))
        return refuse(CheckInTariff::tariffZeroMessage(), m_boxes.value(7));
    // Dates and times: the arrival is required, the departure may be empty.
    for (int index : {2, 13}) {
        QLineEdit *box = m_boxes.value(index);
        const bool required = index == 2;
        if ((required || !box->text().trimmed().isEmpty()) && !DateFromText(box->text()).isValid())
            return refuse(QStringLiteral("\"%1\" is not a valid date (dd/mm/yyyy).").arg(m_labels.value(index)), box);
    }
    for (int index : {3, 14}) {
        QLineEdit *box = m_boxes.value(index);
        const bool required = index == 3;
        if ((required || !box->text().trimmed().isEmpty()) && !TimeFromText(box->text()).isValid())
            return refuse(QStringLiteral("\"%1\" is not a valid time (hh:mm).").arg(m_labels.value(index)), box);
    }
    return true;
}

bool frmCheckInAdv::Update()
{
    // Only a stay being added can be saved.
    if (!m_adding)
        return false;
    Connection *conn = app().gConn.get();
    if (!conn) {
        ShowErrorBox(QStringLiteral("No database is open."));
        return false;
    }
    // The last Update's commit went unanswered: whether it was saved is
    // looked up first, so the booking is never taken up twice.
    QString warning;
    // Saved shows the stay the unanswered commit wrote, keyed by m_held.key(). Stop refuses the
    // save, and Go goes on to a new write.
    switch (m_held.settle(*conn, HeldCommit::Write::Save, 0, &warning)) {
    case HeldCommit::Next::Saved:
        showSaved(m_held.key(), warning);
        return true;
    case HeldCommit::Next::Stop:
        return false;
    case HeldCommit::Next::Go:
        break;
    }
    if (!checkEntry())
        return false;
    StayValues stay;
    stay.cdate = DateFromText(m_boxes.value(2)->text());
    stay.ctime = TimeFromText(m_boxes.value(3)->text());
    stay.coutdate = DateFromText(m_boxes.value(13)->text());
    stay.couttime = TimeFromText(m_boxes.value(14)->text());
    stay.roomno = m_cmbRoom->boundValue().toLongLong();
    stay.roomName = m_cmbRoom->currentText();
    stay.customer = m_cmbCust->boundValue().toLongLong();
    stay.cname = m_boxes.value(4)->text();
    stay.cadd = m_boxes.value(5)->text();
    stay.ccity = m_boxes.value(6)->text();
    stay.remark = m_boxes.value(8)->text();
    stay.persons = qint64(Val(m_boxes.value(9)->text()));
    stay.disc = Val(m_boxes.value(11)->text());
    stay.rate = Val(m_boxes.value(7)->text());
    stay.lt = Val(m_boxes.value(10)->text());
    stay.eb = Val(m_boxes.value(12)->text());

    StayStore store(*conn);
    // The booking row as read goes with its key, so the store can write the stay against that
    // booking.
    const StoreResult result = store.addStayFromBooking(stay, m_bookingCode, m_booking);
    if (!result.ok) {
        // Nothing was written, or the commit went unanswered: the entry
        // stays as typed.
        m_held.hold(result, HeldCommit::Write::Save);
        ShowErrorBox(result.message);
        // When the booking changed in the meantime, it is read again and laid over the boxes the
        // user left alone.
        if (result.changed)
            lookAtBooking();
        return false;
    }
    showSaved(result.cinCode, result.warning);
    return true;
}

void frmCheckInAdv::showSaved(qint64 cinCode, const QString &warning)
{
    // The add state is left before the requery so the position label is updated again.
    m_adding = false;
    m_bookingFound = false;
    if (!m_stays->requery())
        ShowErrorBox(m_stays->lastError().description);
    // Show the stay just saved.
    for (int pos = m_stays->recordCount(); pos >= 1; --pos) {
        m_stays->setAbsolutePosition(pos);
        if (m_stays->value(QStringLiteral("CInCode")).toLongLong() == cinCode)
            break;
    }
    showLastStay();
    SwitchEntryState(true);
    // Focus goes to Add, since the stay is saved and the window is at rest.
    m_cmdAdd->setFocus();
    if (!warning.isEmpty())
        app().dialogs->msgBox(warning, Msg::OkOnly);
}

// ---- lookups ----

void frmCheckInAdv::bookingLookup()
{
    // Runs only while adding, with a database open.
    if (!m_adding)
        return;
    Connection *conn = app().gConn.get();
    if (!conn)
        return;
    DbError error;
    // Looks for an open booking (status empty or null) whose regno is the typed number, passed as
    // a parameter.
    std::unique_ptr<RecordSet> rs = conn->query(
        QStringLiteral("select * from abook where (abook.status='' or abook.status is null) and abook.regno=?"),
        {m_txtBookNo->text()}, &error);
    if (!rs) {
        ShowErrorBox(error.description);
        return;
    }
    // Without a booking, the save is blocked both by the flag and by the hidden Update button.
    if (rs->recordCount() == 0) {
        m_bookingFound = false;
        app().dialogs->msgBox(kNotFound, Msg::OkOnly);
        m_cmdUpdate->hide();
        return;
    }
    // If several open bookings share the number, the first row read is taken.
    rs->moveFirst();
    m_bookingFound = true;
    // The booking as read is kept for the save and as the base for comparison if it changes later.
    m_booking = RowsAsRead::currentRow(*rs);
    m_bookingCode = rs->value(QStringLiteral("CInCode")).toLongLong();
    m_bookingRegNo = rs->value(QStringLiteral("RegNo")).toString();
    // With no earlier booking to compare, every taken-over box and the party are overwritten and
    // the tariff rule runs.
    showBooking(m_booking, nullptr);
    m_cmdUpdate->show();
    m_cmbCust->setFocus();
    m_typed = false;
}

namespace {

// What the check-in takes over from a booking, as the boxes show it: by box
// index, and the party.
QHash<int, QString> bookingTexts(const RowsAsRead &b)
{
    // Builds the box texts a booking gives: departure date and time, persons (a null count shows
    // "0"), and guest name, address, city and remark.
    const QVariant persons = b.value(QStringLiteral("persons"));
    QHash<int, QString> texts{{13, FormatDate(Connection::toDate(b.value(QStringLiteral("Coutdate"))))},
                              {14, FormatTime(Connection::toTime(b.value(QStringLiteral("CoutTime"))))},
                              {9, persons.isNull() ? QStringLiteral("0") : NumText(persons.toDouble())}};
    const struct {
        int box;
        const char *column;
    } columns[] = {{4, "cname"}, {5, "cadd"}, {6, "ccity"}, {8, "Remark"}};
    for (const auto &c : columns)
        texts.insert(c.box, b.value(QString::fromLatin1(c.column)).toString());
    return texts;
}

}  // namespace

// With `before` null, the booking overwrites the boxes and Credit To. With `before`, a box or the
// party changes only where it still shows what `before` gave, so the user's edits stay. For
// example, if the address was retyped and the booking's persons went from 2 to 3, the address is
// kept, Persons becomes 3 and the tariff rule runs again.
void frmCheckInAdv::showBooking(const RowsAsRead &booking, const RowsAsRead *before)
{
    const QHash<int, QString> fresh = bookingTexts(booking);
    const QHash<int, QString> old = before ? bookingTexts(*before) : QHash<int, QString>();
    const QVariant oldParty = before ? before->value(QStringLiteral("customer")) : QVariant();
    if (!before || BoundCombo::sameValue(m_cmbCust->boundValue(), oldParty))
        m_cmbCust->setBoundValue(booking.value(QStringLiteral("customer")));
    bool persons = false;
    for (auto it = fresh.cbegin(); it != fresh.cend(); ++it) {
        QLineEdit *box = m_boxes.value(it.key());
        if (before && box->text() != old.value(it.key()))
            continue;
        // Only a real change of the Persons text runs the tariff rule again for a refresh.
        persons = persons || (it.key() == 9 && box->text() != it.value());
        box->setText(it.value());
    }
    if (!before || persons)
        runTariff(int(TariffTrigger::Persons));
}

// Reads the booking again by its key. An empty result leaves the window as it is. Otherwise the
// row read becomes the new base, so a later change is compared with it.
void frmCheckInAdv::lookAtBooking()
{
    Connection *conn = app().gConn.get();
    RowsAsRead now;
    DbError e;
    if (!conn
        || !RowsAsRead::readRow(*conn, QStringLiteral("abook"), QStringLiteral("CInCode"), m_bookingCode, &now, &e)) {
        ShowErrorBox(e.description);
        return;
    }
    if (now.isEmpty())
        return;
    showBooking(now, &m_booking);
    m_booking = now;
}

// Acts only while adding and once a debtor with a positive code is chosen.
void frmCheckInAdv::debtorLookup()
{
    if (!m_adding)
        return;
    const QVariant code = m_cmbCust->boundValue();
    if (!code.isValid() || code.isNull() || code.toDouble() <= 0)
        return;
    // The row the user chose, even where two debtors share a name.
    RecordSet *list = m_cmbCust->list();
    const int row = m_cmbCust->currentIndex();
    if (!list || row < 0 || row >= list->recordCount())
        return;
    // The list's rows are in combo order, so the current index picks the row.
    const QVariantList values = list->rows().at(row);
    auto value = [&](const char *name) {
        const int fi = list->fieldIndex(QString::fromLatin1(name));
        return fi >= 0 && fi < values.size() ? values.at(fi) : QVariant();
    };
    // The debtor's discount replaces the typed one, and the tariff rule then reprices with it.
    m_boxes.value(11)->setText(NumText(value("disc").toDouble()));
    // A debtor without an address leaves the booked guest's own.
    TakePartyAddress(m_boxes.value(5), value("addr"));
    TakePartyAddress(m_boxes.value(6), value("addr1"));
    runTariff(int(TariffTrigger::Discount));
}

// ---- tariff ----

void frmCheckInAdv::runTariff(int trigger)
{
    // At rest nothing is priced. Every trigger except Tariff clears the published tariff.
    if (!m_adding) {
        if (trigger != int(TariffTrigger::Tariff))
            m_txtTariff->clear();
        return;
    }
    Connection *conn = app().gConn.get();
    if (!conn)
        return;
    CheckInTariffInput in;
    // The booking rules are given the five box texts and the published tariff as they stand.
    in.rules = CheckInRules::Booking;
    in.state = TariffEntryState::Adding;
    in.boxes.persons = m_boxes.value(9)->text();
    in.boxes.discount = m_boxes.value(11)->text();
    in.boxes.tariff = m_boxes.value(7)->text();
    in.boxes.luxuryTax = m_boxes.value(10)->text();
    in.boxes.extraBed = m_boxes.value(12)->text();
    in.boxes.publishedTariff = m_txtTariff->text();
    const CheckInTariffResult out =
        CheckInTariff::compute(*conn, m_cmbRoom->currentText(), in, TariffTrigger(trigger));
    // The rule's texts; the window's own change signals are the user's only.
    m_boxes.value(9)->setText(out.boxes.persons);
    m_boxes.value(11)->setText(out.boxes.discount);
    m_boxes.value(7)->setText(out.boxes.tariff);
    m_boxes.value(10)->setText(out.boxes.luxuryTax);
    m_boxes.value(12)->setText(out.boxes.extraBed);
    m_txtTariff->setText(out.boxes.publishedTariff);
    // An error and a message can both be shown. A refused room clears the room list, so the save
    // check asks for another.
    if (!out.error.isEmpty())
        ShowErrorBox(out.error);
    if (!out.message.isEmpty())
        app().dialogs->msgBox(out.message, Msg::OkOnly);
    if (out.roomRefused)
        m_cmbRoom->setBoundValue(QVariant());
}
