/*
 * Builds the period's SQL condition with placeholders and appends its bound values to the caller's
 * list: first day, last day, then the window's from and to times when there is a window.
 */
#include "reports/ReportPeriod.h"

#include "db/Connection.h"

QString ReportPeriod::condition(const Connection &connection, const QString &dateColumn, const QString &timeColumn,
                                QVariantList *params) const
{
    QString sql = dateColumn + QStringLiteral(" BETWEEN ? AND ?");
    *params << connection.bindDate(first) << connection.bindDate(last);
    if (window) {
        sql += QStringLiteral(" AND ") + timeColumn + QStringLiteral(" BETWEEN ? AND ?");
        *params << connection.bindTime(window->from) << connection.bindTime(window->to);
    }
    return sql;
}
