/*
 * Builds the daily cash summary by running grouped statements and folding their per-day sums into
 * one map keyed by date. The bills and receipts come from the company connection with the same
 * date parameters and optional time parameters. Each configured restaurant database is then opened
 * for one query by date only. The map's date order gives the ascending rows, and totamt is
 * computed from the three bill sums. A run resets all state first; it returns false at the first
 * failed query or open, with the rows left empty.
 */
#include "reports/daily/CashSummaryBuilder.h"

#include "db/RecordSet.h"

#include <QMap>
#include <array>

namespace {

// A day's sums: tariff, luxury tax, other, receipts, restaurants 1 to 4.
enum Sum { Tariff, LuxuryTax, Other, Receipts, Restaurant1, SumCount = Restaurant1 + 4 };
using DaySums = std::array<double, SumCount>;

} // namespace

CashSummaryBuilder::CashSummaryBuilder(const Connection &company, const QString &programDir)
    : m_conn(company), m_programDir(programDir)
{
}

void CashSummaryBuilder::setRestaurants(const QStringList &connectionStrings) { m_restaurants = connectionStrings; }

QStringList CashSummaryBuilder::columns()
{
    return {QStringLiteral("cdate"),    QStringLiteral("tottariff"), QStringLiteral("totlt"),
            QStringLiteral("totother"), QStringLiteral("totamt"),    QStringLiteral("totrcpt"),
            QStringLiteral("totrest"),  QStringLiteral("totparcel"), QStringLiteral("totbanq"),
            QStringLiteral("totroomser")};
}

std::unique_ptr<RecordSet> CashSummaryBuilder::takeRows() { return std::make_unique<RecordSet>(columns(), m_rows); }

bool CashSummaryBuilder::run(const ReportPeriod &period)
{
    // Resets the previous run's rows, error, notices and flag, so a reused builder reports only
    // this run.
    m_rows.clear();
    m_error = DbError();
    m_notices.clear();
    m_firstMissing = false;
    const QDate &first = period.first, &last = period.last;
    // Run-at-once replaces any window with the whole day; otherwise an empty window adds no time
    // condition.
    const std::optional<TimeWindow> window = period.runAtOnce ? TimeWindow::wholeDay() : period.window;
    QMap<QDate, DaySums> days;
    // Adds a grouped result (day, then one sum per listed slot) to the days;
    // an empty sum counts 0 but its day is still listed.
    auto addDays = [&days](RecordSet &rs, const QList<int> &targets) {
        // The loop stops on a failed move as well as at eof.
        for (bool ok = rs.moveFirst(); ok && !rs.eof(); ok = rs.moveNext()) {
            const QDate day = Connection::toDate(rs.value(0));
            // A row whose day does not convert to a valid date is skipped.
            if (!day.isValid())
                continue;
            auto it = days.find(day);
            // A day first seen in any query starts with all eight sums at 0.
            if (it == days.end())
                it = days.insert(day, DaySums{});
            for (int i = 0; i < targets.size(); ++i)
                (*it)[targets[i]] += rs.value(i + 1).toDouble();
        }
    };

    // Two dates, then two times when there is a window. The same list serves both company
    // statements because each adds its time clause, after the dates, exactly when there is a
    // window.
    QVariantList params{m_conn.bindDate(first), m_conn.bindDate(last)};
    if (window)
        params << m_conn.bindTime(window->from) << m_conn.bindTime(window->to);

    // Cash bills: lines of the stays charged to the cash party.
    const QString bills =
        QStringLiteral("SELECT co.coutdate, SUM(CASE WHEN co.account = 0 THEN co.amount ELSE 0 END), SUM(co.lt), "
                       "SUM(CASE WHEN co.account <> 0 THEN co.amount ELSE 0 END) "
                       "FROM checkout co, checkin ci, roommast r "
                       "WHERE ci.customer = 0 AND co.regno = ci.CInCode AND ci.roomno = r.Rocode "
                       "AND co.coutdate BETWEEN ? AND ? %1GROUP BY co.coutdate")
            .arg(window ? QStringLiteral("AND co.couttime BETWEEN ? AND ? ") : QString());
    auto billRows = m_conn.query(bills, params, &m_error);
    if (!billRows)
        return false;
    addDays(*billRows, {Tariff, LuxuryTax, Other});

    // Cash receipts: no payment mode, or the cash party.
    const QString receipts =
        QStringLiteral("SELECT RcptDt, SUM(Amount) FROM rcpt WHERE (customer IS NULL OR customer = 0) "
                       "AND RcptDt BETWEEN ? AND ? %1GROUP BY RcptDt")
            .arg(window ? QStringLiteral("AND RcptTm BETWEEN ? AND ? ") : QString());
    auto receiptRows = m_conn.query(receipts, params, &m_error);
    if (!receiptRows)
        return false;
    addDays(*receiptRows, {Receipts});

    // The restaurants' cash sales by bill date; each database opened for its
    // one query and only read.
    for (int i = 0; i < 4; ++i) {
        // value(i) gives an empty string past the end of the list, so with fewer than four strings
        // the later columns stay 0.
        const QString source = m_restaurants.value(i).trimmed();
        if (source.isEmpty()) {
            // Only a missing first restaurant gives a notice and sets the flag; a later one is
            // skipped silently.
            if (i == 0) {
                m_firstMissing = true;
                m_notices << QStringLiteral("Korvo Connection string not found...");
            }
            continue;
        }
        // A local connection, destroyed at the end of each iteration.
        Connection restaurant(source, m_programDir);
        if (!restaurant.open(&m_error))
            return false;
        // A bill row with an empty amount, amount1, stax or disc adds nothing.
        auto sales = restaurant.query(
            QStringLiteral("SELECT bdate, SUM(amount + amount1 + stax - disc) FROM bill "
                           "WHERE customer = 0 AND bdate BETWEEN ? AND ? GROUP BY bdate"),
            {restaurant.bindDate(first), restaurant.bindDate(last)}, &m_error);
        if (!sales)
            return false;
        // Restaurant sales go in by bill date, with no time window.
        addDays(*sales, {Restaurant1 + i});
    }

    for (auto it = days.cbegin(); it != days.cend(); ++it) {
        const DaySums &s = it.value();
        // totamt is tariff + luxury tax + other, for example 1000 + 100 + 50 = 1150; receipts and
        // restaurant sales are not part of it.
        m_rows << QVariantList{it.key(),          s[Tariff],          s[LuxuryTax],       s[Other],
                               s[Tariff] + s[LuxuryTax] + s[Other], s[Receipts],    s[Restaurant1],
                               s[Restaurant1 + 1], s[Restaurant1 + 2], s[Restaurant1 + 3]};
    }
    return true;
}
