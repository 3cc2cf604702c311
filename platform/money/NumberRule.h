#pragma once
// What a box that takes a number may hold, by the kind of number it takes.
// One rule for what is typed, pasted or dropped into the box and for what a
// save takes from it:
//
// - while the user edits, the text keeps to what the kind takes: the digits
//   0 to 9, one point (none in whole numbers), a leading minus only where
//   the kind takes negatives, no more decimals than the kind keeps, and no
//   more than its range: "", "-", "." and "12." are on their way to a value;
// - at the save, the text is a finite value of the kind within its range,
//   amounts to the paisa, counts whole; "nan", "inf", "1e308", "12,5" and
//   digits of other scripts are never a value.

#include <QString>

enum class NumberKind {
    Amount,        // money from 0, to the paisa: a receipt, an advance
    SignedAmount,  // money to the paisa that may be below 0: a charge that corrects one
    Rate,          // a price per day or per piece from 0, kept as worked out (a tariff after its discount)
    Percent,       // a percentage from 0 to 100
    Quantity,      // a quantity from 0, to three decimals (an item line's "0.000")
    Count,         // a whole number from 0: persons, hours, copies, a key
};

struct NumberRule {
    NumberKind kind = NumberKind::Amount;
    double minimum = 0;
    double maximum = 0;
    bool whole = false;  // whole numbers only, whatever the kind (a percentage kept in a long integer)

    // The kind's own range: amounts and rates up to 9999999999.99 (what a
    // double column keeps to the paisa, summed over a year of lines), counts
    // to the largest long integer, percentages 0 to 100.
    static NumberRule of(NumberKind kind);
    // The same rule with another lowest value (persons from 1).
    NumberRule from(double lowest) const;
    // The same rule with another highest value.
    NumberRule upTo(double highest) const;
    // The same rule taking whole numbers only.
    NumberRule wholeOnly() const;

    bool takesNegatives() const { return minimum < 0; }
    // Decimals the kind keeps: 2 for amounts, 3 for quantities, 0 for
    // counts (and whole-only rules), -1 for as many as typed (rates,
    // percentages).
    int decimals() const;
    // How the kind is named in a refusal: "an amount from 0 to
    // 9999999999.99, to the paisa".
    QString description() const;
};

// The largest amount or rate a box takes.
constexpr double kMaxAmount = 9999999999.99;
// The largest whole number a count box takes (a long integer column).
constexpr double kMaxCount = 2147483647;

// Whether the text is what a box of the rule may hold while it is edited:
// its characters, one point, a leading minus, its decimals, and a value
// not beyond the range on the side of its sign.
bool IsNumberTyping(const QString &text, const NumberRule &rule);

// The value of a box's text (blanks around it ignored): true with *value
// when the text is a finite value of the rule within its range (-0 is 0);
// false for anything else, the empty text included.
bool NumberValue(const QString &text, const NumberRule &rule, double *value);

// The refusal at the save of a box's text, naming the box by its caption:
// "'1e308' in 'Amount' is not an amount from 0 to 9999999999.99, to the
// paisa." An empty box is refused only when it must hold a value
// ("'Amount' is empty: it takes an amount from ..."). "" when the text may
// be saved.
QString NumberRefusal(const QString &text, const NumberRule &rule, const QString &caption, bool emptyAllowed);
