// The scanner on SANE's test device: listing, choosing the device, acquiring
// a frame into a file, and the ways an acquisition ends without one.

#include "Scanner.h"
#include "TestEnv.h"
#include "UserValues.h"

#include <QDir>
#include <QImageReader>
#include <QtTest>

class tst_Scanner : public QObject {
    Q_OBJECT
private slots:
    void acquiresColourFrameBySuffix();
    void choiceIsListedKeptAndUsed();
    void endsWithoutImage_data();
    void endsWithoutImage();
    void noLibrary();
};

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

    QDir(env.dir()).mkpath(QStringLiteral("tempimage"));
    for (const char *name : {"tempimage/1.jpg", "tempimage/2.png"}) {
        const QString file = env.path(QLatin1String(name));
        QCOMPARE(scanner.acquireToFile(file), int(Scanner::Ok));
        QImageReader reader(file);
        QCOMPARE(reader.format(), QFileInfo(file).suffix() == QLatin1String("png") ? QByteArray("png")
                                                                                  : QByteArray("jpeg"));
        const QImage image = reader.read();
        QCOMPARE(image.size(), SaneTestConfig::scanSize());
        // The colour pattern has coloured bars: some pixel is far from grey.
        bool coloured = false;
        for (int x = 0; x < image.width() && !coloured; x += 3) {
            const QRgb p = image.pixel(x, image.height() / 2);
            coloured = qAbs(qRed(p) - qGreen(p)) > 100 || qAbs(qGreen(p) - qBlue(p)) > 100;
        }
        QVERIFY2(coloured, name);
    }
    // Every use ends SANE again: the same scanner works on.
    QCOMPARE(scanner.acquireToFile(env.path(QStringLiteral("tempimage/3.jpg"))), int(Scanner::Ok));
}

void tst_Scanner::choiceIsListedKeptAndUsed()
{
    TestEnv env;
    Scanner &scanner = *env.ctx.scanner;
    QCOMPARE(scanner.chosenSource(), QString());

    env.dialogs.chooseItem(1);
    QVERIFY(scanner.selectSource(env.dialogs));
    QCOMPARE(env.dialogs.shown.size(), 1);
    const ShownBox box = env.dialogs.shown.first();
    QCOMPARE(box.kind, ShownBox::ListChoice);
    QCOMPARE(box.title, QStringLiteral("Select Source"));
    QCOMPARE(box.items.size(), 2);
    QVERIFY(box.items.at(1).contains(SaneTestConfig::secondDevice()));
    QCOMPARE(box.current, -1);
    QCOMPARE(env.userValues->get(QStringLiteral("Scanner"), QStringLiteral("Source")),
             SaneTestConfig::secondDevice());

    // A later scanner over the same per-user values sees the choice,
    // preselects it, and a cancelled choice keeps it.
    Scanner later(QString(), env.userValues.get());
    QCOMPARE(later.chosenSource(), SaneTestConfig::secondDevice());
    env.dialogs.chooseItem(-1);
    QVERIFY(!later.selectSource(env.dialogs));
    QCOMPARE(env.dialogs.shown.last().current, 1);
    QCOMPARE(later.chosenSource(), SaneTestConfig::secondDevice());
    QDir(env.dir()).mkpath(QStringLiteral("tempimage"));
    QCOMPARE(later.acquireToFile(env.path(QStringLiteral("tempimage/1.jpg"))), int(Scanner::Ok));

    // A kept device that is no longer listed: the first listed one scans.
    QVERIFY(env.userValues->set(QStringLiteral("Scanner"), QStringLiteral("Source"), QStringLiteral("test:9")));
    QCOMPARE(later.acquireToFile(env.path(QStringLiteral("tempimage/2.jpg"))), int(Scanner::Ok));

    // Without per-user values the choice lives as long as the scanner.
    Scanner bare;
    env.dialogs.chooseItem(0);
    QVERIFY(bare.selectSource(env.dialogs));
    QCOMPARE(bare.chosenSource(), SaneTestConfig::firstDevice());
    QVERIFY(env.dialogs.allAnswersUsed());
}

void tst_Scanner::endsWithoutImage_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("availability");
    QTest::addColumn<int>("errorNumber");
    const QString inFolder = QStringLiteral("tempimage/1.jpg");
    QTest::newRow("cancelled") << int(SaneTestConfig::Cancelled) << inFolder << int(Scanner::Cancelled)
                               << int(Scanner::Available) << 0;
    QTest::newRow("read fails") << int(SaneTestConfig::Failing) << inFolder << int(Scanner::Failed)
                                << int(Scanner::Available) << int(ScanError::ScannerFailure);
    QTest::newRow("no device") << int(SaneTestConfig::NoDevice) << inFolder << int(Scanner::Failed)
                               << int(Scanner::NoDevice) << int(ScanError::ScannerFailure);
    QTest::newRow("folder missing") << int(SaneTestConfig::Normal) << QStringLiteral("nofolder/1.jpg")
                                    << int(Scanner::Failed) << int(Scanner::Available) << int(ScanError::PathNotFound);
}

void tst_Scanner::endsWithoutImage()
{
    QFETCH(int, kind);
    QFETCH(QString, file);
    QFETCH(int, result);
    QFETCH(int, availability);
    QFETCH(int, errorNumber);
    TestEnv env;
    QVERIFY(env.sane->write(SaneTestConfig::Kind(kind)));
    QDir(env.dir()).mkpath(QStringLiteral("tempimage"));
    Scanner &scanner = *env.ctx.scanner;
    QCOMPARE(int(scanner.availability()), availability);
    QCOMPARE(scanner.acquireToFile(env.path(file)), result);
    QCOMPARE(scanner.lastError().number, errorNumber);
    QCOMPARE(scanner.errorString().isEmpty(), errorNumber == 0);
    QVERIFY(!QFileInfo::exists(env.path(file)));
    if (availability == Scanner::NoDevice) {
        QVERIFY(scanner.devices().isEmpty());
        QVERIFY(!scanner.selectSource(env.dialogs));
        QVERIFY(env.dialogs.shown.isEmpty());
    }
}

void tst_Scanner::noLibrary()
{
    TestEnv env;
    env.useScannerLibrary(SaneTestConfig::unloadableLibrary());
    Scanner &scanner = *env.ctx.scanner;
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

QTEST_MAIN(tst_Scanner)
#include "tst_Scanner.moc"
