/*
 * Supplies the default layouts built into the program as Qt resources under ":/reports/", one for
 * each entry of reportDocuments(). It can also copy one of them into a folder.
 */
#include "report/ReportDocuments.h"
#include "report/ReportLayout.h"

#include <QDir>
#include <QFile>

static void initReportLayoutResources()
{
    // The layouts are compiled into this static library; make sure they are registered.
    Q_INIT_RESOURCE(reportlayouts);
}

QStringList reportDefaultLayoutNames()
{
    QStringList names;
    for (const ReportDocument &d : reportDocuments())
        names << d.fileName;
    return names;
}

QString reportDefaultLayoutXml(const QString &fileName)
{
    initReportLayoutResources();
    QString name = fileName;
    // Leading slashes and backslashes are dropped, so "/Bill.rpt" and "\\Bill.rpt" find the same
    // layout.
    while (name.startsWith(QLatin1Char('\\')) || name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    for (const QString &known : reportDefaultLayoutNames())
        if (known.compare(name, Qt::CaseInsensitive) == 0) {
            // The resource is opened under the list's own spelling, so a request for "bill.rpt"
            // reads ":/reports/Bill.rpt".
            QFile f(QStringLiteral(":/reports/") + known);
            if (f.open(QIODevice::ReadOnly))
                return QString::fromUtf8(f.readAll());
        }
    // An empty result covers both an unknown name and a resource that cannot be opened;
    // reportInstallDefaultLayout reports both as no such layout.
    return QString();
}

bool reportInstallDefaultLayout(const QString &folder, const QString &fileName, QString *error)
{
    const QString xml = reportDefaultLayoutXml(fileName);
    if (xml.isEmpty()) {
        if (error)
            *error = QStringLiteral("There is no default layout named \"%1\".").arg(fileName);
        return false;
    }
    QString name = fileName;
    while (name.startsWith(QLatin1Char('\\')) || name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    const QString path = QDir(folder).filePath(name);
    // A file already present in the folder is never replaced, and finding one still counts as
    // success.
    if (QFile::exists(path))
        return true;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(xml.toUtf8()) < 0) {
        if (error)
            *error = QStringLiteral("\"%1\" cannot be written: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}
