/*
 * Runs the SQL of each register builder and keeps the result as a RecordSet until the form takes
 * it. Each run joins a fixed SELECT to the period's condition, whose values go into bound
 * parameters, and passes it to open. open drops the previous rows and error, queries the
 * connection, and rewrites the named date and time fields as QDate and QTime values. takeRows
 * moves the rows out, so the builder holds none until its next run. InvoicePrintBuilder also puts
 * a filter on the rows once they are open.
 */
#include "reports/registers/MiscBuilders.h"

#include "convert/Convert.h"
#include "db/RecordSet.h"

MiscRegisterBuilder::MiscRegisterBuilder(const Connection &connection) : m_conn(connection) {}

MiscRegisterBuilder::~MiscRegisterBuilder() = default;

std::unique_ptr<RecordSet> MiscRegisterBuilder::takeRows() { return std::move(m_rows); }

bool MiscRegisterBuilder::open(const QString &sql, const QVariantList &params, const QStringList &dateFields,
                               const QStringList &timeFields)
{
    // Cleared first, so a failed query leaves no rows from an earlier run and error() describes
    // only this run.
    m_rows.reset();
    m_error = DbError();
    DbError e;
    std::unique_ptr<RecordSet> rows = m_conn.query(sql, params, &e);
    if (!rows) {
        // If the connection returns no rows and no error, a generic command error is set, so a
        // caller always gets a reason.
        m_error = e.isError() ? e : DbError::other(DbError::CommandError, QStringLiteral("The report's rows could not be read"));
        return false;
    }
    // With nothing to convert, the query's own RecordSet is kept as it is.
    if (dateFields.isEmpty() && timeFields.isEmpty()) {
        m_rows = std::move(rows);
        return true;
    }
    // SQLite hands dates and times back as their stored text.
    QList<int> dates, times;
    // An index below 0 is skipped by the loops below, so a field name missing from the result
    // converts nothing.
    for (const QString &f : dateFields)
        dates << rows->fieldIndex(f);
    for (const QString &f : timeFields)
        times << rows->fieldIndex(f);
    QList<QVariantList> values = rows->rows();
    for (QVariantList &r : values) {
        for (int i : std::as_const(dates)) {
            // Null values stay Null instead of being converted.
            if (i >= 0 && !r.at(i).isNull())
                r[i] = Connection::toDate(r.at(i));
        }
        for (int i : std::as_const(times)) {
            if (i >= 0 && !r.at(i).isNull())
                r[i] = Connection::toTime(r.at(i));
        }
    }
    // The converted copy replaces the query's RecordSet and keeps its field names and row order.
    m_rows = std::make_unique<RecordSet>(rows->fieldNames(), values);
    return true;
}

namespace {

// The days of a period, without its time window.
ReportPeriod wholeDays(const ReportPeriod &period) { return ReportPeriod{period.first, period.last}; }

// Turns Latin-1 literals into a QStringList in the same order.
QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out << QString::fromLatin1(n);
    return out;
}

} // namespace

// ---- advance bookings ---------------------------------------------------

QStringList AdvanceBookingBuilder::fieldNames()
{
    return names({"cincode", "cdate", "regno", "ctime", "rgname", "cuname", "cname", "cadd", "ccity", "rate", "lt"});
}

bool AdvanceBookingBuilder::run(const ReportPeriod &period)
{
    QVariantList params;
    QString status;
    // The status text goes after the period condition, and All adds none. An empty string and Null
    // both count as not arrived.
    if (m_selection == Arrived)
        status = QStringLiteral(" AND a.status <> '' AND a.status IS NOT NULL");
    else if (m_selection == NotArrived)
        status = QStringLiteral(" AND (a.status = '' OR a.status IS NULL)");
    // period.condition adds the values its text binds to params; the status text binds none.
    const QString sql =
        QStringLiteral("SELECT a.CInCode AS cincode, a.Cdate AS cdate, a.RegNo AS regno, a.CTime AS ctime, "
                       "g.Rgname AS rgname, c.Cuname AS cuname, a.cname AS cname, a.cadd AS cadd, "
                       "a.ccity AS ccity, a.rate AS rate, a.lt AS lt "
                       "FROM abook a INNER JOIN rgroup g ON a.Rgroup = g.Rgcode "
                       "INNER JOIN customer c ON a.customer = c.Cucode WHERE ")
        + period.condition(m_conn, QStringLiteral("a.Cdate"), QStringLiteral("a.CTime"), &params)
        + status + QStringLiteral(" ORDER BY a.Cdate, a.CTime, a.CInCode");
    return open(sql, params, {QStringLiteral("cdate")}, {QStringLiteral("ctime")});
}

// ---- discounts ----------------------------------------------------------

QStringList DiscountBuilder::fieldNames()
{
    return names({"cincode", "cdate", "regno", "ctime", "roname", "cuname", "cname", "cadd", "ccity", "rate", "lt",
                  "Disc", "ref"});
}

bool DiscountBuilder::run(const ReportPeriod &period)
{
    QVariantList params;
    // A Null disc fails the "<> 0" test, so only stays with a non-zero discount are selected.
    const QString sql =
        QStringLiteral("SELECT k.CInCode AS cincode, k.Cdate AS cdate, k.RegNo AS regno, k.CTime AS ctime, "
                       "r.Roname AS roname, c.Cuname AS cuname, k.cname AS cname, k.cadd AS cadd, "
                       "k.ccity AS ccity, k.rate AS rate, k.lt AS lt, k.disc AS \"Disc\", k.ref AS ref "
                       "FROM checkin k INNER JOIN roommast r ON k.roomno = r.Rocode "
                       "INNER JOIN customer c ON k.customer = c.Cucode WHERE k.disc <> 0 AND ")
        + period.condition(m_conn, QStringLiteral("k.Cdate"), QStringLiteral("k.CTime"), &params)
        + QStringLiteral(" ORDER BY k.Cdate, k.CTime, k.CInCode");
    return open(sql, params, {QStringLiteral("cdate")}, {QStringLiteral("ctime")});
}

// ---- laundry lines ------------------------------------------------------

QStringList LaundryLinesBuilder::fieldNames()
{
    return names({"tcode", "vouchno", "regno", "tdate", "ttime", "taxrate", "amount", "ref", "lndryrate", "qty",
                  "lndryamt", "Lname", "PRate", "Rate", "roname", "acname"});
}

bool LaundryLinesBuilder::run(const ReportPeriod &period)
{
    QVariantList params;
    // The inner joins drop a line whose item, room or account head is missing. lower() makes the
    // slip number and room name order ignore case.
    const QString sql =
        QStringLiteral("SELECT t.Tcode AS tcode, t.VouchNo AS vouchno, t.RegNo AS regno, t.Tdate AS tdate, "
                       "t.TTime AS ttime, t.TaxRate AS taxrate, t.Amount AS amount, l.ref AS ref, "
                       "l.rate AS lndryrate, l.qty AS qty, l.amount AS lndryamt, i.lname AS \"Lname\", "
                       "i.PRate AS \"PRate\", i.rate AS \"Rate\", r.Roname AS roname, h.Acname AS acname "
                       "FROM trans t INNER JOIN Laundry l ON t.Tcode = l.ref "
                       "INNER JOIN LItem i ON l.Item = i.lcode "
                       "INNER JOIN roommast r ON t.roomno = r.Rocode "
                       "INNER JOIN achead h ON t.account = h.Accode "
                       "WHERE t.VouchNo IS NOT NULL AND ")
        + period.condition(m_conn, QStringLiteral("t.Tdate"), QStringLiteral("t.TTime"), &params)
        + QStringLiteral(" ORDER BY lower(t.VouchNo), t.Tdate, lower(r.Roname), t.RegNo, l.autoid");
    return open(sql, params, {QStringLiteral("tdate")}, {QStringLiteral("ttime")});
}

// ---- print log ----------------------------------------------------------

QStringList DailyPrintBuilder::fieldNames() { return names({"Pdate", "Copies"}); }

bool DailyPrintBuilder::run(const ReportPeriod &period)
{
    QVariantList params;
    // One row per logged day with its print count. wholeDays drops any time window, and no time
    // column is passed.
    const QString sql = QStringLiteral("SELECT PDate AS \"Pdate\", count(id) AS \"Copies\" FROM InvoicePrintRep WHERE ")
                        + wholeDays(period).condition(m_conn, QStringLiteral("PDate"), QString(), &params)
                        + QStringLiteral(" GROUP BY PDate ORDER BY PDate");
    return open(sql, params, {QStringLiteral("Pdate")});
}

QStringList InvoicePrintBuilder::fieldNames() { return names({"regno", "countinv"}); }

bool InvoicePrintBuilder::run(const ReportPeriod &period)
{
    QVariantList params;
    const QString sql = QStringLiteral("SELECT RegNo AS regno, count(RegNo) AS countinv FROM InvoicePrintRep WHERE ")
                        + wholeDays(period).condition(m_conn, QStringLiteral("PDate"), QString(), &params)
                        + QStringLiteral(" GROUP BY RegNo ORDER BY RegNo");
    // No date or time fields are named, so regno and countinv stay as the engine returns them.
    if (!open(sql, params))
        return false;
    // A filter, not a condition of the statement: clearing it shows every
    // stay printed in the period.
    if (!m_rows->setFilter(QStringLiteral("CountInv>=") + NumText(m_minimumCopies))) {
        m_error = m_rows->lastError();
        m_rows.reset();
        return false;
    }
    return true;
}
