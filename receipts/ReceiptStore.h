#pragma once
// Saves receipts without a window, as the receipt windows do: each save is
// one transaction, and a new receipt takes its key (Rcode, highest + 1)
// through Numbering inside it, so two terminals never share a number.
//
// A single receipt (frmRcpt) is one rcpt row: an advance against a stay or
// a settlement of a bill, the stay key in RegNo. An empty receipt number
// gets the key's digits. An edit writes only the values that changed, and
// only over the receipt as the window read it: one another terminal changed
// meanwhile (or deleted, or posted to the accounts) is refused. A receipt
// allocated to bills (a debtor's) is given no stay and keeps its amount
// there: it counts through its allocation lines. A receipt saved to a stay
// claims the stay first, so a stay deleted meanwhile takes no receipt.
//
// A debtor receipt (frmRcpt1) is one rcpt header without a stay plus one
// rcpt1 allocation line per settled bill, each amount stored to the paisa
// (a half away from zero, as the bill's lines). The lines of a receipt add
// up to its amount: a save whose lines (those stored already and the new
// ones) do not is refused, so a receipt settles exactly what it says.
// Updating it rewrites the header (never RegNo) and adds new lines; a
// posted receipt is refused.
//
// Every write is refused (Refused) unless the user logged in on the
// connection may make it as the users table holds him now, and a receipt is
// saved only while the parties it names are still there.
//
// Deleting a receipt takes its allocation lines with it; deleting one line
// leaves the rest. Updates and deletes are refused when the receipt (and its
// lines, where the window read them) changed since the window read them. Every write that a posted receipt refuses
// holds the receipt first and reads Posted inside its transaction, so a receipt that another terminal posted meanwhile
// is never changed or deleted. A receipt that a Tally post holds (a voucher of it being posted or uncertain) is refused
// the same way: Tally may hold it already.

#include "data/ExportClaims.h"
#include "db/DbError.h"
#include "db/RowsAsRead.h"
#include "shell/SaveRights.h"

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
        double bill = 0, regNo = 0;   // whole numbers
        double amount = 0;            // stored to the paisa
    };

    enum class Outcome {
        Saved,
        Deleted,
        Posted,     // posted to the accounts: not changed
        Conflict,   // another terminal changed or deleted it meanwhile
        NotFound,   // no such receipt (or allocation line)
        Unbalanced, // the allocation lines do not add up to the amount received
        Allocated,  // a stay or another amount for a receipt allocated to bills
        Claimed,    // held by a Tally post that has not ended (ExportClaims.h)
        Refused,    // the user logged in may not make it (SaveRights), or a party it names is gone
        Failed      // a database error
    };
    struct Result {
        Outcome outcome = Outcome::Failed;
        qint64 rcode = 0;    // the receipt's key
        QString number;      // RcptNo as stored (single receipts)
        QString message;     // refusal or error text, empty when saved
        DbError error;       // when Failed
        bool saved() const { return outcome == Outcome::Saved; }
        // Failed with its commit unanswered: it may be saved (rcode and
        // number are those it wrote); UncertainCommit tells.
        bool uncertain() const { return error.commitUncertain(); }
    };

    // A receipt as a window read it: its rcpt row and, where the window shows
    // them, its allocation lines (nothing read: not checked).
    struct AsRead {
        RowsAsRead receipt, lines;
        // Reads both of receipt `rcode`.
        static bool read(Connection &connection, qint64 rcode, AsRead *asRead, DbError *error = nullptr);
    };

    // A new single receipt; the key is taken inside the transaction.
    Result add(const Receipt &receipt);
    // An edit of receipt `rcode` from the values as read (`before`, the row
    // `asRead`) to `after`; only the changed columns are written.
    Result edit(qint64 rcode, const AsRead &asRead, const Receipt &before, const Receipt &after);

    // A new debtor receipt with its allocation lines.
    Result addDebtorReceipt(const DebtorHeader &header, const QList<Allocation> &lines);
    // Rewrites a loaded debtor receipt's header (as read in `asRead`) and
    // adds the new lines.
    Result updateDebtorReceipt(qint64 rcode, const AsRead &asRead, const DebtorHeader &header,
                               const QList<Allocation> &newLines);

    // Deletes receipt `rcode` and its allocation lines (Deleted), unless it
    // is posted (Posted), held by a Tally post (Claimed), gone (NotFound) or
    // changed since it was read (Conflict).
    Result deleteReceipt(qint64 rcode, const AsRead &asRead);
    // Deletes one allocation line (rcpt1.rref) unless its receipt is posted
    // or held by a Tally post, or the receipt the window shows it in
    // (`asRead`; nothing read: not checked) changed since it was read.
    Result deleteAllocation(qint64 rref, const AsRead &asRead = AsRead());

    // Whether receipt `rcode` is posted to the accounts, as read now: the
    // windows refuse an Edit or Delete early with it; the writes check again.
    bool isPosted(qint64 rcode, bool *posted, DbError *error);

    // What is still due on one bill of a stay, as PendingBills gives it
    // (the bill's lines with their tax, less the stay's receipts without
    // allocation lines, less the allocations to the bill, to the paisa),
    // read by the keys alone so that a check-out or a debtor's receipt need
    // not aggregate every bill.
    bool billDue(qint64 billNo, qint64 stay, double *due, DbError *error);

    // The amount an allocation line stores: to the paisa, a half away from
    // zero (10.555 -> 10.56).
    static double allocationValue(double value);
    // The refusal of a receipt whose lines add up to `lines`, not `amount`.
    static QString unbalancedText(double lines, double amount);

    static QString postedEditText();     // "Cannot Edit Receipt.. Entry Posted in Tally..."
    static QString postedDeleteText();   // "Cannot Delete Receipt.. Entry Posted in Tally..."
    // "The receipt was changed at another terminal meanwhile: ..." (a save;
    // a delete's when `deleting`).
    static QString conflictText(bool deleting = false);
    static QString allocatedText();      // the refusal of Outcome::Allocated

private:
    Result fail(const DbError &e) const;
    // Inside the transaction: the user logged in now may make the write;
    // false with *out the refusal.
    bool userMay(WriteRight right, Result *out);
    // Inside the transaction: every party named (Null: none) is still there;
    // false with *out the refusal.
    bool partiesThere(const QVariantList &parties, Result *out);
    // What holds a receipt for the accounts: its Posted flag, or a Tally
    // post of it that has not ended.
    struct Hold {
        bool exists = false, posted = false;
        ExportClaim claim;
    };
    // Inside a transaction: holds receipt `rcode` (the row on PostgreSQL,
    // the database on SQLite) until the transaction ends and reads whether
    // it exists, is posted, and a Tally post holds it.
    bool holdReceipt(qint64 rcode, Hold *hold, DbError *error);
    // The refusal of a receipt so held: Posted with `postedText`, Claimed
    // with what to do; false when neither holds it.
    static bool refuseHeld(const Hold &hold, const QString &postedText, Result *out);
    // Holds receipt `rcode` as holdReceipt does; true when it is there and
    // neither posted nor held by a Tally post. Otherwise *out is the refusal
    // (NotFound with `goneText`, Posted with `postedText`, Claimed) or the
    // failure.
    bool holdUnposted(qint64 rcode, const QString &goneText, const QString &postedText, Result *out);
    bool insertLines(qint64 rcode, const QList<Allocation> &lines, DbError *error);
    // Inside the transaction, after the receipt is held: true when what was
    // read is still there; otherwise *out is the conflict or the failure.
    bool stillAsRead(const AsRead &asRead, bool deleting, Result *out);
    // Inside the transaction: holds the stay a receipt is saved to (none for
    // 0 or Null), as the check-out and a delete of the stay hold it; false
    // with *out the refusal (the stay is gone) or the failure.
    bool claimStayToSave(const QVariant &stay, Result *out);
    // Whether `stored` (the receipt's lines already saved) and the new lines
    // add up to the amount received; otherwise *refusal says so.
    static bool balanced(double stored, const QList<Allocation> &lines, double amount, Result *refusal);

    Connection &m_conn;
};
