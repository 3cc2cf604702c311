#include "data/Schema.h"

#include "data/StayReceipts.h"
#include "db/RecordSet.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <vector>

// Column types and widths.
//
// Keys and codes are whole numbers (INTEGER on SQLite, BIGINT on PostgreSQL;
// 64-bit on both); auto-number keys never reuse a value (AUTOINCREMENT,
// identity);
// amounts, rates and percents DOUBLE PRECISION; dates and times of day live in
// separate DATE and TIME columns (SQLite keeps them as ISO text "yyyy-MM-dd"
// and "HH:mm:ss"); yes/no flags are INTEGER 0/1 with default 0.
//
// Text widths: where the system gives none, names, remarks, codes and
// telephone numbers take 50 characters, file paths 255, and connection
// strings (which carry a path and more) unbounded TEXT.
//
// Text compares without regard to case: on SQLite every text column carries
// COLLATE NOCASE, so "=", ORDER BY, GROUP BY and the unique indexes ignore
// case. PostgreSQL has no such column collation that keeps LIKE working, so
// there the queries compare lower() of both sides (ILIKE for patterns); see
// Dialect::equalsNoCase / likeNoCase in platform/db.

namespace {

enum class Kind { AutoKey, Int, Double, Text, Char, LongText, ExactText, KeyText, Date, Time, Flag };

struct Column {
    QString name;
    Kind kind;
    int width = 0;
};

struct Table {
    QString name;
    std::vector<Column> columns;
    QString primaryKey;  // a code key the application numbers itself
};

struct Index {
    QString table;
    QStringList columns;
    bool unique = false;
};

Column autoKey(const char *n) { return {QString::fromLatin1(n), Kind::AutoKey}; }
Column integer(const char *n) { return {QString::fromLatin1(n), Kind::Int}; }
Column dbl(const char *n) { return {QString::fromLatin1(n), Kind::Double}; }
Column text(const char *n, int w) { return {QString::fromLatin1(n), Kind::Text, w}; }
Column fixedText(const char *n, int w) { return {QString::fromLatin1(n), Kind::Char, w}; }
Column longText(const char *n) { return {QString::fromLatin1(n), Kind::LongText}; }
// Text compared exactly, case included, on both engines.
Column exactText(const char *n) { return {QString::fromLatin1(n), Kind::ExactText}; }
// Exact text that is never Null (empty by default): a part of a unique key,
// where Nulls would never collide.
Column keyText(const char *n) { return {QString::fromLatin1(n), Kind::KeyText}; }
Column date(const char *n) { return {QString::fromLatin1(n), Kind::Date}; }
Column time(const char *n) { return {QString::fromLatin1(n), Kind::Time}; }
Column flag(const char *n) { return {QString::fromLatin1(n), Kind::Flag}; }

// The charges; DelTrans and the per-user day copy repeat these columns in
// this order with a plain (copied) Tcode.
Table transTable()
{
    return {QStringLiteral("trans"),
            {autoKey("Tcode"), text("VouchNo", 10), date("Tdate"), time("TTime"), integer("RegNo"),
             integer("roomno"), integer("account"), dbl("Amount"), text("Remark", 50),
             integer("TaxRate"), text("status", 50), text("UserName", 50), date("DDate"),
             time("DTime"), text("duration", 50), text("calledno", 20), integer("OC_Code"),
             integer("RC_Code"), longText("fname")},
            {}};
}

// The bill lines; DelCheckOut repeats these columns in this order, with a
// plain (copied) coutcode and a trailing UndoNo.
Table checkoutTable()
{
    return {QStringLiteral("checkout"),
            {autoKey("coutcode"), integer("regno"), integer("billno"), date("coutdate"),
             time("couttime"), dbl("disc"), integer("days"), integer("tcode"), text("vouchno", 10),
             date("cdate"), integer("account"), dbl("amount"), dbl("lt"), text("remark", 50),
             flag("Posted"), flag("PellanPosted")},
            {}};
}

// The ledger of the call and restaurant collections: one row per call
// ('CALL', the exchange file's canonical path, OC_Code, ItemKey '') or
// restaurant bill ('BILL', the connection string as configured, BillNo, and
// in ItemKey the bill's date, time and table, since a restaurant may start
// its numbering again) ever taken. A collection writes an item only when its
// ledger insert, in the same transaction, added the row; so nothing is
// posted twice, whether a run failed after its commit, two terminals collect
// at once, a collected charge was deleted since or the same file is named by
// another path text. The texts compare exactly on both engines, so the
// unique key means the same. Ledgers made before ItemKey existed get it
// empty when the company is opened (upgradeCompanySchema).
Table collectLogTable()
{
    return {QStringLiteral("CollectLog"),
            {exactText("Kind"), exactText("Source"), integer("ItemNo"), keyText("ItemKey")},
            {}};
}

const Index &collectLogKey();

// The Tally export's vouchers in flight: one row per voucher (Kind 'B' a
// bill by its number, 'R' a receipt and 'P' an advance payment by the
// receipt code) from the moment a terminal claims it until its outcome is
// written back. State "being posted" while it is sent (a row left so by a
// crash stays until the user decides), "uncertain" when Tally did not answer
// after the request went out. ClaimId tells the claiming post its own row.
// The posted flags themselves stay on the bill lines and receipts.
Table tallyPostTable()
{
    return {QStringLiteral("TallyPost"),
            {text("Kind", 1), integer("VoucherNo"), text("State", 20), date("PostDate"), time("PostTime"),
             text("Terminal", 50), text("ClaimId", 40)},
            {}};
}

// The Pellan export's batches on the company's side: the bill lines each
// export took, by the batch number and the batch's identity (a random id),
// both of which it also writes into the Pellan database. Several companies
// may share one Pellan database, so the identity, not the number, tells a
// batch as this company's own. A line is in one batch only; batches made
// before the identity was kept have none.
Table pellanBatchTable()
{
    return {QStringLiteral("PellanBatch"), {integer("BatchNo"), text("BatchId", 40), integer("coutcode")}, {}};
}

// Columns added to a table since the table was first made: a database made
// before has them added, empty, when the company is opened.
struct AddedColumn {
    QString table;
    Column column;
};

const std::vector<AddedColumn> &addedColumns()
{
    static const std::vector<AddedColumn> columns = {
        {QStringLiteral("PellanBatch"), text("BatchId", 40)},
        {QStringLiteral("DelCheckOut"), dbl("LastDayPct")},
    };
    return columns;
}

const std::vector<Index> &exportIndexes();

Table withPlainKey(Table t, const QString &newName)
{
    t.name = newName;
    for (Column &c : t.columns) {
        if (c.kind == Kind::AutoKey)
            c.kind = Kind::Int;
    }
    return t;
}

// The undone bills: the bill lines' columns in their order with the copied
// coutcode, then UndoNo, the number of the undo that archived them (one
// number for every line of one undo), so that the copies of a stay undone
// more than once can be told apart, and LastDayPct, the percentage the
// bill's last room day was billed at, worked out when it was undone (Null
// where it cannot be, and on copies archived before it was kept), so that
// the next check-out offers it whatever tariff is in force by then.
Table archiveOfCheckout()
{
    Table t = withPlainKey(checkoutTable(), QStringLiteral("DelCheckOut"));
    t.columns.push_back(integer("UndoNo"));
    t.columns.push_back(dbl("LastDayPct"));
    return t;
}

const std::vector<Table> &companyTableDefs()
{
    static const std::vector<Table> tables = [] {
        std::vector<Table> t;
        t.push_back({QStringLiteral("rgroup"),
                     {integer("Rgcode"), text("Rgname", 25), text("remark", 50)},
                     QStringLiteral("Rgcode")});
        t.push_back({QStringLiteral("roommast"),
                     {integer("Rocode"), text("Roname", 25), integer("Rgroup"), dbl("rate1"),
                      dbl("rate2"), dbl("rate3"), dbl("lt1"), dbl("lt2"), dbl("lt3"), dbl("rateex"),
                      integer("capacity"), text("status", 20), text("flag", 1)},
                     QStringLiteral("Rocode")});
        // The slabs have no key of their own; `id` gives their rows a stable
        // order, so "the first matching slab" is the same on every engine.
        t.push_back({QStringLiteral("ltrate"),
                     {autoKey("id"), dbl("frate"), dbl("srate"), dbl("ltperc")},
                     {}});
        t.push_back({QStringLiteral("achead"),
                     {integer("Accode"), text("Acname", 25), text("remark", 50), integer("PellanCode"),
                      text("TallyAcName", 50), dbl("minamt"), dbl("rebper"), dbl("taxper")},
                     QStringLiteral("Accode")});
        t.push_back({QStringLiteral("customer"),
                     {integer("Cucode"), text("Cuname", 45), text("addr", 50), text("addr1", 50),
                      text("Contact", 50), text("Phone", 50), text("Fax", 50), text("Email", 50),
                      dbl("Disc"), dbl("FDisc"), integer("PellanCode")},
                     QStringLiteral("Cucode")});
        t.push_back({QStringLiteral("guest"),
                     {autoKey("cucode"), text("CuName", 50), integer("firm"), text("addr", 50),
                      text("addr1", 50), text("Phone", 50), text("Fax", 50), text("Email", 50),
                      date("dob"), date("adate"), text("GuestPref", 255), text("PhotoPath", 255)},
                     {}});
        t.push_back({QStringLiteral("abook"),
                     {integer("CInCode"), text("RegNo", 10), date("Cdate"), time("CTime"),
                      date("Coutdate"), time("CoutTime"), integer("Rgroup"), integer("customer"),
                      integer("persons"), dbl("rate"), dbl("disc"), dbl("lt"), dbl("eb"),
                      text("cname", 50), text("cadd", 50), text("ccity", 20), text("Remark", 50),
                      text("status", 50)},
                     QStringLiteral("CInCode")});
        t.push_back({QStringLiteral("checkin"),
                     {integer("CInCode"), text("RegNo", 10), date("Cdate"), time("CTime"),
                      date("Coutdate"), time("CoutTime"), integer("roomno"), integer("customer"),
                      integer("Company"), text("cname", 50), text("cadd", 50), text("ccity", 20),
                      integer("persons"), dbl("rate"), dbl("lt"), dbl("eb"), dbl("disc"), dbl("fdisc"),
                      text("ref", 50), text("Remark", 50), text("PhotoPath", 255), text("status", 50),
                      text("card", 50), text("holder", 50), text("holdaddr", 50), text("username", 50),
                      date("ddate"), time("dtime"), date("UnDate"), time("UnTime"), text("UnBillNo", 50)},
                     QStringLiteral("CInCode")});
        t.push_back({QStringLiteral("tariffchange"),
                     {autoKey("ID"), date("Fdate"), integer("RegNo"), integer("persons"), dbl("newtariff"),
                      dbl("newltax"), dbl("newebed"), text("Remark", 50)},
                     {}});
        t.push_back(transTable());
        t.push_back({QStringLiteral("Laundry"),
                     {autoKey("autoid"), integer("ref"), integer("Item"), dbl("rate"), dbl("qty"),
                      dbl("amount")},
                     {}});
        t.push_back({QStringLiteral("LItem"),
                     {integer("lcode"), text("lname", 15), dbl("rate"), dbl("PRate")},
                     QStringLiteral("lcode")});
        // Collected calls and restaurant bills that found no open stay; the
        // room is the extension or table number as read.
        t.push_back({QStringLiteral("callreg"),
                     {integer("regno"), date("calldate"), time("calltime"), text("roomno", 25),
                      text("duration", 50), text("calledno", 50), dbl("Amount"), integer("OC_Code"),
                      longText("fname")},
                     {}});
        t.push_back({QStringLiteral("restreg"),
                     {integer("regno"), date("bdate"), time("btime"), text("roomno", 25), dbl("Amount"),
                      integer("RC_Code"), longText("fname")},
                     {}});
        t.push_back(collectLogTable());
        t.push_back(tallyPostTable());
        t.push_back(pellanBatchTable());
        t.push_back(withPlainKey(transTable(), QStringLiteral("DelTrans")));
        t.push_back(checkoutTable());
        t.push_back(archiveOfCheckout());
        t.push_back({QStringLiteral("rcpt"),
                     {integer("Rcode"), text("RcptNo", 10), date("RcptDt"), time("RcptTm"),
                      integer("RegNo"), dbl("Amount"), text("Remark", 50), flag("cash"),
                      integer("customer"), integer("debtor"), flag("Posted"), flag("PostedPay")},
                     QStringLiteral("Rcode")});
        // Allocation amounts are whole numbers by the receipt's rounding; the
        // column stays a double like every amount.
        t.push_back({QStringLiteral("rcpt1"),
                     {autoKey("rref"), integer("rcode"), integer("rcptno"), integer("regno"),
                      dbl("amount")},
                     {}});
        t.push_back({QStringLiteral("DocCounter"),
                     {text("DocType", 20), integer("Counter")},
                     QStringLiteral("DocType")});
        t.push_back({QStringLiteral("InvoicePrintRep"),
                     {autoKey("id"), date("PDate"), time("PTime"), text("USID", 50), integer("Location"),
                      integer("Mode"), integer("RegNo")},
                     {}});
        t.push_back({QStringLiteral("dname"),
                     {integer("dday"), text("dname", 20)},
                     QStringLiteral("dday")});
        return t;
    }();
    return tables;
}

const std::vector<Index> &companyIndexes()
{
    static const std::vector<Index> indexes = {
        {QStringLiteral("roommast"), {QStringLiteral("Roname")}},
        {QStringLiteral("abook"), {QStringLiteral("status")}},
        {QStringLiteral("abook"), {QStringLiteral("Cdate")}},
        {QStringLiteral("checkin"), {QStringLiteral("roomno")}},
        {QStringLiteral("checkin"), {QStringLiteral("status")}},
        {QStringLiteral("checkin"), {QStringLiteral("RegNo")}},
        {QStringLiteral("checkin"), {QStringLiteral("Cdate")}},
        {QStringLiteral("checkin"), {QStringLiteral("customer")}},
        {QStringLiteral("guest"), {QStringLiteral("CuName")}},
        {QStringLiteral("tariffchange"), {QStringLiteral("RegNo"), QStringLiteral("Fdate")}},
        {QStringLiteral("trans"), {QStringLiteral("RegNo"), QStringLiteral("Tdate")}},
        {QStringLiteral("trans"), {QStringLiteral("Tdate")}},
        {QStringLiteral("trans"), {QStringLiteral("roomno")}},
        {QStringLiteral("trans"), {QStringLiteral("fname"), QStringLiteral("OC_Code")}},
        {QStringLiteral("Laundry"), {QStringLiteral("ref")}},
        {QStringLiteral("callreg"), {QStringLiteral("fname"), QStringLiteral("OC_Code")}},
        {QStringLiteral("restreg"), {QStringLiteral("bdate")}},
        {QStringLiteral("checkout"), {QStringLiteral("regno")}},
        {QStringLiteral("checkout"), {QStringLiteral("billno")}},
        // A period's departures (one per stay) read from the index alone.
        {QStringLiteral("checkout"), {QStringLiteral("coutdate"), QStringLiteral("regno"), QStringLiteral("couttime")}},
        {QStringLiteral("checkout"), {QStringLiteral("cdate"), QStringLiteral("vouchno")}},
        // The room lines of a period's days, without the other lines of
        // those days.
        {QStringLiteral("checkout"), {QStringLiteral("account"), QStringLiteral("tcode"), QStringLiteral("cdate")}},
        {QStringLiteral("DelCheckOut"), {QStringLiteral("regno")}},
        {QStringLiteral("DelCheckOut"), {QStringLiteral("coutdate")}},
        // The bill posting's next number looks past the undone bills while
        // every other posting waits for it.
        {QStringLiteral("DelCheckOut"), {QStringLiteral("billno")}},
        {QStringLiteral("rcpt"), {QStringLiteral("RegNo")}},
        {QStringLiteral("rcpt"), {QStringLiteral("RcptDt")}},
        {QStringLiteral("rcpt1"), {QStringLiteral("rcode")}},
        {QStringLiteral("rcpt1"), {QStringLiteral("rcptno"), QStringLiteral("regno")}},
        {QStringLiteral("InvoicePrintRep"), {QStringLiteral("PDate")}},
        collectLogKey(),
    };
    static const std::vector<Index> all = [] {
        std::vector<Index> v = indexes;
        v.insert(v.end(), exportIndexes().begin(), exportIndexes().end());
        return v;
    }();
    return all;
}

const std::vector<Index> &exportIndexes()
{
    static const std::vector<Index> indexes = {
        {QStringLiteral("TallyPost"), {QStringLiteral("Kind"), QStringLiteral("VoucherNo")}, true},
        {QStringLiteral("PellanBatch"), {QStringLiteral("coutcode")}, true},
        {QStringLiteral("PellanBatch"), {QStringLiteral("BatchNo")}},
    };
    return indexes;
}

const Index &collectLogKey()
{
    static const Index key{
        QStringLiteral("CollectLog"),
        {QStringLiteral("Kind"), QStringLiteral("Source"), QStringLiteral("ItemNo"), QStringLiteral("ItemKey")},
        true};
    return key;
}

// The ledger's key before ItemKey: dropped by the upgrade.
const Index &oldCollectLogKey()
{
    static const Index key{QStringLiteral("CollectLog"),
                           {QStringLiteral("Kind"), QStringLiteral("Source"), QStringLiteral("ItemNo")},
                           true};
    return key;
}

// Views in place of the system's stored queries. Plain SQL that both engines
// read alike.
struct View {
    QString name;
    QString select;
};

const std::vector<View> &companyViewDefs()
{
    static const std::vector<View> views = {
        // One row per stay (checkin): cincode, regno, RoomNo (= roomno, the
        // room code), cdate, ctime, status, tariff (= rate, the daily tariff
        // after discount), ltax (= lt), eb, disc. orgtariff, the published
        // daily tariff before discount, is the tariff grossed up by the stay's
        // discount, rate * 100 / (100 - disc), the same published tariff the
        // bill's service-tax rule works out; with no discount (or a negative
        // one, which the bill counts as none), or with 100 % or more, where no
        // gross-up exists, it is the tariff itself.
        {QStringLiteral("viewcheckin"),
         QStringLiteral(
             "SELECT CInCode AS cincode, RegNo AS regno, roomno AS RoomNo, Cdate AS cdate, "
             "CTime AS ctime, status, rate AS tariff, "
             "CASE WHEN disc > 0 AND disc < 100 THEN rate * 100.0 / (100.0 - disc) "
             "ELSE rate END AS orgtariff, "
             "lt AS ltax, eb, disc FROM checkin")},
        // One row per checked-out stay: regno, coutdate, couttime of its bill.
        // Every line of a bill carries the same header; the row is taken from
        // the stay's last bill line, so a stay never gives two rows.
        {QStringLiteral("Bill"),
         QStringLiteral(
             "SELECT c.regno AS regno, c.coutdate AS coutdate, c.couttime AS couttime "
             "FROM checkout c WHERE c.coutcode = "
             "(SELECT MAX(c2.coutcode) FROM checkout c2 WHERE c2.regno = c.regno)")},
        // One row per bill (billno and stay of checkout): BillNo, RegNo,
        // Customer (the stay's "Credit To" party, checkin.customer) and
        // xDueAmount, what is still due: the bill's total (amount + lt over
        // all its lines, service tax and cesses included, as the bill shows
        // them) less every receipt taken for the stay without allocation
        // lines (rcpt rows whose RegNo is the stay: the advance written on
        // the bill is made of these, so it is not read from the bill a
        // second time, and a receipt taken after check-out counts too) less
        // what debtor receipts allocated to this bill (rcpt1 rows whose
        // rcptno is the bill number and regno its stay). A receipt with
        // allocation lines counts through them only, whatever its RegNo.
        // Rounded to the paisa, so that a bill settled but for 1.00
        // compares as 1.00 and not as a sum's binary remainder.
        {QStringLiteral("PendingBills"),
         QStringLiteral(
             "SELECT b.billno AS BillNo, b.regno AS RegNo, ci.customer AS Customer, "
             "CAST(ROUND(CAST(b.total - COALESCE(r.received, 0) - COALESCE(a.allocated, 0) AS NUMERIC), 2) "
             "AS DOUBLE PRECISION) AS xDueAmount "
             "FROM (SELECT billno, regno, "
             "SUM(COALESCE(amount, 0) + COALESCE(lt, 0)) AS total "
             "FROM checkout GROUP BY billno, regno) b "
             "LEFT JOIN (SELECT RegNo, SUM(COALESCE(Amount, 0)) AS received "
             "FROM rcpt WHERE ")
             + ReceiptWithoutLines(QStringLiteral("rcpt"))
             + QStringLiteral(
                 " GROUP BY RegNo) r ON r.RegNo = b.regno "
                 "LEFT JOIN (SELECT rcptno, regno, SUM(COALESCE(amount, 0)) AS allocated "
                 "FROM rcpt1 GROUP BY rcptno, regno) a "
                 "ON a.rcptno = b.billno AND a.regno = b.regno "
                 "LEFT JOIN checkin ci ON ci.CInCode = b.regno")},
    };
    return views;
}

// Fixed rows of the empty company database.
struct FixedRow {
    QString table;
    QStringList columns;
    QVariantList values;
};

std::vector<FixedRow> fixedRows()
{
    std::vector<FixedRow> rows;
    const QStringList docCols = {QStringLiteral("DocType"), QStringLiteral("Counter")};
    for (const char *doc : {"INVOICE", "RECEIPT", "TRANSSLIP"})
        rows.push_back({QStringLiteral("DocCounter"), docCols, {QString::fromLatin1(doc), 0}});

    const QStringList dayCols = {QStringLiteral("dday"), QStringLiteral("dname")};
    const char *days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    for (int i = 0; i < 7; ++i)
        rows.push_back({QStringLiteral("dname"), dayCols, {i + 1, QString::fromLatin1(days[i])}});

    // Account heads. The names are the ones the bill preview recognises:
    // " TARIFF" (leading blank) for room-tariff charges, "EXTRA BED", and a
    // restaurant head beginning "REST". Tax rows carry their rates as 0 until
    // the hotel sets them.
    const QStringList headCols = {QStringLiteral("Accode"), QStringLiteral("Acname"),
                                  QStringLiteral("minamt"), QStringLiteral("rebper"),
                                  QStringLiteral("taxper")};
    const struct {
        int code;
        const char *name;
    } heads[] = {{-3, "HIGHER EDUCATION CESS"}, {-2, "EDUCATION CESS"}, {-1, "SERVICE TAX"},
                 {0, " TARIFF"},                {1, "TELEPHONE"},       {2, "RESTAURANT"},
                 {3, "LAUNDRY"},                {4, "SUNDRY"},          {5, "EXTRA BED"}};
    for (const auto &h : heads)
        rows.push_back({QStringLiteral("achead"), headCols, {h.code, QString::fromLatin1(h.name), 0.0, 0.0, 0.0}});

    // Parties: the cash guest 0 and the card accounts below 0 (-1 is the card
    // payment that opens the card panel at check-out).
    const QStringList custCols = {QStringLiteral("Cucode"), QStringLiteral("Cuname"),
                                  QStringLiteral("Disc"), QStringLiteral("FDisc")};
    const struct {
        int code;
        const char *name;
    } parties[] = {{-2, "DEBIT CARD"}, {-1, "CREDIT CARD"}, {0, "CASH"}};
    for (const auto &p : parties)
        rows.push_back({QStringLiteral("customer"), custCols, {p.code, QString::fromLatin1(p.name), 0.0, 0.0}});
    return rows;
}

QString columnSql(const Column &c, SqlEngine e, bool isKey, bool numericDefaultZero)
{
    const bool lite = e == SqlEngine::SQLite;
    const QString nocase = lite ? QStringLiteral(" COLLATE NOCASE") : QString();
    QString type;
    switch (c.kind) {
    case Kind::AutoKey:
        return c.name
               + (lite ? QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT")
                       : QStringLiteral(" BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
    case Kind::Int:
        type = lite ? QStringLiteral("INTEGER") : QStringLiteral("BIGINT");
        break;
    case Kind::Double:
        type = QStringLiteral("DOUBLE PRECISION");
        break;
    case Kind::Text:
        type = QStringLiteral("VARCHAR(%1)").arg(c.width) + nocase;
        break;
    case Kind::Char:
        // PostgreSQL pads CHAR(n) values with blanks when it reads them back;
        // SQLite keeps them as written. VARCHAR there gives the same values
        // on both engines (trailing blanks do not count in comparisons
        // either way: lookups compare rtrim()).
        type = (lite ? QStringLiteral("CHAR(%1)") : QStringLiteral("VARCHAR(%1)")).arg(c.width) + nocase;
        break;
    case Kind::LongText:
        type = QStringLiteral("TEXT") + nocase;
        break;
    case Kind::ExactText:
        type = QStringLiteral("TEXT");
        break;
    case Kind::KeyText:
        type = QStringLiteral("TEXT NOT NULL DEFAULT ''");
        break;
    case Kind::Date:
        type = QStringLiteral("DATE");
        break;
    case Kind::Time:
        type = QStringLiteral("TIME");
        break;
    case Kind::Flag:
        type = QStringLiteral("INTEGER DEFAULT 0");
        break;
    }
    // A code key the application numbers itself is declared INT on SQLite:
    // INTEGER PRIMARY KEY would make it the row id, which numbers a row that
    // comes without a key instead of refusing it as PostgreSQL does.
    if (isKey && lite && c.kind == Kind::Int)
        type = QStringLiteral("INT");
    QString sql = c.name + QLatin1Char(' ') + type;
    if (isKey)
        sql += QStringLiteral(" NOT NULL PRIMARY KEY");
    else if (numericDefaultZero && (c.kind == Kind::Int || c.kind == Kind::Double))
        sql += QStringLiteral(" DEFAULT 0");
    return sql;
}

QString createTableSql(const Table &t, SqlEngine e, bool temporary, bool numericDefaultZero,
                       const QString &quotedName = QString())
{
    QStringList cols;
    for (const Column &c : t.columns)
        cols << columnSql(c, e, !t.primaryKey.isEmpty() && c.name == t.primaryKey, numericDefaultZero);
    const QString head = temporary ? QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ")
                                   : QStringLiteral("CREATE TABLE ");
    return head + (quotedName.isEmpty() ? t.name : quotedName) + QStringLiteral(" (") + cols.join(QStringLiteral(", "))
           + QLatin1Char(')');
}

// PostgreSQL: an auto-number's sequence follows a key given by hand (a row
// copied in, restored or made by another program), as SQLite's AUTOINCREMENT
// does; otherwise the next row numbered by the database would be refused as
// a duplicate. The sequence only ever moves forward.
const char *const FollowKeyFunction =
    "CREATE OR REPLACE FUNCTION velmar_follow_key() RETURNS trigger LANGUAGE plpgsql AS $$\n"
    "DECLARE\n"
    "  seq text := pg_get_serial_sequence(quote_ident(TG_TABLE_SCHEMA) || '.' || quote_ident(TG_TABLE_NAME), TG_ARGV[0]);\n"
    "  v bigint;\n"
    "BEGIN\n"
    "  EXECUTE format('SELECT ($1).%I', TG_ARGV[0]) INTO v USING NEW;\n"
    "  IF v IS NOT NULL AND v > coalesce(pg_sequence_last_value(seq::regclass), 0) THEN\n"
    "    PERFORM setval(seq, v);\n"
    "  END IF;\n"
    "  RETURN NULL;\n"
    "END $$";

// The statements that keep a table's auto-number in step on PostgreSQL.
QStringList autoKeyFollowers(const Table &t, SqlEngine e)
{
    QStringList out;
    if (e == SqlEngine::SQLite)
        return out;
    for (const Column &c : t.columns) {
        if (c.kind == Kind::AutoKey)
            out << QStringLiteral("CREATE TRIGGER %1_%2_follow AFTER INSERT ON %1 FOR EACH ROW "
                                  "EXECUTE FUNCTION velmar_follow_key('%3')")
                       .arg(t.name.toLower(), c.name.toLower(), c.name.toLower());
    }
    if (!out.isEmpty())
        out.prepend(QLatin1String(FollowKeyFunction));
    return out;
}

QString indexName(const Index &ix)
{
    QString name = QStringLiteral("ix_") + ix.table.toLower();
    for (const QString &c : ix.columns)
        name += QLatin1Char('_') + c.toLower();
    return name;
}

QString createIndexSql(const Index &ix)
{
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), indexName(ix), ix.table,
             ix.columns.join(QStringLiteral(", ")));
}

QString insertSql(const FixedRow &r)
{
    QStringList marks;
    for (int i = 0; i < r.columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(r.table, r.columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

QString literal(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString)
        return QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    return v.toString();
}

// Scratch tables, private to a connection. tempfile, tempfile1 and
// tempfile2: one row per stay and day (or per day and restaurant outlet) of
// the income builders, the daily flash and the daily cash summary.
// tmppellan: the Pellan export's work table; its `id` lets the export's
// numbering write each row back by key.
std::vector<Table> scratchTableDefs()
{
    std::vector<Table> t;
    for (const char *name : {"tempfile", "tempfile1", "tempfile2"}) {
        t.push_back({QString::fromLatin1(name),
                     {integer("cincode"), date("cdate"), text("regno", 10), text("roname", 25),
                      dbl("tariff"), dbl("lt"), dbl("eb"), dbl("tele"), dbl("rest"), dbl("laundry"),
                      dbl("sundry"), dbl("other"), dbl("disc"), dbl("taxtariff"), dbl("stax"),
                      dbl("edcess"), dbl("hedcess"), dbl("totamt"), dbl("restcash")},
                     {}});
    }
    t.push_back({QStringLiteral("tmppellan"),
                 {autoKey("id"), date("tdate"), integer("cbaccount"), integer("account"), dbl("amount"),
                  text("dr_cr", 2), text("bnarrat", 50), integer("recno"), text("vouch_no", 20)},
                 {}});
    return t;
}

Table logUserTable()
{
    return {QStringLiteral("loguser"),
            {autoKey("id"), fixedText("uid", 50), fixedText("pwd", 50), fixedText("urights", 50),
             fixedText("mrights", 150)},
            {}};
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Runs statements and then fixed rows as one transaction of the connection;
// on any failure rolls back and reports the statement and the database's
// message. The statements run unprepared: PostgreSQL prepares only queries
// and row writes, never CREATE.
bool runInTransaction(Connection &conn, const QStringList &statements, const std::vector<FixedRow> &rows,
                      QString *error)
{
    Transaction tx(conn);
    if (!tx.isActive()) {
        setError(error, QStringLiteral("Cannot begin a transaction: ") + tx.error().description);
        return false;
    }
    conn.dialect().forgetColumns();
    for (const QString &sql : statements) {
        QSqlQuery q(conn.database());
        if (!q.exec(sql)) {
            setError(error, sql + QStringLiteral(": ") + q.lastError().text());
            return false;
        }
    }
    for (const FixedRow &r : rows) {
        const QString sql = insertSql(r);
        DbError e;
        if (conn.exec(sql, r.values, &e) != 1) {
            setError(error, sql + QStringLiteral(": ") + e.description);
            return false;
        }
    }
    DbError e;
    if (!tx.commit(&e)) {
        setError(error, QStringLiteral("COMMIT: ") + e.description);
        return false;
    }
    return true;
}

// The engine of an open connection; false (with the reason) when it is not
// open.
bool engineOrFail(const Connection &conn, SqlEngine *e, QString *error)
{
    if (!conn.isOpen()) {
        setError(error, QStringLiteral("The database is not open."));
        return false;
    }
    *e = conn.driverKind();
    return true;
}

// The statements that make a view, or replace one made from another
// definition. On PostgreSQL the view's comment keeps the definition it was
// made from, since the server keeps only its own rewriting of the query;
// SQLite keeps the statement's text as written. CREATE OR REPLACE keeps the
// rights given on the view and the views built on it, and takes a definition
// whose columns are those of the old one (new ones only at the end).
QStringList createViewStatements(const View &v, SqlEngine e, bool replace)
{
    if (e == SqlEngine::SQLite) {
        const QString create = QStringLiteral("CREATE VIEW %1 AS %2").arg(v.name, v.select);
        if (!replace)
            return {create};
        return {QStringLiteral("DROP VIEW IF EXISTS ") + v.name, create};
    }
    return {QStringLiteral("CREATE %1VIEW %2 AS %3").arg(replace ? QStringLiteral("OR REPLACE ") : QString(), v.name, v.select),
            QStringLiteral("COMMENT ON VIEW %1 IS %2").arg(v.name, literal(v.select))};
}

QStringList tableAndIndexStatements(SqlEngine e)
{
    QStringList out;
    for (const Table &t : companyTableDefs())
        out << createTableSql(t, e, false, false) << autoKeyFollowers(t, e);
    for (const Index &ix : companyIndexes())
        out << createIndexSql(ix);
    for (const View &v : companyViewDefs())
        out << createViewStatements(v, e, false);
    return out;
}

}  // namespace

QStringList companyTables()
{
    QStringList names;
    for (const Table &t : companyTableDefs())
        names << t.name;
    return names;
}

QStringList requiredCompanyTables()
{
    // Every company database has held these from the first one made. Tables
    // added to the schema since (CollectLog, TallyPost, PellanBatch) are
    // added to an older database when it is opened (upgradeCompanySchema),
    // so they are not asked for here; neither is loguser (made by the login).
    return {QStringLiteral("rgroup"),    QStringLiteral("roommast"),        QStringLiteral("ltrate"),
            QStringLiteral("achead"),    QStringLiteral("customer"),        QStringLiteral("guest"),
            QStringLiteral("abook"),     QStringLiteral("checkin"),         QStringLiteral("tariffchange"),
            QStringLiteral("trans"),     QStringLiteral("Laundry"),         QStringLiteral("LItem"),
            QStringLiteral("callreg"),   QStringLiteral("restreg"),         QStringLiteral("DelTrans"),
            QStringLiteral("checkout"),  QStringLiteral("DelCheckOut"),     QStringLiteral("rcpt"),
            QStringLiteral("rcpt1"),     QStringLiteral("DocCounter"),      QStringLiteral("InvoicePrintRep"),
            QStringLiteral("dname")};
}

bool openCompanyDatabase(Connection &conn, DbError *error)
{
    if (!conn.openCompany(requiredCompanyTables(), error))
        return false;
    QString why;
    if (upgradeCompanySchema(conn, &why))
        return true;
    const DbError last = conn.lastError();
    conn.close();
    // A server gone under the upgrade is said as such, so callers can wait
    // for it rather than take the database for a broken one.
    if (last.connectionLost()) {
        if (error)
            *error = last;
        return false;
    }
    if (error)
        *error = DbError::cannotOpenError(
            QStringLiteral("The company database could not be brought up to date with this version of Velmar: %1")
                .arg(why));
    return false;
}

QStringList companyViews()
{
    QStringList names;
    for (const View &v : companyViewDefs())
        names << v.name;
    return names;
}

QStringList scratchTables()
{
    QStringList names;
    for (const Table &t : scratchTableDefs())
        names << t.name;
    return names;
}

QStringList companySchemaStatements(SqlEngine engine)
{
    QStringList out = tableAndIndexStatements(engine);
    for (const FixedRow &r : fixedRows()) {
        QStringList values;
        for (const QVariant &v : r.values)
            values << literal(v);
        out << QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(r.table, r.columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    }
    return out;
}

bool createCompanySchema(Connection &conn, QString *error)
{
    SqlEngine e;
    if (!engineOrFail(conn, &e, error))
        return false;
    return runInTransaction(conn, tableAndIndexStatements(e), fixedRows(), error);
}

bool createCompanyList(Connection &conn, QString *error)
{
    SqlEngine e;
    if (!engineOrFail(conn, &e, error))
        return false;
    // Company number `code` is the key; the company database's connection
    // string DIRNAME is unbounded text.
    const Table drcomp{QStringLiteral("DRCOMP"),
                       {integer("code"), text("Name", 50), text("ADD1", 50), text("ADD2", 50),
                        text("ADD3", 50), text("telephone", 50), date("St_Date"), date("Ed_Date"),
                        longText("DIRNAME")},
                       QStringLiteral("code")};
    return runInTransaction(conn, {createTableSql(drcomp, e, false, false)}, {}, error);
}

bool createLogUserTable(Connection &conn, QString *error)
{
    SqlEngine e;
    if (!engineOrFail(conn, &e, error))
        return false;
    // A user id names one user, whatever its letter case and trailing
    // blanks, as the login compares it: it could not tell two rows of one id
    // apart.
    const QString unique =
        e == SqlEngine::SQLite
            ? QStringLiteral("CREATE UNIQUE INDEX ux_loguser_uid ON loguser (rtrim(uid) COLLATE NOCASE)")
            : QStringLiteral("CREATE UNIQUE INDEX ux_loguser_uid ON loguser (lower(rtrim(uid)))");
    return runInTransaction(conn,
                            QStringList{createTableSql(logUserTable(), e, false, false), unique}
                                + autoKeyFollowers(logUserTable(), e),
                            {}, error);
}

namespace {

// What a company database made by an older version lacks of the current
// schema: tables added since (with their indexes), the collections'
// ledger's ItemKey, views missing or made from another definition.
struct SchemaGaps {
    std::vector<Table> tables;
    std::vector<AddedColumn> columns;
    bool ledgerWithoutItemKey = false;
    std::vector<View> views;
    bool any() const { return !tables.empty() || !columns.empty() || ledgerWithoutItemKey || !views.empty(); }
};

bool hasColumn(Connection &conn, const QString &table, const QString &column)
{
    for (const ColumnInfo &c : conn.dialect().columns(conn.database(), table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The definitions the views were made from, by name in lower case.
bool viewDefinitions(Connection &conn, QHash<QString, QString> *definitions, DbError *error)
{
    const bool lite = conn.driverKind() == SqlEngine::SQLite;
    const std::unique_ptr<RecordSet> rows = conn.query(
        lite ? QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'view'")
             : QStringLiteral("SELECT c.relname, obj_description(c.oid, 'pg_class') FROM pg_class c "
                              "WHERE c.relkind = 'v' AND c.relnamespace = current_schema()::regnamespace"),
        {}, error);
    if (!rows)
        return false;
    for (const QVariantList &r : rows->rows())
        definitions->insert(r.value(0).toString().toLower(), r.value(1).toString());
    return true;
}

bool findSchemaGaps(Connection &conn, SchemaGaps *gaps, QString *error)
{
    *gaps = SchemaGaps();
    DbError e;
    const QStringList names = conn.tables(&e);
    QHash<QString, QString> views;
    if (e.isError() || !viewDefinitions(conn, &views, &e)) {
        setError(error, e.description);
        return false;
    }
    QSet<QString> present;
    for (const QString &n : names)
        present.insert(n.toLower());
    for (const Table &t : companyTableDefs())
        if (!present.contains(t.name.toLower()))
            gaps->tables.push_back(t);
    conn.dialect().forgetColumns();
    if (present.contains(QStringLiteral("collectlog")))
        gaps->ledgerWithoutItemKey = !hasColumn(conn, QStringLiteral("CollectLog"), QStringLiteral("ItemKey"));
    for (const AddedColumn &a : addedColumns())
        if (present.contains(a.table.toLower()) && !hasColumn(conn, a.table, a.column.name))
            gaps->columns.push_back(a);
    const SqlEngine engine = conn.driverKind();
    for (const View &v : companyViewDefs()) {
        const QString made = views.value(v.name.toLower());
        const QString wanted = engine == SqlEngine::SQLite ? createViewStatements(v, engine, false).constFirst()
                                                           : v.select;
        if (made != wanted)
            gaps->views.push_back(v);
    }
    return true;
}

// The statements that close the gaps, in one transaction: tables first, so
// that a view may read a table added with it.
QStringList upgradeStatements(const SchemaGaps &gaps, SqlEngine e)
{
    QStringList out;
    for (const Table &t : gaps.tables) {
        out << createTableSql(t, e, false, false) << autoKeyFollowers(t, e);
        for (const Index &ix : companyIndexes())
            if (ix.table == t.name)
                out << createIndexSql(ix);
    }
    for (const AddedColumn &a : gaps.columns)
        out << QStringLiteral("ALTER TABLE %1 ADD COLUMN ").arg(a.table) + columnSql(a.column, e, false, false);
    // A ledger made before the item's identity was kept: its rows get an
    // empty ItemKey and the unique key takes the column in.
    if (gaps.ledgerWithoutItemKey)
        out << QStringLiteral("ALTER TABLE CollectLog ADD COLUMN ") + columnSql(keyText("ItemKey"), e, false, false)
            << QStringLiteral("DROP INDEX IF EXISTS ") + indexName(oldCollectLogKey()) << createIndexSql(collectLogKey());
    for (const View &v : gaps.views)
        out << createViewStatements(v, e, true);
    return out;
}

} // namespace

bool upgradeCompanySchema(Connection &conn, QString *error)
{
    SqlEngine e;
    if (!engineOrFail(conn, &e, error))
        return false;
    // A current database is only read.
    SchemaGaps gaps;
    if (!findSchemaGaps(conn, &gaps, error))
        return false;
    if (!gaps.any())
        return true;
    // One terminal upgrades at a time (SQLite: the write lock the
    // transaction takes; PostgreSQL: a lock of its own); the next one finds,
    // looking again under the lock, what the first one did.
    Transaction tx(conn);
    if (!tx.isActive()) {
        setError(error, QStringLiteral("Cannot begin a transaction: ") + tx.error().description);
        return false;
    }
    DbError dbError;
    if (e == SqlEngine::PostgreSQL
        && conn.exec(QStringLiteral("SELECT pg_advisory_xact_lock(7391, hashtext('velmar schema upgrade'))"), {},
                     &dbError)
               < 0) {
        setError(error, dbError.description);
        return false;
    }
    if (!findSchemaGaps(conn, &gaps, error))
        return false;
    if (gaps.any() && !runInTransaction(conn, upgradeStatements(gaps, e), {}, error))
        return false;
    if (!tx.commit(&dbError)) {
        setError(error, QStringLiteral("COMMIT: ") + dbError.description);
        return false;
    }
    conn.dialect().forgetColumns();
    return true;
}

bool createScratchTables(Connection &conn, QString *error)
{
    SqlEngine e;
    if (!engineOrFail(conn, &e, error))
        return false;
    QStringList statements;
    for (const Table &t : scratchTableDefs())
        statements << createTableSql(t, e, true, true);
    return runInTransaction(conn, statements, {}, error);
}

QString userDayCopyName(const QString &userId)
{
    return userId + QStringLiteral("trans");
}

QString userDayCopyIdentifier(const QString &userId)
{
    QString name = userDayCopyName(userId);
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

bool createUserDayCopy(Connection &conn, const QString &userId, QString *error)
{
    SqlEngine e;
    if (!engineOrFail(conn, &e, error))
        return false;
    if (userId.trimmed().isEmpty()) {
        setError(error, QStringLiteral("No user id for the day copy of the charges."));
        return false;
    }
    for (const QChar ch : userId) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f) {
            setError(error, QStringLiteral("The user id holds a control character."));
            return false;
        }
    }
    // A temporary table would hide a real table of the same name on this
    // connection, so the copy may not be named like any of them.
    const QString name = userDayCopyName(userId);
    QStringList reserved = companyTables() + companyViews() + scratchTables();
    reserved << QStringLiteral("loguser") << QStringLiteral("DRCOMP");
    for (const QString &r : reserved) {
        if (r.compare(name, Qt::CaseInsensitive) == 0) {
            setError(error, QStringLiteral("The user id \"%1\" would name the table \"%2\".").arg(userId, r));
            return false;
        }
    }
    const QString ident = userDayCopyIdentifier(userId);
    const QString tempSchema = e == SqlEngine::SQLite ? QStringLiteral("temp.") : QStringLiteral("pg_temp.");
    Table copy = withPlainKey(transTable(), name);
    return runInTransaction(conn,
                            {createTableSql(copy, e, true, false, ident),
                             QStringLiteral("DELETE FROM ") + tempSchema + ident},
                            {}, error);
}
