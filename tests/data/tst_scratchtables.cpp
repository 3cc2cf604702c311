// Scratch tables and the per-user day copy of the charges are private to one
// connection, and no user id can break the SQL or stand in for a real table.

#include "data/DatabaseFiles.h"
#include "data/Schema.h"
#include "db/Connection.h"

#include <deque>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs sql and returns the first column of its first row as an integer, or -999 when the statement
// fails or yields no row, so a broken query fails the comparison instead of passing as a count of
// 0.
qlonglong scalar(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return -999;
    return q.value(0).toLongLong();
}

QStringList columnNames(QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    QStringList out;
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
        return out;
    while (q.next())
        out << q.value(1).toString().toLower();
    return out;
}

}  // namespace

class TestScratchTables : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the company file made once in initTestCase; every connection of every test opens
    // this same file.
    QString m_file;
    // Every connection opened through connect(), kept so cleanupTestCase can close them all at the
    // end of the run.
    std::deque<Connection> m_connections;

    // A new connection to the company file (each its own terminal).
    Connection connect()
    {
        Connection conn(m_file);
        DbError e;
        // Any failure to open stops the whole run with qFatal, since no test can go on without its
        // connection.
        if (!conn.open(&e))
            qFatal("cannot open: %s", qPrintable(e.description));
        m_connections.push_back(conn);
        return conn;
    }

private slots:
    // Builds the shared file once: an empty SQLite file, the company schema through one
    // connection, and three trans rows. Two fall on the first day (RegNo 3 for 120, RegNo 4 for
    // 35.5) and one on the next (RegNo 3 for 80); the day-copy tests count and sum these.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("company.mdb"));
        QString error;
        QVERIFY2(createEmptySqliteFile(m_file, &error), qPrintable(error));
        Connection conn = connect();
        QVERIFY2(createCompanySchema(conn, &error), qPrintable(error));
        QSqlQuery q(conn.database());
        QVERIFY(q.exec("INSERT INTO trans (VouchNo, Tdate, RegNo, account, Amount) VALUES "
                       "('1', '2024-05-01', 3, 1, 120), ('2', '2024-05-02', 3, 4, 80), ('3', '2024-05-01', 4, 2, 35.5)"));
    }

    void cleanupTestCase()
    {
        for (Connection &c : m_connections)
            c.close();
        m_connections.clear();
    }

    void scratchColumnsAndDefaults()
    {
        Connection conn = connect();
        QSqlDatabase db = conn.database();
        QString error;
        QVERIFY2(createScratchTables(conn, &error), qPrintable(error));
        // The three income tables share these 19 columns, and QCOMPARE on the lists checks their
        // order as well as their names.
        const QStringList income = {"cincode", "cdate",   "regno",   "roname",    "tariff", "lt",     "eb",
                                    "tele",    "rest",    "laundry", "sundry",    "other",  "disc",   "taxtariff",
                                    "stax",    "edcess",  "hedcess", "totamt",    "restcash"};
        for (const char *t : {"tempfile", "tempfile1", "tempfile2"})
            QCOMPARE(columnNames(db, t), income);
        QSqlQuery q(db);
        // The statement only compiles if tmppellan has every named column, so a missing one shows
        // up as the error text.
        QVERIFY2(q.exec("SELECT tdate, cbaccount, account, amount, dr_cr, bnarrat, recno, vouch_no FROM tmppellan"),
                 qPrintable(q.lastError().text()));
        // A restaurant-cash row names only the day and the sales: every other
        // amount reads 0, so sums over mixed rows add up.
        QVERIFY(q.exec("INSERT INTO tempfile2 (cdate, restcash) VALUES ('2024-05-01', 250)"));
        // This second row has tariff 1000, so the WHERE tariff = 0 below leaves only the restcash
        // row: totamt defaults to 0, giving 0 + 250 = 250, the other amounts sum to 0, and the
        // count is 1.
        QVERIFY(q.exec("INSERT INTO tempfile2 (cdate, cincode, tariff, stax) VALUES ('2024-05-01', 3, 1000, 50)"));
        QVERIFY(q.exec("SELECT SUM(totamt + restcash), SUM(tariff + lt + eb + tele + rest + laundry + sundry + other "
                       "+ disc + taxtariff + stax + edcess + hedcess), COUNT(*) FROM tempfile2 WHERE tariff = 0"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), 250.0);
        QCOMPARE(q.value(1).toDouble(), 0.0);
        QCOMPARE(q.value(2).toInt(), 1);
        // The day code of the cash row defaults to 0 as well.
        QCOMPARE(scalar(db, "SELECT cincode FROM tempfile2 WHERE restcash = 250"), 0);
        QVERIFY(q.exec("INSERT INTO tmppellan (tdate, amount, dr_cr) VALUES ('2024-05-01', 1180, 'DR')"));
        // The unset numeric columns of a tmppellan row also read 0.
        QCOMPARE(scalar(db, "SELECT recno + cbaccount + account FROM tmppellan"), 0);
        // The table carries an id; its first row on this new connection is id 1, so exactly one
        // row changes.
        QVERIFY(q.exec("UPDATE tmppellan SET recno = 100, vouch_no = 'S/16' WHERE id = 1"));
        QCOMPARE(q.numRowsAffected(), 1);
    }

    void scratchRowsArePrivateToTheirConnection()
    {
        Connection connA = connect();
        Connection connB = connect();
        QSqlDatabase a = connA.database();
        QSqlDatabase b = connB.database();
        // This third connection never calls createScratchTables, so it sees only what the file
        // itself holds.
        QSqlDatabase plain = connect().database();
        QString error;
        QVERIFY2(createScratchTables(connA, &error), qPrintable(error));
        QVERIFY2(createScratchTables(connB, &error), qPrintable(error));
        QSqlQuery qa(a);
        QVERIFY(qa.exec("INSERT INTO tempfile (cincode, cdate, tariff) VALUES (3, '2024-05-01', 900)"));
        QVERIFY(qa.exec("INSERT INTO tmppellan (amount) VALUES (5)"));
        QCOMPARE(scalar(a, "SELECT COUNT(*) FROM tempfile"), 1);
        // b made its own tempfile, which stays empty though a has a row in the table of the same
        // name.
        QCOMPARE(scalar(b, "SELECT COUNT(*) FROM tempfile"), 0);
        QCOMPARE(scalar(b, "SELECT COUNT(*) FROM tmppellan"), 0);
        // A build on b empties its own table and leaves a's rows alone.
        QSqlQuery qb(b);
        QVERIFY(qb.exec("DELETE FROM tempfile"));
        QCOMPARE(scalar(a, "SELECT COUNT(*) FROM tempfile"), 1);
        // The file itself holds no scratch table.
        QSqlQuery qp(plain);
        // The statement fails because no tempfile exists on this connection or in the file.
        QVERIFY(!qp.exec("SELECT COUNT(*) FROM tempfile"));
        QVERIFY(!plain.tables().contains("tempfile", Qt::CaseInsensitive));
        // Creating again on a connection keeps what it holds.
        QVERIFY2(createScratchTables(connA, &error), qPrintable(error));
        QCOMPARE(scalar(a, "SELECT COUNT(*) FROM tempfile"), 1);
    }

    void dayCopyForAnyUserId_data()
    {
        // User ids with quotes, blanks, a statement terminator, a schema-like dot and non-ASCII
        // letters; each must give a working copy.
        QTest::addColumn<QString>("userId");
        QTest::newRow("plain") << "VELMAR";
        QTest::newRow("quote") << "O'Brien";
        QTest::newRow("blank") << "front desk";
        QTest::newRow("double quote") << "say \"hi\"";
        QTest::newRow("injection") << "x\"; DROP TABLE trans; --";
        QTest::newRow("bracket and dot") << "main.checkin";
        QTest::newRow("non-ASCII") << QString::fromUtf8("Ré\u0107eption");
    }

    void dayCopyForAnyUserId()
    {
        QFETCH(QString, userId);
        Connection conn = connect();
        QSqlDatabase db = conn.database();
        QSqlDatabase other = connect().database();
        QString error;
        QVERIFY2(createUserDayCopy(conn, userId, &error), qPrintable(error));
        // The quoted identifier of the copy, pasted as is into the statements below.
        const QString copy = userDayCopyIdentifier(userId);
        // The copy has the columns of trans in the same order, so the builder
        // fills it with "select *".
        QCOMPARE(columnNames(db, copy), columnNames(db, "trans"));
        QSqlQuery q(db);
        // Only the day is bound; a table name cannot be a bound parameter, so it goes in through
        // arg.
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO %1 SELECT * FROM trans WHERE Tdate = ?").arg(copy)));
        q.addBindValue("2024-05-01");
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        // Two of the three trans rows fall on the first day, and the RegNo 3 one among them
        // carries 120.
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(copy)), 2);
        QCOMPARE(scalar(db, QStringLiteral("SELECT SUM(Amount) FROM %1 WHERE RegNo = 3").arg(copy)), 120);
        // Made again for the next day: empty.
        QVERIFY2(createUserDayCopy(conn, userId, &error), qPrintable(error));
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(copy)), 0);
        // The real tables are untouched and the copy is not in the file.
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM trans"), 3);
        // The id "main.checkin" must not write into the real checkin table, which stays empty.
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM checkin"), 0);
        QSqlQuery qo(other);
        // The copy exists only on conn, so the same statement fails on the other connection.
        QVERIFY(!qo.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(copy)));
    }

    // A copy named like a real table would hide it on this connection.
    void dayCopyThatWouldNameARealTableIsRefused_data()
    {
        QTest::addColumn<QString>("userId");
        // An empty or blank id, or "Del" in any case, would give a name equal, ignoring case, to
        // the real DelTrans table; a control character is refused too.
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
        QTest::newRow("DelTrans") << "Del";
        QTest::newRow("DelTrans, other case") << "dEL";
        QTest::newRow("control character") << "ab\ncd";
    }

    void dayCopyThatWouldNameARealTableIsRefused()
    {
        QFETCH(QString, userId);
        Connection conn = connect();
        QSqlDatabase db = conn.database();
        QString error;
        // Refusal returns false with a message and creates nothing.
        QVERIFY(!createUserDayCopy(conn, userId, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM trans"), 3);
        QCOMPARE(scalar(db, "SELECT COUNT(*) FROM DelTrans"), 0);
        QSqlQuery q(db);
        // sqlite_temp_master lists the temporary tables of this connection; no row means no copy
        // was made, and this connection made no scratch tables either.
        QVERIFY(q.exec("SELECT name FROM sqlite_temp_master WHERE type = 'table'"));
        QVERIFY(!q.next());
    }

    void dayCopyName()
    {
        // The name appends trans to the id; the identifier wraps it in double quotes and doubles
        // each quote inside, so a"b becomes "a""btrans".
        QCOMPARE(userDayCopyName("VELMAR"), QStringLiteral("VELMARtrans"));
        QCOMPARE(userDayCopyIdentifier("a\"b"), QStringLiteral("\"a\"\"btrans\""));
    }
};

QTEST_MAIN(TestScratchTables)
#include "tst_scratchtables.moc"
