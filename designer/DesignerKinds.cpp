/*
 * Gives the designer's display name for each section type, or an empty string for a value not
 * listed. It also tells which object kinds print a data field; only fields and totals do.
 */
#include "designer/DesignerKinds.h"

namespace DesignerKinds {

QString sectionTypeText(ReportSectionType type)
{
    switch (type) {
    case ReportSectionType::ReportHeader: return QStringLiteral("Report header");
    case ReportSectionType::PageHeader: return QStringLiteral("Page header");
    case ReportSectionType::GroupHeader: return QStringLiteral("Group header");
    case ReportSectionType::Details: return QStringLiteral("Details");
    case ReportSectionType::GroupFooter: return QStringLiteral("Group footer");
    case ReportSectionType::PageFooter: return QStringLiteral("Page footer");
    case ReportSectionType::ReportFooter: return QStringLiteral("Report footer");
    }
    return QString();
}

bool hasDataField(ReportObjectKind kind)
{
    return kind == ReportObjectKind::Field || kind == ReportObjectKind::Total;
}

} // namespace DesignerKinds
