#pragma once
// The accounting package's side of the export: the XML import requests
// (debtors as ledger masters, a bill, a receipt, an advance payment), each
// written to its own file in the program folder and sent to the package's
// HTTP import on this machine, and the posted flags set when it accepts one.
//
// A voucher reaches the package at most once, and no database lock is held
// while the package is asked: a post claims its voucher in one short
// transaction (a `TallyPost` row "being posted", with the time and the
// terminal; a voucher already claimed or posted is refused), builds the
// request there, commits, sends it once (never again by itself), and then
// writes the outcome back in a second short transaction: accepted marks the
// voucher posted, refused releases it, and a time-out or a closed connection
// after the whole request went out leaves it "uncertain" (Tally may hold
// it): posting it again first asks. A voucher left "being posted" (a crash,
// a lost database) or uncertain is shown by the export window, where the
// user decides; a claim young enough to belong to a post still running is
// not offered for a decision, and a post whose claim was decided on
// meanwhile says so when it ends.

#include "data/ExportClaims.h"
#include "db/Connection.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QTime>
#include <QUrl>

class Clock;
class Dialogs;

// Every occurrence of the character replaced by the entity, in one pass from
// the left, so the entity itself is never scanned again.
QString EscapeChar(const QString &text, const QString &character, const QString &entity);

// Where the package listens and how long a post waits for its answer. The
// address is fixed; tests point a poster at their own server.
struct TallyEndpoint {
    QUrl url{QStringLiteral("http://127.0.0.1:9000/")};
    int timeoutMs = 60000;
};

// The three vouchers, each with its own posted flag: a bill by its number
// (`checkout.Posted`), a receipt and an advance payment by the receipt code
// (`rcpt.Posted`, `rcpt.PostedPay`).
enum class TallyVoucher { Bill, Receipt, Payment };

// A voucher's claim in `TallyPost`; no state: none.
struct TallyPostState {
    QString state;
    QDate date;
    QTime time;
    QString terminal;
    QString claimId;
    bool isSet() const { return !state.isEmpty(); }
};

class TallyPoster {
public:
    // Works on the company connection, writes its files into the program
    // folder (whose "Velmar.ini" holds the "Tally" keys), shows its
    // messages through the dialogs and times its claims by the clock.
    TallyPoster(Connection conn, QString programDir, Dialogs &dialogs, const Clock &clock);

    // Test hook: another server or time limit.
    void setEndpoint(const TallyEndpoint &endpoint) { m_endpoint = endpoint; }
    // The terminal a claim names (by default this machine's name).
    void setTerminal(const QString &terminal) { m_terminal = terminal; }

    // Sends one request file; true only when the package's reply is
    // well-formed XML with ERRORS 0 and CREATED or ALTERED at least 1.
    // Anything else (a reply cut short, not XML, without its counts) is a
    // failure that shows what came back. Shows exactly one message.
    bool PostToTally(const QString &path);

    // The debtors as ledger masters into "Party.xml"; asks whether to post.
    void ExportMasters();

    bool PostBillVoucher(qint64 billNo);
    bool PostReceiptVoucher(qint64 receiptCode);
    bool PostPaymentVoucher(qint64 receiptCode);
    bool PostVoucher(TallyVoucher kind, qint64 key);

    // The voucher's claim as it stands (none when it has none); false on a
    // database error (then *error says why).
    bool stateOf(TallyVoucher kind, qint64 key, TallyPostState *state, DbError *error);
    // Every claim of vouchers of that kind, by key (few: only posts that
    // have not ended).
    bool claimsOf(TallyVoucher kind, QHash<qint64, TallyPostState> *claims, DbError *error);
    // The user's decision on a voucher left "being posted" (or uncertain),
    // taken on the claim the user was shown: marked posted (Tally holds it)
    // or released to be posted again. False, after saying why, when the
    // claim changed meanwhile, may belong to a post still running, or on a
    // database error.
    // Whether a "being posted" claim may belong to a post still running: it
    // was taken less than the post's time limit plus LiveMarginSecs ago
    // (or is dated after now, by a terminal whose clock is ahead). Only an
    // older claim is one a crash or a lost database left behind.
    bool isLive(const TallyPostState &claim) const;
    // For a live claim: says "Bill 45 is being posted now at DESK1 ..." and
    // gives true; nothing is offered to decide.
    bool refuseLive(TallyVoucher kind, qint64 key, const TallyPostState &claim);
    static constexpr int LiveMarginSecs = 60;

    bool MarkPostedInTally(TallyVoucher kind, qint64 key, const QString &claimId);
    bool ReleaseVoucher(TallyVoucher kind, qint64 key, const QString &claimId);

    QString requestPath(const QString &fileName) const;

    // "Bill 45", "Receipt 5", "Payment 5".
    static QString voucherName(TallyVoucher kind, qint64 key);

    static constexpr const char *AlreadyPostedText = "Cannot Post.. Entry already Posted in Tally...";
    static constexpr const char *BillNotFoundText = "Bill not found...";
    static constexpr const char *ReceiptNotFoundText = "Receipt not found...";
    static constexpr const char *NoVoucherTypeText = "Bill Voucher Type Not Defined in System Parameters";
    static constexpr const char *BeingPostedState = TallyBeingPostedState;
    static constexpr const char *UncertainState = TallyUncertainState;

private:
    // Refused: Tally surely does not hold it. Uncertain: the request went
    // out and no answer came back in time.
    enum class Outcome { Accepted, Refused, Uncertain };
    struct Source {
        bool exists = false, posted = false;
    };

    // Sends a request file; `voucher` names the voucher in the message of a
    // time-out (empty for the masters).
    Outcome post(const QString &path, const QString &voucher);
    bool readSource(TallyVoucher kind, qint64 key, Source *source, DbError *error);
    bool readClaims(TallyVoucher kind, const QString &filter, const QVariantList &params,
                    QHash<qint64, TallyPostState> *claims, DbError *error);
    // Claims the voucher inside the caller's transaction (taking over the
    // uncertain claim the user chose to post again, when given); false
    // (after saying why) when it is posted, gone or claimed by another post.
    bool claim(TallyVoucher kind, qint64 key, const QString &uncertainClaim, QString *claimId);
    // The request of each voucher, read inside the claim; false (after
    // saying why) when it cannot be made.
    bool buildBill(qint64 billNo, QByteArray *request);
    bool buildReceipt(qint64 receiptCode, QByteArray *request);
    bool buildPayment(qint64 receiptCode, QByteArray *request);
    bool decide(TallyVoucher kind, qint64 key, const QString &claimId, bool posted);
    // Writes the post's outcome back to its claim.
    void finish(TallyVoucher kind, qint64 key, const QString &claimId, Outcome outcome);
    // Says that another terminal decided on the claim while this post ran.
    void takenOver(TallyVoucher kind, qint64 key, Outcome outcome);
    bool writeFile(const QString &path, const QByteArray &content);
    QString readTally(const QString &key) const;
    void message(const QString &text);
    void dbFailure(const DbError &e);
    QDateTime now() const;

    Connection m_conn;
    QString m_programDir;
    Dialogs &m_dialogs;
    TallyEndpoint m_endpoint;
    const Clock &m_clock;
    QString m_terminal;
};

// The same operations on the logged-in company (app()).
TallyPoster appTallyPoster();
void ExportMasters();
bool PostBillVoucher(qint64 billNo);
bool PostReceiptVoucher(qint64 receiptCode);
bool PostPaymentVoucher(qint64 receiptCode);
