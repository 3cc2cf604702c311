#pragma once
// The period a report covers, as the report form reads it from its boxes
// and hands it to the report's builder: the first and last day (both
// included), the time of day the rows must lie in on every day of the
// period alike (none: whole days), and whether it came from a run-at-once
// request instead of the boxes.
//
//   ReportPeriod p{first, last, TimeWindow{QTime(10, 0), QTime(14, 0)}};
//   QVariantList params;
//   sql += p.condition(conn, "t.Tdate", "t.TTime", &params);

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariantList>
#include <optional>

class Connection;

// A time of day window, both ends included, applied on each day of a
// period on its own (10:00 to 14:00 over three days: 10:00 to 14:00 of each).
struct TimeWindow {
    QTime from;
    QTime to;

    // The whole day, 00:00:00 to 23:59:59: a time condition that keeps
    // every row with a time of day (and drops the rows without one).
    static TimeWindow wholeDay() { return {QTime(0, 0, 0), QTime(23, 59, 59)}; }
    bool operator==(const TimeWindow &) const = default;
};

struct ReportPeriod {
    ReportPeriod() = default;
    ReportPeriod(const QDate &first, const QDate &last, const std::optional<TimeWindow> &window = std::nullopt,
                 bool runAtOnce = false)
        : first(first), last(last), window(window), runAtOnce(runAtOnce)
    {
    }

    QDate first;
    QDate last;
    std::optional<TimeWindow> window;
    // The period of a run-at-once request (a summary preview's drill-down):
    // whole days, the window's own controls are not read.
    bool runAtOnce = false;

    // "<dateColumn> BETWEEN ? AND ?" and, with a window, "AND <timeColumn>
    // BETWEEN ? AND ?"; the bound values are appended to *params in that
    // order.
    QString condition(const Connection &connection, const QString &dateColumn, const QString &timeColumn,
                      QVariantList *params) const;
};
