#pragma once
// The cash report windows on the report form: the daily cash report (bills
// and receipts, by party, only discounted stays), the cash report with
// modified bills and the daily status report. Their rows come from the
// widget-free CashReportBuilder.

#include "reports/ReportForm.h"

class QCheckBox;
class QRadioButton;

class frmDailyCashReport : public ReportForm {
    Q_OBJECT
public:
    explicit frmDailyCashReport(QWidget *parent = nullptr);

protected:
    std::unique_ptr<ReportBuilder> makeBuilder(const ReportPeriod &period) override;

private:
    QRadioButton *m_all = nullptr;
    QRadioButton *m_cash = nullptr;
    QRadioButton *m_card = nullptr;
    QCheckBox *m_onlyDiscount = nullptr;
};

class frmDailyCashReportWithModify : public ReportForm {
    Q_OBJECT
public:
    explicit frmDailyCashReportWithModify(QWidget *parent = nullptr);

    // The e-mailed report's heading has two blanks after "from".
    QString headingFor(Output output) const override;

protected:
    std::unique_ptr<ReportBuilder> makeBuilder(const ReportPeriod &period) override;
    void prepareOutput(Report &report) override;
};

class frmDailyCheckReport : public ReportForm {
    Q_OBJECT
public:
    explicit frmDailyCheckReport(QWidget *parent = nullptr);

protected:
    std::unique_ptr<ReportBuilder> makeBuilder(const ReportPeriod &period) override;
};
