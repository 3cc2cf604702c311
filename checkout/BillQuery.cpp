/*
 * Builds the SQL that reads a stay's bill lines, joined to the stay, room, room group, debtors and
 * account heads, either from `checkout` or, for an undone check-out, from `DelCheckOut`, and turns
 * the rows into report table 1 for printing. `BillQuery` only produces SQL text and parameters.
 * `readBillRows` runs them and refuses an empty result. `AddBillTotals` appends seven summary
 * columns to every row. The three print-data functions read first and add the totals last, because
 * the totals need the Amount, Lt and Disc columns to be in place already.
 */
#include "checkout/BillQuery.h"

#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "money/Money.h"
#include "output/PrintReportFile.h"
#include "report/ReportData.h"
#include "report/ReportDocuments.h"
#include "shell/AppContext.h"
#include "shell/ErrorBox.h"

namespace {

// Columns 1 to 37 over the lines of %2 (checkout, or DelCheckOut for an
// archived bill); %1 stands for the amount of column 10.
const char *const kSelect =
    "SELECT %2.regno AS RegNo, %2.billno AS BillNo, %2.coutdate AS COutDate, "
    "%2.couttime AS COutTime, %2.disc AS Disc, %2.days AS Days, "
    "%2.vouchno AS Vouchno, %2.cdate AS Cdate, achead.Acname AS AcName, %1 AS Amount, "
    "%2.lt AS Lt, checkin.Cdate AS cindate, checkin.CTime AS cintime, roommast.Roname AS RoName, "
    "customer.Cuname AS Cuname, customer.addr AS cuaddr, customer.addr1 AS cuaddr1, "
    "customer.Phone AS cuphone, customer.Fax AS cufax, customer.Email AS cuemail, "
    "checkin.cname AS CName, checkin.cadd AS CAdd, checkin.ccity AS CCity, checkin.persons AS Persons, "
    "checkin.Remark AS cinremark, customer1.Cuname AS companyname, customer1.addr AS coaddr, "
    "customer1.addr1 AS coaddr1, customer1.Phone AS cophone, customer1.Fax AS cofax, "
    "customer1.Email AS coemail, checkin.rate AS Tariff, checkin.disc AS DiscPerc, "
    "%2.account AS Accode, checkin.PhotoPath AS PhotoPath, rgroup.Rgname AS RType, "
    "checkin.ref AS ref "
    "FROM %2 "
    "INNER JOIN checkin ON %2.regno = checkin.CInCode "
    "LEFT JOIN customer ON checkin.customer = customer.Cucode "
    "LEFT JOIN customer customer1 ON checkin.Company = customer1.Cucode "
    "LEFT JOIN roommast ON checkin.roomno = roommast.Rocode "
    "LEFT JOIN rgroup ON roommast.Rgroup = rgroup.Rgcode "
    "LEFT JOIN achead ON %2.account = achead.Accode "
    "WHERE %2.regno = ?";

// The room line's tariff before the discount; the posted amount where the
// discount leaves nothing to divide by.
const char *const kUndiscounted =
    "CASE WHEN checkout.account = 0 AND COALESCE(checkin.disc, 0) < 100 "
    "THEN checkout.amount * 100 / (100 - COALESCE(checkin.disc, 0)) ELSE checkout.amount END";

// The two filters are complements over the same account codes, so a Tariff print and an Others
// print of one stay together cover every line; the archived query at 434 splits on codes 0 and 5
// only.
const char *const kTariffLines = " AND checkout.account IN (0, 5, -1, -2, -3)";
const char *const kOtherLines = " AND checkout.account NOT IN (0, 5, -1, -2, -3)";

} // namespace

BillQuery BillQuery::forStay(qint64 regNo, BillLines lines, bool withoutDisc)
{
    BillQuery q;
    // %1 is the Amount expression and %2 the table. With withoutDisc, a room line posted at 900
    // under a 10% stay discount prints as 900*100/90 = 1000; at a 100% discount the posted amount
    // is kept, since dividing by zero would give no value.
    q.sql = QString::fromLatin1(kSelect)
                .arg(withoutDisc ? QString::fromLatin1(kUndiscounted) : QStringLiteral("checkout.amount"),
                     QStringLiteral("checkout"));
    // `BillLines::All` adds no filter, so every line of the stay is read.
    if (lines == BillLines::Tariff)
        q.sql += QLatin1String(kTariffLines);
    else if (lines == BillLines::Others)
        q.sql += QLatin1String(kOtherLines);
    // The order the lines were posted in; the layout groups and sorts.
    q.sql += QLatin1String(" ORDER BY checkout.coutcode");
    // One parameter, for the single `?` in kSelect's WHERE.
    q.params = {regNo};
    return q;
}

BillQuery BillQuery::forArchivedStay(qint64 regNo, BillLines lines, bool withoutDisc, qint64 undoNo)
{
    // The archived room lines (account 0) before the stay's present
    // discount, as the current bill's reprint shows them; the extra bed was
    // never discounted and prints as charged.
    const QString amount =
        withoutDisc ? QStringLiteral("CASE WHEN DelCheckOut.account = 0 AND COALESCE(checkin.disc, 0) < 100 "
                                     "THEN DelCheckOut.amount * 100 / (100 - COALESCE(checkin.disc, 0)) "
                                     "ELSE DelCheckOut.amount END")
                    : QStringLiteral("DelCheckOut.amount");
    BillQuery q;
    q.sql = QString::fromLatin1(kSelect).arg(amount, QStringLiteral("DelCheckOut"));
    // One copy: the one asked for, else the latest undo's.
    q.sql += undoNo > 0 ? QLatin1String(" AND DelCheckOut.UndoNo = ?")
                        : QLatin1String(" AND COALESCE(DelCheckOut.UndoNo, 0) = "
                                        "(SELECT COALESCE(MAX(UndoNo), 0) FROM DelCheckOut WHERE regno = ?)");
    if (lines == BillLines::Tariff)
        q.sql += QLatin1String(" AND DelCheckOut.account IN (0, 5)");
    else if (lines == BillLines::Others)
        q.sql += QLatin1String(" AND DelCheckOut.account NOT IN (0, 5)");
    q.sql += QLatin1String(" ORDER BY DelCheckOut.coutcode");
    // The second parameter feeds the appended condition: undoNo 3 gives {regNo, 3}; undoNo 0 gives
    // {regNo, regNo}, the stay key for the MAX subquery.
    q.params = {regNo, undoNo > 0 ? undoNo : regNo};
    return q;
}

QStringList BillQuery::columns()
{
    // The bill's columns without the sums AddBillTotals puts after them.
    return reportDocument(QStringLiteral("Bill.rpt"))->columns.mid(0, 37);
}

namespace {

// The bill's rows as table 1; none is an error box saying `noLines`.
bool readBillRows(const BillQuery &q, const QString &noLines, ReportData *data)
{
    if (!ReadDocumentData(q.sql, q.params, QStringLiteral("Bill"), data))
        return false;
    // An empty result shows the box and returns false, so no caller ever adds totals to a table
    // without rows.
    if (!data->hasTable(1) || data->table(1).rowCount() == 0) {
        ShowErrorBox(ErrorNo::ReportFile, QStringLiteral("  "), noLines);
        return false;
    }
    return true;
}

}  // namespace

bool ReadBillData(qint64 regNo, BillLines lines, bool withoutDisc, ReportData *data)
{
    return readBillRows(BillQuery::forStay(regNo, lines, withoutDisc),
                        QStringLiteral("The stay %1 has no bill lines to print: it is not checked out, or no "
                                       "line matches the choice.")
                            .arg(regNo),
                        data);
}

void AddBillTotals(ReportData *data, bool wholeBill)
{
    if (!data->hasTable(1))
        return;
    // The table is edited as a copy and only takes effect through setTable at the end; an early
    // return leaves data as read.
    ReportTable t = data->table(1);
    const int amount = t.fieldIndex(QStringLiteral("Amount"));
    const int lt = t.fieldIndex(QStringLiteral("Lt"));
    const int advance = t.fieldIndex(QStringLiteral("Disc"));
    // A missing Amount, Lt or Disc column leaves the table without the totals columns.
    if (amount < 0 || lt < 0 || advance < 0)
        return;
    // Null counts as 0, a numeric value is taken as is, and text goes through Val.
    const auto number = [](const QVariant &v) {
        return v.isNull() ? 0.0 : IsNumberValue(v) ? v.toDouble() : Val(v.toString());
    };
    double total = 0;
    QList<double> lines;
    for (const QVariantList &row : t.rows) {
        // Each line is rounded before it is summed, and the sum is rounded again. Lines of 1000 +
        // 120 tax and 250 + 0 give 1120 and 250, a total of 1370; an advance of 500 on the first
        // row's Disc gives a net of 870.
        lines << RoundPaisa(number(row.value(amount)) + number(row.value(lt)));
        total += lines.last();
    }
    total = RoundPaisa(total);
    // The advance is read from the first row only; posting writes the same advance into `disc` on
    // every line of a bill.
    const double paid = t.rows.isEmpty() ? 0.0 : number(t.rows.first().value(advance));
    // Only the bill as posted has an advance to take off.
    const QVariant none;
    const QVariant net = wholeBill ? QVariant(RoundPaisa(total - paid)) : none;
    const QVariant totalCaption = wholeBill ? QStringLiteral("Total") : QStringLiteral("Total of the lines shown");
    const QVariant advanceCaption = wholeBill ? QVariant(QStringLiteral("Advance")) : none;
    const QVariant advanceValue = wholeBill ? QVariant(paid) : none;
    const QVariant netCaption = wholeBill ? QVariant(QStringLiteral("Net Payable")) : none;
    // The seven names must stay in the same order as the seven values appended to each row below,
    // or the columns and values misalign.
    t.fields << QStringLiteral("LineTotal") << QStringLiteral("BillTotal") << QStringLiteral("NetPayable")
             << QStringLiteral("TotalCaption") << QStringLiteral("AdvanceCaption") << QStringLiteral("Advance")
             << QStringLiteral("NetPayableCaption");
    for (int r = 0; r < t.rows.size(); ++r)
        t.rows[r] << lines.at(r) << total << net << totalCaption << advanceCaption << advanceValue << netCaption;
    data->setTable(1, t);
}

// Lists the account codes of the groups not ticked; the tariff group's codes are the same set as
// kTariffLines.
QList<qint64> BillGroups::excludedAccounts() const
{
    QList<qint64> out;
    if (!tariff)
        out << 0 << 5 << -1 << -2 << -3;
    if (!phone)
        out << 1;
    if (!restaurant)
        out << 2;
    if (!laundry)
        out << 3;
    if (!others)
        out << 4 << 6 << 7 << 8 << 9 << 10;
    return out;
}

bool CurrentBillPrintData(qint64 regNo, BillLines lines, bool withoutDisc, ReportData *data)
{
    if (!ReadBillData(regNo, lines, withoutDisc, data))
        return false;
    // The Advance and Net Payable figures are filled only when the rows are every line at its
    // posted amount; a partial or undiscounted print has no meaningful net.
    AddBillTotals(data, lines == BillLines::All && !withoutDisc);
    return true;
}

bool ModifiedBillPrintData(qint64 regNo, const BillGroups &groups, bool withoutDisc, ReportData *data)
{
    // All lines are read and then filtered in memory, so a group choice needs no SQL of its own;
    // the Accode text is turned into a number with Val before `prints` is asked.
    ReportData read;
    if (!ReadBillData(regNo, BillLines::All, withoutDisc, &read))
        return false;
    const ReportTable &all = read.table(1);
    const int accode = all.fieldIndex(QStringLiteral("Accode"));
    ReportTable chosen(all.name, all.fields);
    for (const QVariantList &row : all.rows)
        if (groups.prints(qint64(Val(row.value(accode).toString()))))
            chosen.addRow(row);
    if (chosen.rowCount() == 0) {
        ShowErrorBox(
            ErrorNo::ReportFile, QStringLiteral("  "),
            QStringLiteral("No bill line of the stay %1 is in the groups ticked: nothing to print.").arg(regNo));
        return false;
    }
    // data is cleared first, so only the filtered table 1 is left in it.
    data->clear();
    data->setTable(1, chosen);
    AddBillTotals(data, groups.all() && !withoutDisc);
    return true;
}

bool ArchivedBillPrintData(qint64 regNo, BillLines lines, bool withoutDisc, qint64 undoNo, ReportData *data)
{
    ReportData read;
    if (!readBillRows(BillQuery::forArchivedStay(regNo, lines, withoutDisc, undoNo),
                      QStringLiteral("The stay %1 has no archived bill line to print: its check-out was never "
                                     "undone, or no line matches the choice.")
                          .arg(regNo),
                      &read))
        return false;
    const ReportTable &all = read.table(1);
    // The undo's day and time, after the city.
    DbError e;
    // This reads through the application's shared connection, not one passed in; a null record set
    // means the query failed and its error is shown.
    std::unique_ptr<RecordSet> undo =
        app().gConn->query(QStringLiteral("select ddate, dtime from checkin where CInCode = ?"), {regNo}, &e);
    if (!undo) {
        ShowErrorBox(e.number, QStringLiteral("  "), e.description);
        return false;
    }
    // With no checkin row the marker stays a single blank. An invalid date or time leaves only its
    // own part empty, for example "05/03 14:30" or " 14:30".
    QString undoneAt = QStringLiteral(" ");
    if (undo->recordCount() > 0) {
        undo->moveFirst();
        const QDate day = Connection::toDate(undo->value(0));
        const QTime time = Connection::toTime(undo->value(1));
        undoneAt = (day.isValid() ? day.toString(QStringLiteral("dd/MM")) : QString()) + QLatin1Char(' ')
                   + (time.isValid() ? time.toString(QStringLiteral("HH:mm")) : QString());
    }
    const int name = all.fieldIndex(QStringLiteral("CName")), city = all.fieldIndex(QStringLiteral("CCity"));
    ReportTable table(all.name, all.fields);
    for (const QVariantList &row : all.rows) {
        QVariantList r = row;
        // Every row is marked, so the name and city print the same whichever row the layout takes:
        // a city "X" becomes "X** 05/03 14:30**".
        r[name] = r[name].toString() + QStringLiteral("***(MODIFIED)***");
        r[city] = r[city].toString() + QStringLiteral("**") + undoneAt + QStringLiteral("**");
        table.addRow(r);
    }
    data->clear();
    data->setTable(1, table);
    AddBillTotals(data, lines == BillLines::All && !withoutDisc);
    return true;
}
