// The check-in slip: direct print on the bill printer, the viewer with its
// tag, each stay's own photo on its slip, nothing counted or logged, and
// clear messages for a missing layout, printer or stay.

#include "db/Connection.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/PrintedLines.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "fixtures/WindowTest.h"
#include "frontdesk/CheckInSlip.h"
#include "output/frmPrint.h"
#include "report/ReportLayout.h"
#include "shell/AppContext.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/WindowRegistry.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <memory>

namespace {

// The colour at the photo's middle on the slip's first page: the picture
// sits at 8966 twips right of the left margin (720), 1680 twips down (the
// first header's 960 under the top margin), 1500 x 1600 twips.
QColor photoColour(const QString &pdf)
{
    const QString prefix = pdf + QStringLiteral("-page");
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {"-r", "72", "-f", "1", "-l", "1", "-png", "-singlefile", pdf, prefix});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    const QImage page(prefix + QStringLiteral(".png"));
    const int x = (720 + 8966 + 750) * 72 / 1440;
    const int y = (720 + 960 + 800) * 72 / 1440;
    return page.isNull() ? QColor() : page.pixelColor(x, y);
}

} // namespace

class tst_CheckInSlip : public QObject, WindowTest {
    Q_OBJECT

    QString photo(const QString &name, const QColor &colour)
    {
        QImage image(150, 160, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = env->path(name);
        image.save(path, "PNG");
        return path;
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        newEnv(QDate(2026, 3, 14), QTime(9, 5));
        startMainWindow();
        QString error;
        QVERIFY2(reportInstallDefaultLayout(env->dir(), "chkin.rpt", &error), qPrintable(error));
        env->writeIni("Options", "BillPrinter", "Bill Printer");
        QVERIFY(seed::room({.code = 1, .capacity = 2, .flag = "O"}));
        QVERIFY(seed::room({.code = 2, .capacity = 2, .flag = "O"}));
        QVERIFY(seed::party({.code = 5, .name = "ACME"}));
        QVERIFY(seed::openStay({.key = 45,
                                .regNo = "00045",
                                .room = 1,
                                .party = 5,
                                .guest = "Asha",
                                .persons = 2,
                                .rate = 1500,
                                .photo = photo("red.png", Qt::red)}));
        QVERIFY(seed::openStay({.key = 46,
                                .room = 2,
                                .party = 0,
                                .guest = "Ben",
                                .persons = 1,
                                .rate = 900,
                                .photo = photo("blue.png", Qt::blue)}));
        QVERIFY(seed::openStay(
            {.key = 47, .room = 9, .party = 0, .guest = "Nowhere", .persons = 1, .rate = 0, .photo = ""}));
    }

    void cleanup() { endCase(); }

    // "Output" 1: straight to the bill printer, one page; two slips in turn
    // each with its own photo; nothing counted, nothing logged.
    void directPrintEachWithItsPhoto()
    {
        if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
            QSKIP("pdftoppm is not installed");
        env->writeIni("Database", "Output", "1");
        const double counted = scalar("select sum(Counter) from DocCounter").toDouble();
        QVERIFY(PrintCheckInSlip(45));
        QVERIFY(PrintCheckInSlip(46));
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join("; ")));
        QCOMPARE(env->printers.jobs.size(), 2);
        for (const PrintedJob &job : env->printers.jobs) {
            QCOMPARE(job.printer, QString("Bill Printer"));
            QCOMPARE(job.pages, 1);
        }
        const QColor first = photoColour(env->printers.jobs.at(0).file);
        const QColor second = photoColour(env->printers.jobs.at(1).file);
        QVERIFY2(first.red() > 200 && first.blue() < 60, qPrintable(first.name()));
        QVERIFY2(second.blue() > 200 && second.red() < 60, qPrintable(second.name()));
        QCOMPARE(scalar("select sum(Counter) from DocCounter").toDouble(), counted);
        QCOMPARE(scalar("select count(*) from InvoicePrintRep").toLongLong(), 0);
    }

    // "Output" 0: the viewer with the tag of the number ("00045" gives 45).
    void viewerWithTag()
    {
        env->writeIni("Database", "Output", "0");
        QVERIFY(PrintCheckInSlip(45));
        frmPrint *viewer = frmPrintInstance();
        QVERIFY(viewer);
        QCOMPARE(viewer->Tag, QString("Check-In -45"));
        // The rows have the columns the designer checks the slip's fields against.
        QCOMPARE(columnsOf(viewer->report()->data()), declaredColumns("chkin.rpt"));
        QVERIFY(env->printers.jobs.isEmpty());
        QCOMPARE(scalar("select count(*) from InvoicePrintRep").toLongLong(), 0);
    }

    void failuresSaySo_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<qint64>("stay");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no layout") << "layout" << qint64(45) << "chkin.rpt";
        QTest::newRow("no printer") << "printer" << qint64(45) << "The printer \"Nowhere\" is not installed.";
        QTest::newRow("no such stay") << "" << qint64(99) << "The stay 99 cannot be printed";
        QTest::newRow("room missing") << "" << qint64(47) << "The stay 47 cannot be printed";
    }

    void failuresSaySo()
    {
        QFETCH(QString, what);
        QFETCH(qint64, stay);
        QFETCH(QString, expected);
        env->writeIni("Database", "Output", "1");
        if (what == "layout")
            QVERIFY(QFile::remove(env->path("chkin.rpt")));
        if (what == "printer")
            env->writeIni("Options", "BillPrinter", "Nowhere");
        QVERIFY(!PrintCheckInSlip(stay));
        QCOMPARE(env->dialogs.messages().size(), 1);
        QVERIFY2(env->dialogs.lastMessage().contains(expected), qPrintable(env->dialogs.lastMessage()));
        QVERIFY(env->printers.jobs.isEmpty());
    }
};

QTEST_MAIN(tst_CheckInSlip)
#include "tst_CheckInSlip.moc"
