// Tariff changes without widgets: the luxury tax of a typed tariff, the stay
// a change belongs to, and which changes the window lists.

#include "db/Connection.h"
#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "postings/TariffChange.h"

#include <QTest>

class tst_TariffChange : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

    static void insertStay(qint64 key, qint64 room, const QVariant &status = QVariant())
    {
        seed::openStay({.key = key, .arrival = QDate(2026, 3, 1), .room = room, .party = 0, .guest = "Guest",
                        .persons = 2, .rate = 1000, .eb = 0, .status = status});
    }

    static QList<qint64> listed()
    {
        QList<qint64> ids;
        const auto rs = app().gConn->query(TariffChange::listQuery());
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
        QTest::addColumn<QString>("tariff");
        QTest::addColumn<QString>("persons");
        QTest::addColumn<bool>("hasValue");
        QTest::addColumn<QString>("tax");
        QTest::newRow("3000 for two: 1500 in 1001-2000") << "3000" << "2" << true << "300";
        QTest::newRow("3000 for one: no slab") << "3000" << "1" << true << "0";
        QTest::newRow("upper bound 2000 inclusive") << "4000" << "2" << true << "400";
        QTest::newRow("lower bound 1001 inclusive") << "2002" << "2" << true << "200.2";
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
        exec("insert into ltrate(frate,srate,ltperc) values(1001,2000,10),(2001,2900,5)");
        QString out = QStringLiteral("unchanged");
        QCOMPARE(TariffChange::LuxuryTaxText(*app().gConn, tariff, persons, &out), hasValue);
        QCOMPARE(out, hasValue ? tax : QStringLiteral("unchanged"));
    }

    // A lookup that fails gives no value.
    void luxuryTaxFailure()
    {
        QVERIFY(TestEnv::dropTable(*app().gConn, QStringLiteral("ltrate")));
        QString out = QStringLiteral("unchanged");
        QVERIFY(!TariffChange::LuxuryTaxText(*app().gConn, QStringLiteral("3000"), QStringLiteral("2"), &out));
        QCOMPARE(out, QStringLiteral("unchanged"));
    }

    void stayOf()
    {
        insertStay(4, 7);
        insertStay(5, 8, QStringLiteral("5"));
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
        insertStay(1, 1);
        insertStay(2, 2, QStringLiteral(""));
        exec("insert into tariffchange(Fdate,RegNo,persons,newtariff,newltax,newebed,Remark) values"
             "(?,1,2,3000,300,0,'a'),(?,2,2,2500,0,0,'b'),(?,1,2,3500,350,0,'c'),(?,77,1,100,0,0,'orphan')",
             {app().gConn->bindDate(QDate(2026, 3, 2)), app().gConn->bindDate(QDate(2026, 3, 2)),
              app().gConn->bindDate(QDate(2026, 3, 3)), app().gConn->bindDate(QDate(2026, 3, 3))});
        QCOMPARE(listed(), (QList<qint64>{1, 2, 3}));
        // Check-out of stay 1: its status holds its registration number.
        exec("update checkin set status='1' where CInCode=1");
        QCOMPARE(listed(), (QList<qint64>{2}));
        QCOMPARE(scalar("select count(*) from tariffchange").toInt(), 4);
        // Undone: the status is emptied again.
        exec("update checkin set status=NULL where CInCode=1");
        QCOMPARE(listed(), (QList<qint64>{1, 2, 3}));
        // The list is written back to tariffchange alone.
        const auto rs = app().gConn->query(TariffChange::listQuery());
        QVERIFY(rs);
        QCOMPARE(rs->baseTable().toLower(), QString("tariffchange"));
    }
};

QTEST_MAIN(tst_TariffChange)
#include "tst_TariffChange.moc"
