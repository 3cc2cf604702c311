#pragma once
// What the designer says of a layout's sections and allows of its objects,
// shared by the designer window, its design view and the sample data.

#include "report/ReportLayout.h"

#include <QString>

namespace DesignerKinds {

// Largest position or size the property editor takes, in twips (a little
// more than the long side of A3 paper).
inline constexpr int MaxTwips = 30000;

QString sectionTypeText(ReportSectionType type);
// Whether an object of that kind prints a data field (a field or a total).
bool hasDataField(ReportObjectKind kind);

} // namespace DesignerKinds
