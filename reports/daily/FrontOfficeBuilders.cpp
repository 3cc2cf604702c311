/*
 * Builds four front-office result sets: room status, receipts, check-ins and check-outs. Each
 * comes from one SQL query over the hotel connection. Each run puts together its query text and
 * bound parameters and passes them to load. load runs the query and converts every cell to the
 * kind listed for its column, keeping Null as Null, into m_rows. takeRows then pairs those rows
 * with the builder's column names. The kinds list, the columns() list and the select list must all
 * stay in the same order and have the same length.
 */
#include "reports/daily/FrontOfficeBuilders.h"

#include "db/RecordSet.h"

namespace {

// The name is pasted between the double quotes as it is, so it must not contain a double quote
// itself.
QString q(const char *name) { return QLatin1Char('"') + QString::fromLatin1(name) + QLatin1Char('"'); }

// "expr AS "name"", keeping the layout's spelling of the name on every engine.
QString as(const char *expr, const char *name) { return QString::fromLatin1(expr) + QStringLiteral(" AS ") + q(name); }

// An empty list gives an empty string.
QString joined(const QStringList &items) { return items.join(QStringLiteral(", ")); }

} // namespace

std::unique_ptr<RecordSet> FrontOfficeBuilder::takeRows()
{
    // The rows are those of the last load. A failed load leaves none, because load clears them
    // before querying.
    return std::make_unique<RecordSet>(columns(), m_rows);
}

bool FrontOfficeBuilder::load(const QString &sql, const QVariantList &params, const QList<Kind> &kinds)
{
    // Clearing first means a failed run never leaves an earlier run's rows or error behind.
    m_rows.clear();
    m_error = DbError();
    std::unique_ptr<RecordSet> rs = m_conn.query(sql, params, &m_error);
    if (!rs) {
        // The error reported by the query call is kept. Only when that call set none is the
        // connection's last error taken instead.
        if (!m_error.isError())
            m_error = m_conn.lastError();
        return false;
    }
    const QList<QVariantList> read = rs->rows();
    m_rows.reserve(read.size());
    for (const QVariantList &in : read) {
        QVariantList out;
        out.reserve(kinds.size());
        for (int i = 0; i < kinds.size(); ++i) {
            // A row shorter than the kinds list is padded with Null, and cells past its end are
            // dropped, so every row has exactly kinds.size() cells.
            const QVariant v = i < in.size() ? in[i] : QVariant();
            if (v.isNull()) {
                out << QVariant();
                continue;
            }
            switch (kinds[i]) {
            case Kind::Text:
                out << v.toString();
                break;
            case Kind::Number:
                out << v.toDouble();
                break;
            case Kind::Whole:
                // The value goes through double and is truncated toward zero. For example, 12.9
                // becomes 12 and -3.7 becomes -3, and text that does not parse becomes 0.
                out << QVariant(qlonglong(v.toDouble()));
                break;
            case Kind::Date: {
                const QDate d = Connection::toDate(v);
                // A value the connection cannot read as a date becomes Null rather than an invalid
                // QDate; times are treated the same way below.
                out << (d.isValid() ? QVariant(d) : QVariant());
                break;
            }
            case Kind::Time: {
                const QTime t = Connection::toTime(v);
                out << (t.isValid() ? QVariant(t) : QVariant());
                break;
            }
            }
        }
        m_rows << out;
    }
    return true;
}

// ---- Room status ----------------------------------------------------------

QStringList RoomStatusBuilder::columns() const
{
    // The order must match the select lists built in run and the kinds passed to load: sixteen
    // names for sixteen kinds.
    return {QStringLiteral("cincode"), QStringLiteral("roname"), QStringLiteral("status"),
            QStringLiteral("rgname"),  QStringLiteral("cdate"),  QStringLiteral("ctime"),
            QStringLiteral("regno"),   QStringLiteral("cname"),  QStringLiteral("cadd"),
            QStringLiteral("ccity"),   QStringLiteral("persons"), QStringLiteral("type"),
            QStringLiteral("xamount"), QStringLiteral("xBillNo"), QStringLiteral("disc"),
            QStringLiteral("cuname")};
}

bool RoomStatusBuilder::run(const ReportPeriod &period)
{
    // Only the period's first day is used. Its last day and time window play no part in this
    // report.
    const QDate &day = period.first;
    // The columns every select starts with, the stay's own.
    const QString stay = joined({as("checkin.CInCode", "cincode"), as("roommast.Roname", "roname"),
                                 as("roommast.status", "status"), as("rgroup.Rgname", "rgname"),
                                 as("checkin.Cdate", "cdate"), as("checkin.CTime", "ctime"),
                                 as("checkin.RegNo", "regno"), as("checkin.cname", "cname"),
                                 as("checkin.cadd", "cadd"), as("checkin.ccity", "ccity"),
                                 as("checkin.persons", "persons")});
    // These must be exactly the stay's select columns, because every non-aggregated column has to
    // be grouped.
    const QString grouping = QStringLiteral(
        "checkin.CInCode, roommast.Roname, roommast.status, rgroup.Rgname, checkin.Cdate, checkin.CTime, "
        "checkin.RegNo, checkin.cname, checkin.cadd, checkin.ccity, checkin.persons");
    // Whole days from arrival to D.
    const QString days = m_conn.driverKind() == Dialect::SQLite
                             ? QStringLiteral("CAST(julianday(?) - julianday(checkin.Cdate) AS INTEGER)")
                             : QStringLiteral("(CAST(? AS DATE) - checkin.Cdate)");
    // A stay with its charges so far (none: 0) and the rate for its days.
    auto fromStay = [&](const char *type, const QString &condition) {
        // The stay's trans amounts are summed, and a stay with no trans line adds 0 through
        // COALESCE. The room rate times the whole days since arrival is added to that. For
        // example, rate 1500, arrival three days before the report day and lines of 400 give 1500
        // * 3 + 400 = 4900. A stay that arrives on the report day gets 0 days. xBillNo is 0
        // because the stay has no bill yet.
        return QStringLiteral("SELECT ") + stay + QStringLiteral(", '") + QString::fromLatin1(type)
               + QStringLiteral("' AS ") + q("type") + QStringLiteral(", SUM(COALESCE(trans.Amount, 0)) + checkin.rate * ")
               + days + QStringLiteral(" AS ") + q("xamount") + QStringLiteral(", 0 AS ") + q("xBillNo")
               + QStringLiteral(", ") + as("checkin.disc", "disc") + QStringLiteral(", ")
               + as("customer.Cuname", "cuname")
               + QStringLiteral(" FROM checkin INNER JOIN roommast ON checkin.roomno = roommast.Rocode"
                                " INNER JOIN rgroup ON roommast.Rgroup = rgroup.Rgcode"
                                " LEFT JOIN trans ON checkin.CInCode = trans.RegNo"
                                " LEFT JOIN customer ON checkin.customer = customer.Cucode WHERE ")
               + condition + QStringLiteral(" GROUP BY ") + grouping
               + QStringLiteral(", checkin.rate, checkin.disc, customer.Cuname");
    };
    // A stay with its whole bill (every line with its luxury tax).
    auto fromBill = [&](const char *type, const QString &condition) {
        // The inner joins mean a stay only appears here with at least one checkout line and a
        // matching customer. It shows the sum of amount plus lt over its lines and its highest
        // bill number. The later columns carry no alias because a UNION takes its column names
        // from the first select.
        return QStringLiteral("SELECT ") + stay + QStringLiteral(", '") + QString::fromLatin1(type)
               + QStringLiteral("', SUM(checkout.amount + checkout.lt), MAX(checkout.billno), checkin.disc, "
                                "customer.Cuname FROM rgroup, checkin, checkout, roommast, customer "
                                "WHERE roommast.Rgroup = rgroup.Rgcode AND checkin.CInCode = checkout.regno "
                                "AND roommast.Rocode = checkin.roomno AND checkin.customer = customer.Cucode AND ")
               + condition + QStringLiteral(" GROUP BY ") + grouping + QStringLiteral(", checkin.disc, customer.Cuname");
    };
    // The leading digit of each type makes the sort on column 12 put overnight residents before
    // check-ins and check-ins before check-outs within a room. UNION removes only rows that are
    // identical in every column. Column 14 is xBillNo.
    const QString sql =
        fromStay("1 Overnight Resident",
                 QStringLiteral("(checkin.status = '' OR checkin.status IS NULL) AND checkin.Cdate < ?"))
        + QStringLiteral(" UNION ")
        + fromBill("1 Overnight Resident", QStringLiteral("checkout.coutdate >= ? AND checkin.Cdate < ?"))
        + QStringLiteral(" UNION ") + fromStay("2 Checked-In", QStringLiteral("checkin.Cdate = ?"))
        + QStringLiteral(" UNION ") + fromBill("3 Checked-Out", QStringLiteral("checkout.coutdate = ?"))
        // By room name as text; within a room by class and stay.
        + QStringLiteral(" ORDER BY 2, 12, 1, 14");
    // The day is bound in the connection's own date form, so each dialect compares it the way it
    // stores Cdate and coutdate.
    const QVariant d = m_conn.bindDate(day);
    // Seven placeholders appear in text order: two in each stay select (the day count and the
    // condition), two in the first bill select and one in the second. All take the same day, so
    // adding a placeholder only means adding another d.
    return load(sql, {d, d, d, d, d, d, d},
                {Kind::Whole, Kind::Text, Kind::Text, Kind::Text, Kind::Date, Kind::Time, Kind::Text, Kind::Text,
                 Kind::Text, Kind::Text, Kind::Whole, Kind::Text, Kind::Number, Kind::Whole, Kind::Number,
                 Kind::Text});
}

// ---- Receipts -------------------------------------------------------------

QStringList ReceiptReportBuilder::columns() const
{
    // These ten names follow the select list and the kinds in run.
    return {QStringLiteral("rcode"),  QStringLiteral("rcptdt"), QStringLiteral("rcptno"),
            QStringLiteral("regno"),  QStringLiteral("rcpttm"), QStringLiteral("cucode"),
            QStringLiteral("cuname"), QStringLiteral("xBillNo"), QStringLiteral("xBillAmount"),
            QStringLiteral("amount")};
}

bool ReceiptReportBuilder::run(const ReportPeriod &period)
{
    ReportPeriod taken = period;
    // A run-at-once period always spans whole days, whatever time window it carries.
    if (period.runAtOnce)
        taken.window = TimeWindow::wholeDay();
    // The receipts of the period: a condition of the query, and the choice
    // too, so that a receipt it leaves out never comes back when the
    // preview's own filter is cleared. No stay is RegNo 0 or Null (a
    // debtor's receipt over several bills has Null).
    QVariantList params;
    QString receipts = taken.condition(m_conn, QStringLiteral("rcpt.RcptDt"), QStringLiteral("rcpt.RcptTm"), &params);
    // These filters add no parameters. With RegNo Null, the test "<> 0" is not true, so WithStay
    // also leaves out receipts that have no stay. Any other setting adds no filter.
    if (m_refs == Refs::WithoutStay)
        receipts += QStringLiteral(" AND (rcpt.RegNo IS NULL OR rcpt.RegNo = 0)");
    else if (m_refs == Refs::WithStay)
        receipts += QStringLiteral(" AND rcpt.RegNo <> 0");
    // Each receipt's stay's bill (its number and the sum of its lines) is
    // summed once per stay, over the stays of those receipts only, and
    // joined to its receipts.
    params += params;
    // The receipt condition appears twice, once inside the bill subquery and once in the outer
    // WHERE. That is why its parameters were doubled in the same order. The subquery totals each
    // stay's checkout lines once, so each receipt joins at most one bill row. For example, two
    // receipts on one stay each show that stay's full bill. A receipt without a stay gets Null
    // bill columns.
    QString sql = QStringLiteral("SELECT ")
                  + joined({as("rcpt.Rcode", "rcode"), as("rcpt.RcptDt", "rcptdt"), as("rcpt.RcptNo", "rcptno"),
                            as("rcpt.RegNo", "regno"), as("rcpt.RcptTm", "rcpttm"), as("customer.Cucode", "cucode"),
                            as("customer.Cuname", "cuname"), as("MAX(bill.billno)", "xBillNo"),
                            as("SUM(bill.amount)", "xBillAmount"), as("rcpt.Amount", "amount")})
                  + QStringLiteral(" FROM rcpt LEFT JOIN customer ON rcpt.debtor = customer.Cucode"
                                   " LEFT JOIN (SELECT regno, MAX(billno) AS billno, SUM(amount) AS amount"
                                   " FROM checkout WHERE regno IN (SELECT rcpt.RegNo FROM rcpt WHERE ")
                  + receipts
                  + QStringLiteral(") GROUP BY regno) bill ON rcpt.RegNo = bill.regno WHERE ") + receipts;
    // Every non-aggregated column is grouped. Each group is one receipt with at most one bill row,
    // so MAX and SUM return that row's values. The rows are sorted by rcode, then rcptno, then
    // rcptdt.
    sql += QStringLiteral(" GROUP BY rcpt.Rcode, rcpt.RcptDt, rcpt.RcptNo, rcpt.RegNo, rcpt.RcptTm, customer.Cucode,"
                          " customer.Cuname, rcpt.Amount ORDER BY 1, 3, 2");
    return load(sql, params,
                {Kind::Whole, Kind::Date, Kind::Text, Kind::Whole, Kind::Time, Kind::Whole, Kind::Text, Kind::Whole,
                 Kind::Number, Kind::Number});
}

// ---- Check-ins ------------------------------------------------------------

QStringList CheckInReportBuilder::columns() const
{
    return {QStringLiteral("cincode"), QStringLiteral("cdate"), QStringLiteral("regno"), QStringLiteral("ctime"),
            QStringLiteral("roname"),  QStringLiteral("cuname"), QStringLiteral("cname"), QStringLiteral("cadd"),
            QStringLiteral("ccity"),   QStringLiteral("rate"),   QStringLiteral("lt")};
}

bool CheckInReportBuilder::run(const ReportPeriod &period)
{
    QVariantList params;
    // The condition appends its own parameters to params. The plain joins drop any check-in
    // without a matching room or customer.
    QString sql = QStringLiteral("SELECT ")
                  + joined({as("checkin.CInCode", "cincode"), as("checkin.Cdate", "cdate"),
                            as("checkin.RegNo", "regno"), as("checkin.CTime", "ctime"),
                            as("roommast.Roname", "roname"), as("customer.Cuname", "cuname"),
                            as("checkin.cname", "cname"), as("checkin.cadd", "cadd"), as("checkin.ccity", "ccity"),
                            as("checkin.rate", "rate"), as("checkin.lt", "lt")})
                  + QStringLiteral(" FROM checkin, roommast, customer WHERE checkin.customer = customer.Cucode"
                                   " AND checkin.roomno = roommast.Rocode AND ")
                  + period.condition(m_conn, QStringLiteral("checkin.Cdate"), QStringLiteral("checkin.CTime"), &params);
    // Check-ins are sorted by stay code, then date, then registration number.
    sql += QStringLiteral(" ORDER BY checkin.CInCode, checkin.Cdate, checkin.RegNo");
    return load(sql, params,
                {Kind::Whole, Kind::Date, Kind::Text, Kind::Time, Kind::Text, Kind::Text, Kind::Text, Kind::Text,
                 Kind::Text, Kind::Number, Kind::Number});
}

// ---- Check-outs -----------------------------------------------------------

QStringList CheckOutReportBuilder::columns() const
{
    // Expr1011 is the alias given to each bill's total in run.
    return {QStringLiteral("cincode"),  QStringLiteral("cdate"),    QStringLiteral("regno"),
            QStringLiteral("ctime"),    QStringLiteral("coutdate"), QStringLiteral("couttime"),
            QStringLiteral("roname"),   QStringLiteral("cuname"),   QStringLiteral("cname"),
            QStringLiteral("cadd"),     QStringLiteral("ccity"),    QStringLiteral("Expr1011")};
}

bool CheckOutReportBuilder::run(const ReportPeriod &period)
{
    // The period's bill lines summed per stay, check-out date and time (one
    // bill), then joined to the stay, its room and its party: the same rows
    // as grouping the joined lines by every shown column, as the stay, room
    // and party are one row each per key.
    QVariantList params;
    // The period condition filters the lines before grouping. For example, three lines of one stay
    // at the same check-out date and time become one row with the sum of amount plus lt, while
    // lines of that stay at two different times give two rows.
    const QString bills = QStringLiteral("SELECT regno, coutdate, couttime, SUM(amount + lt) AS total FROM checkout"
                                         " WHERE ")
                          + period.condition(m_conn, QStringLiteral("coutdate"), QStringLiteral("couttime"), &params)
                          + QStringLiteral(" GROUP BY regno, coutdate, couttime");
    // The inner joins drop any bill whose stay, room or customer has no matching row. params holds
    // only the bill condition's parameters, because the outer query binds none.
    const QString sql =
        QStringLiteral("SELECT ")
        + joined({as("checkin.CInCode", "cincode"), as("checkin.Cdate", "cdate"), as("checkin.RegNo", "regno"),
                  as("checkin.CTime", "ctime"), as("b.coutdate", "coutdate"), as("b.couttime", "couttime"),
                  as("roommast.Roname", "roname"), as("customer.Cuname", "cuname"), as("checkin.cname", "cname"),
                  as("checkin.cadd", "cadd"), as("checkin.ccity", "ccity"), as("b.total", "Expr1011")})
        + QStringLiteral(" FROM (") + bills
        + QStringLiteral(") b INNER JOIN checkin ON checkin.CInCode = b.regno"
                         " INNER JOIN roommast ON checkin.roomno = roommast.Rocode"
                         " INNER JOIN customer ON checkin.customer = customer.Cucode"
                         // The bills in the order they were made.
                         " ORDER BY b.coutdate, b.couttime, checkin.CInCode");
    // The twelve kinds follow the select order, and the bill total is read as a Number.
    return load(sql, params,
                {Kind::Whole, Kind::Date, Kind::Text, Kind::Time, Kind::Date, Kind::Time, Kind::Text, Kind::Text,
                 Kind::Text, Kind::Text, Kind::Text, Kind::Number});
}
