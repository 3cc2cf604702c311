#include "TransReportBuilder.h"

#include "RecordSet.h"

TransReportBuilder::TransReportBuilder(const Connection &company) : m_conn(company) {}

QStringList TransReportBuilder::columns()
{
    return {QStringLiteral("tcode"),    QStringLiteral("tdate"),   QStringLiteral("ttime"),
            QStringLiteral("cincode"),  QStringLiteral("regno"),   QStringLiteral("roname"),
            QStringLiteral("persons"),  QStringLiteral("acname"),  QStringLiteral("amount"),
            QStringLiteral("remark"),   QStringLiteral("duration"), QStringLiteral("calledno"),
            QStringLiteral("rc_code"),  QStringLiteral("status")};
}

std::unique_ptr<RecordSet> TransReportBuilder::takeRows() { return std::make_unique<RecordSet>(columns(), m_rows); }

bool TransReportBuilder::run(const ReportPeriod &period)
{
    m_rows.clear();
    m_error = DbError();
    QVariantList params;
    const QString condition = period.condition(m_conn, QStringLiteral("t.Tdate"), QStringLiteral("t.TTime"), &params);
    // Every charge of the period, whether or not its room, stay or account
    // head has a row; a charge without a time sorts first on both engines.
    const QString sql =
        QStringLiteral("SELECT t.Tcode, t.Tdate, t.TTime, c.CInCode, c.RegNo, r.Roname, c.persons, a.Acname, "
                       "t.Amount, t.Remark, t.duration, t.calledno, t.RC_Code, t.status "
                       "FROM ((trans t LEFT JOIN roommast r ON t.roomno = r.Rocode) "
                       "LEFT JOIN checkin c ON t.RegNo = c.CInCode) "
                       "LEFT JOIN achead a ON t.account = a.Accode "
                       "WHERE %1 "
                       "ORDER BY t.Tdate, t.TTime NULLS FIRST, t.Tcode")
            .arg(condition);
    auto rs = m_conn.query(sql, params, &m_error);
    if (!rs)
        return false;
    m_rows = rs->rows();
    // The rows are this builder's alone from here: converted in place, not
    // copied away from the result set's.
    rs.reset();
    for (QVariantList &row : m_rows) {
        row[1] = Connection::toDate(row[1]);
        const QTime time = Connection::toTime(row[2]);
        row[2] = time.isValid() ? QVariant(time) : QVariant();
    }
    return true;
}
