// Rendering of banded layouts: pages, groups, running totals, suppression,
// text set by code, pictures, section hooks, charts, PDF, RTF and printing.

#include "fixtures/FakeDialogs.h"
#include "fixtures/FakePrinters.h"
#include "report/Report.h"
#include "ReportTestUtil.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace reporttest;

namespace {

// Text object at x with y left at its default, 280 twips high and 3000 wide unless a width is
// given.
ReportObject textObj(const QString &name, int x, const QString &text, int width = 3000)
{
    ReportObject o;
    o.kind = ReportObjectKind::Text;
    o.name = name;
    o.x = x;
    o.width = width;
    o.height = 280;
    o.text = text;
    return o;
}

// Field object 2500 twips wide that reads the named column and applies an optional format mask.
ReportObject fieldObj(const QString &name, int x, const QString &field, const QString &format = QString())
{
    ReportObject o;
    o.kind = ReportObjectKind::Field;
    o.name = name;
    o.x = x;
    o.width = 2500;
    o.height = 280;
    o.field = field;
    o.format = format;
    return o;
}

// Total built on fieldObj. Sums get the "0.00" mask and other operations none, so counts print as
// whole numbers like "20". resetGroup is always 1, so a group total restarts with each value of
// the first group.
ReportObject totalObj(const QString &name, int x, const QString &field, ReportTotalReset reset,
                      ReportTotalOp op = ReportTotalOp::Sum)
{
    ReportObject o = fieldObj(name, x, field, op == ReportTotalOp::Sum ? QStringLiteral("0.00") : QString());
    o.kind = ReportObjectKind::Total;
    o.reset = reset;
    o.resetGroup = 1;
    o.op = op;
    return o;
}

// Section of the given type. group stays 0 except for group headers and footers, and the objects
// are moved in.
ReportSection sectionOf(ReportSectionType type, const QString &name, int height,
                        std::vector<ReportObject> objects, int group = 0)
{
    ReportSection s;
    s.type = type;
    s.name = name;
    s.height = height;
    s.group = group;
    s.objects = std::move(objects);
    return s;
}

// A4 portrait, margins 720: page height 16838 twips; page header 600, page
// footer 400, report header 1000, group header 400, details 500, group
// footer 400, report footer 600 (page breaks worked out in groupedRows).
ReportLayout groupedLayout()
{
    ReportLayout l;
    l.name = QStringLiteral("Grouped");
    // One group on Dept, ascending, and a sort on Item that is not descending. Within each
    // department the padded item names come out 001 upwards.
    l.groups << ReportGroup{QStringLiteral("Dept"), 0, ReportGroup::Order::Ascending};
    l.sorts << ReportSort{QStringLiteral("Item"), 0, false};
    ReportObject special;
    special.kind = ReportObjectKind::Special;
    special.special = ReportSpecial::PageNofM;
    special.x = 6000;
    special.width = 3000;
    special.height = 280;
    special.name = QStringLiteral("spcPage");
    ReportObject secret = textObj(QStringLiteral("txtSecret"), 6000, QStringLiteral("SECRET-OBJECT"));
    l.sections.push_back(sectionOf(ReportSectionType::ReportHeader, QStringLiteral("RH"), 1000,
                                   {textObj(QStringLiteral("txtHeading"), 0, QStringLiteral("Heading"), 6000),
                                    secret}));
    l.sections.push_back(sectionOf(ReportSectionType::PageHeader, QStringLiteral("PH"), 600,
                                   {textObj(QStringLiteral("txtPH"), 0, QStringLiteral("Sales Listing"))}));
    l.sections.push_back(sectionOf(ReportSectionType::GroupHeader, QStringLiteral("GH1"), 400,
                                   {textObj(QStringLiteral("lblDept"), 0, QStringLiteral("Department")),
                                    fieldObj(QStringLiteral("fldDeptH"), 3000, QStringLiteral("dept"))},
                                   1));
    // Field names differ in case from the table's columns ("dept", "AMOUNT"). Lookup is not
    // case-sensitive, so no warning results.
    l.sections.push_back(sectionOf(ReportSectionType::Details, QStringLiteral("Da"), 500,
                                   {fieldObj(QStringLiteral("fldItem"), 0, QStringLiteral("Item")),
                                    fieldObj(QStringLiteral("fldAmount"), 3000, QStringLiteral("AMOUNT"),
                                             QStringLiteral("0.00"))}));
    // A second details section that is suppressed; its HIDDEN-SECTION text must never print.
    l.sections.push_back(sectionOf(ReportSectionType::Details, QStringLiteral("Db"), 300,
                                   {textObj(QStringLiteral("txtHidden"), 0, QStringLiteral("HIDDEN-SECTION"))}));
    l.sections.back().suppressed = true;
    // Group footer with the department, a label, the group sum and the count of Item rows. Both
    // totals restart with each department.
    l.sections.push_back(sectionOf(ReportSectionType::GroupFooter, QStringLiteral("GF1"), 400,
                                   {fieldObj(QStringLiteral("fldDeptF"), 0, QStringLiteral("Dept")),
                                    textObj(QStringLiteral("lblGroupTotal"), 2500, QStringLiteral("GroupTotal"), 1500),
                                    totalObj(QStringLiteral("totGroup"), 4000, QStringLiteral("Amount"),
                                             ReportTotalReset::Group),
                                    totalObj(QStringLiteral("cntGroup"), 6500, QStringLiteral("Item"),
                                             ReportTotalReset::Group, ReportTotalOp::Count)},
                                   1));
    l.sections.push_back(sectionOf(ReportSectionType::ReportFooter, QStringLiteral("RF"), 600,
                                   {textObj(QStringLiteral("lblGrand"), 0, QStringLiteral("GrandTotal")),
                                    totalObj(QStringLiteral("totGrand"), 4000, QStringLiteral("Amount"),
                                             ReportTotalReset::Report)}));
    // Page footer with a sum that restarts each page and the "Page N of M" special.
    l.sections.push_back(sectionOf(ReportSectionType::PageFooter, QStringLiteral("PF"), 400,
                                   {textObj(QStringLiteral("lblPageTotal"), 0, QStringLiteral("PageTotal"), 1500),
                                    totalObj(QStringLiteral("totPage"), 1500, QStringLiteral("Amount"),
                                             ReportTotalReset::Page),
                                    special}));
    l.object(QStringLiteral("txtSecret"))->suppressed = true;
    return l;
}

// 60 rows: item i (1..60) in department A (1-20), B (21-40) or C (41-60),
// amount i * 1.25; handed over in reverse order so that the layout's group
// and sort must put them back.
ReportTable groupedRows()
{
    ReportTable t(QStringLiteral("sales"), {QStringLiteral("Dept"), QStringLiteral("Item"), QStringLiteral("Amount")});
    // Rows are added from 60 down to 1, so the output order comes only from the layout's group and
    // sort.
    for (int i = 60; i >= 1; --i) {
        const QString dept = i <= 20 ? QStringLiteral("A") : i <= 40 ? QStringLiteral("B") : QStringLiteral("C");
        // The item number is padded to three digits, so the text sort matches the numeric order
        // (Item-009 before Item-010).
        t.addRow({dept, QStringLiteral("Item-%1").arg(i, 3, 10, QLatin1Char('0')), i * 1.25});
    }
    return t;
}

// Groups of 500-twip sections on A4 (body 720..16118, no page footer): page
// header "Listing" 600, group header "Header <g>", one detail line "<g>-<nn>"
// per row, group footer "End <g> <rows>"; with a title, a report header of
// 4000 twips on page 1. counts[i] rows in group "A", "B", "C"...
ReportLayout pagedGroupsLayout(bool repeatHeader, bool keepTogether, bool title)
{
    // The group's repeatHeader and keepTogether flags come straight from the parameters. Every
    // section is 500 twips except the title.
    ReportLayout l;
    ReportGroup g{QStringLiteral("Grp"), 0, ReportGroup::Order::Ascending};
    g.repeatHeader = repeatHeader;
    g.keepTogether = keepTogether;
    l.groups << g;
    l.sorts << ReportSort{QStringLiteral("Item"), 0, false};
    if (title)
        l.sections.push_back(sectionOf(ReportSectionType::ReportHeader, QStringLiteral("RH"), 4000,
                                       {textObj(QStringLiteral("txtTitle"), 0, QStringLiteral("Title"))}));
    l.sections.push_back(sectionOf(ReportSectionType::PageHeader, QStringLiteral("PH"), 600,
                                   {textObj(QStringLiteral("txtPH"), 0, QStringLiteral("Listing"))}));
    l.sections.push_back(sectionOf(ReportSectionType::GroupHeader, QStringLiteral("GH"), 500,
                                   {textObj(QStringLiteral("lblGH"), 0, QStringLiteral("Header"), 1500),
                                    fieldObj(QStringLiteral("fldGH"), 1500, QStringLiteral("Grp"))},
                                   1));
    l.sections.push_back(sectionOf(ReportSectionType::Details, QStringLiteral("D"), 500,
                                   {fieldObj(QStringLiteral("fldItem"), 0, QStringLiteral("Item"))}));
    l.sections.push_back(sectionOf(ReportSectionType::GroupFooter, QStringLiteral("GF"), 500,
                                   {textObj(QStringLiteral("lblGF"), 0, QStringLiteral("End"), 1000),
                                    fieldObj(QStringLiteral("fldGF"), 1000, QStringLiteral("Grp")),
                                    totalObj(QStringLiteral("cntGF"), 3500, QStringLiteral("Item"),
                                             ReportTotalReset::Group, ReportTotalOp::Count)},
                                   1));
    return l;
}

// One row per item, built group by group from the last group to the first and from the highest
// item to the lowest. Group names run A, B, C... by index, and items are padded to two digits
// (A-01).
ReportTable pagedGroupsRows(const QList<int> &counts)
{
    ReportTable t(QStringLiteral("t"), {QStringLiteral("Grp"), QStringLiteral("Item")});
    for (int g = int(counts.size()) - 1; g >= 0; --g) {
        const QString name = QString(QChar(u'A' + g));
        for (int i = counts.at(g); i >= 1; --i)
            t.addRow({name, QStringLiteral("%1-%2").arg(name).arg(i, 2, 10, QLatin1Char('0'))});
    }
    return t;
}

} // namespace

// Rendering tests. Most build a layout in code, render it to a PDF or page text, and check the
// text, page count or red pixels. Printing goes through the fake printers and dialogs.
class TestReportRender : public QObject {
    Q_OBJECT

private slots:
    void groupsTotalsAndPages();
    void pageContents_data();
    void pageContents();
    void suppressionAndTextByCode();
    void emptyDataPrintsHeadingsOnly();
    void keepsSectionTogether();
    void newPageAfterSection();
    void sectionHookAndPicture();
    void fieldsByPositionAndOtherTables();
    void chartIsDrawn();
    void rtfExport();
    void paintPageForViewer();
    void printThroughPrinters_data();
    void printThroughPrinters();
    void printFailures();
    void printerSetupThroughDialogs();
    void noPrinterOffersSaveAsPdf();
    void exportToUnwritablePathFails();
    void canGrowPushesLinesDown();
    void summaries();
    void hookChangesOneRowOnly();
    void groupsAcrossPages_data();
    void groupsAcrossPages();
    void nestedHeadersRepeat_data();
    void nestedHeadersRepeat();

private:
    // Shared output folder; pageContents writes contents.pdf once here and reuses it for all three
    // data rows.
    QTemporaryDir m_dir;
};

void TestReportRender::groupsTotalsAndPages()
{
    Report r(groupedLayout());
    r.setTable(1, groupedRows());
    // Page 1: report header ends at 1720, page header at 2320, body limit
    // 16838 - 720 - 400 = 15718. A's header and 20 rows reach 12720, its footer
    // 13120, B's header 13520, 4 rows of B 15520: row 25 starts page 2 (body from
    // 1320). 16 rows of B end at 9320, footer 9720, C's header 10120, 11 rows
    // 15620; page 3 holds rows 52-60, C's footer and the report footer.
    QCOMPARE(r.pageCount(), 3);
    const QString pdf = m_dir.filePath(QStringLiteral("grouped.pdf"));
    QString error;
    QVERIFY2(r.exportPdf(pdf, &error), qPrintable(error));
    QCOMPARE(pdfPageCount(pdf), 3);
    // No warnings: every field resolved, including the mixed-case ones.
    QVERIFY(r.warnings().isEmpty());
}

// Each row names a page, texts that must appear on it, and texts that must not.
void TestReportRender::pageContents_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    // Group sums: A = 1.25 * (1+...+20) = 262.50, B = 1.25 * 610 = 762.50,
    // C = 1.25 * 1010 = 1262.50, all = 2287.50. Page sums: rows 1-24 = 375.00,
    // rows 25-51 = 1.25 * 1026 = 1282.50, rows 52-60 = 1.25 * 504 = 630.00.
    QTest::newRow("page 1") << 1
                            << QStringList{"Heading", "Sales Listing", "Item-001", "Item-020", "Item-024",
                                           "A GroupTotal 262.50 20", "PageTotal 375.00", "Page 1 of 3",
                                           "1.25", "30.00"}
                            << QStringList{"Item-025", "SECRET-OBJECT", "HIDDEN-SECTION", "GrandTotal"};
    QTest::newRow("page 2") << 2
                            << QStringList{"Sales Listing", "Item-025", "Item-051",
                                           "B GroupTotal 762.50 20", "PageTotal 1282.50", "Page 2 of 3"}
                            << QStringList{"Heading", "Item-024", "Item-052", "GroupTotal 262.50"};
    QTest::newRow("page 3") << 3
                            << QStringList{"Sales Listing", "Item-052", "Item-060", "C GroupTotal 1262.50 20",
                                           "GrandTotal 2287.50", "PageTotal 630.00", "Page 3 of 3"}
                            << QStringList{"Item-051", "HIDDEN-SECTION"};
}

void TestReportRender::pageContents()
{
    QFETCH(int, page);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    const QString pdf = m_dir.filePath(QStringLiteral("contents.pdf"));
    // The PDF is rendered only for the first data row; the later rows read pages from the same
    // file.
    if (!QFile::exists(pdf)) {
        Report r(groupedLayout());
        r.setTable(1, groupedRows());
        QVERIFY(r.exportPdf(pdf, nullptr));
    }
    const QString text = pdfText(pdf, page);
    for (const QString &t : present)
        QVERIFY2(text.contains(t), qPrintable(QStringLiteral("missing \"%1\" in: %2").arg(t, text)));
    for (const QString &t : absent)
        QVERIFY2(!text.contains(t), qPrintable(QStringLiteral("unexpected \"%1\"").arg(t)));
}

// Text, object and section settings changed through the report's layout before export, and their
// effect on the printed text.
void TestReportRender::suppressionAndTextByCode()
{
    Report r(groupedLayout());
    r.setTable(1, groupedRows());
    // Lookup by an upper-case name still finds txtHeading. The accents, braces and Greek letter
    // must come through the PDF unchanged.
    QVERIFY(r.layout().setText(QStringLiteral("TXTHEADING"), QStringLiteral("Hôtel Zürich {Ω}")));
    QVERIFY(r.layout().setObjectSuppressed(QStringLiteral("txtSecret"), false));
    // Suppressing the page footer removes both its page total and its "Page N of M" text.
    QVERIFY(r.layout().setSectionSuppressed(QStringLiteral("PF"), true));
    // setText returns false when no object has that name.
    QVERIFY(!r.layout().setText(QStringLiteral("noSuchObject"), QStringLiteral("x")));
    const QString pdf = m_dir.filePath(QStringLiteral("suppress.pdf"));
    QVERIFY(r.exportPdf(pdf, nullptr));
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("Hôtel Zürich {Ω}")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("SECRET-OBJECT")));
    QVERIFY(!text.contains(QStringLiteral("PageTotal")));
    QVERIFY(!text.contains(QStringLiteral("Page 1 of")));
    // The report footer's grand total is unaffected by the page footer being suppressed.
    QVERIFY(text.contains(QStringLiteral("GrandTotal 2287.50")));
}

// A table with columns but no rows still gives one page: report header, page header and report
// footer with a 0.00 grand total. Group sections do not print, since there is no group to head.
void TestReportRender::emptyDataPrintsHeadingsOnly()
{
    Report r(groupedLayout());
    r.setTable(1, ReportTable(QStringLiteral("sales"), {QStringLiteral("Dept"), QStringLiteral("Item"),
                                                        QStringLiteral("Amount")}));
    QCOMPARE(r.pageCount(), 1);
    const QString pdf = m_dir.filePath(QStringLiteral("empty.pdf"));
    QVERIFY(r.exportPdf(pdf, nullptr));
    const QString text = pdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("Heading")));
    QVERIFY(text.contains(QStringLiteral("Sales Listing")));
    QVERIFY(text.contains(QStringLiteral("GrandTotal 0.00")));
    QVERIFY(!text.contains(QStringLiteral("GroupTotal")));
}

void TestReportRender::keepsSectionTogether()
{
    // Body per page: 16838 - 1440 = 15398 twips. Details of 4000 twips: three fit
    // (12000), the fourth would cross the bottom and starts page 2. A section
    // taller than a whole page still prints (alone on its page) and never loops.
    ReportLayout l;
    l.sections.push_back(sectionOf(ReportSectionType::Details, QStringLiteral("D"), 4000,
                                   {fieldObj(QStringLiteral("f"), 0, QStringLiteral("n"))}));
    ReportTable t(QString(), {QStringLiteral("n")});
    for (int i = 1; i <= 7; ++i)
        t.addRow({QStringLiteral("Row%1").arg(i)});
    Report r(l);
    r.setTable(1, t);
    QCOMPARE(r.pageCount(), 3);
    // pageTextLines takes a 0-based page index and returns the page's printed lines in order.
    QCOMPARE(r.pageTextLines(0), (QStringList{"Row1", "Row2", "Row3"}));
    QCOMPARE(r.pageTextLines(1), (QStringList{"Row4", "Row5", "Row6"}));
    QCOMPARE(r.pageTextLines(2), (QStringList{"Row7"}));

    // At 20000 twips a section is taller than the 15398-twip body, so each of the 7 rows is
    // printed alone on its own page.
    r.layout().sections.front().height = 20000;
    QCOMPARE(r.pageCount(), 7);
}

void TestReportRender::newPageAfterSection()
{
    ReportLayout l;
    // "Original" keeps the groups in the order they arrive in the data.
    l.groups << ReportGroup{QStringLiteral("g"), 0, ReportGroup::Order::Original};
    l.sections.push_back(sectionOf(ReportSectionType::Details, QStringLiteral("D"), 300,
                                   {fieldObj(QStringLiteral("f"), 0, QStringLiteral("n"))}));
    l.sections.push_back(sectionOf(ReportSectionType::GroupFooter, QStringLiteral("GF"), 300,
                                   {textObj(QStringLiteral("t"), 0, QStringLiteral("end of group"))}, 1));
    // The page break after each group footer leaves none after the last group, as the 2-page count
    // shows.
    l.sections.back().newPageAfter = true;
    ReportTable t(QString(), {QStringLiteral("g"), QStringLiteral("n")});
    // "Original" order: groups follow the data as it comes, unsorted.
    t.addRow({2, QStringLiteral("x1")});
    t.addRow({2, QStringLiteral("x2")});
    t.addRow({1, QStringLiteral("y1")});
    Report r(l);
    r.setTable(1, t);
    // One page per group, and no blank page after the last group.
    QCOMPARE(r.pageCount(), 2);
    QCOMPARE(r.pageTextLines(0), (QStringList{"x1", "x2", "end of group"}));
    QCOMPARE(r.pageTextLines(1), (QStringList{"y1", "end of group"}));
}

// A page-footer picture gets its image from a section hook reading the row's PhotoPath; the test
// then checks red pixels in the rendered PDF with the photo shown and hidden.
void TestReportRender::sectionHookAndPicture()
{
    // A solid red image, so that red pixels in the rasterised PDF can only come from the picture.
    QImage red(60, 60, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString photo = m_dir.filePath(QStringLiteral("photo.png"));
    QVERIFY(red.save(photo));

    ReportLayout l;
    // The picture has neither an image nor a file of its own; it is filled only by the hook or,
    // later, by l2's file.
    ReportObject pic;
    pic.kind = ReportObjectKind::Picture;
    pic.name = QStringLiteral("picPhoto");
    pic.width = 2880;
    pic.height = 2880;
    l.sections.push_back(sectionOf(ReportSectionType::PageFooter, QStringLiteral("PF"), 3000,
                                   {textObj(QStringLiteral("t"), 3000, QStringLiteral("footer")), pic}));
    l.sections.push_back(sectionOf(ReportSectionType::Details, QStringLiteral("D"), 300,
                                   {fieldObj(QStringLiteral("f"), 0, QStringLiteral("name"))}));
    ReportTable t(QString(), {QStringLiteral("name"), QStringLiteral("PhotoPath")});
    t.addRow({QStringLiteral("Guest"), photo});

    for (const bool show : {true, false}) {
        Report r(l);
        r.setTable(1, t);
        QStringList seen;
        // The hook is registered under "pf" while the section is PF, and the row value is read as
        // "photopath": both lookups ignore case.
        r.setSectionFormatHook(QStringLiteral("pf"), [&](ReportSection &s, const ReportRowView &row) {
            seen << s.name + QLatin1Char(':') + row.value(QStringLiteral("photopath")).toString();
            // The photo rule of the documents: the last picture object of the section.
            ReportObject *picture = nullptr;
            for (int i = 1; i <= s.objectCount(); ++i)
                if (s.objectAt(i)->kind == ReportObjectKind::Picture)
                    picture = s.objectAt(i);
            QVERIFY(picture);
            const QString path = row.value(QStringLiteral("PhotoPath")).toString().trimmed();
            if (show && !path.isEmpty()) {
                picture->image = QImage(path);
                picture->suppressed = false;
            } else {
                picture->suppressed = true;
            }
        });
        const QString pdf = m_dir.filePath(QStringLiteral("photo-%1.pdf").arg(show));
        QVERIFY(r.exportPdf(pdf, nullptr));
        // The page footer is formatted once on this single page, and the hook saw the row's
        // PhotoPath there.
        QCOMPARE(seen, QStringList{QStringLiteral("PF:") + photo});
        QTemporaryDir img;
        const int reds = redPixels(pdfImage(pdf, img.path()));
        if (show)
            QVERIFY2(reds > 500, qPrintable(QString::number(reds)));   // 2 x 2 inches at 40 dpi = 6400
        else
            QCOMPARE(reds, 0);
    }

    // A picture read from its file by the layout itself.
    ReportLayout l2 = l;
    l2.object(QStringLiteral("picPhoto"))->file = photo;
    Report r2(l2);
    r2.setTable(1, t);
    const QString pdf2 = m_dir.filePath(QStringLiteral("photo-file.pdf"));
    QVERIFY(r2.exportPdf(pdf2, nullptr));
    QTemporaryDir img;
    QVERIFY(redPixels(pdfImage(pdf2, img.path())) > 500);
}

// A field read by column position, a field from table 2 named through a prefix, and date and time
// masks on both typed values and text.
void TestReportRender::fieldsByPositionAndOtherTables()
{
    ReportLayout l;
    ReportObject byPos = fieldObj(QStringLiteral("pos"), 0, QString(), QStringLiteral("0.00"));
    // No field name; column 2 is the table's unnamed second column.
    byPos.column = 2;
    // The prefix "rates" finds table 2, which is named "Rates": table names also ignore case.
    ReportObject other = fieldObj(QStringLiteral("other"), 3000, QStringLiteral("rates.label"));
    ReportObject date = fieldObj(QStringLiteral("date"), 6000, QStringLiteral("when"), QStringLiteral("dd/MM/yyyy"));
    ReportObject time = fieldObj(QStringLiteral("time"), 8500, QStringLiteral("at"), QStringLiteral("HH:mm"));
    l.sections.push_back(sectionOf(ReportSectionType::Details, QStringLiteral("D"), 300,
                                   {byPos, other, date, time}));
    ReportTable t(QString(), {QStringLiteral("a"), QString(), QStringLiteral("when"), QStringLiteral("at")});
    // The first row has a typed date and the time as text. The second has the date as ISO text and
    // a typed time, so both paths reach the same masks.
    t.addRow({1, 2.675, QDate(2024, 3, 9), QStringLiteral("07:05:00")});
    t.addRow({1, -0.004, QStringLiteral("2024-12-31"), QTime(23, 59, 30)});
    ReportTable rates(QStringLiteral("Rates"), {QStringLiteral("label")});
    rates.addRow({QStringLiteral("from table two")});
    Report r(l);
    r.setTable(1, t);
    r.setTable(2, rates);
    // 2.675 is shown as 2.68 (half away from zero on the decimal value); -0.004 as 0.00.
    QCOMPARE(r.pageTextLines(0),
             (QStringList{"2.68\tfrom table two\t09/03/2024\t07:05", "0.00\tfrom table two\t31/12/2024\t23:59"}));
    QVERIFY(r.warnings().isEmpty());

    // An unknown field prints nothing: its cell drops out of the line, leaving three cells. Its
    // name is added to warnings.
    r.layout().object(QStringLiteral("other"))->field = QStringLiteral("nosuch");
    QCOMPARE(r.pageTextLines(0).first(), QStringLiteral("2.68\t09/03/2024\t07:05"));
    QCOMPARE(r.warnings(), QStringList{QStringLiteral("nosuch")});
}

// A report-header chart with one category field and two value series, drawn as three chart types.
// Title and category text must reach the PDF.
void TestReportRender::chartIsDrawn()
{
    ReportLayout l;
    ReportObject chart;
    chart.kind = ReportObjectKind::Chart;
    chart.name = QStringLiteral("grpChart");
    chart.width = 9000;
    chart.height = 5000;
    chart.categoryField = QStringLiteral("dname");
    chart.valueFields = {QStringLiteral("ttariff"), QStringLiteral("tother")};
    l.sections.push_back(sectionOf(ReportSectionType::ReportHeader, QStringLiteral("RH"), 5200, {chart}));
    ReportTable t(QString(), {QStringLiteral("dname"), QStringLiteral("ttariff"), QStringLiteral("tother")});
    t.addRow({QStringLiteral("Monday"), 1200.0, 300.0});
    t.addRow({QStringLiteral("Tuesday"), 800.0, 150.0});

    // Type 6 is the pie chart, as roundTrip shows. Each type gets a fresh Report, so the setters
    // start from the same layout.
    for (const int type : {3, 4, 6}) {
        Report r(l);
        r.setTable(1, t);
        // Both setters return true because an object named grpChart exists.
        QVERIFY(r.layout().setChartType(QStringLiteral("grpChart"), type));
        QVERIFY(r.layout().setChartTitles(QStringLiteral("grpChart"), QStringLiteral("Velmar Grand"),
                                          QStringLiteral("from 0:00:00 to 23:59:59")));
        const QString pdf = m_dir.filePath(QStringLiteral("chart%1.pdf").arg(type));
        QVERIFY(r.exportPdf(pdf, nullptr));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Velmar Grand")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Monday")), qPrintable(text));
    }
}

// Exports the grouped report to RTF and checks escaping, brace balance, ASCII-only output, table
// rows and page breaks.
void TestReportRender::rtfExport()
{
    Report r(groupedLayout());
    r.setTable(1, groupedRows());
    // The heading mixes a non-ASCII letter, braces, a backslash and a symbol outside Latin-1, to
    // test every RTF escape.
    r.layout().setText(QStringLiteral("txtHeading"), QStringLiteral("Zürich {A} back\\slash €"));
    const QString path = m_dir.filePath(QStringLiteral("out.rtf"));
    QString error;
    QVERIFY2(r.exportRtf(path, &error), qPrintable(error));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray rtf = f.readAll();
    QVERIFY(rtf.startsWith("{\\rtf1"));
    // Braces balance, counting only those not escaped, and close at the very end.
    int depth = 0, minDepth = 1;
    for (int i = 0; i < rtf.size(); ++i) {
        if (rtf.at(i) == '\\') {
            ++i;
            continue;
        }
        if (rtf.at(i) == '{')
            ++depth;
        else if (rtf.at(i) == '}') {
            --depth;
            if (i < rtf.trimmed().size() - 1)
                minDepth = qMin(minDepth, depth);
        }
    }
    QCOMPARE(depth, 0);
    QVERIFY(minDepth >= 1);
    for (char c : rtf)
        QVERIFY(uchar(c) < 128);
    // ü = U+00FC = 252, € = U+20AC = 8364.
    QVERIFY(rtf.contains("Z\\u252?rich \\{A\\} back\\\\slash \\u8364?"));
    // Each printed line a table row; its cells' texts, the empty ones left
    // out, joined by "|".
    QStringList rows;
    // A cell is "{\fsN text}\cell", optionally with \b after the size. The text is captured up to
    // the first closing brace. Splitting on \row gives one string per printed line.
    static const QRegularExpression cell(QStringLiteral("\\{\\\\fs\\d+(?:\\\\b)? ([^}]*)\\}\\\\cell"));
    for (const QString &row : QString::fromLatin1(rtf).split(QStringLiteral("\\row"))) {
        QStringList texts;
        for (auto it = cell.globalMatch(row); it.hasNext();) {
            const QString t = it.next().captured(1);
            if (!t.isEmpty())
                texts << t;
        }
        rows << texts.join(QLatin1Char('|'));
    }
    QVERIFY(rows.contains(QStringLiteral("Item-001|1.25")));
    QVERIFY(rows.contains(QStringLiteral("A|GroupTotal|262.50|20")));
    QVERIFY(rows.contains(QStringLiteral("GrandTotal|2287.50")));
    QVERIFY(rtf.contains("Page 3 of 3"));
    // Three pages need two "\page" breaks.
    QCOMPARE(rtf.count("\\page\n"), 2);
    // Suppressed objects are left out of RTF as they are of PDF.
    QVERIFY(!rtf.contains("SECRET-OBJECT"));
}

void TestReportRender::paintPageForViewer()
{
    Report r(groupedLayout());
    r.setTable(1, groupedRows());
    const QSizeF size = r.pageSizeTwips();
    QCOMPARE(qRound(size.width()), 11906);   // A4: 210 mm
    QCOMPARE(qRound(size.height()), 16838);  // 297 mm
    // 420 x 594 pixels keeps A4's 210:297 ratio, so the page fills the image.
    QImage img(420, 594, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // Pages are numbered from 1 here. Page 99 does not exist, and painting it must leave the image
    // as it is.
    r.paintPage(p, 1, QRectF(0, 0, img.width(), img.height()));
    r.paintPage(p, 99, QRectF(0, 0, img.width(), img.height()));   // out of range: nothing
    p.end();
    int dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            dark += qGray(img.pixel(x, y)) < 128;
    // More than 100 dark pixels shows that text was actually drawn.
    QVERIFY(dark > 100);

    // Setting landscape swaps the page's width and height in twips.
    r.layout().orientation = QPageLayout::Landscape;
    QCOMPARE(qRound(r.pageSizeTwips().width()), 16838);
}

void TestReportRender::printThroughPrinters_data()
{
    // Rows give the layout's own printer, the printer asked for, the paper and orientation codes
    // passed to print, and what the fake printer must have received.
    QTest::addColumn<QString>("layoutPrinter");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<int>("paperCode");
    QTest::addColumn<int>("orientationCode");
    QTest::addColumn<QString>("printer");
    QTest::addColumn<int>("paper");          // paper code the job printed on
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("pageSize");   // pdfinfo's "Page size", in points
    // A4 portrait: 3 pages (groupsTotalsAndPages). A4 landscape: the body runs
    // from 720 to 11906 - 720 - 400 = 10786. Page 1: report and page header
    // to 2320, A's header to 2720, A1-16 to 10720; page 2 from 1320: A17-20,
    // footer, B's header to 4120, B1-13 to 10620; page 3: B14-20, footer,
    // C's header to 5620, C1-10; page 4: C11-20, footer, report footer.
    QTest::newRow("default printer, layout's paper")
        << "" << "" << 0 << 0 << "Front Desk" << 9 << false << 3 << "595 x 842";
    QTest::newRow("layout's printer") << "Bill Printer" << "" << 0 << 0 << "Bill Printer" << 9 << false << 3
                                      << "595 x 842";
    // A name passed to print overrides the layout's printer. It matches the installed name
    // regardless of case, and the job reports the installed spelling.
    QTest::newRow("named printer wins, spelled as installed")
        << "Front Desk" << "bill printer" << 0 << 0 << "Bill Printer" << 9 << false << 3 << "595 x 842";
    QTest::newRow("A4 landscape by codes")
        << "" << "Bill Printer" << 9 << 2 << "Bill Printer" << 9 << true << 4 << "842 x 595";
    // Paper code 77 is unknown, so A4 stays; orientation code 1 is portrait.
    QTest::newRow("unknown paper code keeps A4") << "" << "" << 77 << 1 << "Front Desk" << 9 << false << 3
                                                 << "595 x 842";
}

void TestReportRender::printThroughPrinters()
{
    QFETCH(QString, layoutPrinter);
    QFETCH(QString, asked);
    QFETCH(int, paperCode);
    QFETCH(int, orientationCode);
    QFETCH(QString, printer);
    QFETCH(int, paper);
    QFETCH(bool, landscape);
    QFETCH(int, pages);
    QFETCH(QString, pageSize);
    FakePrinters printers;
    printers.outputDir = m_dir.path();
    Report r(groupedLayout());
    r.layout().printerName = layoutPrinter;
    r.setTable(1, groupedRows());
    // The last argument is the copy count, and the job must carry it.
    const ReportPrintResult result = r.print(printers, asked, paperCode, orientationCode, 2);
    QVERIFY2(result.printed(), qPrintable(result.error));
    QCOMPARE(printers.jobs.size(), 1);
    const PrintedJob &job = printers.jobs.first();
    QCOMPARE(job.printer, printer);
    QCOMPARE(reportCodeForPageSize(job.pageSize), paper);
    QCOMPARE(job.orientation, landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QCOMPARE(job.copies, 2);
    QCOMPARE(job.pages, pages);
    // The fake printer writes each job as a PDF; its page count must match what the job reports.
    QCOMPARE(pdfPageCount(job.file), pages);
    QVERIFY2(pdfInfo(job.file).contains(pageSize + QStringLiteral(" pts")), qPrintable(pdfInfo(job.file)));
    // The grand total is on the job's last page.
    QVERIFY(pdfText(job.file, pages).contains(QStringLiteral("GrandTotal 2287.50")));
}

void TestReportRender::printFailures()
{
    FakePrinters printers;
    printers.outputDir = m_dir.path();
    Report r(groupedLayout());
    r.setTable(1, groupedRows());
    // Passes a printer name, paper code 9 and orientation code 2, without a copy count.
    ReportPrintResult result = r.print(printers, QStringLiteral("No Such Printer 42"), 9, 2);
    QCOMPARE(result.status, ReportPrintResult::Failed);
    QVERIFY2(result.error.contains(QStringLiteral("No Such Printer 42")), qPrintable(result.error));
    // The codes were still taken: A4 landscape.
    QCOMPARE(r.layout().paperCode(), 9);
    QCOMPARE(r.layout().orientationCode(), 2);

    // A layout naming a printer that is gone fails too; it never prints elsewhere.
    r.layout().printerName = QStringLiteral("Old Inkjet");
    // Printed with only the printer service. The missing layout printer is an error, not a reason
    // to fall back to the default.
    result = r.print(printers);
    QCOMPARE(result.status, ReportPrintResult::Failed);
    QVERIFY(result.error.contains(QStringLiteral("Old Inkjet")));

    // No printer at all.
    r.layout().printerName.clear();
    printers.printers.clear();
    printers.defaultName.clear();
    result = r.print(printers);
    QCOMPARE(result.status, ReportPrintResult::Failed);
    // With no printer installed and no default, the message is fixed text.
    QCOMPARE(result.error, QStringLiteral("No printer is installed."));

    // No default printer: the first installed one.
    printers.printers = QStringList{QStringLiteral("Dot Matrix"), QStringLiteral("Laser")};
    result = r.print(printers);
    QVERIFY(result.printed());
    QCOMPARE(printers.jobs.last().printer, QStringLiteral("Dot Matrix"));

    // The printer's own failure is handed on.
    printers.failWith = QStringLiteral("paper jam");
    result = r.print(printers, QStringLiteral("Laser"));
    QCOMPARE(result.status, ReportPrintResult::Failed);
    QCOMPARE(result.error, QStringLiteral("paper jam"));
    QCOMPARE(printers.jobs.size(), 1);
}

// The set-up is a request the dialogs answer: it shows the installed
// printers and the layout's printer, paper and orientation; OK makes the
// choice the layout's, which the next print uses; Cancel changes nothing.
void TestReportRender::printerSetupThroughDialogs()
{
    FakePrinters printers;
    printers.outputDir = m_dir.path();
    FakeDialogs dialogs;
    Report r(groupedLayout());
    r.setTable(1, groupedRows());

    // The first answer queued is Cancel: printerSetup returns false and leaves the layout and the
    // copy count untouched.
    dialogs.cancelPrinterSetup();
    int copies = 1;
    QVERIFY(!r.printerSetup(printers, dialogs, &copies));
    QCOMPARE(r.layout().printerName, QString());
    QCOMPARE(r.layout().paperCode(), 9);
    QCOMPARE(copies, 1);

    dialogs.choosePrinter(QStringLiteral("Bill Printer"), QPageSize(QPageSize::A5), QPageLayout::Landscape, 3);
    // The fourth argument becomes the request's title. Two boxes have now been shown: the
    // cancelled one and this one.
    QVERIFY(r.printerSetup(printers, dialogs, &copies, QStringLiteral("Print")));
    QCOMPARE(dialogs.shown.size(), 2);
    const PrinterSetupRequest &asked = dialogs.shown.last().printer;
    QCOMPARE(dialogs.shown.last().kind, ShownBox::PrinterSetup);
    QCOMPARE(asked.title, QStringLiteral("Print"));
    QCOMPARE(asked.printers, printers.printers);
    QCOMPARE(asked.printerName, QStringLiteral("Front Desk"));   // no printer of its own: the default
    QCOMPARE(reportCodeForPageSize(asked.pageSize), 9);
    QCOMPARE(asked.orientation, QPageLayout::Portrait);
    QCOMPARE(r.layout().printerName, QStringLiteral("Bill Printer"));
    // The dialog's A5 landscape choice is stored as paper code 11 and orientation code 2.
    QCOMPARE(r.layout().paperCode(), 11);
    QCOMPARE(r.layout().orientationCode(), 2);
    QCOMPARE(copies, 3);

    // Zero codes and no printer name mean print with the layout's stored choice.
    QVERIFY(r.print(printers, QString(), 0, 0, copies).printed());
    const PrintedJob &job = printers.jobs.last();
    QCOMPARE(job.printer, QStringLiteral("Bill Printer"));
    QCOMPARE(reportCodeForPageSize(job.pageSize), 11);
    QCOMPARE(job.orientation, QPageLayout::Landscape);
    QCOMPARE(job.copies, 3);
    QCOMPARE(pdfPageCount(job.file), job.pages);
    // A5 landscape in points is 595 x 420.
    QVERIFY2(pdfInfo(job.file).contains(QStringLiteral("595 x 420 pts")), qPrintable(pdfInfo(job.file)));

    // Asked again, it starts from the layout's new choice.
    dialogs.cancelPrinterSetup();
    QVERIFY(!r.printerSetup(printers, dialogs));
    QCOMPARE(dialogs.shown.last().printer.printerName, QStringLiteral("Bill Printer"));
    QCOMPARE(dialogs.shown.last().printer.orientation, QPageLayout::Landscape);
    // Every answer queued on the fake dialogs has been used.
    QVERIFY(dialogs.unanswered.isEmpty());
}

// Where no printer is installed, printing offers "Save as PDF" through the
// dialogs' save-file request: no file chosen cancels without a word, a file
// chosen gets every page and counts as printed; without dialogs to ask, or
// where a printer is installed, it prints (or fails) as before.
void TestReportRender::noPrinterOffersSaveAsPdf()
{
    FakePrinters printers;
    printers.outputDir = m_dir.path();
    printers.printers.clear();
    printers.defaultName.clear();
    FakeDialogs dialogs;
    Report r(groupedLayout());
    r.layout().printerName = QStringLiteral("Bill Printer");   // named, but nothing is installed
    r.setTable(1, groupedRows());

    // No file is chosen, so the save request comes back empty and the result is Cancelled with an
    // empty error.
    ReportPrintResult result = r.printOrSavePdf(&printers, &dialogs);
    QCOMPARE(result.status, ReportPrintResult::Cancelled);
    QCOMPARE(result.error, QString());
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].kind, ShownBox::SaveFile);
    QCOMPARE(dialogs.shown[0].file.title, QStringLiteral("Save as PDF"));
    QCOMPARE(dialogs.shown[0].file.filter, QStringLiteral("PDF|*.pdf"));

    const QString pdf = m_dir.filePath(QStringLiteral("saved.pdf"));
    dialogs.chooseFile(pdf);
    result = r.printOrSavePdf(&printers, &dialogs, QString(), 2);
    QVERIFY2(result.printed(), qPrintable(result.error));
    QCOMPARE(pdfPageCount(pdf), r.pageCount());
    QVERIFY(pdfText(pdf, r.pageCount()).contains(QStringLiteral("GrandTotal 2287.50")));
    // Saving as PDF creates no printer job.
    QVERIFY(printers.jobs.isEmpty());

    // No printers service at all: the same offer.
    const QString second = m_dir.filePath(QStringLiteral("second.pdf"));
    dialogs.chooseFile(second);
    QVERIFY(r.printOrSavePdf(nullptr, &dialogs).printed());
    QCOMPARE(pdfPageCount(second), r.pageCount());

    // A file that cannot be written fails with the reason.
    dialogs.chooseFile(m_dir.filePath(QStringLiteral("no-such-folder/x.pdf")));
    result = r.printOrSavePdf(&printers, &dialogs);
    QCOMPARE(result.status, ReportPrintResult::Failed);
    QVERIFY2(result.error.contains(QStringLiteral("no-such-folder")), qPrintable(result.error));

    // Nobody to ask: the print fails and says why.
    result = r.printOrSavePdf(&printers, nullptr);
    QCOMPARE(result.status, ReportPrintResult::Failed);
    QCOMPARE(result.error, QStringLiteral("No printer is installed."));

    // A printer installed: printed there, nothing asked.
    printers.printers = QStringList{QStringLiteral("Bill Printer")};
    // Number of boxes shown so far, kept to prove that printing on an installed printer asks
    // nothing more.
    const int asked = int(dialogs.shown.size());
    QVERIFY(r.printOrSavePdf(&printers, &dialogs).printed());
    QCOMPARE(printers.jobs.size(), 1);
    QCOMPARE(printers.jobs[0].printer, QStringLiteral("Bill Printer"));
    QCOMPARE(int(dialogs.shown.size()), asked);
    QVERIFY(dialogs.allAnswersUsed());
}

// Both exports fail when the target folder does not exist, and each error names the file.
void TestReportRender::exportToUnwritablePathFails()
{
    Report r(groupedLayout());
    r.setTable(1, groupedRows());
    QString error;
    QVERIFY(!r.exportPdf(m_dir.filePath(QStringLiteral("no/such/dir/x.pdf")), &error));
    QVERIFY(error.contains(QStringLiteral("x.pdf")));
    error.clear();
    QVERIFY(!r.exportRtf(m_dir.filePath(QStringLiteral("no/such/dir/x.rtf")), &error));
    QVERIFY(error.contains(QStringLiteral("x.rtf")));
}

// A 300-character guest name in a growing field wraps; the line below it on
// the same bill line and the next bill line move down past the wrapped text.
void TestReportRender::canGrowPushesLinesDown()
{
    QString name;
    // Repeats "GuestnameNN " until at least 290 characters, cuts to 290 and appends " ENDOFNAME",
    // giving 300 characters. The marker therefore sits at the very end of the wrapped text.
    for (int i = 0; name.size() < 290; ++i)
        name += QStringLiteral("Guestname%1 ").arg(i, 2, 10, QLatin1Char('0'));
    name = name.left(290) + QStringLiteral(" ENDOFNAME");
    ReportLayout l;
    ReportObject f = fieldObj(QStringLiteral("fldName"), 0, QStringLiteral("Name"));
    f.canGrow = true;
    ReportObject below = fieldObj(QStringLiteral("fldNote"), 0, QStringLiteral("Note"));
    // The note starts at y 300, right under the name's 280-twip box, inside the 600-twip section.
    below.y = 300;
    l.sections.push_back(sectionOf(ReportSectionType::Details, QStringLiteral("D"), 600,
                                   {f, fieldObj(QStringLiteral("fldAmt"), 3000, QStringLiteral("Amt")), below}));
    ReportTable t(QStringLiteral("bill"), {QStringLiteral("Name"), QStringLiteral("Amt"), QStringLiteral("Note")});
    t.addRow({name, QStringLiteral("AMT-ONE"), QStringLiteral("NOTE-ONE")});
    t.addRow({QStringLiteral("Short"), QStringLiteral("AMT-TWO"), QStringLiteral("NOTE-TWO")});
    Report r(l);
    r.setTable(1, t);
    const QString pdf = m_dir.filePath(QStringLiteral("grow.pdf"));
    QString error;
    QVERIFY2(r.exportPdf(pdf, &error), qPrintable(error));
    const QString text = pdfText(pdf);
    // The amount stays on the first line; the note and the next line follow the whole name.
    QVERIFY2(text.indexOf(QStringLiteral("AMT-ONE")) < text.indexOf(QStringLiteral("ENDOFNAME")), qPrintable(text));
    QVERIFY2(text.indexOf(QStringLiteral("ENDOFNAME")) < text.indexOf(QStringLiteral("NOTE-ONE")), qPrintable(text));
    QVERIFY(text.indexOf(QStringLiteral("NOTE-ONE")) < text.indexOf(QStringLiteral("Short")));
    // The layout itself is unchanged: the next report lays out the same.
    QCOMPARE(r.layout().object(QStringLiteral("fldNote"))->y, 300);
    QCOMPARE(r.layout().section(QStringLiteral("D"))->height, 600);
}

// Every summary over a hand-worked table: amounts 10, 20, 20, (none), 50;
// names Ann, ann, Bob, (none), Cid.
void TestReportRender::summaries()
{
    ReportLayout l;
    l.sections.push_back(sectionOf(ReportSectionType::Details, QStringLiteral("D"), 300,
                                   {fieldObj(QStringLiteral("fldAmt"), 0, QStringLiteral("Amt"))}));
    std::vector<ReportObject> totals;
    const struct {
        const char *label;
        ReportTotalOp op;
        const char *field;
    } ops[] = {{"SUM", ReportTotalOp::Sum, "Amt"},         {"CNT", ReportTotalOp::Count, "Amt"},
               {"AVG", ReportTotalOp::Average, "Amt"},     {"MIN", ReportTotalOp::Minimum, "Amt"},
               {"MAX", ReportTotalOp::Maximum, "Amt"},     {"DST", ReportTotalOp::DistinctCount, "Amt"},
               {"DSTN", ReportTotalOp::DistinctCount, "Name"}, {"MINN", ReportTotalOp::Minimum, "Name"}};
    // Each label and total pair takes its own 300-twip line. The final y, 8 * 300 = 2400, becomes
    // the footer's height.
    int y = 0;
    for (const auto &o : ops) {
        ReportObject lbl = textObj(QString::fromLatin1(o.label) + QStringLiteral("-L"), 0,
                                   QString::fromLatin1(o.label));
        lbl.y = y;
        ReportObject tot = totalObj(QString::fromLatin1(o.label), 3000, QString::fromLatin1(o.field),
                                    ReportTotalReset::Report, o.op);
        tot.y = y;
        totals.push_back(lbl);
        totals.push_back(tot);
        y += 300;
    }
    l.sections.push_back(sectionOf(ReportSectionType::ReportFooter, QStringLiteral("RF"), y, totals));
    ReportTable t(QStringLiteral("t"), {QStringLiteral("Amt"), QStringLiteral("Name")});
    t.addRow({10.0, QStringLiteral("Ann")});
    t.addRow({20.0, QStringLiteral("ann")});
    t.addRow({20.0, QStringLiteral("Bob")});
    t.addRow({QVariant(), QVariant()});
    t.addRow({50.0, QStringLiteral("Cid")});
    Report r(l);
    r.setTable(1, t);
    const QString pdf = m_dir.filePath(QStringLiteral("summaries.pdf"));
    QString error;
    QVERIFY2(r.exportPdf(pdf, &error), qPrintable(error));
    const QString text = pdfText(pdf);
    // The null row is skipped by every summary. SUM 10 + 20 + 20 + 50 = 100, CNT 4, AVG 100 / 4 =
    // 25, and DST 3 (10, 20, 50). For names, Ann and ann count once, so DSTN is 3, and the
    // smallest name is Ann.
    for (const char *expected : {"SUM 100.00", "CNT 4", "AVG 25.00", "MIN 10.00", "MAX 50.00", "DST 3", "DSTN 3",
                                 "MINN Ann"})
        QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(expected + QStringLiteral(" in ") + text));
}

// A hook that suppresses the picture for one row leaves it for the next.
void TestReportRender::hookChangesOneRowOnly()
{
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    ReportLayout l;
    ReportObject pic;
    pic.kind = ReportObjectKind::Picture;
    pic.name = QStringLiteral("picGuest");
    pic.width = 1440;
    pic.height = 1440;
    // The picture has its own image, so it prints unless a hook suppresses it.
    pic.image = red;
    l.sections.push_back(sectionOf(ReportSectionType::Details, QStringLiteral("D"), 1500,
                                   {pic, fieldObj(QStringLiteral("fldName"), 2000, QStringLiteral("Name"))}));
    ReportTable t(QStringLiteral("t"), {QStringLiteral("Name")});
    t.addRow({QStringLiteral("NoPhoto")});
    Report r(l);
    r.setTable(1, t);
    r.setSectionFormatHook(QStringLiteral("D"), [](ReportSection &s, const ReportRowView &row) {
        if (row.value(QStringLiteral("Name")).toString() == QLatin1String("NoPhoto"))
            s.object(QStringLiteral("picGuest"))->suppressed = true;
    });
    const QString none = m_dir.filePath(QStringLiteral("hook-none.pdf"));
    QString error;
    QVERIFY2(r.exportPdf(none, &error), qPrintable(error));
    // The only row is NoPhoto, so the hook suppresses the picture and no red reaches the page.
    QCOMPARE(redPixels(pdfImage(none, m_dir.path())), 0);
    // The suppressed row first, then one with its photo.
    t.addRow({QStringLiteral("WithPhoto")});
    // The table is set again after the second row is added. NoPhoto still comes first, then
    // WithPhoto.
    r.setTable(1, t);
    const QString both = m_dir.filePath(QStringLiteral("hook-both.pdf"));
    QVERIFY2(r.exportPdf(both, &error), qPrintable(error));
    // Red appears, so the suppression from the first row did not carry over to the second.
    QVERIFY(redPixels(pdfImage(both, m_dir.path())) > 0);
    // The layout's own picture object is still unsuppressed: hook changes do not reach the stored
    // layout.
    QVERIFY(!r.layout().object(QStringLiteral("picGuest"))->suppressed);
}

// A group split across pages, with and without its header repeated and kept
// together. Each page's text is checked at its start and end (in printed
// order) and for what must not be on it.
void TestReportRender::groupsAcrossPages_data()
{
    // Rows give the group sizes, the two group flags, whether a title is printed, and for each
    // page the text it must start and end with.
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<bool>("repeatHeader");
    QTest::addColumn<bool>("keepTogether");
    QTest::addColumn<bool>("title");
    QTest::addColumn<QStringList>("starts");   // one per page
    QTest::addColumn<QStringList>("ends");     // one per page
    QTest::addColumn<QStringList>("absent");   // "<page>|<text>"

    // A: 40 rows, B: 3. Page 1: header to 1320, "Header A" to 1820, 28 rows to
    // 15820 (a 29th would end at 16320 > 16118). Page 2 continues with A-29.
    // Repeated: "Header A" again at 1320-1820, A-29..A-40 to 7820, "End A" 8320,
    // B 8820..10820. The footer counts all 40 rows of A either way.
    QTest::newRow("repeated header")
        << QList<int>{40, 3} << true << false << false
        << QStringList{"Listing Header A A-01", "Listing Header A A-29"}
        << QStringList{"A-27 A-28", "B-03 End B 3"} << QStringList{"1|A-29", "2|A-28", "1|End A"};
    QTest::newRow("header not repeated")
        << QList<int>{40, 3} << false << false << false
        << QStringList{"Listing Header A A-01", "Listing A-29 A-30"}
        << QStringList{"A-27 A-28", "A-40 End A 40 Header B B-01 B-02 B-03 End B 3"}
        << QStringList{"1|A-29", "2|Header A"};

    // Title 4000 on page 1: page header to 5320, A (10 rows) to 11320. B (22
    // rows) is 500 + 11000 + 500 = 12000 high: no room left on page 1 (4798),
    // but a fresh page has 16118 - 1320 = 14798, so B starts page 2 and ends
    // at 13320. C (40 rows, 21000) fits no page and splits: header and C-01..04
    // on page 2, C-05..C-33 (29 rows from 1320) on page 3, the rest on page 4.
    QTest::newRow("kept together")
        << QList<int>{10, 22, 40} << false << true << true
        << QStringList{"Title Listing Header A A-01", "Listing Header B B-01", "Listing C-05", "Listing C-34"}
        << QStringList{"A-10 End A 10", "End B 22 Header C C-01 C-02 C-03 C-04", "C-32 C-33",
                       "C-40 End C 40"}
        << QStringList{"1|Header B", "1|B-01", "2|C-05", "3|Header C"};
    // Not kept: B's header and 8 rows fill page 1 (11820 + 8 * 500 = 15820),
    // B-09..B-22 and "End B" reach 8820 on page 2, C's header 9320 and 13 rows
    // 15820; C-14..C-40 on page 3 (to 14820), its footer to 15320.
    QTest::newRow("not kept together")
        << QList<int>{10, 22, 40} << false << false << true
        << QStringList{"Title Listing Header A A-01", "Listing B-09", "Listing C-14"}
        << QStringList{"Header B B-01 B-02 B-03 B-04 B-05 B-06 B-07 B-08", "C-12 C-13", "C-40 End C 40"}
        << QStringList{"1|B-09", "2|C-14"};
    // Both: C splits as above but every page it continues on starts with its
    // header: page 3 holds C-05..C-32 from 1820, page 4 C-33..C-40.
    QTest::newRow("kept together, header repeated")
        << QList<int>{10, 22, 40} << true << true << true
        << QStringList{"Title Listing Header A A-01", "Listing Header B B-01", "Listing Header C C-05",
                       "Listing Header C C-33"}
        << QStringList{"A-10 End A 10", "C-03 C-04", "C-31 C-32", "C-40 End C 40"}
        << QStringList{"1|B-01", "3|C-33"};
}

// Renders the paged-groups layout, then checks the page count, each page's start and end text, and
// the "page|text" pairs that must be absent.
void TestReportRender::groupsAcrossPages()
{
    QFETCH(QList<int>, counts);
    QFETCH(bool, repeatHeader);
    QFETCH(bool, keepTogether);
    QFETCH(bool, title);
    QFETCH(QStringList, starts);
    QFETCH(QStringList, ends);
    QFETCH(QStringList, absent);
    Report r(pagedGroupsLayout(repeatHeader, keepTogether, title));
    r.setTable(1, pagedGroupsRows(counts));
    // The file name comes from the data tag with spaces replaced, so each row writes its own PDF.
    const QString pdf = m_dir.filePath(QStringLiteral("across-%1.pdf").arg(QTest::currentDataTag()).replace(u' ', u'_'));
    QString error;
    QVERIFY2(r.exportPdf(pdf, &error), qPrintable(error));
    // The number of start strings gives the expected page count.
    QCOMPARE(pdfPageCount(pdf), int(starts.size()));
    for (int page = 1; page <= int(starts.size()); ++page) {
        const QString text = pdfText(pdf, page);
        QVERIFY2(text.startsWith(starts.at(page - 1)), qPrintable(QStringLiteral("page %1: %2").arg(page).arg(text)));
        QVERIFY2(text.endsWith(ends.at(page - 1)), qPrintable(QStringLiteral("page %1: %2").arg(page).arg(text)));
    }
    for (const QString &a : absent) {
        // The text before "|" is the page number; everything after it is the text that must not
        // appear on that page.
        const int page = a.section(u'|', 0, 0).toInt();
        const QString text = pdfText(pdf, page);
        QVERIFY2(!text.contains(a.section(u'|', 1)), qPrintable(QStringLiteral("page %1 has %2: %3").arg(page).arg(a, text)));
    }
}

// Two group levels, each repeating its header or not, split inside the inner
// group: the new page starts with the repeated headers, outer first.
void TestReportRender::nestedHeadersRepeat_data()
{
    QTest::addColumn<bool>("outer");
    QTest::addColumn<bool>("inner");
    QTest::addColumn<QString>("page2");
    // Body 720..16118; headers "Outer A" and "Inner X" to 1720, 28 rows of 500
    // to 15720: X-29 starts page 2.
    QTest::newRow("both") << true << true << "Outer A Inner X X-29";
    QTest::newRow("outer only") << true << false << "Outer A X-29";
    QTest::newRow("inner only") << false << true << "Inner X X-29";
    QTest::newRow("neither") << false << false << "X-29";
}

// Two group levels on a single group A and subgroup X of 40 rows. The data rows choose which
// headers repeat on page 2.
void TestReportRender::nestedHeadersRepeat()
{
    QFETCH(bool, outer);
    QFETCH(bool, inner);
    QFETCH(QString, page2);
    ReportLayout l;
    ReportGroup g1{QStringLiteral("Grp"), 0, ReportGroup::Order::Ascending};
    g1.repeatHeader = outer;
    ReportGroup g2{QStringLiteral("Sub"), 0, ReportGroup::Order::Ascending};
    g2.repeatHeader = inner;
    l.groups << g1 << g2;
    l.sorts << ReportSort{QStringLiteral("Item"), 0, false};
    l.sections.push_back(sectionOf(ReportSectionType::GroupHeader, QStringLiteral("GH1"), 500,
                                   {textObj(QStringLiteral("lblOuter"), 0, QStringLiteral("Outer"), 1500),
                                    fieldObj(QStringLiteral("fldOuter"), 1500, QStringLiteral("Grp"))},
                                   1));
    l.sections.push_back(sectionOf(ReportSectionType::GroupHeader, QStringLiteral("GH2"), 500,
                                   {textObj(QStringLiteral("lblInner"), 0, QStringLiteral("Inner"), 1500),
                                    fieldObj(QStringLiteral("fldInner"), 1500, QStringLiteral("Sub"))},
                                   2));
    l.sections.push_back(sectionOf(ReportSectionType::Details, QStringLiteral("D"), 500,
                                   {fieldObj(QStringLiteral("fldItem"), 0, QStringLiteral("Item"))}));
    ReportTable t(QStringLiteral("t"), {QStringLiteral("Grp"), QStringLiteral("Sub"), QStringLiteral("Item")});
    // All 40 rows share Grp A and Sub X, so the page break falls inside the inner group.
    for (int i = 1; i <= 40; ++i)
        t.addRow({QStringLiteral("A"), QStringLiteral("X"), QStringLiteral("X-%1").arg(i, 2, 10, QLatin1Char('0'))});
    Report r(l);
    r.setTable(1, t);
    const QString pdf = m_dir.filePath(QStringLiteral("nested-%1%2.pdf").arg(int(outer)).arg(int(inner)));
    QString error;
    QVERIFY2(r.exportPdf(pdf, &error), qPrintable(error));
    QCOMPARE(pdfPageCount(pdf), 2);
    QVERIFY(pdfText(pdf, 1).startsWith(QLatin1String("Outer A Inner X X-01")));
    // Page 1 ends at X-28: the headers reach 1720 and 28 rows of 500 reach 15720, so a 29th row
    // would end at 16220, past 16118.
    QVERIFY(pdfText(pdf, 1).endsWith(QLatin1String("X-27 X-28")));
    const QString text = pdfText(pdf, 2);
    QVERIFY2(text.startsWith(page2), qPrintable(text));
    // Page 2 always ends with the last rows, X-39 and X-40, however many headers repeat before
    // them.
    QVERIFY(text.endsWith(QLatin1String("X-39 X-40")));
}

QTEST_MAIN(TestReportRender)
#include "tst_report_render.moc"
