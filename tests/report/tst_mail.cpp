// E-mail: the MIME message handed to a sendmail-compatible program, failures
// of that program, and a report exported into a private temporary folder,
// mailed, and removed.

#include "clock/Clock.h"
#include "mail/MailMessage.h"
#include "mail/SendMail.h"
#include "report/Report.h"
#include "report/ReportMail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

namespace {

struct Part {
    QMap<QString, QString> headers;   // lower-case names
    QByteArray body;
};

// Splits a saved message into its top headers and, for multipart, its parts.
struct Parsed {
    QMap<QString, QString> headers;
    QList<Part> parts;
    QByteArray body;
};

// Reads header lines from *pos up to the first empty line and leaves *pos just past it, or at the
// end if no empty line exists. A line starting with a space or tab is appended whole, leading
// blank included, to the previous header, so folded encoded words come out separated by blanks. A
// repeated header name keeps only its last value.
QMap<QString, QString> parseHeaders(const QList<QByteArray> &lines, int *pos)
{
    QMap<QString, QString> h;
    QString last;
    for (; *pos < lines.size(); ++*pos) {
        const QByteArray &l = lines.at(*pos);
        // The break skips the loop's own increment, so this step is what moves *pos onto the first
        // body line.
        if (l.isEmpty()) {
            ++*pos;
            break;
        }
        // A folded line counts only once some header has been read; before that it is parsed like
        // any other line.
        if ((l.startsWith(' ') || l.startsWith('\t')) && !last.isEmpty()) {
            h[last] += QString::fromUtf8(l);
            continue;
        }
        const int colon = l.indexOf(':');
        last = QString::fromUtf8(l.left(colon)).toLower();
        h[last] = QString::fromUtf8(l.mid(colon + 1)).trimmed();
    }
    return h;
}

// Splits on '\n' only, then takes the top headers. The rest becomes either the plain body or, when
// content-type carries a quoted boundary="...", the list of parts. Every line gets its '\n' back,
// so a message ending in a newline gains one extra trailing '\n', which the tests remove with
// trimmed().
Parsed parse(const QByteArray &mime)
{
    Parsed p;
    const QList<QByteArray> lines = mime.split('\n');
    int pos = 0;
    p.headers = parseHeaders(lines, &pos);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("boundary=\"([^\"]+)\"")).match(p.headers.value("content-type"));
    // An unquoted boundary does not match, so such a message is read as one plain body.
    if (!m.hasMatch()) {
        for (; pos < lines.size(); ++pos)
            p.body += lines.at(pos) + '\n';
        return p;
    }
    // Delimiter lines are "--" plus the boundary; the closing one adds a further "--". Text before
    // the first delimiter is dropped because cur is still null.
    const QByteArray boundary = "--" + m.captured(1).toUtf8();
    Part *cur = nullptr;
    for (; pos < lines.size(); ++pos) {
        const QByteArray &l = lines.at(pos);
        if (l == boundary + "--")
            break;
        if (l == boundary) {
            p.parts.append(Part());
            cur = &p.parts.last();
            // Steps over the delimiter line before reading the part's headers. parseHeaders then
            // leaves pos on the first body line, and the decrement undoes the loop's ++pos so that
            // line is not skipped.
            ++pos;
            cur->headers = parseHeaders(lines, &pos);
            --pos;
            continue;
        }
        if (cur)
            cur->body += l + '\n';
    }
    return p;
}

// Decodes "=?UTF-8?B?...?=" words of a header value; blanks between two
// encoded words do not count.
QString decodeWords(const QString &value)
{
    QString out = value;
    // Joins adjacent encoded words first, so blanks left by folding do not appear in the decoded
    // text.
    out.replace(QRegularExpression(QStringLiteral("\\?=\\s+=\\?")), QStringLiteral("?==?"));
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?="));
    QRegularExpressionMatch m;
    // Each pass searches from the start again and replaces the first encoded word with its decoded
    // UTF-8 text. Only the upper-case "UTF-8?B" form is recognised.
    while ((m = word.match(out)).hasMatch())
        out.replace(m.capturedStart(), m.capturedLength(),
                    QString::fromUtf8(QByteArray::fromBase64(m.captured(1).toLatin1())));
    return out;
}

} // namespace

// m_dir is created with the object and holds the three helper scripts, the saved message and the
// listing. It is shared by every test function and filled by initTestCase before any of them runs.
class TestMail : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void messageToFakeSendmail();
    void headerEncoding_data();
    void headerEncoding();
    void failures_data();
    void failures();
    void emailReport_data();
    void emailReport();

private:
    // Each test removes this file first, so a send that writes nothing is read back as an empty
    // message rather than an earlier one.
    QString saved() const { return m_dir.filePath(QStringLiteral("saved.eml")); }
    // The script runs through /bin/sh because it is written without the executable bit. The saved
    // path becomes its $1, and the quotes keep a temporary path with blanks intact.
    QString fakeCommand() const
    {
        return QStringLiteral("/bin/sh \"%1\" \"%2\"").arg(m_dir.filePath(QStringLiteral("fake-sendmail.sh")), saved());
    }
    // Saves the message as fakeCommand does, and lists the temporary
    // folder's file (its folder's mode, then its path) while it runs.
    QString listing() const { return m_dir.filePath(QStringLiteral("listing.txt")); }
    // Passes the saved path as $1 and the listing path as $2 to listing-sendmail.sh.
    QString listingCommand() const
    {
        return QStringLiteral("/bin/sh \"%1\" \"%2\" \"%3\"")
            .arg(m_dir.filePath(QStringLiteral("listing-sendmail.sh")), saved(), listing());
    }
    // Returns an empty array when no script wrote the file.
    QByteArray savedMessage() const
    {
        QFile f(saved());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir m_dir;
};

void TestMail::initTestCase()
{
    QFile script(m_dir.filePath(QStringLiteral("fake-sendmail.sh")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Saves the message it is given into the file named by its argument.
    script.write("cat > \"$1\"\n");
    script.close();
    QFile listing(m_dir.filePath(QStringLiteral("listing-sendmail.sh")));
    QVERIFY(listing.open(QIODevice::WriteOnly));
    // For each entry two levels below $TMPDIR, writes the first ten characters of ls -ld of its
    // folder, which is the mode string, and then the entry's path. One exported file therefore
    // gives exactly the two lines emailReport expects.
    listing.write("cat > \"$1\"\nfor f in \"$TMPDIR\"/*/*; do ls -ld \"$(dirname \"$f\")\" | cut -c1-10; echo \"$f\"; done > \"$2\"\n");
    listing.close();
    QFile fail(m_dir.filePath(QStringLiteral("failing-sendmail.sh")));
    QVERIFY(fail.open(QIODevice::WriteOnly));
    // Reads all of stdin before failing, then writes the reason to stderr and exits with 3. The
    // failures row expects both to appear as "exit code 3: recipient rejected".
    fail.write("cat > /dev/null\necho 'recipient rejected' >&2\nexit 3\n");
    fail.close();
}

void TestMail::messageToFakeSendmail()
{
    QFile::remove(saved());
    const QString attachment = m_dir.filePath(QStringLiteral("Ledger.pdf"));
    QByteArray bytes;
    // Seven is coprime to 256, so the first 256 bytes take every value from 0 to 255 once, NUL and
    // non-ASCII included.
    for (int i = 0; i < 1000; ++i)
        bytes += char(i * 7 % 256);
    QFile f(attachment);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    MailMessage m;
    // Recipients separated by semicolons must arrive in the To header joined by ", ".
    m.to = QStringLiteral("frontdesk@example.com; owner@example.com");
    m.cc = QStringLiteral("audit@example.com");
    m.subject = QStringLiteral("Daily Income Report");
    m.body = QStringLiteral("Please find the report attached.\nRegards");
    m.attachmentPath = attachment;
    const MailResult r = SendMail(fakeCommand()).send(m);
    QVERIFY2(r.ok, qPrintable(r.error));

    const QByteArray mime = savedMessage();
    const Parsed p = parse(mime);
    QCOMPARE(p.headers.value("to"), QStringLiteral("frontdesk@example.com, owner@example.com"));
    QCOMPARE(p.headers.value("cc"), QStringLiteral("audit@example.com"));
    QCOMPARE(p.headers.value("subject"), QStringLiteral("Daily Income Report"));
    QVERIFY(!p.headers.contains("from"));
    // Undated: the mail program puts in the date.
    QVERIFY(!p.headers.contains("date"));
    QCOMPARE(p.headers.value("mime-version"), QStringLiteral("1.0"));
    QCOMPARE(p.parts.size(), 2);
    QVERIFY(p.parts[0].headers.value("content-type").startsWith(QStringLiteral("text/plain")));
    QVERIFY(p.parts[0].body.contains("Please find the report attached.\nRegards"));
    QCOMPARE(p.parts[1].headers.value("content-type"), QStringLiteral("application/pdf; name=\"Ledger.pdf\""));
    QCOMPARE(p.parts[1].headers.value("content-disposition"),
             QStringLiteral("attachment; filename=\"Ledger.pdf\""));
    QCOMPARE(p.parts[1].headers.value("content-transfer-encoding"), QStringLiteral("base64"));
    // Each base64 line of the attachment may hold at most 76 characters.
    for (const QByteArray &line : p.parts[1].body.split('\n'))
        QVERIFY(line.size() <= 76);

    // Recipients come from the headers: the real command reads them with -t.
    QCOMPARE(SendMail().command(), QStringLiteral("/usr/sbin/sendmail -t -i"));
}

void TestMail::headerEncoding_data()
{
    QTest::addColumn<QString>("subject");
    QTest::newRow("ascii") << QStringLiteral("Plain subject");
    QTest::newRow("accented") << QStringLiteral("Rapport journalier – Hôtel Zürich");
    QTest::newRow("long non-ascii")
        << QStringLiteral("Übernachtungsbericht für den ganzen Monat Dezember mit allen Zimmern ÄÖÜ äöü ß");
    QTest::newRow("line break injected") << QStringLiteral("Hello\r\nBcc: spy@example.com");
}

void TestMail::headerEncoding()
{
    QFETCH(QString, subject);
    QFile::remove(saved());
    MailMessage m;
    m.to = QStringLiteral("a@example.com");
    m.subject = subject;
    m.body = QStringLiteral("Grüße");
    QVERIFY(SendMail(fakeCommand()).send(m).ok);
    const QByteArray mime = savedMessage();
    // Every byte of the whole message, headers and body, must be below 128.
    for (char c : mime)
        QVERIFY2(uchar(c) < 128, "the message must be 7-bit");
    for (const QByteArray &line : mime.split('\n'))
        QVERIFY2(!line.startsWith("Bcc:"), "a subject must never add a header");
    const Parsed p = parse(mime);
    QString expected = subject;
    expected.replace(QLatin1String("\r\n"), QLatin1String(" "));
    QCOMPARE(decodeWords(p.headers.value("subject")), expected);
    QCOMPARE(p.headers.value("content-transfer-encoding"), QStringLiteral("base64"));
    // Without an attachment the expectations treat the message as a single part, so parse leaves
    // the base64 text in p.body. Its lines are joined before decoding.
    QCOMPARE(QString::fromUtf8(QByteArray::fromBase64(p.body.trimmed().replace('\n', ""))), QStringLiteral("Grüße"));
}

// The commands "fake" and "failing" are words that failures() replaces with the matching script
// command. reason is a substring that must appear in the error.
void TestMail::failures_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("attachment");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing program") << "/nonexistent/sbin/sendmail -t -i" << "a@example.com" << QString()
                                     << "/nonexistent/sbin/sendmail";
    QTest::newRow("non-zero exit") << "failing" << "a@example.com" << QString() << "exit code 3: recipient rejected";
    // A list holding only a blank and a semicolon must count as having no recipient.
    QTest::newRow("no recipient") << "fake" << " ; " << QString() << "No recipient";
    QTest::newRow("unreadable attachment") << "fake" << "a@example.com" << "/nonexistent/Ledger.rtf"
                                           << "/nonexistent/Ledger.rtf";
}

void TestMail::failures()
{
    QFETCH(QString, command);
    QFETCH(QString, to);
    QFETCH(QString, attachment);
    QFETCH(QString, reason);
    if (command == QLatin1String("fake"))
        command = fakeCommand();
    else if (command == QLatin1String("failing"))
        command = QStringLiteral("/bin/sh \"%1\"").arg(m_dir.filePath(QStringLiteral("failing-sendmail.sh")));
    QFile::remove(saved());
    MailMessage m;
    m.to = to;
    m.subject = QStringLiteral("s");
    m.attachmentPath = attachment;
    const MailResult r = SendMail(command).send(m);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(reason), qPrintable(r.error));
}

// format 0 gives rich text and every other number gives PDF, as the row with 7 shows. magic is the
// leading bytes the decoded attachment must start with.
void TestMail::emailReport_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("rich text") << 0 << "Ledger.rtf" << "application/rtf" << QByteArray("{\\rtf1");
    QTest::newRow("pdf") << 1 << "Ledger.pdf" << "application/pdf" << QByteArray("%PDF");
    QTest::newRow("any other number is pdf") << 7 << "Ledger.pdf" << "application/pdf" << QByteArray("%PDF");
}

void TestMail::emailReport()
{
    QFETCH(int, format);
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QByteArray, magic);

    // Builds the smallest report: one Details section holding one field object bound to column
    // "n", fed by table 1 with a single row.
    ReportLayout l;
    ReportSection s;
    s.type = ReportSectionType::Details;
    ReportObject o;
    o.kind = ReportObjectKind::Field;
    o.field = QStringLiteral("n");
    o.width = 3000;
    s.objects.push_back(o);
    l.sections.push_back(s);
    Report report(l);
    // The message is dated by the report's clock.
    const FixedClock clock(QDateTime(QDate(2026, 3, 7), QTime(18, 5, 9), QTimeZone(19800)));
    report.setClock(&clock);
    ReportTable t(QString(), {QStringLiteral("n")});
    t.addRow({QStringLiteral("Room 101")});
    report.setTable(1, t);

    // The program folder is read-only; the temporary folder is the test's.
    QTemporaryDir programFolder;
    // Owner read and execute only. Permissions are restored right after the call and before any
    // QVERIFY can return, so the folder can still be deleted.
    QVERIFY(QFile::setPermissions(programFolder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QTemporaryDir temp;
    const QByteArray oldTemp = qgetenv("TMPDIR");
    // Points TMPDIR at a folder of this test alone, so both the listing script's glob and the
    // later emptiness check see only this export. The old value is put back before any check can
    // leave the function.
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    QFile::remove(saved());
    QFile::remove(listing());
    const ReportMailResult r = ::emailReport(report, format, QStringLiteral("gm@example.com"),
                                             QStringLiteral("acc@example.com"), QStringLiteral("Ledger"),
                                             QStringLiteral("Attached."), SendMail(listingCommand()));
    qputenv("TMPDIR", oldTemp);
    QFile::setPermissions(programFolder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.attachmentName, name);
    // While the mail program ran, the file lay in a folder of its own under
    // the temporary folder, readable by this user only; it is gone now, and
    // nothing was written into the program folder.
    QFile seen(listing());
    QVERIFY(seen.open(QIODevice::ReadOnly));
    const QList<QByteArray> during = seen.readAll().trimmed().split('\n');
    // One exported file gives exactly two lines: its folder's mode, then its path.
    QCOMPARE(during.size(), 2);
    QVERIFY2(during.at(0).startsWith("drwx------"), during.at(0).constData());
    QCOMPARE(QFileInfo(QString::fromLocal8Bit(during.at(1))).fileName(), name);
    // The export folder's name must begin with the 12-character prefix compared here.
    QCOMPARE(QFileInfo(QString::fromLocal8Bit(during.at(1))).dir().dirName().left(12), QString("velmar-mail-"));
    QVERIFY(QString::fromLocal8Bit(during.at(1)).startsWith(temp.path() + '/'));
    // The temporary folder must be empty afterwards, so the export folder and its file were both
    // removed after sending.
    QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QCOMPARE(QDir(programFolder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());

    const Parsed p = parse(savedMessage());
    // value(1) yields an empty Part when the message has fewer parts. The magic check then fails
    // instead of indexing out of range.
    const QByteArray bytes = QByteArray::fromBase64(p.parts.value(1).body.trimmed().replace('\n', ""));
    QVERIFY(bytes.startsWith(magic));

    QCOMPARE(p.headers.value("to"), QStringLiteral("gm@example.com"));
    QCOMPARE(p.headers.value("cc"), QStringLiteral("acc@example.com"));
    QCOMPARE(p.headers.value("subject"), QStringLiteral("Ledger"));
    QCOMPARE(p.headers.value("date"), QStringLiteral("Sat, 07 Mar 2026 18:05:09 +0530"));
    QCOMPARE(p.parts.size(), 2);
    QVERIFY(p.parts[0].body.contains("Attached."));
    QCOMPARE(p.parts[1].headers.value("content-type"), QStringLiteral("%1; name=\"%2\"").arg(type, name));
    // Only the rich text output is searched for the row's text as raw bytes.
    if (format == 0)
        QVERIFY(bytes.contains("Room 101"));

    // A mail program that cannot be started: an error, never success.
    const ReportMailResult failed = ::emailReport(report, format, QStringLiteral("gm@example.com"),
                                                  QString(), QString(), QString(),
                                                  SendMail(QStringLiteral("/nonexistent/sendmail -t -i")));
    QVERIFY(!failed.ok);
    QVERIFY(failed.error.contains(QStringLiteral("/nonexistent/sendmail")));
}

QTEST_MAIN(TestMail)
#include "tst_mail.moc"
