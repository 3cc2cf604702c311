/*
 * Implements a report-layout designer. DesignCanvas draws a ReportLayout's sections and objects at
 * 15 twips per pixel, reports clicks as a (section, object) pair and moves the selected object
 * while the mouse is dragged. frmDesg owns the layout and a Report engine, shows the layout in a
 * tree, and edits the selected object, section or group in a property panel. The canvas only
 * points at the layout and engine frmDesg owns, so frmDesg detaches it before replacing or freeing
 * them. Every edit writes straight into the layout and marks it modified. Closing, or opening
 * another file, asks whether to save. In preview the engine draws the first page from sample data
 * that designerSampleData makes from the fields the layout uses.
 */
#include "frmDesg.h"

#include "AppContext.h"
#include "Dialogs.h"
#include "ErrorBox.h"
#include "SharedProcs.h"
#include "Twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Pixels of the design view per twip (1 pixel = 15 twips).
constexpr double PixelsPerTwip = 1.0 / 15.0;
// Largest position or size the property editor takes, in twips (a little
// more than the long side of A3 paper).
constexpr int MaxTwips = 30000;

// Rounds to the nearest pixel. For example, 1440 twips give 96 pixels, but 7 twips give 0, which
// is why objectRect keeps a minimum of 3 pixels.
int px(int twips) { return int(std::lround(twips * PixelsPerTwip)); }

// Captions for the tree's Kind column and the canvas band headers; a value outside the enumeration
// gives an empty string.
QString sectionTypeText(ReportSectionType type)
{
    switch (type) {
    case ReportSectionType::ReportHeader: return QStringLiteral("Report header");
    case ReportSectionType::PageHeader: return QStringLiteral("Page header");
    case ReportSectionType::GroupHeader: return QStringLiteral("Group header");
    case ReportSectionType::Details: return QStringLiteral("Details");
    case ReportSectionType::GroupFooter: return QStringLiteral("Group footer");
    case ReportSectionType::PageFooter: return QStringLiteral("Page footer");
    case ReportSectionType::ReportFooter: return QStringLiteral("Report footer");
    }
    return QString();
}

// Kind captions for the tree and the property panel; an unknown value gives an empty string.
QString objectKindText(ReportObjectKind kind)
{
    switch (kind) {
    case ReportObjectKind::Field: return QStringLiteral("Field");
    case ReportObjectKind::Text: return QStringLiteral("Text");
    case ReportObjectKind::Line: return QStringLiteral("Line");
    case ReportObjectKind::Box: return QStringLiteral("Box");
    case ReportObjectKind::Picture: return QStringLiteral("Picture");
    case ReportObjectKind::Chart: return QStringLiteral("Chart");
    case ReportObjectKind::Total: return QStringLiteral("Total");
    case ReportObjectKind::Special: return QStringLiteral("Special");
    }
    return QString();
}

// The kinds that print text, so they take font and alignment settings, and a format too unless
// they are plain Text.
bool hasTextFont(ReportObjectKind kind)
{
    return kind == ReportObjectKind::Text || kind == ReportObjectKind::Field || kind == ReportObjectKind::Total
           || kind == ReportObjectKind::Special;
}

// Only these two kinds offer "Can grow"; storeProperties leaves canGrow alone for the other kinds.
bool canGrowKind(ReportObjectKind kind)
{
    return kind == ReportObjectKind::Text || kind == ReportObjectKind::Field;
}

// The group's field as the tree shows it.
QString groupFieldText(const ReportGroup &g)
{
    // A positive column number wins over the name, so column 3 shows as "#3".
    return g.column > 0 ? QStringLiteral("#%1").arg(g.column) : g.field;
}

// The kinds bound to data: they take a field name or a column number.
bool hasDataField(ReportObjectKind kind)
{
    return kind == ReportObjectKind::Field || kind == ReportObjectKind::Total;
}

// What an object shows in the design view: its text, or the field it prints.
QString designText(const ReportObject &o)
{
    // Field and Total show their field in braces, with a leading sigma for Total. For example,
    // column 2 gives "{#2}" and a Total on "Amount" gives "Σ{Amount}". Special shows its name in
    // braces, and lines, boxes and the other kinds show their name.
    switch (o.kind) {
    case ReportObjectKind::Text: return o.text;
    case ReportObjectKind::Field:
    case ReportObjectKind::Total: {
        const QString f = o.column > 0 ? QStringLiteral("#%1").arg(o.column) : o.field;
        return (o.kind == ReportObjectKind::Total ? QStringLiteral("Σ{") : QStringLiteral("{")) + f
               + QLatin1Char('}');
    }
    case ReportObjectKind::Special: return QStringLiteral("{") + o.name + QLatin1Char('}');
    default: return o.name;
    }
}

QFont fontOf(const ReportFont &f)
{
    QFont font(f.family);
    // A zero or negative point size falls back to 10 points, so the design text stays visible.
    font.setPointSizeF(f.pointSize > 0 ? f.pointSize : 10);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    return font;
}

// Any value other than Center or Right is drawn left-aligned.
Qt::Alignment qtAlign(ReportAlign a)
{
    switch (a) {
    case ReportAlign::Center: return Qt::AlignHCenter;
    case ReportAlign::Right: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

// The kind of sample value a data field gets in the preview data.
enum class SampleKind { Text, Number, Date, Time };

// Guesses the kind from the format's letters, and date letters win over time letters, so
// "dd/MM/yyyy HH:mm" counts as a Date. Lower-case 'm' counts only as time and upper-case 'M' only
// as date, so "HH:mm" is a Time. A format with '0' or '#', such as "#,##0.00", or any Total, gives
// a Number; everything else is Text.
SampleKind sampleKindOf(const ReportObject &o)
{
    const QString f = o.format;
    const bool date = f.contains(QLatin1Char('d')) || f.contains(QLatin1Char('M')) || f.contains(QLatin1Char('y'));
    const bool time = f.contains(QLatin1Char('H')) || f.contains(QLatin1Char('h')) || f.contains(QLatin1Char('m'));
    if (date)
        return SampleKind::Date;
    if (time)
        return SampleKind::Time;
    if (f.contains(QLatin1Char('0')) || f.contains(QLatin1Char('#')) || o.kind == ReportObjectKind::Total)
        return SampleKind::Number;
    return SampleKind::Text;
}

// The row number varies the value so the rows differ. Dates step by one day, times by one hour,
// and numbers by multiples of 1250.5, so row 2 gives 3751.5. Text repeats the label on every row.
QVariant sampleValue(SampleKind kind, const QString &label, int row)
{
    switch (kind) {
    case SampleKind::Date: return QDate(2024, 3, 15).addDays(row);
    case SampleKind::Time: return QTime(10, 30).addSecs(row * 3600);
    case SampleKind::Number: return 1250.5 * (row + 1);
    case SampleKind::Text: break;
    }
    return label;
}

// A readable sample text for a field: the object's name without its prefix.
QString sampleLabel(const ReportObject &o)
{
    QString n = o.name;
    // The prefix is dropped only when something is left after it: "fldTotal" gives "Total", but
    // "fld" stays "fld".
    if (n.size() > 3 && n.startsWith(QLatin1String("fld"), Qt::CaseInsensitive))
        n = n.mid(3);
    // An unnamed object falls back to its field.
    return n.isEmpty() ? o.field : n;
}

} // namespace

// Makes three rows for table 1 and one row for each other table. That is enough for the engine to
// lay out a preview page from the layout alone.
ReportData designerSampleData(const ReportLayout &layout)
{
    // Table 1 takes every column number and every plain field name; fields
    // written "table.field" go to tables 2 to 4 by that table's name.
    struct Column {
        QString name;
        SampleKind kind = SampleKind::Text;
        QString label;
        bool known = false;
    };
    QList<Column> columns;      // table 1, by position
    struct Other {
        QString table;
        QStringList fields;
        QList<SampleKind> kinds;
    };
    QList<Other> others;

    // A dot after at least one character splits the table from the field, so "rooms.rate" goes to
    // table "rooms" as field "rate", while ".rate" and "rate" stay in table 1. Table and field
    // names are matched ignoring case, and repeats are dropped.
    auto noteNamed = [&](const QString &field, SampleKind kind, const QString &label) {
        const QString f = field.trimmed();
        if (f.isEmpty())
            return;
        const qsizetype dot = f.indexOf(QLatin1Char('.'));
        if (dot > 0) {
            const QString table = f.left(dot);
            const QString name = f.mid(dot + 1);
            Other *t = nullptr;
            for (Other &o : others)
                if (o.table.compare(table, Qt::CaseInsensitive) == 0)
                    t = &o;
            if (!t) {
                // Table 1 counts towards MaxTables, so at most MaxTables - 1 named tables are
                // collected. Fields of any further table are not added.
                if (others.size() >= ReportData::MaxTables - 1)
                    return;
                others.append(Other{table, {}, {}});
                t = &others.last();
            }
            for (const QString &known : t->fields)
                if (known.compare(name, Qt::CaseInsensitive) == 0)
                    return;
            t->fields << name;
            t->kinds << kind;
            return;
        }
        // A plain name already listed in table 1 is not added again.
        for (const Column &c : columns)
            if (c.name.compare(f, Qt::CaseInsensitive) == 0)
                return;
        // The name is appended after the numbered columns, so its position is one past the highest
        // column number seen, or past any earlier names.
        columns.append(Column{f, kind, label, true});
    };
    // Grows table 1 with blank placeholders up to the column. For example, column 4 on an empty
    // list adds four entries and fills only the fourth. The first caller to claim a column sets
    // its kind and label; later callers keep them. Callers pass only columns above 0.
    auto noteColumn = [&](int column, SampleKind kind, const QString &label) {
        while (columns.size() < column)
            columns.append(Column{});
        // Numbered columns come first; named ones appended before keep their
        // own place after them.
        Column &c = columns[column - 1];
        if (!c.known) {
            c.kind = kind;
            c.label = label;
            c.known = true;
        }
    };

    // Numbered columns first, so their positions are not taken by names.
    for (const ReportSection &s : layout.sections)
        for (const ReportObject &o : s.objects)
            if (hasDataField(o.kind) && o.column > 0)
                noteColumn(o.column, sampleKindOf(o), sampleLabel(o));
    // Group columns get text samples. They are noted after the objects, so an object's kind wins
    // for a shared column.
    for (const ReportGroup &g : layout.groups)
        if (g.column > 0)
            noteColumn(g.column, SampleKind::Text, QStringLiteral("Group"));
    // Named fields come second: they append after every numbered position already reserved.
    for (const ReportSection &s : layout.sections)
        for (const ReportObject &o : s.objects)
            if (hasDataField(o.kind) && o.column <= 0)
                noteNamed(o.field, sampleKindOf(o), sampleLabel(o));
    for (const ReportGroup &g : layout.groups)
        if (g.column <= 0)
            noteNamed(g.field, SampleKind::Text, g.field);
    // Sorts add only named fields; a sort by column number adds nothing here.
    for (const ReportSort &s : layout.sorts)
        if (s.column <= 0)
            noteNamed(s.field, SampleKind::Text, s.field);

    QStringList names;
    // Placeholders without a name are called "ColumnN" by their 1-based position, so the third one
    // is "Column3".
    for (int i = 0; i < columns.size(); ++i)
        names << (columns[i].name.isEmpty() ? QStringLiteral("Column%1").arg(i + 1) : columns[i].name);
    ReportTable t1(QStringLiteral("Sample"), names);
    constexpr int Rows = 3;
    for (int r = 0; r < Rows; ++r) {
        QVariantList row;
        for (const Column &c : columns)
            row << sampleValue(c.kind, c.label.isEmpty() ? QStringLiteral("Text") : c.label, r);
        t1.addRow(row);
    }
    ReportData data;
    data.setTable(1, t1);
    // The other tables are numbered from 2 upward in the order their first field was met.
    int number = 2;
    for (const Other &o : others) {
        ReportTable t(o.table, o.fields);
        QVariantList row;
        for (int i = 0; i < o.fields.size(); ++i)
            row << sampleValue(o.kinds[i], o.fields[i], 0);
        t.addRow(row);
        data.setTable(number++, t);
    }
    return data;
}

// ---------------------------------------------------------------------------

DesignCanvas::DesignCanvas(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picCanvas"));
    setAutoFillBackground(true);
    QPalette p = palette();
    // The grey shows around the white section bands and the page.
    p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(p);
    // Gives the 400 × 300 default size before any layout is set.
    relayout();
}

void DesignCanvas::setReportLayout(ReportLayout *layout)
{
    // Only a pointer is kept; frmDesg owns the layout. The selection is cleared because indices
    // into an old layout could point at the wrong objects or past the end.
    m_layout = layout;
    m_section = m_object = -1;
    relayout();
}

// Only a pointer is kept; frmDesg owns the engine and clears it here before freeing it.
void DesignCanvas::setEngine(Report *engine) { m_engine = engine; }

void DesignCanvas::setPreview(bool on)
{
    m_preview = on;
    // Ends any drag, so a press begun in design mode cannot move an object while the preview is
    // shown.
    m_dragging = false;
    relayout();
}

void DesignCanvas::setSelection(int section, int object)
{
    // Only stores and repaints; the caller keeps the indices valid for the current layout.
    m_section = section;
    m_object = object;
    update();
}

int DesignCanvas::sectionTop(int section) const
{
    // Returns the top of the section's band, below its header strip. Each earlier section adds its
    // header plus its band height, and an index past the end stops adding at the last section.
    int y = Margin;
    if (!m_layout)
        return y;
    for (int i = 0; i < section && i < int(m_layout->sections.size()); ++i)
        y += HeaderHeight + px(m_layout->sections[i].height);
    return y + HeaderHeight;
}

QRect DesignCanvas::objectRect(int section, int object) const
{
    // Any index out of range gives an empty rectangle, which contains no point, so hit tests and
    // the selection outline skip it.
    if (!m_layout || section < 0 || section >= int(m_layout->sections.size()))
        return QRect();
    const ReportSection &s = m_layout->sections[section];
    if (object < 0 || object >= int(s.objects.size()))
        return QRect();
    const ReportObject &o = s.objects[object];
    // Lines drawn with no height still get a row of pixels to click on.
    return QRect(Margin + px(o.x), sectionTop(section) + px(o.y), qMax(3, px(o.width)), qMax(3, px(o.height)));
}

void DesignCanvas::relayout()
{
    // Preview sizes the canvas to the whole page. Design mode sizes it to the body width by the
    // sum of headers and band heights. With no layout it keeps the 400 × 300 default.
    QSize size(400, 300);
    if (m_layout) {
        if (m_preview) {
            const QSizeF page = m_layout->pageSizeTwips();
            size = QSize(px(qRound(page.width())) + 2 * Margin, px(qRound(page.height())) + 2 * Margin);
        } else {
            int h = Margin;
            for (const ReportSection &s : m_layout->sections)
                h += HeaderHeight + px(s.height);
            size = QSize(px(m_layout->bodyWidthTwips()) + 2 * Margin, h + Margin);
        }
    }
    // The size is set as both the minimum and the current size, so the canvas keeps it inside the
    // scroll area.
    setMinimumSize(size);
    resize(size);
    update();
}

void DesignCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_layout)
        return;
    if (m_preview) {
        const QSizeF page = m_layout->pageSizeTwips();
        const QRectF target(Margin, Margin, px(qRound(page.width())), px(qRound(page.height())));
        p.fillRect(target, Qt::white);
        // With no engine, or no pages yet, only the blank page and its border are drawn. Only the
        // first page, index 0, is ever shown.
        if (m_engine && m_engine->pageCount() > 0)
            m_engine->paintPage(p, 0, target);
        p.setPen(Qt::darkGray);
        p.drawRect(target);
        return;
    }
    const int width = px(m_layout->bodyWidthTwips());
    for (int i = 0; i < int(m_layout->sections.size()); ++i) {
        const ReportSection &s = m_layout->sections[i];
        const int top = sectionTop(i);
        const QRect header(Margin, top - HeaderHeight, width, HeaderHeight);
        // The header is highlighted only when the section itself is selected, not an object in it.
        p.fillRect(header, i == m_section && m_object < 0 ? QColor(0x99, 0xB4, 0xD1) : QColor(0xE0, 0xE0, 0xE0));
        p.setPen(Qt::black);
        p.setFont(font());
        p.drawText(header.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   s.name + QStringLiteral("  (") + sectionTypeText(s.type)
                       + (s.suppressed ? QStringLiteral(", suppressed)") : QStringLiteral(")")));
        const QRect band(Margin, top, width, px(s.height));
        // A suppressed section's band is greyed, but its objects are still drawn.
        p.fillRect(band, s.suppressed ? QColor(0xF0, 0xF0, 0xF0) : Qt::white);
        p.save();
        // Clipping to the band cuts off any part of an object placed beyond the section's height.
        p.setClipRect(band);
        for (int j = 0; j < int(s.objects.size()); ++j) {
            const ReportObject &o = s.objects[j];
            const QRect r = objectRect(i, j);
            if (o.kind == ReportObjectKind::Line) {
                p.setPen(QPen(Qt::black, qMax(1, px(o.lineWidth))));
                // The line runs from the top-left corner by width and height, so a height of 0
                // draws a horizontal line and a width of 0 a vertical one.
                p.drawLine(r.left(), r.top(), r.left() + px(o.width), r.top() + px(o.height));
            } else if (o.kind == ReportObjectKind::Box || o.kind == ReportObjectKind::Picture
                       || o.kind == ReportObjectKind::Chart) {
                p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
                p.drawRect(r.adjusted(0, 0, -1, -1));
                p.drawText(r, Qt::AlignCenter, o.name);
            } else {
                p.setPen(QPen(QColor(0xB0, 0xB0, 0xB0), 1, Qt::DotLine));
                p.drawRect(r.adjusted(0, 0, -1, -1));
                p.setFont(fontOf(o.font));
                // Suppressed objects draw their text in grey.
                p.setPen(o.suppressed ? Qt::gray : o.color);
                p.drawText(r, qtAlign(o.align) | Qt::AlignVCenter, designText(o));
            }
            // The outline is drawn after the object, so it lies on top.
            if (i == m_section && j == m_object) {
                p.setPen(QPen(Qt::blue, 2));
                p.setBrush(Qt::NoBrush);
                p.drawRect(r.adjusted(0, 0, -1, -1));
            }
        }
        // Undoes the clip so the next section's header can be drawn.
        p.restore();
    }
}

void DesignCanvas::mousePressEvent(QMouseEvent *event)
{
    if (!m_layout || m_preview || event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    for (int i = 0; i < int(m_layout->sections.size()); ++i) {
        const int top = sectionTop(i);
        // The hit area of a section covers its header and its band, so a click on the header also
        // selects the section.
        if (pos.y() < top - HeaderHeight || pos.y() >= top + px(m_layout->sections[i].height))
            continue;
        // The topmost (last drawn) object under the pointer.
        for (int j = int(m_layout->sections[i].objects.size()) - 1; j >= 0; --j) {
            if (objectRect(i, j).contains(pos)) {
                // clicked is emitted before the drag starts. frmDesg handles it with select, which
                // sets m_section and m_object through setSelection, and mouseMoveEvent then moves
                // that object.
                emit clicked(i, j);
                m_dragging = true;
                m_dragStart = pos;
                // The object's position at press time. Each move adds the total pointer offset to
                // it rather than summing small steps, so rounding does not drift.
                m_startX = m_layout->sections[i].objects[j].x;
                m_startY = m_layout->sections[i].objects[j].y;
                return;
            }
        }
        // A click on a section outside any object selects the section; a click outside every
        // section does nothing.
        emit clicked(i, -1);
        return;
    }
}

void DesignCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !m_layout || m_section < 0 || m_object < 0)
        return;
    // Relies on the selection set through setSelection still indexing this layout.
    ReportObject &o = m_layout->sections[m_section].objects[m_object];
    const QPoint d = event->position().toPoint() - m_dragStart;
    // Each pixel moved is 15 twips, and the result is clamped to 0..MaxTwips. Starting at x 1440,
    // a drag of 10 pixels to the left gives 1290, and a drag of 200 pixels to the left gives 0.
    const int x = qBound(0, m_startX + d.x() * 15, MaxTwips);
    const int y = qBound(0, m_startY + d.y() * 15, MaxTwips);
    // No signal is sent when clamping leaves the position unchanged, so the window is not marked
    // modified needlessly.
    if (x == o.x && y == o.y)
        return;
    o.x = x;
    o.y = y;
    update();
    emit moved();
}

// Any button release ends the drag.
void DesignCanvas::mouseReleaseEvent(QMouseEvent *) { m_dragging = false; }

// ---------------------------------------------------------------------------

frmDesg::frmDesg(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDesg"));
    setWindowTitle(QStringLiteral("Report"));
    // Builds the editor before the button bar is created.
    buildDesign();

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    // This is only the starting place; applyResize moves the bar to the bottom and stretches it
    // with the window.
    placeTwips(Frame1, 120, 0, 9000, 780);
    cmdOpen = new QPushButton(Frame1);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    cmdOpen->setToolTip(QStringLiteral("Print Preview"));
    cmdOpen->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    cmdOpen->setIconSize(QSize(24, 24));
    placeTwips(cmdOpen, 100, 90, 600, 600);
    cmdExit = new QPushButton(Frame1);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setToolTip(QStringLiteral("Close"));
    cmdExit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    cmdExit->setIconSize(QSize(24, 24));
    placeTwips(cmdExit, 8300, 90, 600, 600);
    connect(cmdOpen, &QPushButton::clicked, this, &frmDesg::cmdOpen_Click);
    // Closing goes through closeEvent, which asks whether to save the changes.
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);

    resize(twipsToPixels(12000), twipsToPixels(9000));
    // With no report open, nearly every control starts disabled.
    updateState();
}

// Detaches the canvas before the layout and engine are freed.
frmDesg::~frmDesg() { release(); }

void frmDesg::buildDesign()
{
    Design = new QWidget(this);
    Design->setObjectName(QStringLiteral("Design"));
    // Only the position is set here; applyResize sets the size from the window's size.
    placeTwips(Design, 120, 120);
    auto *outer = new QVBoxLayout(Design);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *bar = new QHBoxLayout;
    auto button = [&](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, Design);
        b->setObjectName(name);
        bar->addWidget(b);
        return b;
    };
    cmdSave = button(QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    cmdAddText = button(QStringLiteral("cmdAddText"), QStringLiteral("Add &Text"));
    cmdAddField = button(QStringLiteral("cmdAddField"), QStringLiteral("Add &Field"));
    cmdDelete = button(QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    // A checkable push button; its toggled signal drives setPreview.
    chkPreview = button(QStringLiteral("chkPreview"), QStringLiteral("&Preview"));
    chkPreview->setCheckable(true);
    lblFile = new QLabel(Design);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    bar->addWidget(lblFile, 1);
    outer->addLayout(bar);

    connect(cmdSave, &QPushButton::clicked, this, [this] { saveReport(); });
    connect(cmdAddText, &QPushButton::clicked, this, &frmDesg::addTextObject);
    connect(cmdAddField, &QPushButton::clicked, this, &frmDesg::addFieldObject);
    connect(cmdDelete, &QPushButton::clicked, this, &frmDesg::deleteObject);
    connect(chkPreview, &QPushButton::toggled, this, &frmDesg::setPreview);

    auto *split = new QSplitter(Design);
    tvwLayout = new QTreeWidget(split);
    tvwLayout->setObjectName(QStringLiteral("tvwLayout"));
    tvwLayout->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Kind")});
    tvwLayout->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(tvwLayout, &QTreeWidget::itemSelectionChanged, this, &frmDesg::onTreeSelection);

    auto *scroll = new QScrollArea(split);
    scroll->setObjectName(QStringLiteral("scrCanvas"));
    // Created without a parent; setWidget makes the scroll area its owner.
    m_canvas = new DesignCanvas;
    scroll->setWidget(m_canvas);
    // Canvas clicks go through select, which also updates the tree and the property panel.
    connect(m_canvas, &DesignCanvas::clicked, this, [this](int s, int o) { select(s, o); });
    connect(m_canvas, &DesignCanvas::moved, this, &frmDesg::onCanvasMoved);

    auto *panel = new QWidget(split);
    buildProperties(panel);
    // Only the canvas widens with the splitter; the tree and the property panel keep their size.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setStretchFactor(2, 0);
    outer->addWidget(split, 1);
}

void frmDesg::buildProperties(QWidget *panel)
{
    auto *v = new QVBoxLayout(panel);
    fraObject = new QWidget(panel);
    fraObject->setObjectName(QStringLiteral("fraObject"));
    auto *f = new QFormLayout(fraObject);
    auto spin = [&](const QString &name) {
        auto *s = new QSpinBox(fraObject);
        s->setObjectName(name);
        s->setRange(0, MaxTwips);
        // A step of 15 twips is one pixel in the design view.
        s->setSingleStep(15);
        s->setSuffix(QStringLiteral(" tw"));
        return s;
    };
    lblKind = new QLabel(fraObject);
    lblKind->setObjectName(QStringLiteral("lblKind"));
    txtName = new QLineEdit(fraObject);
    txtName->setObjectName(QStringLiteral("txtName"));
    // Code finds objects by name (the company name, the photo...): names stay.
    txtName->setReadOnly(true);
    txtText = new QLineEdit(fraObject);
    txtText->setObjectName(QStringLiteral("txtText"));
    txtField = new QLineEdit(fraObject);
    txtField->setObjectName(QStringLiteral("txtField"));
    txtColumn = new QSpinBox(fraObject);
    txtColumn->setObjectName(QStringLiteral("txtColumn"));
    txtColumn->setRange(0, 999);
    // Column 0 shows "(by name)", meaning the field name is used instead of a column number.
    txtColumn->setSpecialValueText(QStringLiteral("(by name)"));
    txtFormat = new QLineEdit(fraObject);
    txtFormat->setObjectName(QStringLiteral("txtFormat"));
    txtLeft = spin(QStringLiteral("txtLeft"));
    txtTop = spin(QStringLiteral("txtTop"));
    txtWidth = spin(QStringLiteral("txtWidth"));
    txtHeight = spin(QStringLiteral("txtHeight"));
    cboFont = new QComboBox(fraObject);
    cboFont->setObjectName(QStringLiteral("cboFont"));
    // Editable, so a family that is not installed can still be typed and stored.
    cboFont->setEditable(true);
    cboFont->addItems(QFontDatabase::families());
    txtFontSize = new QDoubleSpinBox(fraObject);
    txtFontSize->setObjectName(QStringLiteral("txtFontSize"));
    txtFontSize->setRange(1, 144);
    txtFontSize->setDecimals(1);
    chkBold = new QCheckBox(QStringLiteral("Bold"), fraObject);
    chkBold->setObjectName(QStringLiteral("chkBold"));
    chkItalic = new QCheckBox(QStringLiteral("Italic"), fraObject);
    chkItalic->setObjectName(QStringLiteral("chkItalic"));
    chkUnderline = new QCheckBox(QStringLiteral("Underline"), fraObject);
    chkUnderline->setObjectName(QStringLiteral("chkUnderline"));
    cboAlign = new QComboBox(fraObject);
    cboAlign->setObjectName(QStringLiteral("cboAlign"));
    cboAlign->addItems({QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")});
    chkSuppressed = new QCheckBox(QStringLiteral("Suppressed"), fraObject);
    chkSuppressed->setObjectName(QStringLiteral("chkSuppressed"));
    chkCanGrow = new QCheckBox(QStringLiteral("Can grow"), fraObject);
    chkCanGrow->setObjectName(QStringLiteral("chkCanGrow"));
    cboSummary = new QComboBox(fraObject);
    cboSummary->setObjectName(QStringLiteral("cboSummary"));
    // In the order of ReportTotalOp.
    cboSummary->addItems({QStringLiteral("Sum"), QStringLiteral("Count"), QStringLiteral("Average"),
                          QStringLiteral("Minimum"), QStringLiteral("Maximum"), QStringLiteral("Distinct count")});

    f->addRow(QStringLiteral("Kind"), lblKind);
    f->addRow(QStringLiteral("Name"), txtName);
    f->addRow(QStringLiteral("Text"), txtText);
    f->addRow(QStringLiteral("Field"), txtField);
    f->addRow(QStringLiteral("Column"), txtColumn);
    f->addRow(QStringLiteral("Format"), txtFormat);
    f->addRow(QStringLiteral("Left"), txtLeft);
    f->addRow(QStringLiteral("Top"), txtTop);
    f->addRow(QStringLiteral("Width"), txtWidth);
    f->addRow(QStringLiteral("Height"), txtHeight);
    f->addRow(QStringLiteral("Font"), cboFont);
    f->addRow(QStringLiteral("Size"), txtFontSize);
    auto *styles = new QHBoxLayout;
    styles->addWidget(chkBold);
    styles->addWidget(chkItalic);
    styles->addWidget(chkUnderline);
    f->addRow(QString(), styles);
    f->addRow(QStringLiteral("Alignment"), cboAlign);
    f->addRow(QString(), chkSuppressed);
    f->addRow(QString(), chkCanGrow);
    f->addRow(QStringLiteral("Summary"), cboSummary);
    v->addWidget(fraObject);

    fraSection = new QWidget(panel);
    fraSection->setObjectName(QStringLiteral("fraSection"));
    auto *fs = new QFormLayout(fraSection);
    txtSectionHeight = new QSpinBox(fraSection);
    txtSectionHeight->setObjectName(QStringLiteral("txtSectionHeight"));
    txtSectionHeight->setRange(0, MaxTwips);
    txtSectionHeight->setSingleStep(15);
    txtSectionHeight->setSuffix(QStringLiteral(" tw"));
    chkSectionSuppressed = new QCheckBox(QStringLiteral("Section suppressed"), fraSection);
    chkSectionSuppressed->setObjectName(QStringLiteral("chkSectionSuppressed"));
    fs->addRow(QStringLiteral("Section height"), txtSectionHeight);
    fs->addRow(QString(), chkSectionSuppressed);
    v->addWidget(fraSection);

    fraGroup = new QWidget(panel);
    fraGroup->setObjectName(QStringLiteral("fraGroup"));
    auto *fg = new QFormLayout(fraGroup);
    lblGroupField = new QLabel(fraGroup);
    lblGroupField->setObjectName(QStringLiteral("lblGroupField"));
    chkRepeatHeader = new QCheckBox(QStringLiteral("Repeat header on each page"), fraGroup);
    chkRepeatHeader->setObjectName(QStringLiteral("chkRepeatHeader"));
    chkKeepTogether = new QCheckBox(QStringLiteral("Keep group together"), fraGroup);
    chkKeepTogether->setObjectName(QStringLiteral("chkKeepTogether"));
    fg->addRow(QStringLiteral("Group on"), lblGroupField);
    fg->addRow(QString(), chkRepeatHeader);
    fg->addRow(QString(), chkKeepTogether);
    v->addWidget(fraGroup);
    v->addStretch(1);

    // Every edit goes straight into the layout.
    const auto store = [this] { storeProperties(); };
    for (QLineEdit *e : {txtText, txtField, txtFormat})
        connect(e, &QLineEdit::textEdited, this, store);
    for (QSpinBox *s : {txtColumn, txtLeft, txtTop, txtWidth, txtHeight, txtSectionHeight})
        connect(s, &QSpinBox::valueChanged, this, store);
    connect(txtFontSize, &QDoubleSpinBox::valueChanged, this, store);
    connect(cboFont, &QComboBox::currentTextChanged, this, store);
    connect(cboAlign, &QComboBox::currentIndexChanged, this, store);
    connect(cboSummary, &QComboBox::currentIndexChanged, this, store);
    for (QCheckBox *c : {chkBold, chkItalic, chkUnderline, chkSuppressed, chkCanGrow, chkSectionSuppressed,
                         chkRepeatHeader, chkKeepTogether})
        connect(c, &QCheckBox::toggled, this, store);
}

// ---------------------------------------------------------------------------
// Open, save, close

void frmDesg::cmdOpen_Click()
{
    // Without the dialog service there is no way to ask for a file.
    if (!app().dialogs)
        return;
    FileDialogRequest request;
    request.filter = QStringLiteral("*.rpt");
    request.initialFile = QStringLiteral("*.rpt");
    // The report files live beside the program.
    request.initialDir = app().programDir;
    const QString path = app().dialogs->openFile(request);
    // A cancelled dialog returns an empty path and changes nothing.
    if (path.isEmpty())
        return;
    openReport(path);
}

bool frmDesg::openReport(const QString &path)
{
    // Edits of the report shown now would be lost by replacing it.
    if (!settleChanges())
        return false;
    // The file is loaded into a separate layout, so a file that fails to load leaves the current
    // report, its path and its modified state as they were.
    auto layout = std::make_unique<ReportLayout>();
    QString error;
    if (!layout->loadFile(path, &error)) {
        ShowErrorBox(ErrorNo::ReportFile, QStringLiteral("  "), error);
        return false;
    }
    // One engine is kept for every report opened in this window.
    if (!m_engine)
        m_engine = std::make_unique<Report>();
    // The canvas is detached before the move assignment destroys the old layout.
    m_canvas->setReportLayout(nullptr);
    m_report = std::move(layout);
    m_path = path;
    m_modified = false;
    m_section = m_object = -1;
    m_canvas->setEngine(m_engine.get());
    m_canvas->setReportLayout(m_report.get());
    fillTree();
    // Selects the first section, or nothing when the layout has no sections.
    select(m_report->sections.empty() ? -1 : 0, -1);
    refreshCanvas();
    updateState();
    return true;
}

bool frmDesg::saveReport()
{
    if (!m_report)
        return false;
    // The file is written only when the loader every print goes through
    // reads the layout back; otherwise it keeps what it holds.
    QString error;
    ReportLayout readBack;
    if (!readBack.fromXml(m_report->toXml(), &error)) {
        ShowErrorBox(ErrorNo::ReportFile, QStringLiteral("  "),
                     QStringLiteral("The layout cannot be saved to \"%1\": %2")
                         .arg(QDir::toNativeSeparators(m_path), error));
        return false;
    }
    // On either failure m_modified stays set, so closing the window asks again.
    if (!m_report->saveFile(m_path, &error)) {
        ShowErrorBox(ErrorNo::ReportFile, QStringLiteral("  "), error);
        return false;
    }
    m_modified = false;
    updateState();
    return true;
}

void frmDesg::discardTyping()
{
    // The file keeps what it holds; the window forgets the edits.
    m_modified = false;
    updateState();
}

bool frmDesg::settleChanges()
{
    // True means the caller may go on. That is the case with no report, no edits, no dialog
    // service, No, or Yes followed by a successful save. Any other answer, or a failed save, gives
    // false.
    if (!m_report || !m_modified || !app().dialogs)
        return true;
    const int answer = app().dialogs->msgBox(
        QStringLiteral("Save the changes to \"%1\"?").arg(QFileInfo(m_path).fileName()),
        Msg::YesNoCancel | Msg::Question, QStringLiteral("Report"));
    if (answer == Msg::Yes)
        return saveReport();
    return answer == Msg::No;
}

void frmDesg::closeEvent(QCloseEvent *event)
{
    if (!settleChanges()) {
        // The window stays open with its edits.
        event->ignore();
        return;
    }
    release();
    event->accept();
}

void frmDesg::release()
{
    // The report first, then the engine.
    if (m_canvas) {
        m_canvas->setReportLayout(nullptr);
        m_canvas->setEngine(nullptr);
    }
    m_report.reset();
    m_engine.reset();
}

// ---------------------------------------------------------------------------
// Window geometry

void frmDesg::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The frame is maximized only on the first show; later shows leave its state alone.
    if (m_maximizeDone)
        return;
    m_maximizeDone = true;
    // The window opens maximized inside the main window's workspace; the
    // frame is maximized once the workspace has finished showing it.
    QTimer::singleShot(0, this, [this] {
        // Does nothing when the window is not inside an MDI sub-window.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->showMaximized();
    });
}

void frmDesg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyResize();
}

void frmDesg::applyResize()
{
    // Works in twips, at 15 per pixel. The design area keeps 1400 twips off the height and 300 off
    // the width, so an 800 × 600 pixel window (12000 × 9000 twips) gives 11700 × 7600 twips. When
    // the window is below those margins, that dimension of the design area stays as it was. The
    // button bar sits 300 twips above the bottom edge and spans the width less 300, and the exit
    // button stays 100 twips in from the bar's right end.
    const int h = height() * 15;
    const int w = width() * 15;
    if (h > 1400)
        Design->resize(Design->width(), twipsToPixels(h - 1400));
    if (w > 300)
        Design->resize(twipsToPixels(w - 300), Design->height());
    const int barHeight = Frame1->height() * 15;
    Frame1->setGeometry(Frame1->x(), twipsToPixels(h - barHeight - 300), twipsToPixels(qMax(0, w - 300)),
                        Frame1->height());
    cmdExit->move(twipsToPixels(Frame1->width() * 15 - cmdExit->width() * 15 - 100), cmdExit->y());
}

// ---------------------------------------------------------------------------
// Tree and selection

void frmDesg::fillTree()
{
    // m_loading keeps onTreeSelection from reacting to clear() and to the new items.
    m_loading = true;
    tvwLayout->clear();
    if (m_report) {
        for (int i = 0; i < int(m_report->sections.size()); ++i) {
            const ReportSection &s = m_report->sections[i];
            auto *top = new QTreeWidgetItem(tvwLayout, {s.name, sectionTypeText(s.type)});
            // Each row stores its section index in UserRole and its object index in UserRole+1,
            // with -1 for a section row. Group rows also store their group index in UserRole+2,
            // which onTreeSelection checks first.
            top->setData(0, Qt::UserRole, i);
            top->setData(0, Qt::UserRole + 1, -1);
            for (int j = 0; j < int(s.objects.size()); ++j) {
                const ReportObject &o = s.objects[j];
                auto *item = new QTreeWidgetItem(top, {o.name, objectKindText(o.kind)});
                item->setData(0, Qt::UserRole, i);
                item->setData(0, Qt::UserRole + 1, j);
            }
        }
        // Group rows come after every section row, so a group's row is at sections.size() plus the
        // group index, as selectGroup expects.
        for (int g = 0; g < int(m_report->groups.size()); ++g) {
            auto *item = new QTreeWidgetItem(tvwLayout, {QStringLiteral("Group %1").arg(g + 1),
                                                         QStringLiteral("Group: ")
                                                             + groupFieldText(m_report->groups.at(g))});
            item->setData(0, Qt::UserRole, -1);
            item->setData(0, Qt::UserRole + 1, -1);
            item->setData(0, Qt::UserRole + 2, g);
        }
        tvwLayout->expandAll();
    }
    m_loading = false;
}

void frmDesg::select(int section, int object)
{
    // Bad indices become "nothing" rather than being refused. A bad section clears both indices,
    // and a bad object falls back to its section.
    if (!m_report || section < 0 || section >= int(m_report->sections.size())) {
        section = object = -1;
    } else if (object >= int(m_report->sections[section].objects.size())) {
        object = -1;
    }
    m_section = section;
    m_object = object;
    // Selecting a section or an object always ends a group selection, because storeProperties
    // writes to the group first when one is selected.
    m_group = -1;
    // Stops setCurrentItem from re-entering here through onTreeSelection.
    m_loading = true;
    QTreeWidgetItem *item = nullptr;
    if (section >= 0) {
        // Top-level row i is section i, because fillTree adds the sections first and in order.
        item = tvwLayout->topLevelItem(section);
        if (item && object >= 0)
            item = item->child(object);
    }
    tvwLayout->setCurrentItem(item);
    if (item)
        tvwLayout->scrollToItem(item);
    m_loading = false;
    m_canvas->setSelection(m_section, m_object);
    loadProperties();
    updateState();
}

void frmDesg::onTreeSelection()
{
    if (m_loading)
        return;
    QTreeWidgetItem *item = tvwLayout->currentItem();
    if (!item)
        return;
    const QVariant group = item->data(0, Qt::UserRole + 2);
    if (group.isValid()) {
        // The stored group index is 0-based, while selectGroup takes a 1-based level.
        selectGroup(group.toInt() + 1);
        return;
    }
    select(item->data(0, Qt::UserRole).toInt(), item->data(0, Qt::UserRole + 1).toInt());
}

bool frmDesg::selectGroup(int level)
{
    // The level is 1-based, so level 1 is groups[0]. An out-of-range level returns false and
    // leaves the selection as it was.
    if (!m_report || level < 1 || level > int(m_report->groups.size()))
        return false;
    m_section = m_object = -1;
    m_group = level - 1;
    m_loading = true;
    QTreeWidgetItem *item = tvwLayout->topLevelItem(int(m_report->sections.size()) + m_group);
    tvwLayout->setCurrentItem(item);
    if (item)
        tvwLayout->scrollToItem(item);
    m_loading = false;
    // The canvas shows no selection while a group is selected.
    m_canvas->setSelection(-1, -1);
    loadProperties();
    updateState();
    return true;
}

ReportGroup *frmDesg::currentGroup()
{
    // Null unless a group is selected and its index is still valid.
    if (!m_report || m_group < 0 || m_group >= int(m_report->groups.size()))
        return nullptr;
    return &m_report->groups[m_group];
}

bool frmDesg::selectObject(const QString &name)
{
    if (!m_report)
        return false;
    // The first object with a matching name, in section order, wins; case is ignored.
    for (int i = 0; i < int(m_report->sections.size()); ++i)
        for (int j = 0; j < int(m_report->sections[i].objects.size()); ++j)
            if (m_report->sections[i].objects[j].name.compare(name, Qt::CaseInsensitive) == 0) {
                select(i, j);
                return true;
            }
    return false;
}

bool frmDesg::selectSection(const QString &name)
{
    if (!m_report)
        return false;
    // The first section with a matching name wins; case is ignored.
    for (int i = 0; i < int(m_report->sections.size()); ++i)
        if (m_report->sections[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            select(i, -1);
            return true;
        }
    return false;
}

ReportSection *frmDesg::currentSection()
{
    if (!m_report || m_section < 0 || m_section >= int(m_report->sections.size()))
        return nullptr;
    return &m_report->sections[m_section];
}

ReportObject *frmDesg::currentObject()
{
    ReportSection *s = currentSection();
    if (!s || m_object < 0 || m_object >= int(s->objects.size()))
        return nullptr;
    return &s->objects[m_object];
}

// ---------------------------------------------------------------------------
// Property editor

void frmDesg::loadProperties()
{
    // m_loading makes storeProperties ignore the signals fired while the widgets are filled.
    m_loading = true;
    const ReportObject *o = currentObject();
    const ReportSection *s = currentSection();
    // Each panel is disabled when there is nothing of its kind selected.
    fraObject->setEnabled(o != nullptr);
    fraSection->setEnabled(s != nullptr);
    const ReportGroup *g = currentGroup();
    fraGroup->setEnabled(g != nullptr);
    lblGroupField->setText(g ? groupFieldText(*g) : QString());
    chkRepeatHeader->setChecked(g && g->repeatHeader);
    chkKeepTogether->setChecked(g && g->keepTogether);
    if (o) {
        const bool textual = hasTextFont(o->kind);
        lblKind->setText(objectKindText(o->kind));
        txtName->setText(o->name);
        txtText->setText(o->text);
        txtText->setEnabled(o->kind == ReportObjectKind::Text);
        txtField->setText(o->field);
        txtField->setEnabled(hasDataField(o->kind));
        txtColumn->setValue(o->column);
        txtColumn->setEnabled(hasDataField(o->kind));
        txtFormat->setText(o->format);
        // A format applies to Field, Total and Special, but not to plain Text.
        txtFormat->setEnabled(textual && o->kind != ReportObjectKind::Text);
        txtLeft->setValue(o->x);
        txtTop->setValue(o->y);
        txtWidth->setValue(o->width);
        txtHeight->setValue(o->height);
        cboFont->setCurrentText(o->font.family);
        txtFontSize->setValue(o->font.pointSize);
        chkBold->setChecked(o->font.bold);
        chkItalic->setChecked(o->font.italic);
        chkUnderline->setChecked(o->font.underline);
        // The combo index is taken as the ReportAlign value, in the order Left, Center, Right;
        // storeProperties converts it back the same way.
        cboAlign->setCurrentIndex(int(o->align));
        for (QWidget *wdg : std::initializer_list<QWidget *>{cboFont, txtFontSize, chkBold, chkItalic,
                                                             chkUnderline, cboAlign})
            wdg->setEnabled(textual);
        chkSuppressed->setChecked(o->suppressed);
        chkCanGrow->setChecked(o->canGrow);
        chkCanGrow->setEnabled(canGrowKind(o->kind));
        cboSummary->setCurrentIndex(int(o->op));
        cboSummary->setEnabled(o->kind == ReportObjectKind::Total);
    } else {
        // With no object, only the text boxes are cleared; the numbers and check boxes keep their
        // last values in the disabled panel.
        lblKind->clear();
        for (QLineEdit *e : {txtName, txtText, txtField, txtFormat})
            e->clear();
    }
    // Filled for an object's section too, because storeProperties writes these fields back
    // whenever a section is current.
    if (s) {
        txtSectionHeight->setValue(s->height);
        chkSectionSuppressed->setChecked(s->suppressed);
    }
    m_loading = false;
}

void frmDesg::storeProperties()
{
    if (m_loading)
        return;
    // When a group is selected, all edits go to it and nothing else is written.
    if (ReportGroup *g = currentGroup()) {
        g->repeatHeader = chkRepeatHeader->isChecked();
        g->keepTogether = chkKeepTogether->isChecked();
        markModified();
        return;
    }
    ReportSection *s = currentSection();
    if (!s)
        return;
    if (ReportObject *o = currentObject()) {
        if (o->kind == ReportObjectKind::Text)
            o->text = txtText->text();
        if (hasDataField(o->kind)) {
            o->field = txtField->text().trimmed();
            o->column = txtColumn->value();
        }
        if (hasTextFont(o->kind)) {
            if (o->kind != ReportObjectKind::Text)
                o->format = txtFormat->text();
            const QString family = cboFont->currentText().trimmed();
            // An empty font box keeps the previous family.
            if (!family.isEmpty())
                o->font.family = family;
            o->font.pointSize = txtFontSize->value();
            o->font.bold = chkBold->isChecked();
            o->font.italic = chkItalic->isChecked();
            o->font.underline = chkUnderline->isChecked();
            // An index outside 0..2, such as -1 for no selection, is clamped.
            o->align = ReportAlign(qBound(0, cboAlign->currentIndex(), 2));
        }
        o->x = txtLeft->value();
        o->y = txtTop->value();
        o->width = txtWidth->value();
        o->height = txtHeight->value();
        o->suppressed = chkSuppressed->isChecked();
        if (canGrowKind(o->kind))
            o->canGrow = chkCanGrow->isChecked();
        if (o->kind == ReportObjectKind::Total)
            o->op = ReportTotalOp(qBound(0, cboSummary->currentIndex(), int(ReportTotalOp::DistinctCount)));
    }
    // Runs for object edits too, and stores the section panel's values, which loadProperties
    // filled from the same section.
    s->height = txtSectionHeight->value();
    s->suppressed = chkSectionSuppressed->isChecked();
    markModified();
}

void frmDesg::onCanvasMoved()
{
    if (const ReportObject *o = currentObject()) {
        // Only Left and Top are updated. m_loading keeps their valueChanged signals from storing
        // the whole panel back.
        m_loading = true;
        txtLeft->setValue(o->x);
        txtTop->setValue(o->y);
        m_loading = false;
    }
    markModified();
}

void frmDesg::markModified()
{
    // Every edit lays the canvas out again and repaints it, and in preview the page is drawn
    // again.
    m_modified = true;
    if (m_canvas)
        m_canvas->relayout();
    refreshCanvas();
    updateState();
}

void frmDesg::refreshCanvas()
{
    // The layout and fresh sample data are handed to the engine only in preview. Design-mode edits
    // reach the engine when preview is switched on.
    if (m_engine && m_report && m_canvas->isPreview()) {
        m_engine->setLayout(*m_report);
        m_engine->setData(designerSampleData(*m_report));
    }
    m_canvas->relayout();
}

void frmDesg::setPreview(bool on)
{
    // When called directly, this only sets the button; the button's toggled signal calls back with
    // the same value, and the work is then done once.
    if (chkPreview->isChecked() != on) {
        chkPreview->setChecked(on);   // comes back here through toggled
        return;
    }
    m_canvas->setPreview(on);
    refreshCanvas();
    updateState();
}

bool frmDesg::isPreview() const { return m_canvas->isPreview(); }

void frmDesg::updateState()
{
    const bool open = m_report != nullptr;
    const bool preview = m_canvas && m_canvas->isPreview();
    cmdSave->setEnabled(open);
    chkPreview->setEnabled(open);
    // Adding needs a section to hold the object. Adding and deleting are off while the preview is
    // shown.
    cmdAddText->setEnabled(open && !preview && !m_report->sections.empty());
    cmdAddField->setEnabled(open && !preview && !m_report->sections.empty());
    cmdDelete->setEnabled(open && !preview && m_object >= 0);
    tvwLayout->setEnabled(open);
    // A trailing " *" marks unsaved edits.
    lblFile->setText(open ? QDir::toNativeSeparators(m_path) + (m_modified ? QStringLiteral(" *") : QString())
                          : QString());
}

// ---------------------------------------------------------------------------
// Adding and removing objects

QString frmDesg::uniqueObjectName(const QString &stem) const
{
    // Objects are found by name across the whole layout, ignoring case.
    for (int n = 1;; ++n) {
        // Counting starts at 1, so with "txtText1" and "txtText2" taken the result is "txtText3".
        const QString name = stem + QString::number(n);
        if (!m_report->object(name))
            return name;
    }
}

void frmDesg::addObject(ReportObjectKind kind)
{
    if (!m_report || m_report->sections.empty())
        return;
    // With nothing selected, the object goes to the first section.
    const int section = m_section >= 0 ? m_section : 0;
    ReportObject o;
    o.kind = kind;
    // The default size is 1440 × 260 twips, which is 96 × 17 pixels in the design view.
    o.width = 1440;
    o.height = 260;
    o.font.pointSize = 9;
    if (kind == ReportObjectKind::Text) {
        o.name = uniqueObjectName(QStringLiteral("txtText"));
        o.text = QStringLiteral("Text");
    } else {
        o.name = uniqueObjectName(QStringLiteral("fldField"));
        // A new field prints column 1 until it is edited.
        o.column = 1;
    }
    // Near the selected object, else at the section's top left.
    if (const ReportObject *near = currentObject()) {
        o.x = near->x;
        o.y = near->y + near->height;
    }
    ReportSection &s = m_report->sections[section];
    s.objects.push_back(o);
    // The tree is rebuilt before select, so the new object's row exists when it is selected.
    fillTree();
    select(section, int(s.objects.size()) - 1);
    markModified();
}

void frmDesg::addTextObject() { addObject(ReportObjectKind::Text); }
void frmDesg::addFieldObject() { addObject(ReportObjectKind::Field); }

void frmDesg::deleteObject()
{
    ReportSection *s = currentSection();
    if (!s || !currentObject())
        return;
    // Nothing is removed unless the user answers Yes.
    if (ConfirmDelete() != Msg::Yes)
        return;
    const int section = m_section;
    s->objects.erase(s->objects.begin() + m_object);
    // Later objects shift down by one index, so the object index is cleared before the tree is
    // rebuilt and the section is selected.
    m_object = -1;
    fillTree();
    select(section, -1);
    markModified();
}
