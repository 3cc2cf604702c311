// The charge store without widgets: what a charge may hold, the stay and
// the charge claimed inside the write, another terminal's change never
// overwritten, the key past deleted charges and item lines, amounts to the
// paisa.

#include "db/Connection.h"
#include "db/RecordSet.h"
#include "db/RowsAsRead.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "postings/ChargeStore.h"
#include "postings/Charges.h"

#include <QLocale>
#include <QMutex>
#include <QSemaphore>
#include <QTest>
#include <functional>

// Registers Charge with Qt's meta-type system, so a QTest data column can hold a whole charge and
// QFETCH can read it back in addRefused.
Q_DECLARE_METATYPE(ChargeStore::Charge)

namespace {

// The day every store in these tests treats as today. The "after today" row (13/03/2026) and the
// date refusal built with DateRefusal are both measured against it.
const QDate kToday(2026, 3, 12);
// Passed to edit and remove. Its user shows up afterwards as CLERK in stored() and in the DelTrans
// copy.
const ChargeStore::Stamp kStamp{QStringLiteral("CLERK"), kToday, QTime(18, 30)};

// Rooms 101 and 102; stay 45 open in 101 since 10/03/2026, stay 46 in 102
// checked out, stay 47 open in 102 since 11/03/2026.
[[nodiscard]] bool seedStays()
{
    VERIFY_OR_FALSE(seed::room({.code = 1, .flag = "O"}));
    VERIFY_OR_FALSE(seed::room({.code = 2, .flag = "O"}));
    // Stay 45 arrives 10/03/2026. Slip dates are checked against this day: 09/03 is refused and
    // 11/03 passes.
    VERIFY_OR_FALSE(seed::openStay({.key = 45, .arrival = QDate(2026, 3, 10), .room = 1, .guest = "Asha"}));
    // Status "46" is the stay's own key. tst_Charges treats a stay with its key in status as
    // closed by a check-out, so charges to it come back Closed.
    VERIFY_OR_FALSE(
        seed::openStay({.key = 46, .arrival = QDate(2026, 3, 1), .room = 2, .guest = "Ben", .status = "46"}));
    VERIFY_OR_FALSE(seed::openStay({.key = 47, .arrival = QDate(2026, 3, 11), .room = 2, .guest = "Chitra"}));
    // Any failed seed step has already failed the current test, so this returns false and init's
    // QVERIFY stops the test.
    return !QTest::currentTestFailed();
}

// A charge of 120 to stay 45 on 11/03/2026, as the slip fills it.
ChargeStore::Charge slip()
{
    // A charge every rule accepts: stay 45 is open and 11/03 falls between its check-in and today.
    // Each refusal row changes only one field of it.
    ChargeStore::Charge c;
    c.vouchNo = QStringLiteral("S1");
    c.date = QDate(2026, 3, 11);
    c.time = QTime(9, 15);
    c.stay = 45;
    c.room = 1;
    c.account = 1;
    c.amount = 120.0;
    c.remark = QStringLiteral("tea");
    return c;
}

// Copies the valid slip and applies one change, so a data row differs from an accepted charge only
// in the field under test.
ChargeStore::Charge slipWith(const std::function<void(ChargeStore::Charge &)> &change)
{
    ChargeStore::Charge c = slip();
    change(c);
    return c;
}

// The charge as stored, one text: VouchNo|Tdate|RegNo|roomno|account|Amount|Remark|UserName.
QString stored(qint64 tcode)
{
    // Reads the charge row back by key through the shared connection, so it sees the store's
    // committed writes and other terminals' writes alike.
    const auto rs = app().gConn->query(
        QStringLiteral("select VouchNo, Tdate, RegNo, roomno, account, Amount, Remark, UserName from trans "
                       "where Tcode = ?"),
        {tcode});
    if (!rs || rs->recordCount() == 0)
        return QStringLiteral("<none>");
    QStringList out;
    for (int i = 0; i < rs->fieldCount(); ++i) {
        const QVariant v = rs->value(i);
        // Column 1 (Tdate) is turned into an ISO date through Connection::toDate so backends
        // compare alike. Column 5 (Amount) is printed shortest, so 100.13 reads "100.13". UserName
        // after an add prints "NULL", because add takes no stamp.
        out << (v.isNull() ? QStringLiteral("NULL")
                : i == 1   ? Connection::toDate(v).toString(Qt::ISODate)
                : i == 5   ? QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest)
                           : v.toString());
    }
    return out.join(QLatin1Char('|'));
}

int count(const QString &table)
{
    // The table name is spliced into the SQL, so it is only called with fixed table names.
    return scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
}

// Reads the row the way a slip would have read it before editing. On a read error it warns and
// returns an empty row, and the store's own check decides.
RowsAsRead asRead(qint64 tcode)
{
    RowsAsRead row;
    DbError e;
    if (!RowsAsRead::readRow(*app().gConn, QStringLiteral("trans"), QStringLiteral("Tcode"), tcode, &row, &e))
        qWarning() << e.description;
    return row;
}

}  // namespace

// Each test gets a new database from init and drops it in cleanup, so no rows carry over between
// tests.
class tst_ChargeStore : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    // The company database made in init. elsewhere() and the threads use it to open connections of
    // their own.
    QString db;

    // Another terminal's statement, on a connection of its own.
    void elsewhere(const QString &sql, const QVariantList &params = {})
    {
        // A separate connection, so the statement is committed outside app().gConn like a write
        // from another terminal. A failed QVERIFY2 returns from this helper only, and the calling
        // test goes on.
        Connection other(db, env->dir());
        DbError e;
        QVERIFY2(other.open(&e), qPrintable(e.description));
        QVERIFY2(other.exec(sql, params, &e) >= 0, qPrintable(e.description));
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    // Builds a fresh environment and company database, logs in to it and seeds the three stays
    // before every test function.
    void init()
    {
        env = std::make_unique<TestEnv>();
        db = env->makeCompanyDatabase();
        env->loginAs(db);
        QVERIFY(seedStays());
    }

    // Releasing the environment ends the database made for this test.
    void cleanup() { env.reset(); }

    // Each rule refuses before anything is written; a stay checked out or
    // never there is refused inside the write.
    void addRefused_data()
    {
        QTest::addColumn<ChargeStore::Charge>("charge");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("field");
        // Outcome and Field are held as ints, so Charge is the only type the data columns need
        // registered.
        const int refused = int(ChargeStore::Outcome::Refused), closed = int(ChargeStore::Outcome::Closed);
        using F = ChargeStore::Field;
        using C = ChargeStore::Charge;
        // The spaces around tariff do not matter: the message quotes 'tariff', so the slip number
        // is trimmed before the reserved-name check.
        QTest::newRow("bill's own slip number")
            << slipWith([](C &c) { c.vouchNo = QStringLiteral(" tariff "); }) << refused
            << "Slip No. 'tariff' is reserved for the bill's own lines" << int(F::SlipNo);
        // Stay 0 means nothing was picked, and the refusal points at the Room field.
        QTest::newRow("no stay") << slipWith([](C &c) { c.stay = 0; }) << refused << "Room not selected"
                                 << int(F::Room);
        QTest::newRow("before the check-in day")
            << slipWith([](C &c) { c.date = QDate(2026, 3, 9); }) << refused
            << "Cannot update.. Date should be Higher then Check-In Date.." << int(F::Date);
        QTest::newRow("after today") << slipWith([](C &c) { c.date = QDate(2026, 3, 13); }) << refused
                                     << "Cannot update.. Date should not be later than today.." << int(F::Date);
        // An unparsable date leaves the QDate null, and the message is built from the typed text
        // with no check-in date.
        QTest::newRow("not a date")
            << slipWith([](C &c) {
                   c.date = QDate();
                   c.dateText = QStringLiteral("31/02/2026");
               })
            << refused << Charges::DateRefusal("31/02/2026", QDate(), QDate(), kToday) << int(F::Date);
        // Account -1 is refused by the account rule, not by a lookup.
        QTest::newRow("tax head") << slipWith([](C &c) { c.account = -1; }) << refused
                                  << "Service tax and its cesses cannot be charged" << int(F::Account);
        QTest::newRow("no account") << slipWith([](C &c) { c.account = QVariant(); }) << refused
                                    << "Account not selected" << int(F::Account);
        QTest::newRow("no amount") << slipWith([](C &c) { c.amount = QVariant(); }) << refused
                                   << "Amount not entered" << int(F::Amount);
        // Stay 46 exists but is checked out. It is refused as Closed, a different outcome from
        // Refused, because it is found inside the write.
        QTest::newRow("stay checked out") << slipWith([](C &c) {
            c.stay = 46;
            c.room = 2;
        }) << closed << Charges::closedMessage() << int(F::Room);
        // No stay 99 is seeded, and a missing stay gets the same Closed answer as a checked-out
        // one.
        QTest::newRow("no such stay") << slipWith([](C &c) { c.stay = 99; }) << closed << Charges::closedMessage()
                                      << int(F::Room);
    }
    void addRefused()
    {
        QFETCH(ChargeStore::Charge, charge);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        QFETCH(int, field);
        // A new store for each row, built with kToday so the date rules are fixed.
        const ChargeStore::Result r = ChargeStore(*app().gConn, kToday).add(charge);
        QCOMPARE(int(r.outcome), outcome);
        QCOMPARE(r.message, message);
        QCOMPARE(int(r.field), field);
        // Nothing reached trans, and a depth of 0 shows the store left no transaction open on the
        // shared connection, even on refusal.
        QCOMPARE(count("trans"), 0);
        QCOMPARE(app().gConn->transactionDepth(), 0);
    }

    // A new charge is numbered past every key that a charge, a deleted
    // charge or an item line holds, and stores its amount to the paisa.
    void addNumbersPastDeletedChargesAndLines()
    {
        // Keys already held: charge 3, deleted charge 40, item line ref 41. The next key is the
        // highest of these plus one, so 41 + 1 = 42.
        QVERIFY(seed::charge({.key = 3, .date = QDate(2026, 3, 10), .stay = 45, .room = 1, .account = 1, .amount = 5}));
        exec("insert into DelTrans (Tcode, RegNo, Amount) values (40, 45, 10)");
        exec("insert into Laundry (ref, Item, rate, qty, amount) values (41, 1, 1, 1, 1)");
        ChargeStore::Charge c = slip();
        // Three decimals: the store keeps two, so 100.125 becomes 100.13.
        c.amount = 100.125;
        const ChargeStore::Result r = ChargeStore(*app().gConn, kToday).add(c);
        QVERIFY2(r.saved(), qPrintable(r.message));
        QCOMPARE(r.tcode, qint64(42));
        // UserName is NULL because add writes no stamp.
        QCOMPARE(stored(42), QStringLiteral("S1|2026-03-11|45|1|1|100.13|tea|NULL"));
        // The next one follows it.
        QCOMPARE(ChargeStore(*app().gConn, kToday).add(slip()).tcode, qint64(43));
    }

    // An edit writes what changed, with its stamp; an amount left alone is
    // written back as read (stored below the paisa before).
    void editWritesWhatChanged()
    {
        // Seeded below the paisa (100.125), which a typed amount could not hold.
        QVERIFY(seed::charge({.key = 7,
                              .voucher = "S1",
                              .date = QDate(2026, 3, 11),
                              .time = QTime(9, 15),
                              .stay = 45,
                              .room = 1,
                              .account = 1,
                              .amount = 100.125,
                              .remark = "tea"}));
        ChargeStore::Charge before = slip();
        before.amount = 100.125;
        // Only the remark differs between before and after, so the amount is not typed and must be
        // written back as read.
        ChargeStore::Charge after = before;
        after.remark = QStringLiteral("coffee");
        ChargeStore store(*app().gConn, kToday);
        // asRead(7) is the row as read before editing. The store compares it with the row at write
        // time to catch another terminal's change.
        ChargeStore::Result r = store.edit(7, asRead(7), before, after, kStamp);
        QVERIFY2(r.saved(), qPrintable(r.message));
        QCOMPARE(stored(7), QStringLiteral("S1|2026-03-11|45|1|1|100.125|coffee|CLERK"));
        // A typed amount is stored to the paisa; the charge moves to stay 47.
        before = after;
        // A typed amount: 80.005 is stored as 80.01. The move goes to stay 47, which is open.
        after.amount = 80.005;
        after.stay = 47;
        after.room = 2;
        r = store.edit(7, asRead(7), before, after, kStamp);
        QVERIFY2(r.saved(), qPrintable(r.message));
        QCOMPARE(stored(7), QStringLiteral("S1|2026-03-11|47|2|1|80.01|coffee|CLERK"));
    }

    // What an edit or delete finds at the moment of its write refuses it,
    // and nothing is written: another terminal's change, a check-out of the
    // charge's stay or of the stay it goes to, an item-wise slip.
    void editAndDeleteRefused_data()
    {
        QTest::addColumn<QString>("meanwhile");   // another terminal's statement after the read
        QTest::addColumn<qint64>("toStay");       // the stay the edit moves the charge to
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("editMessage");
        QTest::addColumn<QString>("deleteMessage");
        // Outcomes are held as ints, as in addRefused_data.
        const int changed = int(ChargeStore::Outcome::Changed), closed = int(ChargeStore::Outcome::Closed);
        // Edit and delete use different texts for a charge changed meanwhile; the other refusals
        // share closedMessage.
        QTest::newRow("amount changed at another terminal")
            << "update trans set Amount = 999 where Tcode = 7" << qint64(45) << changed << ChargeStore::changedText()
            << ChargeStore::changedBeforeDeleteText();
        QTest::newRow("checked out at another terminal")
            << "update checkin set status = '45' where CInCode = 45" << qint64(45) << closed
            << Charges::closedMessage() << Charges::closedMessage();
        // The stay is still open but the charge itself is marked 'C', and that alone closes it.
        QTest::newRow("charge closed by a check-out")
            << "update trans set status = 'C' where Tcode = 7" << qint64(45) << closed << Charges::closedMessage()
            << Charges::closedMessage();
        QTest::newRow("deleted at another terminal") << "delete from trans where Tcode = 7" << qint64(45) << closed
                                                     << Charges::closedMessage() << Charges::closedMessage();
        // Only the edit's destination, stay 47, is closed. The empty delete text makes the test
        // skip the delete.
        QTest::newRow("stay it goes to checked out")
            << "update checkin set status = '47' where CInCode = 47" << qint64(47) << closed
            << Charges::closedMessage() << QString();
        // A Laundry line with ref 7 turns the charge into an item-wise slip, which this store
        // refuses to touch.
        QTest::newRow("lines added: an item-wise slip")
            << "insert into Laundry (ref, Item, rate, qty, amount) values (7, 1, 120, 1, 120)" << qint64(45)
            << int(ChargeStore::Outcome::ItemWise) << "Item-wise slip: edit it in Transaction Entries (Item Wise)"
            << "Item-wise slip: edit it in Transaction Entries (Item Wise)";
    }
    void editAndDeleteRefused()
    {
        QFETCH(QString, meanwhile);
        QFETCH(qint64, toStay);
        QFETCH(int, outcome);
        QFETCH(QString, editMessage);
        QFETCH(QString, deleteMessage);
        QVERIFY(seed::charge({.key = 7,
                              .voucher = "S1",
                              .date = QDate(2026, 3, 11),
                              .time = QTime(9, 15),
                              .stay = 45,
                              .room = 1,
                              .account = 1,
                              .amount = 120,
                              .remark = "tea"}));
        // The read happens before the other terminal acts, so the store holds a row that no longer
        // matches.
        const RowsAsRead read = asRead(7);
        elsewhere(meanwhile);
        // Taken after the other terminal's change, so the comparisons below show the store wrote
        // nothing on top of it.
        const QString left = stored(7);
        const int lines = count("Laundry");

        ChargeStore::Charge after = slip();
        after.amount = 150.0;
        after.stay = toStay;
        ChargeStore store(*app().gConn, kToday);
        // "before" is the plain slip, matching the seeded 120. "after" raises the amount to 150
        // and may move the charge to toStay.
        const ChargeStore::Result edited = store.edit(7, read, slip(), after, kStamp);
        QCOMPARE(int(edited.outcome), outcome);
        QCOMPARE(edited.message, editMessage);
        QCOMPARE(stored(7), left);

        if (deleteMessage.isEmpty())
            return;  // a delete goes to no other stay
        // The same stale read is used, so the delete meets the same change the edit met.
        const ChargeStore::Result deleted = store.remove(7, read, kStamp);
        QCOMPARE(int(deleted.outcome), outcome);
        QCOMPARE(deleted.message, deleteMessage);
        QCOMPARE(stored(7), left);
        // A refused delete writes no DelTrans copy and does not touch the item lines.
        QCOMPARE(count("DelTrans"), 0);
        QCOMPARE(count("Laundry"), lines);
        QCOMPARE(app().gConn->transactionDepth(), 0);
    }

    void removeKeepsACopy()
    {
        QVERIFY(seed::charge({.key = 7,
                              .voucher = "S1",
                              .date = QDate(2026, 3, 11),
                              .stay = 45,
                              .room = 1,
                              .account = 1,
                              .amount = 120}));
        // An open charge whose row still matches the read is deleted outright.
        const ChargeStore::Result r = ChargeStore(*app().gConn, kToday).remove(7, asRead(7), kStamp);
        QCOMPARE(int(r.outcome), int(ChargeStore::Outcome::Deleted));
        QCOMPARE(count("trans"), 0);
        // The copy in DelTrans carries the deleter's stamp, CLERK from kStamp.
        QCOMPARE(scalar("select UserName from DelTrans where Tcode = 7").toString(), QStringLiteral("CLERK"));
    }

    // A check-out at another terminal holds the stay while it closes it: a
    // charge saved meanwhile waits for it and is refused, never written to
    // the closed stay (nor left for a bill that is already made).
    void checkOutMeanwhileRefusesTheCharge()
    {
        // Released once the check-out's updates are in but not committed, so the add starts while
        // the check-out still holds the stay.
        QSemaphore checkingOut;
        QMutex mutex;
        QStringList failures;
        ChargeStore::Result result;
        std::vector<std::function<void()>> jobs;
        jobs.emplace_back([&] {
            Connection conn(db, env->dir());
            DbError e;
            // If opening fails, the semaphore is still released so the other job is not left
            // waiting forever.
            if (!openTerminal(conn, mutex, failures, &e)) {
                checkingOut.release();
                return;
            }
            bool ok = false;
            {
                Transaction tx(conn);
                // Both updates are made inside one transaction. The stay update must hit exactly
                // one row; the charge update may hit none.
                ok = tx.isActive()
                     && conn.exec("update checkin set status = '45' where CInCode = 45", {}, &e) == 1
                     && conn.exec("update trans set status = 'C' where RegNo = 45", {}, &e) >= 0;
                checkingOut.release();
                // Keeps the transaction open for 400 ms, so the add runs against the uncommitted
                // check-out.
                QThread::msleep(400);
                // The commit happens only after the pause, so the check-out's changes become
                // visible only after the add has started.
                ok = ok && tx.commit(&e);
            }
            if (!ok) {
                QMutexLocker lock(&mutex);
                failures << "check-out: " + e.description;
            }
        });
        jobs.emplace_back([&] {
            // Blocks until the check-out has written inside its transaction, or has failed to
            // open.
            checkingOut.acquire();
            Connection conn(db, env->dir());
            DbError e;
            if (!openTerminal(conn, mutex, failures, &e))
                return;
            // The add has to wait for the check-out's hold on stay 45, then finds the stay closed
            // and writes nothing.
            const ChargeStore::Result r = ChargeStore(conn, kToday).add(slip());
            // Under the mutex because the main thread reads result after runTogether returns.
            QMutexLocker lock(&mutex);
            result = r;
        });
        runTogether(jobs);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        // Closed, not a saved charge left on a stay whose bill is already made.
        QCOMPARE(int(result.outcome), int(ChargeStore::Outcome::Closed));
        QCOMPARE(count("trans"), 0);
    }
};

// QTEST_MAIN provides main(). The moc include is needed because the Q_OBJECT class is defined in
// this .cpp.
QTEST_MAIN(tst_ChargeStore)
#include "tst_ChargeStore.moc"
