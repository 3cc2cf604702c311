#pragma once
// The daily cash summary window: one line per day of the period with the
// cash bills, cash receipts and restaurant cash sales (CashSummaryBuilder).

#include "reports/ReportForm.h"

class frmDailyCashSm : public ReportForm {
    Q_OBJECT
public:
    explicit frmDailyCashSm(QWidget *parent = nullptr);

    // No time part in either heading; the dates joined by " to ".
    QString headingText(bool forGrid) const override;

protected:
    std::unique_ptr<ReportBuilder> makeBuilder(const ReportPeriod &period) override;
};
