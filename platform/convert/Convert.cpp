/*
 * Reads typed numbers and formats numbers, dates and times, with every number work done on a
 * 15-significant-digit decimal form. toDecimal splits a double into sign, 15 digits and a power of
 * ten, and fromDecimal turns such a form back into a double. roundDecimal rounds by cutting that
 * digit string, and NumText and DecimalValue are built on the same form. Val scans text by hand
 * into a plain number string before converting it, and the date and time readers match fixed
 * patterns.
 */
#include "convert/Convert.h"

#include <QByteArray>
#include <QRegularExpression>
#include <cmath>

namespace {

// A finite, non-zero double taken to 15 significant digits:
// value = (-1 if negative) * digits * 10^exponent, digits being 15 decimal digits.
struct Decimal {
    bool negative = false;
    QByteArray digits;
    int exponent = 0;
};

Decimal toDecimal(double x)
{
    // "-d.dddddddddddddde+XX": exact conversion, rounded to 15 significant digits.
    const QByteArray s = QByteArray::number(x, 'e', 14);
    Decimal d;
    qsizetype i = 0;
    if (s.at(0) == '-') {
        d.negative = true;
        i = 1;
    }
    const qsizetype e = s.indexOf('e');
    for (qsizetype j = i; j < e; ++j)
        if (s.at(j) != '.')
            d.digits += s.at(j);
    // The exponent is shifted so the digits count as a whole number: 2.675 prints as
    // "2.67500000000000e+00", giving digits "267500000000000" and exponent 0 - 14 = -14.
    d.exponent = s.mid(e + 1).toInt() - (d.digits.size() - 1);
    return d;
}

double fromDecimal(bool negative, const QByteArray &digits, int exponent)
{
    if (digits.isEmpty())
        return 0.0;
    QByteArray text;
    if (negative)
        text += '-';
    text += digits + 'e' + QByteArray::number(exponent);
    const double v = text.toDouble();
    // A zero result is returned as +0.0, so -0 never comes back.
    return v == 0 ? 0.0 : v;
}

// Adds one to a string of decimal digits.
QByteArray incremented(QByteArray digits)
{
    qsizetype i = digits.size() - 1;
    // Carries through trailing nines: "199" gives "200", and "999" gives "1000" by prepending a 1.
    while (i >= 0 && digits.at(i) == '9') {
        digits[i] = '0';
        --i;
    }
    if (i < 0)
        digits.prepend('1');
    else
        digits[i] = char(digits.at(i) + 1);
    return digits;
}

double roundDecimal(double x, int places, bool halfEven)
{
    if (!std::isfinite(x))
        return x;
    if (x == 0)
        return 0.0;
    const Decimal d = toDecimal(x);
    // Digits whose place is below 10^-places are dropped.
    const int drop = -(d.exponent + places);
    if (drop <= 0)
        return fromDecimal(d.negative, d.digits, d.exponent);
    if (drop > d.digits.size())
        return 0.0;  // below half a unit of the last place kept
    const QByteArray kept = d.digits.left(d.digits.size() - drop);
    const QByteArray rest = d.digits.mid(d.digits.size() - drop);
    bool up;
    if (rest.at(0) != '5') {
        up = rest.at(0) > '5';
    } else {
        bool beyondHalf = false;
        for (qsizetype i = 1; i < rest.size(); ++i)
            beyondHalf = beyondHalf || rest.at(i) != '0';
        if (beyondHalf)
            up = true;
        else if (halfEven)
            up = !kept.isEmpty() && (kept.back() - '0') % 2 == 1;
        else
            up = true;
    }
    const QByteArray result = up ? incremented(kept.isEmpty() ? QByteArray("0") : kept) : kept;
    // The last kept digit stands at 10^-places, so the rounded digits are scaled by -places. 2.345
    // gives "234" (half-even, 4 is even) or "235" (half-away), read as 2.34 or 2.35.
    return fromDecimal(d.negative, result, -places);
}

bool isBlank(QChar c)
{
    // Only space, tab, newline and carriage return count; other Unicode spaces end the reading.
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

} // namespace

double Val(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Consumes every blank from the current position, so a blank before a sign or point is also
    // passed over.
    auto skipBlanks = [&] {
        while (i < n && isBlank(text.at(i)))
            ++i;
    };
    // Blanks are skipped before each digit, which is how "1 000" reads 1000. It returns whether at
    // least one digit was taken.
    auto takeDigits = [&](QByteArray &into) {
        bool any = false;
        for (;;) {
            skipBlanks();
            if (i < n && isAsciiDigit(text.at(i))) {
                into += char(text.at(i).unicode());
                any = true;
                ++i;
            } else {
                return any;
            }
        }
    };

    QByteArray num;
    skipBlanks();
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        if (text.at(i) == QLatin1Char('-'))
            num += '-';
        ++i;
    }
    bool any = takeDigits(num);
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        QByteArray fraction;
        if (takeDigits(fraction)) {
            num += '.' + fraction;
            any = true;
        }
    }
    // No digit anywhere, as in "-", "." or "e5", reads 0.
    if (!any)
        return 0.0;
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        ++i;
        skipBlanks();
        QByteArray exponent = "e";
        if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
            exponent += char(text.at(i).unicode());
            ++i;
        }
        // The exponent is kept only when digits follow it, so "12e" and "1e+" read 12 and 1.
        if (takeDigits(exponent))
            num += exponent;
    }
    bool ok = false;
    const double v = num.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return 0.0;
    return v == 0 ? 0.0 : v;
}

QString NumText(double x)
{
    if (!std::isfinite(x))
        return QString::number(x);
    if (x == 0)
        return QStringLiteral("0");
    Decimal d = toDecimal(x);
    // Trailing zeros move into the exponent. For 150 the digits "150000000000000" with exponent
    // -12 become "15" with exponent 1, then padded back to "150".
    while (d.digits.size() > 1 && d.digits.endsWith('0')) {
        d.digits.chop(1);
        ++d.exponent;
    }
    QByteArray out;
    if (d.exponent >= 0) {
        out = d.digits + QByteArray(d.exponent, '0');
    } else {
        // Counts the digits before the point: 150.5 is "1505" with exponent -1, so whole = 3. 0.05
        // is "5" with exponent -2, so whole = -1, giving "0.05".
        const qsizetype whole = d.digits.size() + d.exponent;
        if (whole > 0)
            out = d.digits.left(whole) + '.' + d.digits.mid(whole);
        else
            out = "0." + QByteArray(-whole, '0') + d.digits;
    }
    if (d.negative)
        out.prepend('-');
    return QString::fromLatin1(out);
}

double DecimalValue(double x)
{
    if (!std::isfinite(x) || x == 0)
        return x == 0 ? 0.0 : x;
    const Decimal d = toDecimal(x);
    return fromDecimal(d.negative, d.digits, d.exponent);
}

double RoundHalfEven(double x, int digits) { return roundDecimal(x, digits, true); }

double RoundHalfAway(double x, int digits) { return roundDecimal(x, digits, false); }

QString FormatNumber(double x, const QString &mask)
{
    if (mask.isEmpty())
        return NumText(x);
    // For "#,##0.00", intMask is "#,##0" (grouping, minInt 1) and fracMask is "00", so minFrac and
    // maxFrac are both 2.
    const qsizetype point = mask.indexOf(QLatin1Char('.'));
    const QString intMask = point < 0 ? mask : mask.left(point);
    const QString fracMask = point < 0 ? QString() : mask.mid(point + 1);
    const bool grouping = intMask.contains(QLatin1Char(','));
    const int minInt = int(intMask.count(QLatin1Char('0')));
    const int minFrac = int(fracMask.count(QLatin1Char('0')));
    const int maxFrac = minFrac + int(fracMask.count(QLatin1Char('#')));

    const double r = RoundHalfAway(x, maxFrac);
    // The sign is dropped here and put back from r below. A value rounding to zero, such as -0.001
    // with "0.00", therefore shows "0.00" with no minus.
    const QString fixed = QString::number(std::fabs(r), 'f', maxFrac);
    QString whole = maxFrac > 0 ? fixed.left(fixed.indexOf(QLatin1Char('.'))) : fixed;
    QString frac = maxFrac > 0 ? fixed.mid(fixed.indexOf(QLatin1Char('.')) + 1) : QString();
    // Only optional decimals are trimmed: 1.5 with "0.0#" gives "1.50", then "1.5".
    while (frac.size() > minFrac && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    if (whole == QLatin1String("0") && minInt == 0)
        whole.clear();
    while (whole.size() < minInt)
        whole.prepend(QLatin1Char('0'));
    if (grouping) {
        // The commas are inserted from the right: "1234567" gets one at 4, then at 1, giving
        // "1,234,567".
        for (qsizetype pos = whole.size() - 3; pos > 0; pos -= 3)
            whole.insert(pos, QLatin1Char(','));
    }
    QString out = whole;
    if (!frac.isEmpty())
        out += QLatin1Char('.') + frac;
    if (out.isEmpty())
        out = QStringLiteral("0");
    if (r < 0)
        out.prepend(QLatin1Char('-'));
    return out;
}

QString FormatDate(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString FormatTime(const QTime &time)
{
    return time.isValid() ? time.toString(QStringLiteral("HH:mm")) : QString();
}

QString FormatLongTime(const QTime &time)
{
    return time.isValid() ? time.toString(QStringLiteral("H:mm:ss")) : QString();
}

QDate DateFromText(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return QDate();
    // A match with an impossible day or month, such as 31/02/2026, gives an invalid QDate.
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

QTime TimeFromText(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return QTime();
    const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    // Minutes need exactly two digits. Out-of-range parts such as 25:00 give an invalid QTime.
    return QTime(m.captured(1).toInt(), m.captured(2).toInt(), s);
}

QString NotADateText(const QString &typed, const QString &caption, const QString &form)
{
    return QStringLiteral("'%1' in '%2' is not a date (%3).").arg(typed, caption, form);
}

QString NotATimeText(const QString &typed, const QString &caption)
{
    return QStringLiteral("'%1' in '%2' is not a time (hh:mm).").arg(typed, caption);
}

bool IsNumberValue(const QVariant &v)
{
    // Bool, char types, strings and dates are not counted as numbers.
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}
