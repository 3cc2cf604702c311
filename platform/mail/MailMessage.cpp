/*
 * Builds a mail message as MIME bytes. Header values pass through mailEncodeHeader, which flattens
 * line breaks and turns runs of non-ASCII words into UTF-8 base64 encoded words. The body goes out
 * as 7bit or base64. An attachment wraps the body and the file in multipart/mixed under a random
 * boundary. The attachment is read before anything is written, so a read failure returns an empty
 * array.
 */
#include "mail/MailMessage.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

bool isAscii(const QString &s)
{
    // Only printable ASCII and tab pass. Any other control character, line breaks included, or any
    // code above 126 means the text needs encoding.
    for (QChar c : s)
        if (c.unicode() > 126 || (c.unicode() < 32 && c != QLatin1Char('\t')))
            return false;
    return true;
}

QString oneLine(const QString &value)
{
    QString s = value;
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

// One encoded word per chunk, each short enough for a 76-character line.
QByteArray encodeWord(const QString &word)
{
    QByteArray out;
    QString chunk;
    // Each chunk becomes its own encoded word, and every word after the first starts on a
    // continuation line (a newline, then a blank).
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += "\n ";
        out += "=?UTF-8?B?" + chunk.toUtf8().toBase64() + "?=";
        chunk.clear();
    };
    for (int i = 0; i < word.size(); ++i) {
        QString piece = word.mid(i, 1);
        // A surrogate pair stays in one piece, so a chunk never splits a character's UTF-8 bytes.
        if (word.at(i).isHighSurrogate() && i + 1 < word.size())
            piece = word.mid(i++, 2);
        // 42 UTF-8 bytes give 56 base64 characters. With the 12-character "=?UTF-8?B?" and "?="
        // wrapper, that makes a 68-character word.
        if ((chunk + piece).toUtf8().size() > 42)
            flush();
        chunk += piece;
    }
    flush();
    return out;
}

QByteArray quotedName(const QString &name)
{
    QString s = name;
    // Backslashes are escaped first, so the backslashes added before quotes are not doubled.
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return s.toUtf8();
}

} // namespace

QString mailContentTypeFor(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return QStringLiteral("application/pdf");
    if (suffix == QLatin1String("rtf"))
        return QStringLiteral("application/rtf");
    if (suffix == QLatin1String("txt"))
        return QStringLiteral("text/plain");
    return QStringLiteral("application/octet-stream");
}

QByteArray mailEncodeHeader(const QString &value)
{
    const QString s = oneLine(value);
    if (isAscii(s))
        return s.toLatin1();
    // Runs of blank-separated words that need it are encoded together, blanks
    // included: a reader drops the blanks between two encoded words.
    QByteArray out;
    const QStringList words = s.split(QLatin1Char(' '));
    QString run;
    auto flushRun = [&] {
        if (run.isNull())
            return;
        if (!out.isEmpty())
            out += ' ';
        out += encodeWord(run);
        run = QString();
    };
    for (const QString &w : words) {
        // Words holding '@' stay raw, so an address is never encoded. For example, "Büro Süd
        // <a@b>" gives one encoded word for "Büro Süd" followed by " <a@b>".
        if (isAscii(w) || w.contains(QLatin1Char('@'))) {
            flushRun();
            if (!out.isEmpty())
                out += ' ';
            out += w.toUtf8();
        } else {
            run = run.isNull() ? w : run + QLatin1Char(' ') + w;
        }
    }
    flushRun();
    return out;
}

QString mailAddressList(const QString &typed)
{
    QStringList parts;
    // Both ',' and ';' split, and empty pieces are dropped: "a@x; b@y;;" gives "a@x, b@y".
    const QStringList raw = oneLine(typed).split(QRegularExpression(QStringLiteral("[;,]")));
    for (const QString &p : raw) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            parts << t;
    }
    return parts.join(QLatin1String(", "));
}

QByteArray mailBase64Lines(const QByteArray &data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    // Every line, the last included, ends in a newline. Empty data gives empty output.
    out.reserve(b64.size() + b64.size() / 76 + 2);
    for (int i = 0; i < b64.size(); i += 76) {
        out += b64.mid(i, 76);
        out += '\n';
    }
    return out;
}

QByteArray MailMessage::toMime(QString *error) const
{
    QByteArray attachment;
    QString name = attachmentName;
    QString type = contentType;
    const bool hasAttachment = !attachmentPath.isEmpty();
    if (hasAttachment) {
        QFile f(attachmentPath);
        if (!f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("The attachment \"%1\" cannot be read: %2")
                             .arg(attachmentPath, f.errorString());
            return {};
        }
        attachment = f.readAll();
        if (name.isEmpty())
            name = QFileInfo(attachmentPath).fileName();
        if (type.isEmpty())
            type = mailContentTypeFor(name);
    }

    QByteArray m;
    if (!from.trimmed().isEmpty())
        m += "From: " + mailEncodeHeader(from.trimmed()) + "\n";
    m += "To: " + mailEncodeHeader(mailAddressList(to)) + "\n";
    const QString ccList = mailAddressList(cc);
    if (!ccList.isEmpty())
        m += "Cc: " + mailEncodeHeader(ccList) + "\n";
    m += "Subject: " + mailEncodeHeader(subject) + "\n";
    if (date.isValid()) {
        m += "Date: " + QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1();
        // offsetFromUtc is in seconds. For example, -16200 s is -270 minutes, which is written as
        // "-0430".
        const int offset = date.offsetFromUtc() / 60;
        const int a = qAbs(offset);
        m += QStringLiteral("%1%2%3\n")
                 .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                 .arg(a / 60, 2, 10, QLatin1Char('0'))
                 .arg(a % 60, 2, 10, QLatin1Char('0'))
                 .toLatin1();
    }
    m += "MIME-Version: 1.0\n";

    // The body: 7-bit when it is plain ASCII with short lines, else base64.
    QString text = body;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The newlines are removed before the check, because isAscii would reject them as control
    // characters.
    bool sevenBit = isAscii(QString(text).remove(QLatin1Char('\n')));
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (line.size() > 900)
            sevenBit = false;
    QByteArray bodyPart = "Content-Type: text/plain; charset=UTF-8\n";
    if (sevenBit) {
        bodyPart += "Content-Transfer-Encoding: 7bit\n\n" + text.toLatin1();
        if (!bodyPart.endsWith('\n'))
            bodyPart += '\n';
    } else {
        bodyPart += "Content-Transfer-Encoding: base64\n\n" + mailBase64Lines(text.toUtf8());
    }

    if (!hasAttachment) {
        m += bodyPart;
        return m;
    }

    // A random 64-bit value and the current time, both in base 36, form the boundary.
    const QByteArray boundary = "=_velmar_"
                                + QByteArray::number(QRandomGenerator::global()->generate64(), 36)
                                + QByteArray::number(QDateTime::currentMSecsSinceEpoch(), 36);
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\n\n";
    m += "This is a multi-part message in MIME format.\n";
    m += "--" + boundary + "\n" + bodyPart;
    m += "--" + boundary + "\n";
    QByteArray nameParam;
    if (isAscii(name))
        nameParam = "\"" + quotedName(name) + "\"";
    else
        nameParam = "\"" + encodeWord(name).replace("\n ", "") + "\"";
    m += "Content-Type: " + type.toLatin1() + "; name=" + nameParam + "\n";
    m += "Content-Transfer-Encoding: base64\n";
    m += "Content-Disposition: attachment; filename=" + nameParam + "\n\n";
    m += mailBase64Lines(attachment);
    m += "--" + boundary + "--\n";
    return m;
}
