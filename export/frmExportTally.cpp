/*
 * Lists the bills, receipts or advance payments of a date range in a grid and posts a chosen one
 * to Tally through TallyPoster. Each list button runs its query, then reads the open claims of
 * that voucher kind once and fills every row's State cell from them, keyed by voucher number. A
 * hidden column holds the kind ("R", "P" or empty for a bill); together with the key text it
 * identifies every row of one voucher, so a double-click can map a row back to a TallyVoucher, and
 * rows can later be removed or refreshed. Each action takes a fresh poster carrying this window's
 * endpoint.
 */
#include "export/frmExportTally.h"

#include "convert/Convert.h"
#include "db/RecordSet.h"
#include "dialogs/Dialogs.h"
#include "export/ExportFrame.h"
#include "money/Money.h"
#include "shell/AppContext.h"
#include "shell/ErrorBox.h"
#include "shell/SharedProcs.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The order of the headers in the constructor and of the texts array in listRows; KindCol is
// hidden.
enum Column { KeyCol, DateCol, CustomerCol, AccountCol, AmountCol, KindCol, StateCol };

// Each list selects the date, the key, the two names, the amount and the
// posted flag, in this order.
QString listSql(frmExportTally::Kind kind, bool withPosted)
{
    using K = frmExportTally::Kind;
    // Callers read the result by position: 0 date, 1 key, 2 customer, 3 account name, 4 amount, 5
    // posted flag; the extra bill columns are ignored. The two ? are bound to the From and To
    // dates. Without withPosted, posted vouchers are filtered out. A bill is grouped per ledger
    // account, so one bill can give several rows, each summing amount plus lt.
    switch (kind) {
    case K::Bill:
        return QStringLiteral(
                   "select checkout.coutdate, checkout.billno, customer.cuname, achead.TallyAcName, "
                   "sum(coalesce(checkout.amount, 0) + coalesce(checkout.lt, 0)) as Amount, "
                   "coalesce(checkout.Posted, 0) as Posted, checkin.regno, roommast.roname "
                   "from checkout, checkin, roommast, customer, achead "
                   "where checkout.regno = checkin.cincode and checkin.customer = customer.cucode "
                   "and checkin.roomno = roommast.rocode and checkout.account = achead.accode "
                   "and checkout.coutdate between ? and ? ")
            + (withPosted ? QString() : QStringLiteral("and coalesce(checkout.Posted, 0) = 0 "))
            + QStringLiteral("group by checkin.cincode, checkout.coutdate, checkin.regno, checkout.billno, roommast.roname, "
                             "customer.cuname, achead.TallyAcName, coalesce(checkout.Posted, 0) "
                             "order by checkout.coutdate, checkout.billno, checkin.regno, coalesce(achead.TallyAcName, '')");
    // One row per receipt; the account name is the debtor's customer name, through a second join
    // on customer.
    case K::Receipt:
        return QStringLiteral("select rcpt.RcptDt, rcpt.Rcode, customer.cuname, customer1.cuname as TallyAcName, "
                              "rcpt.Amount as Amount, coalesce(rcpt.Posted, 0) as Posted "
                              "from rcpt, customer, customer customer1 "
                              "where rcpt.customer = customer.cucode and rcpt.debtor = customer1.cucode "
                              "and rcpt.RcptDt between ? and ? ")
            + (withPosted ? QString() : QStringLiteral("and coalesce(rcpt.Posted, 0) = 0 "))
            + QStringLiteral("order by rcpt.RcptDt, customer.cuname, rcpt.Rcode");
    // An advance payment is dated by the checkout of its registration and flagged by PostedPay;
    // the grouping folds the duplicates that more than one checkout row of a registration would
    // give.
    case K::Payment:
        return QStringLiteral("select checkout.coutdate, rcpt.Rcode, customer.cuname, customer1.cuname as TallyAcName, "
                              "rcpt.Amount as Amount, coalesce(rcpt.PostedPay, 0) as PostedPay "
                              "from rcpt, checkout, customer, customer customer1 "
                              "where rcpt.RegNo = checkout.regno and rcpt.customer = customer.cucode "
                              "and rcpt.debtor = customer1.cucode and checkout.coutdate between ? and ? ")
            + (withPosted ? QString() : QStringLiteral("and coalesce(rcpt.PostedPay, 0) = 0 "))
            + QStringLiteral("group by checkout.coutdate, rcpt.Rcode, customer.cuname, customer1.cuname, rcpt.Amount, "
                             "coalesce(rcpt.PostedPay, 0) order by checkout.coutdate, customer.cuname, rcpt.Rcode");
    }
    // Reached only for a value outside the enum; the caller then runs an empty query.
    return {};
}

QString kindText(frmExportTally::Kind kind)
{
    // The code stored in the hidden KindCol; voucherOf below turns it back, mapping any other text
    // to Bill.
    return kind == frmExportTally::Kind::Receipt   ? QStringLiteral("R")
           : kind == frmExportTally::Kind::Payment ? QStringLiteral("P")
                                                   : QString();
}

TallyVoucher voucherOf(const QString &kindText)
{
    return kindText == QLatin1String("R")   ? TallyVoucher::Receipt
           : kindText == QLatin1String("P") ? TallyVoucher::Payment
                                            : TallyVoucher::Bill;
}

// The State cell: a voucher claimed by a post, e.g. "being posted
// 12/12/2026 10:31:05 DESK2"; empty when it has no claim.
QString stateText(const TallyPostState &s)
{
    // No claim leaves the State cell empty.
    if (!s.isSet())
        return QString();
    return s.state + QLatin1Char(' ') + FormatDate(s.date) + QLatin1Char(' ') + FormatLongTime(s.time)
        + QLatin1Char(' ') + s.terminal;
}

} // namespace

// Sizes and positions are in twips, as placeTwips takes them.
frmExportTally::frmExportTally(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmExportTally"));
    const ExportFrame f = buildExportFrame(this, QStringLiteral("Export for Tally"), 10200, 7200, false);
    m_from = f.from;
    m_to = f.to;

    m_withPosted = new QCheckBox(QStringLiteral("With Posted"), this);
    m_withPosted->setObjectName(QStringLiteral("chkWithPosted"));
    placeTwips(m_withPosted, 4920, 660, 1500, 285);

    const struct {
        const char *name, *caption;
    } buttons[] = {{"cmdUpdateParty", "Export Masters"},
                   {"cmdUpdateBills", "Export Bills"},
                   {"cmdUpdateRcpt", "Export Receipts"},
                   {"cmdUpdateAdvPay", "Export Advance Payment"}};
    QPushButton *made[4] = {};
    // Buttons sit 2520 twips apart and are 2400 wide: the fourth starts at 120 + 3 * 2520 = 7680
    // and ends at 10080, inside the 10200-wide form.
    for (int i = 0; i < 4; ++i) {
        made[i] = new QPushButton(QString::fromLatin1(buttons[i].caption), this);
        made[i]->setObjectName(QString::fromLatin1(buttons[i].name));
        made[i]->setToolTip(QStringLiteral("Update"));
        placeTwips(made[i], 120 + i * 2520, 1080, 2400, 450);
    }
    // Masters are exported at once; the other three buttons only list rows, and posting happens on
    // a double-click.
    connect(made[0], &QPushButton::clicked, this, [this] { guarded([this] { poster().ExportMasters(); }); });
    connect(made[1], &QPushButton::clicked, this, [this] { guarded([this] { listRows(Kind::Bill); }); });
    connect(made[2], &QPushButton::clicked, this, [this] { guarded([this] { listRows(Kind::Receipt); }); });
    connect(made[3], &QPushButton::clicked, this, [this] { guarded([this] { listRows(Kind::Payment); }); });

    m_grid = new QTableWidget(0, 7, this);
    m_grid->setObjectName(QStringLiteral("grdBills"));
    m_grid->setShowGrid(true);
    m_grid->setWordWrap(false);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->setVisible(false);
    const struct {
        const char *header;
        int width;
        Qt::Alignment align;
    } columns[] = {{"Bill No.", 95, Qt::AlignLeft}, {"Date", 95, Qt::AlignLeft},
                   {"Customer Name", 170, Qt::AlignLeft}, {"Account Name", 170, Qt::AlignLeft},
                   {"Amount", 90, Qt::AlignRight}, {"BillRcpt", 90, Qt::AlignRight},
                   {"State", 240, Qt::AlignLeft}};
    for (int c = 0; c < 7; ++c) {
        auto *h = new QTableWidgetItem(QString::fromLatin1(columns[c].header));
        h->setTextAlignment(columns[c].align | Qt::AlignVCenter);
        m_grid->setHorizontalHeaderItem(c, h);
        m_grid->setColumnWidth(c, columns[c].width);
    }
    m_grid->setColumnHidden(KindCol, true);
    // The grid fills the form below the buttons: 9960 wide (120 margin each side) and 5400 high
    // from 1680.
    placeTwips(m_grid, 120, 1680, 10200 - 240, 7200 - 1800);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { guarded([this, row] { grdBills_DblClick(row); }); });
    guarded([this] { StyleForm(this); });
}

TallyPoster frmExportTally::poster()
{
    // A new poster each call, so a changed m_endpoint reaches the next action.
    TallyPoster p = appTallyPoster();
    p.setEndpoint(m_endpoint);
    return p;
}

void frmExportTally::listRows(Kind kind)
{
    // From is checked first: when both are bad, only From is reported and focused.
    const QDate from = DateFromText(m_from->text()), to = DateFromText(m_to->text());
    if (!from.isValid() || !to.isValid()) {
        QLineEdit *box = from.isValid() ? m_to : m_from;
        ShowErrorBox(NotADateText(box->text(), from.isValid() ? QStringLiteral("To") : QStringLiteral("Date From")));
        box->setFocus();
        return;
    }
    if (!app().gConn)
        return ShowExportError(DbError::UnspecifiedError, QStringLiteral("No database is open."));
    Connection &conn = *app().gConn;
    DbError e;
    std::unique_ptr<RecordSet> rows =
        conn.query(listSql(kind, m_withPosted->isChecked()), {conn.bindDate(from), conn.bindDate(to)}, &e);
    if (!rows)
        return ShowExportError(e.number, e.description);
    // An empty result leaves the grid as it was.
    if (rows->recordCount() < 1) {
        app().dialogs->msgBox(QStringLiteral("No records found..."), Msg::OkOnly);
        return;
    }
    // The vouchers claimed by a post that has not ended.
    QHash<qint64, TallyPostState> claims;
    // Rows whose key has no claim get an empty State cell.
    if (!poster().claimsOf(voucherOf(kindText(kind)), &claims, &e))
        return ShowExportError(e.number, e.description);
    const QList<QVariantList> list = rows->rows();
    // Dropping to zero rows first discards the previous list's items.
    m_grid->setRowCount(0);
    m_grid->setRowCount(list.size());
    for (int i = 0; i < list.size(); ++i) {
        const QVariantList &r = list[i];
        // The key is rounded from a double, so 45.0 becomes 45 and the text "45" is the row's
        // identity.
        const qint64 key = qint64(std::llround(r.value(1).toDouble()));
        const QString texts[7] = {QString::number(key), FormatDate(Connection::toDate(r.value(0))),
                                  r.value(2).toString(), r.value(3).toString(),
                                  FormatMoney(r.value(4).toDouble(), MoneyMask::Amount), kindText(kind),
                                  stateText(claims.value(key))};
        for (int c = 0; c < 7; ++c)
            m_grid->setItem(i, c, new QTableWidgetItem(texts[c]));
        m_grid->item(i, AmountCol)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A posted voucher, listed only with "With Posted", shows its number white on red.
        if (r.value(5).toDouble() != 0) {
            m_grid->item(i, KeyCol)->setForeground(Qt::white);
            m_grid->item(i, KeyCol)->setBackground(Qt::red);
        }
    }
}

void frmExportTally::grdBills_DblClick(int row)
{
    // A double-click on a header or outside the rows gives a row outside the grid.
    if (row < 0 || row >= m_grid->rowCount())
        return;
    const QString kind = m_grid->item(row, KindCol)->text();
    const QString key = m_grid->item(row, KeyCol)->text();
    const qint64 code = qint64(std::llround(Val(key)));
    const TallyVoucher voucher = voucherOf(kind);
    TallyPoster p = poster();

    // A voucher whose post has not ended and cannot be running any more:
    // the user decides, after checking Tally, whether Tally holds it.
    TallyPostState claim;
    DbError e;
    // The claim is read anew, not taken from the State cell, which may be stale.
    if (!p.stateOf(voucher, code, &claim, &e))
        return ShowExportError(e.number, e.description);
    // One that may still be running is left to its post.
    if (p.refuseLive(voucher, code, claim))
        return showVoucherState(p, kind, key);
    if (claim.isSet()) {
        // A leftover claim: Yes marks it posted and No either posts it again (uncertain) or
        // releases it (being posted), both on the claimId shown to the user. If the claim changed
        // meanwhile, the poster refuses.
        const bool uncertain = claim.state == QLatin1String(TallyPoster::UncertainState);
        const QString name = TallyPoster::voucherName(voucher, code);
        const int answer = app().dialogs->msgBox(
            (uncertain ? QStringLiteral("Tally did not answer when %1 was sent on %2 at %3 by %4. Check Tally: Yes "
                                        "marks it posted (Tally holds voucher %5), No posts it again, Cancel leaves it.")
                       : QStringLiteral("%1 was left being posted to Tally on %2 at %3 by %4. Check Tally: Yes marks "
                                        "it posted (Tally holds voucher %5), No releases it to be posted again, "
                                        "Cancel leaves it."))
                .arg(name, FormatDate(claim.date), FormatLongTime(claim.time), claim.terminal, key),
            Msg::YesNoCancel);
        // A failed mark falls through to the refresh below, leaving the rows listed.
        if (answer == Msg::Yes && p.MarkPostedInTally(voucher, code, claim.claimId))
            return removeVoucherRows(kind, key);
        // Posting an uncertain voucher again goes through PostVoucher, which is left to take over
        // the uncertain claim.
        if (answer == Msg::No && uncertain && p.PostVoucher(voucher, code))
            return removeVoucherRows(kind, key);
        // A release keeps the rows; the refresh below then empties their State cell if it took.
        if (answer == Msg::No && !uncertain)
            p.ReleaseVoucher(voucher, code, claim.claimId);
        // Cancel or any failure: the rows show the claim as it now stands.
        return showVoucherState(p, kind, key);
    }

    const QString question = kind == QLatin1String("R")   ? QStringLiteral("Post this Receipt in Tally ")
                             : kind == QLatin1String("P") ? QStringLiteral("Post this Payment in Tally ")
                                                          : QStringLiteral("Post this Bill in Tally ");
    if (app().dialogs->msgBox(question, Msg::YesNo) != Msg::Yes)
        return;
    // Only an accepted post removes the rows; otherwise they show whatever claim the post left.
    if (p.PostVoucher(voucher, code))
        return removeVoucherRows(kind, key);
    showVoucherState(p, kind, key);
}

// Every row of the posted voucher goes (a bill has one per ledger).
void frmExportTally::removeVoucherRows(const QString &kind, const QString &key)
{
    // From the last row down, so removeRow does not shift rows not yet visited.
    for (int i = m_grid->rowCount() - 1; i >= 0; --i)
        if (m_grid->item(i, KeyCol)->text() == key && m_grid->item(i, KindCol)->text() == kind)
            m_grid->removeRow(i);
}

// The voucher's rows show its claim as it stands now.
void frmExportTally::showVoucherState(TallyPoster &p, const QString &kind, const QString &key)
{
    TallyPostState claim;
    DbError e;
    // On a database error the rows are left unchanged and nothing is shown.
    if (!p.stateOf(voucherOf(kind), qint64(std::llround(Val(key))), &claim, &e))
        return;
    // Every row of the voucher (one per ledger for a bill) gets the same text.
    for (int i = 0; i < m_grid->rowCount(); ++i)
        if (m_grid->item(i, KeyCol)->text() == key && m_grid->item(i, KindCol)->text() == kind)
            m_grid->item(i, StateCol)->setText(stateText(claim));
}
