// The advance booking, discount, laundry, daily print and invoice print
// windows driven as a user drives them inside a real main window: opened
// from their menus, the boxes as they load, Preview into a grid preview
// (title, heading, columns, totals), the booking preview's drill-down into
// the booking check-in window, Print Preview into the viewer, Print Report
// onto a PDF printer, e-mail to a fake mail program, the keys, bad boxes and
// the run-at-once path.

#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/ReportWindowDriver.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "frontdesk/frmCheckInAdv.h"
#include "frontdesk/FrontdeskWindows.h"
#include "output/frmPrint.h"
#include "output/frmprv.h"
#include "report/Report.h"
#include "reports/registers/MiscReports.h"
#include "reports/registers/RegisterReportWindows.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/SharedProcs.h"
#include "shell/WindowRegistry.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>

namespace {

// Dates and times are bound through the connection; every row lies in December 2026.
QVariant day(int d) { return app().gConn->bindDate(QDate(2026, 12, d)); }
QVariant at(int h, int m) { return app().gConn->bindTime(QTime(h, m)); }

// The drill-down shows this text, trailing dots and space included, when the booking asked for is
// not pending; it must match exactly.
const QString kNotFound = QStringLiteral("Booking Register Number Not Found .. ");

} // namespace

// Every test function gets a fresh environment and main window from init, so each one starts from
// the same rows.
class tst_MiscReports : public QObject, ReportWindowDriver {
    Q_OBJECT


    QString layoutText(ReportForm *w, const char *object)
    {
        const ReportObject *o = w->layoutObject()->layout().object(QString::fromLatin1(object));
        return o ? o->text : QStringLiteral("<none>");
    }
    // A mail program that saves the message it is given.
    QString fakeSendmail(QString *saved)
    {
        *saved = env->path("mail.eml");
        return writeFakeSendmail(env->path("sendmail.sh"), *saved);
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        // Started on 12/12/2026 at 09:00, the windows open with that day in their period boxes, as
        // the checks below show.
        newEnv(QDate(2026, 12, 12), QTime(9, 0));
        // Front desk windows are registered too, because the booking preview's drill-down opens
        // frmCheckInAdv.
        startMainWindow({registerRegisterReportWindows, registerFrontdeskWindows});
        exec("insert into rgroup (Rgcode, Rgname) values (1, 'Deluxe'), (2, 'Suite')");
        QVERIFY(seed::room({.code = 1}));
        QVERIFY(seed::room({.code = 2}));
        QVERIFY(seed::party({.code = 5, .name = "Acme Travels"}));
        // Bookings: 7 pending, 8 taken up by stay 21, 9 pending ('').
        exec("insert into abook (CInCode, RegNo, Cdate, CTime, Coutdate, CoutTime, Rgroup, customer, persons, "
             "cname, cadd, ccity, Remark, rate, lt, status) values "
             "(7, '7', ?, ?, ?, ?, 1, 0, 2, 'Asha Rao', 'Hill St', 'Ooty', 'late', 1000, 100, NULL), "
             "(8, '8', ?, ?, ?, ?, 2, 5, 1, 'Ben Roy', 'MG Road', 'Pune', '', 2500, 250, '21'), "
             "(9, '9', ?, ?, ?, ?, 1, 5, 1, 'Chitra', 'Beach Rd', 'Goa', '', 1200, 120, '')",
             {day(10), at(11, 0), day(14), at(11, 0), day(11), at(15, 0), day(13), at(11, 0), day(12),
              at(9, 30), day(15), at(11, 0)});
        // Stays 21 (10 %, checked out), 22 (5 %), 23 (none).
        QVERIFY(seed::openStay({.key = 21,
                                .arrival = day(11),
                                .arrivalTime = at(15, 0),
                                .room = 1,
                                .party = 0,
                                .guest = "Ben Roy",
                                .rate = 900,
                                .lt = 90,
                                .disc = 10,
                                .ref = "GM",
                                .status = "21"}));
        // Stays 22 and 23 arrive on the 12th; stay 23 has no discount and so never appears in the
        // discount report.
        QVERIFY(seed::openStay({.key = 22,
                                .arrival = day(12),
                                .arrivalTime = at(10, 0),
                                .room = 2,
                                .party = 5,
                                .guest = "Dev",
                                .rate = 950,
                                .lt = 95,
                                .disc = 5,
                                .ref = "FO",
                                .status = ""}));
        QVERIFY(seed::openStay({.key = 23,
                                .arrival = day(12),
                                .arrivalTime = at(11, 0),
                                .room = 1,
                                .party = 0,
                                .guest = "Eli",
                                .rate = 1000,
                                .lt = 100,
                                .disc = 0,
                                .ref = "",
                                .status = ""}));
        // A laundry slip of stay 22 with two lines (40 + 60, 10 % tax).
        exec("insert into LItem (lcode, lname, rate, PRate) values (1, 'Shirt', 20, 15), (2, 'Trouser', 30, 25)");
        // The slip belongs to stay 22 in room 2, which the laundry preview shows as "102"; account
        // 3 makes its head LAUNDRY.
        QVERIFY(seed::charge({.key = 31,
                              .voucher = "5",
                              .date = day(12),
                              .time = at(8, 0),
                              .stay = 22,
                              .room = 2,
                              .account = 3,
                              .amount = 110,
                              .taxRate = 10}));
        // Line amounts 40 and 60 total 100; the slip's stored 110 includes its 10 % tax.
        exec("insert into Laundry (ref, Item, rate, qty, amount) values (31, 1, 20, 2, 40), (31, 2, 30, 2, 60)");
        // Bill prints: stay 21 twice on the 10th and once on the 12th,
        // stay 22 once on the 12th.
        exec("insert into InvoicePrintRep (PDate, PTime, USID, Location, Mode, RegNo) values "
             "(?, ?, 'ADMIN', 1, 1, 21), (?, ?, 'ADMIN', 1, 2, 21), (?, ?, 'ADMIN', 2, 1, 21), "
             "(?, ?, 'ADMIN', 1, 1, 22)",
             {day(10), at(10, 0), day(10), at(10, 5), day(12), at(9, 0), day(12), at(9, 10)});
    }
    void cleanup()
    {
        // The run-at-once request is left standing by the booking form, so it is cleared here;
        // otherwise the next test's window would run on opening.
        ReportForm::clearRunAtOnce();
        endCase();
    }

    void bookingsByOption()
    {
        ReportForm *w = openFromMenu<ReportForm>("Advance Booking Report", "frmABookRep");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Daily Advance Booking Report"));
        QCOMPARE(w->findChild<QLabel *>("lblLabels(3)")->text(), QString("Daily Advance Booking Report"));
        // Boxes 4 and 5 hold the period, and 7 and 6 the time window's from and to; both dates
        // open on the started day and the window covers the whole day.
        QCOMPARE(box(w, 4)->text(), QString("12/12/2026"));
        QCOMPARE(box(w, 5)->text(), QString("12/12/2026"));
        QCOMPARE(box(w, 7)->text(), QString("0:00:00"));
        QCOMPARE(box(w, 6)->text(), QString("23:59:59"));
        // Option1(0) lists all bookings, (1) arrived ones and (2) pending ones.
        QVERIFY(w->findChild<QRadioButton *>("Option1(0)")->isChecked());
        box(w, 4)->setText("10/12/2026");
        click(w, "cmdPreview");
        QCOMPARE(previews().size(), 1);
        frmprv *p = previews().last();
        QCOMPARE(p->windowTitle(), QString("Advance Booking Report"));
        QCOMPARE(p->heading(),
                 QString("Advance Booking Report from 10/12/2026 To 12/12/2026 Time from 0:00: To 23:59"));
        QCOMPARE(headers(p), (QStringList{"Date", "Reg.No.", "Time", "Room No", "Account", "Guest Name", "Address",
                                          "City", "Tariff", "L.Tax"}));
        // Three bookings and two rows after them; the last, the totals row, is blank for this
        // report.
        QCOMPARE(p->rowCount(), 5);
        // Party 0 reads CASH, and money shows with two decimals in the preview, unlike the
        // builder's shortest form.
        QCOMPARE(row(p, 1), (QStringList{"7", "10/12/2026", "7", "11:00:00", "Deluxe", "CASH", "Asha Rao", "Hill St",
                                         "Ooty", "1000.00", "100.00"}));
        // Booking 8 is group 2 (Suite) for party 5.
        QCOMPARE(row(p, 2).mid(0, 6), (QStringList{"8", "11/12/2026", "8", "15:00:00", "Suite", "Acme Travels"}));
        QCOMPARE(row(p, 3).at(0), QString("9"));
        // No totals for this key.
        QCOMPARE(row(p, 5).join(""), QString());

        w->findChild<QRadioButton *>("Option1(1)")->click();
        click(w, "cmdPreview");
        // Arrived gives booking 8 only, whose status names stay 21: one data row plus the two
        // closing rows.
        QCOMPARE(previews().last()->rowCount(), 3);
        QCOMPARE(previews().last()->cellText(1, 1), QString("8"));
        w->findChild<QRadioButton *>("Option1(2)")->click();
        click(w, "cmdPreview");
        // Pending gives bookings 7 (Null status) and 9 ('' status).
        QCOMPARE(previews().last()->rowCount(), 4);
        QCOMPARE(previews().last()->cellText(2, 1), QString("9"));

        // A time window each day: 10:00 to 12:00 keeps booking 7 only.
        w->findChild<QRadioButton *>("Option1(0)")->click();
        box(w, 7)->setText("10:00:00");
        box(w, 6)->setText("12:00:00");
        click(w, "cmdPreview");
        // Booking 7 at 11:00 is inside 10:00-12:00; 8 at 15:00 and 9 at 9:30 are not, leaving one
        // data row.
        QCOMPARE(previews().last()->rowCount(), 3);
        QCOMPARE(previews().last()->heading(),
                 QString("Advance Booking Report from 10/12/2026 To 12/12/2026 Time from 10:00 To 12:00"));
        // The time-from box cleared: no window, the headings keep the words.
        box(w, 7)->setText(" ");
        click(w, "cmdPreview");
        // Five rows: all three bookings are back once the window is off.
        QCOMPARE(previews().last()->rowCount(), 5);
        QCOMPARE(previews().last()->heading(),
                 QString("Advance Booking Report from 10/12/2026 To 12/12/2026 Time from   To 12:00"));
        // A time-to box holding no time: the box, and no output.
        box(w, 7)->setText("10:00:00");
        box(w, 6)->setText("noon");
        env->dialogs.clear();
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages(), QStringList{"'noon' in 'Time To' is not a time (hh:mm)."});
        // Five previews were made above; a sixth would mean the bad box still produced output.
        QCOMPARE(previews().size(), 5);
    }

    void bookingHeadingsPerOutput()
    {
        ReportForm *w = openFromMenu<ReportForm>("Advance Booking Report", "frmABookRep");
        QVERIFY(w);
        box(w, 4)->setText("10/12/2026");
        click(w, "cmdPrint");
        frmPrint *viewer = frmPrintIfOpen();
        QVERIFY(viewer);
        // The viewer's title and the layout's heading have their own wording, with "to" in lower
        // case, unlike the preview's "To".
        QCOMPARE(viewer->windowTitle(), QString("Advance Booing Report"));
        QCOMPARE(viewer->Tag, QString());
        QCOMPARE(layoutText(w, "txtHeading"),
                 QString("Advance Booking Report from 10/12/2026 to 12/12/2026 Time from 0:00: To 23:59"));
        QCOMPARE(layoutText(w, "txtCompany"), QString("Velmar Hotel"));

        // cmdDprint prints straight to the test printer, which writes one PDF job whose text is
        // read back.
        click(w, "cmdDprint");
        QCOMPARE(env->printers.jobs.size(), 1);
        const QString text = pdfText(env->printers.jobs[0].file);
        QVERIFY2(text.contains("Advavce Booking Report from 10/12/2026 to 12/12/2026 Time from 0:00: To 23:59"),
                 qPrintable(text));
        QVERIFY2(text.contains("Asha Rao") && text.contains("Acme Travels") && text.contains("Chitra"),
                 qPrintable(text));

        QString saved;
        const QString script = fakeSendmail(&saved);
        // The window's mail sender is pointed at the fake script, and box 0 holds the recipient.
        w->mailSender = SendMail(script);
        box(w, 0)->setText("gm@example.com");
        click(w, "cmdEmail");
        QCOMPARE(layoutText(w, "txtHeading"),
                 QString("Advance Booking Report from 10/12/2026 to 12/12/2026 Time from 0:00: To 23:59"));
        QFile m(saved);
        QVERIFY(m.open(QIODevice::ReadOnly));
        const QString message = QString::fromUtf8(m.readAll());
        QVERIFY(message.contains("To: gm@example.com"));
        // Without the Eformat key the attachment is Ledger.rtf; everyWindowFromItsMenu sets
        // Eformat to 1 and gets Ledger.pdf.
        QVERIFY2(message.contains("Ledger.rtf"), qPrintable(message.left(2000)));
        QCOMPARE(env->dialogs.messages(), QStringList{"Sent to gm@example.com"});
    }

    void drillDown_data()
    {
        QTest::addColumn<int>("gridRow");
        QTest::addColumn<QString>("bookNo");
        QTest::addColumn<QString>("guest");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("pending booking loads") << 1 << "7" << "Asha Rao" << QStringList{};
        // Booking 8 is already taken up by stay 21, so the check-in keeps the number asked for but
        // loads no guest and shows kNotFound.
        QTest::newRow("arrived booking") << 2 << "8" << "" << QStringList{kNotFound};
        // Row 5 is the closing row, so the check-in opens with an empty booking number and no
        // message.
        QTest::newRow("closing row: no booking") << 5 << "" << "" << QStringList{};
    }
    void drillDown()
    {
        QFETCH(int, gridRow);
        QFETCH(QString, bookNo);
        QFETCH(QString, guest);
        QFETCH(QStringList, messages);
        ReportForm *w = openFromMenu<ReportForm>("Advance Booking Report", "frmABookRep");
        QVERIFY(w);
        box(w, 4)->setText("10/12/2026");
        click(w, "cmdPreview");
        frmprv *p = previews().last();
        // The preview's sub-window is made active first so that the Return key reaches its grid.
        menu->workspace()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(p->parentWidget()));
        // Preview rows count from 1; column 2 is selected, and the booking number is read from
        // column 1.
        p->setCurrentCell(gridRow, 2);
        auto *grid = p->findChild<QTableView *>("Viewer");
        grid->setFocus();
        env->dialogs.clear();
        QTest::keyClick(grid, Qt::Key_Return);
        auto *checkIn = qobject_cast<frmCheckInAdv *>(app().windows().instanceOf("frmCheckInAdv"));
        QVERIFY(checkIn);
        // QTRY_VERIFY polls while events run, so the check-in may reach adding mode after the key
        // event returns.
        QTRY_VERIFY(checkIn->isAdding());
        QCOMPARE(checkIn->findChild<QLineEdit *>("txtBookNo")->text(), bookNo);
        QCOMPARE(box(checkIn, 4)->text(), guest);
        QCOMPARE(checkIn->property("Tag").toString(), QString());
        QCOMPARE(env->dialogs.messages(), messages);
    }

    // Asked on one booking, then on another, and back: the open booking
    // check-in takes up each booking asked for. Typing the user put into
    // the check-in is asked about first; No keeps it, Yes takes the booking.
    void drillDownEachTimeAsked()
    {
        ReportForm *w = openFromMenu<ReportForm>("Advance Booking Report", "frmABookRep");
        QVERIFY(w);
        box(w, 4)->setText("10/12/2026");
        click(w, "cmdPreview");
        frmprv *p = previews().last();
        auto drill = [&](const QString &bookNo) {
            menu->workspace()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(p->parentWidget()));
            // The row whose column 1 holds the number asked for becomes current; the compare after
            // the loop fails when no row matched.
            for (int r = 1; r <= p->rowCount(); ++r)
                if (p->cellText(r, 1) == bookNo)
                    p->setCurrentCell(r, 2);
            QCOMPARE(p->cellText(p->currentRow(), 1), bookNo);
            auto *grid = p->findChild<QTableView *>("Viewer");
            // The model counts rows from 0 and the preview from 1, hence currentRow() - 1.
            emit grid->doubleClicked(grid->model()->index(p->currentRow() - 1, 1));
        };
        env->dialogs.clear();
        frmCheckInAdv *checkIn = nullptr;
        // Asks for 7, then 9, then 7 again; no question is asked while nothing has been typed,
        // even when the booking changes.
        for (const auto &[bookNo, guest] : {std::pair{"7", "Asha Rao"}, {"9", "Chitra"}, {"7", "Asha Rao"}}) {
            drill(bookNo);
            checkIn = qobject_cast<frmCheckInAdv *>(app().windows().instanceOf("frmCheckInAdv"));
            QVERIFY(checkIn);
            QTRY_VERIFY(checkIn->isAdding());
            QCOMPARE(checkIn->findChild<QLineEdit *>("txtBookNo")->text(), QString(bookNo));
            QCOMPARE(box(checkIn, 4)->text(), QString(guest));
        }
        QCOMPARE(env->dialogs.messages(), QStringList());

        // The user types a remark: the next drill-down asks.
        QLineEdit *remark = box(checkIn, 8);
        // Box 8 is the remark; selecting all makes the typed text replace what the booking loaded.
        remark->setFocus();
        remark->selectAll();
        QTest::keyClicks(remark, "sea view");
        const QString ask = "The check-in being entered is not saved. Discard it and take up booking 9 ?";
        // The answer is queued before the drill-down so that the question is answered when it
        // appears.
        env->dialogs.answer(Msg::No);
        drill("9");
        QCOMPARE(env->dialogs.messages(), QStringList{ask});
        // No keeps booking 7 and the typed remark.
        QCOMPARE(checkIn->findChild<QLineEdit *>("txtBookNo")->text(), QString("7"));
        QCOMPARE(remark->text(), QString("sea view"));
        env->dialogs.clear();
        env->dialogs.answer(Msg::Yes);
        drill("9");
        QCOMPARE(env->dialogs.messages(), QStringList{ask});
        QCOMPARE(checkIn->findChild<QLineEdit *>("txtBookNo")->text(), QString("9"));
        QCOMPARE(box(checkIn, 4)->text(), QString("Chitra"));
        // Yes loads booking 9 and discards the typed remark.
        QCOMPARE(remark->text(), QString(""));
        // Only the three seeded stays exist, so neither drill-down saved a check-in.
        QCOMPARE(scalar("select count(*) from checkin").toInt(), 3);
    }

    void discounts()
    {
        ReportForm *w = openFromMenu<ReportForm>("Discount Report", "frmDiscRep");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Discount Report"));
        box(w, 4)->setText("10/12/2026");
        click(w, "cmdPreview");
        frmprv *p = previews().last();
        QCOMPARE(p->windowTitle(), QString("Discount Report"));
        QCOMPARE(p->heading(), QString("Discount Report from 10/12/2026 To 12/12/2026 Time from 0:00: To 23:59"));
        QCOMPARE(headers(p), (QStringList{"Date", "Reg.No.", "Time", "Room No", "Account", "Guest Name", "Address",
                                          "City", "Tariff", "L.Tax", "Disc.", "Ref."}));
        // Stays 21 and 22 plus two closing rows; stay 23's zero discount keeps it out.
        QCOMPARE(p->rowCount(), 4);
        QCOMPARE(row(p, 1).mid(0, 6), (QStringList{"21", "11/12/2026", "21", "15:00:00", "101", "CASH"}));
        // The discount shows as the whole number 10, not with two decimals like the money columns.
        QCOMPARE(row(p, 1).mid(9), (QStringList{"900.00", "90.00", "10", "GM"}));
        QCOMPARE(p->cellAlignment(1, 12) & Qt::AlignRight, Qt::AlignRight);
        // Totals: the luxury tax and the discount percents, not the tariff.
        QCOMPARE(row(p, 4).mid(9, 3), (QStringList{"", "185.00", "15"}));
        // The totals just checked add 90 + 95 = 185.00 of tax and 10 + 5 = 15 of discount.
        click(w, "cmdPrint");
        QCOMPARE(frmPrintIfOpen()->windowTitle(), QString("Discount Report"));
        QCOMPARE(layoutText(w, "txtHeading"),
                 QString("Discount Report from 10/12/2026 to 12/12/2026 Time from 0:00: To 23:59"));
    }

    void laundry()
    {
        ReportForm *w = openFromMenu<ReportForm>("Laundry Report", "frmLaundryReport");
        QVERIFY(w);
        // With no edits the period is the 12th, the day of slip 31; its two lines and two closing
        // rows make four.
        QCOMPARE(w->windowTitle(), QString("Daily Laundry Report"));
        click(w, "cmdPreview");
        frmprv *p = previews().last();
        QCOMPARE(p->windowTitle(), QString("Daily Laundry Report"));
        QCOMPARE(p->heading(), QString("Daily Laundry Report from 12/12/2026 To 12/12/2026 Time from 0:00: To 23:59"));
        QCOMPARE(headers(p), (QStringList{"Reg.No.", "Date", "Time", "Rate", "Qty.", "Amount", "Item", "Room No."}));
        QCOMPARE(p->rowCount(), 4);
        // The slip's fields repeat on each line, followed by the line's own rate, quantity and
        // amount; the preview holds 16 cells, though only eight are headed.
        QCOMPARE(row(p, 1), (QStringList{"31", "5", "22", "12/12/2026", "8:00:00", "10.00", "110.00", "31", "20.00",
                                         "2.00", "40.00", "Shirt", "15.00", "20.00", "102", "LAUNDRY"}));
        // The total of the shown "Amount": the lines without the slip's tax.
        QCOMPARE(p->cellText(4, 11), QString("100.00"));
        // The total above is in column 11, 40 + 60 = 100.00 rather than the slip's 110; column 7,
        // the slip's own amount, gets no total.
        QCOMPARE(p->cellText(4, 7), QString());
        click(w, "cmdDprint");
        QCOMPARE(env->printers.jobs.size(), 1);
        const QString text = pdfText(env->printers.jobs[0].file);
        QVERIFY2(text.contains("Daily Laundry Report from 12/12/2026 to 12/12/2026 Time from 0:00: To 23:59"),
                 qPrintable(text));
        QVERIFY2(text.contains("Shirt") && text.contains("Trouser") && text.contains("100.00"), qPrintable(text));
        // No slip in the period: "Nothing to print"; Print Preview still
        // shows the layout under its heading.
        box(w, 4)->setText("13/12/2026");
        box(w, 5)->setText("14/12/2026");
        env->dialogs.clear();
        click(w, "cmdPreview");
        // No slip falls on the 13th or 14th, so there is a message and no second preview.
        QCOMPARE(env->dialogs.messages(), QStringList{"Nothing to print"});
        QCOMPARE(previews().size(), 1);
        // Print Preview still opens the viewer on the layout with no rows.
        click(w, "cmdPrint");
        QCOMPARE(frmPrintIfOpen()->windowTitle(), QString("Daily Laundry Report"));
    }

    void dailyPrints()
    {
        ReportForm *w = openFromMenu<ReportForm>("Daily Print Report", "frmPrintReport");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Daily Print Report"));
        // This window has no time boxes, so its headings carry no time part.
        QVERIFY(!box(w, 6) && !box(w, 7));
        // The boxes enter the headings as typed.
        box(w, 4)->setText("1/12/2026");
        click(w, "cmdPreview");
        frmprv *p = previews().last();
        QCOMPARE(p->windowTitle(), QString("Daily Print Report"));
        QCOMPARE(p->heading(), QString("Daily Print Report from 1/12/2026 To 12/12/2026"));
        QCOMPARE(headers(p), (QStringList{"Date", "Copies"}));
        QCOMPARE(p->rowCount(), 4);
        // The 10th has two prints of stay 21; the 12th has one of stay 21 and one of stay 22.
        QCOMPARE(row(p, 1), (QStringList{"10/12/2026", "2"}));
        QCOMPARE(row(p, 2), (QStringList{"12/12/2026", "2"}));
        // The last row is blank, so this report has no totals.
        QCOMPARE(row(p, 4), (QStringList{"", ""}));
        click(w, "cmdDprint");
        QCOMPARE(env->printers.jobs.size(), 1);
        const QString text = pdfText(env->printers.jobs[0].file);
        QVERIFY2(text.contains("Daily Print Report from 1/12/2026 to 12/12/2026"), qPrintable(text));
        QVERIFY2(text.contains("10/12/2026") && text.contains("12/12/2026"), qPrintable(text));
        click(w, "cmdPrint");
        QCOMPARE(frmPrintIfOpen()->windowTitle(), QString("Daily Print Report"));
    }

    void invoicePrints_data()
    {
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QStringList>("stays");
        // Over the 10th to the 12th: stay 21 printed 3 times, 22 once.
        QTest::newRow("1") << "1" << QStringList{"21", "22"};
        QTest::newRow("2") << "2" << QStringList{"21"};
        QTest::newRow("empty") << "" << QStringList{"21", "22"};
        QTest::newRow("abc") << "abc" << QStringList{"21", "22"};
        QTest::newRow("1.5") << "1.5" << QStringList{"21"};
        QTest::newRow("4: nothing") << "4" << QStringList{};
    }
    void invoicePrints()
    {
        QFETCH(QString, minimum);
        QFETCH(QStringList, stays);
        ReportForm *w = openFromMenu<ReportForm>("Invoice Print Summary", "frmInvRep");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Invoice Print Report"));
        // Box 6 holds the minimum number of prints and opens at 1.
        QCOMPARE(box(w, 6)->text(), QString("1"));
        box(w, 4)->setText("10/12/2026");
        box(w, 6)->setText(minimum);
        click(w, "cmdPreview");
        // A minimum of 4 leaves no stay: the message appears and there is no preview.
        if (stays.isEmpty()) {
            QCOMPARE(env->dialogs.messages(), QStringList{"Nothing to print"});
            QCOMPARE(previews().size(), 0);
            return;
        }
        frmprv *p = previews().last();
        QCOMPARE(p->windowTitle(), QString("Invoice Print Report"));
        QCOMPARE(p->heading(), QString("Invoice Print Report from 10/12/2026 To 12/12/2026"));
        QCOMPARE(headers(p), (QStringList{"Bill No.", "Prints"}));
        QStringList got;
        // The two closing rows are skipped, leaving the bill numbers only.
        for (int r = 1; r <= p->rowCount() - 2; ++r)
            got << p->cellText(r, 1);
        QCOMPARE(got, stays);
    }

    void invoicePrintsUnfilteredInThePreview()
    {
        ReportForm *w = openFromMenu<ReportForm>("Invoice Print Summary", "frmInvRep");
        QVERIFY(w);
        box(w, 4)->setText("10/12/2026");
        box(w, 6)->setText("2");
        click(w, "cmdPreview");
        frmprv *p = previews().last();
        // Minimum 2 leaves stay 21 (3 prints) plus the two closing rows.
        QCOMPARE(p->rowCount(), 3);
        QCOMPARE(row(p, 1), (QStringList{"21", "3"}));
        // Cleared in the preview, every stay printed in the period; ticked,
        // the outputs take the rows as the preview shows them.
        p->clearFilter();
        // With the filter cleared, stay 22 returns: two data rows and the two closing rows.
        QCOMPARE(p->rowCount(), 4);
        QCOMPARE(row(p, 2), (QStringList{"22", "1"}));
        // With Check1 ticked, the print takes the rows as the preview shows them, filter cleared,
        // so stay 22 reaches the PDF.
        w->findChild<QCheckBox *>("Check1")->setChecked(true);
        click(w, "cmdDprint");
        QCOMPARE(env->printers.jobs.size(), 1);
        const QString text = pdfText(env->printers.jobs[0].file);
        QVERIFY2(text.contains("Invoice Print Report from 10/12/2026 to 12/12/2026"), qPrintable(text));
        // The pattern needs a line holding only "22" and "1", so it matches stay 22's own row and
        // no other number.
        const QRegularExpression stay22(QStringLiteral("^\\s*22\\s+1\\s*$"), QRegularExpression::MultilineOption);
        QVERIFY2(text.contains(stay22), qPrintable(text));
        // Unticked, the build reads the box again and filters.
        w->findChild<QCheckBox *>("Check1")->setChecked(false);
        click(w, "cmdDprint");
        QCOMPARE(env->printers.jobs.size(), 2);
        const QString filtered = pdfText(env->printers.jobs[1].file);
        // Box 6 still holds 2, so stay 22's row is missing this time.
        QVERIFY2(!filtered.contains(stay22), qPrintable(filtered));
    }

    void everyWindowFromItsMenu_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("grid");
        QTest::newRow("bookings") << "Advance Booking Report" << "frmABookRep" << "Advance Booking Report";
        QTest::newRow("discounts") << "Discount Report" << "frmDiscRep" << "Discount Report";
        QTest::newRow("laundry") << "Laundry Report" << "frmLaundryReport" << "Daily Laundry Report";
        QTest::newRow("daily prints") << "Daily Print Report" << "frmPrintReport" << "Daily Print Report";
        QTest::newRow("invoice prints") << "Invoice Print Summary" << "frmInvRep" << "Invoice Print Report";
    }
    void everyWindowFromItsMenu()
    {
        QFETCH(QString, item);
        QFETCH(QString, window);
        QFETCH(QString, grid);
        // The Email key fills box 0 on opening, and Eformat 1 makes the mail attachment a PDF.
        env->writeIni("Email", "To", "gm@example.com");
        env->writeIni("Database", "Eformat", "1");
        QPointer<ReportForm> w = openFromMenu<ReportForm>(item, window);
        QVERIFY(w);
        QCOMPARE(box(w, 0)->text(), QString("gm@example.com"));
        // Check1 stays hidden until a preview exists whose rows the outputs could take.
        QVERIFY(!w->findChild<QCheckBox *>("Check1")->isVisible());
        box(w, 4)->setText("10/12/2026");
        // Enter moves on and types nothing.
        box(w, 4)->setFocus();
        // Return moves focus on without typing into the box.
        QTest::keyClick(box(w, 4), Qt::Key_Return);
        QCOMPARE(box(w, 4)->text(), QString("10/12/2026"));
        QVERIFY(!box(w, 4)->hasFocus());
        click(w, "cmdPreview");
        QVERIFY(w->findChild<QCheckBox *>("Check1")->isVisible());
        QCOMPARE(previews().size(), 1);
        QCOMPARE(previews().last()->windowTitle(), grid);

        // E-mailed as PDF, without a question.
        QString saved;
        w->mailSender = SendMail(fakeSendmail(&saved));
        env->dialogs.clear();
        click(w, "cmdEmail");
        // With an address in box 0 the mail goes at once, and the only message is the
        // confirmation.
        QCOMPARE(env->dialogs.messages(), QStringList{"Sent to gm@example.com"});
        QFile m(saved);
        QVERIFY(m.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(m.readAll()).contains("Ledger.pdf"));

        // Printer Setup cancelled still writes the three keys.
        env->dialogs.cancelPrinterSetup();
        click(w, "cmdPsetup");
        QVERIFY(!ReadIni("Printer", "Printer").isEmpty());
        QVERIFY(!ReadIni("Printer", "Paper").isEmpty());
        QVERIFY(!ReadIni("Printer", "Orient").isEmpty());

        // A period box holding no date: the box, and no output.
        env->dialogs.clear();
        // 31 February is no date, so the print stops with the box's message and makes no job.
        box(w, 5)->setText("31/02/2026");
        click(w, "cmdDprint");
        QCOMPARE(env->dialogs.messages(), QStringList{"'31/02/2026' in 'To' is not a date (dd/mm/yyyy)."});
        QVERIFY(env->printers.jobs.isEmpty());

        // Escape closes the window; the QPointer becomes null once it is deleted, while the
        // preview stays.
        QTest::keyClick(box(w, 4), Qt::Key_Escape);
        QTRY_VERIFY(!w);
        QCOMPARE(previews().size(), 1);
    }

    void runAtOnce()
    {
        // The request makes the next report window opened run at once over the 10th to the 11th.
        ReportForm::requestRunAtOnce(QDate(2026, 12, 10), QDate(2026, 12, 11));
        QPointer<ReportForm> w = openFromMenu<ReportForm>("Advance Booking Report", "frmABookRep");
        QVERIFY(w);
        QTRY_COMPARE(previews().size(), 1);
        frmprv *p = previews().last();
        // Bookings 7 (10th) and 8 (11th) plus two closing rows.
        QCOMPARE(p->rowCount(), 4);
        QVERIFY(p->heading().startsWith("Advance Booking Report from 10/12/2026 To 11/12/2026"));
        // This form leaves the request standing.
        QVERIFY(ReportForm::runAtOnceRequest());
    }
};

QTEST_MAIN(tst_MiscReports)
#include "tst_MiscReports.moc"
