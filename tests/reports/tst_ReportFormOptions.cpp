// The report form's options for the register windows, on a window of the
// test's own (fixed rows, a small layout file): a form without a period,
// a form box and own boxes, the summary preview in its own grid, the run-at-once
// path with and without withdrawing the request and its load step, headings
// and text objects per output, a step after each build (a filter the
// outputs keep), the period with and without a time window, the builder's
// error and messages shown once, and the layout kept per window or for the
// run.

#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/ReportWindowDriver.h"
#include "fixtures/TestEnv.h"
#include "output/frmPrint.h"
#include "output/frmprv.h"
#include "output/frmprv1.h"
#include "report/Report.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportForm.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/SharedProcs.h"
#include "shell/WindowRegistry.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// The layout file each case writes to disk. Its two detail fields bind to "name" and "amount", the
// form's default fields. layoutText reads its four header texts back: txtCompany, txtHeading,
// txtAddress and txtThird. Where the form leaves an object alone, the object keeps the text
// written here ("own heading", "own address", "Room"), so a test can tell which objects the form
// set.
const char kLayout[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" name="crOptions" title="Options">
  <page size="A4" orientation="portrait" marginLeft="720" marginTop="720" marginRight="720" marginBottom="720"/>
  <section type="pageHeader" name="PageHeader" height="1000">
    <text name="txtCompany" x="0" y="0" width="9000" height="300" size="10"></text>
    <text name="txtHeading" x="0" y="320" width="9000" height="300" size="9">own heading</text>
    <text name="txtAddress" x="0" y="640" width="4000" height="300" size="9">own address</text>
    <text name="txtThird" x="4200" y="640" width="4000" height="300" size="9">Room</text>
  </section>
  <section type="details" name="Details" height="260">
    <field name="fldname" x="0" y="0" width="3000" height="240" field="name" size="8"/>
    <field name="fldamount" x="3200" y="0" width="2000" height="240" field="amount" size="8" format="0.00"/>
  </section>
</report>
)";

// The rows it is given, or the error and the messages it is given; keeps
// the period it was run over.
class FixedBuilder : public ReportBuilder {
public:
    // Points at the owning form's lastPeriod. run writes through it without a null check, so
    // makeBuilder must set it before the form calls run.
    std::optional<ReportPeriod> *ranOver = nullptr;
    QStringList fields;
    QList<QVariantList> rows;

    // Stores the period before it looks at the error, so the form sees which period was asked for
    // even on a failing build. Success is simply that fail set no error.
    bool run(const ReportPeriod &period) override
    {
        *ranOver = period;
        return !m_error.isError();
    }
    // Each call builds a new RecordSet from this builder's copies of fields and rows, so every
    // build starts from the unfiltered rows.
    std::unique_ptr<RecordSet> takeRows() override { return std::make_unique<RecordSet>(fields, rows); }
    // makeBuilder calls this on every builder it makes. A default DbError counts as no error, so
    // the builder gives rows. The error and the notices go into the base class, and the form shows
    // them from there.
    void fail(const DbError &error, const QStringList &notices)
    {
        m_error = error;
        m_notices = notices;
    }
};

// A report window over fixed rows (three by default); counts its steps.
class OptionsForm : public ReportForm {
public:
    explicit OptionsForm(const Setup &setup) : ReportForm(setup) {}

    QString filter;             // set on the rows after each build
    QStringList steps;          // "load", "build", "after" in the order run
    std::optional<ReportPeriod> lastPeriod;  // the last period a builder ran over
    DbError failure;            // the builder's error (none: it gives rows)
    QStringList notices;        // and its messages
    // makeBuilder copies these two lists at each build. Replacing them after the window has
    // opened, as summaryDayRunsTheNextWindowAtOnce does, takes effect at the next Preview.
    QStringList fields{QStringLiteral("name"), QStringLiteral("amount")};
    QList<QVariantList> rows{{QStringLiteral("alpha"), 1.0}, {QStringLiteral("beta"), 2.0}, {QStringLiteral("gamma"), 3.0}};

    using ReportForm::layoutObject;

protected:
    // Ignores its period argument: the period reaches the builder only through run, which writes
    // it into lastPeriod.
    std::unique_ptr<ReportBuilder> makeBuilder(const ReportPeriod &) override
    {
        steps << QStringLiteral("build");
        auto builder = std::make_unique<FixedBuilder>();
        builder->ranOver = &lastPeriod;
        builder->fields = fields;
        builder->rows = rows;
        builder->fail(failure, notices);
        return builder;
    }
    // Always returns true, so the build goes on. The filter is set on the very rows the outputs
    // receive, so the preview and the printed report both see it.
    bool afterBuild(ReportBuilder &, RecordSet &rows) override
    {
        steps << QStringLiteral("after");
        if (!filter.isEmpty())
            rows.setFilter(filter);
        return true;
    }
    // Logged once per window. The steps lists show "load" only at the head, even after two builds.
    void loadStep() override { steps << QStringLiteral("load"); }
};

} // namespace

// Each case logs into a fresh environment, opens OptionsForm windows by name through the window
// registry, and drives their boxes and buttons with the ReportWindowDriver helpers.
class tst_ReportFormOptions : public QObject, ReportWindowDriver {
    Q_OBJECT

    QString layoutPath;

    // A common Setup that each case alters one field at a time. It has two columns, Name and
    // Amount, the second marked true and given a number format.
    ReportForm::Setup baseSetup(const QString &name)
    {
        ReportForm::Setup s;
        s.windowName = name;
        s.title = QStringLiteral("Options Report");
        s.gridCaption = QStringLiteral("Options Grid");
        s.viewerCaption = QStringLiteral("Options Viewer");
        s.layoutResource = layoutPath;
        s.columns = {{QStringLiteral("Name"), false, 75, true, {}},
                     {QStringLiteral("Amount"), true, 75, true, QStringLiteral("######0.00")}};
        return s;
    }
    // Registers the factory again under the setup's window name each time, capturing the setup by
    // value, so reopening after Esc gives the same setup. The dynamic_cast yields null if the
    // registry hands back some other window, and the QVERIFY calls catch that.
    OptionsForm *open(const ReportForm::Setup &setup)
    {
        app().windows().registerWindow(setup.windowName, [setup] { return new OptionsForm(setup); });
        return dynamic_cast<OptionsForm *>(app().windows().open(setup.windowName));
    }
    // Returns "(none)" for an object missing from the layout, so a comparison fails with a
    // readable value instead of dereferencing null.
    QString layoutText(OptionsForm *w, const char *object)
    {
        const ReportObject *o = w->layoutObject()->layout().object(QString::fromLatin1(object));
        return o ? o->text : QStringLiteral("(none)");
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    // The layout is written after the main window shows but before any report window opens. The
    // QFile closes when init returns, flushing the file before the first load reads it.
    void init()
    {
        newEnv();
        logIntoCompany();
        app().gCompanyAdd3 = QStringLiteral("Ring Road");
        showMainWindow();
        layoutPath = env->path("crOptions.xml");
        QFile f(layoutPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kLayout);
    }
    // The run-at-once request is static and outlives windows, as summaryDayRunsTheNextWindowAtOnce
    // shows, so it must be cleared here or the next case's first window would run at once.
    void cleanup()
    {
        ReportForm::clearRunAtOnce();
        endCase();
    }

    // With Period::None only box 4 is made, labelled with noPeriodLabel. The heading is the title
    // followed by the box text untrimmed: "Grid for " plus " 12" gives "Grid for  12". The grid
    // and the viewer each take their own title.
    void formWithoutAPeriod()
    {
        ReportForm::Setup s = baseSetup("frmNoPeriod");
        s.period = ReportForm::Period::None;
        s.noPeriodLabel = QStringLiteral("Reg. No.");
        s.headingTitle = QStringLiteral("Grid for ");
        s.layoutHeadingTitle = QStringLiteral("Layout for ");
        OptionsForm *w = open(s);
        QVERIFY(w);
        QVERIFY(box(w, 4)->text().isEmpty());
        QVERIFY(!box(w, 5) && !box(w, 6) && !box(w, 7));
        bool labelled = false;
        for (QLabel *l : w->findChildren<QLabel *>())
            labelled = labelled || l->text() == QLatin1String("Reg. No.");
        QVERIFY(labelled);
        box(w, 4)->setText(" 12");
        QCOMPARE(w->headingFor(ReportForm::Output::Grid), QString("Grid for  12"));
        QCOMPARE(w->headingFor(ReportForm::Output::Viewer), QString("Layout for  12"));
        click(w, "cmdPreview");
        QCOMPARE(previews<frmprv>().last()->heading(), QString("Grid for  12"));
    }

    // The form box takes slot 6, right-aligned, and no box 7 is made. The own boxes 8 and 9 sit
    // below box 6 and above box 0.
    void formBoxAndOwnBoxes()
    {
        ReportForm::Setup s = baseSetup("frmBoxes");
        s.period = ReportForm::Period::Range;
        s.formBoxLabel = QStringLiteral("Min Copies");
        s.formBoxText = QStringLiteral("1");
        s.extraBoxes = {{8, QStringLiteral("Guest Name")}, {9, QStringLiteral("City")}};
        OptionsForm *w = open(s);
        QVERIFY(w);
        QCOMPARE(box(w, 6)->text(), QString("1"));
        QVERIFY(box(w, 6)->alignment() & Qt::AlignRight);
        QVERIFY(!box(w, 7));
        QVERIFY(box(w, 8) && box(w, 9));
        QVERIFY(box(w, 8)->geometry().top() > box(w, 6)->geometry().top());
        QVERIFY(box(w, 0)->geometry().top() > box(w, 9)->geometry().top());
        // A period without a time window.
        QCOMPARE(w->headingFor(ReportForm::Output::Grid), QString("Options Report from 12/12/2026 To 12/12/2026"));
    }

    // With summaryPreview set, Preview fills a frmprv1 captioned with gridCaption and opens no
    // frmprv.
    void summaryPreviewShowsTheRowsInTheSummaryGrid()
    {
        ReportForm::Setup s = baseSetup("frmSummary");
        s.summaryPreview = true;
        OptionsForm *w = open(s);
        QVERIFY(w);
        click(w, "cmdPreview");
        QCOMPARE(previews<frmprv1>().size(), 1);
        QCOMPARE(previews<frmprv>().size(), 0);
        QCOMPARE(previews<frmprv1>().last()->rows()->recordCount(), 3);
        QCOMPARE(previews<frmprv1>().last()->windowTitle(), QString("Options Grid"));
    }

    void runAtOnce_data()
    {
        QTest::addColumn<bool>("clears");
        QTest::newRow("keeps the request") << false;
        QTest::newRow("withdraws the request") << true;
    }
    // The request is made before the window opens, so opening alone runs the preview: load, build,
    // after. The builder gets the request's dates, no time window, and the runAtOnce flag.
    // clearsRunAtOnce alone decides whether the request survives.
    void runAtOnce()
    {
        QFETCH(bool, clears);
        ReportForm::Setup s = baseSetup("frmAtOnce");
        s.clearsRunAtOnce = clears;
        ReportForm::requestRunAtOnce(QDate(2026, 12, 1), QDate(2026, 12, 3));
        QPointer<OptionsForm> w = open(s);
        QVERIFY(w);
        QTRY_COMPARE(previews<frmprv>().size(), 1);
        QCOMPARE(w->steps, (QStringList{"load", "build", "after"}));
        QVERIFY(w->lastPeriod);
        QCOMPARE(w->lastPeriod->first, QDate(2026, 12, 1));
        QCOMPARE(w->lastPeriod->last, QDate(2026, 12, 3));
        QVERIFY(!w->lastPeriod->window);
        QVERIFY(w->lastPeriod->runAtOnce);
        QCOMPARE(ReportForm::runAtOnceRequest().has_value(), !clears);
    }

    // A daily summary's day asks the next report window opened to preview
    // that day at once, also after the window that showed the summary has
    // closed.
    void summaryDayRunsTheNextWindowAtOnce()
    {
        ReportForm::Setup s = baseSetup("frmDays");
        s.summaryPreview = true;
        s.gridCaption = QStringLiteral("Daily Summary");
        s.columns = {{QStringLiteral("Date"), false, 75, true, {}},
                     {QStringLiteral("Amount"), true, 75, true, QStringLiteral("######0.00")}};
        QPointer<OptionsForm> w = open(s);
        QVERIFY(w);
        w->fields = QStringList{QStringLiteral("cdate"), QStringLiteral("amount")};
        w->rows = {{QDate(2026, 12, 4), 1.0}, {QDate(2026, 12, 5), 2.0}};
        click(w, "cmdPreview");
        QPointer<frmprv1> summary = previews<frmprv1>().last();
        QVERIFY(summary);
        // The summary window outlives its form. Closing the form leaves no request, so the request
        // below comes only from the key press.
        QTest::keyClick(box(w, 0), Qt::Key_Escape);
        QTRY_VERIFY(!w);
        QVERIFY(!ReportForm::runAtOnceRequest());
        // Row 2 holds 5 December, so Return on the grid named "Viewer" asks for that single day,
        // as both first and last.
        summary->setCurrentCell(2, 2);
        QTest::keyClick(summary->findChild<QTableView *>(QStringLiteral("Viewer")), Qt::Key_Return);
        const std::optional<ReportPeriod> request = ReportForm::runAtOnceRequest();
        QVERIFY(request);
        QCOMPARE(request->first, QDate(2026, 12, 5));
        QCOMPARE(request->last, QDate(2026, 12, 5));

        // A window under a new name and a plain setup runs at once from the request and stays
        // hidden. Its heading carries the full-day time window "00:00 To 23:59".
        QPointer<OptionsForm> next = open(baseSetup("frmNext"));
        QVERIFY(next);
        QTRY_COMPARE(previews<frmprv>().size(), 1);
        QVERIFY(!next->isVisible());
        QVERIFY(next->lastPeriod && next->lastPeriod->runAtOnce);
        QCOMPARE(next->lastPeriod->first, QDate(2026, 12, 5));
        QCOMPARE(previews<frmprv>().last()->heading(),
                 QString("Options Report from 05/12/2026 To 05/12/2026 Time from 00:00 To 23:59"));
    }

    // "window": a time To with seconds is accepted. Blank From (only spaces): no window, and To is
    // never parsed, so "rubbish" passes. "bad to": a set From makes To parsed, so it is refused.
    void periodAndTimeWindow_data()
    {
        QTest::addColumn<QString>("timeFrom");
        QTest::addColumn<QString>("timeTo");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("timed");
        QTest::newRow("window") << "10:00" << "14:00:30" << true << true;
        QTest::newRow("blank from: no window, to not read") << "  " << "rubbish" << true << false;
        QTest::newRow("bad to") << "10:00" << "rubbish" << false << true;
    }
    void periodAndTimeWindow()
    {
        QFETCH(QString, timeFrom);
        QFETCH(QString, timeTo);
        QFETCH(bool, ok);
        QFETCH(bool, timed);
        OptionsForm *w = open(baseSetup("frmPeriod"));
        QVERIFY(w);
        box(w, 4)->setText("01/12/2026");
        box(w, 5)->setText("03/12/2026");
        box(w, 7)->setText(timeFrom);
        box(w, 6)->setText(timeTo);
        // What a build hands its builder, and nothing on a refusal.
        click(w, "cmdPreview");
        // The refusal is shown exactly once. lastPeriod stays empty on a refusal, so the boxes are
        // checked before any builder runs.
        QCOMPARE(env->dialogs.messages(), ok ? QStringList() : QStringList{"'rubbish' in 'Time To' is not a time (hh:mm)."});
        QCOMPARE(previews<frmprv>().size(), ok ? 1 : 0);
        if (!ok) {
            QVERIFY(!w->lastPeriod);
            return;
        }
        QVERIFY(w->lastPeriod);
        const ReportPeriod p = *w->lastPeriod;
        QCOMPARE(p.first, QDate(2026, 12, 1));
        QCOMPARE(p.last, QDate(2026, 12, 3));
        QVERIFY(!p.runAtOnce);
        QCOMPARE(p.window.has_value(), timed);
        if (timed)
            QVERIFY(*p.window == (TimeWindow{QTime(10, 0), QTime(14, 0, 30)}));
    }

    // The time boxes of a form whose rows they do not limit: filled and in
    // the headings, never read, so text that is no time is no refusal.
    void timeBoxesThatDoNotLimit()
    {
        // With timeWindowLimits false the time boxes are never parsed. The heading still takes the
        // first five characters of the From box: "noonish" gives "nooni".
        ReportForm::Setup s = baseSetup("frmNoLimit");
        s.timeWindowLimits = false;
        OptionsForm *w = open(s);
        QVERIFY(w);
        box(w, 7)->setText("noonish");
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages(), QStringList());
        QVERIFY(w->lastPeriod && !w->lastPeriod->window);
        QVERIFY(previews<frmprv>().last()->heading().endsWith(" Time from nooni To 23:59"));
    }

    // The builder's messages, then its error, each shown once by the form;
    // the failed build shows and keeps nothing.
    void builderErrorShownOnce()
    {
        OptionsForm *w = open(baseSetup("frmFailing"));
        QVERIFY(w);
        // The notices are shown first, then the error as its code, three spaces and its
        // description: "3021   No current record.".
        w->notices = QStringList{"Korvo Connection string not found..."};
        w->failure = DbError::other(3021, QStringLiteral("No current record."));
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages(),
                 (QStringList{"Korvo Connection string not found...", "3021   No current record."}));
        QCOMPARE(previews<frmprv>().size(), 0);
        QVERIFY(!w->lastRows());
        // afterBuild never runs for a failed build, and lastRows stays null. Print Report
        // therefore builds again and shows the same two messages, as nothing of the failed build
        // is kept.
        QCOMPARE(w->steps, (QStringList{"load", "build"}));
        // Print Report builds again: the same two boxes, nothing printed.
        env->dialogs.clear();
        click(w, "cmdDprint");
        QCOMPARE(env->dialogs.messages(),
                 (QStringList{"Korvo Connection string not found...", "3021   No current record."}));
        QVERIFY(env->printers.jobs.isEmpty());
    }

    // Print Preview (cmdPrint) sets the layout heading from headingTitle, with a lower-case "to".
    // Print Report (cmdDprint) uses printHeadingTitle, a distinct string, so the test can tell
    // which output set the heading. txtCompany gets the company name, txtThird gets
    // thirdObjectText, and txtAddress keeps its own text.
    void headingsAndTextObjectsPerOutput()
    {
        ReportForm::Setup s = baseSetup("frmTexts");
        s.period = ReportForm::Period::Range;
        s.headingTitle = QStringLiteral("Advance Booking Report");
        s.printHeadingTitle = QStringLiteral("Advavce Booking Report");
        s.thirdObjectText = QStringLiteral("Debtor");
        OptionsForm *w = open(s);
        QVERIFY(w);
        click(w, "cmdPrint");
        QCOMPARE(layoutText(w, "txtCompany"), QString("Velmar Hotel"));
        QCOMPARE(layoutText(w, "txtThird"), QString("Debtor"));
        QCOMPARE(layoutText(w, "txtHeading"), QString("Advance Booking Report from 12/12/2026 to 12/12/2026"));
        QCOMPARE(layoutText(w, "txtAddress"), QString("own address"));
        QCOMPARE(frmPrintIfOpen()->windowTitle(), QString("Options Viewer"));
        QCOMPARE(frmPrintIfOpen()->Tag, QString());
        click(w, "cmdDprint");
        QCOMPARE(layoutText(w, "txtHeading"), QString("Advavce Booking Report from 12/12/2026 to 12/12/2026"));
        QVERIFY(pdfText(env->printers.jobs.at(0).file).contains("Advavce Booking Report from"));

        // The address in place of the heading: the heading object keeps its
        // own text.
        ReportForm::Setup a = baseSetup("frmAddress");
        // addressInsteadOfHeading puts the third address line (gCompanyAdd3, "Ring Road") into
        // txtAddress. txtHeading keeps its own text, and without thirdObjectText txtThird keeps
        // "Room".
        a.addressInsteadOfHeading = true;
        OptionsForm *x = open(a);
        QVERIFY(x);
        click(x, "cmdPrint");
        QCOMPARE(layoutText(x, "txtAddress"), QString("Ring Road"));
        QCOMPARE(layoutText(x, "txtHeading"), QString("own heading"));
        QCOMPARE(layoutText(x, "txtThird"), QString("Room"));
    }

    // The filter "amount>=2" keeps beta and gamma. rowCount also counts the two closing rows,
    // giving 2 + 2, and after clearFilter 3 + 2. Print Report builds again, and afterBuild sets
    // the filter again, so alpha is not printed.
    void stepAfterEachBuildAndItsFilter()
    {
        OptionsForm *w = open(baseSetup("frmFilter"));
        QVERIFY(w);
        w->filter = QStringLiteral("amount>=2");
        click(w, "cmdPreview");
        frmprv *p = previews<frmprv>().last();
        QCOMPARE(p->rowCount(), 2 + 2);
        // The preview's copy keeps the filter: F9 shows every row.
        p->clearFilter();
        QCOMPARE(p->rowCount(), 3 + 2);
        click(w, "cmdDprint");
        const QString text = pdfText(env->printers.jobs.at(0).file);
        QVERIFY2(!text.contains("alpha") && text.contains("beta") && text.contains("gamma"), qPrintable(text));
        QCOMPARE(w->steps, (QStringList{"load", "build", "after", "build", "after"}));
    }

    void layoutLifetime_data()
    {
        QTest::addColumn<bool>("perWindow");
        QTest::newRow("the run's") << false;
        QTest::newRow("the window's") << true;
    }
    // With layoutPerWindow each open loads a fresh layout, so a printer name set only on the
    // layout is gone. Otherwise the layout is kept for the run and survives the window closing.
    void layoutLifetime()
    {
        QFETCH(bool, perWindow);
        ReportForm::Setup s = baseSetup("frmLifetime");
        s.layoutPerWindow = perWindow;
        QPointer<OptionsForm> w = open(s);
        QVERIFY(w);
        // A printer set on the layout without writing the settings.
        w->layoutObject()->layout().printerName = QStringLiteral("Side Printer");
        QTest::keyClick(box(w, 0), Qt::Key_Escape);
        QTRY_VERIFY(!w);
        w = open(s);
        QVERIFY(w);
        QCOMPARE(w->layoutObject()->layout().printerName, perWindow ? QString() : QString("Side Printer"));
        // Printer keys apply at every load either way.
        env->writeIni("Printer", "Printer", "Bill Printer");
        QTest::keyClick(box(w, 0), Qt::Key_Escape);
        QTRY_VERIFY(!w);
        w = open(s);
        QCOMPARE(w->layoutObject()->layout().printerName, QString("Bill Printer"));
    }
};

QTEST_MAIN(tst_ReportFormOptions)
#include "tst_ReportFormOptions.moc"
