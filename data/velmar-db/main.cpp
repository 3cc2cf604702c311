// velmar-db: creates the database files a Velmar program folder needs.
//
//   velmar-db company FILE       an empty company database (SQLite)
//   velmar-db company postgresql://user:password@host:port/db
//   velmar-db company "Driver={PostgreSQL};Server=..;Database=..;Uid=..;Pwd=.."
//                                the company's tables in an existing, empty
//                                PostgreSQL database (messages never show
//                                the password)
//   velmar-db companylist FILE   an empty company list (SQLite)
//   velmar-db layout DIR         the data of a ready program folder
//   velmar-db items COMPANY FILE.csv
//                                adds the items of item-wise slips to a
//                                company's item list (COMPANY as for
//                                "company"; the file's form: ItemList.h)
//
// No command overwrites an existing file or fills a PostgreSQL database that
// holds tables. Exit code 0 on success, 1 when the database could not be
// made or the items were refused (nothing loaded), 2 on bad arguments.

#include "data/DatabaseFiles.h"
#include "data/ItemList.h"
#include "data/Schema.h"
#include "data/velmar-db/ProgramFolder.h"
#include "db/Connection.h"
#include "db/CoreFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <vector>

namespace {

struct Command {
    QString name;
    QString arguments;
    QString description;
    int argumentCount;
    std::function<int(const QStringList &args, QTextStream &out, QTextStream &err)> run;
};

int makeFile(const QString &path, bool (*create)(const QString &, QString *), const QString &what,
             QTextStream &out, QTextStream &err)
{
    QString error;
    if (!create(path, &error)) {
        err << "velmar-db: " << error << Qt::endl;
        return 1;
    }
    out << "Created " << what << " " << maskPasswords(QDir::toNativeSeparators(path)) << Qt::endl;
    return 0;
}

// A target is a SQLite file, or a connection string: an address or
// Driver={PostgreSQL};... (a server's database), Driver=...;Dbq=FILE (that
// file).
int makeCompany(const QString &target, QTextStream &out, QTextStream &err)
{
    Connection::Target resolved;
    DbError e;
    const bool named = Connection::resolve(target, QString(), &resolved, &e);
    if (!isPostgresUrl(target) && !(named && resolved.engine == Dialect::PostgreSQL)) {
        if (!named) {
            err << "velmar-db: " << e.description << Qt::endl;
            return 1;
        }
        // A path is used as given; a Dbq= string gives its file.
        const bool path = QDir::cleanPath(QFileInfo(target).absoluteFilePath()) == resolved.file;
        return makeFile(path ? target : resolved.file, createCompanyDatabaseFile,
                        QStringLiteral("empty company database"), out, err);
    }
    QString error;
    if (!createCompanyServerDatabase(target, &error)) {
        err << "velmar-db: " << error << Qt::endl;
        return 1;
    }
    out << "Created the company in " << maskPasswords(target) << Qt::endl;
    return 0;
}

// Loads the item list from a CSV file into a company: every refused line
// is named, and nothing is loaded unless all are good.
int loadItems(const QString &company, const QString &csv, QTextStream &out, QTextStream &err)
{
    QFile file(csv);
    if (!file.open(QIODevice::ReadOnly)) {
        err << "velmar-db: cannot read " << csv << ": " << file.errorString() << Qt::endl;
        return 1;
    }
    QList<ItemListRow> rows;
    QStringList refusals;
    const bool read = ReadItemList(file.readAll(), &rows, &refusals);
    const auto refused = [&] {
        for (const QString &r : std::as_const(refusals))
            err << "velmar-db: " << csv << " " << r << Qt::endl;
        err << "velmar-db: nothing was loaded." << Qt::endl;
        return 1;
    };
    if (!read)
        return refused();
    if (rows.isEmpty()) {
        err << "velmar-db: " << csv << " holds no items; nothing was loaded." << Qt::endl;
        return 1;
    }
    const QString shown = maskPasswords(company);
    Connection conn(company);
    DbError e;
    if (!openCompanyDatabase(conn, &e)) {
        err << "velmar-db: cannot open the company " << shown << ": " << maskPasswords(e.description) << Qt::endl;
        return 1;
    }
    QString error;
    if (!LoadItemList(conn, rows, &refusals, &error)) {
        if (!refusals.isEmpty())
            return refused();
        err << "velmar-db: the items could not be loaded into " << shown << ": " << error << Qt::endl;
        return 1;
    }
    out << "Loaded " << rows.size() << (rows.size() == 1 ? " item" : " items") << " into " << shown << Qt::endl;
    return 0;
}

const std::vector<Command> &commands()
{
    static const std::vector<Command> list = {
        {QStringLiteral("company"), QStringLiteral("FILE|postgresql://USER:PASSWORD@HOST:PORT/DB"),
         QStringLiteral("create an empty company database (SQLite file, or in an empty PostgreSQL database)"), 1,
         [](const QStringList &a, QTextStream &out, QTextStream &err) { return makeCompany(a.at(0), out, err); }},
        {QStringLiteral("companylist"), QStringLiteral("FILE"),
         QStringLiteral("create an empty company list (SQLite file)"), 1,
         [](const QStringList &a, QTextStream &out, QTextStream &err) {
             return makeFile(a.at(0), createCompanyListFile, QStringLiteral("empty company list"), out, err);
         }},
        {QStringLiteral("layout"), QStringLiteral("DIR"),
         QStringLiteral("lay out a ready program folder's data (keeps what is there)"), 1,
         [](const QStringList &a, QTextStream &out, QTextStream &err) { return layoutProgramFolder(a.at(0), out, err); }},
        {QStringLiteral("items"), QStringLiteral("COMPANY FILE.csv"),
         QStringLiteral("add the item list of item-wise slips to a company (lines code,name,rate; a header line "
                        "allowed); nothing is loaded when a line is refused"),
         2, [](const QStringList &a, QTextStream &out, QTextStream &err) { return loadItems(a.at(0), a.at(1), out, err); }},
    };
    return list;
}

void usage(QTextStream &err)
{
    err << "Usage: velmar-db COMMAND ARGUMENTS" << Qt::endl << Qt::endl << "Commands:" << Qt::endl;
    for (const Command &c : commands())
        err << "  " << c.name << ' ' << c.arguments << "\t" << c.description << Qt::endl;
    err << Qt::endl
        << "Existing files are never overwritten; a PostgreSQL database that holds tables is left as it is."
        << Qt::endl;
}

}  // namespace

int main(int argc, char *argv[])
{
    forbidCoreFiles();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        usage(err);
        return 2;
    }
    const QString name = args.takeFirst();
    for (const Command &c : commands()) {
        if (c.name != name)
            continue;
        if (args.size() != c.argumentCount) {
            usage(err);
            return 2;
        }
        return c.run(args, out, err);
    }
    err << "velmar-db: unknown command \"" << name << "\"" << Qt::endl;
    usage(err);
    return 2;
}
