#include "frmGuest.h"

#include "AppContext.h"
#include "ErrorBox.h"
#include "Connection.h"
#include "Dialogs.h"
#include "RecordSet.h"
#include "Twips.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

namespace {

const int kFirstTop = 840;
const int kRow = 360;

bool sameCode(const QVariant &a, const QVariant &b)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn;
    return a.toLongLong() == b.toLongLong();
}

QString textOf(const QVariant &v)
{
    return (!v.isValid() || v.isNull()) ? QString() : v.toString();
}

} // namespace

EntryFormParams frmGuest::parameters()
{
    EntryFormParams p;
    p.windowName = QStringLiteral("frmGuest");
    p.caption = QStringLiteral("Guest Details");
    p.heading = QStringLiteral("Guest Details");
    p.query = QStringLiteral("select * from Guest Order by cucode");
    p.codeColumn.clear();  // the database numbers the guests
    p.codeBox = 0;
    p.focusBox = 1;
    p.sortColumn = QStringLiteral("Cuname");
    p.width = 5805;
    p.height = 5865;
    p.gridLeft = 2640;
    p.gridTop = 0;
    p.gridWidth = 3255;
    p.gridHeight = 5055;

    auto field = [](int index, const char *column, const char *label, int row, int width = 3800) {
        return EntryField::box(index, column, label, 1800, kFirstTop + row * kRow, width);
    };
    EntryField code = field(0, "cucode", "", 0, 1000);
    code.hidden = true;
    // Row 1 is the firm box's. Screen order is the tab order.
    p.fields = {code,
                field(1, "CuName", "Guest Name", 0),
                field(2, "addr", "Address", 2),
                field(4, "addr1", "", 3),
                field(7, "Phone", "Phone", 4),
                field(3, "Fax", "Fax", 5),
                field(5, "Email", "Email", 6),
                field(6, "dob", "Date of Birth", 7, 1300),
                field(8, "adate", "Marriage Date", 8, 1300),
                field(9, "GuestPref", "Guest Preference", 9),
                field(16, "PhotoPath", "Image Path", 10, 2700)};
    return p;
}

frmGuest::frmGuest(QWidget *parent) : EntryForm(parameters(), parent)
{
    const QFont small = makeFont(QStringLiteral("Verdana"), 8.25);

    auto *label = new QLabel(QStringLiteral("Firm Name"), this);
    label->setObjectName(QStringLiteral("lblFirm"));
    label->setFont(small);
    placeTwips(label, 120, kFirstTop + kRow + 30, 1600, 285);

    m_cmbRG = new QComboBox(this);
    m_cmbRG->setObjectName(QStringLiteral("cmbRG"));
    m_cmbRG->setFont(small);
    m_cmbRG->setEditable(false);
    placeTwips(m_cmbRG, 1800, kFirstTop + kRow, 3800, 315);

    auto *browse = new QPushButton(QStringLiteral("Browse"), this);
    browse->setObjectName(QStringLiteral("cmdBrowse"));
    browse->setFont(small);
    placeTwips(browse, 4560, kFirstTop + 10 * kRow, 735, 285);
    browse->hide();
    connect(browse, &QPushButton::clicked, this, [this] { guarded([this] { BrowsePhoto(); }); });
    auto *scan = new QPushButton(QStringLiteral("Capture"), this);
    scan->setObjectName(QStringLiteral("cmdScan"));
    scan->setFont(small);
    placeTwips(scan, 5310, kFirstTop + 10 * kRow, 435, 285);
    scan->hide();

    setTabOrder(txtFields(1), m_cmbRG);
    setTabOrder(m_cmbRG, txtFields(2));
    setTabOrder(txtFields(16), browse);

    // The debtor list is read once, when the window opens.
    guarded([this] {
        if (Connection *conn = connection()) {
            m_debtors = std::make_unique<RecordSet>();
            if (!m_debtors->open(*conn, QStringLiteral("Select * from customer Order by cuname"))) {
                ShowErrorBox(m_debtors->lastError().description);
                m_debtors.reset();
            }
        }
        fillFirms();
    });

    load();
}

frmGuest::~frmGuest() = default;

void frmGuest::fillFirms()
{
    m_cmbRG->clear();
    if (!m_debtors)
        return;
    const int name = m_debtors->fieldIndex(QStringLiteral("cuname"));
    const int code = m_debtors->fieldIndex(QStringLiteral("cucode"));
    if (name < 0 || code < 0)
        return;
    for (const QVariantList &r : m_debtors->rows())
        m_cmbRG->addItem(textOf(r.at(name)), r.at(code));
    m_cmbRG->setCurrentIndex(-1);
}

QVariant frmGuest::chosenFirm() const
{
    const int i = m_cmbRG->currentIndex();
    return i < 0 ? QVariant() : m_cmbRG->itemData(i);
}

void frmGuest::afterMove()
{
    // The firm box shows the row's debtor; a firm that is no debtor (or none)
    // shows an empty box.
    const RecordSet *rs = adoPrimaryRS();
    QVariant firm;
    if (rs && rs->isOpen() && !rs->bof() && !rs->eof())
        firm = rs->value(QStringLiteral("firm"));
    m_shownFirm = firm;
    int index = -1;
    if (!firm.isNull() && firm.isValid())
        for (int i = 0; i < m_cmbRG->count(); ++i)
            if (sameCode(m_cmbRG->itemData(i), firm)) {
                index = i;
                break;
            }
    m_cmbRG->setCurrentIndex(index);
}

bool frmGuest::writeBoxesToRow()
{
    if (!EntryForm::writeBoxesToRow())
        return false;
    const QVariant firm = chosenFirm();
    // A stored firm that is no longer in the list is left as it is unless
    // another debtor was chosen.
    if (m_cmbRG->currentIndex() < 0 || sameCode(firm, m_shownFirm))
        return true;
    if (!adoPrimaryRS()->setValue(QStringLiteral("firm"), firm)) {
        ShowErrorBox(adoPrimaryRS()->lastError().description);
        return false;
    }
    return true;
}

void frmGuest::SwitchEntryState(bool rest)
{
    EntryForm::SwitchEntryState(rest);
    m_locked = rest;
    if (QPushButton *b = button(QStringLiteral("cmdBrowse")))
        b->setVisible(!rest);
    if (QPushButton *b = button(QStringLiteral("cmdScan")))
        b->hide();
}

void frmGuest::BrowsePhoto()
{
    FileDialogRequest request;
    request.filter = QStringLiteral("*.jpg");
    QLineEdit *box = txtFields(16);
    if (!box->text().isEmpty())
        request.initialFile = box->text();
    request.title = QStringLiteral("Select Picture");
    const QString file = app().dialogs->openFile(request);
    if (!file.isEmpty())
        box->setText(file);
}

void frmGuest::CopyFromDebtor()
{
    if (!isAdding() || m_cmbRG->currentIndex() < 0 || !m_debtors)
        return;
    // The chosen debtor by its code: two debtors of one name are two
    // different parties.
    const QVariant code = chosenFirm();
    const int codeField = m_debtors->fieldIndex(QStringLiteral("cucode"));
    if (codeField < 0)
        return;
    for (const QVariantList &r : m_debtors->rows()) {
        if (!sameCode(r.at(codeField), code))
            continue;
        const struct {
            int box;
            const char *column;
        } copies[] = {{2, "addr"}, {4, "addr1"}, {7, "phone"}, {3, "fax"}, {5, "email"}};
        for (const auto &c : copies) {
            const int fi = m_debtors->fieldIndex(QString::fromLatin1(c.column));
            if (QLineEdit *box = txtFields(c.box))
                box->setText(fi >= 0 ? textOf(r.at(fi)) : QString());
        }
        return;
    }
}

bool frmGuest::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_cmbRG || !m_cmbRG)
        return EntryForm::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::FocusIn: {
        // The list opens as the box gets the focus (not on the return from
        // its own list). A locked box has nothing to choose.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (!m_locked && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            QMetaObject::invokeMethod(
                m_cmbRG, [box = m_cmbRG] { if (box->hasFocus() && !box->view()->isVisible()) box->showPopup(); },
                Qt::QueuedConnection);
        break;
    }
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            guarded([this] { CopyFromDebtor(); });
        }
        break;
    }
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(event);
        const int key = k->key();
        const bool leaving = key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return
                             || key == Qt::Key_Enter;
        // While a guest is added or edited, Enter and Tab do not leave an
        // empty firm box: the list is there to choose from. A click elsewhere
        // still leaves it, since the firm may stay empty.
        if (leaving && !m_locked && m_cmbRG->currentIndex() < 0)
            return true;
        if (EntryForm::eventFilter(watched, event))
            return true;
        // At rest the box is locked: its value cannot be changed.
        if (m_locked && !leaving && key != Qt::Key_Escape)
            return true;
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        if (m_locked)
            return true;
        break;
    default:
        break;
    }
    return EntryForm::eventFilter(watched, event);
}
