/*
 * Builds the check-out bill's report data for one stay and sends it through Bill.rpt to
 * BillPrinter. When the data cannot be built, nothing is printed and the outcome is Failed.
 */
#include "checkout/PrintBill.h"

#include "convert/Convert.h"
#include "report/ReportData.h"

DocumentPrintOutcome PrintBill(qint64 regNo, const BillPrintChoice &choice)
{
    ReportData data;
    if (!CurrentBillPrintData(regNo, choice.lines, choice.withoutDisc, &data))
        return DocumentPrintOutcome::Failed;
    DocumentPrintOptions options;
    options.tag = QStringLiteral("Invoice -") + NumText(double(regNo));
    options.logLocation = 1;
    options.regNo = regNo;
    options.photoSection = QStringLiteral("PF");
    options.printImage = choice.printImage;
    return PrintReportFile(QStringLiteral("Bill.rpt"), QStringLiteral("BillPrinter"), data,
                           QStringLiteral("INVOICE"), options);
}
