#include "bench/BenchCommands.h"

#include <QDate>
#include <QFile>
#include <QTextStream>
#include <QTime>

QString CsvField(const QVariant &v)
{
    QString t = v.isNull()                            ? QString()
                : v.typeId() == QMetaType::QDate       ? v.toDate().toString(Qt::ISODate)
                : v.typeId() == QMetaType::QTime       ? v.toTime().toString(QStringLiteral("HH:mm:ss"))
                                                       : v.toString();
    if (t.contains(QLatin1Char(',')) || t.contains(QLatin1Char('"')) || t.contains(QLatin1Char('\n')))
        t = QLatin1Char('"') + t.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return t;
}

bool writeCsv(const QString &file, const QStringList &columns, const QList<QVariantList> &rows)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&f);
    out << columns.join(QLatin1Char(',')) << '\n';
    for (const QVariantList &row : rows) {
        QStringList cells;
        for (const QVariant &v : row)
            cells << CsvField(v);
        out << cells.join(QLatin1Char(',')) << '\n';
    }
    return out.status() == QTextStream::Ok;
}
