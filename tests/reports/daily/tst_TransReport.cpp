// The daily transaction report: the builder's rows (orphan charges, order,
// period and time window) and the window driven in a real main window:
// Preview, "Group Account" at every output (reuse included), printing,
// e-mail, the printer keys and the drill-down into the charge-slip window.

#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "output/frmPrint.h"
#include "output/frmprv.h"
#include "postings/frmTrans.h"
#include "postings/PostingWindows.h"
#include "report/Report.h"
#include "reports/daily/DailyReportWindows.h"
#include "reports/daily/TransReport.h"
#include "reports/daily/TransReportBuilder.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/SharedProcs.h"
#include "shell/WindowRegistry.h"
#include "tst_CashSummaryFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTableView>

using namespace cashsm_fixture;

namespace {

// Every date in this file is a day of March 2026, so the period and the window checks read as day
// numbers only.
QDate mar(int day) { return QDate(2026, 3, day); }

// Seeds one charge and reports whether the seeding worked. The result must be used, so init wraps
// every call in QVERIFY. Key, voucher and remark all come from tcode; status and bill code stay
// null unless they are given.
[[nodiscard]] bool charge(int tcode, const QDate &d, const QTime &t, int stay, int room, int account, double amount,
                          const QVariant &status = QVariant(), const QVariant &rcCode = QVariant())
{
    // Only account 1 (Telephone) gets a duration and a called number. For example, charge(5, …,
    // account 2, 20, QVariant(), 44) yields voucher "5", remark "note 5", no duration or called
    // number, and bill code 44, which is what rows[1] later expects.
    return seed::charge({.key = tcode,
                         .voucher = QString::number(tcode),
                         .date = d,
                         .time = t,
                         .stay = stay,
                         .room = room,
                         .account = account,
                         .amount = amount,
                         .remark = QStringLiteral("note %1").arg(tcode),
                         .status = status,
                         .duration = account == 1 ? QVariant(QStringLiteral("0:02")) : QVariant(),
                         .calledNo = account == 1 ? QVariant(QStringLiteral("555123")) : QVariant(),
                         .billCode = rcCode});
}

// A row as the grid shows it.
QStringList text(const QVariantList &row)
{
    QStringList out;
    // Nulls become empty strings, dates dd/MM/yyyy, times HH:mm:ss, and doubles go through
    // QString::number. So an amount of 10.0 reads "10" here, unlike the preview's "10.00".
    for (const QVariant &v : row)
        out << (v.isNull() ? QString() : v.metaType().id() == QMetaType::QDate ? v.toDate().toString("dd/MM/yyyy")
                                       : v.metaType().id() == QMetaType::QTime ? v.toTime().toString("HH:mm:ss")
                                       : v.metaType().id() == QMetaType::Double ? QString::number(v.toDouble())
                                                                                : v.toString());
    return out;
}

} // namespace

// Drives the transaction report window through the driver's helpers, such as box, click, previews
// and the environment, and also calls the builder directly.
class tst_TransReport : public QObject, ReportWindowDriver {
    Q_OBJECT

    frmDailyTransReport *openFromMenu()
    {
        // Opens the window through its Reports menu caption and returns the instance registered
        // under the given window name.
        return ReportWindowDriver::openFromMenu<frmDailyTransReport>("Daily Transaction Report", "frmDailyTransReport");
    }
    QList<QStringList> build(const QDate &first, const QDate &last,
                             const std::optional<TimeWindow> &w = std::nullopt)
    {
        TransReportBuilder b(*app().gConn);
        // A failed run only logs the builder's error. Its rows are still read, so the following
        // comparison is what fails.
        if (!b.run(ReportPeriod{first, last, w}))
            qWarning() << b.error().description;
        QList<QStringList> rows;
        for (const QVariantList &r : b.rows())
            rows << text(r);
        return rows;
    }
    QStringList keys(const QList<QStringList> &rows)
    {
        // Keeps only the first column, the tcode, so order checks compare plain key lists.
        QStringList out;
        for (const QStringList &r : rows)
            out << r.value(0);
        return out;
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        // Each case starts from a new environment whose today is 12 March 2026 at 09:00. That is
        // why a preview with only the from-date set ends on 12/03/2026.
        newEnv(mar(12), QTime(9, 0));
        startMainWindow({registerDailyReportWindows, registerPostingWindows});
        QVERIFY(seed::room({.code = 1, .flag = "O"}));
        QVERIFY(seed::room({.code = 2, .flag = ""}));
        // Heads 1, 2 and 9 are cleared first. Account 9 then has no head, which gives charge 4 its
        // blank account name, while 1 and 2 get known names.
        exec("delete from achead where Accode in (1, 2, 9)");
        exec("insert into achead (Accode, Acname) values (1, 'Telephone'), (2, 'Restaurant')");
        // Stay 7 open in 101; stay 3 checked out of 102.
        QVERIFY(seed::openStay({.key = 7,
                                .regNo = "R7",
                                .arrival = mar(9),
                                .arrivalTime = QTime(12, 0),
                                .room = 1,
                                .party = 0,
                                .guest = "Asha",
                                .persons = 2}));
        // Status "3" makes stay 3 the checked-out one that the drill-down later refuses.
        QVERIFY(seed::openStay({.key = 3,
                                .regNo = "R3",
                                .arrival = mar(8),
                                .arrivalTime = QTime(12, 0),
                                .room = 2,
                                .party = 0,
                                .guest = "Ben",
                                .persons = 1,
                                .status = "3"}));
        // Inserted out of key order: 5 and 2 share a date and time.
        QVERIFY(charge(5, mar(10), QTime(8, 0), 7, 1, 2, 20, QVariant(), 44));
        // Charge 2 ties with charge 5 on date and time. The expected order 2 before 5 shows that
        // ties fall back to the key, not to insertion order.
        QVERIFY(charge(2, mar(10), QTime(8, 0), 7, 1, 1, 10));
        QVERIFY(charge(3, mar(10), QTime(12, 0), 3, 2, 1, 30, "C"));
        // One second before 08:00, so the 08:00 to 12:00 window drops this charge.
        QVERIFY(charge(4, mar(11), QTime(7, 59, 59), 0, 9, 9, 40));  // no stay, room or head
        // One second past 12:00, so the same window drops this charge even though its date is in
        // range.
        QVERIFY(charge(6, mar(12), QTime(12, 0, 1), 7, 1, 1, 50));
        QVERIFY(charge(1, mar(9), QTime(10, 0), 7, 1, 1, 60));  // outside the period
        // The 13th lies outside the 10–12 period but inside the 11–13 one used below.
        QVERIFY(charge(8, mar(13), QTime(10, 0), 7, 1, 1, 70));
    }
    void cleanup() { endCase(); }

    void builderRows()
    {
        QCOMPARE(TransReportBuilder::columns(),
                 (QStringList{"tcode", "tdate", "ttime", "cincode", "regno", "roname", "persons", "acname", "amount",
                              "remark", "duration", "calledno", "rc_code", "status"}));
        const QList<QStringList> rows = build(mar(10), mar(12));
        // The period 10–12 keeps charges 2, 5, 3, 4 and 6 in date, time and key order. Charge 1
        // (the 9th) and charge 8 (the 13th) fall outside.
        QCOMPARE(keys(rows), (QStringList{"2", "5", "3", "4", "6"}));
        QCOMPARE(rows[0], (QStringList{"2", "10/03/2026", "08:00:00", "7", "R7", "101", "2", "Telephone", "10",
                                       "note 2", "0:02", "555123", "", ""}));
        // From the account name onward: Restaurant, 20, its remark, blank duration and called
        // number, bill code 44, and no status.
        QCOMPARE(rows[1].mid(7), (QStringList{"Restaurant", "20", "note 5", "", "", "44", ""}));
        QCOMPARE(rows[2].mid(3, 5), (QStringList{"3", "R3", "102", "1", "Telephone"}));
        QCOMPARE(rows[2].last(), QString("C"));
        // A charge of no stay, room or head: listed with blanks.
        QCOMPARE(rows[3], (QStringList{"4", "11/03/2026", "07:59:59", "", "", "", "", "", "40", "note 4", "", "", "",
                                       ""}));

        // 08:00:00 to 12:00:00 on every day, both ends included.
        QCOMPARE(keys(build(mar(10), mar(12), TimeWindow{QTime(8, 0), QTime(12, 0)})),
                 (QStringList{"2", "5", "3"}));
        // The window applies to the time of day on each day. Over 11–13 at 07:00 to 13:00 it keeps
        // 4 (07:59:59), 6 (12:00:01) and 8 (10:00). The 08:00 to 12:00 window above keeps 2 and 5
        // (08:00) and 3 (12:00).
        QCOMPARE(keys(build(mar(11), mar(13), TimeWindow{QTime(7, 0), QTime(13, 0)})),
                 (QStringList{"4", "6", "8"}));
        // A period with no charges gives an empty list rather than an error.
        QVERIFY(build(mar(1), mar(5)).isEmpty());
    }

    void previewGroupAccountAndReuse()
    {
        QPointer<frmDailyTransReport> w = openFromMenu();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Daily Transaction Report"));
        auto *group = w->findChild<QCheckBox *>("chkGroupAccount");
        QVERIFY(group);
        QCOMPARE(group->text(), QString("Group Account"));
        // Group Account starts ticked.
        QVERIFY(group->isChecked());
        // Box 4 is the from-date. The to-date keeps its default, today the 12th.
        box(w, 4)->setText("10/03/2026");
        click(w, "cmdPreview");
        QCOMPARE(previews().size(), 1);
        frmprv *p = previews().last();
        QCOMPARE(p->windowTitle(), QString("Daily Transaction Report"));
        QCOMPARE(p->heading(), QString("Daily Transaction Report from 10/03/2026 To 12/03/2026 Time from 0:00: To 23:59"));
        QCOMPARE(p->columnCount(), 14);
        auto *grid = p->findChild<QTableView *>("Viewer");
        for (int c = 0; c < 14; ++c)
            QCOMPARE(grid->isColumnHidden(c), c == 0 || c == 3 || c == 6 || c == 13);
        // Preview cells are addressed from 1. Column 9 is the amount, shown with two decimals.
        QCOMPARE(p->cellText(1, 9), QString("10.00"));
        // After the five charges, row 7 carries the total 10+20+30+40+50 = 150 with a blank key
        // cell.
        QCOMPARE(p->cellText(7, 9), QString("150.00"));
        QCOMPARE(p->cellText(7, 1), QString());

        // Grouped: the account heads' sections; unticked: none; ticked
        // again on the previewed rows: back.
        click(w, "cmdDprint");
        QCOMPARE(env->printers.jobs.size(), 1);
        QString text = pdfText(env->printers.jobs[0].file);
        QVERIFY2(text.contains("Daily Transaction Report from 10/03/2026 to 12/03/2026 Time from 0:00: To 23:59"),
                 qPrintable(text));
        // There are three group footers, one per account among the charges: Telephone, Restaurant
        // and head-less account 9.
        QCOMPARE(text.count("Account Total"), 3);
        QVERIFY2(text.contains("Account :"), qPrintable(text));
        QVERIFY2(text.contains("150.00") && text.contains("555123"), qPrintable(text));

        group->setChecked(false);
        // Check1 reuses the previewed rows. Group sections must still follow the Group Account box
        // without a rebuild.
        w->findChild<QCheckBox *>("Check1")->setChecked(true);
        click(w, "cmdDprint");
        QCOMPARE(env->printers.jobs.size(), 2);
        text = pdfText(env->printers.jobs[1].file);
        QVERIFY2(!text.contains("Account Total") && !text.contains("Account :"), qPrintable(text));
        QVERIFY2(text.contains("150.00"), qPrintable(text));

        group->setChecked(true);
        click(w, "cmdPrint");
        // Print opens the print viewer under the report's caption.
        QVERIFY(frmPrintIfOpen());
        QCOMPARE(frmPrintIfOpen()->windowTitle(), QString("Daily Transaction Report"));
        QVERIFY(!w->layoutObject()->layout().section("GroupHeader1")->suppressed);
        QVERIFY(!w->layoutObject()->layout().section("GroupFooter1")->suppressed);
        // Both boxes are reset so the e-mail below runs unticked and without reuse.
        group->setChecked(false);
        w->findChild<QCheckBox *>("Check1")->setChecked(false);

        // E-mail, unticked: the mailed report lacks the sections too.
        env->writeIni("Database", "Eformat", "1");
        const QString saved = env->path("mail.eml");
        const QString script = mailProgram(*env, saved);
        QVERIFY(!script.isEmpty());
        // The sender is replaced by a script that saves the message to mail.eml, so its headers
        // and attachment name can be read back.
        w->mailSender = SendMail(script);
        // Box 0 holds the recipient.
        box(w, 0)->setText("audit@example.com");
        click(w, "cmdEmail");
        QCOMPARE(env->dialogs.messages(), QStringList{"Sent to audit@example.com"});
        QVERIFY(w->layoutObject()->layout().section("GroupHeader1")->suppressed);
        QVERIFY(w->layoutObject()->layout().section("GroupFooter1")->suppressed);
        const QString message = fileText(saved);
        QVERIFY(message.contains("To: audit@example.com"));
        QVERIFY(message.contains("Ledger.pdf"));

        // Printer set-up in section "Printer".
        env->dialogs.choosePrinter("Front Printer", QPageSize(QPageSize::A4), QPageLayout::Landscape);
        click(w, "cmdPsetup");
        QCOMPARE(ReadIni("Printer", "Printer"), QString("Front Printer"));
        QCOMPARE(ReadIni("Printer", "Orient"), QString("2"));
        QCOMPARE(ReadIni("PrinterLand", "Printer"), QString());
    }

    void timeWindowAndBadBoxes()
    {
        QPointer<frmDailyTransReport> w = openFromMenu();
        QVERIFY(w);
        box(w, 4)->setText("10/03/2026");
        // Box 7 is Time From and box 6 is Time To. The heading shows them as hh:mm.
        box(w, 7)->setText("08:00:00");
        box(w, 6)->setText("12:00:00");
        click(w, "cmdPreview");
        frmprv *p = previews().last();
        QCOMPARE(p->heading(), QString("Daily Transaction Report from 10/03/2026 To 12/03/2026 Time from 08:00 To 12:00"));
        // The window keeps charges 2, 5 and 3 only.
        QCOMPARE(p->rows()->recordCount(), 3);
        // With three charges the total lands in row 5: 10+20+30 = 60.
        QCOMPARE(p->cellText(5, 9), QString("60.00"));

        env->dialogs.clear();
        box(w, 6)->setText("");
        click(w, "cmdPreview");
        // An empty Time To is rejected with a message naming the box, and no second preview opens.
        QCOMPARE(env->dialogs.messages(), QStringList{"'' in 'Time To' is not a time (hh:mm)."});
        QCOMPARE(previews().size(), 1);

        env->dialogs.clear();
        // With both time boxes blank, no time message appears. The period 1–5 March holds no
        // charges, so only "Nothing to print" shows.
        box(w, 7)->setText(" ");
        box(w, 4)->setText("01/03/2026");
        box(w, 5)->setText("05/03/2026");
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages(), QStringList{"Nothing to print"});
    }

    // The preview's drill-down opens the charge-slip window on an open
    // charge, and refuses a billed one.
    void drillDownIntoTheChargeSlip()
    {
        QPointer<frmDailyTransReport> w = openFromMenu();
        QVERIFY(w);
        box(w, 4)->setText("10/03/2026");
        click(w, "cmdPreview");
        frmprv *p = previews().last();
        // Row 3: charge 3 of the checked-out stay.
        QCOMPARE(p->cellText(3, 1), QString("3"));
        // The current cell uses 1-based rows while the model index uses 0-based ones, so both name
        // the charge-3 row.
        p->setCurrentCell(3, 2);
        auto *grid = p->findChild<QTableView *>("Viewer");
        emit grid->doubleClicked(grid->model()->index(2, 1));
        // The checked-out stay is refused with a message and no charge-slip window is opened.
        QCOMPARE(env->dialogs.messages(), QStringList{"Room Already CheckOut, you can not modify this record..."});
        QVERIFY(!app().windows().instanceOf(QStringLiteral("frmTrans")));

        // Row 2: charge 5 of the open stay.
        env->dialogs.clear();
        p->setCurrentCell(2, 2);
        grid->setFocus();
        // Return on the grid drills down just as a double-click does, here on charge 5 of the open
        // stay.
        QTest::keyClick(grid, Qt::Key_Return);
        auto *slip = qobject_cast<frmTrans *>(app().windows().instanceOf(QStringLiteral("frmTrans")));
        QVERIFY(slip);
        QCOMPARE(slip->txtFields(0)->text(), QString("5"));
        // Slip field 0 carries the key and field 7 the amount, 20.
        QCOMPARE(slip->txtFields(7)->text().toDouble(), 20.0);
        QCOMPARE(env->dialogs.messages(), QStringList());
    }
};

QTEST_MAIN(tst_TransReport)
#include "tst_TransReport.moc"
