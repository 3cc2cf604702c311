/*
 * Builds number rules from a kind and checks a box's text against them in two stages.
 * NumberRule::of sets a kind's range; from, upTo and wholeOnly return adjusted copies; decimals
 * and description are derived from the kind and whole. IsNumberTyping judges text that is still
 * being edited. NumberValue adds on top of it the checks a save needs, and NumberRefusal turns its
 * answer into a message naming the caption.
 */
#include "money/NumberRule.h"

#include "convert/Convert.h"

#include <cmath>

NumberRule NumberRule::of(NumberKind kind)
{
    switch (kind) {
    case NumberKind::SignedAmount:
        return {kind, -kMaxAmount, kMaxAmount};
    case NumberKind::Percent:
        return {kind, 0, 100};
    case NumberKind::Count:
        return {kind, 0, kMaxCount};
    case NumberKind::Amount:
    case NumberKind::Rate:
    case NumberKind::Quantity:
        break;
    }
    // Amount, Rate and Quantity share the range 0 to kMaxAmount.
    return {kind, 0, kMaxAmount};
}

NumberRule NumberRule::from(double lowest) const
{
    // Each builder returns a copy, so calls chain without touching the original:
    // NumberRule::of(NumberKind::Count).from(1) takes 1 to kMaxCount.
    NumberRule r = *this;
    r.minimum = lowest;
    return r;
}

NumberRule NumberRule::upTo(double highest) const
{
    NumberRule r = *this;
    r.maximum = highest;
    return r;
}

NumberRule NumberRule::wholeOnly() const
{
    NumberRule r = *this;
    r.whole = true;
    return r;
}

int NumberRule::decimals() const
{
    if (whole)
        return 0;
    switch (kind) {
    case NumberKind::Amount:
    case NumberKind::SignedAmount:
        return 2;
    case NumberKind::Quantity:
        return 3;
    case NumberKind::Count:
        return 0;
    case NumberKind::Rate:
    case NumberKind::Percent:
        break;
    }
    // -1 means no limit; IsNumberTyping counts decimals only when this is 0 or more.
    return -1;
}

QString NumberRule::description() const
{
    const QString range = QStringLiteral("from %1 to %2").arg(NumText(minimum), NumText(maximum));
    switch (kind) {
    case NumberKind::Amount:
    case NumberKind::SignedAmount:
        return QStringLiteral("an amount %1, to the paisa").arg(range);
    case NumberKind::Rate:
        return QString::fromLatin1(whole ? "a whole rate %1" : "a rate %1").arg(range);
    case NumberKind::Percent:
        return QString::fromLatin1(whole ? "a whole percentage %1" : "a percentage %1").arg(range);
    case NumberKind::Quantity:
        return QStringLiteral("a quantity %1, to three decimals").arg(range);
    case NumberKind::Count:
        break;
    }
    return QStringLiteral("a whole number %1").arg(range);
}

bool IsNumberTyping(const QString &text, const NumberRule &rule)
{
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text.at(0) == QLatin1Char('-');
    if (negative) {
        if (!rule.takesNegatives())
            return false;
        i = 1;
    }
    const int decimals = rule.decimals();
    int afterPoint = -1;  // -1: no point yet
    bool digit = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.')) {
            // A second point, or any point where no decimals are kept, is refused at once.
            if (afterPoint >= 0 || decimals == 0)
                return false;
            afterPoint = 0;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digit = true;
            // afterPoint counts the digits after the point: with 2 decimals, "12.34" passes and
            // "12.345" fails at its third decimal.
            if (afterPoint >= 0 && decimals >= 0 && ++afterPoint > decimals)
                return false;
        } else {
            return false;
        }
    }
    // Text with no digit, such as "", "-" or ".", is still on its way to a value.
    if (!digit)
        return true;
    // Only digits, one point and the sign are left: the text reads whole.
    const double value = text.toDouble();
    // Only the bound on the sign's side is checked while typing. For Percent, "150" fails as above
    // 100, but a minimum above 0 is left to the save.
    return negative ? value >= rule.minimum || value == 0 : value <= rule.maximum;
}

bool NumberValue(const QString &text, const NumberRule &rule, double *value)
{
    const QString t = text.trimmed();
    if (!IsNumberTyping(t, rule))
        return false;
    // IsNumberTyping accepts text without digits, so a save needs its own digit check.
    bool digit = false;
    for (const QChar c : t)
        digit = digit || c.isDigit();
    if (!digit)
        return false;
    const double v = t.toDouble() + 0.0;  // -0 is 0
    // The full range is checked here: under from(1), "0" passes typing but is refused at this
    // point.
    if (!std::isfinite(v) || v < rule.minimum || v > rule.maximum)
        return false;
    *value = v;
    return true;
}

QString NumberRefusal(const QString &text, const NumberRule &rule, const QString &caption, bool emptyAllowed)
{
    // Blank text counts as empty, not as an invalid number.
    if (text.trimmed().isEmpty()) {
        if (emptyAllowed)
            return QString();
        return QStringLiteral("'%1' is empty: it takes %2.").arg(caption, rule.description());
    }
    double value = 0;
    if (NumberValue(text, rule, &value))
        return QString();
    return QStringLiteral("'%1' in '%2' is not %3.").arg(text, caption, rule.description());
}
