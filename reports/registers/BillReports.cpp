/*
 * Sets up the two bill report windows. billSetup fills the shared report window's settings for
 * each chooser, and BillPreviewColumns gives the grid columns in the builder's column order.
 * BillReportForm adds a room or party drop-down, filled by FillBillChooser at load, whose chosen
 * code makeBuilder hands to a BillReportBuilder; frmRoomRep and frmDebtorRep only fix the chooser.
 */
#include "reports/registers/BillReports.h"

#include "db/Connection.h"
#include "db/RecordSet.h"
#include "money/Money.h"
#include "shell/AppContext.h"
#include "shell/ErrorBox.h"
#include "ui/Twips.h"

#include <QComboBox>
#include <QLabel>

// Kept outside the anonymous namespace because Q_INIT_RESOURCE has to be invoked from the global
// namespace.
void initBillLayouts() { Q_INIT_RESOURCE(billLayouts); }

namespace {

// Computed once, when the file's statics are initialised, and used by every money column below.
const QString kMoney = MaskText(MoneyMask::Amount);

ReportForm::Setup billSetup(BillReportBuilder::Chooser chooser)
{
    const bool byRoom = chooser == BillReportBuilder::Chooser::Room;
    ReportForm::Setup s;
    // These window names match the ones registerBillRegisterWindows registers, and the window's
    // layout object is kept under them.
    s.windowName = byRoom ? QStringLiteral("frmRoomRep") : QStringLiteral("frmDebtorRep");
    s.title = byRoom ? QStringLiteral("Room Wise Bills") : QStringLiteral("Debtor Wise Bills");
    s.gridCaption = byRoom ? QStringLiteral("Room Wise Bills") : QStringLiteral("Debtor Wise");
    s.headingTitle = byRoom ? QStringLiteral("Room wise Bills Report") : QStringLiteral("Debtor wise Bills Report");
    s.layoutHeadingTitle = byRoom ? QStringLiteral("Room wise Bill Report") : QStringLiteral("Debtor wise Bill Report");
    s.viewerCaption = byRoom ? QStringLiteral("Room wise Bill") : QStringLiteral("Debtor Bills Report");
    s.thirdObjectText = byRoom ? QString() : QStringLiteral("Debtor");
    s.period = ReportForm::Period::Range;
    s.layoutResource = QStringLiteral(":/reports/registers/crRoomRep.xml");
    s.initResources = &initBillLayouts;
    s.columns = BillPreviewColumns(chooser);
    s.clearsRunAtOnce = true;
    s.layoutPerWindow = true;
    s.ownRowAbove = true;
    return s;
}

} // namespace

QList<PreviewColumn> BillPreviewColumns(BillReportBuilder::Chooser order)
{
    const bool byRoom = order == BillReportBuilder::Chooser::Room;
    const PreviewColumn room{QStringLiteral("Room No"), false, 75, true, {}};
    // The room-wise grid formats its party column too; the names show as
    // they are.
    const PreviewColumn party{QStringLiteral("Particulars"), false, 95, true, byRoom ? kMoney : QString()};
    // The order follows BillReportBuilder::columnsFor up to totamt, so grid column n shows row
    // value n; the room and party pair swaps by chooser just as the builder swaps them.
    QList<PreviewColumn> c{{QStringLiteral("RegCode"), true, 10, false, {}},
                           {QStringLiteral("Date"), false, 75, true, {}},
                           {QStringLiteral("Reg.No."), false, 65, true, {}},
                           {QStringLiteral("Bill"), true, 65, true, {}},
                           {QStringLiteral("Time"), false, 65, true, {}},
                           {QStringLiteral("Days"), true, 55, true, {}}};
    c << (byRoom ? room : party) << (byRoom ? party : room);
    for (const char *h : {"Tariff", "L.Tax", "Others", "Amount"})
        c << PreviewColumn{QString::fromLatin1(h), true, 75, true, kMoney};
    return c;
}

bool FillBillChooser(QComboBox *combo, BillReportBuilder::Chooser list)
{
    // Emptied before the query, so a failed read leaves an empty chooser, which chosenCode turns
    // into 0, meaning every room or party.
    combo->clear();
    const QString sql = list == BillReportBuilder::Chooser::Room
                            ? QStringLiteral("SELECT Rocode, Roname FROM roommast ORDER BY lower(Roname), Rocode")
                            : QStringLiteral("SELECT Cucode, Cuname FROM customer ORDER BY lower(Cuname), Cucode");
    DbError e;
    const auto rs = app().gConn->query(sql, {}, &e);
    if (!rs) {
        ShowErrorBox(e.number, QStringLiteral("   "), e.description);
        return false;
    }
    for (const QVariantList &row : rs->rows())
        combo->addItem(row.at(1).toString(), row.at(0).toLongLong());
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    return true;
}

BillReportForm::BillReportForm(Chooser chooser, QWidget *parent)
    : ReportForm(billSetup(chooser), parent), m_chooser(chooser)
{
    auto *label = new QLabel(chooser == Chooser::Room ? QStringLiteral("Room No.") : QStringLiteral("Debtor Name"),
                             this);
    label->setObjectName(QStringLiteral("lblLabels(7)"));
    // The label sits 30 twips lower than the drop-down, both measured from the top of the space
    // ReportForm leaves below its e-mail boxes.
    placeTwips(label, 120, ownControlsTop() + 30, 1260, 260);
    m_cmbRoom = new QComboBox(this);
    m_cmbRoom->setObjectName(QStringLiteral("cmbRoom"));
    m_cmbRoom->setEditable(false);
    placeTwips(m_cmbRoom, 1400, ownControlsTop(), 3000, 315);
}

void BillReportForm::loadStep() { FillBillChooser(m_cmbRoom, m_chooser); }

qint64 BillReportForm::chosenCode() const
{
    // Example: with no entry chosen this gives 0, and the builder then adds no WHERE filter;
    // choosing a room with code 12 gives 12, which keeps only that room's stays.
    if (m_cmbRoom->currentIndex() < 0 || m_cmbRoom->currentText().isEmpty())
        return 0;
    return m_cmbRoom->currentData().toLongLong();
}

std::unique_ptr<ReportBuilder> BillReportForm::makeBuilder(const ReportPeriod &period)
{
    // The run-at-once path reports every room or party.
    return std::make_unique<BillReportBuilder>(*app().gConn, m_chooser, period.runAtOnce ? 0 : chosenCode());
}

frmRoomRep::frmRoomRep(QWidget *parent) : BillReportForm(Chooser::Room, parent) {}

frmDebtorRep::frmDebtorRep(QWidget *parent) : BillReportForm(Chooser::Party, parent) {}
