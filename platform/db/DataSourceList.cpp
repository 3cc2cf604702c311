/*
 * Reads and rewrites the data-source list as an ordered list of sections, each a name with
 * key/value pairs kept in file order. find and names load the file afresh on every call and pass
 * over lines that are not UTF-8. add checks its input, then loads with forRewrite so that such a
 * line refuses the rewrite. It then edits or appends one section and saves the whole list through
 * QSaveFile. Nothing is cached between calls, and keys and section names are matched without
 * regard to case.
 */
#include "db/DataSourceList.h"

#include "db/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <QUtf8StringView>

namespace {

// Returns the value of the first pair whose key equals key ignoring case, or a null QString when
// none does, so a repeated key later in a section is never seen.
QString valueOf(const QList<QPair<QString, QString>> &pairs, const QString &key)
{
    for (const auto &p : pairs) {
        if (p.first.compare(key, Qt::CaseInsensitive) == 0)
            return p.second;
    }
    return QString();
}

// Overwrites the first pair whose key matches ignoring case, keeping that pair's spelling and
// place; a new pair is appended at the end only when none matches.
void setValue(QList<QPair<QString, QString>> *pairs, const QString &key, const QString &value)
{
    for (auto &p : *pairs) {
        if (p.first.compare(key, Qt::CaseInsensitive) == 0) {
            p.second = value;
            return;
        }
    }
    pairs->append({key, value});
}

// Trims, then drops one enclosing pair of braces: " {C:\a;b} " gives "C:\a;b", "{}" gives an empty
// string, and a lone "{" is returned as it is.
QString stripBraces(QString v)
{
    v = v.trimmed();
    if (v.size() >= 2 && v.startsWith(QLatin1Char('{')) && v.endsWith(QLatin1Char('}')))
        v = v.mid(1, v.size() - 2);
    return v;
}

// A name that can be written as a section header and read back unchanged.
bool validName(const QString &name)
{
    // Leading or trailing blanks are refused because load trims the header text and would read
    // back a different name.
    if (name.trimmed().isEmpty() || name != name.trimmed())
        return false;
    for (QChar c : name) {
        if (c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('\n')
            || c == QLatin1Char('\r') || c == QLatin1Char(';') || c == QLatin1Char('='))
            return false;
    }
    return true;
}

bool validValue(const QString &value)
{
    // Each value is written on one key=value line, so a line break inside it would make save write
    // lines that load reads differently.
    return !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r'));
}

} // namespace

// An empty programDir means the current folder, both for the file path here and for making a
// relative DBQ absolute in add.
DataSourceList::DataSourceList(const QString &programDir)
    : m_programDir(programDir),
      m_path(QDir(programDir.isEmpty() ? QDir::currentPath() : programDir)
                 .filePath(QString::fromLatin1(FileName)))
{
}

QList<QPair<QString, QString>> DataSourceList::parseAttributes(const QString &text)
{
    QList<QPair<QString, QString>> out;
    for (const ConnectionString::Attribute &a : ConnectionString::attributes(text))
        out.append({a.key, a.value});
    return out;
}

bool DataSourceList::load(QList<Section> *sections, QString *reason, bool forRewrite) const
{
    sections->clear();
    QFile f(m_path);
    // A missing file is not an error: the list is simply empty.
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly)) {
        if (reason)
            *reason = QStringLiteral("Cannot read %1: %2").arg(m_path, f.errorString());
        return false;
    }
    // Splitting on '\n' alone leaves a '\r' at the end of CRLF lines; the trim below removes it.
    const QList<QByteArray> lines = f.readAll().split('\n');
    Section *current = nullptr;
    for (int i = 0; i < lines.size(); ++i) {
        // A line that is not UTF-8 names nothing (it is never read with
        // replacement characters); the list is not written over it.
        if (!QUtf8StringView(lines.at(i)).isValidUtf8()) {
            if (!forRewrite) {
                // The keys under such a section name are no other source's.
                if (lines.at(i).trimmed().startsWith('['))
                    current = nullptr;
                continue;
            }
            if (reason)
                *reason = QStringLiteral("%1, line %2: the text is not UTF-8; the list is left as it is.")
                              .arg(m_path)
                              .arg(i + 1);
            return false;
        }
        QString line = QString::fromUtf8(lines.at(i)).trimmed();
        // A byte-order mark is dropped so that a first line such as a header still starts with
        // '['.
        if (i == 0 && line.startsWith(QChar(0xfeff)))
            line = line.mid(1).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        // A repeated header starts another section; find and add then use only the first section
        // of that name.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            sections->append({line.mid(1, line.size() - 2).trimmed(), {}});
            current = &sections->last();
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // Lines before any header, lines without '=' and lines starting with '=' are dropped.
        if (!current || eq <= 0)
            continue;
        // The key ends at the first '=', so "PWD=a=b" gives the key PWD with the value "a=b".
        current->keys.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return true;
}

bool DataSourceList::save(const QList<Section> &sections, QString *reason) const
{
    // Existence is checked before QSaveFile opens, so only a new list is given
    // PasswordFilePermissions.
    const bool exists = QFileInfo::exists(m_path);
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)
        || (!exists && !f.setPermissions(PasswordFilePermissions))) {
        if (reason)
            *reason = QStringLiteral("Cannot write %1: %2").arg(m_path, f.errorString());
        return false;
    }
    QTextStream out(&f);
    // Each section is written as a header, its keys in order and a blank line; comments and lines
    // that load skipped are not written back.
    for (const Section &s : sections) {
        out << '[' << s.name << "]\n";
        for (const auto &kv : s.keys)
            out << kv.first << '=' << kv.second << '\n';
        out << '\n';
    }
    out.flush();
    // Nothing replaces m_path until commit succeeds, so on a failure the old file stays as it was.
    if (!f.commit()) {
        if (reason)
            *reason = QStringLiteral("Cannot write %1: %2").arg(m_path, f.errorString());
        return false;
    }
    return true;
}

std::optional<DataSource> DataSourceList::find(const QString &name) const
{
    QList<Section> sections;
    if (!load(&sections, nullptr))
        return std::nullopt;
    const QString wanted = name.trimmed();
    for (const Section &s : sections) {
        // The first section with a matching name wins; absent keys give empty strings.
        if (s.name.compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        DataSource ds;
        ds.name = s.name;
        ds.driver = valueOf(s.keys, QStringLiteral("Driver"));
        ds.dbq = valueOf(s.keys, QStringLiteral("DBQ"));
        ds.uid = valueOf(s.keys, QStringLiteral("UID"));
        ds.pwd = valueOf(s.keys, QStringLiteral("PWD"));
        ds.connect = valueOf(s.keys, QStringLiteral("Connect"));
        return ds;
    }
    return std::nullopt;
}

QStringList DataSourceList::names() const
{
    QList<Section> sections;
    QStringList out;
    if (load(&sections, nullptr)) {
        for (const Section &s : sections)
            out << s.name;
    }
    return out;
}

bool DataSourceList::add(const QString &name, const QString &driver, const QString &attributes,
                         QString *reason)
{
    const auto attrs = parseAttributes(attributes);
    // When both a name and DSN are given they must match ignoring case: the name "Shop" with
    // DSN=shop passes, while DSN=Other is refused.
    const QString attrName = valueOf(attrs, QStringLiteral("DSN"));
    QString dsn = name.trimmed();
    if (dsn.isEmpty())
        dsn = attrName;
    else if (!attrName.isEmpty() && attrName.compare(dsn, Qt::CaseInsensitive) != 0) {
        if (reason)
            *reason = QStringLiteral("The data source name \"%1\" does not match the attributes' DSN \"%2\"")
                          .arg(dsn, attrName);
        return false;
    }
    if (!validName(dsn)) {
        if (reason)
            *reason = QStringLiteral("Invalid data source name \"%1\"").arg(dsn);
        return false;
    }

    // The DRIVER attribute takes precedence over the driver argument; either one loses its
    // enclosing braces.
    QString drv = stripBraces(valueOf(attrs, QStringLiteral("DRIVER")));
    if (drv.isEmpty())
        drv = stripBraces(driver);
    // A path quoted in braces (it holds ";") is kept whole, without them.
    QString dbq = stripBraces(valueOf(attrs, QStringLiteral("DBQ")));
    const QString connect = valueOf(attrs, QStringLiteral("CONNECT"));
    if (dbq.isEmpty() && connect.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("No database file given for data source \"%1\"").arg(dsn);
        return false;
    }
    if (!dbq.isEmpty()) {
        // Kept as a full path, so that the entry does not depend on the
        // folder the program runs in.
        dbq = QDir::cleanPath(QDir(m_programDir.isEmpty() ? QDir::currentPath() : m_programDir)
                                  .absoluteFilePath(dbq));
    }
    const QString uid = valueOf(attrs, QStringLiteral("UID"));
    const QString pwd = valueOf(attrs, QStringLiteral("PWD"));
    for (const QString &v : {drv, dbq, connect, uid, pwd}) {
        if (!validValue(v)) {
            if (reason)
                *reason = QStringLiteral("Invalid attribute text for data source \"%1\"").arg(dsn);
            return false;
        }
    }

    QList<Section> sections;
    // forRewrite makes a file with a non-UTF-8 line refuse the add instead of being rewritten
    // without that line.
    if (!load(&sections, reason, true))
        return false;
    Section *existing = nullptr;
    for (Section &s : sections) {
        if (s.name.compare(dsn, Qt::CaseInsensitive) == 0) {
            existing = &s;
            break;
        }
    }
    if (existing) {
        const QString oldDbq = valueOf(existing->keys, QStringLiteral("DBQ"));
        const QString oldConnect = valueOf(existing->keys, QStringLiteral("Connect"));
        // A re-add is accepted only for the same target: the same DBQ with no Connect, or the same
        // Connect with no DBQ. The old DBQ is cleaned but not made absolute, so a relative path in
        // the file compares unequal.
        const bool same = !dbq.isEmpty() ? (QDir::cleanPath(oldDbq) == dbq && oldConnect.isEmpty())
                                         : (oldConnect == connect && oldDbq.isEmpty());
        if (!same) {
            if (reason)
                *reason = QStringLiteral("Data source \"%1\" already exists for %2")
                              .arg(existing->name, maskPasswords(oldDbq.isEmpty() ? oldConnect : oldDbq));
            return false;
        }
    } else {
        sections.append({dsn, {}});
        existing = &sections.last();
    }
    // DBQ and Connect are written only when given, so a re-add never clears either one, while UID
    // and PWD are always overwritten, even with empty text.
    setValue(&existing->keys, QStringLiteral("Driver"), drv);
    if (!dbq.isEmpty())
        setValue(&existing->keys, QStringLiteral("DBQ"), dbq);
    if (!connect.isEmpty())
        setValue(&existing->keys, QStringLiteral("Connect"), connect);
    setValue(&existing->keys, QStringLiteral("UID"), uid);
    setValue(&existing->keys, QStringLiteral("PWD"), pwd);
    return save(sections, reason);
}
