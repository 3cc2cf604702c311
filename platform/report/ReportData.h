#pragma once
// The rows a report is filled from: up to four tables, each a list of field
// names and rows of values. Table 1 drives the details section; fields of
// tables 2 to 4 are reached as "table.field".

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct ReportTable {
    QString name;                 // e.g. "rcpt1"; used in "table.field" references
    QStringList fields;           // result column names, in order (may hold "" for unnamed columns)
    QList<QVariantList> rows;

    ReportTable() = default;
    ReportTable(const QString &tableName, const QStringList &fieldNames)
        : name(tableName), fields(fieldNames) {}

    // Index of a field by name, ignoring case; -1 when absent.
    int fieldIndex(const QString &field) const;
    void addRow(const QVariantList &row) { rows.append(row); }
    int rowCount() const { return rows.size(); }
    // Value of row r at column c (0-based); null when out of range.
    QVariant value(int r, int c) const;
};

class ReportData {
public:
    static constexpr int MaxTables = 4;

    // Table number 1 to 4. Setting table n beyond the current count fills the gap with empty tables.
    void setTable(int number, const ReportTable &table);
    bool hasTable(int number) const { return number >= 1 && number <= m_tables.size(); }
    const ReportTable &table(int number) const;
    int tableCount() const { return m_tables.size(); }
    // Table number of a table by name (case-insensitive), 0 when none.
    int tableNumber(const QString &name) const;
    void clear() { m_tables.clear(); }

private:
    QList<ReportTable> m_tables;
};
