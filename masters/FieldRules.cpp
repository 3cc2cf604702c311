#include "masters/FieldRules.h"

#include <cmath>

namespace FieldRules {

QString Refusal(const QString &label, const QString &text, bool required, bool percent)
{
    const QString t = text.trimmed();
    if (required && t.isEmpty())
        return QStringLiteral("The field '%1' cannot be empty.").arg(label);
    if (percent && !t.isEmpty()) {
        // Text that is no number is the save's own refusal (the type check).
        bool ok = false;
        const double value = t.toDouble(&ok);
        if (ok && (!std::isfinite(value) || value < 0 || value > 100))
            return QStringLiteral("'%1' in the field '%2' must lie between 0 and 100.").arg(t, label);
    }
    return QString();
}

} // namespace FieldRules
