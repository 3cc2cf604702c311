// The settings file and the per-user values.

#include "settings/IniFile.h"
#include "settings/UserValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// Runs IniFile and UserValues against real files in one temporary folder shared by every slot;
// each slot writes files under its own names, and data-driven slots rewrite the same name for each
// row, so no row depends on a file left by another.
class TestSettings : public QObject {
    Q_OBJECT

private:
    // Created once with the test object; every path in the slots is built under it, and
    // QTemporaryDir removes it with its contents when the object is destroyed.
    QTemporaryDir m_dir;

    // Truncates, so a slot that reuses one name starts each row from exactly the given bytes;
    // bytes go in unconverted, so CRLF endings and stray non-UTF-8 bytes reach the file as
    // written. A file that cannot be opened stops the whole run with qFatal rather than letting
    // later comparisons fail for the wrong reason.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(path));
        f.write(content);
        return path;
    }

    // Reads raw bytes so comparisons see line endings and every byte; an unreadable file yields
    // the marker "<missing>", which no expected content equals, so the comparison fails visibly
    // instead of matching an empty file.
    static QByteArray contentOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // One fixture for both line-ending variants: built with "\n" and converted afterwards, so the
    // CRLF file differs only in its endings. It carries padding, quoted values, an unbalanced
    // quote, a commented-out key and a second [Database] section whose Company=7 must not win over
    // the first's 2.
    static QByteArray sample(const QByteArray &newline)
    {
        QByteArray s = "; Velmar settings\n"
                       "[SYSTEM]\n"
                       "SYSPATH=/data/company.mdb\n"
                       "[Database]\n"
                       "Company=2\n"
                       "Eformat=\n"
                       "  Output =   Screen  \n"
                       "AutoNo=\"Yes\"\n"
                       "KorvoDSN='DSN=Korvo'\n"
                       "KorvoDSN1=\"unbalanced\n"
                       "KorvoDSN2=\"\"\n"
                       "KorvoDSN3= \" padded \" \n"
                       ";Company=9\n"
                       "[Options]\n"
                       "Info = 1\n"
                       "[Database]\n"
                       "Company=7\n";
        // QByteArray::replace changes every occurrence, so passing "\r\n" turns each line ending
        // into CRLF.
        s.replace("\n", newline);
        return s;
    }

private slots:
    void read_data()
    {
        QTest::addColumn<QByteArray>("newline");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        // Every row is added once per ending, tagged "LF" or "CRLF", so a parsing fault tied to
        // one ending shows up as its own failing row.
        for (const QByteArray &nl : {QByteArray("\n"), QByteArray("\r\n")}) {
            const char *tag = nl == "\n" ? "LF" : "CRLF";
            // Captures tag and nl by reference; it is called only inside the same loop pass, while
            // both are still alive.
            auto row = [&](const char *name, const char *sec, const char *key, const char *exp) {
                QTest::addRow("%s %s", tag, name) << nl << QString(sec) << QString(key) << QString::fromUtf8(exp);
            };
            row("number as text", "Database", "Company", "2");
            row("empty value", "Database", "Eformat", "");
            row("blanks around = and value", "Database", "Output", "Screen");
            row("double quotes removed", "Database", "AutoNo", "Yes");
            row("single quotes removed, = inside kept", "Database", "KorvoDSN", "DSN=Korvo");
            // With no closing quote, nothing is stripped and the opening quote stays in the value.
            row("unbalanced quote kept", "Database", "KorvoDSN1", "\"unbalanced");
            row("empty quotes", "Database", "KorvoDSN2", "");
            row("blanks inside quotes kept", "Database", "KorvoDSN3", " padded ");
            row("section case ignored", "DataBase", "Company", "2");
            row("key case ignored", "database", "COMPANY", "2");
            row("other section and key spelling", "System", "SysPath", "/data/company.mdb");
            row("missing key", "Database", "Missing", "");
            row("missing section", "Tally", "TaxLedgerName", "");
            row("key of another section", "Options", "Company", "");
            // Info exists only under [Options], which follows the first [Database]; an empty
            // result shows a section ends at the next header.
            row("key of the next section does not leak", "Database", "Info", "");
            row("commented key is no key", "Options", ";Company", "");
        }
    }

    void read()
    {
        QFETCH(QByteArray, newline);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // Rewritten from scratch for each row, so the file is always the sample for that row's
        // line ending.
        const QString path = writeFile(QStringLiteral("read.ini"), sample(newline));
        const QString value = IniFile(path).read(section, key);
        QCOMPARE(value, expected);
        // With CRLF, splitting on "\n" alone would leave "\r" at the end of the value; this also
        // catches rows whose comparison alone might not show it.
        QVERIFY(!value.contains(QLatin1Char('\r')));
    }

    void readMissingFileGivesEmpty()
    {
        // A missing file and an empty path both read as empty rather than failing.
        QCOMPARE(IniFile(m_dir.filePath(QStringLiteral("none.ini"))).read("Database", "Company"), QString());
        QCOMPARE(IniFile(QString()).read("Database", "Company"), QString());
    }

    void readCutsLongValueTo254()
    {
        // 100 'a' then 200 'b' makes 300 characters; cut to 254 it keeps all 100 'a' and 154 'b',
        // which shows the cut is taken from the end.
        const QByteArray value = QByteArray(100, 'a') + QByteArray(200, 'b');
        const QString path = writeFile(QStringLiteral("long.ini"), "[Email]\nMsg=" + value + "\n");
        const QString expected = QString(100, QLatin1Char('a')) + QString(154, QLatin1Char('b'));
        QCOMPARE(IniFile(path).read("Email", "Msg"), expected);
        // Exactly 254 stays whole.
        const QString path2 = writeFile(QStringLiteral("long2.ini"), "[Email]\nMsg=" + QByteArray(254, 'c') + "\n");
        // The boundary itself: 254 characters come back uncut.
        QCOMPARE(IniFile(path2).read("Email", "Msg").size(), 254);
    }

    void writeCreatesMissingFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("new.ini"));
        // Ensures the write has to create the file rather than update one.
        QFile::remove(path);
        QVERIFY(IniFile(path).write("Database", "Company", "2"));
        // The new file is exactly one header and one key line, each ending in "\n".
        QCOMPARE(contentOf(path), QByteArray("[Database]\nCompany=2\n"));
        // Read back under other letter cases, showing that the created section and key are found
        // case-insensitively.
        QCOMPARE(IniFile(path).read("DataBase", "company"), QStringLiteral("2"));
    }

    void write_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        // The file uses CRLF; the appended section and key take CRLF too instead of mixing
        // endings.
        QTest::newRow("missing section is added at the end, line endings kept")
            << QByteArray("[SYSTEM]\r\nSYSPATH=x\r\n") << "Skin" << "Skin" << "/skins/Ocean.skn"
            << QByteArray("[SYSTEM]\r\nSYSPATH=x\r\n[Skin]\r\nSkin=/skins/Ocean.skn\r\n");
        // The new key lands right after Company=2, before the blank line and the comment that lead
        // into [Options], although the section was asked for as "DATABASE".
        QTest::newRow("missing key goes after the section's last key")
            << QByteArray("[Database]\nCompany=2\n\n; options\n[Options]\nInfo=1\n") << "DATABASE" << "Eformat"
            << "dd/MM/yyyy"
            << QByteArray("[Database]\nCompany=2\nEformat=dd/MM/yyyy\n\n; options\n[Options]\nInfo=1\n");
        // Asked for as SYSTEM/SYSPATH, the line keeps the file's spelling "SysPath"; only its
        // value changes, and the CRLF lines around it are untouched.
        QTest::newRow("existing value replaced in place, name spelling kept")
            << QByteArray("; top comment\r\n[System]\r\nSysPath=/old/list.mdb\r\nPhotoPath=/photos\r\n[Database]\r\nCompany=1\r\n")
            << "SYSTEM" << "SYSPATH" << "/new/list.mdb"
            << QByteArray("; top comment\r\n[System]\r\nSysPath=/new/list.mdb\r\nPhotoPath=/photos\r\n[Database]\r\nCompany=1\r\n");
        // The rewritten line loses its padding, "  Info = 1  " becomes "Info=0", and keeps the
        // file's spelling "Info" rather than the "INFO" asked for.
        QTest::newRow("value with blanks around = replaced")
            << QByteArray("[Options]\n  Info = 1  \nRefError=0\n") << "options" << "INFO" << "0"
            << QByteArray("[Options]\nInfo=0\nRefError=0\n");
        QTest::newRow("empty value written")
            << QByteArray("[Email]\nTo=a@b.c\n") << "Email" << "To" << ""
            << QByteArray("[Email]\nTo=\n");
        // A last line with no ending gets one before the new key, and the new key's line ends in
        // "\n".
        QTest::newRow("last line without ending")
            << QByteArray("[A]\nk=1") << "A" << "k2" << "2"
            << QByteArray("[A]\nk=1\nk2=2\n");
        // The header is followed directly by another header; the key goes right under it, not
        // under [Email].
        QTest::newRow("empty section gets its key under the header")
            << QByteArray("[Tally]\n[Email]\nTo=x\n") << "Tally" << "BillVoucherType" << "Sales"
            << QByteArray("[Tally]\nBillVoucherType=Sales\n[Email]\nTo=x\n");
        // Only the first of two same-named sections changes, which matches read, since it also
        // takes the first.
        QTest::newRow("first of two equal sections")
            << QByteArray("[Database]\nCompany=2\n[Database]\nCompany=7\n") << "Database" << "Company" << "3"
            << QByteArray("[Database]\nCompany=3\n[Database]\nCompany=7\n");
        // A line holding bytes that are not valid UTF-8 must come back byte-for-byte, so the write
        // cannot decode and re-encode lines it does not touch.
        QTest::newRow("bytes that are not UTF-8 stay as they were")
            << QByteArray("[Hotel]\nName=Caf\xe9 Royal\n") << "Hotel" << "Town" << "Pune"
            << QByteArray("[Hotel]\nName=Caf\xe9 Royal\nTown=Pune\n");
        // The leading bytes before the first header are kept, and the header is still recognised
        // despite them.
        QTest::newRow("byte order mark kept, first section found")
            << QByteArray("\xEF\xBB\xBF[Database]\nCompany=1\n") << "Database" << "Company" << "2"
            << QByteArray("\xEF\xBB\xBF[Database]\nCompany=2\n");
    }

    void write()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        const QString path = writeFile(QStringLiteral("write.ini"), before);
        // Checks both the exact bytes and a read-back, so what write produces must also be
        // readable by read.
        QVERIFY(IniFile(path).write(section, key, value));
        QCOMPARE(contentOf(path), after);
        QCOMPARE(IniFile(path).read(section, key), value);
    }

    void writeRefusesWhatWouldBreakTheFile_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // A value with line breaks could add a section of its own; each refused write must leave
        // the file byte-for-byte as before.
        QTest::newRow("line break in value") << "Database" << "Company" << "2\n[Evil]\nx=1";
        QTest::newRow("carriage return in value") << "Database" << "Company" << "2\rx";
        QTest::newRow("line break in key") << "Database" << "Com\npany" << "2";
        QTest::newRow("= in key") << "Database" << "Com=pany" << "2";
        QTest::newRow("] in section") << "Data]base" << "Company" << "2";
        QTest::newRow("empty key") << "Database" << "" << "2";
    }

    void writeRefusesWhatWouldBreakTheFile()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        // The same starting content for every row, so a refused write that still touched the file
        // shows up as a difference.
        const QByteArray before("[Database]\nCompany=1\n");
        const QString path = writeFile(QStringLiteral("refuse.ini"), before);
        QVERIFY(!IniFile(path).write(section, key, value));
        QCOMPARE(contentOf(path), before);
    }

    void writeIntoUnwritablePlaceFails()
    {
        // A folder that cannot exist: its parent is a plain file.
        const QString blocker = writeFile(QStringLiteral("plainfile"), "x");
        // The folder would have to be a plain file, so creating the settings file there must fail
        // and the write must report it.
        QVERIFY(!IniFile(blocker + QStringLiteral("/Velmar.ini")).write("Database", "Company", "2"));
        // The intermediate folders do not exist, and write is expected to fail rather than create
        // them.
        QVERIFY(!IniFile(m_dir.filePath(QStringLiteral("no/such/folder/Velmar.ini"))).write("A", "b", "c"));
    }

    // The settings file may hold the restaurant databases' connection
    // strings, passwords and all: made for its owner and group only whatever
    // the file-creation mask, and a file left open to others is closed to
    // them at the next write; its group keeps what it had.
    void settingsFileForOwnerAndGroupOnly()
    {
        // All nine owner, group and other bits; masking with them drops the current-user flags
        // QFile::permissions also reports, so only the file's mode is compared.
        constexpr auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                             | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                             | QFile::ExeOther;
        const QString made = m_dir.filePath(QStringLiteral("new/Velmar.ini"));
        // The folder is made first because write does not create missing folders.
        QVERIFY(QDir().mkpath(QFileInfo(made).absolutePath()));
        // umask is process-wide; with it at 0 nothing is removed by the mask, so read and write
        // for owner and group only must come from the write itself. The result is kept and checked
        // after the mask is restored, so a failed check cannot leave the mask at 0.
        const mode_t mask = umask(0);
        const bool written = IniFile(made).write("DataBase", "KorvoDSN", "DSN=Korvo;UID=admin;PWD=s3cret");
        umask(mask);
        QVERIFY(written);
        QCOMPARE(QFile::permissions(made) & all,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);

        const QString old = writeFile(QStringLiteral("old.ini"), "[DataBase]\nKorvoDSN=DSN=Korvo\n");
        // The file starts open to others for read and write; after the write, the others' bits are
        // gone while the group keeps read only, without gaining write.
        QVERIFY(QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther
                                               | QFile::WriteOther));
        QVERIFY(IniFile(old).write("DataBase", "KorvoDSN1", "DSN=Korvo1;PWD=s3cret"));
        QCOMPARE(QFile::permissions(old) & all, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        // The key already in the file is still read back, so adding a second key left it intact.
        QCOMPARE(IniFile(old).read("DataBase", "KorvoDSN"), QStringLiteral("DSN=Korvo"));
    }

    void userValuesIgnoreCase()
    {
        const QString path = m_dir.filePath(QStringLiteral("user.conf"));
        {
            // Scoped so this instance is destroyed before the file is opened again below.
            UserValues values(path);
            // A name never set reads as empty.
            QCOMPARE(values.get("User", "UsID"), QString());
            QVERIFY(values.set("User", "UsID", "admin"));
            QVERIFY(values.set("User", "Pwd", "secret"));
            QCOMPARE(values.get("User", "UsId"), QStringLiteral("admin"));
            QCOMPARE(values.get("USER", "usid"), QStringLiteral("admin"));
            QCOMPARE(values.get("user", "PWD"), QStringLiteral("secret"));
            QCOMPARE(values.get("Security", "ShowMenu"), QString());
            QCOMPARE(values.get("User", "ShowMenu"), QString());
            // Writing under another spelling replaces the stored value.
            QVERIFY(values.set("user", "USID", ""));
            QCOMPARE(values.get("User", "UsID"), QString());
            // Written as "UsId", yet the file must still hold one entry spelled "UsID", as first
            // written.
            QVERIFY(values.set("User", "UsId", "clerk"));
        }
        // Kept across instances, one entry per name, spelled as first written.
        UserValues again(path);
        QCOMPARE(again.get("User", "usid"), QStringLiteral("clerk"));
        // QSettings shows the entries as stored: one group "User", despite "USER" and "user" being
        // used above.
        QSettings raw(path, QSettings::IniFormat);
        QCOMPARE(raw.childGroups(), QStringList{QStringLiteral("User")});
        raw.beginGroup(QStringLiteral("User"));
        QStringList keys = raw.childKeys();
        // Sorted so the comparison does not depend on the order childKeys returns.
        keys.sort();
        QCOMPARE(keys, (QStringList{QStringLiteral("Pwd"), QStringLiteral("UsID")}));
    }

    // The per-user file holds the saved password: made for its user alone,
    // with the folders made for it, whatever the file-creation mask; a file
    // left open to others is closed at the next write; folders that were
    // there keep their permissions.
    void userValuesKeptPrivate()
    {
        // Every group and other bit; the per-user file must end with none of them.
        constexpr auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                | QFile::WriteOther | QFile::ExeOther;
        const QString home = m_dir.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home));
        // The existing home folder is given 0755, so any change the write makes to it would show.
        const auto homeMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(home, homeMode));
        const QString file = home + QStringLiteral("/.config/Velmar/Velmar.conf");
        // Restored right after the block, before any check can leave the slot early.
        const mode_t mask = umask(0);  // nothing taken away by the mask
        {
            // Scoped so the instance is destroyed before the permissions are inspected.
            UserValues values(file);
            QVERIFY(values.set("User", "UsID", "admin"));
            QVERIFY(values.set("User", "Pwd", "secret"));
        }
        umask(mask);
        // Owner read and write only: no execute, and nothing for group or others.
        QCOMPARE(QFile::permissions(file) & (others | QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner),
                 QFile::ReadOwner | QFile::WriteOwner);
        // Both folders the write had to create are owner-only, with execute so they can be
        // entered.
        for (const QString &folder : {home + QStringLiteral("/.config"), home + QStringLiteral("/.config/Velmar")})
            QCOMPARE(QFile::permissions(folder) & (others | QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner),
                     QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The folder that already existed keeps exactly its 0755.
        QCOMPARE(QFile::permissions(home) & (others | QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner),
                 homeMode);

        const QString old = writeFile(QStringLiteral("old.conf"), "[User]\nUsID=admin\n");
        // Unlike the settings file, where the group kept read, here the group and others both lose
        // every bit at the next set.
        QVERIFY(QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        UserValues values(old);
        QVERIFY(values.set("User", "Pwd", "secret"));
        QCOMPARE(QFile::permissions(old) & others, QFile::Permissions());
        // The entry that was already there survives the rewrite.
        QCOMPARE(values.get("User", "UsID"), QStringLiteral("admin"));
    }

    // The reader is made before the writer and has already read the empty value; its later get
    // still sees the writer's value, under another letter case.
    void userValuesWrittenByAnotherInstanceAreSeen()
    {
        const QString path = m_dir.filePath(QStringLiteral("shared.conf"));
        UserValues reader(path);
        QCOMPARE(reader.get("Security", "MenualREGNo"), QString());
        UserValues writer(path);
        QVERIFY(writer.set("Security", "MenualREGNo", "1"));
        QCOMPARE(reader.get("security", "menualregno"), QStringLiteral("1"));
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
