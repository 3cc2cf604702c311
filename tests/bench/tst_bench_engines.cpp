// One generated hotel on SQLite and on PostgreSQL: the same seed gives the
// same check-outs on both engines, and every report over it gives the same
// rows, in the same order, with the same values.

#include "fixtures/PgServer.h"
#include "fixtures/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <cmath>

// Generates the same hotel on a SQLite file and on a PostgreSQL database, dumps every report from
// each, and compares the two line by line.
class TestBenchEngines : public QObject {
    Q_OBJECT

    static bool bench(const QStringList &args, QString *output)
    {
        QProcess p;
        // Standard error is merged into the returned text, so a failure message shows the bench's
        // complaints too.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(VELMAR_BENCH), args);
        const bool finished = p.waitForFinished(280000);
        if (!finished)
            p.kill();
        // After a kill this wait lets the process be reaped before its output is read.
        p.waitForFinished();
        *output = QString::fromLocal8Bit(p.readAll());
        // True only when the bench finished inside 280 s and exited normally with code 0.
        return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    static QStringList lines(const QString &file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return {QStringLiteral("cannot read ") + file};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    }

    // A CSV line's fields (quoted fields may hold commas and doubled quotes).
    static QStringList fields(const QString &line)
    {
        // Begins with one empty field, so an empty line yields one empty field. Example:
        // a,"b,""c""" gives the fields a and b,"c.
        QStringList out{QString()};
        bool quoted = false;
        for (int i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            // Inside quotes, a doubled quote adds one quote character and skips the second.
            if (quoted && c == QLatin1Char('"') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                out.last() += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = !quoted;
            } else if (c == QLatin1Char(',') && !quoted) {
                out << QString();
            } else {
                out.last() += c;
            }
        }
        return out;
    }

    // Lines agree when every field does; sums of amounts may differ in the
    // last bits of a double between the engines (677.38 and
    // 677.3799999999999), which no report shows.
    static bool sameLine(const QString &a, const QString &b)
    {
        // Identical text needs no parsing.
        if (a == b)
            return true;
        const QStringList fa = fields(a), fb = fields(b);
        if (fa.size() != fb.size())
            return false;
        for (int i = 0; i < fa.size(); ++i) {
            if (fa[i] == fb[i])
                continue;
            bool okA = false, okB = false;
            const double x = fa[i].toDouble(&okA), y = fb[i].toDouble(&okB);
            // The tolerance is relative: 1e-9 times the larger magnitude, at least 1. For 677.38
            // it is about 6.8e-7, well above the 1e-13 gap. Fields that differ and are not both
            // numbers fail.
            if (!okA || !okB || std::abs(x - y) > 1e-9 * std::max({1.0, std::abs(x), std::abs(y)}))
                return false;
        }
        return true;
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_POSTGRES(); }

    void sameReportsOnBothEngines()
    {
        TestEnv env;
        QString error;
        const QString pg = PgServer::instance().createDatabase(&error);
        QVERIFY2(!pg.isEmpty(), qPrintable(error));
        const QStringList targets{env.path(QStringLiteral("hotel.mdb")), pg};
        const QStringList names{QStringLiteral("sqlite"), QStringLiteral("pg")};
        // Both engines get the same seed and options, each with its own program folder and
        // generate log.
        for (int i = 0; i < 2; ++i) {
            const QString program = env.path(names[i] + QStringLiteral("-prog"));
            QString out;
            // Five weeks over a month's end, so that month-to-date and
            // period reports see two months; check-outs after the hour.
            QVERIFY2(bench({QStringLiteral("generate"), QStringLiteral("--rooms"), QStringLiteral("8"),
                            QStringLiteral("--days"), QStringLiteral("35"), QStringLiteral("--seed"),
                            QStringLiteral("11"), QStringLiteral("--start"), QStringLiteral("2026-02-12"),
                            QStringLiteral("--option"), QStringLiteral("LastDayHours=5"), QStringLiteral("--program"),
                            program, QStringLiteral("--log"), env.path(names[i] + QStringLiteral(".csv")),
                            targets[i]},
                           &out),
                     qPrintable(out));
            QVERIFY2(bench({QStringLiteral("run"), QStringLiteral("--repeat"), QStringLiteral("1"),
                            QStringLiteral("--dump"), env.path(names[i] + QStringLiteral("-dump")),
                            QStringLiteral("--program"), program, targets[i]},
                           &out),
                     qPrintable(out));
        }
        // Identical generate logs mean the same check-outs were made on both engines.
        QCOMPARE(lines(env.path(QStringLiteral("pg.csv"))), lines(env.path(QStringLiteral("sqlite.csv"))));

        const QDir sqliteDump(env.path(QStringLiteral("sqlite-dump")));
        const QDir pgDump(env.path(QStringLiteral("pg-dump")));
        // Report files are sorted by name, so both folders must hold the same reports in the same
        // order.
        const QStringList reports = sqliteDump.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
        QCOMPARE(pgDump.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name), reports);
        QVERIFY(reports.size() > 20);
        int withRows = 0;
        for (const QString &report : reports) {
            const QStringList expected = lines(sqliteDump.filePath(report));
            const QStringList got = lines(pgDump.filePath(report));
            // A file ending in a newline splits into the header and one empty entry. More than two
            // entries then means at least one data row.
            if (expected.size() > 2)
                ++withRows;
            // A missing line shows as "(no line)", so files of different lengths fail at the first
            // line one of them lacks.
            for (int k = 0; k < std::max(expected.size(), got.size()); ++k) {
                const QString e = expected.value(k, QStringLiteral("(no line)"));
                const QString g = got.value(k, QStringLiteral("(no line)"));
                QVERIFY2(sameLine(e, g), qPrintable(QStringLiteral("%1 line %2:\n  SQLite:     %3\n  PostgreSQL: %4")
                                                .arg(report)
                                                .arg(k + 1)
                                                .arg(e, g)));
            }
        }
        // The generated weeks give most reports rows to compare.
        QVERIFY2(withRows > reports.size() * 2 / 3, qPrintable(QString::number(withRows)));
    }
};

QTEST_MAIN(TestBenchEngines)
#include "tst_bench_engines.moc"
