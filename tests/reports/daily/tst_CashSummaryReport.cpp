// The daily cash summary: the builder over a small company and three
// restaurant databases (SQLite files), and the window driven in a real main
// window: defaults, Preview, Print Report to a PDF, e-mail, printer keys and
// the restaurant settings' messages.

#include "../../postings/CollectionFixture.h"
#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "output/frmPrint.h"
#include "output/frmprv.h"
#include "report/Report.h"
#include "reports/daily/CashSummaryBuilder.h"
#include "reports/daily/CashSummaryReport.h"
#include "reports/daily/DailyReportWindows.h"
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

using collection_fixture::runOnFile;

using namespace cashsm_fixture;

namespace {

// Every date in this file falls in March 2026; `init` sets today to the 14th and the builder
// period runs from the 10th to the 14th.
QDate mar(int day) { return QDate(2026, 3, day); }

// One restaurant bill row: date, party, amount, amount1, stax, disc.
struct Sale {
    QDate date;
    // These are QVariant so a row can hold SQL NULL: an empty amount or an empty `stax`, which the
    // restaurant rows in `init` use.
    QVariant customer, amount, amount1, stax, disc;
};

// Creates a `bill` table in the SQLite file and inserts one row per sale, with BillNo counting up
// from 1 in list order; an empty list leaves just the table. The result is `runOnFile`'s, so a
// failed statement fails the seeding `QVERIFY`.
bool makeRestaurant(const QString &file, const QList<Sale> &sales)
{
    QList<QPair<QString, QVariantList>> s;
    s.append({QStringLiteral("create table bill (BillNo integer, BDate date, customer integer, amount double, "
                             "amount1 double, stax double, disc double)"),
              {}});
    int no = 1;
    for (const Sale &b : sales)
        s.append({QStringLiteral("insert into bill values (?, ?, ?, ?, ?, ?, ?)"),
                  {no++, b.date, b.customer, b.amount, b.amount1, b.stax, b.disc}});
    return runOnFile(file, s);
}

// A summary row as text: the date, then the nine amounts with two decimals.
QStringList rowText(const QVariantList &row)
{
    QStringList out{row.value(0).toDate().toString(QStringLiteral("dd/MM"))};
    for (int i = 1; i < row.size(); ++i)
        out << QString::number(row[i].toDouble(), 'f', 2);
    return out;
}

// Builds the same shape as `rowText`, a day string then each amount to two decimals, so whole rows
// compare with one `QCOMPARE`.
QStringList expect(const char *day, std::initializer_list<double> amounts)
{
    QStringList out{QString::fromLatin1(day)};
    for (double a : amounts)
        out << QString::number(a, 'f', 2);
    return out;
}

} // namespace

// Tests the builder directly and the window that wraps it. The three restaurant file paths are set
// anew in each `init` and passed to both.
class tst_CashSummaryReport : public QObject, ReportWindowDriver {
    Q_OBJECT

    QString restA, restB, restC;

    // Hides the base template so each test opens the summary window by its menu item and object
    // name in one call.
    frmDailyCashSm *openFromMenu()
    {
        return ReportWindowDriver::openFromMenu<frmDailyCashSm>("Daily Cash Summary", "frmDailyCashSm");
    }
    // Reads every column, including the hidden tenth, so callers slice with `mid` to pick the
    // visible or totalled cells.
    QStringList gridRow(frmprv *p, int r)
    {
        QStringList out;
        for (int c = 1; c <= p->columnCount(); ++c)
            out << p->cellText(r, c);
        return out;
    }
    // Runs a fresh builder on the application's connection over 10 to 14 March, with or without a
    // time window. Both out-parameters are optional. The builder is copied out after `run` so a
    // caller can read `error()` and `firstRestaurantMissing()`.
    QList<QStringList> build(const QStringList &restaurants, const std::optional<TimeWindow> &w,
                             bool *ok = nullptr, CashSummaryBuilder *out = nullptr)
    {
        CashSummaryBuilder b(*app().gConn, app().programDir);
        b.setRestaurants(restaurants);
        const bool built = b.run(ReportPeriod{mar(10), mar(14), w});
        if (ok)
            *ok = built;
        QList<QStringList> rows;
        for (const QVariantList &r : b.rows())
            rows << rowText(r);
        if (out)
            *out = b;
        return rows;
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        // Today is 14 March at 09:00; the window's date boxes default to this day, as
        // `windowPreviewPrintAndMail` checks.
        newEnv(mar(14), QTime(9, 0));
        startMainWindow({registerDailyReportWindows});

        QVERIFY(seed::room({.code = 1}));
        QVERIFY(seed::room({.code = 2}));
        // Stays 1 and 4 charged to the cash party; 2 to a debtor; 3 to cash
        // in a room without a master row.
        QVERIFY(seed::openStay({.key = 1, .regNo = "R1", .arrival = mar(8), .room = 1, .party = 0}));
        QVERIFY(seed::openStay({.key = 2, .regNo = "R2", .arrival = mar(8), .room = 2, .party = 5}));
        QVERIFY(seed::openStay({.key = 3, .regNo = "R3", .arrival = mar(8), .room = 9, .party = 0}));
        QVERIFY(seed::openStay({.key = 4, .regNo = "R4", .arrival = mar(9), .room = 2, .party = 0}));
        // Each call adds one bill with a single line, numbered after its stay, so several calls
        // for one stay give several bills of the same number.
        auto line = [](int stay, const QDate &d, const QTime &t, int account, double amount, const QVariant &lt) {
            return seed::bill({.stay = stay,
                               .number = stay,
                               .date = d,
                               .time = t,
                               .lines = {{.date = d, .account = account, .amount = amount, .lt = lt}}});
        };
        // Stay 1 on the 10th at 11:00: two nights, restaurant (luxury tax
        // empty), service tax. Day 10: tariff 2000, tax 200, other 300.
        QVERIFY(line(1, mar(10), QTime(11, 0), 0, 1000, 100));
        // Stay 1's two nights give the 2000 tariff and 200 tax of the 10th. With 250 and 50 as
        // other (300), day 10 totals 2500.
        QVERIFY(line(1, mar(10), QTime(11, 0), 0, 1000, 100));
        QVERIFY(line(1, mar(10), QTime(11, 0), 2, 250, QVariant()));
        QVERIFY(line(1, mar(10), QTime(11, 0), -1, 50, 0));
        // Stays 2 and 3 add nothing to the expected rows: day 10's tariff stays at stay 1's 2000.
        QVERIFY(line(2, mar(10), QTime(11, 0), 0, 700, 70));  // debtor
        QVERIFY(line(3, mar(10), QTime(11, 0), 0, 900, 90));  // no room row
        // Day 11 is stay 4 alone: 500 + 50 + 40 = 590. Its 15:00 bill time drops it once the
        // window is 10:00 to 12:00.
        QVERIFY(line(4, mar(11), QTime(15, 0), 0, 500, 50));  // day 11 at 15:00
        QVERIFY(line(4, mar(11), QTime(15, 0), 1, 40, 0));
        QVERIFY(line(1, mar(9), QTime(11, 0), 0, 111, 0));  // before the period
        auto receipt = [](int rcode, const char *no, const QDate &d, const QTime &t, int stay,
                          const QVariant &mode, double amount) {
            // The mode argument goes into the `customer` column; only the null-mode and mode-0
            // receipts reach the expected totals (300, 100 + 50, 75).
            exec("insert into rcpt (Rcode, RcptNo, RcptDt, RcptTm, RegNo, customer, Amount) values (?, ?, ?, ?, ?, ?, ?)",
                 {rcode, QString::fromLatin1(no), d, t, stay, mode, amount});
        };
        receipt(1, "1", mar(10), QTime(9, 0), 1, QVariant(), 300);   // no mode: cash
        receipt(2, "A-7", mar(11), QTime(10, 0), 4, 0, 100);         // two rows of one receipt
        receipt(3, "A-7", mar(11), QTime(12, 0), 4, 0, 50);
        receipt(4, "3", mar(10), QTime(10, 0), 1, -1, 999);          // card
        receipt(5, "4", mar(10), QTime(10, 0), 1, 5, 888);           // debtor
        receipt(6, "5", mar(12), QTime(14, 0), 0, 0, 75);            // receipts-only day
        receipt(7, "6", mar(15), QTime(10, 0), 0, 0, 33);            // after the period

        restA = env->path("korvo-a.db");
        restB = env->path("korvo-b.db");
        restC = env->path("korvo-c.db");
        // Restaurant A gives day 10 its 100 (the NULL-amount row and party 3's 500 add nothing),
        // is the only source for the 13th (200), and keeps the 14th as an all-zero row.
        QVERIFY(makeRestaurant(restA, {{mar(10), 0, 100, 10, 5, 15},
                                       {mar(10), 0, QVariant(), 10, 0, 0},   // empty amount: nothing
                                       {mar(10), 3, 500, 0, 0, 0},           // another party
                                       {mar(13), 0, 200, 0, 0, 0},           // restaurant-only day
                                       {mar(14), 0, 80, 0, QVariant(), 0},   // the day's sum empty: 0
                                       {mar(15), 0, 70, 0, 0, 0}}));
        // Restaurant B lands in the second restaurant column (40 on the 10th) and C in the fourth
        // (60 on the 11th).
        QVERIFY(makeRestaurant(restB, {{mar(10), 0, 40, 0, 0, 0}}));
        QVERIFY(makeRestaurant(restC, {{mar(11), 0, 60, 0, 0, 0}}));
    }
    void cleanup() { endCase(); }

    // The builder's column list is fixed; the cash-summary grid and layout rely on it, ten fields
    // with the date first.
    void builderDaysColumnsAndTimeWindow()
    {
        QCOMPARE(CashSummaryBuilder::columns(),
                 (QStringList{"cdate", "tottariff", "totlt", "totother", "totamt", "totrcpt", "totrest", "totparcel",
                              "totbanq", "totroomser"}));
        bool ok = false;
        // The empty third path leaves the fourth column at zero throughout. Day 12 exists only
        // through its 75 receipt, day 13 only through restaurant A.
        QCOMPARE(build({restA, restB, QString(), restC}, std::nullopt, &ok),
                 (QList<QStringList>{expect("10/03", {2000, 200, 300, 2500, 300, 100, 40, 0, 0}),
                                     expect("11/03", {500, 50, 40, 590, 150, 0, 0, 0, 60}),
                                     expect("12/03", {0, 0, 0, 0, 75, 0, 0, 0, 0}),
                                     expect("13/03", {0, 0, 0, 0, 0, 200, 0, 0, 0}),
                                     expect("14/03", {0, 0, 0, 0, 0, 0, 0, 0, 0})}));
        QVERIFY(ok);

        // 10:00:00 to 12:00:00, both ends: stay 1's bill (11:00) and both
        // rows of receipt A-7 (10:00 and 12:00); the restaurants whole days.
        QCOMPARE(build({restA, restB, QString(), restC}, TimeWindow{QTime(10, 0), QTime(12, 0)}),
                 (QList<QStringList>{expect("10/03", {2000, 200, 300, 2500, 0, 100, 40, 0, 0}),
                                     expect("11/03", {0, 0, 0, 0, 150, 0, 0, 0, 60}),
                                     expect("13/03", {0, 0, 0, 0, 0, 200, 0, 0, 0}),
                                     expect("14/03", {0, 0, 0, 0, 0, 0, 0, 0, 0})}));
    }

    void builderRestaurantSettings()
    {
        // The first unset, the second still read into its own column.
        CashSummaryBuilder b(*app().gConn, app().programDir);
        bool ok = false;
        const QList<QStringList> rows = build({QString(), restB}, std::nullopt, &ok, &b);
        QVERIFY(ok);
        QVERIFY(b.firstRestaurantMissing());
        // Restaurant B still fills the second restaurant column even though the first is unset.
        // Rows 10, 11 and 12 remain because no restaurant A data adds days 13 or 14.
        QCOMPARE(rows.first(), expect("10/03", {2000, 200, 300, 2500, 300, 0, 40, 0, 0}));
        QCOMPARE(rows.size(), 3);

        // A database that does not open, or lacks its bill table: the build
        // ends with the error.
        QList<QStringList> none = build({restA, env->path("missing.db")}, std::nullopt, &ok, &b);
        QVERIFY(!ok);
        QVERIFY(!b.firstRestaurantMissing());
        QCOMPARE(b.error().kind, DbError::CannotOpen);
        const QString bare = env->path("bare.db");
        QVERIFY(runOnFile(bare, QStringList{"create table other (x integer)"}));
        // The first two paths are empty, so the flag is set; the third file opens but has no
        // `bill` table, and the build still fails with a nonzero error number.
        none = build({QString(), QString(), bare}, std::nullopt, &ok, &b);
        QVERIFY(!ok);
        QVERIFY(b.error().number != 0);
        QVERIFY(b.firstRestaurantMissing());
    }

    void windowPreviewPrintAndMail()
    {
        // KorvoDSN2 is left unset, so the window's third restaurant is empty, matching the builder
        // test's list.
        env->writeIni("DataBase", "KorvoDSN", restA);
        env->writeIni("DataBase", "KorvoDSN1", restB);
        env->writeIni("DataBase", "KorvoDSN3", restC);
        QPointer<frmDailyCashSm> w = openFromMenu();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Daily Cash Summary"));
        QCOMPARE(w->findChild<QLabel *>("lblLabels(3)")->text(), QString("Daily Cash Summary"));
        bool dateLabel = false;
        for (QLabel *l : w->findChildren<QLabel *>())
            dateLabel |= l->text() == QLatin1String("Date (From)");
        QVERIFY(dateLabel);
        QCOMPARE(box(w, 4)->text(), QString("14/03/2026"));
        QCOMPARE(box(w, 5)->text(), QString("14/03/2026"));
        QCOMPARE(box(w, 7)->text(), QString("0:00:00"));
        QCOMPARE(box(w, 6)->text(), QString("23:59:59"));

        box(w, 4)->setText("10/03/2026");
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages(), QStringList());
        QCOMPARE(previews().size(), 1);
        frmprv *p = previews().last();
        QCOMPARE(p->windowTitle(), QString("Daily Cash Summary"));
        QCOMPARE(p->heading(), QString("Daily Cash Summary from 10/03/2026 to 14/03/2026"));
        QCOMPARE(p->columnCount(), 10);
        // Only the tenth column, the fourth restaurant, is hidden in the preview; the printed PDF
        // below still shows its 60.00.
        auto *grid = p->findChild<QTableView *>("Viewer");
        for (int c = 0; c < 9; ++c)
            QVERIFY(!grid->isColumnHidden(c));
        QVERIFY(grid->isColumnHidden(9));
        QCOMPARE(gridRow(p, 1).mid(0, 9), (QStringList{"10/03/2026", "2000.00", "200.00", "300.00", "2500.00",
                                                        "300.00", "100.00", "40.00", "0.00"}));
        // Totals: sub-total, receipts and the first three restaurants only.
        QCOMPARE(gridRow(p, 7).mid(1, 8),
                 (QStringList{"", "", "", "3090.00", "525.00", "300.00", "40.00", "0.00"}));

        // The layout carries all ten fields; a heading without time.
        click(w, "cmdDprint");
        QCOMPARE(env->printers.jobs.size(), 1);
        const QString text = pdfText(env->printers.jobs[0].file);
        QVERIFY2(text.contains("Velmar Hotel"), qPrintable(text));
        QVERIFY2(text.contains("Daily Cash Summary from 10/03/2026 to 14/03/2026"), qPrintable(text));
        QVERIFY2(!text.contains("Time from"), qPrintable(text));
        QVERIFY2(text.contains("Laundry") && text.contains("60.00"), qPrintable(text));
        QVERIFY2(text.contains("3090.00") && text.contains("2500.00"), qPrintable(text));

        click(w, "cmdPrint");
        frmPrint *viewer = frmPrintIfOpen();
        QVERIFY(viewer);
        QCOMPARE(viewer->windowTitle(), QString("Daily Cash Summary"));

        // E-mail through the mail program.
        const QString saved = env->path("mail.eml");
        const QString script = mailProgram(*env, saved);
        QVERIFY(!script.isEmpty());
        // A script replaces the mailer and writes the message to `saved`, so the test reads the
        // headers and attachment name from a file.
        w->mailSender = SendMail(script);
        box(w, 0)->setText("owner@example.com");
        box(w, 2)->setText("Cash");
        click(w, "cmdEmail");
        QCOMPARE(env->dialogs.messages(), QStringList{"Sent to owner@example.com"});
        const QString message = fileText(saved);
        QVERIFY(message.contains("To: owner@example.com"));
        QVERIFY(message.contains("Subject: Cash"));
        QVERIFY(message.contains("Ledger.rtf"));

        // Printer set-up kept in section "Printer".
        env->dialogs.choosePrinter("Cash Printer", QPageSize(QPageSize::A4), QPageLayout::Portrait);
        click(w, "cmdPsetup");
        QCOMPARE(ReadIni("Printer", "Printer"), QString("Cash Printer"));
        QCOMPARE(ReadIni("PrinterLand", "Printer"), QString());
    }

    void windowMessagesAndFailures()
    {
        // Only the second restaurant is set, so every Preview and Print here first shows the
        // connection-string message.
        env->writeIni("DataBase", "KorvoDSN1", restB);
        QPointer<frmDailyCashSm> w = openFromMenu();
        QVERIFY(w);
        box(w, 4)->setText("10/03/2026");
        // The first restaurant unset: said, and the build goes on.
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages(), QStringList{"Korvo Connection string not found..."});
        QCOMPARE(previews().size(), 1);
        // Column 8 of the first row is restaurant B's 40, showing the build went on after the
        // message.
        QCOMPARE(previews().last()->cellText(1, 8), QString("40.00"));

        // A time window: bills and receipts between the times only.
        env->dialogs.clear();
        box(w, 7)->setText("10:00:00");
        box(w, 6)->setText("12:00:00");
        click(w, "cmdPreview");
        QCOMPARE(previews().size(), 2);
        QCOMPARE(previews().last()->heading(), QString("Daily Cash Summary from 10/03/2026 to 14/03/2026"));
        // Row 2 is the 11th: the receipts at 10:00 and 12:00 both count (150), since the window
        // includes both ends.
        QCOMPARE(previews().last()->cellText(2, 6), QString("150.00"));

        // "Time From" set, "To" blank: the box named, no output.
        env->dialogs.clear();
        // A Time From with a blank Time To is refused before any build, so the preview count stays
        // at 2.
        box(w, 6)->setText("");
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages(), QStringList{"'' in 'Time To' is not a time (hh:mm)."});
        QCOMPARE(previews().size(), 2);

        // A restaurant that does not open: the error ends the build.
        env->dialogs.clear();
        // Clearing Time From drops the time window, so the print is refused only because the third
        // restaurant file does not open.
        box(w, 7)->setText("");
        env->writeIni("DataBase", "KorvoDSN2", env->path("missing.db"));
        click(w, "cmdDprint");
        QCOMPARE(env->dialogs.messages().size(), 2);
        QCOMPARE(env->dialogs.messages()[0], QString("Korvo Connection string not found..."));
        QVERIFY(env->dialogs.messages()[1].contains("   "));
        QVERIFY(env->printers.jobs.isEmpty());

        // Nothing in the period.
        env->writeIni("DataBase", "KorvoDSN2", "");
        env->dialogs.clear();
        box(w, 4)->setText("01/01/2026");
        box(w, 5)->setText("02/01/2026");
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages(), (QStringList{"Korvo Connection string not found...", "Nothing to print"}));
        QCOMPARE(previews().size(), 2);
    }
};

// Builds the test executable; the `moc` include supplies the slots declared in this file.
QTEST_MAIN(tst_CashSummaryReport)
#include "tst_CashSummaryReport.moc"
