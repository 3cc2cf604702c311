#pragma once
// The registration-wise details on the report form: everything posted to
// the stay of the registration number typed in "Reg. No." (its charges
// while it is open, its bill lines once checked out). From the grid
// preview an open stay's charge opens in the charge slip.

#include "reports/ReportForm.h"

class frmRegRep : public ReportForm {
    Q_OBJECT
public:
    explicit frmRegRep(QWidget *parent = nullptr);

protected:
    std::unique_ptr<ReportBuilder> makeBuilder(const ReportPeriod &period) override;
};
