/*
 * Sums the period's bills per party. The per-stay sub-select from BillSumsSelect is joined to the
 * stay and its customer and grouped by party, and each row gets its three sums converted and a
 * total from BillTotalOf.
 */
#include "reports/registers/DebtorSumBuilder.h"

#include "db/RecordSet.h"
#include "reports/registers/BillReportBuilder.h"

using namespace BillValue;

DebtorSumBuilder::DebtorSumBuilder(const Connection &connection) : m_conn(connection) {}

QStringList DebtorSumBuilder::Columns()
{
    return {QStringLiteral("cucode"), QStringLiteral("cuname"), QStringLiteral("tariff"),
            QStringLiteral("ltax"),   QStringLiteral("others"), QStringLiteral("totamt")};
}

bool DebtorSumBuilder::run(const ReportPeriod &period)
{
    // Reset first, so a failed run leaves no rows and no earlier error.
    m_rows.clear();
    m_error = DbError();
    // The period's bills summed per stay first, then per party: a SUM over
    // sums keeps Null only where every line was Null.
    const QString sql = QStringLiteral("SELECT cu.Cucode, cu.Cuname, SUM(b.tariff), SUM(b.ltax), SUM(b.others) "
                                       "FROM (")
                        + BillSumsSelect(false)
                        + QStringLiteral(") b INNER JOIN checkin ci ON ci.CInCode = b.regno "
                                         "INNER JOIN customer cu ON cu.Cucode = ci.customer "
                                         "GROUP BY cu.Cucode, cu.Cuname ORDER BY lower(cu.Cuname), cu.Cucode");
    // Unlike the bill reports, there is no roommast join, so a stay is counted even when its room
    // row is gone.
    auto rs = m_conn.query(sql, {m_conn.bindDate(period.first), m_conn.bindDate(period.last)}, &m_error);
    if (!rs)
        return false;
    for (const QVariantList &v : rs->rows()) {
        const QVariant tariff = number(v.at(2)), ltax = number(v.at(3)), others = number(v.at(4));
        // Example: a party whose lines all have a Null lt gets Null ltax and so a Null totamt,
        // even with a tariff of 500.
        m_rows << QVariantList{whole(v.at(0)), text(v.at(1)), tariff, ltax, others,
                               BillTotalOf(tariff, ltax, others)};
    }
    return true;
}

std::unique_ptr<RecordSet> DebtorSumBuilder::takeRows()
{
    return std::make_unique<RecordSet>(columns(), m_rows);
}
