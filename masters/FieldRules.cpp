/*
 * Refuses only a required box whose text is empty or only spaces; any other text passes.
 */
#include "masters/FieldRules.h"

namespace FieldRules {

QString Refusal(const QString &label, const QString &text, bool required)
{
    if (required && text.trimmed().isEmpty())
        return QStringLiteral("The field '%1' cannot be empty.").arg(label);
    return QString();
}

} // namespace FieldRules
