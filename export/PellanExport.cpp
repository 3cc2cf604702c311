#include "PellanExport.h"

#include "AppContext.h"
#include "Convert.h"
#include "Dialogs.h"
#include "Hourglass.h"
#include "IniFile.h"
#include "RecordSet.h"
#include "Schema.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

namespace {

bool isWholeNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    return number.match(text).hasMatch();
}

// A Pellan account read from a row: 0 for Null, empty or no number.
qint64 account(const QVariant &v)
{
    return v.isNull() ? 0 : qint64(std::llround(Val(v.toString())));
}

struct WorkRow {
    qint64 id = 0;
    QDate date;
    qint64 cbaccount = 0, account = 0;
    double amount = 0;
    QString drCr;
    QVariant narration;
};

} // namespace

PellanExport::PellanExport(Connection company, QString programDir, Dialogs &dialogs)
    : m_company(std::move(company)), m_programDir(std::move(programDir)), m_dialogs(dialogs)
{
}

void PellanExport::message(const QString &text) { m_dialogs.msgBox(text, Msg::OkOnly); }

bool PellanExport::fail(const DbError &e)
{
    message(QString::number(e.number) + QStringLiteral("  ") + e.description);
    return false;
}

bool PellanExport::Run(const QString &fromText, const QString &toText)
{
    Hourglass hourglass;
    const IniFile ini(QDir(m_programDir).filePath(QStringLiteral("Velmar.ini")));
    const QString section = QStringLiteral("Pellan");
    const QString file = ini.read(section, QStringLiteral("PellanDataFile")).trimmed();
    if (file.isEmpty()) {
        message(QStringLiteral("The Pellan database is not set (\"PellanDataFile\" in section \"Pellan\" is empty)."));
        return false;
    }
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
    if (!isConnectionString && !QFileInfo(QDir(m_programDir).absoluteFilePath(file)).isFile()) {
        message(QStringLiteral("The Pellan database \"%1\" does not exist.").arg(file));
        return false;
    }
    Connection pellan(file, m_programDir);
    DbError e;
    if (!pellan.open(&e))
        return fail(e);
    QString schemaError;
    if (!createScratchTables(m_company, &schemaError))
        return fail(DbError::other(DbError::CommandError, schemaError));

    // Pellan first: its numbering stays locked until this export ends.
    Transaction pellanTx(pellan);
    if (!pellanTx.isActive())
        return fail(pellanTx.error());
    const bool pg = pellan.driverKind() == Dialect::PostgreSQL;
    std::unique_ptr<RecordSet> type = pellan.query(
        QStringLiteral("select lastno, prefix from entype where code = 'S'") + (pg ? QStringLiteral(" for update") : QString()),
        {}, &e);
    if (!type)
        return fail(e);
    if (type->recordCount() == 0)
        return fail(DbError::other(DbError::NoCurrentRow, QStringLiteral("The Pellan database has no voucher type 'S'.")));
    qint64 voucherNo = qint64(std::llround(type->value(0).toDouble())) + 1;
    const QString prefix = type->value(1).toString();
    const QVariant maxRecno = pellan.scalar(QStringLiteral("select max(recno) from trans"), {}, &e);
    if (e.isError())
        return fail(e);
    qint64 recno = qint64(std::llround(maxRecno.toDouble())) + 1;

    Transaction tx(m_company);
    if (!tx.isActive())
        return fail(tx.error());
    const QVariantList period = {m_company.bindDate(from), m_company.bindDate(to)};
    const QString unexported = QStringLiteral(" and checkout.coutdate between ? and ? and coalesce(checkout.PellanPosted, 0) = 0 ");
    if (m_company.exec(QStringLiteral("delete from tmppellan"), {}, &e) < 0)
        return fail(e);
    const QString insert = QStringLiteral(
        "insert into tmppellan (tdate, cbaccount, account, amount, dr_cr, bnarrat) values (?, ?, ?, ?, ?, ?)");
    {
        std::unique_ptr<RecordSet> bills = m_company.query(
            QStringLiteral("select checkout.coutdate, customer.PellanCode, checkout.billno, "
                           "sum(coalesce(checkout.amount, 0) + coalesce(checkout.lt, 0)) "
                           "from checkout, customer, checkin "
                           "where checkin.customer = customer.cucode and checkin.cincode = checkout.regno")
                + unexported
                + QStringLiteral("group by checkout.coutdate, customer.PellanCode, checkout.billno order by checkout.billno"),
            period, &e);
        if (!bills)
            return fail(e);
        for (const QVariantList &r : bills->rows()) {
            const QString narration =
                QStringLiteral("Bill No.  ") + QString::number(qint64(std::llround(r.value(2).toDouble())));
            if (m_company.exec(insert, {r.value(0), r.value(1), tariff, r.value(3).toDouble(), QStringLiteral("DR"), narration}, &e) < 0)
                return fail(e);
        }
        std::unique_ptr<RecordSet> days = m_company.query(
            QStringLiteral("select checkout.coutdate, sum(case when checkout.account <> 0 then coalesce(checkout.amount, 0) end), "
                           "sum(case when checkout.lt <> 0 then checkout.lt end) from checkout where 1 = 1")
                + unexported + QStringLiteral("group by checkout.coutdate"),
            period, &e);
        if (!days)
            return fail(e);
        for (const QVariantList &r : days->rows()) {
            if (!r.value(1).isNull()
                && m_company.exec(insert, {r.value(0), other, tariff, r.value(1).toDouble(), QStringLiteral("CR"), QVariant()}, &e) < 0)
                return fail(e);
            if (!r.value(2).isNull()
                && m_company.exec(insert, {r.value(0), luxury, tariff, r.value(2).toDouble(), QStringLiteral("CR"), QVariant()}, &e) < 0)
                return fail(e);
        }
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
    QList<WorkRow> rows;
    for (const QVariantList &r : work->rows()) {
        WorkRow w{r.value(0).toLongLong(), Connection::toDate(r.value(1)), account(r.value(2)), account(r.value(3)),
                  r.value(4).toDouble(), r.value(5).toString(), r.value(6)};
        if (w.cbaccount == 0 || w.account == 0) {
            message(QString::fromLatin1(NoPellanCodeText));
            return false;
        }
        rows << w;
    }

    // One voucher per day that has something to copy: the record and the
    // voucher number advance with each such date.
    QMap<QDate, QPair<qint64, QString>> numbers;
    for (const WorkRow &w : rows) {
        if (w.amount > 0 && !numbers.contains(w.date))
            numbers.insert(w.date, {recno++, prefix + QString::number(voucherNo++)});
    }
    for (auto it = numbers.cbegin(); it != numbers.cend(); ++it) {
        if (m_company.exec(QStringLiteral("update tmppellan set recno = ?, vouch_no = ? where tdate = ?"),
                           {it->first, it->second, m_company.bindDate(it.key())}, &e) < 0)
            return fail(e);
        if (pellan.exec(QStringLiteral("insert into trans (entype, recno, tdate, vouch_no, accode) values ('S', ?, ?, ?, ?)"),
                        {it->first, pellan.bindDate(it.key()), it->second, tariff}, &e) < 0)
            return fail(e);
    }
    for (const WorkRow &w : rows) {
        if (w.amount <= 0)
            continue;
        if (pellan.exec(QStringLiteral("insert into trans1 (ref, accode, amount, dr_cr, bnarrat) values (?, ?, ?, ?, ?)"),
                        {numbers.value(w.date).first, w.cbaccount, RoundHalfEven(w.amount, 0), w.drCr, w.narration}, &e) < 0)
            return fail(e);
    }
    if (!numbers.isEmpty()
        && pellan.exec(QStringLiteral("update entype set lastno = ? where code = 'S'"), {voucherNo - 1}, &e) < 0)
        return fail(e);

    // The exported lines, kept to clear their marks should Pellan refuse.
    std::unique_ptr<RecordSet> lines =
        m_company.query(QStringLiteral("select coutcode from checkout where 1 = 1") + unexported, period, &e);
    if (!lines)
        return fail(e);
    if (m_company.exec(QStringLiteral("update checkout set PellanPosted = 1 where 1 = 1") + unexported, period, &e) < 0)
        return fail(e);
    if (!tx.commit(&e))
        return fail(e);
    if (!pellanTx.commit(&e)) {
        const DbError refused = e;
        Transaction undo(m_company);
        bool cleared = undo.isActive();
        for (const QVariantList &r : lines->rows())
            cleared = cleared && m_company.exec(QStringLiteral("update checkout set PellanPosted = 0 where coutcode = ?"), {r.value(0)}, &e) >= 0;
        cleared = cleared && undo.commit(&e);
        message(QStringLiteral("The Pellan database did not take the export: %1  %2. ").arg(refused.number).arg(refused.description)
                + (cleared ? QStringLiteral("Nothing was exported.")
                           : QStringLiteral("The bills could not be marked unexported again: ") + e.description));
        return false;
    }
    message(QString::fromLatin1(DoneText));
    return true;
}

bool ExportToPellan(const QString &fromText, const QString &toText)
{
    return PellanExport(app().gConn ? *app().gConn : Connection(), app().programDir, *app().dialogs).Run(fromText, toText);
}
