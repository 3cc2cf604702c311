/*
 * Runs the outstanding bills window. The window adds a debtor chooser and a print-all check to the
 * ReportForm setup. makeBuilder turns those two controls into an OutstandingBillsBuilder, and
 * prepareOutput reshapes the report's first table before output. A bill repeats on each of its
 * receipt rows, so AddOncePerBillAmounts adds columns that carry the bill's amounts only on its
 * first row. Sums over those added columns therefore count each bill once.
 */
#include "reports/registers/OutstandingReport.h"

#include "db/RecordSet.h"
#include "report/Report.h"
#include "reports/registers/BillReports.h"
#include "reports/registers/OutstandingBillsBuilder.h"
#include "shell/AppContext.h"
#include "shell/ErrorBox.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>

namespace {

ReportForm::Setup outSetup()
{
    ReportForm::Setup s;
    s.windowName = QStringLiteral("frmOutRep");
    s.title = QStringLiteral("Outstanding Bills");
    s.gridCaption = s.title;
    s.headingTitle = QStringLiteral("Outstanding Bills Report");
    s.viewerCaption = s.title;
    s.thirdObjectText = QStringLiteral("Debtor");
    s.period = ReportForm::Period::Range;
    s.layoutResource = QStringLiteral(":/reports/registers/crOutRep.xml");
    s.initResources = &initBillLayouts;
    // The bill columns for the party chooser, followed by two receipt columns.
    s.columns = BillPreviewColumns(BillReportBuilder::Chooser::Party);
    s.columns << PreviewColumn{QStringLiteral("Rec.No"), true, 75, true, {}}
              << PreviewColumn{QStringLiteral("Rec.Amt."), true, 75, true, {}};
    s.clearsRunAtOnce = true;
    s.layoutPerWindow = true;
    s.ownRowAbove = true;
    s.heightTwips = 5100;
    return s;
}

} // namespace

void AddOncePerBillAmounts(QStringList *fields, QList<QVariantList> *rows)
{
    // A missing field gives -1, and value(-1) then returns an invalid QVariant.
    const int key = fields->indexOf(QStringLiteral("cincode"));
    const int bill = fields->indexOf(QStringLiteral("billno"));
    const QStringList amounts{QStringLiteral("tariff"), QStringLiteral("ltax"), QStringLiteral("others"),
                              QStringLiteral("totamt")};
    QList<int> at;
    for (const QString &a : amounts) {
        at << fields->indexOf(a);
        *fields << QStringLiteral("bill") + a;
    }
    QSet<QString> seen;
    for (QVariantList &row : *rows) {
        // For example, stay 12 with bill 7 gives "12/7"; the later receipt rows of that bill get
        // 0.0 in the new columns.
        const QString id = row.value(key).toString() + QLatin1Char('/') + row.value(bill).toString();
        const bool first = !seen.contains(id);
        seen.insert(id);
        for (int i : at)
            row << (first && i >= 0 ? row.value(i) : QVariant(0.0));
    }
}

frmOutRep::frmOutRep(QWidget *parent) : ReportForm(outSetup(), parent)
{
    auto *label = new QLabel(QStringLiteral("Debtor Name"), this);
    label->setObjectName(QStringLiteral("lblLabels(7)"));
    placeTwips(label, 120, ownControlsTop() + 30, 1260, 260);
    m_cmbRoom = new QComboBox(this);
    m_cmbRoom->setObjectName(QStringLiteral("cmbRoom"));
    m_cmbRoom->setEditable(true);
    m_cmbRoom->setInsertPolicy(QComboBox::NoInsert);
    placeTwips(m_cmbRoom, 1400, ownControlsTop(), 3000, 315);
    m_chkAll = new QCheckBox(QStringLiteral("Print All Bills"), this);
    m_chkAll->setObjectName(QStringLiteral("chkAll"));
    placeTwips(m_chkAll, 1400, belowMailTop(), 2500, 280);
}

void frmOutRep::loadStep() { FillBillChooser(m_cmbRoom, BillReportBuilder::Chooser::Party); }

// Empty text gives code 0, meaning every debtor; the result is false only when the typed text
// matches no item.
bool frmOutRep::chosenCode(qint64 *code) const
{
    *code = 0;
    const QString text = m_cmbRoom->currentText();
    if (text.isEmpty())
        return true;
    int index = m_cmbRoom->currentIndex();
    // The current index is used only when its text equals the typed text; otherwise a
    // case-insensitive whole-text match is searched for.
    if (index < 0 || m_cmbRoom->itemText(index) != text)
        index = m_cmbRoom->findText(text, Qt::MatchFixedString);
    if (index < 0) {
        // A name no party has: said, and no report for everybody instead.
        ShowErrorBox(ErrorNo::WrongType, QStringLiteral("   "),
                     QStringLiteral("Debtor Name \"%1\" is not in the list").arg(text));
        return false;
    }
    *code = m_cmbRoom->itemData(index).toLongLong();
    return true;
}

std::unique_ptr<ReportBuilder> frmOutRep::makeBuilder(const ReportPeriod &period)
{
    // The run-at-once path reports every credit debtor.
    qint64 code = 0;
    // A name that matches no debtor gives no builder.
    if (!period.runAtOnce && !chosenCode(&code))
        return nullptr;
    return std::make_unique<OutstandingBillsBuilder>(*app().gConn, code, m_chkAll->isChecked());
}

void frmOutRep::prepareOutput(Report &report)
{
    // Table 1 is copied, widened, then written back with setTable, because changes to the copy
    // alone do not reach the report.
    ReportTable table = report.data().table(1);
    AddOncePerBillAmounts(&table.fields, &table.rows);
    report.setTable(1, table);
}
