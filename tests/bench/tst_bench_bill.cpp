// velmar-bench bill and print-bill on the program's engine: on a company
// made empty and filled by hand (every amount worked out beside it) and on
// a generated one, the Preview's lines are the lines posted, the posted
// bill prints its total and net, and refusals exit 1.

#include "Connection.h"
#include "Convert.h"
#include "DatabaseFiles.h"
#include "PgServer.h"
#include "RecordSet.h"
#include "TestEnv.h"

#include <QFile>
#include <QProcess>
#include <QTest>

// Runs the bench executable as a child process for each check and reads back its exit code,
// standard output, CSV files and printed PDF; refusals are told apart from usage errors by exit
// code, 1 against 2.
class TestBenchBill : public QObject {
    Q_OBJECT

    struct Run {
        // Stays -1 on a timeout or a crash, so neither can pass for a success (0), a refusal (1)
        // or a usage error (2).
        int exitCode = -1;
        QString out, err;
    };

    static Run bench(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral(VELMAR_BENCH), args);
        Run r;
        // Waits up to 240 s. On a timeout the process is killed and reaped, and the run is
        // returned with exit code -1 and "timed out" as its error.
        if (!p.waitForFinished(240000)) {
            p.kill();
            p.waitForFinished();
            r.err = QStringLiteral("timed out");
            return r;
        }
        // A crash reports -1 rather than whatever exit code Qt holds for an abnormal exit.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    static QString newTarget(TestEnv &env, const QString &name)
    {
        // On SQLite the company is a new .mdb file in the test folder. On PostgreSQL it is a new
        // database on the test server, named by its URL.
        if (!env.onPostgres())
            return env.path(name + QStringLiteral(".mdb"));
        QString error;
        const QString url = PgServer::instance().createDatabase(&error);
        // An empty URL means the database could not be made; the caller's isEmpty check fails the
        // test, and the warning gives the reason.
        if (url.isEmpty())
            qWarning("%s", qPrintable(error));
        return url;
    }

    static QString pdfText(const QString &pdf)
    {
        QProcess p;
        // -layout keeps each printed row on one text line, and "-" sends the text to standard
        // output. A missing tool or an unreadable PDF yields empty text, so the line checks fail.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    static QString simplifiedLine(const QString &text, const QString &start)
    {
        // Returns the first line whose trimmed text starts with the prefix, with runs of spaces
        // collapsed to one. Column widths from -layout then do not matter, e.g. "Total
        // 2976.00" becomes "Total 2976.00". Returns empty when no line matches.
        for (const QString &l : text.split(QLatin1Char('\n')))
            if (l.trimmed().startsWith(start))
                return l.simplified();
        return QString();
    }

    static QString readFile(const QString &path)
    {
        QFile f(path);
        // Empty when the file is missing, so comparing a file that was never written fails instead
        // of crashing.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void badArguments()
    {
        // Each call here is a usage error the bench must reject with exit code 2. This one gives
        // neither --preview nor --post.
        QCOMPARE(bench({"bill", "--stay", "1", "--out", "12/03/2026 11:00", "x.mdb"}).exitCode, 2);  // no mode
        // --out has a date but no time.
        QCOMPARE(bench({"bill", "--stay", "1", "--out", "12/03/2026", "--preview", "x.mdb"}).exitCode, 2);
        // The stay key is not a number.
        QCOMPARE(bench({"bill", "--stay", "x", "--out", "12/03/2026 11:00", "--post", "x.mdb"}).exitCode, 2);
        // Asks for both modes at once.
        QCOMPARE(bench({"bill", "--stay", "1", "--out", "12/03/2026 11:00", "--preview", "--post", "x.mdb"}).exitCode,
                 2);
        QCOMPARE(bench({"print-bill", "--stay", "1", "x.mdb"}).exitCode, 2);  // no --pdf
        const Run help = bench({"--help"});
        QVERIFY(help.out.contains("bill --stay KEY") && help.out.contains("print-bill --stay KEY"));
    }

    void handFilledCompany()
    {
        TestEnv env;
        const QString target = newTarget(env, QStringLiteral("hotel"));
        QVERIFY(!target.isEmpty());
        const QString program = env.path(QStringLiteral("prog"));
        QString error;
        QVERIFY2(env.onPostgres() ? createCompanyServerDatabase(target, &error)
                                  : createCompanyDatabaseFile(target, &error),
                 qPrintable(error));
        {
            Connection c = env.open(target);
            const auto exec = [&](const QString &sql, const QVariantList &params = {}) {
                DbError e;
                QVERIFY2(c.exec(sql, params, &e) >= 0, qPrintable(e.description));
            };
            // Tax from a day of 1000: 10 % of the whole amount, cesses 2 %
            // and 1 % of it. Stay 1 since 10/03 14:00: 1000 a day, luxury
            // tax 106.875, extra bed 300; a charge of 50 on account 42
            // (no head) on the 10th, a call of 120 on the 11th; receipt 500.
            exec("update achead set minamt = 1000, rebper = 100, taxper = 10 where Accode = -1");
            // Accounts -2 and -3 are the two cesses the day's tax lines show as EDUCATION CESS and
            // HIGHER EDUCATION CESS.
            exec("update achead set taxper = 2 where Accode = -2");
            exec("update achead set taxper = 1 where Accode = -3");
            exec("insert into rgroup (Rgcode, Rgname) values (1, 'DELUXE')");
            exec("insert into roommast (Rocode, Roname, Rgroup, flag) values (1, '101', 1, 'O')");
            exec("insert into checkin (CInCode, RegNo, Cdate, CTime, roomno, customer, cname, persons, rate, lt, eb, "
                 "disc) values (1, '1', ?, ?, 1, 0, 'Asha', 1, 1000, 106.875, 300, 0)",
                 {c.bindDate(QDate(2026, 3, 10)), c.bindTime(QTime(14, 0))});
            // Account 42 has no head row, so its line has an empty acname. Account 1 prints as
            // TELEPHONE.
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
        // An --option passed to the bench is kept in Velmar.ini in the program folder, where later
        // runs given that folder read it.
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
        QString day11 = day10;
        // The dates are replaced first, so the second replace must look for the 10th's charge line
        // with the 11th's date. Swapped round, it would find nothing and the 11th would show the
        // 50 charge.
        day11.replace("10/03/2026", "11/03/2026").replace("charge,1,N1,11/03/2026,42,,50.00,0.00,0.00,50.00",
                                                          "charge,2,T1,11/03/2026,1,TELEPHONE,120.00,0.00,0.00,120.00");
        // The CSV is the header, every line of each day in date order, then four total rows.
        // restamt is 0.00 here.
        const QString expected = "kind,tcode,vouchno,cdate,account,acname,amount,lt,eb,total\n" + day10 + day11
                                 + "total,stax,,,,,206.00,,,\n"
                                   "total,totamt,,,,,2483.76,,,\n"
                                   "total,ntot,,,,,2689.76,,,\n"
                                   "total,restamt,,,,,0.00,,,\n";
        QCOMPARE(readFile(previewCsv), expected);
        {
            Connection c = env.open(target);
            // A preview only shows the bill; it writes no check-out rows.
            QCOMPARE(c.scalar("select count(*) from checkout").toInt(), 0);
        }

        // Posted: the same lines, written.
        const Run post = bench(QStringList{"bill"} + common + QStringList{"--post", target});
        QVERIFY2(post.exitCode == 0, qPrintable(post.err));
        QCOMPARE(post.out, expected);
        {
            Connection c = env.open(target);
            // Six lines a day for two days gives 12 rows, one for each line the preview showed.
            QCOMPARE(c.scalar("select count(*) from checkout where regno = 1").toInt(), 12);
            // Posting marks the check-in with status '1'. A stay whose status is '1' is no longer
            // an open stay.
            QCOMPARE(c.scalar("select status from checkin where CInCode = 1").toString(), QString("1"));
        }
        // Posting again is refused as the window refuses it.
        const Run again = bench(QStringList{"bill"} + common + QStringList{"--post", target});
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.contains("Guest already Checked-Out.."), qPrintable(again.err));

        // Printed: amounts 2 × (1000 + 300 + 103) + 50 + 120 = 2976, luxury
        // tax 213.76, total 3189.76; net of the advance 2689.76.
        const QString pdf = env.path(QStringLiteral("bill.pdf"));
        const Run print = bench({"print-bill", "--stay", "1", "--program", program, "--pdf", pdf, target});
        QVERIFY2(print.exitCode == 0, qPrintable(print.err));
        const QString text = pdfText(pdf);
        QCOMPARE(simplifiedLine(text, "Total"), QString("Total 2976.00 213.76 3189.76"));
        QCOMPARE(simplifiedLine(text, "Net Payable"), QString("Net Payable 2689.76"));
        // Stay 2 does not exist, so printing it is refused with exit code 1.
        QCOMPARE(bench({"print-bill", "--stay", "2", "--program", program, "--pdf", pdf, target}).exitCode, 1);
    }

    void generatedCompany()
    {
        TestEnv env;
        const QString target = newTarget(env, QStringLiteral("year"));
        const QString program = env.path(QStringLiteral("prog"));
        // A fixed seed makes the generated hotel the same on every run, so the chosen stay and its
        // charges repeat.
        const Run gen = bench({"generate", "--rooms", "5", "--days", "8", "--seed", "2", "--start", "2026-02-20",
                               "--program", program, target});
        QVERIFY2(gen.exitCode == 0, qPrintable(gen.err));
        qint64 stay = 0;
        QDate leaving;
        {
            Connection c = env.open(target);
            // Open stays are those with no status yet. The lowest key is billed.
            auto rs = c.query("select CInCode, Cdate from checkin where status is null or status = '' "
                              "order by CInCode");
            QVERIFY(rs && rs->recordCount() > 0);
            stay = rs->rows().first().at(0).toLongLong();
            // Leaving on the day of its last charge (none may fall outside
            // the stay), at least a day after the arrival.
            const QDate in = Connection::toDate(rs->rows().first().at(1));
            const QDate last = Connection::toDate(c.scalar("select max(Tdate) from trans where RegNo = ?", {stay}));
            // For example, an arrival on the 20th with its last charge on the 23rd leaves on the
            // 23rd. With no charges, or with the last one on the arrival day, it leaves on the
            // 21st.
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
        // The posted bill prints exactly the lines the preview wrote, byte for byte.
        QCOMPARE(post.out, readFile(csv));

        // The lines written are the lines shown; the print's total is their sum.
        double sum = 0;
        int lines = 0;
        for (const QString &l : post.out.split('\n'))
            if (!l.isEmpty() && !l.startsWith("kind,") && !l.startsWith("total,")) {
                // Field 9 is the total column, which is amount plus lt on each line (room 1000 +
                // 106.88 = 1106.88).
                sum += l.section(',', 9, 9).toDouble();
                ++lines;
            }
        {
            Connection c = env.open(target);
            QCOMPARE(c.scalar("select count(*) from checkout where regno = ?", {stay}).toInt(), lines);
            // Both sides are rounded to two decimals, so differences in a double's last bits
            // between the database sum and the CSV sum do not count.
            QCOMPARE(FormatNumber(c.scalar("select sum(amount + lt) from checkout where regno = ?", {stay}).toDouble(),
                                  "0.00"),
                     FormatNumber(sum, "0.00"));
        }
        const QString pdf = env.path(QStringLiteral("bill.pdf"));
        const Run print = bench({"print-bill", "--stay", QString::number(stay), "--program", program, "--pdf", pdf,
                                 target});
        QVERIFY2(print.exitCode == 0, qPrintable(print.err));
        // The print's Total line ends with the grand total, which must match the CSV lines' sum.
        QVERIFY2(simplifiedLine(pdfText(pdf), "Total").endsWith(FormatNumber(sum, "0.00")),
                 qPrintable(pdfText(pdf)));
    }
};

QTEST_MAIN(TestBenchBill)
#include "tst_bench_bill.moc"
