// The bill modification window in a real main window: the lookup of a
// checked-out stay, the party change (only for such a stay, said only when
// a row changed, never for a bill exported to the accounts), and the bill
// print with its group boxes, "W/o Disc.", the
// direct print counted and logged (2, 1) and the viewer's print logged (2, 2).
//
// Stay 45 (room 101, 20 % off, party ACME) is checked out on bill 9 with one
// line of each account: room 800 (account 0), extra bed 200 (5), the tax rows
// -1, -2, -3, telephone 1, restaurant 2, laundry 3, sundry 4, another head 7
// and a head 12 outside the known range. Stay 46 is open.

#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/PrintedLines.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "fixtures/WindowTest.h"
#include "output/frmPrint.h"
#include "receipts/ReceiptWindows.h"
#include "receipts/frmModifyBill.h"
#include "report/Report.h"
#include "report/ReportLayout.h"
#include "shell/AppContext.h"
#include "shell/ChildWindow.h"
#include "shell/WindowRegistry.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "ui/BoundCombo.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

QLineEdit *box(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QString::fromLatin1(name)); }
QCheckBox *check(QWidget *w, const char *name) { return w->findChild<QCheckBox *>(QString::fromLatin1(name)); }

// Clears the box with select-all and Backspace, types the text, then presses Tab so focus leaves
// the box; the lookups run on leaving, which is why messages such as the one for stay 46 appear
// with no Return pressed.
void type(QLineEdit *b, const QString &text)
{
    b->setFocus();
    b->selectAll();
    QTest::keyClick(b, Qt::Key_Backspace);
    QTest::keyClicks(b, text);
    QTest::keyClick(b, Qt::Key_Tab);
}

// Reads the query's single value as a 64-bit integer; a null value such as a missing DocCounter
// row reads as 0, which noLineLeftPrintsNothing relies on.
qint64 count(const QString &sql) { return scalar(sql).toLongLong(); }

// The accounts of the rows the viewer shows, in order.
QStringList shownAccounts()
{
    // With no viewer or no report it returns a one-item marker list, so the QCOMPARE in
    // groupFilter fails with a readable difference.
    frmPrint *viewer = frmPrintInstance();
    if (!viewer || !viewer->report())
        return {"<no report shown>"};
    const ReportTable &t = viewer->report()->data().table(1);
    // The account column is found by its field name here; shownAmounts reads the account by the
    // fixed index 33 instead.
    const int accode = t.fieldIndex("Accode");
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r)
        out << t.value(r, accode).toString();
    return out;
}

// The amounts (column 10) by account, as "account=amount".
QStringList shownAmounts()
{
    // Called only after CmdPrint has opened the viewer, so a report is present.
    const ReportTable &t = frmPrintInstance()->report()->data().table(1);
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r)
        out << t.value(r, 33).toString() + '=' + NumText(t.value(r, 9).toDouble());
    return out;
}

} // namespace

// Each slot calls login() itself on the fresh environment that init() makes, so every case starts
// from the same rooms, parties, stays and bill 9.
class tst_frmModifyBill : public QObject, WindowTest {
    Q_OBJECT

    [[nodiscard]] bool login()
    {
        // The user id CLERK is what the print log stores as USID in printLog.
        startMainWindow({registerReceiptWindows}, {.userId = "CLERK"});
        QString error;
        // The Bill.rpt layout must be installed in the environment's directory before any print; a
        // failure stops the seeding with the error text.
        VERIFY2_OR_FALSE(reportInstallDefaultLayout(env->dir(), "Bill.rpt", &error), qPrintable(error));
        // printLog expects the direct print's job on exactly this printer name.
        env->writeIni("Options", "BillPrinter", "Bill Printer");
        // The group name DELUXE is what the printed bill shows as the room Type in groupFilter.
        VERIFY_OR_FALSE(seed::roomGroup({.code = 1, .name = "DELUXE"}));
        VERIFY_OR_FALSE(seed::room({.code = 1, .group = 1, .flag = "N"}));
        VERIFY_OR_FALSE(seed::room({.code = 2, .group = 1, .flag = "O"}));
        // Party 5 is the party the stays start with; party 6 (BETA, Hill Road) is what partyChange
        // switches to and then reads back from the print.
        VERIFY_OR_FALSE(seed::party({.code = 5, .name = "ACME", .address = "Main Road"}));
        VERIFY_OR_FALSE(seed::party({.code = 6, .name = "BETA", .address = "Hill Road"}));
        // Head 12 is added only when it is absent, so seeding never inserts it twice; its line is
        // the one no group box removes.
        if (count("select count(*) from achead where Accode = 12") == 0)
            exec("insert into achead(Accode,AcName) values(12,'MISC')");
        const QDate in(2026, 3, 10);
        // Stay 45 carries the 20 % discount that withoutDiscount reverses: 800 / (1 - 0.20) = 1000
        // for the room line.
        VERIFY_OR_FALSE(seed::openStay({.key = 45,
                                        .arrival = in,
                                        .arrivalTime = QTime(14, 0),
                                        .room = 1,
                                        .party = 5,
                                        .company = 0,
                                        .guest = "Asha",
                                        .persons = 2,
                                        .rate = 800,
                                        .lt = 0,
                                        .eb = 200,
                                        .disc = 20,
                                        .status = "45"}));
        // Stay 46 gets no bill, so its lookup gives "Guest not Checked-Out.." and its party must
        // stay 5.
        VERIFY_OR_FALSE(seed::openStay({.key = 46,
                                        .arrival = in,
                                        .arrivalTime = QTime(14, 0),
                                        .room = 2,
                                        .party = 5,
                                        .company = 0,
                                        .guest = "Ben",
                                        .persons = 1,
                                        .rate = 800,
                                        .lt = 0,
                                        .eb = 0,
                                        .disc = 0}));
        // The eleven lines total 1657.40, the Net Payable that groupFilter expects when every
        // group is ticked.
        const struct {
            int account;
            double amount;
        } lines[] = {{0, 800}, {5, 200}, {-1, 80}, {-2, 1.6}, {-3, 0.8}, {1, 120},
                     {2, 300}, {3, 70},  {4, 40},  {7, 30},   {12, 15}};
        seed::Bill bill{.stay = 45, .number = 9, .date = QDate(2026, 3, 11), .time = QTime(11, 0), .disc = 0,
                        .days = 1};
        for (const auto &l : lines)
            bill.lines.append({.tcode = l.account < 0 ? l.account : 0,
                               .voucher = l.account == 0 ? "Tariff" : l.account == 5 ? "Extra Bed" : "V",
                               .date = in, .account = l.account, .amount = l.amount, .lt = 0});
        VERIFY_OR_FALSE(seed::bill(bill));
        // Gives false once any check above has failed, so the QVERIFY(login()) in each case stops
        // it.
        return !QTest::currentTestFailed();
    }

    frmModifyBill *open() { return openWindow<frmModifyBill>("frmModifyBill"); }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    // The clock is fixed at 12/03/2026 09:30, the PDate and PTime that printLog reads from
    // InvoicePrintRep.
    void init() { newEnv(QDate(2026, 3, 12), QTime(9, 30)); }

    void cleanup() { endCase({.nothingUnanswered = true}); }

    void lookupFillsTheHeader()
    {
        QVERIFY(login());
        frmModifyBill *w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Modify Bill Details"));
        // All five group boxes start ticked, so one click on a box in the later cases unticks it.
        for (const char *name : {"chkTariff", "chkPhone", "chkRest", "chkLaundry", "chkOthers"})
            QVERIFY2(check(w, name)->isChecked(), name);
        QVERIFY(!check(w, "chkWithoutDisc")->isChecked());
        QVERIFY(!check(w, "chkPrintImage")->isChecked());
        // Update stays disabled until a checked-out stay is loaded.
        QVERIFY(!w->findChild<QPushButton *>("cmdUpdate")->isEnabled());
        type(box(w, "txtRegNo"), "45");
        QVERIFY(env->dialogs.messages().isEmpty());
        QStringList shown;
        for (const char *name : {"txtRegCode", "txtCInDt", "txtCinTm", "txtCname", "txtRoomNo", "txtBillNo", "txtDays",
                                 "txtCoutDt", "txtCOutTm"})
            shown << box(w, name)->text();
        // The header, in box order: key, check-in date and time, guest, room number 101, bill 9, 1
        // day, and check-out 11/03/2026 11:00.
        QCOMPARE(shown.join('|'), QString("45|10/03/2026|14:00|Asha|101|9|1|11/03/2026|11:00"));
        // The party combo is bound to 5, stay 45's party.
        QCOMPARE(w->findChild<BoundCombo *>("cmbCust")->boundValue().toLongLong(), 5);
        QVERIFY(w->findChild<QPushButton *>("cmdUpdate")->isEnabled());
    }

    // The party: changed for the loaded, checked-out stay; a failed lookup
    // leaves nothing to change.
    void partyChange()
    {
        QVERIFY(login());
        // With Output 0 the print at the end of this case opens the viewer, whose report the last
        // checks read.
        env->writeIni("Database", "Output", "0");
        frmModifyBill *w = open();
        type(box(w, "txtRegNo"), "45");
        w->findChild<BoundCombo *>("cmbCust")->setBoundValue(6);
        QTest::mouseClick(w->findChild<QPushButton *>("cmdUpdate"), Qt::LeftButton);
        // The expected text matches the window's message exactly, spelling included.
        QCOMPARE(env->dialogs.messages(), QStringList{"Modified succesfully.."});
        QCOMPARE(count("select customer from checkin where CInCode = 45"), qint64(6));
        // The open stay: refused, and the key is gone.
        env->dialogs.clear();
        type(box(w, "txtRegNo"), "46");
        QCOMPARE(env->dialogs.messages(), QStringList{"Guest not Checked-Out.."});
        QCOMPARE(box(w, "txtRegCode")->text(), QString());
        QVERIFY(!w->findChild<QPushButton *>("cmdUpdate")->isEnabled());
        env->dialogs.clear();
        // Called directly because the button is disabled; with no stay loaded it reports that
        // nothing changed and leaves stay 46's party alone.
        w->UpdateCreditTo();
        QCOMPARE(env->dialogs.messages().size(), 1);
        QVERIFY(env->dialogs.lastMessage().startsWith("Nothing was modified"));
        QCOMPARE(count("select customer from checkin where CInCode = 46"), qint64(5));
        env->dialogs.clear();
        // Text that is not a number gives the not-found message and leaves no stay loaded.
        type(box(w, "txtRegNo"), "4x");
        QCOMPARE(env->dialogs.messages(), QStringList{"Register No. not found in Check-In..."});
        QCOMPARE(w->loadedStay(), qint64(0));

        type(box(w, "txtRegNo"), "45");
        // The next print shows the new party.
        QTest::mouseClick(w->findChild<QPushButton *>("CmdPrint"), Qt::LeftButton);
        const ReportTable &t = frmPrintInstance()->report()->data().table(1);
        // Row 0 carries the party's name in column 14 and its address in column 15, so the print
        // shows BETA after the change.
        QCOMPARE(t.value(0, 14).toString(), QString("BETA"));
        QCOMPARE(t.value(0, 15).toString(), QString("Hill Road"));

    }

    // A bill exported to the accounts (one line marked Posted for Tally,
    // or PellanPosted) stays charged to the party it was exported with:
    // "Credit To" is refused with the undo's message, nothing changes.
    void exportedBillKeepsItsParty_data()
    {
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("message");
        QTest::newRow("Tally") << "Posted" << "Cannot Undo Check-Out Entry Posted in Tally...";
        QTest::newRow("Pellan") << "PellanPosted" << "Cannot Undo Check-Out Entry Exported to Pellan...";
    }
    void exportedBillKeepsItsParty()
    {
        QFETCH(QString, mark);
        QFETCH(QString, message);
        QVERIFY(login());
        // Marks only the laundry line, showing that one marked line is enough to keep the bill's
        // party.
        exec(QStringLiteral("update checkout set %1 = 1 where regno = 45 and account = 3").arg(mark));
        frmModifyBill *w = open();
        type(box(w, "txtRegNo"), "45");
        w->findChild<BoundCombo *>("cmbCust")->setBoundValue(6);
        QTest::mouseClick(w->findChild<QPushButton *>("cmdUpdate"), Qt::LeftButton);
        QCOMPARE(env->dialogs.messages(), QStringList{message});
        // The party stays 5, the one the bill was exported with.
        QCOMPARE(count("select customer from checkin where CInCode = 45"), qint64(5));
    }

    void groupFilter_data()
    {
        QTest::addColumn<QString>("unticked");
        QTest::addColumn<QStringList>("accounts");
        // All eleven accounts, in the bill's order.
        const QStringList all{"0", "5", "-1", "-2", "-3", "1", "2", "3", "4", "7", "12"};
        QTest::newRow("all ticked") << "" << all;
        // Tariff covers 0, 5 and the tax rows -1 to -3; Phone covers 1, Restaurant 2, Laundry 3
        // and Others 4 and 7. Head 12 is in no group, so it is left even with every box unticked.
        QTest::newRow("none ticked") << "chkTariff chkPhone chkRest chkLaundry chkOthers" << QStringList{"12"};
        QTest::newRow("phone and laundry off") << "chkPhone chkLaundry"
                                               << QStringList{"0", "5", "-1", "-2", "-3", "2", "4", "7", "12"};
        QTest::newRow("tariff off") << "chkTariff" << QStringList{"1", "2", "3", "4", "7", "12"};
        QTest::newRow("others off") << "chkOthers"
                                    << QStringList{"0", "5", "-1", "-2", "-3", "1", "2", "3", "12"};
        QTest::newRow("restaurant off") << "chkRest"
                                        << QStringList{"0", "5", "-1", "-2", "-3", "1", "3", "4", "7", "12"};
    }
    void groupFilter()
    {
        QFETCH(QString, unticked);
        QFETCH(QStringList, accounts);
        QVERIFY(login());
        frmModifyBill *w = open();
        type(box(w, "txtRegNo"), "45");
        for (const QString &name : unticked.split(' ', Qt::SkipEmptyParts))
            QTest::mouseClick(check(w, qPrintable(name)), Qt::LeftButton);
        QTest::mouseClick(w->findChild<QPushButton *>("CmdPrint"), Qt::LeftButton);
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join('|')));
        // The viewer's tag is "Invoice1-" followed by the stay key.
        QCOMPARE(frmPrintInstance()->Tag, QString("Invoice1-45"));
        QCOMPARE(shownAccounts(), accounts);
        // As printed: the room type is the stay's room group; with every
        // group the bill's net payable (800 + 200 + 80 + 1.6 + 0.8 + 120 +
        // 300 + 70 + 40 + 30 + 15 = 1657.40, no advance), else only the
        // total of the lines shown.
        const QStringList printed = printedLines(*frmPrintInstance()->report());
        const auto lineOf = [&](const QString &start) { return printedLine(printed, start); };
        QCOMPARE(lineOf("Guest "), QString("Guest Asha Type DELUXE"));
        // Net Payable is printed only with every group ticked; otherwise the line of the total of
        // the lines shown is printed instead.
        QCOMPARE(lineOf("Net Payable"), unticked.isEmpty() ? QString("Net Payable 1657.40") : QString());
        QCOMPARE(lineOf("Total of the lines shown").isEmpty(), unticked.isEmpty());
    }

    // No line left: the error box; nothing printed, counted or logged.
    void noLineLeftPrintsNothing()
    {
        QVERIFY(login());
        // Removing head 12's line means unticking every box leaves no line at all, unlike the
        // "none ticked" row of groupFilter.
        exec("delete from checkout where account = 12");
        // With Output 1 a print would go straight to the printer, so a job, a counter and a log
        // row would show if anything printed.
        env->writeIni("Database", "Output", "1");
        frmModifyBill *w = open();
        type(box(w, "txtRegNo"), "45");
        for (const char *name : {"chkTariff", "chkPhone", "chkRest", "chkLaundry", "chkOthers"})
            QTest::mouseClick(check(w, name), Qt::LeftButton);
        QTest::mouseClick(w->findChild<QPushButton *>("CmdPrint"), Qt::LeftButton);
        QCOMPARE(env->dialogs.messages().size(), 1);
        QCOMPARE(env->printers.jobs.size(), 0);
        QCOMPARE(count("select Counter from DocCounter where DocType = 'INVOICE'"), qint64(0));
        QCOMPARE(count("select count(*) from InvoicePrintRep"), qint64(0));
    }

    // 20 % off: the room line's 800 is 1000 before the discount; the extra
    // bed and the charges keep their amounts.
    void withoutDiscount()
    {
        QVERIFY(login());
        frmModifyBill *w = open();
        type(box(w, "txtRegNo"), "45");
        QTest::mouseClick(w->findChild<QPushButton *>("CmdPrint"), Qt::LeftButton);
        // Before "W/o Disc." is ticked, the room line shows its discounted 800.
        QCOMPARE(shownAmounts().mid(0, 2), (QStringList{"0=800", "5=200"}));
        QTest::mouseClick(check(w, "chkWithoutDisc"), Qt::LeftButton);
        QTest::mouseClick(w->findChild<QPushButton *>("CmdPrint"), Qt::LeftButton);
        // Only the room line changes (800 becomes 1000 at 20 % off); the extra bed and every
        // charge keep their amounts.
        QCOMPARE(shownAmounts(), (QStringList{"0=1000", "5=200", "-1=80", "-2=1.6", "-3=0.8", "1=120", "2=300",
                                              "3=70", "4=40", "7=30", "12=15"}));
    }

    void photoRule_data()
    {
        QTest::addColumn<QString>("photo");
        QTest::addColumn<bool>("printImage");
        QTest::addColumn<int>("messages");
        QTest::newRow("ticked, missing file: said, still printed") << "/no/such/photo.jpg" << true << 1;
        // With an empty path no file is looked for, so nothing is said.
        QTest::newRow("ticked, no path") << "" << true << 0;
        QTest::newRow("unticked, missing file") << "/no/such/photo.jpg" << false << 0;
    }
    // "Print Image" loads the stay's photo into section PF; a missing file
    // is said and the bill still prints.
    void photoRule()
    {
        QFETCH(QString, photo);
        QFETCH(bool, printImage);
        QFETCH(int, messages);
        QVERIFY(login());
        // The path is passed as a bound parameter, so the empty string in the second row is stored
        // as it is.
        exec("update checkin set PhotoPath = ? where CInCode = 45", {photo});
        env->writeIni("Database", "Output", "1");
        frmModifyBill *w = open();
        type(box(w, "txtRegNo"), "45");
        if (printImage)
            QTest::mouseClick(check(w, "chkPrintImage"), Qt::LeftButton);
        QTest::mouseClick(w->findChild<QPushButton *>("CmdPrint"), Qt::LeftButton);
        QCOMPARE(env->dialogs.messages().size(), messages);
        // Each row prints once and logs once, the missing photo included.
        QCOMPARE(env->printers.jobs.size(), 1);
        QCOMPARE(count("select count(*) from InvoicePrintRep"), qint64(1));
    }

    // A direct print is counted and logged (2, 1); the viewer's print (2, 2).
    void printLog()
    {
        QVERIFY(login());
        env->writeIni("Database", "Output", "1");
        frmModifyBill *w = open();
        type(box(w, "txtRegNo"), "45");
        QTest::mouseClick(w->findChild<QPushButton *>("CmdPrint"), Qt::LeftButton);
        QCOMPARE(env->printers.jobs.size(), 1);
        QCOMPARE(env->printers.jobs.first().printer, QString("Bill Printer"));
        // The direct print raises the INVOICE counter from none to 1.
        QCOMPARE(count("select Counter from DocCounter where DocType = 'INVOICE'"), qint64(1));

        env->writeIni("Database", "Output", "0");
        QTest::mouseClick(w->findChild<QPushButton *>("CmdPrint"), Qt::LeftButton);
        frmPrint *viewer = frmPrintInstance();
        QCOMPARE(viewer->Tag, QString("Invoice1-45"));
        // Opening the viewer adds no log row; only its own print does.
        QCOMPARE(count("select count(*) from InvoicePrintRep"), qint64(1));
        // Answers the printer dialog that the viewer's print button opens.
        env->dialogs.choosePrinter("Bill Printer", QPageSize(QPageSize::A4), QPageLayout::Portrait);
        QTest::mouseClick(viewer->findChild<QPushButton *>("cmdPrint"), Qt::LeftButton);
        // The viewer's print is logged but not counted, so the counter stays at 1.
        QCOMPARE(count("select Counter from DocCounter where DocType = 'INVOICE'"), qint64(1));

        auto log = app().gConn->query("select USID, Location, Mode, RegNo, PDate, PTime from InvoicePrintRep order by id");
        QStringList rows;
        for (const QVariantList &r : log->rows())
            rows << QStringList{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(),
                                FormatDate(Connection::toDate(r[4])), FormatTime(Connection::toTime(r[5]))}
                        .join('|');
        // Both rows carry Location 2, with Mode 1 for the direct print and 2 for the viewer's, the
        // clerk's id and the fixed clock.
        QCOMPARE(rows, (QStringList{"CLERK|2|1|45|12/03/2026|09:30", "CLERK|2|2|45|12/03/2026|09:30"}));
    }
};

QTEST_MAIN(tst_frmModifyBill)
#include "tst_frmModifyBill.moc"
