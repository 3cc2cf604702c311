// The daily flash window driven as a user drives it inside a real main
// window: opened from the Reports menu, its boxes as loaded, Preview into a
// grid preview of the day's row, Print Report onto a PDF printer with the
// compare day, the month to date and the rooms beside the day, the chart
// block following "Print Chart" at every output (also when the previewed
// rows are reused), e-mail, and the restaurant messages.

#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/ReportWindowDriver.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "output/frmPrint.h"
#include "output/frmprv.h"
#include "report/Report.h"
#include "reports/daily/DailyReportWindows.h"
#include "reports/daily/FlashReports.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/SharedProcs.h"
#include "shell/WindowRegistry.h"

#include <QAction>
#include <QCheckBox>
#include <QRegularExpression>
#include <QFile>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QUuid>

namespace {

QDate dec(int day) { return QDate(2026, 12, day); }

// A restaurant database whose table "5" sold `amount` on each given day.
bool makeRestaurant(const QString &file, const QList<QPair<QDate, double>> &sales)
{
    const QString name = QUuid::createUuid().toString();
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        ok = db.open();
        QSqlQuery q(db);
        ok = ok && q.exec(QStringLiteral("create table TabMast (TCode integer, TNo varchar(10))"))
             && q.exec(QStringLiteral("insert into TabMast values (1, '5')"))
             && q.exec(QStringLiteral("create table bill (bdate date, TabNo integer, amount double, amount1 double, "
                                      "stax double, disc double, customer integer)"));
        for (const auto &s : sales) {
            q.prepare(QStringLiteral("insert into bill values (?, 1, ?, 0, 0, 0, 0)"));
            q.addBindValue(s.first.toString(Qt::ISODate));
            q.addBindValue(s.second);
            ok = ok && q.exec();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

class tst_frmDailyFlash : public QObject, ReportWindowDriver {
    Q_OBJECT


    QPointer<frmDailyFlash> open()
    {
        menu->applyActivation();
        for (QAction *a : menu->reportItems()) {
            if (a->text().remove('&') == QLatin1String("Daily Flash Report")) {
                if (!a->isEnabled() || a->shortcut() != QKeySequence(QStringLiteral("Ctrl+F")))
                    return nullptr;
                a->trigger();
                return qobject_cast<frmDailyFlash *>(app().windows().instanceOf(QStringLiteral("frmDailyFlash")));
            }
        }
        return nullptr;
    }
    QString printed(QPointer<frmDailyFlash> w) { return printedText(w, env->printers); }
    bool chartShown(QPointer<frmDailyFlash> w)
    {
        const ReportLayout &layout = w->layoutObject()->layout();
        bool shown = true, suppressed = true;
        for (const char *name : {"chtDay", "chtMonth", "txtChartDay", "txtChartMonth"}) {
            const ReportObject *o = layout.object(QString::fromLatin1(name));
            if (!o)
                return false;
            shown = shown && !o->suppressed;
            suppressed = suppressed && o->suppressed;
        }
        if (!shown && !suppressed)
            qWarning() << "chart block half shown";
        return shown;
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    // Today is 12 December. Rooms 101 and 102. Stay 1 in 101 since the
    // 1st at 1500 a day, luxury tax 150: under the tax threshold (achead
    // as the empty database has it). Restaurant sales: 300 on the 12th,
    // 40 on the 11th, 60 on the 1st.
    void init()
    {
        newEnv();
        startMainWindow({registerFlashReportWindows});
        env->writeIni("Options", "CheckOutTime", "12:00");
        exec("update achead set minamt = 99999 where Accode = -1");
        QVERIFY(seed::room({.code = 1}));
        QVERIFY(seed::room({.code = 2}));
        QVERIFY(seed::openStay({.key = 1,
                                .regNo = "R1",
                                .arrival = dec(1),
                                .arrivalTime = QTime(14, 0),
                                .room = 1,
                                .rate = 1500,
                                .lt = 150,
                                .eb = 0,
                                .disc = 0,
                                .status = ""}));
        QVERIFY(makeRestaurant(env->path("korvo.mdb"), {{dec(12), 300}, {dec(11), 40}, {dec(1), 60}}));
        env->writeIni("DataBase", "KorvoDSN", env->path("korvo.mdb"));
        env->writeIni("DataBase", "KorvoDSN1", env->path("korvo.mdb"));
    }
    void cleanup() { endCase(); }

    void loadsAndPreviewsTheDay()
    {
        env->writeIni("Email", "To", "gm@example.com");
        QPointer<frmDailyFlash> w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Daily Flash Report"));
        QCOMPARE(box(w, 4)->text(), QString("12/12/2026"));
        QCOMPARE(box(w, 5)->text(), QString("11/12/2026"));
        QCOMPARE(box(w, 0)->text(), QString("gm@example.com"));
        QVERIFY(!box(w, 6) && !box(w, 7));
        QVERIFY(!w->findChild<QCheckBox *>("Check2")->isChecked());
        QCOMPARE(w->findChild<QCheckBox *>("Check2")->text(), QString("Print Chart"));
        // The compare day does not follow the report day.
        box(w, 4)->setText("5/12/2026");
        QCOMPARE(box(w, 5)->text(), QString("11/12/2026"));

        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages(), QStringList());
        QCOMPARE(previews().size(), 1);
        frmprv *p = previews().last();
        QCOMPARE(p->windowTitle(), QString("Daily Flash"));
        QCOMPARE(p->heading(), QString("Daily Flash Report for 5/12/2026"));
        QCOMPARE(p->columnCount(), 15);
        // Both restaurant keys name the same database: its 0 sales of the
        // 5th twice give no restaurant row; the stay's day.
        QCOMPARE(row(p, 1).mid(0, 12), (QStringList{"05/12/2026", "1", "1500.00", "150.00", "0.00", "0.00", "0.00",
                                                    "0.00", "0.00", "0.00", "0.00", "1650.00"}));
        auto *grid = p->findChild<QTableView *>();
        QVERIFY(grid);
        for (int c = 0; c < 15; ++c)
            QCOMPARE(grid->isColumnHidden(c), c >= 12);
        QVERIFY(p->columnRightAligned(3) && !p->columnRightAligned(2));
        // No totals for this grid.
        QCOMPARE(p->rowCount(), 3);
        for (int c = 1; c <= 15; ++c)
            QCOMPARE(p->cellText(3, c), QString());

        // The 12th: the restaurant's 300 twice.
        box(w, 4)->setText("12/12/2026");
        click(w, "cmdPreview");
        p = previews().last();
        QCOMPARE(row(p, 1).mid(9, 3), (QStringList{"0.00", "600.00", "2250.00"}));
        QCOMPARE(p->rows()->fieldNames().size(), 15);
        // The layout takes the compare day, the month to date and the rooms
        // of the same build.
        w->findChild<QCheckBox *>("Check1")->setChecked(true);
        printed(w);
        w->findChild<QCheckBox *>("Check1")->setChecked(false);
        const ReportData &data = w->layoutObject()->data();
        QCOMPARE(data.table(2).rows.size(), 1);
        QCOMPARE(data.table(3).fields.first(), QString("roomoc"));
        QCOMPARE(data.table(4).fields, QStringList{"roomav"});

        // A day without rows: "Nothing to print", no preview.
        box(w, 4)->setText("12/12/2025");
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages(), QStringList{"Nothing to print"});
        QCOMPARE(previews().size(), 2);
    }

    void printsTheFourTablesAndTheChartOnRequest()
    {
        QPointer<frmDailyFlash> w = open();
        QVERIFY(w);
        QString text = printed(w);
        QVERIFY2(text.contains("Velmar Hotel"), qPrintable(text));
        QVERIFY2(text.contains("Daily Flash Report for 12/12/2026"), qPrintable(text));
        // Day: 1500 + 150 + 600; compare day: 1500 + 150 + 80; month to
        // date: 12 room-days of 1650 and 2 x (300 + 40 + 60); rooms 2.
        QVERIFY2(text.contains("2250.00"), qPrintable(text));
        QVERIFY2(text.contains("1730.00"), qPrintable(text));
        QVERIFY2(text.contains("20600.00"), qPrintable(text));
        QVERIFY2(text.contains("Rooms Available"), qPrintable(text));
        QVERIFY(!chartShown(w));
        QVERIFY2(!text.contains("Income of the Day"), qPrintable(text));

        // Ticked: the chart block comes into the next output, also when the
        // previewed rows are reused; unticked, it goes again.
        w->findChild<QCheckBox *>("Check2")->setChecked(true);
        text = printed(w);
        QVERIFY(chartShown(w));
        QVERIFY2(text.contains("Income of the Day") && text.contains("Income of the Month to Date"), qPrintable(text));
        click(w, "cmdPreview");
        w->findChild<QCheckBox *>("Check1")->setChecked(true);
        w->findChild<QCheckBox *>("Check2")->setChecked(false);
        text = printed(w);
        QVERIFY(!chartShown(w));
        QVERIFY2(!text.contains("Income of the Day"), qPrintable(text));
        QVERIFY2(text.contains("20600.00"), qPrintable(text));

        // The viewer shows the same layout under its caption.
        click(w, "cmdPrint");
        frmPrint *viewer = frmPrintIfOpen();
        QVERIFY(viewer);
        QCOMPARE(viewer->windowTitle(), QString("Daily Flash Report"));
        QCOMPARE(w->layoutObject()->data().tableCount(), 4);
    }

    // The printed charts read without the grid: each bar set is named by
    // the figure it shows, each chart's category by its day or "Month to
    // date" (no unnamed squares, no category "1").
    void chartsNameTheirFiguresAndDays()
    {
        QPointer<frmDailyFlash> w = open();
        QVERIFY(w);
        const auto words = [](const QString &text) {
            QMap<QString, int> n;
            for (const QString &word : text.normalized(QString::NormalizationForm_KC).split(
                     QRegularExpression("\\s+"), Qt::SkipEmptyParts))
                ++n[word];
            return n;
        };
        const QMap<QString, int> plain = words(printed(w));
        w->findChild<QCheckBox *>("Check2")->setChecked(true);
        const QMap<QString, int> charted = words(printed(w));
        // Each figure once in each of the two legends.
        for (const char *figure : {"Tariff", "L.Tax", "E.Bed", "Phone", "Rest.", "Laundry", "Sundry", "Others",
                                   "RestCash"})
            QVERIFY2(charted.value(figure) == plain.value(figure) + 2, figure);
        // The day's chart under the report day, the month's under its name.
        QCOMPARE(charted.value("12/12/2026"), plain.value("12/12/2026") + 1);
        QCOMPARE(charted.value("date"), plain.value("date") + 1);  // "Month to date"
    }

    // Ticked "Print Previewd Report" binds the four sets of this window's
    // last build, not the rooms as they are by then.
    void reuseBindsItsOwnSets()
    {
        QPointer<frmDailyFlash> w = open();
        QVERIFY(w);
        click(w, "cmdPreview");
        QVERIFY(seed::room({.code = 3}));
        w->findChild<QCheckBox *>("Check1")->setChecked(true);
        box(w, 5)->setText("01/12/2026");
        const QString text = printed(w);
        QVERIFY2(text.contains("1730.00") && text.contains("20600.00"), qPrintable(text));
        const ReportData &data = w->layoutObject()->data();
        QCOMPARE(data.table(4).rows, (QList<QVariantList>{{QVariant(2)}}));
        QCOMPARE(data.table(2).rows.size(), 1);
        QCOMPARE(data.table(2).rows[0][0].toDate(), dec(11));
    }

    // Run at once: the report day and the compare day are the requested
    // period's first and last days, the boxes unread.
    void runAtOnce()
    {
        ReportForm::requestRunAtOnce(dec(12), dec(1));
        QPointer<frmDailyFlash> w = open();
        QVERIFY(w);
        QTRY_COMPARE(previews().size(), 1);
        QVERIFY(!w->isVisible());
        QCOMPARE(previews().last()->heading(), QString("Daily Flash Report for 12/12/2026"));
        ReportForm::clearRunAtOnce();
        // The compare day of that build is the 1st.
        w->findChild<QCheckBox *>("Check1")->setChecked(true);
        printed(w);
        const ReportTable &compare = w->layoutObject()->data().table(2);
        QCOMPARE(compare.rows.size(), 1);
        QCOMPARE(compare.rows.at(0).at(11).toDouble(), 1650.0 + 2 * 60);
    }

    void restaurantMessagesAndFailures()
    {
        QPointer<frmDailyFlash> w = open();
        QVERIFY(w);
        env->writeIni("DataBase", "KorvoDSN1", "");
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages(), QStringList{"Korvo 2 Connection string not found..."});
        QCOMPARE(previews().last()->cellText(1, 11), QString("300.00"));

        env->dialogs.clear();
        env->writeIni("DataBase", "KorvoDSN", "");
        env->writeIni("DataBase", "KorvoDSN1", env->path("missing.mdb"));
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages().size(), 2);
        QCOMPARE(env->dialogs.messages()[0], QString("Korvo Connection string not found..."));
        QVERIFY(env->dialogs.messages()[1].contains("   "));
        QCOMPARE(previews().size(), 1);

        // Dates that are not dates: the box named, no output.
        env->writeIni("DataBase", "KorvoDSN1", env->path("korvo.mdb"));
        env->dialogs.clear();
        box(w, 4)->setText("32/12/2026");
        click(w, "cmdDprint");
        QCOMPARE(env->dialogs.messages(), QStringList{"'32/12/2026' in 'Date' is not a date (dd/mm/yyyy)."});
        env->dialogs.clear();
        box(w, 4)->setText("12/12/2026");
        box(w, 5)->setText("yesterday");
        click(w, "cmdDprint");
        QCOMPARE(env->dialogs.messages(), QStringList{"'yesterday' in 'Compare Dt.' is not a date (dd/mm/yyyy)."});
        QVERIFY(env->printers.jobs.isEmpty());
    }

    void emailsTheLayout()
    {
        const QString saved = env->path("mail.eml");
        const QString script = writeFakeSendmail(env->path("sendmail.sh"), saved);
        QVERIFY(!script.isEmpty());
        env->writeIni("Database", "Eformat", "1");

        QPointer<frmDailyFlash> w = open();
        QVERIFY(w);
        w->mailSender = SendMail(script);
        box(w, 0)->setText("owner@example.com");
        box(w, 2)->setText("Flash");
        w->findChild<QCheckBox *>("Check2")->setChecked(true);
        click(w, "cmdEmail");
        QCOMPARE(env->dialogs.messages(), QStringList{"Sent to owner@example.com"});
        QVERIFY(chartShown(w));
        QFile m(saved);
        QVERIFY(m.open(QIODevice::ReadOnly));
        const QString message = QString::fromUtf8(m.readAll());
        QVERIFY(message.contains("To: owner@example.com"));
        QVERIFY(message.contains("Subject: Flash"));
        QVERIFY(message.contains("Ledger.pdf"));
    }

    void printerKeysOfSectionPrinter()
    {
        env->writeIni("Printer", "Orient", "2");
        QPointer<frmDailyFlash> w = open();
        QVERIFY(w);
        QCOMPARE(w->layoutObject()->layout().orientationCode(), 2);
        env->dialogs.choosePrinter("Bill Printer", QPageSize(QPageSize::A4), QPageLayout::Portrait);
        click(w, "cmdPsetup");
        QCOMPARE(ReadIni("Printer", "Printer"), QString("Bill Printer"));
        QCOMPARE(ReadIni("Printer", "Orient"), QString("1"));
        QCOMPARE(ReadIni("PrinterLand", "Printer"), QString());
        click(w, "cmdDprint");
        QCOMPARE(env->printers.jobs.size(), 1);
        QCOMPARE(env->printers.jobs[0].printer, QString("Bill Printer"));
    }
};

QTEST_MAIN(tst_frmDailyFlash)
#include "tst_frmDailyFlash.moc"
