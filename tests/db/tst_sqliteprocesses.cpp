// Two programs on one SQLite file: a terminal that logs out and in again
// while another holds the file keeps every save it makes, also after the
// other one exits.
//
// The test program starts copies of itself as terminals (VELMAR_TERMINAL set
// to the file); each reads commands from its standard input and answers each
// with one line: "ok <rows it sees>" or "error <text>".

#include "db/Connection.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {

const char *const TerminalVariable = "VELMAR_TERMINAL";

// A terminal: "open" opens the file, "relogin" opens it again and drops the
// first connection (as a new login does), "insert N" saves a row,
// "exit" ends.
int runTerminal(const QString &file)
{
    std::unique_ptr<Connection> conn;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        const QString cmd = words.first();
        DbError e;
        bool ok = true;
        if (cmd == QLatin1String("exit")) {
            std::printf("ok 0\n");
            std::fflush(stdout);
            return 0;
        }
        if (cmd == QLatin1String("open") || cmd == QLatin1String("relogin")) {
            auto next = std::make_unique<Connection>(file);
            ok = next->open(&e);
            if (ok)
                conn = std::move(next);  // the old connection closes here
        } else if (cmd == QLatin1String("insert") && conn) {
            ok = conn->exec(QStringLiteral("insert into saves (n) values (?)"), {words.value(1).toInt()}, &e) == 1;
        }
        if (ok && conn) {
            const int n = conn->scalar(QStringLiteral("select count(*) from saves"), {}, &e).toInt();
            std::printf("ok %d\n", n);
        } else {
            std::printf("error %s\n", qPrintable(e.description));
        }
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

class TestSqliteProcesses : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    std::unique_ptr<QProcess> start(const QString &file)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(TerminalVariable), file);
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), {});
        if (!p->waitForStarted(10000))
            return nullptr;
        return p;
    }

    static QString say(QProcess &p, const QString &command)
    {
        p.write((command + QLatin1Char('\n')).toUtf8());
        p.waitForBytesWritten(10000);
        while (!p.canReadLine()) {
            if (!p.waitForReadyRead(10000))
                return QStringLiteral("no answer");
        }
        return QString::fromUtf8(p.readLine()).trimmed();
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void reloginKeepsSavesAfterTheOtherExits()
    {
        const QString file = m_dir.filePath(QStringLiteral("shared.mdb"));
        QVERIFY(makeSqliteFile(file, {"create table saves (id integer primary key, n integer)"}));

        auto first = start(file);
        auto second = start(file);
        QVERIFY(first && second);
        QCOMPARE(say(*first, "open"), QStringLiteral("ok 0"));
        QCOMPARE(say(*first, "insert 1"), QStringLiteral("ok 1"));
        QCOMPARE(say(*second, "open"), QStringLiteral("ok 1"));
        // Logout and login in the first copy while the second holds the file.
        QCOMPARE(say(*first, "relogin"), QStringLiteral("ok 1"));
        QCOMPARE(say(*first, "insert 2"), QStringLiteral("ok 2"));
        // The second copy exits; the first goes on saving.
        QCOMPARE(say(*second, "exit"), QStringLiteral("ok 0"));
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(say(*first, "insert 3"), QStringLiteral("ok 3"));
        QCOMPARE(say(*first, "insert 4"), QStringLiteral("ok 4"));
        // A third reader sees every save while the first is still open ...
        QCOMPARE(countRows(file, "select count(*) from saves"), 4);
        QCOMPARE(say(*first, "exit"), QStringLiteral("ok 0"));
        QVERIFY(first->waitForFinished(10000));
        // ... and after it exits.
        QCOMPARE(countRows(file, "select count(*) from saves"), 4);
        QCOMPARE(countRows(file, "select sum(n) from saves"), 10);
    }

    void twoProgramsWriteOneFile()
    {
        // Both write at once: the busy timeout makes each wait for the other
        // instead of failing.
        const QString file = m_dir.filePath(QStringLiteral("busy.mdb"));
        QVERIFY(makeSqliteFile(file, {"create table saves (id integer primary key, n integer)"}));
        auto a = start(file);
        auto b = start(file);
        QVERIFY(a && b);
        QCOMPARE(say(*a, "open"), QStringLiteral("ok 0"));
        QCOMPARE(say(*b, "open"), QStringLiteral("ok 0"));
        // Queue many inserts in both before reading any answer.
        const int n = 200;
        QByteArray script;
        for (int i = 1; i <= n; ++i)
            script += "insert " + QByteArray::number(i) + "\n";
        a->write(script);
        b->write(script);
        for (QProcess *p : {a.get(), b.get()}) {
            int answers = 0;
            while (answers < n) {
                if (!p->canReadLine() && !p->waitForReadyRead(30000))
                    QFAIL("a terminal stopped answering");
                while (p->canReadLine()) {
                    const QString line = QString::fromUtf8(p->readLine()).trimmed();
                    QVERIFY2(line.startsWith(QLatin1String("ok ")), qPrintable(line));
                    ++answers;
                }
            }
            say(*p, "exit");
            QVERIFY(p->waitForFinished(10000));
        }
        QCOMPARE(countRows(file, "select count(*) from saves"), 2 * n);
    }
};

int main(int argc, char **argv)
{
    const QByteArray terminal = qgetenv(TerminalVariable);
    if (!terminal.isEmpty()) {
        QCoreApplication app(argc, argv);
        return runTerminal(QString::fromLocal8Bit(terminal));
    }
    QCoreApplication app(argc, argv);
    TestSqliteProcesses t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_sqliteprocesses.moc"
