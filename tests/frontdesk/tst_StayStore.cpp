// Writing stays and bookings: numbering (by the table, by a typed number),
// the refusals that leave nothing written, the room change of an edit, the
// deletes that would orphan a stay's records, the booking taken up and
// released, the guest added to the directory once, and two terminals
// saving at once.

#include "fixtures/CompanyRows.h"
#include "masters/MasterUsage.h"
#include "rules/CheckInTariff.h"
#include "StayFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Reads a whole file. A file that cannot be opened gives the marker "<missing>", so comparing it
// with expected bytes fails visibly instead of matching an empty read.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// True only when the file opens and every byte is written; a short write counts as a failure, so
// QVERIFY catches a half-written composite.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The files of a folder, sorted.
QStringList filesIn(const QString &dir)
{
    // QDir::Files leaves out subfolders and the "." and ".." entries. QDir::Name sorts the names,
    // so the result compares directly with a sorted expected list such as {"1.jpg", "4.jpg"}.
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

// Runs `save` at a terminal of its own while `held` (another terminal's
// transaction) is open, and commits `held` once the save waits for it: on
// PostgreSQL once the save's statement waits for a row `held` holds; SQLite's
// writer waits at its BEGIN, so a commit at any moment comes before its reads.
void commitWhileWaiting(StayFixture &f, std::unique_ptr<Transaction> held,
                        const std::function<void(Connection &)> &save)
{
    // The thread opens its own Connection, so `save` runs as a second terminal beside `held`. If
    // that connection cannot open, `save` never runs and the caller's result keeps its default
    // value. The lambda captures by reference, so `f` and `save` must outlive the thread; the
    // guard below makes sure of that.
    std::unique_ptr<QThread> terminal(QThread::create([&] {
        Connection conn(f.db, f.env.dir());
        if (conn.open())
            save(conn);
    }));
    // The guard runs even when a QVERIFY below fails and returns early. It resets `held` before
    // waiting for the thread. A save still blocked on a row that `held` holds would otherwise keep
    // wait() from returning.
    terminal->start();
    const auto release = qScopeGuard([&] {
        held.reset();
        terminal->wait();
    });
    // On PostgreSQL the save must be seen blocked before the commit. An ungranted lock in pg_locks
    // shows that its statement is waiting on `held`. The check is polled for up to 30 s.
    if (f.env.onPostgres()) {
        Connection watch(f.db, f.env.dir());
        QVERIFY(watch.open());
        QTRY_VERIFY_WITH_TIMEOUT(watch.scalar("select count(*) from pg_locks where not granted").toInt() > 0, 30000);
    }
    // The commit happens while the save is still running in the other thread. The save therefore
    // finishes against the committed change. The guard then resets the committed transaction and
    // joins the thread.
    QVERIFY(held->commit());
}

}  // namespace

// Qt Test runs each private slot as one test, and each `_data` slot feeds one row per run. Most
// slots build a fresh StayFixture, so no database state carries from one test or row to the next.
class tst_StayStore : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once, before any other slot. It is where the macro's check on the test
    // engine happens.
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    // Manual numbering is on only for the exact text "Yes". The check is case-sensitive and does
    // not trim: "yes", "YES", " Yes" and an empty setting all read as off.
    void manualNumberingSwitch_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("manual");
        QTest::newRow("Yes") << "Yes" << true;
        QTest::newRow("yes") << "yes" << false;
        QTest::newRow("YES") << "YES" << false;
        QTest::newRow("blank around") << " Yes" << false;
        QTest::newRow("missing") << "" << false;
    }
    // ManualNumbering is static and takes the setting's text, so this test needs no database.
    void manualNumberingSwitch()
    {
        QFETCH(QString, value);
        QFETCH(bool, manual);
        QCOMPARE(StayStore::ManualNumbering(value), manual);
    }

    // Automatic numbering is the highest existing key plus one, not the row count. With keys {3,
    // 40000} the new stay is 40001, not 3. A typed number wins only under manual numbering, even
    // below the highest (1500 < 40000); without manual numbering {3} still gives 4. The typed " 77
    // " is trimmed to 77.
    void newStayNumbers_data()
    {
        QTest::addColumn<QList<qint64>>("existing");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("saved");
        QTest::newRow("empty table") << QList<qint64>{} << false << "" << qint64(1);
        QTest::newRow("after 40000") << QList<qint64>{3, 40000} << false << "" << qint64(40001);
        QTest::newRow("typed number ignored without manual numbering")
            << QList<qint64>{3} << false << "1500" << qint64(4);
        QTest::newRow("typed 1500") << QList<qint64>{3, 40000} << true << "1500" << qint64(1500);
        QTest::newRow("typed with blanks") << QList<qint64>{} << true << " 77 " << qint64(77);
    }
    // The proposal and the saved key are checked separately. The proposal ignores the typed
    // number; the save uses it only when `manual` is set.
    void newStayNumbers()
    {
        QFETCH(QList<qint64>, existing);
        QFETCH(bool, manual);
        QFETCH(QString, typed);
        QFETCH(qint64, saved);
        StayFixture f;
        QVERIFY(f.seeded);
        for (qint64 code : existing)
            QVERIFY(f.putStay(code, QString::number(code)));  // closed stays count too
        StayStore store(f.conn());
        qint64 proposal = 0;
        QVERIFY(store.proposeStayNumber(&proposal));
        // existing.last() is the highest key only because every data row lists its keys in
        // ascending order. An empty table proposes 1.
        QCOMPARE(proposal, existing.isEmpty() ? qint64(1) : existing.last() + 1);
        StayValues s = StayFixture::stay();
        s.regNo = typed;
        const StoreResult r = store.addStay(s, manual);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.cinCode, saved);
        // RegNo repeats the key as text, whether the key came from the table or was typed. For
        // example, a typed 1500 gives RegNo "1500".
        QCOMPARE(f.scalar("select RegNo from checkin where CInCode = ?", {saved}).toString(), QString::number(saved));
        // Exactly one row is added on top of the seeded stays, so a refused or doubled save shows
        // here.
        QCOMPARE(f.count("checkin"), existing.size() + 1);
    }

    // A stay's number stays with its archived and dependent rows after the
    // stay is gone: stay 25 was deleted, one row of each kind still names
    // it. Numbers go past it (highest 25 + 1 = 26), and 25 typed under
    // manual numbering is refused.
    void numbersGoPastEveryKeptStayKey_data()
    {
        // Each row names RegNo 25 in a different dependent or archive table, while checkin itself
        // holds only stay 24.
        QTest::addColumn<QString>("row");
        QTest::newRow("charge") << "insert into trans (RegNo, roomno, Amount) values (25, 1, 5)";
        QTest::newRow("deleted charge") << "insert into DelTrans (Tcode, RegNo, roomno, Amount) values (9, 25, 1, 5)";
        QTest::newRow("bill line") << "insert into checkout (regno, billno, amount) values (25, 7, 1800)";
        QTest::newRow("undone bill line")
            << "insert into DelCheckOut (coutcode, regno, billno, amount, UndoNo) values (4, 25, 7, 1800, 1)";
        QTest::newRow("receipt") << "insert into rcpt (Rcode, RcptNo, RegNo, Amount) values (1, '1', 25, 5)";
        QTest::newRow("allocation") << "insert into rcpt1 (rcode, rcptno, regno, amount) values (1, 7, 25, 5)";
        QTest::newRow("tariff change") << "insert into tariffchange (RegNo, persons, newtariff) values (25, 1, 900)";
        QTest::newRow("bill print")
            << "insert into InvoicePrintRep (USID, Location, Mode, RegNo) values ('VELMAR', 1, 2, 25)";
    }
    // Trace: checkin's highest key is 24, but the inserted row still names 25, so the proposal is
    // 26. A typed 25 is refused with takenText(25). The next automatic stay is 26, and the one
    // from booking 3 is 27.
    void numbersGoPastEveryKeptStayKey()
    {
        QFETCH(QString, row);
        StayFixture f;
        QVERIFY(f.seeded);
        QVERIFY(f.putStay(24));
        QCOMPARE(f.conn().exec(row), 1);
        StayStore store(f.conn());
        qint64 proposal = 0;
        QVERIFY(store.proposeStayNumber(&proposal));
        QCOMPARE(proposal, qint64(26));
        StayValues typed = StayFixture::stay(1);
        typed.regNo = "25";
        StoreResult r = store.addStay(typed, true);
        // The refused typed save leaves checkin at one row (stay 24) and room 1 without a flag, so
        // no room was taken.
        QVERIFY(!r.ok);
        QCOMPARE(r.message, Numbering::takenText(25));
        QCOMPARE(f.count("checkin"), 1);
        QCOMPARE(f.flag(1), QString(""));
        r = store.addStay(StayFixture::stay(1), false);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.cinCode, qint64(26));
        f.putBooking(3);
        r = store.addStayFromBooking(StayFixture::stay(2), 3, {});
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.cinCode, qint64(27));
        // A taken-up booking's status holds the number of the stay that took it, as text: here
        // "27".
        QCOMPARE(f.scalar("select status from abook where CInCode = 3").toString(), QString("27"));
    }

    // The compared dates, times, rate and texts are what StayFixture::stay(2, ...) fills in, plus
    // the customer 5 set here. The status and company columns must stay Null for a walk-in.
    void newStayRow()
    {
        // Every column the walk-in save writes, texts whole (quotes, %).
        StayFixture f;
        QVERIFY(f.seeded);
        StayStore store(f.conn());
        StayValues s = StayFixture::stay(2, "O'Brien 100% \"VIP\"");
        s.customer = 5;
        const StoreResult r = store.addStay(s, false);
        QVERIFY2(r.ok, qPrintable(r.message));
        // The table starts empty, so the first automatic key is 1.
        auto rs = f.conn().query("select * from checkin where CInCode = 1");
        QVERIFY(rs && rs->recordCount() == 1);
        QCOMPARE(rs->value("cname").toString(), QString("O'Brien 100% \"VIP\""));
        QCOMPARE(rs->value("roomno").toInt(), 2);
        QCOMPARE(rs->value("customer").toInt(), 5);
        QCOMPARE(Connection::toDate(rs->value("Cdate")), QDate(2024, 3, 1));
        QCOMPARE(Connection::toTime(rs->value("CTime")), QTime(10, 30));
        QCOMPARE(Connection::toDate(rs->value("Coutdate")), QDate(2024, 3, 4));
        QCOMPARE(rs->value("persons").toInt(), 2);
        QCOMPARE(rs->value("rate").toDouble(), 1500.0);
        QCOMPARE(rs->value("lt").toDouble(), 150.0);
        QCOMPARE(rs->value("fdisc").toDouble(), 5.0);
        QCOMPARE(rs->value("ref").toString(), QString("Manager"));
        QCOMPARE(rs->value("Remark").toString(), QString("late arrival"));
        QVERIFY(rs->value("status").isNull());
        QVERIFY(rs->value("Company").isNull());
        // Only room 2, the stay's room, turns "O". Room 1 stays untouched at "".
        QCOMPARE(f.flag(2), QString("O"));
        QCOMPARE(f.flag(1), QString(""));
    }

    // The carry proposal looks only at open stays: none gives 1; open 50 and 57 give 58, and the
    // checked-out 60 is not counted. The stay proposal counts every stay, so it gives 61. Under
    // manual numbering a typed 58 is accepted, since no row holds 58.
    void carryProposesHighestOpenStay()
    {
        StayFixture f;
        QVERIFY(f.seeded);
        StayStore store(f.conn());
        qint64 n = 0;
        QVERIFY(store.proposeCarryNumber(&n));
        QCOMPARE(n, qint64(1));
        QVERIFY(f.putStay(50));
        QVERIFY(f.putStay(57));
        QVERIFY(f.putStay(60, "60"));  // checked out
        QVERIFY(store.proposeCarryNumber(&n));
        QCOMPARE(n, qint64(58));
        QVERIFY(store.proposeStayNumber(&n));
        QCOMPARE(n, qint64(61));
        // Carrying under manual numbering keeps the proposal typed.
        StayValues s = StayFixture::stay();
        s.regNo = "58";
        QVERIFY(store.addStay(s, true).ok);
        QCOMPARE(f.scalar("select count(*) from checkin where CInCode = 58").toInt(), 1);
    }

    // Rows with `what` set blank one field of an otherwise valid stay. Rows with `typed` give a
    // bad or taken number instead. "7" is an open stay and "8" a closed one, both in room 2; both
    // numbers count as taken. The 11-digit number fails the same whole-number check as letters or
    // fractions.
    void refusedSaveWritesNothing_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("no room") << "room" << "" << "Choose the room";
        QTest::newRow("no party") << "party" << "" << "Credit To";
        QTest::newRow("persons 0") << "persons" << "" << "\"Persons\" cannot be 0";
        QTest::newRow("no guest name") << "name" << "" << "Guest Name";
        QTest::newRow("typed letters") << "" << "12a" << "not a whole number above 0";
        QTest::newRow("typed 0") << "" << "0" << "not a whole number above 0";
        QTest::newRow("typed negative") << "" << "-4" << "not a whole number above 0";
        QTest::newRow("typed fraction") << "" << "1.5" << "not a whole number above 0";
        QTest::newRow("typed empty") << "" << " " << "not a whole number above 0";
        QTest::newRow("typed too long") << "" << "12345678901" << "not a whole number above 0";
        QTest::newRow("typed number used") << "" << "7" << Numbering::takenText(7);
        QTest::newRow("typed number of a closed stay") << "" << "8" << Numbering::takenText(8);
    }
    // Stays 7 and 8 sit in room 2, so room 1 is free. Line locking is on, so a LOCK or UNLOCK
    // written before the refusal would show up in the exchange file.
    void refusedSaveWritesNothing()
    {
        QFETCH(QString, what);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        StayFixture f;
        QVERIFY(f.seeded);
        QVERIFY(f.putStay(7, QString(), 2));
        QVERIFY(f.putStay(8, "8", 2));
        const QString file = f.makeExchange();
        f.lineLocking("1", file);
        StayValues s = StayFixture::stay(1);
        if (what == "room")
            s.roomno = 0;
        if (what == "party")
            s.customer.reset();
        if (what == "persons")
            s.persons = 0;
        if (what == "name")
            s.cname = "   ";
        s.regNo = typed;
        StayStore store(f.conn());
        // Manual numbering is on only when something was typed. A lone blank counts as typed, so
        // "typed empty" runs under manual numbering and is refused rather than ignored.
        const StoreResult r = store.addStay(s, !typed.isEmpty());
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains(message), qPrintable(r.message));
        // Two rows means only the seeded stays 7 and 8. With room 1 still free and no line request
        // written, each refusal came before any write or request.
        QCOMPARE(f.count("checkin"), 2);
        QCOMPARE(f.flag(1), QString(""));
        QCOMPARE(f.lineRequests(file), QStringList{});
    }

    // A stay at no tariff would bill its days at nothing: every save of a
    // stay (walk-in, from a booking, an edit) refuses it, writing nothing.
    void tariffRequiredOnEverySave()
    {
        // The rates are zero, a negative tariff and NaN. Each rate gets a fresh fixture, so every
        // pass starts from stay 1 alone in room 2.
        for (const double rate : {0.0, -1500.0, qQNaN()}) {
            StayFixture f;
            QVERIFY(f.seeded);
            f.putBooking(3);
            StayStore store(f.conn());
            QVERIFY(store.addStay(StayFixture::stay(2), false).ok);  // stay 1 in room 2, at 1500
            StayValues s = StayFixture::stay(1);
            s.rate = rate;
            // A QVERIFY or QCOMPARE failing inside this lambda returns from the lambda only, but
            // Qt Test still records the failure. Stay 1 must keep its 1500 rate, booking 3 must
            // stay pending and room 1 must stay free.
            const auto refused = [&](const StoreResult &r) {
                QVERIFY(!r.ok);
                QCOMPARE(r.message, CheckInTariff::tariffZeroMessage());
                QCOMPARE(f.count("checkin"), 1);
                QCOMPARE(f.scalar("select rate from checkin where CInCode = 1").toDouble(), 1500.0);
                QVERIFY(f.scalar("select status from abook where CInCode = 3").isNull());
                QCOMPARE(f.flag(1), QString(""));
            };
            refused(store.addStay(s, false));
            refused(store.addStayFromBooking(s, 3, {}));
            // The edit keeps stay 1 in room 2, so the rate is the only thing it changes.
            s.cinCode = 1;
            s.roomno = 2;
            refused(store.editStay(s, {}, false));
        }
    }

    // Booking 5 was taken up by stay 9 in room 2 and the booking is marked with "9". Stay 9 is
    // therefore the highest stay, and the next key is 10.
    void bookingCheckIn()
    {
        StayFixture f;
        QVERIFY(f.seeded);
        f.putBooking(3);
        f.putBooking(4);
        f.putBooking(5, "9");  // taken up by stay 9
        QVERIFY(f.putStay(9, QString(), 2));
        StayStore store(f.conn());
        // Taken up: the stay numbered after every stay, the booking marked
        // with its number, no other booking touched.
        StoreResult r = store.addStayFromBooking(StayFixture::stay(1), 4, {});
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.cinCode, qint64(10));
        QCOMPARE(f.scalar("select status from abook where CInCode = 4").toString(), QString("10"));
        QVERIFY(f.scalar("select status from abook where CInCode = 3").isNull());
        QCOMPARE(f.flag(1), QString("O"));
        // The booking check-in leaves the walk-in's own columns Null.
        QVERIFY(f.scalar("select fdisc from checkin where CInCode = 10").isNull());
        QVERIFY(f.scalar("select ref from checkin where CInCode = 10").isNull());
        QVERIFY(f.scalar("select PhotoPath from checkin where CInCode = 10").isNull());

        // No longer pending (taken up here, or at another terminal since it
        // was found): nothing saved, nothing marked.
        for (qint64 booking : {qint64(4), qint64(5), qint64(99), qint64(0)}) {
            r = store.addStayFromBooking(StayFixture::stay(2), booking, {});
            QVERIFY(!r.ok);
            QVERIFY2(r.message.contains("booking", Qt::CaseInsensitive), qPrintable(r.message));
        }
        // Two rows are stay 9 and stay 10. No refused check-in added a row or took room 2.
        QCOMPARE(f.count("checkin"), 2);
        QCOMPARE(f.scalar("select status from abook where CInCode = 4").toString(), QString("10"));
        QCOMPARE(f.scalar("select status from abook where CInCode = 5").toString(), QString("9"));
        QCOMPARE(f.flag(2), QString(""));
    }

    // Each value of `move` gets its own fixture, so both passes start from the same charges and
    // rooms.
    void roomChangeMovesChargesOnlyWhenAsked()
    {
        for (bool move : {true, false}) {
            StayFixture f;
            QVERIFY(f.seeded);
            StayStore store(f.conn());
            QVERIFY(store.addStay(StayFixture::stay(1), false).ok);
            // A second guest registered in room 1 (the room freed at the
            // board in between).
            QCOMPARE(f.conn().exec("update roommast set flag = '' where Rocode = 1"), 1);
            QVERIFY(store.addStay(StayFixture::stay(1, "Other"), false).ok);
            // Stay 1's charges: two on room 1, one already on room 2; stay
            // 2's charge stays where it is.
            for (const auto &[regNo, room] : {std::pair{1, 1}, {1, 1}, {1, 2}, {2, 1}})
                QCOMPARE(f.conn().exec("insert into trans (RegNo, roomno, Amount) values (?, ?, 10)", {regNo, room}),
                         1);
            bool found = false;
            // hasChargesOnRoom finds charges for (1, 1), where stay 1 has two. It finds none for
            // (2, 2): stay 2's only charge is on room 1, and no charge names both 2 and 2.
            QVERIFY(store.hasChargesOnRoom(1, 1, &found));
            QVERIFY(found);
            QVERIFY(store.hasChargesOnRoom(2, 2, &found));
            QVERIFY(!found);

            StayValues s = StayFixture::stay(2, "Moved Guest");
            s.cinCode = 1;
            s.regNo = "999";  // the number is the key's
            const StoreResult r = store.editStay(s, {}, move);
            QVERIFY2(r.ok, qPrintable(r.message));
            QCOMPARE(f.scalar("select roomno from checkin where CInCode = 1").toInt(), 2);
            QCOMPARE(f.scalar("select cname from checkin where CInCode = 1").toString(), QString("Moved Guest"));
            // RegNo stays "1" although "999" was typed; an edit never renumbers the stay.
            QCOMPARE(f.scalar("select RegNo from checkin where CInCode = 1").toString(), QString("1"));
            // When asked, the edit moves stay 1's two room-1 charges, so room 2 has all 3.
            // Otherwise room 2 holds only the charge already there. Stay 2's charge never moves.
            QCOMPARE(f.scalar("select count(*) from trans where RegNo = 1 and roomno = 2").toInt(), move ? 3 : 1);
            QCOMPARE(f.scalar("select count(*) from trans where RegNo = 2 and roomno = 1").toInt(), 1);
            QCOMPARE(f.flag(2), QString("O"));
            QCOMPARE(f.flag(1), QString("O"));  // the room left: the other guest is still in it
        }
    }

    // Stay 4 carries status "4", so it is closed. The edit is refused before anything is written:
    // the stay stays in room 1 and room 2 stays free.
    void editOfAStayNoLongerOpenIsRefused()
    {
        StayFixture f;
        QVERIFY(f.seeded);
        QVERIFY(f.putStay(4, "4"));
        StayStore store(f.conn());
        StayValues s = StayFixture::stay(2);
        s.cinCode = 4;
        const StoreResult r = store.editStay(s, {}, true);
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains("no longer open"), qPrintable(r.message));
        QCOMPARE(f.scalar("select roomno from checkin where CInCode = 4").toInt(), 1);
        QCOMPARE(f.flag(2), QString(""));
    }

    // Each row adds one record naming stay 3 in a dependent or archive table. The refusal names
    // the kinds found. With three kinds they are joined as "charges, receipts and tariff changes".
    // The last row closes the stay instead.
    void deleteRefusedWhileRecordsReferToTheStay_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("message");
        QTest::newRow("charge") << QStringList{"insert into trans (RegNo, roomno, Amount) values (3, 1, 5)"}
                                << "has charges:";
        QTest::newRow("receipt") << QStringList{"insert into rcpt (Rcode, RcptNo, RegNo, Amount) values (1, '1', 3, 5)"}
                                 << "has receipts:";
        QTest::newRow("tariff change")
            << QStringList{"insert into tariffchange (RegNo, persons, newtariff) values (3, 1, 900)"}
            << "has tariff changes:";
        QTest::newRow("deleted charge")
            << QStringList{"insert into DelTrans (Tcode, RegNo, roomno, Amount) values (9, 3, 1, 5)"}
            << "has deleted charges:";
        QTest::newRow("bill line") << QStringList{"insert into checkout (regno, billno, amount) values (3, 7, 1800)"}
                                   << "has bill lines:";
        QTest::newRow("undone bill")
            << QStringList{"insert into DelCheckOut (coutcode, regno, billno, amount, UndoNo) values (4, 3, 7, 1800, 1)"}
            << "has bill lines of an undone check-out:";
        QTest::newRow("allocation")
            << QStringList{"insert into rcpt1 (rcode, rcptno, regno, amount) values (1, 7, 3, 5)"}
            << "has receipt allocations:";
        QTest::newRow("bill print")
            << QStringList{"insert into InvoicePrintRep (USID, Location, Mode, RegNo) values ('VELMAR', 1, 2, 3)"}
            << "has bill prints:";
        QTest::newRow("all three")
            << QStringList{"insert into trans (RegNo, roomno, Amount) values (3, 1, 5)",
                           "insert into rcpt (Rcode, RcptNo, RegNo, Amount) values (1, '1', 3, 5)",
                           "insert into tariffchange (RegNo, persons, newtariff) values (3, 1, 900)"}
            << "has charges, receipts and tariff changes:";
        QTest::newRow("checked out") << QStringList{"update checkin set status = '3' where CInCode = 3"}
                                     << "checked out";
    }
    // Booking 1 is marked as taken up by stay 3, and line locking is on. After a refusal the stay
    // and the booking's mark must both remain, and no LOCK request may be written.
    void deleteRefusedWhileRecordsReferToTheStay()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, message);
        StayFixture f;
        QVERIFY(f.seeded);
        const QString file = f.makeExchange();
        f.lineLocking("1", file);
        QVERIFY(f.putStay(3));
        f.putBooking(1, "3");
        for (const QString &sql : rows)
            QCOMPARE(f.conn().exec(sql), 1);
        const StoreResult r = StayStore(f.conn()).deleteStay(3, {}, "101", "x");
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains(message), qPrintable(r.message));
        QCOMPARE(f.count("checkin"), 1);
        QCOMPARE(f.scalar("select status from abook where CInCode = 1").toString(), QString("3"));
        QCOMPARE(f.lineRequests(file), QStringList{});
    }

    // A deleted stay gives its room up as a check-out does: available with
    // "RoomStatusAv" 1, else not ready; a room another open stay still holds
    // stays occupied.
    void deleteReleasesTheRoom_data()
    {
        // A deleted stay's room is flagged "" only when RoomStatusAv is "1"; "0" or a missing
        // setting give "N". Another open stay in the room keeps it at "O" whatever the setting.
        QTest::addColumn<QString>("roomStatusAv");
        QTest::addColumn<bool>("otherStayInRoom");
        QTest::addColumn<QString>("flag");
        QTest::newRow("available after") << "1" << false << "";
        QTest::newRow("not ready after") << "0" << false << "N";
        QTest::newRow("setting missing") << "<missing>" << false << "N";
        QTest::newRow("another stay in the room") << "1" << true << "O";
    }
    // Stay 9 is added to room 1 only after the save, so the walk-in itself still found the room
    // free.
    void deleteReleasesTheRoom()
    {
        QFETCH(QString, roomStatusAv);
        QFETCH(bool, otherStayInRoom);
        QFETCH(QString, flag);
        StayFixture f;
        QVERIFY(f.seeded);
        if (roomStatusAv != "<missing>")
            f.env.writeIni("Options", "RoomStatusAv", roomStatusAv);
        StayStore store(f.conn());
        const StoreResult saved = store.addStay(StayFixture::stay(1), false);
        QVERIFY2(saved.ok, qPrintable(saved.message));
        if (otherStayInRoom)
            QVERIFY(f.putStay(9, QString(), 1));
        QCOMPARE(f.flag(1), QString("O"));
        const StoreResult r = store.deleteStay(saved.cinCode, {}, "101", "Test Guest");
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(f.flag(1), flag);
        // The next walk-in takes the room when it is available.
        const StoreResult next = store.addStay(StayFixture::stay(1, "Next"), false);
        // Only a room flagged "" takes the next walk-in, so the "N" and "O" rows refuse it.
        QCOMPARE(next.ok, flag.isEmpty());
    }

    // An edit moving a stay takes the new room as a new stay does, inside
    // the save: only a free room; the room left is released as a check-out
    // releases it. Room 101 holds the stay; room 102 is the new one.
    void editTakesTheNewRoomAsANewStayDoes_data()
    {
        // The flag is a QVariant so that "no state" can write SQL NULL. The occupied row also puts
        // a real open stay, 21, in room 102. Each refusal ends with `notMoved`, which names room
        // 102.
        QTest::addColumn<QVariant>("newRoomFlag");
        QTest::addColumn<bool>("guestInNewRoom");
        QTest::addColumn<QString>("refusal");  // empty: moved
        const QString notMoved = " (room 102): the stay was not moved. Choose another room.";
        QTest::newRow("free") << QVariant("") << false << QString();
        QTest::newRow("no state") << QVariant() << false << QString();
        QTest::newRow("occupied by stay 21") << QVariant("O") << true << "Room is Already Occupied" + notMoved;
        QTest::newRow("reserved") << QVariant("R") << false << "Room is not free" + notMoved;
        QTest::newRow("not ready") << QVariant("N") << false << "Room is Not Ready" + notMoved;
        QTest::newRow("maintenance") << QVariant("M") << false << "Room is Under Maintenance" + notMoved;
    }
    // RoomStatusAv "1" means the room left becomes "" rather than "N". The edit passes false, so
    // charges are not moved. Only the room and the line requests differ between the rows.
    void editTakesTheNewRoomAsANewStayDoes()
    {
        QFETCH(QVariant, newRoomFlag);
        QFETCH(bool, guestInNewRoom);
        QFETCH(QString, refusal);
        StayFixture f;
        QVERIFY(f.seeded);
        f.env.writeIni("Options", "RoomStatusAv", "1");
        const QString file = f.makeExchange();
        f.lineLocking("1", file);
        StayStore store(f.conn());
        const StoreResult saved = store.addStay(StayFixture::stay(1, "Asha"), false);
        QVERIFY2(saved.ok, qPrintable(saved.message));
        if (guestInNewRoom)
            QVERIFY(f.putStay(21, QString(), 2));
        QCOMPARE(f.conn().exec("update roommast set flag = ? where Rocode = 2", {newRoomFlag}), 1);
        StayValues moved = StayFixture::stay(2, "Asha");
        moved.cinCode = saved.cinCode;
        const StoreResult r = store.editStay(moved, {}, false);
        QCOMPARE(r.ok, refusal.isEmpty());
        if (refusal.isEmpty()) {
            QCOMPARE(f.scalar("select roomno from checkin where CInCode = ?", {saved.cinCode}).toInt(), 2);
            QCOMPARE(f.flag(2), QString("O"));
            QCOMPARE(f.flag(1), QString(""));
            // The first UNLOCK is from the original save. The move then adds the LOCK of 101
            // followed by the UNLOCK of 102, in that order.
            QCOMPARE(f.lineRequests(file),
                     QStringList({"101|Asha|UNLOCK", "101|Asha|LOCK", "102|Asha|UNLOCK"}));
        } else {
            QCOMPARE(r.message, refusal);
            QCOMPARE(f.scalar("select roomno from checkin where CInCode = ?", {saved.cinCode}).toInt(), 1);
            QCOMPARE(f.flag(1), QString("O"));
            QCOMPARE(f.flag(2), newRoomFlag.toString());
            // On refusal the exchange file still holds only the first save's request, so neither
            // line was touched.
            QCOMPARE(f.lineRequests(file), QStringList{"101|Asha|UNLOCK"});
        }
    }

    // Stay 1 (room 1) takes booking 2, and stay 2 (room 2) takes booking 1. The charge inserted
    // below belongs to stay 2, so it must not stop stay 1's delete.
    void deleteReleasesTheBooking()
    {
        StayFixture f;
        QVERIFY(f.seeded);
        f.putBooking(1);
        f.putBooking(2);
        StayStore store(f.conn());
        QVERIFY(store.addStayFromBooking(StayFixture::stay(1), 2, {}).ok);
        QVERIFY(store.addStayFromBooking(StayFixture::stay(2), 1, {}).ok);
        // Stay 1 took booking 2 up; a charge elsewhere does not hinder.
        QCOMPARE(f.conn().exec("insert into trans (RegNo, roomno, Amount) values (2, 2, 5)"), 1);
        const StoreResult r = store.deleteStay(1, {}, "101", "Test Guest");
        QVERIFY2(r.ok, qPrintable(r.message));
        QVERIFY(r.warning.isEmpty());
        QCOMPARE(f.count("checkin"), 1);
        // The delete returns booking 2 to pending (status Null). Booking 1 keeps stay 2's number
        // "2".
        QVERIFY(f.scalar("select status from abook where CInCode = 2").isNull());
        QCOMPARE(f.scalar("select status from abook where CInCode = 1").toString(), QString("2"));
        // Deleted already (another terminal): said so.
        const StoreResult again = store.deleteStay(1, {}, "101", "Test Guest");
        QVERIFY(!again.ok);
        QVERIFY2(again.message.contains("no longer exists"), qPrintable(again.message));
    }

    // The proposal counts only pending bookings: 7 and 9 give 10. The save numbers past every
    // booking: the taken-up 12 (status "40") pushes it to 13.
    void bookings()
    {
        StayFixture f;
        QVERIFY(f.seeded);
        StayStore store(f.conn());
        qint64 n = 0;
        QVERIFY(store.proposeBookingNumber(&n));
        QCOMPARE(n, qint64(1));
        f.putBooking(7);
        f.putBooking(9);
        f.putBooking(12, "40");
        QVERIFY(store.proposeBookingNumber(&n));
        QCOMPARE(n, qint64(10));
        // Saved after every booking, pending or taken up.
        StoreResult r = store.addBooking(StayFixture::booking("D'Souza"));
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.cinCode, qint64(13));
        auto rs = f.conn().query("select * from abook where CInCode = 13");
        // RegNo repeats the booking's key as text, as it does for stays.
        QCOMPARE(rs->value("RegNo").toString(), QString("13"));
        QCOMPARE(rs->value("cname").toString(), QString("D'Souza"));
        QCOMPARE(rs->value("Rgroup").toInt(), 1);
        QCOMPARE(rs->value("customer").toInt(), 5);
        QCOMPARE(Connection::toDate(rs->value("Cdate")), QDate(2024, 3, 10));
        QVERIFY(rs->value("status").isNull());

        BookingValues b = StayFixture::booking("Changed");
        b.cinCode = 13;
        QVERIFY(store.editBooking(b, {}).ok);
        QCOMPARE(f.scalar("select cname from abook where CInCode = 13").toString(), QString("Changed"));
        QCOMPARE(f.scalar("select RegNo from abook where CInCode = 13").toString(), QString("13"));

        // Refusals: a combo left empty; a booking taken up.
        BookingValues noGroup = StayFixture::booking();
        noGroup.rgroup = 0;
        BookingValues noParty = StayFixture::booking();
        noParty.customer.reset();
        QVERIFY(store.addBooking(noGroup).message.contains("Room Group"));
        QVERIFY(store.addBooking(noParty).message.contains("Credit To"));
        // A booking for nobody, or one that leaves before the day it arrives
        // (10/03/2024), neither added nor written over the saved one; a
        // day's use may leave at any hour.
        const struct {
            qint64 persons;
            QDate departure;
            QTime departureTime;
            const char *refusal;
        } impossible[] = {
            {0, QDate(2024, 3, 12), QTime(11, 0), "'0' in 'Persons' is not a whole number from 1 to 2147483647."},
            {-1, QDate(2024, 3, 12), QTime(11, 0), "'-1' in 'Persons' is not a whole number from 1 to 2147483647."},
            {2, QDate(2024, 3, 9), QTime(11, 0), "'09/03/2024' in 'Dep.Date' is before the Arrival Date 10/03/2024."},
        };
        for (const auto &c : impossible) {
            BookingValues bad = StayFixture::booking("Impossible");
            bad.persons = c.persons;
            bad.coutdate = c.departure;
            bad.couttime = c.departureTime;
            QCOMPARE(store.addBooking(bad).message, QString(c.refusal));
            bad.cinCode = 13;
            QCOMPARE(store.editBooking(bad, {}).message, QString(c.refusal));
        }
        // No refused add or edit wrote a row under the name "Impossible".
        QCOMPARE(f.scalar("select count(*) from abook where cname = 'Impossible'").toInt(), 0);
        // Leaving an hour before the arrival time on the arrival day is accepted: only the date
        // must not come before arrival. The new booking takes key 14 and is deleted at once.
        BookingValues sameDay = StayFixture::booking("Day use");
        sameDay.coutdate = sameDay.cdate;
        sameDay.couttime = sameDay.ctime.addSecs(-3600);
        QVERIFY(store.addBooking(sameDay).ok);
        QVERIFY(store.deleteBooking(14, {}).ok);
        // Booking 12 is taken up. Its edit and its delete are both refused and its name stays as
        // it was.
        b.cinCode = 12;
        QVERIFY(store.editBooking(b, {}).message.contains("no longer pending"));
        QVERIFY(store.deleteBooking(12, {}).message.contains("no longer pending"));
        QCOMPARE(f.scalar("select cname from abook where CInCode = 12").toString(), QString("b"));
        // Four bookings remain: 7, 9, 12 and 13. Deleting the pending 13 leaves three.
        QCOMPARE(f.count("abook"), 4);
        QVERIFY(store.deleteBooking(13, {}).ok);
        QCOMPARE(f.count("abook"), 3);
    }

    // An absolute setting is kept as written, with no separator added. An empty setting becomes
    // the program folder plus "/", and a relative setting is put inside the program folder.
    void photoNames_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("stem");   // "<prog>" stands for the program folder
        QTest::newRow("absolute, as written") << "/srv/photos/" << "/srv/photos/";
        QTest::newRow("no separator: glued") << "/srv/photos" << "/srv/photos";
        QTest::newRow("empty: program folder") << "" << "<prog>/";
        QTest::newRow("relative: in the program folder") << "photos/" << "<prog>/photos/";
        QTest::newRow("relative without separator") << "pics" << "<prog>/pics";
    }
    // CompositePath joins stem, number and ".jpg" with no separator added. The stem "/srv/photos"
    // therefore gives "/srv/photos42.jpg".
    void photoNames()
    {
        QFETCH(QString, setting);
        QFETCH(QString, stem);
        const QString prog = QStringLiteral("/opt/velmar");
        stem.replace("<prog>", prog);
        QCOMPARE(StayStore::PhotoStem(setting, prog), stem);
        QCOMPARE(StayStore::CompositePath(stem, "42"), stem + "42.jpg");
        // Temporary names: beside the final ones, each new, never a number.
        const QString a = StayStore::TemporaryCompositePath(stem);
        const QString b = StayStore::TemporaryCompositePath(stem);
        QVERIFY(a != b);
        QVERIFY(a.startsWith(stem));
        QVERIFY(a.endsWith(".jpg"));
        // `middle` is the temporary name with the stem in front and the four characters ".jpg"
        // removed. It must be neither a path nor a number, so it can never take a stay's composite
        // name.
        const QString middle = a.mid(stem.size(), a.size() - stem.size() - 4);
        QVERIFY(!middle.contains('/'));
        bool numeric = false;
        middle.toLongLong(&numeric);
        QVERIFY(!numeric);
    }

    // A composite made while adding is stored under the number the save
    // gives the stay, whatever number was shown when it was made.
    void newStayCompositeTakesTheFinalNumber_data()
    {
        // In "another terminal took the number shown", the window showed 5 but stay 5 already
        // exists, so the save gives 6 and the file must be 6.jpg. In "leftover", 5.jpg belongs to
        // no stay and is overwritten by the new composite.
        QTest::addColumn<QList<qint64>>("existing");   // stays with their composites
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("leftover");            // a file of no stay at the final name
        QTest::addColumn<qint64>("saved");
        QTest::newRow("numbered as shown") << QList<qint64>{} << false << "1" << false << qint64(1);
        QTest::newRow("another terminal took the number shown")
            << QList<qint64>{4, 5} << false << "5" << false << qint64(6);
        QTest::newRow("typed number") << QList<qint64>{4} << true << "1500" << false << qint64(1500);
        QTest::newRow("file of a deleted stay replaced") << QList<qint64>{4} << false << "5" << true << qint64(5);
    }
    void newStayCompositeTakesTheFinalNumber()
    {
        QFETCH(QList<qint64>, existing);
        QFETCH(bool, manual);
        QFETCH(QString, typed);
        QFETCH(bool, leftover);
        QFETCH(qint64, saved);
        StayFixture f;
        QVERIFY(f.seeded);
        // Each existing stay gets a composite with its own content, "stay N". Damage to any of
        // them shows up when the files are read back.
        QVERIFY(QDir(f.env.dir()).mkpath("photos"));
        const QString stem = StayStore::PhotoStem("photos/", f.env.dir());
        for (qint64 code : existing) {
            QVERIFY(f.putStay(code));
            QVERIFY(writeFile(StayStore::CompositePath(stem, QString::number(code)), "stay " + QByteArray::number(code)));
        }
        // `final` is where the composite must end up, built from the saved key rather than from
        // what was typed.
        const QString final = StayStore::CompositePath(stem, QString::number(saved));
        if (leftover)
            QVERIFY(writeFile(final, "left over"));
        StayValues s = StayFixture::stay();
        s.regNo = typed;
        s.newComposite = StayStore::TemporaryCompositePath(stem);
        s.photoStem = stem;
        // PhotoPath starts as the temporary name. The save must replace it with the final name in
        // the row.
        s.photoPath = s.newComposite;
        QVERIFY(writeFile(s.newComposite, "new composite"));

        const StoreResult r = StayStore(f.conn()).addStay(s, manual);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.cinCode, saved);
        QCOMPARE(f.scalar("select PhotoPath from checkin where CInCode = ?", {saved}).toString(), final);
        QCOMPARE(readAll(final), QByteArray("new composite"));
        // The temporary file is gone, so the composite was moved, not copied.
        QVERIFY(!QFileInfo::exists(s.newComposite));
        // The other stays' composites are untouched; nothing else is left.
        QStringList expected;
        for (qint64 code : existing) {
            QCOMPARE(readAll(StayStore::CompositePath(stem, QString::number(code))), "stay " + QByteArray::number(code));
            expected << QString::number(code) + ".jpg";
        }
        expected << QString::number(saved) + ".jpg";
        expected.sort();
        // The folder must hold exactly the existing composites plus the new one: no temporary file
        // and no second copy.
        QCOMPARE(filesIn(f.env.path("photos")), expected);
    }

    // A composite that cannot be moved saves nothing and says so; a save
    // that fails after the move puts the files back as they were.
    void compositeMoveFailureSavesNothing()
    {
        // In the first part the temporary composite was never written, so the move fails and the
        // stay is refused before any row is written or room taken.
        StayFixture f;
        QVERIFY(f.seeded);
        QVERIFY(QDir(f.env.dir()).mkpath("photos"));
        const QString stem = StayStore::PhotoStem("photos/", f.env.dir());
        StayValues s = StayFixture::stay();
        s.photoStem = stem;

        // The composite is gone from the photo folder.
        s.newComposite = StayStore::TemporaryCompositePath(stem);
        s.photoPath = s.newComposite;
        StoreResult r = StayStore(f.conn()).addStay(s, false);
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains("composite photo") && r.message.contains("not saved"), qPrintable(r.message));
        QCOMPARE(f.count("checkin"), 0);
        QCOMPARE(f.flag(1), QString(""));

        // The line request after the move fails: the stay is not saved, the
        // composite is back under its temporary name and the file that was
        // at the final name is there again.
        QVERIFY(writeFile(s.newComposite, "new composite"));
        QVERIFY(writeFile(StayStore::CompositePath(stem, "1"), "left over"));
        // Per the exchange tests, makeExchange(false) is a file without the `action` table. The
        // UNLOCK after the composite move therefore fails, and the save must undo the move.
        f.lineLocking("1", f.makeExchange(false));
        r = StayStore(f.conn()).addStay(s, false);
        QVERIFY(!r.ok);
        QCOMPARE(f.count("checkin"), 0);
        QCOMPARE(readAll(s.newComposite), QByteArray("new composite"));
        QCOMPARE(readAll(StayStore::CompositePath(stem, "1")), QByteArray("left over"));
        // Two files means the temporary composite and the restored 1.jpg; nothing else is left
        // over.
        QCOMPARE(filesIn(f.env.path("photos")).size(), 2);

        // Once the line can be opened the same composite is saved.
        f.lineLocking("0", QString());
        // The switch is now "0", so no line request is written and the empty file setting does not
        // matter. The same temporary composite then replaces the leftover 1.jpg.
        r = StayStore(f.conn()).addStay(s, false);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(readAll(StayStore::CompositePath(stem, "1")), QByteArray("new composite"));
        QCOMPARE(filesIn(f.env.path("photos")), QStringList{"1.jpg"});
    }

    // Stay 5 and booking 5 already exist, so both sequences start at 6. The 32 extra rooms, 10 to
    // 41, are named 110 to 141, and each terminal gets a range of its own.
    void terminalsSavingAtOnceGetDistinctNumbers()
    {
        StayFixture f;
        QVERIFY(f.seeded);
        QVERIFY(f.putStay(5));
        f.putBooking(5);
        const int terminals = 4, each = 8;
        for (int room = 10; room < 10 + terminals * each; ++room)
            QCOMPARE(f.conn().exec("insert into roommast (Rocode, Roname, Rgroup, flag) values (?, ?, 1, '')",
                                   {room, QString::number(100 + room)}),
                     1);
        QMutex mutex;
        QList<qint64> stays, books;
        QStringList failures;
        std::vector<std::function<void()>> jobs;
        for (int t = 0; t < terminals; ++t) {
            // Each job captures `t` by value and everything else by reference. A terminal that
            // cannot open returns without saving anything.
            jobs.emplace_back([&, t] {
                Connection conn(f.db, f.env.dir());
                DbError e;
                if (!openTerminal(conn, mutex, failures, &e))
                    return;
                StayStore store(conn);
                for (int i = 0; i < each; ++i) {
                    // The room is 10 + t*8 + i. For example, terminal 1's fourth stay goes to room
                    // 21. The ranges never overlap, so no save is refused for an occupied room.
                    const StoreResult s =
                        store.addStay(StayFixture::stay(10 + t * each + i, QString("T%1").arg(t)), false);
                    const StoreResult b = store.addBooking(StayFixture::booking(QString("T%1").arg(t)));
                    // Results from all four threads go into shared lists. The mutex serialises the
                    // appends.
                    QMutexLocker lock(&mutex);
                    for (const StoreResult &r : {s, b})
                        if (!r.ok)
                            failures << r.message;
                    if (s.ok)
                        stays << s.cinCode;
                    if (b.ok)
                        books << b.cinCode;
                }
            });
        }
        runTogether(jobs);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        // Sorted, the 32 stays and the 32 bookings must each run 6, 7, … 37 with no gap and no
        // number given twice.
        for (QList<qint64> *numbers : {&stays, &books}) {
            std::sort(numbers->begin(), numbers->end());
            QCOMPARE(numbers->size(), terminals * each);
            for (int i = 0; i < numbers->size(); ++i)
                QCOMPARE(numbers->at(i), qint64(6 + i));
        }
        // 33 distinct numbers: the 32 saved plus the seeded 5.
        QCOMPARE(f.scalar("select count(distinct RegNo) from checkin").toInt(), terminals * each + 1);
        QCOMPARE(f.scalar("select count(distinct RegNo) from abook").toInt(), terminals * each + 1);
    }

    // The room's state at the save, changed since the window accepted it:
    // a walk-in takes only a free room, a booked guest also a reserved one;
    // a refused save writes nothing and leaves the flag.
    void saveTakesOnlyAFreeRoom_data()
    {
        // The suffix `later` shows the refusal is worded for a room changed after it was chosen.
        // Only a booked guest may take a reserved room, and even a booked guest cannot take an
        // occupied one.
        QTest::addColumn<bool>("booked");
        QTest::addColumn<QVariant>("flag");
        QTest::addColumn<QString>("refusal");  // empty: saved
        const QString later = " (room 101, changed at another terminal since it was chosen): the stay was not saved. "
                              "Choose another room.";
        QTest::newRow("walk-in, free") << false << QVariant("") << QString();
        QTest::newRow("walk-in, no state") << false << QVariant() << QString();
        QTest::newRow("walk-in, occupied") << false << QVariant("O") << "Room is Already Occupied" + later;
        QTest::newRow("walk-in, not ready") << false << QVariant("N") << "Room is Not Ready" + later;
        QTest::newRow("walk-in, maintenance") << false << QVariant("M") << "Room is Under Maintenance" + later;
        QTest::newRow("walk-in, reserved") << false << QVariant("R") << "Room is not free" + later;
        QTest::newRow("booked, reserved") << true << QVariant("R") << QString();
        QTest::newRow("booked, occupied") << true << QVariant("O") << "Room is Already Occupied" + later;
    }
    void saveTakesOnlyAFreeRoom()
    {
        QFETCH(bool, booked);
        QFETCH(QVariant, flag);
        QFETCH(QString, refusal);
        StayFixture f;
        QVERIFY(f.seeded);
        StayStore store(f.conn());
        // The flag is written straight into roommast after the fixture is built, the way another
        // terminal would change it. A null QVariant writes SQL NULL for "no state".
        QCOMPARE(f.conn().exec("update roommast set flag = ? where Rocode = 1", {flag}), 1);
        qint64 booking = 0;
        if (booked) {
            const StoreResult b = store.addBooking(StayFixture::booking());
            QVERIFY2(b.ok, qPrintable(b.message));
            booking = b.cinCode;
        }
        const StoreResult r = booked ? store.addStayFromBooking(StayFixture::stay(1), booking, {})
                                     : store.addStay(StayFixture::stay(1), false);
        QCOMPARE(r.ok, refusal.isEmpty());
        if (refusal.isEmpty()) {
            QCOMPARE(f.flag(1), QString("O"));
            QCOMPARE(f.count("checkin"), 1);
        } else {
            QCOMPARE(r.message, refusal);
            QCOMPARE(f.flag(1), flag.toString());
            QCOMPARE(f.count("checkin"), 0);
            if (booked)
                QVERIFY(f.scalar("select status from abook").toString().trimmed().isEmpty());
        }
    }

    // The quiet guest addition: a name not in the directory (in any case)
    // is added with its address and city, a known one is not; several
    // terminals adding one new guest at once add it once.
    void guestAddedOnce()
    {
        // The name match ignores case: "ASHA RAO" matches the seeded guest. "Dev Rao" is added,
        // and "dev rao" then matches it.
        StayFixture f;
        QVERIFY(f.seeded);
        QCOMPARE(f.conn().exec("insert into guest (CuName, addr, addr1) values ('Asha Rao', 'Hill St', 'Ooty')"), 1);
        StayStore store(f.conn());
        const struct {
            const char *name;
            bool added;
        } cases[] = {{"ASHA RAO", false}, {"Dev Rao", true}, {"dev rao", false}};
        for (const auto &c : cases) {
            // `added` starts as the opposite of the expected answer. A call that never sets it
            // therefore fails the check.
            bool added = !c.added;
            QString error;
            QVERIFY2(store.addGuestIfNew(c.name, "Lake Rd", "Pune", &added, &error), qPrintable(error));
            QVERIFY2(added == c.added, c.name);
        }
        // Two guests: the seeded Asha Rao and the added Dev Rao, stored with the address and city
        // passed in.
        QCOMPARE(f.count("guest"), 2);
        QCOMPARE(f.scalar("select addr || '|' || addr1 from guest where CuName = 'Dev Rao'").toString(),
                 QString("Lake Rd|Pune"));

        // Each terminal opens its connection, then all go through the same
        // new names together.
        const int terminals = 4, names = 20;
        // The semaphore acts as a barrier. Each terminal releases one permit, then blocks until it
        // can take all four, then gives the four back for the next. No name is tried before every
        // connection has opened. A terminal whose open failed still releases, so the others never
        // hang.
        QSemaphore opened;
        QMutex mutex;
        QStringList failures;
        // added[n] counts the terminals that report adding "Guest n". Every entry must end at
        // exactly 1.
        QList<int> added(names, 0);
        std::vector<std::function<void()>> jobs;
        for (int t = 0; t < terminals; ++t)
            jobs.emplace_back([&] {
                Connection conn(f.db, f.env.dir());
                const bool open = conn.open();
                opened.release();
                opened.acquire(terminals);
                opened.release(terminals);
                StayStore terminal(conn);
                // A terminal whose connection failed skips the loop. Its error is recorded after
                // the loop instead.
                for (int n = 0; open && n < names; ++n) {
                    bool mine = false;
                    QString error;
                    const bool ok = terminal.addGuestIfNew(QString("Guest %1").arg(n), "", "", &mine, &error);
                    QMutexLocker lock(&mutex);
                    if (!ok)
                        failures << error;
                    added[n] += mine;
                }
                if (!open) {
                    QMutexLocker lock(&mutex);
                    failures << conn.lastError().description;
                }
            });
        runTogether(jobs);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        // Each of the 20 names is added by exactly one of the four terminals, and the table holds
        // 20 such rows.
        QCOMPARE(added, QList<int>(names, 1));
        QCOMPARE(f.scalar("select count(*) from guest where CuName like 'Guest %'").toInt(), names);
    }

    // Two terminals check guests into the same free room at the same
    // moment: one stay is saved, the other refused; never two open stays.
    void twoTerminalsTakingOneRoom()
    {
        // Six rounds each reset room 2 to free and race two walk-ins into it. This repeats the
        // race so that both orders of arrival can happen.
        StayFixture f;
        QVERIFY(f.seeded);
        for (int round = 0; round < 6; ++round) {
            QCOMPARE(f.conn().exec("update roommast set flag = '' where Rocode = 2"), 1);
            QMutex mutex;
            QList<StoreResult> results;
            std::vector<std::function<void()>> jobs;
            for (int t = 0; t < 2; ++t) {
                jobs.emplace_back([&, t] {
                    Connection conn(f.db, f.env.dir());
                    if (!conn.open())
                        return;
                    const StoreResult r = StayStore(conn).addStay(StayFixture::stay(2, QString("T%1").arg(t)), false);
                    QMutexLocker lock(&mutex);
                    results << r;
                });
            }
            runTogether(jobs);
            QCOMPARE(results.size(), 2);
            // Exactly one of the two saves succeeds: the sum of ok values must be 1.
            QCOMPARE(int(results[0].ok) + int(results[1].ok), 1);
            const StoreResult &refused = results[0].ok ? results[1] : results[0];
            QVERIFY2(refused.message.startsWith("Room is Already Occupied (room 102"), qPrintable(refused.message));
            // An open stay has status Null or blank; checking out sets any other value.
            const QString open = "select count(*) from checkin where roomno = 2 and (status is null or status = '')";
            QCOMPARE(f.scalar(open).toInt(), 1);
            // The guest leaves before the next round.
            QCOMPARE(f.conn().exec("update checkin set status = 'X' where roomno = 2 and (status is null or status = '')"),
                     1);
        }
    }

    // Stay 1 read at this terminal; another changes it meanwhile: persons
    // and price in a transaction still open when this save starts, or a move
    // into room 102 with its charges. The save of a remark over the old
    // reading is refused and writes nothing: the other terminal's change
    // stands, no room is released or taken, the charges stay where they are.
    void editOverAStayChangedMeanwhileIsRefused_data()
    {
        // The first row holds the other terminal's change in an open transaction while this save
        // starts. The second commits a full move before this save.
        QTest::addColumn<bool>("moved");
        QTest::newRow("persons and price, committed while this save waits") << false;
        QTest::newRow("moved to room 102") << true;
    }
    // RoomStatusAv "1" makes the room left by a move turn "", not "N". `asRead` is taken before
    // either change, so it is the stale reading both rows save over.
    void editOverAStayChangedMeanwhileIsRefused()
    {
        QFETCH(bool, moved);
        StayFixture f;
        QVERIFY(f.seeded);
        f.env.writeIni("Options", "RoomStatusAv", "1");
        StayStore store(f.conn());
        QVERIFY(store.addStay(StayFixture::stay(1), false).ok);
        QCOMPARE(f.conn().exec("insert into trans (RegNo, roomno, Amount) values (1, 1, 10)"), 1);
        RowsAsRead asRead;
        QVERIFY(RowsAsRead::readRow(f.conn(), "checkin", "CInCode", 1, &asRead));
        StayValues mine = StayFixture::stay(1);
        mine.cinCode = 1;
        mine.remark = "typed here";

        Connection other(f.db, f.env.dir());
        QVERIFY(other.open());
        StoreResult result;
        if (moved) {
            RowsAsRead theirs;
            QVERIFY(RowsAsRead::readRow(other, "checkin", "CInCode", 1, &theirs));
            StayValues move = StayFixture::stay(2);
            move.cinCode = 1;
            // The other terminal reads its own copy first, so its move passes the same check. It
            // moves stay 1 and its charge to room 2 and frees room 1.
            QVERIFY(StayStore(other).editStay(move, theirs, true).ok);
            result = store.editStay(mine, asRead, true);
        } else {
            // The update stays uncommitted inside `held`. commitWhileWaiting commits it only once
            // this terminal's edit is running.
            auto held = std::make_unique<Transaction>(other);
            QCOMPARE(other.exec("update checkin set persons = 1, rate = 1000, lt = 0, eb = 0 where CInCode = 1"), 1);
            commitWhileWaiting(f, std::move(held),
                               [&](Connection &conn) { result = StayStore(conn).editStay(mine, asRead, true); });
        }
        QVERIFY(!result.ok);
        // `changed` marks this refusal as a conflict, apart from the other refusals. The message
        // tells the user their typing is kept.
        QVERIFY(result.changed);
        QCOMPARE(result.message, QString("The stay 1 was changed at another terminal meanwhile: your typing is kept; "
                                         "look at the change and save again."));
        // The remark is still the fixture's "late arrival", so nothing of this save was written.
        // The room, charge, persons and rate are the other terminal's values.
        QCOMPARE(f.scalar("select Remark from checkin where CInCode = 1").toString(), QString("late arrival"));
        QCOMPARE(f.scalar("select roomno from checkin where CInCode = 1").toInt(), moved ? 2 : 1);
        QCOMPARE(f.scalar("select roomno from trans where RegNo = 1").toInt(), moved ? 2 : 1);
        QCOMPARE(f.scalar("select persons from checkin where CInCode = 1").toInt(), moved ? 2 : 1);
        QCOMPARE(f.scalar("select rate from checkin where CInCode = 1").toDouble(), moved ? 1500.0 : 1000.0);
        QCOMPARE(f.flag(1), QString(moved ? "" : "O"));
        QCOMPARE(f.flag(2), QString(moved ? "O" : ""));
    }

    // A charge being saved to a stay at another terminal (its claim of the
    // stay and its row written, not yet committed) while the stay is
    // deleted here: the delete waits for it, then finds the charge and
    // refuses; no charge is left without its stay.
    void deleteWaitsForAChargeBeingSaved()
    {
        // The other terminal's no-op update matches stay 1 only while the stay is open. It takes
        // the stay's row before inserting the 555 charge. The delete, run in its own thread, must
        // wait for that transaction, then see the charge after the commit.
        StayFixture f;
        QVERIFY(f.seeded);
        StayStore store(f.conn());
        QVERIFY(store.addStay(StayFixture::stay(1), false).ok);
        Connection other(f.db, f.env.dir());
        QVERIFY(other.open());
        auto held = std::make_unique<Transaction>(other);
        QCOMPARE(other.exec("update checkin set status = status where CInCode = 1 and (status is null or status = '')"),
                 1);
        QCOMPARE(other.exec("insert into trans (RegNo, roomno, Amount) values (1, 1, 555)"), 1);
        StoreResult result;
        commitWhileWaiting(f, std::move(held),
                           [&](Connection &conn) { result = StayStore(conn).deleteStay(1, {}, "101", "Test Guest"); });
        // The refusal is the plain charges message, not a conflict. The stay, the 555 charge and
        // room 1's "O" all remain.
        QVERIFY(!result.ok);
        QCOMPARE(result.message, QString("The stay 1 has charges: it cannot be deleted."));
        QCOMPARE(f.count("checkin"), 1);
        QCOMPARE(f.scalar("select Amount from trans where RegNo = 1").toDouble(), 555.0);
        QCOMPARE(f.flag(1), QString("O"));
    }

    // A delete over a stay changed since it was read is refused.
    void deleteOverAStayChangedMeanwhileIsRefused()
    {
        // The other terminal's rename is committed before the delete. The delete compares against
        // `asRead`, taken before the rename, and refuses.
        StayFixture f;
        QVERIFY(f.seeded);
        StayStore store(f.conn());
        QVERIFY(store.addStay(StayFixture::stay(1), false).ok);
        RowsAsRead asRead;
        QVERIFY(RowsAsRead::readRow(f.conn(), "checkin", "CInCode", 1, &asRead));
        Connection other(f.db, f.env.dir());
        QVERIFY(other.open());
        QCOMPARE(other.exec("update checkin set cname = 'Someone Else' where CInCode = 1"), 1);
        const StoreResult r = store.deleteStay(1, asRead, "101", "Test Guest");
        QVERIFY(!r.ok);
        QVERIFY(r.changed);
        QCOMPARE(r.message, QString("The stay 1 was changed at another terminal meanwhile: nothing was deleted; look "
                                    "at the change and delete again."));
        QCOMPARE(f.count("checkin"), 1);
        QCOMPARE(f.flag(1), QString("O"));
    }

    // Booking 8 read by the check-in; meanwhile another terminal changes its
    // guest, persons and departure. The check-in over the old reading is
    // refused: no stay, the room stays free, the booking stays pending with
    // the other terminal's values. Read again, it is taken up.
    void checkInFromABookingChangedMeanwhileIsRefused()
    {
        // The other terminal changes the name, persons and departure of the booking read into
        // `asRead`. Coutdate goes through bindDate for the engine's date form.
        StayFixture f;
        QVERIFY(f.seeded);
        StayStore store(f.conn());
        const StoreResult booked = store.addBooking(StayFixture::booking());
        QVERIFY(booked.ok);
        RowsAsRead asRead;
        QVERIFY(RowsAsRead::readRow(f.conn(), "abook", "CInCode", booked.cinCode, &asRead));
        Connection other(f.db, f.env.dir());
        QVERIFY(other.open());
        QCOMPARE(other.exec("update abook set cname = 'New Name', persons = 3, Coutdate = ? where CInCode = ?",
                            {other.bindDate(QDate(2024, 3, 14)), booked.cinCode}),
                 1);
        StoreResult r = store.addStayFromBooking(StayFixture::stay(1, "Booked Guest"), booked.cinCode, asRead);
        QVERIFY(!r.ok);
        QVERIFY(r.changed);
        QCOMPARE(r.message, QString("The booking was changed at another terminal meanwhile: your typing is kept; "
                                    "look at the change and save again."));
        QCOMPARE(f.count("checkin"), 0);
        QCOMPARE(f.flag(1), QString(""));
        // The booking stays pending: its status reads empty, whether Null or blank.
        QVERIFY(f.scalar("select status from abook where CInCode = ?", {booked.cinCode}).toString().isEmpty());
        QCOMPARE(f.scalar("select cname from abook where CInCode = ?", {booked.cinCode}).toString(),
                 QString("New Name"));

        // Read again, the booking matches, and the check-in takes it up. Its status becomes the
        // new stay's key.
        QVERIFY(RowsAsRead::readRow(f.conn(), "abook", "CInCode", booked.cinCode, &asRead));
        r = store.addStayFromBooking(StayFixture::stay(1, "New Name"), booked.cinCode, asRead);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(f.scalar("select status from abook where CInCode = ?", {booked.cinCode}).toString(),
                 QString::number(r.cinCode));
    }

    // A stay or booking naming a master deleted at another terminal since
    // the window listed it is refused in words, with nothing written.
    void savesNamingAGoneMasterAreRefused_data()
    {
        // "edit" moves stay 1 to room 2 or gives it party 5. "rebook" edits the saved booking to
        // group 4. Each master is deleted at another terminal before the save.
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("gone");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("stay, room") << "stay" << "delete from roommast where Rocode = 2"
                                    << "Room 2 no longer exists: choose another.";
        QTest::newRow("stay, party") << "stay" << "delete from customer where Cucode = 5"
                                     << "Debtor 5 no longer exists: choose another.";
        QTest::newRow("moved stay, room") << "edit" << "delete from roommast where Rocode = 2"
                                          << "Room 2 no longer exists: choose another.";
        QTest::newRow("stay edited, party") << "edit" << "delete from customer where Cucode = 5"
                                            << "Debtor 5 no longer exists: choose another.";
        QTest::newRow("booking, group") << "booking" << "delete from rgroup where Rgcode = 4"
                                        << "Room group 4 no longer exists: choose another.";
        QTest::newRow("booking, party") << "booking" << "delete from customer where Cucode = 5"
                                        << "Debtor 5 no longer exists: choose another.";
        QTest::newRow("booking edited, group") << "rebook" << "delete from rgroup where Rgcode = 4"
                                               << "Room group 4 no longer exists: choose another.";
    }
    // Room group 4 exists so that a booking naming it is valid until a row deletes it.
    void savesNamingAGoneMasterAreRefused()
    {
        QFETCH(QString, write);
        QFETCH(QString, gone);
        QFETCH(QString, refusal);
        StayFixture f;
        QVERIFY(f.seeded);
        QVERIFY(seed::roomGroup({.code = 4, .name = "Spare"}));
        StayStore store(f.conn());
        QVERIFY(store.addStay(StayFixture::stay(1), false).ok);
        const StoreResult booked = store.addBooking(StayFixture::booking());
        QVERIFY(booked.ok);
        // `before` joins checkin's row count, highest room and highest party with abook's count
        // and highest group. Comparing it after the refusal shows that no row was added or changed
        // in those columns.
        const QString before = f.scalar("select count(*) || '|' || max(roomno) || '|' || max(customer) from checkin")
                                   .toString()
                               + f.scalar("select count(*) || '|' || max(Rgroup) from abook").toString();
        Connection other(f.db, f.env.dir());
        QVERIFY(other.open());
        // The delete runs outside any transaction, so it is committed before the save starts.
        QCOMPARE(other.exec(gone), 1);

        StayValues stay = StayFixture::stay(2);
        stay.customer = 5;
        BookingValues booking = StayFixture::booking();
        booking.rgroup = 4;
        StoreResult r;
        if (write == "stay") {
            r = store.addStay(stay, false);
        } else if (write == "edit") {
            stay.cinCode = 1;
            r = store.editStay(stay, {}, false);
        } else if (write == "booking") {
            r = store.addBooking(booking);
        } else {
            booking.cinCode = booked.cinCode;
            r = store.editBooking(booking, {});
        }
        QVERIFY(!r.ok);
        QCOMPARE(r.message, refusal);
        QCOMPARE(f.scalar("select count(*) || '|' || max(roomno) || '|' || max(customer) from checkin").toString()
                     + f.scalar("select count(*) || '|' || max(Rgroup) from abook").toString(),
                 before);
        // Stay 1 still holds room 1, so neither refused save released it.
        QCOMPARE(f.flag(1), QString("O"));
    }

    // Room group 4 is unused, so deleting it is right; a booking naming it
    // is saved meanwhile at another terminal. Both take the group's row, so
    // one waits for the other: the group deleted first, the booking is
    // refused; the booking saved first, the delete counts it and is refused.
    void groupDeleteAndBookingTakeTurns()
    {
        // First block: the other terminal checks that group 4 has no uses, deletes it and holds
        // its transaction open. The booking save naming 4 waits in its own thread. After the
        // commit it is refused with `deleted`, and no booking exists.
        const QString deleted = "Room group 4 no longer exists: choose another.";
        {
            StayFixture f;
            QVERIFY(f.seeded);
            QVERIFY(seed::roomGroup({.code = 4, .name = "Spare"}));
            Connection other(f.db, f.env.dir());
            QVERIFY(other.open());
            auto held = std::make_unique<Transaction>(other);
            QList<MasterUsage::Use> uses;
            QVERIFY(MasterUsage::UsesOf(other, MasterUsage::Master::RoomGroup, 4, &uses));
            QVERIFY(uses.isEmpty());
            QCOMPARE(other.exec("delete from rgroup where Rgcode = 4"), 1);
            BookingValues b = StayFixture::booking();
            b.rgroup = 4;
            StoreResult result;
            commitWhileWaiting(f, std::move(held), [&](Connection &conn) { result = StayStore(conn).addBooking(b); });
            QVERIFY(!result.ok);
            QCOMPARE(result.message, deleted);
            QCOMPARE(f.count("abook"), 0);
        }
        {
            StayFixture f;
            QVERIFY(f.seeded);
            QVERIFY(seed::roomGroup({.code = 4, .name = "Spare"}));
            Connection other(f.db, f.env.dir());
            QVERIFY(other.open());
            auto held = std::make_unique<Transaction>(other);
            QString why;
            // Second block: the other terminal confirms the group exists and inserts booking 9
            // naming it, holding the transaction open. The delete in the thread checks uses, then
            // deletes and commits inside its own transaction.
            QVERIFY2(MasterUsage::StillThere(other, MasterUsage::Master::RoomGroup, 4, &why), qPrintable(why));
            QCOMPARE(other.exec("insert into abook (CInCode, RegNo, Rgroup, customer, cname) values (9, '9', 4, 5, 'b')"),
                     1);
            // "<deleted>" stays only if the delete went through. Any refusal or database error
            // overwrites it.
            QString refusal = "<deleted>";
            commitWhileWaiting(f, std::move(held), [&](Connection &conn) {
                Transaction tx(conn);
                QList<MasterUsage::Use> uses;
                DbError e;
                if (!MasterUsage::UsesOf(conn, MasterUsage::Master::RoomGroup, 4, &uses, &e))
                    refusal = e.description;
                else if (!uses.isEmpty())
                    refusal = MasterUsage::RefusalText(MasterUsage::Master::RoomGroup, "Spare", uses);
                else if (conn.exec("delete from rgroup where Rgcode = 4", {}, &e) != 1 || !tx.commit(&e))
                    refusal = e.description;
            });
            // The delete, run after the booking's commit, counts that one booking and is refused.
            // The group and the booking both remain.
            QCOMPARE(refusal, QString("Room Group 'Spare' is used by 1 booking: it cannot be deleted."));
            QCOMPARE(f.scalar("select count(*) from rgroup where Rgcode = 4").toInt(), 1);
            QCOMPARE(f.count("abook"), 1);
        }
    }
};

// QTEST_MAIN builds the application and runs every private slot in order. A slot with a `_data`
// function runs once per row.
QTEST_MAIN(tst_StayStore)
#include "tst_StayStore.moc"
