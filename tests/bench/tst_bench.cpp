// velmar-bench at a tiny size on the program's engine: generate, run and
// terminals work end to end and their checks pass; the generated debtor
// receipts settle exactly the bills they name (no figure is asserted); bill
// previews and posts a stay's bill as the check-out window does and
// print-bill prints it.

#include "bench/BenchCommands.h"
#include "convert/Convert.h"
#include "data/DatabaseFiles.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "fixtures/PgServer.h"
#include "fixtures/TestEnv.h"
#include "money/Money.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QProcessEnvironment>
#include <QTest>
#include <QThread>
#include <cmath>
#include <csignal>

class TestBench : public QObject {
    Q_OBJECT

    struct Run {
        // Stays -1 after a timeout or a crash, so an abnormal end never equals an expected exit
        // code.
        int exitCode = -1;
        QString out, err;
    };

    // Starts the bench program at the path built in as VELMAR_BENCH and waits up to timeoutMs,
    // four minutes by default. On timeout it kills the child and waits again so the process is
    // reaped, and returns exitCode -1, no output and err "timed out". A caller comparing the code
    // with 0, 1 or 2 therefore fails rather than hangs.
    static Run bench(const QStringList &args, int timeoutMs = 240000,
                     const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        QProcess p;
        p.setProcessEnvironment(environment);
        p.start(QStringLiteral(VELMAR_BENCH), args);
        Run r;
        // False also when the process could not be started at all; that case takes the same
        // kill-and-report path.
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished();
            r.err = QStringLiteral("timed out");
            return r;
        }
        // A crash is reported as -1 rather than as whatever code QProcess holds, so a killed bench
        // cannot pass a check for 0.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        // Both streams are read only after the process has finished, and decoded in the local
        // 8-bit encoding the bench writes its messages in.
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    // A new, empty target on the program's engine.
    static QString newTarget(TestEnv &env, const QString &name)
    {
        // Without PostgreSQL the target is a file path in the test folder, and nothing creates the
        // file here. With PostgreSQL a fresh database is made on the shared test server and its
        // URL returned. On failure the URL is empty and a warning is logged, so callers check that
        // it is not empty.
        if (!env.onPostgres())
            return env.path(name + QStringLiteral(".mdb"));
        QString error;
        const QString url = PgServer::instance().createDatabase(&error);
        if (url.isEmpty())
            qWarning("%s", qPrintable(error));
        return url;
    }

    // A fixed small hotel of 6 rooms over 21 days from 2026-02-20, with seed 5 and LastDayHours=5.
    // The same arguments with another target and program folder must give a byte-identical bill
    // log, and generateRunTerminals relies on that.
    static QStringList generateArgs(const QString &target, const QString &program, const QString &log)
    {
        return {QStringLiteral("generate"), QStringLiteral("--rooms"), QStringLiteral("6"), QStringLiteral("--days"),
                QStringLiteral("21"), QStringLiteral("--seed"), QStringLiteral("5"), QStringLiteral("--start"),
                QStringLiteral("2026-02-20"), QStringLiteral("--option"), QStringLiteral("LastDayHours=5"),
                QStringLiteral("--program"), program, QStringLiteral("--log"), log, target};
    }

    // Relies on pdftotext being on the PATH. -layout keeps each table row on one text line so
    // simplifiedLine can find it, and "-" sends the text to standard output. If the tool is
    // missing the result is empty and every comparison on it fails.
    static QString pdfText(const QString &pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // The first line of a text that starts with start, its blanks simplified.
    static QString simplifiedLine(const QString &text, const QString &start)
    {
        // The match ignores leading blanks, but the line returned has every run of blanks squeezed
        // to one. For example "  Total    2976.00   213.76" becomes "Total 2976.00 213.76".
        for (const QString &l : text.split(QLatin1Char('\n')))
            if (l.trimmed().startsWith(start))
                return l.simplified();
        return QString();
    }

    // A running process's command line, its arguments joined by blanks.
    static QString commandLine(qint64 pid)
    {
        // /proc/<pid>/cmdline separates arguments with NUL bytes, including one after the last;
        // each becomes a blank. The result is empty once the process has gone.
        QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll().replace('\0', ' ')) : QString();
    }

    // The processes whose parent is pid.
    static QList<qint64> children(qint64 pid)
    {
        QList<qint64> found;
        // Walks every directory under /proc; entries that are not numbers, or whose stat file
        // cannot be opened, are skipped.
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const qint64 child = entry.toLongLong(&number);
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            if (!number || !stat.open(QIODevice::ReadOnly))
                continue;
            // pid (name) state ppid ...: the name may hold blanks and brackets.
            const QByteArray line = stat.readAll();
            // The name in brackets may hold blanks and ')' characters, so the split starts two
            // characters after the last ')'. For "812 (a b) S 800 ..." the fields are "S", "800",
            // ..., so field 1 is the parent pid.
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            // The size check keeps a short or truncated stat line from being read past its end.
            if (fields.size() > 1 && fields.at(1).toLongLong() == pid)
                found << child;
        }
        return found;
    }

    // Returns an empty string when the file cannot be opened, so comparisons against expected text
    // fail instead of aborting.
    static QString readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    // The help text must list the four public commands and hide the internal worker command. A bad
    // number and an unknown command both exit with 2, the code for a usage error.
    void helpAndBadArguments()
    {
        const Run help = bench({QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        for (const char *command : {"generate", "run", "terminals", "report"})
            QVERIFY2(help.out.contains(QLatin1String(command)), command);
        QVERIFY(!help.out.contains(QLatin1String("terminal-worker")));
        QCOMPARE(bench({QStringLiteral("generate"), QStringLiteral("--rooms"), QStringLiteral("x"),
                        QStringLiteral("t.mdb")})
                     .exitCode,
                 2);
        QCOMPARE(bench({QStringLiteral("nosuch")}).exitCode, 2);

        // The target from the environment when the command line gives none:
        // a missing file is a failure to open it (1), not a missing argument (2).
        QVERIFY(help.out.contains(QLatin1String("VELMAR_BENCH_TARGET")));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("VELMAR_BENCH_TARGET"));
        // With the variable removed and no target on the command line, run must exit 2 and name
        // the variable in its error.
        const Run without = bench({QStringLiteral("run"), QStringLiteral("--repeat"), QStringLiteral("1")}, 60000, environment);
        QCOMPARE(without.exitCode, 2);
        QVERIFY2(without.err.contains(QLatin1String("VELMAR_BENCH_TARGET")), qPrintable(without.err));
        // The temporary folder is empty, so missing.mdb never exists. The target is given, but
        // opening it fails, so the code is 1 and the message names the file.
        QTemporaryDir dir;
        environment.insert(QStringLiteral("VELMAR_BENCH_TARGET"), dir.filePath(QStringLiteral("missing.mdb")));
        const Run fromEnvironment =
            bench({QStringLiteral("run"), QStringLiteral("--repeat"), QStringLiteral("1")}, 60000, environment);
        QCOMPARE(fromEnvironment.exitCode, 1);
        QVERIFY2(fromEnvironment.out.contains(QLatin1String("missing.mdb"))
                     || fromEnvironment.err.contains(QLatin1String("missing.mdb")),
                 qPrintable(fromEnvironment.out + fromEnvironment.err));
    }

    // One generated company is used for generate, run, report and terminals in turn. Each later
    // step reads files or rows the earlier ones left, so the order of steps matters.
    void generateRunTerminals()
    {
        TestEnv env;
        const QString program = env.path(QStringLiteral("prog"));
        const QString first = newTarget(env, QStringLiteral("first"));
        QVERIFY(!first.isEmpty());
        const QString log1 = env.path(QStringLiteral("first.csv"));
        // stdout must mention bills, and the progress on stderr must reach the last of the 21 days
        // asked for.
        const Run gen = bench(generateArgs(first, program, log1));
        QVERIFY2(gen.exitCode == 0, qPrintable(gen.out + gen.err));
        QVERIFY2(gen.out.contains(QLatin1String("bills")), qPrintable(gen.out));
        QVERIFY2(gen.err.contains(QLatin1String("day 21/21")), qPrintable(gen.err));

        // The settings went where the rules read them; the log has the
        // header and one line per bill, each bill number once.
        QFile ini(program + QStringLiteral("/Velmar.ini"));
        // The settings file is written into the program folder given by --program. RoomStatusAv=1
        // appears although it was never asked for, because generate writes it by default.
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray settings = ini.readAll();
        QVERIFY(settings.contains("LastDayHours=5"));
        QVERIFY(settings.contains("RoomStatusAv=1"));
        QFile log(log1);
        QVERIFY(log.open(QIODevice::ReadOnly));
        // trimmed() drops the final newline, so the split gives no empty last line to miscount as
        // a bill.
        const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
        QCOMPARE(lines.first(), QByteArray("key,regno,billno,coutdate,couttime,advance,daysbox,lastday,redo"));
        // The header plus more than four bills.
        QVERIFY(lines.size() > 5);
        QSet<QByteArray> bills;
        for (int i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> f = lines.at(i).split(',');
            // Every log row has the header's nine columns, and the bill number in column 2 is seen
            // only once.
            QCOMPARE(f.size(), 9);
            QVERIFY2(!bills.contains(f.at(2)), lines.at(i).constData());
            bills.insert(f.at(2));
        }
        {
            // The connection is scoped so it is closed before later bench runs open the same
            // company.
            Connection c = env.open(first);
            // One distinct bill in checkout for each logged bill; the minus one leaves out the
            // header.
            QCOMPARE(c.scalar(QStringLiteral("select count(distinct billno) from checkout")).toInt(),
                     int(lines.size() - 1));
            // Every debtor receipt's lines add up to its amount (to the
            // paisa), and no bill they paid keeps a due.
            std::unique_ptr<RecordSet> receipts = c.query(
                QStringLiteral("select r.Rcode, r.Amount, sum(a.amount) from rcpt r inner join rcpt1 a "
                               "on a.rcode = r.Rcode group by r.Rcode, r.Amount order by r.Rcode"));
            // The query must succeed and find receipts, so the loop below cannot pass on an empty
            // set.
            QVERIFY(receipts);
            QVERIFY2(receipts->recordCount() > 0, "no debtor receipt generated");
            // Amounts are compared in whole paisa, so sums of binary fractions still match. For
            // example 1250.5 becomes 125050 on both sides.
            for (const QVariantList &r : receipts->rows())
                QVERIFY2(std::llround(r.at(1).toDouble() * 100) == std::llround(r.at(2).toDouble() * 100),
                         qPrintable(QStringLiteral("receipt %1: %2 received, %3 allocated")
                                        .arg(r.at(0).toString(), r.at(1).toString(), r.at(2).toString())));
            QVERIFY(c.scalar(QStringLiteral("select count(distinct rcptno) from rcpt1")).toInt() > 0);
            // Any pending bill named by a receipt line, matched on both bill number and stay, must
            // have no due left.
            const QVariant stillDue = c.scalar(QStringLiteral(
                "select count(*) from PendingBills p where p.xDueAmount <> 0 and exists "
                "(select 1 from rcpt1 a where a.rcptno = p.BillNo and a.regno = p.RegNo)"));
            QCOMPARE(stillDue.toInt(), 0);
            // Every charge, item line, tariff change and bill line is stored
            // to the paisa, as the bill charges it (the generated item-wise
            // slips have rates of 120.50 and 10.25, taxed at 5 % or not).
            const struct {
                const char *table;
                QStringList columns;
            } stored[] = {{"trans", {"Amount"}},
                          {"Laundry", {"amount"}},
                          {"tariffchange", {"newtariff", "newltax", "newebed"}},
                          {"checkout", {"amount", "lt", "disc"}}};
            for (const auto &t : stored) {
                // Builds, for example, "select newtariff, newltax, newebed from tariffchange".
                std::unique_ptr<RecordSet> rows =
                    c.query(QStringLiteral("select %1 from %2")
                                .arg(t.columns.join(QStringLiteral(", ")), QLatin1String(t.table)));
                QVERIFY(rows);
                // Each table must hold rows, or the paisa check would pass on nothing.
                QVERIFY2(rows->recordCount() > 0, t.table);
                for (const QVariantList &r : rows->rows())
                    for (int i = 0; i < r.size(); ++i)
                        QVERIFY2(r.at(i).isNull() || IsPaisa(r.at(i).toDouble()),
                                 qPrintable(QStringLiteral("%1.%2 %3")
                                                .arg(QLatin1String(t.table), t.columns.at(i),
                                                     QString::number(r.at(i).toDouble(), 'g', 17))));
            }
            // At least one laundry line must be joined to the item named SAREE.
            QVERIFY2(c.scalar(QStringLiteral("select count(*) from Laundry l inner join LItem i on i.lcode = l.Item "
                                             "where i.lname = 'SAREE'"))
                             .toInt()
                         > 0,
                     "no saree washed");
        }

        // The same seed gives the same hotel.
        const QString second = newTarget(env, QStringLiteral("second"));
        // The second run uses its own program folder, so the two runs do not share a settings
        // file.
        const QString log2 = env.path(QStringLiteral("second.csv"));
        QCOMPARE(bench(generateArgs(second, env.path(QStringLiteral("prog2")), log2)).exitCode, 0);
        QFile again(log2);
        QVERIFY(again.open(QIODevice::ReadOnly));
        // The first log is still open and was read to its end above; seek(0) rewinds it for the
        // byte-for-byte comparison.
        log.seek(0);
        QCOMPARE(again.readAll(), log.readAll());

        const QString json = env.path(QStringLiteral("run.json"));
        const QString dump = env.path(QStringLiteral("dump"));
        // A single timed pass writes a JSON summary and the report rows to the dump folder.
        const Run run = bench({QStringLiteral("run"), QStringLiteral("--repeat"), QStringLiteral("1"),
                               QStringLiteral("--json"), json, QStringLiteral("--dump"), dump,
                               QStringLiteral("--program"), program, first});
        QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
        QFile jf(json);
        QVERIFY(jf.open(QIODevice::ReadOnly));
        const QJsonObject o = QJsonDocument::fromJson(jf.readAll()).object();
        // The summary needs a baseline time, a positive peak memory and results of the four kinds
        // listed below.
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
            // The timed check-out ran on this company but left no trace: the bill count is
            // unchanged and no BENCH GUEST stay remains.
            Connection c = env.open(first);
            QCOMPARE(c.scalar(QStringLiteral("select count(distinct billno) from checkout")).toInt(),
                     int(lines.size() - 1));
            QCOMPARE(c.scalar(QStringLiteral("select count(*) from checkin where cname = 'BENCH GUEST'")).toInt(), 0);
        }

        // run over a period: the reports cover it (a one-day report its last
        // day) and the baseline scans it alone.
        {
            const QString part = env.path(QStringLiteral("part"));
            // The period is given as dd/MM/yyyy on the command line, while periods.csv writes it
            // in ISO form.
            const Run p = bench({QStringLiteral("run"), QStringLiteral("--repeat"), QStringLiteral("1"),
                                 QStringLiteral("--only"), QStringLiteral("Daily"), QStringLiteral("--from"),
                                 QStringLiteral("01/03/2026"), QStringLiteral("--to"), QStringLiteral("05/03/2026"),
                                 QStringLiteral("--dump"), part, QStringLiteral("--program"), program, first});
            QVERIFY2(p.exitCode == 0, qPrintable(p.out + p.err));
            QFile periods(part + QStringLiteral("/periods.csv"));
            QVERIFY(periods.open(QIODevice::ReadOnly | QIODevice::Text));
            const QString written = QString::fromUtf8(periods.readAll());
            // The leading newline anchors each match at the start of a row. The income report
            // covers the whole period, and the one-day report only its last day, 2026-03-05.
            QVERIFY2(written.contains(QLatin1String("\nfrmDailyIncome,2026-03-01,2026-03-05,")), qPrintable(written));
            QVERIFY2(written.contains(QLatin1String("\nfrmDailyReport,2026-03-05,2026-03-05,")), qPrintable(written));
            // Takes the third blank-separated word of the "baseline scan" line, so "baseline scan
            // 812 ..." gives 812.
            const auto baselineRows = [](const QString &out) {
                return simplifiedLine(out, QStringLiteral("baseline scan")).section(QLatin1Char(' '), 2, 2).toLongLong();
            };
            // The baseline over five days must scan some rows, but fewer than the full run
            // scanned.
            QVERIFY2(baselineRows(p.out) > 0 && baselineRows(p.out) < baselineRows(run.out), qPrintable(p.out + run.out));
            // 31 February is not a date, so run treats it as a usage error and exits 2.
            QCOMPARE(bench({QStringLiteral("run"), QStringLiteral("--from"), QStringLiteral("31/02/2026"),
                            QStringLiteral("--program"), program, first})
                         .exitCode,
                     2);
        }

        // report: a window's builder with its controls and options set by
        // name, the rows as run --dump writes them.
        QString from, to;
        {
            // The period that run used for the receipt report is read back from its dump. If that
            // report is missing, from and to stay empty.
            QFile periods(dump + QStringLiteral("/periods.csv"));
            QVERIFY(periods.open(QIODevice::ReadOnly));
            for (const QByteArray &line : periods.readAll().split('\n'))
                if (line.startsWith("frmDailyRcptReport,")) {
                    // The ISO date in the file becomes dd/MM/yyyy for the report command, for
                    // example 2026-03-01 becomes 01/03/2026.
                    from = QDate::fromString(QString::fromLatin1(line.split(',').at(1)), Qt::ISODate).toString("dd/MM/yyyy");
                    to = QDate::fromString(QString::fromLatin1(line.split(',').at(2)), Qt::ISODate).toString("dd/MM/yyyy");
                }
        }
        // The extra options sit between the fixed ones and the final --csv and target, which come
        // last.
        const auto report = [&](const QString &window, const QStringList &extra, const QString &csv) {
            return bench(QStringList{QStringLiteral("report"), window, QStringLiteral("--from"), from,
                                     QStringLiteral("--to"), to, QStringLiteral("--program"), program}
                         + extra + QStringList{QStringLiteral("--csv"), csv, first});
        };
        // Trailing newlines are dropped so the last row is not empty; a missing file gives an
        // empty list.
        const auto csvLines = [](const QString &file) {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed().split('\n') : QStringList();
        };
        const QString all = env.path(QStringLiteral("receipts.csv"));
        Run r = report(QStringLiteral("frmDailyRcptReport"), {}, all);
        QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
        {
            // The same rows; a server's sum may differ in its last bits.
            const QStringList got = csvLines(all), dumped = csvLines(dump + QStringLiteral("/frmDailyRcptReport.csv"));
            // Same number of rows, same number of cells per row. Each cell must match exactly, or
            // both must be numbers within 1e-6 of each other.
            QCOMPARE(got.size(), dumped.size());
            for (int i = 0; i < got.size(); ++i) {
                const QStringList g = got.at(i).split(','), d = dumped.at(i).split(',');
                QCOMPARE(g.size(), d.size());
                for (int c = 0; c < g.size(); ++c) {
                    bool numbers = false, other = false;
                    const double x = g.at(c).toDouble(&numbers), y = d.at(c).toDouble(&other);
                    QVERIFY2(g.at(c) == d.at(c) || (numbers && other && std::abs(x - y) < 1e-6),
                             qPrintable(got.at(i) + " / " + dumped.at(i)));
                }
            }
        }
        // "W/O Ref" and a time window: receipts without a stay, from 10:00 to 12:00.
        const QString some = env.path(QStringLiteral("some.csv"));
        // Controls are set by their names in the receipt window; the values are given in hh:mm.
        r = report(QStringLiteral("frmDailyRcptReport"),
                   {QStringLiteral("--set"), QStringLiteral("Option1(1)=1"), QStringLiteral("--set"),
                    QStringLiteral("txtFields(7)=10:00"), QStringLiteral("--set"), QStringLiteral("txtFields(6)=12:00")},
                   some);
        QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
        QStringList rows = csvLines(some);
        // The header must match the full report's, and there must be strictly fewer data rows than
        // in the full report.
        QCOMPARE(rows.takeFirst(), csvLines(all).first());
        QVERIFY(rows.size() < csvLines(all).size() - 1);
        for (const QString &row : rows) {
            const QStringList f = row.split(',');
            // Column 3 is empty or 0 for a receipt without a stay. Column 4 is compared as text,
            // which orders zero-padded times correctly, so "09:59:59" falls before "10:00:00".
            QVERIFY2(f.at(3).isEmpty() || f.at(3) == QLatin1String("0"), qPrintable(row));
            QVERIFY2(f.at(4) >= QLatin1String("10:00:00") && f.at(4) <= QLatin1String("12:00:00"), qPrintable(row));
        }
        // An option of the settings for this run only.
        const QString status = env.path(QStringLiteral("status.csv"));
        // The check-out time is given on the command line, and every row's last column must show
        // it.
        r = report(QStringLiteral("frmDailyCheckReport"),
                   {QStringLiteral("--option"), QStringLiteral("CheckOutTime=11:30")}, status);
        QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
        rows = csvLines(status);
        // takeFirst removes the header, so the loop below sees data rows only.
        QVERIFY(rows.takeFirst().endsWith(QLatin1String(",chouttime")));
        QVERIFY(!rows.isEmpty());
        for (const QString &row : rows)
            QVERIFY2(row.endsWith(QLatin1String(",11:30:00")), qPrintable(row));
        QVERIFY(!settings.contains("11:30"));
        // An unknown control name is a usage error.
        QCOMPARE(report(QStringLiteral("frmDailyRcptReport"), {QStringLiteral("--set"), QStringLiteral("nosuch=1")},
                        some)
                     .exitCode,
                 2);

        // Onto a full disk (here no file may grow, which the system refuses
        // as a full disk does): the report fails, and the name asked
        // keeps what it held, with no part of the rows and no file beside it.
        // (A SQLite company could not even be read so: its shared-memory
        // file grows when it is opened.)
        if (env.onPostgres()) {
            // The file is filled with known content first, so the test can show the failed report
            // left it untouched.
            const QString full = env.path(QStringLiteral("full.csv"));
            QFile older(full);
            QVERIFY(older.open(QIODevice::WriteOnly));
            older.write("older\n");
            older.close();
            QProcess p;
            // trap '' XFSZ ignores the file-size signal, so a write past the limit fails with an
            // error instead of killing the bench. ulimit -f 0 stops any file from growing, and
            // exec replaces the shell with the bench, with $0 as its path.
            p.start(QStringLiteral("bash"),
                    QStringList{QStringLiteral("-c"), QStringLiteral("trap '' XFSZ; ulimit -f 0; exec \"$0\" \"$@\""),
                                QStringLiteral(VELMAR_BENCH), QStringLiteral("report"),
                                QStringLiteral("frmDailyRcptReport"), QStringLiteral("--from"), from,
                                QStringLiteral("--to"), to, QStringLiteral("--program"), program,
                                QStringLiteral("--csv"), full, first});
            QVERIFY(p.waitForFinished(120000));
            const QString said = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
            // Exit 1 with "cannot write" and the path. The file keeps its old text, and no other
            // file starting with the name, hidden or not, is left beside it.
            QCOMPARE(p.exitCode(), 1);
            QVERIFY2(said.contains(QStringLiteral("cannot write ") + full), qPrintable(said));
            QCOMPARE(readFile(full), QString("older\n"));
            QCOMPARE(QDir(env.dir()).entryList({QStringLiteral("full.csv*")}, QDir::Files | QDir::Hidden),
                     QStringList{QStringLiteral("full.csv")});
        }

        // terminals, given its target (a password in it on PostgreSQL) in the
        // environment: neither it nor its workers have it on their command
        // lines, which every user can read.
        QString secretTarget = first;
        // The URL already has query parameters, so a recognisable password is appended with '&'.
        if (env.onPostgres())
            secretTarget += QStringLiteral("&password=Zq7Xk9");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VELMAR_BENCH_TARGET"), secretTarget);
        QProcess terminals;
        terminals.setProcessEnvironment(environment);
        // No target is given on the command line; terminals has to take it from the environment.
        terminals.start(QStringLiteral(VELMAR_BENCH),
                        {QStringLiteral("terminals"), QStringLiteral("--terminals"), QStringLiteral("3"),
                         QStringLiteral("--seconds"), QStringLiteral("3"), QStringLiteral("--program"), program});
        QVERIFY(terminals.waitForStarted());
        QStringList commandLines;
        // Polls every 100 ms until the run ends, recording each time the command line of the
        // parent and of each of its children. processId is 0 when no process is running, and such
        // rounds are skipped.
        while (!terminals.waitForFinished(100)) {
            const qint64 parent = terminals.processId();
            if (parent <= 0)
                continue;
            commandLines << commandLine(parent);
            for (const qint64 worker : children(parent))
                commandLines << commandLine(worker);
        }
        const QString out = QString::fromLocal8Bit(terminals.readAllStandardOutput());
        QVERIFY2(terminals.exitCode() == 0, qPrintable(out + terminals.readAllStandardError()));
        QVERIFY2(out.contains(QLatin1String("all checks passed")), qPrintable(out));
        // At least one worker's command line must have been seen, or the check below would pass
        // without any worker having been looked at.
        QVERIFY2(commandLines.filter(QString::fromLatin1(TerminalWorkerCommand)).size() > 0, qPrintable(commandLines.join('\n')));
        // No recorded command line may show the target or the password.
        for (const QString &line : std::as_const(commandLines))
            QVERIFY2(!line.contains(first) && !line.contains(QLatin1String("Zq7Xk9")), qPrintable(line));
    }

    // A stay that the database fails to write (here a trigger refusing
    // every new stay) is counted and listed as a failure, not as a refusal.
    void terminalsCountAFailedStayAsFailed()
    {
        TestEnv env;
        const QString program = env.path(QStringLiteral("prog"));
        const QString target = newTarget(env, QStringLiteral("hotel"));
        QVERIFY(!target.isEmpty());
        const Run gen = bench({QStringLiteral("generate"), QStringLiteral("--rooms"), QStringLiteral("6"),
                               QStringLiteral("--days"), QStringLiteral("2"), QStringLiteral("--seed"),
                               QStringLiteral("3"), QStringLiteral("--program"), program, target});
        QVERIFY2(gen.exitCode == 0, qPrintable(gen.out + gen.err));
        {
            Connection c = env.open(target);
            // The same refusal text is raised on each engine: by a PL/pgSQL function on
            // PostgreSQL, or by raise(abort) in a SQLite trigger. That lets the output check below
            // stay the same for both.
            const QStringList trigger =
                env.onPostgres()
                    ? QStringList{QStringLiteral("create function no_stay() returns trigger language plpgsql as "
                                                 "$$ begin raise exception 'no space left for stays'; end $$"),
                                  QStringLiteral("create trigger no_stay before insert on checkin for each row "
                                                 "execute function no_stay()")}
                    : QStringList{QStringLiteral("create trigger no_stay before insert on checkin begin "
                                                 "select raise(abort, 'no space left for stays'); end")};
            for (const QString &sql : trigger) {
                DbError e;
                // The statement counts as run when exec returns zero or more; otherwise the
                // error's description is shown.
                QVERIFY2(c.exec(sql, {}, &e) >= 0, qPrintable(e.description));
            }
        }
        // The exit code is not checked here; only how the refusal is reported in the output
        // matters.
        const Run run = bench({QStringLiteral("terminals"), QStringLiteral("--terminals"), QStringLiteral("1"),
                               QStringLiteral("--seconds"), QStringLiteral("4"), QStringLiteral("--program"),
                               program, target});
        // The database's message must appear on a FAILURE line and on no refused line.
        QVERIFY2(run.out.contains(QRegularExpression(QStringLiteral("FAILURE .*no space left for stays"))),
                 qPrintable(run.out));
        QVERIFY2(!run.out.contains(QRegularExpression(QStringLiteral("refused .*no space left for stays"))),
                 qPrintable(run.out));
    }

    // A terminals run killed takes its terminals with it: none goes on
    // writing into the company (and so into the next run).
    void terminalsEndWithTheirRun()
    {
        TestEnv env;
        const QString program = env.path(QStringLiteral("prog"));
        const QString target = newTarget(env, QStringLiteral("hotel"));
        QVERIFY(!target.isEmpty());
        const Run gen = bench({QStringLiteral("generate"), QStringLiteral("--rooms"), QStringLiteral("4"),
                               QStringLiteral("--days"), QStringLiteral("3"), QStringLiteral("--seed"),
                               QStringLiteral("9"), QStringLiteral("--program"), program, target});
        QVERIFY2(gen.exitCode == 0, qPrintable(gen.out + gen.err));
        QProcess terminals;
        // Sixty seconds keeps the run going well past the moment it is killed.
        terminals.start(QStringLiteral(VELMAR_BENCH),
                        {QStringLiteral("terminals"), QStringLiteral("--terminals"), QStringLiteral("2"),
                         QStringLiteral("--seconds"), QStringLiteral("60"), QStringLiteral("--program"), program,
                         target});
        QVERIFY(terminals.waitForStarted());
        QList<qint64> workers;
        // Waits up to 100 × 100 ms, ten seconds, for both workers to appear as children.
        for (int i = 0; i < 100 && workers.size() < 2; ++i) {
            QThread::msleep(100);
            workers = children(terminals.processId());
        }
        QCOMPARE(workers.size(), 2);
        QThread::msleep(1500);
        // SIGKILL gives the parent no chance to run any code, so the workers have to end on their
        // own.
        QVERIFY(::kill(pid_t(terminals.processId()), SIGKILL) == 0);
        QVERIFY(terminals.waitForFinished(10000));
        // A process is gone once /proc has no living entry for it.
        const auto alive = [](qint64 pid) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                return false;
            const QByteArray line = stat.readAll();
            return line.mid(line.lastIndexOf(')') + 2, 1) != "Z";
        };
        // Gives the workers up to five seconds to end.
        for (int i = 0; i < 50 && (alive(workers.at(0)) || alive(workers.at(1))); ++i)
            QThread::msleep(100);
        QVERIFY2(!alive(workers.at(0)) && !alive(workers.at(1)), "a terminal outlived its run");
        Connection c = env.open(target);
        // Charges are counted twice, one second apart; an equal count means nothing is still
        // writing.
        const qint64 charges = c.scalar(QStringLiteral("select count(*) from trans")).toLongLong();
        QThread::msleep(1000);
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from trans")).toLongLong(), charges);
    }

    // bill and print-bill: a mode, a date and time, a stay key and a PDF.
    void billBadArguments()
    {
        // Each call lacks or breaks one rule: no mode, a date without a time, a stay that is not a
        // number, both modes at once, and print-bill without --pdf. Each must exit 2.
        QCOMPARE(bench({"bill", "--stay", "1", "--out", "12/03/2026 11:00", "x.mdb"}).exitCode, 2);  // no mode
        QCOMPARE(bench({"bill", "--stay", "1", "--out", "12/03/2026", "--preview", "x.mdb"}).exitCode, 2);
        QCOMPARE(bench({"bill", "--stay", "x", "--out", "12/03/2026 11:00", "--post", "x.mdb"}).exitCode, 2);
        QCOMPARE(bench({"bill", "--stay", "1", "--out", "12/03/2026 11:00", "--preview", "--post", "x.mdb"}).exitCode,
                 2);
        QCOMPARE(bench({"print-bill", "--stay", "1", "x.mdb"}).exitCode, 2);  // no --pdf
        const Run help = bench({"--help"});
        QVERIFY(help.out.contains("bill --stay KEY") && help.out.contains("print-bill --stay KEY"));
    }

    // bill and print-bill on a company made empty and filled by hand, every
    // amount worked out beside it: the Preview's lines are the lines posted,
    // the printed bill shows their total and the net, refusals exit 1.
    void billOnAHandFilledCompany()
    {
        TestEnv env;
        const QString target = newTarget(env, QStringLiteral("hotel"));
        QVERIFY(!target.isEmpty());
        const QString program = env.path(QStringLiteral("prog"));
        QString error;
        // Creates the empty company on the new target: a server database on PostgreSQL, a file
        // otherwise.
        QVERIFY2(env.onPostgres() ? createCompanyServerDatabase(target, &error)
                                  : createCompanyDatabaseFile(target, &error),
                 qPrintable(error));
        {
            Connection c = env.open(target);
            // Any failed statement fails the test with the database's description.
            const auto exec = [&](const QString &sql, const QVariantList &params = {}) {
                DbError e;
                QVERIFY2(c.exec(sql, params, &e) >= 0, qPrintable(e.description));
            };
            // Tax from a day of 1000: 10 % of the whole amount, cesses 2 %
            // and 1 % of it. Stay 1 since 10/03 14:00: 1000 a day, luxury
            // tax 106.875, extra bed 300; a charge of 50 on account 42
            // (no head) on the 10th, a call of 120 on the 11th; receipt 500.
            exec("update achead set minamt = 1000, rebper = 100, taxper = 10 where Accode = -1");
            exec("update achead set taxper = 2 where Accode = -2");
            exec("update achead set taxper = 1 where Accode = -3");
            exec("insert into rgroup (Rgcode, Rgname) values (1, 'DELUXE')");
            exec("insert into roommast (Rocode, Roname, Rgroup, flag) values (1, '101', 1, 'O')");
            // Stay 1 has register number 1 and uses room 1 of group DELUXE from 10/03 at 14:00. It
            // has one person, rate 1000, luxury tax 106.875, extra bed 300 and no discount.
            exec("insert into checkin (CInCode, RegNo, Cdate, CTime, roomno, customer, cname, persons, rate, lt, eb, "
                 "disc) values (1, '1', ?, ?, 1, 0, 'Asha', 1, 1000, 106.875, 300, 0)",
                 {c.bindDate(QDate(2026, 3, 10)), c.bindTime(QTime(14, 0))});
            // Both charges belong to register number 1: voucher N1 on account 42 on the 10th, and
            // T1 on account 1, which the bill names TELEPHONE, on the 11th.
            exec("insert into trans (Tcode, VouchNo, Tdate, RegNo, roomno, account, Amount) values "
                 "(1, 'N1', ?, 1, 1, 42, 50), (2, 'T1', ?, 1, 1, 1, 120)",
                 {c.bindDate(QDate(2026, 3, 10)), c.bindDate(QDate(2026, 3, 11))});
            exec("insert into rcpt (Rcode, RcptNo, RcptDt, RegNo, Amount) values (1, '1', ?, 1, 500)",
                 {c.bindDate(QDate(2026, 3, 10))});
        }
        // Leaving the 12th at 11:00, before the hour 12:00: days 2.
        const QStringList common = {"--stay", "1", "--out", "12/03/2026 11:00", "--option", "CheckOutTime=12:00",
                                    "--program", program};
        const QString previewCsv = env.path(QStringLiteral("preview.csv"));
        const Run preview = bench(QStringList{"bill"} + common + QStringList{"--preview", "--csv", previewCsv, target});
        QVERIFY2(preview.exitCode == 0, qPrintable(preview.err));
        // After the preview, the settings file in the program folder holds the check-out hour
        // given with --option.
        QVERIFY(readFile(program + QStringLiteral("/Velmar.ini")).contains("CheckOutTime=12:00"));
        // Each day: room 1000 + 106.88, extra bed 300, tax 100, 2, 1. Grand
        // total 2 × 1406.88 + 50 + 120 = 2983.76, less 500: 2483.76; tax
        // 206; with it 2689.76.
        const QString day10 = "room,0,Tariff,10/03/2026,0,Tariff,1000.00,106.88,0.00,1106.88\n"
                              "extrabed,0,Extra Bed,10/03/2026,5,EXTRA BED,300.00,0.00,300.00,300.00\n"
                              "tax,-1,0,10/03/2026,-1,SERVICE TAX,100.00,0.00,0.00,100.00\n"
                              "tax,-2,0,10/03/2026,-2,EDUCATION CESS,2.00,0.00,0.00,2.00\n"
                              "tax,-3,0,10/03/2026,-3,HIGHER EDUCATION CESS,1.00,0.00,0.00,1.00\n"
                              "charge,1,N1,10/03/2026,42,,50.00,0.00,0.00,50.00\n";
        // The date is replaced first, so the charge line is then looked up under 11/03 and swapped
        // for the telephone call.
        QString day11 = day10;
        day11.replace("10/03/2026", "11/03/2026").replace("charge,1,N1,11/03/2026,42,,50.00,0.00,0.00,50.00",
                                                          "charge,2,T1,11/03/2026,1,TELEPHONE,120.00,0.00,0.00,120.00");
        // The totals follow the lines: 2 × (1106.88 + 300) = 2813.76, plus 170 in charges =
        // 2983.76, less the 500 receipt = 2483.76. The tax lines are not in that sum; they make
        // stax, 2 × 103 = 206.
        const QString expected = "kind,tcode,vouchno,cdate,account,acname,amount,lt,eb,total\n" + day10 + day11
                                 + "total,stax,,,,,206.00,,,\n"
                                   "total,totamt,,,,,2483.76,,,\n"
                                   "total,ntot,,,,,2689.76,,,\n"
                                   "total,restamt,,,,,0.00,,,\n";
        QCOMPARE(readFile(previewCsv), expected);
        {
            Connection c = env.open(target);
            // The preview writes nothing to checkout.
            QCOMPARE(c.scalar("select count(*) from checkout").toInt(), 0);
        }

        // Posted: the same lines, written.
        const Run post = bench(QStringList{"bill"} + common + QStringList{"--post", target});
        QVERIFY2(post.exitCode == 0, qPrintable(post.err));
        // Posting prints on stdout exactly the CSV that the preview wrote to its file.
        QCOMPARE(post.out, expected);
        {
            Connection c = env.open(target);
            // Twelve rows, six lines on each of the two days: room, extra bed, three taxes and one
            // charge. The stay's status becomes "1".
            QCOMPARE(c.scalar("select count(*) from checkout where regno = 1").toInt(), 12);
            QCOMPARE(c.scalar("select status from checkin where CInCode = 1").toString(), QString("1"));
        }
        // Posting again is refused as the window refuses it.
        const Run again = bench(QStringList{"bill"} + common + QStringList{"--post", target});
        // The second post fails with exit 1 and the same message the window gives.
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.contains("Guest already Checked-Out.."), qPrintable(again.err));

        // Printed: amounts 2 × (1000 + 300 + 103) + 50 + 120 = 2976, luxury
        // tax 213.76, total 3189.76; net of the advance 2689.76.
        const QString pdf = env.path(QStringLiteral("bill.pdf"));
        const Run print = bench({"print-bill", "--stay", "1", "--program", program, "--pdf", pdf, target});
        QVERIFY2(print.exitCode == 0, qPrintable(print.err));
        const QString text = pdfText(pdf);
        // 2 × (1000 + 300 + 103) + 170 = 2976.00, the luxury tax is 2 × 106.88 = 213.76, and
        // together they make 3189.76. Less the 500 advance, 2689.76 is payable.
        QCOMPARE(simplifiedLine(text, "Total"), QString("Total 2976.00 213.76 3189.76"));
        QCOMPARE(simplifiedLine(text, "Net Payable"), QString("Net Payable 2689.76"));
        // There is no stay 2, so printing it fails with exit 1.
        QCOMPARE(bench({"print-bill", "--stay", "2", "--program", program, "--pdf", pdf, target}).exitCode, 1);
    }

    // bill and print-bill on a generated company.
    void billOnAGeneratedCompany()
    {
        TestEnv env;
        const QString target = newTarget(env, QStringLiteral("year"));
        const QString program = env.path(QStringLiteral("prog"));
        const Run gen = bench({"generate", "--rooms", "5", "--days", "8", "--seed", "2", "--start", "2026-02-20",
                               "--program", program, target});
        QVERIFY2(gen.exitCode == 0, qPrintable(gen.err));
        qint64 stay = 0;
        QDate leaving;
        {
            Connection c = env.open(target);
            // Takes the lowest-keyed stay that is still open, that is, with no status.
            auto rs = c.query("select CInCode, Cdate from checkin where status is null or status = '' "
                              "order by CInCode");
            QVERIFY(rs && rs->recordCount() > 0);
            stay = rs->rows().first().at(0).toLongLong();
            // Leaving on the day of its last charge (none may fall outside
            // the stay), at least a day after the arrival.
            const QDate in = Connection::toDate(rs->rows().first().at(1));
            const QDate last = Connection::toDate(c.scalar("select max(Tdate) from trans where RegNo = ?", {stay}));
            // For example: arrival 21/02 and last charge 24/02 give 24/02; no charge at all, an
            // invalid date, gives 22/02.
            leaving = last.isValid() && last > in ? last : in.addDays(1);
        }
        const QString out = FormatDate(leaving) + " 14:30";
        const QString csv = env.path(QStringLiteral("preview.csv"));
        const QStringList common = {"--stay", QString::number(stay), "--out", out, "--lastday", "75",
                                    "--program", program};
        const Run preview = bench(QStringList{"bill"} + common + QStringList{"--preview", "--csv", csv, target});
        QVERIFY2(preview.exitCode == 0, qPrintable(preview.err));
        const Run post = bench(QStringList{"bill"} + common + QStringList{"--post", target});
        QVERIFY2(post.exitCode == 0, qPrintable(post.err));
        // The posted lines match the preview byte for byte.
        QCOMPARE(post.out, readFile(csv));

        // The lines written are the lines shown; the print's total is their sum.
        double sum = 0;
        int lines = 0;
        // Sums the last column, the line total, over the bill lines, skipping the header and the
        // total rows.
        for (const QString &l : post.out.split('\n'))
            if (!l.isEmpty() && !l.startsWith("kind,") && !l.startsWith("total,")) {
                sum += l.section(',', 9, 9).toDouble();
                ++lines;
            }
        {
            Connection c = env.open(target);
            // Both sides are formatted to two decimals, so float noise in the database's sum
            // cannot fail the comparison.
            QCOMPARE(c.scalar("select count(*) from checkout where regno = ?", {stay}).toInt(), lines);
            QCOMPARE(FormatNumber(c.scalar("select sum(amount + lt) from checkout where regno = ?", {stay}).toDouble(),
                                  "0.00"),
                     FormatNumber(sum, "0.00"));
        }
        const QString pdf = env.path(QStringLiteral("bill.pdf"));
        const Run print = bench({"print-bill", "--stay", QString::number(stay), "--program", program, "--pdf", pdf,
                                 target});
        QVERIFY2(print.exitCode == 0, qPrintable(print.err));
        // The print's Total row must end with that same sum.
        QVERIFY2(simplifiedLine(pdfText(pdf), "Total").endsWith(FormatNumber(sum, "0.00")),
                 qPrintable(pdfText(pdf)));
    }

    // Without --program every command on one database reads the options
    // generate wrote: beside a SQLite file, or for a PostgreSQL database in
    // the folder named after it. A check-out then frees its room
    // ("RoomStatusAv" 1, a default of generate) instead of marking it 'N'.
    void optionsFoundWithoutProgram()
    {
        TestEnv env;
        const QString target = newTarget(env, QStringLiteral("hotel"));
        QVERIFY(!target.isEmpty());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString data = env.path(QStringLiteral("data"));
        // The per-database settings folder is looked up under XDG_DATA_HOME; pointing that at the
        // test folder keeps it out of the user's own data.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
        const Run gen = bench({"generate", "--rooms", "5", "--days", "8", "--seed", "2", "--start", "2026-02-20",
                               "--option", "LastDayHours=5", target},
                              240000, environment);
        QVERIFY2(gen.exitCode == 0, qPrintable(gen.err));
        // For a SQLite company the settings file sits beside the database file.
        QString ini = QFileInfo(target).absolutePath() + QStringLiteral("/Velmar.ini");
        if (env.onPostgres()) {
            const QStringList folders = QDir(data + QStringLiteral("/velmar-bench")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            QCOMPARE(folders.size(), 1);
            QVERIFY2(folders.first().startsWith(target.section('/', 3).section('?', 0, 0) + '@'),
                     qPrintable(folders.first()));
            ini = data + QStringLiteral("/velmar-bench/") + folders.first() + QStringLiteral("/Velmar.ini");
        }
        const QString options = readFile(ini);
        QVERIFY2(options.contains("RoomStatusAv=1") && options.contains("LastDayHours=5"), qPrintable(ini));

        qint64 stay = 0, room = 0;
        QDate leaving;
        {
            Connection c = env.open(target);
            // Takes the lowest-keyed open stay, as billOnAGeneratedCompany does, plus its room to
            // check afterwards.
            auto rs = c.query("select CInCode, Cdate, roomno from checkin where status is null or status = '' "
                              "order by CInCode");
            QVERIFY(rs && rs->recordCount() > 0);
            stay = rs->rows().first().at(0).toLongLong();
            room = rs->rows().first().at(2).toLongLong();
            const QDate in = Connection::toDate(rs->rows().first().at(1));
            const QDate last = Connection::toDate(c.scalar("select max(Tdate) from trans where RegNo = ?", {stay}));
            leaving = last.isValid() && last > in ? last : in.addDays(1);
        }
        // Posted without --program and with the same environment, so the bill reads the options
        // that generate wrote.
        const Run post = bench({"bill", "--stay", QString::number(stay), "--out", FormatDate(leaving) + " 10:00",
                                "--post", target},
                               240000, environment);
        QVERIFY2(post.exitCode == 0, qPrintable(post.err));
        Connection c = env.open(target);
        // Exactly one bill for the stay, and the room's flag is left empty, not 'N', because
        // RoomStatusAv is 1.
        QCOMPARE(c.scalar("select count(distinct billno) from checkout where regno = ?", {stay}).toInt(), 1);
        QCOMPARE(c.scalar("select coalesce(flag, '') from roommast where Rocode = ?", {room}).toString().trimmed(),
                 QString());
    }
};

// Creates the application object and runs each private slot of TestBench in declaration order.
QTEST_MAIN(TestBench)
#include "tst_bench.moc"
