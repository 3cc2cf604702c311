/*
 * Implements Printers over Qt print support. The printer lists come straight from QPrinterInfo.
 * print looks up the named printer, sets the paper, orientation and copies, then has the report
 * render itself onto it. The printer's state after rendering decides between Failed, Cancelled and
 * Printed.
 */
#include "report/QtPrinters.h"

#include "report/Report.h"

#include <QPrinter>
#include <QPrinterInfo>

QStringList QtPrinters::installed() const { return QPrinterInfo::availablePrinterNames(); }

QString QtPrinters::defaultPrinter() const { return QPrinterInfo::defaultPrinterName(); }

ReportPrintResult QtPrinters::print(Report &report, const PrintSettings &settings)
{
    ReportPrintResult result;
    const QPrinterInfo info = QPrinterInfo::printerInfo(settings.printerName);
    if (info.isNull()) {
        result.error = QStringLiteral("The printer \"%1\" is not installed.").arg(settings.printerName);
        return result;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageSize(settings.pageSize);
    printer.setPageOrientation(settings.orientation);
    // At least one copy is printed, whatever the settings hold.
    printer.setCopyCount(qMax(1, settings.copies));
    // The const overload is used because the non-const Report::layout() marks the report dirty and
    // would force render to lay it out again.
    const ReportLayout &layout = std::as_const(report).layout();
    printer.setDocName(layout.title.isEmpty() ? layout.name : layout.title);
    QString error;
    if (!report.render(&printer, &error)) {
        result.error = error;
        return result;
    }
    // Error is tested before Aborted, so a printer that reports an error is Failed, not Cancelled.
    if (printer.printerState() == QPrinter::Error) {
        result.error = QStringLiteral("The printer reported an error.");
        return result;
    }
    if (printer.printerState() == QPrinter::Aborted) {
        result.status = ReportPrintResult::Cancelled;
        return result;
    }
    result.status = ReportPrintResult::Printed;
    return result;
}
