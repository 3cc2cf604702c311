#pragma once
// What a report window asks of its builder: run over a period, then give
// the report's rows or the error that stopped the run. The window sets the
// builder up from its own controls (choosers, filters) and the report form
// runs it over the period it read from its boxes, shows the messages of the
// run and its error, and takes its rows. Builders have no widgets: the
// bench and the tests run them the same way.
//
//   DiscountBuilder b(*app().gConn);
//   if (!b.run(ReportPeriod{first, last}))
//       ShowErrorBox(b.error().number, "   ", b.error().description);
//   std::unique_ptr<RecordSet> rows = b.takeRows();

#include "db/DbError.h"
#include "reports/ReportPeriod.h"

#include <QStringList>
#include <memory>

class RecordSet;

class ReportBuilder {
public:
    virtual ~ReportBuilder() = default;

    // Builds the rows of the period. False with error() set, and no rows,
    // when the run failed.
    virtual bool run(const ReportPeriod &period) = 0;
    // The rows of the last run as a new result set, its fields named as the
    // report layout's fields, in the grid preview's column order. Called
    // once, after a successful run.
    virtual std::unique_ptr<RecordSet> takeRows() = 0;

    // Why the last run failed.
    DbError error() const { return m_error; }
    // Messages of the last run that did not stop it, in the order they
    // arose; the report form shows them before the rows or the error.
    QStringList notices() const { return m_notices; }

protected:
    DbError m_error;
    QStringList m_notices;
};
