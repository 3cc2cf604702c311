#pragma once
// Saves receipts without a window, as the receipt windows do: each save is
// one transaction, and a new receipt takes its key (Rcode, highest + 1)
// through Numbering inside it, so two terminals never share a number.
//
// A single receipt (frmRcpt) is one rcpt row: an advance against a stay or
// a settlement of a bill, the stay key in RegNo. An empty receipt number
// gets the key's digits. An edit writes only the values that changed, and
// only when another terminal has not changed those same values (or deleted
// the receipt, or posted it to the accounts) since they were read.
//
// A debtor receipt (frmRcpt1) is one rcpt header without a stay plus one
// rcpt1 allocation line per settled bill, each amount (and the bill and
// stay numbers) rounded to a whole number, a half to the even neighbour.
// Updating it rewrites the header (never RegNo) and adds new lines; a
// posted receipt is refused.

#include "DbError.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

class Connection;

class ReceiptStore {
public:
    explicit ReceiptStore(Connection &connection);

    // One rcpt row as the single-receipt window holds it. A Null value is
    // not written on a new receipt (the column's default applies).
    struct Receipt {
        QVariant number;     // RcptNo (text); Null or empty: the key's digits
        QDate date;          // RcptDt (invalid: Null)
        QTime time;          // RcptTm (invalid: Null)
        QVariant stay;       // RegNo, the stay key
        QVariant amount;     // Amount
        QVariant remark;     // Remark (text)
        QVariant customer;   // "Received As"
        QVariant debtor;     // "Received From"
        bool cash = false;
    };

    // A debtor receipt's header and one allocation line.
    struct DebtorHeader {
        QDate date;
        QTime time;
        QVariant customer, debtor;   // party codes
        double amount = 0;           // as received, not rounded
        QString remark;
    };
    struct Allocation {
        double bill = 0, regNo = 0, amount = 0;   // rounded to whole numbers when written
    };

    enum class Outcome {
        Saved,
        Posted,     // posted to the accounts: not changed
        Conflict,   // another terminal changed or deleted it meanwhile
        NotFound,   // no such receipt
        Failed      // a database error
    };
    struct Result {
        Outcome outcome = Outcome::Failed;
        qint64 rcode = 0;    // the receipt's key
        QString number;      // RcptNo as stored (single receipts)
        QString message;     // refusal or error text, empty when saved
        DbError error;       // when Failed
        bool saved() const { return outcome == Outcome::Saved; }
    };

    // A new single receipt; the key is taken inside the transaction.
    Result add(const Receipt &receipt);
    // An edit of receipt `rcode` from the values as read (`before`) to
    // `after`; only the changed columns are written.
    Result edit(qint64 rcode, const Receipt &before, const Receipt &after);

    // A new debtor receipt with its allocation lines.
    Result addDebtorReceipt(const DebtorHeader &header, const QList<Allocation> &lines);
    // Rewrites a loaded debtor receipt's header and adds the new lines.
    Result updateDebtorReceipt(qint64 rcode, const DebtorHeader &header, const QList<Allocation> &newLines);

    // What is still due on one bill of a stay, as PendingBills gives it
    // (the bill's lines with their tax, less the stay's receipts, less the
    // allocations to the bill, to the paisa), read by the keys alone so
    // that a check-out or a debtor's receipt need not aggregate every bill.
    bool billDue(qint64 billNo, qint64 stay, double *due, DbError *error);

    // The whole number an allocation stores (half to even).
    static double allocationValue(double value);

    static QString postedEditText();     // "Cannot Edit Receipt.. Entry Posted in Tally..."
    static QString conflictText();

private:
    Result fail(const DbError &e) const;
    bool insertLines(qint64 rcode, const QList<Allocation> &lines, DbError *error);

    Connection &m_conn;
};
