#pragma once
// The daily transaction report window: every charge of the period
// (TransReportBuilder); "Group Account" shows or suppresses the layout's
// account-head group sections at every output.

#include "reports/ReportForm.h"

class QCheckBox;

class frmDailyTransReport : public ReportForm {
    Q_OBJECT
public:
    explicit frmDailyTransReport(QWidget *parent = nullptr);

protected:
    std::unique_ptr<ReportBuilder> makeBuilder(const ReportPeriod &period) override;
    void prepareOutput(Report &report) override;

private:
    QCheckBox *m_groupAccount = nullptr;
};
