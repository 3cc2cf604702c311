#pragma once
// The posted bill of one stay as the bill layouts read it: one row per bill
// line (`checkout` row) with the stay, its room and room group, its "Credit
// To" party, its company and the line's account head. The layouts ("Bill.rpt")
// bind the 37 columns by position, so their order is fixed:
//
//   1 RegNo, 2 BillNo, 3 COutDate, 4 COutTime, 5 Disc, 6 Days, 7 Vouchno,
//   8 Cdate, 9 AcName, 10 Amount, 11 Lt, 12 cindate, 13 cintime, 14 RoName,
//   15 Cuname, 16 cuaddr, 17 cuaddr1, 18 cuphone, 19 cufax, 20 cuemail,
//   21 CName, 22 CAdd, 23 CCity, 24 Persons, 25 cinremark, 26 companyname,
//   27 coaddr, 28 coaddr1, 29 cophone, 30 cofax, 31 coemail, 32 Tariff,
//   33 DiscPerc, 34 Accode, 35 PhotoPath, 36 RType, 37 ref
//
// Every bill line is listed: the party, the company, the room, its group and
// the account head are joined so that a missing one leaves its columns empty
// instead of dropping the line.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtGlobal>

class ReportData;

// Which lines the print takes: every line, the room lines with the extra
// bed and the three tax rows (accounts 0, 5, -1, -2, -3), or all others.
enum class BillLines { All, Tariff, Others };

struct BillQuery {
    QString sql;
    QVariantList params;

    // The bill of the stay whose key (checkin.CInCode) is regNo. With
    // withoutDisc the room lines (account 0) show the tariff before the
    // stay's discount percent; a discount of 100 or more, where no such
    // tariff exists, leaves the posted amount.
    static BillQuery forStay(qint64 regNo, BillLines lines = BillLines::All, bool withoutDisc = false);

    // The bill of the stay as the latest undo archived it (DelCheckOut, the
    // highest UndoNo), or as the undo `undoNo` did when it is above 0, in
    // the same columns. Tariff takes accounts 0 and 5, Others every other
    // account, the tax rows included; withoutDisc shows the room lines
    // (account 0) before the stay's discount, as forStay.
    static BillQuery forArchivedStay(qint64 regNo, BillLines lines = BillLines::All, bool withoutDisc = false,
                                     qint64 undoNo = 0);

    // The 37 column names in their order.
    static QStringList columns();
};

// Reads the bill of a stay as report table 1 ("Bill"). False with the error
// box shown when the query fails or the stay has no bill lines (a stay not
// yet checked out).
bool ReadBillData(qint64 regNo, BillLines lines, bool withoutDisc, ReportData *data);

// The sums and captions the bill layout prints, added as the last columns of
// table 1 once the lines to print are chosen: LineTotal (the line's Amount +
// Lt), BillTotal (LineTotal summed over the rows, the tax lines included),
// NetPayable (BillTotal less the advance, Disc), each to the paisa, and the
// captions of the footer: TotalCaption, AdvanceCaption, Advance (Disc) and
// NetPayableCaption. The advance and the net payable are the bill's only
// when every line prints as posted (wholeBill): a print of some lines, or of
// the room lines before the discount, gives the total of its lines as
// "Total of the lines shown" and leaves the advance, the net payable and
// their captions empty. A table without Amount, Lt or Disc is left as it is.
void AddBillTotals(ReportData *data, bool wholeBill);

// The five group boxes of the modified bill's print: which accounts each
// unticked box leaves out. Accounts outside them (beyond -3 to 10) always
// print.
struct BillGroups {
    bool tariff = true;      // 0, 5 and the tax rows -1, -2, -3
    bool phone = true;       // 1
    bool restaurant = true;  // 2
    bool laundry = true;     // 3
    bool others = true;      // 4, 6 to 10

    QList<qint64> excludedAccounts() const;
    bool prints(qint64 account) const { return !excludedAccounts().contains(account); }
    bool all() const { return tariff && phone && restaurant && laundry && others; }
};

// What each of the three bill prints binds to "Bill.rpt": the 37 bill
// columns in their order and the sums of AddBillTotals, so the layout finds
// every field in its place whichever window prints. False with the error
// box shown when the query fails or no line is left to print.
//
// The posted bill of the check-out window.
bool CurrentBillPrintData(qint64 regNo, BillLines lines, bool withoutDisc, ReportData *data);
// The posted bill of the bill modification window, its lines chosen by the
// group boxes.
bool ModifiedBillPrintData(qint64 regNo, const BillGroups &groups, bool withoutDisc, ReportData *data);
// The archived bill of the old-bill reprint (the copy of the undo `undoNo`,
// 0: the latest), the guest name marked "***(MODIFIED)***" and the city
// followed by the stay's last undo's day and time.
bool ArchivedBillPrintData(qint64 regNo, BillLines lines, bool withoutDisc, qint64 undoNo, ReportData *data);
