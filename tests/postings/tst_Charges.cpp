// The open stay of a room, a charge's state, and the charge delete that
// keeps a stamped copy in DelTrans, all in one transaction.

#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "postings/Charges.h"
#include "postings/FindOpenStay.h"

#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Built anew by each test function: a ready company with rooms 1 to 5 and six stays. Room 5 has no
// stays.
struct ChargeFixture {
    bool seeded = false;  // every row written: check it before using the fixture
    TestEnv env;
    QString db;

    ChargeFixture()
    {
        // Logging in to the new company points app().gConn at it, and conn() and the seed helpers
        // use that connection.
        db = env.makeReadyCompany();
        env.loginAs(db);
        for (int room = 1; room <= 5; ++room)
            QVERIFY(seed::room({.code = room, .flag = "O"}));
        // Room 1: a closed stay and an open one; room 2: an open stay with
        // status '' and no name; room 3: a stay closed by a check-out
        // (its registration number in status); room 4: two open stays.
        QVERIFY(stay(3, 1, "C", "Old Guest", QDate(2024, 2, 1), 1, 0));
        QVERIFY(stay(7, 1, QVariant(), "Asha Rao", QDate(2024, 3, 1), 2, 300));
        // An empty-string status still counts as open. The NULL name comes back from the lookup as
        // an empty guest name.
        QVERIFY(stay(8, 2, "", QVariant(), QDate(2024, 3, 5), 1, 0));
        // Status "9" equals the stay's own key 9, which marks it closed by a check-out.
        QVERIFY(stay(9, 3, "9", "Gone Guest", QDate(2024, 3, 2), 1, 0));
        // Key 12 is inserted before key 11, so finding 11 proves the lookup goes by the lower key,
        // not by insert order.
        QVERIFY(stay(12, 4, QVariant(), "Second", QDate(2024, 3, 7), 3, 0));
        QVERIFY(stay(11, 4, QVariant(), "First", QDate(2024, 3, 6), 2, 150));
        // A QVERIFY failure in the constructor returns only from the constructor, so each test
        // checks seeded before going on.
        seeded = !QTest::currentTestFailed();
    }

    Connection &conn() { return *app().gConn; }

    // Only the columns the lookup tests read are given; the rest come from seed::openStay's
    // defaults.
    [[nodiscard]] static bool stay(int key, int room, const QVariant &status, const QVariant &name, const QDate &cdate,
                                   int persons, double eb)
    {
        return seed::openStay({.key = key,
                               .arrival = cdate,
                               .room = room,
                               .guest = name,
                               .persons = persons,
                               .eb = eb,
                               .status = status});
    }

    // A charge with every column filled, as a collected call leaves it with
    // an earlier edit's stamp.
    [[nodiscard]] static bool charge(int tcode, const QVariant &status)
    {
        // Every column has a value, so the delete test can check that each one is copied into
        // DelTrans. The charge sits on open stay 7 in room 1.
        return seed::charge({.key = tcode,
                             .voucher = "S-1",
                             .date = QDate(2024, 3, 2),
                             .time = QTime(21, 15),
                             .stay = 7,
                             .room = 1,
                             .account = 1,
                             .amount = 125.5,
                             .remark = "late call",
                             .taxRate = 5,
                             .status = status,
                             .user = "EDITOR",
                             .editDate = QDate(2024, 3, 3),
                             .editTime = QTime(8, 5),
                             .duration = "00:03:10",
                             .calledNo = "02024567",
                             .callCode = 44,
                             .billCode = 0,
                             .file = "/data/calls.mdb"});
    }

    int count(const QString &table) { return scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(); }

    // A trigger that refuses deleting a charge: the copy is then already
    // written inside the transaction.
    void refuseChargeDeletes()
    {
        // Postgres needs a plpgsql function for the trigger to call. The other engine raises the
        // abort inside the trigger body.
        const QStringList sql =
            env.onPostgres()
                ? QStringList{QStringLiteral("create function refuse_delete() returns trigger as "
                                             "'begin raise exception ''delete refused''; end' language plpgsql"),
                              QStringLiteral("create trigger refuse_delete before delete on trans "
                                             "for each row execute function refuse_delete()")}
                : QStringList{QStringLiteral("create trigger refuse_delete before delete on trans "
                                             "begin select raise(abort, 'delete refused'); end")};
        for (const QString &s : sql) {
            // Runs the DDL through QSqlQuery on the connection's own database, outside the
            // project's query helpers.
            QSqlQuery q(conn().database());
            QVERIFY2(q.exec(s), qPrintable(q.lastError().text()));
        }
    }
};

} // namespace

class tst_Charges : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void openStayOfARoom_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::addColumn<qint64>("key");
        QTest::addColumn<QString>("guest");
        QTest::addColumn<QString>("checkIn");
        QTest::addColumn<qint64>("persons");
        QTest::addColumn<double>("eb");
        QTest::newRow("open stay beside a closed one") << qint64(1) << qint64(7) << "Asha Rao" << "01/03/2024"
                                                       << qint64(2) << 300.0;
        QTest::newRow("status '' is open, no name") << qint64(2) << qint64(8) << "" << "05/03/2024" << qint64(1)
                                                    << 0.0;
        // Room 3's only stay is closed, so every field comes back zero or empty.
        QTest::newRow("checked out") << qint64(3) << qint64(0) << "" << "" << qint64(0) << 0.0;
        // Stays 11 and 12 are both open; the lower key 11 wins, with its 2 persons and eb 150.
        QTest::newRow("two open stays: the lower key") << qint64(4) << qint64(11) << "First" << "06/03/2024"
                                                       << qint64(2) << 150.0;
        QTest::newRow("room without stays") << qint64(5) << qint64(0) << "" << "" << qint64(0) << 0.0;
        // Room 0 and an unknown room still succeed and return nothing found.
        QTest::newRow("no room chosen") << qint64(0) << qint64(0) << "" << "" << qint64(0) << 0.0;
        QTest::newRow("unknown room") << qint64(-1) << qint64(0) << "" << "" << qint64(0) << 0.0;
    }
    void openStayOfARoom()
    {
        QFETCH(qint64, room);
        QFETCH(qint64, key);
        QFETCH(QString, guest);
        QFETCH(QString, checkIn);
        QFETCH(qint64, persons);
        QFETCH(double, eb);
        ChargeFixture f;
        QVERIFY(f.seeded);
        OpenStay s;
        // Values filled in before the call must be cleared even when no stay is found.
        s.stayKey = 99;  // stale values never survive the lookup
        s.guestName = QStringLiteral("stale");
        DbError e;
        // Returns true for a lookup that ran, whether or not a stay was found. Only a query error
        // returns false.
        QVERIFY2(FindOpenStay(f.conn(), room, &s, &e), qPrintable(e.description));
        QCOMPARE(s.stayKey, key);
        QCOMPARE(s.found(), key != 0);
        QCOMPARE(s.guestName, guest);
        // The check-in date is shown day first: 01/03/2024 for stay 7.
        QCOMPARE(s.checkInText(), checkIn);
        QCOMPARE(s.persons, persons);
        QCOMPARE(s.eb, eb);
    }

    void stayByKeyWhateverItsStatus()
    {
        ChargeFixture f;
        QVERIFY(f.seeded);
        OpenStay s;
        // Stay 3 has status "C" but is still returned, because this lookup goes by key only.
        QVERIFY(StayByKey(f.conn(), 3, &s));
        QCOMPARE(s.stayKey, qint64(3));
        QCOMPARE(s.guestName, QString("Old Guest"));
        QCOMPARE(s.checkInText(), QString("01/02/2024"));
        // An unknown key succeeds with stayKey 0, as does key 0 below.
        QVERIFY(StayByKey(f.conn(), 55, &s));
        QCOMPARE(s.stayKey, qint64(0));
        QVERIFY(StayByKey(f.conn(), 0, &s));
        QVERIFY(!s.found());
    }

    void lookupFailureIsReported()
    {
        ChargeFixture f;
        QVERIFY(f.seeded);
        // Without the checkin table the lookup query fails.
        QVERIFY(TestEnv::dropTable(f.conn(), "checkin"));
        OpenStay s;
        s.stayKey = 5;
        DbError e;
        QVERIFY(!FindOpenStay(f.conn(), 1, &s, &e));
        QVERIFY(e.isError());
        // Even on failure the stay is cleared, from 5 to 0, so a caller cannot act on an old key.
        QCOMPARE(s.stayKey, qint64(0));
    }

    void chargeStates_data()
    {
        QTest::addColumn<QVariant>("status");
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("state");
        // Both NULL and an empty status count as an open charge. Only "C" closes it, and an absent
        // row is Missing.
        QTest::newRow("Null") << QVariant() << true << int(Charges::State::Open);
        QTest::newRow("empty") << QVariant("") << true << int(Charges::State::Open);
        QTest::newRow("closed") << QVariant("C") << true << int(Charges::State::Closed);
        QTest::newRow("missing") << QVariant() << false << int(Charges::State::Missing);
    }
    void chargeStates()
    {
        QFETCH(QVariant, status);
        QFETCH(bool, present);
        QFETCH(int, state);
        ChargeFixture f;
        QVERIFY(f.seeded);
        if (present)
            QVERIFY(ChargeFixture::charge(20, status));
        // Preset to Missing, so for the open and closed rows the expected state must come from the
        // call itself.
        Charges::State s = Charges::State::Missing;
        QVERIFY(Charges::ChargeState(f.conn(), 20, &s));
        QCOMPARE(int(s), state);
        bool open = false;
        QVERIFY(Charges::IsChargeOpen(f.conn(), 20, &open));
        QCOMPARE(open, state == int(Charges::State::Open));

        // The claim agrees and changes nothing.
        Transaction tx(f.conn());
        // ClaimOpenCharge runs inside a transaction and must give the same answer as the plain
        // reads.
        QVERIFY(Charges::ClaimOpenCharge(f.conn(), 20, &open));
        QCOMPARE(open, state == int(Charges::State::Open));
        QVERIFY(tx.commit());
        // The claim leaves status as it was: NULL stays NULL and an empty string stays empty.
        if (present) {
            const QVariant after = scalar("select status from trans where Tcode = 20");
            QCOMPARE(after.isNull(), status.isNull());
            QCOMPARE(after.toString(), status.toString());
        }
    }

    void deleteCopiesEveryColumnWithTheDeletersStamp()
    {
        ChargeFixture f;
        QVERIFY(f.seeded);
        QVERIFY(ChargeFixture::charge(20, QVariant()));
        QVERIFY(ChargeFixture::charge(21, QVariant()));
        // An item line for charge 20, to check below that deleting the charge leaves it in place.
        exec("insert into Laundry (ref, Item, rate, qty, amount) values (20, 1, 12.5, 2, 25)");
        DbError e;
        const Charges::Outcome out = Charges::DeleteCharge(
            f.conn(), 20, {}, {QStringLiteral("CLERK"), QDate(2024, 3, 4), QTime(14, 45, 30)}, &e);
        QVERIFY2(out == Charges::Outcome::Done, qPrintable(e.description));

        QCOMPARE(scalar("select count(*) from trans where Tcode = 20").toInt(), 0);
        // The charge next to it with the same contents is left alone.
        QCOMPARE(scalar("select count(*) from trans where Tcode = 21").toInt(), 1);
        QCOMPARE(f.count("DelTrans"), 1);
        const std::unique_ptr<RecordSet> rs = f.conn().query(
            "select Tcode, VouchNo, Tdate, TTime, RegNo, roomno, account, Amount, Remark, TaxRate, status, "
            "UserName, DDate, DTime, duration, calledno, OC_Code, RC_Code, fname from DelTrans");
        QVERIFY(rs && rs->recordCount() == 1);
        rs->moveFirst();
        QCOMPARE(rs->value("Tcode").toInt(), 20);
        QCOMPARE(rs->value("VouchNo").toString(), QString("S-1"));
        QCOMPARE(Connection::toDate(rs->value("Tdate")), QDate(2024, 3, 2));
        QCOMPARE(Connection::toTime(rs->value("TTime")), QTime(21, 15));
        QCOMPARE(rs->value("RegNo").toInt(), 7);
        QCOMPARE(rs->value("roomno").toInt(), 1);
        QCOMPARE(rs->value("account").toInt(), 1);
        QCOMPARE(rs->value("Amount").toDouble(), 125.5);
        QCOMPARE(rs->value("Remark").toString(), QString("late call"));
        QCOMPARE(rs->value("TaxRate").toInt(), 5);
        // A NULL status is copied as NULL, not as an empty string.
        QVERIFY(rs->value("status").isNull());
        // The user, date and time come from the deleter's stamp (CLERK on 04/03/2024 at 14:45:30),
        // not from the EDITOR stamp of 03/03.
        QCOMPARE(rs->value("UserName").toString(), QString("CLERK"));
        QCOMPARE(Connection::toDate(rs->value("DDate")), QDate(2024, 3, 4));
        QCOMPARE(Connection::toTime(rs->value("DTime")), QTime(14, 45, 30));
        QCOMPARE(rs->value("duration").toString(), QString("00:03:10"));
        QCOMPARE(rs->value("calledno").toString(), QString("02024567"));
        QCOMPARE(rs->value("OC_Code").toInt(), 44);
        QCOMPARE(rs->value("RC_Code").toInt(), 0);
        QCOMPARE(rs->value("fname").toString(), QString("/data/calls.mdb"));
        // Only the charge row goes: an item-wise slip's lines stay.
        QCOMPARE(scalar("select count(*) from Laundry where ref = 20").toInt(), 1);
    }

    void chargeNotOpenIsLeftAlone_data()
    {
        QTest::addColumn<bool>("present");
        // Status 'C' is seeded; in the second row charge 20 is never written.
        QTest::newRow("closed by a check-out") << true;
        QTest::newRow("deleted meanwhile") << false;
    }
    void chargeNotOpenIsLeftAlone()
    {
        QFETCH(bool, present);
        ChargeFixture f;
        QVERIFY(f.seeded);
        if (present)
            QVERIFY(ChargeFixture::charge(20, "C"));
        const Charges::Outcome out =
            Charges::DeleteCharge(f.conn(), 20, {}, {QStringLiteral("CLERK"), QDate(2024, 3, 4), QTime(9, 0)});
        // NotOpen in both cases, and no copy is made.
        QCOMPARE(int(out), int(Charges::Outcome::NotOpen));
        QCOMPARE(f.count("trans"), present ? 1 : 0);
        QCOMPARE(f.count("DelTrans"), 0);
        QCOMPARE(Charges::closedMessage(), QString("Room Already CheckOut, you can not modify this record..."));
    }

    void deleteRefusedPartWayLeavesNothing()
    {
        ChargeFixture f;
        QVERIFY(f.seeded);
        QVERIFY(ChargeFixture::charge(20, QVariant()));
        // The trigger fires on the trans delete, which comes after the DelTrans insert, so the
        // whole transaction must roll back.
        f.refuseChargeDeletes();
        DbError e;
        const Charges::Outcome out =
            Charges::DeleteCharge(f.conn(), 20, {}, {QStringLiteral("CLERK"), QDate(2024, 3, 4), QTime(9, 0)}, &e);
        QCOMPARE(int(out), int(Charges::Outcome::Failed));
        // The trigger's own text reaches the caller in DbError.
        QVERIFY2(e.description.contains("delete refused"), qPrintable(e.description));
        QCOMPARE(f.count("DelTrans"), 0);
        QCOMPARE(f.count("trans"), 1);
        // Status is still NULL, so the claim left no mark behind once rolled back.
        QVERIFY(scalar("select status from trans where Tcode = 20").isNull());
        // Depth 0 shows DeleteCharge closed its transaction even on failure.
        QCOMPARE(f.conn().transactionDepth(), 0);
    }

    void twoTerminalsDeleteTheSameCharge()
    {
        // Exactly one delete goes through and leaves one copy; the other
        // finds the charge gone and writes nothing.
        ChargeFixture f;
        QVERIFY(f.seeded);
        QVERIFY(ChargeFixture::charge(20, QVariant()));
        QList<int> outcomes;
        QMutex lock;
        std::vector<std::function<void()>> jobs;
        for (const QString user : {"ONE", "TWO"})
            jobs.push_back([&, user] {
                Connection c(f.db, f.env.dir());
                int out = -1;
                // If the connection fails to open, the outcome stays -1 and the comparison below
                // fails.
                if (c.open())
                    out = int(Charges::DeleteCharge(c, 20, {}, {user, QDate(2024, 3, 4), QTime(9, 0)}));
                QMutexLocker l(&lock);
                outcomes << out;
            });
        runTogether(jobs);
        // Sorted, so it does not matter which terminal finished first.
        std::sort(outcomes.begin(), outcomes.end());
        QCOMPARE(outcomes, QList<int>({int(Charges::Outcome::Done), int(Charges::Outcome::NotOpen)}));
        QCOMPARE(f.count("DelTrans"), 1);
        QCOMPARE(f.count("trans"), 0);
    }

    void deleteInsideTheCallersTransaction()
    {
        // Nested in a write of the caller's: rolled back with it.
        ChargeFixture f;
        QVERIFY(f.seeded);
        QVERIFY(ChargeFixture::charge(20, QVariant()));
        {
            Transaction outer(f.conn());
            QVERIFY(outer.isActive());
            // Nested in the outer transaction, DeleteCharge reports Done, and the delete is
            // visible on the same connection.
            QCOMPARE(int(Charges::DeleteCharge(f.conn(), 20, {}, {"CLERK", QDate(2024, 3, 4), QTime(9, 0)})),
                     int(Charges::Outcome::Done));
            QCOMPARE(f.count("trans"), 0);
        }
        // The outer transaction leaves scope without a commit, and the delete and its copy are
        // undone with it.
        QCOMPARE(f.count("trans"), 1);
        QCOMPARE(f.count("DelTrans"), 0);
    }
};

// QTEST_MAIN provides main(). The moc include is needed for the Q_OBJECT class defined in this
// .cpp.
QTEST_MAIN(tst_Charges)
#include "tst_Charges.moc"
