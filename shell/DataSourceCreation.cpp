/*
 * Builds and registers a data source for a company data file, and checks chosen files before they
 * are registered. create() first refuses names holding characters that would break the connection
 * string or the list's section header. It also refuses paths whose braces cannot quote them, and
 * only then hands the text from attributes() to DataSourceList. checkDataFile() runs
 * isCompanyList() before isCompanyDatabase(), so a company list is refused before any open is
 * tried. Texts that quote a connection string or reason pass through maskPasswords.
 */
#include "shell/DataSourceCreation.h"

#include "data/Schema.h"
#include "db/Connection.h"
#include "db/DataSourceList.h"
#include "shell/AppContext.h"
#include "shell/SharedProcs.h"

namespace DataSourceCreation {

namespace {

// Braces quote the path in the attribute text; they must pair up inside it.
bool bracesPair(const QString &path)
{
    // Depth counts the braces that are open; a close brace with none open fails at once, e.g.
    // "a}{b" fails at its "}" even though the counts match.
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
    // Only a path holding ";" is quoted: "C:\a;b.mdb" becomes "{C:\a;b.mdb}", while "C:\data.mdb"
    // goes in as it is.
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
    // A path without ";" is never quoted, so its braces need no check.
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
    return QLatin1String(FailedText) + maskPasswords(reason);
}

bool isCompanyList(const QString &path, bool *isList, QString *error)
{
    QString e;
    // On a read failure e is non-empty and *isList is left untouched, so callers must test the
    // return before reading it.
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
    // The file path itself is handed over as the connection string to open.
    return isCompanyDatabase(path, refusal);
}

bool isCompanyDatabase(const QString &connectionString, QString *why)
{
    // Opened as the login opens a company: a damaged file, or a database
    // without the company's tables (a company list among them), is refused.
    Connection conn(connectionString, app().programDir);
    DbError e;
    if (openCompanyDatabase(conn, &e))
        return true;
    *why = QStringLiteral("The data source \"%1\" cannot be used: %2")
               .arg(maskPasswords(connectionString), maskPasswords(e.description));
    return false;
}

} // namespace DataSourceCreation
