#include "CheckInSlip.h"

#include "ReportData.h"

bool ReadCheckInSlipData(qint64, ReportData *)
{
    return false;
}

bool PrintCheckInSlip(qint64)
{
    return false;
}
