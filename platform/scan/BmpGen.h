#pragma once
// A one-bit Windows bitmap file (BMP, 40-byte information header) of one
// colour: the canvas the scans are stamped on.

#include "scan/ScanError.h"

#include <QByteArray>

class BmpGen {
public:
    // The complete file of a width x height picture whose every pixel is
    // `colour` (red in the lowest byte, then green, then blue): 62 header
    // bytes, then ((width + 31) / 32) * 4 * height zero bytes of pixel rows.
    // A size that overflows 32 bits, or a negative width or height, gives an
    // empty array and *error says why.
    static QByteArray MakeMono(qint32 colour, qint32 width, qint32 height, ScanError *error = nullptr);
};
