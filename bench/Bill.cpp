// velmar-bench bill and print-bill: the check-out window's bill of one stay,
// previewed or posted as the window does it, and the printed bill as a PDF.

#include "bench/BenchCommands.h"
#include "bench/BenchTarget.h"
#include "bench/CheckOutFlow.h"
#include "checkout/BillPosting.h"
#include "checkout/BillQuery.h"
#include "checkout/BillSnapshot.h"
#include "convert/Convert.h"
#include "db/RecordSet.h"
#include "money/Money.h"
#include "output/PrintReportFile.h"
#include "report/Report.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace {

// Prints the message on standard error and returns the exit code: 1 by default, 2 for usage
// errors.
int refuse(const char *command, const QString &message, int code = 1)
{
    std::fprintf(stderr, "velmar-bench %s: %s\n", command, qPrintable(message));
    return code;
}

// The bill's lines, then the four totals as the window shows them.
void writeBill(QTextStream &out, const BillPreview &bill)
{
    // Indexed by a line's kind, so these names must stay in the order of BillLine's kind values.
    static const char *const kinds[] = {"room", "extrabed", "tax", "charge"};
    const auto money = [](double x) { return FormatMoney(x, MoneyMask::Amount); };
    out << "kind,tcode,vouchno,cdate,account,acname,amount,lt,eb,total\n";
    for (const BillLine &l : bill.rows()) {
        // Only an extra-bed line fills the eb column; every other line shows 0 there.
        const double eb = l.kind == BillLine::ExtraBed ? l.amount : 0.0;
        out << kinds[l.kind] << ',' << l.tcode << ',' << CsvField(l.vouchNo) << ',' << FormatDate(l.date) << ','
            << l.account << ',' << CsvField(l.acname) << ',' << money(l.amount) << ',' << money(l.ltax) << ','
            << money(eb) << ',' << money(l.total()) << '\n';
    }
    // Each total row keeps the ten columns: its name goes in tcode and the window's text in
    // amount, with every other field empty.
    const QPair<const char *, QString> totals[] = {
        {"stax", bill.sTaxText}, {"totamt", bill.totAmtText}, {"ntot", bill.nTotText}, {"restamt", bill.restAmtText}};
    for (const auto &t : totals)
        out << "total," << t.first << ",,,,," << t.second << ",,,\n";
}

bool writeOut(const QString &file, const BillPreview &bill, QString *error)
{
    // Without --csv the bill goes to standard output, and this path always reports success.
    if (file.isEmpty()) {
        QTextStream out(stdout);
        writeBill(out, bill);
        return true;
    }
    return writeWhole(
        file,
        [&bill](QIODevice &f) {
            QTextStream out(&f);
            writeBill(out, bill);
        },
        error);
}

// The stay key of --stay: a whole number above 0.
bool stayKey(const BenchArgs &a, qint64 *key)
{
    // toLongLong gives 0 on bad text, so "abc", "0" and "-3" all fail. Only the last --stay given
    // counts.
    bool ok = false;
    *key = a.value(QStringLiteral("stay")).toLongLong(&ok);
    return ok && *key > 0;
}

// Checks the stay key and the options after the command's own checks, then
// opens the target with the options written: 0, or the exit code after
// saying why not.
int openStayTarget(const char *command, const BenchArgs &a, QString problem, qint64 *key,
                   std::unique_ptr<BenchTarget> *target, Connection *conn)
{
    QMap<QString, QString> options;
    // Each check runs only while no earlier problem exists, so the first problem found is the one
    // reported.
    if (problem.isEmpty() && !stayKey(a, key))
        problem = QStringLiteral("--stay must be a stay key (a whole number above 0)");
    if (problem.isEmpty())
        benchOptions(a, &options, &problem);
    // Usage problems exit with code 2 before any database is touched.
    if (!problem.isEmpty())
        return refuse(command, problem + QStringLiteral(" (see --help)"), 2);
    *target = std::make_unique<BenchTarget>(a.target, a.value(QStringLiteral("program")));
    QString error;
    // Options are written without the generated hotel's defaults, so only what --option gives
    // changes the settings file. open then reads them, as a login would.
    if (!(*target)->writeOptions(options, &error, false) || !(*target)->open(conn, &error))
        return refuse(command, error);
    // On 0 the caller must keep *target alive, because its destructor uninstalls the context that
    // app() reads afterwards.
    return 0;
}

}  // namespace

// Looks up the stay as the check-out window would at the --out date and time, and applies
// --lastday and --advance as typed boxes. It then previews the bill, and with --post also posts
// it. The CSV written is the preview, or the bill the posting returned.
int benchBill(const QStringList &args)
{
    const char *command = "bill";
    const BenchArgs a = parseBenchArgs(args,
                                       {QStringLiteral("stay"), QStringLiteral("out"), QStringLiteral("lastday"),
                                        QStringLiteral("advance"), QStringLiteral("billno"), QStringLiteral("csv"),
                                        QStringLiteral("option"), QStringLiteral("program")},
                                       {QStringLiteral("preview"), QStringLiteral("post")});
    QString problem = a.error;
    // simplified() collapses runs of spaces so that date and time still give two parts. An absent
    // --out gives one empty part, which the size check below refuses.
    const QStringList out = a.value(QStringLiteral("out")).simplified().split(QLatin1Char(' '));
    const QDate day = DateFromText(out.value(0));
    const QTime time = TimeFromText(out.value(1));
    const bool preview = a.values.contains(QStringLiteral("preview"));
    const bool post = a.values.contains(QStringLiteral("post"));
    if (problem.isEmpty() && (out.size() != 2 || !day.isValid() || !time.isValid()))
        problem = QStringLiteral("--out must be \"dd/mm/yyyy hh:mm\"");
    // Giving both --preview and --post, or neither, is refused.
    if (problem.isEmpty() && preview == post)
        problem = QStringLiteral("give one of --preview and --post");
    qint64 key = 0;
    std::unique_ptr<BenchTarget> target;
    Connection conn;
    // A nonzero code is a refusal already reported; on 0 the target and the connection are open.
    if (const int code = openStayTarget(command, a, problem, &key, &target, &conn))
        return code;
    QString error;
    const HotelOptions &options = app().options;
    CheckOutLookupResult boxes;
    if (!FillBoxesAsLookup(conn, key, day, time, options, &boxes, &error))
        return refuse(command, error);
    // A stay that is not found or is already checked out is not a database error, so it is refused
    // here with the lookup's own message.
    if (boxes.outcome != CheckOutLookupResult::Found)
        return refuse(command, CheckOutLookup::Message(boxes.outcome));
    // What the clerk types over the lookup's boxes.
    BillWindowInputs &in = boxes.window;
    if (a.values.contains(QStringLiteral("lastday")))
        in.lastDayText = a.value(QStringLiteral("lastday"));
    // A typed advance replaces the one the lookup took from receipts.
    if (a.values.contains(QStringLiteral("advance"))) {
        in.advanceText = a.value(QStringLiteral("advance"));
        in.advanceFromReceipts = false;
    }
    // Without --billno the lookup's proposed number is used, as the window shows it.
    const QString billNoText =
        a.values.contains(QStringLiteral("billno")) ? a.value(QStringLiteral("billno")) : QString::number(boxes.billNo);

    // The Preview.
    BillSnapshot snapshot;
    if (!BillSnapshotLoader::Load(conn, key, in, options, &snapshot, &error))
        return refuse(command, error);
    // The preview runs in both modes; when posting, its bill goes into the request as the
    // previewed one.
    const BillPreview shown = BillEngine::RunPreview(snapshot);
    if (!shown.ok)
        return refuse(command, shown.message);
    if (preview) {
        // In preview mode, lines outside the stay's period only produce a warning on standard
        // error; CheckOutAsWindow refuses them instead.
        const int outside = BillEngine::OutOfPeriodCount(snapshot, shown.bill.values);
        if (outside > 0)
            std::fprintf(stderr, "%s\n", qPrintable(BillEngine::OutOfPeriodMessage(outside)));
        return writeOut(a.value(QStringLiteral("csv")), shown, &error) ? 0 : refuse(command, error);
    }

    // Update, as the window posts it after that Preview.
    BillPostingRequest request;
    request.stayKey = key;
    request.window = in;
    request.billNoText = billNoText;
    request.proposedBillNo = boxes.billNoKept ? 0 : boxes.billNo;   // a kept number never moves
    request.customer = boxes.customer;
    request.company = boxes.company;
    request.card = boxes.card;
    request.holder = boxes.holder;
    request.holdAddr = boxes.holdAddr;
    request.previewed = shown.bill;
    // Posts with the current context's options, the same ones the lookup and the preview used.
    const BillPostingResult result = BillPosting(conn).post(request, app().options);
    if (!result.ok())
        return refuse(command, result.message);
    // A moved bill number is reported on standard error, and the command still succeeds.
    if (result.billNoMoved)
        std::fprintf(stderr, "%s\n", qPrintable(result.billNoNote));
    // After posting, the CSV comes from the bill the posting returned, not from the preview.
    return writeOut(a.value(QStringLiteral("csv")), BillEngine::Present(result.bill), &error) ? 0
                                                                                              : refuse(command, error);
}

// Reads the stay's bill lines, puts them into the report's table 1 with the query's column names,
// and adds the bill totals. It then exports the default Bill.rpt layout as the PDF named by --pdf.
int benchPrintBill(const QStringList &args)
{
    const char *command = "print-bill";
    const BenchArgs a = parseBenchArgs(
        args, {QStringLiteral("stay"), QStringLiteral("option"), QStringLiteral("program"), QStringLiteral("pdf")});
    QString problem = a.error;
    if (problem.isEmpty() && a.value(QStringLiteral("pdf")).isEmpty())
        problem = QStringLiteral("--pdf FILE missing");
    qint64 key = 0;
    std::unique_ptr<BenchTarget> target;
    Connection conn;
    if (const int code = openStayTarget(command, a, problem, &key, &target, &conn))
        return code;
    QString error;
    const BillQuery q = BillQuery::forStay(key, BillLines::All, false);
    DbError e;
    auto rs = conn.query(q.sql, q.params, &e);
    if (!rs)
        return refuse(command, e.description);
    // A stay without bill lines is refused rather than printed as an empty bill.
    if (rs->recordCount() == 0)
        return refuse(command, QStringLiteral("the stay %1 has no bill lines to print").arg(key));
    ReportTable table(QStringLiteral("Bill"), rs->fieldNames());
    for (const QVariantList &row : rs->rows())
        table.addRow(row);
    ReportData data;
    data.setTable(1, table);
    AddBillTotals(&data, true);

    ReportLayout layout;
    if (!layout.fromXml(reportDefaultLayoutXml(QStringLiteral("Bill.rpt")), &error))
        return refuse(command, error);
    // The company name comes from the target's context.
    PrintCompanyName(layout, target->context().gCompanyName);
    // No photo: "Print Image" is not ticked.
    for (ReportSection &section : layout.sections)
        for (ReportObject &object : section.objects)
            if (object.kind == ReportObjectKind::Picture)
                object.suppressed = true;
    Report report(layout);
    report.setData(data);
    if (!report.exportPdf(a.value(QStringLiteral("pdf")), &error))
        return refuse(command, error);
    return 0;
}
