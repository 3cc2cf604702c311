// The receipt window as the cashier drives it in the main window's
// workspace: the key taken at save (also when another terminal saved
// meanwhile), the receipt number from the key, dates and times stored as
// such, the Posted refusals, the stay and bill lookups (typed text never
// reaches the SQL; a bill looked up once its number is complete, its due
// as PendingBills counts it), a debtor's allocated receipt given no stay,
// Delete taking the allocations along (refused for a receipt posted at
// another terminal while the clerk confirmed), and the prints.

#include "db/Connection.h"
#include "db/RecordSet.h"
#include "dialogs/Dialogs.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/FakeDialogs.h"
#include "fixtures/PgProxy.h"
#include "fixtures/PrintedLines.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "fixtures/WindowTest.h"
#include "output/frmPrint.h"
#include "ReceiptFixture.h"
#include "receipts/frmRcpt.h"
#include "receipts/ReceiptWindows.h"
#include "report/ReportLayout.h"
#include "shell/AppContext.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/WindowRegistry.h"
#include "ui/BoundCombo.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <memory>

Q_DECLARE_METATYPE(PgProxy::Cut)

namespace {

// The fake dialogs, but another terminal runs `meanwhile` on its own
// connection while the clerk reads the next question.
class MeanwhileDialogs : public FakeDialogs {
public:
    MeanwhileDialogs(TestEnv &env, const QString &meanwhile) : m_env(env), m_meanwhile(meanwhile) {}
    int msgBox(const QString &text, int style, const QString &title) override
    {
        if (style == Msg::YesNo && !m_meanwhile.isEmpty()) {
            Connection other = m_env.open(app().gConn->connectionString());
            DbError e;
            if (other.exec(m_meanwhile, {}, &e) < 0)
                qWarning("%s", qPrintable(e.description));
            m_meanwhile.clear();
        }
        return FakeDialogs::msgBox(text, style, title);
    }

private:
    TestEnv &m_env;
    QString m_meanwhile;
};

} // namespace

class tst_frmRcpt : public QObject, WindowTest {
    Q_OBJECT

    // Room 101 (code 1); stay 7 (RegNo '7', party 5 "Lake Travels") checked
    // out on bill 12: tariff 1000 + 100 luxury tax, a laundry charge of 200
    // and a service-tax line of 40 (account -1).
    [[nodiscard]] bool start()
    {
        newEnv(QDate(2024, 3, 5), QTime(14, 7, 31));
        startMainWindow({registerReceiptWindows}, {.userId = "CLERK"});
        VERIFY_OR_FALSE(seed::room({.code = 1, .flag = ""}));
        VERIFY_OR_FALSE(seed::party({.code = 5, .name = "Lake Travels"}));
        VERIFY_OR_FALSE(seed::openStay({.key = 7,
                                        .arrival = QDate(2024, 3, 1),
                                        .arrivalTime = QTime(9, 30),
                                        .room = 1,
                                        .party = 5,
                                        .guest = "Asha Rao",
                                        .persons = 2,
                                        .status = "1"}));
        VERIFY_OR_FALSE(seed::bill(
            {.stay = 7,
             .number = 12,
             .date = QDate(2024, 3, 5),
             .time = QTime(11, 0),
             .days = 4,
             .lines = {
                 {.tcode = 0, .voucher = "Tariff", .date = QDate(2024, 3, 1), .account = 0, .amount = 1000, .lt = 100},
                 {.tcode = 3, .voucher = "L1", .date = QDate(2024, 3, 2), .account = 3, .amount = 200, .lt = 0},
                 {.tcode = -1, .voucher = "0", .date = QDate(2024, 3, 1), .account = -1, .amount = 40, .lt = 0}}}));
        return !QTest::currentTestFailed();
    }

    // Stay 8 (Ravi Iyer), checked out on bill 8 of 500.
    [[nodiscard]] static bool billStay8()
    {
        VERIFY_OR_FALSE(seed::openStay({.key = 8,
                                        .arrival = QDate(2024, 3, 1),
                                        .arrivalTime = QTime(9, 30),
                                        .room = 1,
                                        .party = 5,
                                        .guest = "Ravi Iyer",
                                        .persons = 1,
                                        .status = "8"}));
        VERIFY_OR_FALSE(seed::bill(
            {.stay = 8,
             .number = 8,
             .date = QDate(2024, 3, 2),
             .time = QTime(11, 0),
             .days = 1,
             .lines = {
                 {.tcode = 0, .voucher = "Tariff", .date = QDate(2024, 3, 1), .account = 0, .amount = 500, .lt = 0}}}));
        return !QTest::currentTestFailed();
    }

    // The first "Receipt Entry" of the File menu.
    frmRcpt *open() { return activate(openFromMenu<frmRcpt>("Receipt Entry", "frmRcpt")); }

    static void click(frmRcpt *w, const char *name)
    {
        QPushButton *b = w->button(name);
        if (!b)
            b = w->findChild<QPushButton *>(name);
        QVERIFY2(b, name);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static void save() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier); }
    static QLineEdit *box(frmRcpt *w, const char *name) { return w->findChild<QLineEdit *>(name); }
    static BoundCombo *combo(frmRcpt *w, const char *name) { return w->findChild<BoundCombo *>(name); }

    // A new receipt from party 5 as party 0 (cash) for an amount.
    void typeReceipt(frmRcpt *w, const QString &number, const QString &amount)
    {
        click(w, "cmdAdd");
        QVERIFY(w->isAdding());
        if (!number.isEmpty())
            QTest::keyClicks(w->txtFields(1), number);
        choose(combo(w, "cmbCust"), combo(w, "cmbCust")->indexOfValue(0));
        choose(combo(w, "cmbDebtor"), combo(w, "cmbDebtor")->indexOfValue(5));
        type(w->txtFields(7), amount);
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void cleanup() { endCase(); }

    // From an empty table: Add proposes 1, today and now; the saved
    // receipt takes key 1 and, with "Receipt No." empty, the number "1";
    // the date and time are stored as a date and a time.
    void numberingFromEmpty()
    {
        QVERIFY(start());
        frmRcpt *w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Receipt Entries"));
        QVERIFY(menu->workspace()->isAncestorOf(w));
        click(w, "cmdAdd");
        QCOMPARE(w->txtFields(0)->text(), QString("1"));
        QCOMPARE(w->txtFields(2)->text(), QString("05/03/2024"));
        QCOMPARE(w->txtFields(3)->text(), QString("14:07"));
        QCOMPARE(QApplication::focusWidget(), w->txtFields(1));
        QVERIFY(!w->findChild<QPushButton *>("CmdPrint")->isVisible());
        choose(combo(w, "cmbDebtor"), combo(w, "cmbDebtor")->indexOfValue(5));
        type(w->txtFields(7), "5a0-0.5");   // letters and minus dropped
        QCOMPARE(w->txtFields(7)->text(), QString("500.5"));
        w->findChild<QCheckBox *>("chkCash")->setChecked(true);
        save();
        QVERIFY2(w->atRest(), qPrintable(env->dialogs.messages().join('\n')));
        auto rs = app().gConn->query("select Rcode, RcptNo, RcptDt, RcptTm, Amount, debtor, customer, cash, RegNo from rcpt");
        QVERIFY(rs && rs->recordCount() == 1);
        QCOMPARE(rs->value("Rcode").toInt(), 1);
        QCOMPARE(rs->value("RcptNo").toString(), QString("1"));
        QCOMPARE(Connection::toDate(rs->value("RcptDt")), QDate(2024, 3, 5));
        QCOMPARE(Connection::toTime(rs->value("RcptTm")), QTime(14, 7));
        QCOMPARE(rs->value("Amount").toDouble(), 500.5);
        QCOMPARE(rs->value("debtor").toInt(), 5);
        QVERIFY(rs->value("customer").isNull());   // an empty party is accepted
        QCOMPARE(rs->value("cash").toInt(), 1);
        QCOMPARE(w->txtFields(7)->text(), QString("500.50"));
        QVERIFY(w->findChild<QPushButton *>("CmdPrint")->isVisible());

        // A typed number is kept; the next key follows the highest.
        typeReceipt(w, "R-9", "10");
        QCOMPARE(w->txtFields(0)->text(), QString("2"));
        save();
        QVERIFY2(w->atRest(), qPrintable(env->dialogs.messages().join('\n')));
        QCOMPARE(scalar("select RcptNo from rcpt where Rcode = 2").toString(), QString("R-9"));
    }

    // Another terminal saves receipt 1 between Add and Update: this one
    // takes 2, and its number follows its key.
    void anotherTerminalSavesBetweenAddAndUpdate()
    {
        QVERIFY(start());
        frmRcpt *w = open();
        QVERIFY(w);
        typeReceipt(w, "", "75");
        QCOMPARE(w->txtFields(0)->text(), QString("1"));
        Connection other = env->open(app().gConn->connectionString());
        QVERIFY(other.isOpen());
        DbError e;
        QVERIFY2(other.exec("insert into rcpt (Rcode, RcptNo, Amount) values (1, 'T2', 30)", {}, &e) == 1,
                 qPrintable(e.description));
        save();
        QVERIFY2(w->atRest(), qPrintable(env->dialogs.messages().join('\n')));
        QCOMPARE(w->txtFields(0)->text(), QString("2"));
        QCOMPARE(scalar("select RcptNo from rcpt where Rcode = 2").toString(), QString("2"));
        QCOMPARE(scalar("select Amount from rcpt where Rcode = 2").toDouble(), 75.0);
        QCOMPARE(scalar("select RcptNo from rcpt where Rcode = 1").toString(), QString("T2"));
    }

    // A posted receipt: Edit and Delete refused with their texts, nothing
    // changed; an empty Posted counts as not posted.
    void postedRefusals()
    {
        QVERIFY(start());
        QVERIFY(seed::receipt({.key = 5, .number = "5", .amount = 100, .posted = 1}));
        QVERIFY(seed::receipt({.key = 6, .number = "6", .amount = 60, .posted = QVariant()}));
        QVERIFY(seed::allocation({.receipt = 5, .bill = 12, .stay = 7, .amount = 100}));
        frmRcpt *w = open();
        QVERIFY(w);
        QCOMPARE(w->txtFields(0)->text(), QString("6"));
        click(w, "cmdFirst");
        QCOMPARE(w->txtFields(0)->text(), QString("5"));
        click(w, "cmdEdit");
        QCOMPARE(env->dialogs.messages(), QStringList{"Cannot Edit Receipt.. Entry Posted in Tally..."});
        QVERIFY(w->atRest());
        env->dialogs.clear();
        env->dialogs.answer(Msg::Yes);
        click(w, "cmdDelete");
        QCOMPARE(env->dialogs.messages().last(), QString("Cannot Delete Receipt.. Entry Posted in Tally..."));
        QCOMPARE(count("rcpt"), 2);
        QCOMPARE(count("rcpt1"), 1);
        env->dialogs.clear();
        click(w, "cmdNext");
        click(w, "cmdEdit");
        QVERIFY(w->isEditing());
        QVERIFY(env->dialogs.messages().isEmpty());
        // Posted by the export while it was being edited: the save refuses.
        exec("update rcpt set Posted = 1 where Rcode = 6");
        type(w->txtFields(7), "66");
        save();
        QVERIFY(!w->atRest());
        QVERIFY(env->dialogs.messages().join('\n').contains("Cannot Edit Receipt.. Entry Posted in Tally..."));
        QCOMPARE(scalar("select Amount from rcpt where Rcode = 6").toDouble(), 60.0);
    }

    // A receipt whose advance payment is being posted to Tally: Delete and
    // an edit's save are refused, saying by whom and what to do; nothing
    // changes.
    void claimedReceiptIsKept()
    {
        QVERIFY(start());
        QVERIFY(seed::receipt({.key = 5, .number = "5", .amount = 100}));
        exec("insert into TallyPost (Kind, VoucherNo, State, PostDate, PostTime, Terminal, ClaimId) "
             "values ('P', 5, 'being posted', ?, ?, 'DESK2', 'c1')",
             {app().gConn->bindDate(QDate(2024, 3, 5)), app().gConn->bindTime(QTime(14, 2))});
        const QString refusal = "Payment 5 is being posted to Tally (terminal DESK2 since 05/03/2024 14:02): "
                                "settle it in Export for Tally first.";
        frmRcpt *w = open();
        QVERIFY(w);
        QCOMPARE(w->txtFields(0)->text(), QString("5"));
        env->dialogs.answer(Msg::Yes);
        click(w, "cmdDelete");
        QCOMPARE(env->dialogs.messages().last(), refusal);
        QCOMPARE(count("rcpt"), 1);
        click(w, "cmdEdit");
        QVERIFY(w->isEditing());
        type(w->txtFields(7), "66");
        save();
        QVERIFY(!w->atRest());
        QVERIFY2(env->dialogs.messages().join('\n').contains(refusal), qPrintable(env->dialogs.messages().join('\n')));
        QCOMPARE(scalar("select Amount from rcpt where Rcode = 5").toDouble(), 100.0);
    }

    // Delete takes the receipt's allocation lines with it, and only them.
    void deleteRemovesAllocations()
    {
        QVERIFY(start());
        QVERIFY(seed::receipt({.key = 3, .number = "3", .amount = 100}));
        QVERIFY(seed::receipt({.key = 4, .number = "4", .amount = 50}));
        QVERIFY(seed::allocation({.receipt = 3, .bill = 12, .stay = 7, .amount = 60}));
        QVERIFY(seed::allocation({.receipt = 3, .bill = 14, .stay = 8, .amount = 40}));
        QVERIFY(seed::allocation({.receipt = 4, .bill = 12, .stay = 7, .amount = 50}));
        frmRcpt *w = open();
        QVERIFY(w);
        click(w, "cmdFirst");
        env->dialogs.answer(Msg::Yes);
        click(w, "cmdDelete");
        QCOMPARE(count("rcpt"), 1);
        QCOMPARE(scalar("select count(*) from rcpt1 where rcode = 3").toInt(), 0);
        QCOMPARE(scalar("select count(*) from rcpt1 where rcode = 4").toInt(), 1);
        QCOMPARE(w->txtFields(0)->text(), QString("4"));
        // The bill is due again by the removed allocation.
        QCOMPARE(scalar("select xDueAmount from PendingBills where BillNo = 12").toDouble(), 1340.0 - 50.0);
    }

    // Posted at another terminal while the clerk confirms the Delete: the
    // window says so as it does for a posted receipt, and the receipt and
    // its line stay.
    void deletePostedMeanwhile()
    {
        QVERIFY(start());
        QVERIFY(seed::receipt({.key = 3, .number = "3", .amount = 100}));
        QVERIFY(seed::allocation({.receipt = 3, .bill = 12, .stay = 7, .amount = 100}));
        frmRcpt *w = open();
        QVERIFY(w);
        MeanwhileDialogs dialogs(*env, "update rcpt set Posted = 1 where Rcode = 3");
        app().dialogs.use(&dialogs);
        dialogs.answer(Msg::Yes);
        click(w, "cmdDelete");
        app().dialogs.use(&env->dialogs);
        QCOMPARE(dialogs.messages().last(), QString("Cannot Delete Receipt.. Entry Posted in Tally..."));
        QCOMPARE(count("rcpt"), 1);
        QCOMPARE(count("rcpt1"), 1);
        QCOMPARE(w->txtFields(0)->text(), QString("3"));
    }

    // The lookups: Reg No. of a stay (also checked out) fills the stay; one
    // of no stay, or with a quote, says so and changes nothing; Bill No.
    // shows what is due on the bill, its tax lines included; letters or a
    // fraction give the not-found message, never an SQL error.
    void lookups()
    {
        QVERIFY(start());
        frmRcpt *w = open();
        QVERIFY(w);
        typeReceipt(w, "", "100");
        type(box(w, "txtRegNo"), "7");
        QTest::keyClick(box(w, "txtRegNo"), Qt::Key_Return);
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join('\n')));
        QCOMPARE(w->txtFields(4)->text(), QString("7"));
        QCOMPARE(box(w, "txtCname")->text(), QString("Asha Rao"));
        QCOMPARE(box(w, "txtRoomNo")->text(), QString("101"));
        QCOMPARE(box(w, "txtCInDt")->text(), QString("01/03/2024"));
        QCOMPARE(box(w, "txtCinTm")->text(), QString("09:30"));
        for (const char *bad : {"7'", "x' or '1'='1", "99"}) {
            env->dialogs.clear();
            type(box(w, "txtRegNo"), bad);
            QTest::keyClick(box(w, "txtRegNo"), Qt::Key_Return);
            QCOMPARE(env->dialogs.messages(), QStringList{"Register No. not found in Check-In..."});
            QCOMPARE(w->txtFields(4)->text(), QString("7"));
        }
        box(w, "txtRegNo")->clear();
        w->txtFields(4)->setText("");
        QVERIFY(box(w, "txtCname")->text().isEmpty());

        // Bill 12: 1000 + 100 + 200 + 40 of service tax = 1340, nothing
        // received yet. Looked up once the number is complete.
        for (const char *bad : {"1x", "12.5", "12'", "-12"}) {
            env->dialogs.clear();
            type(box(w, "txtBillNo"), bad);
            QTest::keyClick(box(w, "txtBillNo"), Qt::Key_Return);
            QCOMPARE(env->dialogs.messages(), QStringList{"Bill Number not found ..."});
            QVERIFY(w->txtFields(4)->text().isEmpty());
        }
        env->dialogs.clear();
        type(box(w, "txtBillNo"), "12");
        QVERIFY(box(w, "txtDueAmount")->text().isEmpty());   // nothing looked up while typing
        QTest::keyClick(box(w, "txtBillNo"), Qt::Key_Return);
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join('\n')));
        QCOMPARE(box(w, "txtDueAmount")->text(), QString("1340"));
        QCOMPARE(w->txtFields(4)->text(), QString("7"));
        QCOMPARE(box(w, "txtRegNo")->text(), QString("7"));
        QCOMPARE(box(w, "txtCname")->text(), QString("Asha Rao"));
        save();
        QVERIFY2(w->atRest(), qPrintable(env->dialogs.messages().join('\n')));
        QCOMPARE(scalar("select RegNo from rcpt where Rcode = 1").toInt(), 7);
        // Settled after check-out: the bill's due falls by the receipt.
        QCOMPARE(scalar("select xDueAmount from PendingBills where BillNo = 12").toDouble(), 1240.0);
    }

    // "Due Amount" is what PendingBills says is still due: bill 12's 1340
    // with its tax line, less the stay's advance of 300, less 40 a debtor's
    // receipt allocated to it (that receipt names the stay too, and counts
    // once) = 1000.
    void dueAmountIsTheBillsDue()
    {
        QVERIFY(start());
        QVERIFY(seed::receipt({.key = 30, .number = "30", .stay = 7, .amount = 300}));
        QVERIFY(seed::receipt({.key = 31, .number = "31", .stay = 7, .amount = 40, .party = 0, .debtor = 5}));
        QVERIFY(seed::allocation({.receipt = 31, .bill = 12, .stay = 7, .amount = 40}));
        frmRcpt *w = open();
        QVERIFY(w);
        typeReceipt(w, "", "1000");
        type(box(w, "txtBillNo"), "12");
        QTest::keyClick(box(w, "txtBillNo"), Qt::Key_Return);
        QCOMPARE(box(w, "txtDueAmount")->text(), QString("1000"));
        QCOMPARE(scalar("select xDueAmount from PendingBills where BillNo = 12").toDouble(), 1000.0);
        save();
        QVERIFY2(w->atRest(), qPrintable(env->dialogs.messages().join('\n')));
        QCOMPARE(scalar("select xDueAmount from PendingBills where BillNo = 12").toDouble(), 0.0);
    }

    // "84" typed where bill 8 exists and bill 84 does not: nothing is
    // looked up at "8"; at Enter bill 84 is not found, and the stay of the
    // bill looked up before (12, stay 7) and its guest are cleared, so the
    // receipt is saved against no stay.
    void billNotFoundClearsTheStay()
    {
        QVERIFY(start());
        QVERIFY(billStay8());
        frmRcpt *w = open();
        QVERIFY(w);
        typeReceipt(w, "", "100");
        type(box(w, "txtBillNo"), "12");
        QTest::keyClick(box(w, "txtBillNo"), Qt::Key_Return);
        QCOMPARE(w->txtFields(4)->text(), QString("7"));
        env->dialogs.clear();
        type(box(w, "txtBillNo"), "84");
        QVERIFY(env->dialogs.messages().isEmpty());
        QCOMPARE(box(w, "txtCname")->text(), QString("Asha Rao"));   // still bill 12's until the entry is complete
        w->txtFields(7)->setFocus();   // leaving the box completes the entry
        QCOMPARE(env->dialogs.messages(), QStringList{"Bill Number not found ..."});
        for (const char *name : {"txtCname", "txtRoomNo", "txtCInDt", "txtCinTm", "txtDueAmount", "txtRegNo"})
            QVERIFY2(box(w, name)->text().isEmpty(), name);
        QVERIFY(w->txtFields(4)->text().isEmpty());
        save();
        QVERIFY2(w->atRest(), qPrintable(env->dialogs.messages().join('\n')));
        const QVariant regNo = scalar("select RegNo from rcpt where Rcode = 1");
        QVERIFY2(regNo.isNull(), qPrintable(regNo.toString()));
    }

    // One bill, one stay: after bill 12 (stay 7) was looked up, Reg No. 8
    // brings stay 8's own bill 8 (500 due), an open stay no bill, and the
    // stay key typed its stay's bill; the receipt settles the bill shown.
    void regNoBringsItsOwnBill()
    {
        QVERIFY(start());
        QVERIFY(billStay8());
        QVERIFY(seed::openStay({.key = 9,
                                .arrival = QDate(2024, 3, 4),
                                .arrivalTime = QTime(10, 0),
                                .room = 1,
                                .party = 5,
                                .guest = "Mira Sen",
                                .persons = 1}));
        frmRcpt *w = open();
        QVERIFY(w);
        typeReceipt(w, "", "100");
        type(box(w, "txtBillNo"), "12");
        QTest::keyClick(box(w, "txtBillNo"), Qt::Key_Return);
        QCOMPARE(box(w, "txtDueAmount")->text(), QString("1340"));

        const auto shows = [&](const char *regNo, const QString &bill, const QString &due, const QString &guest) {
            type(box(w, "txtRegNo"), regNo);
            QTest::keyClick(box(w, "txtRegNo"), Qt::Key_Return);
            QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join('\n')));
            QCOMPARE(box(w, "txtCname")->text(), guest);
            QCOMPARE(box(w, "txtBillNo")->text(), bill);
            QCOMPARE(box(w, "txtDueAmount")->text(), due);
        };
        shows("9", "", "", "Mira Sen");
        shows("8", "8", "500", "Ravi Iyer");
        // The stay key typed over: stay 7 and its bill 12.
        type(w->txtFields(4), "7");
        QCOMPARE(box(w, "txtCname")->text(), QString("Asha Rao"));
        QCOMPARE(box(w, "txtBillNo")->text(), QString("12"));
        QCOMPARE(box(w, "txtDueAmount")->text(), QString("1340"));
        shows("8", "8", "500", "Ravi Iyer");
        save();
        QVERIFY2(w->atRest(), qPrintable(env->dialogs.messages().join('\n')));
        QCOMPARE(scalar("select RegNo from rcpt where Rcode = 1").toInt(), 8);
        QCOMPARE(scalar("select xDueAmount from PendingBills where BillNo = 8").toDouble(), 400.0);
        QCOMPARE(scalar("select xDueAmount from PendingBills where BillNo = 12").toDouble(), 1340.0);
    }

    // A debtor's receipt allocated to bills 12 and 14 takes no stay here:
    // Reg No. 7 and Update are refused, and so is another amount; the
    // remark may change. The bills' dues stay as the lines make them.
    void allocatedReceiptTakesNoStay()
    {
        QVERIFY(start());
        QVERIFY(seed::receipt({.key = 40, .number = "40", .amount = 1340, .party = 0, .debtor = 5}));
        QVERIFY(seed::allocation({.receipt = 40, .bill = 12, .stay = 7, .amount = 1340}));
        frmRcpt *w = open();
        QVERIFY(w);
        QCOMPARE(w->txtFields(0)->text(), QString("40"));
        const QString refusal("This receipt is allocated to bills: change it in the debtor's Receipt Entries.");
        click(w, "cmdEdit");
        QVERIFY(w->isEditing());
        type(box(w, "txtRegNo"), "7");
        QTest::keyClick(box(w, "txtRegNo"), Qt::Key_Return);
        QCOMPARE(w->txtFields(4)->text(), QString("7"));
        save();
        QVERIFY(w->isEditing());
        QCOMPARE(env->dialogs.messages().last(), refusal);
        QVERIFY(scalar("select RegNo from rcpt where Rcode = 40").isNull());
        QCOMPARE(scalar("select xDueAmount from PendingBills where BillNo = 12").toDouble(), 0.0);
        click(w, "cmdCancel");

        click(w, "cmdEdit");
        type(w->txtFields(7), "1000");
        save();
        QCOMPARE(env->dialogs.messages().last(), refusal);
        QCOMPARE(scalar("select Amount from rcpt where Rcode = 40").toDouble(), 1340.0);
        click(w, "cmdCancel");

        click(w, "cmdEdit");
        type(w->txtFields(8), "cheque 5521");
        save();
        QVERIFY2(w->atRest(), qPrintable(env->dialogs.messages().join('\n')));
        QCOMPARE(scalar("select Remark from rcpt where Rcode = 40").toString(), QString("cheque 5521"));
    }

    // An impossible date or time is refused by name; nothing is written.
    void impossibleDateRefused_data()
    {
        QTest::addColumn<int>("boxIndex");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        QTest::newRow("31 February") << 2 << "31/02/2024" << "Rcpt Date";
        QTest::newRow("letters") << 2 << "today" << "Rcpt Date";
        QTest::newRow("25 hours") << 3 << "25:10" << "Rcpt Time";
    }
    void impossibleDateRefused()
    {
        QFETCH(int, boxIndex);
        QFETCH(QString, text);
        QFETCH(QString, label);
        QVERIFY(start());
        frmRcpt *w = open();
        QVERIFY(w);
        typeReceipt(w, "", "10");
        type(w->txtFields(boxIndex), text);
        save();
        QVERIFY(w->isAdding());
        QCOMPARE(count("rcpt"), 0);
        QVERIFY2(env->dialogs.messages().join('\n').contains(label), qPrintable(env->dialogs.messages().join('\n')));
    }

    // "Output" 0: the viewer with an empty tag, not counted; "Output" 1:
    // the receipt printer, counted. A receipt without parties or stay
    // still prints its own data.
    void prints()
    {
        QVERIFY(start());
        QString error;
        QVERIFY2(reportInstallDefaultLayout(env->dir(), "Rcpt.rpt", &error), qPrintable(error));
        env->writeIni("Options", "RcptPrinter", "Bill Printer");
        QVERIFY(seed::receipt({.key = 1, .number = "N-1", .amount = 250, .remark = "no party"}));
        frmRcpt *w = open();
        QVERIFY(w);
        auto counter = [] { return scalar("select Counter from DocCounter where DocType = 'RECEIPT'").toInt(); };
        env->writeIni("Database", "Output", "0");
        click(w, "CmdPrint");
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join('\n')));
        frmPrint *viewer = frmPrintIfOpen();
        QVERIFY(viewer);
        QCOMPARE(viewer->Tag, QString());
        // The rows have the columns the designer checks the receipt's fields against.
        QCOMPARE(columnsOf(viewer->report()->data()), declaredColumns("Rcpt.rpt"));
        QCOMPARE(counter(), 0);
        viewer->close();
        env->writeIni("Database", "Output", "1");
        QApplication::setActiveWindow(menu.get());
        menu->workspace()->setActiveSubWindow(app().windows().subWindowOf(QStringLiteral("frmRcpt")));
        click(w, "CmdPrint");
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join('\n')));
        QCOMPARE(env->printers.jobs.size(), 1);
        QCOMPARE(env->printers.jobs[0].printer, QString("Bill Printer"));
        QCOMPARE(counter(), 1);
        // The receipt's own data, though it has no party and no stay.
        const QString printed = pdfText(env->printers.jobs[0].file);
        QVERIFY2(printed.contains("N-1"), qPrintable(printed));
        QVERIFY2(printed.contains("250"), qPrintable(printed));
    }

    // Update's commit reaches the database but its answer is lost, or it is
    // lost on the way, while the database cannot be reached: the window says
    // so and keeps the typing. At the next Update it first looks whether the
    // receipt was saved: saved, it says so and leaves the add state, and the
    // receipt is stored once; not saved, it says so, and the Update after
    // that saves it once. The same for a Delete.
    void lostCommitAnswerIsLookedUp_data()
    {
        QTest::addColumn<PgProxy::Cut>("cut");
        QTest::newRow("saved") << PgProxy::Cut::AfterCommit;
        QTest::newRow("not saved") << PgProxy::Cut::BeforeCommit;
    }
    void lostCommitAnswerIsLookedUp()
    {
        if (!TestEnv().onPostgres())
            QSKIP("a commit's answer is lost with a server connection");
        QFETCH(PgProxy::Cut, cut);
        const bool saved = cut == PgProxy::Cut::AfterCommit;
        QVERIFY(start());
        PgProxy proxy;
        QVERIFY(proxy.isRunning());
        // The desk reaches its database through the go-between.
        Connection through(proxy.connectionString(app().gConn->connectionString()));
        QVERIFY(through.open());
        *app().gConn = through;
        frmRcpt *w = open();
        QVERIFY(w);
        typeReceipt(w, "R-526", "750");
        proxy.cutAtNextCommit(cut);
        proxy.setReachable(false);
        save();
        QVERIFY(proxy.cutDone());
        QVERIFY(w->isAdding());
        QVERIFY2(env->dialogs.lastMessage().contains(QLatin1String("it may have been saved")),
                 qPrintable(env->dialogs.lastMessage()));
        // Still away: said so, nothing written.
        save();
        QVERIFY(w->isAdding());
        QVERIFY2(env->dialogs.lastMessage().contains(QLatin1String("cannot be reached")),
                 qPrintable(env->dialogs.lastMessage()));
        proxy.setReachable(true);
        save();
        if (saved) {
            QCOMPARE(env->dialogs.lastMessage(), QString("It was saved as receipt 1."));
            QVERIFY(w->atRest());
            QCOMPARE(w->txtFields(0)->text(), QString("1"));
        } else {
            QCOMPARE(env->dialogs.lastMessage(), QString("It was not saved: your typing is kept."));
            QVERIFY(w->isAdding());
            QCOMPARE(w->txtFields(7)->text(), QString("750"));
            QCOMPARE(scalar("select count(*) from rcpt").toInt(), 0);
            save();
            QVERIFY2(w->atRest(), qPrintable(env->dialogs.messages().join('\n')));
        }
        QCOMPARE(scalar("select count(*) from rcpt where RcptNo = 'R-526'").toInt(), 1);

        // Delete, its answer lost the same way: looked up at the next Delete.
        proxy.cutAtNextCommit(cut);
        proxy.setReachable(false);
        env->dialogs.answer(Msg::Yes);
        click(w, "cmdDelete");
        QVERIFY(proxy.cutDone());
        proxy.setReachable(true);
        env->dialogs.answer(Msg::Yes);
        click(w, "cmdDelete");
        // Not deleted, the second Delete deletes it.
        if (saved)
            QCOMPARE(env->dialogs.lastMessage(), QString("Receipt 1 was deleted."));
        QCOMPARE(scalar("select count(*) from rcpt").toInt(), 0);
    }

    void calculatorKey()
    {
        QVERIFY(start());
        frmRcpt *w = open();
        QVERIFY(w);
        env->launcher.installed << QStringLiteral("gnome-calculator");
        QTest::keyClick(w->button("cmdAdd"), Qt::Key_F10);
        QCOMPARE(env->launcher.started.size(), 1);
    }
};

QTEST_MAIN(tst_frmRcpt)
#include "tst_frmRcpt.moc"
