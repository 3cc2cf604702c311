/*
 * Builds the tax and guest register rows from one grouped statement. The kFields table drives the
 * field names, the SELECT list and the conversion of each value, so all three stay in step.
 * Guest-only entries are skipped for the tax register. The three sums come after the fields, and
 * run appends the total and a zero rcvd itself. The name and city filters only take effect for the
 * guest kind.
 */
#include "reports/registers/TaxGuestBuilder.h"

#include "db/RecordSet.h"

namespace {

// Values as either engine gives them, in the kinds the register hands on.
QVariant number(const QVariant &v) { return v.isNull() ? QVariant() : QVariant(v.toDouble()); }
QVariant whole(const QVariant &v) { return v.isNull() ? QVariant() : QVariant(v.toLongLong()); }
QVariant day(const QVariant &v) { return v.isNull() ? QVariant() : QVariant(Connection::toDate(v)); }
QVariant timeOfDay(const QVariant &v) { return v.isNull() ? QVariant() : QVariant(Connection::toTime(v)); }
QVariant text(const QVariant &v) { return v.isNull() ? QVariant() : QVariant(v.toString()); }

// Chooses which converter convert applies to a field's value.
enum class FieldKind { Number, Whole, Day, Time, Text };

// name is the output column, source the SQL expression it is read from, and guestOnly marks a
// field only the guest register selects.
struct Field {
    const char *name;
    const char *source;
    FieldKind kind;
    bool guestOnly = false;
};

// The fields in row order; the sums and rcvd follow them.
const Field kFields[] = {
    {"cincode", "ci.CInCode", FieldKind::Whole},  {"cdate", "ci.Cdate", FieldKind::Day},
    {"ctime", "ci.CTime", FieldKind::Time},       {"rate", "ci.rate", FieldKind::Number},
    {"disc", "ci.disc", FieldKind::Number, true}, {"cname", "ci.cname", FieldKind::Text, true},
    {"cadd", "ci.cadd", FieldKind::Text, true},   {"ccity", "ci.ccity", FieldKind::Text, true},
    {"coutdate", "b.coutdate", FieldKind::Day},   {"regno", "ci.RegNo", FieldKind::Text},
    {"billno", "b.billno", FieldKind::Whole},     {"couttime", "b.couttime", FieldKind::Time},
    {"roname", "r.Roname", FieldKind::Text},      {"rate1", "r.rate1", FieldKind::Number},
    {"cuname", "cu.Cuname", FieldKind::Text},     {"persons", "ci.persons", FieldKind::Whole},
    {"totdays", "b.totdays", FieldKind::Number},
};

// The switch covers every kind; the final return passes the value through unchanged only for a
// value outside the enum.
QVariant convert(FieldKind kind, const QVariant &v)
{
    switch (kind) {
    case FieldKind::Number: return number(v);
    case FieldKind::Whole: return whole(v);
    case FieldKind::Day: return day(v);
    case FieldKind::Time: return timeOfDay(v);
    case FieldKind::Text: return text(v);
    }
    return v;
}

} // namespace

TaxGuestBuilder::TaxGuestBuilder(const Connection &connection, Kind kind) : m_conn(connection), m_kind(kind) {}

// The tax kind has 13 of the 17 fields plus the five trailing names, 18 in all; the guest kind has
// all 17, giving 22.
QStringList TaxGuestBuilder::columnsFor(Kind kind)
{
    QStringList c;
    for (const Field &f : kFields) {
        if (!f.guestOnly || kind == Kind::Guest)
            c << QString::fromLatin1(f.name);
    }
    c << QStringLiteral("tariff") << QStringLiteral("ltax") << QStringLiteral("others") << QStringLiteral("totamt")
      << QStringLiteral("rcvd");
    return c;
}

bool TaxGuestBuilder::run(const ReportPeriod &period)
{
    // Clearing first means a failed query leaves no rows behind.
    m_rows.clear();
    m_error = DbError();
    const bool guest = m_kind == Kind::Guest;
    // select and kinds grow together, so kinds.at(i) is the converter for result column i.
    QStringList select;
    QList<FieldKind> kinds;
    for (const Field &f : kFields) {
        if (!f.guestOnly || guest) {
            select << QString::fromLatin1(f.source);
            kinds << f.kind;
        }
    }
    // The bills of the period, summed once per bill.
    QString bills = QStringLiteral(
        "SELECT regno, coutdate, billno, couttime, MAX(days) AS totdays, "
        "SUM(CASE WHEN account = 0 THEN amount ELSE 0 END) AS tariff, SUM(lt) AS ltax, "
        "SUM(CASE WHEN account <> 0 THEN amount ELSE 0 END) AS others "
        "FROM checkout WHERE coutdate >= ? AND coutdate <= ?");
    // Both bounds are inclusive. These parameters come first because the subquery's placeholders
    // come first in the final text.
    QVariantList params{m_conn.bindDate(period.first), m_conn.bindDate(period.last)};
    // The window tests the time of day on its own, on every day of the range. A window that starts
    // after it ends, such as 22:00 to 06:00, keeps no bill.
    if (period.window) {
        bills += QStringLiteral(" AND couttime >= ? AND couttime <= ?");
        params << m_conn.bindTime(period.window->from) << m_conn.bindTime(period.window->to);
    }
    // Grouping by these four columns makes each bill one row.
    bills += QStringLiteral(" GROUP BY regno, coutdate, billno, couttime");
    QString sql = QStringLiteral("SELECT %1, b.tariff, b.ltax, b.others FROM (%2) b "
                                 "INNER JOIN checkin ci ON ci.CInCode = b.regno "
                                 "INNER JOIN roommast r ON r.Rocode = ci.roomno "
                                 "INNER JOIN customer cu ON cu.Cucode = ci.customer")
                      .arg(select.join(QStringLiteral(", ")), bills);
    QStringList filters;
    // Each filter adds its condition and its parameter in the same order, after the period's and
    // the window's parameters.
    if (guest && m_name) {
        filters << m_conn.dialect().containsNoCase(QStringLiteral("ci.cname"));
        params << *m_name;
    }
    if (guest && m_city) {
        filters << m_conn.dialect().containsNoCase(QStringLiteral("ci.ccity"));
        params << *m_city;
    }
    // WHERE is added only when at least one filter is set.
    if (!filters.isEmpty())
        sql += QStringLiteral(" WHERE ") + filters.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY b.coutdate, b.billno, ci.CInCode, b.couttime");
    auto rs = m_conn.query(sql, params, &m_error);
    if (!rs)
        return false;
    // n counts the selected fields, so the three sums sit at n, n+1 and n+2.
    const int n = kinds.size();
    for (const QVariantList &v : rs->rows()) {
        QVariantList row;
        row.reserve(n + 5);
        for (int i = 0; i < n; ++i)
            row << convert(kinds.at(i), v.at(i));
        // For example, a tariff of 1000, ltax of 120 and others of 50 give a total of 1170; if any
        // of the three is Null, the total is Null.
        const QVariant tariff = number(v.at(n)), ltax = number(v.at(n + 1)), others = number(v.at(n + 2));
        const QVariant total = tariff.isNull() || ltax.isNull() || others.isNull()
                                   ? QVariant()
                                   : QVariant(tariff.toDouble() + ltax.toDouble() + others.toDouble());
        // rcvd is never read from the database; every row carries 0.
        row << tariff << ltax << others << total << QVariant(0);
        m_rows << row;
    }
    return true;
}

// Uses the field names of this builder's kind with the rows of the last run.
std::unique_ptr<RecordSet> TaxGuestBuilder::takeRows()
{
    return std::make_unique<RecordSet>(columns(), m_rows);
}
