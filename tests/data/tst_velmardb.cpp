// The velmar-db tool, run as an administrator or the run script runs it.
// The PostgreSQL cases run on the program's private server; they are skipped
// when it cannot start, and fail then under CI=true.

#include "db/Connection.h"
#include "db/RecordSet.h"
#include "fixtures/PgServer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Outcome of one tool run; exitCode stays -1 and both texts stay empty when the process does not
// finish normally in time.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run runTool(const QStringList &args)
{
    QProcess p;
    // The tool's path comes from the VELMAR_DB_TOOL macro; args are passed as separate arguments,
    // so blanks in paths need no quoting.
    p.start(QStringLiteral(VELMAR_DB_TOOL), args);
    Run r;
    // Waits up to 30 seconds; a timeout or crash returns the default Run, and -1 is the value
    // badArgumentsShowTheUsage rules out.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// SHA-256 of the whole file, used to prove a run left it byte for byte as it was; an unreadable
// file gives an empty array, which never equals a real hash.
QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// True when CI, trimmed, is "true" in any case or "1"; any other value counts as a local run.
bool underCi()
{
    const QString ci = qEnvironmentVariable("CI").trimmed();
    return ci.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || ci == QLatin1String("1");
}

// A new empty database on the private server, with a password in its
// connection string (the server trusts its socket and ignores it; messages
// must never show it).
const char *const Password = "Pw-s3cret";

// Adds the password only where the URL names user postgres with no password, turning
// "://postgres@" into "://postgres:<password>@"; any other URL comes back unchanged.
QString withPassword(const QString &url)
{
    QString out = url;
    out.replace(QStringLiteral("://postgres@"), QStringLiteral("://postgres:%1@").arg(QLatin1String(Password)));
    return out;
}

// Counts through the program's own Connection, on a fresh connection per call, so each check sees
// what the tool committed; -1 means the connection or the query gave no value, with the reason
// logged.
qlonglong pgCount(const QString &url, const QString &sql)
{
    Connection c(url);
    DbError e;
    if (!c.open(&e)) {
        qWarning() << e.description;
        return -1;
    }
    const QVariant v = c.scalar(sql, {}, &e);
    if (e.isError())
        qWarning() << sql << e.description;
    return v.isNull() ? -1 : v.toLongLong();
}

// Relations (tables, views) the database holds outside the server's own
// schemas.
const char *const Relations =
    "SELECT COUNT(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
    "WHERE c.relkind IN ('r', 'v') AND n.nspname NOT IN ('pg_catalog', 'information_schema') "
    "AND n.nspname NOT LIKE 'pg\\_%'";

}  // namespace

// Starts the private server on first use; when it cannot, the test is skipped locally but fails
// under CI, and QFAIL and QSKIP both return from the calling test. The do-while(false) lets the
// macro stand as one statement followed by a semicolon.
#define REQUIRE_PG_SERVER()                                                                        \
    do {                                                                                           \
        if (!PgServer::instance().ensureStarted()) {                                               \
            const QString why_ = QStringLiteral("PostgreSQL server: ") + PgServer::instance().unavailableReason(); \
            if (underCi())                                                                         \
                QFAIL(qPrintable(why_));                                                           \
            QSKIP(qPrintable(why_));                                                               \
        }                                                                                          \
    } while (false)

class TestVelmarDb : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Opens the file through a separate Qt SQLite connection named check and returns the first
    // value of sql, or -1 if the file or the query fails.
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
        // The inner scope ends every handle to check before removeDatabase, which Qt needs so the
        // connection is not removed while still in use.
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        return n;
    }

    static bool writeText(const QString &path, const QByteArray &text)
    {
        QFile f(path);
        // Truncates the file first and succeeds only when every byte was written.
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
    }

    // The item list of a company (SQLite file or PostgreSQL), one
    // "code|name|rate" per item; PRate is left empty.
    static QStringList items(const QString &company)
    {
        Connection c(company);
        // Opening or reading failures come back as marker strings, so a comparison shows which
        // step broke.
        if (!c.open())
            return {"<cannot open>"};
        QStringList out;
        const auto rs = c.query("select lcode, lname, rate, PRate from LItem order by lcode");
        if (!rs)
            return {"<cannot read>"};
        // Rates go through QString::number, so 12.50 reads 12.5 and 20.0 reads 20; PRate is added
        // after a bar only when it is not null, which none of the expected lists show.
        for (const QVariantList &r : rs->rows())
            out << QStringLiteral("%1|%2|%3%4")
                       .arg(r[0].toString(), r[1].toString(), QString::number(r[2].toDouble()),
                            r[3].isNull() ? QString() : QStringLiteral("|") + r[3].toString());
        return out;
    }

private slots:
    void companyCreatesAUsableFile()
    {
        const QString file = m_dir.filePath("VELMarData.mdb");
        // A new company file holds 9 achead rows, one transslip counter, no pending bills and no
        // loguser table; the tool prints the file name on stdout and nothing on stderr.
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
        // The company list holds only DRCOMP, empty; sqlite_sequence is left out of the count
        // since SQLite adds it itself for autoincrement tables.
        QCOMPARE(count(file, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence'"), 1LL);
    }

    // The files that can hold a password (the company database its users',
    // the company list, the data-source list and the settings file connection
    // passwords) are made readable and writable by their owner and group
    // only, whatever the file-creation mask; their journal files follow them.
    void passwordFilesForOwnerAndGroupOnly()
    {
        // Keeps only the nine owner, group and other bits, dropping Qt's user bits, so the result
        // can be compared with an exact set.
        const auto mode = [](const QString &file) {
            return QFile::permissions(file)
                   & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup
                      | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
        };
        const auto ownerAndGroup = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup;
        const QString dir = m_dir.filePath("shared program");
        // The child inherits a zero file-creation mask, so only the tool's own permission setting
        // can keep others out; the old mask is restored straight after.
        const mode_t mask = umask(0);
        // layout makes the company list, the data-source list, a company file and the settings
        // file in a folder whose name holds a blank.
        const Run r = runTool({"layout", dir});
        umask(mask);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(mode(dir + "/Company.mdb"), ownerAndGroup);
        QCOMPARE(mode(dir + "/DataSources.ini"), ownerAndGroup);
        QCOMPARE(mode(dir + "/VELMarData.mdb"), ownerAndGroup);
        QCOMPARE(mode(dir + "/Velmar.ini"), ownerAndGroup);
        {
            Connection list(dir + "/Company.mdb");
            QVERIFY(list.open());
            // layout leaves one company entry in the list.
            QCOMPARE(list.scalar("select count(*) from DRCOMP").toInt(), 1);
            // Opening the list through Connection leaves a write-ahead log beside it, and that
            // file must carry the same restricted mode.
            QVERIFY(QFile::exists(dir + "/Company.mdb-wal"));
            QCOMPARE(mode(dir + "/Company.mdb-wal"), ownerAndGroup);
        }

        const QString company = m_dir.filePath("own company.mdb");
        umask(0);
        const Run made = runTool({"company", company});
        umask(mask);
        QVERIFY2(made.exitCode == 0, qPrintable(made.err));
        QCOMPARE(mode(company), ownerAndGroup);
        Connection conn(company);
        QVERIFY(conn.open());
        // A write makes the company's log file, checked the same way.
        QVERIFY(conn.exec("create table loguser (uid text)") >= 0);
        QVERIFY(QFile::exists(company + "-wal"));
        QCOMPARE(mode(company + "-wal"), ownerAndGroup);
    }

    void existingFilesAreNeverOverwritten_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("content");
        // An empty existing file counts as existing too, not as a blank database to fill.
        QTest::newRow("company over a text file") << "company" << QByteArray("keep me\n");
        QTest::newRow("company list over a text file") << "companylist" << QByteArray("keep me too\n");
        QTest::newRow("company over an empty file") << "company" << QByteArray();
    }

    void existingFilesAreNeverOverwritten()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, content);
        // Each row writes its own file, named from the data tag.
        const QString file = m_dir.filePath(QStringLiteral("existing-%1.mdb").arg(QTest::currentDataTag()));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // Refusal is exit code 1, a message on stderr, nothing on stdout and the same bytes as
        // before.
        const Run r = runTool({command, file});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(!r.err.isEmpty());
        QVERIFY(r.out.isEmpty());
        QCOMPARE(digest(file), QCryptographicHash::hash(content, QCryptographicHash::Sha256));
    }

    void secondRunKeepsTheFirstDatabase()
    {
        const QString file = m_dir.filePath("twice.mdb");
        // The first run makes the database; the second must refuse, name the file and leave its
        // bytes alone.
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
        // No arguments, an unknown command, a missing file and one argument too many.
        QTest::newRow("none") << QStringList();
        QTest::newRow("unknown command") << QStringList({"wipe", m_dir.filePath("x.mdb")});
        QTest::newRow("missing file") << QStringList({"company"});
        QTest::newRow("extra argument") << QStringList({"companylist", m_dir.filePath("y.mdb"), "z"});
    }

    void badArgumentsShowTheUsage()
    {
        QFETCH(QStringList, args);
        const Run r = runTool(args);
        // Any failing code but -1, which would mean the tool hung or crashed rather than refused.
        QVERIFY(r.exitCode != 0 && r.exitCode != -1);
        QVERIFY2(r.err.contains("Usage"), qPrintable(r.err));
        QVERIFY(r.err.contains("companylist"));
        // Neither file named in a bad command line may be created.
        QVERIFY(!QFile::exists(m_dir.filePath("x.mdb")));
        QVERIFY(!QFile::exists(m_dir.filePath("y.mdb")));
    }

    void unwritableFolderFailsCleanly()
    {
        // A path under missing folders fails with exit code 1 and a message.
        const Run r = runTool({"company", m_dir.filePath("no/such/folder/c.mdb")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(!r.err.isEmpty());
    }

    void companyOnPostgresql_data()
    {
        QTest::addColumn<QString>("scheme");
        // Three ways of naming the same empty database: both URL schemes and the keyword string
        // form.
        QTest::newRow("postgresql://") << "postgresql://";
        QTest::newRow("postgres://") << "postgres://";
        QTest::newRow("ODBC-style string") << "Driver={PostgreSQL}";
    }

    // An empty database receives the company; a second run leaves it (and the
    // rows written since) as it is.
    void companyOnPostgresql()
    {
        QFETCH(QString, scheme);
        REQUIRE_PG_SERVER();
        QString error;
        // A new empty database on the private server; its URL carries the host and port as query
        // items.
        QString url = PgServer::instance().createDatabase(&error);
        QVERIFY2(!url.isEmpty(), qPrintable(error));
        QString target = withPassword(QString(url).replace(QStringLiteral("postgresql://"), scheme));
        if (scheme.startsWith("Driver=")) {
            const QUrl u(url);
            const QUrlQuery query(u);
            // The keyword form is rebuilt from the URL parts: host and port from its query, the
            // database from its path without the leading slash; the host is fully decoded so a
            // percent-encoded host reads as plain text.
            target = QStringLiteral("Driver={PostgreSQL};Server=%1;Port=%2;Database=%3;Uid=postgres;PWD=%4;")
                         .arg(query.queryItemValue("host", QUrl::FullyDecoded), query.queryItemValue("port"),
                              u.path().mid(1), QLatin1String(Password));
        }

        const Run r = runTool({"company", target});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        // Success names the database on stdout but never the password.
        QVERIFY2(r.out.contains(QUrl(url).path().mid(1)), qPrintable(r.out));
        QVERIFY(!r.out.contains(Password));
        // pgCount opens url, the form without the password, which the server accepts since it
        // ignores passwords.
        QCOMPARE(pgCount(url, "SELECT COUNT(*) FROM achead"), 9LL);
        QCOMPARE(pgCount(url, "SELECT COUNT(*) FROM dname"), 7LL);
        QCOMPARE(pgCount(url, "SELECT COUNT(*) FROM DocCounter WHERE lower(DocType) = 'transslip'"), 1LL);
        QCOMPARE(pgCount(url, "SELECT COUNT(*) FROM PendingBills"), 0LL);
        QCOMPARE(pgCount(url, "SELECT COUNT(*) FROM information_schema.tables WHERE table_name = 'loguser'"), 0LL);
        // 25 tables and 3 views.
        QCOMPARE(pgCount(url, Relations), 28LL);

        {
            Connection c(url);
            QVERIFY(c.open());
            // One row written after creation, which the second run must keep.
            QCOMPARE(c.exec("INSERT INTO rgroup (Rgcode, Rgname) VALUES (?, ?)", {1, "Deluxe"}), 1);
        }
        const Run again = runTool({"company", target});
        // The second run sees the tables and refuses with exit code 1, leaving the row, the
        // account heads and the 28 relations as they were.
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.contains("holds tables"), qPrintable(again.err));
        QVERIFY(!again.err.contains(Password));
        QVERIFY(again.out.isEmpty());
        QCOMPARE(pgCount(url, "SELECT COUNT(*) FROM rgroup"), 1LL);
        QCOMPARE(pgCount(url, "SELECT COUNT(*) FROM achead"), 9LL);
        QCOMPARE(pgCount(url, Relations), 28LL);
    }

    void postgresqlDatabaseWithTablesIsLeftAlone_data()
    {
        QTest::addColumn<QStringList>("setup");
        // Any table or view outside the system schemas blocks the tool, whether foreign, named
        // like a company table, only a view or in another schema.
        QTest::newRow("a table of another application") << QStringList({"CREATE TABLE notes (id INT)"});
        QTest::newRow("a table named like a company table") << QStringList({"CREATE TABLE rcpt (x INT)"});
        QTest::newRow("only a view") << QStringList({"CREATE VIEW now_v AS SELECT 1 AS one"});
        QTest::newRow("a table in another schema")
            << QStringList({"CREATE SCHEMA accounts", "CREATE TABLE accounts.ledger (id INT)"});
    }

    void postgresqlDatabaseWithTablesIsLeftAlone()
    {
        QFETCH(QStringList, setup);
        REQUIRE_PG_SERVER();
        QString error;
        const QString url = PgServer::instance().createDatabase(&error);
        QVERIFY2(!url.isEmpty(), qPrintable(error));
        {
            Connection c(url);
            QVERIFY(c.open());
            for (const QString &sql : setup) {
                QSqlQuery q(c.database());
                // Each setup statement runs on the new database before the tool sees it.
                QVERIFY2(q.exec(sql), qPrintable(sql));
            }
        }
        const Run r = runTool({"company", withPassword(url)});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("holds tables"), qPrintable(r.err));
        QVERIFY(!r.err.contains(Password));
        QVERIFY(r.out.isEmpty());
        // Only the one relation the setup made is there, and no achead table was created in any
        // schema.
        QCOMPARE(pgCount(url, Relations), 1LL);
        QCOMPARE(pgCount(url, "SELECT COUNT(*) FROM information_schema.tables WHERE lower(table_name) = 'achead'"), 0LL);
    }

    // Nothing to write to: a clear message and a failing exit code, and the
    // password is never shown.
    void postgresqlDatabaseThatCannotBeReachedFails_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        // A socket folder where no server listens.
        const QString nowhere = QString::fromLatin1(QUrl::toPercentEncoding(m_dir.path(), "/"));
        // Port 5 in a folder where no server listens, so the connection attempt fails.
        QTest::newRow("no server")
            << QStringLiteral("postgresql://clerk:%1@/hotel?host=%2&port=5").arg(Password, nowhere)
            << "Cannot connect";
        // An address with no path names no database.
        QTest::newRow("no database named")
            << QStringLiteral("postgresql://clerk:%1@localhost:5432").arg(Password) << "names no database";
        // An unclosed bracket in the host makes the string unparsable.
        QTest::newRow("not a connection string")
            << QStringLiteral("postgresql://clerk:%1@[bad/hotel").arg(Password) << "Not a valid";
        QTest::newRow("ODBC-style string, no server")
            << QStringLiteral("Driver={PostgreSQL};Server=%1;Port=5;Database=hotel;Uid=clerk;PWD=%2;")
                   .arg(m_dir.path(), Password)
            << "Cannot connect";
        // A braced password may hold a semicolon; it must still be hidden whole.
        QTest::newRow("ODBC-style string, password in braces")
            << QStringLiteral("Driver={PostgreSQL};Server=%1;Port=5;Database=hotel;Uid=clerk;Pwd={%2;x};")
                   .arg(m_dir.path(), Password)
            << "Cannot connect";
        // The password in quotes, with a blank, or in an address's query.
        QTest::newRow("ODBC-style string, password in single quotes")
            << QStringLiteral("Driver={PostgreSQL};Server=127.0.0.1;Port=5;Database=h;Uid=u;Pwd='%1'").arg(Password)
            << "Cannot connect";
        QTest::newRow("ODBC-style string, password in double quotes")
            << QStringLiteral("Driver={PostgreSQL};Server=127.0.0.1;Port=5;Database=h;Uid=u;Pwd=\"%1\"").arg(Password)
            << "Cannot connect";
        QTest::newRow("ODBC-style string, password with a blank")
            << QStringLiteral("Driver={PostgreSQL};Server=127.0.0.1;Port=5;Database=h;Uid=u;Pwd=x %1").arg(Password)
            << "Cannot connect";
        // Quotes around the password in the query must not stop it being hidden.
        QTest::newRow("address, password in quotes in the query")
            << QStringLiteral("postgresql://velmar@127.0.0.1:5/x?password='%1'").arg(Password) << "Cannot connect";
    }

    void postgresqlDatabaseThatCannotBeReachedFails()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        // Every case must fail with exit code 1 and its expected text, with the password absent
        // from stderr and stdout empty.
        const Run r = runTool({"company", url});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(expected), qPrintable(r.err));
        QVERIFY2(!r.err.contains(Password), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }

    void missingPostgresqlDatabaseFails()
    {
        REQUIRE_PG_SERVER();
        // The running server with a database name that does not exist; the message must name it.
        const QString url = withPassword(PgServer::instance().connectionString("nosuchdb"));
        const Run r = runTool({"company", url});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("nosuchdb"), qPrintable(r.err));
        QVERIFY(!r.err.contains(Password));
    }
    // velmar-db items loads the item list of item-wise slips from a CSV file
    // (a header, quoted names, blanks around fields, an empty line, CR LF)
    // into a company's SQLite file or PostgreSQL database; a second file
    // adds to it.
    void itemsAreLoaded_data()
    {
        QTest::addColumn<bool>("postgres");
        QTest::newRow("SQLite file") << false;
        QTest::newRow("PostgreSQL") << true;
    }
    void itemsAreLoaded()
    {
        QFETCH(bool, postgres);
        QString company = m_dir.filePath("items.mdb");
        QString shown = company;
        // The same CSV runs against a SQLite file or, when the server starts, a new database;
        // shown is the form without the password, used to read the items back.
        if (postgres) {
            REQUIRE_PG_SERVER();
            QString error;
            const QString url = PgServer::instance().createDatabase(&error);
            QVERIFY2(!url.isEmpty(), qPrintable(error));
            company = withPassword(url);
            shown = url;
        }
        // Removes any earlier file so the company run starts fresh; for a URL there is no such
        // file.
        QFile::remove(company);
        const Run made = runTool({"company", company});
        QVERIFY2(made.exitCode == 0, qPrintable(made.err));
        const QString csv = m_dir.filePath("items.csv");
        // A header, a blank line, padded fields, a quoted name holding a comma and doubled quotes,
        // and a negative code: four items.
        QVERIFY(writeText(csv, "\xef\xbb\xbf" "Code, Name ,RATE\r\n1,Shirt,12.50\r\n\r\n 2 ,\"Trouser, \"\"long\"\"\",20\r\n"
                               "3,  Saree  ,35.5\r\n-4,Ironing only,0\r\n"));
        const Run r = runTool({"items", company, csv});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        QVERIFY2(r.out.contains("Loaded 4 items into"), qPrintable(r.out));
        QVERIFY(!r.out.contains(Password));
        // Read back in code order, so -4 comes first; the name keeps its comma and inner quotes,
        // padding is trimmed and 12.50 reads 12.5.
        QCOMPARE(items(shown), QStringList({"-4|Ironing only|0", "1|Shirt|12.5", "2|Trouser, \"long\"|20", "3|Saree|35.5"}));

        // A second file without a header and with LF line ends adds one item, reported in the
        // singular, for five in all.
        QVERIFY(writeText(csv, "7,Blazer,80\n"));
        const Run more = runTool({"items", company, csv});
        QVERIFY2(more.exitCode == 0, qPrintable(more.err));
        QVERIFY2(more.out.contains("Loaded 1 item into"), qPrintable(more.out));
        QCOMPARE(items(shown).size(), 5);
    }

    // Every refused line is named with its number and reason, and nothing
    // is loaded. The company holds item 1 "Shirt" already.
    void refusedItemsLoadNothing_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("refusals");
        // Line numbers count every line from 1, header included; an empty code is not a whole
        // number either.
        QTest::newRow("code not a whole number")
            << QByteArray("code,name,rate\n2,Coat,10\n2.5,Cap,3\nx7,Tie,4\n,Belt,2\n")
            << QStringList({"line 3: the code \"2.5\" is not a whole number",
                            "line 4: the code \"x7\" is not a whole number", "line 5: the code \"\" is not a whole number"});
        // Names are checked after trimming, so a quoted blank is empty; 15 characters pass and 16
        // are refused.
        QTest::newRow("empty or long name")
            << QByteArray("2,,10\n3,\"  \",4\n4,Sixteen letters!,5\n5,Fifteen letters,6\n")
            << QStringList({"line 1: the name is empty", "line 2: the name is empty",
                            "line 3: the name \"Sixteen letters!\" is longer than 15 characters"});
        // A letter O for zero, an empty rate, an extra field, a rate too large for a double and a
        // lone minus sign are each refused.
        QTest::newRow("rate not a number")
            << QByteArray("2,Coat,1O\n3,Cap,\n4,Tie,1,5\n5,Belt,1e400\n6,Sock,-\n")
            << QStringList({"line 1: the rate \"1O\" is not a number", "line 2: the rate \"\" is not a number",
                            "line 3: 4 fields, not the 3 of code,name,rate", "line 4: the rate \"1e400\" is not a number",
                            "line 5: the rate \"-\" is not a number"});
        // Codes and names must be unique within the file, names ignoring case; each duplicate
        // points to its first line.
        QTest::newRow("a code or name twice")
            << QByteArray("2,Coat,10\n3,Cap,5\n2,Tie,4\n4,COAT,1\n")
            << QStringList({"line 3: the code 2 is given twice (first on line 1)",
                            "line 4: the name \"COAT\" is given twice (first on line 1)"});
        // Codes and names already in the company are refused the same way, names ignoring case,
        // naming the stored item.
        QTest::newRow("in the list already")
            << QByteArray("2,Coat,10\n1,Cap,5\n3,shirt,4\n")
            << QStringList({"line 2: the code 1 is in the item list already (\"Shirt\")",
                            "line 3: the name \"shirt\" is in the item list already (code 1)"});
        QTest::newRow("not UTF-8")
            << QByteArray("2,Coat,10\n16,\xff\xfe bad utf8,1\n3,\"Cr\xc3\xa8me \xe9t\xe9\",4\n4,\xed\xa0\x80,5\n5,Cap,\n"
                          "6,Cr\xc3\xa8me,7\n")
            << QStringList({"line 2: the text is not UTF-8", "line 3: the text is not UTF-8",
                            "line 4: the text is not UTF-8", "line 5: the rate \"\" is not a number"});
        QTest::newRow("quote not closed") << QByteArray("2,\"Coat,10\n")
                                          << QStringList({"line 1: a quoted field is not closed"});
        QTest::newRow("a header after the first line")
            << QByteArray("2,Coat,10\ncode,name,rate\n")
            << QStringList({"line 2: the code \"code\" is not a whole number",
                            "line 2: the rate \"rate\" is not a number"});
    }
    void refusedItemsLoadNothing()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, refusals);
        // A company per data row, so the digest comparison sees only this row's run.
        const QString company = m_dir.filePath(QStringLiteral("refused-%1.mdb").arg(QTest::currentDataTag()));
        const QString file = m_dir.filePath("refused.csv");
        QVERIFY(runTool({"company", company}).exitCode == 0);
        // Seeds item 1 Shirt, against which the already-listed cases are checked.
        QVERIFY(writeText(file, "1,Shirt,12\n"));
        QVERIFY(runTool({"items", company, file}).exitCode == 0);
        const QByteArray before = digest(company);
        QVERIFY(writeText(file, csv));
        const Run r = runTool({"items", company, file});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.out.isEmpty());
        QStringList expected;
        for (const QString &line : refusals)
            expected << "velmar-db: " + file + " " + line;
        expected << "velmar-db: nothing was loaded.";
        // The whole of stderr must match, line for line and in order.
        QCOMPARE(r.err.trimmed().split('\n'), expected);
        QCOMPARE(items(company), QStringList{"1|Shirt|12"});
        // When a refusal comes from the stored list, only the item count is checked; otherwise the
        // company file must be byte for byte unchanged.
        if (r.err.contains("in the item list already"))
            QCOMPARE(items(company).size(), 1);
        else
            QCOMPARE(digest(company), before);
    }

    // Items need a company database and a readable file: nothing is made or
    // changed otherwise.
    void itemsNeedACompanyAndAFile()
    {
        const QString file = m_dir.filePath("one.csv");
        QVERIFY(writeText(file, "1,Shirt,12\n"));
        const QString missing = m_dir.filePath("no such company.mdb");
        // A company path that does not exist fails and is not created.
        Run r = runTool({"items", missing, file});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("cannot open the company"), qPrintable(r.err));
        QVERIFY(!QFile::exists(missing));

        const QString list = m_dir.filePath("a company list.mdb");
        QCOMPARE(runTool({"companylist", list}).exitCode, 0);
        const QByteArray before = digest(list);
        // A company list is not a company database; the tool refuses and leaves its bytes
        // unchanged.
        r = runTool({"items", list, file});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("is not a Velmar company database"), qPrintable(r.err));
        QCOMPARE(digest(list), before);

        const QString company = m_dir.filePath("no items.mdb");
        QCOMPARE(runTool({"company", company}).exitCode, 0);
        // A missing CSV cannot be read.
        r = runTool({"items", company, m_dir.filePath("no such file.csv")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("cannot read"), qPrintable(r.err));
        // A header and an empty line hold no items, and the company keeps an empty list.
        QVERIFY(writeText(file, "code,name,rate\n\n"));
        r = runTool({"items", company, file});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("holds no items"), qPrintable(r.err));
        QCOMPARE(items(company), QStringList());
    }
};

QTEST_MAIN(TestVelmarDb)
#include "tst_velmardb.moc"
