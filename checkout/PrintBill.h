#pragma once
// The printed bill of a stay: its bill lines (BillQuery) through the report
// file "Bill.rpt" on the "BillPrinter", counted as 'INVOICE'. A direct print
// writes one print-log row; the viewer gets the tag "Invoice -" and the stay
// key, so a print from there is logged as the check-out bill's.

#include "checkout/BillQuery.h"
#include "output/PrintReportFile.h"

struct BillPrintChoice {
    BillLines lines = BillLines::All;
    bool withoutDisc = false;   // "W/o Disc.": room lines before the discount
    bool printImage = false;    // "Print Image": the guest's photo in section "PF"
};

// Prints (or shows) the bill of the stay whose key is regNo. A stay without
// bill lines shows the error box and nothing is printed or counted.
DocumentPrintOutcome PrintBill(qint64 regNo, const BillPrintChoice &choice);
