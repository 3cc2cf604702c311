#include "data/ItemList.h"

#include "db/Connection.h"
#include "db/RecordSet.h"

#include <QHash>
#include <QRegularExpression>
#include <QUtf8StringView>

#include <cmath>

namespace {

// The width of LItem.lname.
constexpr int NameWidth = 15;

// The fields of one line; false when a quoted field is not closed.
bool splitLine(const QString &line, QStringList *fields)
{
    fields->clear();
    QString field;
    bool quoted = false, wasQuoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c != u'"')
                field += c;
            else if (i + 1 < line.size() && line.at(i + 1) == u'"')
                field += line.at(++i);
            else
                quoted = false;
        } else if (c == u',') {
            *fields << (wasQuoted ? field : field.trimmed());
            field.clear();
            wasQuoted = false;
        } else if (c == u'"' && field.trimmed().isEmpty()) {
            field.clear();
            quoted = wasQuoted = true;
        } else {
            field += c;
        }
    }
    *fields << (wasQuoted ? field : field.trimmed());
    return !quoted;
}

QString nameKey(const QString &name) { return name.toLower(); }

} // namespace

bool ReadItemList(const QByteArray &bytes, QList<ItemListRow> *rows, QStringList *refusals)
{
    rows->clear();
    refusals->clear();
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    const QList<QByteArray> lines = body.split('\n');
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    QHash<qint64, int> codes;
    QHash<QString, int> names;
    bool first = true;
    for (int i = 0; i < lines.size(); ++i) {
        const int n = i + 1;
        const auto refuse = [&](const QString &reason) { *refusals << QStringLiteral("line %1: %2").arg(n).arg(reason); };
        if (!QUtf8StringView(lines.at(i)).isValidUtf8()) {
            refuse(QStringLiteral("the text is not UTF-8"));
            first = false;
            continue;
        }
        QString line = QString::fromUtf8(lines.at(i));
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        QStringList f;
        if (!splitLine(line, &f)) {
            refuse(QStringLiteral("a quoted field is not closed"));
            continue;
        }
        const bool header = first && f.size() == 3 && f[0].compare(QLatin1String("code"), Qt::CaseInsensitive) == 0
                            && f[1].compare(QLatin1String("name"), Qt::CaseInsensitive) == 0
                            && f[2].compare(QLatin1String("rate"), Qt::CaseInsensitive) == 0;
        first = false;
        if (header)
            continue;
        if (f.size() != 3) {
            refuse(QStringLiteral("%1 fields, not the 3 of code,name,rate").arg(f.size()));
            continue;
        }
        ItemListRow row;
        row.line = n;
        bool ok = whole.match(f[0]).hasMatch();
        row.code = ok ? f[0].toLongLong(&ok) : 0;
        if (!ok)
            refuse(QStringLiteral("the code \"%1\" is not a whole number").arg(f[0]));
        row.name = f[1];
        const bool named = !row.name.trimmed().isEmpty() && row.name.size() <= NameWidth;
        if (row.name.trimmed().isEmpty())
            refuse(QStringLiteral("the name is empty"));
        else if (row.name.size() > NameWidth)
            refuse(QStringLiteral("the name \"%1\" is longer than %2 characters").arg(row.name).arg(NameWidth));
        bool rated = number.match(f[2]).hasMatch();
        row.rate = rated ? f[2].toDouble(&rated) : 0;
        if (!rated || !std::isfinite(row.rate)) {
            rated = false;
            refuse(QStringLiteral("the rate \"%1\" is not a number").arg(f[2]));
        }
        if (ok && codes.contains(row.code)) {
            refuse(QStringLiteral("the code %1 is given twice (first on line %2)").arg(row.code).arg(codes.value(row.code)));
            ok = false;
        }
        if (named && names.contains(nameKey(row.name))) {
            refuse(QStringLiteral("the name \"%1\" is given twice (first on line %2)")
                       .arg(row.name)
                       .arg(names.value(nameKey(row.name))));
            continue;
        }
        if (ok)
            codes.insert(row.code, n);
        if (named)
            names.insert(nameKey(row.name), n);
        if (ok && named && rated)
            *rows << row;
    }
    return refusals->isEmpty();
}

bool LoadItemList(Connection &conn, const QList<ItemListRow> &rows, QStringList *refusals, QString *error)
{
    refusals->clear();
    Transaction tx(conn);
    if (!tx.isActive()) {
        *error = tx.error().description;
        return false;
    }
    DbError e;
    // The list as it stands, read inside the transaction that adds to it.
    std::unique_ptr<RecordSet> present = conn.query(QStringLiteral("select lcode, lname from LItem"), {}, &e);
    if (!present) {
        *error = e.description;
        return false;
    }
    QHash<qint64, QString> codes;
    QHash<QString, qint64> names;
    for (const QVariantList &r : present->rows()) {
        codes.insert(r.value(0).toLongLong(), r.value(1).toString());
        names.insert(nameKey(r.value(1).toString().trimmed()), r.value(0).toLongLong());
    }
    for (const ItemListRow &row : rows) {
        if (codes.contains(row.code))
            *refusals << QStringLiteral("line %1: the code %2 is in the item list already (\"%3\")")
                             .arg(row.line)
                             .arg(row.code)
                             .arg(codes.value(row.code).trimmed());
        else if (names.contains(nameKey(row.name)))
            *refusals << QStringLiteral("line %1: the name \"%2\" is in the item list already (code %3)")
                             .arg(row.line)
                             .arg(row.name)
                             .arg(names.value(nameKey(row.name)));
    }
    if (!refusals->isEmpty())
        return false;
    QList<QVariantList> values;
    for (const ItemListRow &row : rows)
        values << QVariantList{row.code, row.name, row.rate};
    if (!values.isEmpty()
        && conn.insertRows(QStringLiteral("LItem"), {QStringLiteral("lcode"), QStringLiteral("lname"),
                                                     QStringLiteral("rate")},
                           values, &e)
               != values.size()) {
        *error = e.description;
        return false;
    }
    if (!tx.commit(&e)) {
        *error = e.description;
        return false;
    }
    return true;
}
