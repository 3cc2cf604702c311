// velmar-bench at a tiny size on the program's engine: generate, run and
// terminals work end to end and their checks pass; the generated debtor
// receipts settle exactly the bills they name. No figure is asserted.

#include "Connection.h"
#include "PgServer.h"
#include "RecordSet.h"
#include "TestEnv.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <cmath>

class TestBench : public QObject {
    Q_OBJECT

    struct Run {
        int exitCode = -1;
        QString out, err;
    };

    static Run bench(const QStringList &args, int timeoutMs = 240000)
    {
        QProcess p;
        p.start(QStringLiteral(VELMAR_BENCH), args);
        Run r;
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished();
            r.err = QStringLiteral("timed out");
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    // A new, empty target on the program's engine.
    static QString newTarget(TestEnv &env, const QString &name)
    {
        if (!env.onPostgres())
            return env.path(name + QStringLiteral(".mdb"));
        QString error;
        const QString url = PgServer::instance().createDatabase(&error);
        if (url.isEmpty())
            qWarning("%s", qPrintable(error));
        return url;
    }

    static QStringList generateArgs(const QString &target, const QString &program, const QString &log)
    {
        return {QStringLiteral("generate"), QStringLiteral("--rooms"), QStringLiteral("6"), QStringLiteral("--days"),
                QStringLiteral("21"), QStringLiteral("--seed"), QStringLiteral("5"), QStringLiteral("--start"),
                QStringLiteral("2026-02-20"), QStringLiteral("--option"), QStringLiteral("LastDayHours=5"),
                QStringLiteral("--program"), program, QStringLiteral("--log"), log, target};
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void helpAndBadArguments()
    {
        const Run help = bench({QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        for (const char *command : {"generate", "run", "terminals"})
            QVERIFY2(help.out.contains(QLatin1String(command)), command);
        QVERIFY(!help.out.contains(QLatin1String("terminal-worker")));
        QCOMPARE(bench({QStringLiteral("generate"), QStringLiteral("--rooms"), QStringLiteral("x"),
                        QStringLiteral("t.mdb")})
                     .exitCode,
                 2);
        QCOMPARE(bench({QStringLiteral("nosuch")}).exitCode, 2);
    }

    void generateRunTerminals()
    {
        TestEnv env;
        const QString program = env.path(QStringLiteral("prog"));
        const QString first = newTarget(env, QStringLiteral("first"));
        QVERIFY(!first.isEmpty());
        const QString log1 = env.path(QStringLiteral("first.csv"));
        const Run gen = bench(generateArgs(first, program, log1));
        QVERIFY2(gen.exitCode == 0, qPrintable(gen.out + gen.err));
        QVERIFY2(gen.out.contains(QLatin1String("bills")), qPrintable(gen.out));
        QVERIFY2(gen.err.contains(QLatin1String("day 21/21")), qPrintable(gen.err));

        // The settings went where the rules read them; the log has the
        // header and one line per bill, each bill number once.
        QFile ini(program + QStringLiteral("/Velmar.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray settings = ini.readAll();
        QVERIFY(settings.contains("LastDayHours=5"));
        QVERIFY(settings.contains("RoomStatusAv=1"));
        QFile log(log1);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
        QCOMPARE(lines.first(), QByteArray("key,regno,billno,coutdate,couttime,advance,daysbox,lastday,redo"));
        QVERIFY(lines.size() > 5);
        QSet<QByteArray> bills;
        for (int i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> f = lines.at(i).split(',');
            QCOMPARE(f.size(), 9);
            QVERIFY2(!bills.contains(f.at(2)), lines.at(i).constData());
            bills.insert(f.at(2));
        }
        {
            Connection c = env.open(first);
            QCOMPARE(c.scalar(QStringLiteral("select count(distinct billno) from checkout")).toInt(),
                     int(lines.size() - 1));
            // Every debtor receipt's lines add up to its amount (to the
            // paisa), and no bill they paid keeps a due.
            std::unique_ptr<RecordSet> receipts = c.query(
                QStringLiteral("select r.Rcode, r.Amount, sum(a.amount) from rcpt r inner join rcpt1 a "
                               "on a.rcode = r.Rcode group by r.Rcode, r.Amount order by r.Rcode"));
            QVERIFY(receipts);
            QVERIFY2(receipts->recordCount() > 0, "no debtor receipt generated");
            for (const QVariantList &r : receipts->rows())
                QVERIFY2(std::llround(r.at(1).toDouble() * 100) == std::llround(r.at(2).toDouble() * 100),
                         qPrintable(QStringLiteral("receipt %1: %2 received, %3 allocated")
                                        .arg(r.at(0).toString(), r.at(1).toString(), r.at(2).toString())));
            QVERIFY(c.scalar(QStringLiteral("select count(distinct rcptno) from rcpt1")).toInt() > 0);
            const QVariant stillDue = c.scalar(QStringLiteral(
                "select count(*) from PendingBills p where p.xDueAmount <> 0 and exists "
                "(select 1 from rcpt1 a where a.rcptno = p.BillNo and a.regno = p.RegNo)"));
            QCOMPARE(stillDue.toInt(), 0);
        }

        // The same seed gives the same hotel.
        const QString second = newTarget(env, QStringLiteral("second"));
        const QString log2 = env.path(QStringLiteral("second.csv"));
        QCOMPARE(bench(generateArgs(second, env.path(QStringLiteral("prog2")), log2)).exitCode, 0);
        QFile again(log2);
        QVERIFY(again.open(QIODevice::ReadOnly));
        log.seek(0);
        QCOMPARE(again.readAll(), log.readAll());

        const QString json = env.path(QStringLiteral("run.json"));
        const QString dump = env.path(QStringLiteral("dump"));
        const Run run = bench({QStringLiteral("run"), QStringLiteral("--repeat"), QStringLiteral("1"),
                               QStringLiteral("--json"), json, QStringLiteral("--dump"), dump,
                               QStringLiteral("--program"), program, first});
        QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
        QFile jf(json);
        QVERIFY(jf.open(QIODevice::ReadOnly));
        const QJsonObject o = QJsonDocument::fromJson(jf.readAll()).object();
        QVERIFY(o.contains(QStringLiteral("baseline_ms")));
        QVERIFY(o.value(QStringLiteral("peak_rss_mb")).toDouble() > 0);
        QStringList kinds;
        for (const QJsonValue &v : o.value(QStringLiteral("results")).toArray())
            kinds << v.toObject().value(QStringLiteral("kind")).toString();
        for (const char *kind : {"open", "preview", "checkout", "login"})
            QVERIFY2(kinds.contains(QLatin1String(kind)), kind);
        QVERIFY(QFile::exists(dump + QStringLiteral("/periods.csv")));
        // The check-out timed on the generated company was rolled back.
        {
            Connection c = env.open(first);
            QCOMPARE(c.scalar(QStringLiteral("select count(distinct billno) from checkout")).toInt(),
                     int(lines.size() - 1));
            QCOMPARE(c.scalar(QStringLiteral("select count(*) from checkin where cname = 'BENCH GUEST'")).toInt(), 0);
        }

        const Run terminals = bench({QStringLiteral("terminals"), QStringLiteral("--terminals"), QStringLiteral("3"),
                                     QStringLiteral("--seconds"), QStringLiteral("3"), QStringLiteral("--program"),
                                     program, first});
        QVERIFY2(terminals.exitCode == 0, qPrintable(terminals.out + terminals.err));
        QVERIFY2(terminals.out.contains(QLatin1String("all checks passed")), qPrintable(terminals.out));
    }
};

QTEST_MAIN(TestBench)
#include "tst_bench.moc"
