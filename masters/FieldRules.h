#pragma once
// A value a master row never holds: an empty name. Checked before a row is
// saved; number boxes are checked by their kind (ui/NumberBox.h).

#include <QString>

namespace FieldRules {

// The refusal for a box's text, naming the box by its label ("" when the
// text may be saved).
QString Refusal(const QString &label, const QString &text, bool required);

} // namespace FieldRules
