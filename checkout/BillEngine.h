#pragma once
// The bill of a stay worked out day by day, without widgets or database:
// the input is a snapshot (the stay, its tariff changes and charges, the tax
// heads, the settings and the check-out window's boxes) that BillSnapshot
// loads, and the engine runs in one of two modes:
//
//   Preview  the bill the check-out window shows: grid rows and four totals;
//   Posting  the lines the posting writes into `checkout`, in order.
//
// Both modes share the end day and the same-day rule, the tariff change in
// force, the last-day factor and the room line, the untaxed charges of the
// check-out day, and rounding halves away from zero on the decimal value.
// Where the two differ the code names the difference in a branch of its own.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

// [Options] of the settings file, as numbers where they are used as numbers
// (the number the text begins with; missing or empty = 0).
struct BillSettings {
    QString checkOutTime;      // "CheckOutTime": the hour a hotel day ends; empty: the check-in time
    double taxOnPublish = 0;   // "TaxOnPublish"
    double staxOnExtBed = 0;   // "STax_on_ExtBed"
    double roundSTax = 0;      // "Round_STax"
};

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
    QString headName;      // its Acname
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
};

struct BillSnapshot {
    BillStay stay;
    QList<BillTariffChange> changes;
    QList<BillCharge> charges;  // every charge of the stay, whatever its date or status
    BillTaxRates tax;
    BillSettings settings;
    BillWindowInputs window;
};

// One line of the bill: a grid row of the Preview or a `checkout` row of the
// Posting.
struct BillLine {
    enum Kind { Room, ExtraBed, Tax, Charge };
    Kind kind = Room;
    qint64 tcode = 0;    // 0 room/extra bed, -1..-3 tax, the charge's Tcode
    QString vouchNo;     // 'Tariff', 'Extra Bed', "0", the charge's VouchNo
    QDate date;          // the bill day, or the charge's date
    qint64 account = 0;  // 0 room, 5 extra bed, -1..-3 tax, the charge's account
    QString acname;      // Preview: "Tariff" or the head's name
    double amount = 0;
    double ltax = 0;
    double ebed = 0;     // Preview room line: the day's extra bed
    double total = 0;    // amount + ltax + ebed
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

struct BillPreview {
    bool ok = false;
    QString message;          // why there is no bill (ok false)
    QList<BillLine> rows;     // DataGrid1's rows in order
    double grandTotal = 0;    // sum of the rows' totals
    double restaurantTotal = 0;
    double serviceTaxTotal = 0;
    bool taxed = false;       // some day bore tax
    // The four totals boxes as the window shows them.
    QString sTaxText;     // txtSTax: '' without tax; "#000.00", or plain under Round_STax
    QString totAmtText;   // txtTotamt: grand total less the advance, "#0.00"
    QString nTotText;     // txtNtot: totamt + service tax, plain number text
    QString restAmtText;  // txtRestAmt: "#0.00"
};

struct BillPostingLines {
    bool ok = false;
    QString message;         // refusal (ok false)
    QList<BillLine> lines;   // in the order written
    int days = 0;            // `days` of every line (1 for a same-day stay)
    BillWindowValues values;
};

class BillEngine {
public:
    enum Mode { Preview, Posting };

    // Reads the window's texts; a date, time or number that cannot be read,
    // or a check-out date before the check-in date, gives a message naming
    // the box. An empty advance or percentage box reads 0.
    static bool ReadWindow(const BillWindowInputs &in, BillWindowValues *out, QString *message);

    static BillPreview RunPreview(const BillSnapshot &snapshot);
    static BillPostingLines RunPosting(const BillSnapshot &snapshot);

    // The charges dated outside the check-in and check-out dates, and the
    // message that refuses them.
    static int OutOfPeriodCount(const BillSnapshot &snapshot, const BillWindowValues &values);
    static QString OutOfPeriodMessage(int count);

    // The eight cells of a grid row as DataGrid1 shows them: tcode, slip,
    // "dd/MM/yyyy", account, then amount, L.Tax, extra bed and total "#0.00".
    static QStringList GridTexts(const BillLine &row);
};
