// velmar-bench terminals while the company's PostgreSQL server is stopped
// hard for three seconds and started again: each terminal waits between its
// attempts instead of failing as fast as it can, goes on once the server is
// back, and the checks find nothing doubled or half-written. A write whose
// commit was on its way when the server stopped is looked up once the server
// is back, so what was written is exactly what was reported.

#include "db/Connection.h"
#include "fixtures/LostServer.h"
#include "fixtures/TestEnv.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

class tst_bench_lostServer : public QObject {
    Q_OBJECT

    // A new database on the test server holding a generated hotel, its
    // settings in the program folder.
    static void generateHotel(const QString &program, int rooms, int days, int seed, QString *target)
    {
        QString error;
        *target = PgServer::instance().createDatabase(&error);
        QVERIFY2(!target->isEmpty(), qPrintable(error));
        QProcess gen;
        gen.start(QStringLiteral(VELMAR_BENCH),
                  {QStringLiteral("generate"), QStringLiteral("--rooms"), QString::number(rooms),
                   QStringLiteral("--days"), QString::number(days), QStringLiteral("--seed"), QString::number(seed),
                   QStringLiteral("--program"), program, *target});
        QVERIFY(gen.waitForFinished(120000));
        QVERIFY2(gen.exitCode() == 0, gen.readAllStandardError().constData());
    }

    // Starts `velmar-bench terminals` with two terminals on the hotel.
    static void startTerminals(QProcess *terminals, const QString &program, const QString &target, int seconds)
    {
        terminals->start(QStringLiteral(VELMAR_BENCH),
                         {QStringLiteral("terminals"), QStringLiteral("--terminals"), QStringLiteral("2"),
                          QStringLiteral("--seconds"), QString::number(seconds), QStringLiteral("--program"), program,
                          target});
        QVERIFY(terminals->waitForStarted());
    }

    // The "all" row of its output: check-in, charges, check-out, receipts,
    // refused, failed, lost; empty when there is none.
    static QList<qint64> allRow(const QString &out)
    {
        const QRegularExpressionMatch all =
            QRegularExpression(QStringLiteral("^all((?:\\s+\\d+){7})\\s*$"), QRegularExpression::MultilineOption)
                .match(out);
        QList<qint64> n;
        for (const QString &field : all.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            n << field.toLongLong();
        return n;
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_POSTGRES(); }

    void terminalsWaitForTheServer()
    {
        TestEnv env;
        const QString program = env.path(QStringLiteral("prog"));
        QString target;
        generateHotel(program, 6, 5, 3, &target);
        if (QTest::currentTestFailed())
            return;

        // The private server runs without synchronous commits, for speed: a
        // commit it confirmed could then be lost with the stop. This
        // database commits as a hotel's server does.
        {
            Connection c(target);
            QVERIFY(c.open());
            const QString name = c.scalar(QStringLiteral("select current_database()")).toString();
            QCOMPARE(c.exec(QStringLiteral("alter database %1 set synchronous_commit = on").arg(name)), 0);
        }
        QProcess terminals;
        startTerminals(&terminals, program, target, 9);
        if (QTest::currentTestFailed())
            return;
        QThread::msleep(1500);
        stopServerHard();
        QThread::msleep(3000);
        startServerAgain();
        qint64 chargesAtRestart = -1;
        {
            Connection c(target);
            QVERIFY(c.open());
            chargesAtRestart = c.scalar(QStringLiteral("select count(*) from trans")).toLongLong();
        }
        QVERIFY(terminals.waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(terminals.readAllStandardOutput());

        const QList<qint64> n = allRow(out);
        QVERIFY2(n.size() == 7, qPrintable(out));
        const qint64 failed = n.at(5), lost = n.at(6);
        QVERIFY2(failed == 0, qPrintable(out));
        // Two terminals, three seconds without a server, a pause of 250 ms
        // doubling to 2 s between attempts: a handful each (250 + 500 +
        // 1000 + 2000 ms covers the gap), not thousands.
        QVERIFY2(lost >= 1 && lost <= 20, qPrintable(out));

        // Work went on after the restart.
        {
            Connection c(target);
            QVERIFY(c.open());
            QVERIFY2(c.scalar(QStringLiteral("select count(*) from trans")).toLongLong() > chargesAtRestart,
                     qPrintable(out));
        }

        // Every check holds; each kind's count written is the count reported.
        const QRegularExpression tally(QStringLiteral("written equal those reported \\((-?\\d+), reported (-?\\d+)[^)]*\\)"));
        int checks = 0;
        for (const QString &line : out.split(QLatin1Char('\n'))) {
            if (!line.startsWith(QLatin1String("ok ")) && !line.startsWith(QLatin1String("FAIL ")))
                continue;
            ++checks;
            const QRegularExpressionMatch m = tally.match(line);
            if (!m.hasMatch()) {
                // The failed check first: the whole output may be cut.
                QVERIFY2(line.startsWith(QLatin1String("ok ")), qPrintable(line + QLatin1Char('\n') + out));
                continue;
            }
            const qint64 written = m.captured(1).toLongLong(), reported = m.captured(2).toLongLong();
            QVERIFY2(written == reported, qPrintable(line));
        }
        QVERIFY2(checks >= 15, qPrintable(out));
        QVERIFY2(out.contains(QLatin1String("all checks passed")), qPrintable(out));
    }

    // A terminal that starts while the server is away (a desk switched on
    // before the server is back) waits for it instead of giving up.
    void terminalStartedWithoutTheServerWaits()
    {
        TestEnv env;
        const QString program = env.path(QStringLiteral("prog"));
        QString target;
        generateHotel(program, 4, 3, 5, &target);
        if (QTest::currentTestFailed())
            return;

        stopServerHard();
        QProcess worker;
        worker.start(QStringLiteral(VELMAR_BENCH),
                     {QStringLiteral("terminal-worker"), QStringLiteral("--seconds"), QStringLiteral("8"),
                      QStringLiteral("--index"), QStringLiteral("0"), QStringLiteral("--terminals"), QStringLiteral("1"),
                      QStringLiteral("--day"), QStringLiteral("2026-01-05"), QStringLiteral("--adopt-below"),
                      QStringLiteral("0"), QStringLiteral("--program"), program, target});
        QVERIFY(worker.waitForStarted());
        QThread::msleep(2000);
        startServerAgain();
        QVERIFY(worker.waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(worker.readAllStandardOutput());
        // RESULT check-in charges check-out receipts refused failed lost
        const QRegularExpressionMatch result =
            QRegularExpression(QStringLiteral("^RESULT((?:\\s+\\d+){7})\\s*$"), QRegularExpression::MultilineOption)
                .match(out);
        QVERIFY2(result.hasMatch(), qPrintable(out));
        const QStringList n = result.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QVERIFY2(worker.exitCode() == 0, qPrintable(out));
        QVERIFY2(n.at(5).toLongLong() == 0, qPrintable(out));
        // 250 + 500 + 1000 ms of pauses cover the 2 s away: a few attempts.
        QVERIFY2(n.at(6).toLongLong() >= 1 && n.at(6).toLongLong() <= 6, qPrintable(out));
        QVERIFY2(n.at(0).toLongLong() + n.at(1).toLongLong() > 0, qPrintable(out));
    }

    // Every write failing (a full disk, here a trigger refusing every
    // charge, receipt and bill): the terminals wait after each failure,
    // longer each time, instead of failing as fast as they can; each failure
    // is reported.
    void terminalsPauseAfterFailures()
    {
        TestEnv env;
        const QString program = env.path(QStringLiteral("prog"));
        QString target;
        generateHotel(program, 4, 3, 7, &target);
        if (QTest::currentTestFailed())
            return;
        {
            Connection c(target);
            QVERIFY(c.open());
            QVERIFY(c.exec(QStringLiteral("create function refuse_writes() returns trigger language plpgsql as "
                                          "$$ begin raise exception 'could not extend file: No space left on device'; "
                                          "end $$")) >= 0);
            for (const char *table : {"trans", "rcpt", "checkout"})
                QVERIFY(c.exec(QStringLiteral("create trigger refuse_writes before insert on %1 for each statement "
                                              "execute function refuse_writes()")
                                   .arg(QLatin1String(table)))
                        >= 0);
        }
        QProcess terminals;
        startTerminals(&terminals, program, target, 4);
        QVERIFY(terminals.waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(terminals.readAllStandardOutput());
        const QList<qint64> n = allRow(out);
        QVERIFY2(n.size() == 7, qPrintable(out));
        // Two terminals, four seconds, at least 250 ms after each failure:
        // at most 16 each (without the pause: thousands).
        const qint64 failed = n.at(5);
        QVERIFY2(failed >= 2 && failed <= 32, qPrintable(out));
        QVERIFY2(out.contains(QLatin1String("No space left on device")), qPrintable(out));
        QVERIFY2(out.contains(QLatin1String("CHECKS FAILED")), qPrintable(out));
    }

    void cleanupTestCase() { PgServer::instance().startAgain(); }
};

QTEST_MAIN(tst_bench_lostServer)
#include "tst_bench_lostServer.moc"
