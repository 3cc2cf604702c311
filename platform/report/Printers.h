#pragma once
// The desktop's printers as the application sees them: the installed ones,
// the default, and printing a report on one of them. The application uses
// QtPrinters; tests put a fake on the context that prints to PDF files.

#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>

class Report;

struct ReportPrintResult {
    enum Status { Printed, Cancelled, Failed };
    Status status = Failed;
    QString error;   // the reason, when Failed
    bool printed() const { return status == Printed; }
};

// One print job: the printer (installed, by name), the paper and
// orientation the report is laid out on, and the number of copies.
struct PrintSettings {
    QString printerName;
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int copies = 1;
};

class Printers {
public:
    virtual ~Printers() = default;
    // Names of the installed printers, in the system's order.
    virtual QStringList installed() const = 0;
    // The default printer's name; "" when there is none.
    virtual QString defaultPrinter() const = 0;
    // Renders every page of the report on the printer. The report is already
    // laid out on the settings' paper and orientation (Report::print does so).
    virtual ReportPrintResult print(Report &report, const PrintSettings &settings) = 0;
};
