/*
 * Builds the outstanding bills rows with one query and keeps them as plain value lists until
 * takeRows wraps them in a RecordSet. run joins the per-bill sums from BillSumsSelect with the
 * stay, room, party and the largest amount allocated per receipt. When not every bill is wanted,
 * it also joins the stay's unallocated receipts and the allocations to the bill, so it can keep
 * only bills with more than 1 still due. Each result row is then turned into typed values and
 * given a rounded total.
 */
#include "reports/registers/OutstandingBillsBuilder.h"

#include "convert/Convert.h"
#include "data/StayReceipts.h"
#include "db/RecordSet.h"
#include "money/Money.h"
#include "reports/registers/BillReportBuilder.h"

using namespace BillValue;

OutstandingBillsBuilder::OutstandingBillsBuilder(const Connection &connection, qint64 partyCode, bool allBills)
    : m_conn(connection), m_partyCode(partyCode), m_allBills(allBills)
{
}

QStringList OutstandingBillsBuilder::Columns()
{
    return {QStringLiteral("cincode"), QStringLiteral("coutdate"), QStringLiteral("regno"),
            QStringLiteral("billno"),  QStringLiteral("couttime"), QStringLiteral("days"),
            QStringLiteral("cuname"),  QStringLiteral("roname"),   QStringLiteral("tariff"),
            QStringLiteral("ltax"),    QStringLiteral("others"),   QStringLiteral("totamt"),
            QStringLiteral("RCode"),   QStringLiteral("xTotRcpt")};
}

bool OutstandingBillsBuilder::run(const ReportPeriod &period)
{
    // Cleared first, so a failed run leaves no rows.
    m_rows.clear();
    m_error = DbError();
    // The bill's sums come from its own lines, whatever number of receipts
    // were allocated against the stay. Unless every bill is asked for, what
    // is still due is worked out for the period's bills alone, as
    // PendingBills works it out: the bill's lines (every line of a bill
    // carries its check-out date), less the stay's receipts without
    // allocation lines, less the allocations to the bill, to the paisa.
    QString sql = QStringLiteral("SELECT ci.CInCode, b.coutdate, ci.RegNo, b.billno, b.couttime, b.days, "
                                 "cu.Cuname, r.Roname, b.tariff, b.ltax, b.others, a.rcode, a.xTotRcpt FROM (")
                  + BillSumsSelect(true)
                  + QStringLiteral(") b INNER JOIN checkin ci ON ci.CInCode = b.regno "
                                   "INNER JOIN roommast r ON r.Rocode = ci.roomno "
                                   "INNER JOIN customer cu ON cu.Cucode = ci.customer "
                                   "LEFT JOIN (SELECT rcode, regno, MAX(amount) AS xTotRcpt FROM rcpt1 "
                                   "GROUP BY rcode, regno) a ON a.regno = b.regno");
    if (!m_allBills)
        sql += QStringLiteral(" LEFT JOIN (SELECT RegNo, SUM(COALESCE(Amount, 0)) AS received FROM rcpt WHERE %1 "
                              "GROUP BY RegNo) rr ON rr.RegNo = b.regno "
                              "LEFT JOIN (SELECT rcptno, regno, SUM(COALESCE(amount, 0)) AS allocated FROM rcpt1 "
                              "GROUP BY rcptno, regno) al ON al.rcptno = b.billno AND al.regno = b.regno")
                   .arg(ReceiptWithoutLines(QStringLiteral("rcpt")));
    // The two dates are bound before the party code, so they fill the placeholders that come
    // before the party filter in the text.
    QVariantList params{m_conn.bindDate(period.first), m_conn.bindDate(period.last)};
    // Code 0 keeps every party with a code above 0; any other code keeps that party alone.
    if (m_partyCode == 0) {
        sql += QStringLiteral(" WHERE cu.Cucode > 0");
    } else {
        sql += QStringLiteral(" WHERE cu.Cucode = ?");
        params << m_partyCode;
    }
    // For example, a total of 1500.004 with 1000 received and 499 allocated leaves 1.004. That
    // rounds to 1.00, which is not above 1, so the bill is dropped.
    if (!m_allBills)
        sql += QStringLiteral(" AND CAST(ROUND(CAST(b.total - COALESCE(rr.received, 0) - COALESCE(al.allocated, 0) "
                              "AS NUMERIC), 2) AS DOUBLE PRECISION) > 1");
    sql += QStringLiteral(" ORDER BY b.coutdate, b.billno, ci.CInCode, a.rcode");
    auto rs = m_conn.query(sql, params, &m_error);
    if (!rs)
        return false;
    // Columns are read by position in the order of the SELECT above.
    for (const QVariantList &v : rs->rows()) {
        const QVariant tariff = number(v.at(8)), ltax = number(v.at(9)), others = number(v.at(10));
        // A total of 1502.5 gives 1502 and 1503.5 gives 1504 (half to even); a Null total stays
        // Null.
        const QVariant total = BillTotalOf(tariff, ltax, others);
        m_rows << QVariantList{whole(v.at(0)),
                               day(v.at(1)),
                               text(v.at(2)),
                               whole(v.at(3)),
                               timeOfDay(v.at(4)),
                               whole(v.at(5)),
                               text(v.at(6)),
                               text(v.at(7)),
                               tariff,
                               ltax,
                               others,
                               total.isNull() ? QVariant() : QVariant(RoundWholeEven(total.toDouble())),
                               whole(v.at(11)),
                               number(v.at(12))};
    }
    return true;
}

std::unique_ptr<RecordSet> OutstandingBillsBuilder::takeRows()
{
    // Each call builds a new RecordSet from m_rows, which stay in the builder.
    return std::make_unique<RecordSet>(columns(), m_rows);
}
