// The one-colour canvas bitmap: header fields, row padding and size limits.

#include "scan/BmpGen.h"

#include <QImage>
#include <QtEndian>
#include <QtTest>

namespace {

quint32 u32(const QByteArray &b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
qint32 i32(const QByteArray &b, int at) { return qFromLittleEndian<qint32>(b.constData() + at); }
quint16 u16(const QByteArray &b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

}  // namespace

class tst_BmpGen : public QObject {
    Q_OBJECT
private slots:
    void whitePixel();
    void sizes_data();
    void sizes();
    void colourGoesToPaletteAsBlueGreenRed();
    void refusedSizes_data();
    void refusedSizes();
};

// The smallest picture, byte for byte: 62 header bytes and one padded row.
void tst_BmpGen::whitePixel()
{
    const QByteArray b = BmpGen::MakeMono(0xFFFFFF, 1, 1);
    const QByteArray expected = QByteArray::fromHex(
        "424d"        // "BM"
        "42000000"    // file size 66
        "0000" "0000" // reserved
        "3e000000"    // pixel data at 62
        "28000000"    // information header 40
        "01000000"    // width 1
        "01000000"    // height 1
        "0100"        // planes
        "0100"        // one bit per pixel
        "00000000"    // no compression
        "04000000"    // image size 4
        "c40e0000"    // 3780 pixels per metre
        "c40e0000"
        "02000000"    // two colours
        "00000000"    // important colours
        "ffffff00"    // palette 0: white
        "00000000"    // palette 1: black
        "00000000");  // the row
    QCOMPARE(b.size(), 66);
    QCOMPARE(b.toHex(), expected.toHex());
}

// Rows are padded to whole 32-bit words: 31, 32 and 33 pixels wide.
void tst_BmpGen::sizes_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("rowBytes");
    QTest::addColumn<int>("fileSize");
    QTest::newRow("31 wide") << 31 << 3 << 4 << 62 + 12;
    QTest::newRow("32 wide") << 32 << 3 << 4 << 62 + 12;
    QTest::newRow("33 wide") << 33 << 3 << 8 << 62 + 24;
    QTest::newRow("64 x 10") << 64 << 10 << 8 << 62 + 80;
    QTest::newRow("no rows") << 40 << 0 << 8 << 62;
    QTest::newRow("no columns") << 0 << 5 << 0 << 62;
}

void tst_BmpGen::sizes()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, rowBytes);
    QFETCH(int, fileSize);
    ScanError error;
    const QByteArray b = BmpGen::MakeMono(0xFFFFFF, width, height, &error);
    QVERIFY(!error.isError());
    QCOMPARE(b.size(), fileSize);
    QCOMPARE(u32(b, 2), quint32(fileSize));
    QCOMPARE(i32(b, 18), width);
    QCOMPARE(i32(b, 22), height);
    QCOMPARE(u32(b, 34), quint32(rowBytes * height));
    QCOMPARE(u16(b, 28), quint16(1));
    // Every pixel byte is 0: palette entry 0 everywhere.
    QCOMPARE(b.mid(62), QByteArray(rowBytes * height, '\0'));
    if (width > 0 && height > 0) {
        const QImage image = QImage::fromData(b, "BMP");
        QCOMPARE(image.size(), QSize(width, height));
        QCOMPARE(image.pixel(width - 1, height - 1), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 255));
    }
}

// Red is the lowest byte of the colour; the palette stores blue first.
void tst_BmpGen::colourGoesToPaletteAsBlueGreenRed()
{
    const QByteArray b = BmpGen::MakeMono(0x336699, 8, 2);   // red 0x99, green 0x66, blue 0x33
    QCOMPARE(b.mid(54, 8).toHex(), QByteArray("3366990000000000"));
    const QImage image = QImage::fromData(b, "BMP");
    QCOMPARE(image.pixel(3, 1), qRgb(0x99, 0x66, 0x33));
}

void tst_BmpGen::refusedSizes_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("number");
    // Width + 31 passes 2^31 - 1.
    QTest::newRow("width + 31") << INT_MAX << 1 << int(ScanError::Overflow);
    // 12500 bytes a row x 200000 rows = 2.5e9.
    QTest::newRow("image size") << 100000 << 200000 << int(ScanError::Overflow);
    // 4 bytes x 536870897 rows = 2147483588 fits; + 62 does not.
    QTest::newRow("file size") << 1 << 536870897 << int(ScanError::Overflow);
    QTest::newRow("negative width") << -40 << 3 << int(ScanError::InvalidArgument);
    QTest::newRow("negative height") << 40 << -3 << int(ScanError::InvalidArgument);
}

void tst_BmpGen::refusedSizes()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, number);
    ScanError error;
    const QByteArray b = BmpGen::MakeMono(0xFFFFFF, width, height, &error);
    QVERIFY(b.isEmpty());
    QCOMPARE(error.number, number);
    QVERIFY(!error.description.isEmpty());
}

QTEST_GUILESS_MAIN(tst_BmpGen)
#include "tst_BmpGen.moc"
