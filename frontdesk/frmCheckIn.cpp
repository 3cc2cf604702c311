/*
 * Check-in entry window, built by hand: buildUi makes the combos, boxes, departure picker, scan
 * panel and button bar from kBoxes, and routes every button through guarded. mbAddNewFlag and
 * mbEditFlag carry the entry state that SetButtons turns into visible buttons and writable boxes.
 * Add and Carry open a new stay through startNewStay. Edit snapshots the shown values, the party
 * and the row as read. Update reprices, runs checkEntry and collect, then adds or edits through
 * StayStore. A commit that went unanswered is held in m_held and settled before the next Update or
 * Delete. The tariff rules run on user edits, on leaving the room list, in the debtor lookup and
 * in the save; the guest lookups run when the focus leaves Guest Name or City.
 */
#include "frontdesk/frmCheckIn.h"

#include "clock/Clock.h"
#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "desktop/Calculator.h"
#include "dialogs/Dialogs.h"
#include "frontdesk/CheckInSlip.h"
#include "frontdesk/ScanPanel.h"
#include "frontdesk/StayEntry.h"
#include "frontdesk/StayStore.h"
#include "rules/CheckInTariff.h"
#include "shell/AppContext.h"
#include "shell/ChildWindow.h"
#include "shell/ErrorBox.h"
#include "shell/SharedProcs.h"
#include "shell/WindowRegistry.h"
#include "ui/BlankDatePicker.h"
#include "ui/BoundCombo.h"
#include "ui/FocusGuard.h"
#include "ui/KeyPreview.h"
#include "ui/Twips.h"
#include "ui/TypingLimit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace {

// Boxes by their txtFields number.
constexpr int kKey = 0, kRegNo = 1, kArrDate = 2, kArrTime = 3, kGuest = 4, kAddress = 5, kCity = 6,
              kTariff = 7, kRemark = 8, kPersons = 9, kTax = 10, kDisc = 11, kExtraBed = 12, kDepDate = 13,
              kDepTime = 14, kFood = 15, kImage = 16, kReference = 17;

const QString kFont = QStringLiteral("Verdana");
// The fixed window size in twips, converted to pixels by setFixedSize.
const int kWidth = 9555, kHeight = 6690;   // twips
// The button bar runs from here to kHeight, 990 twips tall, and the vertical rule stops here.
const int kBarTop = 5700;

// One bound box: column, label, place (twips), typing limit and whether it
// holds a number (digits and the point only).
struct BoxDef {
    int index;
    const char *column;
    const char *label;   // "" = none
    int left, top, width;
    // Passed to setTypingLimit. For example, City takes at most 20 characters and Image Path 255.
    int limit;
    // A number box is right-aligned, except the hidden key box.
    bool number;
};

// In tab order; the room list comes after "Dep.Time", the debtor list first.
const BoxDef kBoxes[] = {
    {kRegNo, "RegNo", "Reg. No.", 5760, 720, 1335, 10, false},
    {kArrDate, "Cdate", "Arrival Date", 1320, 1080, 1400, 10, false},
    {kArrTime, "CTime", "Arrival Time", 5760, 1080, 1335, 10, false},
    {kDepDate, "Coutdate", "", 2880, 1440, 1200, 10, false},
    {kDepTime, "CoutTime", "Dep.Time", 5760, 1440, 1335, 10, false},
    {kPersons, "persons", "Persons", 1320, 1800, 1400, 4, true},
    {kTariff, "rate", "Tariff", 5760, 1800, 1335, 8, true},
    {kTax, "lt", "L. Tax", 5760, 2160, 1335, 8, true},
    {kDisc, "disc", "Disc. %", 1320, 2520, 900, 8, true},
    {kFood, "fdisc", "Food %", 3240, 2520, 840, 8, true},
    {kExtraBed, "eb", "Extra Bed", 5760, 2520, 1335, 8, true},
    {kReference, "ref", "Reference", 1320, 2880, 4215, 50, false},
    {kGuest, "cname", "Guest Name", 1320, 3240, 4215, 50, false},
    {kAddress, "cadd", "Address", 1320, 3600, 4215, 50, false},
    {kCity, "ccity", "City", 1320, 3960, 4215, 20, false},
    {kRemark, "Remark", "Remark", 1320, 4320, 4215, 50, false},
    {kImage, "PhotoPath", "Image Path", 1320, 4800, 4215, 255, false},
    {kKey, "CInCode", "", 4560, 120, 900, 8, true},
};

// The label sits 30 twips below its box's top, 285 twips tall, 1150 wide unless told otherwise.
QLabel *addLabel(QWidget *parent, const QString &name, const QString &text, int left, int top, int width = 1150)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(makeFont(kFont, 8.25));
    placeTwips(l, left, top + 30, width, 285);
    return l;
}

// Returns null after telling the user, so each caller can simply return.
Connection *company()
{
    Connection *conn = app().gConn.get();
    if (!conn)
        ShowErrorBox(QStringLiteral("No database is open."));
    return conn;
}

// Returns msgBox's answer, which callers compare with Msg::Yes.
int msg(const QString &text, int style = Msg::OkOnly, const QString &title = QString())
{
    return app().dialogs->msgBox(text, style, title);
}

} // namespace

// buildUi must come first: load() fills the combos and shows the current row in boxes made there.
frmCheckIn::frmCheckIn(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCheckIn"));
    setWindowTitle(QStringLiteral("Check-In Entries"));
    useWorkingWindowFrame(this, FirstPlace::TopLeft);
    buildUi();
    load();
}

frmCheckIn::~frmCheckIn()
{
    // unload() sets m_unloaded, so running it here after closeEvent already has does nothing more.
    unload();
}

void frmCheckIn::buildUi()
{
    const QFont small = makeFont(kFont, 8.25);
    setFixedSize(twipsToPixels(kWidth), twipsToPixels(kHeight));

    auto *title = new QLabel(QStringLiteral("Check-In Entries"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setFont(makeFont(kFont, 14.25, true));
    placeTwips(title, 120, 120, 4200, 420);

    auto *exit = new QPushButton(this);
    exit->setObjectName(QStringLiteral("cmdExit"));
    exit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    exit->setToolTip(QStringLiteral("Exit"));
    placeTwips(exit, 7000, 0, 735, 615);
    // Every button is kept by object name. SetButtons, showEvent and the key handling look buttons
    // up by these names.
    m_buttons.insert(exit->objectName(), exit);

    auto *strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("Line1"));
    strip->setFrameShape(QFrame::HLine);
    placeTwips(strip, 0, 600, 7740, 95);
    auto *rule = new QFrame(this);
    rule->setObjectName(QStringLiteral("Line2"));
    rule->setFrameShape(QFrame::VLine);
    placeTwips(rule, 7700, 0, 60, kBarTop);

    // Creation order is the tab order.
    m_cmbCust = new BoundCombo(this);
    m_cmbCust->setObjectName(QStringLiteral("cmbCust"));
    m_cmbCust->setFont(small);
    placeTwips(m_cmbCust, 1320, 720, 3000, 315);
    addLabel(this, QStringLiteral("lblCust"), QStringLiteral("Credit To"), 120, 720);

    for (const BoxDef &d : kBoxes) {
        // The picker and its label are made just before the departure date's box, so the picker
        // comes first in tab order.
        if (d.index == kDepDate) {
            // No departure date shows a blank picker; a date typed into it
            // starts from today.
            m_dtpDate = new BlankDatePicker(this);
            m_dtpDate->setObjectName(QStringLiteral("dtpDate"));
            m_dtpDate->setFont(small);
            m_dtpDate->setCalendarPopup(true);
            m_dtpDate->typingStart = [] { return app().today(); };
            placeTwips(m_dtpDate, 1320, 1440, 1500, 315);
            addLabel(this, QStringLiteral("lblLabels(13)"), QStringLiteral("Dep.Date"), 120, 1440);
        }
        // The room list is made just before the Tariff box, so in tab order it follows Persons.
        if (d.index == kTariff) {
            m_cmbRoom = new BoundCombo(this);
            m_cmbRoom->setObjectName(QStringLiteral("cmbRoom"));
            m_cmbRoom->setFont(small);
            placeTwips(m_cmbRoom, 1320, 2160, 1400, 315);
            addLabel(this, QStringLiteral("lblRoom"), QStringLiteral("Room No."), 120, 2160);
        }
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtFields(%1)").arg(d.index));
        box->setFont(small);
        // Every box starts read-only. SetButtons opens them for typing.
        box->setReadOnly(true);
        if (d.number && d.index != kKey)
            box->setAlignment(Qt::AlignRight);
        // Image Path is 330 twips tall, and every other box is 285.
        placeTwips(box, d.left, d.top, d.width, d.index == kImage ? 330 : 285);
        setTypingLimit(box, d.limit);
        const QString label = QString::fromLatin1(d.label);
        MakeStayNumberBox(box, d.index, label);
        if (!label.isEmpty()) {
            // "Food %" stands between the "Disc. %" box and its own box.
            const int labelLeft = d.left == 1320 ? 120 : d.index == kFood ? d.left - 860 : d.left - 1200;
            addLabel(this, QStringLiteral("lblLabels(%1)").arg(d.index), label, labelLeft, d.top,
                     d.index == kFood ? 800 : 1150);
        }
        m_boxes.insert(d.index, box);
        m_columns.insert(d.index, QString::fromLatin1(d.column));
        // The departure box has no label of its own, since the picker's label names the row, but
        // checkEntry's messages read m_labels, so it gets "Dep.Date".
        m_labels.insert(d.index, label.isEmpty() && d.index == kDepDate ? QStringLiteral("Dep.Date") : label);
        // The filter watches every box for leaving the focus, which eventFilter turns into the
        // guest lookups.
        box->installEventFilter(this);
    }
    // The key box holds CInCode for collect, but is never shown or reached with the keyboard.
    m_boxes.value(kKey)->hide();
    m_boxes.value(kKey)->setFocusPolicy(Qt::NoFocus);

    // A read-only helper next to the room list. runTariff writes it through RunTariffOnBoxes, and
    // showCurrent and the at-rest path of runTariff clear it.
    m_txtTariff = new QLineEdit(this);
    m_txtTariff->setObjectName(QStringLiteral("txtTariff"));
    m_txtTariff->setFont(small);
    m_txtTariff->setReadOnly(true);
    m_txtTariff->setAlignment(Qt::AlignRight);
    m_txtTariff->setFocusPolicy(Qt::NoFocus);
    placeTwips(m_txtTariff, 2880, 2160, 1200, 285);

    // The photo box and the scans, at their places over the window.
    m_scans = new ScanPanel(m_boxes.value(kImage), m_boxes.value(kRegNo), this);

    // The button bar: two rows.
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("picButtons"));
    bar->setFrameShape(QFrame::StyledPanel);
    placeTwips(bar, 0, kBarTop, kWidth, kHeight - kBarTop);
    const struct {
        const char *name, *caption;
        int place;
    } bottom[] = {
        {"cmdAdd", "&Add", 0},        {"cmdUpdate", "&Update", 0},   {"cmdCarry", "&Carry", 1},
        {"cmdCancel", "&Cancel", 1},  {"cmdEdit", "&Edit", 2},       {"cmdDelete", "&Delete", 3},
        {"cmdRefresh", "&Refresh", 4}, {"cmdSearch", "&Search", 5}, {"cmdPrint", "&Print", 6},
        {"cmdClose", "C&lose", 7},
    };
    for (const auto &b : bottom) {
        auto *button = new QPushButton(QString::fromLatin1(b.caption), bar);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setFont(small);
        // Slots are 1170 twips apart. Add/Update share slot 0 and Carry/Cancel slot 1, and
        // SetButtons shows only one of each pair at a time.
        placeTwips(button, 60 + b.place * 1170, 60, 1095, 375);
        m_buttons.insert(button->objectName(), button);
    }
    const struct {
        const char *name;
        QStyle::StandardPixmap icon;
        int left;
    } moves[] = {
        {"cmdFirst", QStyle::SP_MediaSkipBackward, 60},
        {"cmdPrevious", QStyle::SP_MediaSeekBackward, 420},
        {"cmdNext", QStyle::SP_MediaSeekForward, kWidth - 780},
        {"cmdLast", QStyle::SP_MediaSkipForward, kWidth - 420},
    };
    for (const auto &m : moves) {
        auto *button = new QPushButton(bar);
        button->setObjectName(QString::fromLatin1(m.name));
        button->setIcon(style()->standardIcon(m.icon));
        placeTwips(button, m.left, 480, 345, 345);
        m_buttons.insert(button->objectName(), button);
    }
    m_lblStatus = new QLabel(bar);
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_lblStatus->setFont(small);
    m_lblStatus->setAlignment(Qt::AlignCenter);
    placeTwips(m_lblStatus, 840, 480, kWidth - 1680, 345);

    // Each button's handler. Update is wired on its own below, because it returns bool and cannot
    // be stored as a void member.
    const QHash<QString, void (frmCheckIn::*)()> actions = {
        {QStringLiteral("cmdAdd"), &frmCheckIn::Add},        {QStringLiteral("cmdCarry"), &frmCheckIn::Carry},
        {QStringLiteral("cmdEdit"), &frmCheckIn::Edit},      {QStringLiteral("cmdCancel"), &frmCheckIn::Cancel},
        {QStringLiteral("cmdDelete"), &frmCheckIn::Delete},  {QStringLiteral("cmdRefresh"), &frmCheckIn::Refresh},
        {QStringLiteral("cmdSearch"), &frmCheckIn::Search},  {QStringLiteral("cmdClose"), &frmCheckIn::Close},
        {QStringLiteral("cmdExit"), &frmCheckIn::Close},     {QStringLiteral("cmdFirst"), &frmCheckIn::First},
        {QStringLiteral("cmdPrevious"), &frmCheckIn::Previous}, {QStringLiteral("cmdNext"), &frmCheckIn::Next},
        {QStringLiteral("cmdLast"), &frmCheckIn::Last},      {QStringLiteral("cmdPrint"), &frmCheckIn::printSlip},
    };
    for (auto it = actions.cbegin(); it != actions.cend(); ++it) {
        const auto action = it.value();
        connect(m_buttons.value(it.key()), &QPushButton::clicked, this,
                [this, action] { guarded([this, action] { (this->*action)(); }); });
    }
    connect(m_buttons.value(QStringLiteral("cmdUpdate")), &QPushButton::clicked, this,
            [this] { guarded([this] { Update(); }); });

    // Lists: locked at rest; the room list holds the focus while empty in
    // every state, "Credit To" only while adding or editing.
    m_cmbRoom->locked = [this] { return atRest(); };
    m_cmbRoom->required = [] { return true; };
    m_cmbCust->locked = [this] { return atRest(); };
    m_cmbCust->required = [this] { return !atRest(); };
    // Leaving Credit To fills the discounts and address from the chosen party. Leaving the room
    // list prices the room.
    connect(m_cmbCust, &BoundCombo::left, this, [this] { guarded([this] { debtorLookup(); }); });
    connect(m_cmbRoom, &BoundCombo::left, this,
            [this] { guarded([this] { runTariff(int(TariffTrigger::RoomChosen)); }); });

    // The tariff rules run for the user's own changes, in the rules' order;
    // what the window writes itself never runs them again.
    const struct {
        int box;
        TariffTrigger trigger;
    } triggers[] = {{kPersons, TariffTrigger::Persons}, {kDisc, TariffTrigger::Discount}, {kTariff, TariffTrigger::Tariff}};
    for (const auto &t : triggers) {
        const int trigger = int(t.trigger);
        // QLineEdit emits textEdited only for the user's typing, not for setText, which keeps the
        // rules from re-running on what they or the window write.
        connect(m_boxes.value(t.box), &QLineEdit::textEdited, this,
                [this, trigger] { guarded([this, trigger] { runTariff(trigger); }); });
    }
    // textChanged also fires on setText, so Reference follows the discount that debtorLookup or
    // the rules write.
    connect(m_boxes.value(kDisc), &QLineEdit::textChanged, this, [this] { updateReference(); });

    // The picker and the departure date's text show the same column.
    connect(m_dtpDate, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        // m_syncingDate stops the two connections from feeding each other. At rest the picker does
        // not write into the box.
        if (m_syncingDate || atRest())
            return;
        m_syncingDate = true;
        // A blank picker clears the departure date's text.
        m_boxes.value(kDepDate)->setText(m_dtpDate->isBlank() ? QString() : FormatDate(d));
        m_syncingDate = false;
    });
    connect(m_boxes.value(kDepDate), &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_syncingDate)
            return;
        const QDate d = DateFromText(text);
        // Half-typed text such as "12/0" is neither a date nor empty, so the picker keeps its last
        // value until the text reads as a date.
        if (!d.isValid() && !text.trimmed().isEmpty())
            return;
        m_syncingDate = true;
        if (d.isValid())
            m_dtpDate->setDate(d);
        else
            m_dtpDate->setBlank();
        m_syncingDate = false;
    });

    m_keys = new KeyPreview(this);
    m_keys->onAnyKey([this](QKeyEvent *event) {
        bool swallow = false;
        QPointer<frmCheckIn> self(this);
        // The handler can close the window, for example Escape at rest runs Close. The QPointer
        // tells whether this still exists.
        guarded([&] { swallow = handleKey(event); });
        // Swallowing the key once the window is gone keeps it from being delivered further.
        return swallow || !self;
    });

    // "Persons" at 0 and an empty "Guest Name" keep the focus (made after the
    // key preview, so that Enter is held before it moves the focus).
    for (int index : {kPersons, kGuest}) {
        QLineEdit *box = m_boxes.value(index);
        // The guard lets a box go once the window is unloaded or the box is no longer held, so an
        // empty Guest Name keeps the focus only while typing.
        FocusGuard::hold(box, [this, box] { return m_unloaded || !isHeld(box); });
    }
}

bool frmCheckIn::load()
{
    // Button rights are applied before SetButtons, which sets visibility and enabling over them.
    ApplyButtonRights(this);
    adoPrimaryRS = std::make_unique<RecordSet>();
    // Every move of the recordset refreshes the "Record: n" status.
    connect(adoPrimaryRS.get(), &RecordSet::moveComplete, this, [this] { showStatusPosition(); });
    // The window is put at rest before any database work, so a failed open still leaves a usable
    // browse state.
    SetButtons(true);
    Connection *conn = company();
    if (!conn)
        return false;
    if (!OpenStayRows(*conn, *adoPrimaryRS, m_cmbRoom, m_cmbCust))
        return false;
    // The window opens on the last row, and an empty set shows blank boxes.
    if (adoPrimaryRS->recordCount() > 0)
        adoPrimaryRS->moveLast();
    showCurrent();
    StyleForm(this);
    return true;
}

void frmCheckIn::unload()
{
    // Both the destructor and closeEvent call this, and only the first call does the work.
    if (m_unloaded)
        return;
    m_unloaded = true;
    // The scans stay on disk; a composite never saved goes.
    m_scans->discard();
    if (adoPrimaryRS)
        adoPrimaryRS->close();
    // Both flags are cleared, so a FocusGuard or filter event arriving after the close finds the
    // window at rest.
    mbAddNewFlag = false;
    mbEditFlag = false;
    QApplication::restoreOverrideCursor();
}

// ---- states ----

void frmCheckIn::SetButtons(bool browse)
{
    // At rest, Update and Cancel hide and the browse commands show, and while typing it is the
    // other way round. Each pair shares a slot on the bar.
    for (const char *name : {"cmdAdd", "cmdCarry", "cmdEdit", "cmdDelete", "cmdRefresh", "cmdSearch", "cmdPrint",
                             "cmdClose"})
        m_buttons.value(QString::fromLatin1(name))->setVisible(browse);
    m_buttons.value(QStringLiteral("cmdUpdate"))->setVisible(!browse);
    m_buttons.value(QStringLiteral("cmdCancel"))->setVisible(!browse);
    // The scan panel is told whether a new stay, an edit or nothing is being entered.
    m_scans->setStay(mbAddNewFlag ? ScanPanel::Stay::Adding
                     : mbEditFlag ? ScanPanel::Stay::Editing
                                  : ScanPanel::Stay::None);
    // Exit and the moves stay visible but disabled while typing, so the user cannot leave the row
    // unsaved.
    for (const char *name : {"cmdExit", "cmdFirst", "cmdPrevious", "cmdNext", "cmdLast"})
        m_buttons.value(QString::fromLatin1(name))->setEnabled(browse);
    m_dtpDate->setEnabled(!browse);
    // At rest every box is read-only, and while typing every box is writable except the overrides
    // below.
    for (QLineEdit *box : std::as_const(m_boxes))
        box->setReadOnly(browse);
    // "Reg. No." is the key's number once a stay is stored: fixed while
    // editing, so other windows keep finding the stay by it.
    if (mbEditFlag)
        m_boxes.value(kRegNo)->setReadOnly(true);
    // Only a super user types the amounts the rules compute.
    if (!IsSuperUser()) {
        for (int index : {kTariff, kTax, kExtraBed})
            m_boxes.value(index)->setReadOnly(true);
    }
    // Cancel only drops a new stay. While editing it is disabled, and Escape is swallowed without
    // effect.
    m_buttons.value(QStringLiteral("cmdCancel"))->setEnabled(!mbEditFlag);
    updateReference();
}

bool frmCheckIn::hasCurrent() const
{
    // Open, non-empty and on a row; either end position counts as no current row.
    return adoPrimaryRS && adoPrimaryRS->isOpen() && adoPrimaryRS->recordCount() > 0 && !adoPrimaryRS->bof()
           && !adoPrimaryRS->eof();
}

qint64 frmCheckIn::shownKey() const
{
    // 0 when no stay is shown, and Delete and printSlip check hasCurrent first.
    return hasCurrent() ? adoPrimaryRS->value(QStringLiteral("CInCode")).toLongLong() : 0;
}

void frmCheckIn::showCurrent()
{
    const bool has = hasCurrent();
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        it.value()->setText(has ? StayColumnText(*adoPrimaryRS, m_columns.value(it.key())) : QString());
    // The combos are set by stored code; a code not in the list leaves them without a chosen row.
    m_cmbRoom->setBoundValue(has ? adoPrimaryRS->value(QStringLiteral("roomno")) : QVariant());
    m_cmbCust->setBoundValue(has ? adoPrimaryRS->value(QStringLiteral("customer")) : QVariant());
    m_txtTariff->clear();
    showStatusPosition();
}

void frmCheckIn::showStatusPosition()
{
    // While typing, the status keeps "Add record" or "Edit record" instead of the position.
    if (!atRest() || !adoPrimaryRS || !adoPrimaryRS->isOpen())
        return;
    const int pos = adoPrimaryRS->absolutePosition();
    // absolutePosition below 1 (no row) shows as "Record: 0".
    m_lblStatus->setText(QStringLiteral("Record: %1").arg(pos > 0 ? pos : 0));
}

void frmCheckIn::returnTo(int bookmark)
{
    if (!adoPrimaryRS || !adoPrimaryRS->isOpen())
        return;
    // A zero bookmark, or one that no longer resolves after a requery, falls back to the first
    // row.
    if (bookmark <= 0 || !adoPrimaryRS->setBookmark(bookmark))
        adoPrimaryRS->moveFirst();
    showCurrent();
}

void frmCheckIn::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show sets the focus, so later shows, for example after a restore, leave it
    // alone.
    if (m_activated)
        return;
    m_activated = true;
    QPushButton *update = m_buttons.value(QStringLiteral("cmdUpdate"));
    QPushButton *add = m_buttons.value(QStringLiteral("cmdAdd"));
    // Update is visible only while typing, and then Guest Name takes the focus.
    if (!update->isHidden())
        m_boxes.value(kGuest)->setFocus();
    // At rest Add takes the focus, unless rights disabled it.
    if (!add->isHidden() && add->isEnabled())
        add->setFocus();
}

// ---- keys and focus ----

bool frmCheckIn::isHeld(const QWidget *box) const
{
    // At rest no box is held, so the focus moves freely.
    if (atRest())
        return false;
    if (box == m_boxes.value(kPersons))
        return Val(m_boxes.value(kPersons)->text()) == 0;
    if (box == m_boxes.value(kGuest))
        return m_boxes.value(kGuest)->text().isEmpty();
    return false;
}

bool frmCheckIn::handleKey(QKeyEvent *e)
{
    const int key = e->key();
    // Only Ctrl, Shift, Alt and Meta count, so keypad and other flags do not change which keys
    // match.
    const Qt::KeyboardModifiers mods =
        e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool ctrl = mods == Qt::ControlModifier;

    // Only a plain F10 opens the calculator, in every state, and the key is consumed.
    if (key == Qt::Key_F10 && mods == Qt::NoModifier) {
        app().calculator().show(*app().launcher, *app().dialogs);
        return true;
    }
    if (!atRest()) {
        // Escape while typing cancels only when Cancel is enabled, that is while adding. It is
        // always swallowed, so it never closes the window mid-entry.
        if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
            if (m_buttons.value(QStringLiteral("cmdCancel"))->isEnabled())
                Cancel();
            return true;
        }
        // Ctrl+S saves in either typing state.
        if (ctrl && key == Qt::Key_S) {
            Update();
            return true;
        }
        // Other keys go to the focused box while typing.
        return false;
    }

    // At rest.
    if (ctrl && key == Qt::Key_A) {
        QPushButton *add = m_buttons.value(QStringLiteral("cmdAdd"));
        if (add->isEnabled())
            Add();
        return true;
    }
    // Plain or Ctrl only. Home and Ctrl+Home both go first; Up goes back one and Ctrl+Up goes
    // first, and likewise Down and Ctrl+Down.
    const bool ctrlOrPlain = ctrl || mods == Qt::NoModifier;
    switch (key) {
    case Qt::Key_Escape:
        if (mods != Qt::NoModifier)
            return false;
        Close();
        return true;
    case Qt::Key_Home:
        if (!ctrlOrPlain)
            return false;
        First();
        return true;
    case Qt::Key_End:
        if (!ctrlOrPlain)
            return false;
        Last();
        return true;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        if (!ctrlOrPlain)
            return false;
        ctrl ? First() : Previous();
        return true;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        if (!ctrlOrPlain)
            return false;
        ctrl ? Last() : Next();
        return true;
    default:
        break;
    }
    return false;
}

bool frmCheckIn::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        auto *box = qobject_cast<QLineEdit *>(watched);
        // FocusGuard decides whether the focus is really leaving the box.
        const bool leaving = FocusGuard::isLeaving(static_cast<QFocusEvent *>(event));
        // A held box gets the focus back through its FocusGuard.
        if (box && leaving && !atRest() && !m_unloaded && !isHeld(box)) {
            if (box == m_boxes.value(kGuest)) {
                guarded([this] { guestLookup(); });
            } else if (box == m_boxes.value(kCity)) {
                guarded([this] { quietGuestAddition(); });
            }
        }
    }
    // The event is never consumed, so the box still loses its focus normally.
    return QWidget::eventFilter(watched, event);
}

// ---- commands ----

void frmCheckIn::startNewStay(qint64 proposal)
{
    // The stay shown is remembered so that Cancel can return to it.
    mvBookMark = hasCurrent() ? adoPrimaryRS->bookmark() : 0;
    mbAddNewFlag = true;
    mbEditFlag = false;
    // Everything typed or shown for the last stay is cleared, including the photo.
    for (QLineEdit *box : std::as_const(m_boxes))
        box->clear();
    m_cmbRoom->setBoundValue(QVariant());
    m_cmbCust->setBoundValue(QVariant());
    m_txtTariff->clear();
    m_scans->clearPhoto();
    m_lblStatus->setText(QStringLiteral("Add record"));
    SetButtons(false);
    const QString number = QString::number(proposal);
    // The proposed number goes into both the key and Reg. No. The departure date and time stay
    // empty.
    m_boxes.value(kKey)->setText(number);
    m_boxes.value(kRegNo)->setText(number);
    const QDateTime now = app().now();
    m_boxes.value(kArrDate)->setText(FormatDate(now.date()));
    m_boxes.value(kArrTime)->setText(FormatTime(now.time()));
}

void frmCheckIn::Add()
{
    if (!atRest() || !adoPrimaryRS || !adoPrimaryRS->isOpen())
        return;
    Connection *conn = company();
    if (!conn)
        return;
    qint64 proposal = 0;
    QString error;
    // StayStore proposes the number, and a failure leaves the window at rest.
    if (!StayStore(*conn).proposeStayNumber(&proposal, &error)) {
        ShowErrorBox(error);
        return;
    }
    startNewStay(proposal);
    // Entry starts at Credit To, the first box in tab order.
    m_cmbCust->setFocus();
}

void frmCheckIn::Carry()
{
    if (!atRest() || !adoPrimaryRS || !adoPrimaryRS->isOpen())
        return;
    // What the next room of the same party and guest takes over.
    const QVariant party = m_cmbCust->boundValue();
    QHash<int, QString> carried;
    for (int index : {kDepDate, kDepTime, kGuest, kAddress, kCity, kRemark, kFood})
        carried.insert(index, m_boxes.value(index)->text());
    const int shown = hasCurrent() ? adoPrimaryRS->bookmark() : 0;
    qint64 base = 0;
    if (adoPrimaryRS->recordCount() > 0) {
        // The base is the last row's CInCode. For example, if it is 41 the carried stay is
        // proposed as 42, and an empty set proposes 1.
        if (!adoPrimaryRS->moveLast()) {
            ShowErrorBox(adoPrimaryRS->lastError().description);
            return;
        }
        base = adoPrimaryRS->value(QStringLiteral("CInCode")).toLongLong();
        // Returns to the stay shown before reading the last row.
        adoPrimaryRS->setBookmark(shown);
    }
    startNewStay(base + 1);
    // Set again after startNewStay, so Cancel returns to the stay the user was looking at.
    mvBookMark = shown;
    m_cmbCust->setBoundValue(party);
    // Carried values are written after the clear. The arrival date and time stay at now, as
    // startNewStay set them.
    for (auto it = carried.cbegin(); it != carried.cend(); ++it)
        m_boxes.value(it.key())->setText(it.value());
    m_cmbCust->setFocus();
}

void frmCheckIn::Edit()
{
    if (!atRest())
        return;
    if (!hasCurrent()) {
        ShowErrorBox(QStringLiteral("No stay is shown to edit."));
        return;
    }
    // Both the room the stay leaves on a move (miOldRoom) and the room last priced (m_pricedRoom)
    // start as the stored room.
    miOldRoom = m_cmbRoom->boundValue().toLongLong();
    m_pricedRoom = miOldRoom;
    // The stay as shown: what the user leaves alone is written back as read.
    m_editShown.clear();
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        m_editShown.insert(it.key(), it.value()->text());
    m_editParty = m_cmbCust->boundValue();
    // The row as read goes to editStay with the save.
    m_asRead = RowsAsRead::currentRow(*adoPrimaryRS);
    mbEditFlag = true;
    m_lblStatus->setText(QStringLiteral("Edit record"));
    SetButtons(false);
    m_cmbCust->setFocus();
}

void frmCheckIn::Cancel()
{
    // Only a new stay is dropped here; discardTyping handles an edit.
    if (!mbAddNewFlag)
        return;
    // Any unanswered save is forgotten, so the next Update starts a fresh write instead of
    // settling the old one.
    m_held.drop(HeldCommit::Write::Save);
    mbEditFlag = false;
    mbAddNewFlag = false;
    SetButtons(true);
    returnTo(mvBookMark);
    // The scans stay on disk; a composite never saved goes.
    m_scans->discard();
}

void frmCheckIn::discardTyping()
{
    if (mbAddNewFlag) {
        // A new stay goes through Cancel, which also returns to the remembered stay.
        Cancel();
        return;
    }
    if (!mbEditFlag)
        return;
    // The window's Cancel leaves an edit alone; the stay shown is read again.
    m_held.drop(HeldCommit::Write::Save);
    mbEditFlag = false;
    SetButtons(true);
    // The edit is dropped by showing the current row again; the recordset did not move.
    showCurrent();
}

void frmCheckIn::Delete()
{
    if (!atRest() || !hasCurrent())
        return;
    if (ConfirmDelete() != Msg::Yes)
        return;
    Connection *conn = company();
    if (!conn)
        return;
    // The position is taken before deleting, so showDeleted can show the stay that moves into it.
    const int position = adoPrimaryRS->absolutePosition();
    const qint64 key = shownKey();
    // The last Delete's commit went unanswered: whether it was done is
    // looked up first.
    QString warning;
    // Saved means the earlier delete did go through and only the display is brought up to date.
    // Stop ends the command, and Go deletes.
    switch (m_held.settle(*conn, HeldCommit::Write::Delete, key, &warning)) {
    case HeldCommit::Next::Saved:
        showDeleted(position, warning);
        return;
    case HeldCommit::Next::Stop:
        return;
    case HeldCommit::Next::Go:
        break;
    }
    const StoreResult result = StayStore(*conn).deleteStay(key, RowsAsRead::currentRow(*adoPrimaryRS),
                                                           m_cmbRoom->currentText(), m_boxes.value(kGuest)->text());
    if (!result.ok) {
        m_held.hold(result, HeldCommit::Write::Delete);
        ShowErrorBox(result.message);
        // When the stored stay changed underneath, lookAtChange re-reads it for the user to see.
        if (result.changed)
            lookAtChange();
        return;
    }
    showDeleted(position, result.warning);
}

void frmCheckIn::showDeleted(int position, const QString &warning)
{
    if (!adoPrimaryRS->requery())
        ShowErrorBox(adoPrimaryRS->lastError().description);
    // The next stay, or the last when the deleted one was the last.
    if (adoPrimaryRS->recordCount() > 0 && !adoPrimaryRS->setAbsolutePosition(position))
        adoPrimaryRS->moveLast();
    showCurrent();
    if (!warning.isEmpty())
        ShowErrorBox(warning);
}

void frmCheckIn::Refresh()
{
    if (!atRest() || !adoPrimaryRS || !adoPrimaryRS->isOpen())
        return;
    // A failed requery is reported, and the rows already held are still shown.
    if (!adoPrimaryRS->requery())
        ShowErrorBox(adoPrimaryRS->lastError().description);
    showCurrent();
}

void frmCheckIn::Search()
{
    if (!atRest() || !adoPrimaryRS || !adoPrimaryRS->isOpen())
        return;
    // The stay shown is remembered, so a failed search can return to it.
    const int shown = hasCurrent() ? adoPrimaryRS->bookmark() : 0;
    const QString answer = app().dialogs->inputBox(QStringLiteral("Register No. to Search ?"));
    // An empty answer, including a dismissed box, ends the search with no message.
    if (answer.isEmpty())
        return;
    QString quoted = answer;
    // Quotes are doubled so the answer stays one value in the filter: O'Neil becomes
    // regno='O''Neil'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    bool found = false;
    if (adoPrimaryRS->recordCount() > 0) {
        // The search starts from the first row, so it finds the first match whatever row is shown.
        adoPrimaryRS->moveFirst();
        found = adoPrimaryRS->find(QStringLiteral("regno='") + quoted + QLatin1Char('\''));
        if (!found && adoPrimaryRS->lastError().isError())
            ShowErrorBox(adoPrimaryRS->lastError().description);
    }
    if (found) {
        showCurrent();
        return;
    }
    // On a miss the stay shown before is restored, or the set stays wherever find left it when
    // there was none.
    if (shown > 0)
        adoPrimaryRS->setBookmark(shown);
    showCurrent();
    msg(QStringLiteral("Could not find slip"));
}

void frmCheckIn::First()
{
    if (!atRest() || !adoPrimaryRS || !adoPrimaryRS->isOpen())
        return;
    adoPrimaryRS->moveFirst();
    showCurrent();
}

void frmCheckIn::Last()
{
    if (!atRest() || !adoPrimaryRS || !adoPrimaryRS->isOpen())
        return;
    adoPrimaryRS->moveLast();
    showCurrent();
}

void frmCheckIn::Next()
{
    step(true);
}

void frmCheckIn::Previous()
{
    step(false);
}

void frmCheckIn::step(bool forward)
{
    if (!atRest() || !adoPrimaryRS || !adoPrimaryRS->isOpen())
        return;
    // Past either end: a beep, and the stay at that end.
    const bool pastEnd = forward ? adoPrimaryRS->eof() : adoPrimaryRS->bof();
    // A move is made only when not already past the end in that direction.
    if (!pastEnd)
        forward ? adoPrimaryRS->moveNext() : adoPrimaryRS->movePrevious();
    // Stepping off either end beeps and shows the end stay. For example, Next on the last row
    // reaches eof, beeps and moves back to the last. An empty set never beeps.
    if ((forward ? adoPrimaryRS->eof() : adoPrimaryRS->bof()) && adoPrimaryRS->recordCount() > 0) {
        QApplication::beep();
        forward ? adoPrimaryRS->moveLast() : adoPrimaryRS->moveFirst();
    }
    showCurrent();
}

void frmCheckIn::Close()
{
    // closeChildWindow leads to closeEvent, which unloads.
    closeChildWindow(this);
}

void frmCheckIn::closeEvent(QCloseEvent *event)
{
    unload();
    QWidget::closeEvent(event);
}

void frmCheckIn::printSlip()
{
    if (!atRest() || !hasCurrent())
        return;
    // The slip is printed for the stay's CInCode, only when a stay is shown at rest.
    PrintCheckInSlip(shownKey());
}

// ---- the save ----

bool frmCheckIn::checkEntry(bool personsReported)
{
    // An empty text moves the focus without a message, as for an empty room list, where the focus
    // rules have already held the user.
    auto refuse = [](const QString &text, QWidget *focus, int style = Msg::OkOnly) {
        if (!text.isEmpty())
            msg(text, style);
        if (focus)
            focus->setFocus();
        return false;
    };
    // Each number the save writes is one of its box's kind.
    QList<QLineEdit *> numbers;
    // A box left as stored while editing is not re-checked, so a value read from the stay is
    // written back as it is.
    for (const BoxDef &d : kBoxes)
        if (!keptAsStored(d.index))
            numbers << m_boxes.value(d.index);
    if (!NumberBoxesHoldValues(numbers))
        return false;
    // What the focus rules hold the user to, and values their columns take.
    const QVariant room = m_cmbRoom->boundValue();
    if (!room.isValid() || room.isNull() || m_cmbRoom->currentIndex() < 0)
        return refuse(QString(), m_cmbRoom);
    if (Val(m_boxes.value(kPersons)->text()) <= 0)
        return refuse(personsReported ? QString() : CheckInTariff::personsZeroMessage(), m_boxes.value(kPersons));
    if (m_boxes.value(kGuest)->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Guest Name cannot be empty.."), m_boxes.value(kGuest));
    const QVariant party = m_cmbCust->boundValue();
    if (!party.isValid() || party.isNull() || m_cmbCust->currentIndex() < 0)
        return refuse(QStringLiteral("Credit To cannot be empty.."), m_cmbCust);
    const struct {
        int box;
        bool date, required;
    } moments[] = {{kArrDate, true, true}, {kArrTime, false, false}, {kDepDate, true, false}, {kDepTime, false, false}};
    for (const auto &m : moments) {
        QLineEdit *box = m_boxes.value(m.box);
        const QString text = box->text().trimmed();
        if (!m.required && text.isEmpty())
            continue;
        const bool valid = m.date ? DateFromText(text).isValid() : TimeFromText(text).isValid();
        if (!valid)
            return refuse(QStringLiteral("\"%1\" is not a valid %2.")
                              .arg(m_labels.value(m.box), m.date ? QStringLiteral("date (dd/mm/yyyy)")
                                                                 : QStringLiteral("time (hh:mm)")),
                          box);
    }
    const QString disc = m_boxes.value(kDisc)->text();
    // With the refError option, a discount above zero needs a reference. For example, Disc "10"
    // with an empty Reference is refused, while "0" passes.
    if (app().options.refError && m_boxes.value(kReference)->text().isEmpty() && !disc.isEmpty()
        && Val(disc) > 0)
        return refuse(QStringLiteral("Please Entry Reference Name To Continue..."), m_boxes.value(kReference),
                      Msg::Critical);
    // Scans still waiting to be selected stop the save.
    if (m_scans->mlScanCount > 0)
        return refuse(QStringLiteral("Please Select all Scan Images/Document to Update!"), nullptr, Msg::Information);
    // A tariff below 1 is refused, for example 0 or 0.5.
    if (Val(m_boxes.value(kTariff)->text()) < 1)
        return refuse(CheckInTariff::tariffZeroMessage(), m_boxes.value(kTariff), Msg::Critical);
    return true;
}

bool frmCheckIn::pricingChanged() const
{
    // The room is compared by code with the one the stay was read in, and persons and discount by
    // text with the edit snapshot.
    if (m_cmbRoom->boundValue().toLongLong() != miOldRoom)
        return true;
    for (int index : {kPersons, kDisc})
        if (m_boxes.value(index)->text() != m_editShown.value(index))
            return true;
    return false;
}

bool frmCheckIn::keptAsStored(int index) const
{
    // True only while editing a shown stay whose box still reads as it did when Edit began.
    return mbEditFlag && hasCurrent() && m_editShown.contains(index)
           && m_boxes.value(index)->text() == m_editShown.value(index);
}

double frmCheckIn::numberIn(int index) const
{
    // A number the user left alone while editing is the stored value itself,
    // not its text read back.
    if (keptAsStored(index))
        return adoPrimaryRS->value(m_columns.value(index)).toDouble();
    return Val(m_boxes.value(index)->text());
}

QTime frmCheckIn::timeIn(int index) const
{
    // A time the user left alone while editing is the stored time itself:
    // the box shows hours and minutes, the stay may hold seconds too.
    if (keptAsStored(index)) {
        const QVariant stored = adoPrimaryRS->value(m_columns.value(index));
        if (!stored.isNull())
            return Connection::toTime(stored);
    }
    return TimeFromText(m_boxes.value(index)->text());
}

void frmCheckIn::collect(StayValues *stay) const
{
    auto text = [this](int index) { return m_boxes.value(index)->text(); };
    // The key comes from the hidden key box, which startNewStay or the shown row filled.
    stay->cinCode = qint64(Val(text(kKey)));
    stay->regNo = text(kRegNo).trimmed();
    stay->cdate = DateFromText(text(kArrDate));
    stay->ctime = timeIn(kArrTime);
    stay->coutdate = DateFromText(text(kDepDate));
    stay->couttime = timeIn(kDepTime);
    stay->roomno = m_cmbRoom->boundValue().toLongLong();
    // The room's name is carried along with its code.
    stay->roomName = m_cmbRoom->currentText();
    stay->customer = m_cmbCust->boundValue().toLongLong();
    stay->cname = text(kGuest);
    stay->cadd = text(kAddress);
    stay->ccity = text(kCity);
    stay->persons = qint64(numberIn(kPersons));
    stay->rate = numberIn(kTariff);
    stay->lt = numberIn(kTax);
    stay->eb = numberIn(kExtraBed);
    stay->disc = numberIn(kDisc);
    stay->fdisc = numberIn(kFood);
    stay->ref = text(kReference);
    stay->remark = text(kRemark);
    stay->photoPath = text(kImage);
    // The composite "Select All" made for this new stay, when "Image Path"
    // still names it, is moved to the stay's final number by the save.
    if (mbAddNewFlag && !m_scans->newComposite().isEmpty() && stay->photoPath == m_scans->newComposite()) {
        stay->newComposite = m_scans->newComposite();
        stay->photoStem = m_scans->newCompositeStem();
    }
}

bool frmCheckIn::Update()
{
    if (atRest())
        return false;
    Connection *conn = company();
    if (!conn)
        return false;
    // The last Update's commit went unanswered: whether it was saved is
    // looked up first, so the stay is never saved twice.
    QString warning;
    // Saved means the earlier commit did go through, so the stay is shown under the key held from
    // it and nothing is written again.
    switch (m_held.settle(*conn, HeldCommit::Write::Save, 0, &warning)) {
    case HeldCommit::Next::Saved:
        showSaved(m_held.key(), warning);
        return true;
    case HeldCommit::Next::Stop:
        return false;
    case HeldCommit::Next::Go:
        break;
    }
    // The amounts afresh from the room, the persons and the discount; an
    // edit that changes none of them keeps the stay's agreed price.
    bool personsReported = false;
    // The rules run before checkEntry, so the checks see the amounts the save writes.
    runTariff(int(TariffTrigger::Save), &personsReported);
    if (!checkEntry(personsReported))
        return false;
    StayValues stay;
    collect(&stay);
    StayStore store(*conn);
    StoreResult result;
    if (mbAddNewFlag) {
        const bool manual = StayStore::ManualNumbering(GetUserValue(QStringLiteral("Security"),
                                                                    QStringLiteral("MenualREGNo")));
        result = store.addStay(stay, manual);
    } else {
        // Asked before the write begins, so no box waits under a lock.
        bool moveCharges = false;
        // Moving to another room needs the room's consent and possibly an answer about its
        // charges.
        if (stay.roomno != miOldRoom) {
            QString error;
            // A room that cannot take the stay is said before any question.
            const QString refusal = store.moveRefusal(stay.roomno, &error);
            if (!error.isEmpty() || !refusal.isEmpty()) {
                ShowErrorBox(error.isEmpty() ? refusal : error);
                m_cmbRoom->setFocus();
                return false;
            }
            bool found = false;
            if (!store.hasChargesOnRoom(stay.cinCode, miOldRoom, &found, &error)) {
                ShowErrorBox(error);
                return false;
            }
            // Only a Yes moves the charges found on the old room with the stay.
            if (found)
                moveCharges = msg(QStringLiteral("Old Transaction found? Would you like to update Transaction Entry ?"),
                                  Msg::YesNo)
                              == Msg::Yes;
        }
        result = store.editStay(stay, m_asRead, moveCharges);
    }
    if (!result.ok) {
        // Nothing was written, or the commit went unanswered: the entry
        // stays as typed.
        m_held.hold(result, HeldCommit::Write::Save);
        ShowErrorBox(result.message);
        if (result.changed)
            lookAtChange();
        return false;
    }
    showSaved(result.cinCode, result.warning);
    return true;
}

void frmCheckIn::showSaved(qint64 cinCode, const QString &warning)
{
    mbAddNewFlag = false;
    mbEditFlag = false;
    // The composite saved was moved; any other made for this stay goes.
    m_scans->discard();
    if (!adoPrimaryRS->requery())
        ShowErrorBox(adoPrimaryRS->lastError().description);
    // Show the stay just saved (an edited one wherever it stands).
    if (adoPrimaryRS->recordCount() > 0) {
        adoPrimaryRS->moveFirst();
        // The stay is found by its saved number from the first row; if it is not in the set, the
        // last row is shown.
        if (!adoPrimaryRS->find(QStringLiteral("CInCode = %1").arg(cinCode)))
            adoPrimaryRS->moveLast();
    }
    SetButtons(true);
    showCurrent();
    QPushButton *add = m_buttons.value(QStringLiteral("cmdAdd"));
    if (add->isEnabled())
        add->setFocus();
    // The store's warning comes after the stay is on screen.
    if (!warning.isEmpty())
        ShowErrorBox(warning);
}

void frmCheckIn::lookAtChange()
{
    if (!hasCurrent())
        return;
    // A false return without an error ends quietly, for example when the row can no longer be
    // re-read.
    if (!adoPrimaryRS->refreshCurrent()) {
        if (adoPrimaryRS->lastError().isError())
            ShowErrorBox(adoPrimaryRS->lastError().description);
        return;
    }
    if (!mbEditFlag) {
        // At rest the re-read stay is simply shown.
        showCurrent();
        return;
    }
    // A box, room or party the user left alone takes the stored value; the
    // room the stay is in now is the one a save moves it from.
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        // A box the user changed keeps its typed text. For example, with Tariff retyped and Guest
        // Name changed elsewhere, Guest Name takes the new stored text and Tariff stays as typed.
        if (it.value()->text() != m_editShown.value(it.key()))
            continue;
        const QString text = StayColumnText(*adoPrimaryRS, m_columns.value(it.key()));
        it.value()->setText(text);
        m_editShown.insert(it.key(), text);
    }
    const qint64 room = adoPrimaryRS->value(QStringLiteral("roomno")).toLongLong();
    // The room list follows the stored room only if the user had not changed it. The stay's
    // current room is what a save moves it from either way.
    if (m_cmbRoom->boundValue().toLongLong() == miOldRoom) {
        m_cmbRoom->setBoundValue(room);
        m_pricedRoom = room;
    }
    miOldRoom = room;
    const QVariant party = adoPrimaryRS->value(QStringLiteral("customer"));
    // The party likewise follows the stored one only when it was untouched.
    if (BoundCombo::sameValue(m_cmbCust->boundValue(), m_editParty))
        m_cmbCust->setBoundValue(party);
    m_editParty = party;
    // The new row as read goes to editStay, so the save compares against what was just seen.
    m_asRead = RowsAsRead::currentRow(*adoPrimaryRS);
}

// ---- tariff, reference, photo ----

bool frmCheckIn::runTariff(int trigger, bool *personsReported)
{
    if (atRest()) {
        // At rest only the helper is cleared, except for the Tariff trigger, which leaves it
        // alone.
        if (trigger != int(TariffTrigger::Tariff))
            m_txtTariff->clear();
        return true;
    }
    // An edit reprices the stay only when its room, persons or discount
    // change: leaving the room list on the same room, or saving with none
    // of them changed, keeps the agreed price; and with all three back as
    // stored, the stored price comes back.
    if (mbEditFlag && trigger != int(TariffTrigger::Tariff)) {
        if (trigger == int(TariffTrigger::RoomChosen)) {
            const qint64 room = m_cmbRoom->boundValue().toLongLong();
            if (room == m_pricedRoom)
                return true;
            m_pricedRoom = room;
        }
        if (!pricingChanged()) {
            if (trigger != int(TariffTrigger::Save)) {
                for (int index : {kTariff, kTax, kExtraBed})
                    m_boxes.value(index)->setText(m_editShown.value(index));
                m_txtTariff->clear();
            }
            return true;
        }
    }
    Connection *conn = company();
    // Without a database the rules are skipped, but the entry may continue.
    if (!conn)
        return true;
    CheckInTariffInput in;
    in.rules = CheckInRules::WalkIn;
    // The rules are the walk-in ones, told whether a new stay or an edit is being priced.
    in.state = mbAddNewFlag ? TariffEntryState::Adding : TariffEntryState::Editing;
    in.settings = TariffSettings::Of(app().options);
    const TariffBoxWidgets boxes{m_boxes.value(kPersons), m_boxes.value(kDisc),     m_boxes.value(kTariff),
                                 m_boxes.value(kTax),     m_boxes.value(kExtraBed), m_txtTariff};
    // RunTariffOnBoxes reads and writes the boxes and the helper directly.
    const CheckInTariffResult out =
        RunTariffOnBoxes(*conn, in, m_cmbRoom->currentText(), boxes, TariffTrigger(trigger));
    updateReference();
    if (!out.message.isEmpty()) {
        msg(out.message);
        // Only the persons-zero message is reported back, and only to a caller that passed the
        // flag, which is Update.
        if (personsReported && out.message == CheckInTariff::personsZeroMessage())
            *personsReported = true;
    }
    if (out.roomRefused) {
        // A room the rules refuse is cleared and takes the focus, and the caller learns of it from
        // the false return.
        m_cmbRoom->setBoundValue(QVariant());
        m_cmbRoom->setFocus();
        return false;
    }
    return true;
}

void frmCheckIn::updateReference()
{
    // Reference is enabled while Discount holds any text, including "0", which debtorLookup writes
    // for a party without a discount.
    m_boxes.value(kReference)->setEnabled(!m_boxes.value(kDisc)->text().isEmpty());
}

// ---- lookups ----

void frmCheckIn::debtorLookup()
{
    // Only a new stay takes the party's discounts and address, so an edit keeps what was stored.
    if (!mbAddNewFlag || m_cmbCust->currentText().isEmpty())
        return;
    // The row the user chose, also where two parties share a name.
    if (m_cmbCust->currentIndex() < 0)
        return;
    auto value = [this](const char *column) { return ChosenRowValue(m_cmbCust, column); };
    const double disc = value("Disc").toDouble();
    const double food = value("FDisc").toDouble();
    // A party without a discount gets "0" in Discount, but Food % is left empty.
    m_boxes.value(kDisc)->setText(disc != 0 ? NumText(disc) : QStringLiteral("0"));
    m_boxes.value(kFood)->setText(food != 0 ? NumText(food) : QString());
    // A party without an address leaves the guest's own (carried over).
    TakePartyAddress(m_boxes.value(kAddress), value("addr"));
    TakePartyAddress(m_boxes.value(kCity), value("addr1"));
    // The discount just written reprices the stay, as if the user had typed it.
    runTariff(int(TariffTrigger::Discount));
}

void frmCheckIn::guestLookup()
{
    // Only a new stay looks up the guest, so leaving Guest Name while editing fills nothing.
    if (!mbAddNewFlag)
        return;
    Connection *conn = company();
    if (!conn)
        return;
    DbError error;
    // Names match whatever their case, and the first matching guest is used.
    const auto guests = conn->query(QStringLiteral("select * from guest where lower(cuname)=lower(?)"),
                                    {m_boxes.value(kGuest)->text()}, &error);
    if (!guests) {
        ShowErrorBox(error.description);
        return;
    }
    if (guests->recordCount() > 0) {
        guests->moveFirst();
        m_boxes.value(kAddress)->setText(guests->value(QStringLiteral("addr")).toString());
        m_boxes.value(kCity)->setText(guests->value(QStringLiteral("addr1")).toString());
        m_boxes.value(kImage)->setText(guests->value(QStringLiteral("PhotoPath")).toString());
        const QString pref = guests->value(QStringLiteral("GuestPref")).toString();
        // The guest's preference is shown as a message and is not written to the stay.
        if (!pref.isEmpty())
            msg(QStringLiteral("Special Pref. : ") + pref);
        return;
    }
    // With saveGuestName, an unknown guest is not asked about here.
    if (app().options.saveGuestName)
        return;   // added quietly on leaving "City"
    if (msg(QStringLiteral("New Guest ? Would you like to Add Details ?"), Msg::YesNo) != Msg::Yes)
        return;
    // The guest window opens beside this one, which stays as typed.
    if (QWidget *guest = app().windows().open(QStringLiteral("frmGuest")))
        guest->setFocus();
}

void frmCheckIn::quietGuestAddition()
{
    // Only a new stay with saveGuestName adds the guest.
    if (!mbAddNewFlag || !app().options.saveGuestName)
        return;
    const QString name = m_boxes.value(kGuest)->text();
    if (name.trimmed().isEmpty())
        return;
    Connection *conn = company();
    if (!conn)
        return;
    bool added = false;
    QString error;
    // The typed name, address and city go to addGuestIfNew, and only a failure is reported.
    if (!StayStore(*conn).addGuestIfNew(name, m_boxes.value(kAddress)->text(), m_boxes.value(kCity)->text(), &added,
                                        &error))
        ShowErrorBox(error);
}
