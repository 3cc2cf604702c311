#include "BenchCommands.h"
#include "BenchTarget.h"
#include "BillEngine.h"
#include "BillPosting.h"
#include "BillReportBuilder.h"
#include "BillSnapshot.h"
#include "Convert.h"
#include "DayIncomeBuilder.h"
#include "DebtorSumBuilder.h"
#include "CashReportBuilder.h"
#include "CashSummaryBuilder.h"
#include "FlashBuilder.h"
#include "FrontOfficeBuilders.h"
#include "GridPreviewModel.h"
#include "MiscBuilders.h"
#include "OutstandingBillsBuilder.h"
#include "RecordSet.h"
#include "StayStore.h"
#include "TaxGuestBuilder.h"
#include "TransReportBuilder.h"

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

namespace {

// One measured thing: what it does once (giving its rows), as the minimum
// of the repeats.
struct Measure {
    QString name;
    QString kind;  // "open", "report", "preview", "checkout", "login"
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
using ReportBuilder = std::function<bool(Connection &, const QDate &from, const QDate &to, ReportResult *,
                                         QString *error)>;
// One build of the day-by-day income rows, summed as the window sums them:
// `sink` makes the window's summary for a result (the rows go into it as
// they are built), `finish` gives the result its columns and rows.
template <class Summary>
ReportBuilder incomeReport(DayIncomeBuilder::Variant variant, bool lastDayOnly,
                           std::function<void(Summary &, Connection &, ReportResult *)> finish)
{
    return [variant, lastDayOnly, finish](Connection &conn, const QDate &from, const QDate &to, ReportResult *r,
                                          QString *error) {
        // The daily income report covers one day: the period's last, when
        // the hotel is as full as on any day of a generated year.
        const QDate first = lastDayOnly ? to : from;
        DayIncomeBuilder b(conn, variant);
        Summary summary;
        if (!b.prepare() || !b.run(first, to, [&summary](const DayIncomeRow &row) { summary.add(row); })) {
            *error = b.error().description;
            return false;
        }
        finish(summary, conn, r);
        r->from = first;
        r->to = to;
        return true;
    };
}

// The daily income report's rows, kept as they come (one day).
struct DayRows {
    QList<DayIncomeRow> rows;
    void add(const DayIncomeRow &row) { rows.append(row); }
};

void weekdayRows(WeekdaySummary &summary, Connection &conn, ReportResult *r)
{
    QMap<int, QString> names;
    DbError e;
    ReadDayNames(conn, &names, &e);
    r->columns = WeekdaySummaryColumns();
    r->rows = summary.rows(names);
}

// A builder that runs over the period and keeps its rows: `call` runs it
// (false on failure); `result` gives its columns and rows.
template <class Builder>
ReportBuilder periodReport(std::function<bool(Builder &, const QDate &, const QDate &)> call,
                           std::function<void(const Builder &, ReportResult *)> result, QString options = {})
{
    return [call, result, options](Connection &conn, const QDate &from, const QDate &to, ReportResult *r,
                                   QString *error) {
        Builder b(conn);
        if (!call(b, from, to)) {
            *error = b.error().description;
            return false;
        }
        result(b, r);
        r->from = from;
        r->to = to;
        r->options = options;
        return true;
    };
}

// Columns and rows of a builder that leaves a result set.
template <class Builder> void fromRecordSet(const Builder &b, ReportResult *r)
{
    if (const RecordSet *rs = b.rows()) {
        r->columns = rs->fieldNames();
        r->rows = rs->rows();
    }
}

template <class Builder> void fromColumnsAndRows(const Builder &b, ReportResult *r)
{
    r->columns = b.columns();
    r->rows = b.rows();
}

std::vector<std::pair<QString, ReportBuilder>> incomeReportBuilders();

// One of the cash reports over the whole days of the period (all parties).
ReportBuilder cashReport(bool (CashReportBuilder::*build)(const CashReportBuilder::Options &), QString options)
{
    return periodReport<CashReportBuilder>(
        [build](CashReportBuilder &b, const QDate &f, const QDate &t) {
            CashReportBuilder::Options o;
            o.first = f;
            o.last = t;
            o.checkOutTime = QStringLiteral("12:00");
            return (b.*build)(o);
        },
        fromColumnsAndRows<CashReportBuilder>, options);
}

std::vector<std::pair<QString, ReportBuilder>> dailyReportBuilders()
{
    return {
        {QStringLiteral("frmDailyFlash"),
         [](Connection &conn, const QDate &, const QDate &to, ReportResult *r, QString *error) {
             // The year's last day beside the day before and its month to date.
             FlashBuilder b(conn);
             FlashBuilder::Options o;
             o.reportDate = to;
             o.compareDate = to.addDays(-1);
             if (!b.build(o)) {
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
         [](Connection &conn, const QDate &, const QDate &to, ReportResult *r, QString *error) {
             RoomStatusBuilder b(conn);
             if (!b.run(to)) {
                 *error = b.error().description;
                 return false;
             }
             fromColumnsAndRows(b, r);
             r->from = r->to = to;
             return true;
         }},
        {QStringLiteral("frmDailyRcptReport"),
         periodReport<ReceiptReportBuilder>([](ReceiptReportBuilder &b, const QDate &f, const QDate &t) { return b.run(f, t); },
                                            fromColumnsAndRows<ReceiptReportBuilder>)},
        {QStringLiteral("frmDailyCashReport"), cashReport(&CashReportBuilder::buildCashReport, QString())},
        {QStringLiteral("frmDailyCashReportWithModify"), cashReport(&CashReportBuilder::buildModifiedBills, QString())},
        {QStringLiteral("frmDailyCheckReport"),
         cashReport(&CashReportBuilder::buildStatusReport, QStringLiteral("CheckOutTime 12:00"))},
        {QStringLiteral("frmDailyCashSm"),
         periodReport<CashSummaryBuilder>([](CashSummaryBuilder &b, const QDate &f, const QDate &t) { return b.run(f, t); },
                                          fromColumnsAndRows<CashSummaryBuilder>, QStringLiteral("no restaurant database"))},
        {QStringLiteral("frmDailyTransReport"),
         periodReport<TransReportBuilder>([](TransReportBuilder &b, const QDate &f, const QDate &t) { return b.run(f, t); },
                                          fromColumnsAndRows<TransReportBuilder>)},
        {QStringLiteral("frmDailyCheckin"),
         periodReport<CheckInReportBuilder>([](CheckInReportBuilder &b, const QDate &f, const QDate &t) { return b.run(f, t); },
                                            fromColumnsAndRows<CheckInReportBuilder>)},
        {QStringLiteral("frmDailyCheckOut"),
         periodReport<CheckOutReportBuilder>([](CheckOutReportBuilder &b, const QDate &f, const QDate &t) { return b.run(f, t); },
                                             fromColumnsAndRows<CheckOutReportBuilder>)},
    };
}

// The room-wise or debtor-wise bills of every room or party.
ReportBuilder billReport(BillReportBuilder::Chooser chooser)
{
    return [chooser](Connection &conn, const QDate &from, const QDate &to, ReportResult *r, QString *error) {
        BillReportBuilder b(conn, chooser);
        if (!b.run(from, to, 0)) {
            *error = b.error().description;
            return false;
        }
        fromColumnsAndRows(b, r);
        r->from = from;
        r->to = to;
        r->options = QStringLiteral("all");
        return true;
    };
}

// The tax or guest register (no guest filter).
ReportBuilder taxGuestReport(TaxGuestBuilder::Kind kind)
{
    return [kind](Connection &conn, const QDate &from, const QDate &to, ReportResult *r, QString *error) {
        TaxGuestBuilder b(conn, kind);
        if (!b.run(from, to)) {
            *error = b.error().description;
            return false;
        }
        fromColumnsAndRows(b, r);
        r->from = from;
        r->to = to;
        return true;
    };
}

std::vector<std::pair<QString, ReportBuilder>> registerReportBuilders()
{
    return {
        {QStringLiteral("frmTaxRegister"), taxGuestReport(TaxGuestBuilder::Kind::Tax)},
        {QStringLiteral("frmGuestRegister"), taxGuestReport(TaxGuestBuilder::Kind::Guest)},
        {QStringLiteral("frmRoomRep"), billReport(BillReportBuilder::Chooser::Room)},
        {QStringLiteral("frmDebtorRep"), billReport(BillReportBuilder::Chooser::Party)},
        {QStringLiteral("frmOutRep"),
         periodReport<OutstandingBillsBuilder>(
             [](OutstandingBillsBuilder &b, const QDate &f, const QDate &t) { return b.run(f, t, 0, false); },
             fromColumnsAndRows<OutstandingBillsBuilder>, QStringLiteral("all debtors, pending bills"))},
        {QStringLiteral("frmDebtorSum"),
         periodReport<DebtorSumBuilder>([](DebtorSumBuilder &b, const QDate &f, const QDate &t) { return b.run(f, t); },
                                        fromColumnsAndRows<DebtorSumBuilder>)},
        {QStringLiteral("frmABookRep"),
         periodReport<AdvanceBookingBuilder>(
             [](AdvanceBookingBuilder &b, const QDate &f, const QDate &t) {
                 return b.run(f, t, AdvanceBookingBuilder::All, std::nullopt);
             },
             fromRecordSet<AdvanceBookingBuilder>, QStringLiteral("All"))},
        {QStringLiteral("frmDiscRep"),
         periodReport<DiscountBuilder>([](DiscountBuilder &b, const QDate &f, const QDate &t) { return b.run(f, t, std::nullopt); },
                                       fromRecordSet<DiscountBuilder>)},
        {QStringLiteral("frmLaundryReport"),
         periodReport<LaundryLinesBuilder>(
             [](LaundryLinesBuilder &b, const QDate &f, const QDate &t) { return b.run(f, t, std::nullopt); },
             fromRecordSet<LaundryLinesBuilder>)},
        {QStringLiteral("frmPrintReport"),
         periodReport<DailyPrintBuilder>([](DailyPrintBuilder &b, const QDate &f, const QDate &t) { return b.run(f, t); },
                                         fromRecordSet<DailyPrintBuilder>)},
        {QStringLiteral("frmInvRep"),
         periodReport<InvoicePrintBuilder>([](InvoicePrintBuilder &b, const QDate &f, const QDate &t) { return b.run(f, t, 0); },
                                           fromRecordSet<InvoicePrintBuilder>, QStringLiteral("Min Copies 0"))},
    };
}

std::vector<std::pair<QString, ReportBuilder>> reportBuilders()
{
    std::vector<std::pair<QString, ReportBuilder>> all = incomeReportBuilders();
    for (auto &b : dailyReportBuilders())
        all.push_back(std::move(b));
    for (auto &b : registerReportBuilders())
        all.push_back(std::move(b));
    return all;
}

std::vector<std::pair<QString, ReportBuilder>> incomeReportBuilders()
{
    using V = DayIncomeBuilder::Variant;
    return {
        {QStringLiteral("frmDailyReport"), incomeReport<DayRows>(V::DailyReport, true,
                                                                 [](DayRows &days, Connection &, ReportResult *r) {
                                                                     r->columns = DailyReportColumns();
                                                                     r->rows = DailyReportRows(days.rows);
                                                                 })},
        {QStringLiteral("frmDailyIncome"), incomeReport<DateSummary>(V::Standard, false,
                                                                     [](DateSummary &sum, Connection &, ReportResult *r) {
                                                                         r->columns = DateSummaryColumns();
                                                                         r->rows = sum.rows();
                                                                     })},
        {QStringLiteral("frmRoomIncome"), incomeReport<RoomSummary>(V::Standard, false,
                                                                    [](RoomSummary &sum, Connection &, ReportResult *r) {
                                                                        r->columns = RoomSummaryColumns();
                                                                        r->rows = sum.rows();
                                                                    })},
        {QStringLiteral("frmDayIncome"), incomeReport<WeekdaySummary>(V::NoTax, false, weekdayRows)},
        {QStringLiteral("frmDayChart"), incomeReport<WeekdaySummary>(V::Chart, false, weekdayRows)},
    };
}

// A report's rows as CSV: a header of its column names, values as stored.
bool writeDump(const QString &file, const ReportResult &r) { return writeCsv(file, r.columns, r.rows); }

bool scanRows(Connection &conn, const QString &sql, qint64 *rows, QString *error)
{
    // Read to the end, forward only: the physical limit of one aggregate pass.
    QSqlQuery q(conn.database());
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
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
    const BillSettings settings = BillSnapshotLoader::ReadSettings();
    DbError e;
    Transaction outer(conn);
    if (!outer.isActive()) {
        *error = outer.error().description;
        return false;
    }
    const QVariant last = conn.scalar(QStringLiteral("select max(Cdate) from checkin"), {}, &e);
    const QDate end = last.isNull() ? QDate(2026, 1, 31) : Connection::toDate(last);
    const QDate start = end.addDays(-30);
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
    for (int i = 0; i < 300; ++i)
        if (conn.exec(QStringLiteral("insert into trans (VouchNo, Tdate, TTime, RegNo, roomno, account, Amount) "
                                     "values (?, ?, ?, ?, ?, ?, ?)"),
                      {QString::number(i + 1), start.addDays(i / 10), QTime(12, 0), stay.cinCode, v.roomno,
                       1 + i % 8, 10.0 * (1 + i % 50)},
                      &e)
            != 1) {
            *error = e.description;
            return false;
        }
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
    if (!BillSnapshotLoader::Load(conn, stay.cinCode, in, settings, &snapshot, error))
        return false;
    const BillPreview preview = BillEngine::RunPreview(snapshot);
    if (!preview.ok) {
        *error = preview.message;
        return false;
    }
    for (const BillLine &line : preview.rows())
        BillEngine::GridTexts(line);
    BillPostingRequest request;
    request.stayKey = stay.cinCode;
    request.window = in;
    request.billNoText = QString::number(proposal);
    request.proposedBillNo = proposal;
    request.customer = 0;
    request.previewed = preview.bill;
    const BillPostingResult posted = BillPosting(conn).post(request, settings, 0, 1);
    *ms = nowMs() - t0;
    if (!posted.ok()) {
        *error = posted.message;
        return false;
    }
    *rows = preview.rows().size() + posted.lineCount;
    outer.rollback();
    return true;
}

}  // namespace

int benchRun(const QStringList &args)
{
    const BenchArgs a = parseBenchArgs(args, {QStringLiteral("repeat"), QStringLiteral("json"), QStringLiteral("dump"),
                                              QStringLiteral("program"), QStringLiteral("only")});
    bool ok = a.error.isEmpty();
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
    DbError e;
    const QDate from = Connection::toDate(conn.scalar(QStringLiteral("select min(Tdate) from trans"), {}, &e));
    const QDate to = Connection::toDate(conn.scalar(QStringLiteral("select max(Tdate) from trans"), {}, &e));

    // Each report's rows are dumped as soon as it is measured and then
    // freed; the largest is built again (untimed) for the grid preview. The
    // peak memory is thus one report's, as a clerk's single preview holds.
    const QString dump = a.value(QStringLiteral("dump"));
    if (!dump.isEmpty() && !QDir().mkpath(dump)) {
        std::fprintf(stderr, "velmar-bench run: cannot make %s\n", qPrintable(dump));
        return 1;
    }
    std::vector<ReportResult> results;
    std::vector<QString> resultNames;
    std::vector<ReportBuilder> builders;
    std::optional<size_t> largest;
    qint64 largestRows = -1;
    std::vector<Measure> measures;
    measures.push_back({QStringLiteral("open company"), QStringLiteral("open"), [&](qint64 *rows, QString *err) {
                            Connection c;
                            if (!target.open(&c, err))
                                return false;
                            DbError de;
                            *rows = c.tables(&de).size();
                            return !de.isError() || (*err = de.description, false);
                        },
                        {}});
    // --only: the figures whose name holds the text (for profiling one).
    const QString only = a.value(QStringLiteral("only"));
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
    for (int k = 0; k < repeat; ++k) {
        qint64 rows = 0;
        const double t0 = nowMs();
        if (!scanRows(conn, QStringLiteral("select RegNo, Tdate, sum(Amount) from trans group by RegNo, Tdate"), &rows,
                      &error)
            || !scanRows(conn,
                         QStringLiteral("select regno, cdate, sum(amount) from checkout group by regno, cdate"), &rows,
                         &error)) {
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
        const double ratio = baseline > 0 ? r.ms / baseline : 0;
        std::printf("%-36s %10lld %12.1f %8.2f\n", qPrintable(r.name), r.rows, r.ms, ratio);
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
        QFile f(jsonFile);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "velmar-bench run: cannot write %s\n", qPrintable(jsonFile));
            return 1;
        }
        f.write(QJsonDocument(QJsonObject{{QStringLiteral("baseline_ms"), baseline},
                                          {QStringLiteral("peak_rss_mb"), rss},
                                          {QStringLiteral("results"), json}})
                    .toJson());
    }
    if (!dump.isEmpty()) {
        QFile periods(QDir(dump).filePath(QStringLiteral("periods.csv")));
        if (!periods.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            std::fprintf(stderr, "velmar-bench run: cannot write into %s\n", qPrintable(dump));
            return 1;
        }
        QTextStream p(&periods);
        p << "window,from,to,options\n";
        for (size_t i = 0; i < results.size(); ++i) {
            const ReportResult &r = results[i];
            p << resultNames[i] << ',' << r.from.toString(Qt::ISODate) << ',' << r.to.toString(Qt::ISODate) << ','
              << CsvField(r.options) << '\n';
        }
    }
    return 0;
}
