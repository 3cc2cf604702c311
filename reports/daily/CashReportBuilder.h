#pragma once
// The rows of the three cash reports, without any window: the daily cash
// report (bills beside the receipts of the period), the cash report with
// modified bills (current and archived bills of stays whose check-out was
// undone) and the daily status report (bills with their stay's check-in and
// the hotel's check-out time).
//
// A bill row is the lines of one stay's bill (same bill date, bill number
// and bill time) summed by account head: tariff (0), ltax (the luxury tax of
// every line), telamt (1), restamt (2), lauamt (3), sunamt (4), others (above
// 4), stax (below 0; the cash report only) and totamt, their sum. A time
// window, when the period has one, applies on every day of the period. One
// grouped statement per report; dates and times come back as QDate / QTime,
// amounts as double, on every engine.
//
//   CashReportBuilder b(*app().gConn, CashReportBuilder::Report::Cash, options);
//   if (!b.run(period)) ...b.error()...;
//   b.columns(); b.rows();   // or b.takeRows()

#include "db/Connection.h"
#include "reports/ReportBuilder.h"
#include "rules/HotelOptions.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <memory>

class RecordSet;

// The printed totals of the modified-bill report, apart: beside each amount
// column x (tariff, ltax, telamt, restamt, lauamt, sunamt, others, totamt)
// the fields cur_x (its value on a current bill, ModiFlag 1, else 0), arc_x
// (on an archived copy, ModiFlag 2) and dif_x (cur_x - arc_x), so that a
// layout totals the current bills, the archived copies and their difference;
// the sum of both is no bill's amount.
void AddModifiedBillTotals(QStringList *fields, QList<QVariantList> *rows);

class CashReportBuilder : public ReportBuilder {
public:
    // The three reports:
    //   Cash           the daily cash report: 21 columns (cashColumns()),
    //                  bill rows and receipt rows ordered by column 1 as a
    //                  number, column 3 as text, then column 2;
    //   ModifiedBills  19 columns (modifiedColumns()); one row per current
    //                  bill of an undone stay (ModiFlag 1) and per archived
    //                  copy (ModiFlag 2, one row per undo), ordered by stay,
    //                  registration number, date, flag (and undo);
    //   Status         the daily status report: 21 columns
    //                  (statusColumns()). The run fails with error 13 "Type
    //                  mismatch" (and no rows) when the period has a time
    //                  window and the check-out time setting is neither
    //                  empty nor a time of day.
    enum class Report { Cash, ModifiedBills, Status };
    // The parties of the daily cash report: all, the cash party (code 0) or
    // the card accounts (codes below 0).
    enum class Party { All, Cash, Card };

    struct Options {
        // The daily cash report only.
        Party party = Party::All;
        bool onlyDiscount = false;
        // The status report only: the "CheckOutTime" setting.
        CheckOutHourSetting checkOutTime;
    };

    CashReportBuilder(const Connection &connection, Report report);
    CashReportBuilder(const Connection &connection, Report report, const Options &options);

    void setOptions(const Options &options) { m_options = options; }

    bool run(const ReportPeriod &period) override;
    std::unique_ptr<RecordSet> takeRows() override;

    static QStringList cashColumns();
    static QStringList modifiedColumns();
    static QStringList statusColumns();

    // The last run's rows (its report's columns).
    const QStringList &columns() const { return m_columns; }
    const QList<QVariantList> &rows() const { return m_rows; }

    // How a column's values come back from either engine.
    enum class Kind { Number, Whole, Text, Date, Time };

private:
    bool buildCashReport(const ReportPeriod &period);
    bool buildModifiedBills(const ReportPeriod &period);
    bool buildStatusReport(const ReportPeriod &period);
    QVariantList periodParams(const ReportPeriod &period) const;
    bool load(const QString &sql, const QVariantList &params, const QStringList &columns, const QList<Kind> &kinds);

    Connection m_conn;
    Report m_report;
    Options m_options;
    QStringList m_columns;
    QList<QVariantList> m_rows;
};
