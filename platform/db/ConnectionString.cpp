#include "db/ConnectionString.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace ConnectionString {

QList<Attribute> attributes(const QString &text)
{
    QList<Attribute> out;
    qsizetype keyFrom = 0, valueFrom = -1;
    int braces = 0;
    const auto isBlank = [&text](qsizetype i) { return text.at(i).isSpace(); };
    auto flush = [&](qsizetype end) {
        const qsizetype keyTo = valueFrom < 0 ? end : valueFrom - 1;
        const QString key = text.mid(keyFrom, keyTo - keyFrom).trimmed();
        if (!key.isEmpty()) {
            Attribute a;
            a.key = key.toUpper();
            a.from = valueFrom < 0 ? end : valueFrom;
            a.to = end;
            while (a.from < a.to && isBlank(a.from))
                ++a.from;
            while (a.to > a.from && isBlank(a.to - 1))
                --a.to;
            a.value = text.mid(a.from, a.to - a.from);
            out.append(a);
        }
        keyFrom = end + 1;
        valueFrom = -1;
        braces = 0;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (valueFrom < 0) {
            if (c == QLatin1Char('='))
                valueFrom = i + 1;
            else if (c == QLatin1Char(';'))
                flush(i);
            continue;
        }
        // Braces quote a value only when they open it ("{a;b}").
        if (c == QLatin1Char('{') && (braces > 0 || text.mid(valueFrom, i - valueFrom).trimmed().isEmpty()))
            ++braces;
        else if (c == QLatin1Char('}') && braces > 0)
            --braces;
        else if (c == QLatin1Char(';') && braces == 0)
            flush(i);
    }
    flush(text.size());
    return out;
}

QString value(const QList<Attribute> &attributes, const char *key)
{
    for (const Attribute &a : attributes) {
        if (a.key.compare(QLatin1String(key), Qt::CaseInsensitive) != 0)
            continue;
        if (a.value.size() >= 2 && a.value.startsWith(QLatin1Char('{')) && a.value.endsWith(QLatin1Char('}')))
            return a.value.mid(1, a.value.size() - 2);
        return a.value;
    }
    return QString();
}

bool isAddress(const QString &text)
{
    const QString t = text.trimmed();
    return t.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
           || t.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

Form formOf(const QString &text)
{
    if (isAddress(text))
        return Form::Address;
    if (!text.contains(QLatin1Char('=')))
        return Form::Path;
    static const char *const known[] = {"DSN",    "DRIVER",   "DBQ", "DATA SOURCE", "PROVIDER",
                                        "SERVER", "DATABASE", "UID", "PWD"};
    for (const Attribute &a : attributes(text))
        for (const char *k : known)
            if (a.key == QLatin1String(k))
                return Form::Attributes;
    return Form::Path;
}

}  // namespace ConnectionString

namespace {

using namespace ConnectionString;

struct Span {
    qsizetype from, to;
};

bool isPasswordKey(const QString &key)
{
    const QString k = key.toLower();
    return k == QLatin1String("pwd") || k == QLatin1String("password") || k == QLatin1String("sslpassword");
}

// The passwords of an address standing in text at [begin, end): the user
// information's after its first ":", and each password item of its query.
// An address the data layer reads (a valid URL) is read as it reads it; of
// any other, the user information is taken to reach the last "@", so that a
// password holding "@", "/", "?" or a blank is hidden whole.
void addressSpans(const QString &text, qsizetype begin, qsizetype end, QList<Span> *spans)
{
    const qsizetype authority = text.indexOf(QLatin1String("://"), begin) + 3;
    if (authority < 3 || authority > end)
        return;
    const QString address = text.mid(begin, end - begin);
    qsizetype at = -1;
    if (QUrl(address, QUrl::StrictMode).isValid()) {
        qsizetype authorityEnd = authority;
        while (authorityEnd < end && !QStringLiteral("/?#").contains(text.at(authorityEnd)))
            ++authorityEnd;
        at = text.lastIndexOf(QLatin1Char('@'), authorityEnd - 1);
    } else {
        at = text.lastIndexOf(QLatin1Char('@'), end - 1);
    }
    if (at >= authority) {
        const qsizetype colon = text.indexOf(QLatin1Char(':'), authority);
        if (colon >= 0 && colon < at && colon + 1 < at)
            spans->append({colon + 1, at});
    }
    // Query items: "?" or "&", a name (percent-encoded perhaps), "=", the
    // value up to the next "&".
    for (qsizetype i = authority; i < end; ++i) {
        if (text.at(i) != QLatin1Char('?') && text.at(i) != QLatin1Char('&'))
            continue;
        qsizetype eq = i + 1;
        while (eq < end && text.at(eq) != QLatin1Char('=') && text.at(eq) != QLatin1Char('&')
               && text.at(eq) != QLatin1Char('?'))
            ++eq;
        if (eq >= end || text.at(eq) != QLatin1Char('='))
            continue;
        const QString name = QUrl::fromPercentEncoding(text.mid(i + 1, eq - i - 1).toUtf8());
        if (!isPasswordKey(name))
            continue;
        qsizetype valueEnd = eq + 1;
        while (valueEnd < end && text.at(valueEnd) != QLatin1Char('&'))
            ++valueEnd;
        if (valueEnd > eq + 1)
            spans->append({eq + 1, valueEnd});
    }
}

// A keyed value that opens with a quote the data layer does not read as
// one ("Pwd='a;b'"): hidden up to its closing quote, wherever that is.
qsizetype pastClosingQuote(const QString &text, qsizetype from, qsizetype to, qsizetype limit)
{
    if (from >= to)
        return to;
    const QChar quote = text.at(from);
    if (quote != QLatin1Char('\'') && quote != QLatin1Char('"'))
        return to;
    if (to - from >= 2 && text.at(to - 1) == quote)
        return to;
    const qsizetype close = text.indexOf(quote, from + 1);
    return close >= 0 && close < limit ? std::max(to, close + 1) : to;
}

void attributeSpans(const QString &text, QList<Span> *spans)
{
    for (const Attribute &a : attributes(text)) {
        if (isAddress(a.value))
            addressSpans(text, a.from, a.to, spans);
        else if (isPasswordKey(a.key) && a.to > a.from)
            spans->append({a.from, pastClosingQuote(text, a.from, a.to, text.size())});
    }
}

// Passwords in text that is not a connection string as a whole, line by line.
void textSpans(const QString &text, QList<Span> *spans)
{
    static const QRegularExpression address(QStringLiteral("postgres(ql)?://"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression keyed(QStringLiteral("\\b(pwd|password|sslpassword)\\s*=[ \\t]*"),
                                          QRegularExpression::CaseInsensitiveOption);
    qsizetype lineFrom = 0;
    while (lineFrom <= text.size()) {
        qsizetype lineEnd = lineFrom;
        while (lineEnd < text.size() && text.at(lineEnd) != QLatin1Char('\n') && text.at(lineEnd) != QLatin1Char('\r'))
            ++lineEnd;
        const QString line = text.mid(lineFrom, lineEnd - lineFrom);
        // Each address reaches the next one, or the end of the line.
        QList<qsizetype> starts;
        for (auto it = address.globalMatch(line); it.hasNext();)
            starts << it.next().capturedStart();
        for (qsizetype i = 0; i < starts.size(); ++i)
            addressSpans(text, lineFrom + starts[i], lineFrom + (i + 1 < starts.size() ? starts[i + 1] : line.size()),
                         spans);
        for (auto it = keyed.globalMatch(line); it.hasNext();) {
            const auto m = it.next();
            const qsizetype from = lineFrom + m.capturedEnd();
            qsizetype to = from;
            if (to < lineEnd && text.at(to) == QLatin1Char('{')) {
                // Up to the brace that closes the first, as braces nest.
                int depth = 0;
                do {
                    depth += text.at(to) == QLatin1Char('{') ? 1 : text.at(to) == QLatin1Char('}') ? -1 : 0;
                    ++to;
                } while (depth > 0 && to < lineEnd);
            } else if (to < lineEnd && (text.at(to) == QLatin1Char('\'') || text.at(to) == QLatin1Char('"'))) {
                const qsizetype close = text.indexOf(text.at(to), to + 1);
                to = close >= 0 && close < lineEnd ? close + 1 : lineEnd;
            } else {
                while (to < lineEnd && text.at(to) != QLatin1Char(';') && text.at(to) != QLatin1Char('&'))
                    ++to;
            }
            if (to > from)
                spans->append({from, to});
        }
        lineFrom = lineEnd + 1;
    }
}

}  // namespace

QString maskPasswords(const QString &text)
{
    QList<Span> spans;
    // A connection string is one line: text of several is a message.
    const bool lines = text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    switch (lines ? Form::Path : formOf(text)) {
    case Form::Address: {
        qsizetype from = 0, to = text.size();
        while (from < to && text.at(from).isSpace())
            ++from;
        while (to > from && text.at(to - 1).isSpace())
            --to;
        addressSpans(text, from, to, &spans);
        break;
    }
    case Form::Attributes:
        attributeSpans(text, &spans);
        break;
    case Form::Path:
        textSpans(text, &spans);
        break;
    }
    if (spans.isEmpty())
        return text;
    std::sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.from < b.from; });
    QList<Span> merged;
    for (const Span &s : spans) {
        if (!merged.isEmpty() && s.from <= merged.last().to)
            merged.last().to = std::max(merged.last().to, s.to);
        else
            merged.append(s);
    }
    QString out = text;
    for (auto it = merged.crbegin(); it != merged.crend(); ++it)
        out.replace(it->from, it->to - it->from, QStringLiteral("***"));
    return out;
}
