#pragma once
// The report engine: a layout filled from ReportData, laid out into pages,
// painted onto any paged device (PDF writer, printer) or one page at a time
// for a viewer, exported to PDF or rich text and printed by printer name.

#include "report/Printers.h"
#include "report/ReportData.h"
#include "report/ReportLayout.h"

#include <QDateTime>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <functional>
#include <memory>

class Clock;
class Dialogs;
class QPagedPaintDevice;
class QPainter;

// The row a section is being formatted for.
class ReportRowView {
public:
    ReportRowView(const ReportData *data, int row) : m_data(data), m_row(row) {}
    // Row number in table 1 (0-based), -1 when the section has no row (empty data).
    int row() const { return m_row; }
    // Value by field name (case-insensitive, "table.field" for tables 2-4) or 1-based column.
    QVariant value(const QString &field) const;
    QVariant value(int column) const;

private:
    const ReportData *m_data;
    int m_row;
};

// Called before a section is laid out; it may change the section's objects
// (set a picture, suppress an object) or suppress the section itself.
using ReportSectionHook = std::function<void(ReportSection &section, const ReportRowView &row)>;

struct ReportPage;

// A printed text: where it stands on the page (twips), its text, font and
// alignment.
struct ReportTextFragment {
    QRectF rect;
    QString text;
    ReportFont font;
    ReportAlign align = ReportAlign::Left;
};

class Report {
public:
    Report();
    explicit Report(const ReportLayout &layout);
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    // Reads a layout file; on failure the report keeps its layout and *error says why.
    bool loadLayout(const QString &path, QString *error);
    void setLayout(const ReportLayout &layout);
    // Changing the layout through this reference lays the pages out again on next use.
    ReportLayout &layout();
    const ReportLayout &layout() const { return m_layout; }

    void setData(const ReportData &data);
    void setTable(int number, const ReportTable &table);   // number 1 to 4
    const ReportData &data() const { return m_data; }

    // Hook for the section of that name (case-insensitive); an empty name: every section.
    void setSectionFormatHook(const QString &sectionName, ReportSectionHook hook);
    void clearSectionFormatHooks();

    // Date and time shown by print-date and print-time fields (and the date
    // of a mailed report): the one set, else the clock's now (the clock is
    // not owned; without one, the system clock's).
    void setPrintDateTime(const QDateTime &when);
    void setClock(const Clock *clock);
    QDateTime printDateTime() const;

    // Lays the pages out again on next use (after a change the report cannot see).
    void invalidate();

    int pageCount();
    QSizeF pageSizeTwips() const { return m_layout.pageSizeTwips(); }
    // Paints one page (0-based) scaled into target, e.g. for a viewer.
    void paintPage(QPainter &painter, int page, const QRectF &target);
    // Text of a page, one entry per printed line (objects side by side joined by a tab).
    QStringList pageTextLines(int page);
    // The same as fragments: one list per printed line, left to right.
    QList<QList<ReportTextFragment>> pageTextRows(int page);
    // Names of fields the layout asks for that the data does not have.
    QStringList warnings();

    // All pages onto a paged device, which gets the layout's paper and orientation.
    bool render(QPagedPaintDevice *device, QString *error);
    bool exportPdf(const QString &path, QString *error);
    bool exportRtf(const QString &path, QString *error);

    // Prints through printers on the printer of that name (empty: the
    // layout's printer, else the default one, else the first installed).
    // Paper and orientation codes other than 0 replace the layout's (unknown
    // paper codes leave it). A printer that is not installed fails.
    ReportPrintResult print(Printers &printers, const QString &printerName = QString(), int paperCode = 0,
                            int orientationCode = 0, int copies = 1);
    // Prints as print() does where a printer is installed. Where none is
    // (or there is no printers service), offers "Save as PDF" through
    // dialogs instead: the report is written to the file chosen and counts
    // as printed; no file chosen cancels. Without dialogs it fails as
    // print() does.
    ReportPrintResult printOrSavePdf(Printers *printers, Dialogs *dialogs, const QString &printerName = QString(),
                                     int copies = 1);

    // The printer set-up for this layout, asked through dialogs; on OK the
    // layout takes the chosen printer, paper and orientation, and *copies
    // (when given) the copies. Gives whether it was confirmed.
    bool printerSetup(Printers &printers, Dialogs &dialogs, int *copies = nullptr,
                      const QString &title = QString());

private:
    void ensureLaidOut();
    void layOut();

    ReportLayout m_layout;
    ReportData m_data;
    QList<QPair<QString, ReportSectionHook>> m_hooks;
    QDateTime m_printDateTime;
    const Clock *m_clock = nullptr;
    bool m_dirty = true;
    std::vector<ReportPage> m_pages;
    QStringList m_warnings;

    friend class ReportLayouter;
};
