// The room status, daily receipt, check-in and check-out windows driven as a
// user drives them inside a real main window: opened from their menu items,
// the boxes as they load, Preview into a grid preview (columns, hidden
// columns, totals, headings), the receipt choice kept when the preview's
// filter is cleared, Print Preview into the viewer, Print Report onto a PDF
// printer, the printer set-up section, e-mail, bad dates.

#include "db/RecordSet.h"
#include "fixtures/ReportWindowDriver.h"
#include "fixtures/TestEnv.h"
#include "output/frmPrint.h"
#include "output/frmprv.h"
#include "report/Report.h"
#include "reports/daily/DailyReportWindows.h"
#include "reports/daily/FrontOfficeReports.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/SharedProcs.h"
#include "shell/WindowRegistry.h"
#include "tst_FrontOfficeFixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTableView>

// Qt Test class whose private slots each run as one case between init() and cleanup();
// ReportWindowDriver is inherited privately.
class tst_FrontOfficeReports : public QObject, ReportWindowDriver {
    Q_OBJECT

    // Every heading of the preview grid, a hidden column's marked "-".
    QStringList allHeaders(frmprv *p)
    {
        QStringList out;
        // Headings come from the model and hidden state from the view, so a hidden column is still
        // listed, with a "-" in front.
        auto *grid = p->findChild<QTableView *>();
        for (int c = 0; c < p->columnCount(); ++c)
            out << (grid->isColumnHidden(c) ? QStringLiteral("-") : QString())
                       + grid->model()->headerData(c, Qt::Horizontal).toString();
        return out;
    }
    // Prints the window's report to the environment's printers and returns the captured text for
    // the checks on printed output.
    QString printed(QWidget *w) { return printedText(w, env->printers); }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    // Runs before every case: a new environment, a main window with the daily report windows
    // registered, then the seeded hotel; a failed seed fails the case here.
    void init()
    {
        newEnv();
        startMainWindow({registerDailyReportWindows});
        QVERIFY(frontoffice::seed());
    }
    void cleanup() { endCase(); }

    void roomStatusOnTheDay()
    {
        // Opened from the menu item with that caption, as a user would; QVERIFY(w) fails if no
        // window came back.
        QPointer<frmRoomStatus> w = openFromMenu<frmRoomStatus>("Room Status", "frmRoomStatus");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Room Status"));
        // The system's short date with a four-digit year.
        const QString shortForm = QLocale::system().dateFormat(QLocale::ShortFormat);
        // With a two-digit day format the box must hold at least 10 characters, as 12/12/2026
        // does; formats without "dd" are not held to that length.
        QCOMPARE(box(w, 4)->text().size() >= 10 || !shortForm.contains("dd"), true);
        QCOMPARE(DateFromShortText(box(w, 4)->text()), frontoffice::dec(12));
        QVERIFY(box(w, 4)->text().contains("2026"));
        // Room status has a single date box; boxes 5 and 7, the end date and Time From in the
        // other windows, do not exist here.
        QVERIFY(!box(w, 5) && !box(w, 7));

        click(w, "cmdPreview");
        QCOMPARE(previews().size(), 1);
        frmprv *p = previews().last();
        QCOMPARE(p->windowTitle(), QString("Room Status"));
        // The heading shows dd/MM/yyyy whatever the system's short format.
        QCOMPARE(p->heading(), QString("Room Status as on 12/12/2026"));
        QCOMPARE(allHeaders(p), (QStringList{"-RegCode", "Room No.", "Type", "Group", "Check-In Dt.", "Check-In Time",
                                             "Reg. No.", "Guest Name", "Address", "City", "Prsn", "Status", "Amount",
                                             "BillNo", "Disc%", "Account"}));
        // Eight rows, a blank row and a totals row without totals.
        QCOMPARE(p->rowCount(), 10);
        // Rows count from 1: rows 1 to 8 are the eight stays, row 9 is blank and row 10, the
        // totals row, stays empty.
        QCOMPARE(row(p, 10).join(""), QString());
        // Stay 1 (reg code 1, room 9) is still open, so its bill number is 0; with party 0 its
        // account reads CASH and its discount is the seeded 5.
        QCOMPARE(row(p, 8).mid(0, 2) + row(p, 8).mid(11), (QStringList{"1", "9", "1 Overnight Resident", "850", "0", "5", "CASH"}));
        QCOMPARE(row(p, 8).at(4), QString("10/12/2026"));
        QCOMPARE(row(p, 2).mid(11), (QStringList{"2 Checked-In", "0", "0", "5", ""}));
        // BillNo, column 13, is right-aligned.
        QCOMPARE(p->cellAlignment(1, 13) & Qt::AlignRight, Qt::AlignRight);

        // cmdPrint opens the print viewer, whose title is "Daily Report", not the window's own.
        click(w, "cmdPrint");
        frmPrint *viewer = frmPrintIfOpen();
        QVERIFY(viewer);
        QCOMPARE(viewer->windowTitle(), QString("Daily Report"));

        // The hotel name, the heading, the statuses and the amount with two decimals all reach the
        // printed text.
        const QString text = printed(w);
        QVERIFY2(text.contains("Velmar Hotel"), qPrintable(text));
        QVERIFY2(text.contains("Room Status as on 12/12/2026"), qPrintable(text));
        QVERIFY2(text.contains("850.00") && text.contains("1 Overnight Resident") && text.contains("3 Checked-Out"),
                 qPrintable(text));
        // Nothing in this case chooses a printer, so the job goes to the application's default
        // printer.
        QCOMPARE(env->printers.jobs.last().printer, app().printers->defaultPrinter());
    }

    void roomStatusDateTypedAndBad()
    {
        QPointer<frmRoomStatus> w = openFromMenu<frmRoomStatus>("Room Status", "frmRoomStatus");
        QVERIFY(w);
        // The 20th typed in the system's order: the heading shows dd/MM/yyyy.
        box(w, 4)->setText(QLocale::system().toString(frontoffice::dec(20), ShortDateFormat()));
        click(w, "cmdPreview");
        QCOMPARE(previews().size(), 1);
        QCOMPARE(previews().last()->heading(), QString("Room Status as on 20/12/2026"));
        // recordCount counts only stays: three, where rowCount would add the blank and totals
        // rows.
        QCOMPARE(previews().last()->rows()->recordCount(), 3);

        // A box holding no date: the box, no preview and no print.
        for (const char *bad : {"32/13/2026", "", "tomorrow"}) {
            env->dialogs.clear();
            box(w, 4)->setText(QString::fromLatin1(bad));
            click(w, "cmdPreview");
            click(w, "cmdDprint");
            const QString said = QStringLiteral("'%1' in 'Date' is not a date (%2).")
                                     .arg(QString::fromLatin1(bad), ShortDateFormat().toLower());
            QCOMPARE(env->dialogs.messages(), (QStringList{said, said}));
        }
        // Still only the preview of the 20th, and no bad click printed anything.
        QCOMPARE(previews().size(), 1);
        QVERIFY(env->printers.jobs.isEmpty());
        // A day without stays.
        env->dialogs.clear();
        // 1 January 2025 comes before every seeded stay, so the window says there is nothing to
        // print instead of opening an empty preview.
        box(w, 4)->setText(QLocale::system().toString(QDate(2025, 1, 1), ShortDateFormat()));
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages(), QStringList{"Nothing to print"});
    }

    void shortDates_data()
    {
        QTest::addColumn<QDate>("date");
        // Edge days for the format: a single-digit day and month, the last day of the year and a
        // leap day.
        QTest::newRow("1st of March") << QDate(2026, 3, 1);
        QTest::newRow("31st of December") << QDate(2026, 12, 31);
        QTest::newRow("29th of February") << QDate(2024, 2, 29);
    }
    void shortDates()
    {
        QFETCH(QDate, date);
        const QString f = ShortDateFormat();
        // The short format must carry exactly a four-digit year.
        QVERIFY(f.contains("yyyy") && !f.contains("yyyyy"));
        QCOMPARE(DateFromShortText(QLocale::system().toString(date, f)), date);
        // Spaces around the text are ignored when it is read back.
        QCOMPARE(DateFromShortText(" " + QLocale::system().toString(date, f) + " "), date);
    }

    void receiptsByChoice()
    {
        QPointer<frmDailyRcptReport> w = openFromMenu<frmDailyRcptReport>("Daily Receipt Report", "frmDailyRcptReport");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Daily Receipt Report"));
        // Three radio buttons named like array members, Option1(0) to Option1(2): all receipts,
        // those without a stay and those with one.
        auto *all = w->findChild<QRadioButton *>("Option1(0)");
        auto *without = w->findChild<QRadioButton *>("Option1(1)");
        auto *with = w->findChild<QRadioButton *>("Option1(2)");
        QVERIFY(all && without && with);
        QVERIFY(all->isChecked());
        QCOMPARE(without->text(), QString("W/&O Ref"));
        box(w, 4)->setText("11/12/2026");
        box(w, 5)->setText("13/12/2026");

        click(w, "cmdPreview");
        frmprv *p = previews().last();
        QCOMPARE(p->windowTitle(), QString("Daily Receipt Report"));
        // With the time boxes at their defaults the heading reads from "0:00:" to "23:59",
        // trailing colon included.
        QCOMPARE(p->heading(), QString("Daily Receipt Report from 11/12/2026 To 13/12/2026 Time from 0:00: To 23:59"));
        QCOMPARE(allHeaders(p), (QStringList{"Rec.No", "Date", "-Reg.No.", "Reg.No.", "-Time", "-Customer Code",
                                             "Particulars", "Bill", "-Amount", "Amount"}));
        // Receipts 1 to 5 fall between 11/12 and 13/12 and receipt 6 (20/12) does not: five rows
        // plus blank and totals make 7.
        QCOMPARE(p->rowCount(), 7);
        // Receipt 1, from debtor 5 (ACME) for stay 2 on bill 7; the time cell is read from the row
        // itself, so its display format is not checked.
        QCOMPARE(row(p, 1), (QStringList{"1", "12/12/2026", "1", "2", row(p, 1).at(4), "5", "ACME", "7", "540.00",
                                         "300.00"}));
        // Only the receipt amounts are totalled.
        QCOMPARE(row(p, 7).at(9), QString("720.00"));
        // The hidden bill amount column gets no total.
        QCOMPARE(row(p, 7).at(8), QString());

        // Receipts tied to no stay, RegNo 0 (3) or Null (5); clearing the
        // preview's filter keeps the choice.
        without->setChecked(true);
        click(w, "cmdPreview");
        p = previews().last();
        // Receipt 3 with stay 0 and receipt 5 with a NULL stay.
        QCOMPARE(p->rows()->recordCount(), 2);
        QCOMPARE(row(p, 1).at(0), QString("3"));
        QCOMPARE(row(p, 2).at(0), QString("5"));
        // After the filter is cleared the rows still follow the without choice: two rows plus
        // blank and totals give 4, receipt 3 still first.
        p->clearFilter();
        QCOMPARE(p->rowCount(), 4);
        QCOMPARE(row(p, 1).at(0), QString("3"));

        with->setChecked(true);
        // Box 7 is Time From and box 6 Time To: 10:00 to 11:59.
        box(w, 7)->setText("10:00");
        box(w, 6)->setText("11:59");
        click(w, "cmdPreview");
        p = previews().last();
        QCOMPARE(p->heading(), QString("Daily Receipt Report from 11/12/2026 To 13/12/2026 Time from 10:00 To 11:59"));
        // Only receipts 1 (10:00) and 2 (11:30) of 12/12 fall in those hours, both with a stay:
        // two rows plus blank and totals, totalling 300 + 200 = 500.
        QCOMPARE(p->rowCount(), 4);
        QCOMPARE(row(p, 4).at(9), QString("500.00"));

        const QString text = printed(w);
        // The printed heading has "to" in lower case between the dates, unlike the preview's "To".
        QVERIFY2(text.contains("Daily Receipt Report from 11/12/2026 to 13/12/2026 Time from 10:00 To 11:59"),
                 qPrintable(text));
        QVERIFY2(text.contains("ACME") && text.contains("500.00"), qPrintable(text));

        // A time box holding no time: the box named, no output.
        env->dialogs.clear();
        box(w, 6)->setText("25:99");
        click(w, "cmdPreview");
        // The message names Time To's label and the hh:mm format; only one, since only Preview was
        // clicked.
        QCOMPARE(env->dialogs.messages(), QStringList{"'25:99' in 'Time To' is not a time (hh:mm)."});
        // No receipts: nothing to print.
        env->dialogs.clear();
        box(w, 7)->setText("");
        // January 2026 holds no receipts.
        box(w, 4)->setText("01/01/2026");
        box(w, 5)->setText("02/01/2026");
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages(), QStringList{"Nothing to print"});
    }

    void checkInsPreviewedAndPrinted()
    {
        QPointer<frmDailyCheckin> w = openFromMenu<frmDailyCheckin>("Daily Check-In Report", "frmDailyCheckin");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Daily Check-In Report"));
        // The date box opens on 12/12/2026 and Time From on 0:00:00, with seconds, which the
        // heading leaves out.
        QCOMPARE(box(w, 4)->text(), QString("12/12/2026"));
        QCOMPARE(box(w, 7)->text(), QString("0:00:00"));
        box(w, 4)->setText("10/12/2026");
        box(w, 7)->setText("12:00:00");
        box(w, 6)->setText("18:00:00");
        click(w, "cmdPreview");
        frmprv *p = previews().last();
        QCOMPARE(p->windowTitle(), QString("Daily Check-In"));
        QCOMPARE(p->heading(), QString("Daily Check-In Report from 10/12/2026 To 12/12/2026 Time from 12:00 To 18:00"));
        QCOMPARE(allHeaders(p), (QStringList{"-RegCode", "Date", "Reg.No.", "Time", "Room No", "Account", "Guest Name",
                                             "Address", "City", "Tariff", "L.Tax"}));
        // Stay 1 (10/12 14:00), stay 3 (12/12 12:00) and stay 4 (12/12 18:00), both ends of the
        // hours included; stays 2 (09:00) and 8 (11:00) are left out. The last two rows are blank.
        QCOMPARE(p->rowCount(), 5);
        // Reg code and time are skipped; the luxury tax is the seeded rate / 10, so 400 gives
        // 40.00.
        QCOMPARE(row(p, 1).mid(1, 2) + row(p, 1).mid(4), (QStringList{"10/12/2026", "R1", "9", "CASH", "Guest 1",
                                                                       "Street 1", "Pune", "400.00", "40.00"}));
        QCOMPARE(row(p, 3).at(2), QString("R4"));
        // No totals; tariff and luxury tax left-aligned.
        QCOMPARE(row(p, 5).join(""), QString());
        QCOMPARE(p->cellAlignment(1, 10) & Qt::AlignRight, Qt::Alignment());

        click(w, "cmdPrint");
        // The viewer takes the window's title, not the preview's "Daily Check-In".
        QCOMPARE(frmPrintIfOpen()->windowTitle(), QString("Daily Check-In Report"));
        const QString text = printed(w);
        QVERIFY2(text.contains("Daily Check-In Report from 10/12/2026 to 12/12/2026 Time from 12:00 To 18:00"),
                 qPrintable(text));
        // Stay 3 arrived inside the hours and stay 2 at 09:00 did not.
        QVERIFY2(text.contains("Guest 3") && !text.contains("Guest 2"), qPrintable(text));

        // Printer Setup keeps the choice under "Printer".
        env->dialogs.choosePrinter("Front Desk", QPageSize(QPageSize::A4), QPageLayout::Landscape);
        click(w, "cmdPsetup");
        QCOMPARE(ReadIni("Printer", "Printer"), QString("Front Desk"));
        // PrinterLand stays empty after a landscape choice.
        QCOMPARE(ReadIni("PrinterLand", "Printer"), QString());
    }

    void checkOutsTotalledAndMailed()
    {
        const QString saved = env->path("mail.eml");
        // The script is told to save each message to mail.eml so it can be read back; an empty
        // path means the script was not written.
        const QString script = writeFakeSendmail(env->path("sendmail.sh"), saved);
        QVERIFY(!script.isEmpty());

        QPointer<frmDailyCheckOut> w = openFromMenu<frmDailyCheckOut>("Daily Check-Out Report", "frmDailyCheckOut");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Daily Check-Out Report"));
        // Only the end date is typed; the start stays 12/12.
        box(w, 5)->setText("14/12/2026");
        click(w, "cmdPreview");
        frmprv *p = previews().last();
        QCOMPARE(p->windowTitle(), QString("Daily Check-Out"));
        QCOMPARE(p->heading(),
                 QString("Daily Check-Out Report from 12/12/2026 To 14/12/2026 Time from 0:00: To 23:59"));
        QCOMPARE(allHeaders(p), (QStringList{"-RegCode", "Date", "Reg.No.", "Time", "Checkout Date", "Checkout Time",
                                             "Room No", "Account", "Guest Name", "Address", "City", "Bill Amount"}));
        // Bills by check-out time; the total of the bill amounts only.
        QCOMPARE(p->rowCount(), 5);
        // Bill 7 (12/12 10:00), bill 8 (12/12 19:00), bill 9 (14/12 11:00); bill 10 of stay 8,
        // party 77, is not among them, and the total below leaves its 90 out.
        QCOMPARE(row(p, 1).at(2), QString("R2"));
        QCOMPARE(row(p, 1).at(11), QString("590.00"));
        QCOMPARE(row(p, 2).at(2), QString("R4"));
        QCOMPARE(row(p, 3).at(4), QString("14/12/2026"));
        // 590 + 220 (bill 8) + 1100 (bill 9) = 1910; every other column of the totals row is
        // empty.
        QCOMPARE(row(p, 5).at(11), QString("1910.00"));
        QCOMPARE(row(p, 5).mid(0, 11).join(""), QString());

        // Time From cleared: every check-out, whatever "To" holds.
        box(w, 7)->setText(" ");
        box(w, 6)->setText("xx");
        click(w, "cmdPreview");
        QCOMPARE(previews().last()->rowCount(), 5);
        QCOMPARE(previews().last()->heading(),
                 QString("Daily Check-Out Report from 12/12/2026 To 14/12/2026 Time from   To xx"));

        // Mail goes through the script written above.
        w->mailSender = SendMail(script);
        box(w, 0)->setText("owner@example.com");
        box(w, 2)->setText("Check-outs");
        env->dialogs.clear();
        click(w, "cmdEmail");
        QCOMPARE(env->dialogs.messages(), QStringList{"Sent to owner@example.com"});
        QFile m(saved);
        QVERIFY(m.open(QIODevice::ReadOnly));
        const QString message = QString::fromUtf8(m.readAll());
        QVERIFY(message.contains("To: owner@example.com"));
        QVERIFY(message.contains("Subject: Check-outs"));
        // The report travels as the attachment Ledger.rtf.
        QVERIFY(message.contains("Ledger.rtf"));

        // The previewed rows printed as the preview sorts them.
        box(w, 6)->setText("23:59:59");
        click(w, "cmdPreview");
        p = previews().last();
        // Column 12 (Bill Amount) of row 1 selected, then the sort on it puts bill 8 at 220 first.
        p->setCurrentCell(1, 12);
        p->sortByCurrentColumn();
        QCOMPARE(row(p, 1).at(2), QString("R4"));
        // With Check1 ticked the printout follows the preview's order, which the Guest 4 before
        // Guest 2 check shows.
        w->findChild<QCheckBox *>("Check1")->setChecked(true);
        const QString text = printed(w);
        QVERIFY2(text.contains("Daily Check-Out Report from 12/12/2026 to 14/12/2026"), qPrintable(text));
        QVERIFY2(text.indexOf("Guest 4") >= 0 && text.indexOf("Guest 4") < text.indexOf("Guest 2"), qPrintable(text));
        QVERIFY2(text.contains("1910.00"), qPrintable(text));
    }

    void runAtOnceUsesThePeriodGiven()
    {
        // The next report window runs at once for 11/12 alone instead of waiting for a click;
        // QTRY_COMPARE waits until its preview is there.
        ReportForm::requestRunAtOnce(frontoffice::dec(11), frontoffice::dec(11));
        QPointer<frmDailyCheckOut> w = openFromMenu<frmDailyCheckOut>("Daily Check-Out Report", "frmDailyCheckOut");
        QVERIFY(w);
        QTRY_COMPARE(previews().size(), 1);
        // On 11/12 only bill 6 of stay 7 was checked out.
        QCOMPARE(previews().last()->rows()->recordCount(), 1);
        QCOMPARE(row(previews().last(), 1).at(2), QString("R7"));
        // Cleared so the request does not reach later cases.
        ReportForm::clearRunAtOnce();
    }
};

QTEST_MAIN(tst_FrontOfficeReports)
#include "tst_FrontOfficeReports.moc"
