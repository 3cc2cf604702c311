#pragma once
// The daily transaction report: every charge dated in a period (optionally
// only those posted within a time of day, both ends included, on every day
// alike), one row per charge, ordered by date, time and charge key. Charges
// of open and closed stays, and charges of no stay, room or account head
// that has a row, are listed alike (the missing names blank). Columns (the
// layout's field names; the grid preview relies on 1, 9 and 14 being the
// charge key, the amount and the status):
//   tcode, tdate, ttime, cincode, regno, roname, persons, acname, amount,
//   remark, duration, calledno, rc_code, status
// One statement, read forward only into the rows.
//
//   TransReportBuilder b(*app().gConn);
//   if (!b.run(period)) ShowErrorBox(b.error().number, "   ", b.error().description);
//   TransReportBuilder::columns(); b.rows();

#include "db/Connection.h"
#include "reports/ReportBuilder.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

class TransReportBuilder : public ReportBuilder {
public:
    explicit TransReportBuilder(const Connection &company);

    bool run(const ReportPeriod &period) override;
    std::unique_ptr<RecordSet> takeRows() override;

    static QStringList columns();
    const QList<QVariantList> &rows() const { return m_rows; }

private:
    Connection m_conn;
    QList<QVariantList> m_rows;
};
