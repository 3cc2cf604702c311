// The document layouts shipped with the application (the bill, the check-in
// slip, the charge and item-wise slips, the receipts, the check-in card),
// rendered with the largest values they take: every amount stands whole at
// its font inside its field, and no printed text runs into the next one on
// its line.

#include "frontdesk/crCheckIn.h"
#include "report/Report.h"
#include "report/ReportData.h"
#include "report/ReportLayout.h"

#include <QFontMetricsF>
#include <QTest>

namespace {

// The widest amount a document prints: 9,999,999.99 in the layouts' "0.00".
const double kAmount = 9999999.99;
const QString kAmountText = QStringLiteral("9999999.99");

bool isDataObject(const ReportObject &o)
{
    return o.kind == ReportObjectKind::Field || o.kind == ReportObjectKind::Total;
}

// The largest value an object's field shows, by its format.
QVariant largest(const ReportObject &o)
{
    const QString f = o.format;
    if (f.contains(QLatin1Char('d')) || f.contains(QLatin1Char('y')))
        return QDate(2026, 12, 28);
    if (f.contains(QLatin1Char('H')) || f.contains(QLatin1Char('m')))
        return QTime(23, 59);
    if (f == QLatin1String("0"))
        return 99999;
    if (f.contains(QLatin1Char('0')) || f.contains(QLatin1Char('#')) || o.kind == ReportObjectKind::Total)
        return kAmount;
    return QStringLiteral("Text");
}

// One row holding, for every column and field the layout binds, the largest
// value the first object bound to it shows.
ReportData largestRow(const ReportLayout &layout)
{
    QStringList fields;
    QVariantList row;
    const auto place = [&](int column, const QString &name, const QVariant &value) {
        if (column > 0) {
            while (fields.size() < column) {
                fields << QStringLiteral("column%1").arg(fields.size() + 1);
                row << QVariant();
            }
            if (row[column - 1].isNull())
                row[column - 1] = value;
            return;
        }
        if (name.isEmpty() || fields.contains(name, Qt::CaseInsensitive))
            return;
        fields << name;
        row << value;
    };
    // Numbered columns first, so names never take their places.
    for (const ReportSection &s : layout.sections)
        for (const ReportObject &o : s.objects)
            if (isDataObject(o) && o.column > 0)
                place(o.column, QString(), largest(o));
    for (const ReportSection &s : layout.sections)
        for (const ReportObject &o : s.objects)
            if (isDataObject(o) && o.column <= 0)
                place(0, o.field, largest(o));
    ReportTable table(QStringLiteral("doc"), fields);
    table.addRow(row);
    ReportData data;
    data.setTable(1, table);
    return data;
}

// A printed text's font as the renderer draws it (in twips).
QFontMetricsF metrics(const ReportFont &f)
{
    QFont font(f.family);
    font.setPixelSize(qRound(f.pointSize * 20));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    return QFontMetricsF(font);
}

// Where a text is drawn inside its box, by its alignment.
QPair<double, double> drawnSpan(const ReportTextFragment &t)
{
    const double width = metrics(t.font).horizontalAdvance(t.text);
    const QRectF &r = t.rect;
    switch (t.align) {
    case ReportAlign::Right:
        return {r.right() - width, r.right()};
    case ReportAlign::Center:
        return {r.center().x() - width / 2, r.center().x() + width / 2};
    case ReportAlign::Left:
        break;
    }
    return {r.left(), r.left() + width};
}

} // namespace

class tst_DocumentLayouts : public QObject {
    Q_OBJECT

private slots:
    void amountsStandWhole_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : reportDefaultLayoutNames())
            QTest::newRow(qPrintable(name)) << name;
        QTest::newRow("crCheckIn.rpt") << QStringLiteral("crCheckIn.rpt");
    }
    void amountsStandWhole()
    {
        QFETCH(QString, name);
        ReportLayout layout;
        if (name == QLatin1String("crCheckIn.rpt")) {
            layout = crCheckInLayout();
        } else {
            QString error;
            QVERIFY2(layout.fromXml(reportDefaultLayoutXml(name), &error), qPrintable(error));
        }
        Report report(layout);
        report.setData(largestRow(layout));
        QVERIFY2(report.warnings().isEmpty(), qPrintable(report.warnings().join(", ")));
        int amounts = 0;
        for (int page = 0; page < report.pageCount(); ++page) {
            for (const QList<ReportTextFragment> &line : report.pageTextRows(page)) {
                for (const ReportTextFragment &t : line) {
                    if (t.text != kAmountText)
                        continue;
                    ++amounts;
                    const double width = metrics(t.font).horizontalAdvance(t.text);
                    QVERIFY2(width <= t.rect.width(), qPrintable(QStringLiteral("%1 at %2 pt needs %3 of %4 twips")
                                                                     .arg(t.text)
                                                                     .arg(t.font.pointSize)
                                                                     .arg(width)
                                                                     .arg(t.rect.width())));
                }
                // Side by side, no text runs into the next.
                for (int a = 0; a < line.size(); ++a)
                    for (int b = a + 1; b < line.size(); ++b) {
                        const auto x = drawnSpan(line.at(a)), y = drawnSpan(line.at(b));
                        QVERIFY2(x.second <= y.first || y.second <= x.first,
                                 qPrintable(QStringLiteral("\"%1\" and \"%2\" overlap")
                                                .arg(line.at(a).text, line.at(b).text)));
                    }
            }
        }
        QVERIFY2(amounts > 0, "no amount printed");
    }
};

QTEST_MAIN(tst_DocumentLayouts)
#include "tst_DocumentLayouts.moc"
