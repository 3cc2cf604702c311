/*
 * Defines the fixed catalogue of printed documents. Each entry pairs a layout file name with a
 * description of its rows, the name of table 1 and the ordered columns the program binds to that
 * table. The list is built once on first use and handed out by reference, and reportDocument
 * returns a pointer into it. Column lists shared by several documents come from helper functions,
 * so those documents keep the same leading column order.
 */
#include "report/ReportDocuments.h"

namespace {

// The 44 columns of a bill, in the order that a layout's column numbers refer to. The sum columns
// come last, as columns 38 to 44.
QStringList billColumns()
{
    return {QStringLiteral("RegNo"),       QStringLiteral("BillNo"),      QStringLiteral("COutDate"),
            QStringLiteral("COutTime"),    QStringLiteral("Disc"),        QStringLiteral("Days"),
            QStringLiteral("Vouchno"),     QStringLiteral("Cdate"),       QStringLiteral("AcName"),
            QStringLiteral("Amount"),      QStringLiteral("Lt"),          QStringLiteral("cindate"),
            QStringLiteral("cintime"),     QStringLiteral("RoName"),      QStringLiteral("Cuname"),
            QStringLiteral("cuaddr"),      QStringLiteral("cuaddr1"),     QStringLiteral("cuphone"),
            QStringLiteral("cufax"),       QStringLiteral("cuemail"),     QStringLiteral("CName"),
            QStringLiteral("CAdd"),        QStringLiteral("CCity"),       QStringLiteral("Persons"),
            QStringLiteral("cinremark"),   QStringLiteral("companyname"), QStringLiteral("coaddr"),
            QStringLiteral("coaddr1"),     QStringLiteral("cophone"),     QStringLiteral("cofax"),
            QStringLiteral("coemail"),     QStringLiteral("Tariff"),      QStringLiteral("DiscPerc"),
            QStringLiteral("Accode"),      QStringLiteral("PhotoPath"),   QStringLiteral("RType"),
            QStringLiteral("ref"),
            // The bill's sums, after the lines' columns.
            QStringLiteral("LineTotal"),   QStringLiteral("BillTotal"),   QStringLiteral("NetPayable"),
            QStringLiteral("TotalCaption"), QStringLiteral("AdvanceCaption"), QStringLiteral("Advance"),
            QStringLiteral("NetPayableCaption")};
}

// The 15 columns that both slip documents start with; the item-wise slip appends its own columns
// after them.
QStringList slipColumns()
{
    return {QStringLiteral("tcode"),   QStringLiteral("vouchno"),  QStringLiteral("roname"),
            QStringLiteral("regno"),   QStringLiteral("tdate"),    QStringLiteral("ttime"),
            QStringLiteral("account"), QStringLiteral("acname"),   QStringLiteral("remark"),
            QStringLiteral("amount"),  QStringLiteral("duration"), QStringLiteral("calledno"),
            QStringLiteral("cname"),   QStringLiteral("cadd"),     QStringLiteral("ccity")};
}

// The 11 columns that both receipt documents start with; Rcpt.rpt adds 1 more column to make 12,
// and RcptMulti.rpt adds 5 more to make 16.
QStringList receiptColumns()
{
    return {QStringLiteral("rcode"), QStringLiteral("rcptno"), QStringLiteral("rcptdt"), QStringLiteral("regno"),
            QStringLiteral("roname"), QStringLiteral("cuname"), QStringLiteral("cname"), QStringLiteral("cadd"),
            QStringLiteral("ccity"), QStringLiteral("amount"), QStringLiteral("remark")};
}

} // namespace

// One table at number 1, carrying the document's table name and columns but no rows, so a layout
// can be checked or laid out against the document's shape.
ReportData ReportDocument::emptyData() const
{
    ReportData data;
    data.setTable(1, ReportTable(tableName, columns));
    return data;
}

const QList<ReportDocument> &reportDocuments()
{
    // The lambda runs once, on the first call; later calls return the same list, so pointers
    // returned by reportDocument stay valid for the rest of the run.
    static const QList<ReportDocument> documents = [] {
        QList<ReportDocument> d;
        d << ReportDocument{QStringLiteral("Bill.rpt"), QStringLiteral("bill"), QStringLiteral("Bill"), billColumns()};
        d << ReportDocument{QStringLiteral("chkin.rpt"), QStringLiteral("check-in slip"), QStringLiteral("checkin"),
                            {QStringLiteral("CInCode"), QStringLiteral("cuname"), QStringLiteral("RegNo"),
                             QStringLiteral("ArrivalDate"), QStringLiteral("ArrivalTime"), QStringLiteral("DepDate"),
                             QStringLiteral("DepTime"), QStringLiteral("persons"), QStringLiteral("RoName"),
                             QStringLiteral("Tariff"), QStringLiteral("disc"), QStringLiteral("fdisc"),
                             QStringLiteral("LTax"), QStringLiteral("ExtraBed"), QStringLiteral("GuestName"),
                             QStringLiteral("cadd"), QStringLiteral("ccity"), QStringLiteral("Remark"),
                             QStringLiteral("PhotoPath")}};
        d << ReportDocument{QStringLiteral("TransSingle.rpt"), QStringLiteral("charge slip"), QStringLiteral("trans"),
                            slipColumns()};
        // The item-wise slip has 20 columns, and "amount" is both column 10 and column 20. Name
        // lookup returns the first match, so "amount" resolves to column 10, and column 20 can be
        // reached only by its number.
        d << ReportDocument{QStringLiteral("Trans.rpt"), QStringLiteral("item-wise slip"), QStringLiteral("trans"),
                            slipColumns() + QStringList{QStringLiteral("autoid"), QStringLiteral("lname"),
                                                        QStringLiteral("rate"), QStringLiteral("qty"),
                                                        QStringLiteral("amount")}};
        // The two receipt documents share the rowsOf text "receipt" and the table name "rcpt";
        // only their file names and columns tell them apart.
        d << ReportDocument{QStringLiteral("Rcpt.rpt"), QStringLiteral("receipt"), QStringLiteral("rcpt"),
                            receiptColumns() + QStringList{QStringLiteral("debtname")}};
        d << ReportDocument{QStringLiteral("RcptMulti.rpt"), QStringLiteral("receipt"), QStringLiteral("rcpt"),
                            receiptColumns() + QStringList{QStringLiteral("rref"), QStringLiteral("xBillNo"),
                                                           QStringLiteral("xRcpt1Regno"), QStringLiteral("rcptamount"),
                                                           QStringLiteral("debtname")}};
        return d;
    }();
    return documents;
}

const ReportDocument *reportDocument(const QString &fileName)
{
    QString name = fileName;
    // Only leading separators are dropped, so a name that includes a folder, such as
    // "reports/Bill.rpt", matches no document.
    while (name.startsWith(QLatin1Char('\\')) || name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    for (const ReportDocument &d : reportDocuments())
        if (d.fileName.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}
