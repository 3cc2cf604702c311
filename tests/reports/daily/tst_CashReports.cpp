// The three cash report windows driven as a user drives them inside a real
// main window: opened from their menu items, the options and boxes as they
// load, Preview into a grid preview (columns, hidden columns, totals,
// headings), Print Report onto a PDF printer of the window's printer
// section, Printer Setup, e-mail, the check-out time setting, bad input.

#include "db/RecordSet.h"
#include "fixtures/ReportWindowDriver.h"
#include "fixtures/TestEnv.h"
#include "output/frmPrint.h"
#include "output/frmprv.h"
#include "report/Report.h"
#include "reports/daily/CashReports.h"
#include "reports/daily/DailyReportWindows.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/SharedProcs.h"
#include "shell/WindowRegistry.h"
#include "tst_CashFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

using namespace cashfixture;

class tst_CashReports : public QObject, ReportWindowDriver {
    Q_OBJECT


    // A word of a PDF page and its box (points).
    struct Word {
        QString text;
        double xMin = 0, yMin = 0, xMax = 0;
    };
    // The words of a PDF's first page by line (tops within 2 points), left to
    // right.
    static QList<QList<Word>> wordLines(const QString &pdf)
    {
        QProcess p;
        p.start("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
        p.waitForFinished(30000);
        static const QRegularExpression word(
            "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>");
        QList<Word> words;
        for (auto it = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            words << Word{m.captured(4), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble()};
        }
        std::stable_sort(words.begin(), words.end(), [](const Word &a, const Word &b) { return a.yMin < b.yMin; });
        QList<QList<Word>> lines;
        for (const Word &w : words) {
            if (lines.isEmpty() || w.yMin - lines.last().first().yMin > 2)
                lines.append(QList<Word>());
            lines.last() << w;
        }
        for (QList<Word> &l : lines)
            std::stable_sort(l.begin(), l.end(), [](const Word &a, const Word &b) { return a.xMin < b.xMin; });
        return lines;
    }
    static const Word *find(const QList<Word> &line, const QString &text)
    {
        for (const Word &w : line)
            if (w.text == text)
                return &w;
        return nullptr;
    }

    // Column 1 and column 3 of each record row of a preview.
    QStringList keysOf(frmprv *p)
    {
        QStringList out;
        for (int r = 1; r <= p->rows()->recordCount(); ++r)
            out << p->cellText(r, 1) + ':' + p->cellText(r, 3);
        return out;
    }
    // The totals row, columns from..to.
    QStringList totals(frmprv *p, int from, int to)
    {
        const int row = p->rows()->recordCount() + 2;
        QStringList out;
        for (int c = from; c <= to; ++c)
            out << p->cellText(row, c);
        return out;
    }
    QList<int> hiddenColumns(frmprv *p)
    {
        QList<int> out;
        auto *grid = p->findChild<QTableView *>();
        for (int c = 0; c < p->columnCount(); ++c)
            if (grid->isColumnHidden(c))
                out << c + 1;
        return out;
    }
    void setPeriod(QWidget *w, const QString &from = "10/03/2026", const QString &to = "12/03/2026")
    {
        box(w, 4)->setText(from);
        box(w, 5)->setText(to);
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        newEnv();
        startMainWindow({registerCashReportWindows});
        env->writeIni("Options", "CheckOutTime", "12:00");
        QVERIFY(seedMasters());
        QVERIFY(seedCashBills());
        QVERIFY(seedModifiedBills());
    }
    void cleanup() { endCase(); }

    void cashReportOptionsAndPreview()
    {
        QPointer<frmDailyCashReport> w = openFromMenu<frmDailyCashReport>("Daily Cash Report", "frmDailyCashReport");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Daily Cash Report"));
        QCOMPARE(w->findChild<QLabel *>("lblLabels(3)")->text(), QString("Daily Cash Report"));
        QVERIFY(w->findChild<QRadioButton *>("Op1")->isChecked());
        QVERIFY(!w->findChild<QRadioButton *>("Op2")->isChecked());
        QVERIFY(!w->findChild<QRadioButton *>("Op3")->isChecked());
        QCOMPARE(w->findChild<QRadioButton *>("Op3")->text(), QString("Card"));
        QVERIFY(!w->findChild<QCheckBox *>("Check2")->isChecked());
        QCOMPARE(w->findChild<QCheckBox *>("Check2")->text(), QString("Only Discount"));
        QCOMPARE(box(w, 7)->text(), QString("0:00:00"));
        QCOMPARE(box(w, 6)->text(), QString("23:59:59"));

        setPeriod(w);
        click(w, "cmdPreview");
        QCOMPARE(previews().size(), 1);
        frmprv *p = previews().last();
        QCOMPARE(p->windowTitle(), QString("Daily Report"));
        QCOMPARE(p->heading(), QString("Daily Cash Report from 10/03/2026 To 12/03/2026 Time from 0:00: To 23:59"));
        QCOMPARE(p->columnCount(), 21);
        QCOMPARE(hiddenColumns(p), (QList<int>{1, 7, 20, 21}));
        QCOMPARE(keysOf(p), (QStringList{"6:A6", "6:R6", "7:RC7", "8:R8", "9:RC9", "10:R10", "14:R14", "20:R20",
                                         "25:R25"}));
        QCOMPARE(p->cellText(2, 4), QString("11"));
        QCOMPARE(p->cellText(2, 17), QString("83.00"));
        QCOMPARE(p->cellText(2, 18), QString("2443.00"));
        // Totals under columns 10 to 19 only.
        QCOMPARE(totals(p, 9, 20), (QStringList{"", "4600.00", "420.00", "50.00", "80.00", "30.00", "20.00",
                                                "20.00", "133.00", "5353.00", "600.00", ""}));

        // Cash, only discounted stays: the cash receipt alone.
        click(w, "Op2");
        w->findChild<QCheckBox *>("Check2")->setChecked(true);
        click(w, "cmdPreview");
        QCOMPARE(keysOf(previews().last()), QStringList{"7:RC7"});
        // All, a time window of two hours on each day.
        click(w, "Op1");
        w->findChild<QCheckBox *>("Check2")->setChecked(false);
        box(w, 7)->setText("10:00");
        box(w, 6)->setText("12:00");
        click(w, "cmdPreview");
        p = previews().last();
        QCOMPARE(keysOf(p), (QStringList{"6:R6", "7:RC7", "10:R10", "14:R14", "20:R20"}));
        QCOMPARE(p->heading(), QString("Daily Cash Report from 10/03/2026 To 12/03/2026 Time from 10:00 To 12:00"));
        // Time From blank: no time condition, whatever Time To holds.
        box(w, 7)->setText("  ");
        box(w, 6)->setText("xx");
        click(w, "cmdPreview");
        QCOMPARE(previews().last()->rows()->recordCount(), 9);
        QCOMPARE(previews().size(), 4);

        // Nothing in the period; a box holding no date.
        env->dialogs.clear();
        setPeriod(w, "01/01/2026", "01/01/2026");
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages(), QStringList{"Nothing to print"});
        env->dialogs.clear();
        setPeriod(w, "32/03/2026");
        click(w, "cmdPreview");
        click(w, "cmdDprint");
        const QString refusal = "'32/03/2026' in 'From' is not a date (dd/mm/yyyy).";
        QCOMPARE(env->dialogs.messages(), (QStringList{refusal, refusal}));
        QCOMPARE(previews().size(), 4);
        QVERIFY(env->printers.jobs.isEmpty());
    }

    void cashReportsPrintOnTheLandscapePrinter()
    {
        // The cash report and the one with modified bills share the
        // "PrinterLand" section; the status report uses "Printer".
        env->writeIni("PrinterLand", "Printer", "Bill Printer");
        QPointer<frmDailyCashReport> w = openFromMenu<frmDailyCashReport>("Daily Cash Report", "frmDailyCashReport");
        QVERIFY(w);
        setPeriod(w);
        click(w, "cmdDprint");
        QCOMPARE(env->printers.jobs.size(), 1);
        QCOMPARE(env->printers.jobs[0].printer, QString("Bill Printer"));
        QCOMPARE(env->printers.jobs[0].orientation, QPageLayout::Landscape);
        QString text = pdfText(env->printers.jobs[0].file);
        QVERIFY2(text.contains("Velmar Hotel"), qPrintable(text));
        QVERIFY2(text.contains("Daily Cash Report from 10/03/2026 to 12/03/2026 Time from 0:00: To 23:59"),
                 qPrintable(text));
        QVERIFY2(text.contains("2443.00") && text.contains("ACME LTD") && text.contains("5353.00"), qPrintable(text));

        QPointer<frmDailyCashReportWithModify> m = openFromMenu<frmDailyCashReportWithModify>(
            "Daily Cash Report (With Modify)", "frmDailyCashReportWithModify");
        QVERIFY(m);
        setPeriod(m);
        click(m, "cmdDprint");
        QCOMPARE(env->printers.jobs.size(), 2);
        QCOMPARE(env->printers.jobs[1].printer, QString("Bill Printer"));
        text = pdfText(env->printers.jobs[1].file);
        QVERIFY2(text.contains("Daily Cash Report (With Modify) from 10/03/2026 to 12/03/2026 Time from 0:00: To 23:59"),
                 qPrintable(text));
        QVERIFY2(text.contains("1140.00") && text.contains("1100.00") && text.contains("570.00"), qPrintable(text));

        QPointer<frmDailyCheckReport> c = openFromMenu<frmDailyCheckReport>("Daily Status", "frmDailyCheckReport");
        QVERIFY(c);
        setPeriod(c);
        click(c, "cmdDprint");
        QCOMPARE(env->printers.jobs.size(), 3);
        QCOMPARE(env->printers.jobs[2].printer, QString("Front Desk"));
        text = pdfText(env->printers.jobs[2].file);
        QVERIFY2(text.contains("Daily Cash Report from 10/03/2026 to 12/03/2026"), qPrintable(text));
        QVERIFY2(text.contains("2360.00") && text.contains("12:00"), qPrintable(text));

        // Printer Setup writes the window's own section.
        env->dialogs.choosePrinter("Front Desk", QPageSize(QPageSize::A4), QPageLayout::Landscape);
        click(m, "cmdPsetup");
        QCOMPARE(ReadIni("PrinterLand", "Printer"), QString("Front Desk"));
        QCOMPARE(ReadIni("PrinterLand", "Orient"), QString("2"));
        QCOMPARE(ReadIni("Printer", "Printer"), QString());
        env->dialogs.choosePrinter("Bill Printer", QPageSize(QPageSize::A4), QPageLayout::Portrait);
        click(c, "cmdPsetup");
        QCOMPARE(ReadIni("Printer", "Printer"), QString("Bill Printer"));
        QCOMPARE(ReadIni("PrinterLand", "Printer"), QString("Front Desk"));
    }

    // The printed modified-bill report totals the current bills and the
    // archived copies apart, and their difference; never their sum.
    void modifiedBillsPrintTheirTotalsApart()
    {
        QPointer<frmDailyCashReportWithModify> w = openFromMenu<frmDailyCashReportWithModify>(
            "Daily Cash Report (With Modify)", "frmDailyCashReportWithModify");
        QVERIFY(w);
        setPeriod(w);
        // The PDF's ligatures ("ff") as letters.
        const QString text = printedText(w, env->printers).normalized(QString::NormalizationForm_KC);
        auto line = [&](const QString &label) {
            for (const QString &l : text.split('\n'))
                if (l.trimmed().startsWith(label))
                    return l.simplified();
            return QString();
        };
        // Current: R20 (tariff 1000, tax 100, restaurant 40: 1140) and R25
        // (tariff 300): 1300, 100, 0, 40, ..., 1440.
        QCOMPARE(line("Current bills"), QString("Current bills 1300.00 100.00 0.00 40.00 0.00 0.00 0.00 1440.00"));
        // Archived: R20 (1000, 100: 1100), R22 twice (500, 50: 550; and
        // telephone 20: 570): 2000, 200, 20, 0, ..., 2220.
        QCOMPARE(line("Archived copies"),
                 QString("Archived copies 2000.00 200.00 20.00 0.00 0.00 0.00 0.00 2220.00"));
        // 1300 - 2000, 100 - 200, 0 - 20, 40 - 0, 1440 - 2220.
        QCOMPARE(line("Difference"), QString("Difference -700.00 -100.00 -20.00 40.00 0.00 0.00 0.00 -780.00"));
        QVERIFY2(!text.contains("3660.00"), qPrintable(text));  // 1440 + 2220: no bill's amount
    }

    // The printed cash, modified-bill and status reports: every caption and
    // value stands whole at the layout's font, each in its own column.
    void printedColumnsHoldEveryCaptionAndValue_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::newRow("cash") << "Daily Cash Report" << "frmDailyCashReport";
        QTest::newRow("modified bills") << "Daily Cash Report (With Modify)" << "frmDailyCashReportWithModify";
        QTest::newRow("status") << "Daily Status" << "frmDailyCheckReport";
    }
    void printedColumnsHoldEveryCaptionAndValue()
    {
        QFETCH(QString, item);
        QFETCH(QString, window);
        QPointer<ReportForm> w = openFromMenu<ReportForm>(item, window);
        QVERIFY(w);
        setPeriod(w);
        const QString text = printedText(w, env->printers).normalized(QString::NormalizationForm_KC);
        const ReportLayout &layout = w->layoutObject()->layout();
        // The widest values each column holds: a date, a bill number of
        // five digits, a time, seven digits of amount and the like.
        const QMap<QString, QString> widest{
            {"coutdate", "28/12/2026"}, {"cdate", "28/12/2026"}, {"regno", "R-12345"},  {"billno", "99999"},
            {"couttime", "23:59"},      {"ctime", "23:59"},      {"chouttime", "23:59:59"}, {"roname", "R-1234"},
            {"persons", "99"},          {"xdays", "999"},        {"modiflag", "2"}};
        for (const ReportSection &section : layout.sections) {
            for (const ReportObject &o : section.objects) {
                QFont font(o.font.family);
                font.setPixelSize(qRound(o.font.pointSize * 20));  // painted in twips
                font.setBold(o.font.bold);
                const QFontMetricsF fm(font);
                QString sample;
                if (o.kind == ReportObjectKind::Text && o.name.startsWith("cap"))
                    sample = o.text;
                else if (o.kind == ReportObjectKind::Field && o.format == "######0.00")
                    sample = "9999999.00";
                else if (o.kind == ReportObjectKind::Total)
                    sample = o.field.startsWith("dif_") ? "-9999999.00" : "9999999.00";
                else if (o.kind == ReportObjectKind::Field)
                    sample = widest.value(o.field.toLower());
                if (sample.isEmpty())
                    continue;
                QVERIFY2(fm.horizontalAdvance(sample) <= o.width,
                         qPrintable(QString("%1: '%2' needs %3 of %4").arg(o.name, sample)
                                        .arg(fm.horizontalAdvance(sample)).arg(o.width)));
                if (o.kind == ReportObjectKind::Text) {
                    // In the PDF the caption is a word of its own.
                    const QRegularExpression whole("(^|\\s)" + QRegularExpression::escape(o.text) + "(\\s|$)",
                                                   QRegularExpression::MultilineOption);
                    QVERIFY2(whole.match(text).hasMatch(), qPrintable(o.text + "\n" + text));
                }
            }
        }
        // Dates whole, in their column.
        QVERIFY2(QRegularExpression("(^|\\s)1[0-2]/03/2026\\s").match(text).hasMatch(), qPrintable(text));
    }

    void modifiedBillsWindow()
    {
        QPointer<frmDailyCashReportWithModify> w = openFromMenu<frmDailyCashReportWithModify>(
            "Daily Cash Report (With Modify)", "frmDailyCashReportWithModify");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Daily Cash Report (With Modify)"));
        QCOMPARE(w->findChild<QLabel *>("lblLabels(3)")->text(), QString("Daily Cash Report"));
        setPeriod(w);
        click(w, "cmdPreview");
        frmprv *p = previews().last();
        QCOMPARE(p->windowTitle(), QString("Daily Cash Report (With Modify)"));
        QCOMPARE(p->heading(),
                 QString("Daily Cash Report (With Modify) from 10/03/2026 To 12/03/2026 Time from 0:00: To 23:59"));
        QCOMPARE(p->columnCount(), 19);
        QCOMPARE(hiddenColumns(p), (QList<int>{1, 7, 18, 19}));
        // Stay 22 undone twice: two archived rows, not one of doubled sums.
        QCOMPARE(keysOf(p), (QStringList{"20:R20", "20:R20", "22:R22", "22:R22", "25:R25"}));
        QCOMPARE(p->cellText(3, 17), QString("550.00"));
        QCOMPARE(p->cellText(4, 17), QString("570.00"));
        QCOMPARE(p->cellText(4, 19), QString("2"));
        // No totals under this caption.
        QCOMPARE(totals(p, 1, 19), QStringList(19, QString()));
        // The e-mailed heading keeps its two blanks after "from".
        QCOMPARE(w->headingFor(ReportForm::Output::Email),
                 QString("Daily Cash Report (With Modify) from  10/03/2026 to 12/03/2026 Time from 0:00: To 23:59"));
        QCOMPARE(w->headingFor(ReportForm::Output::Print),
                 QString("Daily Cash Report (With Modify) from 10/03/2026 to 12/03/2026 Time from 0:00: To 23:59"));
        click(w, "cmdPrint");
        QVERIFY(frmPrintIfOpen());
        QCOMPARE(frmPrintIfOpen()->windowTitle(), QString("Daily Cash Report"));
    }

    void statusWindow()
    {
        QPointer<frmDailyCheckReport> w = openFromMenu<frmDailyCheckReport>("Daily Status", "frmDailyCheckReport");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Daily Check Report"));
        QCOMPARE(w->findChild<QLabel *>("lblLabels(3)")->text(), QString("Daily Check Report"));
        setPeriod(w);
        click(w, "cmdPreview");
        frmprv *p = previews().last();
        QCOMPARE(p->windowTitle(), QString("Daily Report"));
        QCOMPARE(p->heading(), QString("Daily Cash Report from 10/03/2026 To 12/03/2026 Time from 0:00: To 23:59"));
        QCOMPARE(p->columnCount(), 21);
        QCOMPARE(hiddenColumns(p), (QList<int>{1, 7}));
        QCOMPARE(keysOf(p), (QStringList{"6:R6", "8:R8", "10:R10", "14:R14", "20:R20", "25:R25"}));
        QCOMPARE(p->cellText(1, 17), QString("2360.00"));
        QCOMPARE(p->cellText(1, 18), QString("08/03/2026"));
        QCOMPARE(p->cellText(1, 20), QString("2"));
        // The boxes' whole day is a time window: the setting as a time.
        QCOMPARE(p->cellText(1, 21), QString("12:00:00"));
        // Amounts only: the check-in dates and times, days and the setting
        // have no total.
        QCOMPARE(totals(p, 9, 21), (QStringList{"", "4600.00", "420.00", "50.00", "80.00", "30.00", "20.00",
                                                "20.00", "5220.00", "", "", "", ""}));

        // The setting read anew; with a time window as a time of day.
        env->writeIni("Options", "CheckOutTime", "11:00");
        box(w, 7)->setText("10:00");
        box(w, 6)->setText("12:00");
        click(w, "cmdPreview");
        p = previews().last();
        QCOMPARE(keysOf(p), (QStringList{"6:R6", "10:R10", "14:R14", "20:R20"}));
        for (int r = 1; r <= 4; ++r)
            QCOMPARE(p->cellText(r, 21), QString("11:00:00"));
        // A setting that is no time of day with a time window: the box, no
        // rows; without a time window it shows as text.
        env->writeIni("Options", "CheckOutTime", "noon");
        env->dialogs.clear();
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages(), QStringList{"13   Type mismatch"});
        QCOMPARE(previews().size(), 2);
        box(w, 7)->clear();
        click(w, "cmdPreview");
        QCOMPARE(previews().size(), 3);
        QCOMPARE(previews().last()->cellText(1, 21), QString("noon"));

        click(w, "cmdPrint");
        QCOMPARE(frmPrintIfOpen()->windowTitle(), QString("Daily Cash Report"));
    }

    // The e-mailed rich text reads like the printed report: opened in a
    // word processor, every value stands under its heading and a receipt
    // row's empty bill columns stay empty cells.
    void emailedRichTextKeepsItsColumns()
    {
        const QString office = QStandardPaths::findExecutable("soffice");
        if (office.isEmpty()) {
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                QFAIL("soffice (libreoffice-writer-nogui) is not installed");
            QSKIP("soffice (libreoffice-writer-nogui) is not installed: the rich text cannot be opened");
        }
        env->writeIni("Database", "Eformat", "0");
        QPointer<frmDailyCashReport> w = openFromMenu<frmDailyCashReport>("Daily Cash Report", "frmDailyCashReport");
        QVERIFY(w);
        w->mailSender = SendMail(writeFakeSendmail(env->path("sendmail.sh"), env->path("mail.eml")));
        setPeriod(w);
        box(w, 0)->setText("owner@example.com");
        click(w, "cmdEmail");
        QCOMPARE(env->dialogs.messages(), QStringList{"Sent to owner@example.com"});
        // The attachment as the mail carries it.
        QFile mail(env->path("mail.eml"));
        QVERIFY(mail.open(QIODevice::ReadOnly));
        const QByteArray message = mail.readAll();
        const qsizetype start = message.indexOf("filename=\"Ledger.rtf\"\n\n");
        QVERIFY(start >= 0);
        const qsizetype from = message.indexOf("\n\n", start) + 2;
        const QByteArray encoded = message.mid(from, message.indexOf("\n--", from) - from);
        const QString rtf = env->path("Ledger.rtf");
        {
            QFile f(rtf);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::fromBase64(QByteArray(encoded).replace('\n', "")));
        }

        // Converted as a reader's word processor lays it out.
        QProcess convert;
        convert.start(office, {"--headless", "-env:UserInstallation=file://" + env->path("office-profile"),
                               "--convert-to", "pdf", "--outdir", env->path("converted"), rtf});
        QVERIFY(convert.waitForFinished(180000));
        const QString pdf = env->path("converted/Ledger.pdf");
        QVERIFY2(QFile::exists(pdf), convert.readAllStandardError().constData());
        const QList<QList<Word>> lines = wordLines(pdf);

        const QList<Word> *header = nullptr;
        for (const QList<Word> &l : lines)
            if (find(l, "Particulars"))
                header = &l;
        QVERIFY(header);
        auto lineWith = [&](const QString &text) -> const QList<Word> * {
            for (const QList<Word> &l : lines)
                if (find(l, text))
                    return &l;
            return nullptr;
        };
        // Left-aligned columns start where their heading starts, right-
        // aligned ones end where it ends.
        auto under = [&](const QList<Word> *line, const QString &value, const QString &heading, bool right) {
            const Word *v = find(*line, value), *h = find(*header, heading);
            if (!v || !h)
                return false;
            return right ? std::abs(v->xMax - h->xMax) < 2 : std::abs(v->xMin - h->xMin) < 2;
        };
        // A receipt: no bill, room or amounts of a bill; its 300 under "Rcpts".
        const QList<Word> *receipt = lineWith("RC7");
        QVERIFY(receipt);
        QVERIFY(under(receipt, "10/03/2026", "Date", false));
        QVERIFY(under(receipt, "RC7", "Reg.No.", false));
        QVERIFY(under(receipt, "11:00", "Time", false));
        QVERIFY(under(receipt, "CASH", "Particulars", false));
        QVERIFY(under(receipt, "300.00", "Rcpts", true));
        // A bill: each amount under its heading.
        const QList<Word> *bill = lineWith("R6");
        QVERIFY(bill);
        QVERIFY(under(bill, "11", "Bill", true));
        QVERIFY(under(bill, "10:30", "Time", false));
        QVERIFY(under(bill, "101", "Room", false));
        QVERIFY(under(bill, "2000.00", "Tariff", true));
        QVERIFY(under(bill, "83.00", "Tax", true));  // "Service Tax"
        QVERIFY(under(bill, "2443.00", "Amount", true));
        // The totals: the receipts' 600 (300 + 200 + 100) under "Rcpts".
        const QList<Word> *total = lineWith("Total");
        QVERIFY(total);
        QVERIFY(under(total, "600.00", "Rcpts", true));
    }

    void emailedCashReport()
    {
        env->writeIni("Database", "Eformat", "1");
        const QString saved = env->path("mail.eml");
        const QString script = writeFakeSendmail(env->path("sendmail.sh"), saved);
        QVERIFY(!script.isEmpty());

        QPointer<frmDailyCashReport> w = openFromMenu<frmDailyCashReport>("Daily Cash Report", "frmDailyCashReport");
        QVERIFY(w);
        w->mailSender = SendMail(script);
        setPeriod(w);
        box(w, 0)->setText("owner@example.com");
        box(w, 2)->setText("Cash");
        click(w, "cmdEmail");
        QCOMPARE(env->dialogs.messages(), QStringList{"Sent to owner@example.com"});
        QFile m(saved);
        QVERIFY(m.open(QIODevice::ReadOnly));
        const QString message = QString::fromUtf8(m.readAll());
        QVERIFY(message.contains("To: owner@example.com"));
        QVERIFY(message.contains("Subject: Cash"));
        QVERIFY2(message.contains("Ledger.pdf"), qPrintable(message.left(2000)));
    }
};

QTEST_MAIN(tst_CashReports)
#include "tst_CashReports.moc"
