/*
 * Computes room income per stay and day over a date range, with the day's extra charges and, for
 * two variants, service tax and cesses, and folds those rows into date, room and weekday
 * summaries. prepare must succeed first: it loads the tax terms from account-head rows and fixes
 * the check-out boundary, and run refuses to work without it. run reads open stays, the period's
 * tariff lines, departures, the missing stays and the charges in separate queries. It then walks
 * the days in order, handing in-house, departure and billed-day rows to a sink. The column and
 * value functions and the summary classes turn those rows into report field lists.
 */
#include "reports/income/DayIncomeBuilder.h"

#include "convert/Convert.h"
#include "db/RecordSet.h"
#include "money/Money.h"
#include "shell/ErrorBox.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

// The amount compared with the minimum depends on the terms. With tax on the published rate it is
// the published tariff; with extra beds taxed it is the tariff source plus the extra bed;
// otherwise it is the tariff source alone. Below the minimum nothing is taxed.
IncomeTax IncomeTaxOf(const IncomeTaxTerms &t, double tariff, double ebed, double tariffSource,
                      double published)
{
    IncomeTax tax;
    const double compared = t.taxOnPublish ? published
                            : t.taxOnExtraBed ? tariffSource + ebed
                                              : tariffSource;
    if (compared >= t.minAmount) {
        // Example: taxable percent 50, tax percent 10, tariff 2000 and no extra bed give a taxable
        // tariff of 1000 and a service tax of 100; cesses of 2% and 1% then give 2 and 1.
        tax.taxtariff = t.taxOnExtraBed ? ((tariff + ebed) * t.taxablePercent) / 100
                                        : (tariff * t.taxablePercent) / 100;
    }
    // A zero taxable tariff, from a missed minimum or a zero taxable percent, leaves the service
    // tax and both cesses at zero.
    if (tax.taxtariff == 0)
        return tax;
    tax.stax = (tax.taxtariff * t.taxPercent) / 100;
    auto cess = [&](double percent) {
        const double x = (tax.stax * percent) / 100;
        // Each cess is a percent of the service tax, passed through RoundCess only when the terms
        // ask for rounding.
        return t.roundCess ? RoundCess(x) : x;
    };
    tax.edcess = cess(t.eduCessPercent);
    tax.hedcess = cess(t.higherCessPercent);
    return tax;
}

namespace {

// Reads a column as a number: Null as 0, numeric values directly, and anything else by parsing its
// text with Val.
double num(const QVariant &v)
{
    if (v.isNull())
        return 0;
    if (IsNumberValue(v))
        return v.toDouble();
    return Val(v.toString());
}

DbError typeMismatch()
{
    return DbError::other(ErrorNo::WrongType, QStringLiteral("Type mismatch"));
}

// One stay as read from viewcheckin joined with its room name; open when its status is Null or
// empty.
struct Stay {
    qint64 cincode = 0;
    QString regno, roname;
    QDate cdate;
    QTime ctime;
    bool open = false;
    double tariff = 0, orgtariff = 0, ltax = 0, eb = 0, disc = 0;
};

// A bill's check-out date and time, or a room line with its bill's.
struct BillLine {
    // The stay key this line belongs to, looked up in byKey against Stay::cincode.
    qint64 regno = 0;
    QDate cdate, coutdate;
    QTime couttime;
    double amount = 0, lt = 0;
};

// The day's charges of a stay: accounts 1 to 5, and [6] every account above 5.
struct Charges {
    // Indexed by account number. Slot 0 stays zero because the charges query keeps only accounts
    // above 0.
    double account[7] = {0, 0, 0, 0, 0, 0, 0};
};

// Packs a stay key and a day into one hash key by shifting the key left 24 bits and XORing in the
// Julian day number. For example, stay 5 on Julian day 2460000 gives 83886080 XOR 2460000 =
// 86346080, with the day in the low 24 bits.
quint64 dayKey(qint64 stay, const QDate &day)
{
    return (quint64(stay) << 24) ^ quint64(day.toJulianDay());
}

} // namespace

// Nothing is read here; prepare loads the terms before run can be used.
DayIncomeBuilder::DayIncomeBuilder(const Connection &connection, const HotelOptions &options, Variant variant)
    : m_conn(connection), m_options(options), m_variant(variant)
{
}

// Records the error and drops any rows, so a failed call never leaves partial results; it returns
// false so callers can write return fail(e).
bool DayIncomeBuilder::fail(const DbError &e)
{
    m_error = e;
    m_rows.clear();
    return false;
}

bool DayIncomeBuilder::prepare()
{
    // Everything prepared is reset first, so a failed prepare leaves m_prepared false and run
    // refusing.
    m_prepared = false;
    m_error = DbError();
    m_warnings.clear();
    m_terms = IncomeTaxTerms();
    m_boundary.reset();

    // Only the Standard and DailyReport variants load tax terms; the other variants keep the reset
    // IncomeTaxTerms.
    if (m_variant == Variant::Standard || m_variant == Variant::DailyReport) {
        m_terms.taxOnPublish = m_options.taxOnPublish;
        m_terms.taxOnExtraBed = m_options.staxOnExtBed;
        m_terms.roundCess = m_options.roundSTax;
        // Row i says which of minamt, rebper and taxper to keep from account head -(i+1). All
        // three come from -1; only taxper comes from -2 and -3, as eduCessPercent and
        // higherCessPercent.
        double *targets[3][3] = {
            {&m_terms.minAmount, &m_terms.taxablePercent, &m_terms.taxPercent},
            {nullptr, nullptr, &m_terms.eduCessPercent},
            {nullptr, nullptr, &m_terms.higherCessPercent},
        };
        for (int i = 0; i < 3; ++i) {
            DbError e;
            auto rs = m_conn.query(
                QStringLiteral("SELECT minamt, rebper, taxper FROM achead WHERE Accode = ?"),
                {-(i + 1)}, &e);
            if (!rs)
                return fail(e);
            // A missing head row fails the Standard variant. The daily report records it as a
            // warning and keeps that head's terms at their reset values.
            if (rs->recordCount() == 0) {
                const DbError missing = DbError::other(
                    DbError::NoCurrentRow,
                    QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                   "Requested operation requires a current record."));
                if (m_variant != Variant::DailyReport)
                    return fail(missing);
                m_warnings.append(missing);
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                if (targets[i][c])
                    *targets[i][c] = DecimalValue(num(rs->value(c)));
            }
        }
    }

    const CheckOutHourSetting &cot = m_options.checkOutTime;
    // When the check-out hour is not taken from each stay's check-in, a fixed clock time must be
    // set; an invalid one fails prepare with Type mismatch.
    if (!cot.fromCheckIn()) {
        if (!cot.time.isValid())
            return fail(typeMismatch());
        m_boundary = cot.time;
    }
    m_prepared = true;
    return true;
}

bool DayIncomeBuilder::run(const QDate &first, const QDate &last)
{
    QList<DayIncomeRow> rows;
    // The sink only collects. m_rows takes the rows on success and is emptied on failure, so a
    // failed run never shows a partial list.
    const bool ok = run(first, last, [&rows](const DayIncomeRow &r) { rows.append(r); });
    m_rows = ok ? std::move(rows) : QList<DayIncomeRow>();
    return ok;
}

bool DayIncomeBuilder::run(const QDate &first, const QDate &last, const Sink &sink)
{
    m_rows.clear();
    m_error = DbError();
    // A run on an unprepared builder fails; an invalid date fails with Type mismatch.
    if (!m_prepared)
        return fail(DbError::other(DbError::NotAllowed, QStringLiteral("The tax terms are not prepared.")));
    if (!first.isValid() || !last.isValid())
        return fail(typeMismatch());
    // A reversed range, first after last, succeeds with no rows.
    if (first > last)
        return true;

    const QVariant f = m_conn.bindDate(first), l = m_conn.bindDate(last);
    const QString isTariff = RoomLineCondition(QStringLiteral("c"));
    DbError e;

    // 1. The open stays arrived by the last day, with their room; the stays
    // of the period's bill lines and departures are read by their keys
    // after those (4), so a period reads its own rows however long the
    // history.
    const QString stayColumns = QStringLiteral(
        "SELECT v.cincode, v.regno, v.cdate, v.ctime, v.status, v.tariff, v.orgtariff, v.ltax, "
        "v.eb, v.disc, r.Roname FROM viewcheckin v INNER JOIN roommast r ON v.RoomNo = r.Rocode ");
    // Stays by key. When one key has several view rows, the first one read in the query's cincode,
    // regno order is kept.
    QHash<qint64, Stay> byKey;
    // Every open stay with a valid arrival date, in the order readStays met it; each of these gets
    // an in-house row on every day from its arrival on.
    QList<qint64> openStays;
    const auto readStays = [&](RecordSet &stays) {
        for (bool ok = stays.moveFirst(); ok && !stays.eof(); ok = stays.moveNext()) {
            Stay s;
            s.cincode = stays.value(0).toLongLong();
            s.regno = stays.value(1).toString();
            s.cdate = Connection::toDate(stays.value(2));
            s.ctime = Connection::toTime(stays.value(3));
            const QVariant status = stays.value(4);
            s.open = status.isNull() || status.toString().isEmpty();
            s.tariff = num(stays.value(5));
            s.orgtariff = num(stays.value(6));
            s.ltax = num(stays.value(7));
            s.eb = num(stays.value(8));
            s.disc = num(stays.value(9));
            s.roname = stays.value(10).toString();
            if (byKey.contains(s.cincode))
                continue;
            byKey.insert(s.cincode, s);
            if (s.open && s.cdate.isValid())
                openStays.append(s.cincode);
        }
    };
    // The lower end is unbounded because a stay that arrived before the period is still in house
    // during it.
    auto stays = m_conn.query(
        stayColumns + QStringLiteral("WHERE (v.status IS NULL OR v.status = '') AND v.cdate <= ? "
                                     "ORDER BY v.cincode, v.regno"),
        {l}, &e);
    if (!stays)
        return fail(e);
    readStays(*stays);

    // 2. The period's tariff lines with their bill's check-out date and time.
    auto lines = m_conn.query(
        QStringLiteral("SELECT c.regno, c.cdate, c.amount, c.lt, c.coutdate, c.couttime FROM checkout c "
                       "WHERE %1 AND c.cdate BETWEEN ? AND ? ORDER BY c.regno, c.coutcode")
            .arg(isTariff),
        {f, l}, &e);
    if (!lines)
        return fail(e);
    // Room tariff lines, selected by RoomLineCondition, filed under their own day; lines without a
    // valid date are dropped.
    QHash<qint64, QList<BillLine>> linesByDay;
    for (bool ok = lines->moveFirst(); ok && !lines->eof(); ok = lines->moveNext()) {
        BillLine b;
        b.regno = lines->value(0).toLongLong();
        b.cdate = Connection::toDate(lines->value(1));
        b.amount = num(lines->value(2));
        b.lt = num(lines->value(3));
        b.coutdate = Connection::toDate(lines->value(4));
        b.couttime = Connection::toTime(lines->value(5));
        if (b.cdate.isValid())
            linesByDay[b.cdate.toJulianDay()].append(b);
    }

    // 3. The period's departures: one per stay (its bill's lines share them).
    auto departures = m_conn.query(
        QStringLiteral("SELECT c.regno, c.coutdate, c.couttime FROM checkout c WHERE c.coutdate BETWEEN ? "
                       "AND ? GROUP BY c.regno, c.coutdate, c.couttime ORDER BY c.regno"),
        {f, l}, &e);
    if (!departures)
        return fail(e);
    QHash<qint64, QList<BillLine>> departuresByDay;
    QSet<qint64> departed;
    for (bool ok = departures->moveFirst(); ok && !departures->eof(); ok = departures->moveNext()) {
        BillLine b;
        b.regno = departures->value(0).toLongLong();
        b.coutdate = Connection::toDate(departures->value(1));
        b.couttime = Connection::toTime(departures->value(2));
        // A stay with several departure rows keeps only the first one read; rows without a valid
        // check-out date are dropped.
        if (!b.coutdate.isValid() || departed.contains(b.regno))
            continue;
        departed.insert(b.regno);
        departuresByDay[b.coutdate.toJulianDay()].append(b);
    }

    // 4. The stays of those bill lines and departures not read yet, by
    // their keys (a few hundred at a time), in key order.
    QSet<qint64> wanted = departed;
    for (const QList<BillLine> &day : std::as_const(linesByDay))
        for (const BillLine &b : day)
            wanted.insert(b.regno);
    // Only keys not yet in byKey are fetched, sorted so the extra stays are read in key order.
    QList<qint64> keys;
    for (qint64 key : std::as_const(wanted))
        if (!byKey.contains(key))
            keys.append(key);
    std::sort(keys.begin(), keys.end());
    // Keys go 500 per statement as '?' placeholders; 1200 keys make three statements of 500, 500
    // and 200.
    constexpr qsizetype chunk = 500;
    for (qsizetype i = 0; i < keys.size(); i += chunk) {
        const QList<qint64> part = keys.mid(i, chunk);
        QVariantList params;
        for (qint64 key : part)
            params << key;
        QStringList marks(part.size(), QStringLiteral("?"));
        auto more = m_conn.query(stayColumns
                                     + QStringLiteral("WHERE v.cincode IN (%1) ORDER BY v.cincode, v.regno")
                                           .arg(marks.join(QLatin1Char(','))),
                                 params, &e);
        if (!more)
            return fail(e);
        readStays(*more);
    }

    // 5. The period's charges per stay, day and account (account 0 and the
    // tax heads feed nothing).
    auto charges = m_conn.query(
        QStringLiteral("SELECT RegNo, Tdate, account, SUM(Amount) FROM trans WHERE Tdate BETWEEN ? AND ? "
                       "AND account > 0 GROUP BY RegNo, Tdate, account"),
        {f, l}, &e);
    if (!charges)
        return fail(e);
    QHash<quint64, Charges> chargesOf;
    for (bool ok = charges->moveFirst(); ok && !charges->eof(); ok = charges->moveNext()) {
        const qint64 stay = charges->value(0).toLongLong();
        const QDate day = Connection::toDate(charges->value(1));
        const qint64 account = charges->value(2).toLongLong();
        if (!day.isValid())
            continue;
        Charges &c = chargesOf[dayKey(stay, day)];
        // Accounts 1 to 5 each keep their own slot, and every higher account adds into slot 6.
        c.account[std::min<qint64>(account, 6)] += num(charges->value(3));
    }

    const bool taxed = m_variant == Variant::Standard || m_variant == Variant::DailyReport;
    const bool chart = m_variant == Variant::Chart;
    // Builds one day's row for a stay. The tariff and luxury tax come from the caller according to
    // the pass, and the day's charges are looked up by dayKey, all zero when the stay had none
    // that day.
    auto makeRow = [&](const Stay &s, const QDate &day, DayIncomeRow::Pass pass, double tariff, double lt,
                       double tariffSource) {
        const Charges c = chargesOf.value(dayKey(s.cincode, day));
        DayIncomeRow r;
        r.cincode = s.cincode;
        r.cdate = day;
        r.regno = s.regno;
        r.roname = s.roname;
        r.pass = pass;
        r.tariff = tariff;
        r.lt = lt;
        // A departure row has no extra bed. Otherwise the extra bed is the stay's own plus account
        // 5's charges, except in the Chart variant, which moves account 5 into other.
        if (pass != DayIncomeRow::Departure)
            r.eb = chart ? s.eb : s.eb + c.account[5];
        r.tele = c.account[1];
        r.rest = c.account[2];
        r.laundry = c.account[3];
        r.sundry = c.account[4];
        r.other = chart ? c.account[5] + c.account[6] : c.account[6];
        // Untaxed variants leave disc and the four tax fields at their defaults.
        if (taxed) {
            r.disc = s.disc;
            const IncomeTax tax = IncomeTaxOf(m_terms, r.tariff, r.eb, tariffSource, s.orgtariff);
            r.taxtariff = tax.taxtariff;
            r.stax = tax.stax;
            r.edcess = tax.edcess;
            r.hedcess = tax.hedcess;
        }
        // The total adds every amount except disc and taxtariff. For example, tariff 2000, luxury
        // tax 200, service tax 100 and cesses 2 and 1 with no charges give 2303.
        r.totamt = r.tariff + r.lt + r.eb + r.tele + r.rest + r.laundry + r.sundry + r.other + r.stax + r.edcess
                   + r.hedcess;
        return r;
    };
    // Orders bill lines by their stay's key, then by regno. Every line passed here was first
    // checked to have its stay in byKey.
    auto byStay = [&](const BillLine &a, const BillLine &b) {
        const Stay &sa = byKey[a.regno], &sb = byKey[b.regno];
        if (sa.cincode != sb.cincode)
            return sa.cincode < sb.cincode;
        return sa.regno < sb.regno;
    };
    // The day boundary of a stay; none (a Null time) fails every test.
    auto boundaryOf = [&](const Stay &s) { return m_boundary ? *m_boundary : s.ctime; };

    // Each day gives its in-house rows first, then its departures, then its billed days, and the
    // sink receives them in that order.
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        for (qint64 key : openStays) {
            const Stay &s = byKey[key];
            if (s.cdate <= day)
                sink(makeRow(s, day, DayIncomeRow::InHouse, s.tariff, s.ltax, s.tariff));
        }

        QList<BillLine> gone;
        for (const BillLine &b : departuresByDay.value(day.toJulianDay())) {
            if (!byKey.contains(b.regno))
                continue;
            const Stay &s = byKey[b.regno];
            const QTime bound = boundaryOf(s);
            // A departure counts only when the stay checked out at or before its boundary, on a
            // day no earlier than arrival. With a 12:00 boundary, leaving at 11:30 counts and
            // leaving at 12:30 does not.
            if (s.cdate.isValid() && day >= s.cdate && b.couttime.isValid() && bound.isValid()
                && b.couttime <= bound)
                gone.append(b);
        }
        std::stable_sort(gone.begin(), gone.end(), byStay);
        for (const BillLine &b : gone) {
            const Stay &s = byKey[b.regno];
            // A departure row has no tariff or tax of its own; the stay's tariff is still passed
            // as the amount compared with the tax minimum.
            sink(makeRow(s, day, DayIncomeRow::Departure, 0, 0, s.tariff));
        }

        // Billed days; a stay's tariff lines of one day with the same
        // amount (and, for the daily report, luxury tax) make one row.
        QList<BillLine> billed;
        for (const BillLine &b : linesByDay.value(day.toJulianDay())) {
            if (!byKey.contains(b.regno) || !b.coutdate.isValid())
                continue;
            const Stay &s = byKey[b.regno];
            const QTime bound = boundaryOf(s);
            // A bill checked out after the boundary also bills its check-out day. With a 12:00
            // boundary, leaving at 14:00 on the 10th bills up to and including the 10th, and
            // leaving at 11:00 bills only the days before it.
            const bool afterBoundary = b.couttime.isValid() && bound.isValid() && b.couttime > bound;
            const QDate lastDay = afterBoundary ? b.coutdate.addDays(1) : b.coutdate;
            if (!s.cdate.isValid() || day < s.cdate || !(day < lastDay))
                continue;
            // A line repeats one already kept that day when it has the same stay and amount, and
            // for the daily report the same luxury tax as well.
            const bool repeated = std::any_of(billed.begin(), billed.end(), [&](const BillLine &o) {
                return o.regno == b.regno && o.amount == b.amount
                       && (m_variant != Variant::DailyReport || o.lt == b.lt);
            });
            if (!repeated)
                billed.append(b);
        }
        std::stable_sort(billed.begin(), billed.end(), byStay);
        for (const BillLine &b : billed) {
            const Stay &s = byKey[b.regno];
            // The daily report takes the bill line's own luxury tax; the other variants take the
            // stay's.
            const double lt = m_variant == Variant::DailyReport ? b.lt : s.ltax;
            sink(makeRow(s, day, DayIncomeRow::BilledDay, b.amount, lt, b.amount));
        }
    }
    return true;
}

QString RoomLineCondition(const QString &alias)
{
    // Filters room tariff lines under the given table alias; 'c' gives (c.account = 0 AND c.tcode
    // = 0).
    return QStringLiteral("(%1.account = 0 AND %1.tcode = 0)").arg(alias);
}

QStringList DayIncomeColumns()
{
    // Same order as DayIncomeValues builds its values; the two must change together.
    return {QStringLiteral("cincode"), QStringLiteral("cdate"),   QStringLiteral("regno"),
            QStringLiteral("roname"),  QStringLiteral("tariff"),  QStringLiteral("lt"),
            QStringLiteral("eb"),      QStringLiteral("tele"),    QStringLiteral("rest"),
            QStringLiteral("laundry"), QStringLiteral("sundry"),  QStringLiteral("other"),
            QStringLiteral("disc"),    QStringLiteral("taxtariff"), QStringLiteral("stax"),
            QStringLiteral("edcess"),  QStringLiteral("hedcess"), QStringLiteral("totamt")};
}

QVariantList DayIncomeValues(const DayIncomeRow &r)
{
    return {r.cincode, r.cdate,  r.regno, r.roname, r.tariff,    r.lt,   r.eb,     r.tele,    r.rest,
            r.laundry, r.sundry, r.other, r.disc,   r.taxtariff, r.stax, r.edcess, r.hedcess, r.totamt};
}

QStringList DailyReportColumns()
{
    // The daily report's names for the same eighteen values, plus totstax, the sum that
    // DailyReportRows appends.
    return {QStringLiteral("cincode"), QStringLiteral("cdate"),   QStringLiteral("regno"),
            QStringLiteral("roname"),  QStringLiteral("tariff"),  QStringLiteral("ltax"),
            QStringLiteral("ebed"),    QStringLiteral("telamt"),  QStringLiteral("restamt"),
            QStringLiteral("lauamt"),  QStringLiteral("sunamt"),  QStringLiteral("othamt"),
            QStringLiteral("disc"),    QStringLiteral("taxtariff"), QStringLiteral("stax"),
            QStringLiteral("edcess"),  QStringLiteral("hedcess"), QStringLiteral("totamt"),
            QStringLiteral("totstax")};
}

QList<QVariantList> DailyReportRows(QList<DayIncomeRow> rows)
{
    // A stable sort by stay key, regno and date, so rows of one stay and day keep the order run
    // emitted them in.
    std::stable_sort(rows.begin(), rows.end(), [](const DayIncomeRow &a, const DayIncomeRow &b) {
        if (a.cincode != b.cincode)
            return a.cincode < b.cincode;
        if (a.regno != b.regno)
            return a.regno < b.regno;
        return a.cdate < b.cdate;
    });
    QList<QVariantList> out;
    for (const DayIncomeRow &r : rows) {
        QVariantList v = DayIncomeValues(r);
        v.append(r.stax + r.edcess + r.hedcess);
        out.append(v);
    }
    return out;
}

void IncomeSums::add(const DayIncomeRow &r)
{
    // Twelve amounts in a fixed order that amountColumns and twelve() rely on; disc and taxtariff
    // are not summed.
    const double v[12] = {r.tariff, r.lt,    r.eb,   r.tele,   r.rest,    r.laundry,
                          r.sundry, r.other, r.stax, r.edcess, r.hedcess, r.totamt};
    for (int i = 0; i < 12; ++i)
        sum[i] += v[i];
}

namespace {

QVariantList twelve(const IncomeSums &s)
{
    QVariantList out;
    for (double x : s.sum)
        out.append(x);
    return out;
}

// One name per IncomeSums slot, in the order IncomeSums::add fills them.
const QStringList amountColumns = {
    QStringLiteral("ttariff"), QStringLiteral("tlt"),     QStringLiteral("teb"),
    QStringLiteral("ttele"),   QStringLiteral("trest"),   QStringLiteral("tlaundry"),
    QStringLiteral("tsundry"), QStringLiteral("tother"),  QStringLiteral("tstax"),
    QStringLiteral("tedcess"), QStringLiteral("thedcess"), QStringLiteral("ttotamt")};

} // namespace

QStringList DateSummaryColumns() { return QStringList{QStringLiteral("cdate")} + amountColumns; }

QList<QVariantList> DateSummary::rows() const
{
    QList<QVariantList> out;
    // One row per date, in m_groups' iteration order, with the date followed by the twelve sums.
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it)
        out.append(QVariantList{it.key()} + twelve(it.value()));
    return out;
}

QStringList RoomSummaryColumns() { return QStringList{QStringLiteral("roname")} + amountColumns; }

void RoomSummary::add(const DayIncomeRow &r)
{
    // Names compared as the database compares text: case ignored.
    auto it = m_groups.find(r.roname.toCaseFolded());
    // The first spelling seen names the group; 'Room A' followed by 'room a' gives one row
    // labelled 'Room A'.
    if (it == m_groups.end())
        it = m_groups.insert(r.roname.toCaseFolded(), {r.roname, IncomeSums()});
    it->second.add(r);
}

QList<QVariantList> RoomSummary::rows() const
{
    QList<QVariantList> out;
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it)
        out.append(QVariantList{it.value().first} + twelve(it.value().second));
    return out;
}

QStringList WeekdaySummaryColumns()
{
    return {QStringLiteral("dname"),   QStringLiteral("ttariff"),  QStringLiteral("tlt"),
            QStringLiteral("teb"),     QStringLiteral("ttele"),    QStringLiteral("trest"),
            QStringLiteral("tlaundry"), QStringLiteral("tsundry"), QStringLiteral("tother"),
            QStringLiteral("ttotamt")};
}

void WeekdaySummary::add(const DayIncomeRow &r)
{
    // dayOfWeek gives Monday 1 to Sunday 7, so % 7 + 1 turns Sunday 7 into 1 and Monday 1 into 2.
    m_groups[r.cdate.dayOfWeek() % 7 + 1].add(r);  // Sunday 1 .. Saturday 7
}

QList<QVariantList> WeekdaySummary::rows(const QMap<int, QString> &dayNames) const
{
    QList<QVariantList> out;
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it) {
        // Weekdays with no name in dayNames are left out of the rows.
        if (!dayNames.contains(it.key()))
            continue;
        const QVariantList s = twelve(it.value());
        // tariff .. other, then the total; no tax columns.
        out.append(QVariantList{dayNames.value(it.key())} + s.mid(0, 8) + QVariantList{s.at(11)});
    }
    return out;
}

bool ReadDayNames(const Connection &connection, QMap<int, QString> *names, DbError *error)
{
    Connection conn = connection;
    auto rs = conn.query(QStringLiteral("SELECT dday, dname FROM dname"), {}, error);
    if (!rs)
        return false;
    // names is cleared only after the query succeeds, so a failed read leaves it as it was and
    // error holds the cause.
    names->clear();
    for (bool ok = rs->moveFirst(); ok && !rs->eof(); ok = rs->moveNext())
        names->insert(rs->value(0).toInt(), rs->value(1).toString());
    return true;
}
