#pragma once
// The debtor-wise bill summary: one row per party with bill lines dated in
// the period (the cash guest, each card account and each credit debtor
// alike), the totals of its bills' room tariff, luxury tax, other lines and
// their sum (not rounded), in party-name order ignoring case, then code.
// Stays whose party has no customer row are left out; the room plays no
// part.
//
// One statement: the period's bill lines summed per party; nothing is
// written.
//
//   DebtorSumBuilder b(*app().gConn);
//   if (!b.run(period)) ShowErrorBox(b.error().number, "   ", b.error().description);
//   RecordSet rows(b.columns(), b.rows());

#include "db/Connection.h"
#include "reports/ReportBuilder.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

class DebtorSumBuilder : public ReportBuilder {
public:
    explicit DebtorSumBuilder(const Connection &connection);

    // The period's days. False with error() set and no rows.
    bool run(const ReportPeriod &period) override;

    // cucode, cuname, tariff, ltax, others, totamt.
    QStringList columns() const { return Columns(); }
    static QStringList Columns();
    const QList<QVariantList> &rows() const { return m_rows; }
    std::unique_ptr<RecordSet> takeRows() override;

private:
    Connection m_conn;
    QList<QVariantList> m_rows;
};
