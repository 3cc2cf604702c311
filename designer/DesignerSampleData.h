#pragma once
// The rows the designer's preview prints a layout with.

#include "report/ReportData.h"
#include "report/ReportLayout.h"

// Rows that fill every field, total and group a layout asks for, so a
// preview shows each object: dates for date formats, times for time
// formats, amounts for number formats and totals, texts otherwise.
ReportData designerSampleData(const ReportLayout &layout);
