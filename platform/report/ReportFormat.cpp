/*
 * Turns report values into display text and reads them as numbers for totals. reportFormatValue
 * tries a number mask first, then the value's own date, time or boolean type, then plain numbers.
 * As a last step it reinterprets text as an ISO date or time when the format looks like a date
 * pattern. The masks themselves are applied by FormatNumber.
 */
#include "convert/Convert.h"
#include "report/ReportFormat.h"


#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

namespace {

bool isNumberMask(const QString &f)
{
    // Only '#', '0' and ',' may come before an optional point, which may be followed only by '#'
    // or '0'. "#,##0.00" and "0" pass; "dd/MM" fails, and so does ".", which has no digit
    // placeholder.
    static const QRegularExpression re(QStringLiteral("^[#0,]*(\\.[#0]*)?$"));
    return !f.isEmpty() && (f.contains(QLatin1Char('#')) || f.contains(QLatin1Char('0'))) && re.match(f).hasMatch();
}

bool isNumeric(const QVariant &v) { return IsNumberValue(v); }

QDateTime parseIsoDateTime(const QString &s)
{
    // Tries ISO with milliseconds, then plain ISO, then a space-separated form; the first valid
    // result is used.
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return dt;
}

bool looksLikeDateFormat(const QString &f)
{
    // Any one of these letters is enough, so "mm" or "h" alone already counts as a pattern. Number
    // masks never reach this test, because every path of the mask branch returns first.
    return f.contains(QLatin1Char('d')) || f.contains(QLatin1Char('M')) || f.contains(QLatin1Char('y'))
           || f.contains(QLatin1Char('H')) || f.contains(QLatin1Char('h')) || f.contains(QLatin1Char('m'))
           || f.contains(QLatin1Char('s'));
}

} // namespace

QString reportFormatNumber(double x, const QString &mask)
{
    return FormatNumber(x, mask);
}

double reportNumber(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    if (isNumeric(value))
        return value.toDouble();
    // A true boolean counts as -1.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1 : 0;
    // Text that reaches this point is read by its leading number. " -3e2kg" gives -300, and "x12"
    // gives 0 because the match is anchored at the start.
    static const QRegularExpression lead(
        QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
    const QRegularExpressionMatch m = lead.match(value.toString());
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0;
}

QString reportFormatValue(const QVariant &value, const QString &format)
{
    if (!value.isValid() || value.isNull())
        return QString();

    if (isNumberMask(format)) {
        if (isNumeric(value))
            return reportFormatNumber(value.toDouble(), format);
        // Text under a mask is formatted only when all of it, once trimmed, parses as a number;
        // otherwise it is returned as it stands.
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        return ok ? reportFormatNumber(d, format) : value.toString();
    }

    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(format.isEmpty() ? QStringLiteral("dd/MM/yyyy") : format);
    case QMetaType::QTime:
        return value.toTime().toString(format.isEmpty() ? QStringLiteral("HH:mm") : format);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.toString(format.isEmpty() ? QStringLiteral("dd/MM/yyyy HH:mm") : format);
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        break;
    }
    if (isNumeric(value))
        return NumText(value.toDouble());

    const QString s = value.toString();
    if (!format.isEmpty() && looksLikeDateFormat(format)) {
        const QString t = s.trimmed();
        const QDate d = QDate::fromString(t, Qt::ISODate);
        // Only a ten-character text is taken as a bare date here; anything longer goes on to the
        // date-time parse.
        if (d.isValid() && t.size() == 10)
            return d.toString(format);
        const QDateTime dt = parseIsoDateTime(t);
        if (dt.isValid())
            return dt.toString(format);
        QTime tm = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
        if (!tm.isValid())
            tm = QTime::fromString(t, QStringLiteral("HH:mm"));
        if (tm.isValid())
            return tm.toString(format);
    }
    return s;
}
