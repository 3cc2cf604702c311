/*
 * Builds the shared frame of a fixed-size working window that looks up a billed stay by the "Reg
 * No." typed into it. The constructor sizes and places the window, and buildHeader then creates
 * the title, the exit button, the rule and the header boxes from kHeader, filling m_boxes. It also
 * hooks focus leaving txtRegNo and binds F10. Leaving txtRegNo runs lookup(0) through eventFilter,
 * and LoadCopy runs the same lookup with an undo number. Each lookup first empties the boxes, the
 * key and the subclass's state through stayCleared, then fills them and calls stayLoaded only when
 * FindBilledStay answers Found. buildHeader must run before any lookup, setEditable or clearBoxes,
 * because box() only finds the boxes it inserted.
 */
#include "receipts/BilledStayWindow.h"

#include "convert/Convert.h"
#include "db/Connection.h"
#include "desktop/Calculator.h"
#include "dialogs/Dialogs.h"
#include "shell/AppContext.h"
#include "shell/ChildWindow.h"
#include "shell/ErrorBox.h"
#include "ui/BoundCombo.h"
#include "ui/FocusGuard.h"
#include "ui/KeyPreview.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace {

// The face of every label, button and box here, and of the larger title.
const QString kFont = QStringLiteral("Verdana");

// A header box: name, label, place (twips, top relative to the header).
struct HeaderBox {
    const char *name;
    const char *label;   // nullptr: none
    // Left edge of the box's label; the label's width is left - labelLeft - 60, so "Reg No." gets
    // 1800 - 120 - 60 = 1620 twips.
    int labelLeft;
    // top is added to the top passed to buildHeader, so each row sits 360 twips below the one
    // before it.
    int left, top, width;
    bool right;          // right-aligned
};

// In tab order.
const HeaderBox kHeader[] = {
    {"txtRegNo", "Reg No.", 120, 1800, 0, 855, false},
    {"txtRegCode", nullptr, 0, 2760, 0, 855, false},
    {"txtBillNo", "Bill No.", 3720, 4980, 0, 855, true},
    {"txtCInDt", "Check-In Date", 120, 1800, 360, 1095, false},
    {"txtCinTm", "Check-In Time", 3720, 4980, 360, 855, false},
    {"txtCname", "Guest Name", 120, 1800, 720, 3975, false},
    {"txtRoomNo", "Room No.", 120, 1800, 1080, 1095, false},
    {"txtDays", "Days", 3720, 4980, 1080, 855, true},
    {"txtCoutDt", "Date", 120, 1800, 1440, 1095, false},
    {"txtCOutTm", "Time", 3720, 4980, 1440, 855, false},
};

// The boxes a lookup fills.
const char *const kDetails[] = {"txtCInDt", "txtCinTm", "txtCname", "txtRoomNo",
                                "txtCoutDt", "txtCOutTm", "txtBillNo", "txtDays"};

} // namespace

// The size is fixed from the twips given, so the subclass's controls keep the positions placeTwips
// gives them.
BilledStayWindow::BilledStayWindow(const QString &name, const QString &caption, BillSource source, int widthTwips,
                                   int heightTwips, QWidget *parent)
    : QWidget(parent), m_source(source)
{
    setObjectName(name);
    setWindowTitle(caption);
    useWorkingWindowFrame(this, FirstPlace::TopCentred);
    setFixedSize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
}

// 8.25-point Verdana, which labels, buttons, boxes and the party list all use.
QFont BilledStayWindow::smallFont() const
{
    return makeFont(kFont, 8.25);
}

// Returns the dialog layer's answer, which has only an OK button here.
int BilledStayWindow::message(const QString &text)
{
    return app().dialogs->msgBox(text, Msg::OkOnly);
}

// A name that buildHeader did not insert yields nullptr, because QHash::value returns a default
// pointer for a missing key.
QLineEdit *BilledStayWindow::box(const char *name) const
{
    return m_boxes.value(QString::fromLatin1(name));
}

// The label sits 30 twips lower than the top it is given, so its text lines up with a 285-twip box
// placed at that same top.
QLabel *BilledStayWindow::addLabel(const QString &name, const QString &text, int left, int top, int width)
{
    auto *l = new QLabel(text, this);
    l->setObjectName(name);
    l->setFont(smallFont());
    placeTwips(l, left, top + 30, width, 285);
    return l;
}

QPushButton *BilledStayWindow::addButton(const char *name, const QString &caption, int left, int top, int width)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(smallFont());
    placeTwips(b, left, top, width, 375);
    return b;
}

// Fills the list inside guarded. With no connection it shows an error and returns the list empty;
// a failed fill shows the error and still clears the choice.
BoundCombo *BilledStayWindow::addPartyList(int top)
{
    auto *c = new BoundCombo(this);
    c->setObjectName(QStringLiteral("cmbCust"));
    c->setFont(smallFont());
    placeTwips(c, 1800, top, 3975, 315);
    addLabel(QStringLiteral("lblCust"), QStringLiteral("Credit To"), 120, top, 1620);
    guarded([c] {
        Connection *conn = app().gConn.get();
        if (!conn) {
            ShowErrorBox(QStringLiteral("No database is open."));
            return;
        }
        QString error;
        if (!c->fill(*conn, QStringLiteral("select * from customer order by cuname"), QStringLiteral("Cuname"),
                     QStringLiteral("Cucode"), &error))
            ShowErrorBox(DbError::UnspecifiedError, QStringLiteral("  "), error);
        c->setBoundValue(QVariant());
    });
    return c;
}

void BilledStayWindow::setEditable(const char *name)
{
    box(name)->setReadOnly(false);
}

void BilledStayWindow::buildHeader(int top)
{
    auto *title = new QLabel(windowTitle(), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setFont(makeFont(kFont, 14.25));
    placeTwips(title, 0, 120, 5000, 375);

    // The exit button takes no focus, so Tab and Enter skip it; it sits 765 twips from the right
    // edge and is 735 wide, which leaves a 30-twip margin.
    auto *exit = new QPushButton(this);
    exit->setObjectName(QStringLiteral("cmdExit"));
    exit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    exit->setToolTip(QStringLiteral("Exit"));
    exit->setFocusPolicy(Qt::NoFocus);
    placeTwips(exit, pixelsToTwips(width()) - 765, 0, 735, 615);
    connect(exit, &QPushButton::clicked, this, [this] { closeChildWindow(this); });

    auto *rule = new QFrame(this);
    rule->setObjectName(QStringLiteral("Picture2"));
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    placeTwips(rule, 0, 600, pixelsToTwips(width()), 95);

    for (const HeaderBox &d : kHeader) {
        auto *b = new QLineEdit(this);
        b->setObjectName(QString::fromLatin1(d.name));
        b->setFont(smallFont());
        // Only "Reg No." is typed; the key is the lookup's.
        b->setReadOnly(qstrcmp(d.name, "txtRegNo") != 0);
        if (d.right)
            b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        placeTwips(b, d.left, top + d.top, d.width, 285);
        if (d.label)
            addLabel(QStringLiteral("lbl") + QString::fromLatin1(d.name).mid(3), QString::fromLatin1(d.label),
                     d.labelLeft, top + d.top, d.left - d.labelLeft - 60);
        m_boxes.insert(b->objectName(), b);
    }
    // The stay's key is shown here but never focused, so Tab goes from "Reg No." to the next box.
    box("txtRegCode")->setFocusPolicy(Qt::NoFocus);
    // Lets eventFilter see focus leaving "Reg No.", which is what starts the lookup.
    box("txtRegNo")->installEventFilter(this);

    m_keys = new KeyPreview(this);
    m_keys->onKey(Qt::Key_F10, [] {
        app().calculator().show(*app().launcher, *app().dialogs);
        return true;
    });
}

// m_inLookup keeps a focus change during a lookup, such as its message box, from starting a second
// one. m_unloaded stops lookups once the window is closing. The event always goes on to the base
// class.
bool BilledStayWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_unloaded && watched == box("txtRegNo") && event->type() == QEvent::FocusOut && !m_inLookup
        && FocusGuard::isLeaving(static_cast<QFocusEvent *>(event)))
        guarded([this] { LoadStay(); });
    return QWidget::eventFilter(watched, event);
}

// Leaves txtRegNo alone, so the number the user typed stays after a failed lookup; lookup clears
// txtRegCode itself.
void BilledStayWindow::clearBoxes()
{
    for (const char *name : kDetails)
        box(name)->clear();
}

void BilledStayWindow::LoadStay()
{
    lookup(0);
}

void BilledStayWindow::LoadCopy(qint64 undoNo)
{
    lookup(undoNo);
}

// Clearing comes first so that every early return leaves no stay loaded. The Done guard resets
// m_inLookup on each of those returns.
void BilledStayWindow::lookup(qint64 undoNo)
{
    m_inLookup = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_inLookup};

    clearBoxes();
    m_key = 0;
    box("txtRegCode")->clear();
    // Runs on every lookup, also one that then succeeds; stayLoaded follows only for Found.
    stayCleared();
    Connection *conn = app().gConn.get();
    if (!conn) {
        ShowErrorBox(QStringLiteral("No database is open."));
        return;
    }
    BilledStay stay;
    QString error;
    const StayLookup found = FindBilledStay(*conn, box("txtRegNo")->text(), m_source, &stay, &error, undoNo);
    switch (found) {
    // The boxes are already cleared and no message is shown.
    case StayLookup::Empty:
        return;
    case StayLookup::Failed:
        ShowErrorBox(DbError::UnspecifiedError, QStringLiteral("  "), error);
        return;
    case StayLookup::NotFound:
    case StayLookup::NotBilled:
        message(StayLookupMessage(found));
        return;
    case StayLookup::Found:
        break;
    }
    // m_key is set only here, so loadedStay() stays 0 after any lookup that did not find a stay.
    m_key = stay.key;
    box("txtRegCode")->setText(QString::number(stay.key));
    box("txtCInDt")->setText(FormatDate(stay.cdate));
    box("txtCinTm")->setText(FormatTime(stay.ctime));
    box("txtCname")->setText(stay.guestName);
    box("txtRoomNo")->setText(stay.roomName);
    box("txtBillNo")->setText(QString::number(stay.billNo));
    box("txtDays")->setText(QString::number(stay.days));
    box("txtCoutDt")->setText(FormatDate(stay.coutDate));
    box("txtCOutTm")->setText(FormatTime(stay.coutTime));
    stayLoaded(stay);
}

// Runs its body once only, so the override cursor is restored a single time however often the
// window is closed.
void BilledStayWindow::unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    QApplication::restoreOverrideCursor();
}

void BilledStayWindow::closeEvent(QCloseEvent *event)
{
    unload();
    QWidget::closeEvent(event);
}
