/*
 * Builds the room-wise and party-wise bill rows. BillSumsSelect sums the period's bill lines per
 * stay as a sub-select, and run() joins that to the stay, room and party with an optional code
 * filter. Each result row then passes through the BillValue converters, which keep Null, and
 * through BillTotalOf, landing in the order columnsFor names.
 */
#include "reports/registers/BillReportBuilder.h"

#include "db/RecordSet.h"

namespace BillValue {

QVariant number(const QVariant &v) { return v.isNull() ? QVariant() : QVariant(v.toDouble()); }
QVariant whole(const QVariant &v) { return v.isNull() ? QVariant() : QVariant(v.toLongLong()); }
QVariant day(const QVariant &v) { return v.isNull() ? QVariant() : QVariant(Connection::toDate(v)); }
QVariant timeOfDay(const QVariant &v) { return v.isNull() ? QVariant() : QVariant(Connection::toTime(v)); }
QVariant text(const QVariant &v) { return v.isNull() ? QVariant() : QVariant(v.toString()); }

} // namespace BillValue

using namespace BillValue;

// A line whose account is Null passes neither CASE test, so it adds 0 to tariff and to others, but
// its amount still counts in total. Grouping also by coutdate, couttime and days means a stay
// whose lines carry different check-out dates or times yields one row for each distinct set.
QString BillSumsSelect(bool withBillNo)
{
    const QString keys = withBillNo ? QStringLiteral("regno, coutdate, billno, couttime, days")
                                    : QStringLiteral("regno, coutdate, couttime, days");
    return QStringLiteral("SELECT %1, "
                          "SUM(CASE WHEN account = 0 THEN amount ELSE 0 END) AS tariff, "
                          "SUM(lt) AS ltax, "
                          "SUM(CASE WHEN account <> 0 THEN amount ELSE 0 END) AS others, "
                          "SUM(COALESCE(amount, 0) + COALESCE(lt, 0)) AS total "
                          "FROM checkout WHERE coutdate >= ? AND coutdate <= ? GROUP BY %1")
        .arg(keys);
}

// Example: 1000, 120 and 50 give 1170.0, but 1000, Null and 50 give Null, unlike the sub-select's
// total, which counts Null as 0.
QVariant BillTotalOf(const QVariant &tariff, const QVariant &ltax, const QVariant &others)
{
    if (tariff.isNull() || ltax.isNull() || others.isNull())
        return QVariant();
    return tariff.toDouble() + ltax.toDouble() + others.toDouble();
}

BillReportBuilder::BillReportBuilder(const Connection &connection, Chooser chooser, qint64 code)
    : m_conn(connection), m_chooser(chooser), m_code(code)
{
}

QStringList BillReportBuilder::columnsFor(Chooser chooser)
{
    QStringList c{QStringLiteral("cincode"), QStringLiteral("coutdate"), QStringLiteral("regno"),
                  QStringLiteral("billno"),  QStringLiteral("couttime"), QStringLiteral("days")};
    if (chooser == Chooser::Room)
        c << QStringLiteral("roname") << QStringLiteral("cuname");
    else
        c << QStringLiteral("cuname") << QStringLiteral("roname");
    c << QStringLiteral("tariff") << QStringLiteral("ltax") << QStringLiteral("others") << QStringLiteral("totamt");
    return c;
}

bool BillReportBuilder::run(const ReportPeriod &period)
{
    // Cleared first, so a failed query leaves no rows and an earlier error does not outlive a
    // successful run.
    m_rows.clear();
    m_error = DbError();
    const bool byRoom = m_chooser == Chooser::Room;
    QString sql = QStringLiteral("SELECT ci.CInCode, b.coutdate, ci.RegNo, b.couttime, b.days, r.Roname, "
                                 "cu.Cuname, b.tariff, b.ltax, b.others FROM (")
                  + BillSumsSelect(false)
                  + QStringLiteral(") b INNER JOIN checkin ci ON ci.CInCode = b.regno "
                                   "INNER JOIN roommast r ON r.Rocode = ci.roomno "
                                   "INNER JOIN customer cu ON cu.Cucode = ci.customer");
    // The two dates fill the sub-select's placeholders, which come first in the text; a code is
    // appended after them because its placeholder follows in the outer WHERE.
    QVariantList params{m_conn.bindDate(period.first), m_conn.bindDate(period.last)};
    if (m_code != 0) {
        sql += byRoom ? QStringLiteral(" WHERE r.Rocode = ?") : QStringLiteral(" WHERE cu.Cucode = ?");
        params << m_code;
    }
    sql += QStringLiteral(" ORDER BY b.coutdate, b.couttime, ci.CInCode");
    auto rs = m_conn.query(sql, params, &m_error);
    if (!rs)
        return false;
    for (const QVariantList &v : rs->rows()) {
        const QVariant room = text(v.at(5)), party = text(v.at(6));
        const QVariant tariff = number(v.at(7)), ltax = number(v.at(8)), others = number(v.at(9));
        // The sub-select is built without billno, so the registration number fills both regno and
        // billno; the room and party values swap places by chooser to match columnsFor.
        m_rows << QVariantList{whole(v.at(0)),    day(v.at(1)),  text(v.at(2)), text(v.at(2)),
                               timeOfDay(v.at(3)), whole(v.at(4)), byRoom ? room : party,
                               byRoom ? party : room, tariff, ltax, others,
                               BillTotalOf(tariff, ltax, others)};
    }
    return true;
}

std::unique_ptr<RecordSet> BillReportBuilder::takeRows()
{
    return std::make_unique<RecordSet>(columns(), m_rows);
}
