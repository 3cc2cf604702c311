#pragma once
// The debtor-wise bill summary window frmDebtorSum: one row per party billed
// in the period. Its preview is the summary grid frmprv1 (F5 filters, F6
// clears).

#include "reports/ReportForm.h"

class frmDebtorSum : public ReportForm {
    Q_OBJECT
public:
    explicit frmDebtorSum(QWidget *parent = nullptr);

protected:
    std::unique_ptr<ReportBuilder> makeBuilder(const ReportPeriod &period) override;
};
