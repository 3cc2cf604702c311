#pragma once
// Window and control placement in twips (1440 to the inch: 15 twips = 1
// pixel at 96 dpi, 12 at 120 dpi, so controls grow with the fonts), the
// font helper and the conversion of colour values written in
// blue-green-red order (255 red, 65280 green, 16711680 blue).

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

int twipsToPixels(int twips);
// The other way: a size in pixels as twips.
int pixelsToTwips(int pixels);

// Moves a widget to left/top and, when given (not negative), sizes it, all
// in twips.
void placeTwips(QWidget *widget, int left, int top, int width = -1, int height = -1);

// A font by family and point size (fractions kept: 14.25, 20.25).
QFont makeFont(const QString &family, double pointSize, bool bold = false);

// Blue-green-red colour values. Values with the high bit set (0x80000000 |
// index) name the desktop's own colours (button face, window text...); they
// give the matching colour of the application's palette.
QColor colorFromBgr(qint64 bgr);
qint64 bgrFromColor(const QColor &color);
// The hexadecimal text form "&H00E0E0E0&" (also without the trailing "&");
// an invalid QColor when the text is not of that form.
QColor colorFromVbHex(const QString &text);
