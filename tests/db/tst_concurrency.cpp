// Several terminals on one database at the same moment, each with its own
// connection (threads for the terminals that run at once): numbers taken by
// the numbering class are never shared, a typed number is refused once taken,
// an edit never overwrites another terminal's change, a failed transaction
// leaves nothing.

#include "db/Connection.h"
#include "db/Numbering.h"
#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/TestEnv.h"

#include <QDate>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

const QStringList GuestTable = {
    "create table guest (gcode bigint primary key, gname varchar(40), rate double precision,"
    " tax double precision, remark varchar(20), adate date)",
};

int count(Connection &c, const QString &sql, const QVariantList &params = {})
{
    return c.scalar(sql, params).toInt();
}

}  // namespace

class TestConcurrency : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void terminalsAddingRowsGetDistinctNumbers()
    {
        TestEnv env;
        const QString cs = env.makeDatabase(GuestTable);
        QVERIFY(!cs.isEmpty());
        const int terminals = 4, rowsEach = 25;
        QMutex mutex;
        QList<qint64> taken;
        QStringList failures;
        std::vector<std::function<void()>> jobs;
        for (int t = 0; t < terminals; ++t) {
            jobs.emplace_back([&, t] {
                Connection conn(cs, env.dir());
                DbError e;
                if (!openTerminal(conn, mutex, failures, &e))
                    return;
                for (int i = 0; i < rowsEach; ++i) {
                    Transaction tx(conn);
                    qint64 n = 0;
                    // The table named in another case than it was made.
                    const bool ok = tx.isActive() && Numbering(conn, "Guest", "GCODE").next(&n, 1, &e)
                                    && conn.exec("insert into guest (gcode, gname) values (?, ?)",
                                                 {n, QString("terminal %1").arg(t)}, &e) == 1
                                    && tx.commit(&e);
                    QMutexLocker lock(&mutex);
                    if (ok)
                        taken << n;
                    else
                        failures << (tx.isActive() ? e.description : tx.error().description);
                }
            });
        }
        runTogether(jobs);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        QCOMPARE(taken.size(), terminals * rowsEach);
        // Numbers 1 .. N×M, each once.
        std::sort(taken.begin(), taken.end());
        for (int i = 0; i < taken.size(); ++i)
            QCOMPARE(taken.at(i), qint64(i + 1));
        Connection check = env.open(cs);
        QCOMPARE(count(check, "select count(*) from guest"), terminals * rowsEach);
    }

    void numberingRules()
    {
        TestEnv env;
        const QString cs = env.makeDatabase(GuestTable + QStringList{
            "insert into guest (gcode, gname) values (3, 'a')",
            "insert into guest (gcode, gname) values (7, 'b')"});
        Connection conn = env.open(cs);
        Numbering numbering(conn, "guest", "gcode");
        qint64 n = 0;
        DbError e;
        // A proposal needs no transaction; taking a number does.
        QVERIFY(numbering.proposal(&n, 1, &e));
        QCOMPARE(n, qint64(8));
        QVERIFY(numbering.proposal(&n, 20, &e));
        QCOMPARE(n, qint64(20));
        QVERIFY(!numbering.next(&n, 1, &e));
        QCOMPARE(e.number, DbError::NotAllowed);
        {
            Transaction tx(conn);
            QVERIFY(numbering.next(&n, 1, &e));
            QCOMPARE(n, qint64(8));
            QVERIFY(numbering.claim(4, &e));
            QVERIFY(!numbering.claim(7, &e));
            QCOMPARE(e.description, Numbering::takenText(7));
        }
        // Names that are not the table's are refused before they name anything.
        for (const auto &[table, column] : std::vector<std::pair<QString, QString>>{
                 {"guest; drop table guest", "gcode"}, {"guest", "gcode) from guest; --"}, {"nosuch", "gcode"}}) {
            Transaction tx(conn);
            QVERIFY(!Numbering(conn, table, column).next(&n, 1, &e));
            QCOMPARE(e.number, DbError::ItemNotFound);
        }
        QCOMPARE(count(conn, "select count(*) from guest"), 2);
    }

    void typedNumberTakenByAnotherIsRefused()
    {
        // Two terminals save the same typed number at once: one saves it, the
        // other is told it is taken; nobody gets another number silently.
        TestEnv env;
        const QString cs = env.makeDatabase(GuestTable);
        QMutex mutex;
        QStringList outcomes;
        std::vector<std::function<void()>> jobs;
        for (int t = 0; t < 2; ++t) {
            jobs.emplace_back([&, t] {
                Connection conn(cs, env.dir());
                DbError e;
                bool ok = conn.open(&e);
                if (ok) {
                    Transaction tx(conn);
                    ok = tx.isActive() && Numbering(conn, "guest", "gcode").claim(500, &e)
                         && conn.exec("insert into guest (gcode, gname) values (500, ?)",
                                      {QString("terminal %1").arg(t)}, &e) == 1
                         && tx.commit(&e);
                }
                QMutexLocker lock(&mutex);
                outcomes << (ok ? QString("saved") : e.description);
            });
        }
        runTogether(jobs);
        outcomes.sort();
        QCOMPARE(outcomes, QStringList({Numbering::takenText(500), "saved"}));
        Connection check = env.open(cs);
        QCOMPARE(count(check, "select count(*) from guest"), 1);
    }

    void editsNeverOverwriteAnotherTerminalsChange()
    {
        TestEnv env;
        const QString cs = env.makeDatabase(GuestTable);
        Connection setup = env.open(cs);
        QCOMPARE(setup.exec("insert into guest values (1, 'Rao', 154320.875, 12345.675, 'abc ', ?)",
                            {setup.bindDate(QDate(2026, 12, 12))}),
                 1);
        QCOMPARE(setup.exec("insert into guest values (2, 'Mehta', 0.1, null, null, null)"), 1);

        Connection a = env.open(cs), b = env.open(cs);
        RecordSet ra, rb;
        QVERIFY(ra.open(a, "select * from Guest order by gcode"));
        QVERIFY(rb.open(b, "select * from Guest order by gcode"));

        // B changes the name; A then changes the same name: refused, and A
        // keeps its typing.
        QVERIFY(rb.setValue("gname", "Rao B"));
        QVERIFY2(rb.update(), qPrintable(rb.lastError().description));
        QVERIFY(ra.setValue("gname", "Rao A"));
        QVERIFY(!ra.update());
        QVERIFY(ra.lastError().description.contains("another user"));
        QCOMPARE(ra.editMode(), RecordSet::EditInProgress);
        QCOMPARE(ra.value("gname").toString(), QString("Rao A"));
        QVERIFY(ra.cancelUpdate());
        QCOMPARE(setup.scalar("select gname from guest where gcode = 1").toString(), QString("Rao B"));

        // Values as read are found again exactly: doubles that have no short
        // decimal form, a text with a trailing blank, a date, Nulls.
        QVERIFY(rb.setValue("rate", 154320.88));
        QVERIFY(rb.setValue("tax", 1.5));
        QVERIFY(rb.setValue("remark", "xyz"));
        QVERIFY(rb.setValue("adate", QDate(2027, 1, 1)));
        QVERIFY2(rb.update(), qPrintable(rb.lastError().description));
        QVERIFY(rb.moveNext());
        QVERIFY(rb.setValue("rate", 0.2));
        QVERIFY(rb.setValue("tax", 2.0));
        QVERIFY(rb.setValue("adate", QDate(2027, 2, 2)));
        QVERIFY2(rb.update(), qPrintable(rb.lastError().description));
        // Its own change again (its values as written are its new originals).
        QVERIFY(rb.moveFirst());
        QVERIFY(rb.setValue("adate", QDate(2027, 3, 3)));
        QVERIFY(rb.setValue("rate", 10.0));
        QVERIFY2(rb.update(), qPrintable(rb.lastError().description));
        QCOMPARE(setup.scalar("select rate from guest where gcode = 1").toDouble(), 10.0);
        QCOMPARE(Connection::toDate(setup.scalar("select adate from guest where gcode = 1")), QDate(2027, 3, 3));

        // A changes a column B did not touch: A's row was read before B's
        // changes, but that column is as A read it, so A's change is written.
        QVERIFY(ra.moveLast());
        QVERIFY(ra.setValue("gname", "Mehta A"));
        QVERIFY2(ra.update(), qPrintable(ra.lastError().description));
        QCOMPARE(setup.scalar("select gname from guest where gcode = 2").toString(), QString("Mehta A"));
        QCOMPARE(setup.scalar("select rate from guest where gcode = 2").toDouble(), 0.2);

        // A row another terminal deleted: the edit and the delete are refused.
        QCOMPARE(setup.exec("delete from guest where gcode = 2"), 1);
        QVERIFY(ra.setValue("remark", "gone"));
        QVERIFY(!ra.update());
        QVERIFY(ra.lastError().description.contains("another user"));
        QVERIFY(ra.cancelUpdate());
        QVERIFY(!ra.deleteCurrent());
        QVERIFY(ra.lastError().description.contains("another user"));
        QCOMPARE(count(setup, "select count(*) from guest"), 1);
    }

    void failedTransactionLeavesNothing()
    {
        TestEnv env;
        const QString cs = env.makeDatabase(GuestTable + QStringList{"insert into guest (gcode) values (9)"});
        Connection conn = env.open(cs);
        {
            Transaction tx(conn);
            QVERIFY(tx.isActive());
            qint64 n = 0;
            QVERIFY(Numbering(conn, "guest", "gcode").next(&n));
            QCOMPARE(conn.exec("insert into guest (gcode, gname) values (?, 'first')", {n}), 1);
            // A result set's write inside the transaction is a save point of it.
            RecordSet rs;
            QVERIFY(rs.open(conn, "select * from guest where gcode = 9"));
            QVERIFY(rs.setValue("gname", "changed"));
            QVERIFY(rs.update());
            // The second row fails half-way: duplicate key.
            QCOMPARE(conn.exec("insert into guest (gcode, gname) values (9, 'again')"), -1);
        }  // not committed: rolled back
        QCOMPARE(conn.transactionDepth(), 0);
        QCOMPARE(count(conn, "select count(*) from guest"), 1);
        QVERIFY(conn.scalar("select gname from guest").isNull());

        // A save whose transaction cannot begin is refused, never reported
        // as saved; the change stays pending.
        RecordSet rs;
        QVERIFY(rs.open(conn, "select * from guest"));
        QVERIFY(rs.setValue("gname", "lost?"));
        conn.close();
        QVERIFY(!rs.update());
        QVERIFY(!rs.lastError().description.isEmpty());
        QCOMPARE(rs.value("gname").toString(), QString("lost?"));
        Connection check = env.open(cs);
        QVERIFY(check.scalar("select gname from guest").isNull());
    }
};

QTEST_MAIN(TestConcurrency)
#include "tst_concurrency.moc"
