#include "designer/DesignCanvas.h"

#include "designer/DesignerKinds.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

using DesignerKinds::MaxTwips;
using DesignerKinds::sectionTypeText;

namespace {

// Pixels of the design view per twip (1 pixel = 15 twips).
constexpr double PixelsPerTwip = 1.0 / 15.0;

int px(int twips) { return int(std::lround(twips * PixelsPerTwip)); }

// What an object shows in the design view: its text, or the field it prints.
QString designText(const ReportObject &o)
{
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
    font.setPointSizeF(f.pointSize > 0 ? f.pointSize : 10);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    return font;
}

Qt::Alignment qtAlign(ReportAlign a)
{
    switch (a) {
    case ReportAlign::Center: return Qt::AlignHCenter;
    case ReportAlign::Right: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

} // namespace

DesignCanvas::DesignCanvas(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picCanvas"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(p);
    relayout();
}

void DesignCanvas::setReportLayout(ReportLayout *layout)
{
    m_layout = layout;
    m_section = m_object = -1;
    relayout();
}

void DesignCanvas::setEngine(Report *engine) { m_engine = engine; }

void DesignCanvas::setPreview(bool on)
{
    m_preview = on;
    m_dragging = false;
    relayout();
}

void DesignCanvas::setSelection(int section, int object)
{
    m_section = section;
    m_object = object;
    update();
}

int DesignCanvas::sectionTop(int section) const
{
    int y = Margin;
    if (!m_layout)
        return y;
    for (int i = 0; i < section && i < int(m_layout->sections.size()); ++i)
        y += HeaderHeight + px(m_layout->sections[i].height);
    return y + HeaderHeight;
}

QRect DesignCanvas::objectRect(int section, int object) const
{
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
        p.fillRect(header, i == m_section && m_object < 0 ? QColor(0x99, 0xB4, 0xD1) : QColor(0xE0, 0xE0, 0xE0));
        p.setPen(Qt::black);
        p.setFont(font());
        p.drawText(header.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   s.name + QStringLiteral("  (") + sectionTypeText(s.type)
                       + (s.suppressed ? QStringLiteral(", suppressed)") : QStringLiteral(")")));
        const QRect band(Margin, top, width, px(s.height));
        p.fillRect(band, s.suppressed ? QColor(0xF0, 0xF0, 0xF0) : Qt::white);
        p.save();
        p.setClipRect(band);
        for (int j = 0; j < int(s.objects.size()); ++j) {
            const ReportObject &o = s.objects[j];
            const QRect r = objectRect(i, j);
            if (o.kind == ReportObjectKind::Line) {
                p.setPen(QPen(Qt::black, qMax(1, px(o.lineWidth))));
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
                p.setPen(o.suppressed ? Qt::gray : o.color);
                p.drawText(r, qtAlign(o.align) | Qt::AlignVCenter, designText(o));
            }
            if (i == m_section && j == m_object) {
                p.setPen(QPen(Qt::blue, 2));
                p.setBrush(Qt::NoBrush);
                p.drawRect(r.adjusted(0, 0, -1, -1));
            }
        }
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
        if (pos.y() < top - HeaderHeight || pos.y() >= top + px(m_layout->sections[i].height))
            continue;
        // The topmost (last drawn) object under the pointer.
        for (int j = int(m_layout->sections[i].objects.size()) - 1; j >= 0; --j) {
            if (objectRect(i, j).contains(pos)) {
                emit clicked(i, j);
                m_dragging = true;
                m_dragStart = pos;
                m_startX = m_layout->sections[i].objects[j].x;
                m_startY = m_layout->sections[i].objects[j].y;
                return;
            }
        }
        emit clicked(i, -1);
        return;
    }
}

void DesignCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !m_layout || m_section < 0 || m_object < 0)
        return;
    ReportObject &o = m_layout->sections[m_section].objects[m_object];
    const QPoint d = event->position().toPoint() - m_dragStart;
    const int x = qBound(0, m_startX + d.x() * 15, MaxTwips);
    const int y = qBound(0, m_startY + d.y() * 15, MaxTwips);
    if (x == o.x && y == o.y)
        return;
    o.x = x;
    o.y = y;
    update();
    emit moved();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent *) { m_dragging = false; }
