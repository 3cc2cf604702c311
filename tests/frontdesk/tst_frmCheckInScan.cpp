// The scan controls of the check-in window, driven on the SANE test device
// inside a real main window: captures into "tempimage" with their
// thumbnails, cancelled and failing acquisitions, a missing scanner or
// library, the scan Cancel, "Select All" and the composite the save stores
// under the stay's final number, the save's refusal while scans are
// pending, the window's own Cancel and closing, "..." and the slip.

#include "db/Connection.h"
#include "dialogs/Dialogs.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/SaneTestConfig.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "fixtures/WindowTest.h"
#include "frontdesk/frmCheckIn.h"
#include "frontdesk/FrontdeskWindows.h"
#include "frontdesk/ScanPanel.h"
#include "masters/MasterWindows.h"
#include "report/ReportLayout.h"
#include "scan/ScanError.h"
#include "scan/Scanner.h"
#include "settings/UserValues.h"
#include "shell/AppContext.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/WindowRegistry.h"
#include "ui/BoundCombo.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <memory>

namespace {

QSize imageSize(const QString &file)
{
    return QImage(file).size();
}

bool isBlank(const QLabel *box)
{
    return box->pixmap().isNull();
}

} // namespace

class tst_frmCheckInScan : public QObject, WindowTest {
    Q_OBJECT

    static QLineEdit *field(QWidget *w, int i)
    {
        return w->findChild<QLineEdit *>(QStringLiteral("txtFields(%1)").arg(i));
    }
    static QPushButton *button(QWidget *w, const char *name)
    {
        return w->findChild<QPushButton *>(QString::fromLatin1(name));
    }
    static QLabel *picture(QWidget *w, const QString &name) { return w->findChild<QLabel *>(name); }
    static QLabel *thumb(QWidget *w, int k) { return picture(w, QStringLiteral("picBox%1").arg(k)); }
    static void click(QWidget *w, const char *name)
    {
        QPushButton *b = button(w, name);
        QVERIFY2(b && b->isVisible() && b->isEnabled(), name);
        QTest::mouseClick(b, Qt::LeftButton);
    }

    QString scan(int k) const { return env->path(QStringLiteral("tempimage/%1.jpg").arg(k)); }
    QString photos() const { return env->path(QStringLiteral("photos")); }
    QStringList photoFiles() const { return QDir(photos()).entryList(QDir::Files, QDir::Name); }

    // A logged-in company with room 101 free and the cash party, scans
    // written into "tempimage" of the program folder, composites into
    // "photos/" (a relative setting: the program folder's).
    [[nodiscard]] bool login()
    {
        startMainWindow({registerMasterWindows, registerFrontdeskWindows});
        VERIFY_OR_FALSE(QDir(env->dir()).mkpath("tempimage"));
        VERIFY_OR_FALSE(QDir(env->dir()).mkpath("photos"));
        env->writeIni("System", "PhotoPath", "photos/");
        for (qint64 code : {1, 2})
            VERIFY_OR_FALSE(seed::room({.code = code,
                                        .rate1 = 1000,
                                        .rate2 = 1500,
                                        .rate3 = 1800,
                                        .lt1 = 0,
                                        .lt2 = 0,
                                        .lt3 = 0,
                                        .extraBed = 0,
                                        .capacity = 3,
                                        .flag = ""}));
        return !QTest::currentTestFailed();
    }

    frmCheckIn *open() { return openWindow<frmCheckIn>("frmCheckIn"); }

    frmCheckIn *openAdding()
    {
        frmCheckIn *w = open();
        if (!w)
            return nullptr;
        QTest::mouseClick(button(w, "cmdAdd"), Qt::LeftButton);
        return w->isAdding() ? w : nullptr;
    }

    // The rest of a walk-in: the cash party, room 101, two persons, a guest.
    static void fillStay(frmCheckIn *w)
    {
        auto *party = w->findChild<BoundCombo *>("cmbCust");
        party->setCurrentIndex(party->indexOfValue(0));
        auto *room = w->findChild<BoundCombo *>("cmbRoom");
        room->setCurrentIndex(room->indexOfValue(1));
        field(w, 9)->setText("2");
        field(w, 7)->setText("1500");
        field(w, 4)->setText("Asha Rao");
    }

    void capture(frmCheckIn *w, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            click(w, "cmdScan");
    }

    QString noMessages() const { return env->dialogs.messages().join("; "); }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        newEnv(QDate(2026, 3, 14), QTime(9, 5));
        QVERIFY(env->sane->ok());
    }

    void cleanup() { endCase({.nothingUnanswered = true}); }

    // The five buttons with their captions, tooltips and places, shown only
    // while adding or editing; the thumbnails hidden at load.
    void controls()
    {
        QVERIFY(login());
        frmCheckIn *w = open();
        QVERIFY(w);
        const struct {
            const char *name, *caption, *tip;
            int left, top, width;
        } scans[] = {
            {"cmdScan", "Capture", "", 6000, 4800, 975},
            {"cmdOP", "OP", "Setting /Option", 7200, 4800, 375},
            {"cmdCB", "Select All", "Select All Images/ Scan Documents", 6600, 5160, 975},
            {"btnCancelScan", "Cancel", "", 5760, 5160, 855},
            {"cmdBrowse", "...", "", 5520, 4800, 375},
        };
        for (const auto &s : scans)
            QVERIFY2(!button(w, s.name)->isVisible(), s.name);
        for (int k = 1; k <= 4; ++k) {
            QVERIFY(!thumb(w, k)->isVisible());
            QCOMPARE(thumb(w, k)->geometry(), QRect(twipsToPixels(7800), twipsToPixels(240 + (k - 1) * 1560),
                                                    twipsToPixels(1575), twipsToPixels(1455)));
        }
        QCOMPARE(picture(w, "picScan")->geometry(),
                 QRect(twipsToPixels(6000), twipsToPixels(3240), twipsToPixels(1575), twipsToPixels(1455)));
        QTest::mouseClick(button(w, "cmdAdd"), Qt::LeftButton);
        for (const auto &s : scans) {
            QPushButton *b = button(w, s.name);
            QVERIFY2(b->isVisible() && b->isEnabled(), s.name);
            QCOMPARE(b->text(), QString::fromLatin1(s.caption));
            QCOMPARE(b->toolTip(), QString::fromLatin1(s.tip));
            QCOMPARE(b->geometry(), QRect(twipsToPixels(s.left), twipsToPixels(s.top), twipsToPixels(s.width),
                                          twipsToPixels(375)));
        }
        for (int k = 1; k <= 4; ++k)
            QVERIFY(!thumb(w, k)->isVisible());
        QCOMPARE(ScanPanel::ScanFile(3), QDir(env->dir()).filePath("tempimage/3.jpg"));

        // The panel lies over the window, but each of the window's controls
        // takes the mouse at its place; where a thumbnail is hidden, what
        // lies beneath does (the bar's "Next" under the fourth).
        const auto reachable = [w](QWidget *control) {
            QWidget *hit = w->childAt(control->mapTo(w, control->rect().center()));
            return hit && (hit == control || control->isAncestorOf(hit));
        };
        for (QWidget *control : w->findChildren<QWidget *>()) {
            if (!control->isVisible() || control->objectName().isEmpty()
                || control->objectName() == QLatin1String("scanPanel"))
                continue;
            QVERIFY2(reachable(control), qPrintable(control->objectName()));
        }
        QVERIFY(reachable(button(w, "cmdNext")));
        capture(w, 4);
        QVERIFY(thumb(w, 4)->isVisible());
        QVERIFY(reachable(thumb(w, 3)));
    }

    // Each capture writes the next scan file and shows it: scans 1 to 4 in
    // their thumbnails, the fifth over the photo box; the focus stays in
    // the window; nothing is asked or said.
    void capturesFillThumbnailsThenThePhotoBox()
    {
        QVERIFY(login());
        frmCheckIn *w = openAdding();
        QVERIFY(w);
        capture(w);
        QVERIFY2(env->dialogs.shown.isEmpty(), qPrintable(noMessages()));
        QCOMPARE(w->scans()->mlScanCount, 1);
        QCOMPARE(imageSize(scan(1)), SaneTestConfig::scanSize());
        QVERIFY(thumb(w, 1)->isVisible());
        QVERIFY(!isBlank(thumb(w, 1)));
        QVERIFY(!thumb(w, 2)->isVisible());
        QVERIFY(isBlank(picture(w, "picScan")));
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus && w->isAncestorOf(focus));

        capture(w, 4);
        QVERIFY2(env->dialogs.shown.isEmpty(), qPrintable(noMessages()));
        QCOMPARE(w->scans()->mlScanCount, 5);
        for (int k = 1; k <= 5; ++k)
            QVERIFY2(QFileInfo::exists(scan(k)), qPrintable(scan(k)));
        for (int k = 1; k <= 4; ++k)
            QVERIFY(thumb(w, k)->isVisible() && !isBlank(thumb(w, k)));
        QVERIFY(!isBlank(picture(w, "picScan")));
        QCOMPARE(picture(w, "picScan")->pixmap().size(), SaneTestConfig::scanSize());
        focus = QApplication::focusWidget();
        QVERIFY(focus && w->isAncestorOf(focus));
    }

    // A cancelled acquisition keeps the count without a word; a failing one
    // shows the error box (number, one blank, description) and keeps it too.
    void acquisitionsThatGiveNoScan()
    {
        QVERIFY(login());
        frmCheckIn *w = openAdding();
        QVERIFY(w);
        capture(w);
        QCOMPARE(w->scans()->mlScanCount, 1);

        QVERIFY(env->sane->write(SaneTestConfig::Cancelled));
        capture(w);
        QVERIFY2(env->dialogs.shown.isEmpty(), qPrintable(noMessages()));
        QCOMPARE(w->scans()->mlScanCount, 1);
        QVERIFY(!QFileInfo::exists(scan(2)));
        QVERIFY(!thumb(w, 2)->isVisible());

        QVERIFY(env->sane->write(SaneTestConfig::Failing));
        capture(w);
        QCOMPARE(env->dialogs.shown.size(), 1);
        QVERIFY2(QRegularExpression("^[1-9][0-9]* [^ ]").match(env->dialogs.lastMessage()).hasMatch(),
                 qPrintable(env->dialogs.lastMessage()));
        QCOMPARE(w->scans()->mlScanCount, 1);
        QVERIFY(!thumb(w, 2)->isVisible());

        // The device works again: the next scan is number 2.
        env->dialogs.clear();
        QVERIFY(env->sane->write(SaneTestConfig::Normal));
        capture(w);
        QVERIFY2(env->dialogs.shown.isEmpty(), qPrintable(noMessages()));
        QCOMPARE(w->scans()->mlScanCount, 2);
        QVERIFY(thumb(w, 2)->isVisible());
    }

    // Without a scanner, or without the SANE library, "Capture" and "OP"
    // show the two critical boxes in order, and the scans taken before stay
    // pending.
    void scannerMissing_data()
    {
        QTest::addColumn<bool>("noLibrary");
        QTest::addColumn<QString>("missing");
        QTest::newRow("no device") << false << "scanner";
        QTest::newRow("no library") << true << "SANE library";
    }
    void scannerMissing()
    {
        QFETCH(bool, noLibrary);
        QFETCH(QString, missing);
        QVERIFY(login());
        frmCheckIn *w = openAdding();
        QVERIFY(w);
        capture(w);
        QCOMPARE(w->scans()->mlScanCount, 1);
        if (noLibrary)
            env->useScannerLibrary(SaneTestConfig::unloadableLibrary());
        else
            QVERIFY(env->sane->write(SaneTestConfig::NoDevice));
        for (const char *control : {"cmdScan", "cmdOP"}) {
            env->dialogs.clear();
            click(w, control);
            QCOMPARE(env->dialogs.shown.size(), 2);
            const ShownBox first = env->dialogs.shown.at(0), second = env->dialogs.shown.at(1);
            QCOMPARE(first.title, QString("Scanner DLL missing"));
            QCOMPARE(second.title, QString("Scanner Interface Error"));
            for (const ShownBox &box : {first, second}) {
                QCOMPARE(Msg::iconOf(box.style), int(Msg::Critical));
                QVERIFY2(!box.text.contains("EZTW32"), qPrintable(box.text));
            }
            QVERIFY2(first.text.startsWith("Unfortunately, this program was unable to locate ")
                         && first.text.contains(missing) && first.text.endsWith("Thanks!"),
                     qPrintable(first.text));
            QVERIFY2(second.text.startsWith("The scanner/digital camera interface"), qPrintable(second.text));
            QCOMPARE(w->scans()->mlScanCount, 1);
            QVERIFY(QFileInfo::exists(scan(1)));
            QVERIFY(thumb(w, 1)->isVisible());
        }
        // The pending scan still refuses the save.
        fillStay(w);
        env->dialogs.clear();
        QVERIFY(!w->Update());
        QCOMPARE(env->dialogs.lastMessage(), QString("Please Select all Scan Images/Document to Update!"));
        QCOMPARE(scalar("select count(*) from checkin").toInt(), 0);
    }

    // "OP" lists the devices; the choice is kept and later captures use it.
    void optionsChooseTheDevice()
    {
        QVERIFY(login());
        frmCheckIn *w = openAdding();
        QVERIFY(w);
        env->dialogs.chooseItem(1);
        click(w, "cmdOP");
        QCOMPARE(env->dialogs.shown.size(), 1);
        QCOMPARE(env->dialogs.shown.at(0).kind, ShownBox::ListChoice);
        QCOMPARE(env->dialogs.shown.at(0).items.size(), 2);
        QCOMPARE(app().scanner->chosenSource(), SaneTestConfig::secondDevice());
        QCOMPARE(w->scans()->mlScanCount, 0);
        capture(w);
        QCOMPARE(w->scans()->mlScanCount, 1);
        // A cancelled choice keeps the device.
        env->dialogs.clear();
        env->dialogs.chooseItem(-1);
        click(w, "cmdOP");
        QCOMPARE(app().scanner->chosenSource(), SaneTestConfig::secondDevice());
        QCOMPARE(w->scans()->mlScanCount, 1);
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(noMessages()));
    }

    // A scan that cannot be written says so before anything is scanned.
    void scanFolderMissing()
    {
        QVERIFY(login());
        frmCheckIn *w = openAdding();
        QVERIFY(w);
        QVERIFY(QDir(env->path("tempimage")).removeRecursively());
        capture(w);
        QCOMPARE(env->dialogs.shown.size(), 1);
        QVERIFY2(env->dialogs.lastMessage().startsWith(QString::number(ScanError::PathNotFound) + " The folder")
                     && env->dialogs.lastMessage().contains("tempimage"),
                 qPrintable(env->dialogs.lastMessage()));
        QCOMPARE(w->scans()->mlScanCount, 0);
        QVERIFY(!thumb(w, 1)->isVisible());
        // With the folder there again the capture works.
        env->dialogs.clear();
        QVERIFY(QDir(env->dir()).mkpath("tempimage"));
        capture(w);
        QVERIFY2(env->dialogs.shown.isEmpty(), qPrintable(noMessages()));
        QCOMPARE(w->scans()->mlScanCount, 1);
    }

    // The scan Cancel deletes from the highest scan down: one that cannot be
    // deleted stops it there (number, two blanks, description) and stays
    // pending with those below it.
    void scanCancelDeletesFromTheHighest()
    {
        QVERIFY(login());
        frmCheckIn *w = openAdding();
        QVERIFY(w);
        capture(w, 3);
        QCOMPARE(w->scans()->mlScanCount, 3);
        // Scan 2 cannot be deleted (a folder stands in its place).
        QVERIFY(QFile::remove(scan(2)));
        QVERIFY(QDir(env->dir()).mkpath("tempimage/2.jpg"));
        click(w, "btnCancelScan");
        QCOMPARE(env->dialogs.shown.size(), 1);
        QVERIFY2(env->dialogs.lastMessage().startsWith(QString::number(ScanError::FileAccess) + "  The scan"),
                 qPrintable(env->dialogs.lastMessage()));
        QCOMPARE(w->scans()->mlScanCount, 2);
        QVERIFY(!QFileInfo::exists(scan(3)));
        QVERIFY(QFileInfo::exists(scan(1)));
        QVERIFY(thumb(w, 1)->isVisible());

        QVERIFY(QDir(scan(2)).removeRecursively());
        env->dialogs.clear();
        click(w, "btnCancelScan");
        QVERIFY2(env->dialogs.shown.isEmpty(), qPrintable(noMessages()));
        QCOMPARE(w->scans()->mlScanCount, 0);
        QVERIFY(QDir(env->path("tempimage")).isEmpty());
        for (int k = 1; k <= 4; ++k)
            QVERIFY(!thumb(w, k)->isVisible() && isBlank(thumb(w, k)));
        // The save passes again.
        fillStay(w);
        QVERIFY(w->Update());
        QCOMPARE(scalar("select count(*) from checkin").toInt(), 1);
        QCOMPARE(scalar("select PhotoPath from checkin").toString(), QString(""));
    }

    // "Select All" with nothing pending says so and changes nothing.
    void selectAllWithoutScans()
    {
        QVERIFY(login());
        frmCheckIn *w = openAdding();
        QVERIFY(w);
        click(w, "cmdCB");
        QCOMPARE(env->dialogs.messages(), QStringList{"Please First Scane Document/Image !"});
        QCOMPARE(env->dialogs.shown.at(0).title, QString());
        QVERIFY(field(w, 16)->text().isEmpty());
        QVERIFY(photoFiles().isEmpty());
    }

    // While adding, the composite of the pending scans waits under a
    // temporary name; the save stores it under the number the stay gets,
    // here another than the one shown, since another terminal took that.
    // The slip prints it.
    void newStayStoresTheCompositeUnderItsFinalNumber()
    {
        QVERIFY(login());
        QVERIFY(seed::openStay(
            {.key = 6, .room = 2, .party = 0, .guest = "Gone", .persons = 1, .rate = 900, .status = "6"}));
        frmCheckIn *w = openAdding();
        QVERIFY(w);
        QCOMPARE(field(w, 1)->text(), QString("7"));
        capture(w, 2);
        QVERIFY2(env->dialogs.shown.isEmpty(), qPrintable(noMessages()));
        // The save still refuses while the two scans are pending.
        fillStay(w);
        QVERIFY(!w->Update());
        QCOMPARE(env->dialogs.messages(), QStringList{"Please Select all Scan Images/Document to Update!"});
        QCOMPARE(Msg::iconOf(env->dialogs.shown.at(0).style), int(Msg::Information));

        env->dialogs.clear();
        click(w, "cmdCB");
        QCOMPARE(env->dialogs.messages(), QStringList{"Done"});
        QCOMPARE(w->scans()->mlScanCount, 0);
        QVERIFY(!QFileInfo::exists(scan(1)) && !QFileInfo::exists(scan(2)));
        for (int k = 1; k <= 4; ++k)
            QVERIFY(!thumb(w, k)->isVisible());
        const QString temporary = field(w, 16)->text();
        QCOMPARE(QFileInfo(temporary).absolutePath(), QFileInfo(photos()).absoluteFilePath());
        QVERIFY2(temporary != QDir(photos()).filePath("7.jpg"), qPrintable(temporary));
        // Two scans side by side.
        const QSize one = SaneTestConfig::scanSize();
        QCOMPARE(imageSize(temporary), QSize(2 * one.width(), one.height()));
        QCOMPARE(picture(w, "picScan")->pixmap().size(), QSize(2 * one.width(), one.height()));

        // Another terminal saves stay 7 with its own composite meanwhile.
        QFile other(QDir(photos()).filePath("7.jpg"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("stay 7");
        other.close();
        QVERIFY(seed::openStay(
            {.key = 7, .room = 2, .party = 0, .guest = "Other", .persons = 1, .rate = 900, .photo = other.fileName()}));

        env->dialogs.clear();
        QVERIFY(w->Update());
        QVERIFY2(env->dialogs.shown.isEmpty(), qPrintable(noMessages()));
        const QString final = QDir(env->dir()).path() + "/photos/8.jpg";
        QCOMPARE(scalar("select PhotoPath from checkin where CInCode = 8").toString(), final);
        QCOMPARE(imageSize(final), QSize(2 * one.width(), one.height()));
        QCOMPARE(field(w, 16)->text(), final);
        QVERIFY(!QFileInfo::exists(temporary));
        QFile kept(other.fileName());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("stay 7"));
        QCOMPARE(photoFiles(), (QStringList{"7.jpg", "8.jpg"}));

        // The slip of the saved stay carries the composite.
        if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
            QSKIP("pdftoppm is not installed");
        QString error;
        QVERIFY2(reportInstallDefaultLayout(env->dir(), "chkin.rpt", &error), qPrintable(error));
        env->writeIni("Options", "BillPrinter", "Bill Printer");
        env->writeIni("Database", "Output", "1");
        click(w, "cmdPrint");
        QVERIFY2(env->dialogs.shown.isEmpty(), qPrintable(noMessages()));
        QCOMPARE(env->printers.jobs.size(), 1);
        const QString pdf = env->printers.jobs.at(0).file;
        const QString prefix = pdf + "-page";
        QProcess p;
        p.start("pdftoppm", {"-r", "72", "-f", "1", "-l", "1", "-png", "-singlefile", pdf, prefix});
        QVERIFY(p.waitForFinished(30000) && p.exitCode() == 0);
        const QImage page(prefix + ".png");
        QVERIFY(!page.isNull());
        // The photo's place on the slip (8966 twips right of the 720 margin,
        // 960 under the top margin, 1500 x 1600 twips) is not blank.
        const QRect place((720 + 8966) * 72 / 1440, (720 + 960) * 72 / 1440, 1500 * 72 / 1440, 1600 * 72 / 1440);
        int coloured = 0;
        for (int y = place.top(); y <= place.bottom(); ++y)
            for (int x = place.left(); x <= place.right(); ++x)
                if (page.pixelColor(x, y).lightness() < 230)
                    ++coloured;
        QVERIFY2(coloured > place.width() * place.height() / 2, qPrintable(QString::number(coloured)));
    }

    // The window's own Cancel, and closing, leave the scans on disk and
    // forget them; a composite made for the stay never saved goes.
    void cancelAndClosingForgetTheScans()
    {
        QVERIFY(login());
        frmCheckIn *w = openAdding();
        QVERIFY(w);
        capture(w);
        click(w, "cmdCB");
        QCOMPARE(photoFiles().size(), 1);
        capture(w, 2);
        QCOMPARE(w->scans()->mlScanCount, 2);
        click(w, "cmdCancel");
        QVERIFY(w->atRest());
        QCOMPARE(w->scans()->mlScanCount, 0);
        QVERIFY(QFileInfo::exists(scan(1)) && QFileInfo::exists(scan(2)));
        QVERIFY(photoFiles().isEmpty());
        QCOMPARE(scalar("select count(*) from checkin").toInt(), 0);

        // Adding again: the count starts at 0, and the next capture
        // overwrites scan 1.
        QTest::mouseClick(button(w, "cmdAdd"), Qt::LeftButton);
        QCOMPARE(w->scans()->mlScanCount, 0);
        capture(w);
        click(w, "cmdCB");
        QCOMPARE(photoFiles().size(), 1);
        QVERIFY(QFileInfo::exists(scan(2)));
        capture(w);
        w->Close();
        QTRY_VERIFY(!app().windows().instanceOf("frmCheckIn"));
        QVERIFY(photoFiles().isEmpty());
        QVERIFY(QFileInfo::exists(scan(1)));
    }

    // While editing, the composite is named after the stay's number at once
    // and replaces the old one; a composite that cannot be written leaves
    // the old one, the scans and the count as they were.
    void editReplacesTheStaysComposite()
    {
        QVERIFY(login());
        const QString composite = QDir(env->dir()).path() + "/photos/5.jpg";
        QVERIFY(seed::openStay({.key = 5,
                                .arrival = QDate(2026, 3, 13),
                                .room = 1,
                                .party = 0,
                                .guest = "Asha",
                                .persons = 2,
                                .rate = 1500,
                                .photo = composite}));
        QImage old(10, 10, QImage::Format_RGB32);
        old.fill(Qt::red);
        QVERIFY(old.save(composite, "JPG"));
        frmCheckIn *w = open();
        QVERIFY(w);
        QTest::mouseClick(button(w, "cmdEdit"), Qt::LeftButton);
        QVERIFY(w->isEditing());
        capture(w);
        // The composite cannot be written: a folder blocks the name.
        QVERIFY(QFile::remove(composite));
        QVERIFY(QDir().mkpath(composite));
        click(w, "cmdCB");
        QCOMPARE(env->dialogs.shown.size(), 1);
        QVERIFY2(QRegularExpression("^[1-9][0-9]* [^ ]").match(env->dialogs.lastMessage()).hasMatch(),
                 qPrintable(env->dialogs.lastMessage()));
        QCOMPARE(w->scans()->mlScanCount, 1);
        QVERIFY(QFileInfo::exists(scan(1)));
        QVERIFY(thumb(w, 1)->isVisible());
        QVERIFY(QFileInfo(composite).isDir());
        QVERIFY(!w->Update());

        // Cleared: the old composite is replaced.
        QVERIFY(QDir(composite).removeRecursively());
        QVERIFY(old.save(composite, "JPG"));
        env->dialogs.clear();
        click(w, "cmdCB");
        QCOMPARE(env->dialogs.messages(), QStringList{"Done"});
        QCOMPARE(field(w, 16)->text(), composite);
        QCOMPARE(imageSize(composite), SaneTestConfig::scanSize());
        QCOMPARE(photoFiles(), QStringList{"5.jpg"});
        env->dialogs.clear();
        QVERIFY2(w->Update(), qPrintable(noMessages()));
        QCOMPARE(scalar("select PhotoPath from checkin where CInCode = 5").toString(), composite);
        QCOMPARE(photoFiles(), QStringList{"5.jpg"});
    }

    // "..." picks an existing picture into "Image Path" only.
    void browsePicksAPicture()
    {
        QVERIFY(login());
        frmCheckIn *w = openAdding();
        QVERIFY(w);
        capture(w);
        field(w, 16)->setText("/pictures/old.jpg");
        env->dialogs.chooseFile("/pictures/guest.jpg");
        click(w, "cmdBrowse");
        QCOMPARE(env->dialogs.shown.size(), 1);
        const FileDialogRequest request = env->dialogs.shown.at(0).file;
        QCOMPARE(env->dialogs.shown.at(0).kind, ShownBox::OpenFile);
        QCOMPARE(request.title, QString("Select Picture"));
        QCOMPARE(request.filter, QString("*.jpg"));
        QCOMPARE(request.initialFile, QString("/pictures/old.jpg"));
        QCOMPARE(field(w, 16)->text(), QString("/pictures/guest.jpg"));
        QCOMPARE(w->scans()->mlScanCount, 1);
        // Cancelled: nothing changes.
        env->dialogs.chooseFile(QString());
        click(w, "cmdBrowse");
        QCOMPARE(field(w, 16)->text(), QString("/pictures/guest.jpg"));
        QCOMPARE(w->scans()->mlScanCount, 1);
    }
};

QTEST_MAIN(tst_frmCheckInScan)
#include "tst_frmCheckInScan.moc"
