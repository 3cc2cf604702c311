// The scanner on SANE's test device: listing, choosing the device, acquiring
// a frame into a file, and the ways an acquisition ends without one.

#include "fixtures/TestEnv.h"
#include "scan/Scanner.h"
#include "settings/UserValues.h"

#include <QDir>
#include <QImageReader>
#include <QtTest>

// Registering ScanFrame as a metatype lets QTest::addColumn<ScanFrame> and QFETCH carry frames
// through the data table in frames_data and frames.
Q_DECLARE_METATYPE(ScanFrame)

class tst_Scanner : public QObject {
    Q_OBJECT
private slots:
    void acquiresColourFrameBySuffix();
    void choiceIsListedKeptAndUsed();
    void endsWithoutImage_data();
    void endsWithoutImage();
    void noLibrary();
    void sixteenBitColour();
    void frames_data();
    void frames();
};

// The two devices must be listed in a fixed order. Each acquisition must write a whole frame whose
// file format follows the suffix of the name it was given.
void tst_Scanner::acquiresColourFrameBySuffix()
{
    TestEnv env;
    Scanner &scanner = *env.ctx.scanner;
    QCOMPARE(scanner.availability(), Scanner::Available);
    QVERIFY(scanner.isAvailable());
    const QList<ScanDevice> devices = scanner.devices();
    QCOMPARE(devices.size(), 2);
    QCOMPARE(devices.at(0).name, SaneTestConfig::firstDevice());
    QCOMPARE(devices.at(1).name, SaneTestConfig::secondDevice());
    QVERIFY(!devices.at(0).description.isEmpty());

    // The output folder has to exist beforehand; the "folder missing" row of endsWithoutImage
    // shows acquisition failing with PathNotFound when it does not.
    QDir(env.dir()).mkpath(QStringLiteral("tempimage"));
    for (const char *name : {"tempimage/1.jpg", "tempimage/2.png"}) {
        const QString file = env.path(QLatin1String(name));
        QCOMPARE(scanner.acquireToFile(file), int(Scanner::Ok));
        QImageReader reader(file);
        // Qt names the JPEG format "jpeg", so a .jpg file is expected to read back as "jpeg" and a
        // .png file as "png".
        QCOMPARE(reader.format(), QFileInfo(file).suffix() == QLatin1String("png") ? QByteArray("png")
                                                                                  : QByteArray("jpeg"));
        const QImage image = reader.read();
        QCOMPARE(image.size(), SaneTestConfig::scanSize());
        // The colour pattern has coloured bars: some pixel is far from grey.
        bool coloured = false;
        // The loop samples every third pixel of the middle row and stops at the first coloured
        // one. Pure red (255, 0, 0) gives |255 - 0| = 255 > 100, while any grey (v, v, v) gives 0
        // on both differences.
        for (int x = 0; x < image.width() && !coloured; x += 3) {
            const QRgb p = image.pixel(x, image.height() / 2);
            coloured = qAbs(qRed(p) - qGreen(p)) > 100 || qAbs(qGreen(p) - qBlue(p)) > 100;
        }
        QVERIFY2(coloured, name);
    }
    // Every use ends SANE again: the same scanner works on.
    QCOMPARE(scanner.acquireToFile(env.path(QStringLiteral("tempimage/3.jpg"))), int(Scanner::Ok));
}

// A chosen source is shown in the list dialog, stored in the per-user values, picked up by later
// scanners, and used for acquisition.
void tst_Scanner::choiceIsListedKeptAndUsed()
{
    TestEnv env;
    Scanner &scanner = *env.ctx.scanner;
    QCOMPARE(scanner.chosenSource(), QString());

    // chooseItem(1) queues index 1, the second listed device, as the answer to the list dialog
    // that selectSource opens.
    env.dialogs.chooseItem(1);
    QVERIFY(scanner.selectSource(env.dialogs));
    QCOMPARE(env.dialogs.shown.size(), 1);
    const ShownBox box = env.dialogs.shown.first();
    QCOMPARE(box.kind, ShownBox::ListChoice);
    QCOMPARE(box.title, QStringLiteral("Select Source"));
    QCOMPARE(box.items.size(), 2);
    QVERIFY(box.items.at(1).contains(SaneTestConfig::secondDevice()));
    // With nothing chosen yet, the dialog opens with no row preselected (-1).
    QCOMPARE(box.current, -1);
    // The choice persists under section "Scanner", key "Source", which is how the scanner built
    // below finds it.
    QCOMPARE(env.userValues->get(QStringLiteral("Scanner"), QStringLiteral("Source")),
             SaneTestConfig::secondDevice());

    // A later scanner over the same per-user values sees the choice,
    // preselects it, and a cancelled choice keeps it.
    Scanner later(QString(), env.userValues.get());
    // No dialog has run for this scanner yet, so the value comes only from the shared per-user
    // values.
    QCOMPARE(later.chosenSource(), SaneTestConfig::secondDevice());
    // An answer of -1 acts as a cancel: selectSource returns false and the stored choice is left
    // unchanged.
    env.dialogs.chooseItem(-1);
    QVERIFY(!later.selectSource(env.dialogs));
    // The kept second device appears as the preselected row, index 1.
    QCOMPARE(env.dialogs.shown.last().current, 1);
    QCOMPARE(later.chosenSource(), SaneTestConfig::secondDevice());
    QDir(env.dir()).mkpath(QStringLiteral("tempimage"));
    QCOMPARE(later.acquireToFile(env.path(QStringLiteral("tempimage/1.jpg"))), int(Scanner::Ok));

    // A kept device that is no longer listed: the first listed one scans.
    QVERIFY(env.userValues->set(QStringLiteral("Scanner"), QStringLiteral("Source"), QStringLiteral("test:9")));
    // "test:9" is not among the listed devices, yet acquisition still succeeds with the first
    // listed device instead of failing.
    QCOMPARE(later.acquireToFile(env.path(QStringLiteral("tempimage/2.jpg"))), int(Scanner::Ok));

    // Without per-user values the choice lives as long as the scanner.
    Scanner bare;
    // bare has no per-user values, so index 0 is kept only in this object, as chosenSource shows.
    env.dialogs.chooseItem(0);
    QVERIFY(bare.selectSource(env.dialogs));
    QCOMPARE(bare.chosenSource(), SaneTestConfig::firstDevice());
    // Every answer queued in this test was taken by a dialog; a leftover would mean some
    // selectSource call showed no dialog.
    QVERIFY(env.dialogs.allAnswersUsed());
}

// errorNumber 0 means no error was recorded, and endsWithoutImage then expects an empty
// errorString. Availability shows whether the failure was already known before acquiring.
void tst_Scanner::endsWithoutImage_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("availability");
    QTest::addColumn<int>("errorNumber");
    const QString inFolder = QStringLiteral("tempimage/1.jpg");
    // A cancel is not an error: the result is Cancelled and lastError stays 0.
    QTest::newRow("cancelled") << int(SaneTestConfig::Cancelled) << inFolder << int(Scanner::Cancelled)
                               << int(Scanner::Available) << 0;
    QTest::newRow("read fails") << int(SaneTestConfig::Failing) << inFolder << int(Scanner::Failed)
                                << int(Scanner::Available) << int(ScanError::ScannerFailure);
    // With no device, availability() itself reports NoDevice before any acquisition is tried.
    QTest::newRow("no device") << int(SaneTestConfig::NoDevice) << inFolder << int(Scanner::Failed)
                               << int(Scanner::NoDevice) << int(ScanError::ScannerFailure);
    // "nofolder" is never created, unlike "tempimage", so the output path's folder is missing.
    QTest::newRow("folder missing") << int(SaneTestConfig::Normal) << QStringLiteral("nofolder/1.jpg")
                                    << int(Scanner::Failed) << int(Scanner::Available) << int(ScanError::PathNotFound);
    // No picture format has this suffix: nothing, not even a part, is left.
    QTest::newRow("unknown suffix") << int(SaneTestConfig::Normal) << QStringLiteral("tempimage/1.xyz")
                                    << int(Scanner::Failed) << int(Scanner::Available) << int(ScanError::FileAccess);
}

// However an acquisition ends without an image, no output file and no partial file may remain in
// tempimage.
void tst_Scanner::endsWithoutImage()
{
    QFETCH(int, kind);
    QFETCH(QString, file);
    QFETCH(int, result);
    QFETCH(int, availability);
    QFETCH(int, errorNumber);
    TestEnv env;
    // The test-device configuration is written before availability() is first asked, so the
    // scanner sees the chosen kind from the start.
    QVERIFY(env.sane->write(SaneTestConfig::Kind(kind)));
    QDir(env.dir()).mkpath(QStringLiteral("tempimage"));
    Scanner &scanner = *env.ctx.scanner;
    QCOMPARE(int(scanner.availability()), availability);
    QCOMPARE(scanner.acquireToFile(env.path(file)), result);
    QCOMPARE(scanner.lastError().number, errorNumber);
    QCOMPARE(scanner.errorString().isEmpty(), errorNumber == 0);
    QVERIFY(!QFileInfo::exists(env.path(file)));
    // Listing every file in tempimage also catches a stray file under some other name, not just
    // the requested one.
    QCOMPARE(QDir(env.path(QStringLiteral("tempimage"))).entryList(QDir::Files), QStringList());
    // With no device, the device list is empty and selectSource refuses without showing any
    // dialog.
    if (availability == Scanner::NoDevice) {
        QVERIFY(scanner.devices().isEmpty());
        QVERIFY(!scanner.selectSource(env.dialogs));
        QVERIFY(env.dialogs.shown.isEmpty());
    }
}

// A scanner library that cannot be loaded must be reported by name, and every scanner operation
// must fail without showing a dialog.
void tst_Scanner::noLibrary()
{
    TestEnv env;
    env.useScannerLibrary(SaneTestConfig::unloadableLibrary());
    Scanner &scanner = *env.ctx.scanner;
    // Asking twice checks that the NoLibrary result and its message, naming the library, hold on a
    // repeated query as well.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(scanner.availability(), Scanner::NoLibrary);
        QVERIFY(scanner.errorString().contains(SaneTestConfig::unloadableLibrary()));
    }
    QVERIFY(scanner.devices().isEmpty());
    QCOMPARE(scanner.acquireToFile(env.path(QStringLiteral("1.jpg"))), int(Scanner::Failed));
    QCOMPARE(scanner.lastError().number, int(ScanError::ScannerFailure));
    QVERIFY(!scanner.selectSource(env.dialogs));
    QVERIFY(env.dialogs.shown.isEmpty());
}

// The test device at 16 bits a sample: across the middle row its colour
// pattern is a red ramp (about 0x10 at x 20, 0x88 at x 140) after a grey
// edge; samples read in the wrong byte order would give a flat 0x5e.
void tst_Scanner::sixteenBitColour()
{
    TestEnv env;
    QVERIFY(env.sane->write(SaneTestConfig::Colour16));
    QDir(env.dir()).mkpath(QStringLiteral("tempimage"));
    const QString file = env.path(QStringLiteral("tempimage/16.png"));
    QCOMPARE(env.ctx.scanner->acquireToFile(file), int(Scanner::Ok));
    // Converting to RGB32 gives 8-bit channels, so the 16-bit samples are compared after they have
    // been scaled down.
    const QImage image = QImage(file).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.size(), SaneTestConfig::scanSize());
    const int y = image.height() / 2;
    // Pixel 0 of the middle row lies in the grey edge that comes before the red ramp.
    QCOMPARE(QColor(image.pixel(0, y)), QColor(0x55, 0x55, 0x55));
    const QRgb left = image.pixel(20, y), right = image.pixel(140, y);
    // A tolerance of 1 allows for rounding when 16-bit samples are reduced to 8 bits.
    QVERIFY2(qAbs(qRed(left) - 0x10) <= 1 && qAbs(qRed(right) - 0x88) <= 1,
             qPrintable(QStringLiteral("%1 %2").arg(left, 0, 16).arg(right, 0, 16)));
    // The ramp is pure red, so green and blue must both be 0 at x 140.
    QCOMPARE(qGreen(right) + qBlue(right), 0);
}

using Pixels = QList<QPair<QPoint, QRgb>>;

namespace {

// Each value is appended as 2 bytes in native order, so {0xFFFF, 0x0000} becomes 4 bytes. This is
// the layout frameImage must read 16-bit samples from.
QByteArray words(std::initializer_list<quint16> values)
{
    QByteArray out;
    for (quint16 v : values)
        out.append(reinterpret_cast<const char *>(&v), 2);   // the machine's byte order
    return out;
}

// The fields are given in order: colour, depth, width, lines, bytes per line, data.
ScanFrame frame(bool colour, int depth, int width, int lines, int bpl, const QByteArray &bytes)
{
    return ScanFrame{colour, depth, width, lines, bpl, bytes};
}

}  // namespace

// An invalid size marks a frame that must yield no image. A line count of -1 makes the height come
// from the data: 6 bytes at 2 bytes per line give the 3 rows of "height unknown".
void tst_Scanner::frames_data()
{
    QTest::addColumn<ScanFrame>("frame");
    QTest::addColumn<QSize>("size");   // invalid: no picture
    QTest::addColumn<Pixels>("pixels");
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    // Line art: 1 is black, the first pixel in the highest bit.
    QTest::newRow("line art") << frame(false, 1, 10, 2, 2, QByteArray::fromHex("80400000")) << QSize(10, 2)
                              << Pixels{{{0, 0}, black}, {{1, 0}, white}, {{8, 0}, white}, {{9, 0}, black}, {{0, 1}, white}};
    // Rows padded to 4 bytes.
    QTest::newRow("grey 8") << frame(false, 8, 3, 2, 4, QByteArray::fromHex("0080ff63" "0a141e63")) << QSize(3, 2)
                            << Pixels{{{1, 0}, qRgb(128, 128, 128)}, {{2, 0}, white}, {{2, 1}, qRgb(30, 30, 30)}};
    // A full-scale 16-bit sample (0xFFFF) is white and 0 is black.
    QTest::newRow("grey 16") << frame(false, 16, 2, 1, 4, words({0xFFFF, 0x0000})) << QSize(2, 1)
                             << Pixels{{{0, 0}, white}, {{1, 0}, black}};
    // Two pixels of 3 bytes each (red, green, blue) fill the 6 bytes per line exactly.
    QTest::newRow("colour 8") << frame(true, 8, 2, 1, 6, QByteArray::fromHex("ff00000000ff")) << QSize(2, 1)
                              << Pixels{{{0, 0}, qRgb(255, 0, 0)}, {{1, 0}, qRgb(0, 0, 255)}};
    // One pixel takes 3 channels of 2 bytes each. 0x8080 comes out as 128 and 0xFFFF as 255.
    QTest::newRow("colour 16") << frame(true, 16, 1, 1, 6, words({0xFFFF, 0x0000, 0x8080})) << QSize(1, 1)
                               << Pixels{{{0, 0}, qRgb(255, 0, 128)}};
    // A hand scanner tells the height at the end: three rows came.
    QTest::newRow("height unknown") << frame(false, 8, 2, -1, 2, QByteArray::fromHex("000011112222")) << QSize(2, 3)
                                    << Pixels{{{1, 2}, qRgb(0x22, 0x22, 0x22)}};
    // Four colour pixels at 8 bits need 12 bytes per line, but only 6 are declared, so no image
    // results.
    QTest::newRow("rows too short") << frame(true, 8, 4, 1, 6, QByteArray(6, '\0')) << QSize() << Pixels{};
    // Only depths 1, 8 and 16 appear in the accepted rows; a depth of 4 yields a null image with a
    // reason.
    QTest::newRow("depth 4") << frame(false, 4, 4, 1, 2, QByteArray(2, '\0')) << QSize() << Pixels{};
    // Three lines of 4 bytes are promised, but no data is present.
    QTest::newRow("no data") << frame(false, 8, 4, 3, 4, QByteArray()) << QSize() << Pixels{};
}

// frameImage is called without a Scanner object. On failure it must return a null image and put
// the reason into why.
void tst_Scanner::frames()
{
    QFETCH(ScanFrame, frame);
    QFETCH(QSize, size);
    QFETCH(Pixels, pixels);
    QString why;
    const QImage image = Scanner::frameImage(frame, &why);
    if (!size.isValid()) {
        QVERIFY(image.isNull());
        QVERIFY(!why.isEmpty());
        return;
    }
    QVERIFY2(!image.isNull(), qPrintable(why));
    QCOMPARE(image.size(), size);
    // Comparing as QColor makes a mismatch print both colours rather than raw numbers.
    for (const auto &p : pixels)
        QCOMPARE(QColor(image.pixel(p.first)), QColor(p.second));
}

QTEST_MAIN(tst_Scanner)
#include "tst_Scanner.moc"
