/*
 * Converts twips to pixels and back at the dots per inch fonts are sized at, and places widgets by
 * twips. It also turns colour values that have red in the low byte into QColor and back. A value
 * with its high bit set names a desktop colour by its low byte, which is read from the application
 * palette. colorFromVbHex parses an "&H" hex text into such a value.
 */
#include "ui/Twips.h"

#include <QApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace {

// The dots per inch fonts are sized at: 96 unless the desktop sets its
// fonts larger (Qt's own scaling leaves this at 96 and scales everything).
double fontDpi()
{
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    // With no GUI application, and so no screen, 96 is used.
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

} // namespace

int twipsToPixels(int twips)
{
    // 1440 twips make an inch, so at 96 dpi 1440 twips give 96 pixels and 15 twips give 1 pixel.
    return int(std::lround(twips * fontDpi() / 1440.0));
}

int pixelsToTwips(int pixels)
{
    // At 96 dpi 10 pixels give 150 twips; at 120 dpi the same 10 pixels give 120 twips.
    return int(std::lround(pixels * 1440.0 / fontDpi()));
}

void placeTwips(QWidget *widget, int left, int top, int width, int height)
{
    if (!widget)
        return;
    widget->move(twipsToPixels(left), twipsToPixels(top));
    // A negative width or height keeps that side's current size; with both negative the widget is
    // only moved.
    if (width >= 0 || height >= 0) {
        const QSize now = widget->size();
        widget->resize(width >= 0 ? twipsToPixels(width) : now.width(),
                       height >= 0 ? twipsToPixels(height) : now.height());
    }
}

QFont makeFont(const QString &family, double pointSize, bool bold)
{
    QFont font(family);
    // A size of zero or less keeps the font's default point size.
    if (pointSize > 0)
        font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

namespace {

// The desktop colours by their index (the low byte of a system colour value).
QColor systemColor(int index)
{
    const QPalette pal = QApplication::palette();
    switch (index) {
    case 0x05: return pal.color(QPalette::Base);          // window background
    case 0x08: return pal.color(QPalette::Text);          // window text
    case 0x0D: return pal.color(QPalette::Highlight);
    case 0x0E: return pal.color(QPalette::HighlightedText);
    case 0x0F: return pal.color(QPalette::Button);        // button face
    case 0x10: return pal.color(QPalette::Dark);          // button shadow
    case 0x11: return pal.color(QPalette::Disabled, QPalette::Text);
    case 0x12: return pal.color(QPalette::ButtonText);
    case 0x14: return pal.color(QPalette::Light);         // button highlight
    case 0x18: return pal.color(QPalette::ToolTipBase);
    case 0x17: return pal.color(QPalette::ToolTipText);
    default:   return pal.color(QPalette::Window);
    }
}

} // namespace

QColor colorFromBgr(qint64 bgr)
{
    // Anything outside 32 bits gives an invalid QColor.
    if (bgr < 0 || bgr > 0xFFFFFFFFLL)
        return QColor();
    // Only the low byte picks the palette colour; the other bits are ignored.
    if (bgr & 0x80000000LL)
        return systemColor(int(bgr & 0xFF));
    // Red is the low byte and blue the third, so 0x0000FF is pure red and 0xFF0000 pure blue.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

qint64 bgrFromColor(const QColor &color)
{
    const QColor c = color.toRgb();
    // Alpha is dropped, and a palette colour comes back as its plain RGB value, never as a flagged
    // index.
    return qint64(c.red()) | (qint64(c.green()) << 8) | (qint64(c.blue()) << 16);
}

QColor colorFromVbHex(const QString &text)
{
    QString t = text.trimmed();
    // The prefix may be in either case, and one trailing "&" is dropped, so "&HFF&" gives 0xFF,
    // pure red.
    if (!t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive))
        return QColor();
    t = t.mid(2);
    if (t.endsWith(QLatin1Char('&')))
        t.chop(1);
    // At most 8 hex digits, which keeps the value within the 32 bits colorFromBgr takes.
    if (t.isEmpty() || t.size() > 8)
        return QColor();
    bool ok = false;
    const qint64 value = t.toLongLong(&ok, 16);
    return ok ? colorFromBgr(value) : QColor();
}
