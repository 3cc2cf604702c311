#pragma once
// The check-in slip: one stay's party, guest, room, dates, tariff and photo,
// printed through the report file "chkin.rpt" of the program folder on the
// "BillPrinter", or shown in the report viewer with the tag "Check-In -" and
// the stay's number. Nothing is counted in DocCounter or logged.

#include <QtGlobal>

class ReportData;

// Reads the slip's row of the stay whose key (checkin.CInCode) is cinCode.
// False with the error box shown when the query fails or the stay (with its
// debtor and room) cannot be found.
bool ReadCheckInSlipData(qint64 cinCode, ReportData *data);

// Prints or shows the slip of the stay cinCode. True when it was printed or
// handed to the viewer; false when it failed (the box was shown) or the print
// was cancelled.
bool PrintCheckInSlip(qint64 cinCode);
