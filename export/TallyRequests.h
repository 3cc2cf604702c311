#pragma once
// The accounting package's side of the export: the XML import requests
// (debtors as ledger masters, a bill, a receipt, an advance payment), each
// written to its own file in the program folder and sent to the package's
// HTTP import on this machine, and the posted flags set when it accepts one.
//
// A voucher reaches the package at most once: each posting claims its rows
// (sets the flag where it is not set) in one transaction, sends, and commits
// only when the package accepted the request; otherwise it rolls back. A row
// already claimed by another terminal or an earlier post is refused.

#include "Connection.h"

#include <QString>
#include <QUrl>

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

class TallyPoster {
public:
    // Works on the company connection, writes its files into the program
    // folder (whose "Velmar.ini" holds the "Tally" keys) and shows its
    // messages through the dialogs.
    TallyPoster(Connection conn, QString programDir, Dialogs &dialogs);

    // Test hook: another server or time limit.
    void setEndpoint(const TallyEndpoint &endpoint) { m_endpoint = endpoint; }

    // Sends one request file; true when the package's reply was read and
    // reports no error. Shows exactly one message.
    bool PostToTally(const QString &path);

    // The debtors as ledger masters into "Party.xml"; asks whether to post.
    void ExportMasters();

    bool PostBillVoucher(qint64 billNo);
    bool PostReceiptVoucher(qint64 receiptCode);
    bool PostPaymentVoucher(qint64 receiptCode);

    QString requestPath(const QString &fileName) const;

    static constexpr const char *AlreadyPostedText = "Cannot Post.. Entry already Posted in Tally...";
    static constexpr const char *BillNotFoundText = "Bill not found...";
    static constexpr const char *ReceiptNotFoundText = "Receipt not found...";
    static constexpr const char *NoVoucherTypeText = "Bill Voucher Type Not Defined in System Parameters";

private:
    // Begins the posting: sets the flag where it is not set yet; false
    // (after saying why) when nothing was left to claim or on an error.
    bool claim(Transaction &tx, const QString &updateSql, const QString &existsSql, qint64 key,
               const char *missingText);
    // Writes the request, posts it, and commits the claim only when the
    // package accepted it.
    bool send(Transaction &tx, const QString &path, const QByteArray &request);
    bool writeFile(const QString &path, const QByteArray &content);
    QString readTally(const QString &key) const;
    void message(const QString &text);
    void dbFailure(const DbError &e);

    Connection m_conn;
    QString m_programDir;
    Dialogs &m_dialogs;
    TallyEndpoint m_endpoint;
};

// The same operations on the logged-in company (app()).
void ExportMasters();
bool PostBillVoucher(qint64 billNo);
bool PostReceiptVoucher(qint64 receiptCode);
bool PostPaymentVoucher(qint64 receiptCode);
