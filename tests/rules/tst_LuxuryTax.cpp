// The luxury-tax slab rule as the check-ins, the tariff change and the room
// master use it: the slab lookup on a company database and the tax amount.

#include "db/Connection.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/TestEnv.h"
#include "rules/LuxuryTax.h"
#include "shell/AppContext.h"

#include <QTest>
#include <memory>


class tst_LuxuryTax : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }
    // Each test function starts from a fresh environment holding a ready company and a logged-in
    // session, so the slabs one test adds never reach the next.
    void init()
    {
        env = std::make_unique<TestEnv>();
        const QString db = env->makeReadyCompany();
        // An empty name means no company could be made, and the test stops here rather than log in
        // to nothing.
        QVERIFY(!db.isEmpty());
        env->loginAs(db, QStringLiteral("VELMAR"), QStringLiteral(" SU"), QStringLiteral(" SU"));
    }
    // QTest calls cleanup after each test function, even a failed one, so the environment is
    // always released before the next init.
    void cleanup() { env.reset(); }

    void slabRule_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("found");
        QTest::addColumn<double>("percent");
        QTest::newRow("lowest bound") << 0.0 << true << 0.0;
        // The rows expect the seeded slabs to include both their bounds: 100 and 101 each find a
        // slab, while 200.5 lies between two slabs and finds none.
        QTest::newRow("upper bound inclusive") << 100.0 << true << 0.0;
        QTest::newRow("lower bound inclusive") << 101.0 << true << 5.0;
        QTest::newRow("inside") << 150.0 << true << 5.0;
        QTest::newRow("gap between slabs") << 200.5 << false << 0.0;
        QTest::newRow("bound 201") << 201.0 << true << 10.0;
        QTest::newRow("bound 500") << 500.0 << true << 10.0;
        QTest::newRow("above every slab") << 500.01 << false << 0.0;
        // 650 lies in the 600 to 700 slab added with a NULL percent, which counts as found with 0
        // percent.
        QTest::newRow("empty percent") << 650.0 << true << 0.0;
        // 800 lies in both overlapping slabs: the one stored first wins.
        QTest::newRow("overlap") << 800.0 << true << 7.0;
        QTest::newRow("negative") << -1.0 << false << 0.0;
    }
    // The slab rule alone, as the check-ins and the tariff change use it.
    void slabRule()
    {
        QFETCH(double, value);
        QFETCH(bool, found);
        QFETCH(double, percent);
        // The three extra slabs cover the rows from 600 up: one with a NULL percent, and two that
        // overlap from 750 to 900.
        seedWorkedSlabs();
        exec("insert into ltrate (frate, srate, ltperc) values (600, 700, NULL)");
        exec("insert into ltrate (frate, srate, ltperc) values (750, 900, 7)");
        exec("insert into ltrate (frate, srate, ltperc) values (700.5, 1000, 3)");
        // ok says only that the lookup ran; found and percent then tell whether a slab holds the
        // value.
        const LuxuryTaxSlab slab = LuxuryTaxSlabFor(*app().gConn, value);
        QVERIFY(slab.ok);
        QCOMPARE(slab.found, found);
        QCOMPARE(slab.percent, percent);
    }

    // A database without slabs gives the statement's error, not "no tax".
    void slabRuleFailure()
    {
        QString error;
        // dropTable fills error when it fails, and QVERIFY2 shows it in the failure message.
        QVERIFY2(TestEnv::dropTable(*app().gConn, QStringLiteral("ltrate"), &error), qPrintable(error));
        const LuxuryTaxSlab slab = LuxuryTaxSlabFor(*app().gConn, 100);
        QVERIFY(!slab.ok);
        QVERIFY(!slab.error.isEmpty());
    }

    void taxAmount_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("tariff");
        QTest::addColumn<double>("tax");
        QTest::newRow("10 % of 250") << 10.0 << 250.0 << 25.0;
        // The tax is rounded to cents with halves going to the even cent, so 7.525 gives 7.52 and
        // 12.375 gives 12.38.
        QTest::newRow("half to even, down") << 5.0 << 150.5 << 7.52;    // 7.525
        QTest::newRow("half to even, up") << 5.0 << 247.5 << 12.38;      // 12.375
        QTest::newRow("below half") << 12.5 << 99.99 << 12.5;            // 12.49875
        QTest::newRow("no percent") << 0.0 << 999.0 << 0.0;
    }
    void taxAmount()
    {
        QFETCH(double, percent);
        QFETCH(double, tariff);
        QFETCH(double, tax);
        // QCOMPARE on doubles is a fuzzy compare, so a result that differs from 7.52 only in its
        // last bits still matches.
        QCOMPARE(LuxuryTaxAmount(percent, tariff), tax);
    }
};

QTEST_MAIN(tst_LuxuryTax)
#include "tst_LuxuryTax.moc"
