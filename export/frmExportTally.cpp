#include "frmExportTally.h"

#include "AppContext.h"
#include "Convert.h"
#include "Dialogs.h"
#include "ErrorBox.h"
#include "ExportFrame.h"
#include "RecordSet.h"
#include "SharedProcs.h"
#include "Twips.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

enum Column { KeyCol, DateCol, CustomerCol, AccountCol, AmountCol, KindCol };

// Each list selects the date, the key, the two names, the amount and the
// posted flag, in this order.
QString listSql(frmExportTally::Kind kind, bool withPosted)
{
    using K = frmExportTally::Kind;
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
    case K::Receipt:
        return QStringLiteral("select rcpt.RcptDt, rcpt.Rcode, customer.cuname, customer1.cuname as TallyAcName, "
                              "rcpt.Amount as Amount, coalesce(rcpt.Posted, 0) as Posted "
                              "from rcpt, customer, customer customer1 "
                              "where rcpt.customer = customer.cucode and rcpt.debtor = customer1.cucode "
                              "and rcpt.RcptDt between ? and ? ")
            + (withPosted ? QString() : QStringLiteral("and coalesce(rcpt.Posted, 0) = 0 "))
            + QStringLiteral("order by rcpt.RcptDt, customer.cuname, rcpt.Rcode");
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
    return {};
}

QString kindText(frmExportTally::Kind kind)
{
    return kind == frmExportTally::Kind::Receipt   ? QStringLiteral("R")
           : kind == frmExportTally::Kind::Payment ? QStringLiteral("P")
                                                   : QString();
}

} // namespace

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
    for (int i = 0; i < 4; ++i) {
        made[i] = new QPushButton(QString::fromLatin1(buttons[i].caption), this);
        made[i]->setObjectName(QString::fromLatin1(buttons[i].name));
        made[i]->setToolTip(QStringLiteral("Update"));
        placeTwips(made[i], 120 + i * 2520, 1080, 2400, 450);
    }
    connect(made[0], &QPushButton::clicked, this, [this] { guarded([this] { poster().ExportMasters(); }); });
    connect(made[1], &QPushButton::clicked, this, [this] { guarded([this] { listRows(Kind::Bill); }); });
    connect(made[2], &QPushButton::clicked, this, [this] { guarded([this] { listRows(Kind::Receipt); }); });
    connect(made[3], &QPushButton::clicked, this, [this] { guarded([this] { listRows(Kind::Payment); }); });

    m_grid = new QTableWidget(0, 6, this);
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
                   {"Amount", 90, Qt::AlignRight}, {"BillRcpt", 90, Qt::AlignRight}};
    for (int c = 0; c < 6; ++c) {
        auto *h = new QTableWidgetItem(QString::fromLatin1(columns[c].header));
        h->setTextAlignment(columns[c].align | Qt::AlignVCenter);
        m_grid->setHorizontalHeaderItem(c, h);
        m_grid->setColumnWidth(c, columns[c].width);
    }
    m_grid->setColumnHidden(KindCol, true);
    placeTwips(m_grid, 120, 1680, 10200 - 240, 7200 - 1800);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { guarded([this, row] { grdBills_DblClick(row); }); });
    guarded([this] { StyleForm(this); });
}

TallyPoster frmExportTally::poster()
{
    TallyPoster p(app().gConn ? *app().gConn : Connection(), app().programDir, *app().dialogs);
    p.setEndpoint(m_endpoint);
    return p;
}

void frmExportTally::listRows(Kind kind)
{
    const QDate from = DateFromText(m_from->text()), to = DateFromText(m_to->text());
    if (!from.isValid() || !to.isValid())
        return ShowExportError(ErrorNo::WrongType, QStringLiteral("Type mismatch"));
    if (!app().gConn)
        return ShowExportError(DbError::UnspecifiedError, QStringLiteral("No database is open."));
    Connection &conn = *app().gConn;
    DbError e;
    std::unique_ptr<RecordSet> rows =
        conn.query(listSql(kind, m_withPosted->isChecked()), {conn.bindDate(from), conn.bindDate(to)}, &e);
    if (!rows)
        return ShowExportError(e.number, e.description);
    if (rows->recordCount() < 1) {
        app().dialogs->msgBox(QStringLiteral("No records found..."), Msg::OkOnly);
        return;
    }
    const QList<QVariantList> list = rows->rows();
    m_grid->setRowCount(0);
    m_grid->setRowCount(list.size());
    for (int i = 0; i < list.size(); ++i) {
        const QVariantList &r = list[i];
        const QString texts[6] = {QString::number(qint64(std::llround(r.value(1).toDouble()))),
                                  FormatDate(Connection::toDate(r.value(0))), r.value(2).toString(),
                                  r.value(3).toString(), FormatNumber(r.value(4).toDouble(), QStringLiteral("######0.00")),
                                  kindText(kind)};
        for (int c = 0; c < 6; ++c)
            m_grid->setItem(i, c, new QTableWidgetItem(texts[c]));
        m_grid->item(i, AmountCol)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (r.value(5).toDouble() != 0) {
            m_grid->item(i, KeyCol)->setForeground(Qt::white);
            m_grid->item(i, KeyCol)->setBackground(Qt::red);
        }
    }
}

void frmExportTally::grdBills_DblClick(int row)
{
    if (row < 0 || row >= m_grid->rowCount())
        return;
    const QString kind = m_grid->item(row, KindCol)->text();
    const QString key = m_grid->item(row, KeyCol)->text();
    const qint64 code = qint64(std::llround(Val(key)));
    const QString question = kind == QLatin1String("R")   ? QStringLiteral("Post this Receipt in Tally ")
                             : kind == QLatin1String("P") ? QStringLiteral("Post this Payment in Tally ")
                                                          : QStringLiteral("Post this Bill in Tally ");
    if (app().dialogs->msgBox(question, Msg::YesNo) != Msg::Yes)
        return;
    TallyPoster p = poster();
    const bool posted = kind == QLatin1String("R")   ? p.PostReceiptVoucher(code)
                        : kind == QLatin1String("P") ? p.PostPaymentVoucher(code)
                                                     : p.PostBillVoucher(code);
    if (!posted)
        return;
    // Every row of the posted voucher goes (a bill has one per ledger).
    for (int i = m_grid->rowCount() - 1; i >= 0; --i)
        if (m_grid->item(i, KeyCol)->text() == key && m_grid->item(i, KindCol)->text() == kind)
            m_grid->removeRow(i);
}
