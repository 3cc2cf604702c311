/*
 * Turns a layout and its data tables into pages of positioned items, then paints, exports or
 * prints those pages. Report holds the layout, data, format hooks and print time, and marks itself
 * dirty on each change. Every reader (pageCount, warnings, paintPage, render, the exports) calls
 * ensureLaidOut, which runs a ReportLayouter once per change. The layouter sorts table 1's rows
 * and walks them, placing report, page, group and detail sections; it keeps running totals and
 * collects unresolved fields as warnings. Texts that need the page count stay pending until a page
 * is painted or read as text.
 */
#include "clock/Clock.h"
#include "convert/Convert.h"
#include "dialogs/Dialogs.h"
#include "money/Money.h"
#include "report/Report.h"
#include "report/ReportDocuments.h"

#include "report/ReportFormat.h"
#include "report/ReportPage.h"
#include "report/RtfWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QSet>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <functional>

// ---------------------------------------------------------------- values

namespace {

// Resolution order: a 1-based column number into table 1; a field name of table 1; then
// "table.field" in the named table, where any table but 1 is read from row 0; then the part after
// the dot in table 1 when the prefix gives table number 0. Each unresolved name is appended to
// missing once, compared without case, and gives an invalid QVariant. For example, "guest.name",
// with guest as table 2, reads table 2 row 0 whatever row is asked for.
QVariant lookupValue(const ReportData &data, const QString &field, int column, int row,
                     QStringList *missing)
{
    const ReportTable &t1 = data.table(1);
    if (column > 0)
        return t1.value(row, column - 1);
    if (field.isEmpty())
        return {};
    const int idx = t1.fieldIndex(field);
    if (idx >= 0)
        return t1.value(row, idx);
    const int dot = field.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        const int number = data.tableNumber(field.left(dot));
        if (number > 0) {
            const ReportTable &t = data.table(number);
            const int c = t.fieldIndex(field.mid(dot + 1));
            if (c >= 0)
                return t.value(number == 1 ? row : 0, c);
        }
        // "table.field" of table 1 whose result column carries the bare field name.
        const int c = t1.fieldIndex(field.mid(dot + 1));
        if (c >= 0 && number == 0)
            return t1.value(row, c);
    }
    if (missing && !missing->contains(field, Qt::CaseInsensitive))
        missing->append(field);
    return {};
}

bool isNumberType(const QVariant &v) { return IsNumberValue(v); }

// Order of two values: empty first, numbers by value, dates and times by time,
// text without regard to case.
int compareValues(const QVariant &a, const QVariant &b)
{
    // Invalid and null values both count as empty, sort before everything else and equal each
    // other.
    const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    // When both values are numbers by IsNumberValue, they compare by value, so 9 sorts before 10,
    // which text order would reverse.
    if (isNumberType(a) && isNumberType(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const auto isTemporal = [](const QVariant &v) {
        return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime
               || v.typeId() == QMetaType::QTime;
    };
    // Only two values of the same temporal type compare by time; a QDate against a QDateTime falls
    // through to text order.
    if (isTemporal(a) && isTemporal(b) && a.typeId() == b.typeId()) {
        if (a.typeId() == QMetaType::QDate)
            return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
        if (a.typeId() == QMetaType::QTime)
            return a.toTime() < b.toTime() ? -1 : (b.toTime() < a.toTime() ? 1 : 0);
        return a.toDateTime() < b.toDateTime() ? -1 : (b.toDateTime() < a.toDateTime() ? 1 : 0);
    }
    // The result is reduced to -1, 0 or 1 so that callers can compare it directly.
    const int c = QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QFont qtFont(const ReportFont &f)
{
    QFont font(f.family);
    // Painting happens in twips: 20 twips to the point.
    font.setPixelSize(qMax(1, qRound(f.pointSize * 20.0)));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    return font;
}

int qtAlign(ReportAlign a)
{
    switch (a) {
    case ReportAlign::Center:
        return Qt::AlignHCenter;
    case ReportAlign::Right:
        return Qt::AlignRight;
    // Every other alignment paints left.
    default:
        return Qt::AlignLeft;
    }
}

} // namespace

// Reports the references no print could resolve: those of Field and Total objects, groups and
// sorts. A column reference is reported as "#n" when n exceeds table 1's field count, so column 5
// of a 4-column table gives "#5". Names go through lookupValue, which appends each unresolved one
// to the list.
QStringList reportFieldsNotFound(const ReportLayout &layout, const ReportData &data)
{
    // Each reference is looked up as a print looks it up; a column by its
    // number must lie within table 1's columns.
    QStringList missing;
    const int columns = data.hasTable(1) ? data.table(1).fields.size() : 0;
    const auto check = [&](const QString &field, int column) {
        if (column > 0) {
            const QString text = QStringLiteral("#%1").arg(column);
            if (column > columns && !missing.contains(text))
                missing << text;
            return;
        }
        if (!field.isEmpty())
            lookupValue(data, field, 0, -1, &missing);
    };
    for (const ReportSection &section : layout.sections)
        for (const ReportObject &o : section.objects)
            if (o.kind == ReportObjectKind::Field || o.kind == ReportObjectKind::Total)
                check(o.field, o.column);
    for (const ReportGroup &g : layout.groups)
        check(g.field, g.column);
    for (const ReportSort &s : layout.sorts)
        check(s.field, s.column);
    return missing;
}

// Gives the text of the specials that need the page count, which is known only once layout is
// done. Every other special gives "", and format is not used.
QString reportSpecialText(ReportSpecial special, const QString &format, int page, int pages)
{
    switch (special) {
    case ReportSpecial::PageNumber:
        return QString::number(page);
    case ReportSpecial::TotalPages:
        return QString::number(pages);
    case ReportSpecial::PageNofM:
        return QStringLiteral("Page %1 of %2").arg(page).arg(pages);
    default:
        break;
    }
    Q_UNUSED(format);
    return QString();
}

// Gives format hooks the values of one row. Without data the result is an invalid QVariant, and
// unresolved names are not recorded as warnings.
QVariant ReportRowView::value(const QString &field) const
{
    return m_data ? lookupValue(*m_data, field, 0, m_row, nullptr) : QVariant();
}

QVariant ReportRowView::value(int column) const
{
    return m_data ? lookupValue(*m_data, QString(), column, m_row, nullptr) : QVariant();
}

// ---------------------------------------------------------------- layouter

class ReportLayouter {
public:
    // The layouter works on the report's own layout, so the addresses of its Total objects stay
    // stable keys for m_totals throughout run; format hooks change only copies of sections.
    explicit ReportLayouter(Report &r) : m_r(r), m_l(r.m_layout), m_data(r.m_data) {}

    void run();

private:
    // sum adds every row (a row without a value adds what reportNumber gives for it), while
    // valueSum and count take only rows with a value. For 10, empty and 20, count is 2 and Average
    // shows 15.
    struct Accumulator {
        double sum = 0;        // of every row
        double valueSum = 0;   // of the rows with a value
        int count = 0;         // rows with a value
        QVariant min, max;
        QSet<QString> distinct;
    };

    QVariant value(const QString &field, int column, int row)
    {
        // Every lookup made during layout records its unresolved names in the report's warnings.
        return lookupValue(m_data, field, column, row, &m_r.m_warnings);
    }
    ReportSection instance(const ReportSection &s, int row);
    void grow(ReportSection &inst, int row);
    void newPage();
    void finishPage();
    void placePageHeaders(int row);
    void place(const ReportSection &s, int row);
    void emitSection(const ReportSection &layoutSection, const ReportSection &s, int row, double top);
    double sectionHeight(const ReportSection &s, int row);
    double groupHeight(const std::vector<int> &rows, size_t first, int level);
    double freshPageRoom(int level, int row);
    int groupChange(int previous, int row);
    void placeAll(ReportSectionType type, int group, int row);
    void resetTotals(ReportTotalReset reset, int fromGroup);
    void accumulate(int row, bool pageTotals);

    Report &m_r;
    ReportLayout &m_l;
    const ReportData &m_data;
    std::vector<ReportPage> m_pages;
    QDateTime m_when;
    double m_y = 0;
    // The lowest y that body sections may reach: the page height less the bottom margin and the
    // page footers.
    double m_bodyLimit = 0;
    bool m_bodyOnPage = false;
    // A newPageAfter is held until the next section is placed, so it never leaves an empty last
    // page.
    bool m_pendingBreak = false;
    bool m_headerPlaced = false;
    bool m_inReportHeader = false;
    // The last row counted into page totals, so a row printed by several Details sections counts
    // once.
    int m_pageTotalsRow = -1;
    int m_currentRow = -1;
    // The row the page footers are filled from: the last row placed.
    int m_lastRow = -1;
    QHash<const ReportObject *, Accumulator> m_totals;
    // Group levels whose header has been placed and footer not yet, with the
    // row each started on; repeated headers go on a new page for these.
    std::vector<int> m_openGroupRow;
    // Keeps a repeated header that itself overflows from starting another round of repeated
    // headers.
    bool m_repeating = false;
};

// The section as printed for one row: a copy the format hooks change, so what
// a hook sets for one row never stays for the next; "can grow" objects make
// it taller.
ReportSection ReportLayouter::instance(const ReportSection &s, int row)
{
    ReportSection inst = s;
    const ReportRowView view(&m_data, row);
    // Hooks with an empty name apply to every section; the others apply to the section whose name
    // matches without case. They run in the order they were added.
    for (const auto &h : std::as_const(m_r.m_hooks))
        if (h.second && (h.first.isEmpty() || h.first.compare(s.name, Qt::CaseInsensitive) == 0))
            h.second(inst, view);
    grow(inst, row);
    return inst;
}

void ReportLayouter::grow(ReportSection &inst, int row)
{
    struct Grower {
        int index;
        double growth;
    };
    std::vector<Grower> growers;
    for (int i = 0; i < int(inst.objects.size()); ++i) {
        const ReportObject &o = inst.objects[size_t(i)];
        if (!o.canGrow || o.suppressed
            || (o.kind != ReportObjectKind::Text && o.kind != ReportObjectKind::Field))
            continue;
        // Text objects measure their own text, and Field objects measure their formatted value for
        // this row.
        const QString text = o.kind == ReportObjectKind::Text
                                 ? o.text
                                 : reportFormatValue(value(o.field, o.column, row), o.format);
        const QFontMetricsF fm(qtFont(o.font));
        // The wrapped text is measured in the object's width with an unlimited height.
        const double needed =
            fm.boundingRect(QRectF(0, 0, o.width, 1e7), Qt::TextWordWrap | qtAlign(o.align), text).height();
        if (needed > o.height)
            growers.push_back({i, needed - o.height});
    }
    if (growers.empty())
        return;
    // How far a point at y moves down: through the growing objects that end
    // above it, side by side taking the largest and stacked adding up.
    std::vector<ReportObject> original = inst.objects;
    // Example: A at y 0, height 200, grows by 100; B at y 300 moves to 400. When C, beside A,
    // grows by 50, B still moves by 100, the larger of the two. When D lies below A and grows by
    // 50, an object below D moves by 150.
    std::function<double(double)> shift = [&](double y) {
        double d = 0;
        for (const Grower &g : growers) {
            const ReportObject &o = original[size_t(g.index)];
            if (o.y + o.height <= y)
                d = qMax(d, g.growth + shift(o.y));
        }
        return d;
    };
    for (ReportObject &o : inst.objects)
        o.y += int(shift(o.y));
    for (const Grower &g : growers) {
        // The growth is rounded up so that the grown height covers the whole text, and wrap makes
        // the painter wrap it.
        inst.objects[size_t(g.index)].height += int(std::ceil(g.growth));
        inst.objects[size_t(g.index)].wrap = true;
    }
    // The section grows by the shift of its bottom edge.
    inst.height += int(std::ceil(shift(inst.height)));
}

// Measures the layout's section without running format hooks; only the layout's own suppression is
// honoured.
double ReportLayouter::sectionHeight(const ReportSection &s, int row)
{
    if (s.suppressed)
        return 0;
    ReportSection inst = s;
    grow(inst, row);
    return inst.height;
}

// Page footers stack from the bottom up, and their combined height uses the layout's heights. With
// a page height of 16000, a bottom margin of 700 and 300 of footers, the first footer starts at
// 15000.
void ReportLayouter::finishPage()
{
    if (m_pages.empty())
        return;
    double h = 0;
    for (const ReportSection &s : m_l.sections)
        if (s.type == ReportSectionType::PageFooter && !s.suppressed)
            h += s.height;
    double top = m_l.pageSizeTwips().height() - m_l.marginBottom - h;
    for (const ReportSection &s : m_l.sections) {
        if (s.type != ReportSectionType::PageFooter)
            continue;
        // Footers are filled from the last row placed on the page.
        const ReportSection inst = instance(s, m_lastRow);
        if (inst.suppressed)
            continue;
        emitSection(s, inst, m_lastRow, top);
        top += inst.height;
    }
}

void ReportLayouter::newPage()
{
    // The old page's footers must be emitted before the new page is pushed, because emitSection
    // writes to the last page.
    finishPage();
    m_pages.emplace_back();
    m_y = m_l.marginTop;
    m_bodyOnPage = false;
    m_pendingBreak = false;
    m_headerPlaced = false;
    // Page totals restart with each page.
    resetTotals(ReportTotalReset::Page, 0);
    double footer = 0;
    for (const ReportSection &s : m_l.sections)
        if (s.type == ReportSectionType::PageFooter && !s.suppressed)
            footer += s.height;
    m_bodyLimit = m_l.pageSizeTwips().height() - m_l.marginBottom - footer;
    // Headers are placed here only from the second page on; on the first, run places the report
    // header first.
    if (m_pages.size() > 1) {
        placePageHeaders(m_currentRow);
        // The headers of the groups that go on, where the layout asks for it.
        if (!m_repeating) {
            m_repeating = true;
            for (int g = 1; g <= int(m_openGroupRow.size()); ++g) {
                const int groupRow = m_openGroupRow[size_t(g - 1)];
                // Only groups still open (a row of 0 or more) that ask for it get a repeated
                // header, filled from the row the group started on.
                if (groupRow >= 0 && m_l.groups.at(g - 1).repeatHeader)
                    for (const ReportSection &s : m_l.sections)
                        if (s.type == ReportSectionType::GroupHeader && s.group == g)
                            place(s, groupRow);
            }
            m_repeating = false;
        }
    }
}

void ReportLayouter::placePageHeaders(int row)
{
    m_headerPlaced = true;
    for (const ReportSection &s : m_l.sections) {
        if (s.type != ReportSectionType::PageHeader)
            continue;
        const ReportSection inst = instance(s, row);
        if (inst.suppressed)
            continue;
        emitSection(s, inst, row, m_y);
        m_y += inst.height;
    }
}

void ReportLayouter::place(const ReportSection &layoutSection, int row)
{
    m_currentRow = row;
    const ReportSection s = instance(layoutSection, row);
    if (s.suppressed)
        return;
    // A newPageBefore breaks only when the page already holds a body section, so a section at the
    // top of a page never leaves an empty page behind.
    if (m_pendingBreak || (s.newPageBefore && m_bodyOnPage))
        newPage();
    // While the report header is placed, page headers wait, so on the first page the report header
    // stands above them.
    if (!m_headerPlaced && !m_inReportHeader)
        placePageHeaders(row);
    // A section never splits: when it does not fit, it starts the next page
    // (unless the page holds nothing else, where it is placed as it is).
    if (m_bodyOnPage && m_y + s.height > m_bodyLimit) {
        newPage();
        if (!m_headerPlaced)
            placePageHeaders(row);
    }
    // Page totals count a row on the page that prints its details.
    if (s.type == ReportSectionType::Details && row >= 0 && m_pageTotalsRow != row) {
        accumulate(row, true);
        m_pageTotalsRow = row;
    }
    emitSection(layoutSection, s, row, m_y);
    m_y += s.height;
    m_bodyOnPage = true;
    // Placing a section without a row (-1) leaves the footer row unchanged.
    if (row >= 0)
        m_lastRow = row;
    if (s.newPageAfter)
        m_pendingBreak = true;
}

void ReportLayouter::emitSection(const ReportSection &layoutSection, const ReportSection &s, int row,
                                  double top)
{
    ReportPage &page = m_pages.back();
    const int pageNumber = int(m_pages.size());
    // Items take page coordinates: the left margin plus the object's x, and the section's top plus
    // its y.
    const double left = m_l.marginLeft;
    for (size_t index = 0; index < s.objects.size(); ++index) {
        const ReportObject &o = s.objects[index];
        if (o.suppressed)
            continue;
        ReportItem it;
        it.rect = QRectF(left + o.x, top + o.y, o.width, o.height);
        it.font = o.font;
        it.align = o.align;
        it.color = o.color;
        it.wrap = o.wrap;
        it.lineWidth = o.lineWidth;
        switch (o.kind) {
        case ReportObjectKind::Text:
            it.text = o.text;
            break;
        case ReportObjectKind::Field:
            it.text = reportFormatValue(value(o.field, o.column, row), o.format);
            break;
        case ReportObjectKind::Total: {
            // Totals are kept for the layout's object the instance copies.
            const ReportObject *key = index < layoutSection.objects.size() ? &layoutSection.objects[index] : &o;
            const Accumulator a = m_totals.value(key);
            // Sum, Average and numeric Minimum and Maximum fall back to the Amount mask "0.00"
            // when there is no format; Count and DistinctCount use the format as it stands.
            const QString amount = o.format.isEmpty() ? MaskText(MoneyMask::Amount) : o.format;
            switch (o.op) {
            case ReportTotalOp::Sum:
                it.text = reportFormatValue(a.sum, amount);
                break;
            case ReportTotalOp::Count:
                it.text = reportFormatValue(a.count, o.format);
                break;
            case ReportTotalOp::Average:
                // Average covers rows with a value only; with none it shows nothing rather than
                // dividing by zero.
                it.text = a.count ? reportFormatValue(a.valueSum / a.count, amount) : QString();
                break;
            case ReportTotalOp::Minimum:
            case ReportTotalOp::Maximum: {
                const QVariant v = o.op == ReportTotalOp::Minimum ? a.min : a.max;
                it.text = reportFormatValue(v, isNumberType(v) ? amount : o.format);
                break;
            }
            case ReportTotalOp::DistinctCount:
                it.text = reportFormatValue(int(a.distinct.size()), o.format);
                break;
            }
            break;
        }
        case ReportObjectKind::Special:
            // m_when is fixed once at the start of run, so every page shows the same date and
            // time.
            if (o.special == ReportSpecial::PrintDate)
                it.text = m_when.date().toString(o.format.isEmpty() ? QStringLiteral("dd/MM/yyyy")
                                                                    : o.format);
            else if (o.special == ReportSpecial::PrintTime)
                it.text = m_when.time().toString(o.format.isEmpty() ? QStringLiteral("HH:mm")
                                                                    : o.format);
            else if (o.special == ReportSpecial::PageNumber)
                it.text = QString::number(pageNumber);
            else {
                // Total pages and "Page n of m" wait until painting, where reportSpecialText fills
                // them in with the page count.
                it.pending = true;
                it.special = o.special;
                it.format = o.format;
                it.pageNumber = pageNumber;
            }
            break;
        case ReportObjectKind::Line:
            it.kind = ReportItem::Line;
            break;
        case ReportObjectKind::Box:
            it.kind = ReportItem::Box;
            break;
        case ReportObjectKind::Picture: {
            it.kind = ReportItem::Picture;
            it.image = o.image;
            // A file is loaded only when no image is embedded; a picture that cannot be loaded is
            // warned about and, through the continue below, never becomes an item.
            if (it.image.isNull() && !o.file.isEmpty()) {
                it.image.load(o.file);
                if (it.image.isNull())
                    m_r.m_warnings << QStringLiteral("picture \"%1\" cannot be loaded").arg(o.file);
            }
            if (it.image.isNull())
                continue;
            break;
        }
        case ReportObjectKind::Chart: {
            it.kind = ReportItem::Chart;
            auto chart = std::make_shared<ReportChartData>();
            // Each row of the chart's table gives a category and one value per series. A value
            // field the table lacks becomes a warning and a series of zeros.
            chart->kind = reportChartKindForCode(o.chartType);
            chart->title = o.title;
            chart->subtitle = o.subtitle;
            for (int s = 0; s < o.valueFields.size(); ++s)
                chart->seriesNames << (o.valueLabels.value(s).isEmpty() ? o.valueFields.at(s) : o.valueLabels.at(s));
            const ReportTable &t = m_data.table(o.table);
            const int cat = t.fieldIndex(o.categoryField);
            QList<int> cols;
            for (const QString &f : o.valueFields) {
                const int c = t.fieldIndex(f);
                if (c < 0 && !m_r.m_warnings.contains(f, Qt::CaseInsensitive))
                    m_r.m_warnings << f;
                cols << c;
            }
            chart->values.resize(cols.size());
            for (int r = 0; r < t.rowCount(); ++r) {
                // When the category field is not found and categoryText is set, every row gets
                // that text as its category.
                chart->categories << (cat < 0 && !o.categoryText.isEmpty() ? o.categoryText
                                                                           : reportFormatValue(t.value(r, cat), QString()));
                for (int s = 0; s < cols.size(); ++s)
                    chart->values[s] << (cols.at(s) >= 0 ? reportNumber(t.value(r, cols.at(s))) : 0.0);
            }
            it.chart = chart;
            break;
        }
        }
        page.items.push_back(std::move(it));
    }
}

void ReportLayouter::placeAll(ReportSectionType type, int group, int row)
{
    // A group of 0 takes every section of the type; the sections are placed in layout order.
    for (const ReportSection &s : m_l.sections)
        if (s.type == type && (group == 0 || s.group == group))
            place(s, row);
}

void ReportLayouter::resetTotals(ReportTotalReset reset, int fromGroup)
{
    // A Group reset clears that level and every deeper one: a change at level 2 clears totals
    // whose resetGroup is 2 or 3, but not 1.
    for (ReportSection &s : m_l.sections)
        for (const ReportObject &o : s.objects)
            if (o.kind == ReportObjectKind::Total && o.reset == reset
                && (reset != ReportTotalReset::Group || o.resetGroup >= fromGroup))
                m_totals[&o] = Accumulator();
}

void ReportLayouter::accumulate(int row, bool pageTotals)
{
    for (ReportSection &s : m_l.sections)
        for (const ReportObject &o : s.objects) {
            // pageTotals picks either the page totals or all the others, so each total counts a
            // row once: report and group totals when run takes the row, page totals when place
            // prints it.
            if (o.kind != ReportObjectKind::Total || (o.reset == ReportTotalReset::Page) != pageTotals)
                continue;
            Accumulator &a = m_totals[&o];
            const bool hasSource = !o.field.isEmpty() || o.column > 0;
            // Without a field or column, each row counts as 1, so Sum gives the number of rows.
            const QVariant v = hasSource ? value(o.field, o.column, row) : QVariant(1);
            a.sum += reportNumber(v);
            // Text that is blank after trimming counts as no value.
            const bool has = v.isValid() && !v.isNull()
                             && !(v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
            if (!has)
                continue;
            ++a.count;
            a.valueSum += reportNumber(v);
            if (!a.min.isValid() || compareValues(v, a.min) < 0)
                a.min = v;
            if (!a.max.isValid() || compareValues(v, a.max) > 0)
                a.max = v;
            // Numbers are keyed by 15 significant digits, so 1 and 1.0 count once; text is trimmed
            // and compared without case.
            if (o.op == ReportTotalOp::DistinctCount)
                a.distinct.insert(isNumberType(v) ? QString::number(v.toDouble(), 'g', 15)
                                                  : v.toString().trimmed().toLower());
        }
}

// First group level whose value differs between two rows; past the last
// level when none does.
int ReportLayouter::groupChange(int previous, int row)
{
    const int groupCount = int(m_l.groups.size());
    for (int g = 1; g <= groupCount; ++g) {
        const ReportGroup &grp = m_l.groups.at(g - 1);
        // Values are compared with compareValues, so "abc" and "ABC" stay in the same group.
        if (compareValues(value(grp.field, grp.column, previous), value(grp.field, grp.column, row)) != 0)
            return g;
    }
    return groupCount + 1;
}

// Body height a new page offers a group of that level: below the page
// headers and the repeated headers of the groups around it.
double ReportLayouter::freshPageRoom(int level, int row)
{
    // m_bodyLimit is the same on every page, since page footers keep their layout heights.
    double used = m_l.marginTop;
    for (const ReportSection &s : m_l.sections) {
        if (s.type == ReportSectionType::PageHeader)
            used += sectionHeight(s, row);
        else if (s.type == ReportSectionType::GroupHeader && s.group >= 1 && s.group < level
                 && m_l.groups.at(s.group - 1).repeatHeader)
            used += sectionHeight(s, m_openGroupRow[size_t(s.group - 1)]);
    }
    return m_bodyLimit - used;
}

// Height of the group of that level starting at rows[first]: its headers,
// details and footers, inner groups included (page breaks aside).
double ReportLayouter::groupHeight(const std::vector<int> &rows, size_t first, int level)
{
    const int groupCount = int(m_l.groups.size());
    const auto heightOf = [&](ReportSectionType type, int group, int row) {
        double h = 0;
        for (const ReportSection &s : m_l.sections)
            if (s.type == type && (group == 0 || s.group == group))
                h += sectionHeight(s, row);
        return h;
    };
    double h = 0;
    size_t i = first;
    for (; i < rows.size(); ++i) {
        // The first row opens the group at its own level, which counts its headers from that level
        // inward.
        const int changed = i == first ? level : groupChange(rows[i - 1], rows[i]);
        // The group ends at the first row that changes at its level or an outer one.
        if (i > first && changed <= level)
            break;
        if (i > first)
            for (int g = groupCount; g >= changed; --g)
                h += heightOf(ReportSectionType::GroupFooter, g, rows[i - 1]);
        for (int g = changed; g <= groupCount; ++g)
            h += heightOf(ReportSectionType::GroupHeader, g, rows[i]);
        h += heightOf(ReportSectionType::Details, 0, rows[i]);
    }
    // i-1 is the group's last row; rows[first] exists, so i is at least first+1 here.
    for (int g = groupCount; g >= level; --g)
        h += heightOf(ReportSectionType::GroupFooter, g, rows[i - 1]);
    return h;
}

void ReportLayouter::run()
{
    m_r.m_warnings.clear();
    m_when = m_r.printDateTime();

    // Rows of table 1 in report order: by the groups (outer first), then the sorts.
    const ReportTable &t1 = m_data.table(1);
    std::vector<int> rows(size_t(t1.rowCount()));
    for (int i = 0; i < t1.rowCount(); ++i)
        rows[size_t(i)] = i;
    struct Key {
        QString field;
        int column;
        bool descending;
    };
    std::vector<Key> keys;
    for (const ReportGroup &g : std::as_const(m_l.groups))
        if (g.order != ReportGroup::Order::Original)
            keys.push_back({g.field, g.column, g.order == ReportGroup::Order::Descending});
        else
            break;   // an unsorted group keeps the data's order below it too
    // Sorts apply only when every group is sorted. Groups [Descending, Original] give one key, and
    // the sorts are ignored, so the unsorted group keeps the data's order.
    const bool groupsSorted = keys.size() == size_t(m_l.groups.size());
    if (groupsSorted)
        for (const ReportSort &s : std::as_const(m_l.sorts))
            keys.push_back({s.field, s.column, s.descending});
    // A stable sort keeps rows that compare equal in the data's order.
    if (!keys.empty())
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            for (const Key &k : keys) {
                const int c = compareValues(value(k.field, k.column, a), value(k.field, k.column, b));
                if (c != 0)
                    return k.descending ? c > 0 : c < 0;
            }
            return false;
        });

    // The first row feeds the report and page headers.
    m_currentRow = rows.empty() ? -1 : rows.front();
    // All report totals and every group level start at zero.
    resetTotals(ReportTotalReset::Report, 0);
    resetTotals(ReportTotalReset::Group, 1);
    newPage();
    m_inReportHeader = true;
    placeAll(ReportSectionType::ReportHeader, 0, m_currentRow);
    m_inReportHeader = false;
    // Page headers go below the report header; when the report header placed nothing, they are
    // placed now.
    if (!m_headerPlaced)
        placePageHeaders(m_currentRow);

    const int groupCount = int(m_l.groups.size());
    m_openGroupRow.assign(size_t(groupCount), -1);
    int previous = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = rows[i];
        // The first row counts as a change at level 1, so every group header opens.
        const int changed = previous < 0 ? 1 : groupChange(previous, row);
        if (previous >= 0)
            for (int g = groupCount; g >= changed; --g) {
                placeAll(ReportSectionType::GroupFooter, g, previous);
                m_openGroupRow[size_t(g - 1)] = -1;
            }
        // groupCount + 1 means no level changed, so no header opens.
        if (changed <= groupCount) {
            resetTotals(ReportTotalReset::Group, changed);
            for (int g = changed; g <= groupCount; ++g) {
                // A group kept together starts a new page when it would be
                // split here and fits on one page.
                if (m_l.groups.at(g - 1).keepTogether && m_bodyOnPage) {
                    const double h = groupHeight(rows, i, g);
                    if (m_y + h > m_bodyLimit && h <= freshPageRoom(g, row)) {
                        m_currentRow = row;
                        newPage();
                    }
                }
                placeAll(ReportSectionType::GroupHeader, g, row);
                m_openGroupRow[size_t(g - 1)] = row;
            }
        }
        // Totals take the row before its details are placed, so a total in a Details section shows
        // the running value including this row.
        accumulate(row, false);
        placeAll(ReportSectionType::Details, 0, row);
        previous = row;
    }
    if (previous >= 0)
        for (int g = groupCount; g >= 1; --g) {
            placeAll(ReportSectionType::GroupFooter, g, previous);
            m_openGroupRow[size_t(g - 1)] = -1;
        }
    // The report footer is filled from the last row, or from -1 when there are no rows.
    placeAll(ReportSectionType::ReportFooter, 0, previous);
    // A newPageAfter on the last section adds no empty page.
    m_pendingBreak = false;
    finishPage();
    m_r.m_pages = std::move(m_pages);
}

// ---------------------------------------------------------------- report

Report::Report() = default;

Report::Report(const ReportLayout &layout) : m_layout(layout) {}

Report::~Report() = default;

bool Report::loadLayout(const QString &path, QString *error)
{
    ReportLayout l;
    if (!l.loadFile(path, error))
        return false;
    setLayout(l);
    return true;
}

void Report::setLayout(const ReportLayout &layout)
{
    m_layout = layout;
    m_dirty = true;
}

// Non-const access marks the report dirty, because the caller may change the layout through the
// reference.
ReportLayout &Report::layout()
{
    m_dirty = true;
    return m_layout;
}

void Report::setData(const ReportData &data)
{
    m_data = data;
    m_dirty = true;
}

void Report::setTable(int number, const ReportTable &table)
{
    m_data.setTable(number, table);
    m_dirty = true;
}

void Report::setSectionFormatHook(const QString &sectionName, ReportSectionHook hook)
{
    m_hooks.append({sectionName, std::move(hook)});
    m_dirty = true;
}

void Report::clearSectionFormatHooks()
{
    m_hooks.clear();
    m_dirty = true;
}

void Report::setPrintDateTime(const QDateTime &when)
{
    m_printDateTime = when;
    m_dirty = true;
}

void Report::setClock(const Clock *clock)
{
    m_clock = clock;
    m_dirty = true;
}

QDateTime Report::printDateTime() const
{
    // An explicit print time wins, then the set clock, then a default Clock.
    if (m_printDateTime.isValid())
        return m_printDateTime;
    return m_clock ? m_clock->now() : Clock().now();
}

void Report::invalidate()
{
    m_dirty = true;
}

void Report::ensureLaidOut()
{
    // Layout runs only after a change; every reader goes through here.
    if (m_dirty)
        layOut();
}

void Report::layOut()
{
    ReportLayouter(*this).run();
    // m_dirty is cleared only after run finishes, when m_pages and m_warnings are complete.
    m_dirty = false;
}

int Report::pageCount()
{
    ensureLaidOut();
    return int(m_pages.size());
}

QStringList Report::warnings()
{
    ensureLaidOut();
    return m_warnings;
}

void Report::paintPage(QPainter &p, int page, const QRectF &target)
{
    ensureLaidOut();
    // A page outside the laid-out range paints nothing.
    if (page < 0 || page >= int(m_pages.size()))
        return;
    const QSizeF size = pageSizeTwips();
    const int pages = int(m_pages.size());
    p.save();
    p.translate(target.topLeft());
    // Scales page twips to the target, so a whole page fills the target rectangle whatever its
    // size.
    p.scale(target.width() / size.width(), target.height() / size.height());
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const ReportItem &it : m_pages[size_t(page)].items) {
        switch (it.kind) {
        case ReportItem::Text: {
            // Pending specials are resolved with the final page count.
            const QString text = it.pending ? reportSpecialText(it.special, it.format, it.pageNumber, pages)
                                            : it.text;
            if (text.isEmpty())
                break;
            p.setFont(qtFont(it.font));
            p.setPen(it.color);
            int flags = qtAlign(it.align) | Qt::AlignTop;
            if (it.wrap)
                flags |= Qt::TextWordWrap;
            p.drawText(it.rect, flags, text);
            break;
        }
        case ReportItem::Line:
            p.setPen(QPen(it.color, qMax(1, it.lineWidth)));
            // A line runs from the rectangle's top-left to its bottom-right, so a horizontal line
            // is a rectangle of height 0.
            p.drawLine(it.rect.topLeft(), it.rect.bottomRight());
            break;
        case ReportItem::Box:
            p.setPen(QPen(it.color, qMax(1, it.lineWidth)));
            p.setBrush(Qt::NoBrush);
            p.drawRect(it.rect);
            break;
        case ReportItem::Picture: {
            QSizeF s = it.image.size();
            // The image is scaled to fit with its aspect kept, centred across and placed at the
            // top.
            s.scale(it.rect.size(), Qt::KeepAspectRatio);
            const QRectF r(it.rect.x() + (it.rect.width() - s.width()) / 2, it.rect.y(), s.width(),
                           s.height());
            p.drawImage(r, it.image);
            break;
        }
        case ReportItem::Chart:
            if (it.chart)
                reportPaintChart(p, it.rect, *it.chart);
            break;
        }
    }
    p.restore();
}

// Returns the page's texts grouped into lines, top to bottom and left to right, for text output
// and the RTF export.
QList<QList<ReportTextFragment>> Report::pageTextRows(int page)
{
    ensureLaidOut();
    QList<QList<ReportTextFragment>> rows;
    if (page < 0 || page >= int(m_pages.size()))
        return rows;
    const int pages = int(m_pages.size());
    std::vector<ReportTextFragment> fragments;
    for (const ReportItem &it : m_pages[size_t(page)].items) {
        if (it.kind == ReportItem::Chart && it.chart) {
            if (!it.chart->title.isEmpty())
                fragments.push_back({it.rect, it.chart->title, it.font, ReportAlign::Center});
            if (!it.chart->subtitle.isEmpty())
                fragments.push_back({it.rect.translated(0, 1), it.chart->subtitle, it.font, ReportAlign::Center});
            continue;
        }
        if (it.kind != ReportItem::Text)
            continue;
        const QString text = it.pending ? reportSpecialText(it.special, it.format, it.pageNumber, pages)
                                        : it.text;
        if (!text.isEmpty())
            fragments.push_back({it.rect, QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')), it.font,
                                 it.align});
    }
    std::stable_sort(fragments.begin(), fragments.end(), [](const ReportTextFragment &a, const ReportTextFragment &b) {
        if (a.rect.top() != b.rect.top())
            return a.rect.top() < b.rect.top();
        return a.rect.left() < b.rect.left();
    });
    // Fragments whose tops lie within 60 twips of a line's first fragment share its line.
    for (const ReportTextFragment &f : fragments) {
        if (rows.isEmpty() || f.rect.top() - rows.last().first().rect.top() > 60)
            rows.append(QList<ReportTextFragment>());
        rows.last().append(f);
    }
    for (auto &row : rows)
        std::stable_sort(row.begin(), row.end(), [](const ReportTextFragment &a, const ReportTextFragment &b) {
            return a.rect.left() < b.rect.left();
        });
    return rows;
}

QStringList Report::pageTextLines(int page)
{
    QStringList lines;
    for (const auto &row : pageTextRows(page)) {
        QStringList parts;
        for (const ReportTextFragment &f : row)
            parts << f.text;
        // The fragments of a line are joined with tabs.
        lines << parts.join(QLatin1Char('\t'));
    }
    return lines;
}

bool Report::render(QPagedPaintDevice *device, QString *error)
{
    ensureLaidOut();
    // The layout's margins are already part of each item's position, so the device gets the full
    // page with zero margins.
    QPageLayout pl(m_layout.pageSize, m_layout.orientation, QMarginsF(0, 0, 0, 0));
    pl.setMode(QPageLayout::FullPageMode);
    device->setPageLayout(pl);
    QPainter p;
    if (!p.begin(device)) {
        if (error)
            *error = QStringLiteral("The report cannot be drawn on its output device.");
        return false;
    }
    const QRectF target(0, 0, device->width(), device->height());
    for (int i = 0; i < int(m_pages.size()); ++i) {
        // The device starts on its first page; each later page needs an explicit new page.
        if (i > 0 && !device->newPage()) {
            if (error)
                *error = QStringLiteral("The output device refused a new page.");
            // The painter is ended before returning, so the device is not left with an active
            // painter.
            p.end();
            return false;
        }
        paintPage(p, i, target);
    }
    if (!p.end()) {
        if (error)
            *error = QStringLiteral("The report could not be finished on its output device.");
        return false;
    }
    return true;
}

bool Report::exportPdf(const QString &path, QString *error)
{
    {
        // QPdfWriter does not report an unwritable file: find out first.
        QFile probe(path);
        // Opening the file WriteOnly creates or truncates it; the probe closes when its scope
        // ends, before the writer opens the path.
        if (!probe.open(QIODevice::WriteOnly)) {
            if (error)
                *error = QStringLiteral("\"%1\" cannot be written: %2").arg(path, probe.errorString());
            return false;
        }
    }
    bool ok = false;
    {
        // The writer's scope ends before the size check below, so the file is measured once it has
        // been written.
        QPdfWriter writer(path);
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("Velmar"));
        writer.setTitle(m_layout.title.isEmpty() ? m_layout.name : m_layout.title);
        ok = render(&writer, error);
    }
    // An empty file after a successful render is taken as a failed write.
    if (ok && QFileInfo(path).size() == 0) {
        if (error)
            *error = QStringLiteral("\"%1\" could not be written.").arg(path);
        return false;
    }
    return ok;
}

bool Report::exportRtf(const QString &path, QString *error)
{
    ensureLaidOut();
    RtfWriter rtf;
    const QSizeF size = pageSizeTwips();
    rtf.setPage(qRound(size.width()), qRound(size.height()), m_layout.marginLeft, m_layout.marginTop,
                m_layout.marginRight, m_layout.marginBottom, m_layout.orientation == QPageLayout::Landscape);
    // Each printed line a table row whose cells stand where its objects are
    // printed (from the left margin), with empty cells in the gaps, so every
    // value stays under its heading; an object overlapping the one before
    // shares its cell.
    for (int i = 0; i < int(m_pages.size()); ++i) {
        if (i > 0)
            rtf.pageBreak();
        for (const auto &line : pageTextRows(i)) {
            QList<RtfCell> cells;
            int cursor = 0;
            for (const ReportTextFragment &f : line) {
                // Positions are in twips from the left margin. Fragments at 1000–2000 and
                // 2500–3000 give four cells: an empty cell ending at 1000, the first text ending
                // at 2000, an empty cell ending at 2500, and the second text ending at 3000.
                const int left = qRound(f.rect.left()) - m_layout.marginLeft;
                const int right = qRound(f.rect.right()) - m_layout.marginLeft;
                // A fragment that ends at or before the last cell's right edge overlaps it, and
                // its text joins that cell.
                if (!cells.isEmpty() && right <= cursor) {
                    cells.last().text += QLatin1Char(' ') + f.text;
                    continue;
                }
                if (left > cursor)
                    cells.append(RtfCell{left, {}, RtfCell::Left, f.font.pointSize, false});
                const RtfCell::Align align = f.align == ReportAlign::Right    ? RtfCell::Right
                                             : f.align == ReportAlign::Center ? RtfCell::Center
                                                                              : RtfCell::Left;
                cells.append(RtfCell{right, f.text, align, f.font.pointSize, f.font.bold});
                cursor = right;
            }
            rtf.addRow(cells);
        }
    }
    return rtf.save(path, error);
}

// ---------------------------------------------------------------- printing

namespace {
const char *const kNoPrinter = "No printer is installed.";
} // namespace

ReportPrintResult Report::print(Printers &printers, const QString &printerName, int paperCode,
                                int orientationCode, int copies)
{
    ReportPrintResult result;
    // A code of 0 keeps the layout's paper or orientation.
    if (paperCode != 0)
        m_layout.setPaperCode(paperCode);
    if (orientationCode != 0)
        m_layout.setOrientationCode(orientationCode);
    // The paper or orientation may have changed, so the next render lays the report out again.
    m_dirty = true;

    const QStringList installed = printers.installed();
    QString name = printerName.isEmpty() ? m_layout.printerName : printerName;
    // The printer is chosen by the given name, then the layout's printer, then the system default,
    // then the first installed one; when none is found, printing fails.
    if (name.isEmpty()) {
        name = printers.defaultPrinter();
        if (name.isEmpty() && !installed.isEmpty())
            name = installed.first();
        if (name.isEmpty()) {
            result.error = QString::fromLatin1(kNoPrinter);
            return result;
        }
    } else if (!installed.contains(name, Qt::CaseInsensitive)) {
        result.error = QStringLiteral("The printer \"%1\" is not installed.").arg(name);
        return result;
    } else {
        // The name as the system spells it.
        for (const QString &n : installed)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                name = n;
    }
    PrintSettings settings;
    settings.printerName = name;
    settings.pageSize = m_layout.pageSize;
    settings.orientation = m_layout.orientation;
    settings.copies = qMax(1, copies);
    return printers.print(*this, settings);
}

ReportPrintResult Report::printOrSavePdf(Printers *printers, Dialogs *dialogs, const QString &printerName, int copies)
{
    // Falls back to saving a PDF when there is no Printers object, or when no printer is installed
    // and there is no default.
    const bool noPrinter = !printers || (printers->installed().isEmpty() && printers->defaultPrinter().isEmpty());
    if (!noPrinter)
        return print(*printers, printerName, 0, 0, copies);
    ReportPrintResult result;
    if (!dialogs) {
        result.error = QString::fromLatin1(kNoPrinter);
        return result;
    }
    FileDialogRequest request;
    request.title = QStringLiteral("Save as PDF");
    request.filter = QStringLiteral("PDF|*.pdf");
    const QString path = dialogs->saveFile(request);
    // An empty path means the user closed the dialog, so the result is Cancelled, not Failed.
    if (path.isEmpty()) {
        result.status = ReportPrintResult::Cancelled;
        return result;
    }
    if (exportPdf(path, &result.error))
        result.status = ReportPrintResult::Printed;
    return result;
}

bool Report::printerSetup(Printers &printers, Dialogs &dialogs, int *copies, const QString &title)
{
    PrinterSetupRequest request;
    request.title = title;
    request.printers = printers.installed();
    // The dialog opens on the layout's printer, or on the default when the layout names none.
    request.printerName = m_layout.printerName.isEmpty() ? printers.defaultPrinter() : m_layout.printerName;
    request.pageSize = m_layout.pageSize;
    request.orientation = m_layout.orientation;
    // copies may be null; the dialog then starts at 1 and the chosen count is not returned.
    request.copies = copies ? qMax(1, *copies) : 1;
    if (!dialogs.printerSetup(request))
        return false;
    m_layout.printerName = request.printerName;
    // An invalid page size from the dialog keeps the layout's paper.
    if (request.pageSize.isValid())
        m_layout.pageSize = request.pageSize;
    m_layout.orientation = request.orientation;
    if (copies)
        *copies = qMax(1, request.copies);
    m_dirty = true;
    return true;
}
