#include "DataSourceCreation.h"

#include "AppContext.h"
#include "Connection.h"
#include "DataSourceList.h"
#include "Schema.h"
#include "SharedProcs.h"

#include <QRegularExpression>
#include <QSet>

namespace DataSourceCreation {

namespace {

// Braces quote the path in the attribute text; they must pair up inside it.
bool bracesPair(const QString &path)
{
    int depth = 0;
    for (QChar c : path) {
        if (c == QLatin1Char('{'))
            ++depth;
        else if (c == QLatin1Char('}') && --depth < 0)
            return false;
    }
    return depth == 0;
}

} // namespace

QString attributes(const QString &name, const QString &path)
{
    const QString dbq = path.contains(QLatin1Char(';')) ? QStringLiteral("{") + path + QStringLiteral("}") : path;
    return QStringLiteral("DSN=") + name + QStringLiteral(";") + QStringLiteral("DRIVER={")
        + QLatin1String(Driver) + QStringLiteral("};") + QStringLiteral("DBQ=") + dbq
        + QStringLiteral(";") + QStringLiteral("UID=admin;") + QStringLiteral("PWD=;");
}

bool create(const QString &name, const QString &path, QString *reason)
{
    // The name stands in the company's connection string "DSN=<name>" and
    // in the data-source list's section header.
    for (const QChar c : {QLatin1Char(';'), QLatin1Char('='), QLatin1Char('['), QLatin1Char(']')}) {
        if (name.contains(c)) {
            if (reason)
                *reason = QStringLiteral("The file name \"%1\" holds \"%2\", which a data source name cannot hold.")
                              .arg(name, c);
            return false;
        }
    }
    if (path.contains(QLatin1Char(';')) && !bracesPair(path)) {
        if (reason)
            *reason = QStringLiteral("The path \"%1\" holds \";\" and unpaired braces: it cannot be registered.")
                          .arg(path);
        return false;
    }
    DataSourceList list(app().programDir);
    return list.add(name, QLatin1String(Driver), attributes(name, path), reason);
}

QString failedText(const QString &reason)
{
    return QLatin1String(FailedText) + reason;
}

bool isCompanyList(const QString &path, bool *isList, QString *error)
{
    QString e;
    const bool found = TableExists(path, QStringLiteral("DRCOMP"), &e);
    if (!e.isEmpty()) {
        if (error)
            *error = e;
        return false;
    }
    *isList = found;
    return true;
}

bool checkDataFile(const QString &path, QString *refusal, bool *companyList)
{
    bool isList = false;
    *companyList = false;
    if (!isCompanyList(path, &isList, refusal))
        return false;
    if (isList) {
        *companyList = true;
        *refusal = QLatin1String(RefusedText);
        return false;
    }
    return isCompanyDatabase(path, refusal);
}

bool isCompanyDatabase(const QString &connectionString, QString *why)
{
    Connection conn(connectionString, app().programDir);
    DbError e;
    if (!conn.open(&e)) {
        *why = QStringLiteral("The data source \"%1\" cannot be opened: %2").arg(shownTarget(connectionString), e.description);
        return false;
    }
    const QStringList names = conn.tables(&e);
    if (e.isError()) {
        *why = QStringLiteral("The data source \"%1\" cannot be read: %2").arg(shownTarget(connectionString), e.description);
        return false;
    }
    QSet<QString> present;
    for (const QString &n : names)
        present.insert(n.toLower());
    if (present.contains(QStringLiteral("drcomp"))) {
        *why = QStringLiteral("The data source \"%1\" is a company list, not a company database.")
                   .arg(shownTarget(connectionString));
        return false;
    }
    QStringList missing;
    for (const QString &t : companyTables())
        if (!present.contains(t.toLower()))
            missing << t;
    if (!missing.isEmpty()) {
        *why = QStringLiteral("The data source \"%1\" is not a company database: it has no table %2.")
                   .arg(shownTarget(connectionString), missing.mid(0, 3).join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

QString shownTarget(const QString &connectionString)
{
    QString out = connectionString;
    static const QRegularExpression url(QStringLiteral("(://[^/@:]*:)[^@]*@"));
    static const QRegularExpression pairs(QStringLiteral("((?:^|;)\\s*(?:PWD|Password)\\s*=)[^;]+"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression options(QStringLiteral("(\\bpassword=)[^&;\\s]+"),
                                            QRegularExpression::CaseInsensitiveOption);
    out.replace(url, QStringLiteral("\\1***@"));
    out.replace(pairs, QStringLiteral("\\1***"));
    out.replace(options, QStringLiteral("\\1***"));
    return out;
}

} // namespace DataSourceCreation
