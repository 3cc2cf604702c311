#pragma once
// Printing one document (bill, check-in slip, charge slip, receipt) through
// a report file of the program folder: straight to the document's printer
// when [Database] "Output" is not 0, else shown in the report viewer.

#include "report/Report.h"

#include <QString>
#include <QVariantList>


struct DocumentPrintOptions {
    // Viewer tag when the document goes to the screen ("" for documents without one).
    QString tag;
    // A direct print of a bill writes a print-log row for this location
    // (1 check-out bill, 2 modified bill) and stay key; 0: no row.
    int logLocation = 0;
    qint64 regNo = 0;
    // Photo: the section holding the picture, filled from the first row's
    // "PhotoPath" when printImage is set, else the picture is suppressed.
    QString photoSection;
    bool printImage = false;
};

enum class DocumentPrintOutcome { Printed, Shown, Cancelled, Failed };

// Prints fileName (relative to the program folder, e.g. "Bill.rpt") filled
// with data, through the context's printers; printerKey names the [Options] key of the printer ("" uses the
// layout's printer); docType names the DocCounter row raised by one on a
// direct print that really printed ("" counts nothing). Errors are shown
// through the dialogs; nothing after a failing step runs.
DocumentPrintOutcome PrintReportFile(const QString &fileName, const QString &printerKey, const ReportData &data,
                                     const QString &docType, const DocumentPrintOptions &options = {});

// The company's name (the login's) in place of every text of the layout
// that reads "Hotel Name", the heading the shipped layouts carry; nothing
// changes without a name.
void PrintCompanyName(ReportLayout &layout, const QString &companyName);

// The document's result set read from gConn as report table 1 (named
// tableName); false with the box shown when the query fails.
bool ReadDocumentData(const QString &sql, const QVariantList &params, const QString &tableName,
                      ReportData *data);
