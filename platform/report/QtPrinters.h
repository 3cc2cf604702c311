#pragma once
// Printers through Qt print support (CUPS on Linux).

#include "report/Printers.h"

class QtPrinters : public Printers {
public:
    QStringList installed() const override;
    QString defaultPrinter() const override;
    ReportPrintResult print(Report &report, const PrintSettings &settings) override;
};
