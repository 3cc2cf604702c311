/*
 * Measures how long the application's own code takes on a company, each figure being the minimum
 * over the repeats. A grouped scan of the charges and check-outs sets the baseline. Then come
 * opening the company, each report builder over the period, the grid preview of the largest
 * report, a check-out inside a rolled-back transaction, and the login. Each Measure carries
 * closures that share the results, resultNames and builders vectors by index, plus the index of
 * the largest result. before fills, once times, and after dumps and frees. Prints a table with
 * each figure's ratio to the baseline, and can write JSON and a CSV per report with periods.csv.
 */
#include "bench/BenchCommands.h"
#include "bench/BenchTarget.h"
#include "checkout/BillEngine.h"
#include "checkout/BillPosting.h"
#include "checkout/BillSnapshot.h"
#include "convert/Convert.h"
#include "db/RecordSet.h"
#include "frontdesk/StayStore.h"
#include "output/GridPreviewModel.h"
#include "postings/ChargeStore.h"
#include "reports/daily/CashReportBuilder.h"
#include "reports/daily/CashSummaryBuilder.h"
#include "reports/daily/FlashBuilder.h"
#include "reports/daily/FrontOfficeBuilders.h"
#include "reports/daily/TransReportBuilder.h"
#include "reports/income/IncomeReportBuilder.h"
#include "reports/registers/BillReportBuilder.h"
#include "reports/registers/DebtorSumBuilder.h"
#include "reports/registers/MiscBuilders.h"
#include "reports/registers/OutstandingBillsBuilder.h"
#include "reports/registers/TaxGuestBuilder.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <tuple>

namespace {

// One measured thing: what it does once (giving its rows), as the minimum
// of the repeats.
struct Measure {
    QString name;
    // A label only. Rows of kind "baseline" are left out of the JSON.
    QString kind;  // "open", "report", "preview", "checkout", "login"
    // Sets *rows for one repetition. Returning false with *error ends the whole run with code 1.
    std::function<bool(qint64 *rows, QString *error)> once;
    // Runs once after the repeats, untimed (unset: nothing).
    std::function<bool(QString *error)> after;
    // Runs once before the repeats, untimed (unset: nothing).
    std::function<bool(QString *error)> before = {};
};

// A report's result as a builder leaves it: column names and rows, for the
// grid preview and --dump; plus the period it covered for periods.csv.
struct ReportResult {
    QStringList columns;
    QList<QVariantList> rows;
    QDate from, to;
    QString options;
};

// The report builders over the whole period, by their window's name. Each
// builder of the income, daily and register reports adds one entry here as
// it lands: the window name and a call of its builder that fills a
// ReportResult (the rows measured, dumped and previewed).
using ReportRun = std::function<bool(Connection &, const QDate &from, const QDate &to, ReportResult *,
                                     QString *error)>;

// A report builder run as its window runs it (the builder made as the
// window's controls would make it), over the whole period or over its last
// day alone (the one-day reports: the hotel is then as full as on any day
// of a generated year).
ReportRun report(std::function<std::unique_ptr<ReportBuilder>(Connection &)> make, QString options = {},
                 bool lastDayOnly = false)
{
    // Each call makes a fresh builder. With lastDayOnly, from 2026-01-01 to 2026-01-28 becomes
    // 2026-01-28 to 2026-01-28, and the period actually run is recorded in the result.
    return [make, options, lastDayOnly](Connection &conn, const QDate &from, const QDate &to, ReportResult *r,
                                        QString *error) {
        const ReportPeriod period{lastDayOnly ? to : from, to};
        const std::unique_ptr<ReportBuilder> b = make(conn);
        if (!b->run(period)) {
            *error = b->error().description;
            return false;
        }
        // The builder's rows are taken and copied into the result, which keeps them after the
        // builder is gone.
        const std::unique_ptr<RecordSet> rows = b->takeRows();
        r->columns = rows->fieldNames();
        r->rows = rows->rows();
        r->from = period.first;
        r->to = period.last;
        r->options = options;
        return true;
    };
}

template <class Builder, class... Args> ReportRun report(QString options, Args... args)
{
    // The constructor arguments are captured by value and passed after the connection at every
    // build.
    return report([args...](Connection &conn) { return std::make_unique<Builder>(conn, args...); }, options);
}

ReportRun incomeReport(IncomeReportBuilder::Report which, bool lastDayOnly = false)
{
    return report(
        [which](Connection &conn) { return std::make_unique<IncomeReportBuilder>(conn, app().options, which); }, {},
        lastDayOnly);
}

// One of the cash reports over the whole days of the period (all parties).
ReportRun cashReport(CashReportBuilder::Report which, QString options)
{
    CashReportBuilder::Options o;
    // The check-out hour is fixed at 12:00, matching the options text of the status report.
    o.checkOutTime = CheckOutHourSetting::FromText(QStringLiteral("12:00"));
    return report<CashReportBuilder>(options, which, o);
}

std::vector<std::pair<QString, ReportRun>> dailyReportBuilders()
{
    return {
        {QStringLiteral("frmDailyFlash"),
         [](Connection &conn, const QDate &, const QDate &to, ReportResult *r, QString *error) {
             // The year's last day beside the day before and its month to date.
             FlashBuilder::Options o;
             // Flash runs over the last day alone, compared with the day before. Its month table
             // is kept, so the recorded period starts on the first of that month: to 2026-01-28
             // gives 2026-01-01 to 2026-01-28.
             o.compareDate = to.addDays(-1);
             FlashBuilder b(conn, app().options, o);
             if (!b.run(ReportPeriod{to, to})) {
                 *error = b.error().description;
                 return false;
             }
             r->columns = b.month().columns;
             r->rows = b.month().rows;
             r->from = QDate(to.year(), to.month(), 1);
             r->to = to;
             r->options = QStringLiteral("month to date");
             return true;
         }},
        {QStringLiteral("frmRoomStatus"),
         report([](Connection &conn) { return std::make_unique<RoomStatusBuilder>(conn); }, {}, true)},
        {QStringLiteral("frmDailyRcptReport"), report<ReceiptReportBuilder>({})},
        {QStringLiteral("frmDailyCashReport"), cashReport(CashReportBuilder::Report::Cash, QString())},
        {QStringLiteral("frmDailyCashReportWithModify"), cashReport(CashReportBuilder::Report::ModifiedBills, QString())},
        {QStringLiteral("frmDailyCheckReport"),
         cashReport(CashReportBuilder::Report::Status, QStringLiteral("CheckOutTime 12:00"))},
        {QStringLiteral("frmDailyCashSm"), report<CashSummaryBuilder>(QStringLiteral("no restaurant database"))},
        {QStringLiteral("frmDailyTransReport"), report<TransReportBuilder>({})},
        {QStringLiteral("frmDailyCheckin"), report<CheckInReportBuilder>({})},
        {QStringLiteral("frmDailyCheckOut"), report<CheckOutReportBuilder>({})},
    };
}

std::vector<std::pair<QString, ReportRun>> registerReportBuilders()
{
    using Chooser = BillReportBuilder::Chooser;
    using Kind = TaxGuestBuilder::Kind;
    return {
        // The tax and guest registers without a guest filter.
        {QStringLiteral("frmTaxRegister"), report<TaxGuestBuilder>({}, Kind::Tax)},
        {QStringLiteral("frmGuestRegister"), report<TaxGuestBuilder>({}, Kind::Guest)},
        // The room-wise and debtor-wise bills of every room or party.
        {QStringLiteral("frmRoomRep"), report<BillReportBuilder>(QStringLiteral("all"), Chooser::Room)},
        {QStringLiteral("frmDebtorRep"), report<BillReportBuilder>(QStringLiteral("all"), Chooser::Party)},
        {QStringLiteral("frmOutRep"), report<OutstandingBillsBuilder>(QStringLiteral("all debtors, pending bills"))},
        {QStringLiteral("frmDebtorSum"), report<DebtorSumBuilder>({})},
        {QStringLiteral("frmABookRep"), report<AdvanceBookingBuilder>(QStringLiteral("All"))},
        {QStringLiteral("frmDiscRep"), report<DiscountBuilder>({})},
        {QStringLiteral("frmLaundryReport"), report<LaundryLinesBuilder>({})},
        {QStringLiteral("frmPrintReport"), report<DailyPrintBuilder>({})},
        {QStringLiteral("frmInvRep"), report<InvoicePrintBuilder>(QStringLiteral("Min Copies 0"), 0.0)},
    };
}

std::vector<std::pair<QString, ReportRun>> incomeReportBuilders()
{
    using Report = IncomeReportBuilder::Report;
    return {
        {QStringLiteral("frmDailyReport"), incomeReport(Report::DailyReport, true)},
        {QStringLiteral("frmDailyIncome"), incomeReport(Report::DateSummary)},
        {QStringLiteral("frmRoomIncome"), incomeReport(Report::RoomSummary)},
        {QStringLiteral("frmDayIncome"), incomeReport(Report::WeekdaySummary)},
        {QStringLiteral("frmDayChart"), incomeReport(Report::WeekdayChart)},
    };
}

std::vector<std::pair<QString, ReportRun>> reportBuilders()
{
    // Income, then daily, then register reports. This order is the order of the measures, the
    // dumps and periods.csv.
    std::vector<std::pair<QString, ReportRun>> all = incomeReportBuilders();
    for (auto &b : dailyReportBuilders())
        all.push_back(std::move(b));
    for (auto &b : registerReportBuilders())
        all.push_back(std::move(b));
    return all;
}

// A report's rows as CSV: a header of its column names, values as stored.
bool writeDump(const QString &file, const ReportResult &r) { return writeCsv(file, r.columns, r.rows); }

// Runs the SQL directly when there are no parameters, otherwise prepares it and binds each
// parameter in order. Summing column 2 makes every row's value be read. sum == sum is false only
// when the sum is NaN. *rows is added to, not set, so two scans give one total.
bool scanRows(Connection &conn, const QString &sql, const QVariantList &params, qint64 *rows, QString *error)
{
    // Read to the end, forward only: the physical limit of one aggregate pass.
    QSqlQuery q(conn.database());
    // Forward-only lets the driver skip keeping earlier rows for scrolling back.
    q.setForwardOnly(true);
    bool sent = params.isEmpty() ? q.exec(sql) : q.prepare(sql);
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!sent || (!params.isEmpty() && !q.exec())) {
        *error = q.lastError().text();
        return false;
    }
    qint64 n = 0;
    double sum = 0;
    while (q.next()) {
        ++n;
        sum += q.value(2).toDouble();
    }
    *rows += n;
    return sum == sum;
}

// The check-out of a 30-day stay with 300 charges, as the check-out window
// does it: the stay and charges are written first, then the preview and the
// posting are timed; all of it inside a transaction rolled back afterwards,
// so the company stays as it was.
bool checkoutOnce(Connection &conn, double *ms, qint64 *rows, QString *error)
{
    // The hotel's options, with the restaurant capture not asked for and a
    // room left available.
    HotelOptions options = app().options;
    // Copied options for this check-out alone. The company's options in app() are left as they
    // are.
    options.capKorvoBeforeCheckOut = false;
    options.roomStatusAv = true;
    DbError e;
    Transaction outer(conn);
    if (!outer.isActive()) {
        *error = outer.error().description;
        return false;
    }
    const QVariant last = conn.scalar(QStringLiteral("select max(Cdate) from checkin"), {}, &e);
    // The stay ends on the latest check-in date, or on a fixed date when there are none. It starts
    // 30 days earlier: a latest Cdate of 2026-01-28 gives 2025-12-29.
    const QDate end = last.isNull() ? QDate(2026, 1, 31) : Connection::toDate(last);
    const QDate start = end.addDays(-30);
    // The lowest room code is used; the flag update below frees it inside the transaction.
    const QVariant room = conn.scalar(QStringLiteral("select min(Rocode) from roommast"), {}, &e);
    // The room is made free for the timed stay (rolled back with it).
    if (conn.exec(QStringLiteral("update roommast set flag = '' where Rocode = ?"), {room}, &e) < 0) {
        *error = e.description;
        return false;
    }
    StayValues v;
    v.cdate = start;
    v.ctime = QTime(10, 0);
    v.roomno = room.toLongLong();
    v.customer = 0;
    v.cname = QStringLiteral("BENCH GUEST");
    v.persons = 2;
    v.rate = 2400;
    v.lt = 240;
    v.eb = 0;
    StayStore store(conn);
    const StoreResult stay = store.addStay(v, false);
    if (!stay.ok) {
        *error = stay.message;
        return false;
    }
    ChargeStore charges(conn, end);
    // Ten charges per day over days 0 to 29. The account cycles 1 to 8 and the amount 10 to 500.
    // For example i = 57 gives day 5, account 2 and amount 80.
    for (int i = 0; i < 300; ++i) {
        ChargeStore::Charge c;
        c.vouchNo = QString::number(i + 1);
        c.date = start.addDays(i / 10);
        c.time = QTime(12, 0);
        c.stay = stay.cinCode;
        c.room = v.roomno;
        c.account = 1 + i % 8;
        c.amount = 10.0 * (1 + i % 50);
        const ChargeStore::Result saved = charges.add(c);
        if (!saved.saved()) {
            *error = saved.message;
            return false;
        }
    }
    // Setup is untimed. Only the bill number proposal, snapshot, preview, grid texts and posting
    // are in *ms.
    const double t0 = nowMs();
    qint64 proposal = 0;
    if (!BillPosting::ProposeBillNumber(conn, &proposal, error))
        return false;
    BillWindowInputs in;
    in.checkInDate = FormatDate(start);
    in.checkInTime = QStringLiteral("10:00");
    in.checkOutDate = FormatDate(end);
    in.checkOutTime = QStringLiteral("11:00");
    in.daysText = QStringLiteral("30");
    in.lastDayText = QStringLiteral("100");
    in.advanceText = QStringLiteral("0");
    BillSnapshot snapshot;
    if (!BillSnapshotLoader::Load(conn, stay.cinCode, in, options, &snapshot, error))
        return false;
    const BillPreview preview = BillEngine::RunPreview(snapshot);
    if (!preview.ok) {
        *error = preview.message;
        return false;
    }
    // The texts of each line are made and discarded, as the grid would make them.
    for (const BillLine &line : preview.rows())
        BillEngine::GridTexts(line);
    BillPostingRequest request;
    request.stayKey = stay.cinCode;
    request.window = in;
    request.billNoText = QString::number(proposal);
    request.proposedBillNo = proposal;
    request.customer = 0;
    request.previewed = preview.bill;
    const BillPostingResult posted = BillPosting(conn).post(request, options);
    *ms = nowMs() - t0;
    if (!posted.ok()) {
        *error = posted.message;
        return false;
    }
    *rows = preview.rows().size() + posted.lineCount;
    // The whole stay, its charges, the room flag and the posting are undone. This is reached only
    // after a successful posting.
    outer.rollback();
    return true;
}

}  // namespace

// Exit codes: 2 for bad arguments or no period, 1 for a failed open, measure or write, 0
// otherwise.
int benchRun(const QStringList &args)
{
    const BenchArgs a = parseBenchArgs(args, {QStringLiteral("repeat"), QStringLiteral("json"), QStringLiteral("dump"),
                                              QStringLiteral("program"), QStringLiteral("only"), QStringLiteral("from"),
                                              QStringLiteral("to")});
    bool ok = a.error.isEmpty();
    // --repeat defaults to 3 and must parse as a whole number of at least 1.
    const int repeat = a.value(QStringLiteral("repeat"), QStringLiteral("3")).toInt(&ok);
    if (!a.error.isEmpty() || !ok || repeat < 1) {
        std::fprintf(stderr, "velmar-bench run: %s (see --help)\n",
                     qPrintable(a.error.isEmpty() ? QStringLiteral("--repeat must be a whole number above 0") : a.error));
        return 2;
    }
    BenchTarget target(a.target, a.value(QStringLiteral("program")));
    QString error;
    Connection conn;
    if (!target.open(&conn, &error)) {
        std::fprintf(stderr, "velmar-bench run: %s\n", qPrintable(error));
        return 1;
    }
    // The reports' period: --from and --to, else the first and last day of
    // the charges.
    DbError e;
    const QDate firstCharge = Connection::toDate(conn.scalar(QStringLiteral("select min(Tdate) from trans"), {}, &e));
    const QDate lastCharge = Connection::toDate(conn.scalar(QStringLiteral("select max(Tdate) from trans"), {}, &e));
    QDate from, to;
    // Each bound given as text must parse as a date. An empty one falls back to the first or last
    // charge day.
    for (const auto &[name, day, fallback] : {std::tuple{QStringLiteral("from"), &from, firstCharge},
                                              std::tuple{QStringLiteral("to"), &to, lastCharge}}) {
        const QString given = a.value(name);
        *day = given.isEmpty() ? fallback : DateFromText(given);
        if (!given.isEmpty() && !day->isValid()) {
            std::fprintf(stderr, "velmar-bench run: --%s %s is not a date (dd/MM/yyyy)\n", qPrintable(name),
                         qPrintable(given));
            return 2;
        }
    }
    // Both fallbacks are invalid when trans has no rows, and the run stops here.
    if (!from.isValid() || !to.isValid() || from > to) {
        std::fprintf(stderr, "velmar-bench run: no period (%s)\n",
                     e.isError() ? qPrintable(e.description) : "no charges, or --from after --to");
        return 2;
    }

    // Each report's rows are dumped as soon as it is measured and then
    // freed; the largest is built again (untimed) for the grid preview. The
    // peak memory is thus one report's, as a clerk's single preview holds.
    const QString dump = a.value(QStringLiteral("dump"));
    if (!dump.isEmpty() && !QDir().mkpath(dump)) {
        std::fprintf(stderr, "velmar-bench run: cannot make %s\n", qPrintable(dump));
        return 1;
    }
    // results, resultNames and builders stay parallel. Each report's closures reach its slot by
    // index at call time, after every slot has been added.
    std::vector<ReportResult> results;
    std::vector<QString> resultNames;
    std::vector<ReportRun> builders;
    std::optional<size_t> largest;
    qint64 largestRows = -1;
    std::vector<Measure> measures;
    // Each repetition opens a fresh connection. Its rows are the number of tables it lists.
    measures.push_back({QStringLiteral("open company"), QStringLiteral("open"), [&](qint64 *rows, QString *err) {
                            Connection c;
                            if (!target.open(&c, err))
                                return false;
                            DbError de;
                            *rows = c.tables(&de).size();
                            // A table-listing error copies its description into *err and yields
                            // false.
                            return !de.isError() || (*err = de.description, false);
                        },
                        {}});
    // --only: the figures whose name holds the text (for profiling one).
    const QString only = a.value(QStringLiteral("only"));
    // Without --only, everything is measured. Otherwise the match is a case-insensitive substring,
    // so "cash" selects frmDailyCashReport, frmDailyCashReportWithModify and frmDailyCashSm. The
    // open company and grid preview figures are always measured.
    const auto measured = [&](const QString &name) {
        return only.isEmpty() || name.contains(only, Qt::CaseInsensitive);
    };
    for (const auto &[name, builder] : reportBuilders()) {
        if (!measured(name))
            continue;
        results.emplace_back();
        resultNames.push_back(name);
        builders.push_back(builder);
        const size_t index = results.size() - 1;
        measures.push_back({name, QStringLiteral("report"), [&, index, builder = builder](qint64 *rows, QString *err) {
                                // The last repetition's rows go first, so that
                                // two never sit in memory together.
                                results[index] = ReportResult();
                                ReportResult r;
                                if (!builder(conn, from, to, &r, err))
                                    return false;
                                *rows = r.rows.size();
                                results[index] = std::move(r);
                                return true;
                            },
                            [&, index](QString *err) {
                                ReportResult &r = results[index];
                                if (!dump.isEmpty() && !writeDump(QDir(dump).filePath(resultNames[index] + QStringLiteral(".csv")), r)) {
                                    *err = QStringLiteral("cannot write into ") + dump;
                                    return false;
                                }
                                if (r.rows.size() > largestRows) {
                                    largestRows = r.rows.size();
                                    largest = index;
                                }
                                r.rows.clear();
                                return true;
                            }});
    }
    // The grid preview filled with the largest result; while no report
    // builder exists, the charges of the period (read once, untimed) stand
    // for it.
    ReportResult charges;
    double chargesReadMs = 0;
    // The charges stand in only when the report list has no entries. They are read once, untimed,
    // with their time printed at the end.
    if (reportBuilders().empty()) {
        const double t0 = nowMs();
        DbError de;
        auto rs = conn.query(QStringLiteral("select Tcode, Tdate, RegNo, roomno, account, Amount from trans "
                                            "order by Tdate, Tcode"),
                             {}, &de);
        if (!rs) {
            std::fprintf(stderr, "velmar-bench run: charges: %s\n", qPrintable(de.description));
            return 1;
        }
        charges.rows = rs->rows();
        charges.columns = {QStringLiteral("Tcode"), QStringLiteral("Tdate"), QStringLiteral("RegNo"),
                           QStringLiteral("roomno"), QStringLiteral("account"), QStringLiteral("Amount")};
        chargesReadMs = nowMs() - t0;
    }
    // before rebuilds the largest report untimed, each repetition fills a fresh model from it, and
    // after frees its rows again.
    measures.push_back({QStringLiteral("grid preview"), QStringLiteral("preview"), [&](qint64 *rows, QString *) {
                            const ReportResult *shown = largest ? &results[*largest] : &charges;
                            GridPreviewModel model;
                            for (const QString &c : shown->columns)
                                model.addColumn({c, false, 75, true, QString()});
                            model.fill(shown->rows, int(shown->columns.size()), {int(shown->columns.size()) - 1});
                            // The first screen of cells, as the grid asks for them.
                            for (int r = 0; r < std::min(40, model.rowCount()); ++r)
                                for (int c = 0; c < model.columnCount(); ++c)
                                    model.data(model.index(r, c));
                            *rows = shown->rows.size();
                            return true;
                        },
                        [&](QString *) {
                            if (largest)
                                results[*largest].rows.clear();
                            return true;
                        },
                        [&](QString *err) {
                            if (!largest)
                                return true;
                            ReportResult r;
                            if (!builders[*largest](conn, from, to, &r, err))
                                return false;
                            results[*largest] = std::move(r);
                            return true;
                        }});

    // Baseline first: every ratio is against it.
    double baseline = std::numeric_limits<double>::max();
    qint64 baselineRows = 0;
    // Each pass starts its row count at 0. The count kept is the last pass's, and the time kept is
    // the minimum.
    for (int k = 0; k < repeat; ++k) {
        qint64 rows = 0;
        const double t0 = nowMs();
        // A period that holds every charge is scanned whole: a range
        // condition would read the table through its date index.
        const bool whole = from <= firstCharge && to >= lastCharge;
        const auto within = [whole](const char *column) {
            return whole ? QString() : QStringLiteral("where %1 between ? and ? ").arg(QLatin1String(column));
        };
        // The same two bound dates serve both scans.
        const QVariantList period =
            whole ? QVariantList() : QVariantList{conn.bindDate(from), conn.bindDate(to)};
        if (!scanRows(conn,
                      QStringLiteral("select RegNo, Tdate, sum(Amount) from trans %1group by RegNo, Tdate")
                          .arg(within("Tdate")),
                      period, &rows, &error)
            || !scanRows(conn,
                         QStringLiteral("select regno, cdate, sum(amount) from checkout %1group by regno, cdate")
                             .arg(within("cdate")),
                         period, &rows, &error)) {
            std::fprintf(stderr, "velmar-bench run: baseline: %s\n", qPrintable(error));
            return 1;
        }
        baseline = std::min(baseline, nowMs() - t0);
        baselineRows = rows;
    }

    struct Row {
        QString name, kind;
        qint64 rows;
        double ms;
    };
    std::vector<Row> table;
    table.push_back({QStringLiteral("baseline scan"), QStringLiteral("baseline"), baselineRows, baseline});
    // For each measure: before once, then repeat timed calls, then after once. The rows kept come
    // from the last repetition.
    for (const Measure &m : measures) {
        if (m.before && !m.before(&error)) {
            std::fprintf(stderr, "velmar-bench run: %s: %s\n", qPrintable(m.name), qPrintable(error));
            return 1;
        }
        double best = std::numeric_limits<double>::max();
        qint64 rows = 0;
        for (int k = 0; k < repeat; ++k) {
            rows = 0;
            const double t0 = nowMs();
            if (!m.once(&rows, &error)) {
                std::fprintf(stderr, "velmar-bench run: %s: %s\n", qPrintable(m.name), qPrintable(error));
                return 1;
            }
            best = std::min(best, nowMs() - t0);
        }
        if (m.after && !m.after(&error)) {
            std::fprintf(stderr, "velmar-bench run: %s: %s\n", qPrintable(m.name), qPrintable(error));
            return 1;
        }
        table.push_back({m.name, m.kind, rows, best});
    }
    // Named "check-out" for --only. Each repetition runs its own rolled-back check-out and only
    // the best time is kept.
    if (measured(QStringLiteral("check-out"))) {
        double best = std::numeric_limits<double>::max();
        qint64 rows = 0;
        for (int k = 0; k < repeat; ++k) {
            double ms = 0;
            if (!checkoutOnce(conn, &ms, &rows, &error)) {
                std::fprintf(stderr, "velmar-bench run: check-out: %s\n", qPrintable(error));
                return 1;
            }
            best = std::min(best, ms);
        }
        table.push_back({QStringLiteral("check-out 30 days, 300 charges"), QStringLiteral("checkout"), rows, best});
    }
    // benchLogin is defined in bench/Login.cpp and does its own repeats, so a single call gives
    // the best time.
    extern bool benchLogin(BenchTarget &, int repeat, double *ms, QString *error);
    if (measured(QStringLiteral("login"))) {
        double ms = 0;
        if (!benchLogin(target, repeat, &ms, &error)) {
            std::fprintf(stderr, "velmar-bench run: login: %s\n", qPrintable(error));
            return 1;
        }
        table.push_back({QStringLiteral("login to main window"), QStringLiteral("login"), 1, ms});
    }
    const double rss = peakRssMb();

    std::printf("%-36s %10s %12s %8s\n", "name", "rows", "ms", "ratio");
    QJsonArray json;
    for (const Row &r : table) {
        // For example, a baseline of 20 ms and a figure of 50 ms give 2.50. A zero baseline gives
        // 0 for every ratio.
        const double ratio = baseline > 0 ? r.ms / baseline : 0;
        std::printf("%-36s %10lld %12.1f %8.2f\n", qPrintable(r.name), r.rows, r.ms, ratio);
        // The baseline row is printed but kept out of the results array; its time goes into
        // baseline_ms.
        if (r.kind != QLatin1String("baseline"))
            json.append(QJsonObject{{QStringLiteral("name"), r.name}, {QStringLiteral("kind"), r.kind},
                                    {QStringLiteral("rows"), double(r.rows)}, {QStringLiteral("ms"), r.ms},
                                    {QStringLiteral("ratio"), ratio}});
    }
    std::printf("period %s to %s; peak resident memory %.1f MB\n", qPrintable(from.toString(Qt::ISODate)),
                qPrintable(to.toString(Qt::ISODate)), rss);
#ifndef NDEBUG
    // Figures of an unoptimised build overstate the in-memory work against
    // the scan (which runs in the optimised database library).
    std::printf("built without optimisation: measure with a release build "
                "(VELMAR_BUILD_TYPE=Release ./scripts/build.sh)\n");
#endif
    if (reportBuilders().empty())
        std::printf("no report builders yet; the grid preview shows the period's charges (read into a result set "
                    "in %.1f ms, not counted)\n",
                    chargesReadMs);

    const QString jsonFile = a.value(QStringLiteral("json"));
    if (!jsonFile.isEmpty()) {
        const QByteArray document = QJsonDocument(QJsonObject{{QStringLiteral("baseline_ms"), baseline},
                                                              {QStringLiteral("peak_rss_mb"), rss},
                                                              {QStringLiteral("results"), json}})
                                        .toJson();
        if (!writeWhole(jsonFile, [&document](QIODevice &f) { f.write(document); })) {
            std::fprintf(stderr, "velmar-bench run: cannot write %s\n", qPrintable(jsonFile));
            return 1;
        }
    }
    if (!dump.isEmpty()) {
        // One line per measured report with the period it actually ran and its options text, which
        // CsvField makes fit for CSV.
        const bool written = writeWhole(QDir(dump).filePath(QStringLiteral("periods.csv")), [&](QIODevice &periods) {
            QTextStream p(&periods);
            p << "window,from,to,options\n";
            for (size_t i = 0; i < results.size(); ++i) {
                const ReportResult &r = results[i];
                p << resultNames[i] << ',' << r.from.toString(Qt::ISODate) << ',' << r.to.toString(Qt::ISODate)
                  << ',' << CsvField(r.options) << '\n';
            }
        });
        if (!written) {
            std::fprintf(stderr, "velmar-bench run: cannot write into %s\n", qPrintable(dump));
            return 1;
        }
    }
    return 0;
}
