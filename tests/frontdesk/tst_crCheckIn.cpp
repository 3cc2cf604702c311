// The check-in card: its 19 fields bound by name, its own picture, the rows
// of every stay in stay order, and each card's photo (none, missing, not a
// picture, relative to the program folder) in the rendered pages.

#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "frontdesk/crCheckIn.h"
#include "report/Report.h"
#include "report/ReportData.h"
#include "report/ReportLayout.h"
#include "shell/AppContext.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

const QStringList kFields = {"CInCode", "cuname",  "RegNo", "ArrivalDate", "ArrivalTime", "DepDate", "DepTime",
                             "persons", "RoName",  "Tariff", "disc",       "fdisc",       "LTax",    "ExtraBed",
                             "GuestName", "cadd",  "ccity",  "Remark",     "PhotoPath"};

// A page painted at 20 twips a pixel (72 dpi).
QImage pageImage(Report &report, int page)
{
    const QSizeF twips = report.pageSizeTwips();
    QImage image(int(twips.width() / 20), int(twips.height() / 20), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    report.paintPage(p, page, QRectF(QPointF(0, 0), QSizeF(image.size())));
    return image;
}

// Page `page` (0-based) of a PDF file at 72 dpi, through pdftoppm; null
// when it cannot be made.
QImage pdfPage(const QString &pdf, int page)
{
    const QString prefix = pdf + QStringLiteral("-%1").arg(page);
    const QString number = QString::number(page + 1);
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {"-r", "72", "-f", number, "-l", number, "-png", "-singlefile", pdf, prefix});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QImage(prefix + QStringLiteral(".png"));
}

// The middle of the photo box of card `slot` on its page: the box lies
// 6866 twips right of the left margin (720), 100 twips into the card; the
// cards (4200 twips) follow the 700-twip page header under the top margin.
QColor photoMiddle(const QImage &page, int slot)
{
    const int x = (720 + 6866 + 1800) / 20;
    const int y = (720 + 700 + slot * 4200 + 100 + 1350) / 20;
    return page.pixelColor(x, y);
}

} // namespace

class tst_crCheckIn : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

    QString photo(const QString &name, const QColor &colour)
    {
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = env->path(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        image.save(path, "PNG");
        return path;
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        env = std::make_unique<TestEnv>();
        const QString db = env->makeReadyCompany();
        QVERIFY(!db.isEmpty());
        env->loginAs(db);
        QVERIFY(seed::room({.code = 1, .capacity = 2, .flag = "O"}));
        QVERIFY(seed::room({.code = 2, .capacity = 2, .flag = "O"}));
        QVERIFY(seed::party({.code = 5, .name = "ACME"}));
        const QString notPicture = env->path("notes.jpg");
        QFile f(notPicture);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("no picture here");
        f.close();
        photo("photos/green.png", Qt::green);
        // Inserted out of order; 52 has no room and is no card.
        const struct {
            int key;
            const char *regNo;
            int room, party;
            const char *guest;
            int persons;
            double rate;
            QDate arrival;
            QString photo;
        } stays[] = {{47, "47", 1, 0, "Chandra", 1, 700, QDate(2026, 3, 3), ""},
                     {45, "00045", 1, 5, "Asha", 2, 1500, QDate(2026, 3, 1), photo("red.png", Qt::red)},
                     {46, "46", 2, 0, "Ben", 1, 900, QDate(2026, 3, 2), photo("blue.png", Qt::blue)},
                     {48, "48", 2, 0, "Dev", 1, 800, QDate(2026, 3, 4), env->path("missing.jpg")},
                     {49, "49", 1, 0, "Esha", 1, 800, QDate(2026, 3, 5), notPicture},
                     {50, "50", 2, 0, "Farid", 1, 800, QDate(2026, 3, 6), "photos/green.png"},
                     {52, "52", 9, 0, "Nowhere", 1, 0, QDate(2026, 3, 7), ""}};
        for (const auto &s : stays)
            QVERIFY(seed::openStay({.key = s.key,
                                    .regNo = s.regNo,
                                    .arrival = s.arrival,
                                    .room = s.room,
                                    .party = s.party,
                                    .guest = s.guest,
                                    .persons = s.persons,
                                    .rate = s.rate,
                                    .photo = s.photo}));
    }

    void cleanup()
    {
        QVERIFY2(env->guard.found.isEmpty(), qPrintable(env->guard.found.join("; ")));
        env.reset();
    }

    // The layout names the 19 fields the data function gives, in its card
    // section, with its own 640 x 480 picture.
    void layoutBindsTheRowsFields()
    {
        const ReportLayout layout = crCheckInLayout();
        const ReportSection *card = layout.section("Section12");
        QVERIFY(card);
        QStringList bound;
        for (const ReportObject &o : card->objects)
            if (o.kind == ReportObjectKind::Field)
                bound << o.field;
        QCOMPARE(bound.size(), 19);
        QCOMPARE(QSet<QString>(bound.begin(), bound.end()), QSet<QString>(kFields.begin(), kFields.end()));
        const ReportObject *picture = card->object("picPhoto");
        QVERIFY(picture);
        QCOMPARE(picture->kind, ReportObjectKind::Picture);
        QCOMPARE(QImage(picture->file).size(), QSize(640, 480));
        QCOMPARE(crCheckInDefaultPicture().size(), QSize(640, 480));

        ReportData data;
        QVERIFY(ReadcrCheckInData(&data));
        const ReportTable &t = data.table(1);
        QCOMPARE(t.fields.size(), 19);
        for (int i = 0; i < kFields.size(); ++i)
            QCOMPARE(t.fields.at(i).toLower(), kFields.at(i).toLower());
        QStringList order;
        for (int r = 0; r < t.rowCount(); ++r)
            order << t.value(r, 0).toString();
        QCOMPARE(order, QStringList({"45", "46", "47", "48", "49", "50"}));
        QCOMPARE(t.value(0, t.fieldIndex("cuname")).toString(), QString("ACME"));
        QCOMPARE(t.value(0, t.fieldIndex("RoName")).toString(), QString("101"));
        QCOMPARE(t.value(0, t.fieldIndex("ArrivalDate")).toDate(), QDate(2026, 3, 1));
        Report report(crCheckInLayout());
        report.setData(data);
        QCOMPARE(report.warnings(), QStringList());
    }

    // Each card shows its own photo; no path, a missing file and a file that
    // is no picture give an empty box (not the layout's picture), the last
    // two with the error box, and the rest of the cards still print.
    void eachCardItsPhoto()
    {
        ReportData data;
        QVERIFY(ReadcrCheckInData(&data));
        std::unique_ptr<Report> report = MakecrCheckInReport(data);
        const QString pdf = env->path("cards.pdf");
        QString error;
        QVERIFY2(report->exportPdf(pdf, &error), qPrintable(error));
        QVERIFY(QFileInfo(pdf).size() > 0);
        QCOMPARE(report->pageCount(), 2);   // three cards a page

        // The PDF's pages where pdftoppm can draw them, else the report's own.
        const bool fromPdf = !QStandardPaths::findExecutable("pdftoppm").isEmpty();
        const QImage first = fromPdf ? pdfPage(pdf, 0) : pageImage(*report, 0);
        const QImage second = fromPdf ? pdfPage(pdf, 1) : pageImage(*report, 1);
        QVERIFY(!first.isNull() && !second.isNull());
        const QColor red = photoMiddle(first, 0), blue = photoMiddle(first, 1), none = photoMiddle(first, 2),
                     missing = photoMiddle(second, 0), notPicture = photoMiddle(second, 1),
                     relative = photoMiddle(second, 2);
        QVERIFY2(red.red() > 200 && red.green() < 60 && red.blue() < 60, qPrintable(red.name()));
        QVERIFY2(blue.blue() > 200 && blue.red() < 60, qPrintable(blue.name()));
        QVERIFY2(relative.green() > 200 && relative.red() < 60, qPrintable(relative.name()));
        for (const QColor &empty : {none, missing, notPicture})
            QVERIFY2(empty.red() > 245 && empty.green() > 245 && empty.blue() > 245, qPrintable(empty.name()));
        // The photo fills the 4:3 box up to its corner, as the photo is 4:3.
        const QColor corner = first.pixelColor((720 + 6866 + 40) / 20, (720 + 700 + 100 + 40) / 20);
        QVERIFY2(corner.red() > 200 && corner.green() < 60, qPrintable(corner.name()));

        const QStringList boxes = env->dialogs.messages();
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes.at(0), QString("20507  The photo \"%1\" cannot be loaded.").arg(env->path("missing.jpg")));
        QCOMPARE(boxes.at(1), QString("20507  The photo \"%1\" cannot be loaded.").arg(env->path("notes.jpg")));
        const QStringList text = report->pageTextLines(1);
        QVERIFY2(text.join('\n').contains("Farid"), qPrintable(text.join('\n')));
    }
};

QTEST_MAIN(tst_crCheckIn)
#include "tst_crCheckIn.moc"
