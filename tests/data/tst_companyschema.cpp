// The empty company database on SQLite: its tables, columns, fixed rows,
// views, keys and case-insensitive text, and the users table the login adds.

#include "data/DatabaseFiles.h"
#include "data/Schema.h"
#include "db/Connection.h"

#include <deque>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The tables and views every piece of the system names, written out here
// from the system's description (not from the schema's own list).
const QStringList kTables = {
    "rgroup",  "roommast", "ltrate",    "achead",      "customer",    "guest",  "abook",
    "checkin", "tariffchange", "trans", "Laundry",     "LItem",       "callreg", "restreg",
    "DelTrans", "checkout", "DelCheckOut", "rcpt",     "rcpt1",       "DocCounter",
    "InvoicePrintRep", "dname", "CollectLog", "TallyPost", "PellanBatch"};
const QStringList kViews = {"viewcheckin", "Bill", "PendingBills"};

// Takes the list by value and returns it lowered and sorted, so two name lists compare equal
// whatever their case or order; the caller's list is left as it was.
QStringList lowerSorted(QStringList l)
{
    for (QString &s : l)
        s = s.toLower();
    l.sort();
    return l;
}

// Returns the first column of the first row as a number. A failed query or an empty result logs
// the SQL with the error and gives -999, which matches none of the values this file expects, so
// the QCOMPARE that follows fails. A NULL value reads as 0.
qlonglong scalar(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next()) {
        qWarning() << sql << q.lastError().text();
        return -999;
    }
    return q.value(0).toLongLong();
}

}  // namespace

// Every case runs on SQLite files in one temporary directory. Cases that only read share m_shared.
// Cases that add rows or tables build their own company, so one case's rows never reach another.
class TestCompanySchema : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counts the files made so far, so each new file gets its own name: the third call makes
    // schema-3.mdb.
    int m_seq = 0;
    // Keeps each connection freshConnection opened, so cleanupTestCase can close every one of
    // them, including those whose handles the cases have dropped.
    std::deque<Connection> m_connections;
    // Cases reach it by reference through m_shared and must not write to it, because every later
    // read-only case sees the same tables and rows.
    QSqlDatabase m_shared;  // one finished database for the read-only cases

    // A new, empty database file on its own open connection.
    Connection freshConnection()
    {
        // The name comes from the counter after incrementing, so the first file is schema-1.mdb
        // and no two cases share a file.
        const QString file = m_dir.filePath(QStringLiteral("schema-%1.mdb").arg(++m_seq));
        QString error;
        // A failure here ends the whole run with qFatal rather than failing one case, because no
        // case can proceed without a database file.
        if (!createEmptySqliteFile(file, &error))
            qFatal("%s", qPrintable(error));
        Connection conn(file);
        DbError e;
        if (!conn.open(&e))
            qFatal("cannot open %s: %s", qPrintable(file), qPrintable(e.description));
        // Recorded before returning, so the connection is closed at the end even when the caller
        // keeps only its database() handle.
        m_connections.push_back(conn);
        return conn;
    }

    // An open file with no tables at all, for the case that builds the schema from the statement
    // list itself.
    QSqlDatabase freshCompany() { return freshConnection().database(); }

    // A fresh file with the full schema from createCompanySchema; a failed creation stops the run,
    // since every case that uses it assumes the fixed rows exist.
    Connection companyConnection()
    {
        Connection conn = freshConnection();
        QString error;
        if (!createCompanySchema(conn, &error))
            qFatal("createCompanySchema: %s", qPrintable(error));
        return conn;
    }

    // Most cases need only the QSqlDatabase handle. The Connection stays alive in m_connections.
    QSqlDatabase company() { return companyConnection().database(); }

private slots:
    // The directory is checked before any file is made in it. The shared company is built once
    // here, ahead of every case.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_shared = company();
    }

    // The shared handle is cleared first, then every recorded connection is closed and the list
    // emptied.
    void cleanupTestCase()
    {
        m_shared = QSqlDatabase();
        for (Connection &c : m_connections)
            c.close();
        m_connections.clear();
    }

    // Uses its own new company rather than m_shared, so it sees the schema exactly as creation
    // leaves it.
    void everyTableAndViewIsPresent()
    {
        QSqlDatabase db = company();
        QStringList tables = db.tables(QSql::Tables);
        // SQLite adds sqlite_sequence itself once a table uses AUTOINCREMENT; it is not part of
        // the system's list, so it is dropped before comparing.
        tables.removeAll(QStringLiteral("sqlite_sequence"));
        // Both sides are lowered and sorted, so a table created as "laundry" still matches
        // "Laundry", and the order tables() returns them in does not matter.
        QCOMPARE(lowerSorted(tables), lowerSorted(kTables));
        QCOMPARE(lowerSorted(db.tables(QSql::Views)), lowerSorted(kViews));
        // The login creates loguser; the scratch tables belong to a connection.
        for (const char *absent : {"loguser", "tempfile", "tempfile1", "tempfile2", "tmppellan"})
            QVERIFY2(!tables.contains(absent, Qt::CaseInsensitive), qPrintable(absent));
    }

    // Each row pairs a table or view with the columns the system names in it, written as one
    // comma-separated string for the SELECT below.
    void columnsNamedByTheSystem_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        QTest::newRow("rgroup") << "rgroup" << "Rgcode,Rgname,remark";
        QTest::newRow("roommast") << "roommast"
                                  << "Rocode,Roname,Rgroup,rate1,rate2,rate3,lt1,lt2,lt3,rateex,capacity,status,flag";
        QTest::newRow("ltrate") << "ltrate" << "frate,srate,ltperc";
        QTest::newRow("achead") << "achead" << "Accode,Acname,remark,PellanCode,TallyAcName,minamt,rebper,taxper";
        QTest::newRow("customer") << "customer" << "Cucode,Cuname,addr,addr1,Contact,Phone,Fax,Email,Disc,FDisc,PellanCode";
        QTest::newRow("guest") << "guest" << "cucode,CuName,firm,addr,addr1,Phone,Fax,Email,dob,adate,GuestPref,PhotoPath";
        QTest::newRow("abook") << "abook"
                               << "CInCode,RegNo,Cdate,CTime,Coutdate,CoutTime,Rgroup,customer,persons,rate,disc,lt,eb,"
                                  "cname,cadd,ccity,Remark,status";
        QTest::newRow("checkin") << "checkin"
                                 << "CInCode,RegNo,Cdate,CTime,Coutdate,CoutTime,roomno,customer,Company,cname,cadd,"
                                    "ccity,persons,rate,lt,eb,disc,fdisc,ref,Remark,PhotoPath,status,card,holder,"
                                    "holdaddr,username,ddate,dtime,UnDate,UnTime,UnBillNo";
        QTest::newRow("tariffchange") << "tariffchange" << "ID,Fdate,RegNo,persons,newtariff,newltax,newebed,Remark";
        // trans and DelTrans are checked against the same list, since the deleted copy must hold
        // every column of the live table.
        const QString trans = "Tcode,VouchNo,Tdate,TTime,RegNo,roomno,account,Amount,Remark,TaxRate,status,UserName,"
                              "DDate,DTime,duration,calledno,OC_Code,RC_Code,fname";
        QTest::newRow("trans") << "trans" << trans;
        QTest::newRow("DelTrans") << "DelTrans" << trans;
        QTest::newRow("Laundry") << "Laundry" << "autoid,ref,Item,rate,qty,amount";
        QTest::newRow("LItem") << "LItem" << "lcode,lname,rate,PRate";
        QTest::newRow("callreg") << "callreg" << "regno,calldate,calltime,roomno,duration,calledno,Amount,OC_Code,fname";
        QTest::newRow("restreg") << "restreg" << "regno,bdate,btime,roomno,Amount,RC_Code,fname";
        const QString checkout = "coutcode,regno,billno,coutdate,couttime,disc,days,tcode,vouchno,cdate,account,"
                                 "amount,lt,remark,Posted,PellanPosted";
        QTest::newRow("checkout") << "checkout" << checkout;
        // DelCheckOut must have all of checkout's columns followed by its own two extras.
        QTest::newRow("DelCheckOut") << "DelCheckOut" << checkout + ",UndoNo,LastDayPct";
        QTest::newRow("rcpt") << "rcpt" << "Rcode,RcptNo,RcptDt,RcptTm,RegNo,Amount,Remark,cash,customer,debtor,Posted,PostedPay";
        QTest::newRow("rcpt1") << "rcpt1" << "rref,rcode,rcptno,regno,amount";
        QTest::newRow("DocCounter") << "DocCounter" << "DocType,Counter";
        QTest::newRow("InvoicePrintRep") << "InvoicePrintRep" << "id,PDate,PTime,USID,Location,Mode,RegNo";
        QTest::newRow("dname") << "dname" << "dday,dname";
        QTest::newRow("viewcheckin") << "viewcheckin"
                                     << "cincode,regno,RoomNo,cdate,ctime,status,tariff,orgtariff,ltax,eb,disc";
        QTest::newRow("Bill") << "Bill" << "regno,coutdate,couttime";
        QTest::newRow("PendingBills") << "PendingBills" << "BillNo,RegNo,Customer,xDueAmount";
    }

    // "SELECT cols FROM table WHERE 1 = 0" returns no rows and succeeds only when every named
    // column exists. For the Bill row it runs SELECT regno,coutdate,couttime FROM Bill WHERE 1 =
    // 0.
    void columnsNamedByTheSystem()
    {
        QFETCH(QString, table);
        QFETCH(QString, columns);
        QSqlDatabase &db = m_shared;
        QSqlQuery q(db);
        QVERIFY2(q.exec(QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(columns, table)),
                 qPrintable(q.lastError().text()));
    }

    // Declared types and widths that the windows take their box lengths from.
    void declaredTypes_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("type");
        QTest::newRow("room number") << "roommast" << "Roname" << "VARCHAR(25)";
        QTest::newRow("room type") << "roommast" << "status" << "VARCHAR(20)";
        QTest::newRow("group name") << "rgroup" << "Rgname" << "VARCHAR(25)";
        QTest::newRow("head name") << "achead" << "Acname" << "VARCHAR(25)";
        QTest::newRow("party name") << "customer" << "Cuname" << "VARCHAR(45)";
        QTest::newRow("item name") << "LItem" << "lname" << "VARCHAR(15)";
        QTest::newRow("reg no") << "checkin" << "RegNo" << "VARCHAR(10)";
        QTest::newRow("guest name") << "checkin" << "cname" << "VARCHAR(50)";
        QTest::newRow("city") << "checkin" << "ccity" << "VARCHAR(20)";
        QTest::newRow("photo") << "checkin" << "PhotoPath" << "VARCHAR(255)";
        QTest::newRow("persons") << "checkin" << "persons" << "INTEGER";
        QTest::newRow("stay key") << "checkin" << "CInCode" << "INT";
        QTest::newRow("charge key") << "trans" << "Tcode" << "INTEGER";
        QTest::newRow("arrival date") << "checkin" << "Cdate" << "DATE";
        QTest::newRow("arrival time") << "checkin" << "CTime" << "TIME";
        QTest::newRow("slip no") << "trans" << "VouchNo" << "VARCHAR(10)";
        QTest::newRow("called no") << "trans" << "calledno" << "VARCHAR(20)";
        QTest::newRow("duration") << "trans" << "duration" << "VARCHAR(50)";
        QTest::newRow("charge amount") << "trans" << "Amount" << "DOUBLE PRECISION";
        QTest::newRow("receipt no") << "rcpt" << "RcptNo" << "VARCHAR(10)";
        QTest::newRow("bill amount") << "checkout" << "amount" << "DOUBLE PRECISION";
        QTest::newRow("bill time") << "checkout" << "couttime" << "TIME";
        QTest::newRow("print time") << "InvoicePrintRep" << "PTime" << "TIME";
    }

    // Compares the declared type text exactly, so "INT" and "INTEGER" are different results here.
    void declaredTypes()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, type);
        QSqlDatabase &db = m_shared;
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)));
        QString found;
        while (q.next()) {
            // Column names match without case. An unknown column leaves found empty, so the
            // QCOMPARE reports an empty type.
            if (q.value(1).toString().compare(column, Qt::CaseInsensitive) == 0)
                found = q.value(2).toString();
        }
        QCOMPARE(found, type);
    }

    void newDatabaseHoldsExactlyTheFixedRows()
    {
        QSqlDatabase db = company();
        // Collects the first field of every row as text. A failing query only logs a warning and
        // yields an empty list, which then fails the comparison.
        auto keys = [&](const QString &sql) {
            QStringList out;
            QSqlQuery q(db);
            if (!q.exec(sql))
                qWarning() << q.lastError().text();
            while (q.next())
                out << q.value(0).toString();
            return out;
        };
        // Three document counters, all starting at 0.
        QCOMPARE(keys("SELECT DocType || '=' || Counter FROM DocCounter ORDER BY DocType"),
                 QStringList({"INVOICE=0", "RECEIPT=0", "TRANSSLIP=0"}));
        QCOMPARE(keys("SELECT dday || '=' || dname FROM dname ORDER BY dday"),
                 QStringList({"1=Sunday", "2=Monday", "3=Tuesday", "4=Wednesday", "5=Thursday", "6=Friday",
                              "7=Saturday"}));
        // Nine account heads, coded -3 to 5.
        QCOMPARE(keys("SELECT Accode FROM achead ORDER BY Accode"),
                 QStringList({"-3", "-2", "-1", "0", "1", "2", "3", "4", "5"}));
        // The cash party 0 and card accounts below 0, -1 among them; no debtor.
        const QStringList parties = keys("SELECT Cucode FROM customer ORDER BY Cucode");
        QVERIFY(parties.contains("0"));
        QVERIFY(parties.contains("-1"));
        // Each fixed party code is at most 0, so any code above 0 is left for parties the users
        // add.
        for (const QString &p : parties)
            QVERIFY2(p.toInt() <= 0, qPrintable(p));
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM customer WHERE Cuname IS NULL OR Cuname = ''"), 0);
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM achead WHERE Acname IS NULL OR Acname = ''"), 0);
        // The bill preview finds the extra-bed head and the restaurant head by name.
        QCOMPARE(scalar(db, "SELECT Accode FROM achead WHERE Acname = 'EXTRA BED'"), 5);
        QCOMPARE(scalar(db, "SELECT Accode FROM achead WHERE substr(Acname, 1, 4) = 'REST'"), 2);

        // Every other table starts with no rows. The views are not in kTables, so they are not
        // counted.
        for (const QString &t : kTables) {
            if (t == "DocCounter" || t == "dname" || t == "achead" || t == "customer")
                continue;
            QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)), 0);
        }
    }

    // Each query gets its expected answer only if text compares without regard to case. The "like"
    // row, for example, needs both heads whose names end in "cess", whatever their case.
    void textComparesWithoutCase_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<qlonglong>("expected");
        QTest::newRow("head name") << "SELECT COUNT(*) FROM achead WHERE Acname = 'extra bed'" << 1LL;
        QTest::newRow("head name mixed") << "SELECT Accode FROM achead WHERE Acname = 'Service Tax'" << -1LL;
        QTest::newRow("document kind") << "SELECT COUNT(*) FROM DocCounter WHERE DocType = 'invoice'" << 1LL;
        QTest::newRow("weekday") << "SELECT dday FROM dname WHERE dname = 'SUNDAY'" << 1LL;
        QTest::newRow("party") << "SELECT Cucode FROM customer WHERE Cuname = 'cash'" << 0LL;
        QTest::newRow("like") << "SELECT COUNT(*) FROM achead WHERE Acname LIKE '%cess'" << 2LL;
        QTest::newRow("in list") << "SELECT COUNT(*) FROM achead WHERE Acname IN ('telephone', 'laundry')" << 2LL;
    }

    void textComparesWithoutCase()
    {
        QFETCH(QString, sql);
        QFETCH(qlonglong, expected);
        // Read-only queries, so the shared company serves every row.
        QSqlDatabase &db = m_shared;
        QCOMPARE(scalar(db, sql), expected);
    }

    void textSortsAndGroupsWithoutCase()
    {
        QSqlDatabase db = company();
        QSqlQuery q(db);
        // Rows go into a new company so they do not disturb the shared one.
        QVERIFY(q.exec("INSERT INTO roommast (Rocode, Roname) VALUES (1, 'b2'), (2, 'A1'), (3, 'a3')"));
        QVERIFY(q.exec("SELECT Roname FROM roommast ORDER BY Roname"));
        QStringList order;
        while (q.next())
            order << q.value(0).toString();
        QCOMPARE(order, QStringList({"A1", "a3", "b2"}));
        QVERIFY(q.exec("INSERT INTO checkin (CInCode, RegNo, cname) VALUES (1, '1', 'Mehta'), (2, '2', 'MEHTA')"));
        // 'Mehta' and 'MEHTA' fall into one group, so the outer count is 1.
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM (SELECT cname FROM checkin GROUP BY cname)"), 1);
        // The second stay is still found by its own RegNo after its name joined the first stay's
        // group.
        QCOMPARE(scalar(db, "SELECT CInCode FROM checkin WHERE RegNo = '2'"), 2);
    }

    // When first is empty, the second insert must collide with a row the new database already
    // holds. The last row needs no first insert: a stay with no CInCode has to be refused
    // outright.
    void keyColumnsRefuseDuplicates_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("account head (fixed row)") << "" << "INSERT INTO achead (Accode, Acname) VALUES (0, 'X')";
        QTest::newRow("cash party (fixed row)") << "" << "INSERT INTO customer (Cucode, Cuname) VALUES (0, 'X')";
        // 'Invoice' clashes with the fixed 'INVOICE' row only because the key compares without
        // case.
        QTest::newRow("document kind, other case") << "" << "INSERT INTO DocCounter (DocType, Counter) VALUES ('Invoice', 0)";
        QTest::newRow("weekday") << "" << "INSERT INTO dname (dday, dname) VALUES (1, 'Sun')";
        QTest::newRow("room group") << "INSERT INTO rgroup (Rgcode) VALUES (3)" << "INSERT INTO rgroup (Rgcode) VALUES (3)";
        QTest::newRow("room") << "INSERT INTO roommast (Rocode) VALUES (7)" << "INSERT INTO roommast (Rocode) VALUES (7)";
        QTest::newRow("item") << "INSERT INTO LItem (lcode) VALUES (2)" << "INSERT INTO LItem (lcode) VALUES (2)";
        QTest::newRow("stay") << "INSERT INTO checkin (CInCode) VALUES (41)" << "INSERT INTO checkin (CInCode) VALUES (41)";
        QTest::newRow("booking") << "INSERT INTO abook (CInCode) VALUES (5)" << "INSERT INTO abook (CInCode) VALUES (5)";
        QTest::newRow("receipt") << "INSERT INTO rcpt (Rcode) VALUES (9)" << "INSERT INTO rcpt (Rcode) VALUES (9)";
        QTest::newRow("charge") << "INSERT INTO trans (Tcode) VALUES (4)" << "INSERT INTO trans (Tcode) VALUES (4)";
        QTest::newRow("bill line") << "INSERT INTO checkout (coutcode) VALUES (4)" << "INSERT INTO checkout (coutcode) VALUES (4)";
        QTest::newRow("code key not null") << "" << "INSERT INTO checkin (RegNo) VALUES ('1')";
    }

    // A fresh company for each row, so the row inserted by one case never makes another case's
    // insert fail.
    void keyColumnsRefuseDuplicates()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QSqlDatabase db = company();
        QSqlQuery q(db);
        if (!first.isEmpty())
            QVERIFY2(q.exec(first), qPrintable(q.lastError().text()));
        QVERIFY(!q.exec(second));
    }

    // Orphan item lines and bill lines refer to old keys: a key once given is
    // never given again, even after its row was deleted.
    void autoNumbersAreNeverReused()
    {
        // For each table, two default rows get keys 1 and 2. All rows are then deleted, and the
        // next insert must get key 3, not 1.
        QSqlDatabase db = company();
        QSqlQuery q(db);
        for (const char *t : {"trans", "Laundry", "tariffchange", "guest", "InvoicePrintRep", "checkout", "rcpt1"}) {
            QVERIFY(q.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(t)));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(t)));
            // lastInsertId is taken right after the second insert, while it still refers to that
            // insert.
            const QVariant second = q.lastInsertId();
            QCOMPARE(second.toLongLong(), 2LL);
            QVERIFY(q.exec(QStringLiteral("DELETE FROM %1").arg(t)));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(t)));
            QVERIFY2(q.lastInsertId().toLongLong() == 3, qPrintable(t));
        }
    }

    // Two stays: stay 1 (rate 900 after 10 % discount, party 7) checked out on
    // bill 12 with a tariff line of 1000 + 100 luxury tax and a charge of 200,
    // 300 advance (a receipt for the stay), and 500 of a debtor receipt
    // allocated to the bill; stay 2
    // (party 8) on bill 14: 400 tariff, 40 service tax, no advance, and an
    // allocation of 50 that names bill 14 with stay 1 (not this bill).
    void viewsGiveTheWorkedResults()
    {
        // Stays 3 and 4 have no bill. They are there for viewcheckin's discount edge cases (100
        // and -5) and for an empty and a NULL status.
        QSqlDatabase db = company();
        QSqlQuery q(db);
        const QStringList setup = {
            "INSERT INTO checkin (CInCode, RegNo, roomno, Cdate, CTime, rate, lt, eb, disc, customer, status) VALUES "
            "(1, '1', 101, '2024-03-01', '14:00:00', 900, 90, 0, 10, 7, '1'), "
            "(2, '2', 102, '2024-03-02', '09:15:00', 500, 50, 100, 0, 8, '2'), "
            "(3, '3', 103, '2024-03-03', '10:00:00', 300, 0, 0, 100, 0, NULL), "
            "(4, '4', 104, '2024-03-04', '10:00:00', 400, 0, 0, -5, 0, '')",
            "INSERT INTO checkout (regno, billno, coutdate, couttime, disc, days, tcode, vouchno, cdate, account, amount, lt) VALUES "
            "(1, 12, '2024-03-05', '11:30:00', 300, 4, 0, 'Tariff', '2024-03-01', 0, 1000, 100), "
            "(1, 12, '2024-03-05', '11:30:00', 300, 4, 55, 'S1', '2024-03-02', 4, 200, 0), "
            "(2, 14, '2024-03-06', '08:00:00', 0, 4, 0, 'Tariff', '2024-03-02', 0, 400, 0), "
            "(2, 14, '2024-03-06', '08:00:00', 0, 4, -1, '0', '2024-03-02', -1, 40, 0)",
            "INSERT INTO rcpt1 (rcode, rcptno, regno, amount) VALUES (1, 12, 1, 500), (2, 14, 1, 50)",
            "INSERT INTO rcpt (Rcode, RegNo, Amount) VALUES (3, 1, 300)",
        };
        // The statements run in order, with the error text shown on the first one that fails.
        for (const QString &s : setup)
            QVERIFY2(q.exec(s), qPrintable(q.lastError().text()));

        // PendingBills: bill 12 due 1000 + 100 + 200 - 300 - 500 = 500;
        // bill 14 due 400 + 40 = 440.
        QVERIFY(q.exec("SELECT BillNo, RegNo, Customer, xDueAmount FROM PendingBills ORDER BY BillNo"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), 12LL);
        QCOMPARE(q.value(1).toLongLong(), 1LL);
        // Customer comes from the stay's checkin row, so bill 12 shows party 7.
        QCOMPARE(q.value(2).toLongLong(), 7LL);
        QCOMPARE(q.value(3).toDouble(), 500.0);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), 14LL);
        // Bill 14 keeps 440, because the 50 allocation names bill 14 with stay 1 and bill 14
        // belongs to stay 2.
        QCOMPARE(q.value(2).toLongLong(), 8LL);
        QCOMPARE(q.value(3).toDouble(), 440.0);
        QVERIFY(!q.next());
        // As the multi-bill receipt asks for a party's pending bills.
        QCOMPARE(scalar(db, "SELECT PendingBills.BillNo FROM PendingBills WHERE PendingBills.xDueAmount > 0 "
                            "AND PendingBills.Customer = 8"),
                 14LL);

        // Bill: one row per checked-out stay, whatever its number of lines.
        QVERIFY(q.exec("SELECT regno, coutdate, couttime FROM Bill ORDER BY regno"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), 1LL);
        QCOMPARE(q.value(1).toString(), QStringLiteral("2024-03-05"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("11:30:00"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), 2LL);
        QVERIFY(!q.next());

        // viewcheckin: published tariff 900 / 0.9 = 1000; no gross-up for no,
        // a full or a negative discount.
        QVERIFY(q.exec("SELECT cincode, regno, RoomNo, cdate, ctime, tariff, orgtariff, ltax, eb, disc "
                       "FROM viewcheckin ORDER BY cincode"));
        // Stay 1 gives 900 / (1 - 10/100) = 1000. Stay 2 has no discount and keeps 500. Stay 3
        // (discount 100) and stay 4 (discount -5) keep their rates of 300 and 400.
        const double expectedOrg[] = {1000.0, 500.0, 300.0, 400.0};
        for (int i = 0; i < 4; ++i) {
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toLongLong(), qlonglong(i + 1));
            QCOMPARE(q.value(1).toString(), QString::number(i + 1));
            QCOMPARE(q.value(2).toLongLong(), qlonglong(101 + i));
            // Compared within a tolerance, since the gross-up is a floating division.
            QVERIFY(qAbs(q.value(6).toDouble() - expectedOrg[i]) < 1e-9);
        }
        QVERIFY(q.exec("SELECT tariff, ltax, eb, disc, cdate, ctime FROM viewcheckin WHERE cincode = 2"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), 500.0);
        QCOMPARE(q.value(1).toDouble(), 50.0);
        QCOMPARE(q.value(2).toDouble(), 100.0);
        QCOMPARE(q.value(3).toDouble(), 0.0);
        QCOMPARE(q.value(4).toString(), QStringLiteral("2024-03-02"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("09:15:00"));
        // The open stays as the income builder finds them.
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM viewcheckin WHERE status IS NULL OR status = ''"), 2);
        // The departure pass joins the stay to its bill.
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM viewcheckin v, Bill b WHERE v.cincode = b.regno"), 2);
    }

    // A table named rcpt that already exists makes the creation fail partway. Afterwards that
    // table is the only one left and there are no views, so nothing from the failed attempt
    // remains. The error text names the clashing table.
    void creationIsAllOrNothing()
    {
        Connection conn = freshConnection();
        QSqlDatabase db = conn.database();
        QSqlQuery q(db);
        QVERIFY(q.exec("CREATE TABLE rcpt (x INTEGER)"));
        QString error;
        QVERIFY(!createCompanySchema(conn, &error));
        QVERIFY(error.contains("rcpt", Qt::CaseInsensitive));
        QCOMPARE(db.tables(QSql::Tables), QStringList({"rcpt"}));
        QCOMPARE(db.tables(QSql::Views), QStringList());
        // Again on a finished database: refused, nothing changed.
        Connection doneConn = companyConnection();
        QVERIFY(!createCompanySchema(doneConn, &error));
        QSqlDatabase done = doneConn.database();
        // The repeated creation on a finished company leaves the nine fixed heads as they were.
        QCOMPARE(scalar(done, "SELECT COUNT(*) FROM achead"), 9);
        // No transaction is left open after the refusal.
        QCOMPARE(doneConn.transactionDepth(), 0);
    }

    // The statement list (for a script or a database administrator) makes the
    // same database as createCompanySchema.
    void statementListMakesTheSameDatabase()
    {
        // The statements go to a bare file one at a time, and the first one that fails is reported
        // with its own text.
        QSqlDatabase db = freshCompany();
        QSqlQuery q(db);
        for (const QString &s : companySchemaStatements(SqlEngine::SQLite))
            QVERIFY2(q.exec(s), qPrintable(s + ": " + q.lastError().text()));
        QStringList tables = db.tables(QSql::Tables);
        tables.removeAll(QStringLiteral("sqlite_sequence"));
        QCOMPARE(lowerSorted(tables), lowerSorted(kTables));
        QCOMPARE(lowerSorted(db.tables(QSql::Views)), lowerSorted(kViews));
        QCOMPARE(scalar(db, "SELECT Accode FROM achead WHERE Acname = ' tariff'"), 0);
        // The fixed row counts must match the company createCompanySchema made: 9 heads + 7
        // weekdays + 3 counters = 19.
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM achead") + scalar(db, "SELECT COUNT(*) FROM dname")
                     + scalar(db, "SELECT COUNT(*) FROM DocCounter"),
                 scalar(m_shared, "SELECT COUNT(*) FROM achead") + scalar(m_shared, "SELECT COUNT(*) FROM dname")
                     + scalar(m_shared, "SELECT COUNT(*) FROM DocCounter"));
        // The PostgreSQL statements must not use the SQLite-only NOCASE collation, and they number
        // rows with identity columns.
        const QStringList pg = companySchemaStatements(SqlEngine::PostgreSQL);
        QVERIFY(!pg.join(' ').contains("NOCASE"));
        QVERIFY(pg.join(' ').contains("GENERATED BY DEFAULT AS IDENTITY"));
    }

    void logUserTable()
    {
        Connection conn = companyConnection();
        QSqlDatabase db = conn.database();
        QString error;
        QVERIFY2(createLogUserTable(conn, &error), qPrintable(error));
        QSqlQuery q(db);
        QVERIFY(q.exec("INSERT INTO loguser (uid, pwd, urights, mrights) VALUES ('VELMAR', 'KWENDO', ' SU', ' SU')"));
        QVERIFY(q.exec("INSERT INTO loguser (uid, pwd, urights, mrights) VALUES ('clerk', 'x', ' 01', ' 00')"));
        // The clerk's generated id, used below to change that one row by its key.
        const qlonglong clerk = q.lastInsertId().toLongLong();
        // One row changed by its own key, the other untouched.
        QVERIFY(q.prepare("UPDATE loguser SET pwd = ? WHERE id = ?"));
        q.addBindValue("y");
        q.addBindValue(clerk);
        QVERIFY(q.exec());
        // Exactly one row changes, so the update reached the clerk and no other user.
        QCOMPARE(q.numRowsAffected(), 1);
        // 'velmar' finds the first user despite the different case, and its password is still the
        // one it was inserted with.
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM loguser WHERE uid = 'velmar' AND pwd = 'KWENDO'"), 1);
        // A second user of the same id, whatever its case and trailing
        // blanks (the login ignores both), is refused.
        QVERIFY(!q.exec("INSERT INTO loguser (uid, pwd) VALUES ('Clerk', 'z')"));
        QVERIFY(!q.exec("INSERT INTO loguser (uid, pwd) VALUES ('CLERK  ', 'z')"));
        // A leading blank makes a different id and is accepted; only case and trailing blanks make
        // two ids equal.
        QVERIFY(q.exec("INSERT INTO loguser (uid, pwd) VALUES (' clerk', 'z')"));
        // The table exists now: creating it again fails and keeps the users.
        QVERIFY(!createLogUserTable(conn, &error));
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM loguser"), 3);
    }

    // The company list lives in a file of its own, holding just DRCOMP and no views.
    void companyList()
    {
        Connection conn = freshConnection();
        QSqlDatabase db = conn.database();
        QString error;
        QVERIFY2(createCompanyList(conn, &error), qPrintable(error));
        QCOMPARE(db.tables(QSql::Tables), QStringList({"DRCOMP"}));
        QSqlQuery q(db);
        QVERIFY(q.exec("INSERT INTO DRCOMP (code, Name, ADD1, ADD2, ADD3, telephone, St_Date, Ed_Date, DIRNAME) "
                       "VALUES (1, 'Hotel Sagar', 'a', 'b', 'c', '123', '2024-04-01', '2025-03-31', 'DSN=VELMarData.mdb')"));
        // The name lookup ignores case as in the company tables.
        QCOMPARE(scalar(db, "SELECT code FROM drcomp WHERE name = 'HOTEL SAGAR'"), 1);
        // A repeated code is refused.
        QVERIFY(!q.exec("INSERT INTO DRCOMP (code, Name) VALUES (1, 'Other')"));
        QCOMPARE(db.tables(QSql::Views), QStringList());
    }

    // Inside a transaction the caller holds, a creation is part of it: the
    // login makes the users table and its first user together or not at all.
    void creationJoinsTheCallersTransaction()
    {
        // The creation runs inside a Transaction the test opened, so the test's commit or rollback
        // decides whether the table stays.
        Connection conn = companyConnection();
        QString error;
        {
            Transaction tx(conn);
            QVERIFY(tx.isActive());
            QVERIFY2(createLogUserTable(conn, &error), qPrintable(error));
            QVERIFY(conn.hasTable("loguser"));
            // The depth is still 1 after the creation returns, so the creation used the caller's
            // transaction and left none of its own open.
            QCOMPARE(conn.transactionDepth(), 1);
            // Rolling back the caller's transaction also removes the table it created.
            QVERIFY(tx.rollback());
        }
        QVERIFY(!conn.hasTable("loguser"));
        {
            Transaction tx(conn);
            QVERIFY2(createLogUserTable(conn, &error), qPrintable(error));
            // The users table and its first user are committed together.
            QCOMPARE(conn.exec("INSERT INTO loguser (uid, pwd) VALUES (?, ?)", {"VELMAR", "KWENDO"}), 1);
            QVERIFY(tx.commit());
        }
        QCOMPARE(conn.scalar("SELECT COUNT(*) FROM loguser").toInt(), 1);
        // A failing creation inside it undoes only its own part.
        {
            Transaction tx(conn);
            QCOMPARE(conn.exec("INSERT INTO loguser (uid, pwd) VALUES (?, ?)", {"CLERK", "x"}), 1);
            // This creation fails because the table exists. The CLERK row inserted just before it
            // survives the commit, giving 2 users.
            QVERIFY(!createLogUserTable(conn, &error));
            QVERIFY(tx.commit());
        }
        QCOMPARE(conn.scalar("SELECT COUNT(*) FROM loguser").toInt(), 2);
    }

    // The connection is never opened. Both creations fail with an error, and the file is never
    // created on disk.
    void closedConnectionIsRefused()
    {
        const QString file = m_dir.filePath("never-opened.mdb");
        Connection closed(file);
        QString error;
        QVERIFY(!createCompanySchema(closed, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!createScratchTables(closed, &error));
        QVERIFY(!QFile::exists(file));
    }
};

QTEST_MAIN(TestCompanySchema)
#include "tst_companyschema.moc"
