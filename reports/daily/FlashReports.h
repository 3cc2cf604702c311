#pragma once
// The daily flash report window: a report day and a compare day (yesterday
// by default), the grid preview of the day's row, and the layout that sets
// the day, the compare day, the month to date and the number of rooms side
// by side, with a chart block printed on request ("Print Chart").

#include "reports/daily/FlashBuilder.h"
#include "reports/ReportForm.h"

class QCheckBox;
class QLineEdit;

class frmDailyFlash : public ReportForm {
    Q_OBJECT
public:
    explicit frmDailyFlash(QWidget *parent = nullptr);

protected:
    std::unique_ptr<ReportBuilder> makeBuilder(const ReportPeriod &period) override;
    // Keeps the build's compare day, month to date and rooms.
    bool afterBuild(ReportBuilder &builder, RecordSet &rows) override;
    void prepareOutput(Report &report) override;

private:
    QLineEdit *m_compare = nullptr;
    QCheckBox *m_chart = nullptr;
    // The compare day, the month to date and the rooms of this window's
    // last build (bound beside its day rows, also when they are reused).
    FlashTable m_compareRows, m_monthRows, m_roomRows;
};
