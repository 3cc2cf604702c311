/*
 * Charges a checked-out stay's bill to another party and reprints the bill. The base window looks
 * the stay up from the posted bill lines. The stayLoaded and stayCleared overrides drop any held
 * Save and re-check whether Update may be pressed. UpdateCreditTo first settles an earlier
 * unanswered commit, then calls ChangeCreditTo. A Failed result is held in m_held so the next
 * Update can find out whether it was saved. PrintModifiedBill turns the five group boxes into
 * BillGroups, builds the data with ModifiedBillPrintData and prints "Bill.rpt" with a tag, log
 * location 2 and optionally the guest photo.
 */
#include "receipts/frmModifyBill.h"

#include "checkout/BillQuery.h"
#include "convert/Convert.h"
#include "db/Connection.h"
#include "output/PrintReportFile.h"
#include "report/ReportData.h"
#include "shell/AppContext.h"
#include "shell/ErrorBox.h"
#include "shell/SharedProcs.h"
#include "ui/BoundCombo.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmModifyBill::frmModifyBill(QWidget *parent)
    : BilledStayWindow(QStringLiteral("frmModifyBill"), QStringLiteral("Modify Bill Details"), BillSource::Posted, 6960,
                       4560, parent)
{
    buildHeader(840);
    m_cmbCust = addPartyList(2640);

    // Every box gets the same 1300×255 twip size; only name, caption, position and initial tick
    // differ.
    auto check = [this](const char *name, const char *caption, int left, int top, bool ticked) {
        auto *c = new QCheckBox(QString::fromLatin1(caption), this);
        c->setObjectName(QString::fromLatin1(name));
        c->setFont(smallFont());
        c->setChecked(ticked);
        placeTwips(c, left, top, 1300, 255);
        return c;
    };
    m_chkTariff = check("chkTariff", "Tariff", 120, 3120, true);
    m_chkPhone = check("chkPhone", "Phone", 1440, 3120, true);
    m_chkRest = check("chkRest", "Restaurant", 2760, 3120, true);
    m_chkLaundry = check("chkLaundry", "Laundry", 4080, 3120, true);
    m_chkOthers = check("chkOthers", "Others", 5400, 3120, true);
    m_chkWithoutDisc = check("chkWithoutDisc", "W/o Disc.", 120, 3480, false);
    m_chkPrintImage = check("chkPrintImage", "Print Image", 1440, 3480, false);

    QPushButton *update = addButton("cmdUpdate", QStringLiteral("&Update"), 120, 3960, 1095);
    QPushButton *print = addButton("CmdPrint", QStringLiteral("Print Bill"), 5640, 3960, 1215);
    // Update stays disabled until enableUpdate finds both a loaded stay and a chosen party.
    update->setEnabled(false);
    connect(update, &QPushButton::clicked, this, [this] { guarded([this] { UpdateCreditTo(); }); });
    connect(print, &QPushButton::clicked, this, [this] { guarded([this] { PrintModifiedBill(); }); });
    // Each change of the party re-checks whether Update may be pressed.
    connect(m_cmbCust, &QComboBox::currentIndexChanged, this, [this] { enableUpdate(); });

    guarded([this] { StyleForm(this); });
}

frmModifyBill::~frmModifyBill() = default;

void frmModifyBill::enableUpdate()
{
    // For example, with no stay loaded, loadedStay() is 0 and the button stays off; it also stays
    // off while no party is chosen, because the bound value is then invalid.
    findChild<QPushButton *>(QStringLiteral("cmdUpdate"))
        ->setEnabled(loadedStay() > 0 && m_cmbCust->boundValue().isValid());
}

void frmModifyBill::stayLoaded(const BilledStay &stay)
{
    // A held Save is dropped when another stay is loaded, so the next Update does not settle it
    // against this stay.
    m_held.drop(HeldCommit::Write::Save);
    m_cmbCust->setBoundValue(stay.customer);
    enableUpdate();
}

void frmModifyBill::stayCleared()
{
    m_held.drop(HeldCommit::Write::Save);
    enableUpdate();
}

void frmModifyBill::UpdateCreditTo()
{
    Connection *conn = app().gConn.get();
    if (!conn) {
        ShowErrorBox(QStringLiteral("No database is open."));
        return;
    }
    // The last Update's commit went unanswered: whether it was saved is
    // looked up first.
    if (m_held.settle(*conn, HeldCommit::Write::Save) != HeldCommit::Next::Go)
        return;
    // Outcomes other than Failed, including refusals such as Exported or Claimed and the success
    // text, are shown through message().
    const CreditToResult r = ChangeCreditTo(*conn, loadedStay(), m_cmbCust->boundValue());
    if (r.outcome == CreditToResult::Failed) {
        // The held text names the stay and party, for the case where the later lookup finds the
        // change was saved.
        m_held.hold(r.error, HeldCommit::Write::Save, loadedStay(),
                    QStringLiteral("It was saved: the bill of Reg No. %1 is credited to %2.")
                        .arg(loadedStay())
                        .arg(m_cmbCust->currentText().trimmed()));
        ShowErrorBox(r.message);
    } else
        message(r.message);
}

void frmModifyBill::PrintModifiedBill()
{
    const qint64 key = loadedStay();
    // The group boxes choose the lines by their account.
    BillGroups groups;
    groups.tariff = m_chkTariff->isChecked();
    groups.phone = m_chkPhone->isChecked();
    groups.restaurant = m_chkRest->isChecked();
    groups.laundry = m_chkLaundry->isChecked();
    groups.others = m_chkOthers->isChecked();
    ReportData data;
    if (!ModifiedBillPrintData(key, groups, m_chkWithoutDisc->isChecked(), &data))
        return;
    DocumentPrintOptions options;
    // For example, stay key 1234 gives the tag "Invoice1-1234", which logs a print made from the
    // viewer.
    options.tag = QStringLiteral("Invoice1-") + QString::number(key);
    // A direct print is logged at location 2 with the stay as its Reg No. The photo is taken from
    // section "PF" only when "Print Image" is ticked.
    options.logLocation = 2;
    options.regNo = key;
    options.photoSection = QStringLiteral("PF");
    options.printImage = m_chkPrintImage->isChecked();
    PrintReportFile(QStringLiteral("Bill.rpt"), QStringLiteral("BillPrinter"), data, QStringLiteral("INVOICE"),
                    options);
}
