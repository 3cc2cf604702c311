#pragma once
// Everything posted to the stays of one registration number (compared as
// typed with checkin.RegNo). The first such stay (lowest key) decides the
// state: its status read as a leading number, rounded; 0 (Null, '', no
// number, or no stay at all) is an open stay, anything else a checked-out
// one.
//
// Open: one row per charge (trans) of the stays, with its account head's
// name; checked out: one row per bill line (checkout), with the charge it
// came from where there is one, amount = the line's amount plus its luxury
// tax, status 'C'. A stay without charges (bill lines) still gives one row
// of its own columns; a stay whose room is missing gives none. Rows come by
// account head name ignoring case (no name first), then date and time.
// Both variants have the same seventeen fields:
//   tcode, tdate, ttime, acname, amount, remark, duration, calledno, regno,
//   cdate, ctime, cname, cadd, ccity, roname, rc_code, status
// (checked out: tcode is the bill line's key, tdate its day).
//
// Two statements: the state lookup and the rows. Nothing is written. The
// report covers no period: a run reads no date of the period it is given.
//
//   RegRepBuilder b(*app().gConn, regNoText);
//   if (!b.run(ReportPeriod())) ShowErrorBox(b.error().number, "   ", b.error().description);
//   RecordSet rows(RegRepBuilder::columns(), b.rows());  // or b.takeRows()

#include "db/Connection.h"
#include "reports/ReportBuilder.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

class RegRepBuilder : public ReportBuilder {
public:
    RegRepBuilder(const Connection &connection, const QString &regNo);

    // False with error() set and no rows.
    bool run(const ReportPeriod &period) override;

    // The state the lookup found: 0 open (or no stay), else checked out.
    qint64 state() const { return m_state; }
    static QStringList columns();
    const QList<QVariantList> &rows() const { return m_rows; }
    std::unique_ptr<RecordSet> takeRows() override;

private:
    Connection m_conn;
    QString m_regNo;
    qint64 m_state = 0;
    QList<QVariantList> m_rows;
};
