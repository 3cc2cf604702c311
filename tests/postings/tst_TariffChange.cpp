// Tariff changes without widgets: the luxury tax of a typed tariff, the stay
// a change belongs to, which changes the window lists, and their save: the
// rules, the stays claimed inside the write, another terminal's change never
// overwritten, amounts to the paisa.

#include "db/Connection.h"
#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "db/RowsAsRead.h"
#include "postings/Charges.h"
#include "postings/TariffChange.h"

#include <QLocale>
#include <QTest>
#include <functional>

// Registers Values with Qt's meta-type system, which lets addRefused_data use it as a QTest column
// and addRefused read it back with QFETCH.
Q_DECLARE_METATYPE(TariffChange::Values)

class tst_TariffChange : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

    // Seeds a stay that arrives on 01/03/2026 in `room`, for two persons at 1000. The status is
    // null by default, which leaves the stay open; seedStays passes "2" to make a stay checked
    // out. The result is nodiscard so each caller has to verify the seed.
    [[nodiscard]] static bool insertStay(qint64 key, qint64 room, const QVariant &status = QVariant())
    {
        return seed::openStay({.key = key,
                               .arrival = QDate(2026, 3, 1),
                               .room = room,
                               .party = 0,
                               .guest = "Guest",
                               .persons = 2,
                               .rate = 1000,
                               .eb = 0,
                               .status = status});
    }

    // A fixed today keeps the date rules repeatable. The default change on 05/03 falls between
    // stay 1's check-in on 01/03 and today, and 13/03 is one day too late.
    static QDate today() { return QDate(2026, 3, 12); }

    // A change of stay 1 to 2500 for two from 05/03/2026, as the window
    // fills it.
    static TariffChange::Values change(const std::function<void(TariffChange::Values &)> &edit = {})
    {
        // The defaults are set first and `edit` runs last, so each data row overrides only the
        // field it tests and keeps the rest valid.
        TariffChange::Values v;
        v.date = QDate(2026, 3, 5);
        v.stay = 1;
        v.persons = 2;
        v.tariff = 2500.0;
        v.lTax = 250.0;
        v.eBed = 0.0;
        v.remark = QStringLiteral("upgrade");
        // An empty std::function is skipped rather than called, so change() with no argument
        // returns the defaults.
        if (edit)
            edit(v);
        return v;
    }

    // Change `id` as stored: Fdate|RegNo|persons|newtariff|newltax|newebed|Remark.
    static QString stored(qint64 id)
    {
        // Reads the row by key and returns one line for it, so a test compares a whole row with a
        // single QCOMPARE.
        const auto rs = app().gConn->query(QStringLiteral("select Fdate, RegNo, persons, newtariff, newltax, newebed, "
                                                          "Remark from tariffchange where ID = ?"),
                                           {id});
        if (!rs || rs->recordCount() == 0)
            return QStringLiteral("<none>");
        // The date is printed in ISO form through Connection::toDate, so the line does not depend
        // on how the engine returns dates.
        QStringList out{Connection::toDate(rs->value(0)).toString(Qt::ISODate)};
        // Null columns print as "NULL" so they differ from empty text. Columns 3 to 5 are the
        // amounts, printed shortest round-trip: 2500.13 prints as "2500.13" and 0 prints as "0",
        // with no trailing zeros.
        for (int i = 1; i < rs->fieldCount(); ++i)
            out << (rs->value(i).isNull() ? QStringLiteral("NULL")
                    : i >= 3 && i <= 5    ? QString::number(rs->value(i).toDouble(), 'g', QLocale::FloatingPointShortest)
                                          : rs->value(i).toString());
        return out.join(QLatin1Char('|'));
    }

    // The snapshot taken here is what Edit and Remove compare against at write time. A failed read
    // only warns and returns an empty row.
    static RowsAsRead asRead(qint64 id)
    {
        RowsAsRead row;
        if (!RowsAsRead::readRow(*app().gConn, QStringLiteral("tariffchange"), QStringLiteral("ID"), id, &row))
            qWarning() << "tariff change not read";
        return row;
    }

    // Stays 1 (open, since 01/03/2026), 2 (checked out) and 3 (open).
    [[nodiscard]] static bool seedStays()
    {
        VERIFY_OR_FALSE(insertStay(1, 1));
        VERIFY_OR_FALSE(insertStay(2, 2, QStringLiteral("2")));
        VERIFY_OR_FALSE(insertStay(3, 3));
        // This is false once any check in the current test function has failed, so the caller's
        // QVERIFY stops the test.
        return !QTest::currentTestFailed();
    }

    static void seedChange(qint64 id, qint64 stay)
    {
        // Amounts with three decimals, 123.455 and 77.125, stand for a row written elsewhere and
        // not rounded to the paisa. The edit tests use them to show that amounts left alone are
        // written back unchanged.
        exec("insert into tariffchange (ID, Fdate, RegNo, persons, newtariff, newltax, newebed, Remark) "
             "values (?, ?, ?, 2, 123.455, 77.125, 0, 'as read')",
             {id, app().gConn->bindDate(QDate(2026, 3, 5)), stay});
    }

    // Returns the keys in the order listQuery yields them.
    static QList<qint64> listed()
    {
        QList<qint64> ids;
        const auto rs = app().gConn->query(TariffChange::listQuery());
        // A failed query gives {-1}, which matches no expected list, so a broken query cannot pass
        // as an empty list.
        if (!rs)
            return {-1};
        for (; !rs->eof(); rs->moveNext())
            ids << rs->value(QStringLiteral("ID")).toLongLong();
        return ids;
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        // Every test function and every data row gets a new company database and a login. cleanup
        // drops it, so rows and slabs never carry over between rows.
        env = std::make_unique<TestEnv>();
        env->loginAs(env->makeCompanyDatabase());
    }

    void cleanup() { env.reset(); }

    // The slab is looked up with the tariff per person and its percent
    // applies to the whole tariff, a half to the even digit; no slab gives
    // "0"; a tariff that is no rate, or persons that are no whole number
    // from 1, give no value.
    void luxuryTax_data()
    {
        // Worked cases. 3000 for 2 is 1500 per person, which falls in the 1001–2000 slab at 10 %,
        // giving 300. 7500 for 3 is 2500, in the 2001–2900 slab at 5 %, giving 375. 2002.45 × 10 %
        // is 200.245, which rounds to the even 200.24.
        QTest::addColumn<QString>("tariff");
        QTest::addColumn<QString>("persons");
        QTest::addColumn<bool>("hasValue");
        QTest::addColumn<QString>("tax");
        QTest::newRow("3000 for two: 1500 in 1001-2000") << "3000" << "2" << true << "300";
        QTest::newRow("3000 for one: no slab") << "3000" << "1" << true << "0";
        QTest::newRow("upper bound 2000 inclusive") << "4000" << "2" << true << "400";
        QTest::newRow("lower bound 1001 inclusive") << "2002" << "2" << true << "200.2";
        // 2001.98 / 2 = 1000.99 is just under the 1001 lower bound, so no slab applies and the tax
        // is "0". That is a value, not a failure.
        QTest::newRow("just below the slab") << "2001.98" << "2" << true << "0";
        QTest::newRow("200.245 to the even 4") << "2002.45" << "2" << true << "200.24";
        QTest::newRow("200.255 to the even 6") << "2002.55" << "2" << true << "200.26";
        QTest::newRow("three persons, 5 % slab") << "7500" << "3" << true << "375";
        QTest::newRow("empty tariff") << "" << "2" << false << "";
        QTest::newRow("tariff nan") << "nan" << "2" << false << "";
        QTest::newRow("tariff 1e308") << "1e308" << "2" << false << "";
        QTest::newRow("persons 0") << "3000" << "0" << false << "";
        QTest::newRow("persons empty") << "3000" << "" << false << "";
        QTest::newRow("persons 0.0") << "3000" << "0.0" << false << "";
        QTest::newRow("persons 2.5") << "3000" << "2.5" << false << "";
        QTest::newRow("persons -2") << "3000" << "-2" << false << "";
    }
    void luxuryTax()
    {
        QFETCH(QString, tariff);
        QFETCH(QString, persons);
        QFETCH(bool, hasValue);
        QFETCH(QString, tax);
        // The slabs are inserted inside the test because the data function runs before the per-row
        // database exists.
        exec("insert into ltrate(frate,srate,ltperc) values(1001,2000,10),(2001,2900,5)");
        // Starting with "unchanged" shows that a refused input leaves the output text as it was.
        QString out = QStringLiteral("unchanged");
        QCOMPARE(TariffChange::LuxuryTaxText(*app().gConn, tariff, persons, &out), hasValue);
        QCOMPARE(out, hasValue ? tax : QStringLiteral("unchanged"));
    }

    // A lookup that fails gives no value.
    void luxuryTaxFailure()
    {
        // With the slab table gone the lookup query fails, and the call has to report that instead
        // of returning "0".
        QVERIFY(TestEnv::dropTable(*app().gConn, QStringLiteral("ltrate")));
        QString out = QStringLiteral("unchanged");
        QVERIFY(!TariffChange::LuxuryTaxText(*app().gConn, QStringLiteral("3000"), QStringLiteral("2"), &out));
        QCOMPARE(out, QStringLiteral("unchanged"));
    }

    // The rules refuse before anything is written; a stay checked out or
    // never there is refused inside the write.
    void addRefused_data()
    {
        QTest::addColumn<TariffChange::Values>("values");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        using V = TariffChange::Values;
        // The outcomes are stored as int because the enum is not a registered QTest column type.
        const int refused = int(TariffChange::Outcome::Refused), closed = int(TariffChange::Outcome::Closed);
        QTest::newRow("no stay") << change([](V &v) { v.stay = 0; }) << refused << "Room not selected";
        QTest::newRow("before the check-in day") << change([](V &v) { v.date = QDate(2026, 2, 28); }) << refused
                                                 << "Cannot update.. Date should be Higher then Check-In Date..";
        QTest::newRow("after today") << change([](V &v) { v.date = QDate(2026, 3, 13); }) << refused
                                     << "Cannot update.. Date should not be later than today..";
        // The expected text comes from TariffRefusal itself: "0" for a zero tariff, and an empty
        // string when there is no tariff at all.
        QTest::newRow("tariff 0") << change([](V &v) { v.tariff = 0.0; }) << refused
                                  << TariffChange::TariffRefusal(QStringLiteral("0"));
        QTest::newRow("no tariff") << change([](V &v) { v.tariff = QVariant(); }) << refused
                                   << TariffChange::TariffRefusal(QString());
        // Stay 2 is checked out and stay 9 was never seeded. Both get the Closed outcome and the
        // same closed message from Charges.
        QTest::newRow("stay checked out") << change([](V &v) { v.stay = 2; }) << closed << Charges::closedMessage();
        QTest::newRow("no such stay") << change([](V &v) { v.stay = 9; }) << closed << Charges::closedMessage();
    }
    void addRefused()
    {
        QFETCH(TariffChange::Values, values);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        QVERIFY(seedStays());
        const TariffChange::Result r = TariffChange::Add(*app().gConn, values, today());
        QCOMPARE(int(r.outcome), outcome);
        QCOMPARE(r.message, message);
        // No row and no open transaction must remain, including for refusals that happen inside
        // the write.
        QCOMPARE(scalar("select count(*) from tariffchange").toInt(), 0);
        QCOMPARE(app().gConn->transactionDepth(), 0);
    }

    // A new change stores its amounts to the paisa; an edit writes only
    // what changed, so amounts left alone keep what was read.
    void addAndEdit()
    {
        QVERIFY(seedStays());
        const TariffChange::Result added = TariffChange::Add(
            *app().gConn, change([](TariffChange::Values &v) {
                // Unlike the luxury tax, a half goes up here. 2500.125 is stored as 2500.13, not
                // the even 2500.12, and 250.125 is stored as 250.13.
                v.tariff = 2500.125;
                v.lTax = 250.125;
                v.eBed = 100.005;
            }),
            today());
        QVERIFY2(added.saved(), qPrintable(added.message));
        QCOMPARE(stored(added.id), QStringLiteral("2026-03-05|1|2|2500.13|250.13|100.01|upgrade"));

        seedChange(20, 1);
        // `before` matches seedChange's row field by field: date 05/03, stay 1, two persons,
        // 123.455, 77.125, extra bed 0, "as read".
        const TariffChange::Values before = change([](TariffChange::Values &v) {
            v.tariff = 123.455;
            v.lTax = 77.125;
            v.remark = QStringLiteral("as read");
        });
        // Only the remark and the stay change. The stored amounts stay at 123.455 and 77.125 with
        // no rounding, because unchanged fields are not written.
        TariffChange::Values after = before;
        after.remark = QStringLiteral("moved");
        after.stay = 3;
        const TariffChange::Result edited = TariffChange::Edit(*app().gConn, 20, asRead(20), before, after, today());
        QVERIFY2(edited.saved(), qPrintable(edited.message));
        QCOMPARE(stored(20), QStringLiteral("2026-03-05|3|2|123.455|77.125|0|moved"));
    }

    // What an edit or delete finds at the moment of its write refuses it,
    // and nothing is written: another terminal's change or delete, a
    // check-out of the change's stay or of the stay it goes to.
    void editAndDeleteRefused_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<qint64>("toStay");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("editMessage");
        QTest::addColumn<QString>("deleteMessage");
        const int changed = int(TariffChange::Outcome::Changed), closed = int(TariffChange::Outcome::Closed);
        QTest::newRow("tariff changed at another terminal")
            << "update tariffchange set newtariff = 999 where ID = 20" << qint64(1) << changed
            << TariffChange::changedText() << TariffChange::changedBeforeDeleteText();
        QTest::newRow("deleted at another terminal") << "delete from tariffchange where ID = 20" << qint64(1) << changed
                                                     << TariffChange::changedText()
                                                     << TariffChange::changedBeforeDeleteText();
        // Setting a status on stay 1 checks it out. The edit stays on stay 1, so both the edit and
        // the delete are refused as closed.
        QTest::newRow("its stay checked out") << "update checkin set status = '1' where CInCode = 1" << qint64(1)
                                              << closed << Charges::closedMessage() << Charges::closedMessage();
        // The change moves from the closed stay 1 to the open stay 3. An empty delete message
        // means this row does not try a delete.
        QTest::newRow("moved from a stay checked out") << "update checkin set status = '1' where CInCode = 1"
                                                       << qint64(3) << closed << Charges::closedMessage() << QString();
        // Here stay 1 stays open but the target stay 3 gets a status, so only the move is refused.
        QTest::newRow("moved to a stay checked out") << "update checkin set status = '3' where CInCode = 3"
                                                     << qint64(3) << closed << Charges::closedMessage() << QString();
    }
    void editAndDeleteRefused()
    {
        QFETCH(QString, meanwhile);
        QFETCH(qint64, toStay);
        QFETCH(int, outcome);
        QFETCH(QString, editMessage);
        QFETCH(QString, deleteMessage);
        QVERIFY(seedStays());
        seedChange(20, 1);
        const RowsAsRead read = asRead(20);
        {
            // A second connection to the same database plays the other terminal. The scope closes
            // it before the edit runs.
            Connection other(app().gConn->connectionString(), env->dir());
            DbError e;
            QVERIFY2(other.open(&e), qPrintable(e.description));
            QVERIFY2(other.exec(meanwhile, {}, &e) >= 0, qPrintable(e.description));
        }
        const QString left = stored(20);
        const TariffChange::Values before = change([](TariffChange::Values &v) {
            v.tariff = 123.455;
            v.lTax = 77.125;
            v.remark = QStringLiteral("as read");
        });
        TariffChange::Values after = before;
        after.tariff = 3000.0;
        after.stay = toStay;
        // `read` was taken before the other terminal's step, so Edit sees a row that no longer
        // matches what was read.
        const TariffChange::Result edited = TariffChange::Edit(*app().gConn, 20, read, before, after, today());
        QCOMPARE(int(edited.outcome), outcome);
        QCOMPARE(edited.message, editMessage);
        QCOMPARE(stored(20), left);
        if (deleteMessage.isEmpty())
            return;
        const TariffChange::Result deleted = TariffChange::Remove(*app().gConn, 20, read);
        QCOMPARE(int(deleted.outcome), outcome);
        QCOMPARE(deleted.message, deleteMessage);
        QCOMPARE(stored(20), left);
        QCOMPARE(app().gConn->transactionDepth(), 0);
    }

    void removeDeletes()
    {
        QVERIFY(seedStays());
        seedChange(20, 1);
        // A fresh snapshot matches the stored row, so the delete goes ahead and the row is gone.
        const TariffChange::Result r = TariffChange::Remove(*app().gConn, 20, asRead(20));
        QCOMPARE(int(r.outcome), int(TariffChange::Outcome::Deleted));
        QCOMPARE(stored(20), QStringLiteral("<none>"));
    }

    void stayOf()
    {
        // Stay 5 gets status "5", which StayOf reports as found but not open.
        QVERIFY(insertStay(4, 7));
        QVERIFY(insertStay(5, 8, QStringLiteral("5")));
        TariffChange::Stay stay;
        QVERIFY(TariffChange::StayOf(*app().gConn, 4, &stay));
        QVERIFY(stay.found);
        QVERIFY(stay.open);
        QCOMPARE(stay.room, 7);
        QCOMPARE(stay.guestName, QString("Guest"));
        QCOMPARE(stay.checkInDate, QDate(2026, 3, 1));
        QVERIFY(TariffChange::StayOf(*app().gConn, 5, &stay));
        QVERIFY(stay.found);
        QVERIFY(!stay.open);
        // Keys 0 and 99 name no stay. The call still succeeds, and found and open are false even
        // though `stay` still holds stay 5 from the call before.
        for (qint64 key : {0, 99}) {
            QVERIFY(TariffChange::StayOf(*app().gConn, key, &stay));
            QVERIFY(!stay.found);
            QVERIFY(!stay.open);
        }
    }

    // The list holds the changes of open stays, by key: a check-out takes a
    // stay's changes out, its undo brings them back; a change naming no stay
    // is never listed. The rows themselves stay.
    void listAfterCheckOutAndUndo()
    {
        QVERIFY(insertStay(1, 1));
        // An empty status, unlike "1", still counts as open, so stay 2's change is listed.
        QVERIFY(insertStay(2, 2, QStringLiteral("")));
        // The last row names stay 77, which does not exist; it is stored but never listed.
        exec("insert into tariffchange(Fdate,RegNo,persons,newtariff,newltax,newebed,Remark) values"
             "(?,1,2,3000,300,0,'a'),(?,2,2,2500,0,0,'b'),(?,1,2,3500,350,0,'c'),(?,77,1,100,0,0,'orphan')",
             {app().gConn->bindDate(QDate(2026, 3, 2)), app().gConn->bindDate(QDate(2026, 3, 2)),
              app().gConn->bindDate(QDate(2026, 3, 3)), app().gConn->bindDate(QDate(2026, 3, 3))});
        QCOMPARE(listed(), (QList<qint64>{1, 2, 3}));
        // Check-out of stay 1: its status holds its registration number.
        exec("update checkin set status='1' where CInCode=1");
        QCOMPARE(listed(), (QList<qint64>{2}));
        // Checking out hides the changes from the list but deletes none of the four rows.
        QCOMPARE(scalar("select count(*) from tariffchange").toInt(), 4);
        // Undone: the status is emptied again.
        exec("update checkin set status=NULL where CInCode=1");
        QCOMPARE(listed(), (QList<qint64>{1, 2, 3}));
        // The list is written back to tariffchange alone.
        const auto rs = app().gConn->query(TariffChange::listQuery());
        QVERIFY(rs);
        // The list's base table is tariffchange, so edits made through the list are written there
        // and nowhere else.
        QCOMPARE(rs->baseTable().toLower(), QString("tariffchange"));
    }
};

QTEST_MAIN(tst_TariffChange)
#include "tst_TariffChange.moc"
