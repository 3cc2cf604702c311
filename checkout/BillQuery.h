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

// The sums the bill layout prints, added as the last columns of table 1 once
// the lines to print are chosen: LineTotal (the line's Amount + Lt),
// BillTotal (LineTotal summed over every row, the tax lines included) and
// NetPayable (BillTotal less the advance, Disc), each to the paisa. A table
// without Amount, Lt or Disc is left as it is.
void AddBillTotals(ReportData *data);
