#pragma once
// The front-office report windows on the report form: the room status on a
// date, the daily receipts, check-ins and check-outs of a period.

#include "reports/ReportForm.h"

class QRadioButton;

class frmRoomStatus : public ReportForm {
    Q_OBJECT
public:
    explicit frmRoomStatus(QWidget *parent = nullptr);

    // "Room Status as on " and the date as dd/MM/yyyy.
    QString headingText(bool forGrid) const override;
    // The day of the Date box in the system's short form; a box holding no
    // such date is refused with "13   Type mismatch".
    bool readPeriod(ReportPeriod *period) override;

protected:
    std::unique_ptr<ReportBuilder> makeBuilder(const ReportPeriod &period) override;
};

class frmDailyRcptReport : public ReportForm {
    Q_OBJECT
public:
    explicit frmDailyRcptReport(QWidget *parent = nullptr);

protected:
    std::unique_ptr<ReportBuilder> makeBuilder(const ReportPeriod &period) override;

private:
    QRadioButton *m_options[3] = {};
};

class frmDailyCheckin : public ReportForm {
    Q_OBJECT
public:
    explicit frmDailyCheckin(QWidget *parent = nullptr);

protected:
    std::unique_ptr<ReportBuilder> makeBuilder(const ReportPeriod &period) override;
};

class frmDailyCheckOut : public ReportForm {
    Q_OBJECT
public:
    explicit frmDailyCheckOut(QWidget *parent = nullptr);

protected:
    std::unique_ptr<ReportBuilder> makeBuilder(const ReportPeriod &period) override;
};

// The system's short-date form with a four-digit year (the room status
// report's Date box), and a date read in that form's day, month and year
// order (one or two digits for day and month; a two-digit year taken in
// 1930..2029). Invalid when the text holds no such date.
QString ShortDateFormat();
QDate DateFromShortText(const QString &text);
