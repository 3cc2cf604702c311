/*
 * Writes rows of values to a CSV file that replaces the target only once it is completely written.
 * writeCsv hands writeWhole a lambda that streams the header and each row, and writeWhole runs it
 * against a QSaveFile before committing. Every cell goes through CsvField, which formats and
 * quotes it.
 */
#include "bench/BenchCommands.h"

#include <QDate>
#include <QSaveFile>
#include <QTextStream>
#include <QTime>

QString CsvField(const QVariant &v)
{
    // A null value gives an empty cell. Dates print as ISO yyyy-mm-dd, and times print to the
    // second. Any other type uses QVariant's own string form.
    QString t = v.isNull()                            ? QString()
                : v.typeId() == QMetaType::QDate       ? v.toDate().toString(Qt::ISODate)
                : v.typeId() == QMetaType::QTime       ? v.toTime().toString(QStringLiteral("HH:mm:ss"))
                                                       : v.toString();
    // A cell holding a comma, a quote or a newline is wrapped in quotes with its quotes doubled,
    // so a"b is written as "a""b".
    if (t.contains(QLatin1Char(',')) || t.contains(QLatin1Char('"')) || t.contains(QLatin1Char('\n')))
        t = QLatin1Char('"') + t.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return t;
}

bool writeWhole(const QString &file, const std::function<void(QIODevice &)> &write, QString *error)
{
    QSaveFile f(file);
    if (f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        write(f);
        // The last buffered bytes are written here, where a failure is seen:
        // the commit's own close would pass over it and rename a cut file.
        if (f.flush() && f.commit())
            return true;
    }
    // When open, flush or commit fails, nothing is renamed, the target is left as it was, and the
    // message names the file and QSaveFile's reason.
    if (error)
        *error = QStringLiteral("cannot write %1: %2").arg(file, f.errorString());
    return false;
}

bool writeCsv(const QString &file, const QStringList &columns, const QList<QVariantList> &rows)
{
    return writeWhole(file, [&](QIODevice &f) {
        QTextStream out(&f);
        // The column names are joined as given, one line above the rows.
        out << columns.join(QLatin1Char(',')) << '\n';
        for (const QVariantList &row : rows) {
            QStringList cells;
            for (const QVariant &v : row)
                cells << CsvField(v);
            out << cells.join(QLatin1Char(',')) << '\n';
        }
    });
}
