#include "settings/IniFile.h"

#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QStringDecoder>
#include <optional>

namespace {

// One line of the file: its bytes without the line ending, the ending as
// found, and the decoded text used for matching.
struct Line {
    QByteArray bytes;
    QByteArray ending;
    QString text;
};

struct Parsed {
    QList<Line> lines;
    bool utf8 = true;        // false: the file is not valid UTF-8, read as Latin-1
    QByteArray bom;          // a UTF-8 byte order mark at the start, kept on write
    QByteArray newline = "\n";
};

Parsed parse(const QByteArray &raw)
{
    Parsed p;
    QByteArray data = raw;
    if (data.startsWith("\xEF\xBB\xBF")) {
        p.bom = data.left(3);
        data.remove(0, 3);
    }
    {
        QStringDecoder probe(QStringDecoder::Utf8);
        const QString all = probe.decode(data);
        Q_UNUSED(all);
        p.utf8 = !probe.hasError();
    }
    qsizetype start = 0;
    bool endingSeen = false;
    while (start < data.size()) {
        qsizetype nl = data.indexOf('\n', start);
        Line line;
        if (nl < 0) {
            line.bytes = data.mid(start);
            start = data.size();
        } else {
            line.bytes = data.mid(start, nl - start);
            line.ending = "\n";
            if (line.bytes.endsWith('\r')) {
                line.bytes.chop(1);
                line.ending = "\r\n";
            }
            if (!endingSeen) {
                p.newline = line.ending;
                endingSeen = true;
            }
            start = nl + 1;
        }
        line.text = p.utf8 ? QString::fromUtf8(line.bytes) : QString::fromLatin1(line.bytes);
        p.lines.append(line);
    }
    return p;
}

// The name of a section header line ("[name]"), or nothing.
std::optional<QString> sectionName(const QString &text)
{
    const QString t = text.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

bool isSection(const QString &text) { return sectionName(text).has_value(); }

bool isComment(const QString &text)
{
    const QString t = text.trimmed();
    return t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'));
}

// The key of a key=value line, or nothing.
std::optional<QString> keyName(const QString &text)
{
    if (isComment(text) || isSection(text))
        return std::nullopt;
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    return text.left(eq).trimmed();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Index of the first header line of the section, or -1.
qsizetype findSection(const Parsed &p, const QString &section)
{
    const QString wanted = section.trimmed();
    for (qsizetype i = 0; i < p.lines.size(); ++i) {
        const auto name = sectionName(p.lines[i].text);
        if (name && sameName(*name, wanted))
            return i;
    }
    return -1;
}

// One past the last line of the section that starts at header line h.
qsizetype sectionEnd(const Parsed &p, qsizetype h)
{
    qsizetype i = h + 1;
    while (i < p.lines.size() && !isSection(p.lines[i].text))
        ++i;
    return i;
}

qsizetype findKey(const Parsed &p, qsizetype h, const QString &key)
{
    const QString wanted = key.trimmed();
    const qsizetype end = sectionEnd(p, h);
    for (qsizetype i = h + 1; i < end; ++i) {
        const auto name = keyName(p.lines[i].text);
        if (name && sameName(*name, wanted))
            return i;
    }
    return -1;
}

bool hasLineBreak(const QString &s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

} // namespace

IniFile::IniFile(const QString &path) : m_path(path) {}

QString IniFile::read(const QString &section, const QString &key) const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const Parsed p = parse(file.readAll());
    const qsizetype h = findSection(p, section);
    if (h < 0)
        return QString();
    const qsizetype k = findKey(p, h, key);
    if (k < 0)
        return QString();
    const QString &text = p.lines[k].text;
    QString value = text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (value.size() >= 2) {
        const QChar q = value.front();
        if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && value.back() == q)
            value = value.mid(1, value.size() - 2);
    }
    return value.left(MaxValueLength);
}

bool IniFile::write(const QString &section, const QString &key, const QString &value)
{
    const QString sec = section.trimmed();
    const QString k = key.trimmed();
    if (k.isEmpty() || hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value)
        || sec.contains(QLatin1Char(']')) || k.contains(QLatin1Char('=')) || k.startsWith(QLatin1Char('['))
        || k.startsWith(QLatin1Char(';')))
        return false;

    QByteArray raw;
    {
        QFile in(m_path);
        if (in.exists()) {
            if (!in.open(QIODevice::ReadOnly))
                return false;
            raw = in.readAll();
        }
    }
    Parsed p = parse(raw);
    auto encode = [&p](const QString &s) { return p.utf8 ? s.toUtf8() : s.toLatin1(); };
    auto makeLine = [&](const QString &text) {
        Line l;
        l.text = text;
        l.bytes = encode(text);
        l.ending = p.newline;
        return l;
    };
    // The last line of the file may lack its ending: give it one before
    // anything is added after it.
    if (!p.lines.isEmpty() && p.lines.last().ending.isEmpty())
        p.lines.last().ending = p.newline;

    const qsizetype h = findSection(p, sec);
    if (h < 0) {
        p.lines.append(makeLine(QLatin1Char('[') + sec + QLatin1Char(']')));
        p.lines.append(makeLine(k + QLatin1Char('=') + value));
    } else {
        const qsizetype at = findKey(p, h, k);
        if (at >= 0) {
            // Keep the key as it is spelled in the file.
            Line &line = p.lines[at];
            const QString name = keyName(line.text).value_or(k);
            const QByteArray ending = line.ending;
            line = makeLine(name + QLatin1Char('=') + value);
            line.ending = ending.isEmpty() ? p.newline : ending;
        } else {
            // After the section's last key line; blank lines and comments
            // that lead into the next section stay where they are.
            qsizetype insertAt = h + 1;
            const qsizetype end = sectionEnd(p, h);
            for (qsizetype i = h + 1; i < end; ++i) {
                const QString t = p.lines[i].text.trimmed();
                if (!t.isEmpty() && !isComment(t))
                    insertAt = i + 1;
            }
            p.lines.insert(insertAt, makeLine(k + QLatin1Char('=') + value));
        }
    }

    QByteArray out = p.bom;
    for (const Line &l : p.lines)
        out += l.bytes + l.ending;

    // The settings file may hold connection strings with their passwords
    // (the restaurant databases'): it is made readable and writable by its
    // owner and group only, whatever the file-creation mask, and a file left
    // open to others is closed to them at its next write. The written copy
    // has those permissions before it takes the file's place.
    constexpr auto ownerAndGroup =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup;
    constexpr auto others = QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const bool exists = QFile::exists(m_path);
    const QFileDevice::Permissions permissions =
        exists ? QFile::permissions(m_path) & ~others : QFileDevice::Permissions(ownerAndGroup);
    QSaveFile file(m_path);
    // A file in a folder we cannot create files in, but which itself is
    // writable, is written in place (and keeps its permissions when it
    // belongs to another user).
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly) || (!file.setPermissions(permissions) && !exists))
        return false;
    if (file.write(out) != out.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
