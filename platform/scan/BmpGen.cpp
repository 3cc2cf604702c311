/*
 * Builds a one-bit BMP file in memory whose pixel rows are all zero bits, so every pixel takes
 * palette entry 0, the requested colour. The size arithmetic runs in 64 bits. Each intermediate
 * value is checked against the 32-bit range of the header fields before the zero-filled array is
 * allocated and its header and palette are written at fixed offsets.
 */
#include "scan/BmpGen.h"

#include <QtEndian>
#include <limits>

namespace {

void put16(QByteArray &b, int at, quint16 v) { qToLittleEndian(v, b.data() + at); }
void put32(QByteArray &b, int at, qint32 v) { qToLittleEndian(v, b.data() + at); }

bool fits32(qint64 v)
{
    return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
}

}  // namespace

QByteArray BmpGen::MakeMono(qint32 colour, qint32 width, qint32 height, ScanError *error)
{
    constexpr int headerSize = 62;
    auto refuse = [error](int number, const QString &text) {
        if (error)
            *error = {number, text};
        return QByteArray();
    };
    if (width < 0 || height < 0)
        return refuse(ScanError::InvalidArgument,
                      QStringLiteral("Invalid picture size %1 x %2.").arg(width).arg(height));
    // Each step is a 32-bit value, as the file's fields are.
    const qint64 widthPlus = qint64(width) + 31;
    // Rows are padded to whole 32-bit words: a width of 100 gives (131 / 32) * 4 = 16 bytes, so a
    // height of 10 makes 160 pixel bytes and a 222-byte file.
    const qint64 rowSize = (widthPlus / 32) * 4;
    const qint64 imageSize = rowSize * height;
    const qint64 fileSize = imageSize + headerSize;
    if (!fits32(widthPlus) || !fits32(rowSize) || !fits32(imageSize) || !fits32(fileSize))
        return refuse(ScanError::Overflow, QStringLiteral("Overflow"));

    QByteArray bmp(qsizetype(fileSize), '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(bmp, 2, qint32(fileSize));
    put16(bmp, 6, 0);
    put16(bmp, 8, 0);
    put32(bmp, 10, headerSize);
    put32(bmp, 14, 40);
    put32(bmp, 18, width);
    put32(bmp, 22, height);   // positive: rows bottom-up
    put16(bmp, 26, 1);
    put16(bmp, 28, 1);
    put32(bmp, 30, 0);
    put32(bmp, 34, qint32(imageSize));
    put32(bmp, 38, 3780);
    put32(bmp, 42, 3780);
    // Two palette entries; entry 1 at offsets 58 to 61 stays zero, which is black.
    put32(bmp, 46, 2);
    put32(bmp, 50, 0);
    // Palette entry 0: the colour as blue, green, red, 0; entry 1 black.
    bmp[54] = char((colour >> 16) & 0xFF);
    bmp[55] = char((colour >> 8) & 0xFF);
    bmp[56] = char(colour & 0xFF);
    bmp[57] = 0;
    return bmp;
}
