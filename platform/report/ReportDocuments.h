#pragma once
// The documents the program prints through the report files beside it, with
// the rows each print binds as table 1, and the check of a layout's fields
// against those rows.

#include "report/ReportData.h"
#include "report/ReportLayout.h"

#include <QList>
#include <QString>
#include <QStringList>

struct ReportDocument {
    QString fileName;    // "Bill.rpt"
    QString rowsOf;      // what the rows are of, as a refusal says it: "bill"
    QString tableName;   // table 1's name ("table.field" finds it)
    QStringList columns; // in their order: a layout's column N is columns[N - 1]

    // Table 1 with these columns and no row.
    ReportData emptyData() const;
};

// Every document, in the order of reportDefaultLayoutNames().
const QList<ReportDocument> &reportDocuments();
// The document printed through fileName (its name alone counts, without
// regard to case; a leading slash or backslash is ignored); nullptr when the
// program prints nothing through a file of that name.
const ReportDocument *reportDocument(const QString &fileName);

// The field references of the layout that name no column of data's rows, as
// the layout writes them ("Amont", "Bill.Amont", "#45" for column 45), each
// once in layout order: the fields and totals of every section, the groups
// and the sorts. A print leaves such a field blank and a group or sort on it
// takes every row as one.
QStringList reportFieldsNotFound(const ReportLayout &layout, const ReportData &data);
