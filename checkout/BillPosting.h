#pragma once
// Posts the bill of a stay at check-out in one transaction: the refusals,
// the bill lines the engine works out, the closing of the stay (its `checkin`
// row, its charges, its room) and the bill number. An error rolls back
// everything. The number is taken last, just before the commit, so that
// terminals posting other stays wait for each other only for that short
// step. The telephone line request after the commit is the window's.

#include "checkout/BillEngine.h"

#include "db/DbError.h"

#include <QString>
#include <optional>

class Connection;
struct HotelOptions;

struct BillPostingRequest {
    qint64 stayKey = 0;        // txtRegCode; 0: no stay loaded
    BillWindowInputs window;   // dates, times, days, last-day percentage, advance
    QString billNoText;        // txtBillNo
    // The number the lookup proposed. When the box still holds it and
    // another stay's bill took it meanwhile, the bill gets the next free
    // number; a number the user typed is refused instead.
    qint64 proposedBillNo = 0;
    bool restaurantCaptured = false;  // the window's capture flag
    std::optional<qint64> customer;   // "Credit To"; none: 0
    std::optional<qint64> company;    // "Company Name"; none: 0
    QString card, holder, holdAddr;   // the card panel
    // The bill the window's last Preview showed. When given, a bill that
    // comes out otherwise now (a charge, receipt or tariff change made
    // elsewhere since, or a box changed) is refused and nothing is written.
    std::optional<BillPostingLines> previewed;
};

struct BillPostingResult {
    enum Outcome {
        Posted,
        NoStay,             // no open stay loaded
        NotCaptured,        // "Korvo Data Not captured Yet.. "
        AlreadyCheckedOut,  // "Guest already Checked-Out"
        BadInput,           // a box that cannot be read; the message names it
        OutOfPeriod,        // charges outside the stay
        BillNoTaken,        // a typed bill number held by another stay's bill
        Changed,            // the bill is not the one the Preview showed
        NotAllowed,         // the user logged in is gone or may no longer check out
        Failed              // a database error; everything rolled back
    };
    Outcome outcome = Failed;
    bool ok() const { return outcome == Posted; }
    QString message;        // the refusal or error to show (empty when posted)
    DbError error;          // when Failed; an unanswered commit (error.commitUncertain())
                            // keeps the fields below as written, the bill perhaps posted

    qint64 billNo = 0;      // the number the bill was posted under
    bool billNoMoved = false;  // the proposal was taken; billNo is the next free one
    QString billNoNote;     // says so, to show before the success message

    // For the window's line request after the commit.
    bool wasUndone = false; // the stay's earlier check-out had been undone: ask before locking
    QString roomName;       // roommast.Roname of the stay
    QString guestName;      // checkin.cname
    QString regNo;          // checkin.RegNo, written as the stay's status
    int days = 0;           // `days` written on the lines
    int lineCount = 0;
    BillPostingLines bill;  // the lines written
};

class BillPosting {
public:
    static constexpr const char *NotCapturedText = "Korvo Data Not captured Yet.. ";
    static constexpr const char *CheckedOutText = "Guest already Checked-Out";

    // The refusal of a bill that differs from the Preview's, naming how.
    static QString ChangedText(const QString &difference);

    explicit BillPosting(Connection &connection);

    // The next bill number: 1 + the largest in `checkout` and `DelCheckOut`
    // (an undone bill's number is kept for its stay). A proposal; nothing
    // is taken.
    static bool ProposeBillNumber(Connection &connection, qint64 *number, QString *error = nullptr);

    // "Bill No.": a whole number above 0 (blanks around it ignored).
    static bool ParseBillNumber(const QString &text, qint64 *number);

    // Posts by the hotel's options.
    BillPostingResult post(const BillPostingRequest &request, const HotelOptions &options);

private:
    Connection &m_conn;
};
