#include "data/ExportClaims.h"

#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/RecordSet.h"

QString TallyVoucherName(const QString &kindCode, qint64 key)
{
    const QString name = kindCode == QLatin1String(TallyBillKind)      ? QStringLiteral("Bill")
                         : kindCode == QLatin1String(TallyReceiptKind) ? QStringLiteral("Receipt")
                                                                       : QStringLiteral("Payment");
    return name + QLatin1Char(' ') + QString::number(key);
}

namespace {

// The first Tally claim of the rows read (Kind, VoucherNo, State, PostDate,
// PostTime, Terminal), if any.
void tallyClaim(const RecordSet &rows, ExportClaim *claim)
{
    if (rows.recordCount() == 0)
        return;
    const QVariantList r = rows.rows().constFirst();
    claim->kind = r.value(2).toString() == QLatin1String(TallyUncertainState) ? ExportClaim::TallyUncertain
                                                                               : ExportClaim::TallyBeingPosted;
    claim->voucher = TallyVoucherName(r.value(0).toString(), r.value(1).toLongLong());
    claim->date = Connection::toDate(r.value(3));
    claim->time = Connection::toTime(r.value(4));
    claim->terminal = r.value(5).toString();
}

const QString kTallyColumns = QStringLiteral("select Kind, VoucherNo, State, PostDate, PostTime, Terminal from TallyPost ");

} // namespace

QString ExportClaim::refusal() const
{
    const QString when = (FormatDate(date) + QLatin1Char(' ') + FormatTime(time)).trimmed();
    switch (kind) {
    case TallyBeingPosted:
        return QStringLiteral("%1 is being posted to Tally (terminal %2 since %3): settle it in Export for Tally "
                              "first.")
            .arg(voucher, terminal, when);
    case TallyUncertain:
        return QStringLiteral("%1 went to Tally without an answer (terminal %2 on %3): Tally may hold it. Settle it in "
                              "Export for Tally first.")
            .arg(voucher, terminal, when);
    case PellanBatch:
        return QStringLiteral("%1 is in Pellan export batch %2, which has not ended: run Export to Pellan again to "
                              "settle it first.")
            .arg(voucher)
            .arg(batch);
    case None:
        break;
    }
    return QString();
}

bool StayBillClaim(Connection &conn, qint64 stayKey, ExportClaim *claim, DbError *error)
{
    *claim = ExportClaim();
    std::unique_ptr<RecordSet> tally = conn.query(
        kTallyColumns
            + QStringLiteral("where Kind = ? and VoucherNo in (select billno from checkout where regno = ?) "
                             "order by VoucherNo"),
        {QString::fromLatin1(TallyBillKind), stayKey}, error);
    if (!tally)
        return false;
    tallyClaim(*tally, claim);
    if (claim->isSet())
        return true;
    std::unique_ptr<RecordSet> pellan = conn.query(
        QStringLiteral("select c.billno, b.BatchNo from PellanBatch b inner join checkout c on c.coutcode = b.coutcode "
                       "where c.regno = ? and coalesce(c.PellanPosted, 0) = 0 order by b.BatchNo, c.billno"),
        {stayKey}, error);
    if (!pellan)
        return false;
    if (pellan->recordCount() > 0) {
        const QVariantList r = pellan->rows().constFirst();
        claim->kind = ExportClaim::PellanBatch;
        claim->voucher = TallyVoucherName(QString::fromLatin1(TallyBillKind), r.value(0).toLongLong());
        claim->batch = r.value(1).toLongLong();
    }
    return true;
}

bool ReceiptClaim(Connection &conn, qint64 receiptCode, ExportClaim *claim, DbError *error)
{
    *claim = ExportClaim();
    // The receipt's voucher before its payment's ('R' after 'P').
    std::unique_ptr<RecordSet> tally = conn.query(
        kTallyColumns + QStringLiteral("where Kind in (?, ?) and VoucherNo = ? order by Kind desc"),
        {QString::fromLatin1(TallyReceiptKind), QString::fromLatin1(TallyPaymentKind), receiptCode}, error);
    if (!tally)
        return false;
    tallyClaim(*tally, claim);
    return true;
}
