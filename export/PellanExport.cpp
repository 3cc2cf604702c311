/*
 * Copies a period's checkout bills into the Pellan accounting database as daily sales vouchers.
 * Run reads its settings from Velmar.ini and opens Pellan, then, inside a Pellan transaction,
 * locks the voucher numbering and settles any earlier unfinished batches. Next, a short company
 * transaction claims the lines not yet exported under a new batch number, builds work rows in
 * tmppellan and numbers them. After that the vouchers and the batch record are written to Pellan
 * and committed, and last the company's lines are marked exported. A batch found in Pellan is
 * marked and one not found is released, so the next run resolves an export that stopped at any
 * step.
 */
#include "export/PellanExport.h"

#include "convert/Convert.h"
#include "data/Schema.h"
#include "db/Numbering.h"
#include "db/RecordSet.h"
#include "dialogs/Dialogs.h"
#include "export/Hourglass.h"
#include "money/Money.h"
#include "settings/IniFile.h"
#include "shell/AppContext.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QUuid>

namespace {

// An optional sign followed by digits only; an empty value fails, so an unset account is refused.
bool isWholeNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    return number.match(text).hasMatch();
}

// A Pellan account read from a row: 0 for Null, empty or no number.
qint64 account(const QVariant &v)
{
    // Any other value is converted by Val and rounded to the nearest whole number.
    return v.isNull() ? 0 : qint64(std::llround(Val(v.toString())));
}

// One row of tmppellan as read back, with both accounts already converted to numbers.
struct WorkRow {
    qint64 id = 0;
    QDate date;
    qint64 cbaccount = 0, account = 0;
    double amount = 0;
    QString drCr;
    QVariant narration;
};

} // namespace

// m_dialogs is held by reference, so the Dialogs object must outlive this exporter.
PellanExport::PellanExport(Connection company, QString programDir, Dialogs &dialogs)
    : m_company(std::move(company)), m_programDir(std::move(programDir)), m_dialogs(dialogs)
{
}

void PellanExport::message(const QString &text) { m_dialogs.msgBox(text, Msg::OkOnly); }

// Shows the number, two blanks and the description, then returns false so that a caller can write
// `return fail(e)`.
bool PellanExport::fail(const DbError &e)
{
    message(QString::number(e.number) + QStringLiteral("  ") + e.description);
    return false;
}

bool PellanExport::Run(const QString &fromText, const QString &toText)
{
    // The hourglass lasts the whole run and is restored on every return below.
    Hourglass hourglass;
    const IniFile ini(QDir(m_programDir).filePath(QStringLiteral("Velmar.ini")));
    const QString section = QStringLiteral("Pellan");
    const QString file = ini.read(section, QStringLiteral("PellanDataFile")).trimmed();
    if (file.isEmpty()) {
        message(QStringLiteral("The Pellan database is not set (\"PellanDataFile\" in section \"Pellan\" is empty)."));
        return false;
    }
    // The accounts are stored in the same order as keys: tariff, other income, luxury tax.
    qint64 accounts[3] = {};
    const char *keys[3] = {"TariffAccount", "OtherIncomeAccount", "LTAccount"};
    for (int i = 0; i < 3; ++i) {
        const QString v = ini.read(section, QString::fromLatin1(keys[i])).trimmed();
        if (!isWholeNumber(v)) {
            message(QStringLiteral("The Pellan account \"%1\" (section \"Pellan\") is \"%2\", not a number.")
                        .arg(QString::fromLatin1(keys[i]), v));
            return false;
        }
        accounts[i] = v.toLongLong();
    }
    const qint64 tariff = accounts[0], other = accounts[1], luxury = accounts[2];
    // The message names the first box that fails to parse: "Date From" when both are wrong.
    const QDate from = DateFromText(fromText), to = DateFromText(toText);
    if (!from.isValid() || !to.isValid()) {
        message(QStringLiteral("%1 \"%2\" is not a date (dd/mm/yyyy).")
                    .arg(from.isValid() ? QStringLiteral("To") : QStringLiteral("Date From"),
                         from.isValid() ? toText : fromText));
        return false;
    }

    // A connection string opens what it names; a path must be an existing
    // SQLite file (never created here).
    const bool isConnectionString = file.contains(QLatin1Char('=')) || file.startsWith(QStringLiteral("postgresql:"));
    // A relative path is resolved against the program directory before it is checked.
    if (!isConnectionString && !QFileInfo(QDir(m_programDir).absoluteFilePath(file)).isFile()) {
        message(QStringLiteral("The Pellan database \"%1\" does not exist.").arg(file));
        return false;
    }
    Connection pellan(file, m_programDir);
    DbError e;
    if (!pellan.open(&e))
        return fail(e);
    QString schemaError;
    // The company's scratch tables are made before any transaction starts.
    if (!createScratchTables(m_company, &schemaError))
        return fail(DbError::other(DbError::CommandError, schemaError));
    if (!ensureBatchTable(pellan, &e))
        return fail(e);

    // Pellan first: its numbering stays locked until this export ends, so
    // no other export runs between the claim below and Pellan's commit.
    Transaction pellanTx(pellan);
    if (!pellanTx.isActive())
        return fail(pellanTx.error());
    const bool pg = pellan.driverKind() == Dialect::PostgreSQL;
    // Only on PostgreSQL is the row locked explicitly with "for update".
    std::unique_ptr<RecordSet> type = pellan.query(
        QStringLiteral("select lastno, prefix from entype where code = 'S'") + (pg ? QStringLiteral(" for update") : QString()),
        {}, &e);
    if (!type)
        return fail(e);
    if (type->recordCount() == 0)
        return fail(DbError::other(DbError::NoCurrentRow, QStringLiteral("The Pellan database has no voucher type 'S'.")));
    // The next voucher number is one above the stored last one: lastno 41 makes the first voucher
    // 42.
    qint64 voucherNo = qint64(std::llround(type->value(0).toDouble())) + 1;
    const QString prefix = type->value(1).toString();

    // An earlier export that stopped between Pellan's commit and the marks
    // (or before Pellan's commit) is settled first.
    QList<qint64> settled;
    if (!settleEarlierBatches(pellan, &settled, &e))
        return fail(e);
    if (!settled.isEmpty()) {
        QStringList numbers;
        for (const qint64 n : settled)
            numbers << QString::number(n);
        message(QStringLiteral("The bills of export batch %1 were already in Pellan: they are now marked exported.")
                    .arg(numbers.join(QStringLiteral(", "))));
    }

    // An empty trans table gives Null, which converts to 0, so the first record number is 1.
    const QVariant maxRecno = pellan.scalar(QStringLiteral("select max(recno) from trans"), {}, &e);
    if (e.isError())
        return fail(e);
    qint64 recno = qint64(std::llround(maxRecno.toDouble())) + 1;
    const QVariant maxBatch = pellan.scalar(QStringLiteral("select max(BatchNo) from ExportBatch"), {}, &e);
    if (e.isError())
        return fail(e);

    // The claim: a new batch number, above every batch either side knows,
    // on the period's lines not yet exported, and the work rows numbered; a
    // short transaction of the company, committed before Pellan is written.
    qint64 batch = 0;
    // The random identity tells this company's batch apart from one of the same number that
    // another company committed.
    const QString batchId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QList<WorkRow> rows;
    QMap<QDate, QPair<qint64, QString>> numbers;
    {
        Transaction tx(m_company);
        if (!tx.isActive())
            return fail(tx.error());
        // The floor passed is one above the highest batch already in Pellan.
        if (!Numbering(m_company, QStringLiteral("PellanBatch"), QStringLiteral("BatchNo"))
                 .next(&batch, qint64(std::llround(maxBatch.toDouble())) + 1, &e))
            return fail(e);
        // The period's lines are held first, as an undo or a change of
        // party holds a bill's lines before it looks for claims: either that
        // change sees this batch, or the batch waits for it and takes the
        // lines as it left them.
        if (m_company.exec(QStringLiteral("update checkout set PellanPosted = PellanPosted where coutdate between ? "
                                          "and ? and coalesce(PellanPosted, 0) = 0"),
                           {m_company.bindDate(from), m_company.bindDate(to)}, &e)
            < 0)
            return fail(e);
        // This claims only lines that are unexported and in no batch yet; the result is the number
        // of lines claimed.
        const int claimed = m_company.exec(
            QStringLiteral("insert into PellanBatch (BatchNo, BatchId, coutcode) select ?, ?, checkout.coutcode "
                           "from checkout where checkout.coutdate between ? and ? "
                           "and coalesce(checkout.PellanPosted, 0) = 0 "
                           "and not exists (select 1 from PellanBatch b where b.coutcode = checkout.coutcode)"),
            {batch, batchId, m_company.bindDate(from), m_company.bindDate(to)}, &e);
        if (claimed < 0)
            return fail(e);
        // Nothing new to export: if batches were just settled, their message has already been
        // shown. The company transaction is left uncommitted.
        if (claimed == 0) {
            if (settled.isEmpty())
                message(QString::fromLatin1(NothingText));
            return false;
        }
        const QVariantList inBatch = {batch};
        const QString ofBatch = QStringLiteral(
            " and checkout.coutcode in (select coutcode from PellanBatch where BatchNo = ?) ");
        // tmppellan is emptied so only this batch's rows are numbered and copied.
        if (m_company.exec(QStringLiteral("delete from tmppellan"), {}, &e) < 0)
            return fail(e);
        const QString insert = QStringLiteral(
            "insert into tmppellan (tdate, cbaccount, account, amount, dr_cr, bnarrat) values (?, ?, ?, ?, ?, ?)");
        std::unique_ptr<RecordSet> bills = m_company.query(
            QStringLiteral("select checkout.coutdate, customer.PellanCode, checkout.billno, "
                           "sum(coalesce(checkout.amount, 0) + coalesce(checkout.lt, 0)) "
                           "from checkout, customer, checkin "
                           "where checkin.customer = customer.cucode and checkin.cincode = checkout.regno")
                + ofBatch
                + QStringLiteral("group by checkout.coutdate, customer.PellanCode, checkout.billno order by checkout.billno"),
            inBatch, &e);
        if (!bills)
            return fail(e);
        // One debit row per bill: the customer's Pellan code against the tariff account, for the
        // bill's amount plus lt.
        for (const QVariantList &r : bills->rows()) {
            const QString narration =
                QStringLiteral("Bill No.  ") + QString::number(qint64(std::llround(r.value(2).toDouble())));
            if (m_company.exec(insert, {r.value(0), r.value(1), tariff, r.value(3).toDouble(), QStringLiteral("DR"), narration}, &e) < 0)
                return fail(e);
        }
        // Per day, the sums of the amounts on lines with a nonzero account and of the lt values; a
        // sum is Null when no line of that day has one.
        std::unique_ptr<RecordSet> days = m_company.query(
            QStringLiteral("select checkout.coutdate, sum(case when checkout.account <> 0 then coalesce(checkout.amount, 0) end), "
                           "sum(case when checkout.lt <> 0 then checkout.lt end) from checkout where 1 = 1")
                + ofBatch + QStringLiteral("group by checkout.coutdate"),
            inBatch, &e);
        if (!days)
            return fail(e);
        for (const QVariantList &r : days->rows()) {
            // The credit rows go to the other-income and luxury accounts. A Null sum means there
            // are no such lines that day, so no row is written.
            if (!r.value(1).isNull()
                && m_company.exec(insert, {r.value(0), other, tariff, r.value(1).toDouble(), QStringLiteral("CR"), QVariant()}, &e) < 0)
                return fail(e);
            if (!r.value(2).isNull()
                && m_company.exec(insert, {r.value(0), luxury, tariff, r.value(2).toDouble(), QStringLiteral("CR"), QVariant()}, &e) < 0)
                return fail(e);
        }
        std::unique_ptr<RecordSet> work = m_company.query(
            QStringLiteral("select id, tdate, cbaccount, account, amount, dr_cr, bnarrat from tmppellan "
                           "order by tdate, account, cbaccount, id"),
            {}, &e);
        if (!work)
            return fail(e);
        if (work->recordCount() == 0) {
            message(QString::fromLatin1(NothingText));
            return false;
        }
        for (const QVariantList &r : work->rows()) {
            WorkRow w{r.value(0).toLongLong(), Connection::toDate(r.value(1)), account(r.value(2)), account(r.value(3)),
                      r.value(4).toDouble(), r.value(5).toString(), r.value(6)};
            // A zero account comes from a Null, empty or non-numeric code, which for cbaccount
            // means a customer with no Pellan code; the claim is not committed.
            if (w.cbaccount == 0 || w.account == 0) {
                message(QString::fromLatin1(NoPellanCodeText));
                return false;
            }
            rows << w;
        }
        // One voucher per day that has something to copy: the record and the
        // voucher number advance with each such date.
        for (const WorkRow &w : rows) {
            // Only dates with a positive amount get a voucher. If the 1st and 2nd both qualify
            // with recno 10 and voucher 42, they get (10, prefix42) and (11, prefix43).
            if (w.amount > 0 && !numbers.contains(w.date))
                numbers.insert(w.date, {recno++, prefix + QString::number(voucherNo++)});
        }
        for (auto it = numbers.cbegin(); it != numbers.cend(); ++it) {
            // Every row of a numbered date takes that date's record and voucher number.
            if (m_company.exec(QStringLiteral("update tmppellan set recno = ?, vouch_no = ? where tdate = ?"),
                               {it->first, it->second, m_company.bindDate(it.key())}, &e) < 0)
                return fail(e);
        }
        // The claim is committed before Pellan is written, so a failure later can be told apart by
        // whether the batch reached Pellan.
        if (!tx.commit(&e))
            return fail(e);
    }

    // Pellan: the vouchers and the batch number, one transaction. Should it
    // fail, the claim is released.
    const auto pellanFailed = [&](const DbError &refused) {
        pellanTx.rollback();
        DbError released;
        const bool free = releaseBatch(batch, &released);
        message(QStringLiteral("%1  %2").arg(refused.number).arg(refused.description)
                + (free ? QString()
                        : QStringLiteral(". The bills could not be released here (%1); the next export releases them.")
                              .arg(released.description)));
        return false;
    };
    // One trans header per dated voucher, posted to the tariff account.
    for (auto it = numbers.cbegin(); it != numbers.cend(); ++it) {
        if (pellan.exec(QStringLiteral("insert into trans (entype, recno, tdate, vouch_no, accode) values ('S', ?, ?, ?, ?)"),
                        {it->first, pellan.bindDate(it.key()), it->second, tariff}, &e) < 0)
            return pellanFailed(e);
    }
    for (const WorkRow &w : rows) {
        // Rows with no positive amount are skipped, the same rule that gave out the voucher
        // numbers.
        if (w.amount <= 0)
            continue;
        // Each line points to its date's voucher through the record number, and the amount is
        // rounded by RoundWholeEven.
        if (pellan.exec(QStringLiteral("insert into trans1 (ref, accode, amount, dr_cr, bnarrat) values (?, ?, ?, ?, ?)"),
                        {numbers.value(w.date).first, w.cbaccount, RoundWholeEven(w.amount), w.drCr, w.narration}, &e) < 0)
            return pellanFailed(e);
    }
    // voucherNo was advanced past each voucher given out, so one less is the last number used.
    if (!numbers.isEmpty()
        && pellan.exec(QStringLiteral("update entype set lastno = ? where code = 'S'"), {voucherNo - 1}, &e) < 0)
        return pellanFailed(e);
    // The batch row is in the same transaction as the vouchers, so finding it later proves the
    // vouchers were committed.
    if (pellan.exec(QStringLiteral("insert into ExportBatch (BatchNo, BatchId) values (?, ?)"), {batch, batchId}, &e)
        < 0)
        return pellanFailed(e);
    if (!pellanTx.commit(&e))
        return pellanFailed(e);

    // The company's marks, keyed by the batch: should they fail, the next
    // export finds the batch in Pellan and only marks.
    if (!markBatch(batch, &e)) {
        // Nothing is undone here; the batch stays claimed and unmarked, which settleEarlierBatches
        // picks up.
        message(QStringLiteral("The bills went to Pellan as export batch %1 but could not be marked exported here: "
                               "%2  %3. The next export marks them.")
                    .arg(batch)
                    .arg(e.number)
                    .arg(e.description));
        return false;
    }
    message(QString::fromLatin1(DoneText));
    return true;
}

// Makes sure ExportBatch exists with a BatchId column, and tolerates another terminal creating or
// altering it at the same time.
bool PellanExport::ensureBatchTable(Connection &pellan, DbError *error)
{
    const auto hasBatchId = [&] {
        // The cached column list is dropped so that a column another terminal has just added is
        // seen.
        pellan.dialect().forgetColumns();
        for (const ColumnInfo &c : pellan.dialect().columns(pellan.database(), QStringLiteral("ExportBatch")))
            if (c.name.compare(QLatin1String("BatchId"), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (!pellan.hasTable(QStringLiteral("ExportBatch"))) {
        if (pellan.exec(QStringLiteral("create table if not exists ExportBatch "
                                       "(BatchNo bigint not null primary key, BatchId varchar(40))"),
                        {}, error)
            >= 0)
            return true;
        // Another terminal may have made it at the same moment.
        if (!pellan.hasTable(QStringLiteral("ExportBatch")))
            return false;
    }
    // Made before batches had an identity: its batches keep none.
    if (hasBatchId())
        return true;
    // If the alter fails, another terminal may have added the column already, so it is looked for
    // once more.
    if (pellan.exec(QStringLiteral("alter table ExportBatch add column BatchId varchar(40)"), {}, error) >= 0)
        return true;
    return hasBatchId();
}

bool PellanExport::settleEarlierBatches(Connection &pellan, QList<qint64> *marked, DbError *error)
{
    // A batch is this company's own in Pellan by its identity: another
    // company sharing the Pellan database may have committed a batch of the
    // same number. A batch claimed before identities were kept is looked
    // for by its number among Pellan's batches without one.
    std::unique_ptr<RecordSet> open =
        m_company.query(QStringLiteral("select distinct b.BatchNo, b.BatchId from PellanBatch b "
                                       "inner join checkout c on c.coutcode = b.coutcode "
                                       "where coalesce(c.PellanPosted, 0) = 0 order by b.BatchNo"),
                        {}, error);
    if (!open)
        return false;
    for (const QVariantList &r : open->rows()) {
        const qint64 batch = r.value(0).toLongLong();
        const QString id = r.value(1).toString();
        // A batch with no identity is matched by number among Pellan's batches with a Null
        // BatchId.
        const QVariant found =
            id.isEmpty()
                ? pellan.scalar(
                    QStringLiteral("select count(*) from ExportBatch where BatchNo = ? and BatchId is null"), {batch},
                    error)
                : pellan.scalar(QStringLiteral("select count(*) from ExportBatch where BatchId = ?"), {id}, error);
        // The caller may pass no error holder, so it is checked before use.
        if (error && error->isError())
            return false;
        // Found in Pellan: the lines are marked. Not found: the claim is dropped so the lines can
        // be claimed again.
        if (found.toLongLong() > 0) {
            if (!markBatch(batch, error))
                return false;
            *marked << batch;
        } else if (!releaseBatch(batch, error)) {
            return false;
        }
    }
    return true;
}

// Sets PellanPosted to 1 on every line of the batch in its own company transaction. The
// PellanBatch rows stay, and the settle query skips them once they are posted.
bool PellanExport::markBatch(qint64 batch, DbError *error)
{
    Transaction tx(m_company);
    if (!tx.isActive()) {
        if (error)
            *error = tx.error();
        return false;
    }
    return m_company.exec(QStringLiteral("update checkout set PellanPosted = 1 where coutcode in "
                                         "(select coutcode from PellanBatch where BatchNo = ?)"),
                          {batch}, error)
            >= 0
        && tx.commit(error);
}

// Deletes the batch's claim rows in its own company transaction, which makes its lines claimable
// again.
bool PellanExport::releaseBatch(qint64 batch, DbError *error)
{
    Transaction tx(m_company);
    if (!tx.isActive()) {
        if (error)
            *error = tx.error();
        return false;
    }
    return m_company.exec(QStringLiteral("delete from PellanBatch where BatchNo = ?"), {batch}, error) >= 0
        && tx.commit(error);
}

bool ExportToPellan(const QString &fromText, const QString &toText)
{
    // The application's company connection is used, or a default Connection when there is none.
    return PellanExport(app().gConn ? *app().gConn : Connection(), app().programDir, *app().dialogs).Run(fromText, toText);
}
