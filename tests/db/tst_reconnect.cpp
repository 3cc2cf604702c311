// A PostgreSQL server that goes away under an open connection: stopped hard
// (pg_ctl stop -m immediate, as a crash or a power cut does) and started
// again, or left stopped. The connection is made again with the same
// connection string: reads go on at once, a write in flight is reported as
// not saved and leaves nothing, and the next write works. (SQLite has no
// server to lose: a file's connection stays.)

#include "db/Connection.h"
#include "db/Numbering.h"
#include "db/RecordSet.h"
#include "fixtures/LostServer.h"
#include "fixtures/PgProxy.h"
#include "fixtures/TestEnv.h"

#include <QTest>

Q_DECLARE_METATYPE(PgProxy::Cut)

class tst_reconnect : public QObject {
    Q_OBJECT

    QString cs;


    static QString unreachableText()
    {
        return QStringLiteral("The company database at %1 cannot be reached. Your typing is kept; try again when it "
                              "is back.")
            .arg(serverAddress());
    }
    static QString uncertainText(const QString &address = serverAddress())
    {
        return QStringLiteral("The company database at %1 cannot be reached; it went while the change was being "
                              "committed, so it may have been saved. Your typing is kept: once the database is back, "
                              "save again; whether it was saved is looked up first.")
            .arg(address);
    }
    int count(const QString &where = QStringLiteral("1 = 1"))
    {
        // A connection of its own, as another terminal sees the table.
        Connection other(cs);
        DbError e;
        if (!other.open(&e)) {
            qWarning() << e.description;
            return -1;
        }
        return other.scalar(QStringLiteral("select count(*) from note where ") + where, {}, &e).toInt();
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_POSTGRES(); }

    void init()
    {
        QString error;
        cs = PgServer::instance().createDatabase(&error);
        QVERIFY2(!cs.isEmpty(), qPrintable(error));
        Connection c(cs);
        QVERIFY(c.open());
        QCOMPARE(c.exec("create table note (id integer primary key, body varchar(20))"), 0);
        QCOMPARE(c.exec("insert into note values (1, 'first'), (2, 'second')"), 2);
    }

    // Reads on the connection that was open before the restart: a value, a
    // result set, the result set read again, the table list.
    void readsGoOnAfterRestart()
    {
        Connection c(cs);
        QVERIFY(c.open());
        auto rs = c.query("select id, body from note order by id");
        QVERIFY(rs);
        restartServerHard();

        DbError e;
        QCOMPARE(c.scalar("select body from note where id = ?", {2}, &e).toString(), QString("second"));
        QVERIFY2(!e.isError(), qPrintable(e.description));
        restartServerHard();
        QVERIFY2(rs->requery(), qPrintable(rs->lastError().description));
        QCOMPARE(rs->recordCount(), 2);
        restartServerHard();
        auto again = c.query("select body from note where id > ?", {0}, &e);
        QVERIFY2(again, qPrintable(e.description));
        QCOMPARE(again->recordCount(), 2);
        restartServerHard();
        QVERIFY(c.hasTable("NOTE", &e));
        // A transaction that begins on the lost connection begins on the new one.
        restartServerHard();
        {
            Transaction tx(c);
            QVERIFY2(tx.isActive(), qPrintable(tx.error().description));
            QCOMPARE(c.exec("insert into note values (3, 'third')", {}, &e), 1);
            QVERIFY2(tx.commit(&e), qPrintable(e.description));
        }
        QCOMPARE(count(), 3);
    }

    // A transaction under way when the server goes: its next statement, and
    // every one after it until the caller rolls back, fails with "not saved"
    // (on a connection that is back); nothing of it is in the table; the
    // next transaction on the same connection is saved.
    void writeInFlightIsNotSaved_data()
    {
        QTest::addColumn<bool>("nested");
        QTest::newRow("transaction") << false;
        QTest::newRow("save point inside it") << true;
    }
    void writeInFlightIsNotSaved()
    {
        QFETCH(bool, nested);
        Connection c(cs);
        QVERIFY(c.open());
        DbError e;
        {
            Transaction tx(c);
            QVERIFY(tx.isActive());
            std::unique_ptr<Transaction> inner;
            if (nested)
                inner = std::make_unique<Transaction>(c);
            QCOMPARE(c.exec("insert into note values (3, 'third')", {}, &e), 1);
            restartServerHard();
            QCOMPARE(c.exec("update note set body = 'changed' where id = 1", {}, &e), -1);
            QVERIFY(e.connectionLost());
            QCOMPARE(e.number, DbError::UnspecifiedError);
            const QString notSaved =
                QStringLiteral("The connection to the company database at %1 was lost and has been made again; "
                               "the change was not saved. Your typing is kept; try again.")
                    .arg(serverAddress());
            QCOMPARE(e.description, notSaved);
            // The rest of the lost transaction is refused, not written on its own.
            QCOMPARE(c.exec("insert into note values (4, 'fourth')", {}, &e), -1);
            QCOMPARE(e.description, notSaved);
            if (inner)
                QVERIFY(!inner->commit(&e));
            QVERIFY(!tx.commit(&e));
            QCOMPARE(e.description, notSaved);
        }
        QCOMPARE(c.transactionDepth(), 0);
        QCOMPARE(count(), 2);
        QCOMPARE(count("body = 'changed'"), 0);

        Transaction tx(c);
        QVERIFY2(tx.isActive(), qPrintable(tx.error().description));
        QCOMPARE(c.exec("insert into note values (5, 'fifth')", {}, &e), 1);
        QVERIFY2(tx.commit(&e), qPrintable(e.description));
        QCOMPARE(count(), 3);
    }

    // The server goes while the COMMIT is under way (a deferred trigger
    // holds it): the server may have saved the change or not, and cannot be
    // asked, so the commit is uncertain until it is back. Here it had not.
    void commitCutOff()
    {
        Connection c(cs);
        QVERIFY(c.open());
        QVERIFY(c.exec("create function slow_note() returns trigger language plpgsql as "
                       "$$ begin perform pg_sleep(3); return null; end $$") >= 0);
        QVERIFY(c.exec("create constraint trigger slow_note after insert on note deferrable initially deferred "
                       "for each row execute function slow_note()") >= 0);
        DbError e;
        {
            Transaction tx(c);
            QVERIFY(tx.isActive());
            QCOMPARE(c.exec("insert into note values (7, 'seventh')", {}, &e), 1);
            bool committed = true;
            {
                StopServerSoon stop;
                committed = tx.commit(&e);
            }
            QVERIFY(!committed);
        }
        QVERIFY(e.commitUncertain());
        QCOMPARE(e.description, uncertainText());
        QCOMPARE(c.transactionDepth(), 0);
        DbError again;
        QCOMPARE(c.commitFate(e, &again), Connection::CommitFate::Unknown);
        startServerAgain();
        QCOMPARE(c.commitFate(e, &again), Connection::CommitFate::NotSaved);
        QCOMPARE(count(), 2);
        QVERIFY(c.exec("drop trigger slow_note on note") >= 0);
        QCOMPARE(c.exec("insert into note values (7, 'seventh')", {}, &e), 1);
        QCOMPARE(count(), 3);
    }

    // The connection is lost with the COMMIT on its way: before it reached
    // the server, or after the server saved the change and answered. When
    // the connection is made again at once, the server is asked and the
    // commit says what it did; when the server cannot be reached, the commit
    // is uncertain and commitFate tells once it is back.
    void commitAnswerLost_data()
    {
        QTest::addColumn<PgProxy::Cut>("cut");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("saved, back at once") << PgProxy::Cut::AfterCommit << true;
        QTest::newRow("not saved, back at once") << PgProxy::Cut::BeforeCommit << true;
        QTest::newRow("saved, away a while") << PgProxy::Cut::AfterCommit << false;
        QTest::newRow("not saved, away a while") << PgProxy::Cut::BeforeCommit << false;
    }
    void commitAnswerLost()
    {
        QFETCH(PgProxy::Cut, cut);
        QFETCH(bool, reachable);
        const bool saved = cut == PgProxy::Cut::AfterCommit;
        PgProxy proxy;
        QVERIFY(proxy.isRunning());
        Connection c(proxy.connectionString(cs));
        QVERIFY(c.open());
        DbError e;
        bool committed = false;
        {
            Transaction tx(c);
            QVERIFY(tx.isActive());
            QCOMPARE(c.exec("insert into note values (8, 'eighth')", {}, &e), 1);
            proxy.cutAtNextCommit(cut);
            proxy.setReachable(reachable);
            committed = tx.commit(&e);
        }
        QVERIFY(proxy.cutDone());
        QCOMPARE(c.transactionDepth(), 0);
        // The commit's error stays the connection's last (the transaction
        // it ended is not rolled back again).
        if (!committed)
            QCOMPARE(c.lastError().description, e.description);
        if (reachable) {
            QCOMPARE(committed, saved);
            if (!saved) {
                QVERIFY(e.connectionLost() && !e.commitUncertain());
                QVERIFY2(e.description.contains(QLatin1String("the change was not saved")), qPrintable(e.description));
            }
        } else {
            QVERIFY(!committed);
            QVERIFY(e.commitUncertain());
            QCOMPARE(e.description, uncertainText(QStringLiteral("%1:%2").arg(proxy.socketDir()).arg(
                                                      PgServer::instance().port())));
            DbError again;
            QCOMPARE(c.commitFate(e, &again), Connection::CommitFate::Unknown);
            QVERIFY(again.connectionLost());
            proxy.setReachable(true);
            QCOMPARE(c.commitFate(e, &again),
                     saved ? Connection::CommitFate::Saved : Connection::CommitFate::NotSaved);
        }
        QCOMPARE(count("id = 8"), saved ? 1 : 0);
        // Settled: the next change on the connection is written as usual.
        Transaction tx(c);
        QVERIFY2(tx.isActive(), qPrintable(tx.error().description));
        QCOMPARE(c.exec("insert into note values (9, 'ninth')", {}, &e), 1);
        QVERIFY2(tx.commit(&e), qPrintable(e.description));
        QCOMPARE(count(), saved ? 4 : 3);
    }

    // An uncertain commit left unsettled: the next transaction on the
    // connection asks first, and is refused once when the change was saved,
    // so that saving the same change again does not write it twice.
    void unsettledCommitIsAskedFirst()
    {
        PgProxy proxy;
        QVERIFY(proxy.isRunning());
        Connection c(proxy.connectionString(cs));
        QVERIFY(c.open());
        DbError e;
        {
            Transaction tx(c);
            QCOMPARE(c.exec("insert into note values (8, 'eighth')", {}, &e), 1);
            proxy.cutAtNextCommit(PgProxy::Cut::AfterCommit);
            proxy.setReachable(false);
            QVERIFY(!tx.commit(&e));
            QVERIFY(e.commitUncertain());
        }
        {
            // Still away: said as such.
            Transaction tx(c);
            QVERIFY(!tx.isActive());
            QVERIFY(tx.error().connectionLost());
        }
        proxy.setReachable(true);
        {
            Transaction tx(c);
            QVERIFY(!tx.isActive());
            QVERIFY2(tx.error().description.contains(QLatin1String("was saved after all")),
                     qPrintable(tx.error().description));
        }
        Transaction tx(c);
        QVERIFY2(tx.isActive(), qPrintable(tx.error().description));
        QCOMPARE(count("id = 8"), 1);
    }

    // A result set's change is written in a transaction of its own: after a
    // restart it is saved (its BEGIN is sent on the connection made again).
    // A single write outside a transaction may have reached the server
    // before the loss was found: it is reported as not saved, not sent twice.
    void writesAfterRestart()
    {
        Connection c(cs);
        QVERIFY(c.open());
        auto rs = c.query("select id, body from note order by id");
        QVERIFY(rs);
        restartServerHard();
        QVERIFY(rs->setValue("body", "edited"));
        QVERIFY2(rs->update(), qPrintable(rs->lastError().description));
        QCOMPARE(count("body = 'edited'"), 1);

        restartServerHard();
        DbError e;
        QCOMPARE(c.exec("insert into note values (6, 'sixth')", {}, &e), -1);
        QVERIFY(e.connectionLost());
        QCOMPARE(count(), 2);
        QCOMPARE(c.exec("insert into note values (6, 'sixth')", {}, &e), 1);
        QCOMPARE(count(), 3);
    }

    // While the server is down every action says so in words, reads and
    // writes alike, and tries again each time; once it is back the next
    // action works.
    void unreachableUntilBack()
    {
        Connection c(cs);
        QVERIFY(c.open());
        auto rs = c.query("select id, body from note order by id");
        QVERIFY(rs);
        stopServerHard();
        DbError e;
        for (int attempt = 0; attempt < 2; ++attempt) {
            QVERIFY(c.scalar("select count(*) from note", {}, &e).isNull());
            QVERIFY(e.connectionLost());
            QCOMPARE(e.description, unreachableText());
        }
        QVERIFY(!rs->requery());
        QCOMPARE(rs->lastError().description, unreachableText());
        Transaction tx(c);
        QVERIFY(!tx.isActive());
        QCOMPARE(tx.error().description, unreachableText());
        // The numbering looks the table up first: a server away is said as
        // such, never taken for a missing table.
        qint64 number = 0;
        QVERIFY(!Numbering(c, QStringLiteral("note"), QStringLiteral("id")).proposal(&number, 1, &e));
        QVERIFY2(e.connectionLost(), qPrintable(e.description));
        QCOMPARE(e.description, unreachableText());

        startServerAgain();
        QCOMPARE(c.scalar("select count(*) from note", {}, &e).toInt(), 2);
        QVERIFY(rs->requery());
        QCOMPARE(rs->recordCount(), 2);
        // Its first look-up after a restart finds the table on the connection made again.
        restartServerHard();
        QVERIFY2(Numbering(c, QStringLiteral("note"), QStringLiteral("id")).proposal(&number, 1, &e),
                 qPrintable(e.description));
        QCOMPARE(number, 3);
    }

    void cleanupTestCase()
    {
        // A failed case may have left the server stopped.
        PgServer::instance().startAgain();
    }
};

QTEST_GUILESS_MAIN(tst_reconnect)
#include "tst_reconnect.moc"
