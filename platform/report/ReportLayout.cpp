/*
 * Models a report layout made of page settings, sorts, groups and sections of positioned objects
 * measured in twips, and reads and writes it as a <report> XML document. Lookups by name go
 * through sections in order and ignore case, and the setters built on them return false when
 * nothing matches. toXml writes page, sorts, groups and sections, using each object's kind as its
 * element name. fromXml parses into a fresh layout, keeps only the first error through Attrs, and
 * replaces the current layout only when everything passes, group numbers included. Paper codes are
 * mapped through a fixed table.
 */
#include "report/ReportLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

// Codes 4 and 5 give a line chart and 6 and 7 a pie; every other code gives a bar, including 3,
// the default the reader uses.
ReportChartKind reportChartKindForCode(int code)
{
    switch (code) {
    case 4:
    case 5:
        return ReportChartKind::Line;
    case 6:
    case 7:
        return ReportChartKind::Pie;
    default:
        return ReportChartKind::Bar;
    }
}

// ---------------------------------------------------------------- sections

ReportObject *ReportSection::object(const QString &n)
{
    // Objects without a name are skipped, so an empty name never matches; the first match in list
    // order wins.
    for (ReportObject &o : objects)
        if (!o.name.isEmpty() && o.name.compare(n, Qt::CaseInsensitive) == 0)
            return &o;
    return nullptr;
}

const ReportObject *ReportSection::object(const QString &n) const
{
    // The non-const lookup changes nothing, so the const version reuses it through a cast.
    return const_cast<ReportSection *>(this)->object(n);
}

ReportObject *ReportSection::objectAt(int number)
{
    // Numbers are 1-based: 1 is the first object, while 0 or anything above the count gives null.
    if (number < 1 || number > int(objects.size()))
        return nullptr;
    return &objects[size_t(number - 1)];
}

// ---------------------------------------------------------------- paper codes

namespace {

// One row of the paper-code table: a numeric code and the Qt page size it maps to.
struct PaperCode {
    int code;
    QPageSize::PageSizeId id;
};

// Lookups scan in table order, so where two codes share a size (1 and 2, 9 and 10), the lower code
// is the one reported for that size.
const PaperCode kPaperCodes[] = {
    {1, QPageSize::Letter},   {2, QPageSize::Letter},    {3, QPageSize::Tabloid},
    {4, QPageSize::Ledger},   {5, QPageSize::Legal},     {6, QPageSize::Statement},
    {7, QPageSize::ExecutiveStandard}, {8, QPageSize::A3},       {9, QPageSize::A4},
    {10, QPageSize::A4},      {11, QPageSize::A5},       {12, QPageSize::JisB4},
    {13, QPageSize::JisB5},   {14, QPageSize::Folio},    {20, QPageSize::Comm10E},
    {27, QPageSize::DLE},     {28, QPageSize::C5E},      {34, QPageSize::B5},
    {66, QPageSize::A2},
};

} // namespace

bool reportPageSizeForCode(int code, QPageSize *size)
{
    for (const PaperCode &p : kPaperCodes)
        if (p.code == code) {
            *size = QPageSize(p.id);
            return true;
        }
    // An unknown code leaves *size untouched, which is why setPaperCode keeps the current page
    // size in that case.
    return false;
}

int reportCodeForPageSize(const QPageSize &size)
{
    const QPageSize::PageSizeId id = size.id();
    for (const PaperCode &p : kPaperCodes)
        if (p.id == id)
            return p.code;
    // Any size not in the table, including a custom size, gives 0.
    return 0;
}

// ---------------------------------------------------------------- layout

ReportLayout::ReportLayout() = default;

QSizeF ReportLayout::pageSizeTwips() const
{
    const QSizeF mm = pageSize.size(QPageSize::Millimeter);   // points are rounded; millimetres are not
    // Converts millimetres to twips at 1440 per inch. A4's 210 × 297 mm gives about 11905.5 ×
    // 16837.8 twips, and the two are swapped for landscape.
    QSizeF s(mm.width() / 25.4 * 1440.0, mm.height() / 25.4 * 1440.0);
    if (orientation == QPageLayout::Landscape)
        s.transpose();
    return s;
}

int ReportLayout::bodyWidthTwips() const
{
    // The width is cut to whole twips before the margins are subtracted. For example, A4 portrait
    // with 1440-twip side margins gives 11905 − 2880 = 9025.
    return int(pageSizeTwips().width()) - marginLeft - marginRight;
}

int ReportLayout::paperCode() const
{
    return reportCodeForPageSize(pageSize);
}

void ReportLayout::setPaperCode(int code)
{
    QPageSize s;
    if (reportPageSizeForCode(code, &s))
        pageSize = s;
}

void ReportLayout::setOrientationCode(int code)
{
    // Only codes 1 and 2 are known; any other code leaves the orientation as it is.
    if (code == 1)
        orientation = QPageLayout::Portrait;
    else if (code == 2)
        orientation = QPageLayout::Landscape;
}

ReportSection *ReportLayout::section(const QString &n)
{
    for (ReportSection &s : sections)
        if (!s.name.isEmpty() && s.name.compare(n, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const ReportSection *ReportLayout::section(const QString &n) const
{
    return const_cast<ReportLayout *>(this)->section(n);
}

ReportObject *ReportLayout::object(const QString &n)
{
    // Sections are searched in layout order and the first object with the name is returned, so an
    // object with the same name in a later section cannot be reached by name.
    for (ReportSection &s : sections)
        if (ReportObject *o = s.object(n))
            return o;
    return nullptr;
}

const ReportObject *ReportLayout::object(const QString &n) const
{
    return const_cast<ReportLayout *>(this)->object(n);
}

QList<ReportSection *> ReportLayout::sectionsOfType(ReportSectionType type)
{
    QList<ReportSection *> out;
    // The pointers refer into sections, so they stay usable only while no section is added or
    // removed.
    for (ReportSection &s : sections)
        if (s.type == type)
            out << &s;
    return out;
}

bool ReportLayout::setText(const QString &objectName, const QString &text)
{
    // The setters below share one pattern: find the object by name, and when it is missing return
    // false without changing anything.
    ReportObject *o = object(objectName);
    if (!o)
        return false;
    o->text = text;
    return true;
}

bool ReportLayout::setObjectSuppressed(const QString &objectName, bool suppressed)
{
    ReportObject *o = object(objectName);
    if (!o)
        return false;
    o->suppressed = suppressed;
    return true;
}

bool ReportLayout::setSectionSuppressed(const QString &sectionName, bool suppressed)
{
    ReportSection *s = section(sectionName);
    if (!s)
        return false;
    s->suppressed = suppressed;
    return true;
}

bool ReportLayout::setPicture(const QString &objectName, const QImage &image)
{
    ReportObject *o = object(objectName);
    // A name that finds an object of another kind also fails; only the first object with that name
    // is tried.
    if (!o || o->kind != ReportObjectKind::Picture)
        return false;
    o->image = image;
    return true;
}

bool ReportLayout::setChartType(const QString &objectName, int type)
{
    ReportObject *o = object(objectName);
    if (!o || o->kind != ReportObjectKind::Chart)
        return false;
    o->chartType = type;
    return true;
}

bool ReportLayout::setChartTitles(const QString &objectName, const QString &t, const QString &st)
{
    ReportObject *o = object(objectName);
    if (!o || o->kind != ReportObjectKind::Chart)
        return false;
    o->title = t;
    o->subtitle = st;
    return true;
}

ReportObject *ReportLayout::firstChart()
{
    // Goes through sections, and the objects within each, in order, and returns the first chart
    // found.
    for (ReportSection &s : sections)
        for (ReportObject &o : s.objects)
            if (o.kind == ReportObjectKind::Chart)
                return &o;
    return nullptr;
}

// ---------------------------------------------------------------- XML names

namespace {

// Pairs an enum value with its XML name; each table below serves both nameOf and valueOf.
struct NameOf {
    int value;
    const char *name;
};

const NameOf kSectionTypes[] = {
    {int(ReportSectionType::ReportHeader), "reportHeader"},
    {int(ReportSectionType::PageHeader), "pageHeader"},
    {int(ReportSectionType::GroupHeader), "groupHeader"},
    {int(ReportSectionType::Details), "details"},
    {int(ReportSectionType::GroupFooter), "groupFooter"},
    {int(ReportSectionType::PageFooter), "pageFooter"},
    {int(ReportSectionType::ReportFooter), "reportFooter"},
};

const NameOf kObjectKinds[] = {
    {int(ReportObjectKind::Text), "text"},       {int(ReportObjectKind::Field), "field"},
    {int(ReportObjectKind::Total), "total"},     {int(ReportObjectKind::Special), "special"},
    {int(ReportObjectKind::Line), "line"},       {int(ReportObjectKind::Box), "box"},
    {int(ReportObjectKind::Picture), "picture"}, {int(ReportObjectKind::Chart), "chart"},
};

const NameOf kSpecials[] = {
    {int(ReportSpecial::PageNumber), "pageNumber"}, {int(ReportSpecial::TotalPages), "totalPages"},
    {int(ReportSpecial::PageNofM), "pageNofM"},     {int(ReportSpecial::PrintDate), "printDate"},
    {int(ReportSpecial::PrintTime), "printTime"},
};

const NameOf kTotalOps[] = {
    {int(ReportTotalOp::Sum), "sum"},
    {int(ReportTotalOp::Count), "count"},
    {int(ReportTotalOp::Average), "average"},
    {int(ReportTotalOp::Minimum), "minimum"},
    {int(ReportTotalOp::Maximum), "maximum"},
    {int(ReportTotalOp::DistinctCount), "distinctcount"},
};

const NameOf kAligns[] = {
    {int(ReportAlign::Left), "left"},
    {int(ReportAlign::Center), "center"},
    {int(ReportAlign::Right), "right"},
};

// When the value is not in the table, the table's first name is returned instead, so an unlisted
// enum value is written as "reportHeader", "text" and so on rather than failing.
template <size_t N>
const char *nameOf(const NameOf (&table)[N], int value)
{
    for (const NameOf &n : table)
        if (n.value == value)
            return n.name;
    return table[0].name;
}

// Names are matched regardless of case, so "Details" reads as the details section; *value is
// written only on a match.
template <size_t N>
bool valueOf(const NameOf (&table)[N], QStringView name, int *value)
{
    for (const NameOf &n : table)
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
            *value = n.value;
            return true;
        }
    return false;
}

QString pageSizeName(const QPageSize &size)
{
    // A standard size is written under Qt's key for it, and a custom size as "custom", with toXml
    // writing its measurements separately.
    if (size.id() != QPageSize::Custom)
        return QPageSize::key(size.id());
    return QStringLiteral("custom");
}

bool pageSizeFromName(const QString &name, QPageSize *size)
{
    // Each standard page-size id is tried in turn and its key compared regardless of case, so "a4"
    // reads as A4. Custom is skipped because it has no fixed size to match.
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
        const auto pid = QPageSize::PageSizeId(id);
        if (pid == QPageSize::Custom)
            continue;
        if (QPageSize::key(pid).compare(name, Qt::CaseInsensitive) == 0) {
            *size = QPageSize(pid);
            return true;
        }
    }
    return false;
}

// Attribute reader that remembers the first malformed value.
class Attrs {
public:
    // Keeps a reference to the reader, so a failure message carries the line where the reader
    // stands when fail is called; error must not be null.
    Attrs(const QXmlStreamReader &r, QString *error) : m_a(r.attributes()), m_r(r), m_error(error) {}

    bool has(const char *n) const { return m_a.hasAttribute(QLatin1String(n)); }
    QString str(const char *n, const QString &def = QString()) const
    {
        return has(n) ? m_a.value(QLatin1String(n)).toString() : def;
    }
    // A missing attribute gives the default silently. A present but unreadable one records a
    // failure and also gives the default, so reading carries on through the element.
    int integer(const char *n, int def) const
    {
        if (!has(n))
            return def;
        bool ok = false;
        const int v = m_a.value(QLatin1String(n)).trimmed().toInt(&ok);
        if (!ok)
            fail(QStringLiteral("attribute \"%1\" is not a whole number").arg(QLatin1String(n)));
        return ok ? v : def;
    }
    double number(const char *n, double def) const
    {
        if (!has(n))
            return def;
        bool ok = false;
        const double v = m_a.value(QLatin1String(n)).trimmed().toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("attribute \"%1\" is not a number").arg(QLatin1String(n)));
        return ok ? v : def;
    }
    bool flag(const char *n, bool def) const
    {
        if (!has(n))
            return def;
        // Accepts 1/0, true/false and yes/no in any case and with surrounding spaces; anything
        // else, such as "2", is recorded as a failure.
        const QString v = m_a.value(QLatin1String(n)).trimmed().toString().toLower();
        if (v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("yes"))
            return true;
        if (v == QLatin1String("0") || v == QLatin1String("false") || v == QLatin1String("no"))
            return false;
        fail(QStringLiteral("attribute \"%1\" is not 0 or 1").arg(QLatin1String(n)));
        return def;
    }
    void fail(const QString &what) const
    {
        // Only the first failure is kept and later calls leave the message alone, so the error
        // points at the earliest problem.
        if (m_error->isEmpty())
            *m_error = QStringLiteral("line %1: <%2>: %3")
                           .arg(m_r.lineNumber())
                           .arg(m_r.name().toString(), what);
    }

private:
    QXmlStreamAttributes m_a;
    const QXmlStreamReader &m_r;
    QString *m_error;
};

void writeObject(QXmlStreamWriter &w, const ReportObject &o)
{
    // The element name is the object's kind; fromXml maps it back through the same table.
    w.writeStartElement(QLatin1String(nameOf(kObjectKinds, int(o.kind))));
    if (!o.name.isEmpty())
        w.writeAttribute(QStringLiteral("name"), o.name);
    w.writeAttribute(QStringLiteral("x"), QString::number(o.x));
    w.writeAttribute(QStringLiteral("y"), QString::number(o.y));
    w.writeAttribute(QStringLiteral("width"), QString::number(o.width));
    w.writeAttribute(QStringLiteral("height"), QString::number(o.height));
    if (o.suppressed)
        w.writeAttribute(QStringLiteral("suppress"), QStringLiteral("1"));

    // Only these four kinds get format, font, alignment, colour and wrap attributes.
    const bool textual = o.kind == ReportObjectKind::Text || o.kind == ReportObjectKind::Field
                         || o.kind == ReportObjectKind::Total
                         || o.kind == ReportObjectKind::Special;
    if (o.kind == ReportObjectKind::Field || o.kind == ReportObjectKind::Total) {
        if (!o.field.isEmpty())
            w.writeAttribute(QStringLiteral("field"), o.field);
        if (o.column > 0)
            w.writeAttribute(QStringLiteral("column"), QString::number(o.column));
    }
    if (o.kind == ReportObjectKind::Total) {
        w.writeAttribute(QStringLiteral("op"), QLatin1String(nameOf(kTotalOps, int(o.op))));
        // A group number is written only for a group reset; the reader defaults it to 1 otherwise.
        w.writeAttribute(QStringLiteral("reset"),
                         o.reset == ReportTotalReset::Group  ? QStringLiteral("group")
                         : o.reset == ReportTotalReset::Page ? QStringLiteral("page")
                                                             : QStringLiteral("report"));
        if (o.reset == ReportTotalReset::Group)
            w.writeAttribute(QStringLiteral("group"), QString::number(o.resetGroup));
    }
    if (o.kind == ReportObjectKind::Special)
        w.writeAttribute(QStringLiteral("what"), QLatin1String(nameOf(kSpecials, int(o.special))));
    if (textual) {
        if (!o.format.isEmpty())
            w.writeAttribute(QStringLiteral("format"), o.format);
        // Font family and size are always written for these kinds. The flags, alignment and colour
        // appear only when they differ from off, left and black.
        w.writeAttribute(QStringLiteral("font"), o.font.family);
        w.writeAttribute(QStringLiteral("size"), QString::number(o.font.pointSize));
        if (o.font.bold)
            w.writeAttribute(QStringLiteral("bold"), QStringLiteral("1"));
        if (o.font.italic)
            w.writeAttribute(QStringLiteral("italic"), QStringLiteral("1"));
        if (o.font.underline)
            w.writeAttribute(QStringLiteral("underline"), QStringLiteral("1"));
        if (o.align != ReportAlign::Left)
            w.writeAttribute(QStringLiteral("align"), QLatin1String(nameOf(kAligns, int(o.align))));
        if (o.color != QColor(Qt::black))
            w.writeAttribute(QStringLiteral("color"), o.color.name());
        if (o.wrap)
            w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("1"));
        if (o.canGrow)
            w.writeAttribute(QStringLiteral("canGrow"), QStringLiteral("1"));
    }
    if (o.kind == ReportObjectKind::Line || o.kind == ReportObjectKind::Box)
        w.writeAttribute(QStringLiteral("lineWidth"), QString::number(o.lineWidth));
    if (o.kind == ReportObjectKind::Picture && !o.file.isEmpty())
        w.writeAttribute(QStringLiteral("file"), o.file);
    if (o.kind == ReportObjectKind::Chart) {
        w.writeAttribute(QStringLiteral("type"), QString::number(o.chartType));
        if (!o.title.isEmpty())
            w.writeAttribute(QStringLiteral("title"), o.title);
        if (!o.subtitle.isEmpty())
            w.writeAttribute(QStringLiteral("subtitle"), o.subtitle);
        w.writeAttribute(QStringLiteral("category"), o.categoryField);
        w.writeAttribute(QStringLiteral("values"), o.valueFields.join(QLatin1Char(',')));
        if (!o.valueLabels.isEmpty())
            w.writeAttribute(QStringLiteral("labels"), o.valueLabels.join(QLatin1Char(',')));
        if (!o.categoryText.isEmpty())
            w.writeAttribute(QStringLiteral("categoryText"), o.categoryText);
        // Table 1 is the reader's default, so it is left out.
        if (o.table != 1)
            w.writeAttribute(QStringLiteral("table"), QString::number(o.table));
    }
    // Only text objects carry content, and readObject keeps the content only for them.
    if (o.kind == ReportObjectKind::Text && !o.text.isEmpty())
        w.writeCharacters(o.text);
    w.writeEndElement();
}

bool readObject(QXmlStreamReader &r, ReportObjectKind kind, ReportObject *o, QString *error)
{
    // Every attribute is read whatever the kind, and bad values are recorded in *error through
    // Attrs. The defaults for width, height, font and line width are those already in *o, which
    // fromXml passes in as a newly constructed ReportObject.
    const Attrs a(r, error);
    o->kind = kind;
    o->name = a.str("name");
    o->x = a.integer("x", 0);
    o->y = a.integer("y", 0);
    o->width = a.integer("width", o->width);
    o->height = a.integer("height", o->height);
    // Line objects are exempt from this check, so a line may have a negative width or height.
    if (kind != ReportObjectKind::Line && (o->width < 0 || o->height < 0))
        a.fail(QStringLiteral("negative size"));
    o->suppressed = a.flag("suppress", false);
    o->field = a.str("field");
    o->column = a.integer("column", 0);
    o->format = a.str("format");
    o->font.family = a.str("font", o->font.family);
    o->font.pointSize = a.number("size", o->font.pointSize);
    // Font sizes above 0 and up to 500 points are accepted.
    if (o->font.pointSize <= 0 || o->font.pointSize > 500)
        a.fail(QStringLiteral("font size out of range"));
    o->font.bold = a.flag("bold", false);
    o->font.italic = a.flag("italic", false);
    o->font.underline = a.flag("underline", false);
    if (a.has("align")) {
        int v = 0;
        // On an unknown name v stays 0, but the recorded failure makes the whole read fail, so
        // that value is never used.
        if (!valueOf(kAligns, a.str("align"), &v))
            a.fail(QStringLiteral("unknown alignment \"%1\"").arg(a.str("align")));
        o->align = ReportAlign(v);
    }
    if (a.has("color")) {
        o->color = QColor(a.str("color"));
        if (!o->color.isValid())
            a.fail(QStringLiteral("unknown colour \"%1\"").arg(a.str("color")));
    }
    o->wrap = a.flag("wrap", false);
    o->canGrow = a.flag("canGrow", false);
    o->lineWidth = a.integer("lineWidth", o->lineWidth);
    o->file = a.str("file");

    // A field needs something to bind to: a name, or a column number of 1 or more.
    if (kind == ReportObjectKind::Field && o->field.isEmpty() && o->column <= 0)
        a.fail(QStringLiteral("a field needs a \"field\" name or a \"column\" number"));
    if (kind == ReportObjectKind::Total) {
        const QString op = a.str("op", QStringLiteral("sum"));
        int v = 0;
        if (valueOf(kTotalOps, op, &v))
            o->op = ReportTotalOp(v);
        else
            a.fail(QStringLiteral("unknown total \"%1\"").arg(op));
        // The reset name is compared in lower case. The group number is read whatever the reset
        // and defaults to 1.
        const QString reset = a.str("reset", QStringLiteral("report")).toLower();
        if (reset == QLatin1String("report"))
            o->reset = ReportTotalReset::Report;
        else if (reset == QLatin1String("page"))
            o->reset = ReportTotalReset::Page;
        else if (reset == QLatin1String("group"))
            o->reset = ReportTotalReset::Group;
        else
            a.fail(QStringLiteral("unknown reset \"%1\"").arg(reset));
        o->resetGroup = a.integer("group", 1);
        // Only a count may go without a field name or column number.
        if (o->field.isEmpty() && o->column <= 0 && o->op != ReportTotalOp::Count)
            a.fail(QStringLiteral("a summary other than a count needs a \"field\" name or a \"column\" number"));
    }
    if (kind == ReportObjectKind::Special) {
        int v = 0;
        if (!valueOf(kSpecials, a.str("what"), &v))
            a.fail(QStringLiteral("unknown special field \"%1\"").arg(a.str("what")));
        o->special = ReportSpecial(v);
    }
    if (kind == ReportObjectKind::Chart) {
        o->chartType = a.integer("type", 3);
        o->title = a.str("title");
        o->subtitle = a.str("subtitle");
        o->categoryField = a.str("category");
        // Empty parts are dropped before trimming, so "Amount,,Tax" gives Amount and Tax, while
        // "Amount, ,Tax" keeps an empty name between them.
        const QStringList values = a.str("values").split(QLatin1Char(','), Qt::SkipEmptyParts);
        o->valueFields.clear();
        for (const QString &v : values)
            o->valueFields << v.trimmed();
        o->valueLabels.clear();
        for (const QString &v : a.str("labels").split(QLatin1Char(','), Qt::SkipEmptyParts))
            o->valueLabels << v.trimmed();
        o->categoryText = a.str("categoryText");
        o->table = a.integer("table", 1);
        // The allowed range matches ReportData's four tables.
        if (o->table < 1 || o->table > 4)
            a.fail(QStringLiteral("table must be 1 to 4"));
    }
    // Returning here leaves the reader inside the element; fromXml sees the error and reads no
    // further, so that position is never used.
    if (!error->isEmpty())
        return false;

    // Text content (text objects only); no child elements are allowed.
    QString text;
    // Reads up to the object's own end tag, gathering character data and passing over comments and
    // processing instructions.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isCharacters())
            text += r.text();
        else if (r.isStartElement()) {
            *error = QStringLiteral("line %1: unexpected <%2> inside <%3>")
                         .arg(r.lineNumber())
                         .arg(r.name().toString(),
                              QLatin1String(nameOf(kObjectKinds, int(kind))));
            return false;
        } else if (r.isEndElement())
            break;
    }
    // Other kinds are read to their end tag as well, so the reader ends in the same place, but
    // their text is discarded.
    if (kind == ReportObjectKind::Text)
        o->text = text;
    return true;
}

} // namespace

QString ReportLayout::toXml() const
{
    QString out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    if (!name.isEmpty())
        w.writeAttribute(QStringLiteral("name"), name);
    if (!title.isEmpty())
        w.writeAttribute(QStringLiteral("title"), title);

    w.writeStartElement(QStringLiteral("page"));
    w.writeAttribute(QStringLiteral("size"), pageSizeName(pageSize));
    if (pageSize.id() == QPageSize::Custom) {
        // Custom sizes are written in twips, as points × 20 rounded. fromXml divides by 20, so a
        // 595.3-point width is stored as 11906 and reads back as 595.3.
        const QSizeF pt = pageSize.size(QPageSize::Point);
        w.writeAttribute(QStringLiteral("width"), QString::number(qRound(pt.width() * 20)));
        w.writeAttribute(QStringLiteral("height"), QString::number(qRound(pt.height() * 20)));
    }
    w.writeAttribute(QStringLiteral("orientation"), orientation == QPageLayout::Landscape
                                                        ? QStringLiteral("landscape")
                                                        : QStringLiteral("portrait"));
    w.writeAttribute(QStringLiteral("marginLeft"), QString::number(marginLeft));
    w.writeAttribute(QStringLiteral("marginTop"), QString::number(marginTop));
    w.writeAttribute(QStringLiteral("marginRight"), QString::number(marginRight));
    w.writeAttribute(QStringLiteral("marginBottom"), QString::number(marginBottom));
    if (!printerName.isEmpty())
        w.writeAttribute(QStringLiteral("printer"), printerName);
    w.writeEndElement();

    // Sorts, groups and sections are written in that order; fromXml accepts them in any order but
    // keeps the order within each kind.
    for (const ReportSort &s : sorts) {
        w.writeStartElement(QStringLiteral("sort"));
        if (!s.field.isEmpty())
            w.writeAttribute(QStringLiteral("field"), s.field);
        if (s.column > 0)
            w.writeAttribute(QStringLiteral("column"), QString::number(s.column));
        if (s.descending)
            w.writeAttribute(QStringLiteral("order"), QStringLiteral("desc"));
        w.writeEndElement();
    }
    for (const ReportGroup &g : groups) {
        w.writeStartElement(QStringLiteral("group"));
        if (!g.field.isEmpty())
            w.writeAttribute(QStringLiteral("field"), g.field);
        if (g.column > 0)
            w.writeAttribute(QStringLiteral("column"), QString::number(g.column));
        // A group's order is always written, ascending included, whereas a sort writes its order
        // only when descending.
        w.writeAttribute(QStringLiteral("order"),
                         g.order == ReportGroup::Order::Descending ? QStringLiteral("desc")
                         : g.order == ReportGroup::Order::Original ? QStringLiteral("original")
                                                                   : QStringLiteral("asc"));
        if (g.repeatHeader)
            w.writeAttribute(QStringLiteral("repeatHeader"), QStringLiteral("1"));
        if (g.keepTogether)
            w.writeAttribute(QStringLiteral("keepTogether"), QStringLiteral("1"));
        w.writeEndElement();
    }
    for (const ReportSection &s : sections) {
        w.writeStartElement(QStringLiteral("section"));
        w.writeAttribute(QStringLiteral("type"), QLatin1String(nameOf(kSectionTypes, int(s.type))));
        if (!s.name.isEmpty())
            w.writeAttribute(QStringLiteral("name"), s.name);
        // Only group sections carry a group number, and fromXml checks it against the number of
        // groups.
        if (s.type == ReportSectionType::GroupHeader || s.type == ReportSectionType::GroupFooter)
            w.writeAttribute(QStringLiteral("group"), QString::number(s.group));
        w.writeAttribute(QStringLiteral("height"), QString::number(s.height));
        if (s.suppressed)
            w.writeAttribute(QStringLiteral("suppress"), QStringLiteral("1"));
        if (s.newPageBefore)
            w.writeAttribute(QStringLiteral("newPageBefore"), QStringLiteral("1"));
        if (s.newPageAfter)
            w.writeAttribute(QStringLiteral("newPageAfter"), QStringLiteral("1"));
        for (const ReportObject &o : s.objects)
            writeObject(w, o);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

bool ReportLayout::fromXml(const QString &xml, QString *errorOut)
{
    QString error;
    // Everything is parsed into a fresh layout, so after any failure *this keeps its previous
    // contents.
    ReportLayout l;
    QXmlStreamReader r(xml);
    bool sawRoot = false;

    auto unexpected = [&](const QString &where) {
        error = QStringLiteral("line %1: unexpected <%2> %3")
                    .arg(r.lineNumber())
                    .arg(r.name().toString(), where);
    };

    // Tokens before the first element, such as the XML declaration and comments, are skipped; the
    // first element must be <report>.
    while (error.isEmpty() && !r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() != QLatin1String("report")) {
            unexpected(QStringLiteral("(a layout starts with <report>)"));
            break;
        }
        sawRoot = true;
        {
            const Attrs a(r, &error);
            l.name = a.str("name");
            l.title = a.str("title");
        }
        // readNextStartElement moves to each child of <report> in turn and returns false at
        // </report> or on an XML error; that error is picked up after the loop.
        while (error.isEmpty() && r.readNextStartElement()) {
            const QStringView tag = r.name();
            const Attrs a(r, &error);
            if (tag == QLatin1String("page")) {
                // A missing size means A4. "custom" needs a width and a height in twips, which are
                // divided by 20 to give points.
                const QString size = a.str("size", QStringLiteral("A4"));
                if (size.compare(QLatin1String("custom"), Qt::CaseInsensitive) == 0) {
                    const int w = a.integer("width", 0), h = a.integer("height", 0);
                    if (w <= 0 || h <= 0)
                        a.fail(QStringLiteral("a custom page needs a width and a height"));
                    else
                        l.pageSize = QPageSize(QSizeF(w / 20.0, h / 20.0), QPageSize::Point,
                                               QString(), QPageSize::ExactMatch);
                } else if (!pageSizeFromName(size, &l.pageSize)) {
                    a.fail(QStringLiteral("unknown page size \"%1\"").arg(size));
                }
                const QString orient = a.str("orientation", QStringLiteral("portrait")).toLower();
                if (orient == QLatin1String("landscape"))
                    l.orientation = QPageLayout::Landscape;
                else if (orient == QLatin1String("portrait"))
                    l.orientation = QPageLayout::Portrait;
                else
                    a.fail(QStringLiteral("unknown orientation \"%1\"").arg(orient));
                // Margins absent from the file keep the values of a newly constructed layout.
                l.marginLeft = a.integer("marginLeft", l.marginLeft);
                l.marginTop = a.integer("marginTop", l.marginTop);
                l.marginRight = a.integer("marginRight", l.marginRight);
                l.marginBottom = a.integer("marginBottom", l.marginBottom);
                l.printerName = a.str("printer");
                // Each simple element is skipped to its end tag, so any children inside it are
                // ignored rather than rejected.
                r.skipCurrentElement();
            } else if (tag == QLatin1String("sort")) {
                ReportSort s;
                s.field = a.str("field");
                s.column = a.integer("column", 0);
                // Any order other than "desc", including a missing one, means ascending.
                s.descending = a.str("order").compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
                if (s.field.isEmpty() && s.column <= 0)
                    a.fail(QStringLiteral("a sort needs a \"field\" or a \"column\""));
                l.sorts << s;
                r.skipCurrentElement();
            } else if (tag == QLatin1String("group")) {
                ReportGroup g;
                g.field = a.str("field");
                g.column = a.integer("column", 0);
                // Unlike a sort, a group rejects any order other than asc, desc or original.
                const QString order = a.str("order", QStringLiteral("asc")).toLower();
                if (order == QLatin1String("asc"))
                    g.order = ReportGroup::Order::Ascending;
                else if (order == QLatin1String("desc"))
                    g.order = ReportGroup::Order::Descending;
                else if (order == QLatin1String("original"))
                    g.order = ReportGroup::Order::Original;
                else
                    a.fail(QStringLiteral("unknown group order \"%1\"").arg(order));
                if (g.field.isEmpty() && g.column <= 0)
                    a.fail(QStringLiteral("a group needs a \"field\" or a \"column\""));
                g.repeatHeader = a.flag("repeatHeader", false);
                g.keepTogether = a.flag("keepTogether", false);
                l.groups << g;
                r.skipCurrentElement();
            } else if (tag == QLatin1String("section")) {
                ReportSection s;
                int type = 0;
                if (!valueOf(kSectionTypes, a.str("type"), &type))
                    a.fail(QStringLiteral("unknown section type \"%1\"").arg(a.str("type")));
                s.type = ReportSectionType(type);
                s.name = a.str("name");
                s.group = a.integer("group", 0);
                // The height defaults to that of a new ReportSection. The group number defaults to
                // 0, which the final check rejects for group sections.
                s.height = a.integer("height", s.height);
                if (s.height < 0)
                    a.fail(QStringLiteral("negative height"));
                s.suppressed = a.flag("suppress", false);
                s.newPageBefore = a.flag("newPageBefore", false);
                s.newPageAfter = a.flag("newPageAfter", false);
                // Reads objects until </section>. readObject consumes each object's end tag, so
                // the next call finds the following sibling.
                while (error.isEmpty() && r.readNextStartElement()) {
                    int kind = 0;
                    if (!valueOf(kObjectKinds, r.name(), &kind)) {
                        unexpected(QStringLiteral("in a section"));
                        break;
                    }
                    ReportObject o;
                    if (!readObject(r, ReportObjectKind(kind), &o, &error))
                        break;
                    s.objects.push_back(std::move(o));
                }
                l.sections.push_back(std::move(s));
            } else {
                unexpected(QStringLiteral("in <report>"));
            }
        }
        // Only the first top-level element is processed; nothing after </report> is read.
        break;
    }
    // Picks up XML syntax errors the reader ran into, such as mismatched tags, provided no layout
    // error was recorded first.
    if (error.isEmpty() && r.hasError())
        error = QStringLiteral("line %1: %2").arg(r.lineNumber()).arg(r.errorString());
    if (error.isEmpty() && !sawRoot)
        error = QStringLiteral("no <report> element");
    if (error.isEmpty()) {
        const int groupCount = int(l.groups.size());
        // Example: with two <group> elements, a group header naming group 3 or group 0 makes the
        // load fail.
        for (const ReportSection &s : l.sections)
            if ((s.type == ReportSectionType::GroupHeader || s.type == ReportSectionType::GroupFooter)
                && (s.group < 1 || s.group > groupCount)) {
                error = QStringLiteral("section \"%1\" names group %2, but the layout has %3 group(s)")
                            .arg(s.name)
                            .arg(s.group)
                            .arg(groupCount);
                break;
            }
    }
    if (!error.isEmpty()) {
        if (errorOut)
            *errorOut = QStringLiteral("Malformed report layout: ") + error;
        return false;
    }
    *this = std::move(l);
    return true;
}

bool ReportLayout::loadFile(const QString &path, QString *error)
{
    QFile f(path);
    // A missing file and an unreadable file get separate messages, with the path shown using the
    // platform's separators.
    if (!f.exists()) {
        if (error)
            *error = QStringLiteral("Report file \"%1\" not found.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Report file \"%1\" cannot be read: %2")
                         .arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    QString why;
    // The file is decoded as UTF-8, the encoding saveFile writes.
    if (!fromXml(QString::fromUtf8(f.readAll()), &why)) {
        if (error)
            *error = QStringLiteral("Report file \"%1\": %2").arg(QDir::toNativeSeparators(path), why);
        return false;
    }
    return true;
}

bool ReportLayout::saveFile(const QString &path, QString *error) const
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves the old file in place.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Report file \"%1\" cannot be written: %2").arg(path, f.errorString());
        return false;
    }
    f.write(toXml().toUtf8());
    // QSaveFile remembers a failed write, so such an error also surfaces here when commit refuses.
    if (!f.commit()) {
        if (error)
            *error = QStringLiteral("Report file \"%1\" cannot be written: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

ReportLayout ReportLayout::fromFile(const QString &path, QString *error)
{
    ReportLayout l;
    // On failure a default layout is returned, so when error is null the caller cannot tell a
    // failed load from an empty layout.
    if (!l.loadFile(path, error))
        return ReportLayout();
    return l;
}
