#pragma once
// The banded layout of a report: sections (report header, page header, group
// headers and footers, details, page footer, report footer) holding objects
// placed in twips (1440 per inch). Layouts are read from and written to one
// XML format (see ReportLayout::fromXml).

#include <QColor>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// Alignment of text inside its object's box.
enum class ReportAlign { Left, Center, Right };

// Object kinds. Text, line and picture carry the numbers callers test for
// (2, 3 and 6) when they walk a section's objects.
enum class ReportObjectKind {
    Field = 1,    // a value of the data, formatted
    Text = 2,     // static text; code may set it
    Line = 3,
    Box = 4,
    Picture = 6,
    Chart = 7,
    Total = 8,    // running total (sum or count) of a field
    Special = 9,  // page number, total pages, print date or time
};

// Summaries of a field: sum of every row, count of the rows with a value,
// average of the values, smallest and largest value, number of different
// values (text compared without regard to case).
enum class ReportTotalOp { Sum, Count, Average, Minimum, Maximum, DistinctCount };

// Where a running total starts again from zero.
enum class ReportTotalReset { Report, Page, Group };

enum class ReportSpecial { PageNumber, TotalPages, PageNofM, PrintDate, PrintTime };

enum class ReportSectionType {
    ReportHeader,
    PageHeader,
    GroupHeader,
    Details,
    GroupFooter,
    PageFooter,
    ReportFooter,
};

// Chart kinds drawn from a chart type code (any other code draws bars):
// 1 to 3 bars (3 is the default), 4 and 5 lines, 6 and 7 pies.
enum class ReportChartKind { Bar, Line, Pie };
ReportChartKind reportChartKindForCode(int code);

struct ReportFont {
    QString family = QStringLiteral("DejaVu Sans");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

struct ReportObject {
    ReportObjectKind kind = ReportObjectKind::Text;
    QString name;
    int x = 0, y = 0, width = 1440, height = 300;   // twips, relative to the section
    bool suppressed = false;

    // Text, field, total, special
    QString text;                  // static text of a text object
    QString field;                 // data field: name, or "table.field"
    int column = 0;                // 1-based position in table 1 (used when > 0)
    QString format;                // "0.00", "######0.00", "dd/MM/yyyy", "HH:mm" ...
    ReportFont font;
    ReportAlign align = ReportAlign::Left;
    QColor color = Qt::black;
    bool wrap = false;
    // Text and field: the text wraps inside the object's width and the object
    // grows downwards with it, pushing the objects below and the section's
    // bottom down.
    bool canGrow = false;

    // Running total
    ReportTotalOp op = ReportTotalOp::Sum;
    ReportTotalReset reset = ReportTotalReset::Report;
    int resetGroup = 1;            // group level (1 = outermost) when reset is Group

    ReportSpecial special = ReportSpecial::PageNumber;

    // Line and box
    int lineWidth = 15;            // twips

    // Picture: from a file, or an image set by code (which wins)
    QString file;
    QImage image;

    // Chart
    int chartType = 3;
    QString title, subtitle;
    QString categoryField;
    QStringList valueFields;
    // The series' names as the legend shows them, in the order of
    // valueFields (a missing one: the field's name); the category's name
    // where there is no category field (one category of the whole table).
    QStringList valueLabels;
    QString categoryText;
    int table = 1;
};

struct ReportSection {
    ReportSectionType type = ReportSectionType::Details;
    QString name;
    int group = 0;                 // group level of a group header or footer (1 = outermost)
    int height = 300;              // twips
    bool suppressed = false;
    bool newPageBefore = false;
    bool newPageAfter = false;
    std::vector<ReportObject> objects;

    ReportObject *object(const QString &name);
    const ReportObject *object(const QString &name) const;
    int objectCount() const { return int(objects.size()); }
    // 1-based, as callers walk them.
    ReportObject *objectAt(int number);
};

struct ReportGroup {
    QString field;                 // name or "table.field"
    int column = 0;                // 1-based position in table 1 (used when > 0)
    enum class Order { Ascending, Descending, Original } order = Order::Ascending;
    // The group's headers are printed again at the top of every page the
    // group continues on.
    bool repeatHeader = false;
    // A group that fits on one page starts on a new page rather than split.
    bool keepTogether = false;
};

struct ReportSort {
    QString field;
    int column = 0;
    bool descending = false;
};

class ReportLayout {
public:
    ReportLayout();

    QString name;
    QString title;

    // Page. Orientation and paper may be changed by the printer set-up.
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int marginLeft = 720, marginTop = 720, marginRight = 720, marginBottom = 720;   // twips
    QString printerName;           // the printer chosen for this layout; empty: the default

    std::vector<ReportSection> sections;   // in printing order within each type
    QList<ReportGroup> groups;             // outermost first
    QList<ReportSort> sorts;               // record order inside the innermost group

    // Whole page and printable width in twips, for the current orientation.
    QSizeF pageSizeTwips() const;
    int bodyWidthTwips() const;

    // Paper and orientation as the system's codes (paper 1 letter, 5 legal, 8 A3,
    // 9 A4, 11 A5...; orientation 1 portrait, 2 landscape). Unknown paper codes and
    // code 0 leave the current paper; unknown orientation codes leave it too.
    int paperCode() const;
    void setPaperCode(int code);
    int orientationCode() const { return orientation == QPageLayout::Landscape ? 2 : 1; }
    void setOrientationCode(int code);

    // Lookup by name (case-insensitive). Objects are searched in every section.
    ReportSection *section(const QString &name);
    const ReportSection *section(const QString &name) const;
    ReportObject *object(const QString &name);
    const ReportObject *object(const QString &name) const;
    QList<ReportSection *> sectionsOfType(ReportSectionType type);

    // Conveniences for code that fills a layout; each returns false when the name is unknown.
    bool setText(const QString &objectName, const QString &text);
    bool setObjectSuppressed(const QString &objectName, bool suppressed);
    bool setSectionSuppressed(const QString &sectionName, bool suppressed);
    bool setPicture(const QString &objectName, const QImage &image);
    bool setChartType(const QString &objectName, int type);
    bool setChartTitles(const QString &objectName, const QString &title, const QString &subtitle);
    // The first chart object of the layout, or nullptr.
    ReportObject *firstChart();

    // XML text of the layout; reading gives false and a reason for anything malformed.
    QString toXml() const;
    bool fromXml(const QString &xml, QString *error);
    bool loadFile(const QString &path, QString *error);
    bool saveFile(const QString &path, QString *error) const;
    // Reads a layout file; on failure returns an empty layout and sets *error.
    static ReportLayout fromFile(const QString &path, QString *error);
};

// Paper code of the system to a page size and back (0 when there is no code for it).
bool reportPageSizeForCode(int code, QPageSize *size);
int reportCodeForPageSize(const QPageSize &size);

// Default layout text of a document, by its file name ("Bill.rpt", "chkin.rpt",
// "TransSingle.rpt", "Trans.rpt", "Rcpt.rpt", "RcptMulti.rpt"); empty when unknown.
QString reportDefaultLayoutXml(const QString &fileName);
QStringList reportDefaultLayoutNames();
// Writes the default of a document into folder when the file is missing there.
bool reportInstallDefaultLayout(const QString &folder, const QString &fileName, QString *error);
