#pragma once
// Values a master row never holds: an empty name, and a percentage outside
// 0 to 100. Checked before a row is saved; a value left empty in a
// percentage box is no value and passes.

#include <QString>

namespace FieldRules {

// The refusal for a box's text, naming the box by its label ("" when the
// text may be saved).
QString Refusal(const QString &label, const QString &text, bool required, bool percent);

} // namespace FieldRules
