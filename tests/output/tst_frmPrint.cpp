// The report viewer and document printing: bill print-log rows only for real
// prints of bills, the tag replaced by every showing, direct prints counted
// only when they printed, "Save as PDF" where no printer is installed,
// report-file errors shown as boxes.

#include "db/Connection.h"
#include "db/RecordSet.h"
#include "fixtures/TestEnv.h"
#include "output/frmPrint.h"
#include "output/PrintReportFile.h"
#include "shell/WindowRegistry.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

namespace {

// The main window's workspace, which the viewer lives in: given to the
// context's window registry; declared after the TestEnv so that it goes
// first, taking its windows with it.
struct Workspace {
    // Held by value, so destroying the Workspace destroys the area and every sub-window in it, the
    // viewer included; each test makes a fresh one, so no viewer outlives its test.
    QMdiArea area;
    Workspace()
    {
        // Sized and shown so sub-windows can really be activated, raised and maximized, which
        // singleInstance and viewerComesToTheFront check.
        area.resize(1000, 700);
        area.show();
        // This call is what lets frmPrintInstance make a viewer: viewerBelongsToContext shows that
        // without a workspace it returns null and a screen print fails.
        app().windows().setWorkspace(&area);
    }
};

// The smallest layout the viewer can show: one details section whose only field is bound to column
// 1, which the one-column table from someData fills.
const char *kLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" name="Doc" title="Doc">
  <page size="A4" orientation="portrait" marginLeft="720" marginTop="720" marginRight="720" marginBottom="720"/>
  <section type="details" name="D" height="300">
    <field name="fldName" x="0" y="0" width="3000" height="260" column="1" size="10"/>
  </section>
</report>
)";

// Field order matches the select in logRows, because rows are built by brace initialisation;
// reordering only one of them would put values in the wrong fields.
struct LogRow {
    QDate date;
    QTime time;
    QString user;
    int location = 0, mode = 0;
    qint64 regNo = 0;
};

// Reads every print-log row through the connection logged in now, ordered by id so rows[0] is the
// first print logged. A failed query gives an empty list instead of failing here, so the callers'
// size checks report it.
QList<LogRow> logRows()
{
    QList<LogRow> out;
    auto rs = app().gConn->query(
        QStringLiteral("select PDate, PTime, USID, Location, Mode, RegNo from InvoicePrintRep order by id"));
    if (!rs)
        return out;
    for (const QVariantList &r : rs->rows())
        out.append({Connection::toDate(r[0]), Connection::toTime(r[1]), r[2].toString(), r[3].toInt(),
                    r[4].toInt(), r[5].toLongLong()});
    return out;
}

// The DocCounter value for one document type in the current company. QVariant::toInt gives 0 for
// an invalid result, so a missing row reads as 0 and not as an error.
int counter(const QString &docType)
{
    return app().gConn->scalar(QStringLiteral("select Counter from DocCounter where DocType = ?"), {docType}).toInt();
}

// One table numbered 1 with a single Name column and one row, enough to fill the field of kLayout
// and give the printed document at least one page.
ReportData someData()
{
    ReportTable t(QStringLiteral("doc"), {QStringLiteral("Name")});
    t.addRow({QStringLiteral("Guest")});
    ReportData d;
    d.setTable(1, t);
    return d;
}

// Writes kLayout to Doc.rpt in the given folder and loads it back, so each call returns a new
// Report built from a real file. A load error is only warned about, which leaves the caller's
// checks to fail.
std::shared_ptr<Report> someReport(const QString &dir)
{
    const QString path = dir + QStringLiteral("/Doc.rpt");
    QFile f(path);
    // The write happens only if the file opened; a failed open shows up later as a load error.
    if (f.open(QIODevice::WriteOnly))
        f.write(kLayout);
    f.close();
    auto r = std::make_shared<Report>();
    QString error;
    if (!r->loadLayout(path, &error))
        qWarning() << "layout:" << error;
    r->setData(someData());
    return r;
}

// Answers the viewer's printer set-up with the default printer, A4 portrait.
void choosePrinter(TestEnv &env, int times = 1)
{
    // Queues one printer-set-up answer per print, because every print through the viewer asks for
    // the set-up again; a test printing three times passes 3.
    for (int i = 0; i < times; ++i)
        env.dialogs.choosePrinter(QStringLiteral("Front Desk"), QPageSize(QPageSize::A4), QPageLayout::Portrait);
}

} // namespace

class TestFrmPrint : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }
    // Every test builds its own TestEnv and Workspace, so no state carries between tests and the
    // class has no init or cleanup slot.
    void viewerPrintLogsBills_data();
    void viewerPrintLogsBills();
    void viewerPrintsAsSetUp();
    void noPrinterSavesAsPdf_data();
    void noPrinterSavesAsPdf();
    void laterReportClearsTheBillTag();
    void billLogsIntoItsOwnCompany();
    void exportFollowsTheChosenFilter_data();
    void exportFollowsTheChosenFilter();
    void unprintedLogsNothing_data();
    void unprintedLogsNothing();
    void failingLogStillPrints();
    void singleInstance();
    void viewerBelongsToContext();
    void directPrintCountsAndLogs_data();
    void directPrintCountsAndLogs();
    void failedDirectPrintCountsNothing();
    void screenOutputShowsViewer_data();
    void screenOutputShowsViewer();
    void viewerComesToTheFront();
    void companyNameInTheHeading();
    void badReportFile_data();
    void badReportFile();
};

// The rows show how a tag is read: "Invoice", then a blank (location 1) or "1" (location 2), then
// "-" and the register number. A fraction is rounded (12.7 gives 13), a key that is not a number
// gives 0, and any other tag logs nothing, "Invoice-5" and "Check-In -5" included.
void TestFrmPrint::viewerPrintLogsBills_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("location");   // 0: no row
    QTest::addColumn<qint64>("regNo");
    QTest::newRow("check-out bill") << "Invoice -5" << 1 << qint64(5);
    QTest::newRow("modified bill") << "Invoice1-125" << 2 << qint64(125);
    QTest::newRow("key not a number") << "Invoice -abc" << 1 << qint64(0);
    QTest::newRow("key with fraction rounds") << "Invoice -12.7" << 1 << qint64(13);
    QTest::newRow("check-in slip") << "Check-In -5" << 0 << qint64(0);
    QTest::newRow("report") << "" << 0 << qint64(0);
    QTest::newRow("no blank after Invoice") << "Invoice-5" << 0 << qint64(0);
}

void TestFrmPrint::viewerPrintLogsBills()
{
    QFETCH(QString, tag);
    QFETCH(int, location);
    QFETCH(qint64, regNo);
    TestEnv env;
    Workspace workspace;
    // Logged in as CLERK so the log row's user can be checked against a name other than the
    // default login.
    env.loginAs(env.makeReadyCompany(), QStringLiteral("CLERK"));

    frmPrint *w = frmPrintInstance();
    // Three set-up answers: one for the button press and one for each printReport call below.
    choosePrinter(env, 3);
    w->showReport(someReport(env.dir()), tag);
    QCOMPARE(w->Tag, tag);
    QVERIFY(w->isVisible());

    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("cmdPrint")), Qt::LeftButton);
    // The job must have written a file that is not empty, so the document really rendered.
    QCOMPARE(env.printers.jobs.size(), 1);
    QVERIFY(QFileInfo(env.printers.jobs[0].file).size() > 0);
    // A print that logs shows no message: the only box this test expects is the printer set-up.
    QVERIFY2(env.dialogs.messages().isEmpty(), qPrintable(env.dialogs.messages().join('|')));

    const QList<LogRow> rows = logRows();
    // A location of 0 in the data means the tag is not a bill and no row may be written.
    QCOMPARE(rows.size(), location ? 1 : 0);
    if (location) {
        QCOMPARE(rows[0].date, QDate(2026, 12, 12));
        QCOMPARE(rows[0].time, QTime(10, 30));
        QCOMPARE(rows[0].user, QStringLiteral("CLERK"));
        QCOMPARE(rows[0].location, location);
        // Mode 2 marks a print from the viewer; direct prints log mode 1, as
        // directPrintCountsAndLogs and noPrinterSavesAsPdf check.
        QCOMPARE(rows[0].mode, 2);
        QCOMPARE(rows[0].regNo, regNo);
        // Each print of the same bill is one more row.
        w->printReport();
        w->printReport();
        // One row from the button plus one for each of the two further calls: 1 + 2 = 3.
        QCOMPARE(logRows().size(), 3);
    }
}

// The print button asks the printer set-up through the dialogs and prints
// what was chosen there: printer, paper, orientation, copies.
void TestFrmPrint::viewerPrintsAsSetUp()
{
    TestEnv env;
    Workspace workspace;
    env.loginAs(env.makeReadyCompany());
    frmPrint *w = frmPrintInstance();
    w->showReport(someReport(env.dir()), QStringLiteral("Invoice -5"));
    // Queues a set-up answer that differs from the defaults in printer, paper, orientation and
    // copies, so the job's values can only have come from this choice.
    env.dialogs.choosePrinter(QStringLiteral("Bill Printer"), QPageSize(QPageSize::A5), QPageLayout::Landscape, 2);
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("cmdPrint")), Qt::LeftButton);

    // Only the set-up box was shown. It was offered the installed printers with the default
    // printer in portrait, before the answer changed them.
    QCOMPARE(env.dialogs.shown.size(), 1);
    const ShownBox &setup = env.dialogs.shown[0];
    QCOMPARE(setup.kind, ShownBox::PrinterSetup);
    QCOMPARE(setup.printer.printers, env.printers.printers);
    QCOMPARE(setup.printer.printerName, QStringLiteral("Front Desk"));
    QCOMPARE(setup.printer.orientation, QPageLayout::Portrait);
    QCOMPARE(env.printers.jobs.size(), 1);
    const PrintedJob &job = env.printers.jobs[0];
    QCOMPARE(job.printer, QStringLiteral("Bill Printer"));
    QCOMPARE(reportCodeForPageSize(job.pageSize), 11);
    QCOMPARE(job.orientation, QPageLayout::Landscape);
    QCOMPARE(job.copies, 2);
    QCOMPARE(job.pages, 1);
    // The viewer shows the report as it was printed.
    QCOMPARE(w->report()->layout().orientationCode(), 2);
    // The "Invoice -5" tag makes this a bill print, so it logs exactly one row.
    QCOMPARE(logRows().size(), 1);
}

// Where no printer is installed, the viewer's print button and a direct
// document print offer "Save as PDF" (no printer set-up): the file chosen
// gets the document and the print counts as done (the bill print log, the
// document counter); no file chosen prints nothing, logs nothing and says
// nothing.
void TestFrmPrint::noPrinterSavesAsPdf_data()
{
    QTest::addColumn<bool>("viewer");
    QTest::addColumn<bool>("save");
    QTest::newRow("viewer, saved") << true << true;
    QTest::newRow("viewer, cancelled") << true << false;
    QTest::newRow("direct, saved") << false << true;
    QTest::newRow("direct, cancelled") << false << false;
}

void TestFrmPrint::noPrinterSavesAsPdf()
{
    QFETCH(bool, viewer);
    QFETCH(bool, save);
    TestEnv env;
    Workspace workspace;
    env.loginAs(env.makeReadyCompany());
    // Emptying both the printer list and the default is what switches printing to the Save as PDF
    // request.
    env.printers.printers.clear();
    env.printers.defaultName.clear();
    const QString pdf = env.path(QStringLiteral("bill 7.pdf"));
    // An empty choice answers the file request as cancelled, for the rows that expect nothing
    // written.
    env.dialogs.chooseFile(save ? pdf : QString());
    const int before = counter(QStringLiteral("INVOICE"));

    if (viewer) {
        frmPrint *w = frmPrintInstance();
        w->showReport(someReport(env.dir()), QStringLiteral("Invoice -7"));
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("cmdPrint")), Qt::LeftButton);
    } else {
        // Output 1 sends PrintReportFile straight to a printer. In directPrintCountsAndLogs, 2 and
        // -1 print directly too; in screenOutputShowsViewer, 0, a missing key or text show the
        // viewer.
        env.writeIni(QStringLiteral("Database"), QStringLiteral("Output"), QStringLiteral("1"));
        env.writeIni(QStringLiteral("Options"), QStringLiteral("BillPrinter"), QStringLiteral("Bill Printer"));
        // PrintReportFile is given only the file name and finds it in the environment's folder, so
        // the shipped Bill.rpt is copied there first.
        QVERIFY(QFile::copy(QStringLiteral(VELMAR_SOURCE_DIR "/resources/reports/Bill.rpt"),
                            env.path(QStringLiteral("Bill.rpt"))));
        DocumentPrintOptions opt;
        opt.logLocation = 1;
        opt.regNo = 7;
        QCOMPARE(PrintReportFile(QStringLiteral("Bill.rpt"), QStringLiteral("BillPrinter"), someData(),
                                 QStringLiteral("INVOICE"), opt),
                 save ? DocumentPrintOutcome::Printed : DocumentPrintOutcome::Cancelled);
        // The document counter rises only when a file was saved: 1 for a save, 0 for a cancel.
        QCOMPARE(counter(QStringLiteral("INVOICE")), before + (save ? 1 : 0));
    }

    QCOMPARE(env.dialogs.shown.size(), 1);   // the file request only: no set-up, no message
    QCOMPARE(env.dialogs.shown[0].kind, ShownBox::SaveFile);
    QCOMPARE(env.dialogs.shown[0].file.title, QStringLiteral("Save as PDF"));
    // Even a save makes no printer job, because the document goes to the file.
    QVERIFY(env.printers.jobs.isEmpty());
    QCOMPARE(QFileInfo::exists(pdf), save);
    if (save)
        QVERIFY(QFileInfo(pdf).size() > 0);
    const QList<LogRow> rows = logRows();
    QCOMPARE(rows.size(), save ? 1 : 0);
    if (save) {
        // The same save logs mode 2 from the viewer and mode 1 from a direct print, with register
        // number 7 from the tag or the options.
        QCOMPARE(rows[0].mode, viewer ? 2 : 1);
        QCOMPARE(rows[0].regNo, qint64(7));
    }
}

void TestFrmPrint::laterReportClearsTheBillTag()
{
    TestEnv env;
    Workspace workspace;
    env.loginAs(env.makeReadyCompany());
    frmPrint *w = frmPrintInstance();
    // Two answers, one for each printReport call.
    choosePrinter(env, 2);

    w->showReport(someReport(env.dir()), QStringLiteral("Invoice -5"));
    w->printReport();
    QCOMPARE(logRows().size(), 1);

    // A report form shows its layout in the same open window.
    w->showReport(someReport(env.dir()), QString(), QStringLiteral("Room List"));
    // The later report reuses the open viewer instead of making a second one.
    QCOMPARE(frmPrintInstance(), w);
    // The new showing replaces the tag with an empty one, so the next print is not taken for the
    // bill.
    QCOMPARE(w->Tag, QString());
    QCOMPARE(w->windowTitle(), QStringLiteral("Room List"));
    w->printReport();
    QCOMPARE(env.printers.jobs.size(), 2);
    // Two jobs printed but still one log row: the second print, without a tag, logs nothing.
    QCOMPARE(logRows().size(), 1);
}

// A bill left in the viewer while another company was logged in logs its
// print into the company it was shown from, never into the next one.
void TestFrmPrint::billLogsIntoItsOwnCompany()
{
    TestEnv env;
    Workspace workspace;
    const QString first = env.makeReadyCompany();
    const QString second = env.makeReadyCompany(QStringLiteral("Third Hotel"), QStringLiteral("Third.mdb"));
    env.loginAs(first);
    // Kept because the second login replaces gConn, and the row is expected in this first company.
    const std::shared_ptr<Connection> firstConn = app().gConn;
    frmPrint *w = frmPrintInstance();
    choosePrinter(env);
    w->showReport(someReport(env.dir()), QStringLiteral("Invoice -7"));

    env.loginAs(second, QStringLiteral("NIGHT"));
    w->printReport();
    QCOMPARE(env.printers.jobs.size(), 1);
    // logRows reads the second company, now logged in, and finds nothing there.
    QCOMPARE(logRows().size(), 0);
    // The row is in the first company, but its user is the one logged in at print time: NIGHT, not
    // the user who showed the bill.
    const QVariant row = firstConn->scalar(QStringLiteral("select USID || '|' || RegNo from InvoicePrintRep"));
    QCOMPARE(row.toString(), QStringLiteral("NIGHT|7"));
}

void TestFrmPrint::exportFollowsTheChosenFilter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter");     // 0 PDF, 1 rich text
    QTest::addColumn<QString>("written");
    QTest::newRow("PDF, no extension") << "bill83" << 0 << "bill83.pdf";
    QTest::newRow("rich text, no extension") << "bill83" << 1 << "bill83.rtf";
    QTest::newRow("PDF named so") << "bill83.pdf" << 0 << "bill83.pdf";
    // A suffix that matches the filter is accepted in any case, so ".PDF" is kept as typed and
    // nothing is added.
    QTest::newRow("extension in capitals") << "bill83.PDF" << 0 << "bill83.PDF";
    QTest::newRow("rich text named so") << "bill83.rtf" << 1 << "bill83.rtf";
    // The filter decides, not a suffix typed for the other format.
    QTest::newRow("PDF typed .rtf") << "bill83.rtf" << 0 << "bill83.rtf.pdf";
    QTest::newRow("rich text typed .pdf") << "bill83.pdf" << 1 << "bill83.pdf.rtf";
}

// The export writes the format of the filter chosen in the dialog, under a
// name that carries that format's extension.
void TestFrmPrint::exportFollowsTheChosenFilter()
{
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QString, written);
    TestEnv env;
    Workspace workspace;
    env.loginAs(env.makeReadyCompany());
    frmPrint *w = frmPrintInstance();
    w->showReport(someReport(env.dir()), QStringLiteral("Invoice -83"));
    // The file and the filter are queued before the click, because the export asks for both in one
    // save dialog.
    env.dialogs.chooseFile(env.path(typed));
    env.dialogs.chooseFilter(filter);
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("cmdExport")), Qt::LeftButton);
    QVERIFY2(env.dialogs.messages().isEmpty(), qPrintable(env.dialogs.messages().join('|')));
    // The offered filter string lists name and pattern pairs separated by bars, PDF first,
    // matching the 0 and 1 in the data.
    QCOMPARE(env.dialogs.shown.first().file.filter, QStringLiteral("PDF|*.pdf|Rich Text|*.rtf"));
    QFile file(env.path(written));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(written));
    // The file is checked by its leading bytes, "%PDF" for PDF and "{\rtf" for rich text, so a
    // right name with the wrong format still fails.
    QVERIFY(file.readAll().startsWith(filter == 0 ? QByteArray("%PDF") : QByteArray("{\\rtf")));
    // When an extension was added, nothing may be left under the typed name.
    if (written != typed)
        QVERIFY(!QFile::exists(env.path(typed)));
}

void TestFrmPrint::unprintedLogsNothing_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("boxes");
    // A cancelled set-up is silent; a failed print shows one box carrying the printer's own error
    // text.
    QTest::newRow("cancelled") << int(ReportPrintResult::Cancelled) << 0;
    QTest::newRow("failed") << int(ReportPrintResult::Failed) << 1;
}

void TestFrmPrint::unprintedLogsNothing()
{
    QFETCH(int, status);
    QFETCH(int, boxes);
    TestEnv env;
    Workspace workspace;
    env.loginAs(env.makeReadyCompany());
    frmPrint *w = frmPrintInstance();
    if (status == ReportPrintResult::Cancelled) {
        env.dialogs.cancelPrinterSetup();
    } else {
        choosePrinter(env);
        env.printers.failWith = QStringLiteral("printer offline");
    }
    w->showReport(someReport(env.dir()), QStringLiteral("Invoice -5"));
    w->printReport();
    QCOMPARE(logRows().size(), 0);
    // A failed print leaves no job, and neither outcome writes a log row.
    QCOMPARE(env.printers.jobs.size(), 0);
    QCOMPARE(env.dialogs.messages().size(), boxes);
    if (boxes)
        QVERIFY(env.dialogs.lastMessage().contains(QStringLiteral("printer offline")));
    // The viewer stays open after either outcome, so the user can try again.
    QVERIFY(w->isVisible());
}

void TestFrmPrint::failingLogStillPrints()
{
    TestEnv env;
    Workspace workspace;
    env.loginAs(env.makeReadyCompany());
    // With the log table dropped, the insert after printing fails.
    QVERIFY(TestEnv::dropTable(*app().gConn, QStringLiteral("InvoicePrintRep")));
    frmPrint *w = frmPrintInstance();
    choosePrinter(env);
    w->showReport(someReport(env.dir()), QStringLiteral("Invoice -5"));
    w->printReport();
    // The print still goes out; the failure to log only adds one message box with no title.
    QCOMPARE(env.printers.jobs.size(), 1);
    QCOMPARE(env.dialogs.messages().size(), 1);
    QCOMPARE(env.dialogs.shown.last().kind, ShownBox::Message);
    QCOMPARE(env.dialogs.shown.last().title, QString());
    QVERIFY(env.dialogs.lastMessage().contains(QStringLiteral("  ")));
}

void TestFrmPrint::singleInstance()
{
    TestEnv env;
    Workspace workspace;
    // No viewer exists until the first frmPrintInstance call makes one.
    QVERIFY(!frmPrintIfOpen());
    frmPrint *w = frmPrintInstance();
    QCOMPARE(w->objectName(), QStringLiteral("frmPrint"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Report"));
    QCOMPARE(w->Tag, QString());
    // The viewer is made hidden with the default title and no tag; only showReport shows it.
    QVERIFY(!w->isVisible());
    QCOMPARE(frmPrintInstance(), w);
    // The registry of the context keeps it, as a window of the workspace.
    QCOMPARE(app().windows().instanceOf(QStringLiteral("frmPrint")), w);
    // It lives in a sub-window of this test's area, which is why it is destroyed along with the
    // Workspace.
    QMdiSubWindow *sub = app().windows().subWindowOf(QStringLiteral("frmPrint"));
    QVERIFY(sub);
    QCOMPARE(sub->mdiArea(), &workspace.area);
    w->showReport(someReport(env.dir()), QStringLiteral("Invoice -9"), QStringLiteral("Bill"));
    QVERIFY(sub->isVisible());
    // Showing a report maximizes its sub-window, and a second showing adds no sub-window: the area
    // still holds one.
    QVERIFY(sub->isMaximized());
    QCOMPARE(workspace.area.subWindowList().size(), 1);
    w->setZoom(150);
    QCOMPARE(w->zoom(), 150);
    // A QPointer turns null when its object is deleted, which is how the test proves that closing
    // deletes the viewer.
    QPointer<frmPrint> guard(w);
    w->close();
    // Closing only schedules the deletion; flushing the deferred deletes makes it happen now,
    // before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
    QVERIFY(!frmPrintIfOpen());
    // After the close a new instance starts from the defaults again: title "Report", no tag, the
    // zoom not carried over.
    frmPrint *again = frmPrintInstance();
    QCOMPARE(again->windowTitle(), QStringLiteral("Report"));
    QCOMPARE(again->Tag, QString());
    QCOMPARE(app().windows().instanceOf(QStringLiteral("frmPrint")), again);
}

// Each context has its own viewer; without a workspace there is none, and a
// document for the screen fails with a box instead of showing nowhere.
void TestFrmPrint::viewerBelongsToContext()
{
    {
        // A context with a workspace gets a viewer, destroyed with it at the end of this scope.
        TestEnv first;
        Workspace workspace;
        QVERIFY(frmPrintInstance());
    }
    TestEnv env;
    env.loginAs(env.makeReadyCompany());
    QVERIFY(!frmPrintIfOpen());
    // A context without a workspace gets no viewer, not even when one is asked for.
    QVERIFY(!frmPrintInstance());
    // Output 0 asks for the screen, which cannot work without a viewer.
    env.writeIni(QStringLiteral("Database"), QStringLiteral("Output"), QStringLiteral("0"));
    QFile::copy(QStringLiteral(VELMAR_SOURCE_DIR "/resources/reports/Bill.rpt"), env.path(QStringLiteral("Bill.rpt")));
    // The outcome is Failed and one box names the viewer, so the document does not vanish without
    // a word.
    QCOMPARE(PrintReportFile(QStringLiteral("Bill.rpt"), QStringLiteral("BillPrinter"), someData(),
                             QStringLiteral("INVOICE")),
             DocumentPrintOutcome::Failed);
    QCOMPARE(env.dialogs.messages().size(), 1);
    QVERIFY(env.dialogs.lastMessage().contains(QStringLiteral("viewer")));
}

void TestFrmPrint::directPrintCountsAndLogs_data()
{
    QTest::addColumn<QString>("docType");
    QTest::addColumn<int>("logLocation");
    QTest::addColumn<QString>("output");
    QTest::newRow("bill") << "INVOICE" << 1 << "1";
    QTest::newRow("modified bill") << "INVOICE" << 2 << "1";
    // A receipt is counted but not logged: only a bill print with a log location writes a row.
    QTest::newRow("receipt, Output -1") << "RECEIPT" << 0 << "-1";
    QTest::newRow("slip") << "TRANSSLIP" << 0 << "2";
}

void TestFrmPrint::directPrintCountsAndLogs()
{
    QFETCH(QString, docType);
    QFETCH(int, logLocation);
    QFETCH(QString, output);
    TestEnv env;
    Workspace workspace;
    env.loginAs(env.makeReadyCompany());
    env.writeIni(QStringLiteral("Database"), QStringLiteral("Output"), output);
    env.writeIni(QStringLiteral("Options"), QStringLiteral("BillPrinter"), QStringLiteral("Bill Printer"));
    QVERIFY(QFile::copy(QStringLiteral(VELMAR_SOURCE_DIR "/resources/reports/Bill.rpt"),
                        env.path(QStringLiteral("Bill.rpt"))));
    const int before = counter(docType);
    // The counter of another document type is read too, to prove that only the printed type moves.
    const int otherBefore = counter(docType == "INVOICE" ? "RECEIPT" : "INVOICE");

    DocumentPrintOptions opt;
    // A tag is given, yet a direct print must open no viewer (checked below).
    opt.tag = QStringLiteral("Invoice -7");
    opt.logLocation = logLocation;
    opt.regNo = 7;
    // The leading backslash in the file name is still resolved to the copied Bill.rpt.
    QCOMPARE(PrintReportFile(QStringLiteral("\\Bill.rpt"), QStringLiteral("BillPrinter"), someData(), docType, opt),
             DocumentPrintOutcome::Printed);
    // Straight to the document's printer, no set-up asked.
    QCOMPARE(env.printers.jobs.size(), 1);
    QCOMPARE(env.printers.jobs[0].printer, QStringLiteral("Bill Printer"));
    QVERIFY(env.printers.jobs[0].pages >= 1);
    // Exactly one more for the printed type, the other type unchanged.
    QCOMPARE(counter(docType), before + 1);
    QCOMPARE(counter(docType == "INVOICE" ? "RECEIPT" : "INVOICE"), otherBefore);
    QVERIFY(!frmPrintIfOpen());
    const QList<LogRow> rows = logRows();
    QCOMPARE(rows.size(), logLocation ? 1 : 0);
    if (logLocation) {
        QCOMPARE(rows[0].location, logLocation);
        // Direct prints log mode 1, against 2 for the viewer.
        QCOMPARE(rows[0].mode, 1);
        QCOMPARE(rows[0].regNo, qint64(7));
    }
    QVERIFY(env.dialogs.messages().isEmpty());
}

void TestFrmPrint::failedDirectPrintCountsNothing()
{
    TestEnv env;
    Workspace workspace;
    env.loginAs(env.makeReadyCompany());
    env.writeIni(QStringLiteral("Database"), QStringLiteral("Output"), QStringLiteral("1"));
    QFile::copy(QStringLiteral(VELMAR_SOURCE_DIR "/resources/reports/Bill.rpt"), env.path(QStringLiteral("Bill.rpt")));
    // With BillPrinter naming Old Inkjet the print fails, and the box must name that printer.
    env.writeIni(QStringLiteral("Options"), QStringLiteral("BillPrinter"), QStringLiteral("Old Inkjet"));
    const int before = counter(QStringLiteral("INVOICE"));
    DocumentPrintOptions opt;
    opt.logLocation = 1;
    opt.regNo = 7;
    QCOMPARE(PrintReportFile(QStringLiteral("Bill.rpt"), QStringLiteral("BillPrinter"), someData(),
                             QStringLiteral("INVOICE"), opt),
             DocumentPrintOutcome::Failed);
    // A failed print counts nothing and logs nothing, though log options were given.
    QCOMPARE(counter(QStringLiteral("INVOICE")), before);
    QCOMPARE(logRows().size(), 0);
    QCOMPARE(env.dialogs.messages().size(), 1);
    QVERIFY(env.dialogs.lastMessage().contains(QStringLiteral("Old Inkjet")));
    QCOMPARE(env.printers.jobs.size(), 0);
}

void TestFrmPrint::screenOutputShowsViewer_data()
{
    QTest::addColumn<bool>("writeKey");
    QTest::addColumn<QString>("output");
    QTest::newRow("0") << true << "0";
    QTest::newRow("missing") << false << "";
    QTest::newRow("not a number") << true << "screen";
}

void TestFrmPrint::screenOutputShowsViewer()
{
    QFETCH(bool, writeKey);
    QFETCH(QString, output);
    TestEnv env;
    Workspace workspace;
    env.loginAs(env.makeReadyCompany());
    if (writeKey)
        env.writeIni(QStringLiteral("Database"), QStringLiteral("Output"), output);
    QFile::copy(QStringLiteral(VELMAR_SOURCE_DIR "/resources/reports/Bill.rpt"), env.path(QStringLiteral("Bill.rpt")));
    const int before = counter(QStringLiteral("INVOICE"));

    // A bill shown first, then a slip without a tag in the same window.
    DocumentPrintOptions bill;
    bill.tag = QStringLiteral("Invoice -7");
    bill.logLocation = 1;
    bill.regNo = 7;
    // On the screen the outcome is Shown, and the viewer keeps the bill's tag so a later print
    // from it can still log the bill.
    QCOMPARE(PrintReportFile(QStringLiteral("Bill.rpt"), QStringLiteral("BillPrinter"), someData(),
                             QStringLiteral("INVOICE"), bill),
             DocumentPrintOutcome::Shown);
    frmPrint *w = frmPrintIfOpen();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->Tag, QStringLiteral("Invoice -7"));
    QVERIFY(w->pageCount() >= 1);

    // The slip is shown in the same viewer with no tag, which drops the bill's tag.
    QCOMPARE(PrintReportFile(QStringLiteral("Bill.rpt"), QStringLiteral("TransPrinter"), someData(),
                             QStringLiteral("TRANSSLIP")),
             DocumentPrintOutcome::Shown);
    QCOMPARE(frmPrintIfOpen(), w);
    QCOMPARE(w->Tag, QString());

    // Showing is not printing: no job, no counter change, no log row, not even for the bill with
    // its log location.
    QCOMPARE(env.printers.jobs.size(), 0);
    QCOMPARE(counter(QStringLiteral("INVOICE")), before);
    QCOMPARE(logRows().size(), 0);
    QVERIFY(env.dialogs.messages().isEmpty());
}

// Every print to the viewer raises and activates it, and gives it the
// keyboard focus, so the workspace getting the focus back keeps it in front
// of the window printed from.
void TestFrmPrint::viewerComesToTheFront()
{
    TestEnv env;
    Workspace workspace;
    env.loginAs(env.makeReadyCompany());
    QFile::copy(QStringLiteral(VELMAR_SOURCE_DIR "/resources/reports/Bill.rpt"), env.path(QStringLiteral("Bill.rpt")));
    // The area must be the active window, or sub-window activation and focus checks below mean
    // nothing.
    workspace.area.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&workspace.area));
    auto *form = new QWidget;
    auto *box = new QLineEdit(form);
    QMdiSubWindow *formFrame = workspace.area.addSubWindow(form);
    formFrame->show();
    workspace.area.setActiveSubWindow(formFrame);
    // The form starts active with the focus in its line edit, the state a print is normally
    // started from.
    box->setFocus();
    // In the StackingOrder list the topmost sub-window is last, so a higher index means further in
    // front.
    const auto inFront = [&](QWidget *viewer) {
        const QList<QMdiSubWindow *> order = workspace.area.subWindowList(QMdiArea::StackingOrder);
        return order.indexOf(qobject_cast<QMdiSubWindow *>(viewer->parentWidget())) > order.indexOf(formFrame);
    };
    // Two rounds: the first print makes the viewer, the second must bring the already open viewer
    // forward.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(PrintReportFile(QStringLiteral("Bill.rpt"), QStringLiteral("BillPrinter"), someData(),
                                 QStringLiteral("INVOICE")),
                 DocumentPrintOutcome::Shown);
        frmPrint *viewer = frmPrintIfOpen();
        QVERIFY(viewer);
        QCOMPARE(workspace.area.activeSubWindow()->widget(), static_cast<QWidget *>(viewer));
        QVERIFY(inFront(viewer));
        QVERIFY(viewer->isAncestorOf(QApplication::focusWidget()));
        // Deactivating and reactivating the application window mimics the workspace getting the
        // focus back; the viewer must stay the active sub-window.
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(&workspace.area);
        QCOMPARE(workspace.area.activeSubWindow()->widget(), static_cast<QWidget *>(viewer));
        QVERIFY(inFront(viewer));
        // Back to the form, which comes in front; the next print brings the
        // open viewer forward again.
        workspace.area.setActiveSubWindow(formFrame);
        box->setFocus();
        QVERIFY(!inFront(viewer));
    }
}

// The shipped layouts' heading "Hotel Name" prints the company logged in
// to; a heading of the hotel's own stays as it is.
void TestFrmPrint::companyNameInTheHeading()
{
    TestEnv env;
    Workspace workspace;
    env.loginAs(env.makeReadyCompany());
    // Set after login so the printed heading can only come from this value.
    app().gCompanyName = QStringLiteral("Lakeview Residency");
    QFile::copy(QStringLiteral(VELMAR_SOURCE_DIR "/resources/reports/Bill.rpt"), env.path(QStringLiteral("Bill.rpt")));
    QCOMPARE(PrintReportFile(QStringLiteral("Bill.rpt"), QString(), someData(), QString()),
             DocumentPrintOutcome::Shown);
    // The shipped heading is replaced by the company name logged in to.
    QCOMPARE(frmPrintIfOpen()->report()->layout().object(QStringLiteral("txtCompanyName"))->text,
             QStringLiteral("Lakeview Residency"));

    ReportLayout own;
    QString error;
    QVERIFY(own.loadFile(env.path(QStringLiteral("Bill.rpt")), &error));
    // A heading of the hotel's own is saved into the layout file, and the next print must leave it
    // unchanged.
    own.setText(QStringLiteral("txtCompanyName"), QStringLiteral("Grand Palace"));
    QVERIFY(own.saveFile(env.path(QStringLiteral("Bill.rpt")), &error));
    QCOMPARE(PrintReportFile(QStringLiteral("Bill.rpt"), QString(), someData(), QString()),
             DocumentPrintOutcome::Shown);
    QCOMPARE(frmPrintIfOpen()->report()->layout().object(QStringLiteral("txtCompanyName"))->text,
             QStringLiteral("Grand Palace"));
}

void TestFrmPrint::badReportFile_data()
{
    QTest::addColumn<QString>("content");   // "" = no file
    QTest::newRow("missing") << "";
    QTest::newRow("not a layout") << "this is not a report";
}

void TestFrmPrint::badReportFile()
{
    QFETCH(QString, content);
    TestEnv env;
    Workspace workspace;
    env.loginAs(env.makeReadyCompany());
    // For the "missing" row nothing is written, so the file does not exist.
    if (!content.isEmpty()) {
        QFile f(env.path(QStringLiteral("Rcpt.rpt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content.toUtf8());
    }
    // Both the screen (0) and a direct print (1) must fail the same way for a bad file.
    for (const QString &output : {QStringLiteral("0"), QStringLiteral("1")}) {
        // Cleared each round so the single box counted is this round's own.
        env.dialogs.clear();
        env.writeIni(QStringLiteral("Database"), QStringLiteral("Output"), output);
        const int before = counter(QStringLiteral("RECEIPT"));
        QCOMPARE(PrintReportFile(QStringLiteral("Rcpt.rpt"), QStringLiteral("RcptPrinter"), someData(),
                                 QStringLiteral("RECEIPT")),
                 DocumentPrintOutcome::Failed);
        // One box naming the file, no counter change and no viewer opened, whatever the output.
        QCOMPARE(env.dialogs.messages().size(), 1);
        QVERIFY(env.dialogs.lastMessage().contains(QStringLiteral("Rcpt.rpt")));
        QCOMPARE(counter(QStringLiteral("RECEIPT")), before);
        QVERIFY(!frmPrintIfOpen());
    }
}

QTEST_MAIN(TestFrmPrint)
#include "tst_frmPrint.moc"
