#include "data/velmar-db/ProgramFolder.h"

#include "data/DatabaseFiles.h"
#include "db/Connection.h"
#include "db/DataSourceList.h"
#include "settings/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char *const DataFile = "VELMarData.mdb";
const char *const CompanyList = "Company.mdb";
const char *const CompanyName = "Velmar Hotel";

} // namespace

int layoutProgramFolder(const QString &dirPath, QTextStream &out, QTextStream &err)
{
    QDir dir(dirPath);
    if (!dir.exists() && !QDir().mkpath(dirPath)) {
        err << "velmar-db: cannot create the folder " << dirPath << Qt::endl;
        return 1;
    }
    const QString folder = dir.absolutePath();
    const QString dataFile = dir.absoluteFilePath(QLatin1String(DataFile));
    const QString listFile = dir.absoluteFilePath(QLatin1String(CompanyList));
    IniFile ini(dir.absoluteFilePath(QStringLiteral("Velmar.ini")));
    QString error;

    if (!QFileInfo::exists(dataFile)) {
        if (!createCompanyDatabaseFile(dataFile, &error)) {
            err << "velmar-db: " << error << Qt::endl;
            return 1;
        }
        out << "Created the empty company database " << dataFile << Qt::endl;
    }

    DataSourceList sources(folder);
    if (!sources.find(QLatin1String(DataFile))) {
        const QString attributes = QStringLiteral("DSN=%1;DRIVER={Microsoft Access Driver (*.mdb)};DBQ=%2;UID=admin;PWD=;")
                                       .arg(QLatin1String(DataFile), dataFile);
        if (!sources.add(QLatin1String(DataFile), QStringLiteral("Microsoft Access Driver (*.mdb)"), attributes,
                         &error)) {
            err << "velmar-db: " << error << Qt::endl;
            return 1;
        }
        out << "Registered the data source " << DataFile << Qt::endl;
    }

    if (!QFileInfo::exists(listFile)) {
        if (!createCompanyListFile(listFile, &error)) {
            err << "velmar-db: " << error << Qt::endl;
            return 1;
        }
        Connection list(listFile);
        DbError dbError;
        if (!list.open(&dbError)
            || list.exec(QStringLiteral("insert into DRCOMP(code, Name, DIRNAME) values (1, ?, ?)"),
                         {QLatin1String(CompanyName), QStringLiteral("DSN=") + QLatin1String(DataFile)}, &dbError)
                != 1) {
            err << "velmar-db: " << dbError.description << Qt::endl;
            return 1;
        }
        out << "Created the company list " << listFile << Qt::endl;
    }

    if (ini.read(QStringLiteral("SYSTEM"), QStringLiteral("SYSPATH")).isEmpty())
        ini.write(QStringLiteral("SYSTEM"), QStringLiteral("SYSPATH"), listFile);
    const QString skin = dir.absoluteFilePath(QStringLiteral("skins/Default.skn"));
    if (ini.read(QStringLiteral("Skin"), QStringLiteral("Skin")).isEmpty() && QFileInfo::exists(skin))
        ini.write(QStringLiteral("Skin"), QStringLiteral("Skin"), skin);
    out << "Program folder ready: " << folder << Qt::endl;
    return 0;
}
