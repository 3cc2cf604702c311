#include "frontdesk/CheckInSlip.h"

#include "convert/Convert.h"
#include "frontdesk/crCheckIn.h"
#include "output/PrintReportFile.h"
#include "report/ReportData.h"
#include "shell/ErrorBox.h"

namespace {

// The slip's 19 columns, named as the layout's fields are. Read by the stay
// key: the registration number is text and need not match the key's
// spelling ("00045").
const QString kSlipSql = CheckInCardSql(QStringLiteral("checkin.CInCode = ?"));

} // namespace

bool ReadCheckInSlipData(qint64 cinCode, ReportData *data)
{
    if (!ReadDocumentData(kSlipSql, {cinCode}, QStringLiteral("checkin"), data))
        return false;
    if (!data->hasTable(1) || data->table(1).rowCount() == 0) {
        ShowErrorBox(ErrorNo::ReportFile, QStringLiteral("  "),
                     QStringLiteral("The stay %1 cannot be printed: it is not stored, or its debtor or room "
                                    "is missing.")
                         .arg(cinCode));
        return false;
    }
    return true;
}

bool PrintCheckInSlip(qint64 cinCode)
{
    ReportData data;
    if (!ReadCheckInSlipData(cinCode, &data))
        return false;
    const ReportTable &table = data.table(1);
    DocumentPrintOptions options;
    // The tag carries the registration number as a number ("00045" gives 45).
    const int regNoColumn = table.fieldIndex(QStringLiteral("RegNo"));
    const QString regNo = regNoColumn >= 0 ? table.value(0, regNoColumn).toString() : QString();
    options.tag = QStringLiteral("Check-In -") + NumText(Val(regNo));
    options.photoSection = QStringLiteral("PHb");
    options.printImage = true;
    const DocumentPrintOutcome outcome =
        PrintReportFile(QStringLiteral("chkin.rpt"), QStringLiteral("BillPrinter"), data, QString(), options);
    return outcome == DocumentPrintOutcome::Printed || outcome == DocumentPrintOutcome::Shown;
}
