/*
 * Builds the sample rows that the designer's preview prints with. Table 1, named Sample, holds
 * three rows with one column for each numbered or plain-named field. Each "table.field" prefix
 * gets its own one-row table, numbered from 2. Columns are collected with numbered references
 * first and named ones after. The kind chosen from each object's format then decides what its
 * sample values look like.
 */
#include "designer/DesignerSampleData.h"

#include "designer/DesignerKinds.h"

#include <QDate>
#include <QTime>

using DesignerKinds::hasDataField;

namespace {

enum class SampleKind { Text, Number, Date, Time };

// Picks the kind from the format's letters: d, M or y make a date; otherwise H, h or m make a
// time; otherwise 0, # or a total make a number. A format with both, such as "dd HH:mm", is a
// date, while "mm" alone is a time.
SampleKind sampleKindOf(const ReportObject &o)
{
    const QString f = o.format;
    const bool date = f.contains(QLatin1Char('d')) || f.contains(QLatin1Char('M')) || f.contains(QLatin1Char('y'));
    const bool time = f.contains(QLatin1Char('H')) || f.contains(QLatin1Char('h')) || f.contains(QLatin1Char('m'));
    if (date)
        return SampleKind::Date;
    if (time)
        return SampleKind::Time;
    if (f.contains(QLatin1Char('0')) || f.contains(QLatin1Char('#')) || o.kind == ReportObjectKind::Total)
        return SampleKind::Number;
    return SampleKind::Text;
}

// The row number shifts each value: dates move by r days and times by r hours. Amounts for rows 0
// to 2 are 1250.5, 2501 and 3751.5. Texts repeat the label on every row.
QVariant sampleValue(SampleKind kind, const QString &label, int row)
{
    switch (kind) {
    case SampleKind::Date: return QDate(2024, 3, 15).addDays(row);
    case SampleKind::Time: return QTime(10, 30).addSecs(row * 3600);
    case SampleKind::Number: return 1250.5 * (row + 1);
    case SampleKind::Text: break;
    }
    return label;
}

// A readable sample text for a field: the object's name without its prefix.
QString sampleLabel(const ReportObject &o)
{
    QString n = o.name;
    // "fldCustomer" gives "Customer". A name that is just "fld" is kept, and an empty name falls
    // back to the object's field.
    if (n.size() > 3 && n.startsWith(QLatin1String("fld"), Qt::CaseInsensitive))
        n = n.mid(3);
    return n.isEmpty() ? o.field : n;
}

} // namespace

ReportData designerSampleData(const ReportLayout &layout)
{
    // Table 1 takes every column number and every plain field name; fields
    // written "table.field" go to tables 2 to 4 by that table's name.
    struct Column {
        QString name;
        SampleKind kind = SampleKind::Text;
        QString label;
        bool known = false;
    };
    QList<Column> columns;      // table 1, by position
    struct Other {
        QString table;
        QStringList fields;
        QList<SampleKind> kinds;
    };
    QList<Other> others;

    // Only a dot after at least one character splits off a table name, so ".x" stays a plain table
    // 1 name. Tables and fields already seen, ignoring case, are skipped.
    auto noteNamed = [&](const QString &field, SampleKind kind, const QString &label) {
        const QString f = field.trimmed();
        if (f.isEmpty())
            return;
        const qsizetype dot = f.indexOf(QLatin1Char('.'));
        if (dot > 0) {
            const QString table = f.left(dot);
            const QString name = f.mid(dot + 1);
            Other *t = nullptr;
            for (Other &o : others)
                if (o.table.compare(table, Qt::CaseInsensitive) == 0)
                    t = &o;
            if (!t) {
                // Tables beyond the data's limit, with table 1 counted, are dropped together with
                // their fields.
                if (others.size() >= ReportData::MaxTables - 1)
                    return;
                others.append(Other{table, {}, {}});
                t = &others.last();
            }
            for (const QString &known : t->fields)
                if (known.compare(name, Qt::CaseInsensitive) == 0)
                    return;
            t->fields << name;
            t->kinds << kind;
            return;
        }
        for (const Column &c : columns)
            if (c.name.compare(f, Qt::CaseInsensitive) == 0)
                return;
        columns.append(Column{f, kind, label, true});
    };
    auto noteColumn = [&](int column, SampleKind kind, const QString &label) {
        // Gaps are filled with unnamed text columns. For example, noting columns 1 and 3 leaves
        // column 2 as "Column2" with the sample text "Text". The first reference to a column sets
        // its kind and label.
        while (columns.size() < column)
            columns.append(Column{});
        // Numbered columns come first; named ones appended before keep their
        // own place after them.
        Column &c = columns[column - 1];
        if (!c.known) {
            c.kind = kind;
            c.label = label;
            c.known = true;
        }
    };

    // Numbered columns first, so their positions are not taken by names.
    for (const ReportSection &s : layout.sections)
        for (const ReportObject &o : s.objects)
            if (hasDataField(o.kind) && o.column > 0)
                noteColumn(o.column, sampleKindOf(o), sampleLabel(o));
    for (const ReportGroup &g : layout.groups)
        if (g.column > 0)
            noteColumn(g.column, SampleKind::Text, QStringLiteral("Group"));
    for (const ReportSection &s : layout.sections)
        for (const ReportObject &o : s.objects)
            if (hasDataField(o.kind) && o.column <= 0)
                noteNamed(o.field, sampleKindOf(o), sampleLabel(o));
    for (const ReportGroup &g : layout.groups)
        if (g.column <= 0)
            noteNamed(g.field, SampleKind::Text, g.field);
    for (const ReportSort &s : layout.sorts)
        if (s.column <= 0)
            noteNamed(s.field, SampleKind::Text, s.field);

    // Unnamed columns are called "Column" plus their 1-based position.
    QStringList names;
    for (int i = 0; i < columns.size(); ++i)
        names << (columns[i].name.isEmpty() ? QStringLiteral("Column%1").arg(i + 1) : columns[i].name);
    ReportTable t1(QStringLiteral("Sample"), names);
    constexpr int Rows = 3;
    for (int r = 0; r < Rows; ++r) {
        QVariantList row;
        for (const Column &c : columns)
            row << sampleValue(c.kind, c.label.isEmpty() ? QStringLiteral("Text") : c.label, r);
        t1.addRow(row);
    }
    ReportData data;
    data.setTable(1, t1);
    int number = 2;
    // Each other table gets one row and a number from 2 upward, in the order its first field was
    // met.
    for (const Other &o : others) {
        ReportTable t(o.table, o.fields);
        QVariantList row;
        for (int i = 0; i < o.fields.size(); ++i)
            row << sampleValue(o.kinds[i], o.fields[i], 0);
        t.addRow(row);
        data.setTable(number++, t);
    }
    return data;
}
