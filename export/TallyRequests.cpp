/*
 * Builds Tally import requests as XML files in the program folder and posts them over HTTP: one
 * party ledger per customer, or one voucher per bill, receipt or payment. A voucher post runs in
 * three steps. First, one short transaction holds the source rows, inserts a `TallyPost` claim
 * (state BeingPosted, a fresh claim id, this host as terminal) and builds the request from the
 * held rows, then commits. Then the file is written and sent once. Last, a second transaction
 * marks the source posted on acceptance and deletes the claim, or turns it Uncertain when the
 * request went out without an answer. Claims left Uncertain or behind are settled by
 * MarkPostedInTally or ReleaseVoucher, which act only on the claim id the caller passes.
 */
#include "export/TallyRequests.h"

#include "clock/Clock.h"
#include "convert/Convert.h"
#include "db/RecordSet.h"
#include "dialogs/Dialogs.h"
#include "export/Hourglass.h"
#include "export/HttpPost.h"
#include "settings/IniFile.h"
#include "shell/AppContext.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QSysInfo>
#include <QUuid>

namespace {

// Error numbers of the post's own failures (the network's are Qt's).
constexpr int NoAnswerNo = 9000;
// These numbers only prefix the message text; the network's own error numbers come from the post
// result instead.
constexpr int MissingElementNo = 91;
constexpr int FileErrorNo = 75;

// A request file: groups of lines, each line ended by CR LF and each group
// followed by one empty line.
class RequestText {
public:
    // Appends each line with CR LF, then one extra CR LF, so that every group ends in a blank
    // line.
    void group(const QStringList &lines)
    {
        for (const QString &l : lines)
            m_text += l + QStringLiteral("\r\n");
        m_text += QStringLiteral("\r\n");
    }
    // The opening groups of an import envelope; close() must follow the body groups so that the
    // tags match.
    void open(const QString &reportName)
    {
        group({QStringLiteral("<ENVELOPE>"), QStringLiteral("<HEADER>"),
               QStringLiteral("<TALLYREQUEST>Import Data</TALLYREQUEST>"), QStringLiteral("</HEADER>"),
               QStringLiteral("<BODY>"), QStringLiteral("<IMPORTDATA>"), QStringLiteral("<REQUESTDESC>"),
               QStringLiteral("<REPORTNAME>") + reportName + QStringLiteral("</REPORTNAME>"),
               QStringLiteral("</REQUESTDESC>"), QStringLiteral("<REQUESTDATA>")});
    }
    void close()
    {
        // Closes, in reverse order, the four tags that open() leaves open after REQUESTDATA.
        group({QStringLiteral("</REQUESTDATA>"), QStringLiteral("</IMPORTDATA>"), QStringLiteral("</BODY>"),
               QStringLiteral("</ENVELOPE>")});
    }
    // Encodes as UTF-8; writeFile stores these exact bytes.
    QByteArray bytes() const { return m_text.toUtf8(); }

private:
    QString m_text;
};

// A name as element text: "&", "<" and ">" escaped (and "'" as well for an
// attribute value in single quotes), in one pass.
QString xmlText(const QString &text, bool apostrophe = false)
{
    // Example: "A&B <x>" becomes "A&amp;B &lt;x&gt;"; with apostrophe set, "Rock's" becomes
    // "Rock&apos;s". Double quotes are never escaped, because every attribute here is written in
    // single quotes.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            out += QStringLiteral("&amp;");
        else if (c == u'<')
            out += QStringLiteral("&lt;");
        else if (c == u'>')
            out += QStringLiteral("&gt;");
        else if (apostrophe && c == u'\'')
            out += QStringLiteral("&apos;");
        else
            out += c;
    }
    return out;
}

// The value goes in unescaped, so callers pass text that xmlText has already escaped, or digits.
QString tag(const char *name, const QString &value)
{
    const QString n = QString::fromLatin1(name);
    return QLatin1Char('<') + n + QLatin1Char('>') + value + QStringLiteral("</") + n + QLatin1Char('>');
}

QString keyText(const QVariant &v)
{
    // Rounds to the nearest whole number, so a key read as 12.6 gives "13". A null value reads as
    // 0 and gives "0".
    return QString::number(qint64(std::llround(v.toDouble())));
}

// Example: 5 March 2024 gives "20240305".
QString voucherDate(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }

QStringList voucherHead(const QString &type, const QDate &date, const QString &number, const QString &party,
                        const QString &narration)
{
    // The type is escaped twice over: once with apostrophes, for the single-quoted VCHTYPE
    // attribute, and once as element text. Party and narration are put in as the caller passes
    // them.
    return {QStringLiteral("<TALLYMESSAGE xmlns:UDF='TallyUDF'>"),
            QStringLiteral("<VOUCHER VCHTYPE='") + xmlText(type, true) + QStringLiteral("' ACTION='Create'>"),
            QStringLiteral("<ISOPTIONAL>No</ISOPTIONAL>"),
            QStringLiteral("<USEFORGAINLOSS>No</USEFORGAINLOSS>"),
            QStringLiteral("<USEFORCOMPOUND>No</USEFORCOMPOUND>"),
            tag("VOUCHERTYPENAME", xmlText(type)),
            tag("DATE", voucherDate(date)),
            tag("EFFECTIVEDATE", voucherDate(date)),
            QStringLiteral("<ISINVOICE>No</ISINVOICE>"),
            tag("VOUCHERNUMBER", number),
            tag("PARTYLEDGERNAME", party),
            tag("NARRATION", narration)};
}

// The entry that balances a voucher: minus the sum of its other entries,
// whatever their signs (a sum of 0 gives 0, never "-0").
double balancing(const QList<double> &others)
{
    // Example: entries {1000, 500, 180} sum to 1680 and give -1680.
    double sum = 0;
    for (const double x : others)
        sum += x;
    // The test is needed because plain negation of a zero sum would give -0.0, which can print as
    // "-0".
    return sum == 0 ? 0.0 : -sum;
}

// These tags close the TALLYMESSAGE and VOUCHER elements that voucherHead opens.
QStringList closeVoucher() { return {QStringLiteral("</VOUCHER>"), QStringLiteral("</TALLYMESSAGE>")}; }

// What a reply of the package says: accepted only when it is well-formed
// XML whose ERRORS is 0 and whose CREATED or ALTERED is at least 1; the
// message to show either way.
struct TallyAnswer {
    bool accepted = false;
    QString message;
};

// Blanks around the number are allowed; an empty text or any other character fails.
bool wholeNumber(const QString &text, qint64 *value)
{
    bool ok = false;
    *value = text.trimmed().toLongLong(&ok);
    return ok;
}

TallyAnswer readAnswer(const QByteArray &body)
{
    // At most the first 300 characters of the reply are quoted in the message.
    const QString shown = QString::fromUtf8(body).left(300);
    const TallyAnswer unreadable{
        false, QString::number(MissingElementNo) + QStringLiteral(" / ")
                   + (shown.trimmed().isEmpty() ? QStringLiteral("Tally's reply could not be read")
                                                : QStringLiteral("Tally's reply could not be read: ") + shown)};
    QDomDocument answer;
    // A reply that is not well-formed XML, for example an HTML error page, reads as unreadable.
    if (!answer.setContent(body))
        return unreadable;
    QStringList texts;
    // Only the first element of each name counts. If any of the three is missing, the reply reads
    // as unreadable, even when the others are present.
    for (const char *name : {"CREATED", "ALTERED", "ERRORS"}) {
        const QDomNode node = answer.elementsByTagName(QString::fromLatin1(name)).item(0);
        if (node.isNull())
            return unreadable;
        texts << node.toElement().text();
    }
    qint64 created = 0, altered = 0, errors = 0;
    // ERRORS is read before CREATED and ALTERED, so a reply that reports errors is refused even
    // when its counts cannot be parsed.
    if (!wholeNumber(texts[2], &errors))
        return unreadable;
    if (errors > 0) {
        // Only the first LINEERROR is shown. If it is missing or blank, the message falls back to
        // the raw ERRORS text.
        const QString line = answer.elementsByTagName(QStringLiteral("LINEERROR")).item(0).toElement().text();
        return {false, line.trimmed().isEmpty() ? QStringLiteral("Unknown Error occured / ") + texts[2] : line};
    }
    // A negative ERRORS value also reads as unreadable.
    if (!wholeNumber(texts[0], &created) || !wholeNumber(texts[1], &altered) || errors < 0)
        return unreadable;
    // Example: CREATED 1, ALTERED 0, ERRORS 0 is accepted, with the message "1 Records Created 0 /
    // Records Altered ". With CREATED 0 and ALTERED 0 the reply is refused, but the same message
    // is still shown.
    return {created >= 1 || altered >= 1,
            texts[0] + QStringLiteral(" Records Created ") + texts[1] + QStringLiteral(" / Records Altered ")};
}

} // namespace

// Replaces every occurrence of the character text, left to right and without overlap: ("a&b&c",
// "&", "&amp;") gives "a&amp;b&amp;c". The search starts after each replacement, so an entity that
// contains the character is never scanned again.
QString EscapeChar(const QString &text, const QString &character, const QString &entity)
{
    // An empty search text would match at every position and never move forward, so the text is
    // returned unchanged.
    if (character.isEmpty())
        return text;
    QString out;
    int from = 0;
    for (int at = text.indexOf(character); at >= 0; at = text.indexOf(character, from)) {
        out += text.mid(from, at - from) + entity;
        from = at + character.size();
    }
    return out + text.mid(from);
}

// The host name is stored as this poster's terminal in every claim it writes or takes over, and is
// shown to other terminals.
TallyPoster::TallyPoster(Connection conn, QString programDir, Dialogs &dialogs, const Clock &clock)
    : m_conn(std::move(conn)), m_programDir(std::move(programDir)), m_dialogs(dialogs), m_clock(clock),
      m_terminal(QSysInfo::machineHostName())
{
}

QString TallyPoster::requestPath(const QString &fileName) const
{
    // Every request file goes in the program folder, so a second request of the same kind
    // overwrites the first.
    return QDir(m_programDir).filePath(fileName);
}

QString TallyPoster::readTally(const QString &key) const
{
    // The ini file is read again on each call, so a change to the Tally keys takes effect on the
    // next build.
    return IniFile(QDir(m_programDir).filePath(QStringLiteral("Velmar.ini"))).read(QStringLiteral("Tally"), key);
}

void TallyPoster::message(const QString &text) { m_dialogs.msgBox(text, Msg::OkOnly); }

void TallyPoster::dbFailure(const DbError &e)
{
    // Database failures show as the error number, two spaces, then the description.
    message(QString::number(e.number) + QStringLiteral("  ") + e.description);
}

bool TallyPoster::writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // A file that cannot be removed stops the write before anything is opened.
    if (file.exists() && !file.remove()) {
        message(QString::number(FileErrorNo) + QStringLiteral("  ") + QStringLiteral("The file ") + path
                + QStringLiteral(" cannot be replaced: ") + file.errorString());
        return false;
    }
    // A short write or a failed flush counts as failure, so a partly written request is never
    // posted.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.flush()) {
        message(QString::number(FileErrorNo) + QStringLiteral("  ") + QStringLiteral("The file ") + path
                + QStringLiteral(" cannot be written: ") + file.errorString());
        return false;
    }
    file.close();
    return true;
}

// With an empty voucher text, a request that went out without an answer counts as Refused, never
// Uncertain, so no claim is involved.
bool TallyPoster::PostToTally(const QString &path) { return post(path, QString()) == Outcome::Accepted; }

TallyPoster::Outcome TallyPoster::post(const QString &path, const QString &voucher)
{
    QDomDocument request;
    {
        QFile file(path);
        // The file is parsed as XML before sending, so a file that is not well-formed is refused
        // without any network traffic. What is sent is the parsed document serialized again, not
        // the file's raw bytes.
        if (!file.open(QIODevice::ReadOnly) || !request.setContent(&file)) {
            message(QStringLiteral("Could Not Load XML from File ..."));
            return Outcome::Refused;
        }
    }
    // Sent once: a connection closed after the whole request went out
    // leaves the voucher uncertain, as a time-out does; never sent again.
    const HttpPostResult sent = HttpPostOnce(m_endpoint.url, "text/xml", request.toByteArray(), m_endpoint.timeoutMs);
    // Any HTTP reply, whatever it says, is settled by readAnswer. Only a reply with no errors and
    // at least one record created or altered is Accepted.
    if (sent.outcome == HttpPostResult::Answered) {
        const TallyAnswer answer = readAnswer(sent.body);
        message(answer.message);
        return answer.accepted ? Outcome::Accepted : Outcome::Refused;
    }
    const bool timedOut = sent.outcome == HttpPostResult::TimedOut;
    // Example: a time-out of 30000 ms is shown as "30 seconds".
    const QString late = QStringLiteral("Tally did not answer within %1 seconds.").arg(m_endpoint.timeoutMs / 1000.0);
    const int number = timedOut ? NoAnswerNo : sent.errorNumber;
    // When the request is known not to have gone out in full, Tally cannot hold it, so the post is
    // simply refused.
    if (!sent.delivered || voucher.isEmpty()) {
        message(QString::number(number) + QStringLiteral(" / ") + (timedOut ? late : sent.errorText));
        return Outcome::Refused;
    }
    message(QString::number(number) + QStringLiteral(" / ")
            + (timedOut ? late
                        : QStringLiteral("The connection to Tally closed before it answered (%1).").arg(sent.errorText))
            + QStringLiteral(" Tally may hold %1: it is left uncertain; check Tally before posting it again.")
                  .arg(voucher));
    // Uncertain tells finish to keep the claim, in the Uncertain state, rather than delete it.
    return Outcome::Uncertain;
}

void TallyPoster::ExportMasters()
{
    DbError e;
    // Rows with an empty name or a code of 0 or below are skipped. The name is read twice, as the
    // ledger name and as the TIN column.
    std::unique_ptr<RecordSet> rows =
        m_conn.query(QStringLiteral("select cuname, cuname as tin from customer "
                                    "where cuname <> '' and cucode > 0 order by cuname"),
                     {}, &e);
    if (!rows)
        return dbFailure(e);
    RequestText text;
    text.open(QStringLiteral("All Masters"));
    for (const QVariantList &row : rows->rows()) {
        // The name is escaped with apostrophes because it goes inside the single-quoted NAME
        // attribute. The same escaped text is also used as the NAME element.
        const QString name = xmlText(row.value(0).toString(), true);
        text.group({QStringLiteral("<TALLYMESSAGE xmlns:UDF='TallyUDF'>"),
                    QStringLiteral("<LEDGER NAME='") + name + QStringLiteral("' ACTION='Create'>"),
                    QStringLiteral("<NAME.LIST>"), tag("NAME", name), QStringLiteral("</NAME.LIST>"),
                    QStringLiteral("<PARENT>Sundry Debtors</PARENT>"),
                    QStringLiteral("<ISBILLWISEON>Yes</ISBILLWISEON>"),
                    QStringLiteral("<AFFECTSSTOCK>No</AFFECTSSTOCK>"),
                    tag("VATTINNUMBER", xmlText(row.value(1).toString())), QStringLiteral("</LEDGER>"),
                    QStringLiteral("</TALLYMESSAGE>")});
    }
    text.close();
    const QString path = requestPath(QStringLiteral("Party.xml"));
    // If the file cannot be written, the user is told and is not asked whether to post.
    if (!writeFile(path, text.bytes()))
        return;
    if (m_dialogs.msgBox(QStringLiteral("Update sucessfull in file ") + path
                             + QStringLiteral(" Post Directly to Tally ? "),
                         Msg::YesNo)
        == Msg::Yes)
        PostToTally(path);
}

namespace {

// The statements differ by voucher kind: bills use `checkout.Posted`, receipts `rcpt.Posted`, and
// payments `rcpt.PostedPay`. A receipt row therefore carries a separate flag for each of the two
// vouchers made from it.
struct VoucherSql {
    const char *flagUpdate;  // marks the voucher posted
    const char *source;      // its rows: how many, and whether any is posted
    const char *missingText;
    const char *fileName;
    // This update sets a column to its own value. It changes nothing, but it takes the row locks
    // that claim needs.
    const char *hold;        // holds its rows until the claim commits
};

// Every statement takes the key as its only parameter.
VoucherSql voucherSql(TallyVoucher kind)
{
    switch (kind) {
    case TallyVoucher::Bill:
        return {"update checkout set Posted = 1 where billno = ?",
                "select count(*), max(coalesce(Posted, 0)) from checkout where billno = ?",
                TallyPoster::BillNotFoundText, "Sales.xml", "update checkout set Posted = Posted where billno = ?"};
    case TallyVoucher::Receipt:
        return {"update rcpt set Posted = 1 where Rcode = ?",
                "select count(*), max(coalesce(Posted, 0)) from rcpt where Rcode = ?",
                TallyPoster::ReceiptNotFoundText, "Receipt.xml", "update rcpt set Rcode = Rcode where Rcode = ?"};
    case TallyVoucher::Payment:
        // Payment leaves the switch and uses the return below it, as does any value the switch
        // does not name.
        break;
    }
    return {"update rcpt set PostedPay = 1 where Rcode = ?",
            "select count(*), max(coalesce(PostedPay, 0)) from rcpt where Rcode = ?",
            TallyPoster::ReceiptNotFoundText, "Payment.xml", "update rcpt set Rcode = Rcode where Rcode = ?"};
}

// The kind code is stored in TallyPost.Kind, so the same number can carry separate claims for a
// bill, a receipt and a payment.
QString kindCode(TallyVoucher kind)
{
    return QString::fromLatin1(kind == TallyVoucher::Bill      ? TallyBillKind
                               : kind == TallyVoucher::Receipt ? TallyReceiptKind
                                                               : TallyPaymentKind);
}

QString claimedText(const QString &voucher, const TallyPostState &s)
{
    // An Uncertain claim is waiting for the user to decide. Any other state is shown by name with
    // the time it was set, since it may be a post still running or one that was left behind.
    if (s.state == QLatin1String(TallyPoster::UncertainState))
        return QStringLiteral("%1 went to Tally without an answer (on %2 %3, terminal %4): it is uncertain and "
                              "not sent again now. Decide in Export for Tally.")
            .arg(voucher, FormatDate(s.date), FormatLongTime(s.time), s.terminal);
    return QStringLiteral("%1 is %2 to Tally (since %3 %4, terminal %5): it is not sent again. "
                          "When no post is running there, decide in Export for Tally.")
        .arg(voucher, s.state, FormatDate(s.date), FormatLongTime(s.time), s.terminal);
}

} // namespace

QString TallyPoster::voucherName(TallyVoucher kind, qint64 key)
{
    return TallyVoucherName(kindCode(kind), key);
}

QDateTime TallyPoster::now() const
{
    return m_clock.now();
}

bool TallyPoster::readSource(TallyVoucher kind, qint64 key, Source *source, DbError *error)
{
    // A single aggregate row: the first column counts the source rows, the second is their highest
    // posted flag, with null read as 0.
    std::unique_ptr<RecordSet> rows = m_conn.query(QString::fromLatin1(voucherSql(kind).source), {key}, error);
    if (!rows)
        return false;
    // An empty result gives an empty row, whose values read as 0, so the voucher counts as
    // missing.
    const QVariantList row = rows->rows().value(0);
    source->exists = row.value(0).toLongLong() > 0;
    // A voucher counts as posted when any one of its rows has a non-zero flag.
    source->posted = row.value(1).toDouble() != 0;
    return true;
}

bool TallyPoster::stateOf(TallyVoucher kind, qint64 key, TallyPostState *state, DbError *error)
{
    QHash<qint64, TallyPostState> claims;
    if (!readClaims(kind, QStringLiteral(" and VoucherNo = ?"), {key}, &claims, error))
        return false;
    *state = claims.value(key);
    return true;
}

bool TallyPoster::claimsOf(TallyVoucher kind, QHash<qint64, TallyPostState> *claims, DbError *error)
{
    // Reads every claim of the kind, keyed by voucher number.
    return readClaims(kind, QString(), {}, claims, error);
}

bool TallyPoster::readClaims(TallyVoucher kind, const QString &filter, const QVariantList &params,
                             QHash<qint64, TallyPostState> *claims, DbError *error)
{
    // The map is cleared first, so a failed query leaves it empty.
    claims->clear();
    std::unique_ptr<RecordSet> rows = m_conn.query(
        QStringLiteral("select VoucherNo, State, PostDate, PostTime, Terminal, ClaimId from TallyPost where Kind = ?")
            + filter,
        QVariantList{kindCode(kind)} + params, error);
    if (!rows)
        return false;
    for (const QVariantList &r : rows->rows())
        claims->insert(r.value(0).toLongLong(), {r.value(1).toString(), Connection::toDate(r.value(2)),
                                                 Connection::toTime(r.value(3)), r.value(4).toString(),
                                                 r.value(5).toString()});
    return true;
}

bool TallyPoster::claim(TallyVoucher kind, qint64 key, const QString &uncertainClaim, QString *claimId)
{
    DbError e;
    // The voucher's rows are held first, as an undo, a change of party or a
    // receipt's edit or delete holds them before it looks for claims: either
    // that change sees this claim, or this claim waits for it to commit.
    if (m_conn.exec(QString::fromLatin1(voucherSql(kind).hold), {key}, &e) < 0) {
        dbFailure(e);
        return false;
    }
    Source source;
    if (!readSource(kind, key, &source, &e)) {
        dbFailure(e);
        return false;
    }
    // A voucher already marked posted is refused here, before any claim is written. A voucher can
    // be posted again only after its flag is cleared elsewhere.
    if (!source.exists || source.posted) {
        message(QString::fromLatin1(source.exists ? AlreadyPostedText : voucherSql(kind).missingText));
        return false;
    }
    const QDateTime at = now();
    const QVariant date = m_conn.bindDate(at.date());
    // Seconds are kept and milliseconds dropped, so the stored time matches the whole-second times
    // shown in messages.
    const QVariant time = m_conn.bindTime(QTime(at.time().hour(), at.time().minute(), at.time().second()));
    *claimId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Zero rows inserted means an existing row conflicted, and that claim is left untouched.
    const int n = m_conn.exec(
        QStringLiteral("insert into TallyPost (Kind, VoucherNo, State, PostDate, PostTime, Terminal, ClaimId) "
                       "values (?, ?, ?, ?, ?, ?, ?) on conflict do nothing"),
        {kindCode(kind), key, QString::fromLatin1(BeingPostedState), date, time, m_terminal, *claimId}, &e);
    if (n < 0) {
        dbFailure(e);
        return false;
    }
    // A new claim: the caller builds the request within the same transaction.
    if (n == 1)
        return true;
    // An uncertain voucher the user chose to post again, as the user saw it.
    if (!uncertainClaim.isEmpty()) {
        // The claim is taken over only while it is still Uncertain under the exact claim id the
        // user was asked about. If another terminal has posted, decided or claimed it since, no
        // row matches and the conflict is reported as below.
        const int taken = m_conn.exec(
            QStringLiteral("update TallyPost set State = ?, PostDate = ?, PostTime = ?, Terminal = ?, ClaimId = ? "
                           "where Kind = ? and VoucherNo = ? and State = ? and ClaimId = ?"),
            {QString::fromLatin1(BeingPostedState), date, time, m_terminal, *claimId, kindCode(kind), key,
             QString::fromLatin1(UncertainState), uncertainClaim},
            &e);
        if (taken < 0) {
            dbFailure(e);
            return false;
        }
        if (taken == 1)
            return true;
    }
    TallyPostState other;
    // The state is read again to name who holds the voucher now; if that read fails, the database
    // error is shown instead.
    if (!stateOf(kind, key, &other, &e))
        dbFailure(e);
    else
        message(claimedText(voucherName(kind, key), other));
    return false;
}

bool TallyPoster::PostVoucher(TallyVoucher kind, qint64 key)
{
    // A voucher Tally may hold already is sent again only when the user,
    // having checked Tally, says so (asked before anything is locked).
    TallyPostState before;
    DbError e;
    // This read happens outside any transaction, so the claim later checks that the Uncertain
    // claim seen here is still the same one.
    if (!stateOf(kind, key, &before, &e)) {
        dbFailure(e);
        return false;
    }
    QString uncertainClaim;
    if (before.state == QLatin1String(UncertainState)) {
        if (m_dialogs.msgBox(QStringLiteral("Tally may already hold voucher %1: check Tally before posting again. "
                                            "Post again?")
                                 .arg(key),
                             Msg::YesNo)
            != Msg::Yes)
            return false;
        // The claim id, rather than the state alone, is what the takeover must match.
        uncertainClaim = before.claimId;
    }
    Hourglass hourglass;
    // The claim and the request, read from the claimed rows, in one short
    // transaction; committed before anything is sent.
    QString claimId;
    QByteArray request;
    {
        // Every early return inside this block leaves the transaction uncommitted, so no claim row
        // is stored for a voucher whose request was not built.
        Transaction tx(m_conn);
        if (!tx.isActive()) {
            dbFailure(tx.error());
            return false;
        }
        if (!claim(kind, key, uncertainClaim, &claimId))
            return false;
        // The builders read the rows that claim has just held, so the request matches the rows the
        // claim covers.
        const bool built = kind == TallyVoucher::Bill      ? buildBill(key, &request)
                           : kind == TallyVoucher::Receipt ? buildReceipt(key, &request)
                                                           : buildPayment(key, &request);
        if (!built)
            return false;
        // The claim must be committed before anything is sent. Otherwise another terminal would
        // not see it while the post runs.
        if (!tx.commit(&e)) {
            dbFailure(e);
            return false;
        }
    }
    const QString path = requestPath(QString::fromLatin1(voucherSql(kind).fileName));
    // A request file that cannot be written counts as Refused, so finish deletes the claim and the
    // voucher can be posted again.
    const Outcome outcome =
        writeFile(path, request) ? post(path, QStringLiteral("voucher %1 (%2)").arg(key).arg(voucherName(kind, key)))
                                 : Outcome::Refused;
    // The database is updated after every outcome, Refused included.
    finish(kind, key, claimId, outcome);
    return outcome == Outcome::Accepted;
}

void TallyPoster::finish(TallyVoucher kind, qint64 key, const QString &claimId, Outcome outcome)
{
    DbError e;
    Transaction tx(m_conn);
    // Once one step fails, no later step runs; e holds the first error.
    bool done = tx.isActive();
    if (!done)
        e = tx.error();
    // Tally's acceptance marks the voucher posted whoever holds it now.
    if (done && outcome == Outcome::Accepted)
        done = m_conn.exec(QString::fromLatin1(voucherSql(kind).flagUpdate), {key}, &e) >= 0;
    int ours = 0;
    if (done) {
        // Both statements match the claim id, so a claim that another terminal has decided on or
        // taken over is left alone and the count is 0.
        ours =
            outcome == Outcome::Uncertain
                ? m_conn.exec(QStringLiteral("update TallyPost set State = ? where Kind = ? and VoucherNo = ? and "
                                             "ClaimId = ?"),
                              {QString::fromLatin1(UncertainState), kindCode(kind), key, claimId}, &e)
                : m_conn.exec(QStringLiteral("delete from TallyPost where Kind = ? and VoucherNo = ? and ClaimId = ?"),
                              {kindCode(kind), key, claimId}, &e);
        done = ours >= 0;
    }
    const QString voucher = voucherName(kind, key);
    if (done && tx.commit(&e)) {
        // A commit with nothing of this post's own changed means another terminal acted on the
        // claim while the request was out.
        if (ours == 0)
            takenOver(kind, key, outcome);
        return;
    }
    // The claim row stays as it was, normally BeingPosted, so the voucher waits for a decision in
    // Export for Tally. Example: Accepted with the flag update failing gives "... was posted in
    // Tally but could not be marked posted here: <number>  <text>. It stays ...".
    message((outcome == Outcome::Accepted    ? QStringLiteral("%1 was posted in Tally but could not be marked posted here")
             : outcome == Outcome::Uncertain ? QStringLiteral("%1 could not be marked uncertain")
                                             : QStringLiteral("%1 could not be released after the failed post"))
                .arg(voucher)
            + QStringLiteral(": %1  %2. It stays \"%3\": decide in Export for Tally.")
                  .arg(e.number)
                  .arg(e.description, QString::fromLatin1(BeingPostedState)));
}

void TallyPoster::takenOver(TallyVoucher kind, qint64 key, Outcome outcome)
{
    // Another terminal decided on the claim while this post ran (it took
    // it for one left behind): say what this post found and where the
    // voucher stands now.
    const QString voucher = voucherName(kind, key);
    QString now;
    TallyPostState state;
    Source source;
    DbError e;
    // The claim is read before the source, and a failure of either read is reported in the text
    // instead of a state.
    if (!stateOf(kind, key, &state, &e) || !readSource(kind, key, &source, &e))
        now = QStringLiteral("its state could not be read: %1  %2").arg(e.number).arg(e.description);
    else if (state.isSet())
        now = QStringLiteral("it is %1 (%2 %3, terminal %4)")
                  .arg(state.state, FormatDate(state.date), FormatLongTime(state.time), state.terminal);
    else
        now = source.posted ? QStringLiteral("it is marked posted") : QStringLiteral("it is not marked posted");
    // The opening text follows this post's own outcome, so the user learns what Tally did with it
    // even though the claim was lost.
    const QString found = outcome == Outcome::Accepted ? QStringLiteral("Tally accepted this post of %1")
                          : outcome == Outcome::Refused
                              ? QStringLiteral("This post of %1 did not reach Tally or was refused")
                              : QStringLiteral("Tally did not answer this post of %1");
    message(found.arg(voucher)
            + QStringLiteral(", but another terminal decided on %1 while it ran: %2. Check Tally that it holds %1 "
                             "exactly once.")
                  .arg(voucher, now));
}

bool TallyPoster::isLive(const TallyPostState &claim) const
{
    // Only a BeingPosted claim can be live. An Uncertain claim is always open to a decision.
    if (claim.state != QLatin1String(BeingPostedState))
        return false;
    // Dated after now: claimed by a terminal whose clock is ahead.
    const qint64 age = QDateTime(claim.date, claim.time).secsTo(now());
    // A claim dated after now gives a negative age and so counts as live. Example: with a 30000 ms
    // time-out, a claim 45 seconds old is live only when LiveMarginSecs is above 15.
    return age < m_endpoint.timeoutMs / 1000 + LiveMarginSecs;
}

bool TallyPoster::refuseLive(TallyVoucher kind, qint64 key, const TallyPostState &claim)
{
    // A claim that is not live is decided without any message.
    if (!isLive(claim))
        return false;
    message(QStringLiteral("%1 is being posted now at %2 (since %3 %4): wait for Tally's answer there, then list the "
                           "vouchers again.")
                .arg(voucherName(kind, key), claim.terminal, FormatDate(claim.date), FormatLongTime(claim.time)));
    return true;
}

// Clears the claim and sets the voucher's posted flag, for a voucher the user has found in Tally.
bool TallyPoster::MarkPostedInTally(TallyVoucher kind, qint64 key, const QString &claimId)
{
    return decide(kind, key, claimId, true);
}

// Clears the claim without setting the flag, so the voucher can be posted again.
bool TallyPoster::ReleaseVoucher(TallyVoucher kind, qint64 key, const QString &claimId)
{
    return decide(kind, key, claimId, false);
}

bool TallyPoster::decide(TallyVoucher kind, qint64 key, const QString &claimId, bool posted)
{
    // The check of the claim and its deletion run in one transaction, so they act on the same view
    // of the claim.
    Transaction tx(m_conn);
    if (!tx.isActive()) {
        dbFailure(tx.error());
        return false;
    }
    DbError e;
    // A post that may still be running is not decided on.
    TallyPostState claimed;
    if (!stateOf(kind, key, &claimed, &e)) {
        dbFailure(e);
        return false;
    }
    // The live check applies only when the current claim is the one the user chose. A different id
    // falls through to the delete, which then finds 0 rows.
    if (claimed.claimId == claimId && refuseLive(kind, key, claimed))
        return false;
    const int n = m_conn.exec(QStringLiteral("delete from TallyPost where Kind = ? and VoucherNo = ? and ClaimId = ?"),
                              {kindCode(kind), key, claimId}, &e);
    if (n < 0) {
        dbFailure(e);
        return false;
    }
    // Zero rows deleted means the claim id the user saw no longer exists.
    if (n == 0) {
        message(QStringLiteral("%1 changed meanwhile (another terminal posted or decided on it): "
                               "list the vouchers again.")
                    .arg(voucherName(kind, key)));
        return false;
    }
    // The flag is set only after this caller's own claim row has been removed.
    if (posted && m_conn.exec(QString::fromLatin1(voucherSql(kind).flagUpdate), {key}, &e) < 0) {
        dbFailure(e);
        return false;
    }
    if (!tx.commit(&e)) {
        dbFailure(e);
        return false;
    }
    return true;
}

// Each wrapper only chooses the kind; the claim, the post and the bookkeeping are all in
// PostVoucher.
bool TallyPoster::PostBillVoucher(qint64 billNo) { return PostVoucher(TallyVoucher::Bill, billNo); }
bool TallyPoster::PostReceiptVoucher(qint64 receiptCode) { return PostVoucher(TallyVoucher::Receipt, receiptCode); }
bool TallyPoster::PostPaymentVoucher(qint64 receiptCode) { return PostVoucher(TallyVoucher::Payment, receiptCode); }

// Builds a sales voucher from the bill's lines, grouped into one row per stay, date and sales
// ledger. The party entry balances the sales and tax entries, and the same amount goes into a New
// Ref bill allocation named by the bill number.
bool TallyPoster::buildBill(qint64 billNo, QByteArray *request)
{
    // The tax ledger is read from the ini file even when the bill has no tax, because the tax
    // entry is always written.
    const QString taxLedger = readTally(QStringLiteral("TaxLedgerName"));
    DbError e;
    std::unique_ptr<RecordSet> rows = m_conn.query(
        QStringLiteral(
            "select checkout.coutdate as bdate, checkin.regno, checkout.billno, roommast.roname, "
            "customer.cuname as xAcMastAcName, achead.TallyAcName as xItmSaleLedger, "
            "sum(coalesce(checkout.amount, 0) + coalesce(checkout.lt, 0)) as Amount, "
            "sum(coalesce(checkout.lt, 0)) as xLT "
            "from checkout, checkin, roommast, customer, achead "
            "where checkout.regno = checkin.cincode and checkin.customer = customer.cucode "
            "and checkin.roomno = roommast.rocode and checkout.account = achead.accode and checkout.billno = ? "
            "group by checkin.cincode, checkout.coutdate, checkin.regno, checkout.billno, roommast.roname, "
            "customer.cuname, achead.TallyAcName "
            "order by checkout.coutdate, checkout.billno, checkin.regno, coalesce(achead.TallyAcName, '')"),
        {billNo}, &e);
    // A failure here returns inside PostVoucher's transaction, which is then left uncommitted.
    if (!rows) {
        dbFailure(e);
        return false;
    }
    const QList<QVariantList> list = rows->rows();
    if (list.isEmpty()) {
        message(QString::fromLatin1(BillNotFoundText));
        return false;
    }
    // The sales entries (amount less tax, per ledger) and the tax entry, as
    // written; the party's entry balances them.
    QList<double> entries;
    double tax = 0;
    for (const QVariantList &r : list) {
        // Amount includes the tax, so the tax is subtracted to get each sales entry. Example: rows
        // of 1180 with tax 180 and 500 with tax 0 give sales entries of 1000 and 500, a tax entry
        // of 180, and a party total of -1680.
        entries << r.value(6).toDouble() - r.value(7).toDouble();
        tax += r.value(7).toDouble();
    }
    // The tax entry comes last, and the loop at the end relies on entries[i] matching list[i] for
    // the sales rows.
    entries << tax;
    const double total = balancing(entries);
    RequestText text;
    text.open(QStringLiteral("Vouchers"));
    const QString type = readTally(QStringLiteral("BillVoucherType"));
    // Without a voucher type no voucher is built and the claim's transaction is not committed.
    if (type.isEmpty()) {
        writeFile(requestPath(QStringLiteral("Sales.xml")), text.bytes());
        message(QString::fromLatin1(NoVoucherTypeText));
        return false;
    }
    // Date, number and party are all taken from the first row. The query orders the rows by date,
    // so a bill whose lines carry several dates takes the earliest.
    const QVariantList &first = list.first();
    const QDate date = Connection::toDate(first.value(0));
    const QString number = keyText(first.value(2));
    const QString party = xmlText(first.value(4).toString());
    QStringList head = voucherHead(type, date, number, party,
                                   QStringLiteral("  Bill No ") + number + QStringLiteral(" Dt. ") + FormatDate(date));
    head << QStringLiteral("<ALLLEDGERENTRIES.LIST>") << QStringLiteral("<ISDEEMEDPOSITIVE>Yes</ISDEEMEDPOSITIVE>")
         << tag("LEDGERNAME", party) << tag("AMOUNT", NumText(total)) << QStringLiteral("<BILLALLOCATIONS.LIST>")
         << tag("NAME", number) << QStringLiteral("<BILLTYPE>New Ref</BILLTYPE>")
         << QStringLiteral("<BILLCREDITPERIOD/>") << tag("AMOUNT", NumText(total))
         << QStringLiteral("</BILLALLOCATIONS.LIST>") << QStringLiteral("</ALLLEDGERENTRIES.LIST>");
    text.group(head);
    // Each entry is written as two groups, the opening fields and the closing tag, with a blank
    // line between them.
    const auto entry = [&](const QString &ledger, double amount) {
        text.group({QStringLiteral("<ALLLEDGERENTRIES.LIST>"), QStringLiteral("<REMOVEZEROENTRIES>No</REMOVEZEROENTRIES>"),
                    QStringLiteral("<ISDEEMEDPOSITIVE>No</ISDEEMEDPOSITIVE>"), tag("LEDGERNAME", ledger),
                    tag("AMOUNT", NumText(amount))});
        text.group({QStringLiteral("</ALLLEDGERENTRIES.LIST>")});
    };
    for (int i = 0; i < list.size(); ++i)
        entry(xmlText(list[i].value(5).toString()), entries[i]);
    // The tax entry is written even when the tax is 0, since zero entries are marked not to be
    // removed.
    entry(xmlText(taxLedger), tax);
    text.group(closeVoucher());
    text.close();
    *request = text.bytes();
    return true;
}

// Builds a receipt voucher. The debtor's ledger is credited with the amount and the party gets
// minus the amount. A bill allocation against the stay's bill is added only when one is found.
bool TallyPoster::buildReceipt(qint64 receiptCode, QByteArray *request)
{
    DbError e;
    std::unique_ptr<RecordSet> rows = m_conn.query(
        QStringLiteral("select rcpt.RcptDt as bdate, rcpt.Rcode as billno, customer.cuname as xacmastacname, "
                       "customer1.cuname as xitmsaleledger, rcpt.Amount as Amount, checkout.billno as xAgBill "
                       "from rcpt inner join customer on rcpt.customer = customer.cucode "
                       "inner join customer customer1 on rcpt.debtor = customer1.cucode "
                       "left join checkout on rcpt.RegNo = checkout.regno where rcpt.Rcode = ? "
                       "order by 1, 3, 2"),
        {receiptCode}, &e);
    if (!rows) {
        dbFailure(e);
        return false;
    }
    // The left join to checkout can give several rows for one receipt; only the first row, by the
    // stated order, is used.
    if (rows->recordCount() == 0) {
        message(QString::fromLatin1(ReceiptNotFoundText));
        return false;
    }
    const QVariantList first = rows->rows().first();
    const QDate date = Connection::toDate(first.value(0));
    const QString number = keyText(first.value(1));
    const QString party = xmlText(first.value(2).toString());
    const double amount = first.value(4).toDouble();
    RequestText text;
    text.open(QStringLiteral("Vouchers"));
    text.group(voucherHead(QStringLiteral("Receipt"), date, number, party,
                           QStringLiteral("  Receipt No ") + number + QStringLiteral(" Dt. ") + FormatDate(date)));
    text.group({QStringLiteral("<ALLLEDGERENTRIES.LIST>"), QStringLiteral("<REMOVEZEROENTRIES>No</REMOVEZEROENTRIES>"),
                QStringLiteral("<ISDEEMEDPOSITIVE>No</ISDEEMEDPOSITIVE>"),
                tag("LEDGERNAME", xmlText(first.value(3).toString())), tag("AMOUNT", NumText(amount))});
    // A receipt whose stay has no check-out row reads null here, which counts as 0, so no
    // allocation is written.
    if (first.value(5).toDouble() != 0)
        text.group({QStringLiteral("<BILLALLOCATIONS.LIST>"), tag("NAME", keyText(first.value(5))),
                    QStringLiteral("<BILLTYPE>Agst Ref</BILLTYPE>"), QStringLiteral("<BILLCREDITPERIOD/>"),
                    tag("AMOUNT", NumText(amount)), QStringLiteral("</BILLALLOCATIONS.LIST>")});
    text.group({QStringLiteral("</ALLLEDGERENTRIES.LIST>")});
    // Example: a receipt of 500 gives the debtor's ledger 500 and the party -500.
    text.group({QStringLiteral("<ALLLEDGERENTRIES.LIST>"), QStringLiteral("<ISDEEMEDPOSITIVE>Yes</ISDEEMEDPOSITIVE>"),
                tag("LEDGERNAME", party), tag("AMOUNT", NumText(balancing({amount})))});
    text.group({QStringLiteral("</ALLLEDGERENTRIES.LIST>")});
    text.group(closeVoucher());
    text.close();
    *request = text.bytes();
    return true;
}

bool TallyPoster::buildPayment(qint64 receiptCode, QByteArray *request)
{
    // One voucher per receipt, dated by the first check-out date of the
    // stay's bill: the payer's entry of minus the receipt and the paying-in
    // party's entry of plus it, however many dates the bill's lines carry.
    DbError e;
    // The inner join drops a receipt whose stay has no check-out row, so such a receipt is
    // reported with the bill-not-found text.
    std::unique_ptr<RecordSet> rows = m_conn.query(
        QStringLiteral("select min(checkout.coutdate) as bdate, rcpt.RcptDt, rcpt.Rcode as billno, "
                       "customer.cuname as xacmastacname, customer1.cuname as xitmsaleledger, rcpt.Amount as Amount "
                       "from rcpt inner join customer on rcpt.customer = customer.cucode "
                       "inner join customer customer1 on rcpt.debtor = customer1.cucode "
                       "inner join checkout on rcpt.RegNo = checkout.regno where rcpt.Rcode = ? "
                       "group by rcpt.Rcode, rcpt.RcptDt, customer.cuname, customer1.cuname, rcpt.Amount"),
        {receiptCode}, &e);
    if (!rows) {
        dbFailure(e);
        return false;
    }
    if (rows->recordCount() == 0) {
        message(QString::fromLatin1(BillNotFoundText));
        return false;
    }
    const QVariantList first = rows->rows().first();
    const QDate date = Connection::toDate(first.value(0));
    // The voucher is dated by the check-out date, while the narration gives the receipt's own
    // date.
    const QDate receiptDate = Connection::toDate(first.value(1));
    const QString number = keyText(first.value(2));
    const QString party = xmlText(first.value(3).toString());
    // The payer's entry is minus the receipt, whatever its sign; the
    // paying-in party's entry balances it.
    const double payer = balancing({first.value(5).toDouble()});
    RequestText text;
    text.open(QStringLiteral("Vouchers"));
    text.group(voucherHead(QStringLiteral("Payment"), date, number, party,
                           QStringLiteral("  Against Receipt No ") + number + QStringLiteral(" Dt. ")
                               + FormatDate(receiptDate)));
    text.group({QStringLiteral("<ALLLEDGERENTRIES.LIST>"), QStringLiteral("<REMOVEZEROENTRIES>No</REMOVEZEROENTRIES>"),
                QStringLiteral("<ISDEEMEDPOSITIVE>Yes</ISDEEMEDPOSITIVE>"),
                tag("LEDGERNAME", xmlText(first.value(4).toString())),
                tag("AMOUNT", NumText(payer))});
    text.group({QStringLiteral("</ALLLEDGERENTRIES.LIST>")});
    // The closing tag goes in the same group as this entry, so no blank line comes before it.
    text.group({QStringLiteral("<ALLLEDGERENTRIES.LIST>"), QStringLiteral("<ISDEEMEDPOSITIVE>No</ISDEEMEDPOSITIVE>"),
                tag("LEDGERNAME", party), tag("AMOUNT", NumText(balancing({payer}))),
                QStringLiteral("</ALLLEDGERENTRIES.LIST>")});
    text.group(closeVoucher());
    text.close();
    *request = text.bytes();
    return true;
}

TallyPoster appTallyPoster()
{
    // Without a logged-in connection, a default Connection is used, and every query then reports
    // through dbFailure.
    return TallyPoster(app().gConn ? *app().gConn : Connection(), app().programDir, *app().dialogs, app().clock());
}

// Each free function builds a new poster for the call, so the ini keys and the host name are read
// afresh.
void ExportMasters() { appTallyPoster().ExportMasters(); }
bool PostBillVoucher(qint64 billNo) { return appTallyPoster().PostBillVoucher(billNo); }
bool PostReceiptVoucher(qint64 receiptCode) { return appTallyPoster().PostReceiptVoucher(receiptCode); }
bool PostPaymentVoucher(qint64 receiptCode) { return appTallyPoster().PostPaymentVoucher(receiptCode); }
