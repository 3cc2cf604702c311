// Statements on an open connection, on SQLite and on PostgreSQL: errors,
// bound parameters, dates and times, transactions, the last inserted id,
// connection handles.

#include "db/Connection.h"
#include "db/RecordSet.h"
#include "fixtures/TestEnv.h"
#include "TestDb.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

// A fresh database made by one statement list per engine, opened. Text
// compares ignoring case on SQLite by its collation (on PostgreSQL the layer
// compares lower() of both sides).
Connection openNew(TestEnv &env, const QStringList &sqlite, const QStringList &postgres)
{
    return env.open(env.makeDatabase(env.onPostgres() ? postgres : sqlite));
}

Connection openTrans(TestEnv &env)
{
    return openNew(env, {"create table trans (tcode integer primary key, amount double)"},
                   {"create table trans (tcode integer primary key, amount double precision)"});
}

const QStringList GroupRows = {
    "insert into rgroup values (1, 'Deluxe', 'first')",
    "insert into rgroup values (2, 'Suite', null)",
};

Connection openGroups(TestEnv &env)
{
    return openNew(env,
                   QStringList{"create table rgroup (rgcode integer primary key, rgname varchar(25) collate nocase,"
                               " remark varchar(50))"} + GroupRows,
                   QStringList{"create table rgroup (rgcode integer primary key, rgname varchar(25),"
                               " remark varchar(50))"} + GroupRows);
}

}  // namespace

class TestStatements : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void statementErrorsAreNotOpenErrors()
    {
        TestEnv env;
        Connection c = openGroups(env);
        QVERIFY(c.isOpen());
        DbError e;
        QCOMPARE(c.exec("select * from loguser", {}, &e), -1);
        QCOMPARE(e.kind, DbError::Other);
        QVERIFY(e.number != DbError::UnspecifiedError);
        // The login recognises the missing users table by its name.
        QVERIFY2(e.description.contains("loguser"), qPrintable(e.description));
        QVERIFY(!c.query("select nothing from nowhere", {}, &e));
        QCOMPARE(e.kind, DbError::Other);
    }

    // Statements that define tables, views and (on PostgreSQL) functions
    // run through the connection like any other, in and out of a
    // transaction; a rolled-back definition leaves nothing.
    void definitionsRunLikeOtherStatements()
    {
        TestEnv env;
        Connection c = openTrans(env);
        DbError e;
        QVERIFY2(c.exec("create table extra (code integer primary key, name varchar(20))", {}, &e) >= 0,
                 qPrintable(e.description));
        QVERIFY2(c.exec("create view bigtrans as select * from trans where amount > 100", {}, &e) >= 0,
                 qPrintable(e.description));
        if (env.onPostgres()) {
            QVERIFY2(c.exec("create function twice(x integer) returns integer language plpgsql"
                            " as $$ begin return x * 2; end $$",
                            {}, &e) >= 0,
                     qPrintable(e.description));
            QCOMPARE(c.scalar("select twice(?)", {21}).toInt(), 42);
        }
        {
            Transaction tx(c);
            QVERIFY(c.exec("create table dropped_with_rollback (code integer)", {}, &e) >= 0);
            QVERIFY(c.exec("drop table extra", {}, &e) >= 0);
        }
        QVERIFY(c.hasTable("extra"));
        QVERIFY(!c.hasTable("dropped_with_rollback"));
        QVERIFY(c.hasTable("bigtrans"));
    }

    void parametersAreBoundNotSpliced()
    {
        TestEnv env;
        Connection c = openNew(env, {"create table guest (cuname varchar(45) collate nocase, addr varchar(50))"},
                               {"create table guest (cuname varchar(45), addr varchar(50))"});
        QVERIFY(c.isOpen());
        const QString name = "D'Souza\"; drop table guest; --";
        QCOMPARE(c.exec("insert into guest (cuname, addr) values (?, ?)", {name, "Goa"}), 1);
        QCOMPARE(c.scalar("select count(*) from guest where " + c.dialect().equalsNoCase("cuname"),
                          {name.toUpper()}).toInt(), 1);
        QCOMPARE(c.scalar("select addr from guest where " + c.dialect().likeNoCase("cuname"),
                          {Dialect::likePrefixPattern("d'sou")}).toString(), QString("Goa"));
        // % and _ typed by a user are not wildcards.
        QCOMPARE(c.scalar("select count(*) from guest where " + c.dialect().likeNoCase("cuname"),
                          {Dialect::likePrefixPattern("D%")}).toInt(), 0);
        QVERIFY(c.hasTable("GUEST"));
    }

    // A search ignores case for every letter, on both engines and whatever
    // the database's locale (the test server's is "C"): accented Latin,
    // Greek (a final sigma found by a sigma and the other way round) and
    // Cyrillic, typed in either case; empty and Null names match nothing.
    void containsIgnoresCaseOfEveryLetter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("found");
        QTest::newRow("accented, small") << QString::fromUtf8("ünïcode") << QList<int>{1};
        QTest::newRow("accented, capital") << QString::fromUtf8("ÜNÏCODE") << QList<int>{1};
        QTest::newRow("accented inside") << QString::fromUtf8("ÉLO") << QList<int>{2};
        QTest::newRow("greek, small") << QString::fromUtf8("σοφία") << QList<int>{3};
        QTest::newRow("greek, final sigma typed in capitals") << QString::fromUtf8("ΟΔΥΣΣΕΥΣ") << QList<int>{4};
        QTest::newRow("greek, final sigma by a sigma") << QString::fromUtf8("ευσ") << QList<int>{4};
        QTest::newRow("greek, a sigma inside typed final") << QString::fromUtf8("οδυς") << QList<int>{4};
        QTest::newRow("cyrillic, small") << QString::fromUtf8("иван") << QList<int>{5};
        QTest::newRow("cyrillic, capital yo") << QString::fromUtf8("ЁЛКИН") << QList<int>{5};
        QTest::newRow("ascii still") << "rao" << QList<int>{6};
        QTest::newRow("no such letters") << QString::fromUtf8("ωμέγα") << QList<int>{};
        QTest::newRow("a blank") << " " << QList<int>{2, 5, 6};
    }
    void containsIgnoresCaseOfEveryLetter()
    {
        QFETCH(QString, typed);
        QFETCH(QList<int>, found);
        TestEnv env;
        Connection c = openNew(env, {"create table guest (code integer primary key, cuname varchar(45) collate nocase)"},
                               {"create table guest (code integer primary key, cuname varchar(45))"});
        QVERIFY(c.isOpen());
        const QStringList names = {QString::fromUtf8("Ünïcode"), QString::fromUtf8("Chloé Éloïse"),
                                   QString::fromUtf8("ΣΟΦΊΑ"),    QString::fromUtf8("Οδυσσευς"),
                                   QString::fromUtf8("Иван Ёлкин"), "Asha Rao", ""};
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(c.exec("insert into guest (code, cuname) values (?, ?)", {i + 1, names.at(i)}), 1);
        QCOMPARE(c.exec("insert into guest (code, cuname) values (8, null)"), 1);
        DbError e;
        const auto rs = c.query("select code from guest where " + c.dialect().containsNoCase("cuname") +
                                    " order by code",
                                {typed}, &e);
        QVERIFY2(rs, qPrintable(e.description));
        QList<int> codes;
        for (const QVariantList &r : rs->rows())
            codes << r.value(0).toInt();
        QCOMPARE(codes, found);
    }

    void datesAndTimes()
    {
        TestEnv env;
        Connection c = openNew(
            env, {"create table stay (id integer primary key, cdate date, ctime time)"},
            {"create table stay (id bigint generated by default as identity primary key, cdate date, ctime time)"});
        QVERIFY(c.isOpen());
        QCOMPARE(c.exec("insert into stay (cdate, ctime) values (?, ?)", {QDate(2024, 2, 29), QTime(23, 5, 7)}), 1);
        QCOMPARE(c.exec("insert into stay (cdate, ctime) values (?, ?)",
                        {c.bindDate(QDate(2024, 3, 1)), c.bindTime(QTime(8, 0))}), 1);
        QCOMPARE(c.exec("insert into stay (cdate, ctime) values (?, ?)", {QDate(), QTime()}), 1);
        // Read as text they are ISO (SQLite stores them so), so that text
        // comparison orders them.
        QCOMPARE(c.scalar("select cdate || ' ' || ctime from stay where id = 1").toString(),
                 QString("2024-02-29 23:05:07"));
        QCOMPARE(c.scalar("select count(*) from stay where cdate between ? and ?",
                          {QDate(2024, 2, 1), QDate(2024, 2, 29)}).toInt(), 1);
        QCOMPARE(Connection::toDate(c.scalar("select cdate from stay where id = 2")), QDate(2024, 3, 1));
        QCOMPARE(Connection::toTime(c.scalar("select ctime from stay where id = 2")), QTime(8, 0));
        QVERIFY(c.scalar("select cdate from stay where id = 3").isNull());
        QVERIFY(!Connection::toDate(QVariant()).isValid());
        QCOMPARE(Connection::toDate(QString("2024-02-29 10:00:00")), QDate(2024, 2, 29));
        QCOMPARE(Connection::toTime(QString("2024-02-29T10:30:00")), QTime(10, 30));
        QCOMPARE(Connection::toTime(QString("10:30")), QTime(10, 30));

        // A result set gives them back as QDate and QTime.
        auto rs = c.query("select * from stay order by id");
        QVERIFY(rs);
        QCOMPARE(rs->value("cdate"), QVariant(QDate(2024, 2, 29)));
        QCOMPARE(rs->value("ctime"), QVariant(QTime(23, 5, 7)));
    }

    // Dates and times read back from their stored text: the usual forms
    // and the ones that are no date or time.
    void storedTextForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::newRow("date") << "2026-12-31" << QDate(2026, 12, 31) << QTime();
        QTest::newRow("leap day") << "2024-02-29" << QDate(2024, 2, 29) << QTime();
        QTest::newRow("no such day") << "2025-02-29" << QDate() << QTime();
        QTest::newRow("month 13") << "2025-13-01" << QDate() << QTime();
        QTest::newRow("date and time") << "2026-01-05 08:36:00" << QDate(2026, 1, 5) << QTime(8, 36);
        QTest::newRow("with T and ms") << "2026-01-05T08:36:00.250" << QDate(2026, 1, 5) << QTime(8, 36, 0, 250);
        QTest::newRow("not digits") << "2026-0a-05" << QDate() << QTime();
        QTest::newRow("hours and minutes") << "23:59" << QDate() << QTime(23, 59);
        QTest::newRow("seconds") << "00:00:01" << QDate() << QTime(0, 0, 1);
        QTest::newRow("milliseconds") << "12:30:45.007" << QDate() << QTime(12, 30, 45, 7);
        QTest::newRow("hour 24") << "24:00:00" << QDate() << QTime();
        QTest::newRow("minute 60") << "10:60" << QDate() << QTime();
        QTest::newRow("blanks around") << "  10:30:00 " << QDate() << QTime(10, 30);
        QTest::newRow("text") << "noon" << QDate() << QTime();
    }
    void storedTextForms()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QCOMPARE(Connection::toDate(text), date);
        QCOMPARE(Connection::toTime(text), time);
    }

    void transactions()
    {
        TestEnv env;
        Connection c = openTrans(env);
        QVERIFY(c.isOpen());
        Connection reader = env.open(c.connectionString());  // what another terminal sees
        QVERIFY(reader.isOpen());

        {   // A guard that is not committed rolls back.
            Transaction t(c);
            QVERIFY(t.isActive());
            QCOMPARE(c.exec("insert into trans values (1, 10)"), 1);
            QCOMPARE(c.exec("insert into trans values (2, 20)"), 1);
        }
        QCOMPARE(countRows(reader, "select count(*) from trans"), 0);
        QCOMPARE(c.transactionDepth(), 0);

        {   // A failing statement in the middle: the rows before it go too.
            Transaction t(c);
            QCOMPARE(c.exec("insert into trans values (1, 10)"), 1);
            DbError e;
            QCOMPARE(c.exec("insert into trans values (1, 11)", {}, &e), -1);  // duplicate key
            QVERIFY(e.isError());
        }
        QCOMPARE(countRows(reader, "select count(*) from trans"), 0);

        {   // Nested: the inner part rolls back alone.
            Transaction outer(c);
            QCOMPARE(c.exec("insert into trans values (1, 10)"), 1);
            {
                Transaction inner(c);
                QCOMPARE(c.exec("insert into trans values (2, 20)"), 1);
            }
            QCOMPARE(c.scalar("select count(*) from trans").toInt(), 1);
            QVERIFY(outer.commit());
        }
        QCOMPARE(countRows(reader, "select count(*) from trans"), 1);

        QVERIFY(c.begin());
        QCOMPARE(c.exec("update trans set amount = 99"), 1);
        QVERIFY(c.rollback());
        QCOMPARE(countRows(reader, "select amount from trans"), 10);
        QVERIFY(!c.commit());  // nothing to commit
    }

    // A statement that fails inside a transaction undoes only itself: the
    // transaction goes on and commits what the other statements wrote (a
    // window that catches a refused number and takes the next one relies on
    // it). Also with a query over several rows in the same transaction.
    void failedStatementLeavesTheTransactionUsable()
    {
        TestEnv env;
        Connection c = openTrans(env);
        QVERIFY(c.isOpen());
        Connection reader = env.open(c.connectionString());
        QVERIFY(reader.isOpen());

        Transaction t(c);
        QVERIFY(t.isActive());
        QCOMPARE(c.exec("insert into trans values (1, 10)"), 1);
        QCOMPARE(c.exec("insert into trans values (2, 20)"), 1);
        DbError e;
        QCOMPARE(c.exec("insert into trans values (1, 11)", {}, &e), -1);  // duplicate key
        QVERIFY(e.isError());
        QVERIFY(!c.query("select nothing from trans", {}, &e));  // a bad query
        QVERIFY(e.isError());
        QCOMPARE(c.exec("insert into trans values (3, 30)", {}, &e), 1);
        auto rs = c.query("select tcode from trans order by tcode", {}, &e);
        QVERIFY2(rs, qPrintable(e.description));
        QCOMPARE(rs->recordCount(), 3);
        QCOMPARE(c.scalar("select sum(amount) from trans").toInt(), 60);
        {   // A nested part that fails inside rolls back alone as well.
            Transaction inner(c);
            QCOMPARE(c.exec("insert into trans values (4, 40)"), 1);
            QCOMPARE(c.exec("insert into trans values (4, 41)", {}, &e), -1);
        }
        QVERIFY2(t.commit(&e), qPrintable(e.description));
        QCOMPARE(c.transactionDepth(), 0);
        QCOMPARE(countRows(reader, "select count(*) from trans"), 3);
        QCOMPARE(countRows(reader, "select sum(amount) from trans"), 60);
    }

    // Many rows in few statements: every row once, the nulls and dates as
    // exec binds them; a statement whose row fails writes none of its rows
    // and leaves the transaction usable; a row of the wrong width is refused
    // before anything is sent.
    void insertRows()
    {
        TestEnv env;
        Connection c = openNew(env, {"create table lines (k integer primary key, d date, amount double, note varchar(10))"},
                               {"create table lines (k integer primary key, d date, amount double precision, "
                                "note varchar(10))"});
        QVERIFY(c.isOpen());
        const QStringList columns{"k", "d", "amount", "note"};
        QList<QVariantList> rows;
        for (int k = 1; k <= 600; ++k)  // 249 rows per statement: three statements
            rows.append({k, c.bindDate(QDate(2026, 3, 1).addDays(k % 31)), k * 0.5,
                         k % 7 ? QVariant(QStringLiteral("n%1").arg(k)) : QVariant()});
        DbError e;
        Transaction t(c);
        QCOMPARE(c.insertRows("lines", columns, rows, &e), 600);
        QCOMPARE(c.scalar("select count(*) from lines").toInt(), 600);
        QCOMPARE(c.scalar("select sum(amount) from lines").toDouble(), 600 * 601 / 4.0);
        QCOMPARE(c.scalar("select count(*) from lines where note is null").toInt(), 85);
        QCOMPARE(Connection::toDate(c.scalar("select d from lines where k = 31")), QDate(2026, 3, 1));
        QCOMPARE(c.scalar("select note from lines where k = 600").toString(), QStringLiteral("n600"));

        // Key 600 again in the second row: neither row is written.
        QCOMPARE(c.insertRows("lines", columns, {{601, QVariant(), 1.0, "a"}, {600, QVariant(), 1.0, "b"}}, &e), -1);
        QVERIFY(e.isError());
        QCOMPARE(c.insertRows("lines", columns, {{602, QVariant(), 1.0}}, &e), -1);
        QVERIFY(e.description.contains("3 values for 4 columns"));
        QCOMPARE(c.insertRows("lines", columns, {}, &e), 0);
        QCOMPARE(c.insertRows("lines", columns, {{603, QVariant(), 2.0, "c"}}, &e), 1);
        QVERIFY2(t.commit(&e), qPrintable(e.description));
        QCOMPARE(c.scalar("select count(*) from lines").toInt(), 601);
        QCOMPARE(c.scalar("select count(*) from lines where k in (601, 602)").toInt(), 0);
    }

    // A statement run past the connection (straight on its database) that
    // fails on PostgreSQL ends the transaction there; the commit then says
    // so instead of reporting the rollback the server made as success.
    // SQLite never turns a commit into a rollback.
    void commitThatRolledBackIsAnError()
    {
        TestEnv env;
        if (!env.onPostgres())
            QSKIP("SQLite undoes only the failing statement");
        Connection c = openTrans(env);
        QVERIFY(c.isOpen());
        Transaction t(c);
        QCOMPARE(c.exec("insert into trans values (1, 10)"), 1);
        {
            QSqlQuery raw(c.database());
            QVERIFY(!raw.exec("insert into trans values (1, 11)"));
        }
        DbError e;
        QVERIFY(!t.commit(&e));
        QVERIFY(e.isError());
        QVERIFY(!e.description.isEmpty());
        QCOMPARE(c.transactionDepth(), 0);
        QCOMPARE(c.scalar("select count(*) from trans").toInt(), 0);
        // The connection goes on.
        QVERIFY(c.begin());
        QCOMPARE(c.exec("insert into trans values (2, 20)"), 1);
        QVERIFY(c.commit());
        QCOMPARE(c.scalar("select count(*) from trans").toInt(), 1);
    }

    void lastInsertId()
    {
        TestEnv env;
        const QString given = "insert into rcpt (rcode, amount) values (41, 1)";
        Connection c = openNew(env, {"create table rcpt (rcode integer primary key autoincrement, amount double)", given},
                               QStringList{"create table rcpt (rcode bigint generated by default as identity primary key,"
                                           " amount double precision)"}
                                   + followKeyOnPostgres("rcpt", "rcode") + QStringList{given});
        QVERIFY(c.isOpen());
        QCOMPARE(c.exec("insert into rcpt (amount) values (?)", {5.5}), 1);
        QCOMPARE(c.lastInsertId().toInt(), 42);
    }

    void scalarWithoutRow()
    {
        TestEnv env;
        Connection c = openGroups(env);
        QVERIFY(c.isOpen());
        DbError e;
        QVERIFY(c.scalar("select rgname from rgroup where rgcode = ?", {99}, &e).isNull());
        QVERIFY(!e.isError());
    }

    void tableLookupByConnectionString()
    {
        TestEnv env;
        const QString cs = openGroups(env).connectionString();
        QVERIFY(!cs.isEmpty());
        DbError e;
        QVERIFY(Connection::tableExists(cs, "RGROUP", env.dir(), &e));
        QVERIFY(!Connection::tableExists(cs, "DRCOMP", env.dir(), &e));
        QVERIFY2(!e.isError(), qPrintable(e.description));
    }

    void connectionIsRemovedWithLastHandle()
    {
        TestEnv env;
        const QString cs = openGroups(env).connectionString();
        QVERIFY(!cs.isEmpty());
        const QStringList before = QSqlDatabase::connectionNames();
        {
            Connection c = env.open(cs);
            QVERIFY(c.isOpen());
            std::unique_ptr<RecordSet> rs;
            {
                Connection copy = c;
                rs = copy.query("select * from rgroup");
            }
            QCOMPARE(QSqlDatabase::connectionNames().size(), before.size() + 1);
            // The result set keeps the database while it lives, even after
            // the connection handles are gone.
            Connection other = env.open(cs);
            QVERIFY(other.isOpen());
            QCOMPARE(QSqlDatabase::connectionNames().size(), before.size() + 2);
        }
        QCOMPARE(QSqlDatabase::connectionNames(), before);
    }
};

QTEST_MAIN(TestStatements)
#include "tst_statements.moc"
