/*
 * Builds the rows of three reports from bill lines: the cash report (bills with service tax plus
 * receipts), the modified-bills report (current bills of undone stays beside their archived
 * copies) and the status report (bills with their stay's date and time). Each build puts its SQL
 * together from billSelect. billSelect sums one table's bill lines per bill by account code and
 * then joins the stay, party and room. The build hands that SQL to load with the period's
 * parameters once for each select part. load runs the query, coerces each column to its declared
 * Kind and keeps the columns and rows for takeRows. AddModifiedBillTotals later adds current,
 * archived and difference columns to modified-bill rows.
 */
#include "reports/daily/CashReportBuilder.h"

#include "convert/Convert.h"
#include "db/RecordSet.h"

namespace {

using Kind = CashReportBuilder::Kind;

// Coerces one raw value to its column's Kind so that a column holds one type in every row. An
// invalid or null value stays a null QVariant, and a Kind outside the switch returns the value as
// read.
QVariant normalised(const QVariant &v, Kind kind)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (kind) {
    case Kind::Number:
        return v.toDouble();
    case Kind::Whole:
        return v.toLongLong();
    case Kind::Text:
        return v.toString();
    case Kind::Date:
        return Connection::toDate(v);
    case Kind::Time:
        return Connection::toTime(v);
    }
    return v;
}

// The bill columns over one table of bill lines (checkout or DelCheckOut,
// aliased b): the inner select of a bill row; `withStax` gives the
// service-tax column.
struct BillPart {
    QString table;
    bool withStax = false;
    // Of the bill lines (b), grouped per bill: extra columns with their
    // names (leading ", "), extra group keys and conditions (leading " AND ").
    QString lineColumns;
    // These names are re-selected from the grouped select l under the same names, so they must
    // match the aliases in lineColumns.
    QStringList lineNames;
    // Extra GROUP BY keys: a line column that is not an aggregate needs its key here as well.
    QString lineGroup;
    // Added after the period and time conditions of the lines.
    QString lineWhere;
    // Of the stay (ci) and its party (cu), after the grouping.
    QString stayColumns;
    QString stayWhere;
};

// Sums only the lines matching condition. Every group has at least one line, so a bill without
// such a line gets 0 rather than null.
QString sumWhen(const QString &condition)
{
    return QStringLiteral("SUM(CASE WHEN %1 THEN b.amount ELSE 0 END)").arg(condition);
}

// The bills: their lines summed per bill first, then joined with the stay,
// its party and its room (a bill whose stay, party or room has no row drops
// out). The window's conditions bind the period and the time window (in
// that order) after the caller's own parameters.
QString billSelect(const BillPart &part, bool timeWindow)
{
    QString lines = QStringLiteral("SELECT b.regno AS bregno, b.coutdate AS coutdate, b.billno AS billno, "
                                   "b.couttime AS couttime, ");
    // Account codes split each bill's amounts: 0 is tariff, 1 telamt, 2 restamt, 3 lauamt, 4
    // sunamt, above 4 others, and below 0 stax. ltax is the lines' own lt column summed.
    lines += sumWhen(QStringLiteral("b.account = 0")) + QStringLiteral(" AS tariff, SUM(b.lt) AS ltax, ");
    lines += sumWhen(QStringLiteral("b.account = 1")) + QStringLiteral(" AS telamt, ");
    lines += sumWhen(QStringLiteral("b.account = 2")) + QStringLiteral(" AS restamt, ");
    lines += sumWhen(QStringLiteral("b.account = 3")) + QStringLiteral(" AS lauamt, ");
    lines += sumWhen(QStringLiteral("b.account = 4")) + QStringLiteral(" AS sunamt, ");
    lines += sumWhen(QStringLiteral("b.account > 4")) + QStringLiteral(" AS others");
    if (part.withStax)
        lines += QStringLiteral(", ") + sumWhen(QStringLiteral("b.account < 0")) + QStringLiteral(" AS stax");
    lines += part.lineColumns;
    // These placeholders come first in the finished statement, so the parameters must start with
    // the period's two dates, then the window's two times.
    lines += QStringLiteral(" FROM %1 b WHERE b.coutdate BETWEEN ? AND ?").arg(part.table);
    if (timeWindow)
        lines += QStringLiteral(" AND b.couttime BETWEEN ? AND ?");
    lines += part.lineWhere;
    // Lines sharing b.regno, date, bill number and time make one bill row. The same bill number at
    // two times gives two rows.
    lines += QStringLiteral(" GROUP BY b.regno, b.coutdate, b.billno, b.couttime") + part.lineGroup;

    QString sql = QStringLiteral(
        "SELECT ci.CInCode AS cincode, l.coutdate AS coutdate, ci.RegNo AS regno, l.billno AS billno, "
        "l.couttime AS couttime, rm.Roname AS roname, cu.Cucode AS cucode, cu.Cuname AS cuname, "
        "ci.persons AS persons, l.tariff AS tariff, l.ltax AS ltax, l.telamt AS telamt, l.restamt AS restamt, "
        "l.lauamt AS lauamt, l.sunamt AS sunamt, l.others AS others");
    if (part.withStax)
        sql += QStringLiteral(", l.stax AS stax");
    for (const QString &name : part.lineNames)
        sql += QStringLiteral(", l.%1 AS %1").arg(name);
    sql += part.stayColumns;
    // WHERE 1 = 1 lets stayWhere append conditions that each start with " AND ".
    sql += QStringLiteral(" FROM (((") + lines
           + QStringLiteral(") l INNER JOIN checkin ci ON l.bregno = ci.CInCode) "
                            "INNER JOIN customer cu ON ci.customer = cu.Cucode) "
                            "INNER JOIN roommast rm ON ci.roomno = rm.Rocode WHERE 1 = 1");
    sql += part.stayWhere;
    return sql;
}

// The sum of a bill row's amount columns.
QString totalOf(bool withStax)
{
    return withStax ? QStringLiteral("g.tariff + g.ltax + g.telamt + g.restamt + g.lauamt + g.sunamt + g.others + g.stax")
                    : QStringLiteral("g.tariff + g.ltax + g.telamt + g.restamt + g.lauamt + g.sunamt + g.others");
}

// The row columns every bill row starts with, read from the grouped select g.
const char *kBillHead = "g.cincode, g.coutdate, g.regno, %1, g.couttime, g.roname, g.cucode, g.cuname, g.persons, "
                        "g.tariff, g.ltax, g.telamt, g.restamt, g.lauamt, g.sunamt, g.others";

// Filters on the party code cu.Cucode: Cash keeps code 0, Card keeps negative codes, and All adds
// nothing. The same text serves bills and receipts because both alias customer as cu.
QString partyCondition(CashReportBuilder::Party party)
{
    switch (party) {
    case CashReportBuilder::Party::Cash:
        return QStringLiteral(" AND cu.Cucode = 0");
    case CashReportBuilder::Party::Card:
        return QStringLiteral(" AND cu.Cucode < 0");
    case CashReportBuilder::Party::All:
        break;
    }
    return QString();
}

// One Kind for each kBillHead column, in its order. The builds append the kinds of their further
// columns and may replace the bill number's kind.
const QList<Kind> &billHeadKinds()
{
    static const QList<Kind> kinds = {Kind::Whole, Kind::Date, Kind::Text, Kind::Whole, Kind::Time, Kind::Text,
                                      Kind::Whole, Kind::Text, Kind::Whole, Kind::Number, Kind::Number, Kind::Number,
                                      Kind::Number, Kind::Number, Kind::Number, Kind::Number};
    return kinds;
}

} // namespace

CashReportBuilder::CashReportBuilder(const Connection &connection, Report report)
    : CashReportBuilder(connection, report, Options())
{
}

CashReportBuilder::CashReportBuilder(const Connection &connection, Report report, const Options &options)
    : m_conn(connection), m_report(report), m_options(options)
{
}

// Status, and any Report value outside the switch, builds the status report.
bool CashReportBuilder::run(const ReportPeriod &period)
{
    switch (m_report) {
    case Report::Cash:
        return buildCashReport(period);
    case Report::ModifiedBills:
        return buildModifiedBills(period);
    case Report::Status:
        break;
    }
    return buildStatusReport(period);
}

QStringList CashReportBuilder::cashColumns()
{
    return {QStringLiteral("cincode"), QStringLiteral("coutdate"), QStringLiteral("regno"),
            QStringLiteral("billno"),  QStringLiteral("couttime"), QStringLiteral("roname"),
            QStringLiteral("cucode"),  QStringLiteral("cuname"),   QStringLiteral("persons"),
            QStringLiteral("tariff"),  QStringLiteral("ltax"),     QStringLiteral("telamt"),
            QStringLiteral("restamt"), QStringLiteral("lauamt"),   QStringLiteral("sunamt"),
            QStringLiteral("others"),  QStringLiteral("stax"),     QStringLiteral("totamt"),
            QStringLiteral("rcvd"),    QStringLiteral("disc"),     QStringLiteral("ref")};
}

QStringList CashReportBuilder::modifiedColumns()
{
    // The first 19 cash names end at rcvd. Without stax that leaves 18, and ModiFlag makes 19,
    // matching the 19 kinds of buildModifiedBills.
    QStringList c = cashColumns().mid(0, 19);
    c.removeAt(16);  // stax
    c << QStringLiteral("ModiFlag");
    return c;
}

QStringList CashReportBuilder::statusColumns()
{
    // The first 18 names end at totamt. Without stax that leaves 17. Then come cdate, ctime and
    // xdays from the query, and chouttime, which buildStatusReport appends to each row.
    QStringList c = cashColumns().mid(0, 18);
    c.removeAt(16);  // stax
    c << QStringLiteral("cdate") << QStringLiteral("ctime") << QStringLiteral("xdays") << QStringLiteral("chouttime");
    return c;
}

QVariantList CashReportBuilder::periodParams(const ReportPeriod &period) const
{
    // The parameters of one select part: the two dates, then the window's two times only when
    // there is a window, matching the placeholders added by billSelect and by the receipts part.
    QVariantList p{m_conn.bindDate(period.first), m_conn.bindDate(period.last)};
    if (period.window)
        p << m_conn.bindTime(period.window->from) << m_conn.bindTime(period.window->to);
    return p;
}

bool CashReportBuilder::buildCashReport(const ReportPeriod &period)
{
    const Options &o = m_options;
    const bool timeWindow = period.window.has_value();
    BillPart bills;
    bills.table = QStringLiteral("checkout");
    bills.withStax = true;
    bills.stayColumns = QStringLiteral(", ci.disc AS disc, ci.ref AS ref");
    bills.stayWhere = partyCondition(o.party);
    // Keeps only stays whose ci.disc is set and not zero. Receipts are not filtered by this.
    if (o.onlyDiscount)
        bills.stayWhere += QStringLiteral(" AND (ci.disc <> 0 AND ci.disc IS NOT NULL)");

    // The bill number is text here: a receipt row has a blank in its place.
    QString sql = QStringLiteral("SELECT * FROM (SELECT ")
                  + QString::fromLatin1(kBillHead).arg(QStringLiteral("CAST(g.billno AS VARCHAR(255)) AS billno"))
                  + QStringLiteral(", g.stax, ") + totalOf(true)
                  + QStringLiteral(" AS totamt, 0 AS rcvd, g.disc, g.ref FROM (") + billSelect(bills, timeWindow)
                  + QStringLiteral(") g UNION ALL "
                                   "SELECT r.Rcode, r.RcptDt, r.RcptNo, ' ', r.RcptTm, ' ', cu.Cucode, cu.Cuname, "
                                   "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, r.Amount, 0, '0' "
                                   "FROM rcpt r INNER JOIN customer cu ON r.customer = cu.Cucode "
                                   "WHERE r.RcptDt BETWEEN ? AND ?");
    // Receipts put their number in the regno column, a blank as bill number and room, and zeros in
    // persons and every bill amount. Their amount goes to rcvd, so a receipt row adds nothing to
    // totamt.
    if (timeWindow)
        sql += QStringLiteral(" AND r.RcptTm BETWEEN ? AND ?");
    // The receipts get the party filter here; the bill part got it through stayWhere.
    sql += partyCondition(o.party);
    // Column 1 as a number, column 3 as text (a receipt without a number
    // first on both engines), then the date; the time and the bill number
    // make the order of the rest fixed.
    sql += QStringLiteral(") u ORDER BY 1, LOWER(u.regno) NULLS FIRST, 2, 5, 4");
    // The cast makes billno text. stax, totamt, rcvd and disc are numbers and ref is text, giving
    // 21 kinds for the 21 cash columns.
    QList<Kind> kinds = billHeadKinds();
    kinds[3] = Kind::Text;
    kinds << Kind::Number << Kind::Number << Kind::Number << Kind::Number << Kind::Text;
    // The period's parameters go in twice, in statement order: first for the bills, then for the
    // receipts. With a window that is date, date, time, time, date, date, time, time.
    return load(sql, periodParams(period) + periodParams(period), cashColumns(), kinds);
}

bool CashReportBuilder::buildModifiedBills(const ReportPeriod &period)
{
    const bool timeWindow = period.window.has_value();
    // Current bills of stays undone at least once, and every archived copy
    // of a bill, one row per undo: a stay undone twice under the same bill
    // number, date and time gives two archived rows, not one of doubled sums.
    BillPart current;
    current.table = QStringLiteral("checkout");
    current.lineColumns = QStringLiteral(", 0 AS undono");
    current.lineNames = {QStringLiteral("undono")};
    // Only stays with at least one archived bill line. Their current bills carry undono 0 so that
    // both parts give the same columns.
    current.lineWhere = QStringLiteral(" AND b.regno IN (SELECT regno FROM DelCheckOut)");
    BillPart archived;
    archived.table = QStringLiteral("DelCheckOut");
    archived.lineColumns = QStringLiteral(", COALESCE(b.UndoNo, 0) AS undono");
    archived.lineNames = {QStringLiteral("undono")};
    // The undo number is both a column and a group key; lines without one group as undo 0.
    archived.lineGroup = QStringLiteral(", COALESCE(b.UndoNo, 0)");
    const QString head = QStringLiteral("SELECT ") + QString::fromLatin1(kBillHead).arg(QStringLiteral("g.billno"))
                         + QStringLiteral(", ") + totalOf(false) + QStringLiteral(" AS totamt, 0 AS rcvd, ");
    // ModiFlag 1 marks current bills and 2 archived copies. Ordering by columns 19 and 20 puts a
    // stay's current bill before its archived copies, the copies by undo number, then the rows by
    // time and bill number.
    const QString sql = QStringLiteral("SELECT * FROM (") + head + QStringLiteral("1 AS ModiFlag, g.undono FROM (")
                        + billSelect(current, timeWindow) + QStringLiteral(") g UNION ALL ") + head
                        + QStringLiteral("2, g.undono FROM (") + billSelect(archived, timeWindow)
                        + QStringLiteral(") g) u ORDER BY 1, LOWER(u.regno) NULLS FIRST, 2, 19, 20, 5, 4");
    // There are only 19 kinds, so load drops the twentieth column, undono, after it has ordered
    // the rows.
    QList<Kind> kinds = billHeadKinds();
    kinds << Kind::Number << Kind::Number << Kind::Whole;
    return load(sql, periodParams(period) + periodParams(period), modifiedColumns(), kinds);
}

bool CashReportBuilder::buildStatusReport(const ReportPeriod &period)
{
    const Options &o = m_options;
    const bool timeWindow = period.window.has_value();
    // The check-out time setting is one value for every row: text without
    // a time window, a time of day with one (empty: an empty column).
    QVariant checkOutTime;
    if (!timeWindow) {
        checkOutTime = o.checkOutTime.text;
    } else if (!o.checkOutTime.fromCheckIn()) {
        const QTime t = o.checkOutTime.time;
        if (!t.isValid()) {
            // Sets the status header and empties the rows, so that takeRows still returns an empty
            // set with the right columns after this failure.
            m_columns = statusColumns();
            m_rows.clear();
            // The windows' own number and text for a value of the wrong type.
            m_error = DbError::other(13, QStringLiteral("Type mismatch"));
            return false;
        }
        checkOutTime = t;
    }
    BillPart bills;
    bills.table = QStringLiteral("checkout");
    // xdays is the largest days value among the bill's lines.
    bills.lineColumns = QStringLiteral(", MAX(b.days) AS xdays");
    bills.lineNames = {QStringLiteral("xdays")};
    bills.stayColumns = QStringLiteral(", ci.Cdate AS cdate, ci.CTime AS ctime");
    const QString sql = QStringLiteral("SELECT ") + QString::fromLatin1(kBillHead).arg(QStringLiteral("g.billno"))
                        + QStringLiteral(", ") + totalOf(false)
                        + QStringLiteral(" AS totamt, g.cdate, g.ctime, g.xdays FROM (")
                        + billSelect(bills, timeWindow) + QStringLiteral(") g ORDER BY 1, LOWER(g.regno) NULLS FIRST, 2, 5, 4");
    QList<Kind> kinds = billHeadKinds();
    kinds << Kind::Number << Kind::Date << Kind::Time << Kind::Whole;
    // This query has only one select part, so the period's parameters go in once.
    if (!load(sql, periodParams(period), statusColumns(), kinds))
        return false;
    // The setting becomes the last column, chouttime, of every row; load reserved room for it.
    for (QVariantList &row : m_rows)
        row << checkOutTime;
    return true;
}

std::unique_ptr<RecordSet> CashReportBuilder::takeRows()
{
    // Wraps the last build's columns and rows. After a failed build these are that build's column
    // names with no rows, because load and the type-mismatch branch set them before returning
    // false.
    return std::make_unique<RecordSet>(m_columns, m_rows);
}

bool CashReportBuilder::load(const QString &sql, const QVariantList &params, const QStringList &columns,
                             const QList<Kind> &kinds)
{
    // Columns, rows and error are reset before the query, so a failed query leaves the new header
    // with no rows.
    m_columns = columns;
    m_rows.clear();
    m_error = DbError();
    std::unique_ptr<RecordSet> rs = m_conn.query(sql, params, &m_error);
    if (!rs)
        return false;
    const QList<QVariantList> raw = rs->rows();
    m_rows.reserve(raw.size());
    for (const QVariantList &r : raw) {
        QVariantList row;
        row.reserve(kinds.size() + 1);
        // Reads only as many columns as there are kinds. A column missing from the result becomes
        // null, because value() out of range gives an invalid QVariant.
        for (int i = 0; i < kinds.size(); ++i)
            row << normalised(r.value(i), kinds[i]);
        m_rows << row;
    }
    return true;
}

// Adds 24 columns to modified-bill rows: cur_, arc_ and dif_ versions of eight amounts, in that
// order, split by ModiFlag, where 1 is current and 2 is archived.
void AddModifiedBillTotals(QStringList *fields, QList<QVariantList> *rows)
{
    static const char *const amounts[] = {"tariff", "ltax",   "telamt", "restamt",
                                          "lauamt", "sunamt", "others", "totamt"};
    // Finds a field by name, ignoring case; returns -1 when no field has that name.
    auto indexOf = [fields](const QString &name) {
        for (int i = 0; i < fields->size(); ++i)
            if (fields->at(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    const int flag = indexOf(QStringLiteral("ModiFlag"));
    QList<int> columns;
    for (const char *a : amounts)
        columns << indexOf(QString::fromLatin1(a));
    for (const char *prefix : {"cur_", "arc_", "dif_"})
        for (const char *a : amounts)
            *fields << QString::fromLatin1(prefix) + QString::fromLatin1(a);
    for (QVariantList &row : *rows) {
        // Without a ModiFlag field every row counts as kind 0 and gets zeros in all 24 columns. A
        // missing amount field reads as 0 as well.
        const int kind = flag < 0 ? 0 : row.value(flag).toInt();
        QVariantList cur, arc, dif;
        for (int c : columns) {
            const double v = c < 0 ? 0 : row.value(c).toDouble();
            cur << (kind == 1 ? v : 0.0);
            arc << (kind == 2 ? v : 0.0);
            // dif holds current amounts as positive and archived ones as negative, so summing it
            // over a stay's rows gives current minus archived. For example, a 450 current tariff
            // and a 500 archived tariff sum to -50.
            dif << (kind == 1 ? v : kind == 2 ? -v : 0.0);
        }
        // Each list's eight values are appended in turn, matching the order in which the prefixed
        // names were added to fields.
        row << cur << arc << dif;
    }
}
