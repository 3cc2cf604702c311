#pragma once
// The income report windows on the report form: the daily income report,
// the date-wise, day-wise and room-wise summaries and the weekday chart.
// Each builds its rows with the income report builder.

#include "reports/ReportForm.h"

class QCheckBox;
class QLineEdit;

class frmDailyReport : public ReportForm {
    Q_OBJECT
public:
    explicit frmDailyReport(QWidget *parent = nullptr);

protected:
    std::unique_ptr<ReportBuilder> makeBuilder(const ReportPeriod &period) override;

private:
    QCheckBox *m_checkOutOnly = nullptr;
};

class frmDailyIncome : public ReportForm {
    Q_OBJECT
public:
    explicit frmDailyIncome(QWidget *parent = nullptr);

protected:
    std::unique_ptr<ReportBuilder> makeBuilder(const ReportPeriod &period) override;
};

class frmDayIncome : public ReportForm {
    Q_OBJECT
public:
    explicit frmDayIncome(QWidget *parent = nullptr);

protected:
    std::unique_ptr<ReportBuilder> makeBuilder(const ReportPeriod &period) override;
};

class frmDayChart : public ReportForm {
    Q_OBJECT
public:
    explicit frmDayChart(QWidget *parent = nullptr);

protected:
    std::unique_ptr<ReportBuilder> makeBuilder(const ReportPeriod &period) override;
    // The chart type (refused when out of range) and the subtitle of the
    // rows just built.
    bool afterBuild(ReportBuilder &builder, RecordSet &rows) override;
    void prepareOutput(Report &report) override;

private:
    QLineEdit *m_chartType = nullptr;  // "Chart Type", txtFields(8)
    QString m_subtitle;  // the chart's subtitle as the last build read it
};

class frmRoomIncome : public ReportForm {
    Q_OBJECT
public:
    explicit frmRoomIncome(QWidget *parent = nullptr);

protected:
    std::unique_ptr<ReportBuilder> makeBuilder(const ReportPeriod &period) override;
};

// The chart type code of a "Chart Type" text: its leading number rounded
// half to even; false when it lies outside the 32-bit range.
bool ChartTypeOf(const QString &text, int *type);
