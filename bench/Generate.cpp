/*
 * Runs the generate command. It parses the arguments, prepares a target company, fills it with
 * simulated front-desk activity and prints what was written. parseBenchArgs splits the arguments
 * into options, flags and one TARGET. benchOptions turns repeated --option Key=Value into a map.
 * benchGenerate validates the numbers and the start date, then creates the company, writes the
 * options, opens a connection, relaxes disk syncing and runs Generator. It exits with 2 on a usage
 * error, 1 when the target or the generation fails, and 0 on success.
 */
#include "bench/BenchCommands.h"
#include "bench/BenchTarget.h"
#include "bench/Generator.h"

#include <cstdio>

// Each "--name" is either a flag, recorded as "1", or a known option that takes the next argument;
// values are appended, so an option may repeat. The first error returns at once with whatever was
// parsed so far.
BenchArgs parseBenchArgs(const QStringList &args, const QStringList &known, const QStringList &flags)
{
    BenchArgs parsed;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a.startsWith(QLatin1String("--"))) {
            const QString name = a.mid(2);
            if (flags.contains(name)) {
                parsed.values[name] << QStringLiteral("1");
                continue;
            }
            // Example: "--rooms" as the last argument gives "--rooms needs a value", while an
            // unlisted "--foo" gives "unknown option --foo".
            if (!known.contains(name) || i + 1 >= args.size()) {
                parsed.error = known.contains(name) ? QStringLiteral("%1 needs a value").arg(a)
                                                    : QStringLiteral("unknown option %1").arg(a);
                return parsed;
            }
            // The next argument is taken even if it begins with "--", so "--log --seed" makes
            // "--seed" the log's name.
            parsed.values[name] << args.at(++i);
        } else if (parsed.target.isEmpty()) {
            parsed.target = a;
        } else {
            parsed.error = QStringLiteral("more than one TARGET: %1").arg(a);
            return parsed;
        }
    }
    // Without one on the command line, the target comes from the
    // environment, so that a password need not be typed where every user
    // sees it (ps).
    if (parsed.target.isEmpty())
        parsed.target = qEnvironmentVariable(TargetVariable);
    if (parsed.target.isEmpty() && parsed.error.isEmpty())
        parsed.error = QStringLiteral("TARGET missing (give it, or set %1)").arg(QLatin1String(TargetVariable));
    return parsed;
}

// Each --option value is split at its first '=', so "A=b=c" gives key A with value "b=c". A value
// without '=', or one starting with it such as "=x", stops with a problem. A later pair with the
// same key replaces the earlier one in the map.
bool benchOptions(const BenchArgs &args, QMap<QString, QString> *options, QString *problem)
{
    for (const QString &kv : args.values.value(QStringLiteral("option"))) {
        const qsizetype eq = kv.indexOf(QLatin1Char('='));
        if (eq <= 0) {
            *problem = QStringLiteral("--option needs Key=Value: %1").arg(kv);
            return false;
        }
        options->insert(kv.left(eq), kv.mid(eq + 1));
    }
    return true;
}

int benchGenerate(const QStringList &args)
{
    const BenchArgs a = parseBenchArgs(args, {QStringLiteral("rooms"), QStringLiteral("days"), QStringLiteral("seed"),
                                              QStringLiteral("start"), QStringLiteral("option"),
                                              QStringLiteral("program"), QStringLiteral("log")});
    GenerateOptions opt;
    // ok starts false when parsing failed. Every later check is skipped once ok is false, so
    // problem keeps the first error found.
    bool ok = a.error.isEmpty();
    QString problem = a.error;
    // An absent option keeps the GenerateOptions default. Otherwise the text must be a whole
    // number of at least least, e.g. "--rooms 0" fails with "at least 1". It is then cast to the
    // field's own type: decltype(+*out) drops the reference.
    auto number = [&](const char *name, auto *out, qint64 least) {
        const QString text = a.value(QString::fromLatin1(name));
        if (text.isEmpty() || !ok)
            return;
        bool good = false;
        const qint64 v = text.toLongLong(&good);
        if (!good || v < least) {
            ok = false;
            problem = QStringLiteral("--%1 must be a whole number of at least %2").arg(QLatin1String(name)).arg(least);
            return;
        }
        *out = decltype(+*out)(v);
    };
    number("rooms", &opt.rooms, 1);
    number("days", &opt.days, 1);
    number("seed", &opt.seed, 0);
    // Only an ISO date is accepted; any other text leaves opt.start invalid and stops here.
    if (ok && !a.value(QStringLiteral("start")).isEmpty()) {
        opt.start = QDate::fromString(a.value(QStringLiteral("start")), Qt::ISODate);
        if (!opt.start.isValid()) {
            ok = false;
            problem = QStringLiteral("--start must be a date yyyy-mm-dd");
        }
    }
    QMap<QString, QString> options;
    if (ok && !benchOptions(a, &options, &problem))
        ok = false;
    // Every usage problem exits with 2, before anything touches the target.
    if (!ok) {
        std::fprintf(stderr, "velmar-bench generate: %s (see --help)\n", qPrintable(problem));
        return 2;
    }
    // An empty --log means Generator writes no check-out log.
    opt.logFile = a.value(QStringLiteral("log"));

    BenchTarget target(a.target, a.value(QStringLiteral("program")));
    QString error;
    Connection conn;
    // The company is created, then the options are written, then the connection is opened. The
    // first failure stops the chain and its message is printed.
    if (!target.createCompany(&error) || !target.writeOptions(options, &error) || !target.open(&conn, &error)) {
        std::fprintf(stderr, "velmar-bench generate: %s\n", qPrintable(error));
        return 1;
    }
    // A bulk load need not wait for the disk at every commit: on SQLite the
    // generator's own connection syncs at checkpoints only (WAL keeps the
    // file consistent), on PostgreSQL it does not wait for each commit's
    // flush. Terminals and the application keep full syncs.
    conn.exec(target.isPostgres() ? QStringLiteral("SET synchronous_commit = off")
                                  : QStringLiteral("PRAGMA synchronous = NORMAL"));
    // The timing covers only the generator's run, not the setup of the target.
    const double start = nowMs();
    Generator generator(conn, opt);
    if (!generator.run(&error)) {
        std::fprintf(stderr, "velmar-bench generate: %s\n", qPrintable(error));
        return 1;
    }
    const double seconds = (nowMs() - start) / 1000.0;
    const GenerateCounts &c = generator.counts();
    std::printf("Generated %d rooms x %d days from %s (seed %llu) in %.1f s\n", opt.rooms, opt.days,
                qPrintable(opt.start.toString(Qt::ISODate)), static_cast<unsigned long long>(opt.seed), seconds);
    std::printf("  stays %lld (from bookings %lld), charges %lld (item-wise slips %lld), tariff changes %lld, "
                "bills %lld (undone and made again %lld), refused %lld\n",
                c.stays, c.bookings, c.charges, c.itemSlips, c.tariffChanges, c.bills, c.redone, c.refused);
    if (c.refused > 0)
        std::printf("  last refusal: %s\n", qPrintable(c.lastRefusal));
    std::printf("  settings: %s\n", qPrintable(target.context().iniPath()));
    // The receipt total is the sum of the three kinds, and allocations counts the bill lines
    // spread over the debtor receipts.
    std::printf("  receipts %lld: advance %lld, settlement %lld, debtor %lld over %lld bills\n",
                c.advances + c.settlements + c.debtorReceipts, c.advances, c.settlements, c.debtorReceipts,
                c.allocations);
    return 0;
}
