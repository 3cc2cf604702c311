#include "reports/daily/TransReportBuilder.h"

#include "db/RecordSet.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <array>
#include <iterator>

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
    // Read forward only, each value converted once into what the report
    // shows, straight into the rows: no result set in between, so a year's
    // charges are held once. Texts that repeat down a column (rooms, heads,
    // a status) share one copy.
    QSqlQuery q(m_conn.database());
    if (!m_conn.run(q, sql, params, &m_error))
        return false;
    enum Kind { Whole, Day, Time, Number, Text };
    static constexpr Kind kinds[] = {Whole, Day, Time, Whole, Text, Text, Whole,
                                     Text,  Number, Text, Text, Text, Whole, Text};
    constexpr int count = int(std::size(kinds));
    constexpr qsizetype kShared = 4096;
    std::array<QHash<QString, QString>, count> known;
    std::array<bool, count> sharing;
    sharing.fill(true);
    while (q.next()) {
        QVariantList row;
        row.reserve(count);
        for (int i = 0; i < count; ++i) {
            const QVariant v = q.value(i);
            if (kinds[i] == Day) {
                // The period's charges all have a date.
                row << QVariant(Connection::toDate(v));
                continue;
            }
            if (v.isNull()) {
                row << QVariant();
                continue;
            }
            switch (kinds[i]) {
            case Whole:
                row << QVariant(v.toLongLong());
                break;
            case Number:
                row << QVariant(v.toDouble());
                break;
            case Time: {
                const QTime t = Connection::toTime(v);
                row << (t.isValid() ? QVariant(t) : QVariant());
                break;
            }
            case Day:  // read above
            case Text: {
                QString text = v.toString();
                if (sharing[i]) {
                    const auto it = known[i].constFind(text);
                    if (it != known[i].constEnd())
                        text = it.value();
                    else if (known[i].size() < kShared)
                        known[i].insert(text, text);
                    else
                        sharing[i] = false, known[i].clear();
                }
                row << QVariant(text);
                break;
            }
            }
        }
        m_rows << row;
    }
    if (q.lastError().isValid()) {
        m_error = DbError::other(DbError::CommandError, q.lastError().text());
        m_rows.clear();
        return false;
    }
    return true;
}
