// Layout files: the XML format read and written back, malformed files, paper
// and orientation codes, value formats, and the six default document layouts.

#include "report/Report.h"
#include "report/ReportDocuments.h"
#include "report/ReportFormat.h"
#include "ReportTestUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace reporttest;

// Qt Test fixture for the layout format: each private slot runs as one test, and a slot ending in
// _data fills the rows that the slot of the same name reads with QFETCH. The tests share only
// m_dir, so they can run in any order.
class TestReportLayout : public QObject {
    Q_OBJECT

private slots:
    void roundTrip();
    void malformed_data();
    void malformed();
    void missingFile();
    void paperAndOrientationCodes_data();
    void paperAndOrientationCodes();
    void formats_data();
    void formats();
    void defaultLayouts_data();
    void defaultLayouts();
    void installDefault();
    void fieldsNotFound_data();
    void fieldsNotFound();

private:
    // Scratch folder for the .rpt and .pdf files the tests write. QTemporaryDir deletes it when
    // the fixture is destroyed, and tests that reuse a name in it (bad.rpt, Sample.rpt) overwrite
    // the earlier file.
    QTemporaryDir m_dir;
};

// Sample layout that uses every element the reader is tested on: page settings with margins and a
// printer, a sort, one group by field and one by column number, four section types and every
// object kind. The text element holds escaped entities, to check decoding. The line has a negative
// height, to check that signed values survive. Section D lists seven objects in order, so
// roundTrip can reach the picture as the seventh.
static const char *kSample = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" name="Sample" title="Sample Report">
  <page size="Letter" orientation="landscape" marginLeft="500" marginTop="600" marginRight="700" marginBottom="800" printer="Front Desk"/>
  <sort field="Item" order="desc"/>
  <group field="Dept" order="original"/>
  <group column="3"/>
  <section type="reportHeader" name="RH" height="900" newPageAfter="1">
    <text name="txtHeading" x="10" y="20" width="3000" height="300" font="DejaVu Serif" size="14" bold="1" italic="1" underline="1" align="center" color="#336699" wrap="1">Hotel &amp; Co &lt;1&gt;</text>
    <chart name="grpChart" x="0" y="300" width="5000" height="400" type="6" title="T" subtitle="S" category="dname" values="a,b" table="2"/>
  </section>
  <section type="groupHeader" name="GH2" group="2" height="300" suppress="1">
    <field name="fldDept" x="0" y="0" width="2000" height="250" column="3" format="0.00" align="right"/>
  </section>
  <section type="details" name="D" height="300" newPageBefore="1">
    <field name="fldItem" field="rates.Item" format="dd/MM/yyyy" suppress="1"/>
    <total name="totA" field="Amount" op="sum" reset="group" group="2" format="######0.00"/>
    <total name="cnt" op="count" reset="page"/>
    <special name="spc" what="pageNofM"/>
    <line name="lin" x="0" y="0" width="100" height="-50" lineWidth="30"/>
    <box name="bx" x="1" y="2" width="3" height="4"/>
    <picture name="picPhoto" x="0" y="0" width="1440" height="1440" file="photo.jpg"/>
  </section>
  <section type="pageFooter" name="PF" height="400"/>
</report>
)";

// Reads kSample, checks the decoded values, then writes, rereads and saves it, expecting the same
// XML each time.
void TestReportLayout::roundTrip()
{
    ReportLayout l;
    QString error;
    // On a parse failure, QVERIFY2 prints the reader's own error message.
    QVERIFY2(l.fromXml(QString::fromUtf8(kSample), &error), qPrintable(error));
    QCOMPARE(l.name, QStringLiteral("Sample"));
    QCOMPARE(l.pageSize.id(), QPageSize::Letter);
    // Letter landscape reads back as orientation code 2 and paper code 1, the same codes that
    // paperAndOrientationCodes maps in both directions.
    QCOMPARE(l.orientationCode(), 2);
    QCOMPARE(l.paperCode(), 1);
    QCOMPARE(l.marginBottom, 800);
    QCOMPARE(l.printerName, QStringLiteral("Front Desk"));
    QCOMPARE(l.groups.size(), 2);
    // Groups keep file order: the first is by field Dept in the data's own order, the second picks
    // column 3 by position.
    QCOMPARE(l.groups.at(0).order, ReportGroup::Order::Original);
    QCOMPARE(l.groups.at(1).column, 3);
    QVERIFY(l.sorts.at(0).descending);
    QCOMPARE(int(l.sections.size()), 4);
    // Objects are found by name without regard to case: the file spells it txtHeading. Sections
    // behave the same way below ("gh2" for GH2).
    const ReportObject *h = l.object(QStringLiteral("TXTHEADING"));
    QVERIFY(h);
    // &amp;, &lt; and &gt; in the element text are decoded to plain characters.
    QCOMPARE(h->text, QStringLiteral("Hotel & Co <1>"));
    QCOMPARE(h->font.family, QStringLiteral("DejaVu Serif"));
    QVERIFY(h->font.bold && h->font.italic && h->font.underline && h->wrap);
    QCOMPARE(h->align, ReportAlign::Center);
    // The "#336699" attribute is parsed into its three 8-bit components.
    QCOMPARE(h->color, QColor(0x33, 0x66, 0x99));
    const ReportObject *c = l.object(QStringLiteral("grpChart"));
    QCOMPARE(c->kind, ReportObjectKind::Chart);
    QCOMPARE(c->valueFields, (QStringList{"a", "b"}));
    QCOMPARE(c->table, 2);
    // Chart type code 6 from the file maps to a pie chart.
    QCOMPARE(reportChartKindForCode(c->chartType), ReportChartKind::Pie);
    QVERIFY(l.section(QStringLiteral("gh2"))->suppressed);
    QVERIFY(l.section(QStringLiteral("D"))->newPageBefore);
    const ReportObject *t = l.object(QStringLiteral("totA"));
    QCOMPARE(t->reset, ReportTotalReset::Group);
    QCOMPARE(t->resetGroup, 2);
    QCOMPARE(l.object(QStringLiteral("cnt"))->op, ReportTotalOp::Count);
    QCOMPARE(l.object(QStringLiteral("lin"))->height, -50);
    // objectAt counts from 1. In section D the field, the two totals, the special, the line and
    // the box come first, so position 7 is the picture.
    QCOMPARE(l.section(QStringLiteral("D"))->objectAt(7)->kind, ReportObjectKind::Picture);
    QCOMPARE(int(l.section(QStringLiteral("D"))->objectAt(7)->kind), 6);
    QCOMPARE(int(l.object(QStringLiteral("txtHeading"))->kind), 2);
    QCOMPARE(int(l.object(QStringLiteral("lin"))->kind), 3);

    // Written back and read again: the same layout, the same text.
    const QString xml = l.toXml();
    ReportLayout again;
    QVERIFY2(again.fromXml(xml, &error), qPrintable(error));
    QCOMPARE(again.toXml(), xml);

    // Saved by the designer after a change, and loaded from the file.
    l.setText(QStringLiteral("txtHeading"), QStringLiteral("Grand «Hotel»"));
    const QString path = m_dir.filePath(QStringLiteral("Sample.rpt"));
    QVERIFY2(l.saveFile(path, &error), qPrintable(error));
    // fromFile returns the layout by value and reports any failure through the error pointer.
    ReportLayout loaded = ReportLayout::fromFile(path, &error);
    QCOMPARE(loaded.object(QStringLiteral("txtHeading"))->text, QStringLiteral("Grand «Hotel»"));
    QCOMPARE(loaded.toXml(), l.toXml());
}

// Each row gives broken layout XML and a piece of text the error must contain. XML syntax errors
// report a line number. Content errors name the offending element, attribute or value.
void TestReportLayout::malformed_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("reason");
    // An empty string counts as malformed: the reader rejects it with a line-1 position and does
    // not return an empty layout.
    QTest::newRow("empty") << "" << "line 1";
    QTest::newRow("not xml") << "this is not a layout" << "line 1";
    QTest::newRow("other root") << "<layout/>" << "<layout>";
    QTest::newRow("unclosed") << "<report><section type=\"details\" height=\"300\">" << "line 1";
    QTest::newRow("unknown section type")
        << "<report><section type=\"middle\"/></report>" << "middle";
    QTest::newRow("height not a number")
        << "<report><section type=\"details\" height=\"tall\"/></report>" << "height";
    QTest::newRow("unknown object")
        << "<report><section type=\"details\"><blob/></section></report>" << "<blob>";
    QTest::newRow("field without source")
        << "<report><section type=\"details\"><field name=\"f\"/></section></report>" << "field";
    // The section asks for group 1, but the layout declares no groups, so the error names "group
    // 1".
    QTest::newRow("group section without group")
        << "<report><section type=\"groupHeader\" group=\"1\"/></report>" << "group 1";
    QTest::newRow("unknown page size")
        << "<report><page size=\"Napkin\"/></report>" << "Napkin";
    QTest::newRow("bad flag")
        << "<report><section type=\"details\" suppress=\"maybe\"/></report>" << "suppress";
    QTest::newRow("bad special")
        << "<report><section type=\"details\"><special what=\"moon\"/></section></report>" << "moon";
    // A text object may hold only character data; a child element such as <b> is rejected.
    QTest::newRow("element inside text")
        << "<report><section type=\"details\"><text>a<b/></text></section></report>" << "<b>";
    QTest::newRow("chart table out of range")
        << "<report><section type=\"details\"><chart table=\"9\"/></section></report>" << "table";
}

// Checks the error text, then checks that the layout object is untouched, then repeats the same
// bytes through a file loaded by Report.
void TestReportLayout::malformed()
{
    QFETCH(QString, xml);
    QFETCH(QString, reason);
    ReportLayout l;
    // A value set before the read shows whether a failed fromXml left partial changes behind.
    l.name = QStringLiteral("kept");
    QString error;
    QVERIFY(!l.fromXml(xml, &error));
    // Every reading error begins with the same prefix, whatever the cause.
    QVERIFY2(error.startsWith(QStringLiteral("Malformed report layout")), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QCOMPARE(l.name, QStringLiteral("kept"));   // a failed read changes nothing

    // The same through a file and a report.
    const QString path = m_dir.filePath(QStringLiteral("bad.rpt"));
    // The same XML goes through Report::loadLayout from a file. The error must then name the file
    // as well as the reason.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(xml.toUtf8());
    f.close();
    Report r;
    error.clear();
    QVERIFY(!r.loadLayout(path, &error));
    QVERIFY2(error.contains(QStringLiteral("bad.rpt")) && error.contains(reason), qPrintable(error));
    QCOMPARE(r.pageCount(), 1);   // an empty layout still gives one blank page
}

// A missing file yields an error with "not found" and the file name, plus a layout with no
// sections.
void TestReportLayout::missingFile()
{
    QString error;
    const ReportLayout l = ReportLayout::fromFile(m_dir.filePath(QStringLiteral("Nope.rpt")), &error);
    QVERIFY2(error.contains(QStringLiteral("not found")) && error.contains(QStringLiteral("Nope.rpt")),
             qPrintable(error));
    QVERIFY(l.sections.empty());
}

// Each row sets a paper code, then checks the size in millimetres and the code read back. Codes
// 999 and 0 are not known, so the A5 set first stays and reads back as 11.
void TestReportLayout::paperAndOrientationCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("widthMm");
    QTest::addColumn<int>("heightMm");
    QTest::addColumn<int>("codeBack");
    QTest::newRow("letter") << 1 << 216 << 279 << 1;
    QTest::newRow("legal") << 5 << 216 << 356 << 5;
    QTest::newRow("A3") << 8 << 297 << 420 << 8;
    QTest::newRow("A4") << 9 << 210 << 297 << 9;
    QTest::newRow("A5") << 11 << 148 << 210 << 11;
    QTest::newRow("executive") << 7 << 184 << 267 << 7;
    QTest::newRow("unknown keeps the paper") << 999 << 148 << 210 << 11;
    QTest::newRow("zero keeps the paper") << 0 << 148 << 210 << 11;
}

void TestReportLayout::paperAndOrientationCodes()
{
    QFETCH(int, code);
    QFETCH(int, widthMm);
    QFETCH(int, heightMm);
    QFETCH(int, codeBack);
    ReportLayout l;
    // A5 is set first so that the rows with unknown codes can show the paper is kept rather than
    // reset.
    l.setPaperCode(11);   // A5 before the change
    l.setPaperCode(code);
    // QPageSize gives exact sizes that are rounded here: Letter's 215.9 x 279.4 mm becomes 216 x
    // 279, and Legal's 355.6 mm height becomes 356.
    const QSizeF mm = l.pageSize.size(QPageSize::Millimeter);
    QCOMPARE(qRound(mm.width()), widthMm);
    QCOMPARE(qRound(mm.height()), heightMm);
    QCOMPARE(l.paperCode(), codeBack);

    // Landscape swaps the sides, so the width in twips converts back to the portrait height. For
    // A4, 16838 / 1440 * 25.4 = 297.0 mm.
    l.setOrientationCode(2);
    QCOMPARE(l.orientationCode(), 2);
    QCOMPARE(qRound(l.pageSizeTwips().width() / 1440.0 * 25.4), heightMm);
    l.setOrientationCode(7);   // unknown: unchanged
    QCOMPARE(l.orientationCode(), 2);
    // Code 1 is portrait, and it can be set again after landscape.
    l.setOrientationCode(1);
    QCOMPARE(l.orientation, QPageLayout::Portrait);
}

// Rows of value, format mask and the exact text reportFormatValue must return.
void TestReportLayout::formats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("money") << QVariant(1234.5) << "0.00" << "1234.50";
    QTest::newRow("grid money") << QVariant(7.0) << "######0.00" << "7.00";
    // Rounding is half away from zero at the shown decimal: 2.345 gives 2.35 and -2.345 gives
    // -2.35, never -2.34.
    QTest::newRow("half away") << QVariant(2.345) << "0.00" << "2.35";
    QTest::newRow("negative half away") << QVariant(-2.345) << "0.00" << "-2.35";
    // The comma in the mask groups thousands: 1234567.891 gives 1,234,567.89.
    QTest::newRow("thousands") << QVariant(1234567.891) << "#,##0.00" << "1,234,567.89";
    // A whole-number mask rounds half away too: 41.5 becomes 42.
    QTest::newRow("whole") << QVariant(41.5) << "0" << "42";
    QTest::newRow("integer value") << QVariant(12) << "0.00" << "12.00";
    // Text that parses as a number is formatted as one. Text that does not parse is passed through
    // unchanged under a numeric mask, and a null value gives an empty string.
    QTest::newRow("numeric text") << QVariant(QStringLiteral("3.5")) << "0.00" << "3.50";
    QTest::newRow("text under mask") << QVariant(QStringLiteral("n/a")) << "0.00" << "n/a";
    QTest::newRow("null") << QVariant() << "0.00" << "";
    QTest::newRow("date") << QVariant(QDate(2024, 2, 29)) << "dd/MM/yyyy" << "29/02/2024";
    // An ISO date held as text is read as a date before the mask is applied.
    QTest::newRow("iso date text") << QVariant(QStringLiteral("2024-02-29")) << "dd/MM/yyyy" << "29/02/2024";
    // With an empty format, a date is shown as dd/MM/yyyy.
    QTest::newRow("date default") << QVariant(QDate(2024, 1, 5)) << "" << "05/01/2024";
    QTest::newRow("time") << QVariant(QTime(9, 5, 7)) << "HH:mm" << "09:05";
    // A single H gives the hour without a leading zero: 9:05:07.
    QTest::newRow("long time") << QVariant(QTime(9, 5, 7)) << "H:mm:ss" << "9:05:07";
    // A date-time text under a time mask shows only its time part; the date portion is dropped.
    QTest::newRow("datetime text as time") << QVariant(QStringLiteral("1899-12-30T14:30:00")) << "HH:mm" << "14:30";
    // 0.1 + 0.2 is not exactly 0.3 as a double, yet the plain format prints "0.3", not the full
    // binary expansion.
    QTest::newRow("plain number") << QVariant(0.1 + 0.2) << "" << "0.3";
    QTest::newRow("plain text") << QVariant(QStringLiteral("101A")) << "" << "101A";
}

void TestReportLayout::formats()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(reportFormatValue(value, format), expected);
}

// Result columns of each document, as its print query gives them, and a row.
void TestReportLayout::defaultLayouts_data()
{
    // Columns: the layout file, the document's column names in order, the rows to print, the
    // section that must hold a picture (empty to skip), and texts the PDF must contain.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QList<QVariantList>>("rows");
    QTest::addColumn<QString>("photoSection");
    QTest::addColumn<QStringList>("expected");

    // Bill columns in print-query order, 44 in all. The tenth has no name, and each row puts its
    // line amount there, so that value has no name to look it up by.
    const QStringList bill = {"RegNo",        "BillNo",
                              "COutDate",     "COutTime",
                              "Disc",         "Days",
                              "Vouchno",      "Cdate",
                              "AcName",       "",
                              "Lt",           "cindate",
                              "cintime",      "RoName",
                              "Cuname",       "cuaddr",
                              "cuaddr1",      "cuphone",
                              "cufax",        "cuemail",
                              "CName",        "CAdd",
                              "CCity",        "Persons",
                              "cinremark",    "companyname",
                              "coaddr",       "coaddr1",
                              "cophone",      "cofax",
                              "coemail",      "Tariff",
                              "DiscPerc",     "Accode",
                              "PhotoPath",    "RType",
                              "ref",          "LineTotal",
                              "BillTotal",    "NetPayable",
                              "TotalCaption", "AdvanceCaption",
                              "Advance",      "NetPayableCaption"};
    // The bill's sums and the footer's captions follow the 37 columns: 1500
    // + 150 + 1500 + 150 + 120.5 = 3420.50, less the advance 500: 2920.50.
    auto billRow = [](const QString &vouch, const QString &head, double amount, double lt, int accode) {
        // One bill line in the column order above. Only the voucher, account head, amount, Lt and
        // account code vary. LineTotal is amount + lt, for example 1500 + 150 = 1650.00.
        return QVariantList{125,
                            4711,
                            QDate(2024, 5, 3),
                            QTime(11, 30),
                            500.0,
                            2,
                            vouch,
                            QDate(2024, 5, 2),
                            head,
                            amount,
                            lt,
                            QDate(2024, 5, 1),
                            QTime(14, 0),
                            "101",
                            "Asha Travels",
                            "MG Road",
                            "Pune",
                            "",
                            "",
                            "",
                            "Asha Rao",
                            "12 Hill St",
                            "Nashik",
                            2,
                            "",
                            "",
                            "",
                            "",
                            "",
                            "",
                            "",
                            1500.0,
                            10.0,
                            accode,
                            "",
                            "Deluxe",
                            "",
                            amount + lt,
                            3420.5,
                            2920.5,
                            "Total",
                            "Advance",
                            500.0,
                            "Net Payable"};
    };
    // Two room lines and one laundry line. The expected 3120.50 is 1500 + 1500 + 120.5 summed over
    // the amounts, and 300.00 is 150 + 150 summed over Lt.
    QTest::newRow("Bill.rpt") << "Bill.rpt" << bill
                              << QList<QVariantList>{billRow("Tariff", "Room Tariff", 1500.0, 150.0, 0),
                                                     billRow("Tariff", "Room Tariff", 1500.0, 150.0, 0),
                                                     billRow("T-17", "Laundry", 120.5, 0.0, 3)}
                              << "PF"
                              << QStringList{"Asha Rao", "4711", "03/05/2024", "Laundry", "120.50", "1650.00",
                                             "3120.50", "300.00", "3420.50", "500.00", "Net Payable", "2920.50",
                                             "Deluxe", "Page 1 of 1"};

    // Check-in document: one row, and its picture must sit in section PHb.
    QTest::newRow("chkin.rpt")
        << "chkin.rpt"
        << QStringList{"CInCode", "cuname", "RegNo", "ArrivalDate", "ArrivalTime", "DepDate", "DepTime",
                       "persons", "RoName", "Tariff", "disc", "fdisc", "LTax", "ExtraBed", "GuestName",
                       "cadd", "ccity", "Remark", "PhotoPath"}
        << QList<QVariantList>{{125, "Walk In", "R-0099", QDate(2024, 5, 1), QTime(14, 5), QDate(2024, 5, 3),
                                QTime(12, 0), 2, "101", 1500.0, 10.0, 0.0, 150.0, 0.0, "Asha Rao",
                                "12 Hill St", "Nashik", "late arrival", ""}}
        << "PHb"
        << QStringList{"R-0099", "Asha Rao", "Walk In", "01/05/2024", "14:05", "03/05/2024", "1500.00",
                       "150.00", "late arrival"};

    // Slip columns shared by TransSingle.rpt and Trans.rpt, which adds five item columns after
    // them.
    const QStringList slip = {"tcode", "vouchno", "roname", "regno", "tdate", "ttime", "account", "acname",
                              "remark", "amount", "duration", "calledno", "cname", "cadd", "ccity"};
    QTest::newRow("TransSingle.rpt")
        << "TransSingle.rpt" << slip
        << QList<QVariantList>{{88, "S-12", "101", "R-0099", QDate(2024, 5, 2), QTime(20, 15), 4,
                                "Restaurant", "dinner", 845.0, "", "", "Asha Rao", "12 Hill St", "Nashik"}}
        << QString()
        << QStringList{"S-12", "R-0099", "02/05/2024", "20:15", "Restaurant", "dinner", "845.00"};

    QStringList items = slip;
    items << "autoid" << "lname" << "rate" << "qty" << "amount";
    auto itemRow = [](const QString &item, double rate, double qty) {
        return QVariantList{89, "L-3", "101", "R-0099", QDate(2024, 5, 2), QTime(9, 0), 3, "Laundry", "",
                            92.5, "", "", "Asha Rao", "12 Hill St", "Nashik", 1, item, rate, qty, rate * qty};
    };
    QTest::newRow("Trans.rpt") << "Trans.rpt" << items
                               << QList<QVariantList>{itemRow("Shirt", 25.0, 2), itemRow("Trousers", 42.5, 1)}
                               << QString()
                               << QStringList{"L-3", "Laundry", "Shirt", "25.00", "50.00", "Trousers",
                                              "42.50", "92.50"};

    QTest::newRow("Rcpt.rpt")
        << "Rcpt.rpt"
        << QStringList{"rcode", "rcptno", "rcptdt", "regno", "roname", "cuname", "cname", "cadd", "ccity",
                       "amount", "remark", "debtname"}
        << QList<QVariantList>{{31, "RC-31", QDate(2024, 5, 3), "R-0099", "101", "Cash", "Asha Rao",
                                "12 Hill St", "Nashik", 2620.5, "paid up", "Asha Travels"}}
        << QString() << QStringList{"RC-31", "03/05/2024", "Asha Travels", "2620.50", "paid up"};

    const QStringList multi = {"rcode", "rcptno", "rcptdt", "regno", "roname", "cuname", "cname", "cadd",
                               "ccity", "amount", "remark", "rref", "xBillNo", "xRcpt1Regno", "rcptamount",
                               "debtname"};
    // One receipt of 5000 split over two bills. The row amounts 3120.5 + 1879.5 add up to the
    // receipt's 5000.00.
    auto multiRow = [](int bill, const QString &reg, double amount) {
        return QVariantList{40, "RC-40", QDate(2024, 6, 1), "", "", "Cheque", "", "", "", 5000.0, "June",
                            1, bill, reg, amount, "Asha Travels"};
    };
    QTest::newRow("RcptMulti.rpt")
        << "RcptMulti.rpt" << multi
        << QList<QVariantList>{multiRow(4711, "R-0099", 3120.5), multiRow(4712, "R-0100", 1879.5)}
        << QString() << QStringList{"RC-40", "4711", "R-0100", "3120.50", "1879.50", "5000.00"};
}

// For each default document: the file on disk equals the compiled-in XML, every field resolves,
// and one filled-in page prints with the expected texts.
void TestReportLayout::defaultLayouts()
{
    QFETCH(QString, file);
    QFETCH(QStringList, fields);
    QFETCH(QList<QVariantList>, rows);
    QFETCH(QString, photoSection);
    QFETCH(QStringList, expected);

    // The file in the source tree and the compiled-in default are the same layout.
    QString error;
    // The macro is the reports directory fixed at build time; the file name is appended to it.
    const QString path = QStringLiteral(VELMAR_REPORTS_DIR "/") + file;
    ReportLayout fromDisk = ReportLayout::fromFile(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    ReportLayout builtIn;
    QVERIFY(builtIn.fromXml(reportDefaultLayoutXml(file), &error));
    // Comparing the written XML, not the objects, catches any difference the reader would
    // otherwise hide.
    QCOMPARE(builtIn.toXml(), fromDisk.toXml());
    QCOMPARE(fromDisk.pageSize.id(), QPageSize::A4);
    // Each default layout has a txtCompanyName object, which the test fills in further down.
    QVERIFY(fromDisk.object(QStringLiteral("txtCompanyName")));

    if (!photoSection.isEmpty()) {
        ReportSection *s = fromDisk.section(photoSection);
        QVERIFY(s);
        bool hasPicture = false;
        // Objects are counted from 1. Kind 6 is Picture, as pinned in roundTrip.
        for (int i = 1; i <= s->objectCount(); ++i)
            hasPicture = hasPicture || int(s->objectAt(i)->kind) == 6;
        QVERIFY(hasPicture);
    }

    // The shipped layout finds every field among the document's columns.
    const ReportDocument *document = reportDocument(file);
    QVERIFY(document);
    // The column list in this test must stay the same length as the document's own definition, so
    // the two cannot drift apart.
    QCOMPARE(document->columns.size(), fields.size());
    // Against the document's empty data, the shipped layout must leave no reference unresolved.
    QCOMPARE(reportFieldsNotFound(fromDisk, document->emptyData()), QStringList());

    Report r(fromDisk);
    ReportTable t(QStringLiteral("doc"), fields);
    for (const QVariantList &row : rows)
        t.addRow(row);
    // Table 1 is named "doc" and its columns are exactly the field list given above.
    r.setTable(1, t);
    r.layout().setText(QStringLiteral("txtCompanyName"), QStringLiteral("Velmar Grand"));
    const QString pdf = m_dir.filePath(file + QStringLiteral(".pdf"));
    QVERIFY2(r.exportPdf(pdf, &error), qPrintable(error));
    QCOMPARE(r.pageCount(), 1);
    QCOMPARE(pdfPageCount(pdf), 1);
    // Any warning would name a field the layout could not find while printing.
    QVERIFY2(r.warnings().isEmpty(), qPrintable(r.warnings().join(QLatin1Char(','))));
    const QString text = pdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("Velmar Grand")));
    for (const QString &e : expected)
        QVERIFY2(text.contains(e), qPrintable(QStringLiteral("missing \"%1\" in: %2").arg(e, text)));
}

// Installs defaults into an empty folder, checks that an existing file is kept, checks that an
// unknown name is refused, and checks that six defaults exist.
void TestReportLayout::installDefault()
{
    QTemporaryDir folder;
    QString error;
    // A leading backslash on the name is accepted, and the file lands directly in the folder as
    // Bill.rpt.
    QVERIFY(reportInstallDefaultLayout(folder.path(), QStringLiteral("\\Bill.rpt"), &error));
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("Bill.rpt"))));
    // An existing file belongs to the user: never overwritten.
    QFile f(folder.filePath(QStringLiteral("Rcpt.rpt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("mine");
    f.close();
    // Returns true even though the existing file is left as it was.
    QVERIFY(reportInstallDefaultLayout(folder.path(), QStringLiteral("Rcpt.rpt"), &error));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("mine"));
    // A name with no compiled-in default fails, and the error names it.
    QVERIFY(!reportInstallDefaultLayout(folder.path(), QStringLiteral("Other.rpt"), &error));
    QVERIFY(error.contains(QStringLiteral("Other.rpt")));
    QCOMPARE(reportDefaultLayoutNames().size(), 6);
}

// The references a layout makes that the rows do not have: fields and totals
// by name, by "table.field" and by column number, groups and sorts; each
// named once as the layout writes it, in layout order.
void TestReportLayout::fieldsNotFound_data()
{
    // Each row holds object XML placed inside one details section, and the exact list
    // reportFieldsNotFound must return for it.
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("missing");
    // Template for a field object: %1 is the number in its name, %2 its source attribute.
    const QString field = QStringLiteral(R"(<field name="f%1" x="0" y="0" width="900" height="260" %2/>)");
    // Nothing is missing here: AMOUNT differs from Amount only in case, column 3 of three exists,
    // and doc.Guest names the table. other.Guest is not reported either, though no table is called
    // other.
    QTest::newRow("all found") << field.arg(1).arg(R"(field="AMOUNT")") + field.arg(2).arg(R"(column="3")")
                                      + field.arg(3).arg(R"(field="doc.Guest")")
                                      + field.arg(4).arg(R"(field="other.Guest")")
                               << QStringList();
    // Two spellings that differ only in case are reported once, as the first one is written.
    QTest::newRow("by name, twice") << field.arg(1).arg(R"(field="Amont")") + field.arg(2).arg(R"(field="amont")")
                                    << QStringList{"Amont"};
    // When the table is named but its column is not found, the whole reference doc.Gest is
    // reported.
    QTest::newRow("table named, column not") << field.arg(1).arg(R"(field="doc.Gest")") << QStringList{"doc.Gest"};
    // A column number past the last of the three columns is reported as "#4".
    QTest::newRow("column past the last") << field.arg(1).arg(R"(column="4")") << QStringList{"#4"};
    // A summed total with an unknown field is reported. A count total with no field refers to
    // nothing, so it is not.
    QTest::newRow("totals") << QStringLiteral(R"(<total name="t1" x="0" y="0" width="900" height="260" field="Amt" op="sum"/>
        <total name="t2" x="0" y="0" width="900" height="260" op="count"/>)")
                            << QStringList{"Amt"};
}

// Builds a one-section layout around the row's body, checks the missing list, then adds a group
// and a sort.
void TestReportLayout::fieldsNotFound()
{
    QFETCH(QString, body);
    QFETCH(QStringList, missing);
    ReportLayout l;
    QString error;
    QVERIFY2(l.fromXml(QStringLiteral(R"(<report version="1" name="S">
  <section type="details" name="D" height="300">%1</section>
</report>)").arg(body),
                       &error),
             qPrintable(error));
    ReportData data;
    // The only data is table 1, "doc", with columns Amount, Guest and Date.
    data.setTable(1, ReportTable(QStringLiteral("doc"), {"Amount", "Guest", "Date"}));
    QCOMPARE(reportFieldsNotFound(l, data), missing);
    // Groups and sorts are looked up the same way, after the sections.
    ReportGroup found, notFound;
    found.field = QStringLiteral("Guest");
    notFound.field = QStringLiteral("Room");
    // The group on Guest is found and the one on Room is not. The sort by column 5 is past the
    // third column, so it reports "#5" after Room.
    l.groups << found << notFound;
    ReportSort sort;
    sort.column = 5;
    l.sorts << sort;
    const QStringList withGroupAndSort = missing + QStringList{QStringLiteral("Room"), QStringLiteral("#5")};
    QCOMPARE(reportFieldsNotFound(l, data), withGroupAndSort);
}

QTEST_MAIN(TestReportLayout)
#include "tst_report_layout.moc"
