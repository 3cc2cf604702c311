// The same schema on PostgreSQL, on the test program's private server
// (skipped when the server cannot run; under CI=true that fails).

#include "data/Schema.h"
#include "db/Connection.h"
#include "fixtures/PgServer.h"
#include "fixtures/TestEnv.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Runs a one-value query and returns it as an integer; an error or a NULL result is logged and
// returns -999, so a failed query shows up as a mismatch in the QCOMPARE that uses it instead of
// passing unnoticed.
qlonglong scalar(Connection &db, const QString &sql)
{
    DbError error;
    const QVariant v = db.scalar(sql, {}, &error);
    if (error.isError() || v.isNull()) {
        qWarning() << sql << error.description;
        return -999;
    }
    return v.toLongLong();
}

}  // namespace

class TestPostgresSchema : public QObject {
    Q_OBJECT

    Connection connect(const QString &connectionString)
    {
        // The connection is returned even when open() fails (only a warning is logged), so callers
        // must check isOpen() themselves.
        Connection db(connectionString);
        DbError error;
        if (!db.open(&error))
            qWarning() << connectionString << error.description;
        return db;
    }

    // A new, empty database on the private server.
    Connection freshDatabase()
    {
        QString error;
        // Each call asks the private server for a new database, so no test sees tables or rows
        // left by another.
        const QString cs = PgServer::instance().createDatabase(&error);
        if (cs.isEmpty())
            qWarning() << error;
        return connect(cs);
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_POSTGRES(); }

    void schemaTablesViewsAndFixedRows()
    {
        Connection db = freshDatabase();
        QVERIFY(db.isOpen());
        QString error;
        QVERIFY2(createCompanySchema(db, &error), qPrintable(error));
        QStringList tables = db.database().tables(QSql::Tables);
        // Sorted because the driver's table list has no guaranteed order; the expected lists below
        // are written in sorted order.
        tables.sort();
        QCOMPARE(tables, QStringList({"abook", "achead", "callreg", "checkin", "checkout", "collectlog", "customer", "delcheckout",
                                      "deltrans", "dname", "doccounter", "guest", "invoiceprintrep", "laundry", "litem",
                                      "ltrate", "pellanbatch", "rcpt", "rcpt1", "restreg", "rgroup", "roommast",
                                      "tallypost", "tariffchange", "trans"}));
        QStringList views = db.database().tables(QSql::Views);
        views.sort();
        QCOMPARE(views, QStringList({"bill", "pendingbills", "viewcheckin"}));
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM achead"), 9);
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM dname"), 7);
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM DocCounter WHERE Counter = 0"), 3);
        // Every customer row must have Cucode <= 0: the filtered count equals the total count
        // (both are 0 if the table is empty).
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM customer WHERE Cucode <= 0"), scalar(db, "SELECT COUNT(*) FROM customer"));
        // Queries compare text through lower() on PostgreSQL.
        QCOMPARE(scalar(db, "SELECT Accode FROM achead WHERE lower(Acname) = lower('Extra Bed')"), 5);
        // Keys are 64-bit and refuse duplicates.
        QSqlQuery q(db.database());
        // 5000000000 is above the 32-bit limit of 2147483647, so this insert only succeeds if
        // CInCode is a 64-bit column.
        QVERIFY(q.exec("INSERT INTO checkin (CInCode, RegNo) VALUES (5000000000, '5000000000')"));
        QVERIFY(!q.exec("INSERT INTO checkin (CInCode, RegNo) VALUES (5000000000, 'x')"));
        // Omitting CInCode must fail, so the key has no default value.
        QVERIFY(!q.exec("INSERT INTO checkin (RegNo) VALUES ('no key')"));
        // Auto numbers are never reused.
        QVERIFY(q.exec("INSERT INTO trans (Amount) VALUES (1)"));
        QVERIFY(q.exec("DELETE FROM trans"));
        QVERIFY(q.exec("INSERT INTO trans (Amount) VALUES (2)"));
        // The first row took Tcode 1; deleting it does not free that number, so the next row gets
        // 2.
        QCOMPARE(scalar(db, "SELECT Tcode FROM trans"), 2);
        // A number given by hand moves the auto number past it (as on
        // SQLite); one below it does not move it back.
        QVERIFY(q.exec("INSERT INTO guest (cucode, CuName) VALUES (7, 'by hand')"));
        // After the hand-given 7, the generated value is 8.
        QVERIFY(q.exec("INSERT INTO guest (CuName) VALUES ('numbered')"));
        QCOMPARE(scalar(db, "SELECT cucode FROM guest WHERE CuName = 'numbered'"), 8);
        // 3 is below the current auto number, so the next generated value is 9, not 4.
        QVERIFY(q.exec("INSERT INTO guest (cucode, CuName) VALUES (3, 'lower')"));
        QVERIFY(q.exec("INSERT INTO guest (CuName) VALUES ('next')"));
        QCOMPARE(scalar(db, "SELECT cucode FROM guest WHERE CuName = 'next'"), 9);
        // Again: refused, and the first database is intact.
        QVERIFY(!createCompanySchema(db, &error));
        // Still 9 rows after the refused second creation, so the refusal left the existing data
        // unchanged.
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM achead"), 9);
    }

    // The worked fixture of the SQLite test: bill 12 due 500, bill 14 due 440.
    void viewsGiveTheWorkedResults()
    {
        Connection db = freshDatabase();
        QString error;
        QVERIFY2(createCompanySchema(db, &error), qPrintable(error));
        QSqlQuery q(db.database());
        // Bill 12 (regno 1) and bill 14 (regno 2) each have a Tariff row and an extra row in
        // checkout; the rcpt1 row for rcptno 14 has regno 1, and bill 14's expected due of 440
        // equals its 400 + 40 with nothing subtracted.
        const QStringList setup = {
            "INSERT INTO checkin (CInCode, RegNo, roomno, Cdate, CTime, rate, lt, eb, disc, customer, status) VALUES "
            "(1, '1', 101, '2024-03-01', '14:00:00', 900, 90, 0, 10, 7, '1'), "
            "(2, '2', 102, '2024-03-02', '09:15:00', 500, 50, 100, 0, 8, '2'), "
            "(3, '3', 103, '2024-03-03', '10:00:00', 300, 0, 0, 100, 0, NULL)",
            "INSERT INTO checkout (regno, billno, coutdate, couttime, disc, days, tcode, vouchno, cdate, account, amount, lt) VALUES "
            "(1, 12, '2024-03-05', '11:30:00', 300, 4, 0, 'Tariff', '2024-03-01', 0, 1000, 100), "
            "(1, 12, '2024-03-05', '11:30:00', 300, 4, 55, 'S1', '2024-03-02', 4, 200, 0), "
            "(2, 14, '2024-03-06', '08:00:00', 0, 4, 0, 'Tariff', '2024-03-02', 0, 400, 0), "
            "(2, 14, '2024-03-06', '08:00:00', 0, 4, -1, '0', '2024-03-02', -1, 40, 0)",
            "INSERT INTO rcpt1 (rcode, rcptno, regno, amount) VALUES (1, 12, 1, 500), (2, 14, 1, 50)",
            "INSERT INTO rcpt (Rcode, RegNo, Amount) VALUES (3, 1, 300)",
        };
        for (const QString &s : setup)
            QVERIFY2(q.exec(s), qPrintable(q.lastError().text()));
        // ORDER BY BillNo makes the row order fixed, so bill 12 is read first and bill 14 second.
        QVERIFY(q.exec("SELECT BillNo, Customer, xDueAmount FROM PendingBills ORDER BY BillNo"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), 12LL);
        QCOMPARE(q.value(1).toLongLong(), 7LL);
        QCOMPARE(q.value(2).toDouble(), 500.0);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), 14LL);
        QCOMPARE(q.value(2).toDouble(), 440.0);
        QVERIFY(!q.next());
        // checkout has four rows, but Bill yields one row per bill, so there are two.
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM Bill"), 2);
        QVERIFY(q.exec("SELECT coutdate, couttime FROM Bill WHERE regno = 1"));
        QVERIFY(q.next());
        // The date and time columns come back as typed values that convert to QDate and QTime.
        QCOMPARE(q.value(0).toDate(), QDate(2024, 3, 5));
        QCOMPARE(q.value(1).toTime(), QTime(11, 30));
        QVERIFY(q.exec("SELECT orgtariff FROM viewcheckin ORDER BY cincode"));
        // Expected tariffs in cincode order 1, 2, 3, compared with a tolerance because the values
        // are doubles.
        for (double expected : {1000.0, 500.0, 300.0}) {
            QVERIFY(q.next());
            QVERIFY(qAbs(q.value(0).toDouble() - expected) < 1e-9);
        }
    }

    void scratchAndDayCopyArePrivate()
    {
        Connection a = freshDatabase();
        QString error;
        QVERIFY2(createCompanySchema(a, &error), qPrintable(error));
        // A second session on the same database, used to check what one session can see of the
        // other's tables.
        Connection b = connect(a.connectionString());
        QVERIFY2(createScratchTables(a, &error), qPrintable(error));
        QVERIFY2(createScratchTables(b, &error), qPrintable(error));
        QSqlQuery qa(a.database());
        QVERIFY(qa.exec("INSERT INTO tempfile (cdate, restcash) VALUES ('2024-05-01', 250)"));
        // Only cdate and restcash were given, so tariff and cincode must default to 0.
        QCOMPARE(scalar(a, "SELECT COUNT(*) FROM tempfile WHERE tariff = 0 AND cincode = 0"), 1);
        // The row inserted through a is not visible through b, so each connection has its own
        // tempfile.
        QCOMPARE(scalar(b, "SELECT COUNT(*) FROM tempfile"), 0);
        QVERIFY(qa.exec("INSERT INTO trans (Tdate, RegNo, Amount) VALUES ('2024-05-01', 3, 120)"));
        // User names with an apostrophe and a double quote check that the day-copy name is quoted
        // correctly in SQL text.
        for (const QString &user : {QStringLiteral("VELMAR"), QStringLiteral("O'Brien"), QStringLiteral("say \"hi\"")}) {
            QVERIFY2(createUserDayCopy(a, user, &error), qPrintable(error));
            // The identifier is used as returned, already suitable for pasting into the statement
            // text.
            const QString copy = userDayCopyIdentifier(user);
            QVERIFY(qa.prepare(QStringLiteral("INSERT INTO %1 SELECT * FROM trans WHERE Tdate = ?").arg(copy)));
            qa.addBindValue(QDate(2024, 5, 1));
            QVERIFY2(qa.exec(), qPrintable(qa.lastError().text()));
            // The single trans row dated 2024-05-01 has Amount 120, so the copy sums to 120.
            QCOMPARE(scalar(a, QStringLiteral("SELECT SUM(Amount) FROM %1").arg(copy)), 120);
            QSqlQuery qb(b.database());
            // The query must fail on b, because the copy made on a does not exist for other
            // sessions.
            QVERIFY(!qb.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(copy)));
        }
        QVERIFY(!createUserDayCopy(a, QStringLiteral("Del"), &error));
        // trans still holds exactly its one row after the copies and the refused call.
        QCOMPARE(scalar(a, "SELECT COUNT(*) FROM trans"), 1);
    }

    void logUserAndCompanyList()
    {
        Connection db = freshDatabase();
        QString error;
        QVERIFY2(createLogUserTable(db, &error), qPrintable(error));
        QSqlQuery q(db.database());
        QVERIFY(q.exec("INSERT INTO loguser (uid, pwd, urights, mrights) VALUES ('VELMAR', 'KWENDO', ' SU', ' SU')"));
        // This uid differs from the existing one only in letter case and must be refused.
        QVERIFY(!q.exec("INSERT INTO loguser (uid, pwd) VALUES ('velmar', 'x')"));
        // The lower() match finds exactly one row, and id > 0 shows that id was filled in without
        // being given.
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM loguser WHERE lower(uid) = lower('Velmar') AND id > 0"), 1);
        QVERIFY2(createCompanyList(db, &error), qPrintable(error));
        QVERIFY(q.exec("INSERT INTO DRCOMP (code, Name, St_Date, DIRNAME) VALUES (1, 'Hotel', '2024-04-01', 'DSN=a.mdb')"));
        // A second company with code 1 is refused, so code must be unique.
        QVERIFY(!q.exec("INSERT INTO DRCOMP (code, Name) VALUES (1, 'Other')"));
    }

    void failedCreationChangesNothing()
    {
        Connection db = freshDatabase();
        QSqlQuery q(db.database());
        // An existing rcpt table makes the schema creation collide.
        QVERIFY(q.exec("CREATE TABLE rcpt (x INTEGER)"));
        QString error;
        QVERIFY(!createCompanySchema(db, &error));
        // Only the pre-made rcpt table remains, so a failed creation leaves none of its other
        // tables behind.
        QCOMPARE(db.database().tables(QSql::Tables), QStringList({"rcpt"}));
    }
};

// Generates main(), which runs initTestCase and then each private slot in declaration order.
QTEST_MAIN(TestPostgresSchema)
#include "tst_postgresschema.moc"
