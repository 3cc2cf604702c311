/*
 * Advance booking window built on EntryForm. parameters() describes the query, fields and twips
 * layout; the class adds the Room Group and Credit To combos and overrides the form's hooks.
 * afterMove snapshots what each box and combo showed for the row. writeBoxesToRow checks typed
 * dates and times against that snapshot, lets EntryForm write the boxes, then writes a combo's
 * code only when its choice changed. validate and deleteAllowed re-read the booking's status, so a
 * booking checked in from elsewhere is neither edited nor deleted. proposeCode stores the number
 * that SwitchEntryState shows in Reg. No., and numberNewRow replaces it with the number the save
 * assigned.
 */
#include "frontdesk/frmABook.h"

#include "clock/Clock.h"
#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "desktop/Calculator.h"
#include "desktop/Launcher.h"
#include "dialogs/Dialogs.h"
#include "frontdesk/StayEntry.h"
#include "frontdesk/StayStore.h"
#include "shell/AppContext.h"
#include "shell/ErrorBox.h"
#include "ui/BoundCombo.h"
#include "ui/Twips.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <cmath>

namespace {

// Boxes by their txtFields number.
constexpr int kCode = 0, kRegNo = 1, kArrDate = 2, kArrTime = 3, kGuest = 4, kTariff = 7, kPersons = 9,
              kTax = 10, kDisc = 11, kExtraBed = 12, kDepDate = 13, kDepTime = 14;

// The face of the constructor's combos and their labels.
const QString kVerdana = QStringLiteral("Verdana");

bool isDateBox(int box) { return box == kArrDate || box == kDepDate; }
bool isTimeBox(int box) { return box == kArrTime || box == kDepTime; }

// Used by checkTypedValues: %1 is the box's text as typed and %2 the field's label.
QString invalidValueText(const QString &text, const QString &label)
{
    return QStringLiteral("'%1' is not a valid value for the field '%2'.").arg(text, label);
}

} // namespace

// Static, because the constructor must hand the finished description to EntryForm before the
// object exists.
EntryFormParams frmABook::parameters()
{
    EntryFormParams p;
    p.windowName = QStringLiteral("frmABook");
    p.caption = QStringLiteral("Advance Booking Entries");
    p.heading = QStringLiteral("Advance Booking Entries");
    p.rowName = QStringLiteral("The booking");
    p.rowWord = QStringLiteral("booking");
    p.namedMasters = {{QStringLiteral("Rgroup"), MasterUsage::Master::RoomGroup},
                      {QStringLiteral("customer"), MasterUsage::Master::Debtor}};
    // Only rows with a null or empty status count as pending. A booking taken up by a check-in
    // carries a status (stillPending shows it as the Reg. No.) and drops out on the next read.
    p.query = QStringLiteral("select * from abook where status is null or status='' Order by cincode ");
    p.codeColumn = QStringLiteral("CInCode");
    // The hidden CInCode box is the form's key box; the focus starts on Reg. No., which
    // SwitchEntryState keeps read-only.
    p.codeBox = kCode;
    p.focusBox = kRegNo;
    // The pick list keeps the bookings in number order.
    p.sortColumn = QStringLiteral("CInCode");
    p.width = 7725;
    p.height = 6090;
    // The pick list lies over the boxes, above the button bar.
    p.gridLeft = 120;
    p.gridTop = 780;
    p.gridWidth = 7485;
    p.gridHeight = 4335;

    // Labels at 120 (first column) or 5040 (second), boxes at 1320 or 6240.
    auto field = [](int index, const char *column, const char *label, int left, int top, int width) {
        EntryField f = EntryField::box(index, column, label, left, top, width);
        f.labelLeft = left == 6240 ? 5040 : 120;
        f.labelWidth = 1140;
        // The number boxes, right-aligned.
        if (const std::optional<NumberKind> kind = StayNumberKind(index)) {
            f.rightAligned = true;
            // Persons takes the booking's own rule rather than its kind's general one. validate
            // checks it against that same rule.
            f.number = index == kPersons ? StayStore::BookingPersonsRule() : NumberRule::of(*kind);
        }
        return f;
    };
    // Hidden but still a field, so the form reads and writes CInCode through it.
    EntryField code = field(kCode, "CInCode", "", 4560, 60, 615);
    code.hidden = true;
    // Screen order, which is the tab order; the two combos are put in their
    // places in it by the constructor.
    p.fields = {code,
                field(kRegNo, "RegNo", "Reg. No.", 1320, 840, 1215),
                field(kArrDate, "Cdate", "Arrival Date", 1320, 1200, 1215),
                field(kArrTime, "CTime", "Arrival Time", 6240, 1200, 1215),
                field(kDepDate, "Coutdate", "Dep.Date", 1320, 1560, 1215),
                field(kDepTime, "CoutTime", "Dep.Time", 6240, 1560, 1215),
                field(kPersons, "persons", "Persons", 6240, 1920, 855),
                field(kDisc, "disc", "Disc. %", 1320, 2280, 855),
                field(kTariff, "rate", "Tariff", 6240, 2280, 1335),
                field(kTax, "lt", "L. Tax", 6240, 2640, 1335),
                field(kExtraBed, "eb", "Extra Bed", 6240, 3000, 1335),
                field(kGuest, "cname", "Guest Name", 1320, 3360, 3855),
                field(5, "cadd", "Address", 1320, 3720, 3855),
                field(6, "ccity", "City", 1320, 4080, 1815),
                field(8, "Remark", "Remark", 1320, 4560, 3135)};
    return p;
}

// parameters() runs before the base is built. The body then adds the combos, whose places depend
// on that layout.
frmABook::frmABook(QWidget *parent) : EntryForm(parameters(), parent)
{
    const QFont small = makeFont(kVerdana, 8.25);
    // Each combo gets a label at 120 and the box at 1320. It is locked at rest and required
    // otherwise, following the form's state each time it is asked.
    auto combo = [&](const char *name, const char *caption, int labelTop, int top, int width) {
        auto *label = new QLabel(QString::fromLatin1(caption), this);
        label->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(name));
        label->setFont(small);
        placeTwips(label, 120, labelTop, 1140, 285);
        auto *cmb = new BoundCombo(this);
        cmb->setObjectName(QString::fromLatin1(name));
        cmb->setFont(small);
        placeTwips(cmb, 1320, top, width, 315);
        cmb->locked = [this] { return atRest(); };
        cmb->required = [this] { return !atRest(); };
        return cmb;
    };
    m_cmbRG = combo("cmbRG", "Room Group", 1980, 1920, 1935);
    m_cmbCust = combo("cmbCust", "Credit To", 2700, 2640, 3255);
    // The combos sit between the rows of boxes on screen, so they are spliced into the tab order
    // there: Dep.Time, then Room Group, then Persons, and Tariff, then Credit To, then L. Tax.
    setTabOrder(txtFields(kDepTime), m_cmbRG);
    setTabOrder(m_cmbRG, txtFields(kPersons));
    setTabOrder(txtFields(kTariff), m_cmbCust);
    setTabOrder(m_cmbCust, txtFields(kTax));

    // Both lists are read once, when the window opens.
    guarded([this] {
        Connection *conn = connection();
        // Without a connection both lists stay empty, and the rest of the constructor still runs.
        if (!conn)
            return;
        QString error;
        // A failed fill shows its error, and the second list is still tried.
        if (!m_cmbRG->fill(*conn, QStringLiteral("Select * from rgroup Order by lower(rgname), rgcode"),
                           QStringLiteral("rgname"), QStringLiteral("Rgcode"), &error))
            ShowErrorBox(error);
        if (!m_cmbCust->fill(*conn, QStringLiteral("select * from customer order by lower(cuname), cucode"),
                             QStringLiteral("cuname"), QStringLiteral("cucode"), &error))
            ShowErrorBox(error);
    });

    // The template's controls are moved into place first. load() comes last, once both combos
    // exist and are filled.
    placeControls();
    load();
    if (RecordSet *rs = adoPrimaryRS())
        connect(rs, &RecordSet::willChangeRecord, this, [this](RecordSet::ChangeReason reason, bool *) {
            if (reason == RecordSet::ChangeAddNew)
                numberNewRow();
        });
}

// Every template control is found by object name, and a name the template lacks is skipped.
void frmABook::placeControls()
{
    // This window's own places for the template's heading, bar and buttons.
    if (auto *heading = findChild<QLabel *>(QStringLiteral("lblLabels(3)")))
        placeTwips(heading, 0, 120, 6900, 420);
    if (auto *bar = findChild<QFrame *>(QStringLiteral("Picture2"))) {
        // The bar is renamed before it is placed.
        bar->setObjectName(QStringLiteral("Picture4"));
        placeTwips(bar, 0, 600, 7725, 95);
    }
    // Twips places. Add/Update, Edit/Cancel and Exit/Close share a place, and the pairs step 1392
    // twips apart along the top row; the four move buttons sit at the two ends of the second row.
    const struct {
        const char *name;
        int left, top, width, height;
    } places[] = {
        {"cmdExit", 6960, 0, 735, 615},
        {"cmdAdd", 0, 0, 735, 375},      {"cmdUpdate", 0, 0, 735, 375},   {"cmdEdit", 1392, 0, 735, 375},
        {"cmdCancel", 1392, 0, 735, 375}, {"cmdDelete", 2784, 0, 735, 375}, {"cmdRefresh", 4176, 0, 735, 375},
        {"cmdSearch", 5568, 0, 735, 375}, {"cmdClose", 6960, 0, 735, 375},  {"cmdFirst", 0, 480, 255, 375},
        {"cmdPrevious", 240, 480, 255, 375}, {"cmdNext", 7200, 480, 255, 375}, {"cmdLast", 7440, 480, 255, 375},
    };
    for (const auto &p : places)
        if (QPushButton *b = button(QString::fromLatin1(p.name)))
            placeTwips(b, p.left, p.top, p.width, p.height);
    if (lblStatus())
        placeTwips(lblStatus(), 480, 600, 6735, 255);
}

// For example, pending rows with CInCode 3, 7 and 5 give last 7 and a proposal of 8, and an empty
// list gives 1. Null codes are skipped and each value is rounded to the nearest whole number.
bool frmABook::proposeCode(qint64 *code, QString *) const
{
    // The last pending booking's number + 1; 1 when none is pending. Only a
    // proposal: the save numbers over every booking.
    qint64 last = 0;
    if (RecordSet *rs = adoPrimaryRS()) {
        const int fi = rs->fieldIndex(QStringLiteral("CInCode"));
        if (fi >= 0)
            for (const QVariantList &r : rs->rows())
                if (!r.at(fi).isNull())
                    last = qMax<qint64>(last, qint64(std::llround(r.at(fi).toDouble())));
    }
    *code = last + 1;
    // m_proposal is mutable, because this const hook is where the proposal is first known.
    m_proposal = *code;
    return true;
}

void frmABook::SwitchEntryState(bool rest)
{
    // The base runs first, so Reg. No. stays read-only whatever the base makes editable.
    EntryForm::SwitchEntryState(rest);
    // The booking's number is the window's, never the user's.
    if (QLineEdit *regNo = txtFields(kRegNo))
        regNo->setReadOnly(true);
    // Only a new booking is filled in here. At rest, or while editing, the boxes keep the row's
    // values.
    if (rest || !isAdding())
        return;
    // A new booking: its proposed number, arriving and leaving today, now.
    const QDateTime now = app().now();
    txtFields(kRegNo)->setText(QString::number(m_proposal));
    txtFields(kArrDate)->setText(FormatDate(now.date()));
    txtFields(kDepDate)->setText(FormatDate(now.date()));
    txtFields(kArrTime)->setText(FormatTime(now.time()));
    txtFields(kDepTime)->setText(FormatTime(now.time()));
}

// The number exists only once the save has taken it. Until then CInCode is null and nothing is
// written.
void frmABook::numberNewRow()
{
    // Runs inside the save's transaction, after the number was taken:
    // "Reg. No." is the booking's number.
    RecordSet *rs = adoPrimaryRS();
    const QVariant code = rs->value(QStringLiteral("CInCode"));
    if (code.isNull())
        return;
    const QString regNo = NumText(code.toDouble());
    // The row and the box both get the text, so the screen shows what is stored.
    rs->setValue(QStringLiteral("RegNo"), regNo);
    txtFields(kRegNo)->setText(regNo);
}

void frmABook::afterMove()
{
    const RecordSet *rs = adoPrimaryRS();
    // With no current row both stored choices become empty and the combos are cleared.
    const bool has = rs && rs->isOpen() && !rs->bof() && !rs->eof();
    m_shownRG = has ? rs->value(QStringLiteral("Rgroup")) : QVariant();
    m_shownCust = has ? rs->value(QStringLiteral("customer")) : QVariant();
    if (m_cmbRG)
        m_cmbRG->setBoundValue(m_shownRG);
    if (m_cmbCust)
        m_cmbCust->setBoundValue(m_shownCust);
    m_shownTexts.clear();
    // Indexes 0 through kDepTime cover every box this window defines, so m_shownTexts can be read
    // by box number.
    for (int i = 0; i <= kDepTime; ++i)
        m_shownTexts << (txtFields(i) ? txtFields(i)->text() : QString());
}

void frmABook::rowReadAgain()
{
    followStoredValue(m_cmbRG, "Rgroup", &m_shownRG);
    followStoredValue(m_cmbCust, "customer", &m_shownCust);
    // Only boxes the user has not changed take the re-read text. A box being typed into keeps its
    // old snapshot, so checkTypedValues still sees it as changed.
    for (int i = 0; i < m_shownTexts.size(); ++i)
        if (txtFields(i) && !boxChanged(i))
            m_shownTexts[i] = txtFields(i)->text();
}

bool frmABook::checkTypedValues()
{
    for (const EntryField &f : params().fields) {
        QLineEdit *box = txtFields(f.index);
        // A box that still shows what the row showed is not re-checked. QList::value gives an
        // empty string past the snapshot's end.
        if (!box || box->text() == m_shownTexts.value(f.index))
            continue;
        const QString text = box->text().trimmed();
        // An empty box is left to validate and the base form's rules.
        if (text.isEmpty())
            continue;
        bool ok = true;
        QString even;
        if (isDateBox(f.index)) {
            const QDate d = DateFromText(text);
            ok = d.isValid();
            // Only dates and times are parsed here; other boxes keep ok true and even empty, so
            // their text is untouched.
            even = FormatDate(d);
        } else if (isTimeBox(f.index)) {
            const QTime t = TimeFromText(text);
            ok = t.isValid();
            even = FormatTime(t);
        }
        if (!ok) {
            ShowErrorBox(invalidValueText(box->text(), f.label));
            box->setFocus();
            return false;
        }
        // "1/2/2024" is written as the column reads it: "01/02/2024".
        if (!even.isEmpty() && even != box->text())
            box->setText(even);
    }
    return true;
}

bool frmABook::writeCombo(BoundCombo *combo, const char *column, const QVariant &shown)
{
    // Only a choice made in the box is written: a booking whose group or
    // debtor is not in the list keeps its stored code.
    if (combo->currentIndex() < 0 || BoundCombo::sameValue(combo->boundValue(), shown))
        return true;
    // A refused write shows the recordset's error and stops the save.
    if (!adoPrimaryRS()->setValue(QString::fromLatin1(column), combo->boundValue())) {
        ShowErrorBox(adoPrimaryRS()->lastError().description);
        return false;
    }
    return true;
}

bool frmABook::writeBoxesToRow()
{
    // The typed dates and times are checked before anything is written to the row, so a refusal
    // leaves the row untouched.
    if (!checkTypedValues())
        return false;
    if (!EntryForm::writeBoxesToRow())
        return false;
    // The debtor is the row chosen in the list, by its code: two debtors of
    // one name are two parties.
    return writeCombo(m_cmbRG, "Rgroup", m_shownRG) && writeCombo(m_cmbCust, "customer", m_shownCust);
}

bool frmABook::stillPending()
{
    RecordSet *rs = adoPrimaryRS();
    Connection *conn = connection();
    // Without a recordset, a connection or a current row, nothing can be looked up, so the booking
    // counts as pending.
    if (!rs || !conn || rs->bof() || rs->eof())
        return true;
    const QVariant code = rs->value(QStringLiteral("CInCode"));
    DbError e;
    const QVariant status =
        conn->scalar(QStringLiteral("select status from abook where CInCode = ?"), {code}, &e);
    // A failed lookup refuses the edit or delete rather than risk writing over a booking already
    // taken up.
    if (e.isError()) {
        ShowErrorBox(e.description);
        return false;
    }
    // A null or blank status means the booking is still pending.
    if (status.isNull() || status.toString().trimmed().isEmpty())
        return true;
    ShowErrorBox(QStringLiteral("Booking %1 has been checked in meanwhile (Reg. No. %2). Refresh to see the "
                                "pending bookings.")
                     .arg(NumText(code.toDouble()), status.toString().trimmed()));
    return false;
}

bool frmABook::validate()
{
    // Shows the refusal, puts the focus on the offending box and returns false, so validate can
    // return it directly.
    const auto refuse = [](const QString &refusal, QLineEdit *box) {
        ShowErrorBox(refusal);
        box->setFocus();
        return false;
    };
    // A booking is for someone (persons may be left to the check-in), and
    // leaves no earlier than it arrives.
    QLineEdit *persons = txtFields(kPersons);
    const QString personsRefusal =
        NumberRefusal(persons->text(), StayStore::BookingPersonsRule(), QStringLiteral("Persons"), true);
    if (!personsRefusal.isEmpty())
        return refuse(personsRefusal, persons);
    const QString early = StayStore::DepartureRefusal(DateFromText(txtFields(kArrDate)->text()),
                                                      DateFromText(txtFields(kDepDate)->text()));
    if (!early.isEmpty())
        return refuse(early, txtFields(kDepDate));
    // An edit never writes over a booking that a check-in took up since the
    // window read it.
    return !isEditing() || stillPending();
}

bool frmABook::deleteAllowed()
{
    return stillPending();
}

bool frmABook::handleKey(QKeyEvent *event)
{
    // F10 in every state: the calculator.
    if (event->key() == Qt::Key_F10)
        app().calculator().show(*app().launcher, *app().dialogs);
    return EntryForm::handleKey(event);
}

void frmABook::resizeEvent(QResizeEvent *event)
{
    // A resize moves no focus in this window (activation does).
    QWidget::resizeEvent(event);
}

void frmABook::changeEvent(QEvent *event)
{
    EntryForm::changeEvent(event);
    // Reparenting into or out of the workspace changes which signal reports activation.
    if (event->type() == QEvent::ParentChange)
        followFrame();
    else if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_frame)
        onActivated();
}

void frmABook::followFrame()
{
    // Inside the workspace the window is activated through its frame.
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    // The same frame, or no frame before and after, needs no rewiring.
    if (frame == m_frame)
        return;
    if (m_frame)
        disconnect(m_frame, nullptr, this, nullptr);
    m_frame = frame;
    // A parent that is not a QMdiSubWindow gives a null frame, and changeEvent's activation path
    // then applies.
    if (frame)
        connect(frame, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates before, Qt::WindowStates now) {
                    // Only the change from inactive to active counts; staying active or becoming
                    // inactive does nothing.
                    if (!(before & Qt::WindowActive) && (now & Qt::WindowActive))
                        onActivated();
                });
}

void frmABook::onActivated()
{
    // At rest the focus goes to Add, unless the user's rights disable it.
    QPushButton *add = button(QStringLiteral("cmdAdd"));
    // A hidden or disabled Add leaves the focus where it is.
    if (add && add->isVisibleTo(this) && add->isEnabled())
        add->setFocus();
}
