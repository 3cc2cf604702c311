// Connection strings, the data-source list, the table lookup in a file, the
// checks that refuse a damaged or foreign company file, the messages of a
// file or folder that cannot be written.
// SQLite only: these cases are about files and the strings that name them
// (a bare path, Dbq=, a data source, a file that is missing or not a
// database). Statements and transactions on an open connection are in
// tst_statements, which runs on both engines.

#include "db/Connection.h"
#include "db/DataSourceList.h"
#include "fixtures/FileFaults.h"
#include "TestDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <cstdio>
#include <unistd.h>

namespace {

// Started with this switch and a file, the test program opens the file as a
// company, says "open" and waits to be killed.
const char HoldSwitch[] = "--hold-company";

// The marks of connections beside a company file, by name.
QStringList marks(const QString &file)
{
    const QFileInfo fi(file);
    return fi.dir().entryList({}, QDir::Files | QDir::Hidden).filter(QRegularExpression(
        "^" + QRegularExpression::escape(fi.fileName()) + "-open-"));
}

// A mark no connection holds, as a connection that ended without closing
// the file leaves it.
bool leaveMark(const QString &file)
{
    QFile mark(file + "-open-left");
    return mark.open(QIODevice::WriteOnly) && mark.write("terminal 7 1234\n") > 0;
}

// Two tables; rgroup's 300 rows fill several pages of 4096 bytes: page 2
// is its root, page 5 a leaf its first row does not lead to.
QStringList companyWithRows()
{
    QStringList rows = {"pragma page_size = 4096",
                        "create table rgroup (rgcode integer primary key, rgname varchar(25))",
                        "create table roommast (rocode integer primary key, roname varchar(10))", "begin"};
    for (int i = 0; i < 300; ++i)
        rows << QStringLiteral("insert into rgroup values (%1, 'group %1 with a name long enough')").arg(i);
    return rows << "commit";
}

}  // namespace

class TestConnection : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_db;  // a company file with one table
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_db = path("Company Data.mdb");
        QVERIFY(makeSqliteFile(m_db, {
            "create table rgroup (rgcode integer primary key, rgname varchar(25) collate nocase, remark varchar(50))",
            "insert into rgroup values (1, 'Deluxe', 'first')",
            "insert into rgroup values (2, 'Suite', null)",
        }));
        // The data-source list of the program folder.
        DataSourceList list(m_dir.path());
        QString reason;
        QVERIFY2(list.add("Company Data.mdb", "Microsoft Access Driver (*.mdb)",
                          "DSN=Company Data.mdb;DRIVER={Microsoft Access Driver (*.mdb)};DBQ=" + m_db
                              + ";UID=admin;PWD=;",
                          &reason),
                 qPrintable(reason));
    }

    void opens_data()
    {
        QTest::addColumn<QString>("connectionString");
        QTest::newRow("bare path") << QStringLiteral("%DB%");
        QTest::newRow("relative path") << QStringLiteral("Company Data.mdb");
        QTest::newRow("driver and dbq") << QStringLiteral(
            "Driver={Microsoft Access Driver (*.mdb)};Dbq=%DB%;Uid=admin;pwd=20412052183;");
        QTest::newRow("keys in other case") << QStringLiteral("driver={Microsoft Access Driver (*.mdb)};DBQ=%DB%");
        QTest::newRow("dsn with blanks") << QStringLiteral("DSN=Company Data.mdb");
        QTest::newRow("dsn other case, with uid") << QStringLiteral("dsn=COMPANY DATA.MDB;UID=admin;PWD=");
    }
    void opens()
    {
        QFETCH(QString, connectionString);
        connectionString.replace("%DB%", m_db);
        Connection c(connectionString, m_dir.path());
        DbError e;
        QVERIFY2(c.open(&e), qPrintable(e.description));
        QCOMPARE(c.driverKind(), Dialect::SQLite);
        QCOMPARE(c.scalar("select rgname from rgroup where rgcode = ?", {2}).toString(), QString("Suite"));
    }

    // A file made elsewhere, in rollback-journal mode, that another program
    // is reading: it opens at once as it is; the next opening, once the
    // reader is gone, switches it to WAL.
    void fileInUseOpensAsItIs()
    {
        const QString file = path("restaurant.mdb");
        QVERIFY(makeSqliteFile(file, {"create table bill (billno integer)", "insert into bill values (7)"}));
        const auto journalMode = [&] {
            return countRows(file, "select count(*) from pragma_journal_mode where journal_mode = 'wal'");
        };
        QCOMPARE(journalMode(), 0);
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "other reader");
            other.setDatabaseName(file);
            QVERIFY(other.open());
            QVERIFY(other.transaction());
            QSqlQuery reading(other);
            QVERIFY(reading.exec("select billno from bill") && reading.next());  // holds its read lock

            Connection c(file, m_dir.path());
            DbError e;
            QVERIFY2(c.open(&e), qPrintable(e.description));
            QCOMPARE(c.scalar("select billno from bill").toInt(), 7);
            c.close();
            reading.finish();
            other.commit();
            other.close();
        }
        QSqlDatabase::removeDatabase("other reader");
        QCOMPARE(journalMode(), 0);
        Connection c(file, m_dir.path());
        QVERIFY(c.open());
        QCOMPARE(journalMode(), 1);
    }

    void cannotOpen_data()
    {
        QTest::addColumn<QString>("connectionString");
        QTest::addColumn<QString>("fileThatMustNotAppear");
        QTest::newRow("unknown dsn") << QStringLiteral("DSN=NoSuchSource.mdb") << QString();
        QTest::newRow("missing file") << QStringLiteral("%DIR%/missing.mdb") << QStringLiteral("missing.mdb");
        QTest::newRow("missing file by driver string")
            << QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=%DIR%/gone.mdb;") << QStringLiteral("gone.mdb");
        QTest::newRow("a folder") << QStringLiteral("%DIR%") << QString();
        QTest::newRow("not a database") << QStringLiteral("%DIR%/notes.txt") << QString();
        QTest::newRow("empty file") << QStringLiteral("%DIR%/empty.mdb") << QString();
        QTest::newRow("empty string") << QString() << QString();
        QTest::newRow("driver string without file") << QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Uid=admin") << QString();
        QTest::newRow("invalid server address") << QStringLiteral("postgresql://clerk:s3cret@host:99999/hotel") << QString();
    }
    void cannotOpen()
    {
        QFETCH(QString, connectionString);
        QFETCH(QString, fileThatMustNotAppear);
        {
            QFile t(path("notes.txt"));
            QVERIFY(t.open(QIODevice::WriteOnly));
            t.write("Room 101: guest asked for a late check-out.\n");
            QFile e(path("empty.mdb"));
            QVERIFY(e.open(QIODevice::WriteOnly));
        }
        connectionString.replace("%DIR%", m_dir.path());
        Connection c(connectionString, m_dir.path());
        DbError e;
        QVERIFY(!c.open(&e));
        QCOMPARE(e.kind, DbError::CannotOpen);
        QCOMPARE(e.number, -2147467259);
        QVERIFY(!e.description.isEmpty());
        if (connectionString.contains("s3cret")) {  // the password is never shown
            QCOMPARE(e.description, QStringLiteral("Invalid connection address 'postgresql://clerk:***@host:99999/hotel'."));
        }
        QVERIFY(!c.isOpen());
        if (!fileThatMustNotAppear.isEmpty())
            QVERIFY(!QFile::exists(path(fileThatMustNotAppear)));
        // Nothing was written to the files that are not databases.
        QCOMPARE(QFileInfo(path("empty.mdb")).size(), 0);
    }

    // A company is opened only when its file is sound and holds the
    // company's tables; a damaged or foreign file is refused before
    // anything is written to it: same bytes, no journal files, no switch
    // of its journal mode. Every opening reads the schema and each required
    // table's first row; after a connection ended without closing the file
    // (its mark left unheld beside it), the whole file is read.
    void companyChecks_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<qint64>("damagedByte");  // set to 0; -1: none
        QTest::addColumn<bool>("uncleanClose");
        QTest::addColumn<QString>("expected");  // %F: the file; empty: opens
        const QStringList rows = companyWithRows();
        const QStringList oneTable = rows.mid(0, 2);
        const QString foreign = QStringLiteral("The file '%F' is not a Velmar company database.");
        const QString damaged = QStringLiteral("The company file '%F' is damaged: restore it from a backup.");
        const auto page = [](int n) { return qint64(n - 1) * 4096; };
        for (const bool unclean : {false, true}) {
            const char *after = unclean ? ", after an unclean close" : "";
            QTest::addRow("a company%s", after) << rows << qint64(-1) << unclean << QString();
            QTest::addRow("another program's file%s", after)
                << QStringList{"create table bill (billno integer)", "insert into bill values (7)"} << qint64(-1)
                << unclean << foreign;
            QTest::addRow("one table missing%s", after) << oneTable << qint64(-1) << unclean << foreign;
            QTest::addRow("damaged header%s", after)
                << rows << page(1) << unclean << QStringLiteral("'%F' is not a database file.");
            QTest::addRow("damaged schema%s", after) << rows << qint64(100) << unclean << damaged;
            QTest::addRow("damaged table root%s", after) << rows << page(2) << unclean << damaged;
        }
        // A leaf the first row does not lead to is read by the whole check
        // only (see damageFoundInUseIsCheckedAtTheNextOpening).
        QTest::newRow("damaged leaf page, after an unclean close") << rows << page(5) << true << damaged;
    }
    void companyChecks()
    {
        QFETCH(QStringList, statements);
        QFETCH(qint64, damagedByte);
        QFETCH(bool, uncleanClose);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString file = dir.filePath("Hotel Data.mdb");
        QVERIFY(makeSqliteFile(file, statements));
        if (damagedByte >= 0) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(damagedByte) && f.write(QByteArray(1, '\0')) == 1);
        }
        if (uncleanClose)
            QVERIFY(leaveMark(file));
        const auto before = folderState(dir.path());

        Connection c(file, dir.path());
        DbError e;
        const bool opened = c.openCompany({"RGROUP", "roommast"}, &e);
        if (expected.isEmpty()) {
            QVERIFY2(opened, qPrintable(e.description));
            QCOMPARE(c.scalar("select count(*) from rgroup").toInt(), 300);
            c.close();
            // The left mark is gone with the check that found the file sound.
            QCOMPARE(marks(file), QStringList());
            return;
        }
        QVERIFY(!opened);
        QVERIFY(!c.isOpen());
        QCOMPARE(e.kind, DbError::CannotOpen);
        QCOMPARE(e.description, expected.replace("%F", file));
        c.close();
        QCOMPARE(folderState(dir.path()), before);
        if (damagedByte < 0 || damagedByte >= 4096)  // without its first page, no database to ask
            QCOMPARE(countRows(file, "select count(*) from pragma_journal_mode where journal_mode = 'wal'"), 0);
    }

    // A connection that holds the file open keeps its mark locked: another
    // opening does not take it for an unclean close. Killed, it leaves the
    // mark unheld: the next opening checks the whole file and refuses a
    // damaged one, at every opening until the file is restored; the
    // restored file opens and the mark goes.
    void connectionEndingWithoutClosingLeavesTheFileToCheck()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("Hotel [1] Data.mdb");
        QVERIFY(makeSqliteFile(file, companyWithRows()));
        QVERIFY(QFile::copy(file, dir.filePath("backup")));
        QVERIFY(damagePage(file, 5));

        QProcess holder;
        holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        holder.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(HoldSwitch), file});
        QVERIFY(holder.waitForReadyRead(30000));
        QCOMPARE(holder.readAll().trimmed(), QByteArray("open"));
        QCOMPARE(marks(file).size(), 1);
        {
            Connection c(file, dir.path());
            DbError e;
            QVERIFY2(c.openCompany({"rgroup"}, &e), qPrintable(e.description));
            QCOMPARE(marks(file).size(), 2);
        }
        QCOMPARE(marks(file).size(), 1);

        holder.kill();
        QVERIFY(holder.waitForFinished(30000));
        const QStringList left = marks(file);
        QCOMPARE(left.size(), 1);
        for (int attempt = 0; attempt < 2; ++attempt) {
            Connection c(file, dir.path());
            DbError e;
            QVERIFY(!c.openCompany({"rgroup"}, &e));
            QCOMPARE(e.description, QStringLiteral("The company file '%1' is damaged: restore it from a backup.").arg(file));
            QCOMPARE(marks(file), left);
        }

        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::copy(dir.filePath("backup"), file));
        Connection c(file, dir.path());
        DbError e;
        QVERIFY2(c.openCompany({"rgroup"}, &e), qPrintable(e.description));
        QCOMPARE(c.scalar("select count(*) from rgroup").toInt(), 300);
        QCOMPARE(marks(file).size(), 1);
        c.close();
        QCOMPARE(marks(file), QStringList());
    }

    // A statement that finds the file damaged leaves it to be checked whole
    // at the next opening, which refuses it.
    void damageFoundInUseIsCheckedAtTheNextOpening()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("Hotel Data.mdb");
        QVERIFY(makeSqliteFile(file, companyWithRows()));
        QVERIFY(damagePage(file, 5));
        {
            Connection c(file, dir.path());
            DbError e;
            QVERIFY2(c.openCompany({"rgroup", "roommast"}, &e), qPrintable(e.description));
            QVERIFY(!c.scalar("select count(*) from rgroup where rgname like '%name%'", {}, &e).isValid());
            QVERIFY2(e.description.contains("malformed"), qPrintable(e.description));
        }
        QCOMPARE(marks(file).size(), 1);
        Connection c(file, dir.path());
        DbError e;
        QVERIFY(!c.openCompany({"rgroup", "roommast"}, &e));
        QCOMPARE(e.description, QStringLiteral("The company file '%1' is damaged: restore it from a backup.").arg(file));
    }

    // Looking for a table reads the file and writes nothing to it: another
    // program's file keeps its journal mode.
    void tableExistsLeavesFileAsItIs()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("restaurant.mdb");
        QVERIFY(makeSqliteFile(file, {"create table bill (billno integer)", "insert into bill values (7)"}));
        const auto before = folderState(dir.path());
        DbError e;
        QVERIFY(!Connection::tableExists(file, "DRCOMP", dir.path(), &e));
        QVERIFY2(!e.isError(), qPrintable(e.description));
        QVERIFY(Connection::tableExists(file, "BILL", dir.path(), &e));
        QCOMPARE(folderState(dir.path()), before);
    }

    // "attempt to write a readonly database" says what cannot be written:
    // the file, or the folder where its journal files are made.
    void readOnlyNamesFileOrFolder_data()
    {
        QTest::addColumn<bool>("wal");
        QTest::addColumn<bool>("folderReadOnly");
        QTest::addColumn<bool>("failsAtOpen");
        QTest::newRow("file read-only") << false << false << false;
        QTest::newRow("folder read-only, rollback journal") << false << true << false;
        QTest::newRow("folder read-only, WAL") << true << true << true;
    }
    void readOnlyNamesFileOrFolder()
    {
        QFETCH(bool, wal);
        QFETCH(bool, folderReadOnly);
        QFETCH(bool, failsAtOpen);
        QTemporaryDir dir;
        const QString folder = dir.path();
        const QString file = dir.filePath("VELMarData.mdb");
        QVERIFY(makeSqliteFile(file, {wal ? "pragma journal_mode = wal" : "pragma journal_mode = delete",
                                      "create table rgroup (rgcode integer primary key)"}));
        const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                         | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                         | QFile::ExeOther;
        const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                              | QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(folder, folderReadOnly ? readOnly : all));
        QVERIFY(QFile::setPermissions(file, folderReadOnly ? all : QFile::Permissions(readOnly & ~(QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther))));
        QString description;
        bool opened = false;
        {
            AsOrdinaryUser user;
            if (!user.ok()) {
                QFile::setPermissions(folder, all);
                QSKIP("no ordinary user to run as");
            }
            Connection c(file, folder);
            DbError e;
            opened = c.open(&e);
            if (opened && c.exec("insert into rgroup values (1)", {}, &e) == -1)
                description = e.description;
            else if (!opened)
                description = e.description;
        }
        QVERIFY(QFile::setPermissions(folder, all));
        QCOMPARE(opened, !failsAtOpen);
        const QString expected =
            folderReadOnly ? QStringLiteral("attempt to write a readonly database: the folder '%1' cannot be written "
                                            "(the database keeps its journal files beside 'VELMarData.mdb').")
                                 .arg(folder)
                           : QStringLiteral("attempt to write a readonly database: the file '%1' cannot be written.")
                                 .arg(file);
        QCOMPARE(description, expected);
    }

    // Every form a password takes in a connection string is masked, in a
    // string alone and inside a message; a string without one is left.
    void passwordsMasked_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("address") << "postgresql://clerk:s3cret@dbserver:5432/hotel"
                                 << "postgresql://clerk:***@dbserver:5432/hotel";
        QTest::newRow("address, password in the query")
            << "postgresql://clerk@/hotel?host=/run/pg&password=s3cret&port=5432"
            << "postgresql://clerk@/hotel?host=/run/pg&password=***&port=5432";
        QTest::newRow("ODBC-style") << "Driver={PostgreSQL};Server=db;Database=hotel;Uid=clerk;PWD=s3cret;"
                                    << "Driver={PostgreSQL};Server=db;Database=hotel;Uid=clerk;PWD=***;";
        QTest::newRow("braced, with a semicolon") << "Uid=clerk;pwd={s3;cret};Server=db"
                                                  << "Uid=clerk;pwd=***;Server=db";
        // Not a connection string the data layer reads: the value is taken
        // to reach the end of the line, as a blank may belong to it.
        QTest::newRow("keyword with blanks") << "user=clerk password = s3cret dbname=hotel"
                                             << "user=clerk password = ***";
        QTest::newRow("inside a message")
            << "Data source \"Hotel\" already exists for postgresql://clerk:s3cret@db/hotel"
            << "Data source \"Hotel\" already exists for postgresql://clerk:***@db/hotel";
        QTest::newRow("empty password") << "DSN=Hotel;UID=admin;PWD=;" << "DSN=Hotel;UID=admin;PWD=;";
        QTest::newRow("no password") << "postgresql://clerk@db:5432/hotel" << "postgresql://clerk@db:5432/hotel";
        QTest::newRow("a path") << "/srv/velmar/VELMarData.mdb" << "/srv/velmar/VELMarData.mdb";
    }
    void passwordsMasked()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(maskPasswords(text), shown);
    }

    // Every form the data layer reads a password from, with passwords that
    // hold what stopped a pattern (blanks, quotes, ";", "@", ":", "/", "%",
    // letters beyond ASCII), alone and inside a message: no piece of the
    // password is shown, and the user, the server and the database stay
    // readable. Where the data layer reads the password as written, it reads
    // the same password that is hidden.
    void passwordNeverShown_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("password");  // what the data layer should read; "" when it cannot
        QTest::addColumn<QStringList>("readable");
        // Each password is made of the pieces "Zq7" and "Xk9", which appear
        // nowhere else.
        const QStringList passwords = {"Zq7 Xk9", "'Zq7Xk9'", "\"Zq7Xk9\"", "Zq7;Xk9", "Zq7@Xk9", "Zq7:Xk9",
                                       "Zq7/Xk9", "Zq7%Xk9", "Zq7äöXk9", "Zq7парольXk9", " Zq7Xk9 ", "{Zq7}Xk9"};
        const auto encoded = [](const QString &pw) { return QString::fromUtf8(QUrl::toPercentEncoding(pw)); };
        // As an attribute value: braced where ";", a brace or a blank at an
        // end would otherwise be read differently.
        const auto attribute = [](const QString &pw) {
            return pw.contains(';') || pw.startsWith('{') || pw != pw.trimmed() ? "{" + pw + "}" : pw;
        };
        const QStringList server = {"clerk", "dbserver", "hotel"};
        for (const QString &pw : passwords) {
            const auto row = [&](const char *form, const QString &text, bool exact, const QStringList &readable) {
                QTest::addRow("%s: %s", form, qPrintable(pw)) << text << (exact ? pw : QString()) << readable;
            };
            row("address", "postgresql://clerk:" + encoded(pw) + "@dbserver:5432/hotel", true, server);
            row("address as typed", "postgresql://clerk:" + pw + "@dbserver:5432/hotel", false, server);
            row("query", "postgres://clerk@dbserver:5432/hotel?sslmode=disable&password=" + encoded(pw), true, server);
            row("query as typed", "postgresql://clerk@dbserver/hotel?password=" + pw + "&sslmode=disable", false,
                {"clerk", "dbserver", "hotel", "sslmode=disable"});
            row("driver", "Driver={PostgreSQL};Server=dbserver;Port=5432;Database=hotel;Uid=clerk;Pwd=" + attribute(pw),
                true, server);
            row("driver, password first", "Driver={PostgreSQL};PWD=" + attribute(pw) + ";Server=dbserver;Database=hotel;Uid=clerk",
                true, server);
            if (!pw.contains('\''))
                row("driver, password in quotes",
                    "Driver={PostgreSQL};Uid=clerk;Pwd='" + pw + "';Server=dbserver;Database=hotel", false, server);
            row("data source", "DSN=Hotel;UID=clerk;PWD=" + attribute(pw), true, {"Hotel", "clerk"});
            row("data source made", "DSN=Hotel;DRIVER={PostgreSQL};CONNECT=postgresql://clerk:" + encoded(pw)
                + "@dbserver/hotel;", false, {"Hotel", "clerk", "dbserver/hotel;"});
            row("file", "Driver={Microsoft Access Driver (*.mdb)};Dbq=/srv/hotel/VELMarData.mdb;Uid=clerk;Pwd=" + attribute(pw),
                false, {"/srv/hotel/VELMarData.mdb", "clerk"});
        }
    }
    void passwordNeverShown()
    {
        QFETCH(QString, text);
        QFETCH(QString, password);
        QFETCH(QStringList, readable);
        const auto hidden = [](const QString &shown) {
            return !shown.contains("Zq7") && !shown.contains("Xk9") && !shown.contains(QString::fromUtf8("пароль"))
                   && shown.contains("***");
        };
        const QString shown = maskPasswords(text);
        QVERIFY2(hidden(shown), qPrintable(shown));
        for (const QString &part : readable)
            QVERIFY2(shown.contains(part), qPrintable(shown + " lacks " + part));
        const QString message = maskPasswords("Cannot open " + text + ": connection refused\nTry again.");
        QVERIFY2(hidden(message), qPrintable(message));
        QVERIFY2(message.startsWith("Cannot open ") && message.endsWith("\nTry again."), qPrintable(message));

        if (!password.isEmpty()) {
            QTemporaryDir program;
            QString reason;
            QVERIFY2(DataSourceList(program.path())
                         .add("Hotel", "PostgreSQL", "DSN=Hotel;DRIVER={PostgreSQL};CONNECT=postgresql://dbserver/hotel;",
                              &reason),
                     qPrintable(reason));
            Connection::Target target;
            DbError e;
            QVERIFY2(Connection::resolve(text, program.path(), &target, &e), qPrintable(e.description));
            QCOMPARE(target.engine, Dialect::PostgreSQL);
            QCOMPARE(target.password, password);
            QCOMPARE(target.user, QStringLiteral("clerk"));
        }
    }

    // A line of the data-source list that is not UTF-8 names nothing: the
    // other sources are found as before, no name holds a replacement
    // character, and an add refuses to write the list over it (naming the
    // line), leaving the file byte for byte.
    void dataSourceLineNotUtf8()
    {
        QTemporaryDir program;
        const QString file = QDir(program.path()).filePath(DataSourceList::FileName);
        const QByteArray bytes = "[Hotel]\r\nDriver=SQLite\r\nDBQ=/srv/hotel.mdb\r\n"
                                 "[Caf\xe9]\r\nConnect=postgresql://dbserver/cafe\r\nDBQ=/srv/caf\xe9.mdb\r\n";
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(bytes), bytes.size());
        }
        DataSourceList list(program.path());
        QCOMPARE(list.names(), QStringList{"Hotel"});
        QVERIFY(list.find("hotel"));
        QCOMPARE(list.find("hotel")->dbq, QString("/srv/hotel.mdb"));
        QVERIFY(!list.find("hotel")->isPostgres());
        QVERIFY(!list.find(QString::fromUtf8("Caf\uFFFD")));
        QString reason;
        QVERIFY(!list.add("Bar", "SQLite", "DSN=Bar;DRIVER={SQLite};DBQ=/srv/bar.mdb;", &reason));
        QVERIFY2(reason.contains("line 4: the text is not UTF-8"), qPrintable(reason));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
    }

    // A data source refused because its name stands for another server
    // does not show that server's password.
    void dataSourceRefusalHidesPassword()
    {
        QTemporaryDir dir;
        DataSourceList list(dir.path());
        QString reason;
        QVERIFY(list.add("Hotel", "PostgreSQL", "DSN=Hotel;DRIVER={PostgreSQL};CONNECT=postgresql://clerk:s3cret@db/hotel;",
                         &reason));
        QVERIFY(!list.add("Hotel", "PostgreSQL", "DSN=Hotel;DRIVER={PostgreSQL};CONNECT=postgresql://clerk:other@db/x;",
                          &reason));
        QCOMPARE(reason, QString("Data source \"Hotel\" already exists for postgresql://clerk:***@db/hotel"));
    }

    void dataSourceList()
    {
        QTemporaryDir dir;
        DataSourceList list(dir.path());
        QString reason;
        const QString a = dir.filePath("VELMarData.mdb");
        const QString b = dir.filePath("Other.mdb");
        const QString attrs = "DSN=VELMarData.mdb;DRIVER={Microsoft Access Driver (*.mdb)};DBQ=%1;UID=admin;PWD=;";
        QVERIFY(!list.find("VELMarData.mdb"));
        QVERIFY(list.add("VELMarData.mdb", "Microsoft Access Driver (*.mdb)", attrs.arg(a), &reason));
        QVERIFY(QFile::exists(dir.filePath("DataSources.ini")));

        auto ds = list.find("velmardata.MDB");
        QVERIFY(ds.has_value());
        QCOMPARE(ds->name, QString("VELMarData.mdb"));
        QCOMPARE(ds->dbq, a);
        QCOMPARE(ds->driver, QString("Microsoft Access Driver (*.mdb)"));
        QCOMPARE(ds->uid, QString("admin"));
        QCOMPARE(ds->pwd, QString());

        // The same name for the same file: accepted again.
        QVERIFY(list.add("VELMarData.mdb", "Microsoft Access Driver (*.mdb)", attrs.arg(a), &reason));
        // The same name (in other case) for another file: refused, entry kept.
        reason.clear();
        QVERIFY(!list.add("VELMARDATA.MDB", "Microsoft Access Driver (*.mdb)",
                          attrs.arg(b).replace("DSN=VELMarData.mdb", "DSN=VELMARDATA.MDB"), &reason));
        QVERIFY(!reason.isEmpty());
        QCOMPARE(list.find("VELMarData.mdb")->dbq, a);

        // A second name is added beside the first; names keep blanks and dots.
        QVERIFY(list.add(QString(), "Microsoft Access Driver (*.mdb)",
                         "DSN=My Hotel 2.mdb;DRIVER={Microsoft Access Driver (*.mdb)};DBQ=" + b + ";UID=admin;PWD=;",
                         &reason));
        QCOMPARE(list.find("my hotel 2.mdb")->dbq, b);
        QCOMPARE(list.find("VELMarData.mdb")->dbq, a);
        QCOMPARE(list.names().size(), 2);

        // Names that the list could not read back are refused.
        QVERIFY(!list.add("bad]name", "x", "DBQ=" + a, &reason));
        QVERIFY(!list.add("", "x", "DBQ=" + a, &reason));
        // An entry without a file is refused.
        QVERIFY(!list.add("NoFile", "x", "DSN=NoFile;UID=admin;", &reason));
    }

    void dataSourceListWriteFailure()
    {
        if (geteuid() == 0)
            QSKIP("file permissions do not bind the superuser");
        QTemporaryDir dir;
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        DataSourceList list(dir.path());
        QString reason;
        QVERIFY(!list.add("A.mdb", "Microsoft Access Driver (*.mdb)", "DSN=A.mdb;DBQ=/tmp/a.mdb;", &reason));
        QVERIFY(!reason.isEmpty());
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void dataSourceListInNonexistentFolder()
    {
        DataSourceList list(path("no/such/folder"));
        QString reason;
        QVERIFY(!list.add("A.mdb", "Microsoft Access Driver (*.mdb)", "DSN=A.mdb;DBQ=/tmp/a.mdb;", &reason));
        QVERIFY(!reason.isEmpty());
    }

    void tableExists_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<bool>("fails");
        QTest::newRow("lower-case table, upper-case question") << "complist.mdb" << "DRCOMP" << true << false;
        QTest::newRow("exact name") << "complist.mdb" << "drcomp" << true << false;
        QTest::newRow("a view counts") << "complist.mdb" << "DRVIEW" << true << false;
        QTest::newRow("company file has no DRCOMP") << "Company Data.mdb" << "DRCOMP" << false << false;
        QTest::newRow("by data source") << "DSN=Company Data.mdb" << "RGROUP" << true << false;
        QTest::newRow("not a database") << "notes.txt" << "DRCOMP" << false << true;
        QTest::newRow("missing file") << "nothing.mdb" << "DRCOMP" << false << true;
    }
    void tableExists()
    {
        QFETCH(QString, file);
        QFETCH(QString, table);
        QFETCH(bool, expected);
        QFETCH(bool, fails);
        if (!QFile::exists(path("complist.mdb")))
            QVERIFY(makeSqliteFile(path("complist.mdb"),
                                   {"create table drcomp (code integer primary key, Name varchar(50))",
                                    "create view drview as select * from drcomp"}));
        {
            QFile t(path("notes.txt"));
            QVERIFY(t.open(QIODevice::WriteOnly));
            t.write("not a database at all, but long enough to have a header\n");
        }
        const QString target = file.startsWith("DSN=") ? file : path(file);
        DbError e;
        QCOMPARE(Connection::tableExists(target, table, m_dir.path(), &e), expected);
        QCOMPARE(e.isError(), fails);
        if (fails)
            QVERIFY(!e.description.isEmpty());
        QVERIFY(!QFile::exists(path("nothing.mdb")));
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], HoldSwitch) == 0) {
        Connection c(QString::fromLocal8Bit(argv[2]));
        DbError e;
        if (!c.openCompany({"rgroup"}, &e)) {
            std::fprintf(stderr, "%s\n", qPrintable(e.description));
            return 1;
        }
        std::printf("open\n");
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    TestConnection test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_connection.moc"
