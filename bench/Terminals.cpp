// Several reception terminals on one database at once: each a process of
// its own with its own connection, checking guests in, posting charges and
// taking advances and settlements and checking them out; then the database
// is checked.

#include "bench/BenchCommands.h"
#include "bench/BenchTarget.h"
#include "bench/CheckInFlow.h"
#include "bench/CheckOutFlow.h"
#include "db/RecordSet.h"
#include "postings/ChargeStore.h"
#include "receipts/ReceiptStore.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

struct Tally {
    // lost: actions that failed because the server could not be reached (or
    // its connection was lost under them). One whose commit went unanswered
    // is counted here too, and also as written once the server says it was
    // saved.
    qint64 checkins = 0, charges = 0, checkouts = 0, receipts = 0, refused = 0, failed = 0, lost = 0;
};

// Names the run's process to its terminals, which end with it.
constexpr const char *ParentVariable = "VELMAR_BENCH_TERMINALS_RUN";

qint64 count(Connection &conn, const QString &sql, QString *error)
{
    DbError e;
    const QVariant v = conn.scalar(sql, {}, &e);
    if (e.isError() && error->isEmpty())
        *error = e.description;
    return v.toLongLong();
}

}  // namespace

int benchTerminalWorker(const QStringList &args)
{
    // A terminal ends with the run that started it, so that a run killed
    // never leaves terminals writing into the next one.
    const QByteArray parent = qgetenv(ParentVariable);
    if (!parent.isEmpty()) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The run may have ended before the line above.
        if (qint64(::getppid()) != parent.toLongLong())
            return 1;
    }
    const BenchArgs a = parseBenchArgs(args, {QStringLiteral("seconds"), QStringLiteral("index"), QStringLiteral("terminals"),
                                              QStringLiteral("day"), QStringLiteral("adopt-below"), QStringLiteral("program")});
    if (!a.error.isEmpty())
        return 2;
    const double seconds = a.value(QStringLiteral("seconds"), QStringLiteral("5")).toDouble();
    const int index = a.value(QStringLiteral("index"), QStringLiteral("0")).toInt();
    const int terminals = std::max(1, a.value(QStringLiteral("terminals"), QStringLiteral("1")).toInt());
    const double end = nowMs() + seconds * 1000.0;
    BenchTarget target(a.target, a.value(QStringLiteral("program")));
    Connection conn;
    QString error;
    // A terminal started while the server is away waits for it as a working
    // one does, with the same growing pause, until its time is up.
    qint64 lostAtOpen = 0;
    for (int pauseMs = 250;; pauseMs = std::min(2 * pauseMs, 2000)) {
        bool lost = false;
        if (target.open(&conn, &error, &lost))
            break;
        if (!lost || nowMs() >= end) {
            std::printf("failure: %s\n", qPrintable(error));
            std::printf("RESULT 0 0 0 0 0 1 %lld\n", lostAtOpen);
            return 1;
        }
        ++lostAtOpen;
        std::printf("lost: %s\n", qPrintable(QString(error).replace('\n', ' ')));
        QThread::msleep(ulong(std::clamp(end - nowMs(), 0.0, double(pauseMs))));
    }
    std::mt19937_64 rng(quint64(index) * 7919 + 17);
    auto uniform = [&rng](int lo, int hi) { return lo + int(rng() % quint64(hi - lo + 1)); };
    DbError e;
    // Every terminal works on the same day, after the generated period.
    const QDate day = QDate::fromString(a.value(QStringLiteral("day")), Qt::ISODate);
    const qint64 adoptBelow = a.value(QStringLiteral("adopt-below"), QStringLiteral("0")).toLongLong();
    struct Mine {
        qint64 key, room;
        QTime ctime;
    };
    std::vector<Mine> mine;
    // Bills this terminal made that the guest has not settled yet.
    struct Bill {
        qint64 billNo, key;
    };
    std::vector<Bill> unsettled;
    // The open stays of the hotel are shared out among the terminals, each
    // guest at one desk.
    {
        auto rs = conn.query(QStringLiteral("select CInCode, roomno, CTime from checkin where "
                                            "(status is null or status = '') and CInCode < ? order by CInCode"),
                             {adoptBelow}, &e);
        if (rs)
            for (const QVariantList &row : rs->rows())
                if (row.at(0).toLongLong() % terminals == index)
                    mine.push_back({row.at(0).toLongLong(), row.at(1).toLongLong(), Connection::toTime(row.at(2))});
    }
    Tally t;
    t.lost = lostAtOpen;
    // After a failure (the server away, a full disk) the terminal waits
    // before it tries again, longer each time up to 2 s, instead of failing
    // as fast as it can; a success ends the waiting.
    int pauseMs = 0;
    bool troubled = false;
    auto pause = [&pauseMs, &troubled, end](double until) {
        troubled = true;
        pauseMs = pauseMs == 0 ? 250 : std::min(2 * pauseMs, 2000);
        QThread::msleep(ulong(std::clamp(until - nowMs(), 0.0, double(pauseMs))));
    };
    // A write whose commit went unanswered while the server could not be
    // reached: settled before the next action; `saved` counts it when the
    // server says it was saved.
    struct Unanswered {
        DbError error;
        std::function<void()> saved;
    };
    std::optional<Unanswered> unanswered;
    // A store's own error tells a lost connection too: its transaction has
    // ended (and the connection may be back) by the time it answers.
    auto note = [&](const QString &message, bool failure, std::function<void()> ifSaved = {},
                    const DbError &error = DbError()) {
        const DbError last = error.connectionLost() ? error : conn.lastError();
        if (last.connectionLost()) {
            ++t.lost;
            if (last.commitUncertain() && ifSaved)
                unanswered = Unanswered{last, std::move(ifSaved)};
            std::printf("lost: %s\n", qPrintable(QString(message).replace('\n', ' ')));
            pause(end);
            return;
        }
        (failure ? t.failed : t.refused) += 1;
        std::printf("%s: %s\n", failure ? "failure" : "refused", qPrintable(QString(message).replace('\n', ' ')));
        if (failure)
            pause(end);
    };
    // Whether the unanswered write is settled; asks the server once.
    auto settleUnanswered = [&]() {
        if (!unanswered)
            return true;
        DbError e;
        switch (conn.commitFate(unanswered->error, &e)) {
        case Connection::CommitFate::Saved:
            unanswered->saved();
            break;
        case Connection::CommitFate::NotSaved:
            break;
        case Connection::CommitFate::Unknown:
            std::printf("lost: %s\n", qPrintable(e.description.replace('\n', ' ')));
            return false;
        }
        unanswered.reset();
        return true;
    };
    int minute = 8 * 60;
    while (nowMs() < end) {
        if (!troubled)
            pauseMs = 0;
        troubled = false;
        if (!settleUnanswered()) {
            pause(end);
            continue;
        }
        const QTime now(std::min(minute / 60, 23), minute % 60);
        minute = std::min(minute + 1, 23 * 60);
        const int action = mine.empty() ? 0 : mine.size() < 3 ? uniform(0, 1) * 9 : uniform(0, 10);
        if (action <= 1) {
            // A free room, picked as the clerk does from the rooms shown free.
            auto rs = conn.query(QStringLiteral("select Rocode, Roname, Rgroup from roommast where flag = '' or flag is null "
                                                "order by Rocode"),
                                 {}, &e);
            if (!rs) {
                note(e.description, true);
                continue;
            }
            const QList<QVariantList> rooms = rs->rows();
            if (rooms.isEmpty()) {
                if (!mine.empty())
                    continue;
                note(QStringLiteral("no free room"), false);
                QThread::msleep(50);
                continue;
            }
            const QVariantList &room = rooms.at(uniform(0, int(rooms.size()) - 1));
            CheckInRequest r;
            r.rocode = room.at(0).toLongLong();
            r.roomName = room.at(1).toString();
            r.roomGroup = room.at(2).toLongLong();
            r.day = day;
            r.time = now;
            r.plannedOut = day.addDays(1);
            r.persons = uniform(1, 2);
            r.customer = 0;
            r.cname = QStringLiteral("TERMINAL %1 GUEST").arg(index + 1);
            const CheckInOutcome in = CheckInAsWindow(conn, r);
            if (in.kind == CheckInOutcome::Saved) {
                ++t.checkins;
                mine.push_back({in.key, r.rocode, now});
            } else {
                note(in.message, in.kind == CheckInOutcome::Failed, [&t] { ++t.checkins; }, in.error);
            }
        } else if (action <= 7) {
            const Mine &s = mine[size_t(uniform(0, int(mine.size()) - 1))];
            ChargeStore::Charge c;
            c.vouchNo = QStringLiteral("T%1").arg(index + 1);
            c.date = day;
            c.time = now;
            c.stay = s.key;
            c.room = s.room;
            c.account = uniform(1, 4);
            c.amount = double(uniform(1, 100) * 10);
            const ChargeStore::Result saved = ChargeStore(conn, day).add(c);
            if (!saved.saved()) {
                note(saved.message, saved.outcome == ChargeStore::Outcome::Failed, [&t] { ++t.charges; }, saved.error);
                continue;
            }
            ++t.charges;
        } else if (action == 8) {
            // A guest's advance, or the settlement of a bill made here.
            ReceiptStore store(conn);
            ReceiptStore::Receipt r;
            r.date = day;
            r.time = now;
            r.customer = qint64(0);
            r.debtor = qint64(0);
            r.cash = true;
            size_t settle = unsettled.size();
            if (!unsettled.empty() && uniform(0, 1) == 0) {
                settle = size_t(uniform(0, int(unsettled.size()) - 1));
                double due = 0;
                if (!store.billDue(unsettled[settle].billNo, unsettled[settle].key, &due, &e)) {
                    note(e.description, true);
                    continue;
                }
                r.stay = unsettled[settle].key;
                r.amount = due;
                r.remark = QStringLiteral("SETTLEMENT");
            } else {
                r.stay = mine[size_t(uniform(0, int(mine.size()) - 1))].key;
                r.amount = double(uniform(1, 20) * 100);
                r.remark = QStringLiteral("ADVANCE");
            }
            const ReceiptStore::Result saved = store.add(r);
            if (saved.saved()) {
                ++t.receipts;
                if (settle < unsettled.size())
                    unsettled.erase(unsettled.begin() + long(settle));
            } else {
                const qint64 settledBill = settle < unsettled.size() ? unsettled[settle].billNo : 0;
                note(saved.message, saved.outcome == ReceiptStore::Outcome::Failed, [&t, &unsettled, settledBill] {
                    ++t.receipts;
                    std::erase_if(unsettled, [settledBill](const Bill &b) { return b.billNo == settledBill; });
                }, saved.error);
            }
        } else {
            const size_t pick = size_t(uniform(0, int(mine.size()) - 1));
            const Mine s = mine[pick];
            // The window's lookup fills the check-in date and the party from the stay.
            auto rs = conn.query(QStringLiteral("select Cdate, customer from checkin where CInCode = ?"), {s.key}, &e);
            if (!rs || rs->recordCount() == 0) {
                note(rs ? QStringLiteral("stay %1 not found").arg(s.key) : e.description, true);
                continue;
            }
            rs->moveFirst();
            const QDate cdate = Connection::toDate(rs->value(QStringLiteral("Cdate")));
            const QVariant party = rs->value(QStringLiteral("customer"));
            const CheckOutOutcome out =
                CheckOutAsWindow(conn, {s.key, cdate, s.ctime, party.isNull() ? std::optional<qint64>() : party.toLongLong()},
                                 day, std::max(now, s.ctime).addSecs(60), {});
            if (out.kind == CheckOutOutcome::Posted) {
                ++t.checkouts;
                mine.erase(mine.begin() + long(pick));
                unsettled.push_back({out.billNo, s.key});
            } else {
                note(out.message, out.kind == CheckOutOutcome::Failed, [&t, &mine, &unsettled, s, billNo = out.billNo] {
                    ++t.checkouts;
                    std::erase_if(mine, [&s](const Mine &m) { return m.key == s.key; });
                    unsettled.push_back({billNo, s.key});
                });
            }
        }
    }
    // A write left unanswered at the end is settled before the terminal
    // reports, the server given a minute to come back.
    const double settleEnd = nowMs() + 60000.0;
    while (!settleUnanswered()) {
        if (nowMs() >= settleEnd) {
            ++t.failed;
            std::printf("failure: whether the last write was saved could not be told: %s\n",
                        qPrintable(QString(conn.lastError().description).replace('\n', ' ')));
            break;
        }
        pause(settleEnd);
    }
    std::printf("RESULT %lld %lld %lld %lld %lld %lld %lld\n", t.checkins, t.charges, t.checkouts, t.receipts,
                t.refused, t.failed, t.lost);
    return 0;
}

int benchTerminals(const QStringList &args, const QString &program)
{
    const BenchArgs a =
        parseBenchArgs(args, {QStringLiteral("terminals"), QStringLiteral("seconds"), QStringLiteral("program")});
    bool okT = false, okS = false;
    const int terminals = a.value(QStringLiteral("terminals"), QStringLiteral("8")).toInt(&okT);
    const double seconds = a.value(QStringLiteral("seconds"), QStringLiteral("60")).toDouble(&okS);
    if (!a.error.isEmpty() || !okT || !okS || terminals < 1 || seconds <= 0) {
        std::fprintf(stderr, "velmar-bench terminals: %s (see --help)\n",
                     qPrintable(a.error.isEmpty() ? QStringLiteral("--terminals and --seconds must be above 0") : a.error));
        return 2;
    }
    BenchTarget target(a.target, a.value(QStringLiteral("program")));
    Connection conn;
    QString error;
    if (!target.open(&conn, &error)) {
        std::fprintf(stderr, "velmar-bench terminals: %s\n", qPrintable(error));
        return 1;
    }
    const qint64 staysBefore = count(conn, QStringLiteral("select count(*) from checkin"), &error);
    const qint64 chargesBefore = count(conn, QStringLiteral("select count(*) from trans"), &error);
    const qint64 billsBefore = count(conn, QStringLiteral("select count(distinct billno) from checkout"), &error);
    const qint64 receiptsBefore = count(conn, QStringLiteral("select count(*) from rcpt"), &error);

    // The day the terminals work on (after every stay so far) and the stays
    // they share out (those open now; each terminal then keeps its own).
    DbError e;
    const QVariant last = conn.scalar(QStringLiteral("select max(Cdate) from checkin"), {}, &e);
    const QDate day = (last.isNull() ? QDate(2026, 1, 1) : Connection::toDate(last)).addDays(1);
    const qint64 adoptBelow = conn.scalar(QStringLiteral("select coalesce(max(CInCode), 0) + 1 from checkin"), {}, &e)
                                  .toLongLong();
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < terminals; ++i) {
        auto p = std::make_unique<QProcess>();
        QStringList workerArgs = {QString::fromLatin1(TerminalWorkerCommand), QStringLiteral("--seconds"),
                                  QString::number(seconds), QStringLiteral("--index"), QString::number(i),
                                  QStringLiteral("--terminals"), QString::number(terminals), QStringLiteral("--day"),
                                  day.toString(Qt::ISODate), QStringLiteral("--adopt-below"), QString::number(adoptBelow),
                                  QStringLiteral("--program"), target.programDir()};
        // The target, which may hold a password, goes by the environment:
        // a command line is there for every user to read.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(TargetVariable), target.target());
        environment.insert(QLatin1String(ParentVariable), QString::number(QCoreApplication::applicationPid()));
        p->setProcessEnvironment(environment);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(program, workerArgs);
        procs.push_back(std::move(p));
    }
    Tally total;
    bool allRan = true;
    std::printf("%-10s %9s %9s %10s %9s %8s %7s %6s\n", "terminal", "check-in", "charges", "check-out", "receipts",
                "refused", "failed", "lost");
    QStringList failures;
    QMap<QString, int> refusals;
    for (int i = 0; i < terminals; ++i) {
        QProcess &p = *procs[size_t(i)];
        if (!p.waitForFinished(int(seconds * 1000) + 120000) || p.exitCode() != 0) {
            allRan = false;
            failures << QStringLiteral("terminal %1 did not finish cleanly").arg(i + 1);
        }
        Tally t;
        for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
            if (line.startsWith("RESULT ")) {
                const QList<QByteArray> f = line.mid(7).split(' ');
                if (f.size() == 7) {
                    t = {f[0].toLongLong(), f[1].toLongLong(), f[2].toLongLong(), f[3].toLongLong(),
                         f[4].toLongLong(), f[5].toLongLong(), f[6].toLongLong()};
                }
            } else if (line.startsWith("failure: ")) {
                failures << QStringLiteral("terminal %1: %2").arg(i + 1).arg(QString::fromUtf8(line.mid(9)));
            } else if (line.startsWith("refused: ")) {
                // Counted by reason, whichever room it named.
                QString reason = QString::fromUtf8(line.mid(9));
                reason.replace(QRegularExpression(QStringLiteral("\\(room [^,]*,")), QStringLiteral("(room N,"));
                refusals[reason] += 1;
            }
        }
        std::printf("%-10d %9lld %9lld %10lld %9lld %8lld %7lld %6lld\n", i + 1, t.checkins, t.charges, t.checkouts,
                    t.receipts, t.refused, t.failed, t.lost);
        total.checkins += t.checkins;
        total.charges += t.charges;
        total.checkouts += t.checkouts;
        total.receipts += t.receipts;
        total.refused += t.refused;
        total.failed += t.failed;
        total.lost += t.lost;
    }
    std::printf("%-10s %9lld %9lld %10lld %9lld %8lld %7lld %6lld\n", "all", total.checkins, total.charges,
                total.checkouts, total.receipts, total.refused, total.failed, total.lost);
    std::printf("operations per second: %.1f\n",
                (total.checkins + total.charges + total.checkouts + total.receipts) / seconds);
    for (auto it = refusals.begin(); it != refusals.end(); ++it)
        std::printf("refused %dx: %s\n", it.value(), qPrintable(it.key()));
    for (const QString &f : failures)
        std::printf("FAILURE %s\n", qPrintable(f));

    // The checks, each a count that must be 0.
    const struct {
        const char *name;
        QString sql;
    } checks[] = {
        {"two stays with one number",
         QStringLiteral("select count(*) from (select CInCode from checkin group by CInCode having count(*) > 1) d")},
        {"two stays with one Reg. No.",
         QStringLiteral("select count(*) from (select RegNo from checkin group by RegNo having count(*) > 1) d")},
        {"two stays' bills with one number",
         QStringLiteral("select count(*) from (select billno from checkout group by billno "
                        "having count(distinct regno) > 1) d")},
        {"two charges with one number",
         QStringLiteral("select count(*) from (select Tcode from trans group by Tcode having count(*) > 1) d")},
        {"two receipts with one number",
         QStringLiteral("select count(*) from (select Rcode from rcpt group by Rcode having count(*) > 1) d")},
        {"two receipts with one Receipt No.",
         QStringLiteral("select count(*) from (select RcptNo from rcpt where RcptNo is not null "
                        "group by RcptNo having count(*) > 1) d")},
        {"allocation without its receipt",
         QStringLiteral("select count(*) from rcpt1 a left join rcpt r on r.Rcode = a.rcode where r.Rcode is null")},
        {"closed stay without exactly one bill",
         QStringLiteral("select count(*) from checkin c where coalesce(c.status, '') <> '' and "
                        "(select count(distinct k.billno) from checkout k where k.regno = c.CInCode) <> 1")},
        {"posted charge of a closed stay not marked",
         QStringLiteral("select count(*) from trans t, checkin c where t.RegNo = c.CInCode and "
                        "coalesce(c.status, '') <> '' and coalesce(t.status, '') = ''")},
        {"bill without a closed stay",
         QStringLiteral("select count(distinct k.billno) from checkout k left join checkin c on c.CInCode = k.regno "
                        "where c.CInCode is null or coalesce(c.status, '') = ''")},
    };
    bool passed = allRan && total.failed == 0;
    for (const auto &c : checks) {
        error.clear();
        const qint64 n = count(conn, c.sql, &error);
        const bool ok = error.isEmpty() && n == 0;
        passed = passed && ok;
        std::printf("%-4s %s%s\n", ok ? "ok" : "FAIL", c.name,
                    ok ? "" : qPrintable(QStringLiteral(": %1 %2").arg(n).arg(error)));
    }
    const struct {
        const char *name;
        qint64 now, before, reported;
    } tallies[] = {
        {"stays", count(conn, QStringLiteral("select count(*) from checkin"), &error), staysBefore, total.checkins},
        {"charges", count(conn, QStringLiteral("select count(*) from trans"), &error), chargesBefore, total.charges},
        {"bills", count(conn, QStringLiteral("select count(distinct billno) from checkout"), &error), billsBefore,
         total.checkouts},
        {"receipts", count(conn, QStringLiteral("select count(*) from rcpt"), &error), receiptsBefore,
         total.receipts},
    };
    for (const auto &c : tallies) {
        // A write whose commit went unanswered is counted once the server
        // told whether it was saved: what was written is what was reported.
        const qint64 written = c.now - c.before;
        const bool ok = written == c.reported;
        passed = passed && ok;
        std::printf("%-4s %s written equal those reported (%lld, reported %lld)\n", ok ? "ok" : "FAIL", c.name,
                    written, c.reported);
    }
    // Two terminals taking one free room at once: one of them is refused.
    error.clear();
    const qint64 doubled = count(conn,
                                 QStringLiteral("select count(*) from (select roomno from checkin where "
                                                "coalesce(status, '') = '' group by roomno having count(*) > 1) d"),
                                 &error);
    const bool single = error.isEmpty() && doubled == 0;
    passed = passed && single;
    std::printf("%-4s no room with two open stays (%lld)\n", single ? "ok" : "FAIL", doubled);
    std::printf("%s\n", passed ? "all checks passed" : "CHECKS FAILED");
    return passed ? 0 : 1;
}
