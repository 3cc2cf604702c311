// The velmar-db tool, run as an administrator or the run script runs it.

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run runTool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(VELMAR_DB_TOOL), args);
    Run r;
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

}  // namespace

class TestVelmarDb : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    qlonglong count(const QString &file, const QString &sql)
    {
        qlonglong n = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(file);
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec(sql) && q.next())
                    n = q.value(0).toLongLong();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        return n;
    }

private slots:
    void companyCreatesAUsableFile()
    {
        const QString file = m_dir.filePath("VELMarData.mdb");
        const Run r = runTool({"company", file});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains("VELMarData.mdb"), qPrintable(r.out));
        QVERIFY(r.err.isEmpty());
        QCOMPARE(count(file, "SELECT COUNT(*) FROM achead"), 9LL);
        QCOMPARE(count(file, "SELECT COUNT(*) FROM DocCounter WHERE DocType = 'transslip'"), 1LL);
        QCOMPARE(count(file, "SELECT COUNT(*) FROM PendingBills"), 0LL);
        QCOMPARE(count(file, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'loguser'"), 0LL);
    }

    void companyListCreatesAUsableFile()
    {
        const QString file = m_dir.filePath("Company.mdb");
        const Run r = runTool({"companylist", file});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains("Company.mdb"), qPrintable(r.out));
        QCOMPARE(count(file, "SELECT COUNT(*) FROM DRCOMP"), 0LL);
        QCOMPARE(count(file, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence'"), 1LL);
    }

    void existingFilesAreNeverOverwritten_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("company over a text file") << "company" << QByteArray("keep me\n");
        QTest::newRow("company list over a text file") << "companylist" << QByteArray("keep me too\n");
        QTest::newRow("company over an empty file") << "company" << QByteArray();
    }

    void existingFilesAreNeverOverwritten()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, content);
        const QString file = m_dir.filePath(QStringLiteral("existing-%1.mdb").arg(QTest::currentDataTag()));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const Run r = runTool({command, file});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(!r.err.isEmpty());
        QVERIFY(r.out.isEmpty());
        QCOMPARE(digest(file), QCryptographicHash::hash(content, QCryptographicHash::Sha256));
    }

    void secondRunKeepsTheFirstDatabase()
    {
        const QString file = m_dir.filePath("twice.mdb");
        QCOMPARE(runTool({"company", file}).exitCode, 0);
        const QByteArray before = digest(file);
        const Run r = runTool({"company", file});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains("twice.mdb"));
        QCOMPARE(digest(file), before);
    }

    void badArgumentsShowTheUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("none") << QStringList();
        QTest::newRow("unknown command") << QStringList({"wipe", m_dir.filePath("x.mdb")});
        QTest::newRow("missing file") << QStringList({"company"});
        QTest::newRow("extra argument") << QStringList({"companylist", m_dir.filePath("y.mdb"), "z"});
    }

    void badArgumentsShowTheUsage()
    {
        QFETCH(QStringList, args);
        const Run r = runTool(args);
        QVERIFY(r.exitCode != 0 && r.exitCode != -1);
        QVERIFY2(r.err.contains("Usage"), qPrintable(r.err));
        QVERIFY(r.err.contains("companylist"));
        QVERIFY(!QFile::exists(m_dir.filePath("x.mdb")));
        QVERIFY(!QFile::exists(m_dir.filePath("y.mdb")));
    }

    void unwritableFolderFailsCleanly()
    {
        const Run r = runTool({"company", m_dir.filePath("no/such/folder/c.mdb")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(!r.err.isEmpty());
    }
};

QTEST_MAIN(TestVelmarDb)
#include "tst_velmardb.moc"
