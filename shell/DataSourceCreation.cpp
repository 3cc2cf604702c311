#include "DataSourceCreation.h"

#include "AppContext.h"
#include "DataSourceList.h"
#include "SharedProcs.h"

namespace DataSourceCreation {

QString attributes(const QString &name, const QString &path)
{
    return QStringLiteral("DSN=") + name + QStringLiteral(";") + QStringLiteral("DRIVER={")
        + QLatin1String(Driver) + QStringLiteral("};") + QStringLiteral("DBQ=") + path
        + QStringLiteral(";") + QStringLiteral("UID=admin;") + QStringLiteral("PWD=;");
}

bool create(const QString &name, const QString &path, QString *reason)
{
    DataSourceList list(app().programDir);
    return list.add(name, QLatin1String(Driver), attributes(name, path), reason);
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

} // namespace DataSourceCreation
