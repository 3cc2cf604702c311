/*
 * Builds and runs the check-out window: the clerk names a room or a Reg No., the window finds the
 * open stay, fills its dates, guest, customers, card and advance, recounts the days as the dates
 * change, previews the bill, posts it and prints it. RoomLookup turns a room into a Reg No. and
 * hands over to RegLookup, which clears the last stay and loads the found one, setting m_loadedKey
 * last. CalcBill loads a snapshot for that key and keeps the preview in m_previewed, enabling
 * Update only when no charge falls outside the stay and the restaurant's open orders were checked
 * or accepted. PostBill needs that preview, posts it, and keeps an unanswered commit so that the
 * next Update on the same stay settles it before posting again. m_inLookup keeps the focus moves a
 * lookup makes from starting other lookups, and another window hands a room over through the "Tag"
 * property, which is taken up on activation.
 */
#include "checkout/frmCheckOut.h"

#include "checkout/BillEngine.h"
#include "checkout/BillPosting.h"
#include "checkout/BillSnapshot.h"
#include "checkout/CaptureRestaurantBills.h"
#include "checkout/CheckOutLookup.h"
#include "checkout/PrintBill.h"
#include "checkout/StayDays.h"
#include "clock/Clock.h"
#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "desktop/Calculator.h"
#include "dialogs/Dialogs.h"
#include "frontdesk/ExchangeGateway.h"
#include "postings/RestaurantDatabase.h"
#include "shell/AppContext.h"
#include "shell/ChildWindow.h"
#include "shell/ErrorBox.h"
#include "shell/SharedProcs.h"
#include "shell/WindowRegistry.h"
#include "ui/BoundCombo.h"
#include "ui/FocusGuard.h"
#include "ui/KeyPreview.h"
#include "ui/NumberBox.h"
#include "ui/Twips.h"
#include "ui/WorkspaceActivation.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>

namespace {

const QString kFont = QStringLiteral("Verdana");
// The window's fixed size; buildUi turns these into pixels with twipsToPixels and setFixedSize, so
// the window cannot be resized.
const int kWidth = 8085, kHeight = 6645;   // twips

// Shown by CalcBill and PostBill whenever m_loadedKey is 0: no lookup has loaded a stay, or the
// last lookup failed or was cleared.
const QString kNoStay = QStringLiteral("No open stay is loaded: find the stay by its room or its Reg No. first.");

// A text box of the window: name, label, place (twips), state.
struct BoxDef {
    const char *name;
    const char *label;   // nullptr: none
    // Left edge of the label. makeBox gives it a width of left - labelLeft - 60, so it ends 60
    // twips before its box: for txtRoomSel, 1800 - 120 - 60 = 1620.
    int labelLeft;
    int left, top, width, height;
    // Made read-only; these boxes are filled by lookups, recounts and previews, not typed.
    bool locked;
    bool right;          // right-aligned
};

// In tab order.
const BoxDef kBoxes[] = {
    {"txtRoomSel", "Room No.", 120, 1800, 720, 1095, 285, false, false},
    {"txtRegNo", "Reg No.", 120, 1800, 1080, 855, 285, false, false},
    {"txtRegCode", nullptr, 0, 840, 1080, 855, 285, true, false},
    {"txtBillNo", "Bill No.", 2880, 4080, 1080, 855, 285, false, true},
    {"txtCInDt", "Check-In Date", 5400, 6840, 1080, 1095, 285, true, false},
    {"txtRoomNo", "Room No.", 120, 1800, 1440, 1095, 285, true, false},
    {"txtDays", "Days", 2880, 4080, 1440, 855, 285, true, true},
    {"txtCinTm", "Check-In Time", 5400, 6840, 1440, 1095, 285, true, false},
    {"txtCname", "Guest Name", 120, 1800, 1800, 3255, 285, true, false},
    {"txtCoutDt", "Date", 5400, 6840, 1800, 1095, 285, false, false},
    {"txtCOutTm", "Time", 5400, 6840, 2160, 1095, 285, false, false},
    {"txtDisc", "Advance Amount", 120, 1800, 2520, 855, 285, false, true},
    {"txtSTax", "Service Tax", 5400, 6840, 2520, 1215, 330, true, true},
    {"txtRestAmt", "Restaurant", 120, 1800, 2880, 1215, 330, true, true},
    {"txtLastDayTariff", nullptr, 0, 5160, 2880, 855, 330, false, true},
    {"txtTotamt", nullptr, 0, 6840, 2880, 1215, 330, true, true},
    {"txtNtot", nullptr, 0, 5520, 6240, 1455, 330, true, true},
};

// The label is moved down 30 twips from `top` so that its text lines up with the box beside it;
// its height defaults to a box's 285.
QLabel *addLabel(QWidget *parent, const QString &name, const QString &text, int left, int top, int width,
                 int height = 285)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(makeFont(kFont, 8.25));
    placeTwips(l, left, top + 30, width, height);
    return l;
}

// Either the open connection or null after an error box, so every caller just returns on null.
Connection *company()
{
    Connection *conn = app().gConn.get();
    if (!conn)
        ShowErrorBox(QStringLiteral("No database is open."));
    return conn;
}

// Returns the button the user chose; callers compare it with Msg::Yes.
int msg(const QString &text, int style = Msg::OkOnly)
{
    return app().dialogs->msgBox(text, style);
}

QDateTime now()
{
    return app().now();
}

// Walks up the parent chain from w: true when w is the container or lies anywhere inside it, false
// for a null w. The focus handler uses it to tell whether the focus left the card panel.
bool isInside(const QWidget *w, const QWidget *container)
{
    for (; w; w = w->parentWidget())
        if (w == container)
            return true;
    return false;
}

} // namespace

// The widgets are built before load fills the lists. The activation hook takes up a room handed
// over through "Tag".
frmCheckOut::frmCheckOut(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCheckOut"));
    setWindowTitle(QStringLiteral("Check-Out Entries"));
    // "Tag" starts empty, so Form_Activate does nothing until another window puts a room there.
    setProperty("Tag", QString());
    useWorkingWindowFrame(this, FirstPlace::TopLeft);
    buildUi();
    guarded([this] { load(); });
    onWorkspaceActivation(this, [this] { guarded([this] { Form_Activate(); }); });
}

frmCheckOut::~frmCheckOut()
{
    // unload runs once: closeEvent and the destructor both call it, and m_unloaded turns the
    // second call into a no-op.
    unload();
}

// Looks the box up by object name in m_boxes, which holds every table box and the three card
// boxes; a name never created gives null.
QLineEdit *frmCheckOut::box(const char *name) const
{
    return m_boxes.value(QString::fromLatin1(name));
}

void frmCheckOut::buildUi()
{
    const QFont small = makeFont(kFont, 8.25);
    setFixedSize(twipsToPixels(kWidth), twipsToPixels(kHeight));

    auto *title = new QLabel(QStringLiteral("Check-Out Entries"), this);
    title->setObjectName(QStringLiteral("lblLabels(3)"));
    title->setFont(makeFont(kFont, 14.25));
    placeTwips(title, 0, 120, 2895, 375);

    auto *rule = new QFrame(this);
    rule->setObjectName(QStringLiteral("Picture2"));
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    placeTwips(rule, 0, 600, 8055, 95);

    auto *exit = new QPushButton(this);
    exit->setObjectName(QStringLiteral("cmdExit"));
    exit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    exit->setToolTip(QStringLiteral("Exit"));
    exit->setFocusPolicy(Qt::NoFocus);
    placeTwips(exit, 7320, 0, 735, 615);
    // The exit button sits in m_buttons beside the others, but it takes no focus, so Enter and Tab
    // pass it by.
    m_buttons.insert(exit->objectName(), exit);

    // Each label is named "lbl" plus the box name without its first three characters (txtRoomSel
    // gives lblRoomSel). The window filters each box's events, which is how leaving txtRoomSel or
    // txtRegNo starts a lookup.
    auto makeBox = [&](const BoxDef &d) {
        auto *b = new QLineEdit(this);
        b->setObjectName(QString::fromLatin1(d.name));
        b->setFont(small);
        b->setReadOnly(d.locked);
        if (d.right)
            b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        placeTwips(b, d.left, d.top, d.width, d.height);
        if (d.label)
            addLabel(this, QStringLiteral("lbl") + QString::fromLatin1(d.name).mid(3), QString::fromLatin1(d.label),
                     d.labelLeft, d.top, d.left - d.labelLeft - 60);
        m_boxes.insert(b->objectName(), b);
        b->installEventFilter(this);
        return b;
    };
    // Lists are 3255 by 315 twips and their labels are named like the boxes' labels: cmbCust gives
    // lblCust and CmbCom gives lblCom.
    auto makeCombo = [&](const char *name, const char *label, int labelLeft, int left, int top) {
        auto *c = new BoundCombo(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setFont(small);
        placeTwips(c, left, top, 3255, 315);
        addLabel(this, QStringLiteral("lbl") + QString::fromLatin1(name).mid(3), QString::fromLatin1(label), labelLeft,
                 top, left - labelLeft - 60);
        return c;
    };

    // Tab order: the table's order, the lists where they stand.
    makeBox(kBoxes[0]);   // txtRoomSel
    m_cmbCust = makeCombo("cmbCust", "Credit To", 2880, 4080, 720);
    // The table is created by index ranges (0, then 1 to 9, 10 to 13, 14, 15 and 16) with the
    // lists and labels in between, so moving an entry in kBoxes changes both the tab order and
    // which calls create it.
    for (int i = 1; i <= 9; ++i)
        makeBox(kBoxes[i]);   // txtRegNo .. txtCoutDt
    m_cmbCom = makeCombo("CmbCom", "Company Name", 120, 1800, 2160);
    for (int i = 10; i <= 13; ++i)
        makeBox(kBoxes[i]);   // txtCOutTm .. txtRestAmt
    // Holds the loaded stay's key as text. It is never shown, and PrintBill reads it.
    box("txtRegCode")->hide();
    setNumberBox(box("txtDisc"), NumberKind::Amount, QStringLiteral("Advance Amount"));
    // The last day's share of a day's tariff: 150 bills one and a half days,
    // below 0 the day in full.
    setNumberBox(box("txtLastDayTariff"), NumberRule::of(NumberKind::Percent).from(-9999).upTo(9999),
                 QStringLiteral("Last Day Tr. %"));

    // The label and the percentage box stay hidden until RecountDays says the last day is offered.
    m_lblLastDay = addLabel(this, QStringLiteral("SkinLabel1(4)"), QStringLiteral("Last Day Tr. %"), 3720, 2880, 1400,
                            330);
    makeBox(kBoxes[14]);   // txtLastDayTariff
    m_lblLastDay->hide();
    box("txtLastDayTariff")->hide();
    // Why "Bill No." is locked after an undo, while it is.
    m_lblBillNoKept = addLabel(this, QStringLiteral("lblBillNoKept"), QString(), 3000, 210, 4260);
    m_lblBillNoKept->hide();

    auto makeButton = [&](const char *name, const char *caption, int left, int top, int width) {
        auto *b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(small);
        placeTwips(b, left, top, width, 375);
        m_buttons.insert(b->objectName(), b);
        return b;
    };
    makeButton("cmdPreview", "Preview", 6120, 2880, 735);
    makeBox(kBoxes[15]);   // txtTotamt

    // The bill grid: the charge key hidden in the first column; the date
    // column wide enough for a whole date.
    m_grid = new QTableWidget(0, 8, this);
    m_grid->setObjectName(QStringLiteral("DataGrid1"));
    m_grid->setFont(small);
    m_grid->setShowGrid(true);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(twipsToPixels(285));
    placeTwips(m_grid, 0, 3240, 8055, 2535);
    m_grid->installEventFilter(this);

    // These widths go straight to setColumnWidth, so they are pixels, not twips like the rest of
    // the placement.
    const struct {
        const char *header;
        int width;
        bool centred;
    } columns[] = {{"TransCode", 10, true}, {"Slip No. ", 50, false}, {"Date", 75, false}, {"Account", 120, false},
                   {"Amount", 75, true},   {"L.Tax", 60, true},      {"Extra Bed", 60, true}, {"Total", 75, true}};
    for (int c = 0; c < 8; ++c) {
        auto *header = new QTableWidgetItem(QString::fromLatin1(columns[c].header));
        header->setTextAlignment(columns[c].centred ? Qt::Alignment(Qt::AlignCenter) : (Qt::AlignLeft | Qt::AlignVCenter));
        m_grid->setHorizontalHeaderItem(c, header);
        m_grid->setColumnWidth(c, columns[c].width);
    }
    // The hidden column's text can still be read, so OpenCharge finds the key in it.
    m_grid->setColumnHidden(0, true);

    // PrintBill maps these to the lines it prints: All (the default), Tariff or Others.
    const char *options[] = {"&All", "&Tariff", "&Others"};
    for (int i = 0; i < 3; ++i) {
        m_options[i] = new QRadioButton(QString::fromLatin1(options[i]), this);
        m_options[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        m_options[i]->setFont(small);
        placeTwips(m_options[i], i * 1590, 5880, 1500, 255);
    }
    m_options[0]->setChecked(true);
    m_chkWithoutDisc = new QCheckBox(QStringLiteral("W/o Disc."), this);
    m_chkWithoutDisc->setObjectName(QStringLiteral("chkWithoutDisc"));
    m_chkWithoutDisc->setFont(small);
    placeTwips(m_chkWithoutDisc, 4890, 5880, 1215, 255);
    m_chkPrintImage = new QCheckBox(QStringLiteral("Print Image"), this);
    m_chkPrintImage->setObjectName(QStringLiteral("chkPrintImage"));
    m_chkPrintImage->setFont(small);
    placeTwips(m_chkPrintImage, 6720, 5880, 1455, 255);

    // Update is enabled only by CalcBill after a preview passes its checks. The capture button is
    // enabled by txtRoomNo's text handler.
    makeButton("cmdUpdate", "&Update", 0, 6240, 735)->setEnabled(false);
    makeButton("cmdCapKorvo", "Cap Korvo", 840, 6240, 1095)->setEnabled(false);
    auto *total = new QLabel(QStringLiteral("Total Amount with Service Tax"), this);
    total->setObjectName(QStringLiteral("lblLabels(15)"));
    total->setFont(makeFont(kFont, 8.25, true));
    placeTwips(total, 2040, 6240, 3435, 375);
    makeBox(kBoxes[16]);   // txtNtot
    makeButton("CmdPrint", "Print Bill", 7080, 6240, 975);

    // The result boxes: red, the totals larger, the grand total bold.
    for (const char *name : {"txtSTax", "txtRestAmt", "txtTotamt", "txtNtot"}) {
        QLineEdit *b = box(name);
        QPalette p = b->palette();
        p.setColor(QPalette::Text, Qt::red);
        b->setPalette(p);
        b->setFont(makeFont(kFont, 9.75));
    }
    box("txtNtot")->setFont(makeFont(kFont, 11.25, true));

    // The card panel, over the top of the window while shown.
    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("Picture1"));
    m_card->setFrameShape(QFrame::Box);
    m_card->setAutoFillBackground(true);
    placeTwips(m_card, 3600, 600, 4575, 1215);
    const struct {
        const char *name;
        const char *label;
        int width;
    } card[] = {{"txtCard", "Card No.", 2775}, {"txtHolder", "Hold.Name", 3255}, {"txtHoldAddr", "Hold.Addr", 3255}};
    // Rows are 360 twips apart, so row i is at 120 + 360 × i: the third row (i = 2) is at 840.
    for (int i = 0; i < 3; ++i) {
        addLabel(m_card, QStringLiteral("lblCard(%1)").arg(i), QString::fromLatin1(card[i].label), 120, 120 + i * 360,
                 900);
        auto *b = new QLineEdit(m_card);
        b->setObjectName(QString::fromLatin1(card[i].name));
        b->setFont(small);
        placeTwips(b, 1080, 120 + i * 360, card[i].width, 285);
        // The card boxes go into m_boxes too, so box("txtCard") and the others work the same way
        // as the main boxes.
        m_boxes.insert(b->objectName(), b);
        b->installEventFilter(this);
    }
    m_card->hide();
    m_card->raise();

    // Handlers.
    connect(exit, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    connect(m_buttons.value(QStringLiteral("cmdPreview")), &QPushButton::clicked, this,
            [this] { guarded([this] { CalcBill(); }); });
    connect(m_buttons.value(QStringLiteral("cmdUpdate")), &QPushButton::clicked, this,
            [this] { guarded([this] { PostBill(); }); });
    connect(m_buttons.value(QStringLiteral("cmdCapKorvo")), &QPushButton::clicked, this,
            [this] { guarded([this] { CaptureKorvo(); }); });
    connect(m_buttons.value(QStringLiteral("CmdPrint")), &QPushButton::clicked, this,
            [this] { guarded([this] { PrintBill(); }); });
    // Leaving the customer list decides whether the card panel opens.
    connect(m_cmbCust, &BoundCombo::left, this, [this] { guarded([this] { customerLeft(); }); });
    // A figure the clerk types (or pastes) over the advance the window filled in.
    connect(box("txtDisc"), &QLineEdit::textEdited, this, [this] { m_advanceEdited = true; });
    // The capture button is enabled only while a room is shown; clearStayBoxes empties txtRoomNo
    // and so disables it.
    connect(box("txtRoomNo"), &QLineEdit::textChanged, this, [this](const QString &text) {
        m_buttons.value(QStringLiteral("cmdCapKorvo"))->setEnabled(!text.isEmpty());
    });
    // Every change to either date, including a lookup's setText, recounts the days.
    for (const char *name : {"txtCInDt", "txtCoutDt"})
        connect(box(name), &QLineEdit::textChanged, this, [this] { guarded([this] { RecountDays(); }); });
    connect(box("txtCOutTm"), &QLineEdit::textChanged, this, [this](const QString &text) {
        guarded([this] { RecountDays(); });
        // The user stands on the time after each change (the lookup's too).
        if (!text.isEmpty() && !m_unloaded)
            box("txtCOutTm")->setFocus(Qt::OtherFocusReason);
    });
    // The card panel hides when the focus leaves it; its texts stay.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Returns unless the panel is shown, the focus moved to a widget, and it came from inside
        // the panel to somewhere outside it.
        if (!m_card->isVisible() || !now || !isInside(old, m_card) || isInside(now, m_card))
            return;
        // Only a move elsewhere in this window hides the panel; moving into another window leaves
        // it shown.
        if (isInside(now, this))
            hideCardPanel();
    });

    // The handler returns true to swallow a key. The QPointer sees whether the window was deleted
    // while the key was handled, and if it was, the key is reported as swallowed.
    m_keys = new KeyPreview(this);
    m_keys->onAnyKey([this](QKeyEvent *event) {
        bool swallow = false;
        QPointer<frmCheckOut> self(this);
        guarded([&] { swallow = handleKey(event); });
        return swallow || !self;
    });
}

void frmCheckOut::load()
{
    // This reminder is shown each time the window opens while the option is set.
    if (app().options.capKorvoBeforeCheckOut)
        msg(QStringLiteral("Please Update Korvo and Sonrik Data before Check-Out"));
    Connection *conn = company();
    if (!conn)
        return;
    // Both lists are filled from the same customer query, showing Cuname and bound to Cucode. The
    // first failure stops load, which leaves the second list empty and StyleForm not applied.
    const QString list = QStringLiteral("select * from customer order by cuname");
    for (BoundCombo *c : {m_cmbCust, m_cmbCom}) {
        QString error;
        if (!c->fill(*conn, list, QStringLiteral("Cuname"), QStringLiteral("Cucode"), &error)) {
            ShowErrorBox(DbError::UnspecifiedError, QStringLiteral("  "), error);
            return;
        }
        // Each list starts with nothing chosen.
        c->setBoundValue(QVariant());
    }
    StyleForm(this);
}

void frmCheckOut::unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    // Takes off a wait cursor left on the application, such as PostBill's.
    QApplication::restoreOverrideCursor();
}

void frmCheckOut::closeEvent(QCloseEvent *e)
{
    unload();
    QWidget::closeEvent(e);
}

// ---- activation ----

bool frmCheckOut::event(QEvent *e)
{
    // A room handed over while the window is the active one already is
    // taken up at once.
    if (e->type() == QEvent::DynamicPropertyChange
        && static_cast<QDynamicPropertyChangeEvent *>(e)->propertyName() == "Tag" && isVisible()
        && !property("Tag").toString().isEmpty()) {
        // Handles a dynamic change of "Tag" to a non-empty room while the window is shown. The
        // call is queued, so it runs after this event returns. Form_Activate's own clearing of
        // "Tag" raises this event again, and the empty-Tag test lets that one pass.
        auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
        if (sub && sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub)
            QMetaObject::invokeMethod(this, [this] { guarded([this] { Form_Activate(); }); }, Qt::QueuedConnection);
    }
    return QWidget::event(e);
}

// Runs on each activation, but acts only when another window has left a room in "Tag".
void frmCheckOut::Form_Activate()
{
    if (m_unloaded)
        return;
    const QString tag = property("Tag").toString();
    if (tag.isEmpty())
        return;
    box("txtRoomSel")->setText(tag);
    // Cleared before the lookup, so a later activation does not look the same room up again.
    setProperty("Tag", QString());
    RoomLookup();
    // A stay handed over by the information window: the check-out date and
    // time are the super user's to change; they stay so while the window
    // is open.
    m_datesLocked = !IsSuperUser();
    box("txtCoutDt")->setReadOnly(m_datesLocked);
    box("txtCOutTm")->setReadOnly(m_datesLocked);
}

// ---- keys and focus ----

bool frmCheckOut::handleKey(QKeyEvent *e)
{
    // Only Ctrl, Shift, Alt and Meta count, so F10 opens the calculator only when none of them is
    // held.
    const Qt::KeyboardModifiers mods =
        e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    if (e->key() == Qt::Key_F10 && mods == Qt::NoModifier) {
        app().calculator().show(*app().launcher, *app().dialogs);
        return true;
    }
    return false;
}

bool frmCheckOut::eventFilter(QObject *watched, QEvent *event)
{
    // Once unloaded, the window no longer acts on any event it filters.
    if (m_unloaded)
        return QWidget::eventFilter(watched, event);
    if (watched == m_grid) {
        if (event->type() == QEvent::FocusIn) {
            // Enter goes to the grid (the drill-down) while it has the focus.
            if (m_grid->rowCount() > 0)
                m_grid->setCurrentCell(0, 1);
            m_keys->setEnterMovesFocus(false);
        } else if (event->type() == QEvent::FocusOut) {
            m_keys->setEnterMovesFocus(true);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Returning true keeps Enter from also reaching the grid and the key preview.
                guarded([this] { OpenCharge(); });
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }
    // Lookups on leaving a box are skipped while m_inLookup is set: RegLookup's setText on
    // txtCOutTm moves the focus, and that would otherwise start another lookup from the box being
    // left.
    if (event->type() == QEvent::FocusOut && !m_inLookup
        && FocusGuard::isLeaving(static_cast<QFocusEvent *>(event))) {
        if (watched == box("txtRoomSel"))
            guarded([this] { RoomLookup(); });
        else if (watched == box("txtRegNo"))
            guarded([this] { RegLookup(); });
        else if (watched == box("txtHoldAddr"))
            hideCardPanel();
    }
    return QWidget::eventFilter(watched, event);
}

void frmCheckOut::customerLeft()
{
    // The lookup's own focus move to the check-out time is no choice.
    if (m_inLookup)
        return;
    const QVariant value = m_cmbCust->boundValue();
    // -1 asks for a card: the panel opens with the focus on the card number. Any other value, or
    // none, hides the panel and clears the three card texts, including those a lookup filled from
    // the stay.
    if (value.isValid() && !value.isNull() && value.toLongLong() == -1) {
        m_card->show();
        m_card->raise();
        box("txtCard")->setFocus(Qt::OtherFocusReason);
        return;
    }
    hideCardPanel();
    for (const char *name : {"txtCard", "txtHolder", "txtHoldAddr"})
        box(name)->clear();
}

void frmCheckOut::hideCardPanel()
{
    m_card->hide();
}

// ---- the stay ----

void frmCheckOut::setUpdateEnabled(bool on)
{
    m_buttons.value(QStringLiteral("cmdUpdate"))->setEnabled(on);
}

// Resets everything tied to the loaded stay, m_loadedKey included, so Preview and Update refuse
// until a lookup succeeds. txtRoomSel, txtRegNo and txtRegCode are left to the callers.
void frmCheckOut::clearStayBoxes()
{
    for (const char *name : {"txtCInDt", "txtCinTm", "txtCname", "txtRoomNo", "txtCoutDt", "txtCOutTm", "txtBillNo",
                             "txtDisc", "txtDays"})
        box(name)->clear();
    m_cmbCust->setBoundValue(QVariant());
    m_cmbCom->setBoundValue(QVariant());
    m_loadedKey = 0;
    m_advanceShown.clear();
    m_advanceEdited = false;
    m_proposedBillNo = 0;
    m_undone = UndoneBill();
    m_billNoKept = false;
    // Unlocks a Bill No. that the previous stay's kept number had locked.
    box("txtBillNo")->setReadOnly(false);
    m_lblBillNoKept->hide();
    // Each lookup needs its own Preview before the posting.
    m_previewed.reset();
    setUpdateEnabled(false);
}

// Finds the room's open check-ins (status null or empty) by comparing roommast.Roname through the
// dialect's equalsNoCase, with the typed room bound as the parameter. When several stays share the
// room, the first by CInCode is taken.
void frmCheckOut::RoomLookup()
{
    const QString room = box("txtRoomSel")->text();
    if (room.isEmpty())
        return;
    // A new stay needs its own restaurant capture before posting.
    mbRestCaptured = false;
    setUpdateEnabled(false);
    Connection *conn = company();
    if (!conn)
        return;
    DbError error;
    std::unique_ptr<RecordSet> rs = conn->query(
        QStringLiteral("select checkin.RegNo, checkin.CInCode, checkin.cname, checkin.Cdate from checkin, roommast "
                       "where checkin.roomno = roommast.Rocode and (checkin.status is null or checkin.status = '') "
                       "and ")
            + conn->dialect().equalsNoCase(QStringLiteral("roommast.Roname"))
            + QStringLiteral(" order by checkin.CInCode"),
        {room}, &error);
    if (!rs) {
        ShowErrorBox(error.number, QStringLiteral("  "), error.description);
        return;
    }
    if (rs->recordCount() == 0) {
        msg(QStringLiteral("Room No. not found in Check-In..."));
        // The flag is set while the boxes are cleared, so the focus moves this causes start no
        // lookup.
        m_inLookup = true;
        box("txtRegNo")->clear();
        box("txtRegCode")->clear();
        clearStayBoxes();
        m_inLookup = false;
        return;
    }
    rs->moveFirst();
    // The Reg No. is passed through Val and NumText so that it is shown as a number; RegLookup
    // then reads it back from the box.
    box("txtRegNo")->setText(NumText(Val(rs->value(QStringLiteral("RegNo")).toString())));
    RegLookup();
}

void frmCheckOut::RegLookup()
{
    // Done's destructor clears m_inLookup on every way out of this method, the early returns
    // included.
    m_inLookup = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_inLookup};

    // Clearing first means a failed lookup leaves none of the last stay loaded.
    clearStayBoxes();
    const QString regNo = box("txtRegNo")->text();
    if (regNo.isEmpty()) {
        box("txtRegCode")->clear();
        return;
    }
    mbRestCaptured = false;
    Connection *conn = company();
    if (!conn)
        return;
    DbError error;
    qint64 stayKey = 0;
    // A key of 0 after success means no stay has this Reg No.
    if (!CheckOutLookup::KeyOfRegNo(*conn, regNo, &stayKey, &error)) {
        ShowErrorBox(error.number, QStringLiteral("  "), error.description);
        box("txtRegCode")->clear();
        return;
    }
    if (stayKey == 0) {
        box("txtRegCode")->clear();
        msg(CheckOutLookup::Message(CheckOutLookupResult::NotFound));
        return;
    }
    // The key is set before the stay is checked, so a stay that is already checked out still
    // leaves its key for PrintBill.
    box("txtRegCode")->setText(QString::number(stayKey));

    CheckOutLookupResult found;
    if (!CheckOutLookup::Run(*conn, stayKey, now(), app().options, &found, &error)) {
        ShowErrorBox(error.number, QStringLiteral("  "), error.description);
        return;
    }
    // For any outcome other than Found, m_loadedKey stays 0, so Preview and Update refuse.
    if (found.outcome != CheckOutLookupResult::Found) {
        // A checked-out stay keeps its key for the reprint.
        msg(CheckOutLookup::Message(found.outcome));
        return;
    }
    box("txtBillNo")->setText(QString::number(found.billNo));
    // Remembered for PostBill, which sends 0 instead when the number is kept.
    m_proposedBillNo = found.billNo;
    box("txtCInDt")->setText(found.window.checkInDate);
    box("txtCinTm")->setText(found.window.checkInTime);
    box("txtCname")->setText(found.guest);
    box("txtRoomNo")->setText(found.room);
    m_cmbCust->setBoundValue(*found.customer);
    m_cmbCom->setBoundValue(*found.company);
    // The stay's own card details.
    box("txtCard")->setText(found.card);
    box("txtHolder")->setText(found.holder);
    box("txtHoldAddr")->setText(found.holdAddr);
    // After an undo the undone bill's last-day percentage is offered again
    // (by RecountDays), and its number is locked while allocations name it.
    m_undone = found.undone;
    if (found.billNoKept) {
        m_billNoKept = true;
        box("txtBillNo")->setReadOnly(true);
        m_lblBillNoKept->setText(QStringLiteral("Bill No. %1 kept: receipts are allocated to it.").arg(found.billNo));
        m_lblBillNoKept->show();
    }
    // The dates come after m_undone is set, so the RecountDays their text changes start offers the
    // undone bill's percentage. The time comes last, so the focus ends on it.
    box("txtCoutDt")->setText(found.window.checkOutDate);
    box("txtCOutTm")->setText(found.window.checkOutTime);
    // Set only after every box is filled, so the stay counts as loaded only once it is shown in
    // full.
    m_loadedKey = stayKey;
    showAdvance(found.advance);
}

// Keeps the advance as displayed after NumText, so advanceTyped compares against that exact text.
void frmCheckOut::showAdvance(double advance)
{
    box("txtDisc")->setText(NumText(advance));
    m_advanceShown = box("txtDisc")->text();
    m_advanceEdited = false;
}

// True only if the clerk edited the box and the trimmed text differs from what was shown; typing
// the shown figure back counts as not typed, so the advance is again taken from receipts.
bool frmCheckOut::advanceTyped() const { return m_advanceEdited && box("txtDisc")->text().trimmed() != m_advanceShown; }

// Passes the four date and time texts, the current days and the undone bill to
// CheckOutLookup::Days. When its result says not to apply, the boxes stay as they are; otherwise
// it sets the days and shows or hides the last-day box with its text.
void frmCheckOut::RecountDays()
{
    if (m_unloaded)
        return;
    BillWindowInputs in;
    in.checkInDate = box("txtCInDt")->text();
    in.checkInTime = box("txtCinTm")->text();
    in.checkOutDate = box("txtCoutDt")->text();
    in.checkOutTime = box("txtCOutTm")->text();
    in.daysText = box("txtDays")->text();
    const StayDaysResult r = CheckOutLookup::Days(in, app().options, m_undone);
    if (!r.apply)
        return;
    box("txtDays")->setText(r.daysText);
    m_lblLastDay->setVisible(r.offerLastDay);
    box("txtLastDayTariff")->setVisible(r.offerLastDay);
    box("txtLastDayTariff")->setText(r.lastDayText);
}

// ---- the bill ----

void frmCheckOut::showBill(const BillPreview &bill)
{
    // One grid row for each bill row, with up to 8 cells. Column 0 and columns 4 onward are
    // centred, as their headers are.
    m_grid->setRowCount(int(bill.rows().size()));
    for (int r = 0; r < bill.rows().size(); ++r) {
        const QStringList cells = BillEngine::GridTexts(bill.rows().at(r));
        for (int c = 0; c < 8 && c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            item->setTextAlignment(c == 0 || c >= 4 ? Qt::Alignment(Qt::AlignCenter) : (Qt::AlignLeft | Qt::AlignVCenter));
            m_grid->setItem(r, c, item);
        }
    }
    box("txtSTax")->setText(bill.sTaxText);
    box("txtTotamt")->setText(bill.totAmtText);
    box("txtNtot")->setText(bill.nTotText);
    box("txtRestAmt")->setText(bill.restAmtText);
}

void frmCheckOut::clearBill()
{
    // Dropping the preview means Update cannot post a bill that is no longer shown.
    m_previewed.reset();
    m_grid->setRowCount(0);
    for (const char *name : {"txtSTax", "txtTotamt", "txtNtot", "txtRestAmt"})
        box(name)->clear();
}

// Steps in order: clear the old bill and disable Update, check the number boxes, require a loaded
// stay, read the window, load the snapshot, run the preview. Update is enabled only once the
// preview has no charge outside the stay, and the restaurant check can disable it again.
void frmCheckOut::CalcBill()
{
    clearBill();
    setUpdateEnabled(false);
    if (!NumberBoxesHoldValues({box("txtDisc"), box("txtLastDayTariff")}))
        return;
    if (m_loadedKey == 0) {
        msg(kNoStay);
        return;
    }
    Connection *conn = company();
    if (!conn)
        return;
    BillWindowInputs in;
    in.checkInDate = box("txtCInDt")->text();
    in.checkInTime = box("txtCinTm")->text();
    in.checkOutDate = box("txtCoutDt")->text();
    in.checkOutTime = box("txtCOutTm")->text();
    in.daysText = box("txtDays")->text();
    in.lastDayText = box("txtLastDayTariff")->text();
    in.advanceText = box("txtDisc")->text();
    // With no typed figure, the advance is taken from the stay's receipts.
    in.advanceFromReceipts = !advanceTyped();
    BillWindowValues values;
    QString message;
    if (!BillEngine::ReadWindow(in, &values, &message)) {
        msg(message);
        return;
    }
    BillSnapshot snapshot;
    QString error;
    if (!BillSnapshotLoader::Load(*conn, m_loadedKey, in, app().options, &snapshot, &error)) {
        ShowErrorBox(DbError::UnspecifiedError, QStringLiteral("  "), error);
        return;
    }
    if (!snapshot.stay.found) {
        msg(kNoStay);
        return;
    }
    const BillPreview bill = BillEngine::RunPreview(snapshot);
    if (!bill.ok) {
        msg(bill.message);
        return;
    }
    // The advance is the stay's receipts as read now, unless the clerk typed
    // another figure, which the Preview compares with them.
    if (in.advanceFromReceipts)
        showAdvance(bill.bill.values.advance);
    showBill(bill);
    // The preview is kept even if the check below finds charges outside the stay; Update stays
    // disabled in that case.
    m_previewed = bill.bill;
    const QString advanceNote = BillEngine::AdvanceNote(bill.bill);
    if (!advanceNote.isEmpty())
        msg(advanceNote);

    // Charges dated outside the stay would be closed without a bill line.
    const int outside = BillEngine::OutOfPeriodCount(snapshot, values);
    // Any such charge keeps Update disabled, though the preview stays shown.
    if (outside > 0) {
        msg(BillEngine::OutOfPeriodMessage(outside));
        return;
    }
    setUpdateEnabled(true);

    // Orders the restaurant has not billed yet for the room.
    const QString korvo = ReadRestaurantConnections().value(0);
    if (korvo.isEmpty())
        return;
    DbError dbError;
    bool open = false;
    if (!RestaurantDatabase(korvo, app().programDir).hasOpenOrders(box("txtRoomNo")->text(), &open, &dbError)) {
        // Unchecked orders must not pass unseen.
        setUpdateEnabled(false);
        ShowErrorBox(dbError.number, QStringLiteral("  "),
                     dbError.description
                         + QStringLiteral("\nThe restaurant's open orders could not be checked; Update stays disabled."));
        return;
    }
    // Answering No disables Update; Yes leaves it enabled.
    if (open
        && msg(QStringLiteral("Un-Billed trasactions exists in Korvo.. ? Continue with Check-Out ?"), Msg::YesNo)
               != Msg::Yes)
        setUpdateEnabled(false);
}

// An unanswered commit for this stay is settled first. After that, a kept preview and valid number
// boxes are needed before the window's values, list choices, card and preview are sent to
// BillPosting.
void frmCheckOut::PostBill()
{
    Connection *conn = company();
    if (!conn)
        return;
    if (m_loadedKey == 0) {
        msg(kNoStay);
        return;
    }
    if (m_uncertain.isHeld() && m_uncertainStay == m_loadedKey) {
        // The last Update's commit went unanswered: look first whether the
        // bill was posted, so that it is never posted twice.
        QString message;
        switch (m_uncertain.settle(*conn, &message)) {
        case UncertainCommit::Fate::Saved:
            msg(message);
            // The posting kept when the commit went unanswered is shown as the posted bill.
            showPosted(m_uncertainPosting);
            return;
        case UncertainCommit::Fate::NotSaved:
            msg(message);
            return;
        case UncertainCommit::Fate::Unknown:
            ShowErrorBox(message);
            return;
        case UncertainCommit::Fate::None:
            break;
        }
    }
    // Reached when nothing is held, when the held commit is Fate::None, or when it belongs to
    // another stay; in each case it is dropped here.
    m_uncertain.drop();
    // m_previewed is set by CalcBill or showPosted and reset by clearStayBoxes and clearBill.
    if (!m_previewed) {
        msg(QStringLiteral("Preview the bill before Update."));
        return;
    }
    if (!NumberBoxesHoldValues({box("txtDisc"), box("txtLastDayTariff")}))
        return;
    BillPostingRequest request;
    request.stayKey = m_loadedKey;
    request.window.checkInDate = box("txtCInDt")->text();
    request.window.checkInTime = box("txtCinTm")->text();
    request.window.checkOutDate = box("txtCoutDt")->text();
    request.window.checkOutTime = box("txtCOutTm")->text();
    request.window.daysText = box("txtDays")->text();
    request.window.lastDayText = box("txtLastDayTariff")->text();
    request.window.advanceText = box("txtDisc")->text();
    request.window.advanceFromReceipts = !advanceTyped();
    request.billNoText = box("txtBillNo")->text();
    // A kept number is never moved to the next free one.
    request.proposedBillNo = m_billNoKept ? 0 : m_proposedBillNo;
    request.restaurantCaptured = mbRestCaptured;
    const QVariant customer = m_cmbCust->boundValue();
    // A list with nothing chosen leaves the request's customer or company unset.
    if (customer.isValid() && !customer.isNull())
        request.customer = customer.toLongLong();
    const QVariant company = m_cmbCom->boundValue();
    if (company.isValid() && !company.isNull())
        request.company = company.toLongLong();
    request.card = box("txtCard")->text();
    request.holder = box("txtHolder")->text();
    request.holdAddr = box("txtHoldAddr")->text();
    request.previewed = m_previewed;

    // The wait cursor covers only the posting and is taken off as soon as post returns.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BillPosting posting(*conn);
    const BillPostingResult result = posting.post(request, app().options);
    QApplication::restoreOverrideCursor();
    if (!result.ok()) {
        // When hold accepts the error, the result and the stay are kept, so that the next Update
        // on this stay settles them first, using the message naming the bill number.
        if (m_uncertain.hold(result.error, QStringLiteral("It was posted as bill %1.").arg(result.billNo))) {
            m_uncertainPosting = result;
            m_uncertainStay = m_loadedKey;
        }
        ShowErrorBox(result.message);
        return;
    }
    showPosted(result);
}

// Replaces the preview with the bill as posted and shows the posted number and, when above 0, the
// days. The success message follows only if locking the telephone line did not fail.
void frmCheckOut::showPosted(const BillPostingResult &result)
{
    // The bill as posted.
    showBill(BillEngine::Present(result.bill));
    m_previewed = result.bill;
    box("txtBillNo")->setText(QString::number(result.billNo));
    if (result.days > 0)
        box("txtDays")->setText(QString::number(result.days));
    if (result.billNoMoved)
        msg(result.billNoNote);
    // false means the lock failed; lockLine has already reported that and put the focus on Print.
    if (!lockLine(result.wasUndone, result.roomName, result.guestName))
        return;
    msg(QStringLiteral("Checked-Out Successfully"));
    m_buttons.value(QStringLiteral("CmdPrint"))->setFocus(Qt::OtherFocusReason);
}

// Returns true when line locking is off, when the clerk declines it after an undone check-out, or
// when the lock request is written; it returns false only when the write fails.
bool frmCheckOut::lockLine(bool wasUndone, const QString &room, const QString &guest)
{
    ExchangeGateway exchange;
    if (!exchange.LineLockingOn())
        return true;
    // After an undone check-out the line may have been opened by hand.
    if (wasUndone && msg(QStringLiteral("Confirm Lock Telephone Line ? "), Msg::YesNo) != Msg::Yes)
        return true;
    QString error;
    if (exchange.WriteLineRequest(room, guest, QString::fromLatin1(ExchangeGateway::Lock), &error))
        return true;
    ShowErrorBox(error + QStringLiteral("\nThe stay is checked out, but its telephone line was not locked."));
    m_buttons.value(QStringLiteral("CmdPrint"))->setFocus(Qt::OtherFocusReason);
    return false;
}

// Only trailing blanks are taken off the room name; leading ones stay.
void frmCheckOut::CaptureKorvo()
{
    // The room name without its trailing blanks.
    QString room = box("txtRoomNo")->text();
    while (room.endsWith(QLatin1Char(' ')))
        room.chop(1);
    bool completed = true;
    const QStringList connections = ReadRestaurantConnections();
    // Each non-empty connection is captured. An empty first one is reported, and empty later ones
    // are skipped without a message.
    for (int i = 0; i < connections.size(); ++i) {
        const QString &cs = connections.at(i);
        if (!cs.isEmpty())
            completed = CaptureRestaurantBills(cs, room) && completed;
        else if (i == 0)
            msg(QStringLiteral("Cannot find Valid Korvo Connection String"));
    }
    // Counted as captured only when every configured capture ran to its end.
    mbRestCaptured = completed;
}

// The stay key comes from txtRegCode through Val, so an empty box gives 0; the radio buttons
// choose which lines print.
void frmCheckOut::PrintBill()
{
    const qint64 key = qint64(Val(box("txtRegCode")->text()));
    BillPrintChoice choice;
    choice.lines = m_options[1]->isChecked()   ? BillLines::Tariff
                   : m_options[2]->isChecked() ? BillLines::Others
                                               : BillLines::All;
    choice.withoutDisc = m_chkWithoutDisc->isChecked();
    choice.printImage = m_chkPrintImage->isChecked();
    ::PrintBill(key, choice);
}

// Opens frmTrans on the current row's charge key from the hidden column; no row, no item or a key
// of 0 does nothing.
void frmCheckOut::OpenCharge()
{
    const int row = m_grid->currentRow();
    if (row < 0)
        return;
    const QTableWidgetItem *item = m_grid->item(row, 0);
    const double tcode = item ? Val(item->text()) : 0;
    if (tcode == 0)
        return;
    app().windows().openOn(QStringLiteral("frmTrans"), tcode);
}
