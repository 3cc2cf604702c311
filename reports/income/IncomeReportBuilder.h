#pragma once
// The builders of the income reports: the day-by-day income rows of the
// period (DayIncomeBuilder, prepared once per run) summed as each report
// shows them:
//   DailyReport     one day (the period's first), a row per stay: the
//                   daily income report (DailyReportColumns); with
//                   checkOutOnly, the day's bills by stay instead, summed by
//                   account in the same columns;
//   DateSummary     a row per date (Standard variant);
//   RoomSummary     a row per room (Standard variant);
//   WeekdaySummary  a row per weekday by its name in dname (NoTax variant);
//   WeekdayChart    the same for the chart (Chart variant).
// The time window plays no part. A missing tax row of the daily report is a
// notice (its box shown, counted 0) and the run goes on.
//
//   IncomeReportBuilder b(*app().gConn, app().options, IncomeReportBuilder::Report::DateSummary);
//   if (!b.run(ReportPeriod{first, last})) ...b.error()...;
//   std::unique_ptr<RecordSet> rows = b.takeRows();

#include "db/Connection.h"
#include "reports/ReportBuilder.h"
#include "rules/HotelOptions.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

class IncomeReportBuilder : public ReportBuilder {
public:
    enum class Report { DailyReport, DateSummary, RoomSummary, WeekdaySummary, WeekdayChart };

    IncomeReportBuilder(const Connection &connection, const HotelOptions &options, Report report);

    // The daily income report only: the day's bills instead of its income.
    void setCheckOutOnly(bool checkOutOnly) { m_checkOutOnly = checkOutOnly; }

    bool run(const ReportPeriod &period) override;
    std::unique_ptr<RecordSet> takeRows() override;

    const QStringList &columns() const { return m_columns; }
    const QList<QVariantList> &rows() const { return m_rows; }

private:
    // The day's bills by stay, summed by account (checkOutOnly).
    bool runBills(const QDate &day);

    Connection m_conn;
    HotelOptions m_options;
    Report m_report;
    bool m_checkOutOnly = false;
    QStringList m_columns;
    QList<QVariantList> m_rows;
};
