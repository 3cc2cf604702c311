/*
 * Reprints a bill from a copy that an undo archived in DelCheckOut. The constructor fills "Reg
 * No." with the distinct regno values of DelCheckOut. When focus leaves that combo, the base
 * window's LoadStay looks the stay up. The stayLoaded and stayCleared overrides keep the "Undo
 * No." list and m_shownUndoNo in step with the header. Picking another undo number runs LoadCopy
 * for that copy. PrintOldModifiedBill passes m_shownUndoNo, the line option and the W/o Disc. box
 * to ArchivedBillPrintData, then prints "Bill.rpt" with default print options.
 */
#include "receipts/chkModifyBill.h"

#include "checkout/BillQuery.h"
#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "output/PrintReportFile.h"
#include "report/ReportData.h"
#include "shell/AppContext.h"
#include "shell/ErrorBox.h"
#include "shell/SharedProcs.h"
#include "ui/BoundCombo.h"
#include "ui/FocusGuard.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

chkModifyBill::chkModifyBill(QWidget *parent)
    : BilledStayWindow(QStringLiteral("chkModifyBill"), QStringLiteral("Old Modified Bill Print"),
                       BillSource::Archived, 6960, 4560, parent)
{
    m_cmbRegNo = new QComboBox(this);
    m_cmbRegNo->setObjectName(QStringLiteral("cmbRegNo"));
    m_cmbRegNo->setFont(smallFont());
    placeTwips(m_cmbRegNo, 1800, 840, 1095, 315);
    addLabel(QStringLiteral("lblcmbRegNo"), QStringLiteral("Reg No."), 120, 840, 1620);
    m_cmbRegNo->installEventFilter(this);
    m_cmbUndoNo = new QComboBox(this);
    m_cmbUndoNo->setObjectName(QStringLiteral("cmbUndoNo"));
    m_cmbUndoNo->setFont(smallFont());
    placeTwips(m_cmbUndoNo, 4980, 840, 855, 315);
    addLabel(QStringLiteral("lblUndoNo"), QStringLiteral("Undo No."), 3720, 840, 1200);
    buildHeader(1260);

    m_cmbCust = addPartyList(3060);
    m_cmbCust->locked = [] { return true; };   // shown, not saved

    m_chkWithoutDisc = new QCheckBox(QStringLiteral("W/o Disc."), this);
    m_chkWithoutDisc->setObjectName(QStringLiteral("chkWithoutDisc"));
    m_chkWithoutDisc->setFont(smallFont());
    placeTwips(m_chkWithoutDisc, 120, 3540, 1300, 255);
    const char *options[] = {"&All", "&Tariff", "&Others"};
    for (int i = 0; i < 3; ++i) {
        m_options[i] = new QRadioButton(QString::fromLatin1(options[i]), this);
        m_options[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        m_options[i]->setFont(smallFont());
        placeTwips(m_options[i], 1560 + i * 1320, 3540, 1200, 255);
    }
    m_options[0]->setChecked(true);
    QPushButton *print = addButton("CmdPrint", QStringLiteral("&Print Bill"), 5400, 3960, 1455);
    connect(print, &QPushButton::clicked, this, [this] { guarded([this] { PrintOldModifiedBill(); }); });
    // Picking a number only copies it into the header's "txtRegNo" box; the lookup itself runs
    // when focus leaves the combo (eventFilter).
    connect(m_cmbRegNo, &QComboBox::activated, this,
            [this](int index) { box("txtRegNo")->setText(m_cmbRegNo->itemText(index)); });
    // Another copy chosen: its header is shown, and printed.
    connect(m_cmbUndoNo, &QComboBox::activated, this, [this](int index) {
        guarded([this, index] { LoadCopy(m_cmbUndoNo->itemData(index).toLongLong()); });
    });

    // With no database, an error is shown and the constructor returns before StyleForm, leaving
    // the Reg No. list empty.
    guarded([this] {
        Connection *conn = app().gConn.get();
        if (!conn) {
            ShowErrorBox(QStringLiteral("No database is open."));
            return;
        }
        DbError e;
        std::unique_ptr<RecordSet> stays =
            conn->query(QStringLiteral("select distinct regno from DelCheckOut order by regno"), {}, &e);
        if (!stays) {
            ShowErrorBox(e.number, QStringLiteral("  "), e.description);
        } else {
            // NumText turns each numeric regno into the text the lookup takes.
            for (const QVariantList &row : stays->rows())
                m_cmbRegNo->addItem(NumText(row.value(0).toDouble()));
            // No entry is chosen at first, so nothing is looked up until the user picks or types a
            // number.
            m_cmbRegNo->setCurrentIndex(-1);
        }
        StyleForm(this);
    });
}

chkModifyBill::~chkModifyBill() = default;

bool chkModifyBill::eventFilter(QObject *watched, QEvent *event)
{
    // Only a focus-out that FocusGuard reports as really leaving starts a lookup; every event
    // still goes on to the base filter.
    if (watched == m_cmbRegNo && event->type() == QEvent::FocusOut
        && FocusGuard::isLeaving(static_cast<QFocusEvent *>(event)))
        guarded([this] { LoadStay(); });
    return BilledStayWindow::eventFilter(watched, event);
}

void chkModifyBill::stayLoaded(const BilledStay &stay)
{
    m_cmbCust->setBoundValue(stay.customer);
    // The lookup reads the latest copy, so this is the highest undo number. It is set before the
    // copies are read, so a failed ArchivedCopies still leaves the print on that copy.
    m_shownUndoNo = stay.undoNo;
    QList<qint64> copies;
    QString error;
    if (!ArchivedCopies(*app().gConn, stay.key, &copies, &error)) {
        ShowErrorBox(DbError::UnspecifiedError, QStringLiteral("  "), error);
        return;
    }
    for (qint64 undoNo : copies)
        m_cmbUndoNo->addItem(QString::number(undoNo), undoNo);
    // This selects the copy shown; findData gives -1, meaning no selection, if it is not in the
    // list.
    m_cmbUndoNo->setCurrentIndex(m_cmbUndoNo->findData(stay.undoNo));
}

void chkModifyBill::stayCleared()
{
    m_shownUndoNo = 0;
    m_cmbUndoNo->clear();
}

void chkModifyBill::PrintOldModifiedBill()
{
    // "&All" is checked in the constructor, so the print covers all lines unless "Tariff" or
    // "Others" is chosen.
    BillLines lines = BillLines::All;
    if (m_options[1]->isChecked())
        lines = BillLines::Tariff;
    else if (m_options[2]->isChecked())
        lines = BillLines::Others;
    ReportData data;
    // When ArchivedBillPrintData returns false, nothing is printed.
    if (!ArchivedBillPrintData(loadedStay(), lines, m_chkWithoutDisc->isChecked(), m_shownUndoNo, &data))
        return;
    // Default DocumentPrintOptions set no tag, log location or photo, unlike the print in
    // frmModifyBill.
    PrintReportFile(QStringLiteral("Bill.rpt"), QStringLiteral("BillPrinter"), data, QStringLiteral("INVOICE"),
                    DocumentPrintOptions());
}
