#pragma once
// The bill of a stay worked out day by day, without widgets or database:
// the input is a snapshot (the stay, its tariff changes and charges, the tax
// heads, the settings and the check-out window's boxes) that BillSnapshot
// loads. One computation gives the lines the posting writes into
// `checkout`, in order, each amount and luxury tax rounded to the paisa as
// it is stored. The Preview is that computation run without writing: its
// grid shows those lines and its four totals are sums of them, so what the
// clerk sees is what Update writes and the bill prints.

#include "rules/HotelOptions.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

// The account heads -1 (service tax), -2 and -3 (the two cesses).
struct BillTaxRates {
    bool hasServiceTax = false;   // row -1 exists
    bool hasEducationCess = false;  // row -2 exists
    bool hasHigherCess = false;   // row -3 exists
    double minAmount = 0;     // -1 minamt: the daily threshold of the tax base
    double taxableShare = 0;  // -1 rebper: taxed share of the amount, percent
    double serviceRate = 0;   // -1 taxper: service tax, percent
    double educationRate = 0; // -2 taxper: percent of the service tax
    double higherRate = 0;    // -3 taxper: percent of the service tax

    // The heads' names (Acname) the bill's lines carry: the extra bed (5)
    // and the three tax heads -1, -2, -3; '' where the head has no row.
    QString extraBedName;
    QString taxNames[3];

    bool complete() const { return hasServiceTax && hasEducationCess && hasHigherCess; }
};

// The stay's `checkin` row and what the posting needs of it.
struct BillStay {
    bool found = false;
    qint64 cinCode = 0;
    QString regNo;
    QDate cdate;
    QTime ctime;
    QString status;     // Null/'' while open
    double rate = 0, lt = 0, eb = 0, disc = 0;
    QString guestName;  // cname
    QString roomName;   // roommast.Roname of the stay's room ('' when missing)
    QDate unDate;
    QTime unTime;
    QString unBillNo;   // set when an earlier check-out was undone
};

// One `tariffchange` row of the stay.
struct BillTariffChange {
    qint64 id = 0;
    QDate fdate;
    double newTariff = 0, newLtax = 0, newEbed = 0;
};

// One `trans` row of the stay with its account head's name.
struct BillCharge {
    qint64 tcode = 0;
    QString vouchNo;
    QDate tdate;
    qint64 account = 0;
    double amount = 0;
    bool hasHead = false;  // the account has an `achead` row
    QString headName;      // its Acname ('' without a row: the charge is billed all the same)
};

// The check-out window's boxes, as text.
struct BillWindowInputs {
    QString checkInDate;   // txtCInDt, "dd/MM/yyyy"
    QString checkInTime;   // txtCinTm, "HH:mm"
    QString checkOutDate;  // txtCoutDt
    QString checkOutTime;  // txtCOutTm
    QString daysText;      // txtDays
    QString lastDayText;   // txtLastDayTariff (P); empty reads 0
    QString advanceText;   // txtDisc ("Advance Amount"); empty reads 0
    // The advance box holds what the window filled in, not a figure the
    // clerk typed: the advance is the stay's receipts as read with the bill
    // (BillSnapshot::receipts), whatever the box says.
    bool advanceFromReceipts = false;
};

struct BillSnapshot {
    BillStay stay;
    QList<BillTariffChange> changes;
    QList<BillCharge> charges;  // every charge of the stay, whatever its date or status
    double receipts = 0;        // the stay's receipts without allocation lines (the advance the lookup offers)
    BillTaxRates tax;
    HotelOptions options;  // the check-out hour and the tax rules
    BillWindowInputs window;
};

// One line of the bill: a `checkout` row as the posting writes it, and a
// row of the Preview's grid.
struct BillLine {
    enum Kind { Room, ExtraBed, Tax, Charge };
    Kind kind = Room;
    qint64 tcode = 0;    // 0 room/extra bed, -1..-3 tax, the charge's Tcode
    QString vouchNo;     // 'Tariff', 'Extra Bed', "0", the charge's VouchNo
    QDate date;          // the bill day, or the charge's date
    qint64 account = 0;  // 0 room, 5 extra bed, -1..-3 tax, the charge's account
    QString acname;      // "Tariff" on a room line, else the head's name ('' without a head)
    double amount = 0;   // to the paisa
    double ltax = 0;     // to the paisa; 0 but on a room line

    double total() const { return amount + ltax; }
    bool operator==(const BillLine &) const = default;
};

// The window's values read from the boxes.
struct BillWindowValues {
    QDate checkInDate;
    QTime checkInTime;
    QDate checkOutDate;
    QTime checkOutTime;
    double days = 0;      // number of the days box
    double lastDayPercent = 0;  // P
    double advance = 0;
};

// The bill as the posting writes it.
struct BillPostingLines {
    bool ok = false;
    QString message;         // refusal (ok false)
    QList<BillLine> lines;   // in the order written
    int days = 0;            // `days` of every line (1 for a same-day stay)
    BillWindowValues values;
    bool wholeTax = false;   // "Round_STax": the service tax in whole numbers
    double receipts = 0;     // the stay's receipts when the bill was worked out

    // Sum of amount + luxury tax over every line, the tax lines included:
    // what the bill comes to before the advance.
    double total() const;
};

// The bill as the check-out window shows it: the lines the posting writes
// and the four totals boxes, each a sum of those lines.
struct BillPreview {
    bool ok = false;
    QString message;          // why there is no bill (ok false)
    BillPostingLines bill;    // the lines Update writes: DataGrid1's rows in order
    double grandTotal = 0;    // amount + luxury tax of every line but the tax lines
    double restaurantTotal = 0;  // charges on heads beginning "REST"
    double serviceTaxTotal = 0;  // the tax lines
    bool taxed = false;       // some day bore tax
    // The four totals boxes as the window shows them.
    QString sTaxText;     // txtSTax: '' without tax; "#000.00", or plain under Round_STax
    QString totAmtText;   // txtTotamt: grand total less the advance, "#0.00"
    QString nTotText;     // txtNtot: totamt + service tax, plain number text
    QString restAmtText;  // txtRestAmt: "#0.00"

    const QList<BillLine> &rows() const { return bill.lines; }
};

class BillEngine {
public:
    // Reads the window's texts; a date, time or number that cannot be read,
    // or a check-out date before the check-in date, gives a message naming
    // the box. An empty advance or percentage box reads 0.
    static bool ReadWindow(const BillWindowInputs &in, BillWindowValues *out, QString *message);

    // The lines the posting writes.
    static BillPostingLines RunPosting(const BillSnapshot &snapshot);
    // The same computation, shown: RunPosting's lines with their totals.
    static BillPreview RunPreview(const BillSnapshot &snapshot);
    // The window's view of a computed (or posted) bill.
    static BillPreview Present(const BillPostingLines &bill);

    // What differs between the bill a Preview showed and the bill as it
    // comes out now ("" when they are the same line for line), citing what
    // the window shows: "Total Amount with Service Tax" (txtNtot), the
    // stay's receipts, "Advance Amount", the days, the check-out date and
    // time, else the lines themselves.
    static QString Difference(const BillPostingLines &shown, const BillPostingLines &now);

    // A typed advance that is not the stay's receipts: what the Preview
    // says of it ("" when the advance is the receipts).
    static QString AdvanceNote(const BillPostingLines &bill);

    // The charges dated outside the check-in and check-out dates, and the
    // message that refuses them.
    static int OutOfPeriodCount(const BillSnapshot &snapshot, const BillWindowValues &values);
    static QString OutOfPeriodMessage(int count);

    // The eight cells of a grid row as DataGrid1 shows them: the charge's
    // key (0 on every other line), slip, "dd/MM/yyyy", account, then amount,
    // L.Tax, extra bed and total in "#0.00". An extra-bed line shows its
    // amount under "Extra Bed".
    static QStringList GridTexts(const BillLine &row);
};
