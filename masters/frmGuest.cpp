/*
 * Builds the guest entry form and adds a firm combo holding the debtor list, a Browse button for
 * the photo path and a Capture button that stays hidden. The combo is filled once in the
 * constructor, before load(). afterMove shows each row's stored firm in it and remembers that
 * value in m_shownFirm. writeBoxesToRow writes the firm back only when another listed debtor was
 * picked. CopyFromDebtor runs when the combo is left and, while adding, copies that debtor's
 * address and contact columns into the boxes.
 */
#include "masters/frmGuest.h"

#include "db/Connection.h"
#include "db/RecordSet.h"
#include "dialogs/Dialogs.h"
#include "shell/AppContext.h"
#include "shell/ErrorBox.h"
#include "ui/BoundCombo.h"
#include "ui/Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// These are the top of the first box row and the pitch between rows, in twips. Row 1 is left free
// for the firm combo, which is placed by hand at kFirstTop + kRow.
const int kFirstTop = 840;
const int kRow = 360;

// Null and invalid values both give empty text, so a debtor column without a value clears the
// guest's box.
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
    p.rowName = QStringLiteral("The guest");
    p.rowWord = QStringLiteral("guest");
    p.rowWordColumn = QStringLiteral("CuName");
    p.keyColumn = QStringLiteral("cucode");
    // Marks the firm column as naming a Debtor row, the kind of reference MasterUsage::StillThere
    // checks inside a save.
    p.namedMasters = {{QStringLiteral("firm"), MasterUsage::Master::Debtor}};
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

    // Example: row 3 gives top 840 + 3 * 360 = 1920. Row 10 (the image path) is also where Browse
    // and Capture sit.
    auto field = [](int index, const char *column, const char *label, int row, int width = 3800) {
        return EntryField::box(index, column, label, 1800, kFirstTop + row * kRow, width);
    };
    EntryField code = field(0, "cucode", "", 0, 1000);
    code.hidden = true;
    // Row 1 is the firm box's. Screen order is the tab order.
    p.fields = {code,
                field(1, "CuName", "Guest Name", 0).asRequired(),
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

    m_cmbRG = new BoundCombo(this);
    m_cmbRG->setObjectName(QStringLiteral("cmbRG"));
    m_cmbRG->setFont(small);
    placeTwips(m_cmbRG, 1800, kFirstTop + kRow, 3800, 315);
    // The locked and required checks are asked each time they are needed, so they follow atRest()
    // as the form moves between browsing and entry.
    m_cmbRG->locked = [this] { return atRest(); };
    // While a guest is added or edited, Enter and Tab do not leave an empty
    // firm box: the list is there to choose from.
    m_cmbRG->required = [this] { return !atRest(); };
    // Leaving the combo triggers the copy of a debtor's details. CopyFromDebtor does nothing
    // unless a row is being added.
    connect(m_cmbRG, &BoundCombo::left, this, [this] { guarded([this] { CopyFromDebtor(); }); });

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
    // Capture is created but never shown, because SwitchEntryState hides it on every switch.
    scan->hide();

    setTabOrder(txtFields(1), m_cmbRG);
    setTabOrder(m_cmbRG, txtFields(2));
    setTabOrder(txtFields(16), browse);

    // The debtor list is read once, when the window opens.
    guarded([this] {
        QString error;
        if (Connection *conn = connection())
            if (!m_cmbRG->fill(*conn, QStringLiteral("Select * from customer Order by lower(cuname), cucode"),
                               QStringLiteral("cuname"), QStringLiteral("cucode"), &error))
                ShowErrorBox(error);
    });

    load();
}

frmGuest::~frmGuest() = default;

RecordSet *frmGuest::debtors() const { return m_cmbRG->list(); }

void frmGuest::afterMove()
{
    // The firm box shows the row's debtor; a firm that is no debtor (or none)
    // shows an empty box.
    const RecordSet *rs = adoPrimaryRS();
    // Off the rows (an empty table, or before the first or past the last row), firm stays an
    // invalid QVariant. m_shownFirm keeps whatever was shown, for writeBoxesToRow to compare
    // against.
    QVariant firm;
    if (rs && rs->isOpen() && !rs->bof() && !rs->eof())
        firm = rs->value(QStringLiteral("firm"));
    m_shownFirm = firm;
    m_cmbRG->setBoundValue(firm);
}

void frmGuest::rowReadAgain() { followStoredValue(m_cmbRG, "firm", &m_shownFirm); }

bool frmGuest::writeBoxesToRow()
{
    // The base class writes the text boxes first, and a failure there returns before the firm is
    // touched.
    if (!EntryForm::writeBoxesToRow())
        return false;
    const QVariant firm = m_cmbRG->boundValue();
    // A stored firm that is no longer in the list is left as it is unless
    // another debtor was chosen.
    if (m_cmbRG->currentIndex() < 0 || BoundCombo::sameValue(firm, m_shownFirm))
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
    if (QPushButton *b = button(QStringLiteral("cmdBrowse")))
        b->setVisible(!rest);
    // Browse shows only while adding or editing, and Capture stays hidden in both states.
    if (QPushButton *b = button(QStringLiteral("cmdScan")))
        b->hide();
}

void frmGuest::BrowsePhoto()
{
    FileDialogRequest request;
    // Only .jpg files are offered, starting from the path already in the box, if any. A cancelled
    // dialog returns empty text and leaves the box unchanged.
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
    RecordSet *list = debtors();
    // This runs only while adding, with a listed debtor chosen and the list loaded, so editing a
    // guest never overwrites its address from the firm.
    if (!isAdding() || m_cmbRG->currentIndex() < 0 || !list)
        return;
    // The chosen debtor by its code: two debtors of one name are two
    // different parties.
    const QVariant code = m_cmbRG->boundValue();
    const int codeField = list->fieldIndex(QStringLiteral("cucode"));
    if (codeField < 0)
        return;
    for (const QVariantList &r : list->rows()) {
        if (!BoundCombo::sameValue(r.at(codeField), code))
            continue;
        const struct {
            int box;
            const char *column;
        } copies[] = {{2, "addr"}, {4, "addr1"}, {7, "phone"}, {3, "fax"}, {5, "email"}};
        for (const auto &c : copies) {
            const int fi = list->fieldIndex(QString::fromLatin1(c.column));
            if (QLineEdit *box = txtFields(c.box))
                box->setText(fi >= 0 ? textOf(r.at(fi)) : QString());
        }
        // Only the first debtor with the chosen code is copied.
        return;
    }
}
