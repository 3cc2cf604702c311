// The accounting package's requests and posts, without the window: the
// request files byte for byte against texts written from the request layout,
// the replies of a fake package on a loopback port, and the claim that keeps
// a voucher from reaching the package twice (also from two connections at
// once).
//
// Fixture: room 101; parties 1 "Ravi Traders" and 2 "Hill View"; the tariff
// head's ledger is "Room Rent", extra bed shares it, telephone has none.
// Stay 10 (party 1) has bill 45 of 10/12/2026: tariff 500 with tax 50.
#include "data/Schema.h"
#include "db/Connection.h"
#include "export/TallyRequests.h"
#include "FakeTally.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"

#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>

namespace {

// The request text: each group's lines ended by CR LF, then an empty line.
QByteArray groups(const QList<QStringList> &gs)
{
    // Each line ends in CR LF and each group in one more CR LF, so a group of "a" and "b" gives
    // "a\r\nb\r\n\r\n". Encoding in UTF-8 lets names beyond ASCII compare byte for byte with the
    // written files.
    QString t;
    for (const QStringList &g : gs) {
        for (const QString &l : g)
            t += l + "\r\n";
        t += "\r\n";
    }
    return t.toUtf8();
}

// The envelope's head up to REQUESTDATA, the same for vouchers and masters except for the report
// name. billWithoutVoucherType expects a file holding only this group.
QStringList opening(const QString &report)
{
    return {"<ENVELOPE>", "<HEADER>", "<TALLYREQUEST>Import Data</TALLYREQUEST>", "</HEADER>", "<BODY>",
            "<IMPORTDATA>", "<REQUESTDESC>", "<REPORTNAME>" + report + "</REPORTNAME>", "</REQUESTDESC>",
            "<REQUESTDATA>"};
}
const QStringList closing = {"</REQUESTDATA>", "</IMPORTDATA>", "</BODY>", "</ENVELOPE>"};

// The voucher type goes into both the VCHTYPE attribute and VOUCHERTYPENAME, and the date into
// both DATE and EFFECTIVEDATE, in the eight-digit form callers pass. The narration is passed
// whole, with the two leading spaces the files carry.
QStringList head(const QString &type, const QString &date, const QString &no, const QString &party,
                 const QString &narration)
{
    return {"<TALLYMESSAGE xmlns:UDF='TallyUDF'>", "<VOUCHER VCHTYPE='" + type + "' ACTION='Create'>",
            "<ISOPTIONAL>No</ISOPTIONAL>", "<USEFORGAINLOSS>No</USEFORGAINLOSS>", "<USEFORCOMPOUND>No</USEFORCOMPOUND>",
            "<VOUCHERTYPENAME>" + type + "</VOUCHERTYPENAME>", "<DATE>" + date + "</DATE>",
            "<EFFECTIVEDATE>" + date + "</EFFECTIVEDATE>", "<ISINVOICE>No</ISINVOICE>",
            "<VOUCHERNUMBER>" + no + "</VOUCHERNUMBER>", "<PARTYLEDGERNAME>" + party + "</PARTYLEDGERNAME>",
            "<NARRATION>" + narration + "</NARRATION>"};
}

// The party's entry is deemed positive and carries a New Ref bill allocation named by the bill
// number with the entry's own amount. Unlike sale(), it already holds its closing tag.
QStringList partyEntry(const QString &party, const QString &amount, const QString &billNo)
{
    return {"<ALLLEDGERENTRIES.LIST>", "<ISDEEMEDPOSITIVE>Yes</ISDEEMEDPOSITIVE>", "<LEDGERNAME>" + party + "</LEDGERNAME>",
            "<AMOUNT>" + amount + "</AMOUNT>", "<BILLALLOCATIONS.LIST>", "<NAME>" + billNo + "</NAME>",
            "<BILLTYPE>New Ref</BILLTYPE>", "<BILLCREDITPERIOD/>", "<AMOUNT>" + amount + "</AMOUNT>",
            "</BILLALLOCATIONS.LIST>", "</ALLLEDGERENTRIES.LIST>"};
}

// Left open, so a caller follows it with endEntry or, as a receipt does, with an Agst Ref
// allocation before endEntry.
QStringList sale(const QString &ledger, const QString &amount)
{
    return {"<ALLLEDGERENTRIES.LIST>", "<REMOVEZEROENTRIES>No</REMOVEZEROENTRIES>", "<ISDEEMEDPOSITIVE>No</ISDEEMEDPOSITIVE>",
            "<LEDGERNAME>" + ledger + "</LEDGERNAME>", "<AMOUNT>" + amount + "</AMOUNT>"};
}
const QStringList endEntry = {"</ALLLEDGERENTRIES.LIST>"};
const QStringList endVoucher = {"</VOUCHER>", "</TALLYMESSAGE>"};

// A debtor ledger under Sundry Debtors with bill-wise details on. namesPost passes the party name
// for both arguments, with the apostrophe escaped only in the first.
QStringList ledger(const QString &name, const QString &tin)
{
    return {"<TALLYMESSAGE xmlns:UDF='TallyUDF'>", "<LEDGER NAME='" + name + "' ACTION='Create'>", "<NAME.LIST>",
            "<NAME>" + name + "</NAME>", "</NAME.LIST>", "<PARENT>Sundry Debtors</PARENT>",
            "<ISBILLWISEON>Yes</ISBILLWISEON>", "<AFFECTSSTOCK>No</AFFECTSSTOCK>",
            "<VATTINNUMBER>" + tin + "</VATTINNUMBER>", "</LEDGER>", "</TALLYMESSAGE>"};
}

// A file that cannot be opened reads as "<missing>", so a comparison shows that plainly instead of
// matching an empty expected text.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Parsing and printing with indent -1 gives both sides one form, so the request body is compared
// with the expected text as a document, not as bytes with their CR LF layout.
QString canonical(const QByteArray &xml)
{
    QDomDocument d;
    return d.setContent(xml) ? d.toString(-1) : QStringLiteral("<not xml>");
}

} // namespace

// Each case gets a new company environment and a new fake package in init(). cleanup() releases
// held answers and waits for posting threads before destroying either, so no thread outlives the
// database or the port it talks to.
class tst_TallyRequests : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<FakeTally> tally;
    QString cs;

    Connection &conn() { return *app().gConn; }
    // Dates go through the connection's bindDate, so seeded rows use the form that connection
    // binds.
    QVariant d(int y, int m, int day) { return conn().bindDate(QDate(y, m, day)); }

    // Posts to the fake package with a 5000 ms limit through the shared dialogs and clock, so
    // messages land in env->dialogs. Each call returns a new poster by value.
    TallyPoster poster()
    {
        TallyPoster p(conn(), env->dir(), env->dialogs, env->clock);
        p.setEndpoint({tally->url(), 5000});
        return p;
    }

    // Calling it again with the same bill number adds a line to that bill, as billVoucherLedgers
    // does for bill 46. Head 0 is the tariff and 5 shares its ledger, while heads 1 and 4 show an
    // empty ledger in the files.
    [[nodiscard]] bool line(int regno, int billno, const QVariant &date, int account, double amount, double lt)
    {
        return seed::bill({.stay = regno,
                           .number = billno,
                           .date = date,
                           .time = QTime(11, 0),
                           .days = 1,
                           .lines = {{.tcode = 0, .date = date, .account = account, .amount = amount, .lt = lt}}});
    }
    [[nodiscard]] bool stay(int key, int party)
    {
        return seed::openStay({.key = key, .arrival = QDate(2026, 12, 8), .room = 1, .party = party, .guest = "Guest"});
    }
    // Reads one value of a query as an int, for the Posted and PostedPay marks.
    int flag(const char *sql, const QVariantList &p) { return scalar(sql, p).toInt(); }

    // A terminal of its own (connection, dialogs, a clock standing at the
    // test clock's moment) posting a bill in a thread; by default the call
    // returns once the request reached Tally.
    std::vector<std::unique_ptr<QThread>> m_threads;
    // Messages of the posting threads: the nth thread started writes slot n % 4, so the first
    // thread of a case reports in m_shown[0].
    QStringList m_shown[4];
    // What the thread needs is copied into the lambda, since it runs after this call returns. The
    // thread opens its own connection and a FixedClock at the test clock's current moment, so its
    // claim carries that moment.
    QThread *postInThread(const QString &terminal, qint64 billNo, bool *result, bool waitForRequest = true)
    {
        const QString dir = env->dir();
        const QUrl url = tally->url();
        // The request count before starting tells the wait below when this thread's request has
        // arrived.
        const int sent = tally->requests.size();
        QStringList *shown = &m_shown[m_threads.size() % 4];
        const QDateTime at = env->clock.now();
        m_threads.emplace_back(QThread::create([=, this] {
            Connection c(cs, dir);
            if (!c.open())
                return;
            FakeDialogs dialogs;
            const FixedClock clock(at);
            TallyPoster p(c, dir, dialogs, clock);
            // A limit of 60000 keeps the thread's post waiting while the fake holds its answer.
            p.setEndpoint({url, 60000});
            p.setTerminal(terminal);
            *result = p.PostBillVoucher(billNo);
            *shown = dialogs.messages();
        }));
        m_threads.back()->start();
        QElapsedTimer waited;
        waited.start();
        // The fake package's server lives on this thread, so it reads requests only while this
        // loop runs events. The wait ends when a new request is recorded, when the thread ends
        // (for instance refused before sending), or after 20000 ms.
        while (waitForRequest && tally->requests.size() == sent && !m_threads.back()->isFinished()
               && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return m_threads.back().get();
    }
    // Lets a posting thread end, answering its requests.
    bool finish(QThread *t)
    {
        QElapsedTimer waited;
        waited.start();
        while (!t->isFinished() && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return t->isFinished();
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        env = std::make_unique<TestEnv>();
        cs = env->makeReadyCompany();
        env->loginAs(cs);
        tally = std::make_unique<FakeTally>();
        // Bills go out as voucher type Sales, with tax under the "Luxury Tax" ledger; cases
        // needing other values rewrite these keys.
        env->writeIni("Tally", "BillVoucherType", "Sales");
        env->writeIni("Tally", "TaxLedgerName", "Luxury Tax");
        QVERIFY(seed::room({.code = 1}));
        QVERIFY(seed::party({.code = 1, .name = "Ravi Traders"}));
        QVERIFY(seed::party({.code = 2, .name = "Hill View"}));
        // Heads 0 and 5 share the "Room Rent" ledger, so their amounts on one bill add into a
        // single entry.
        exec("update achead set TallyAcName = 'Room Rent' where Accode in (0, 5)");
        QVERIFY(stay(10, 1));
        QVERIFY(line(10, 45, d(2026, 12, 10), 0, 500, 50));
    }
    void cleanup()
    {
        // A failed case may leave a post waiting for its answer.
        if (tally)
            tally->release();
        // Threads are waited for only after release(), or a post whose answer is held would run to
        // its time limit. The fake and the environment go last because running posts use both.
        for (auto &t : m_threads)
            finish(t.get());
        m_threads.clear();
        tally.reset();
        env.reset();
    }

    void escapeCharIsOnePass_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ch");
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QString>("expected");
        QTest::newRow("once") << "A & B" << "&" << "&amp;" << "A &amp; B";
        QTest::newRow("two") << "A && B" << "&" << "&amp;" << "A &amp;&amp; B";
        // Replacement is one pass over the text: each "&" of "&&" becomes "&amp;&", and the "&"
        // inside an inserted entity is not replaced again, giving "&amp;&&amp;&".
        QTest::newRow("entity holds the character") << "&&" << "&" << "&amp;&" << "&amp;&&amp;&";
        QTest::newRow("apostrophe") << "D'Souza" << "'" << "&apos;" << "D&apos;Souza";
        QTest::newRow("none") << "Plain" << "&" << "&amp;" << "Plain";
        QTest::newRow("empty") << "" << "&" << "&amp;" << "";
    }
    void escapeCharIsOnePass()
    {
        QFETCH(QString, text);
        QFETCH(QString, ch);
        QFETCH(QString, entity);
        QFETCH(QString, expected);
        QCOMPARE(EscapeChar(text, ch, entity), expected);
    }

    // Bill 45: tariff 500 and tax 50 under "Room Rent".
    void billVoucherFile()
    {
        // The party entry is -(500 + 50) = -550 with a New Ref allocation named 45. The message is
        // built from the default reply's CREATED 1 and ALTERED 0.
        QVERIFY(poster().PostBillVoucher(45));
        const QByteArray expected = groups(
            {opening("Vouchers"),
             head("Sales", "20261210", "45", "Ravi Traders", "  Bill No 45 Dt. 10/12/2026") + partyEntry("Ravi Traders", "-550", "45"),
             sale("Room Rent", "500"), endEntry, sale("Luxury Tax", "50"), endEntry, endVoucher, closing});
        QCOMPARE(fileBytes(env->path("Sales.xml")), expected);
        // min(Posted) is 1 only when every line of bill 45 is marked posted.
        QCOMPARE(flag("select min(Posted) from checkout where billno = 45", {}), 1);
        QCOMPARE(env->dialogs.messages(), QStringList{"1 Records Created 0 / Records Altered "});
        // Exactly one POST reached "/" as text/xml, and its body is the same document as the file,
        // compared through canonical().
        QCOMPARE(tally->requests.size(), 1);
        const FakeTally::Request &r = tally->requests.first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, QByteArray("/"));
        QCOMPARE(r.headers.value("content-type"), QByteArray("text/xml"));
        QCOMPARE(canonical(r.body), canonical(expected));
    }

    // Heads sharing a ledger, a head without one, no tax, an empty tax
    // ledger; and a bill of 0.
    void billVoucherLedgers()
    {
        // With no tax ledger the tax entry is still written, with an empty ledger and amount 0.
        // Heads 0 and 5 add up under Room Rent, 300 + 100 = 400, and the telephone's 20.5 goes
        // under an empty ledger. The party entry is -(20.5 + 400 + 0) = -420.5.
        env->writeIni("Tally", "TaxLedgerName", "");
        QVERIFY(line(10, 46, d(2026, 12, 11), 0, 300, 0));
        QVERIFY(line(10, 46, d(2026, 12, 11), 5, 100, 0));
        QVERIFY(line(10, 46, d(2026, 12, 11), 1, 20.5, 0));
        QVERIFY(poster().PostBillVoucher(46));
        QCOMPARE(fileBytes(env->path("Sales.xml")),
                 groups({opening("Vouchers"),
                         head("Sales", "20261211", "46", "Ravi Traders", "  Bill No 46 Dt. 11/12/2026")
                             + partyEntry("Ravi Traders", "-420.5", "46"),
                         sale("", "20.5"), endEntry, sale("Room Rent", "400"), endEntry, sale("", "0"), endEntry,
                         endVoucher, closing}));

        // A bill of 0 on head 4 still gives a voucher. The party's amount prints as "0", with one
        // empty-ledger entry for the head and one for the tax.
        QVERIFY(line(10, 47, d(2026, 12, 12), 4, 0, 0));
        QVERIFY(poster().PostBillVoucher(47));
        QCOMPARE(fileBytes(env->path("Sales.xml")),
                 groups({opening("Vouchers"),
                         head("Sales", "20261212", "47", "Ravi Traders", "  Bill No 47 Dt. 12/12/2026")
                             + partyEntry("Ravi Traders", "0", "47"),
                         sale("", "0"), endEntry, sale("", "0"), endEntry, endVoucher, closing}));
    }

    // The party's entry is minus the sum of the other entries whatever
    // their signs, so every voucher sums to 0. Stay 12 (party 2) has bill 50
    // of 13/12/2026: a tariff refund of -200 with tax -20 and a telephone
    // charge of 30 (no ledger). Receipt 8 of -0.6 from party 1 in cash for
    // stay 12. Entries in the order written.
    void vouchersBalance_data()
    {
        // Stored as an int so the data table can hold it; vouchersBalance turns it back into a
        // TallyVoucher.
        QTest::addColumn<int>("kind");  // TallyVoucher
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("amounts");
        // Party -(500 + 50) = -550; sales 500; tax 50.
        QTest::newRow("bill of 550") << int(TallyVoucher::Bill) << 45 << "Sales.xml" << QStringList({"-550", "500", "50"});
        // Sales: "" 30, Room Rent -220 - (-20) = -200; tax -20;
        // party -(30 - 200 - 20) = 190.
        QTest::newRow("bill of -190") << int(TallyVoucher::Bill) << 50 << "Sales.xml"
                                      << QStringList({"190", "30", "-200", "-20"});
        // Debtor -0.6; cash -(-0.6) = 0.6.
        QTest::newRow("receipt of -0.6") << int(TallyVoucher::Receipt) << 8 << "Receipt.xml" << QStringList({"-0.6", "0.6"});
        // Payer -(-0.6) = 0.6; cash -(0.6) = -0.6.
        QTest::newRow("payment of -0.6") << int(TallyVoucher::Payment) << 8 << "Payment.xml" << QStringList({"0.6", "-0.6"});
    }
    // Every row seeds bill 50 and receipt 8, then reads the written file. firstChildElement looks
    // only at an entry's direct children, so the party's own AMOUNT is taken, not the one inside
    // its bill allocation. Bill 50 sums 190 + 30 - 200 - 20 = 0.
    void vouchersBalance()
    {
        QFETCH(int, kind);
        QFETCH(int, key);
        QFETCH(QString, file);
        QFETCH(QStringList, amounts);
        QVERIFY(stay(12, 2));
        QVERIFY(line(12, 50, d(2026, 12, 13), 0, -200, -20));
        QVERIFY(line(12, 50, d(2026, 12, 13), 1, 30, 0));
        exec("insert into rcpt (Rcode, RcptDt, RegNo, Amount, customer, debtor) values (8, ?, 12, -0.6, 0, 1)",
             {d(2026, 12, 13)});
        QVERIFY(poster().PostVoucher(TallyVoucher(kind), key));
        QDomDocument doc;
        QVERIFY(doc.setContent(fileBytes(env->path(file))));
        QStringList entries;
        double sum = 0;
        const QDomNodeList lists = doc.elementsByTagName("ALLLEDGERENTRIES.LIST");
        for (int i = 0; i < lists.size(); ++i) {
            const QString amount = lists.item(i).firstChildElement("AMOUNT").text();
            entries << amount;
            sum += amount.toDouble();
        }
        QCOMPARE(entries, amounts);
        // Compared within 1e-9 because text amounts like 0.6 are not exact as doubles.
        QVERIFY2(qAbs(sum) < 1e-9, qPrintable(QString::number(sum)));
    }

    // With no voucher type the file still gets the envelope's opening, but no voucher follows,
    // nothing is sent and no line is marked posted.
    void billWithoutVoucherType()
    {
        env->writeIni("Tally", "BillVoucherType", "");
        QVERIFY(!poster().PostBillVoucher(45));
        QCOMPARE(env->dialogs.messages(), QStringList{TallyPoster::NoVoucherTypeText});
        QCOMPARE(fileBytes(env->path("Sales.xml")), groups({opening("Vouchers")}));
        QCOMPARE(flag("select max(coalesce(Posted, 0)) from checkout", {}), 0);
        QCOMPARE(tally->requests.size(), 0);
    }

    // Names with "&", an apostrophe, "<" and letters beyond ASCII: escaped
    // where the layout escapes "&", and the request still parses.
    void namesPost()
    {
        // Both ampersands and both angle brackets are escaped: "A && B <Co>" becomes "A &amp;&amp;
        // B &lt;Co&gt;".
        exec("update customer set Cuname = 'A && B <Co>' where Cucode = 1");
        exec("update customer set Cuname = ? where Cucode = 2", {QString::fromUtf8("D'Souza Müller")});
        env->writeIni("Tally", "BillVoucherType", "Guest's Bill");
        QVERIFY(poster().PostBillVoucher(45));
        const QByteArray file = fileBytes(env->path("Sales.xml"));
        // The type's apostrophe is escaped only inside the VCHTYPE attribute, which is quoted with
        // apostrophes; VOUCHERTYPENAME keeps it as it is.
        QVERIFY(file.contains("<VOUCHER VCHTYPE='Guest&apos;s Bill' ACTION='Create'>\r\n"));
        QVERIFY(file.contains("<VOUCHERTYPENAME>Guest's Bill</VOUCHERTYPENAME>\r\n"));
        QVERIFY(file.contains("<PARTYLEDGERNAME>A &amp;&amp; B &lt;Co&gt;</PARTYLEDGERNAME>\r\n"));

        // Answering Yes to the question asked after the masters file is written sends it. Message
        // 0 is the bill's result and message 1 the question, and the fake then holds two requests,
        // the second carrying "Müller" as UTF-8.
        env->dialogs.answer(Msg::Yes);
        poster().ExportMasters();
        QCOMPARE(fileBytes(env->path("Party.xml")),
                 groups({opening("All Masters"), ledger("A &amp;&amp; B &lt;Co&gt;", "A &amp;&amp; B &lt;Co&gt;"),
                         ledger(QString::fromUtf8("D&apos;Souza Müller"), QString::fromUtf8("D'Souza Müller")), closing}));
        QCOMPARE(env->dialogs.messages().value(1),
                 "Update sucessfull in file " + env->path("Party.xml") + " Post Directly to Tally ? ");
        QCOMPARE(tally->requests.size(), 2);
        QVERIFY(QString::fromUtf8(tally->requests.last().body).contains(QString::fromUtf8("Müller")));
    }

    void mastersWithoutDebtors()
    {
        // Removing every party with a code above 0 leaves a masters file with the envelope only;
        // answering No sends nothing.
        exec("delete from customer where Cucode > 0");
        env->dialogs.answer(Msg::No);
        poster().ExportMasters();
        QCOMPARE(fileBytes(env->path("Party.xml")), groups({opening("All Masters"), closing}));
        QCOMPARE(env->dialogs.messages(),
                 QStringList{"Update sucessfull in file " + env->path("Party.xml") + " Post Directly to Tally ? "});
        QCOMPARE(tally->requests.size(), 0);
    }

    // Receipt 5 of 300 paid in cash by party 1 for stay 11 (bill 77, out on
    // 11/12/2026 and, in error, a line dated 12/12/2026); receipt 6 without
    // a stay.
    void receiptAndPaymentFiles()
    {
        QVERIFY(stay(11, 1));
        QVERIFY(line(11, 77, d(2026, 12, 11), 0, 1000, 0));
        // Bill 77 has a line dated after its first line; the payment below takes the first line's
        // date, not the receipt's nor this line's.
        QVERIFY(line(11, 77, d(2026, 12, 12), 1, 50, 0));
        exec("insert into rcpt (Rcode, RcptDt, RegNo, Amount, customer, debtor) values (5, ?, 11, 300, 0, 1), "
             "(6, ?, 0, 120, 0, 2)",
             {d(2026, 12, 9), d(2026, 12, 9)});

        // A receipt is headed CASH. The debtor's entry holds an Agst Ref allocation against bill
        // 77 for the whole 300, and the cash entry takes -300, so the voucher sums to 0.
        QVERIFY(poster().PostReceiptVoucher(5));
        QCOMPARE(fileBytes(env->path("Receipt.xml")),
                 groups({opening("Vouchers"), head("Receipt", "20261209", "5", "CASH", "  Receipt No 5 Dt. 09/12/2026"),
                         sale("Ravi Traders", "300"),
                         {"<BILLALLOCATIONS.LIST>", "<NAME>77</NAME>", "<BILLTYPE>Agst Ref</BILLTYPE>",
                          "<BILLCREDITPERIOD/>", "<AMOUNT>300</AMOUNT>", "</BILLALLOCATIONS.LIST>"},
                         endEntry,
                         {"<ALLLEDGERENTRIES.LIST>", "<ISDEEMEDPOSITIVE>Yes</ISDEEMEDPOSITIVE>", "<LEDGERNAME>CASH</LEDGERNAME>",
                          "<AMOUNT>-300</AMOUNT>"},
                         endEntry, endVoucher, closing}));

        // Receipt 6 has no stay, so its debtor's entry has no allocation.
        QVERIFY(poster().PostReceiptVoucher(6));
        QCOMPARE(fileBytes(env->path("Receipt.xml")),
                 groups({opening("Vouchers"), head("Receipt", "20261209", "6", "CASH", "  Receipt No 6 Dt. 09/12/2026"),
                         sale("Hill View", "120"), endEntry,
                         {"<ALLLEDGERENTRIES.LIST>", "<ISDEEMEDPOSITIVE>Yes</ISDEEMEDPOSITIVE>", "<LEDGERNAME>CASH</LEDGERNAME>",
                          "<AMOUNT>-120</AMOUNT>"},
                         endEntry, endVoucher, closing}));

        // One entry of minus and one of plus the receipt, whatever the dates.
        QVERIFY(poster().PostPaymentVoucher(5));
        // The payment reverses the receipt: the debtor's entry is deemed positive at -300, and the
        // cash entry is 300 and closes inside its own group.
        QCOMPARE(fileBytes(env->path("Payment.xml")),
                 groups({opening("Vouchers"),
                         head("Payment", "20261211", "5", "CASH", "  Against Receipt No 5 Dt. 09/12/2026"),
                         {"<ALLLEDGERENTRIES.LIST>", "<REMOVEZEROENTRIES>No</REMOVEZEROENTRIES>",
                          "<ISDEEMEDPOSITIVE>Yes</ISDEEMEDPOSITIVE>", "<LEDGERNAME>Ravi Traders</LEDGERNAME>",
                          "<AMOUNT>-300</AMOUNT>"},
                         endEntry,
                         {"<ALLLEDGERENTRIES.LIST>", "<ISDEEMEDPOSITIVE>No</ISDEEMEDPOSITIVE>",
                          "<LEDGERNAME>CASH</LEDGERNAME>", "<AMOUNT>300</AMOUNT>", "</ALLLEDGERENTRIES.LIST>"},
                         endVoucher, closing}));
        // Receipt and payment set separate marks, Posted and PostedPay, so both are 1 here.
        QCOMPARE(flag("select Posted + PostedPay from rcpt where Rcode = 5", {}), 2);

        // The advance of a stay without a bill.
        QVERIFY(!poster().PostPaymentVoucher(6));
        QCOMPARE(env->dialogs.lastMessage(), QString(TallyPoster::BillNotFoundText));
        QCOMPARE(flag("select coalesce(PostedPay, 0) from rcpt where Rcode = 6", {}), 0);
    }

    // Posted rows and rows no longer there are refused before anything is
    // sent.
    void refusals()
    {
        // Receipt 7 is stored already posted, to be refused as such.
        exec("insert into rcpt (Rcode, RcptDt, RegNo, Amount, customer, debtor, Posted) values (7, ?, 0, 10, 0, 1, 1)",
             {d(2026, 12, 9)});
        struct Case {
            std::function<bool(TallyPoster &)> post;
            const char *message;
        };
        // Number 99 is neither a bill nor a receipt in the fixture, so those calls are refused for
        // a missing row.
        const Case cases[] = {
            {[](TallyPoster &p) { return p.PostReceiptVoucher(7); }, TallyPoster::AlreadyPostedText},
            {[](TallyPoster &p) { return p.PostBillVoucher(99); }, TallyPoster::BillNotFoundText},
            {[](TallyPoster &p) { return p.PostReceiptVoucher(99); }, TallyPoster::ReceiptNotFoundText},
            {[](TallyPoster &p) { return p.PostPaymentVoucher(99); }, TallyPoster::ReceiptNotFoundText},
        };
        for (const Case &c : cases) {
            env->dialogs.clear();
            // A new poster per case, with each refusal as its only message.
            TallyPoster p = poster();
            QVERIFY(!c.post(p));
            QCOMPARE(env->dialogs.messages(), QStringList{c.message});
        }
        QVERIFY(poster().PostBillVoucher(45));
        env->dialogs.clear();
        QVERIFY(!poster().PostBillVoucher(45));
        QCOMPARE(env->dialogs.messages(), QStringList{TallyPoster::AlreadyPostedText});
        // Five refusals and one post left one request: nothing refused reached the fake.
        QCOMPARE(tally->requests.size(), 1);
    }

    // Only a well-formed reply with ERRORS 0 and something created or
    // altered posts the voucher; anything else shows what came back.
    void replies_data()
    {
        QTest::addColumn<int>("mode");  // 0 reply, 1 no answer, 2 nothing listening
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");  // a prefix for the error path
        QTest::addColumn<bool>("result");
        // A message starting with this prefix means the reply could not be read as a result, and
        // it carries the reply text after the colon.
        const QString unread = "91 / Tally's reply could not be read: ";
        const QByteArray cut = "<RESPONSE><CREATED>1</CREATED><ALTERED>0</ALTERED><ERRORS>0</ERRORS><LINEERR";
        const QByteArray cutErrors = "<RESPONSE><CREATED>0</CREATED><ALTERED>0</ALTERED><ERRORS>1</ERRORS><LINEERR";
        const QByteArray longText = "<R><CREATED>1</CREATED>" + QByteArray(400, 'x');
        QTest::newRow("success") << 0 << FakeTally::success() << "1 Records Created 0 / Records Altered " << true;
        // The counters are found deep inside ENVELOPE here, and ALTERED 2 alone is enough to post.
        QTest::newRow("altered") << 0
                                 << QByteArray("<ENVELOPE><BODY><DATA><IMPORTRESULT><CREATED>0</CREATED><ALTERED>2</ALTERED>"
                                               "<ERRORS>0</ERRORS></IMPORTRESULT></DATA></BODY></ENVELOPE>")
                                 << "0 Records Created 2 / Records Altered " << true;
        // A reply cut mid-element is refused as unreadable, whether its counters say success or
        // error.
        QTest::newRow("cut short") << 0 << cut << unread + QString(cut) << false;
        QTest::newRow("cut short with errors") << 0 << cutErrors << unread + QString(cutErrors) << false;
        // Nothing created and nothing altered is not a post, even with ERRORS 0; the counts are
        // still shown.
        QTest::newRow("nothing created") << 0
                                         << QByteArray("<R><CREATED>0</CREATED><ALTERED>0</ALTERED><ERRORS>0</ERRORS></R>")
                                         << "0 Records Created 0 / Records Altered " << false;
        QTest::newRow("errors empty") << 0 << QByteArray("<R><CREATED>1</CREATED><ALTERED>0</ALTERED><ERRORS></ERRORS></R>")
                                      << unread + "<R><CREATED>1</CREATED><ALTERED>0</ALTERED><ERRORS></ERRORS></R>"
                                      << false;
        QTest::newRow("errors not a number") << 0
                                             << QByteArray("<R><CREATED>1</CREATED><ALTERED>0</ALTERED><ERRORS>x</ERRORS></R>")
                                             << unread + "<R><CREATED>1</CREATED><ALTERED>0</ALTERED><ERRORS>x</ERRORS></R>"
                                             << false;
        // Only the first LINEERROR is shown.
        QTest::newRow("error line") << 0
                                    << QByteArray("<R><CREATED>0</CREATED><ALTERED>0</ALTERED><ERRORS>1</ERRORS>"
                                                  "<LINEERROR>Ledger 'X' does not exist!</LINEERROR><LINEERROR>2nd</LINEERROR></R>")
                                    << "Ledger 'X' does not exist!" << false;
        // Without a usable LINEERROR the message gives the ERRORS count. An empty LINEERROR counts
        // as none, and the voucher is refused even with CREATED 1.
        QTest::newRow("errors without line") << 0
                                             << QByteArray("<R><CREATED>0</CREATED><ALTERED>0</ALTERED><ERRORS>2</ERRORS></R>")
                                             << "Unknown Error occured / 2" << false;
        QTest::newRow("empty error line") << 0
                                          << QByteArray("<R><CREATED>1</CREATED><ALTERED>0</ALTERED><ERRORS>1</ERRORS>"
                                                        "<LINEERROR/></R>")
                                          << "Unknown Error occured / 1" << false;
        QTest::newRow("created missing") << 0 << QByteArray("<R><ALTERED>0</ALTERED><ERRORS>1</ERRORS></R>")
                                         << unread + "<R><ALTERED>0</ALTERED><ERRORS>1</ERRORS></R>" << false;
        QTest::newRow("not xml") << 0 << QByteArray("Server busy") << unread + "Server busy" << false;
        // 23 characters of the element and 277 of the 400 x's.
        QTest::newRow("long") << 0 << longText << unread + QString(longText.left(300)) << false;
        // An empty reply gets the message without a colon or text after it.
        QTest::newRow("empty") << 0 << QByteArray() << "91 / Tally's reply could not be read" << false;
        // A time-out reports code 9000 and a refused connection code 1, each followed by text that
        // varies, so these rows give only the prefix.
        QTest::newRow("no answer") << 1 << QByteArray() << "9000 / " << false;
        QTest::newRow("nothing listening") << 2 << QByteArray() << "1 / " << false;
    }
    // Each row posts bill 45 once with a 700 ms limit, so the silent mode times out quickly. Mode
    // 2 points at a port where nothing listens, and the fake never sees a request.
    void replies()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(bool, result);
        tally->reply = reply;
        tally->answer = mode != 1;
        TallyPoster p(conn(), env->dir(), env->dialogs, env->clock);
        p.setEndpoint({mode == 2 ? FakeTally::deadUrl() : tally->url(), 700});
        QCOMPARE(p.PostBillVoucher(45), result);
        QCOMPARE(env->dialogs.messages().size(), 1);
        // Rows whose message ends in " / " carry only a code, so they are checked as a prefix; the
        // rest must match exactly.
        if (message.endsWith(" / ") && !result)
            QVERIFY2(env->dialogs.lastMessage().startsWith(message), qPrintable(env->dialogs.lastMessage()));
        else
            QCOMPARE(env->dialogs.lastMessage(), message);
        QCOMPARE(flag("select min(coalesce(Posted, 0)) from checkout where billno = 45", {}), result ? 1 : 0);
        // Only a request that went out without an answer stays claimed.
        QCOMPARE(scalar("select count(*) from TallyPost").toInt(), mode == 1 ? 1 : 0);
        QCOMPARE(tally->requests.size(), mode == 2 ? 0 : 1);
        // Sales.xml is written before sending, whatever the reply.
        QVERIFY(QFile::exists(env->path("Sales.xml")));
    }

    // The request reached Tally and no answer came back: Tally answers
    // after 3 s and the post waits 1 s, or Tally closes the connection
    // without an answer. Either way the bill is left uncertain (DESK1, the
    // clock's 12/12/2026 10:30:00), not unposted, and the request went out
    // once (an HTTP client that sends it again on a closed connection would
    // hand Tally a second copy). Posting it again first asks: No sends
    // nothing, Yes sends it again and Tally's answer posts it.
    void noAnswerLeavesTheVoucherUncertain_data()
    {
        QTest::addColumn<bool>("hangUp");
        QTest::addColumn<QString>("message");
        const QString mayHold =
            " Tally may hold voucher 45 (Bill 45): it is left uncertain; check Tally before posting "
            "it again.";
        // The fake answers after 3000 ms while the post waits 1000 ms, which the message reports
        // as 1 seconds.
        QTest::newRow("time-out") << false << "9000 / Tally did not answer within 1 seconds." + mayHold;
        // With hangUp the fake records the request and closes at once, so the delay never comes
        // into play.
        QTest::newRow("connection closed") << true << "2 / The connection to Tally closed before it answered (";
    }
    void noAnswerLeavesTheVoucherUncertain()
    {
        QFETCH(bool, hangUp);
        QFETCH(QString, message);
        tally->delayMs = 3000;
        tally->hangUp = hangUp;
        TallyPoster p(conn(), env->dir(), env->dialogs, env->clock);
        p.setEndpoint({tally->url(), 1000});
        p.setTerminal("DESK1");
        QVERIFY(!p.PostBillVoucher(45));
        QCOMPARE(env->dialogs.messages().size(), 1);
        QVERIFY2(env->dialogs.lastMessage().startsWith(message), qPrintable(env->dialogs.lastMessage()));
        QVERIFY(env->dialogs.lastMessage().endsWith(" Tally may hold voucher 45 (Bill 45): it is left uncertain; check "
                                                    "Tally before posting it again."));
        QCOMPARE(tally->requests.size(), 1);
        // From here the fake answers again, so only the poster's own checks keep a second request
        // out.
        tally->hangUp = false;
        TallyPostState state;
        DbError e;
        // The claim records the posting terminal and the test clock's moment, and no line is
        // marked posted.
        QVERIFY(p.stateOf(TallyVoucher::Bill, 45, &state, &e));
        QCOMPARE(state.state, QString("uncertain"));
        QCOMPARE(state.terminal, QString("DESK1"));
        QCOMPARE(QDateTime(state.date, state.time), QDateTime(QDate(2026, 12, 12), QTime(10, 30)));
        QCOMPARE(flag("select max(coalesce(Posted, 0)) from checkout where billno = 45", {}), 0);

        // Another terminal is told, and sends nothing.
        FakeDialogs other;
        // A second poster on the same connection, with dialogs of its own, is asked the same
        // question; No sends nothing.
        TallyPoster desk2(conn(), env->dir(), other, env->clock);
        desk2.setEndpoint({tally->url(), 1000});
        other.answer(Msg::No);
        QVERIFY(!desk2.PostBillVoucher(45));
        QCOMPARE(other.messages(), QStringList{"Tally may already hold voucher 45: check Tally before posting again. Post again?"});

        env->dialogs.clear();
        env->dialogs.answer(Msg::No);
        // The first poster, told No, also sends nothing, and the claim stays uncertain.
        QVERIFY(!p.PostBillVoucher(45));
        QCOMPARE(env->dialogs.messages(), QStringList{"Tally may already hold voucher 45: check Tally before posting again. Post again?"});
        QCOMPARE(tally->requests.size(), 1);
        QVERIFY(p.stateOf(TallyVoucher::Bill, 45, &state, &e));
        QCOMPARE(state.state, QString("uncertain"));

        tally->delayMs = 0;
        env->dialogs.clear();
        env->dialogs.answer(Msg::Yes);
        // With Yes and a prompt answer the request goes out a second time, the bill is marked
        // posted and the claim row is gone.
        QVERIFY(p.PostBillVoucher(45));
        QCOMPARE(env->dialogs.messages(), QStringList({"Tally may already hold voucher 45: check Tally before posting again. Post again?",
                                                       "1 Records Created 0 / Records Altered "}));
        QCOMPARE(tally->requests.size(), 2);
        QCOMPARE(flag("select min(Posted) from checkout where billno = 45", {}), 1);
        QCOMPARE(scalar("select count(*) from TallyPost").toInt(), 0);
    }

    void illFormedFileIsNotSent()
    {
        // An unescaped "<" makes Bad.xml ill-formed, and Missing.xml does not exist. Both give the
        // same message and neither is sent.
        QFile f(env->path("Bad.xml"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<ENVELOPE><NAME>A < B</NAME></ENVELOPE>");
        f.close();
        QVERIFY(!poster().PostToTally(env->path("Bad.xml")));
        QVERIFY(!poster().PostToTally(env->path("Missing.xml")));
        QCOMPARE(env->dialogs.messages(),
                 QStringList({"Could Not Load XML from File ...", "Could Not Load XML from File ..."}));
        QCOMPARE(tally->requests.size(), 0);
    }

    // Terminal DESK1 posts bill 45 and Tally holds its answer back. Meanwhile
    // terminal DESK2, on its own connection, saves a receipt and corrects a
    // line of bill 45 without waiting for a lock, sees the bill "being
    // posted" by DESK1 and is refused when it posts the bill itself. Then
    // Tally answers and the bill is marked posted.
    void noLockHeldWhileTallyAnswers()
    {
        // Holding the answer keeps DESK1's post in flight while the second connection works.
        tally->hold = true;
        bool posted = false;
        QThread *first = postInThread("DESK1", 45, &posted);

        Connection desk2(cs, env->dir());
        QVERIFY(desk2.open());
        DbError e;
        // Waits for another terminal's lock at most 2 s.
        QVERIFY(desk2.exec(desk2.driverKind() == Dialect::SQLite ? "PRAGMA busy_timeout = 2000" : "SET lock_timeout = '2s'",
                           {}, &e)
                >= 0);
        QVERIFY2(desk2.exec("insert into rcpt (Rcode, RcptDt, RegNo, Amount, customer, debtor) values (9, ?, 10, 100, 0, 1)",
                            {desk2.bindDate(QDate(2026, 12, 10))}, &e)
                     == 1,
                 qPrintable(e.description));
        // Bill 45 has one line in the fixture, so exactly one row is updated.
        QVERIFY2(desk2.exec("update checkout set remark = 'corrected' where billno = 45", {}, &e) == 1,
                 qPrintable(e.description));

        FakeDialogs shown;
        TallyPoster second(desk2, env->dir(), shown, env->clock);
        second.setEndpoint({tally->url(), 5000});
        TallyPostState state;
        // The second poster reads DESK1's claim as being posted and is refused with a message
        // naming DESK1, without sending.
        QVERIFY(second.stateOf(TallyVoucher::Bill, 45, &state, &e));
        QCOMPARE(state.state, QString("being posted"));
        QCOMPARE(state.terminal, QString("DESK1"));
        QVERIFY(!second.PostBillVoucher(45));
        QCOMPARE(shown.messages().size(), 1);
        QVERIFY2(shown.lastMessage().startsWith("Bill 45 is being posted to Tally (since "), qPrintable(shown.lastMessage()));
        QVERIFY(shown.lastMessage().contains("terminal DESK1"));
        QCOMPARE(tally->requests.size(), 1);

        // Releasing the answer lets DESK1 finish: the bill is marked, the claim removed, and the
        // receipt saved meanwhile kept.
        tally->release();
        QVERIFY(finish(first));
        QVERIFY(posted);
        QCOMPARE(flag("select min(Posted) from checkout where billno = 45", {}), 1);
        QCOMPARE(scalar("select count(*) from TallyPost").toInt(), 0);
        QCOMPARE(scalar("select count(*) from rcpt where Rcode = 9").toInt(), 1);
    }

    // Another terminal undoes bill 45 while this one posts it: the post
    // waits for the undo's hold on the bill's lines, then finds the bill
    // gone; nothing reaches Tally and no claim is left.
    void postWaitsForAnUndoInFlight()
    {
        Connection desk2(cs, env->dir());
        QVERIFY(desk2.open());
        Transaction undo(desk2);
        QVERIFY(undo.isActive());
        DbError e;
        // Setting Posted to itself takes the lines' row locks without changing them, and the
        // delete then removes the one line of bill 45 inside the still open transaction.
        QVERIFY2(desk2.exec("update checkout set Posted = Posted where regno = 10", {}, &e) == 1,
                 qPrintable(e.description));
        QVERIFY2(desk2.exec("delete from checkout where regno = 10", {}, &e) == 1, qPrintable(e.description));
        // posted starts true, so a false result shows the thread wrote it.
        bool posted = true;
        // No request is expected, so the thread starts without waiting for one.
        QThread *post = postInThread("DESK1", 45, &posted, false);
        // After 1500 ms the post is still blocked on those locks; committing the undo lets it go
        // on and find the bill gone.
        QTest::qWait(1500);
        QVERIFY(!post->isFinished());
        QVERIFY2(undo.commit(&e), qPrintable(e.description));
        QVERIFY(finish(post));
        QVERIFY(!posted);
        QCOMPARE(m_shown[0], QStringList{"Bill not found..."});
        QCOMPARE(tally->requests.size(), 0);
        QCOMPARE(scalar("select count(*) from TallyPost").toInt(), 0);
    }

    // A company database made before the claims were kept gets their table
    // when it is opened; the first post uses it.
    void olderDatabaseGetsTheClaimTable()
    {
        // Without the table, reopening the company database creates it, and the post then works.
        exec("drop table TallyPost");
        QVERIFY(!conn().hasTable("TallyPost"));
        DbError opened;
        QVERIFY2(openCompanyDatabase(conn(), &opened), qPrintable(opened.description));
        QVERIFY(poster().PostBillVoucher(45));
        QVERIFY(conn().hasTable("TallyPost"));
        QCOMPARE(flag("select min(Posted) from checkout where billno = 45", {}), 1);
        exec("insert into TallyPost (Kind, VoucherNo) values ('R', 5)");
        DbError e;
        // A second claim with the same Kind and VoucherNo is rejected by the database, which keeps
        // one voucher from being claimed twice at once.
        QVERIFY(conn().exec("insert into TallyPost (Kind, VoucherNo) values ('R', 5)", {}, &e) < 0);
    }

    // Two terminals post bill 45 at the same moment: one request reaches
    // the package, the other is refused as being posted by the first.
    void twoConnectionsPostOneBill()
    {
        // Both threads start without waiting for a request, and the held answer keeps the winner's
        // post open until release().
        tally->hold = true;
        bool results[2] = {};
        QThread *threads[2] = {postInThread("DESK1", 45, &results[0], false),
                               postInThread("DESK2", 45, &results[1], false)};
        // The refused one ends while Tally still holds the other's answer.
        QTRY_VERIFY_WITH_TIMEOUT(threads[0]->isFinished() || threads[1]->isFinished(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(tally->requests.size(), 1, 20000);
        // The thread that ended first is the one refused, and its message names the other
        // terminal.
        const int loser = threads[0]->isFinished() ? 0 : 1;
        QVERIFY(!results[loser]);
        QVERIFY2(m_shown[loser].value(0).startsWith("Bill 45 is being posted to Tally (since "),
                 qPrintable(m_shown[loser].join('|')));
        QVERIFY(m_shown[loser].value(0).contains(loser == 0 ? "terminal DESK2" : "terminal DESK1"));
        tally->release();
        QVERIFY(finish(threads[1 - loser]));
        QVERIFY(results[1 - loser]);
        QCOMPARE(tally->requests.size(), 1);
        QCOMPARE(flag("select min(Posted) from checkout where billno = 45", {}), 1);
    }

    // Terminal DESK1 posts bill 45 at 10:30:00 and Tally takes 8 s to
    // answer. Terminal 2 sees the claim at 10:30:08: it belongs to a post
    // that may still run (time limit 60 s plus the margin), so neither
    // "posted" nor "release" is taken; Tally then refuses the post and the
    // bill is left unposted and free, sent once.
    void livePostIsNotDecidedOn()
    {
        // The fake holds a refusal, so DESK1's post ends without posting once released.
        tally->hold = true;
        tally->reply = "<RESPONSE><CREATED>0</CREATED><ALTERED>0</ALTERED><ERRORS>1</ERRORS>"
                       "<LINEERROR>Voucher totals do not match</LINEERROR></RESPONSE>";
        bool posted = true;
        QThread *first = postInThread("DESK1", 45, &posted);
        // The thread's clock stays at its claim's moment while the test clock moves 8 s on, and
        // desk2 still judges the claim live.
        env->clock.set(QDate(2026, 12, 12), QTime(10, 30, 8));
        TallyPoster desk2 = poster();
        TallyPostState claim;
        DbError e;
        QVERIFY(desk2.stateOf(TallyVoucher::Bill, 45, &claim, &e));
        QCOMPARE(claim.state, QString("being posted"));
        QVERIFY(desk2.isLive(claim));
        const QString running = "Bill 45 is being posted now at DESK1 (since 12/12/2026 10:30:00): wait for Tally's "
                                "answer there, then list the vouchers again.";
        // While the claim is live, desk2 can neither mark the bill posted nor release it. Both
        // calls are refused with the same message, and the claim and the unposted line stay.
        QVERIFY(!desk2.MarkPostedInTally(TallyVoucher::Bill, 45, claim.claimId));
        QVERIFY(!desk2.ReleaseVoucher(TallyVoucher::Bill, 45, claim.claimId));
        QCOMPARE(env->dialogs.messages(), QStringList({running, running}));
        QCOMPARE(scalar("select count(*) from TallyPost").toInt(), 1);
        QCOMPARE(flag("select max(coalesce(Posted, 0)) from checkout where billno = 45", {}), 0);

        // DESK1 then gets the refusal: the line stays unposted and the claim is removed, after a
        // single request.
        tally->release();
        QVERIFY(finish(first));
        QVERIFY(!posted);
        QCOMPARE(m_shown[0], QStringList{"Voucher totals do not match"});
        QCOMPARE(flag("select max(coalesce(Posted, 0)) from checkout where billno = 45", {}), 0);
        QCOMPARE(scalar("select count(*) from TallyPost").toInt(), 0);
        QCOMPARE(tally->requests.size(), 1);
    }

    // A claim taken for one left behind while its post still ran (the
    // terminal deciding stands two minutes later): the post, ending, finds
    // its claim gone and says so beside Tally's answer, with where the
    // voucher stands now.
    void finishNoticesAClaimTakenOver_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("markPosted");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("postedAfter");
        const QString decided = ", but another terminal decided on Bill 45 while it ran: ";
        const QString check = ". Check Tally that it holds Bill 45 exactly once.";
        QTest::newRow("refused, marked posted meanwhile")
            << false << true
            << QStringList({"Voucher totals do not match", "This post of Bill 45 did not reach Tally or was refused"
                                                               + decided + "it is marked posted" + check})
            << 1;
        QTest::newRow("accepted, released meanwhile")
            << true << false
            << QStringList({"1 Records Created 0 / Records Altered ",
                            "Tally accepted this post of Bill 45" + decided + "it is marked posted" + check})
            << 1;
    }
    void finishNoticesAClaimTakenOver()
    {
        QFETCH(bool, accepted);
        QFETCH(bool, markPosted);
        QFETCH(QStringList, shown);
        QFETCH(int, postedAfter);
        tally->hold = true;
        if (!accepted)
            tally->reply = "<RESPONSE><CREATED>0</CREATED><ALTERED>0</ALTERED><ERRORS>1</ERRORS>"
                           "<LINEERROR>Voucher totals do not match</LINEERROR></RESPONSE>";
        // posted starts at the opposite of the expected result, so the comparison shows the thread
        // set it.
        bool posted = !accepted;
        QThread *first = postInThread("DESK1", 45, &posted);
        // Two minutes after the claim's moment desk2 judges it no longer live, and may decide on
        // it while DESK1 still waits.
        env->clock.set(QDate(2026, 12, 12), QTime(10, 32));
        TallyPoster desk2 = poster();
        TallyPostState claim;
        DbError e;
        QVERIFY(desk2.stateOf(TallyVoucher::Bill, 45, &claim, &e));
        QVERIFY(!desk2.isLive(claim));
        // desk2 either marks the bill posted or releases the claim. In both rows the bill ends
        // posted and no claim is left, and DESK1's messages add a notice after the package's
        // answer.
        QVERIFY(markPosted ? desk2.MarkPostedInTally(TallyVoucher::Bill, 45, claim.claimId)
                           : desk2.ReleaseVoucher(TallyVoucher::Bill, 45, claim.claimId));
        tally->release();
        QVERIFY(finish(first));
        QCOMPARE(posted, accepted);
        QCOMPARE(m_shown[0], shown);
        QCOMPARE(flag("select min(coalesce(Posted, 0)) from checkout where billno = 45", {}), postedAfter);
        QCOMPARE(scalar("select count(*) from TallyPost").toInt(), 0);
    }
};

QTEST_MAIN(tst_TallyRequests)
#include "tst_TallyRequests.moc"
