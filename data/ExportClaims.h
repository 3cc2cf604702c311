#pragma once
// What holds a bill or a receipt for the accounting exports while an export
// of it has not ended: a Tally voucher of it in `TallyPost`, "being posted"
// (a post running, or one cut off by a crash) or "uncertain" (sent without
// an answer: Tally may hold it), or bill lines claimed by a Pellan export
// batch (`PellanBatch`) that are not yet marked exported (`PellanPosted`):
// Pellan may have committed them. Such a bill may not be undone or charged
// to another party, such a receipt not changed or deleted, until the user
// settles the voucher in "Export for Tally" or the next "Export to Pellan"
// settles the batch.
//
// Read inside the transaction of the change, after it holds the rows it
// changes (the bill lines, the receipt): an export claims its voucher while
// holding the same rows, so a claim is either seen here or taken only after
// the change has committed.

#include <QDate>
#include <QString>
#include <QTime>

class Connection;
struct DbError;

// The states of a Tally claim and the kinds of voucher (`TallyPost.Kind`:
// a bill by its number, a receipt and an advance payment by the receipt
// code).
inline constexpr const char *TallyBeingPostedState = "being posted";
inline constexpr const char *TallyUncertainState = "uncertain";
inline constexpr const char *TallyBillKind = "B";
inline constexpr const char *TallyReceiptKind = "R";
inline constexpr const char *TallyPaymentKind = "P";

// A voucher's name by its kind code and key: "Bill 45", "Receipt 5",
// "Payment 5".
QString TallyVoucherName(const QString &kindCode, qint64 key);

struct ExportClaim {
    enum Kind { None, TallyBeingPosted, TallyUncertain, PellanBatch };
    Kind kind = None;
    QString voucher;    // "Bill 45", "Receipt 5", "Payment 5"
    QString terminal;   // Tally: the claiming terminal
    QDate date;         // Tally: when it was claimed
    QTime time;
    qint64 batch = 0;   // Pellan: the export batch

    bool isSet() const { return kind != None; }
    // Why the change is refused and what to do, e.g. "Bill 45 is being
    // posted to Tally (terminal DESK1 since 12/03/2024 10:15): settle it in
    // Export for Tally first."
    QString refusal() const;
};

// The first claim on the bills of a stay (the bill lines whose regno is the
// stay). False on a database error (then *error says why).
bool StayBillClaim(Connection &conn, qint64 stayKey, ExportClaim *claim, DbError *error);

// The first claim on a receipt's vouchers (its receipt, then its advance
// payment). False on a database error.
bool ReceiptClaim(Connection &conn, qint64 receiptCode, ExportClaim *claim, DbError *error);
