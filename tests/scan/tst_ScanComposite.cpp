// Joining scans: the grid, the canvas size, where each scan is stamped, and
// the composite's pixels and file.

#include "scan/ScanComposite.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QImage filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

const QRgb Red = qRgb(255, 0, 0), Green = qRgb(0, 255, 0), Blue = qRgb(0, 0, 255), Yellow = qRgb(255, 255, 0),
           Magenta = qRgb(255, 0, 255), White = qRgb(255, 255, 255);

// Within a JPEG's rounding of a flat colour.
bool near(QRgb a, QRgb b, int tolerance = 12)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

using Sizes = QList<QSize>;
using Points = QList<QPoint>;

}  // namespace

class tst_ScanComposite : public QObject {
    Q_OBJECT
private slots:
    void grid_data();
    void grid();
    void placement_data();
    void placement();
    void composePixels();
    void composeFilesRefusesWhatIsNoPicture();
    void writeJpegReplacesAndKeepsOldOnFailure();
};

void tst_ScanComposite::grid_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    // Worked from the square root: rows one more when the root lies
    // 0.01 to 0.51 above its rounding (n = 2 excepted); cols 2 for n = 2.
    const struct { int from, to, cols, rows; } table[] = {
        {1, 1, 1, 1}, {2, 2, 2, 1}, {3, 4, 2, 2}, {5, 6, 2, 3}, {7, 9, 3, 3},
        {10, 12, 3, 4}, {13, 16, 4, 4}, {17, 20, 4, 5}, {21, 25, 5, 5},
    };
    for (const auto &t : table)
        for (int n = t.from; n <= t.to; ++n)
            QTest::addRow("n=%d", n) << n << t.cols << t.rows;
    QTest::newRow("none") << 0 << 0 << 0;
}

void tst_ScanComposite::grid()
{
    QFETCH(int, n);
    QFETCH(int, cols);
    QFETCH(int, rows);
    QCOMPARE(ScanComposite::gridFor(n), (ScanGrid{cols, rows}));
}

void tst_ScanComposite::placement_data()
{
    QTest::addColumn<Sizes>("scans");
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<Points>("at");
    const QSize s(30, 20);
    QTest::newRow("one") << Sizes{s} << QSize(30, 20) << Points{{0, 0}};
    QTest::newRow("two side by side") << Sizes{s, s} << QSize(60, 20) << Points{{0, 0}, {30, 0}};
    QTest::newRow("three, lower right empty") << Sizes{s, s, s} << QSize(60, 40) << Points{{0, 0}, {30, 0}, {0, 20}};
    QTest::newRow("five, two by three")
        << Sizes{s, s, s, s, s} << QSize(60, 60) << Points{{0, 0}, {30, 0}, {0, 20}, {30, 20}, {0, 40}};
    // Canvas 10 + 20 wide, 10 + 5 high. Scan 3 goes under scan 1 and pushes
    // the row cursor to its own height (30); scan 4 then finds no room and
    // goes to 0, 0.
    QTest::newRow("unequal, no room for the last")
        << Sizes{{10, 10}, {20, 5}, {5, 30}, {8, 8}} << QSize(30, 15) << Points{{0, 0}, {10, 0}, {0, 10}, {0, 0}};
    // Canvas 20 wide, 10 + 10 + 4 high: the second row is as high as scan 4,
    // so scan 5 starts at 20 and the canvas edge cuts it.
    QTest::newRow("unequal, five")
        << Sizes{{10, 10}, {10, 10}, {10, 4}, {6, 10}, {10, 10}} << QSize(20, 24)
        << Points{{0, 0}, {10, 0}, {0, 10}, {10, 10}, {0, 20}};
}

void tst_ScanComposite::placement()
{
    QFETCH(Sizes, scans);
    QFETCH(QSize, canvas);
    QFETCH(Points, at);
    QCOMPARE(ScanComposite::canvasSize(scans), canvas);
    QCOMPARE(ScanComposite::placements(scans), at);
}

// Flat-coloured scans land where the placement says; the rest stays white,
// and what passes the edge is cut.
void tst_ScanComposite::composePixels()
{
    {
        ScanError error;
        const QImage c = ScanComposite::compose({filled(30, 20, Red), filled(30, 20, Green), filled(30, 20, Blue)}, &error);
        QVERIFY2(!error.isError(), qPrintable(error.description));
        QCOMPARE(c.size(), QSize(60, 40));
        QCOMPARE(c.pixel(15, 10), Red);
        QCOMPARE(c.pixel(45, 10), Green);
        QCOMPARE(c.pixel(15, 30), Blue);
        QCOMPARE(c.pixel(45, 30), White);
        QCOMPARE(c.pixel(59, 39), White);
        QCOMPARE(c.pixel(29, 19), Red);
        QCOMPARE(c.pixel(30, 19), Green);
    }
    {
        const QImage c = ScanComposite::compose({filled(30, 20, Red), filled(30, 20, Green), filled(30, 20, Blue),
                                                 filled(30, 20, Yellow), filled(30, 20, Magenta)});
        QCOMPARE(c.size(), QSize(60, 60));
        QCOMPARE(c.pixel(45, 30), Yellow);
        QCOMPARE(c.pixel(15, 50), Magenta);
        QCOMPARE(c.pixel(45, 50), White);
    }
    {
        // Unequal: scan 5 (10 x 10 at 0, 20) is cut at the bottom (24).
        const QImage c = ScanComposite::compose({filled(10, 10, Red), filled(10, 10, Green), filled(10, 4, Blue),
                                                 filled(6, 10, Yellow), filled(10, 10, Magenta)});
        QCOMPARE(c.size(), QSize(20, 24));
        QCOMPARE(c.pixel(5, 12), Blue);
        QCOMPARE(c.pixel(5, 15), White);   // below the short scan 3
        QCOMPARE(c.pixel(12, 15), Yellow);
        QCOMPARE(c.pixel(18, 15), White);  // right of the narrow scan 4
        QCOMPARE(c.pixel(5, 23), Magenta);
    }
    {
        // The last of the unequal four has no room and covers scan 1's corner.
        const QImage c = ScanComposite::compose(
            {filled(10, 10, Red), filled(20, 5, Green), filled(5, 30, Blue), filled(8, 8, Yellow)});
        QCOMPARE(c.size(), QSize(30, 15));
        QCOMPARE(c.pixel(2, 2), Yellow);
        QCOMPARE(c.pixel(9, 9), Red);
        QCOMPARE(c.pixel(2, 14), Blue);
        QCOMPARE(c.pixel(20, 10), White);
    }
    ScanError none;
    QVERIFY(ScanComposite::compose({}, &none).isNull());
    QVERIFY(none.isError());
}

void tst_ScanComposite::composeFilesRefusesWhatIsNoPicture()
{
    QTemporaryDir dir;
    const QString one = dir.filePath(QStringLiteral("1.jpg"));
    const QString two = dir.filePath(QStringLiteral("2.jpg"));
    QVERIFY(filled(30, 20, Red).save(one));
    {
        QFile f(two);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    struct Case {
        QStringList files;
        int number;
    } cases[] = {
        {{one, dir.filePath(QStringLiteral("3.jpg"))}, ScanError::FileNotFound},
        {{one, two}, ScanError::InvalidPicture},
    };
    for (const Case &c : cases) {
        ScanError error;
        QVERIFY(ScanComposite::composeFiles(c.files, &error).isNull());
        QCOMPARE(error.number, c.number);
        QVERIFY(error.description.contains(QFileInfo(c.files.last()).fileName()));
    }
    ScanError error;
    const QImage c = ScanComposite::composeFiles({one, one}, &error);
    QCOMPARE(c.size(), QSize(60, 20));
    QVERIFY(near(c.pixel(45, 10), Red));
}

void tst_ScanComposite::writeJpegReplacesAndKeepsOldOnFailure()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("77.jpg"));
    ScanError error;
    QVERIFY(ScanComposite::writeJpeg(filled(40, 30, Blue), file, &error));
    QVERIFY(ScanComposite::writeJpeg(filled(60, 20, Green), file, &error));
    QImageReader reader(file);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QImage back = reader.read();
    QCOMPARE(back.size(), QSize(60, 20));
    QVERIFY(near(back.pixel(30, 10), Green));

    // A write that fails leaves the old composite whole, and no stray file.
    QVERIFY(!ScanComposite::writeJpeg(QImage(), file, &error));
    QCOMPARE(error.number, int(ScanError::FileAccess));
    back = QImage(file);
    QCOMPARE(back.size(), QSize(60, 20));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("77.jpg")});

    error = {};
    QVERIFY(!ScanComposite::writeJpeg(filled(4, 4, Red), dir.filePath(QStringLiteral("no/such/1.jpg")), &error));
    QCOMPARE(error.number, int(ScanError::PathNotFound));
}

QTEST_GUILESS_MAIN(tst_ScanComposite)
#include "tst_ScanComposite.moc"
