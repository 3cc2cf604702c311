/*
 * Stores the tables a report is filled from and finds fields and tables by name. Tables are
 * addressed by a 1-based number and kept in a list that grows on demand.
 */
#include "report/ReportData.h"

int ReportTable::fieldIndex(const QString &field) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (!fields.at(i).isEmpty() && fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ReportTable::value(int r, int c) const
{
    if (r < 0 || r >= rows.size() || c < 0)
        return {};
    const QVariantList &row = rows.at(r);
    return c < row.size() ? row.at(c) : QVariant();
}

void ReportData::setTable(int number, const ReportTable &table)
{
    if (number < 1 || number > MaxTables)
        return;
    // Example: setTable(3, t) on an empty list appends three empty tables, then overwrites the
    // third with t.
    while (m_tables.size() < number)
        m_tables.append(ReportTable());
    m_tables[number - 1] = table;
}

const ReportTable &ReportData::table(int number) const
{
    // One shared empty table answers every number out of range, so the caller gets a usable
    // reference even then.
    static const ReportTable empty;
    return hasTable(number) ? m_tables.at(number - 1) : empty;
}

int ReportData::tableNumber(const QString &name) const
{
    for (int i = 0; i < m_tables.size(); ++i)
        if (!m_tables.at(i).name.isEmpty()
            && m_tables.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}
