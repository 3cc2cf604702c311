#pragma once
// The income report windows on the report form: the daily income report,
// the date-wise, day-wise and room-wise summaries and the weekday chart.
// Each builds its rows with the day-by-day income builder and groups them.

#include "ReportForm.h"

class QCheckBox;

class frmDailyReport : public ReportForm {
    Q_OBJECT
public:
    explicit frmDailyReport(QWidget *parent = nullptr);

protected:
    bool BuildReport(std::unique_ptr<RecordSet> *rows) override;

private:
    QCheckBox *m_checkOutOnly = nullptr;
};

class frmDailyIncome : public ReportForm {
    Q_OBJECT
public:
    explicit frmDailyIncome(QWidget *parent = nullptr);

protected:
    bool BuildReport(std::unique_ptr<RecordSet> *rows) override;
};

class frmDayIncome : public ReportForm {
    Q_OBJECT
public:
    explicit frmDayIncome(QWidget *parent = nullptr);

protected:
    bool BuildReport(std::unique_ptr<RecordSet> *rows) override;
};

class frmDayChart : public ReportForm {
    Q_OBJECT
public:
    explicit frmDayChart(QWidget *parent = nullptr);

protected:
    bool BuildReport(std::unique_ptr<RecordSet> *rows) override;
    void prepareOutput(Report &report) override;

private:
    QString m_subtitle;  // the chart's subtitle as the last build read it
};

class frmRoomIncome : public ReportForm {
    Q_OBJECT
public:
    explicit frmRoomIncome(QWidget *parent = nullptr);

protected:
    bool BuildReport(std::unique_ptr<RecordSet> *rows) override;
};

// The chart type code of a "Chart Type" text: its leading number rounded
// half to even; false when it lies outside the 32-bit range.
bool ChartTypeOf(const QString &text, int *type);
