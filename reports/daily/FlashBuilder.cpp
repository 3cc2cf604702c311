#include "reports/daily/FlashBuilder.h"

#include "db/RecordSet.h"
#include "reports/income/DayIncomeBuilder.h"

#include <QMap>
#include <algorithm>
#include <array>
#include <memory>

namespace {

// The thirteen sums of a set, in column order after roomoc.
enum Sum {
    Tariff, Lt, Eb, Tele, Rest, Laundry, Sundry, Other, RestCash, Total, STax, EdCess, HEdCess, SumCount
};

struct Totals {
    int roomoc = 0;
    std::array<double, SumCount> sums{};

    void addStay(const DayIncomeRow &r)
    {
        if (r.tariff != 0)
            ++roomoc;
        const double values[SumCount] = {r.tariff, r.lt, r.eb, r.tele, r.rest, r.laundry, r.sundry, r.other, 0,
                                         r.totamt, r.stax, r.edcess, r.hedcess};
        for (int i = 0; i < SumCount; ++i)
            sums[i] += values[i];
    }
    void addRestaurant(double cash)
    {
        sums[RestCash] += cash;
        sums[Total] += cash;
    }
    QVariantList values() const
    {
        QVariantList out{roomoc};
        for (double s : sums)
            out << s;
        return out;
    }
};

// One restaurant database's cash sales by day.
using Sales = QMap<QDate, double>;

// The income builder's rows summed into per-day totals as they come.
DayIncomeBuilder::Sink into(QMap<QDate, Totals> *byDay)
{
    return [byDay](const DayIncomeRow &r) { (*byDay)[r.cdate].addStay(r); };
}

// Adds the restaurants' sales of the days to the per-day totals (after the
// stays' rows).
void addSales(QMap<QDate, Totals> *byDay, const QList<Sales> &sales, const QDate &first, const QDate &last)
{
    for (const Sales &s : sales) {
        for (auto it = s.lowerBound(first); it != s.end() && it.key() <= last; ++it)
            (*byDay)[it.key()].addRestaurant(it.value());
    }
}

FlashTable perDay(const QMap<QDate, Totals> &byDay)
{
    FlashTable t{FlashDayColumns(), {}};
    for (auto it = byDay.begin(); it != byDay.end(); ++it)
        t.rows << (QVariantList{it.key()} + it.value().values());
    return t;
}

// Reads a restaurant database's cash sales of the month to date and of the
// compare day, one row per bill date.
bool readSales(Connection &restaurant, const QDate &monthStart, const QDate &day, const QDate &compare,
               Sales *sales, DbError *error)
{
    // Null is kept as SQL has it: a bill without customer code fails the
    // customer test, a bill with an empty amount adds nothing to the sum,
    // and a date whose every sum is empty still gives a row of 0.
    const auto rs = restaurant.query(
        QStringLiteral("SELECT bill.bdate, SUM(bill.amount + bill.amount1 + bill.stax - bill.disc) "
                       "FROM bill, TabMast WHERE bill.TabNo = TabMast.TCode AND LENGTH(TabMast.TNo) < 3 "
                       "AND bill.customer <> -1 AND ((bill.bdate >= ? AND bill.bdate <= ?) OR bill.bdate = ?) "
                       "GROUP BY bill.bdate"),
        {monthStart, day, compare.isValid() ? QVariant(compare) : QVariant()}, error);
    if (!rs)
        return false;
    for (bool ok = rs->moveFirst(); ok && !rs->eof(); ok = rs->moveNext()) {
        const QDate d = Connection::toDate(rs->value(0));
        if (d.isValid())
            (*sales)[d] += rs->value(1).toDouble();
    }
    return true;
}

} // namespace

QStringList FlashDayColumns()
{
    return QStringList{QStringLiteral("cdate")} + FlashMonthColumns();
}

QStringList FlashMonthColumns()
{
    return {QStringLiteral("roomoc"),   QStringLiteral("ttariff"), QStringLiteral("tlt"),
            QStringLiteral("teb"),      QStringLiteral("ttele"),   QStringLiteral("trest"),
            QStringLiteral("tlaundry"), QStringLiteral("tsundry"), QStringLiteral("tother"),
            QStringLiteral("trestcash"), QStringLiteral("ttotamt"), QStringLiteral("tstax"),
            QStringLiteral("tedcess"),  QStringLiteral("thedcess")};
}

FlashBuilder::FlashBuilder(const Connection &connection, const HotelOptions &hotel, const Options &options)
    : m_conn(connection), m_hotel(hotel), m_options(options)
{
}

std::unique_ptr<RecordSet> FlashBuilder::takeRows() { return std::make_unique<RecordSet>(m_day.columns, m_day.rows); }

bool FlashBuilder::fail(const DbError &e)
{
    m_error = e;
    return false;
}

bool FlashBuilder::run(const ReportPeriod &period)
{
    const Options &o = m_options;
    m_day = FlashTable{FlashDayColumns(), {}};
    m_compare = m_day;
    m_month = FlashTable{FlashMonthColumns(), {}};
    m_rooms = FlashTable{{QStringLiteral("roomav")}, {}};
    m_notices.clear();
    m_error = DbError();
    const DbError typeMismatch = DbError::other(13, QStringLiteral("Type mismatch"));

    const QDate day = period.first;
    if (!day.isValid())
        return fail(typeMismatch);
    const QDate monthStart(day.year(), day.month(), 1);

    // The tax terms and the day boundary, once for the builds. A day's rows
    // do not depend on the period they are built in, so one build from the
    // first of the month to the report day gives the report day, the month
    // and the compare day when it lies in the month or next to it; a
    // compare day further away gets a build of its own.
    const QDate compare = o.compareDate;
    const bool shared = compare.isValid() && compare >= monthStart.addDays(-1) && compare <= day.addDays(1);
    const QDate first = shared ? std::min(compare, monthStart) : monthStart;
    const QDate last = shared ? std::max(compare, day) : day;
    DayIncomeBuilder income(m_conn, m_hotel, DayIncomeBuilder::Variant::Standard);
    QMap<QDate, Totals> built;
    if (!income.prepare() || !income.run(first, last, into(&built)))
        return fail(income.error());
    const auto daysOf = [](const QMap<QDate, Totals> &from, const QDate &a, const QDate &b) {
        QMap<QDate, Totals> out;
        for (auto it = from.lowerBound(a); it != from.end() && it.key() <= b; ++it)
            out.insert(it.key(), it.value());
        return out;
    };

    // The restaurant databases, each opened once and read once.
    static const char *const missing[] = {"Korvo Connection string not found...",
                                          "Korvo 2 Connection string not found..."};
    QList<Sales> sales;
    for (int i = 0; i < 2; ++i) {
        const QString connection = o.restaurants.value(i).trimmed();
        if (connection.isEmpty()) {
            m_notices << QString::fromLatin1(missing[i]);
            continue;
        }
        Connection restaurant(connection, o.programDir);
        DbError e;
        Sales s;
        if (!restaurant.open(&e) || !readSales(restaurant, monthStart, day, o.compareDate, &s, &e))
            return fail(e);
        sales << s;
    }

    QMap<QDate, Totals> dayTotals = daysOf(built, day, day);
    addSales(&dayTotals, sales, day, day);
    m_day = perDay(dayTotals);

    if (!compare.isValid())
        return fail(typeMismatch);
    QMap<QDate, Totals> compareTotals;
    if (shared)
        compareTotals = daysOf(built, compare, compare);
    else if (!income.run(compare, compare, into(&compareTotals)))
        return fail(income.error());
    addSales(&compareTotals, sales, compare, compare);
    m_compare = perDay(compareTotals);

    QMap<QDate, Totals> monthDays = daysOf(built, monthStart, day);
    addSales(&monthDays, sales, monthStart, day);
    if (monthDays.isEmpty()) {
        QVariantList empty{0};
        for (int i = 0; i < SumCount; ++i)
            empty << QVariant();
        m_month.rows << empty;
    } else {
        Totals month;
        for (const Totals &t : std::as_const(monthDays)) {
            month.roomoc += t.roomoc;
            for (int i = 0; i < SumCount; ++i)
                month.sums[i] += t.sums[i];
        }
        m_month.rows << month.values();
    }

    DbError e;
    const QVariant rooms = m_conn.scalar(QStringLiteral("SELECT COUNT(Rocode) FROM roommast WHERE Rocode > 0"), {}, &e);
    if (e.isError())
        return fail(e);
    m_rooms.rows << QVariantList{rooms.toInt()};
    return true;
}
