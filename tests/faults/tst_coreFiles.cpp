// A crash writes no core file: velmar, velmar-db and velmar-bench, started
// with core files allowed, set their core-file limit to 0 before they do
// anything (here: before the login window is up, before they connect to a
// server that never answers), so a password they hold in memory never lands
// on disk.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

class TestCoreFiles : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // The soft and hard core-file limits of a running process, as
    // /proc/PID/limits shows them ("unlimited" or a number).
    static QStringList coreLimits(qint64 pid)
    {
        QFile f(QStringLiteral("/proc/%1/limits").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("Max core file size"))
                return QString::fromLatin1(line.mid(18)).simplified().split(QLatin1Char(' ')).mid(0, 2);
        return {};
    }

    static bool waitFor(const std::function<bool()> &done, int ms = 60000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QTest::qWait(20);
        return done();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Core files allowed, as with "ulimit -c unlimited", for this test
        // and the programs it starts.
        rlimit limit{};
        QVERIFY(getrlimit(RLIMIT_CORE, &limit) == 0);
        if (limit.rlim_max == 0)
            QSKIP("core files are forbidden to this test already");
        limit.rlim_cur = limit.rlim_max;
        QVERIFY(setrlimit(RLIMIT_CORE, &limit) == 0);
        QVERIFY(coreLimits(QCoreApplication::applicationPid()).value(0) != QLatin1String("0"));
    }

    // velmar-db and velmar-bench opening a PostgreSQL company with a
    // password, on a server that takes the connection and never answers;
    // velmar at its login window.
    void programsForbidCoreFiles_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        const QString target = QStringLiteral("postgresql://clerk:Zq7Xk9@127.0.0.1:%PORT%/hotel");
        QTest::newRow("velmar-db") << QStringLiteral(VELMAR_DB_TOOL) << QStringList{QStringLiteral("company"), target};
        QTest::newRow("velmar-bench") << QStringLiteral(VELMAR_BENCH_TOOL)
                                      << QStringList{QStringLiteral("run"), QStringLiteral("--program"),
                                                     m_dir.filePath(QStringLiteral("bench")), target};
        QTest::newRow("velmar") << QStringLiteral(VELMAR_APP) << QStringList();
    }
    void programsForbidCoreFiles()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        for (QString &a : arguments)
            a.replace(QLatin1String("%PORT%"), QString::number(server.serverPort()));

        QProcess p;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Its words on loading the platform plugin say the program is past
        // its start.
        environment.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        p.setProcessEnvironment(environment);
        p.setWorkingDirectory(m_dir.path());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, arguments);
        QVERIFY2(p.waitForStarted(), qPrintable(p.errorString()));
        const bool connects = !arguments.isEmpty();
        const bool started = waitFor([&] {
            if (p.state() != QProcess::Running)
                return true;
            if (connects)
                return server.hasPendingConnections() || server.waitForNewConnection(0);
            return p.bytesAvailable() > 0 || p.waitForReadyRead(0);
        });
        const QStringList limits = coreLimits(p.processId());
        const QString output = QString::fromLocal8Bit(p.readAll());
        p.kill();
        p.waitForFinished();
        QVERIFY2(started, qPrintable(output));
        QCOMPARE(limits, (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
    }
};

QTEST_GUILESS_MAIN(TestCoreFiles)
#include "tst_coreFiles.moc"
