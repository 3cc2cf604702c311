// The login's writes: the users table made with its first super user or not
// at all, and a company bound to a data source only when the company list
// still holds it.

#include "db/Connection.h"
#include "db/RecordSet.h"
#include "fixtures/TestEnv.h"
#include "shell/LogonStore.h"

#include <QTest>

class TestLogonStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }
    void userTableWithItsFirstUser();
    void userTableNotLeftHalfMade();
    void bindCompany();
};

void TestLogonStore::userTableWithItsFirstUser()
{
    TestEnv env;
    Connection conn = env.open(env.makeCompanyDatabase());
    QVERIFY(!conn.hasTable(QStringLiteral("loguser")));
    QString why;
    QVERIFY2(LogonStore::createUserTable(conn, &why), qPrintable(why));
    const auto rows = conn.query(QStringLiteral("select uid, pwd, urights, mrights from loguser"));
    QVERIFY(rows);
    QCOMPARE(rows->rows().size(), 1);
    const QVariantList user = rows->rows().first();
    QCOMPARE(user[0].toString().trimmed(), QStringLiteral("VELMAR"));
    QCOMPARE(user[1].toString().trimmed(), QStringLiteral("KWENDO"));
    QCOMPARE(user[2].toString().trimmed(), QStringLiteral("SU"));
    QCOMPARE(user[3].toString().trimmed(), QStringLiteral("SU"));

    // A second run finds the table there: refused and said, the user not doubled.
    QVERIFY(!LogonStore::createUserTable(conn, &why));
    QVERIFY(!why.isEmpty());
    QCOMPARE(conn.scalar(QStringLiteral("select count(*) from loguser")).toInt(), 1);
}

// The table is made before the index on its user ids: when a later step
// fails, the table goes too, and a later login makes both.
void TestLogonStore::userTableNotLeftHalfMade()
{
    TestEnv env;
    Connection conn = env.open(env.makeCompanyDatabase());
    QCOMPARE(conn.exec(QStringLiteral("create table ux_loguser_uid (n integer)")), 0);
    QString why;
    QVERIFY(!LogonStore::createUserTable(conn, &why));
    QVERIFY(why.contains(QStringLiteral("ux_loguser_uid")));
    QVERIFY(!conn.hasTable(QStringLiteral("loguser")));
    QCOMPARE(conn.transactionDepth(), 0);

    QVERIFY(TestEnv::dropTable(conn, QStringLiteral("ux_loguser_uid")));
    QVERIFY2(LogonStore::createUserTable(conn, &why), qPrintable(why));
    QCOMPARE(conn.scalar(QStringLiteral("select count(*) from loguser")).toInt(), 1);
}

void TestLogonStore::bindCompany()
{
    TestEnv env;
    const int hotel = env.addCompany(QStringLiteral("Velmar Hotel"), QStringLiteral("DSN=Old.mdb"));
    const int annex = env.addCompany(QStringLiteral("Annex"), QStringLiteral("DSN=Annex.mdb"));
    Connection list = env.open(env.companyListPath());
    const auto dirNames = [&] {
        QStringList out;
        const auto rows = list.query(QStringLiteral("select code, DIRNAME from DRCOMP order by code"));
        for (const QVariantList &r : rows->rows())
            out << r[0].toString() + QLatin1Char('=') + r[1].toString();
        return out;
    };

    QString why;
    QVERIFY2(LogonStore::bindCompany(list, hotel, QStringLiteral("DSN=New.mdb"), &why), qPrintable(why));
    const QStringList bound{QStringLiteral("%1=DSN=New.mdb").arg(hotel), QStringLiteral("%1=DSN=Annex.mdb").arg(annex)};
    QCOMPARE(dirNames(), bound);

    // A company another terminal deleted is not bound, and that is said.
    QVERIFY(!LogonStore::bindCompany(list, 99, QStringLiteral("DSN=Other.mdb"), &why));
    QCOMPARE(why, QStringLiteral("Company 99 is no longer in the company list."));
    QCOMPARE(dirNames(), bound);
}

QTEST_MAIN(TestLogonStore)
#include "tst_LogonStore.moc"
