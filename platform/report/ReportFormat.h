#pragma once
// Formatting of report values: number masks ("0.00", "######0.00", "#,##0.00"),
// date and time patterns ("dd/MM/yyyy", "HH:mm", "H:mm:ss").

#include <QString>
#include <QVariant>

// Formats x with a number mask: digits after the point = the mask's '0'/'#'
// after '.', at least as many integer digits as '0's before it, thousands
// separators when the mask has ','. Rounds half away from zero on the decimal
// value (15 significant digits).
QString reportFormatNumber(double x, const QString &mask);

// A value as the report shows it. An empty format gives: numbers in their
// shortest decimal text, dates "dd/MM/yyyy", times "HH:mm", date-times
// "dd/MM/yyyy HH:mm". Text that holds an ISO date or time ("2024-03-01",
// "2024-03-01T10:00:00", "10:30:00") is read as one when the format is a date or
// time pattern. Text under a number mask is shown as it is unless it is a number.
QString reportFormatValue(const QVariant &value, const QString &format);

// A value read as a number for totals: numbers as they are, text by its leading
// number ("12.5x" = 12.5), anything else 0.
double reportNumber(const QVariant &value);
