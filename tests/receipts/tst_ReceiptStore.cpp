// The receipt store without a window: a new receipt's key and number, the
// columns written and left to their defaults; an edit that writes only
// what changed and refuses another terminal's change, a posted receipt and
// a deleted one; debtor receipts with their allocation lines to the paisa
// adding up to the amount, an update that never leaves lines without their
// receipt, and one
// transaction per save (an injected failure leaves nothing); deleting a
// receipt with its lines or one line, refused for a posted receipt, also
// for one another terminal posts while the write waits for it.

#include "db/Connection.h"
#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "receipts/ReceiptStore.h"
#include "shell/AppContext.h"

#include <QMutex>
#include <QSemaphore>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

using Receipt = ReceiptStore::Receipt;
using Outcome = ReceiptStore::Outcome;
Q_DECLARE_METATYPE(Receipt)
Q_DECLARE_METATYPE(ReceiptStore::Outcome)

namespace {

const QVariant NullValue;

Receipt receipt(const QVariant &number, const QVariant &stay, const QVariant &amount, const QVariant &customer,
                const QVariant &debtor, bool cash, const QVariant &remark = QVariant(),
                const QDate &date = QDate(2024, 3, 5), const QTime &time = QTime(14, 7))
{
    Receipt r;
    r.number = number;
    r.date = date;
    r.time = time;
    r.stay = stay;
    r.amount = amount;
    r.remark = remark;
    r.customer = customer;
    r.debtor = debtor;
    r.cash = cash;
    return r;
}

// A stored row as comparable texts: RcptNo|RcptDt|RcptTm|RegNo|Amount|Remark|customer|debtor|cash.
QString stored(qint64 rcode)
{
    auto rs = app().gConn->query("select RcptNo, RcptDt, RcptTm, RegNo, Amount, Remark, customer, debtor, cash "
                                 "from rcpt where Rcode = ?",
                                 {rcode});
    if (!rs || rs->recordCount() != 1)
        return QStringLiteral("<no row>");
    rs->moveFirst();
    QStringList parts;
    auto text = [](const QVariant &v, const QString &s) { return v.isNull() ? QStringLiteral("-") : s; };
    parts << text(rs->value(0), rs->value(0).toString())
          << text(rs->value(1), Connection::toDate(rs->value(1)).toString(Qt::ISODate))
          << text(rs->value(2), Connection::toTime(rs->value(2)).toString(QStringLiteral("HH:mm")))
          << text(rs->value(3), QString::number(rs->value(3).toLongLong()))
          << text(rs->value(4), QString::number(rs->value(4).toDouble()))
          << text(rs->value(5), rs->value(5).toString())
          << text(rs->value(6), QString::number(rs->value(6).toLongLong()))
          << text(rs->value(7), QString::number(rs->value(7).toLongLong()))
          << text(rs->value(8), QString::number(rs->value(8).toInt()));
    return parts.join(QLatin1Char('|'));
}

// The first column of a query's rows, joined by commas.
QString keys(const QString &sql)
{
    auto rs = app().gConn->query(sql);
    QStringList out;
    for (const QVariantList &row : rs ? rs->rows() : QList<QVariantList>{})
        out << QString::number(row.at(0).toLongLong());
    return out.join(QLatin1Char(','));
}

} // namespace

class tst_ReceiptStore : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

    // Runs save on two terminals' own connections at the same moment.
    template <typename Save>
    void onTwoTerminals(ReceiptStore::Result (&results)[2], Save save)
    {
        const QString cs = app().gConn->connectionString();
        const QString dir = env->dir();
        auto job = [&](int i) {
            return [&, i] {
                Connection conn(cs, dir);
                DbError e;
                if (!conn.open(&e)) {
                    results[i].message = e.description;
                    return;
                }
                ReceiptStore store(conn);
                results[i] = save(store, i);
            };
        };
        runTogether({job(0), job(1)});
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        env = std::make_unique<TestEnv>();
        const QString db = env->makeReadyCompany();
        QVERIFY(!db.isEmpty());
        env->loginAs(db, QStringLiteral("CLERK"));
        QVERIFY(seed::party({.code = 5, .name = "Lake Travels"}));
    }
    void cleanup() { env.reset(); }

    // The open stays 7 and 8 the receipts are saved to (a receipt claims
    // its stay: one for no stay is refused).
    [[nodiscard]] static bool seedStays()
    {
        for (qint64 key : {7, 8})
            VERIFY_OR_FALSE(
                seed::openStay({.key = key, .arrival = QDate(2024, 3, 1), .room = 1, .party = 5, .guest = "Guest"}));
        return !QTest::currentTestFailed();
    }

    // A new receipt takes the highest key + 1 (1 in an empty table); an
    // empty number becomes the key's digits; a Null value is not written
    // (Posted keeps its default, 0).
    void add_data()
    {
        QTest::addColumn<bool>("seeded");   // receipt 30 stored before
        QTest::addColumn<Receipt>("input");
        QTest::addColumn<qint64>("key");
        QTest::addColumn<QString>("row");
        QTest::newRow("advance, empty table, no number")
            << false << receipt(NullValue, 7, 500.5, 0, NullValue, true) << qint64(1)
            << QString("1|2024-03-05|14:07|7|500.5|-|0|-|1");
        QTest::newRow("blank number, after receipt 30")
            << true << receipt(QString("  "), 7, 20.0, 0, 5, false, QString("settled")) << qint64(31)
            << QString("31|2024-03-05|14:07|7|20|settled|0|5|0");
        QTest::newRow("typed number kept")
            << true << receipt(QString("R-9"), NullValue, 10.0, NullValue, 5, false) << qint64(31)
            << QString("R-9|2024-03-05|14:07|-|10|-|-|5|0");
        QTest::newRow("no date, time or amount")
            << false << receipt(NullValue, NullValue, NullValue, NullValue, NullValue, false, NullValue, QDate(), QTime())
            << qint64(1) << QString("1|-|-|-|-|-|-|-|0");
    }
    void add()
    {
        QVERIFY(seedStays());
        QFETCH(bool, seeded);
        QFETCH(Receipt, input);
        QFETCH(qint64, key);
        QFETCH(QString, row);
        if (seeded)
            QVERIFY(seed::receipt({.key = 30, .number = "X", .amount = 1}));
        const ReceiptStore::Result r = ReceiptStore(*app().gConn).add(input);
        QVERIFY2(r.saved(), qPrintable(r.message));
        QCOMPARE(r.rcode, key);
        QCOMPARE(stored(key), row);
        QCOMPARE(r.number, row.section(QLatin1Char('|'), 0, 0));
        QCOMPARE(scalar("select Posted from rcpt where Rcode = ?", {key}).toInt(), 0);   // the default
    }

    // Two terminals adding at the same moment get two keys and two numbers.
    void twoTerminalsAddAtOnce()
    {
        QVERIFY(seedStays());
        ReceiptStore::Result results[2];
        onTwoTerminals(results, [](ReceiptStore &store, int i) {
            return store.add(receipt(NullValue, 7, 100.0 + i, 0, NullValue, true));
        });
        QVERIFY2(results[0].saved() && results[1].saved(), qPrintable(results[0].message + " / " + results[1].message));
        QCOMPARE(QList<qint64>({std::min(results[0].rcode, results[1].rcode), std::max(results[0].rcode, results[1].rcode)}),
                 (QList<qint64>{1, 2}));
        QCOMPARE(scalar("select count(distinct RcptNo) from rcpt").toInt(), 2);
    }

    // Receipt 40 as read: number "40", 5 March 14:07, stay 7, 300, remark
    // "first", as party 0 from party 5, cash. Another terminal may change
    // it between the read and the save.
    void edit_data()
    {
        QTest::addColumn<Receipt>("after");
        QTest::addColumn<QString>("meanwhile");   // SQL another terminal runs first ("" = nothing)
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("row");
        const Receipt read = receipt(QString("40"), 7, 300.0, 0, 5, true, QString("first"));
        Receipt amount = read;
        amount.amount = 350.0;
        Receipt cleared = read;
        cleared.debtor = QVariant();
        cleared.remark = QVariant();
        cleared.cash = false;
        Receipt moved = read;
        moved.date = QDate(2024, 3, 6);
        moved.time = QTime(9, 15);
        moved.stay = 8;
        QTest::newRow("amount changed") << amount << QString() << Outcome::Saved
                                        << QString("40|2024-03-05|14:07|7|350|first|0|5|1");
        QTest::newRow("party and remark cleared, cash off") << cleared << QString() << Outcome::Saved
                                                           << QString("40|2024-03-05|14:07|7|300|-|0|-|0");
        QTest::newRow("date, time and stay") << moved << QString() << Outcome::Saved
                                             << QString("40|2024-03-06|09:15|8|300|first|0|5|1");
        QTest::newRow("nothing changed") << read << QString() << Outcome::Saved
                                         << QString("40|2024-03-05|14:07|7|300|first|0|5|1");
        // The edit writes only over the receipt as read: any change made
        // meanwhile refuses it, also one to a value this edit leaves alone.
        QTest::newRow("other terminal changed another value: refused")
            << amount << QString("update rcpt set Remark = 'other' where Rcode = 40") << Outcome::Conflict
            << QString("40|2024-03-05|14:07|7|300|other|0|5|1");
        QTest::newRow("other terminal changed the same value: refused")
            << amount << QString("update rcpt set Amount = 310 where Rcode = 40") << Outcome::Conflict
            << QString("40|2024-03-05|14:07|7|310|first|0|5|1");
        QTest::newRow("other terminal cleared the party this one clears too: refused")
            << cleared << QString("update rcpt set debtor = NULL where Rcode = 40") << Outcome::Conflict
            << QString("40|2024-03-05|14:07|7|300|first|0|-|1");
        QTest::newRow("posted meanwhile") << amount << QString("update rcpt set Posted = 1 where Rcode = 40")
                                          << Outcome::Posted << QString("40|2024-03-05|14:07|7|300|first|0|5|1");
        QTest::newRow("deleted meanwhile")
            << amount << QString("delete from rcpt where Rcode = 40") << Outcome::NotFound << QString("<no row>");
    }
    void edit()
    {
        QVERIFY(seedStays());
        QFETCH(Receipt, after);
        QFETCH(QString, meanwhile);
        QFETCH(Outcome, outcome);
        QFETCH(QString, row);
        QVERIFY(seed::receipt({.key = 40,
                               .number = "40",
                               .date = QDate(2024, 3, 5),
                               .time = QTime(14, 7),
                               .stay = 7,
                               .amount = 300,
                               .remark = "first",
                               .cash = 1,
                               .party = 0,
                               .debtor = 5}));
        const Receipt before = receipt(QString("40"), 7, 300.0, 0, 5, true, QString("first"));
        ReceiptStore::AsRead asRead;
        QVERIFY(ReceiptStore::AsRead::read(*app().gConn, 40, &asRead));
        if (!meanwhile.isEmpty()) {
            Connection other = env->open(app().gConn->connectionString());
            DbError e;
            QVERIFY2(other.exec(meanwhile, {}, &e) >= 0, qPrintable(e.description));
        }
        const ReceiptStore::Result r = ReceiptStore(*app().gConn).edit(40, asRead, before, after);
        QCOMPARE(r.outcome, outcome);
        if (outcome == Outcome::Posted)
            QCOMPARE(r.message, QString("Cannot Edit Receipt.. Entry Posted in Tally..."));
        if (outcome == Outcome::Conflict)
            QCOMPARE(r.message, QString("The receipt was changed at another terminal meanwhile: your typing is kept; "
                                        "look at the change and save again."));
        QCOMPARE(stored(40), row);
    }

    // A debtor receipt: the header without a stay, one line per bill, each
    // amount to the paisa with a half away from zero (bill and stay whole
    // numbers); lines that do not add up to the amount received are
    // refused and nothing is stored.
    void debtorReceipt_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QList<QList<double>>>("lines");    // bill, stay, amount as given
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QList<QList<double>>>("kept");   // bill, stay, amount as stored
        QTest::addColumn<QString>("message");
        const QList<QList<double>> halves{{12, 7, 10.555}, {14, 8, 11.845}, {15.5, 9.5, 0}};
        // 10.555 -> 10.56, 11.845 -> 11.85: 22.41 in all.
        QTest::newRow("halves away from zero") << 22.41 << halves << Outcome::Saved
                                               << QList<QList<double>>{{12, 7, 10.56}, {14, 8, 11.85}, {16, 10, 0}}
                                               << QString();
        QTest::newRow("31343.89 over 31343.44 and 0.45")
            << 31343.89 << QList<QList<double>>{{70, 20, 31343.44}, {66, 21, 0.45}} << Outcome::Saved
            << QList<QList<double>>{{70, 20, 31343.44}, {66, 21, 0.45}} << QString();
        QTest::newRow("0.1 + 0.2 is 0.3") << 0.3 << QList<QList<double>>{{12, 7, 0.1}, {14, 8, 0.2}} << Outcome::Saved
                                          << QList<QList<double>>{{12, 7, 0.1}, {14, 8, 0.2}} << QString();
        QTest::newRow("a paisa short") << 22.42 << halves << Outcome::Unbalanced << QList<QList<double>>{}
                                       << QString("The bills' lines add up to 22.41, not the amount received 22.42: "
                                                  "nothing was saved.");
        // The line stores 0.23; the amount keeps its third decimal.
        QTest::newRow("an amount below the paisa") << 0.225 << QList<QList<double>>{{13, 22, 0.225}}
                                                   << Outcome::Unbalanced << QList<QList<double>>{}
                                                   << QString("The bills' lines add up to 0.23, not the amount "
                                                              "received 0.225: nothing was saved.");
        QTest::newRow("no line") << 50.0 << QList<QList<double>>{} << Outcome::Unbalanced << QList<QList<double>>{}
                                 << QString("The bills' lines add up to 0.00, not the amount received 50: nothing "
                                            "was saved.");
    }
    void debtorReceipt()
    {
        QFETCH(double, amount);
        QFETCH(QList<QList<double>>, lines);
        QFETCH(Outcome, outcome);
        QFETCH(QList<QList<double>>, kept);
        QFETCH(QString, message);
        QVERIFY(seed::receipt({.key = 30, .number = "30", .amount = 1}));
        QList<ReceiptStore::Allocation> given;
        for (const QList<double> &l : lines)
            given.append({l.at(0), l.at(1), l.at(2)});
        const ReceiptStore::Result r = ReceiptStore(*app().gConn).addDebtorReceipt(
            {QDate(2024, 3, 5), QTime(10, 30), 0, 5, amount, QStringLiteral("march")}, given);
        QCOMPARE(r.outcome, outcome);
        QCOMPARE(r.message, message);
        if (outcome != Outcome::Saved) {
            QCOMPARE(scalar("select count(*) from rcpt").toInt(), 1);
            QCOMPARE(scalar("select count(*) from rcpt1").toInt(), 0);
            return;
        }
        QCOMPARE(r.rcode, qint64(31));
        QCOMPARE(stored(31).section('|', 5), QString("march|0|5|0"));
        QCOMPARE(scalar("select Amount from rcpt where Rcode = 31").toDouble(), amount);
        QVERIFY(scalar("select RegNo from rcpt where Rcode = 31").isNull());
        auto rs = app().gConn->query("select rcptno, regno, amount from rcpt1 where rcode = 31 order by rref");
        QVERIFY(rs);
        QList<QList<double>> got;
        for (const QVariantList &l : rs->rows())
            got << QList<double>{l.at(0).toDouble(), l.at(1).toDouble(), l.at(2).toDouble()};
        QCOMPARE(got, kept);
    }

    // Updating a loaded debtor receipt: the header rewritten but never its
    // stay, the new lines added; the lines stored before (600, kept as
    // they are) and the new one must add up to the new amount; a posted
    // receipt and a vanished one are refused and no line is written for
    // them.
    void debtorUpdate_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("lines");
        QTest::newRow("saved: 600 + 100.5") << 700.5 << QString() << Outcome::Saved
                                            << QString("-|2024-03-06|11:00|7|700.5|second|0|5|0") << 2;
        QTest::newRow("600 + 100.5 is not 700") << 700.0 << QString() << Outcome::Unbalanced
                                                << QString("-|2024-03-02|08:05|7|600|first|0|5|0") << 1;
        QTest::newRow("a line removed meanwhile")
            << 700.5 << QString("delete from rcpt1 where rcode = 40") << Outcome::Unbalanced
            << QString("-|2024-03-02|08:05|7|600|first|0|5|0") << 0;
        QTest::newRow("posted") << 700.5 << QString("update rcpt set Posted = 1 where Rcode = 40") << Outcome::Posted
                                << QString("-|2024-03-02|08:05|7|600|first|0|5|0") << 1;
        QTest::newRow("deleted") << 700.5 << QString("delete from rcpt where Rcode = 40") << Outcome::NotFound
                                 << QString("<no row>") << 1;
    }
    void debtorUpdate()
    {
        QFETCH(double, amount);
        QFETCH(QString, meanwhile);
        QFETCH(Outcome, outcome);
        QFETCH(QString, row);
        QFETCH(int, lines);
        QVERIFY(seed::receipt({.key = 40,
                               .date = QDate(2024, 3, 2),
                               .time = QTime(8, 5),
                               .stay = 7,
                               .amount = 600,
                               .remark = "first",
                               .party = 0,
                               .debtor = 5}));
        QVERIFY(seed::allocation({.receipt = 40, .bill = 12, .stay = 7, .amount = 600}));
        if (!meanwhile.isEmpty())
            exec(meanwhile);
        const ReceiptStore::Result r =
            ReceiptStore(*app().gConn)
                .updateDebtorReceipt(40, {}, {QDate(2024, 3, 6), QTime(11, 0), 0, 5, amount, QStringLiteral("second")},
                                     {{14, 8, 100.5}});
        QCOMPARE(r.outcome, outcome);
        QCOMPARE(stored(40), row);
        QCOMPARE(scalar("select count(*) from rcpt1 where rcode = 40").toInt(), lines);
        if (outcome == Outcome::Saved)
            QCOMPARE(scalar("select amount from rcpt1 where rcode = 40 and rcptno = 14").toDouble(), 100.5);
    }

    // Two terminals add a line of 100 to receipt 40 (600 received and
    // allocated, now 700) at the same moment, each from what it read: the
    // first saves, the second finds 600 + 100 stored already and is
    // refused, so the lines still add up to the amount.
    void twoTerminalsAddLinesAtOnce()
    {
        QVERIFY(seed::receipt({.key = 40, .amount = 600, .party = 0, .debtor = 5}));
        QVERIFY(seed::allocation({.receipt = 40, .bill = 12, .stay = 7, .amount = 600}));
        ReceiptStore::Result results[2];
        onTwoTerminals(results, [](ReceiptStore &store, int) {
            return store.updateDebtorReceipt(40, {}, {QDate(2024, 3, 6), QTime(11, 0), 0, 5, 700, QString()},
                                             {{14, 8, 100}});
        });
        QList<Outcome> outcomes{results[0].outcome, results[1].outcome};
        std::sort(outcomes.begin(), outcomes.end());
        QVERIFY2(outcomes == (QList<Outcome>{Outcome::Saved, Outcome::Unbalanced}),
                 qPrintable(results[0].message + " / " + results[1].message));
        QCOMPARE(scalar("select sum(amount) from rcpt1 where rcode = 40").toDouble(), 700.0);
        QCOMPARE(scalar("select Amount from rcpt where Rcode = 40").toDouble(), 700.0);
    }

    // A receipt stored before allocations were kept to the paisa: its
    // whole-number line stays as it is, and a later line of 0.22 makes the
    // lines add up to the 51001.22 received.
    void oldLinesKeepTheirValues()
    {
        QVERIFY(seed::receipt({.key = 40, .amount = 51001.22, .party = 0, .debtor = 5}));
        QVERIFY(seed::allocation({.receipt = 40, .bill = 12, .stay = 7, .amount = 51001}));
        const ReceiptStore::Result r =
            ReceiptStore(*app().gConn)
                .updateDebtorReceipt(40, {}, {QDate(2024, 3, 6), QTime(11, 0), 0, 5, 51001.22, QString()},
                                     {{14, 8, 0.22}});
        QVERIFY2(r.saved(), qPrintable(r.message));
        QCOMPARE(scalar("select amount from rcpt1 where rcode = 40 and rcptno = 12").toDouble(), 51001.0);
        QCOMPARE(scalar("select amount from rcpt1 where rcode = 40 and rcptno = 14").toDouble(), 0.22);
    }

    // A bill's due read by its keys is what PendingBills says: the lines
    // with their tax, less the stay's receipts, less the allocations to
    // that bill and stay; other stays' and bills' money does not count.
    void billDueAgreesWithPendingBills()
    {
        for (qint64 key : {7, 8})
            QVERIFY(seed::openStay({.key = key,
                                    .arrival = QDate(2024, 3, 1),
                                    .arrivalTime = QTime(9, 0),
                                    .room = 1,
                                    .party = 5,
                                    .guest = "Guest",
                                    .persons = 1,
                                    .status = "1"}));
        const struct {
            int stay, bill;
            double amount, lt;
        } lines[] = {{7, 12, 1000, 100}, {7, 12, 200, 0}, {7, 12, 40.35, 0}, {8, 14, 500, 0}, {8, 14, 0.1, 0.2}};
        for (const auto &l : lines)
            QVERIFY(seed::bill({.stay = l.stay,
                                .number = l.bill,
                                .date = QDate(2024, 3, 3),
                                .time = QTime(11, 0),
                                .days = 2,
                                .lines = {{.tcode = 0,
                                           .voucher = "x",
                                           .date = QDate(2024, 3, 1),
                                           .account = 0,
                                           .amount = l.amount,
                                           .lt = l.lt}}}));
        QVERIFY(seed::receipt({.key = 1, .stay = 7, .amount = 300}));
        QVERIFY(seed::receipt({.key = 2, .stay = 7, .amount = 0.25}));
        QVERIFY(seed::receipt({.key = 3, .stay = 8, .amount = 50}));
        QVERIFY(seed::receipt({.key = 4, .stay = QVariant(), .amount = 99}));
        QVERIFY(seed::allocation({.receipt = 9, .bill = 12, .stay = 7, .amount = 600}));
        QVERIFY(seed::allocation({.receipt = 9, .bill = 12, .stay = 8, .amount = 25}));
        QVERIFY(seed::allocation({.receipt = 9, .bill = 14, .stay = 8, .amount = 100}));
        ReceiptStore store(*app().gConn);
        const struct {
            int bill, stay;
            double due;
        } cases[] = {{12, 7, 440.1}, {14, 8, 350.3}, {99, 7, 0}};
        for (const auto &c : cases) {
            double due = -1;
            DbError e;
            QVERIFY2(store.billDue(c.bill, c.stay, &due, &e), qPrintable(e.description));
            QCOMPARE(due, c.due);
            const QVariant view = scalar("select xDueAmount from PendingBills where BillNo = ? and RegNo = ?", {c.bill, c.stay});
            if (!view.isNull())
                QCOMPARE(due, view.toDouble());
        }
    }

    // Receipt 40 (lines 1 and 2) and receipt 41 (line 3), then the delete:
    // a receipt goes with its lines and only them, a line alone leaves its
    // receipt and the other line; a posted receipt keeps all; what is not
    // there is said so and nothing else goes.
    void deletes_data()
    {
        QTest::addColumn<QString>("what");        // "receipt" or "line"
        QTest::addColumn<qint64>("key");          // Rcode or rref
        QTest::addColumn<QString>("posted");      // Posted of receipt 40 as stored ("" = Null)
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("left");        // the receipts and lines left
        QTest::addColumn<QString>("message");
        const QString all = "40,41|1,2,3";
        const QString postedText = "Cannot Delete Receipt.. Entry Posted in Tally...";
        QTest::newRow("receipt and its lines") << "receipt" << qint64(40) << "" << Outcome::Deleted << "41|3" << "";
        QTest::newRow("receipt, Posted 0") << "receipt" << qint64(40) << "0" << Outcome::Deleted << "41|3" << "";
        QTest::newRow("posted receipt") << "receipt" << qint64(40) << "1" << Outcome::Posted << all << postedText;
        QTest::newRow("no such receipt") << "receipt" << qint64(99) << "" << Outcome::NotFound << all
                                         << "Receipt 99 not found. Nothing was deleted.";
        QTest::newRow("one line") << "line" << qint64(2) << "" << Outcome::Deleted << "40,41|1,3" << "";
        QTest::newRow("a line of a posted receipt") << "line" << qint64(2) << "1" << Outcome::Posted << all
                                                    << postedText;
        QTest::newRow("a line of another receipt") << "line" << qint64(3) << "1" << Outcome::Deleted << "40,41|1,2"
                                                   << "";
        QTest::newRow("no such line") << "line" << qint64(99) << "" << Outcome::NotFound << all
                                      << "Allocation line 99 not found. Nothing was deleted.";
    }
    void deletes()
    {
        QFETCH(QString, what);
        QFETCH(qint64, key);
        QFETCH(QString, posted);
        QFETCH(Outcome, outcome);
        QFETCH(QString, left);
        QFETCH(QString, message);
        QVERIFY(seed::receipt({.key = 40,
                               .amount = 700,
                               .party = 0,
                               .debtor = 5,
                               .posted = posted.isEmpty() ? QVariant() : QVariant(posted.toInt())}));
        QVERIFY(seed::receipt({.key = 41, .amount = 80, .party = 0, .debtor = 5, .posted = 0}));
        QVERIFY(seed::allocation({.ref = 1, .receipt = 40, .bill = 12, .stay = 7, .amount = 600}));
        QVERIFY(seed::allocation({.ref = 2, .receipt = 40, .bill = 14, .stay = 8, .amount = 100}));
        QVERIFY(seed::allocation({.ref = 3, .receipt = 41, .bill = 18, .stay = 10, .amount = 80}));
        ReceiptStore store(*app().gConn);
        const ReceiptStore::Result r = what == "receipt" ? store.deleteReceipt(key, {}) : store.deleteAllocation(key);
        QCOMPARE(r.outcome, outcome);
        QCOMPARE(r.message, message);
        QCOMPARE(keys("select Rcode from rcpt order by Rcode") + '|' + keys("select rref from rcpt1 order by rref"),
                 left);
    }

    // Another terminal posts receipt 40 and holds its transaction open a
    // moment; a write started meanwhile waits for it and then finds the
    // receipt posted: refused, the receipt and its lines as they were.
    void postedMeanwhileRefusesTheWrite_data()
    {
        QTest::addColumn<int>("write");
        QTest::addColumn<QString>("message");
        const QString deleteText = "Cannot Delete Receipt.. Entry Posted in Tally...";
        const QString editText = "Cannot Edit Receipt.. Entry Posted in Tally...";
        QTest::newRow("delete the receipt") << 0 << deleteText;
        QTest::newRow("delete a line") << 1 << deleteText;
        QTest::newRow("update the debtor receipt") << 2 << editText;
        QTest::newRow("edit the receipt") << 3 << editText;
    }
    void postedMeanwhileRefusesTheWrite()
    {
        QFETCH(int, write);
        QFETCH(QString, message);
        QVERIFY(seed::receipt({.key = 40, .number = "40", .amount = 700, .party = 0, .debtor = 5}));
        QVERIFY(seed::allocation({.ref = 1, .receipt = 40, .bill = 12, .stay = 7, .amount = 600}));
        QVERIFY(seed::allocation({.ref = 2, .receipt = 40, .bill = 14, .stay = 8, .amount = 100}));
        const QString cs = app().gConn->connectionString();
        const QString dir = env->dir();
        QSemaphore posting;
        QMutex mutex;
        QStringList failures;
        ReceiptStore::Result result;
        std::vector<std::function<void()>> jobs;
        jobs.emplace_back([&] {
            Connection conn(cs, dir);
            DbError e;
            bool ok = conn.open(&e);
            {
                Transaction tx(conn);
                ok = ok && tx.isActive() && conn.exec("update rcpt set Posted = 1 where Rcode = 40", {}, &e) == 1;
                posting.release();
                QThread::msleep(300);
                ok = ok && tx.commit(&e);
            }
            if (!ok) {
                QMutexLocker lock(&mutex);
                failures << "posting: " + e.description;
            }
        });
        jobs.emplace_back([&] {
            posting.acquire();
            Connection conn(cs, dir);
            DbError e;
            if (!openTerminal(conn, mutex, failures, &e))
                return;
            ReceiptStore store(conn);
            Receipt before = receipt(QString("40"), NullValue, 700.0, 0, 5, false, NullValue, QDate(), QTime());
            Receipt after = before;
            after.remark = QString("changed");
            switch (write) {
            case 0:
                result = store.deleteReceipt(40, {});
                break;
            case 1: result = store.deleteAllocation(2); break;
            case 2:
                result = store.updateDebtorReceipt(40, {}, {QDate(2024, 3, 6), QTime(11, 0), 0, 5, 750, "changed"},
                                                   {{16, 9, 50}});
                break;
            default:
                result = store.edit(40, {}, before, after);
                break;
            }
        });
        runTogether(jobs);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        QCOMPARE(result.outcome, Outcome::Posted);
        QCOMPARE(result.message, message);
        QCOMPARE(stored(40), QString("40|-|-|-|700|-|0|5|0"));
        QCOMPARE(keys("select rref from rcpt1 order by rref"), QString("1,2"));
    }

    // A receipt saved to a stay that another terminal deleted meanwhile is
    // refused: no receipt stands for a stay that is gone.
    void receiptToAStayDeletedMeanwhileIsRefused()
    {
        QVERIFY(seedStays());
        exec("delete from checkin where CInCode = 8");
        ReceiptStore store(*app().gConn);
        ReceiptStore::Result r = store.add(receipt(NullValue, 8, 100.0, 0, 5, true));
        QCOMPARE(r.outcome, Outcome::NotFound);
        QCOMPARE(r.message,
                 QString("The stay 8 no longer exists (deleted at another terminal): the receipt was not saved."));
        QCOMPARE(scalar("select count(*) from rcpt").toInt(), 0);
        r = store.add(receipt(NullValue, 7, 100.0, 0, 5, true));
        QVERIFY2(r.saved(), qPrintable(r.message));
        const Receipt before = receipt(QString::number(r.rcode), 7, 100.0, 0, 5, true);
        Receipt moved = before;
        moved.stay = 8;
        QCOMPARE(store.edit(r.rcode, {}, before, moved).outcome, Outcome::NotFound);
        QCOMPARE(scalar("select RegNo from rcpt").toInt(), 7);
    }

    // A party deleted at another terminal after the window listed it: a
    // receipt naming it, new or changed to it, is refused in words and
    // nothing is written; one that keeps its party is saved.
    void receiptNamingAPartyDeletedMeanwhileIsRefused()
    {
        QVERIFY(seedStays());
        QVERIFY(seed::party({.code = 9, .name = "Gone Co"}));
        ReceiptStore store(*app().gConn);
        ReceiptStore::Result r = store.add(receipt(NullValue, 7, 100.0, 0, 5, true));
        QVERIFY2(r.saved(), qPrintable(r.message));
        exec("delete from customer where Cucode = 9");
        const QString gone = "Debtor 9 no longer exists: choose another.";
        QCOMPARE(store.add(receipt(NullValue, 7, 50.0, 0, 9, true)).message, gone);
        QCOMPARE(store.addDebtorReceipt({QDate(2024, 3, 5), QTime(14, 0), 9, 0, 0, QString()}, {}).message, gone);
        const Receipt before = receipt(QString::number(r.rcode), 7, 100.0, 0, 5, true);
        Receipt after = before;
        after.debtor = 9;
        const ReceiptStore::Result changed = store.edit(r.rcode, {}, before, after);
        QCOMPARE(changed.outcome, Outcome::Refused);
        QCOMPARE(changed.message, gone);
        QCOMPARE(scalar("select count(*) || '|' || max(debtor) from rcpt").toString(), QString("1|5"));
        after = before;
        after.amount = 120.0;
        QVERIFY(store.edit(r.rcode, {}, before, after).saved());
    }

    // A failing line write undoes the header and the number.
    void failureLeavesNothing()
    {
        QString error;
        QVERIFY2(TestEnv::dropTable(*app().gConn, "rcpt1", &error), qPrintable(error));
        const ReceiptStore::Result r = ReceiptStore(*app().gConn).addDebtorReceipt(
            {QDate(2024, 3, 5), QTime(10, 0), 0, 5, 50, QString()}, {{12, 7, 50}});
        QCOMPARE(r.outcome, Outcome::Failed);
        QVERIFY(!r.message.isEmpty());
        QCOMPARE(scalar("select count(*) from rcpt").toInt(), 0);
    }
};

QTEST_MAIN(tst_ReceiptStore)
#include "tst_ReceiptStore.moc"
