// The tax register, the guest register and the registration-wise details
// driven as a user drives them inside a real main window: opened from their
// menus, the boxes as they load, Preview into a grid preview (title,
// heading, columns, totals), Print Preview into the viewer, Print Report
// onto a PDF printer, e-mail, printer set-up, the heading and footer
// switches, "Print Previewd Report", run-at-once, bad dates, Esc, and the
// drill-down from a stay's row into the charge slip.

#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/ReportWindowDriver.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "output/frmPrint.h"
#include "output/frmprv.h"
#include "postings/PostingWindows.h"
#include "reports/registers/RegisterReportWindows.h"
#include "reports/registers/RegRepReport.h"
#include "reports/registers/TaxGuestReports.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/SharedProcs.h"
#include "shell/WindowRegistry.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {

QDate dec(int day) { return QDate(2026, 12, day); }

} // namespace

class tst_TaxGuestRegRepWindows : public QObject, ReportWindowDriver {
    Q_OBJECT


    QCheckBox *check(QWidget *w, const char *name) { return w->findChild<QCheckBox *>(QString::fromLatin1(name)); }
    QString printed(int job)
    {
        if (env->printers.jobs.size() <= job)
            return QStringLiteral("no job %1").arg(job);
        return pdfText(env->printers.jobs[job].file);
    }
    void setPeriod(QWidget *w, const char *first, const char *last)
    {
        box(w, 4)->setText(QString::fromLatin1(first));
        box(w, 5)->setText(QString::fromLatin1(last));
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        newEnv();
        logIntoCompany();
        app().gCompanyAdd3 = QStringLiteral("Ring Road, Pune");
        registerRegisterReportWindows();
        registerPostingWindows();
        showMainWindow();
        QVERIFY(seed::room({.code = 1, .rate1 = 1500}));
        QVERIFY(seed::room({.code = 2, .rate1 = 1200}));
        exec("update customer set Cuname = 'Cash' where Cucode = 0");
        QVERIFY(seed::party({.code = 5, .name = "Acme Travels"}));
        auto stay = [](int key, int room, int party, const char *name, const char *city, const QVariant &status) {
            return seed::openStay({.key = key,
                                   .arrival = dec(1),
                                   .arrivalTime = QTime(10, 0),
                                   .room = room,
                                   .party = party,
                                   .guest = QString::fromLatin1(name),
                                   .address = "Main Road",
                                   .city = QString::fromLatin1(city),
                                   .persons = 2,
                                   .rate = 1000,
                                   .disc = 10,
                                   .status = status});
        };
        auto line = [](int key, int stay, int bill, int day, const QTime &at, int account, double amount, double lt,
                       int tcode) {
            exec("insert into checkout (coutcode, regno, billno, coutdate, couttime, days, vouchno, cdate, account, "
                 "amount, lt, remark, tcode) values (?, ?, ?, ?, ?, 2, '', ?, ?, ?, ?, 'line', ?)",
                 {key, stay, bill, app().gConn->bindDate(dec(day)), app().gConn->bindTime(at),
                  app().gConn->bindDate(dec(day)), account, amount, lt, tcode});
        };
        // Stay 1 (Ram Kumar) billed on 2 Dec at 11:00: tariff 1000 + 100,
        // restaurant 150. Stay 2 (D'Souza) billed on 3 Dec at 15:00: tariff
        // 800 + 80. Stay 3 is in house with two charges.
        QVERIFY(stay(1, 1, 0, "Ram Kumar", "Pune", "1"));
        QVERIFY(stay(2, 2, 5, "D'Souza", "Goa", "2"));
        QVERIFY(stay(3, 1, 0, "Hari", "Nasik", QVariant()));
        line(501, 1, 10, 2, QTime(11, 0), 0, 1000, 100, 0);
        line(502, 1, 10, 2, QTime(11, 0), 2, 150, 0, 0);
        line(503, 2, 11, 3, QTime(15, 0), 0, 800, 80, 0);
        for (const auto &[tcode, account, amount] : {std::tuple{201, 1, 40.0}, std::tuple{202, 2, 75.5}}) {
            QVERIFY(seed::charge({.key = tcode,
                                  .voucher = "1",
                                  .date = dec(2),
                                  .time = QTime(9, 0),
                                  .stay = 3,
                                  .room = 1,
                                  .account = account,
                                  .amount = amount,
                                  .status = ""}));
        }
    }
    void cleanup() { endCase(); }

    void taxRegisterPreviewAndOutputs()
    {
        QPointer<frmTaxRegister> w = openFromMenu<frmTaxRegister>("FORM III (Tax Register)", "frmTaxRegister");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Tax Register"));
        QCOMPARE(w->findChild<QLabel *>("lblLabels(3)")->text(), QString("Tax Register"));
        QCOMPARE(box(w, 4)->text(), QString("12/12/2026"));
        QCOMPARE(box(w, 7)->text(), QString("0:00:00"));
        QCOMPARE(box(w, 6)->text(), QString("23:59:59"));
        QCOMPARE(check(w, "chkSupPageHead")->text(), QString("Suppress Page Heading"));
        QVERIFY(!check(w, "chkSupPageHead")->isChecked() && !check(w, "chkSupPageFoot")->isChecked());

        setPeriod(w, "01/12/2026", "03/12/2026");
        click(w, "cmdPreview");
        QCOMPARE(previews().size(), 1);
        frmprv *p = previews().last();
        QCOMPARE(p->windowTitle(), QString("Tax Register"));
        QCOMPARE(p->heading(), QString("Tax Register from 01/12/2026 To 03/12/2026 Time from 0:00: To 23:59"));
        QCOMPARE(p->columnCount(), 18);
        QCOMPARE(row(p, 1).mid(4, 14), (QStringList{"02/12/2026", "1", "10", "11:00:00", "101", "1500.00", "Cash", "2",
                                                    "2", "1000.00", "100.00", "150.00", "1250.00", "0.00"}));
        QCOMPARE(row(p, 2).at(5), QString("2"));
        // Totals: Gsts, Days, Tariff, L.Tax, Others, Amount, Rcpts; not the
        // stay's tariff nor the room's.
        const QStringList totals = row(p, 4);
        QCOMPARE(totals.mid(11, 7), (QStringList{"4", "4", "1800.00", "180.00", "150.00", "2130.00", "0.00"}));
        QVERIFY(totals.at(3).isEmpty() && totals.at(9).isEmpty());

        // The time window on each day: only the bill of 11:00.
        box(w, 7)->setText("10:00");
        box(w, 6)->setText("14:00");
        click(w, "cmdPreview");
        QCOMPARE(previews().last()->rows()->recordCount(), 1);

        // The viewer: its caption, no print-log tag.
        click(w, "cmdPrint");
        frmPrint *viewer = frmPrintIfOpen();
        QVERIFY(viewer);
        QCOMPARE(viewer->windowTitle(), QString("Tax Register"));
        QCOMPARE(viewer->Tag, QString());

        // Printed: company name and third address line, no period.
        box(w, 7)->clear();
        click(w, "cmdDprint");
        QString text = printed(0);
        QVERIFY2(text.contains("Velmar Hotel") && text.contains("Ring Road, Pune"), qPrintable(text));
        QVERIFY2(text.contains("FORM III") && text.contains("2130.00") && text.contains("Page 1"), qPrintable(text));
        QVERIFY2(!text.contains("from"), qPrintable(text));

        // Heading switch: the heading section's texts and lines go, its
        // fields and the details stay; footer switch: the page footer goes.
        check(w, "chkSupPageHead")->setChecked(true);
        check(w, "chkSupPageFoot")->setChecked(true);
        click(w, "cmdDprint");
        text = printed(1);
        QVERIFY2(!text.contains("Velmar Hotel") && !text.contains("FORM III") && !text.contains("Page 1"),
                 qPrintable(text));
        QVERIFY2(text.contains("Acme Travels") && text.contains("2130.00"), qPrintable(text));

        // Unticked and built again: they are back; ticked again but printed
        // from the previewed rows: the last build's switches stay.
        check(w, "chkSupPageHead")->setChecked(false);
        check(w, "chkSupPageFoot")->setChecked(false);
        click(w, "cmdPreview");
        check(w, "chkSupPageHead")->setChecked(true);
        check(w, "Check1")->setChecked(true);
        click(w, "cmdDprint");
        text = printed(2);
        QVERIFY2(text.contains("Velmar Hotel") && text.contains("FORM III"), qPrintable(text));

        QTest::keyClick(box(w, 2), Qt::Key_Escape);
        QTRY_VERIFY(!w);
    }

    void guestRegisterFiltersAndHeadings()
    {
        QPointer<frmGuestRegister> w = openFromMenu<frmGuestRegister>("Guest Register", "frmGuestRegister");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Guest Register"));
        QVERIFY(box(w, 8)->text().isEmpty() && box(w, 9)->text().isEmpty());
        setPeriod(w, "01/12/2026", "03/12/2026");
        box(w, 7)->clear();
        click(w, "cmdPreview");
        frmprv *p = previews().last();
        QCOMPARE(p->windowTitle(), QString("Guest Register"));
        QCOMPARE(p->heading(), QString("Guest Register from 01/12/2026 To 03/12/2026 Time from  To 23:59"));
        QCOMPARE(p->columnCount(), 22);
        QCOMPARE(row(p, 1).mid(4, 4), (QStringList{"10", "Ram Kumar", "Main Road", "Pune"}));
        QCOMPARE(row(p, 2).at(5), QString("D'Souza"));
        // No totals: the two closing rows are empty.
        QCOMPARE(row(p, 4).join(QString()), QString());

        // Filters: a name with an apostrophe, any case; a city as well.
        box(w, 8)->setText("d'souza ");
        click(w, "cmdPreview");
        p = previews().last();
        QCOMPARE(p->rows()->recordCount(), 1);
        QCOMPARE(row(p, 1).at(5), QString("D'Souza"));
        box(w, 9)->setText("pune");
        env->dialogs.clear();
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages(), QStringList{"Nothing to print"});

        // The layout's heading has " to "; the viewer's caption.
        box(w, 8)->clear();
        box(w, 9)->clear();
        box(w, 7)->setText("0:00:00");
        click(w, "cmdDprint");
        const QString text = printed(0);
        QVERIFY2(text.contains("Guest Register from 01/12/2026 to 03/12/2026 Time from 0:00: To 23:59"),
                 qPrintable(text));
        QVERIFY2(text.contains("Ram Kumar") && text.contains("D'Souza"), qPrintable(text));
        click(w, "cmdPrint");
        QCOMPARE(frmPrintIfOpen()->windowTitle(), QString("Guest Register"));
    }

    void badBoxesGiveTheBoxAndNoOutput_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("period from") << 4 << "31/02/2026" << "'31/02/2026' in 'From' is not a date (dd/mm/yyyy).";
        QTest::newRow("period to") << 5 << "soon" << "'soon' in 'To' is not a date (dd/mm/yyyy).";
        QTest::newRow("time to") << 6 << "25:00" << "'25:00' in 'Time To' is not a time (hh:mm).";
        QTest::newRow("time from") << 7 << "noon" << "'noon' in 'Time From' is not a time (hh:mm).";
    }
    void badBoxesGiveTheBoxAndNoOutput()
    {
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        QPointer<frmTaxRegister> w = openFromMenu<frmTaxRegister>("FORM III (Tax Register)", "frmTaxRegister");
        QVERIFY(w);
        setPeriod(w, "01/12/2026", "03/12/2026");
        box(w, index)->setText(text);
        click(w, "cmdPreview");
        click(w, "cmdDprint");
        QCOMPARE(env->dialogs.messages(), (QStringList{refusal, refusal}));
        QCOMPARE(previews().size(), 0);
        QVERIFY(env->printers.jobs.isEmpty());
        QVERIFY(w->isVisible());
    }

    void emailAndPrinterSetup()
    {
        env->writeIni("Database", "Eformat", "1");
        const QString saved = env->path("mail.eml");
        const QString script = writeFakeSendmail(env->path("sendmail.sh"), saved);
        QVERIFY(!script.isEmpty());

        QPointer<frmTaxRegister> w = openFromMenu<frmTaxRegister>("FORM III (Tax Register)", "frmTaxRegister");
        QVERIFY(w);
        w->mailSender = SendMail(script);
        // Accepted by the mail program: said where it went.
        box(w, 0)->setText("owner@example.com");
        click(w, "cmdEmail");
        QCOMPARE(env->dialogs.messages(), QStringList{"Sent to owner@example.com"});
        QFile m(saved);
        QVERIFY(m.open(QIODevice::ReadOnly));
        const QString message = QString::fromUtf8(m.readAll());
        QVERIFY(message.contains("To: owner@example.com"));
        QVERIFY2(message.contains("Ledger.pdf"), qPrintable(message.left(2000)));
        m.close();
        env->dialogs.clear();
        box(w, 1)->setText("accounts@example.com");
        click(w, "cmdEmail");
        QCOMPARE(env->dialogs.messages(), QStringList{"Sent to owner@example.com, accounts@example.com"});

        // No mail program: said, not sent, and no "Sent to".
        env->dialogs.clear();
        w->mailSender = SendMail(env->path("missing-sendmail"));
        click(w, "cmdEmail");
        QCOMPARE(env->dialogs.messages().size(), 1);
        QVERIFY2(!env->dialogs.lastMessage().startsWith("Sent to"), qPrintable(env->dialogs.lastMessage()));

        // Printer Setup cancelled still writes the three keys.
        env->dialogs.cancelPrinterSetup();
        click(w, "cmdPsetup");
        QVERIFY(!ReadIni("Printer", "Printer").isEmpty());
        QVERIFY(!ReadIni("Printer", "Paper").isEmpty());
        QVERIFY(!ReadIni("Printer", "Orient").isEmpty());
    }

    void runAtOnceKeepsOrWithdrawsTheRequest()
    {
        ReportForm::requestRunAtOnce(dec(2), dec(3));
        QPointer<frmGuestRegister> w = openFromMenu<frmGuestRegister>("Guest Register", "frmGuestRegister");
        QVERIFY(w);
        QTRY_COMPARE(previews().size(), 1);
        QCOMPARE(previews().last()->rows()->recordCount(), 2);
        QVERIFY(ReportForm::runAtOnceRequest());

        // The registration-wise details have no number on that path:
        // "Nothing to print", and the request is withdrawn.
        env->dialogs.clear();
        QPointer<frmRegRep> r = openFromMenu<frmRegRep>("Reg. Transections", "frmRegRep");
        QVERIFY(r);
        QTRY_COMPARE(env->dialogs.messages(), QStringList{"Nothing to print"});
        QVERIFY(!ReportForm::runAtOnceRequest());
        QCOMPARE(previews().size(), 1);
    }

    void regRepOpenStayDrillsIntoTheChargeSlip()
    {
        QPointer<frmRegRep> w = openFromMenu<frmRegRep>("Reg. Transections", "frmRegRep");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Reg. No. Wise Details"));
        QCOMPARE(w->findChild<QLabel *>("lblLabels(3)")->text(), QString("Reg. No. wise Details"));
        QVERIFY(box(w, 4)->text().isEmpty());
        QVERIFY(!box(w, 5) && !box(w, 6) && !box(w, 7));

        box(w, 4)->setText("3");
        click(w, "cmdPreview");
        frmprv *p = previews().last();
        QCOMPARE(p->windowTitle(), QString("Register Wise"));
        QCOMPARE(p->heading(), QString("Register wise Transactions for 3"));
        QCOMPARE(p->columnCount(), 17);
        QCOMPARE(row(p, 1).mid(0, 5), (QStringList{"202", "02/12/2026", "9:00:00", "RESTAURANT", "75.50"}));
        QCOMPARE(row(p, 2).mid(0, 5), (QStringList{"201", "02/12/2026", "9:00:00", "TELEPHONE", "40.00"}));
        QCOMPARE(row(p, 4).at(4), QString("115.50"));

        // A charge of the open stay opens in the charge slip on that charge.
        p->setCurrentCell(2, 1);
        p->drillDown();
        QWidget *slip = app().windows().instanceOf("frmTrans");
        QVERIFY(slip);
        QCOMPARE(box(slip, 0)->text(), QString("201"));
        // Asked again on another row, and back: the open window shows the
        // charge of each row.
        for (const auto &[gridRow, tcode] : {std::pair{1, "202"}, {2, "201"}}) {
            p->setCurrentCell(gridRow, 1);
            p->drillDown();
            QCOMPARE(app().windows().instanceOf("frmTrans"), slip);
            QCOMPARE(box(slip, 0)->text(), QString(tcode));
        }

        // Printed: the layout's heading.
        click(w, "cmdDprint");
        const QString text = printed(0);
        QVERIFY2(text.contains("Register Transactions for 3") && text.contains("Hari"), qPrintable(text));
        QVERIFY2(text.contains("115.50"), qPrintable(text));
    }

    void regRepCheckedOutAndUnknownNumbers()
    {
        QPointer<frmRegRep> w = openFromMenu<frmRegRep>("Reg. Transections", "frmRegRep");
        QVERIFY(w);
        box(w, 4)->setText("1");
        click(w, "cmdPreview");
        frmprv *p = previews().last();
        // Bill lines with their luxury tax, "C" in the hidden last column.
        QCOMPARE(row(p, 1).mid(0, 5), (QStringList{"501", "02/12/2026", "", " TARIFF", "1100.00"}));
        QCOMPARE(row(p, 1).at(16), QString("C"));
        QCOMPARE(row(p, 4).at(4), QString("1250.00"));
        env->dialogs.clear();
        p->setCurrentCell(1, 1);
        p->drillDown();
        QCOMPARE(env->dialogs.messages(), QStringList{"Room Already CheckOut, you can not modify this record..."});
        QVERIFY(!app().windows().instanceOf("frmTrans"));

        // The layout binds the checked-out lines under its own names.
        click(w, "cmdDprint");
        const QString text = printed(0);
        QVERIFY2(text.contains("501") && text.contains("1100.00") && text.contains("Ram Kumar"), qPrintable(text));

        // A number no stay carries: "Nothing to print" alone.
        env->dialogs.clear();
        box(w, 4)->setText("999");
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages(), QStringList{"Nothing to print"});
        QCOMPARE(previews().size(), 1);
    }
};

QTEST_MAIN(tst_TaxGuestRegRepWindows)
#include "tst_TaxGuestRegRepWindows.moc"
