// The bill report windows driven as a user drives them in a real main
// window: the room- and party-wise bills with their choosers, the
// outstanding bills with "Print All Bills" and a cleared chooser, the
// debtor summary in the summary grid; previews, headings and
// totals, the viewer, Print Report onto a PDF printer, e-mail, the printer
// set-up, bad dates, the run-at-once path and "Print Previewd Report".

#include "db/RecordSet.h"
#include "fixtures/ReportWindowDriver.h"
#include "fixtures/TestEnv.h"
#include "output/frmPrint.h"
#include "output/frmprv.h"
#include "output/frmprv1.h"
#include "report/Report.h"
#include "reports/registers/BillReports.h"
#include "reports/registers/DebtorSumReport.h"
#include "reports/registers/OutstandingReport.h"
#include "reports/registers/RegisterReportWindows.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/SharedProcs.h"
#include "shell/WindowRegistry.h"
#include "tst_BillFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTableView>

// Each test drives the bill report windows through ReportWindowDriver helpers against the seeded
// company, with a fresh environment per function.
class tst_BillReports : public QObject, ReportWindowDriver {
    Q_OBJECT


    // The report window with its period typed in.
    template <class T> T *openFor(const QString &item, const QString &windowName, const QString &from,
                                  const QString &to)
    {
        // openFromMenu gives null when the window does not open. Boxes 4 and 5 are the From and To
        // period boxes, typed as dd/mm/yyyy.
        T *w = openFromMenu<T>(item, windowName);
        if (w) {
            box(w, 4)->setText(from);
            box(w, 5)->setText(to);
        }
        return w;
    }
    // A row of a grid preview from its second column on.
    QStringList row(GridPreview *p, int r, int from = 2) { return ReportWindowDriver::row(p, r, from); }
    // Counts printer jobs, clicks cmdDprint and expects exactly one new job, whose PDF text is
    // returned. Otherwise "<no print>" comes back, so the caller's contains checks fail and print
    // it.
    QString printed(ReportForm *w)
    {
        const int before = env->printers.jobs.size();
        click(w, "cmdDprint");
        if (env->printers.jobs.size() != before + 1)
            return QStringLiteral("<no print>");
        return pdfText(env->printers.jobs.last().file);
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        // Each function gets a new environment and a main window with the bill register windows
        // registered, seeded before any window opens.
        newEnv();
        startMainWindow({registerBillRegisterWindows});
        QVERIFY(billfixture::seed());
    }
    void cleanup() { endCase(); }

    void roomWiseBills()
    {
        QPointer<frmRoomRep> w = openFor<frmRoomRep>("Room wise Bills", "frmRoomRep", "10/12/2026", "14/12/2026");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Room Wise Bills"));
        // The room window has no seventh text box.
        QVERIFY(!w->findChild<QLineEdit *>("txtFields(7)"));
        // The rooms by name as text: "10" before "101" before "9".
        QComboBox *cmb = w->findChild<QComboBox *>("cmbRoom");
        QVERIFY(cmb && !cmb->isEditable());
        // Above the period boxes, which keep clear of it.
        const QLineEdit *from = w->findChild<QLineEdit *>("txtFields(4)");
        QVERIFY(from && cmb->geometry().bottom() < from->geometry().top());
        // Four rooms sorted as text: "10", "101", "9", "Suite". The first, "10", is selected on
        // open.
        QCOMPARE(cmb->count(), 4);
        QCOMPARE(cmb->currentText(), QString("10"));
        QCOMPARE(cmb->itemText(1), QString("101"));
        QCOMPARE(cmb->itemText(2), QString("9"));

        // Previews room "10", the current choice.
        click(w, "cmdPreview");
        QCOMPARE(previews<frmprv>().size(), 1);
        frmprv *p = previews<frmprv>().last();
        QCOMPARE(p->windowTitle(), QString("Room Wise Bills"));
        QCOMPARE(p->heading(), QString("Room wise Bills Report from 10/12/2026 To 14/12/2026"));
        QCOMPARE(headers(p), (QStringList{"Date", "Reg.No.", "Bill", "Time", "Days", "Room No", "Particulars",
                                          "Tariff", "L.Tax", "Others", "Amount"}));
        // Room "10": the cash stay and the card stay; the bill column holds
        // the registration number; the totals row sums the four amounts.
        QCOMPARE(p->rows()->recordCount(), 2);
        // The preview shows the full date as dd/mm/yyyy and amounts with two decimals, unlike the
        // builder's raw values.
        QCOMPARE(row(p, 1), (QStringList{"12/12/2026", "203", "203", "8:00:00", "1", "10", "Cash", "500.00", "0.00",
                                         "0.00", "500.00"}));
        QCOMPARE(row(p, 2).mid(5), (QStringList{"10", "Amex Card", "600.00", "60.00", "0.00", "660.00"}));
        // Grid row 4 holds the totals: tariff 500 + 600 = 1100, tax 60, others 0, amount 500 + 660
        // = 1160.
        QCOMPARE(row(p, 4).mid(7), (QStringList{"1100.00", "60.00", "0.00", "1160.00"}));

        // Another room: its stays only.
        cmb->setCurrentIndex(1);
        click(w, "cmdPreview");
        p = previews<frmprv>().last();
        QCOMPARE(p->rows()->recordCount(), 2);
        // Room 101 lists 201 from the 10th first, then 211. The row for 201 sums 2000, 200 and
        // 412.50 to 2612.50.
        QCOMPARE(row(p, 1).mid(0, 3), (QStringList{"10/12/2026", "201", "201"}));
        QCOMPARE(row(p, 1).mid(7), (QStringList{"2000.00", "200.00", "412.50", "2612.50"}));

        // The room without bills: "Nothing to print", no preview.
        cmb->setCurrentIndex(3);
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages(), QStringList{"Nothing to print"});
        // The count stays at the two earlier previews.
        QCOMPARE(previews<frmprv>().size(), 2);

        // The printed layout: the company, the layout's heading, its own
        // third text, the bills of room 101.
        cmb->setCurrentIndex(1);
        const QString text = printed(w);
        QVERIFY2(text.contains("Velmar Hotel"), qPrintable(text));
        QVERIFY2(text.contains("Room wise Bill Report from 10/12/2026 to 14/12/2026"), qPrintable(text));
        // The layout's third text reads "Particulars" for the room-wise report and "Debtor" for
        // the party-wise one.
        QVERIFY2(text.contains("Particulars") && !text.contains("Debtor"), qPrintable(text));
        QVERIFY2(text.contains("Bharat Tours") && text.contains("apex travels"), qPrintable(text));
        QVERIFY2(text.contains("2912.50"), qPrintable(text));  // 2612.50 + 300

        // The viewer: its caption, no print-log tag.
        click(w, "cmdPrint");
        frmPrint *viewer = frmPrintIfOpen();
        QVERIFY(viewer);
        QCOMPARE(viewer->windowTitle(), QString("Room wise Bill"));
        QCOMPARE(viewer->Tag, QString());

        // Esc in the From box closes the window; the QPointer turns null once it is deleted, and
        // QTRY_VERIFY waits for that.
        QTest::keyClick(box(w, 4), Qt::Key_Escape);
        QTRY_VERIFY(!w);
    }

    void debtorWiseBills_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QStringList>("regnos");
        // Parties by name ignoring case: Amex Card, apex travels, Bharat
        // Tours, Cash, Visa Card, Zenith Ltd.
        QTest::newRow("first party") << 0 << QStringList{"210"};
        QTest::newRow("a debtor with two stays") << 1 << QStringList{"211", "202"};
        QTest::newRow("cash: every party") << 3 << QStringList{"201", "211", "203", "202", "210", "205"};
        QTest::newRow("a card account without bills") << 4 << QStringList();
    }
    void debtorWiseBills()
    {
        QFETCH(int, choice);
        QFETCH(QStringList, regnos);
        QPointer<frmDebtorRep> w =
            openFor<frmDebtorRep>("Debtor wise Bills", "frmDebtorRep", "10/12/2026", "14/12/2026");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Debtor Wise Bills"));
        QComboBox *cmb = w->findChild<QComboBox *>("cmbRoom");
        QCOMPARE(cmb->currentText(), QString("Amex Card"));
        QCOMPARE(cmb->itemText(1), QString("apex travels"));
        cmb->setCurrentIndex(choice);
        click(w, "cmdPreview");
        // An empty expectation means the "Nothing to print" message and no preview at all.
        if (regnos.isEmpty()) {
            QCOMPARE(env->dialogs.messages(), QStringList{"Nothing to print"});
            QCOMPARE(previews<frmprv>().size(), 0);
            return;
        }
        frmprv *p = previews<frmprv>().last();
        QCOMPARE(p->windowTitle(), QString("Debtor Wise"));
        QCOMPARE(p->heading(), QString("Debtor wise Bills Report from 10/12/2026 To 14/12/2026"));
        // The party-wise grid swaps Particulars and Room No relative to the room-wise one.
        QCOMPARE(headers(p).mid(5, 2), (QStringList{"Particulars", "Room No"}));
        QStringList got;
        // Grid column 3 of each data row holds the registration number.
        for (int r = 1; r <= p->rows()->recordCount(); ++r)
            got << p->cellText(r, 3);
        QCOMPARE(got, regnos);

        // Printed: the party-wise heading and "Debtor" in the third object.
        const QString text = printed(w);
        // The printed heading reads "Bill Report ... to" where the preview reads "Bills Report ...
        // To".
        QVERIFY2(text.contains("Debtor wise Bill Report from 10/12/2026 to 14/12/2026"), qPrintable(text));
        QVERIFY2(text.contains("Debtor") && !text.contains("Particulars"), qPrintable(text));
    }

    void outstandingBills()
    {
        QPointer<frmOutRep> w = openFor<frmOutRep>("Outstanding Bills", "frmOutRep", "10/12/2026", "14/12/2026");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Outstanding Bills"));
        QComboBox *cmb = w->findChild<QComboBox *>("cmbRoom");
        QCheckBox *all = w->findChild<QCheckBox *>("chkAll");
        // "Print All Bills" starts unticked, so only pending bills are listed.
        QVERIFY(cmb && all && !all->isChecked());
        QCOMPARE(all->text(), QString("Print All Bills"));
        // The chooser at the top, the box below the e-mail boxes.
        const QLineEdit *from = w->findChild<QLineEdit *>("txtFields(4)");
        const QLineEdit *message = w->findChild<QLineEdit *>("txtFields(3)");
        QVERIFY(from && message);
        QVERIFY(cmb->geometry().bottom() < from->geometry().top());
        // The checkbox sits below the message box, txtFields(3).
        QVERIFY(all->geometry().top() > message->geometry().bottom());
        QCOMPARE(cmb->currentText(), QString("Amex Card"));

        // The first party: its unpaid card bill.
        click(w, "cmdPreview");
        frmprv *p = previews<frmprv>().last();
        QCOMPARE(p->windowTitle(), QString("Outstanding Bills"));
        QCOMPARE(p->heading(), QString("Outstanding Bills Report from 10/12/2026 To 14/12/2026"));
        QCOMPARE(headers(p).mid(11), (QStringList{"Rec.No", "Rec.Amt."}));
        // Bill 210 is unpaid: bill number 7, with empty receipt columns.
        QCOMPARE(row(p, 1), (QStringList{"13/12/2026", "210", "7", "10:00:00", "1", "Amex Card", "10", "600.00",
                                         "60.00", "0.00", "660.00", "", ""}));

        // Cleared: every credit debtor's pending bills; the bill with two
        // receipts on two rows, the total rounded half to even.
        cmb->setEditText(QString());
        click(w, "cmdPreview");
        p = previews<frmprv>().last();
        // Three rows: 201 twice for receipts 11 and 12, and 205 with 1.01 due. The Amex bill is
        // gone, and 202 with 1.00 due is left out.
        QCOMPARE(p->rows()->recordCount(), 3);
        // A total of 2612.50 shows as 2612.00 after half-to-even rounding, and receipt amounts
        // show without decimals.
        QCOMPARE(row(p, 1).mid(2), (QStringList{"1", "11:00:00", "2", "Bharat Tours", "101", "2000.00", "200.00",
                                                "412.50", "2612.00", "11", "1000"}));
        QCOMPARE(row(p, 2).mid(11), (QStringList{"12", "500"}));
        QCOMPARE(row(p, 3).mid(2, 1), QStringList{"5"});
        // 1101.5 rounds to 1102, and the empty cells are its missing receipts.
        QCOMPARE(row(p, 3).mid(10), (QStringList{"1102.00", "", ""}));

        // The printout lists each bill once with its receipts and totals
        // each bill once: tariff 3000, amount 3714, receipts 1500.
        const QString text = printed(w);
        QVERIFY2(text.contains("Outstanding Bills Report from 10/12/2026 to 14/12/2026"), qPrintable(text));
        QVERIFY2(text.contains("Debtor"), qPrintable(text));
        // Bharat Tours prints once although the grid has two rows for its bill.
        QCOMPARE(text.count("Bharat Tours"), 1);
        QVERIFY2(text.contains("3000.00") && text.contains("3714.00") && text.contains("1500.00"), qPrintable(text));

        // Every bill, the debtor typed by name in any case.
        all->setChecked(true);
        // The name matches whatever its case. With the box ticked, settled 211 and 202 with 1.00
        // due both appear.
        cmb->setEditText("APEX TRAVELS");
        click(w, "cmdPreview");
        p = previews<frmprv>().last();
        QCOMPARE(p->rows()->recordCount(), 2);
        QCOMPARE(row(p, 1).mid(1, 2), (QStringList{"211", "8"}));
        // 211 shows its receipt 14 for 300.
        QCOMPARE(row(p, 1).mid(11), (QStringList{"14", "300"}));
        QCOMPARE(row(p, 2).mid(1, 2), (QStringList{"202", "2"}));

        // A name no party has: said, and no report.
        env->dialogs.clear();
        // Dialogs are cleared so only this message is compared, and shown records the preview
        // count before the failed run.
        const int shown = previews<frmprv>().size();
        cmb->setEditText("Nobody");
        click(w, "cmdPreview");
        // The message quotes the typed name.
        QCOMPARE(env->dialogs.messages(), QStringList{"13   Debtor Name \"Nobody\" is not in the list"});
        QCOMPARE(previews<frmprv>().size(), shown);
    }

    void outstandingWithoutPendingBills()
    {
        // What is due is worked out for the period's bills by the report
        // itself: the same pending bills without the view.
        QPointer<frmOutRep> w = openFor<frmOutRep>("Outstanding Bills", "frmOutRep", "10/12/2026", "14/12/2026");
        QVERIFY(w);
        click(w, "cmdPreview");
        QCOMPARE(previews<frmprv>().size(), 1);
        // This counts the pending rows for the chooser's first party, Amex Card, with the view
        // present.
        const int pending = previews<frmprv>().last()->rows()->recordCount();
        QVERIFY(pending > 0);
        exec("DROP VIEW PendingBills");
        click(w, "cmdPreview");
        // A missing view raises no message.
        QCOMPARE(env->dialogs.messages(), QStringList());
        QCOMPARE(previews<frmprv>().size(), 2);
        QCOMPARE(previews<frmprv>().last()->rows()->recordCount(), pending);
    }

    void debtorSummaryInTheSecondGrid()
    {
        QPointer<frmDebtorSum> w =
            openFor<frmDebtorSum>("Debtor wise Bill Summary", "frmDebtorSum", "10/12/2026", "14/12/2026");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Debtor Wise Bills Summary"));
        click(w, "cmdPreview");
        // The summary previews in frmprv1, never in frmprv.
        QCOMPARE(previews<frmprv>().size(), 0);
        QCOMPARE(previews<frmprv1>().size(), 1);
        frmprv1 *p = previews<frmprv1>().last();
        QCOMPARE(p->windowTitle(), QString("Debtor wise Bills Summary"));
        QCOMPARE(p->heading(), QString("Debtor wise Bills Summary Report from 10/12/2026 To 14/12/2026"));
        QCOMPARE(headers(p), (QStringList{"Debtor Name", "Tariff", "L.Tax", "Others", "Amount"}));
        // Tariff shows without decimals, and the other amounts with two.
        QCOMPARE(row(p, 1), (QStringList{"Amex Card", "600", "60.00", "0.00", "660.00"}));
        QCOMPARE(row(p, 3), (QStringList{"Bharat Tours", "2100", "210.00", "412.50", "2722.50"}));
        // Row 7 totals the five party rows: tariff 600+1100+2100+500+1000 = 5300, tax 450, others
        // 0+40.25+412.5+0+1.5 = 454.25, amount 6204.25.
        QCOMPARE(row(p, 7), (QStringList{"", "5300", "450.00", "454.25", "6204.25"}));
        // Five parties: Visa, with its bill on the 15th, and the missing party 42 give no row.
        QCOMPARE(p->rows()->recordCount(), 5);

        // F5 on "Amount": the parties above 1000 and their totals.
        p->setCurrentCell(1, 6);
        // The typed filter is queued for the prompt that F5 opens on the current Amount cell.
        env->dialogs.type("> 1000");
        QTest::keyClick(p, Qt::Key_F5);
        // apex 1220.25, Bharat 2722.5 and Zenith 1101.5 stay above 1000.
        QCOMPARE(p->rows()->recordCount(), 3);
        // Totals over the three rows: 1100+2100+1000 = 4200, 80+210+100 = 390, 454.25, and
        // 1220.25+2722.5+1101.5 = 5044.25.
        QCOMPARE(row(p, 5), (QStringList{"", "4200", "390.00", "454.25", "5044.25"}));
        // Ticked: the printout holds the filtered rows.
        w->findChild<QCheckBox *>("Check1")->setChecked(true);
        const QString text = printed(w);
        QVERIFY2(text.contains("Debtor wise Bill Summary Report from 10/12/2026 to 14/12/2026"), qPrintable(text));
        QVERIFY2(text.contains("Zenith Ltd") && !text.contains("Amex Card"), qPrintable(text));
        QVERIFY2(text.contains("5044.25"), qPrintable(text));
        // F6 brings back all five rows.
        QTest::keyClick(p, Qt::Key_F6);
        QCOMPARE(p->rows()->recordCount(), 5);

        // No bills: "Nothing to print"; the viewer shows the empty layout.
        w->findChild<QCheckBox *>("Check1")->setChecked(false);
        // A January period holds no bills.
        box(w, 4)->setText("01/01/2026");
        box(w, 5)->setText("02/01/2026");
        env->dialogs.clear();
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages(), QStringList{"Nothing to print"});
        // The viewer still opens with nothing to show.
        click(w, "cmdPrint");
        frmPrint *viewer = frmPrintIfOpen();
        QVERIFY(viewer);
        QCOMPARE(viewer->windowTitle(), QString("Debtor wise Bills Summary"));
        QCOMPARE(viewer->Tag, QString());
    }

    void check1PrintsTheSortedFilteredPreview()
    {
        QPointer<frmDebtorRep> w =
            openFor<frmDebtorRep>("Debtor wise Bills", "frmDebtorRep", "10/12/2026", "14/12/2026");
        QVERIFY(w);
        w->findChild<QComboBox *>("cmbRoom")->setCurrentIndex(3);  // Cash: all parties
        click(w, "cmdPreview");
        frmprv *p = previews<frmprv>().last();
        // Sorted by amount, then F8: amounts above 600.
        p->setCurrentCell(1, 12);
        p->sortByCurrentColumn();
        env->dialogs.type("> 600");
        QTest::keyClick(p, Qt::Key_F8);
        QCOMPARE(p->rows()->recordCount(), 4);
        QCOMPARE(row(p, 1, 3).mid(0, 1), QStringList{"210"});
        w->findChild<QCheckBox *>("Check1")->setChecked(true);
        const QString text = printed(w);
        // The printout follows the preview's sort: Amex 660, apex 920.25, Zenith 1101.5, Bharat
        // 2612.5.
        const int a = text.indexOf("Amex Card"), b = text.indexOf("apex travels"), c = text.indexOf("Zenith Ltd"),
                  d = text.indexOf("Bharat Tours");
        QVERIFY2(a >= 0 && a < b && b < c && c < d, qPrintable(text));
        // Cash's bill of 500 was filtered out.
        QVERIFY2(!text.contains("Cash"), qPrintable(text));
    }

    void runAtOnce_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("heading");
        // Every room, every party, every credit debtor's pending bills.
        QTest::newRow("rooms") << "Room wise Bills" << "frmRoomRep" << 6
                               << "Room wise Bills Report from 10/12/2026 To 14/12/2026";
        QTest::newRow("parties") << "Debtor wise Bills" << "frmDebtorRep" << 6
                                 << "Debtor wise Bills Report from 10/12/2026 To 14/12/2026";
        QTest::newRow("outstanding") << "Outstanding Bills" << "frmOutRep" << 3
                                     << "Outstanding Bills Report from 10/12/2026 To 14/12/2026";
        QTest::newRow("summary") << "Debtor wise Bill Summary" << "frmDebtorSum" << 5
                                 << "Debtor wise Bills Summary Report from 10/12/2026 To 14/12/2026";
    }
    void runAtOnce()
    {
        QFETCH(QString, item);
        QFETCH(QString, window);
        QFETCH(int, rows);
        QFETCH(QString, heading);
        // The stored request makes the next report window preview at once for that period, without
        // a click.
        ReportForm::requestRunAtOnce(billfixture::dec(10), billfixture::dec(14));
        QPointer<ReportForm> w = openFromMenu<ReportForm>(item, window);
        QVERIFY(w);
        // Either preview kind is counted because the summary uses frmprv1; QTRY_COMPARE waits for
        // it.
        QTRY_COMPARE(previews<frmprv>().size() + previews<frmprv1>().size(), 1);
        // Both preview kinds are read through their common GridPreview base.
        GridPreview *p = previews<frmprv>().isEmpty() ? static_cast<GridPreview *>(previews<frmprv1>().last())
                                                      : previews<frmprv>().last();
        QCOMPARE(p->rows()->recordCount(), rows);
        QCOMPARE(p->heading(), heading);
        // The window consumes the request, so later windows open normally.
        QVERIFY(!ReportForm::runAtOnceRequest());
    }

    void emailPrinterSetupAndBadDates_data()
    {
        QTest::addColumn<QString>("eformat");
        QTest::addColumn<QString>("attachment");
        // Eformat "0" attaches Ledger.rtf and "1" attaches Ledger.pdf.
        QTest::newRow("rich text") << "0" << "Ledger.rtf";
        QTest::newRow("PDF") << "1" << "Ledger.pdf";
    }
    void emailPrinterSetupAndBadDates()
    {
        QFETCH(QString, eformat);
        QFETCH(QString, attachment);
        env->writeIni("Database", "Eformat", eformat);
        env->writeIni("Email", "To", "accounts@example.com");
        const QString saved = env->path("mail.eml");
        // The fake sendmail saves each message into mail.eml, and an empty path means the script
        // could not be written.
        const QString script = writeFakeSendmail(env->path("sendmail.sh"), saved);
        QVERIFY(!script.isEmpty());

        QPointer<frmOutRep> w = openFor<frmOutRep>("Outstanding Bills", "frmOutRep", "10/12/2026", "14/12/2026");
        QVERIFY(w);
        // The ini's Email To address fills box 0 when the window opens.
        QCOMPARE(box(w, 0)->text(), QString("accounts@example.com"));
        // The window's sender is pointed at the script so no real mail leaves.
        w->mailSender = SendMail(script);
        // Box 2 supplies the subject.
        box(w, 2)->setText("Dues");
        click(w, "cmdEmail");
        QCOMPARE(env->dialogs.messages(), QStringList{"Sent to accounts@example.com"});
        QFile m(saved);
        QVERIFY(m.open(QIODevice::ReadOnly));
        const QString message = QString::fromUtf8(m.readAll());
        QVERIFY(message.contains("To: accounts@example.com"));
        QVERIFY(message.contains("Subject: Dues"));
        QVERIFY2(message.contains(attachment), qPrintable(message.left(2000)));

        // Printer Setup cancelled still writes the three keys.
        env->dialogs.choosePrinter("Bill Printer", QPageSize(QPageSize::A4), QPageLayout::Landscape);
        click(w, "cmdPsetup");
        // Clearing Printer before the cancelled set-up shows the cancelled run writes the key
        // again rather than leaving the first run's value.
        env->writeIni("Printer", "Printer", "");
        env->dialogs.cancelPrinterSetup();
        click(w, "cmdPsetup");
        QCOMPARE(ReadIni("Printer", "Printer"), QString("Bill Printer"));
        QCOMPARE(ReadIni("Printer", "Paper"), QString("9"));
        QCOMPARE(ReadIni("Printer", "Orient"), QString("2"));

        // A period box that holds no date: the builder's box, no output.
        env->dialogs.clear();
        // 31 February is no date.
        box(w, 5)->setText("31/02/2026");
        click(w, "cmdPreview");
        const int jobs = env->printers.jobs.size();
        click(w, "cmdDprint");
        // Preview and direct print each raise the date message, and the first one is checked word
        // for word.
        QCOMPARE(env->dialogs.messages().size(), 2);
        QCOMPARE(env->dialogs.messages()[0], QString("'31/02/2026' in 'To' is not a date (dd/mm/yyyy)."));
        // No preview and no new print job result from the bad date.
        QCOMPARE(previews<frmprv>().size(), 0);
        QCOMPARE(env->printers.jobs.size(), jobs);

        // Enter moves on; Esc closes.
        box(w, 4)->setFocus();
        // Return moves focus off the From box.
        QTest::keyClick(box(w, 4), Qt::Key_Return);
        QVERIFY(!box(w, 4)->hasFocus());
        // Esc on whichever box has focus closes the window.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!w);
    }
};

QTEST_MAIN(tst_BillReports)
#include "tst_BillReports.moc"
