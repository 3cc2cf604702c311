#include "checkout/BillQuery.h"

#include "convert/Convert.h"
#include "money/Money.h"
#include "output/PrintReportFile.h"
#include "report/ReportData.h"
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

const char *const kTariffLines = " AND checkout.account IN (0, 5, -1, -2, -3)";
const char *const kOtherLines = " AND checkout.account NOT IN (0, 5, -1, -2, -3)";

} // namespace

BillQuery BillQuery::forStay(qint64 regNo, BillLines lines, bool withoutDisc)
{
    BillQuery q;
    q.sql = QString::fromLatin1(kSelect)
                .arg(withoutDisc ? QString::fromLatin1(kUndiscounted) : QStringLiteral("checkout.amount"),
                     QStringLiteral("checkout"));
    if (lines == BillLines::Tariff)
        q.sql += QLatin1String(kTariffLines);
    else if (lines == BillLines::Others)
        q.sql += QLatin1String(kOtherLines);
    // The order the lines were posted in; the layout groups and sorts.
    q.sql += QLatin1String(" ORDER BY checkout.coutcode");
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
    q.params = {regNo, undoNo > 0 ? undoNo : regNo};
    return q;
}

QStringList BillQuery::columns()
{
    return {QStringLiteral("RegNo"),       QStringLiteral("BillNo"),   QStringLiteral("COutDate"),
            QStringLiteral("COutTime"),    QStringLiteral("Disc"),     QStringLiteral("Days"),
            QStringLiteral("Vouchno"),     QStringLiteral("Cdate"),    QStringLiteral("AcName"),
            QStringLiteral("Amount"),      QStringLiteral("Lt"),       QStringLiteral("cindate"),
            QStringLiteral("cintime"),     QStringLiteral("RoName"),   QStringLiteral("Cuname"),
            QStringLiteral("cuaddr"),      QStringLiteral("cuaddr1"),  QStringLiteral("cuphone"),
            QStringLiteral("cufax"),       QStringLiteral("cuemail"),  QStringLiteral("CName"),
            QStringLiteral("CAdd"),        QStringLiteral("CCity"),    QStringLiteral("Persons"),
            QStringLiteral("cinremark"),   QStringLiteral("companyname"), QStringLiteral("coaddr"),
            QStringLiteral("coaddr1"),     QStringLiteral("cophone"),  QStringLiteral("cofax"),
            QStringLiteral("coemail"),     QStringLiteral("Tariff"),   QStringLiteral("DiscPerc"),
            QStringLiteral("Accode"),      QStringLiteral("PhotoPath"), QStringLiteral("RType"),
            QStringLiteral("ref")};
}

bool ReadBillData(qint64 regNo, BillLines lines, bool withoutDisc, ReportData *data)
{
    const BillQuery q = BillQuery::forStay(regNo, lines, withoutDisc);
    if (!ReadDocumentData(q.sql, q.params, QStringLiteral("Bill"), data))
        return false;
    if (!data->hasTable(1) || data->table(1).rowCount() == 0) {
        ShowErrorBox(ErrorNo::ReportFile, QStringLiteral("  "),
                     QStringLiteral("The stay %1 has no bill lines to print: it is not checked out, or no "
                                    "line matches the choice.")
                         .arg(regNo));
        return false;
    }
    return true;
}

void AddBillTotals(ReportData *data)
{
    if (!data->hasTable(1))
        return;
    ReportTable t = data->table(1);
    const int amount = t.fieldIndex(QStringLiteral("Amount"));
    const int lt = t.fieldIndex(QStringLiteral("Lt"));
    const int advance = t.fieldIndex(QStringLiteral("Disc"));
    if (amount < 0 || lt < 0 || advance < 0)
        return;
    const auto number = [](const QVariant &v) {
        return v.isNull() ? 0.0 : IsNumberValue(v) ? v.toDouble() : Val(v.toString());
    };
    double total = 0;
    QList<double> lines;
    for (const QVariantList &row : t.rows) {
        lines << RoundPaisa(number(row.value(amount)) + number(row.value(lt)));
        total += lines.last();
    }
    total = RoundPaisa(total);
    const double net = RoundPaisa(total - (t.rows.isEmpty() ? 0.0 : number(t.rows.first().value(advance))));
    t.fields << QStringLiteral("LineTotal") << QStringLiteral("BillTotal") << QStringLiteral("NetPayable");
    for (int r = 0; r < t.rows.size(); ++r)
        t.rows[r] << lines.at(r) << total << net;
    data->setTable(1, t);
}
