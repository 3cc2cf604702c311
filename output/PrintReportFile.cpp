/*
 * Prints one document from a report layout file. The layout is loaded, its company-name heading
 * and photo picture are prepared, and the data is attached. The report then either goes to the
 * shared viewer or is printed directly, as the ini's Output value decides. ReadDocumentData builds
 * the report table that callers pass in as data. A direct print that really printed raises the
 * document counter and may write a print-log row. The viewer path does neither here.
 */
#include "output/PrintReportFile.h"

#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "dialogs/Dialogs.h"
#include "output/frmPrint.h"
#include "shell/AppContext.h"
#include "shell/ErrorBox.h"
#include "shell/SharedProcs.h"

#include <QFileInfo>
#include <QImage>
#include <memory>

namespace {

// Fills the last picture object of the photo section from the photo path, or
// suppresses it when there is no photo to print.
void installPhotoHook(Report &report, const QString &sectionName, bool printImage, const QString &photoPath)
{
    // The hook runs when the named section formats. Only the last picture object in the section is
    // handled, and a section without a picture is left alone.
    report.setSectionFormatHook(sectionName, [printImage, photoPath](ReportSection &section, const ReportRowView &) {
        ReportObject *picture = nullptr;
        for (ReportObject &object : section.objects)
            if (object.kind == ReportObjectKind::Picture)
                picture = &object;
        if (!picture)
            return;
        const QString path = photoPath.trimmed();
        if (printImage && !path.isEmpty()) {
            QImage image(path);
            // A photo that cannot be loaded shows a box each time the hook runs. The picture then
            // stays as the layout had it, neither filled nor suppressed.
            if (image.isNull())
                ShowErrorBox(ErrorNo::ReportFile, QStringLiteral("  "), QStringLiteral("The photo \"%1\" cannot be loaded.").arg(path));
            else
                picture->image = image;
            return;
        }
        // Reached when image printing is off or the path is blank, for example spaces only.
        picture->suppressed = true;
    });
}

} // namespace

void PrintCompanyName(ReportLayout &layout, const QString &companyName)
{
    const QString name = companyName.trimmed();
    if (name.isEmpty())
        return;
    // Only text objects whose trimmed text is exactly that heading change. Text such as Hotel
    // Name: stays as it is.
    for (ReportSection &section : layout.sections)
        for (ReportObject &object : section.objects)
            if (object.kind == ReportObjectKind::Text && object.text.trimmed() == QLatin1String("Hotel Name"))
                object.text = name;
}

bool ReadDocumentData(const QString &sql, const QVariantList &params, const QString &tableName, ReportData *data)
{
    // data is left untouched on every failure. It is cleared and refilled only after the query
    // succeeded.
    if (!app().gConn) {
        ShowErrorBox(DbError::UnspecifiedError, QStringLiteral("  "), QStringLiteral("No database is open."));
        return false;
    }
    DbError error;
    std::unique_ptr<RecordSet> rs = app().gConn->query(sql, params, &error);
    if (!rs) {
        ShowErrorBox(error.number, QStringLiteral("  "), error.description);
        return false;
    }
    ReportTable table(tableName, rs->fieldNames());
    // Every row is copied into the table, so the result set is not needed after this point.
    for (const QVariantList &row : rs->rows())
        table.addRow(row);
    data->clear();
    data->setTable(1, table);
    return true;
}

DocumentPrintOutcome PrintReportFile(const QString &fileName, const QString &printerKey, const ReportData &data,
                                     const QString &docType, const DocumentPrintOptions &options)
{
    QString name = fileName;
    // Leading separators are stripped so that the name stays relative: \Bill.rpt and //Bill.rpt
    // both become Bill.rpt.
    while (name.startsWith(QLatin1Char('\\')) || name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    const QString path = app().programFile(name);

    // The report is shared because the viewer keeps it after this function returns.
    auto report = std::make_shared<Report>();
    QString error;
    // A missing file is reported separately from a file that exists but cannot be read.
    if (!QFileInfo(path).isFile()) {
        ShowErrorBox(ErrorNo::ReportFile, QStringLiteral("  "), QStringLiteral("The report file \"%1\" cannot be found.").arg(path));
        return DocumentPrintOutcome::Failed;
    }
    if (!report->loadLayout(path, &error)) {
        ShowErrorBox(ErrorNo::ReportFile, QStringLiteral("  "),
                     QStringLiteral("The report file \"%1\" cannot be read: %2").arg(path, error));
        return DocumentPrintOutcome::Failed;
    }

    PrintCompanyName(report->layout(), app().gCompanyName);

    if (!options.photoSection.isEmpty()) {
        QString photoPath;
        // The path comes from the first row's PhotoPath. No table 1, no such column or no rows
        // leave it empty, and the picture is then suppressed.
        if (data.hasTable(1)) {
            const ReportTable &t = data.table(1);
            const int column = t.fieldIndex(QStringLiteral("PhotoPath"));
            if (column >= 0 && t.rowCount() > 0)
                photoPath = t.value(0, column).toString();
        }
        installPhotoHook(*report, options.photoSection, options.printImage, photoPath);
    }

    // The printer by name; the driver and port keys have no meaning here.
    const QString printerName = printerKey.isEmpty() ? QString() : ReadIni(QStringLiteral("Options"), printerKey);

    report->setData(data);
    report->setClock(&app().clock());

    const bool direct = Val(ReadIni(QStringLiteral("Database"), QStringLiteral("Output"))) != 0;
    if (!direct) {
        frmPrint *viewer = frmPrintInstance();
        if (!viewer) {
            ShowErrorBox(ErrorNo::Print, QStringLiteral("  "), QStringLiteral("The report viewer cannot be opened."));
            return DocumentPrintOutcome::Failed;
        }
        // The viewer path returns Shown at once: no counter is raised and no log row is written
        // here.
        viewer->showReport(report, options.tag);
        return DocumentPrintOutcome::Shown;
    }

    const ReportPrintResult result = report->printOrSavePdf(app().printers.get(), app().dialogs.get(), printerName);
    // A cancel is not an error: it shows no box, raises no counter and writes no log row.
    if (result.status == ReportPrintResult::Cancelled)
        return DocumentPrintOutcome::Cancelled;
    if (!result.printed()) {
        ShowErrorBox(ErrorNo::Print, QStringLiteral("  "), result.error.isEmpty() ? QStringLiteral("The document could not be printed.")
                                                     : result.error);
        return DocumentPrintOutcome::Failed;
    }

    if (!docType.isEmpty() && app().gConn) {
        DbError dbError;
        // A failing update shows a box, but the outcome stays Printed because the document did
        // print. An update that matches no DocCounter row reports nothing.
        if (app().gConn->exec(QStringLiteral("update DocCounter set Counter = Counter + 1 where DocType = ?"),
                              {docType}, &dbError) < 0)
            ShowErrorBox(dbError.number, QStringLiteral("  "), dbError.description);
    }
    if (options.logLocation != 0)
        LogInvoicePrint(options.logLocation, 1, options.regNo);
    return DocumentPrintOutcome::Printed;
}
