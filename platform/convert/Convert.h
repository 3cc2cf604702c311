#pragma once
// The number, date and time conventions of the application, in one place:
// reading typed numbers, turning numbers into text, the two rounding rules,
// format masks and the date and time texts.
//
// Both rounding rules work on the decimal value a user sees: the double is
// first taken to 15 significant digits (so 2.675, stored as 2.67499999..., is
// 2.675), then rounded.

#include <QDate>
#include <QVariant>
#include <QString>
#include <QTime>

// The leading number of a text: blanks (also between digits) are skipped,
// then an optional sign, digits with "." as the decimal point and an optional
// exponent ("1e3"). Reading stops at the first other character; text without
// a number reads 0. "12abc" = 12, "1.5.3" = 1.5, "1 000" = 1000, "" = 0.
// A number too large for a double reads 0.
double Val(const QString &text);

// The shortest plain decimal text of a number at 15 significant digits:
// 150 -> "150", 150.5 -> "150.5", 0.1 + 0.2 -> "0.3", 0.5 -> "0.5".
// Never exponent notation; -0 gives "0".
QString NumText(double x);

// The double nearest to x taken to 15 significant digits: the decimal value
// both rounding rules start from (2.67499999999999982 gives 2.675).
double DecimalValue(double x);

// Rounds to the given number of decimals, a half to the even digit:
// 2.345 -> 2.34, 2.355 -> 2.36, 2.5 (0 decimals) -> 2.
double RoundHalfEven(double x, int digits);

// Rounds to the given number of decimals, a half away from zero, as a
// format mask does: 2.345 -> 2.35, -2.345 -> -2.35.
double RoundHalfAway(double x, int digits);

// Formats a number with a mask: "0", "0.00", "######0.00", "#,##0.00".
// "0" before the point is a digit always shown, "#" one shown only when
// needed, "," groups thousands; after the point "0" is a decimal always
// shown and "#" one shown only when not zero. Rounds half away from zero.
// An empty mask gives NumText.
QString FormatNumber(double x, const QString &mask);

// Date and time texts: "dd/MM/yyyy", "HH:mm" and "H:mm:ss". An invalid
// value gives "".
QString FormatDate(const QDate &date);
QString FormatTime(const QTime &time);
QString FormatLongTime(const QTime &time);

// Reads a date written day/month/year (one or two digits for day and month,
// four for the year) and a time written hours:minutes or
// hours:minutes:seconds (one or two digits for the hours). Blanks around the
// text are ignored; anything else gives an invalid value.
QDate DateFromText(const QString &text);
QTime TimeFromText(const QString &text);

// The refusal of a box whose text is not a date or a time, naming the box by
// its caption: "'31/02/2026' in 'Date' is not a date (dd/mm/yyyy)." and
// "'25:00' in 'Time From' is not a time (hh:mm)."
QString NotADateText(const QString &typed, const QString &caption, const QString &form = QStringLiteral("dd/mm/yyyy"));
QString NotATimeText(const QString &typed, const QString &caption);

// The smallest whole number not below x, taken on the decimal value:
// 3 -> 3, 3.01 -> 4, -0.5 -> 0, -2.5 -> -2.
double RoundUp(double x);

// Whether a value holds a number (any integer or floating-point type), as
// opposed to text, a date or Null.
bool IsNumberValue(const QVariant &v);
