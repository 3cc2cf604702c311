// The income report windows driven as a user drives them inside a real main
// window: opened from their menus, the boxes as they load, Preview into a
// grid preview, Print Preview into the viewer, Print Report onto a PDF
// printer, the printer set-up kept across reopening, e-mail by the format
// setting, "Print Previewd Report" after another window built, bad dates.

#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/ReportWindowDriver.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "output/frmPrint.h"
#include "output/frmprv.h"
#include "report/Report.h"
#include "reports/income/IncomeReports.h"
#include "reports/income/IncomeReportWindows.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/SharedProcs.h"
#include "shell/WindowRegistry.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>

namespace {

QDate dec(int day) { return QDate(2026, 12, day); }

} // namespace

class tst_frmIncomeReports : public QObject, ReportWindowDriver {
    Q_OBJECT


private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        newEnv();
        startMainWindow({registerIncomeReportWindows});
        env->writeIni("Options", "CheckOutTime", "12:00");
        QVERIFY(seed::room({.code = 1}));
        QVERIFY(seed::room({.code = 2}));
        // Stay 1 in house since the 10th; stay 2 left on the 12th at 09:00
        // after one billed night (800, luxury tax 80) and a restaurant line.
        QVERIFY(seed::openStay({.key = 1,
                                .regNo = "R1",
                                .arrival = dec(10),
                                .arrivalTime = QTime(14, 0),
                                .room = 1,
                                .rate = 1000,
                                .lt = 100,
                                .eb = 200,
                                .disc = 0,
                                .status = ""}));
        QVERIFY(seed::openStay({.key = 2,
                                .regNo = "R2",
                                .arrival = dec(11),
                                .arrivalTime = QTime(14, 0),
                                .room = 2,
                                .rate = 800,
                                .lt = 80,
                                .eb = 0,
                                .disc = 0,
                                .status = "R2"}));
        QVERIFY(seed::bill(
            {.stay = 2,
             .number = 1,
             .date = dec(12),
             .time = QTime(9, 0),
             .lines = {{.tcode = 0, .voucher = "Tariff", .date = dec(11), .account = 0, .amount = 800, .lt = 80},
                       {.tcode = 7, .voucher = "7", .date = dec(11), .account = 2, .amount = 40, .lt = 0}}}));
        QVERIFY(seed::charge({.voucher = "1", .date = dec(12), .stay = 1, .account = 1, .amount = 50}));
    }
    void cleanup() { endCase(); }

    void dailyReportAsLoadedAndPreviewed()
    {
        env->writeIni("Email", "To", "gm@example.com");
        env->writeIni("Email", "Sub", "Income");
        QPointer<frmDailyReport> w = openFromMenu<frmDailyReport>("Daily Income Report", "frmDailyReport");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Daily Income Report"));
        QCOMPARE(box(w, 4)->text(), QString("12/12/2026"));
        QCOMPARE(box(w, 0)->text(), QString("gm@example.com"));
        QCOMPARE(box(w, 2)->text(), QString("Income"));
        QVERIFY(!box(w, 5));
        QVERIFY(!w->findChild<QCheckBox *>("Check1")->isVisible());
        QVERIFY(!w->findChild<QCheckBox *>("chkChOut")->isChecked());
        for (const char *tip : {"Preview Report", "Print Preview", "Print Report", "Printer Setup", "Email Report", "Close"})
            QVERIFY2(w->findChildren<QPushButton *>().end()
                         != std::find_if(w->findChildren<QPushButton *>().begin(), w->findChildren<QPushButton *>().end(),
                                         [&](QPushButton *b) { return b->toolTip() == QLatin1String(tip); }),
                     tip);

        click(w, "cmdPreview");
        QVERIFY(w->findChild<QCheckBox *>("Check1")->isVisible());
        QCOMPARE(previews().size(), 1);
        frmprv *p = previews().last();
        QCOMPARE(p->windowTitle(), QString("Daily Income Report"));
        QCOMPARE(p->heading(), QString("Daily Income Report for 12/12/2026"));
        // In house: tariff, luxury tax, extra bed and the day's telephone;
        // stay 2 left before noon: a row of the day's charges (none).
        QCOMPARE(row(p, 1).mid(1, 12), (QStringList{"12/12/2026", "R1", "101", "1000.00", "100.00", "200.00", "50.00",
                                                    "0.00", "0.00", "0.00", "0.00", "0.00"}));
        QCOMPARE(row(p, 1).at(17), QString("1350"));
        QCOMPARE(row(p, 2).mid(2, 4), (QStringList{"R2", "102", "0.00", "0.00"}));

        // Only Check-out: the day's bill of stay 2 summed by kind.
        w->findChild<QCheckBox *>("chkChOut")->setChecked(true);
        click(w, "cmdPreview");
        p = previews().last();
        QCOMPARE(previews().size(), 2);
        QCOMPARE(p->rows()->recordCount(), 1);
        QCOMPARE(row(p, 1).mid(2, 7), (QStringList{"R2", "102", "800.00", "80.00", "0.00", "0.00", "40.00"}));
        QCOMPARE(row(p, 1).at(17), QString("920"));

        // A day without rows: "Nothing to print", no new preview.
        env->dialogs.clear();
        box(w, 4)->setText("01/01/2026");
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages(), QStringList{"Nothing to print"});
        QCOMPARE(previews().size(), 2);

        // A box holding no date: the box named, and no output.
        env->dialogs.clear();
        box(w, 4)->setText("32/13/2026");
        click(w, "cmdPreview");
        click(w, "cmdDprint");
        const QString refusal = "'32/13/2026' in 'Date' is not a date (dd/mm/yyyy).";
        QCOMPARE(env->dialogs.messages(), (QStringList{refusal, refusal}));
        QCOMPARE(previews().size(), 2);
        QVERIFY(env->printers.jobs.isEmpty());

        QTest::keyClick(box(w, 4), Qt::Key_Escape);
        QTRY_VERIFY(!w);
    }

    // A restaurant charge on a slip numbered "Tariff" is no room tariff:
    // only the posting's own room lines (account 0, tcode 0) are.
    void slipNumberedTariffIsNoRoomLine()
    {
        // Tax on half the tariff from 1000 up, at 10 %; cesses 2 % and 1 %.
        exec("update achead set minamt = 1000, rebper = 50, taxper = 10 where Accode = -1");
        exec("update achead set taxper = 2 where Accode = -2");
        exec("update achead set taxper = 1 where Accode = -3");
        // Stay 3 in 101 from the 5th, 14:00, left on the 7th at 10:00: room
        // lines of the 5th and 6th (1000, luxury tax 100), extra-bed lines
        // (300), and a restaurant charge of 1710 on the 6th on slip "Tariff".
        QVERIFY(seed::openStay({.key = 3,
                                .regNo = "R3",
                                .arrival = dec(5),
                                .arrivalTime = QTime(14, 0),
                                .room = 1,
                                .rate = 1000,
                                .lt = 100,
                                .eb = 300,
                                .disc = 0,
                                .status = "R3"}));
        seed::Bill bill{.stay = 3, .number = 2, .date = dec(7), .time = QTime(10, 0)};
        for (int day : {5, 6}) {
            bill.lines.append(
                {.tcode = 0, .voucher = "Tariff", .date = dec(day), .account = 0, .amount = 1000, .lt = 100});
            bill.lines.append(
                {.tcode = 0, .voucher = "Extra Bed", .date = dec(day), .account = 5, .amount = 300, .lt = 0});
        }
        QVERIFY(seed::charge(
            {.key = 31, .voucher = "Tariff", .date = dec(6), .stay = 3, .account = 2, .amount = 1710, .status = "C"}));
        bill.lines.append({.tcode = 31, .voucher = "Tariff", .date = dec(6), .account = 2, .amount = 1710, .lt = 0});
        QVERIFY(seed::bill(bill));

        QPointer<frmDailyIncome> w = openFromMenu<frmDailyIncome>("Date wise Income Summary", "frmDailyIncome");
        QVERIFY(w);
        box(w, 4)->setText("05/12/2026");
        box(w, 5)->setText("07/12/2026");
        click(w, "cmdPreview");
        frmprv *p = previews().last();
        QCOMPARE(p->rows()->recordCount(), 3);
        // The 5th: 1000 + 100 + 300 + tax 500 * 10 % = 50, cesses 1 and 0.5.
        QCOMPARE(row(p, 1), (QStringList{"05/12/2026", "1000.00", "100.00", "300.00", "0.00", "0.00", "0.00",
                                         "0.00", "0.00", "50.00", "1.00", "0.50", "1451.50"}));
        // The 6th: the same and the restaurant 1710: 1451.5 + 1710 = 3161.5.
        QCOMPARE(row(p, 2), (QStringList{"06/12/2026", "1000.00", "100.00", "300.00", "0.00", "1710.00", "0.00",
                                         "0.00", "0.00", "50.00", "1.00", "0.50", "3161.50"}));
        // The 7th: gone before noon, no charge of the day.
        QCOMPARE(row(p, 3).last(), QString("0.00"));

        // Only Check-out of the 7th: room lines 2 x 1000, their luxury tax
        // 2 x 100, extra bed 2 x 300, restaurant 1710; 2000 + 200 + 600 +
        // 1710 = 4510.
        QPointer<frmDailyReport> d = openFromMenu<frmDailyReport>("Daily Income Report", "frmDailyReport");
        QVERIFY(d);
        box(d, 4)->setText("07/12/2026");
        d->findChild<QCheckBox *>("chkChOut")->setChecked(true);
        click(d, "cmdPreview");
        p = previews().last();
        QCOMPARE(p->rows()->recordCount(), 1);
        QCOMPARE(row(p, 1).mid(2, 10), (QStringList{"R3", "101", "2000.00", "200.00", "600.00", "0.00", "1710.00",
                                                    "0.00", "0.00", "0.00"}));
        QCOMPARE(row(p, 1).at(17), QString("4510"));
    }

    // A period of more than ten years is asked about first; the summary's
    // rows are one per date, however many stays x days the period holds.
    void longPeriodAsksFirst()
    {
        QPointer<frmDailyIncome> w = openFromMenu<frmDailyIncome>("Date wise Income Summary", "frmDailyIncome");
        QVERIFY(w);
        box(w, 4)->setText("10/01/2026");
        box(w, 5)->setText("31/12/2099");  // 73 years and 355 days: 74 begun
        env->dialogs.answer(Msg::No);
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages(), QStringList{"The period spans 74 years. Continue?"});
        QCOMPARE(env->dialogs.shown.last().style, Msg::YesNo | Msg::Question);
        QVERIFY(previews().isEmpty());

        env->dialogs.clear();
        env->dialogs.answer(Msg::Yes);
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages(), QStringList{"The period spans 74 years. Continue?"});
        frmprv *p = previews().last();
        // Stay 1 is in house every day from 10/12/2026 to 31/12/2099: 26685
        // dates (stay 2's two days fall on dates stay 1 has too).
        QCOMPARE(p->rows()->recordCount(), 26685);
        QCOMPARE(row(p, 26685).mid(0, 2), (QStringList{"31/12/2099", "1000.00"}));

        // Ten years exactly: no question; a day more: eleven years begun.
        env->dialogs.clear();
        box(w, 4)->setText("01/01/2026");
        box(w, 5)->setText("31/12/2035");
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages(), QStringList());
        env->dialogs.answer(Msg::No);
        box(w, 5)->setText("01/01/2036");
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages(), QStringList{"The period spans 11 years. Continue?"});
        QVERIFY(env->dialogs.allAnswersUsed());
    }

    void printPreviewPrintAndSetup()
    {
        QPointer<frmDailyIncome> w = openFromMenu<frmDailyIncome>("Date wise Income Summary", "frmDailyIncome");
        QVERIFY(w);
        QCOMPARE(box(w, 7)->text(), QString("0:00:00"));
        QCOMPARE(box(w, 6)->text(), QString("23:59:59"));
        box(w, 4)->setText("11/12/2026");
        click(w, "cmdPrint");
        frmPrint *viewer = frmPrintIfOpen();
        QVERIFY(viewer);
        QCOMPARE(viewer->windowTitle(), QString("Daily Report"));
        QCOMPARE(viewer->Tag, QString());

        // Printer Setup: OK keeps the choice in the settings.
        env->dialogs.choosePrinter("Bill Printer", QPageSize(QPageSize::A4), QPageLayout::Landscape);
        click(w, "cmdPsetup");
        QCOMPARE(ReadIni("Printer", "Printer"), QString("Bill Printer"));
        QCOMPARE(ReadIni("Printer", "Paper"), QString("9"));
        QCOMPARE(ReadIni("Printer", "Orient"), QString("2"));
        // Cancelled: the layout's settings are written all the same.
        env->writeIni("Printer", "Printer", "");
        env->dialogs.cancelPrinterSetup();
        click(w, "cmdPsetup");
        QCOMPARE(ReadIni("Printer", "Printer"), QString("Bill Printer"));

        // Reopened, the window still prints on the printer chosen.
        QTest::keyClick(box(w, 4), Qt::Key_Escape);
        QTRY_VERIFY(!w);
        w = openFromMenu<frmDailyIncome>("Date wise Income Summary", "frmDailyIncome");
        QVERIFY(w);
        box(w, 4)->setText("11/12/2026");
        click(w, "cmdDprint");
        QCOMPARE(env->printers.jobs.size(), 1);
        QCOMPARE(env->printers.jobs[0].printer, QString("Bill Printer"));
        const QString text = pdfText(env->printers.jobs[0].file);
        QVERIFY2(text.contains("Velmar Hotel"), qPrintable(text));
        QVERIFY2(text.contains("Date wise Summary from 11/12/2026 to 12/12/2026 Time from 0:00: To 23:59"),
                 qPrintable(text));
        // The 11th: stay 1 (1300) and stay 2's billed night (800 + 80);
        // the 12th: stay 1 with its telephone (1350).
        QVERIFY2(text.contains("2180.00"), qPrintable(text));
        QVERIFY2(text.contains("3530.00"), qPrintable(text));

        // A failing print is told once and nothing is printed.
        env->printers.failWith = QStringLiteral("Printer offline");
        env->dialogs.clear();
        click(w, "cmdDprint");
        QCOMPARE(env->dialogs.messages().size(), 1);
        QVERIFY(env->dialogs.messages()[0].contains("Printer offline"));
        QCOMPARE(env->printers.jobs.size(), 1);
    }

    void email_data()
    {
        QTest::addColumn<QString>("eformat");
        QTest::addColumn<QString>("attachment");
        QTest::newRow("0: rich text") << "0" << "Ledger.rtf";
        QTest::newRow("1: PDF") << "1" << "Ledger.pdf";
        QTest::newRow("missing: rich text") << "" << "Ledger.rtf";
        QTest::newRow("x: rich text") << "x" << "Ledger.rtf";
    }
    void email()
    {
        QFETCH(QString, eformat);
        QFETCH(QString, attachment);
        env->writeIni("Database", "Eformat", eformat);
        const QString saved = env->path("mail.eml");
        const QString script = writeFakeSendmail(env->path("sendmail.sh"), saved);
        QVERIFY(!script.isEmpty());

        QPointer<frmRoomIncome> w = openFromMenu<frmRoomIncome>("Room wise Income Summary", "frmRoomIncome");
        QVERIFY(w);
        w->mailSender = SendMail(script);
        box(w, 0)->setText("owner@example.com");
        box(w, 2)->setText("Rooms");
        env->dialogs.clear();
        click(w, "cmdEmail");
        QCOMPARE(env->dialogs.messages(), QStringList{"Sent to owner@example.com"});
        QFile m(saved);
        QVERIFY(m.open(QIODevice::ReadOnly));
        const QString message = QString::fromUtf8(m.readAll());
        QVERIFY(message.contains("To: owner@example.com"));
        QVERIFY(message.contains("Subject: Rooms"));
        QVERIFY2(message.contains(attachment), qPrintable(message.left(2000)));
    }

    void check1ReusesOwnRowsAfterAnotherWindowBuilt()
    {
        QPointer<frmDailyReport> daily = openFromMenu<frmDailyReport>("Daily Income Report", "frmDailyReport");
        QVERIFY(daily);
        click(daily, "cmdPreview");
        QPointer<frmRoomIncome> rooms = openFromMenu<frmRoomIncome>("Room wise Income Summary", "frmRoomIncome");
        QVERIFY(rooms);
        click(rooms, "cmdPreview");
        QCOMPARE(previews().last()->rows()->fieldNames().first(), QString("roname"));

        // The daily window prints its own rows, not the room summary's.
        daily->findChild<QCheckBox *>("Check1")->setChecked(true);
        click(daily, "cmdDprint");
        QCOMPARE(env->printers.jobs.size(), 1);
        const QString text = pdfText(env->printers.jobs[0].file);
        QVERIFY2(text.contains("Daily Income Report for 12/12/2026"), qPrintable(text));
        QVERIFY2(text.contains("R1") && text.contains("R2"), qPrintable(text));
        QVERIFY2(text.contains("1350.00"), qPrintable(text));
    }

    void check1FollowsTheNewestPreviewsOrderAndFilter()
    {
        QPointer<frmDailyReport> w = openFromMenu<frmDailyReport>("Daily Income Report", "frmDailyReport");
        QVERIFY(w);
        click(w, "cmdPreview");
        frmprv *p = previews().last();
        // Sorted by the total (column 18): stay 2 (0) before stay 1 (1350).
        p->setCurrentCell(1, 18);
        p->sortByCurrentColumn();
        QCOMPARE(row(p, 1).at(2), QString("R2"));
        w->findChild<QCheckBox *>("Check1")->setChecked(true);
        click(w, "cmdDprint");
        QCOMPARE(env->printers.jobs.size(), 1);
        const QString text = pdfText(env->printers.jobs[0].file);
        QVERIFY2(text.indexOf("R2") >= 0 && text.indexOf("R2") < text.indexOf("R1"), qPrintable(text));
        // The preview closed: the window's own rows in their built order.
        p->close();
        QTRY_COMPARE(previews().size(), 0);
        click(w, "cmdDprint");
        QCOMPARE(env->printers.jobs.size(), 2);
        const QString again = pdfText(env->printers.jobs[1].file);
        QVERIFY2(again.indexOf("R1") >= 0 && again.indexOf("R1") < again.indexOf("R2"), qPrintable(again));
    }

    void runAtOnceShowsThePeriodUsed()
    {
        ReportForm::requestRunAtOnce(dec(11), dec(11));
        QPointer<frmDailyIncome> w = openFromMenu<frmDailyIncome>("Date wise Income Summary", "frmDailyIncome");
        QVERIFY(w);
        QTRY_COMPARE(previews().size(), 1);
        QVERIFY(!w->isVisible());
        frmprv *p = previews().last();
        QCOMPARE(p->heading(), QString("Date wise Summary from 11/12/2026 To 11/12/2026 Time from 00:00 To 23:59"));
        QCOMPARE(row(p, 1).mid(0, 2), (QStringList{"11/12/2026", "1800.00"}));
        QVERIFY(ReportForm::runAtOnceRequest());
        ReportForm::clearRunAtOnce();
    }

    void everyWindowOpensPreviewsAndPrints_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QStringList>("firstRow");
        QTest::newRow("date-wise") << "Date wise Income Summary" << "frmDailyIncome" << "Date wise Summary"
                                   << QStringList{"11/12/2026", "1800.00"};
        QTest::newRow("day-wise") << "Day wise Summary" << "frmDayIncome" << "Day wise Summary"
                                  << QStringList{"Friday", "1800.00"};
        QTest::newRow("chart") << "Day wise Chart" << "frmDayChart" << "Day wise Summary"
                               << QStringList{"Friday", "1800.00"};
        QTest::newRow("room-wise") << "Room wise Income Summary" << "frmRoomIncome" << "Room wise Summary"
                                   << QStringList{"101", "2000.00"};
    }
    void everyWindowOpensPreviewsAndPrints()
    {
        QFETCH(QString, item);
        QFETCH(QString, window);
        QFETCH(QString, grid);
        QFETCH(QStringList, firstRow);
        QPointer<ReportForm> w = openFromMenu<ReportForm>(item, window);
        QVERIFY(w);
        box(w, 4)->setText("11/12/2026");
        click(w, "cmdPreview");
        QCOMPARE(previews().size(), 1);
        frmprv *p = previews().last();
        QCOMPARE(p->windowTitle(), grid);
        QCOMPARE(row(p, 1).mid(0, 2), firstRow);
        QVERIFY(p->heading().endsWith(" from 11/12/2026 To 12/12/2026 Time from 0:00: To 23:59"));
        click(w, "cmdDprint");
        QCOMPARE(env->printers.jobs.size(), 1);
        QVERIFY(!pdfText(env->printers.jobs[0].file).isEmpty() || window == "frmDayChart");

        // No time box limits these figures: one holding no time is no
        // refusal, the figures stay, the headings show it as typed.
        box(w, 7)->setText("noonish");
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages(), QStringList());
        QCOMPARE(previews().size(), 2);
        QCOMPARE(row(previews().last(), 1).mid(0, 2), firstRow);
        QVERIFY(previews().last()->heading().endsWith(" Time from nooni To 23:59"));
    }

    // The heading goes with the rows it was built with: reused rows print
    // under their own day, whatever the box holds since.
    void headingGoesWithItsRows()
    {
        QPointer<frmDailyReport> w = openFromMenu<frmDailyReport>("Daily Income Report", "frmDailyReport");
        QVERIFY(w);
        click(w, "cmdPreview");
        box(w, 4)->setText("01/06/2025");
        w->findChild<QCheckBox *>("Check1")->setChecked(true);
        click(w, "cmdPrint");
        QCOMPARE(w->layoutObject()->layout().object("txtHeading")->text,
                 QString("Daily Income Report for 12/12/2026"));
        const QString reused = printedText(w, env->printers);
        QVERIFY2(reused.contains("Daily Income Report for 12/12/2026") && !reused.contains("01/06/2025"),
                 qPrintable(reused));
        QVERIFY2(reused.contains("1000.00"), qPrintable(reused));
        // Built again: the new day's heading over the new day's rows.
        w->findChild<QCheckBox *>("Check1")->setChecked(false);
        const QString rebuilt = printedText(w, env->printers);
        QVERIFY2(rebuilt.contains("Daily Income Report for 01/06/2025") && !rebuilt.contains("1000.00"),
                 qPrintable(rebuilt));
    }

    void chartType_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<int>("type");
        QTest::newRow("3") << "3" << true << 3;
        QTest::newRow("2.5 to even") << "2.5" << true << 2;
        QTest::newRow("3.5 to even") << "3.5" << true << 4;
        QTest::newRow("7x") << "7x" << true << 7;
        QTest::newRow("empty") << "" << true << 0;
        QTest::newRow("no number") << "bar" << true << 0;
        QTest::newRow("largest") << "2147483647" << true << 2147483647;
        QTest::newRow("too large") << "2147483648" << false << 0;
    }
    void chartType()
    {
        QFETCH(QString, text);
        QFETCH(bool, fits);
        QFETCH(int, type);
        int got = -1;
        QCOMPARE(ChartTypeOf(text, &got), fits);
        if (fits)
            QCOMPARE(got, type);
    }

    void chartTypeOverflowEndsTheBuild()
    {
        QPointer<frmDayChart> w = openFromMenu<frmDayChart>("Day wise Chart", "frmDayChart");
        QVERIFY(w);
        box(w, 8)->setText("1e12");
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages(), QStringList{"6   Overflow"});
        QCOMPARE(previews().size(), 0);
        box(w, 8)->setText("5");
        click(w, "cmdPreview");
        QCOMPARE(previews().size(), 1);
        QCOMPARE(w->layoutObject()->layout().firstChart()->chartType, 5);
        // The graph's title and subtitle are set at output, the times whole;
        // ticked, the output keeps the type of the last build.
        box(w, 8)->setText("2");
        w->findChild<QCheckBox *>("Check1")->setChecked(true);
        click(w, "cmdPrint");
        const ReportObject *chart = w->layoutObject()->layout().firstChart();
        QCOMPARE(chart->title, QString("Velmar Hotel"));
        QCOMPARE(chart->subtitle, QString("from 0:00:00 to 23:59:59"));
        QCOMPARE(chart->chartType, 5);

        // The chart reads no time box: one holding no time is printed in
        // the subtitle as typed, and the figures are built.
        env->dialogs.clear();
        w->findChild<QCheckBox *>("Check1")->setChecked(false);
        box(w, 6)->setText("later");
        click(w, "cmdDprint");
        QCOMPARE(env->dialogs.messages(), QStringList());
        QCOMPARE(env->printers.jobs.size(), 1);
        QCOMPARE(w->layoutObject()->layout().firstChart()->subtitle, QString("from 0:00:00 to later"));
    }
};

QTEST_MAIN(tst_frmIncomeReports)
#include "tst_frmIncomeReports.moc"
