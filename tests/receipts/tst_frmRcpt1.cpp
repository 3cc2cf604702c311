// The debtor receipt window driven in the main window's workspace: the
// proposal and a receipt loaded by its number (never by a value another
// window left behind), lines added from the party's pending bills, the
// rounding of the lines, the Update rule, a new receipt saved whole or not
// at all, two terminals saving at once, the update of a loaded receipt,
// "D" on saved and unsaved lines, the Delete refusals and the print.

#include "db/Connection.h"
#include "db/RecordSet.h"
#include "db/RowsAsRead.h"
#include "convert/Convert.h"
#include "dialogs/Dialogs.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/PrintedLines.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "fixtures/WindowTest.h"
#include "output/frmPrint.h"
#include "ReceiptFixture.h"
#include "receipts/frmRcpt1.h"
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
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <memory>

namespace {

// Reads one grid column top to bottom, so the list keeps the grid's row order, and the callers
// compare it with lists in entry order. It reads the cell of every row, so each row needs an item
// in column c.
QStringList column(QTableWidget *grid, int c)
{
    // Stays empty for a grid with no rows, so an empty grid compares equal to an empty list.
    QStringList l;
    for (int r = 0; r < grid->rowCount(); ++r)
        l << grid->item(r, c)->text();
    return l;
}

} // namespace

// Each private slot below is one Qt Test case. Each case builds its own data with start(), and the
// cleanup slot ends that case before the next one starts.
class tst_frmRcpt1 : public QObject, WindowTest {
    Q_OBJECT

    // Party 5 "Lake Travels" owes bill 12 (stay 7, room 101: 1000 + 100
    // + 200 + 40 tax = 1340) and bill 14 (stay 8, room 102: 500); bill 16
    // (stay 9) is settled; party 6 "Hill Tours" owes bill 18 (stay 10).
    [[nodiscard]] bool start()
    {
        // Fixes the clock at 05/03/2024 14:07:31. That is why the proposal shows the date
        // "05/03/2024" and the time "14.07", and why a saved receipt stores QTime(14, 7), with the
        // seconds dropped.
        newEnv(QDate(2024, 3, 5), QTime(14, 7, 31));
        // Opens the main window with the receipt windows registered and the user CLERK logged on,
        // so the File menu can open frmRcpt1 inside the workspace.
        startMainWindow({registerReceiptWindows}, {.userId = "CLERK"});
        // The window shows room codes 1 and 2 as rooms 101 and 102, as newReceiptWithLines checks
        // for stay 7.
        VERIFY_OR_FALSE(seed::room({.code = 1, .flag = ""}));
        VERIFY_OR_FALSE(seed::room({.code = 2, .flag = ""}));
        VERIFY_OR_FALSE(seed::party({.code = 5, .name = "Lake Travels"}));
        VERIFY_OR_FALSE(seed::party({.code = 6, .name = "Hill Tours"}));
        // Each row becomes one open stay and one bill with a single tariff line. The lt field is 0
        // for all four rows.
        const struct {
            int stay, room, party, bill;
            double amount, lt;
        } bills[] = {{7, 1, 5, 12, 1300, 0}, {8, 2, 5, 14, 500, 0}, {9, 1, 5, 16, 100, 0}, {10, 2, 6, 18, 80, 0}};
        // Every stay arrives on 01/03/2024 at 09:30 and has a guest named from its stay, so stay 7
        // shows "Guest 7" and that arrival when bill 12 is chosen.
        for (const auto &b : bills) {
            VERIFY_OR_FALSE(seed::openStay({.key = b.stay,
                                            .arrival = QDate(2024, 3, 1),
                                            .arrivalTime = QTime(9, 30),
                                            .room = b.room,
                                            .party = b.party,
                                            .guest = QStringLiteral("Guest %1").arg(b.stay),
                                            .persons = 1,
                                            .status = "1"}));
            VERIFY_OR_FALSE(seed::bill({.stay = b.stay,
                                        .number = b.bill,
                                        .date = QDate(2024, 3, 4),
                                        .time = QTime(11, 0),
                                        .days = 4,
                                        .lines = {{.tcode = 0,
                                                   .voucher = "Tariff",
                                                   .date = QDate(2024, 3, 1),
                                                   .account = 0,
                                                   .amount = b.amount,
                                                   .lt = b.lt}}}));
        }
        // Seeding bill 12 a second time adds a line of 40, which takes its due from 1300 to 1340.
        // That is the figure txtDueAmount shows for bill 12.
        VERIFY_OR_FALSE(seed::bill(
            {.stay = 7,
             .number = 12,
             .date = QDate(2024, 3, 4),
             .time = QTime(11, 0),
             .days = 4,
             .lines = {
                 {.tcode = -1, .voucher = "0", .date = QDate(2024, 3, 1), .account = -1, .amount = 40, .lt = 0}}}));
        // This makes 30 the highest receipt number, so a new receipt is proposed as 31. It also
        // leaves exactly one row in rcpt, which the refusal and failure cases count on.
        VERIFY_OR_FALSE(seed::receipt({.key = 30, .stay = 9, .amount = 100}));  // settles bill 16
        // Callers wrap start() in QVERIFY, so a failed seed stops the case before the window is
        // opened.
        return !QTest::currentTestFailed();
    }

    // The second "Receipt Entry" of the File menu.
    frmRcpt1 *open() { return activate(openFromMenu<frmRcpt1>("Receipt Entry", "frmRcpt1", 1)); }

    // Returns null when no push button has that object name.
    static QPushButton *button(frmRcpt1 *w, const char *name) { return w->findChild<QPushButton *>(name); }
    static void click(frmRcpt1 *w, const char *name)
    {
        // Checks the button first, so a missing button fails with its name. QVERIFY2 returns only
        // from this helper, so the calling case goes on afterwards.
        QVERIFY2(button(w, name), name);
        QTest::mouseClick(button(w, name), Qt::LeftButton);
    }
    static QLineEdit *box(frmRcpt1 *w, const char *name) { return w->findChild<QLineEdit *>(name); }

    // Header: cash, from party 5, the amount.
    void header(frmRcpt1 *w, const QString &amount)
    {
        // Payment mode value 0 is the entry the loading case reads back as "CASH". Debtor 5 is
        // Lake Travels, whose pending bills fill cmbBillNo.
        choose(w->cmbCust(), w->cmbCust()->indexOfValue(0));
        choose(w->cmbDebtor(), w->cmbDebtor()->indexOfValue(5));
        // txtFields(1) is the received amount that the Update rule compares with txtTotal.
        type(w->txtFields(1), amount);
    }

    // Chooses a bill of the list, optionally types the amount, and adds it.
    void addBill(frmRcpt1 *w, const QString &bill, const QString &amount = QString())
    {
        // Only bills the window put in the list can be found here, so a settled bill or another
        // party's bill fails at this point.
        const int i = w->cmbBillNo()->findText(bill);
        QVERIFY2(i >= 0, qPrintable(bill));
        w->cmbBillNo()->setCurrentIndex(i);
        // cmdShow is enabled only while a known bill is chosen, and adding a line disables it
        // again.
        QVERIFY(button(w, "cmdShow")->isEnabled());
        // With no amount given, the due that the window filled in is allocated.
        // billListFollowsTheSave uses this to settle 1340 and 500 in full.
        if (!amount.isEmpty())
            type(box(w, "txtDueAmount"), amount);
        click(w, "cmdShow");
        QVERIFY(!button(w, "cmdShow")->isEnabled());
    }

private slots:
    // Runs once, before the first case.
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    // Runs after every case, so no window, connection or data carries over into the next one.
    void cleanup() { endCase(); }

    // The amount a line stores: to the paisa, a half away from zero.
    void lineRounding_data()
    {
        // Each row pairs an amount with the value a line should store, rounded to two decimals.
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("stored");
        QTest::newRow("10.5") << 10.5 << 10.5;
        QTest::newRow("0.45") << 0.45 << 0.45;
        QTest::newRow("10.555 up") << 10.555 << 10.56;
        // 2.675 has no exact double form and is held just below it, yet it must store 2.68.
        // Rounding on the raw binary value would give 2.67.
        QTest::newRow("2.675 (2.67499.. as a double) up") << 2.675 << 2.68;
        QTest::newRow("31343.444 down") << 31343.444 << 31343.44;
        // The half goes away from zero, so -0.125 becomes -0.13 and not -0.12.
        QTest::newRow("-0.125 away from zero") << -0.125 << -0.13;
        // Anything below half a paisa becomes 0.0.
        QTest::newRow("0.004 to nothing") << 0.004 << 0.0;
    }
    // Update may save only a total that is not 0 and equals the amount.
    void updateRule_data()
    {
        // total is the text of txtTotal as the window formats it, and received is the amount as
        // the user typed it.
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("received");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("equal") << "100.00" << "100" << true;
        // Texts are compared as numbers, so "100.0" matches "100.00".
        QTest::newRow("typed with decimals") << "100.00" << "100.0" << true;
        QTest::newRow("half more received") << "100.00" << "100.5" << false;
        // A zero total is refused even when the received amount is also zero.
        QTest::newRow("zero total") << "0.00" << "0" << false;
        QTest::newRow("zero total, empty amount") << "0.00" << "" << false;
        // An amount that was never typed does not match a total of 22.
        QTest::newRow("amount not typed") << "22.00" << "" << false;
        QTest::newRow("cents") << "0.30" << "0.3" << true;
    }
    void updateRule()
    {
        QFETCH(QString, total);
        QFETCH(QString, received);
        QFETCH(bool, allowed);
        // UpdateAllowed is static, so the rule is checked on bare strings with no window or
        // database.
        QCOMPARE(frmRcpt1::UpdateAllowed(total, received), allowed);
    }

    // Opening proposes the highest number + 1; leaving "Receipt Ref." on a number loads that
    // receipt with its lines; a free number resets date, time and lines.
    void proposalAndLoading()
    {
        QVERIFY(start());
        // Seeding receipt 40000 makes it the highest number, so opening the window proposes 40001.
        QVERIFY(seed::receipt({.key = 40000,
                               .date = QDate(2024, 3, 2),
                               .time = QTime(8, 5),
                               .amount = 700,
                               .remark = "two bills",
                               .party = 0,
                               .debtor = 5}));
        // The two allocations, 600 for bill 12 and 100 for bill 14, add up to the header amount of
        // 700, which is why Update is enabled once the receipt is loaded.
        QVERIFY(seed::allocation({.receipt = 40000, .bill = 12, .stay = 7, .amount = 600}));
        QVERIFY(seed::allocation({.receipt = 40000, .bill = 14, .stay = 8, .amount = 100}));
        frmRcpt1 *w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Receipt Entries"));
        QVERIFY(menu->workspace()->isAncestorOf(w));
        // Proposal: highest Rcode 40000 + 1 = 40001, and the box stays editable so another number
        // can be typed.
        QCOMPARE(w->txtFields(0)->text(), QString("40001"));
        QVERIFY(w->txtFields(0)->isEnabled());
        QCOMPARE(w->txtFields(6)->text(), QString("05/03/2024"));
        // The time box shows hours and minutes joined by a dot, from the fixed clock 14:07:31.
        QCOMPARE(w->txtFields(5)->text(), QString("14.07"));
        // With no lines the total is 0.00, which UpdateAllowed refuses.
        QVERIFY(!button(w, "cmdUpdateOnly")->isEnabled());
        QVERIFY(!button(w, "cmdShow")->isEnabled());

        // Typing alone loads nothing. Moving the focus out of box 0 is what makes the window load
        // receipt 40000.
        type(w->txtFields(0), "40000");
        w->txtFields(2)->setFocus();
        // loadedReceipt reports the number that was loaded from the database, not the text left in
        // box 0.
        QCOMPARE(w->loadedReceipt(), 40000);
        QCOMPARE(w->txtFields(6)->text(), QString("02/03/2024"));
        QCOMPARE(w->txtFields(5)->text(), QString("08.05"));
        QCOMPARE(w->cmbCust()->currentText(), QString("CASH"));
        QCOMPARE(w->cmbDebtor()->currentText(), QString("Lake Travels"));
        QCOMPARE(w->txtFields(1)->text(), QString("700.00"));
        QCOMPARE(w->txtFields(2)->text(), QString("two bills"));
        // Column 2 holds the bill numbers and column 4 the amounts, formatted with two decimals.
        QCOMPARE(column(w->DataGrid1(), 2), (QStringList{"12", "14"}));
        QCOMPARE(column(w->DataGrid1(), 4), (QStringList{"600.00", "100.00"}));
        // Lines read from rcpt1 carry a non-empty first column, which a line typed in this window
        // but not yet saved does not show.
        QVERIFY(!w->DataGrid1()->item(0, 0)->text().isEmpty());
        QCOMPARE(box(w, "txtTotal")->text(), QString("700.00"));
        // Enabled because the total of 700.00 equals the amount of 700.00.
        QVERIFY(button(w, "cmdUpdateOnly")->isEnabled());

        // Entering the box proposes again; a free number clears the lines.
        w->txtFields(0)->setFocus();
        // Entering box 0 proposes again. The highest number is still 40000, so the box reads
        // 40001.
        QCOMPARE(w->txtFields(0)->text(), QString("40001"));
        w->txtFields(2)->setFocus();
        // Leaving the box on a free number drops the loaded receipt. It clears the lines and the
        // remark, but the received amount stays as "700.00".
        QCOMPARE(w->loadedReceipt(), 0);
        QCOMPARE(w->DataGrid1()->rowCount(), 0);
        QVERIFY(w->txtFields(2)->text().isEmpty());
        QCOMPARE(w->txtFields(1)->text(), QString("700.00"));
        // Disabled because the total is back to 0.00.
        QVERIFY(!button(w, "cmdUpdateOnly")->isEnabled());
    }

    // The party's pending bills (the settled one and other parties' not
    // offered); a bill fills the stay and its due; the same bill twice;
    // the lines and the header as typed; no stay on the header.
    void newReceiptWithLines()
    {
        QVERIFY(start());
        frmRcpt1 *w = open();
        QVERIFY(w);
        // The amount of 22 matches the two lines added below, 10.5 + 11.5.
        header(w, "22");
        QStringList offered;
        for (int i = 0; i < w->cmbBillNo()->count(); ++i)
            offered << w->cmbBillNo()->itemText(i);
        // Sorted because the order of the combo is not what this case checks. Bill 16 is missing
        // because receipt 30 settled it, and bill 18 is missing because it belongs to party 6.
        offered.sort();
        QCOMPARE(offered, (QStringList{"12", "14"}));
        // Choosing bill 12 fills the bill box, the stay 7, the due of 1340 and the guest, room and
        // arrival of that stay.
        w->cmbBillNo()->setCurrentIndex(w->cmbBillNo()->findText("12"));
        QCOMPARE(w->txtFields(3)->text(), QString("12"));
        QCOMPARE(box(w, "txtRegNo")->text(), QString("7"));
        QCOMPARE(box(w, "txtDueAmount")->text(), QString("1340"));
        QCOMPARE(box(w, "txtCname")->text(), QString("Guest 7"));
        QCOMPARE(box(w, "txtRoomNo")->text(), QString("101"));
        QCOMPARE(box(w, "txtCInDt")->text(), QString("01/03/2024"));
        QCOMPARE(box(w, "txtCinTm")->text(), QString("09:30"));
        // Another party's bill typed by hand is not found.
        w->cmbBillNo()->setEditText("18");
        QVERIFY(!button(w, "cmdShow")->isEnabled());
        QVERIFY(box(w, "txtRegNo")->text().isEmpty());

        // After a line is added the due box is emptied, ready for the next bill.
        addBill(w, "12", "10.5");
        QVERIFY(box(w, "txtDueAmount")->text().isEmpty());
        // The same bill can be added twice, and each add is its own line.
        addBill(w, "12", "11.5");
        QCOMPARE(column(w->DataGrid1(), 4), (QStringList{"10.50", "11.50"}));
        QCOMPARE(box(w, "txtTotal")->text(), QString("22.00"));
        QVERIFY(button(w, "cmdUpdateOnly")->isEnabled());
        // 22.5 against a total of 22.00 fails the rule and disables Update. Typing 22 enables it
        // again.
        type(w->txtFields(1), "22.5");
        QVERIFY(!button(w, "cmdUpdateOnly")->isEnabled());
        type(w->txtFields(1), "22");
        click(w, "cmdUpdateOnly");
        QCOMPARE(env->dialogs.messages(), QStringList{"Bill Update Successfull .."});
        // The new receipt takes Rcode 31, one above the seeded receipt 30.
        auto rs = app().gConn->query("select Rcode, RcptDt, RcptTm, customer, debtor, Amount, RegNo, RcptNo from rcpt where Rcode = 31");
        QVERIFY(rs && rs->recordCount() == 1);
        QCOMPARE(Connection::toDate(rs->value("RcptDt")), QDate(2024, 3, 5));
        // The clock's 31 seconds are not stored, only 14:07.
        QCOMPARE(Connection::toTime(rs->value("RcptTm")), QTime(14, 7));
        QCOMPARE(rs->value("customer").toInt(), 0);
        QCOMPARE(rs->value("debtor").toInt(), 5);
        QCOMPARE(rs->value("Amount").toDouble(), 22.0);
        // The header of a receipt with lines carries no stay of its own.
        QVERIFY(rs->value("RegNo").isNull() || rs->value("RegNo").toInt() == 0);
        // Ordered by rref, so the rows come back in the order they were added.
        auto lines = app().gConn->query("select rcptno, regno, amount from rcpt1 where rcode = 31 order by rref");
        QVERIFY(lines && lines->recordCount() == 2);
        QCOMPARE(lines->rows()[0][0].toInt(), 12);
        QCOMPARE(lines->rows()[0][1].toInt(), 7);
        QCOMPARE(lines->rows()[0][2].toDouble(), 10.5);
        QCOMPARE(lines->rows()[1][2].toDouble(), 11.5);
        QCOMPARE(lines->rows()[1][0].toInt(), 12);
        QCOMPARE(lines->rows()[1][1].toInt(), 7);
        // After a save, box 0 keeps the saved number 31, the grid is emptied, and Update is
        // disabled until new lines match an amount.
        QCOMPARE(w->txtFields(0)->text(), QString("31"));
        QCOMPARE(w->DataGrid1()->rowCount(), 0);
        QVERIFY(!button(w, "cmdUpdateOnly")->isEnabled());
        // Bill 12's pending due falls by the two lines: 1340 - 22 = 1318.
        QCOMPARE(scalar("select xDueAmount from PendingBills where BillNo = 12").toDouble(), 1340.0 - 22.0);
    }

    // After a save the party's bill list holds only the bills still due;
    // a bill with nothing due, typed by hand, gives no line of 0.00.
    void billListFollowsTheSave()
    {
        QVERIFY(start());
        frmRcpt1 *w = open();
        QVERIFY(w);
        // 1340 for bill 12 and 500 for bill 14 settle both.
        header(w, "1840");
        addBill(w, "12");
        addBill(w, "14");
        click(w, "cmdUpdateOnly");
        QCOMPARE(env->dialogs.messages(), QStringList{"Bill Update Successfull .."});
        // Both bills are settled, so the party's list is reloaded empty.
        QCOMPARE(w->cmbBillNo()->count(), 0);
        env->dialogs.clear();
        // The settled bill is still found when typed, and its due shows as "0".
        w->cmbBillNo()->setEditText("12");
        QCOMPARE(box(w, "txtDueAmount")->text(), QString("0"));
        // Adding with a due of 0 is refused with a message and no line is added, so the total
        // stays 0.00.
        click(w, "cmdShow");
        QCOMPARE(env->dialogs.messages(),
                 QStringList{"Bill No. 12: a line of 0.00 settles nothing. Give the amount to allocate in Due Amount."});
        QCOMPARE(w->DataGrid1()->rowCount(), 0);
        QCOMPARE(box(w, "txtTotal")->text(), QString("0.00"));

        // Deleting the receipt offers the bills again.
        env->dialogs.answer(Msg::Yes);
        click(w, "cmdDelete");
        QStringList offered;
        for (int i = 0; i < w->cmbBillNo()->count(); ++i)
            offered << w->cmbBillNo()->itemText(i);
        offered.sort();
        // Deleting the receipt makes bills 12 and 14 due again, so the list offers them.
        QCOMPARE(offered, (QStringList{"12", "14"}));
    }

    // A payment settles exactly what it allocates: 31343.89 received for
    // bill 70 (31343.44 due) and the 0.45 left on bill 66, then 0.22 for
    // the 0.22 left on bill 13, leave no due on any of them, and none is
    // offered again.
    void paisaSettleBills()
    {
        QVERIFY(start());
        // Three more bills for party 5 on stays 20 to 22. Their fractional dues test allocation to
        // the paisa.
        const struct {
            int stay, bill;
            double amount;
        } bills[] = {{20, 70, 31343.44}, {21, 66, 1000.45}, {22, 13, 500.22}};
        for (const auto &b : bills) {
            QVERIFY(seed::openStay({.key = b.stay,
                                    .arrival = QDate(2024, 3, 1),
                                    .arrivalTime = QTime(9, 30),
                                    .room = 1,
                                    .party = 5,
                                    .guest = "Guest",
                                    .persons = 1,
                                    .status = "1"}));
            QVERIFY(seed::bill({.stay = b.stay,
                                .number = b.bill,
                                .date = QDate(2024, 3, 4),
                                .time = QTime(11, 0),
                                .days = 4,
                                .lines = {{.tcode = 0,
                                           .voucher = "Tariff",
                                           .date = QDate(2024, 3, 1),
                                           .account = 0,
                                           .amount = b.amount,
                                           .lt = 0}}}));
        }
        // 1000.45 - 1000 allocated = 0.45 left on bill 66; 500.22 - 500
        // advance = 0.22 left on bill 13.
        QVERIFY(seed::receipt({.key = 20, .amount = 1000, .party = 0, .debtor = 5}));
        // Receipt 20 allocates 1000 to bill 66, leaving 0.45 due.
        QVERIFY(seed::allocation({.receipt = 20, .bill = 66, .stay = 21, .amount = 1000}));
        // Receipt 21 has a stay on its header and no allocation lines.
        QVERIFY(seed::receipt({.key = 21, .stay = 22, .amount = 500, .party = 0, .debtor = 5}));
        frmRcpt1 *w = open();
        QVERIFY(w);
        // 31343.44 + 0.45 = 31343.89, the sum of the two lines added below.
        header(w, "31343.89");
        w->cmbBillNo()->setCurrentIndex(w->cmbBillNo()->findText("70"));
        // A fractional due is shown with its decimals, not as a whole number.
        QCOMPARE(box(w, "txtDueAmount")->text(), QString("31343.44"));
        addBill(w, "70");
        w->cmbBillNo()->setCurrentIndex(w->cmbBillNo()->findText("66"));
        QCOMPARE(box(w, "txtDueAmount")->text(), QString("0.45"));
        addBill(w, "66");
        // The totals are compared as text with two decimals, so the sum of the two doubles has to
        // show exactly 31343.89 for Update to be allowed.
        QCOMPARE(box(w, "txtTotal")->text(), QString("31343.89"));
        click(w, "cmdUpdateOnly");
        QCOMPARE(env->dialogs.messages(), QStringList{"Bill Update Successfull .."});
        // The saved number is read from box 0, which keeps the receipt just saved.
        const qint64 first = w->txtFields(0)->text().toLongLong();
        // The number is passed as a bound parameter.
        auto lines = app().gConn->query("select rcptno, amount from rcpt1 where rcode = ? order by rref", {first});
        QVERIFY(lines && lines->recordCount() == 2);
        QCOMPARE(lines->rows()[0][1].toDouble(), 31343.44);
        QCOMPARE(lines->rows()[1][1].toDouble(), 0.45);

        // The next receipt: 0.22 for bill 13.
        w->txtFields(0)->setFocus();
        w->txtFields(2)->setFocus();
        QCOMPARE(w->loadedReceipt(), 0);
        header(w, "0.22");
        w->cmbBillNo()->setCurrentIndex(w->cmbBillNo()->findText("13"));
        QCOMPARE(box(w, "txtDueAmount")->text(), QString("0.22"));
        addBill(w, "13");
        click(w, "cmdUpdateOnly");
        QCOMPARE(env->dialogs.messages().last(), QString("Bill Update Successfull .."));
        QCOMPARE(scalar("select amount from rcpt1 where rcptno = 13").toDouble(), 0.22);

        // Each of the three bills must be at exactly 0.0, with no leftover fraction that would
        // keep it on the list.
        for (int bill : {70, 66, 13})
            QCOMPARE(scalar("select xDueAmount from PendingBills where BillNo = ?", {bill}).toDouble(), 0.0);
        // The party chosen again: only the bills still due are offered.
        choose(w->cmbDebtor(), w->cmbDebtor()->indexOfValue(6));
        choose(w->cmbDebtor(), w->cmbDebtor()->indexOfValue(5));
        QStringList offered;
        for (int i = 0; i < w->cmbBillNo()->count(); ++i)
            offered << w->cmbBillNo()->itemText(i);
        offered.sort();
        QCOMPARE(offered, (QStringList{"12", "14"}));
    }

    // A failure part way (the allocation table gone) leaves no receipt.
    void injectedFailureLeavesNothing()
    {
        QVERIFY(start());
        frmRcpt1 *w = open();
        QVERIFY(w);
        header(w, "100");
        // One line of 100 for bill 14, matching the amount typed in header().
        addBill(w, "14", "100");
        QString error;
        // With rcpt1 dropped, writing the lines fails during the save.
        QVERIFY2(TestEnv::dropTable(*app().gConn, "rcpt1", &error), qPrintable(error));
        click(w, "cmdUpdateOnly");
        // Exactly one dialog, the error, and no success message after it.
        QCOMPARE(env->dialogs.shown.size(), 1);
        QVERIFY(env->dialogs.messages().last() != QString("Bill Update Successfull .."));
        // No row for receipt 31 is left.
        QCOMPARE(count("rcpt"), 1);   // only the seeded receipt 30
        QCOMPARE(w->DataGrid1()->rowCount(), 1);   // the typing is kept
    }

    // Two terminals saving at the same moment take two numbers.
    void twoTerminalsSaveAtOnce()
    {
        QVERIFY(start());
        // Each job opens its own connection from the same connection string and folder, as a
        // second terminal would.
        const QString cs = app().gConn->connectionString();
        const QString dir = env->dir();
        // Each thread writes only its own element, numbers[i] and errors[i], so the two jobs never
        // write the same slot.
        qint64 numbers[2] = {0, 0};
        QString errors[2];
        // The outer lambda fixes i by value in each job, while the arrays and strings are shared
        // by reference.
        auto job = [&](int i) {
            return [&, i] {
                Connection conn(cs, dir);
                DbError e;
                if (!conn.open(&e)) {
                    errors[i] = e.description;
                    return;
                }
                // The amounts are 50.0 and 51.0, so the two receipts differ.
                frmRcpt1::Header h{QDate(2024, 3, 5), QTime(10, 0), 0, 5, 50.0 + i, QStringLiteral("terminal")};
                // The single line allocates the same amount to bill 14 on stay 8. InsertReceipt
                // writes the number it took into numbers[i].
                if (!frmRcpt1::InsertReceipt(conn, h, {{14, 8, 50.0 + i}}, &numbers[i], &e))
                    errors[i] = e.description;
            };
        };
        // Both jobs are started at the same moment.
        runTogether({job(0), job(1)});
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + " / " + errors[1]));
        QVERIFY(numbers[0] != numbers[1]);
        // With 30 as the highest number, the two saves must take 31 and 32. Either thread may take
        // either one, hence the min and max.
        QCOMPARE(QList<qint64>({std::min(numbers[0], numbers[1]), std::max(numbers[0], numbers[1])}),
                 (QList<qint64>{31, 32}));
        // Each number has exactly one line, so the lines of one receipt never land under the other
        // receipt's number.
        for (qint64 n : numbers)
            QCOMPARE(scalar("select count(*) from rcpt1 where rcode = ?", {n}).toInt(), 1);
    }

    // A loaded receipt: No changes nothing; Yes rewrites the header (never
    // its stay) and adds only the new lines; the box then still shows the
    // receipt just saved, and Print prints it (not receipt 41, another
    // party's). A posted receipt is refused.
    void updateOfALoadedReceipt()
    {
        QVERIFY(start());
        QString error;
        // Installs the receipt layout that Print uses.
        QVERIFY2(reportInstallDefaultLayout(env->dir(), "RcptMulti.rpt", &error), qPrintable(error));
        // Output 1 with RcptPrinter set sends the print to "Bill Printer", as the prints case
        // checks.
        env->writeIni("Options", "RcptPrinter", "Bill Printer");
        env->writeIni("Database", "Output", "1");
        QVERIFY(seed::receipt({.key = 40,
                               .date = QDate(2024, 3, 2),
                               .time = QTime(8, 5),
                               .amount = 600,
                               .remark = "first",
                               .party = 0,
                               .debtor = 5}));
        QVERIFY(seed::allocation({.receipt = 40, .bill = 12, .stay = 7, .amount = 600}));
        // Receipt 41 belongs to party 6 and carries the number "H-41", so it can be spotted if it
        // ever shows up in receipt 40's print.
        QVERIFY(seed::receipt({.key = 41, .number = "H-41", .amount = 80, .remark = "hill", .party = 0, .debtor = 6}));
        QVERIFY(seed::allocation({.receipt = 41, .bill = 18, .stay = 10, .amount = 80}));
        frmRcpt1 *w = open();
        QVERIFY(w);
        // Loads receipt 40 and its one line directly by number.
        w->OpenReceipt(40);
        QCOMPARE(w->DataGrid1()->rowCount(), 1);
        // The new line of 100 takes the total to 600 + 100 = 700, which is why the amount is set
        // to 700.
        addBill(w, "14", "100");
        type(w->txtFields(1), "700");
        type(w->txtFields(2), "second");
        // Answering No to the question leaves the stored amount at 600 and a single line.
        env->dialogs.answer(Msg::No);
        click(w, "cmdUpdateOnly");
        QCOMPARE(env->dialogs.messages(), QStringList{"Bill already exists.. Update Upper Details ? "});
        QCOMPARE(scalar("select Amount from rcpt where Rcode = 40").toDouble(), 600.0);
        QCOMPARE(scalar("select count(*) from rcpt1 where rcode = 40").toInt(), 1);
        env->dialogs.clear();
        env->dialogs.answer(Msg::Yes);
        // Answering Yes rewrites the header and adds only the new line, so receipt 40 ends with
        // two lines.
        click(w, "cmdUpdateOnly");
        QCOMPARE(env->dialogs.messages().last(), QString("Bill Update Successfull .."));
        QCOMPARE(scalar("select Amount from rcpt where Rcode = 40").toDouble(), 700.0);
        QCOMPARE(scalar("select Remark from rcpt where Rcode = 40").toString(), QString("second"));
        const QVariant regNo = scalar("select RegNo from rcpt where Rcode = 40");
        QVERIFY(regNo.isNull() || regNo.toInt() == 0);
        QCOMPARE(scalar("select count(*) from rcpt1 where rcode = 40").toInt(), 2);
        // Box 0 still holds 40, so Print prints the receipt just saved.
        QCOMPARE(w->txtFields(0)->text(), QString("40"));
        click(w, "cmdPrint");
        QCOMPARE(env->printers.jobs.size(), 1);
        const QString printed = pdfText(env->printers.jobs[0].file);
        QVERIFY2(printed.contains("Lake Travels") && printed.contains("second"), qPrintable(printed));
        QVERIFY2(!printed.contains("Hill Tours") && !printed.contains("H-41"), qPrintable(printed));

        // Posted in the meantime: refused, nothing written.
        exec("update rcpt set Posted = 1 where Rcode = 40");
        w->OpenReceipt(40);
        addBill(w, "14", "50");
        type(w->txtFields(1), "750");
        env->dialogs.clear();
        env->dialogs.answer(Msg::Yes);
        click(w, "cmdUpdateOnly");
        // The posted receipt is refused, and its lines and amount stay as they were after the
        // earlier update.
        QCOMPARE(env->dialogs.messages().last(), QString("Cannot Edit Receipt.. Entry Posted in Tally..."));
        QCOMPARE(scalar("select count(*) from rcpt1 where rcode = 40").toInt(), 2);
        QCOMPARE(scalar("select Amount from rcpt where Rcode = 40").toDouble(), 700.0);
    }

    // No party chosen, or a fractional receipt number: a clear message and
    // nothing saved.
    void refusedBeforeSaving()
    {
        QVERIFY(start());
        frmRcpt1 *w = open();
        QVERIFY(w);
        // Party and amount are set without header(), so no payment mode is chosen yet.
        choose(w->cmbDebtor(), w->cmbDebtor()->indexOfValue(5));
        type(w->txtFields(1), "100");
        addBill(w, "14", "100");
        // Index -1 leaves the payment mode empty.
        w->cmbCust()->setCurrentIndex(-1);
        click(w, "cmdUpdateOnly");
        QVERIFY(env->dialogs.messages().last().contains("Payment Mode"));
        QCOMPARE(count("rcpt"), 1);
        choose(w->cmbCust(), w->cmbCust()->indexOfValue(0));
        // With the mode chosen again, a receipt number of 3.5 is refused.
        w->txtFields(0)->setText("3.5");
        env->dialogs.clear();
        click(w, "cmdUpdateOnly");
        QVERIFY(env->dialogs.messages().last().contains("whole number"));
        QCOMPARE(count("rcpt"), 1);
        // The seeded receipt 30 has no lines, so rcpt1 is still empty.
        QCOMPARE(count("rcpt1"), 0);
    }

    // "D": a saved line is removed from rcpt1 and the grid (the header
    // kept); an unsaved one stays with a message.
    void removingLines()
    {
        QVERIFY(start());
        QVERIFY(seed::receipt({.key = 40, .amount = 700, .party = 0, .debtor = 5}));
        QVERIFY(seed::allocation({.receipt = 40, .bill = 12, .stay = 7, .amount = 600}));
        QVERIFY(seed::allocation({.receipt = 40, .bill = 14, .stay = 8, .amount = 100}));
        frmRcpt1 *w = open();
        QVERIFY(w);
        w->OpenReceipt(40);
        // An unsaved third line of 5, so the grid mixes two saved lines and one unsaved one.
        addBill(w, "14", "5");
        QTableWidget *grid = w->DataGrid1();
        QCOMPARE(grid->rowCount(), 3);
        grid->setFocus();
        // Row 2 is the unsaved line. The Yes is queued, but "D" still refuses it with a message.
        grid->selectRow(2);
        env->dialogs.answer(Msg::Yes);
        QTest::keyClick(grid, Qt::Key_D);
        QCOMPARE(env->dialogs.messages().last(), QString("Cannot Select row to delete .."));
        QCOMPARE(grid->rowCount(), 3);
        grid->selectRow(0);
        env->dialogs.answer(Msg::Yes);
        // Shift+D works as well as d.
        QTest::keyClick(grid, Qt::Key_D, Qt::ShiftModifier);
        QCOMPARE(env->dialogs.messages().last(), QString("Record Successfully Deleted .."));
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(column(grid, 2), (QStringList{"14", "14"}));
        // After the 600 line is removed, the total is 100 + 5 = 105.00. The header amount stays at
        // 700 in rcpt.
        QCOMPARE(box(w, "txtTotal")->text(), QString("105.00"));
        QCOMPARE(scalar("select count(*) from rcpt1 where rcode = 40").toInt(), 1);
        QCOMPARE(scalar("select Amount from rcpt where Rcode = 40").toDouble(), 700.0);
        // "No" keeps the line.
        grid->selectRow(0);
        // No leaves rcpt1 untouched.
        env->dialogs.answer(Msg::No);
        QTest::keyClick(grid, Qt::Key_D);
        QCOMPARE(scalar("select count(*) from rcpt1 where rcode = 40").toInt(), 1);
    }

    // Delete: a free number says so, a posted receipt is refused, else the
    // receipt and its lines go together.
    void deletingReceipts()
    {
        QVERIFY(start());
        // Posted is null for receipt 40 and 1 for receipt 41, so only 41 is refused.
        QVERIFY(seed::receipt({.key = 40, .amount = 700, .party = 0, .debtor = 5, .posted = QVariant()}));
        QVERIFY(seed::receipt({.key = 41, .amount = 80, .party = 0, .debtor = 5, .posted = 1}));
        QVERIFY(seed::allocation({.receipt = 40, .bill = 12, .stay = 7, .amount = 600}));
        QVERIFY(seed::allocation({.receipt = 40, .bill = 14, .stay = 8, .amount = 100}));
        QVERIFY(seed::allocation({.receipt = 41, .bill = 18, .stay = 10, .amount = 80}));
        frmRcpt1 *w = open();
        QVERIFY(w);
        // 99 matches no receipt, so the Yes leads to a message and nothing is deleted.
        w->txtFields(0)->setText("99");
        env->dialogs.answer(Msg::Yes);
        click(w, "cmdDelete");
        QCOMPARE(env->dialogs.messages().last(), QString("Receipt 99 not found. Nothing was deleted."));
        // The posted receipt is refused, and all three lines remain.
        w->OpenReceipt(41);
        env->dialogs.answer(Msg::Yes);
        click(w, "cmdDelete");
        QCOMPARE(env->dialogs.messages().last(), QString("Cannot Delete Receipt.. Entry Posted in Tally..."));
        QCOMPARE(count("rcpt1"), 3);
        w->OpenReceipt(40);
        // Answering No keeps the receipt.
        env->dialogs.answer(Msg::No);
        click(w, "cmdDelete");
        QCOMPARE(scalar("select count(*) from rcpt where Rcode = 40").toInt(), 1);
        env->dialogs.answer(Msg::Yes);
        click(w, "cmdDelete");
        QCOMPARE(env->dialogs.messages().last(), QString("Bill Successfully Deleted"));
        QCOMPARE(scalar("select count(*) from rcpt where Rcode = 40").toInt(), 0);
        QCOMPARE(scalar("select count(*) from rcpt1 where rcode = 40").toInt(), 0);
        // Only receipt 41's line remains, and the grid is emptied.
        QCOMPARE(count("rcpt1"), 1);
        QCOMPARE(w->DataGrid1()->rowCount(), 0);
    }

    // A receipt Tally may hold (its voucher uncertain) keeps its lines and
    // itself; once the user settled the voucher, both deletes work.
    void claimedReceiptIsKept()
    {
        QVERIFY(start());
        QVERIFY(seed::receipt({.key = 40, .amount = 700, .party = 0, .debtor = 5}));
        QVERIFY(seed::allocation({.receipt = 40, .bill = 12, .stay = 7, .amount = 600}));
        QVERIFY(seed::allocation({.receipt = 40, .bill = 14, .stay = 8, .amount = 100}));
        // An 'uncertain' TallyPost row for voucher 40, with its terminal and time, blocks both
        // deleting a line and deleting the receipt.
        exec("insert into TallyPost (Kind, VoucherNo, State, PostDate, PostTime, Terminal, ClaimId) "
             "values ('R', 40, 'uncertain', ?, ?, 'DESK2', 'c1')",
             {app().gConn->bindDate(QDate(2024, 3, 5)), app().gConn->bindTime(QTime(9, 41, 5))});
        // The message gives the terminal, the date and the time to the minute, so 09:41:05 shows
        // as 09:41.
        const QString refusal = "Receipt 40 went to Tally without an answer (terminal DESK2 on 05/03/2024 09:41): "
                                "Tally may hold it. Settle it in Export for Tally first.";
        frmRcpt1 *w = open();
        QVERIFY(w);
        w->OpenReceipt(40);
        QTableWidget *grid = w->DataGrid1();
        QCOMPARE(grid->rowCount(), 2);
        grid->setFocus();
        grid->selectRow(0);
        env->dialogs.answer(Msg::Yes);
        // "D" is refused and both lines stay in the grid.
        QTest::keyClick(grid, Qt::Key_D);
        QCOMPARE(env->dialogs.messages().last(), refusal);
        QCOMPARE(grid->rowCount(), 2);
        env->dialogs.answer(Msg::Yes);
        click(w, "cmdDelete");
        QCOMPARE(env->dialogs.messages().last(), refusal);
        QCOMPARE(scalar("select count(*) from rcpt where Rcode = 40").toInt(), 1);
        QCOMPARE(scalar("select count(*) from rcpt1 where rcode = 40").toInt(), 2);

        // Removing the TallyPost rows releases receipt 40, so both deletes then go through.
        exec("delete from TallyPost");
        grid->selectRow(0);
        env->dialogs.answer(Msg::Yes);
        QTest::keyClick(grid, Qt::Key_D);
        QCOMPARE(env->dialogs.messages().last(), QString("Record Successfully Deleted .."));
        env->dialogs.answer(Msg::Yes);
        click(w, "cmdDelete");
        QCOMPARE(env->dialogs.messages().last(), QString("Bill Successfully Deleted"));
        QCOMPARE(scalar("select count(*) from rcpt where Rcode = 40").toInt(), 0);
        // The start() data has no lines, so an empty rcpt1 means both of receipt 40's lines are
        // gone.
        QCOMPARE(count("rcpt1"), 0);
    }

    // The print: the viewer with an empty tag and no count, or the receipt
    // printer and the 'RECEIPT' counter; a receipt without a party still
    // prints its lines.
    void prints()
    {
        QVERIFY(start());
        QString error;
        QVERIFY2(reportInstallDefaultLayout(env->dir(), "RcptMulti.rpt", &error), qPrintable(error));
        env->writeIni("Options", "RcptPrinter", "Bill Printer");
        // A receipt with number "M-40" and no payment mode or party given.
        QVERIFY(seed::receipt({.key = 40, .number = "M-40", .amount = 700}));
        QVERIFY(seed::allocation({.receipt = 40, .bill = 12, .stay = 7, .amount = 600}));
        QVERIFY(seed::allocation({.receipt = 40, .bill = 14, .stay = 8, .amount = 100}));
        frmRcpt1 *w = open();
        QVERIFY(w);
        w->OpenReceipt(40);
        // Reads the 'RECEIPT' counter, which only the printer path moves.
        auto counter = [] { return scalar("select Counter from DocCounter where DocType = 'RECEIPT'").toInt(); };
        // Output 0 opens the viewer.
        env->writeIni("Database", "Output", "0");
        click(w, "cmdPrint");
        // Any message shown would appear in the failure text.
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join('\n')));
        frmPrint *viewer = frmPrintIfOpen();
        QVERIFY(viewer);
        // The viewer's Tag is an empty string.
        QCOMPARE(viewer->Tag, QString());
        // The rows have the columns the designer checks the receipt's fields against.
        QCOMPARE(columnsOf(viewer->report()->data()), declaredColumns("RcptMulti.rpt"));
        // The counter is still 0 after the viewer.
        QCOMPARE(counter(), 0);
        viewer->close();
        env->writeIni("Database", "Output", "1");
        // Makes the receipt window the active subwindow again after the viewer closes, before the
        // second print.
        QApplication::setActiveWindow(menu.get());
        menu->workspace()->setActiveSubWindow(app().windows().subWindowOf(QStringLiteral("frmRcpt1")));
        click(w, "cmdPrint");
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join('\n')));
        QCOMPARE(env->printers.jobs.size(), 1);
        QCOMPARE(env->printers.jobs[0].printer, QString("Bill Printer"));
        // The counter moves to 1 for the printer path.
        QCOMPARE(counter(), 1);
        // A receipt without parties still prints its lines.
        const QString printed = pdfText(env->printers.jobs[0].file);
        QVERIFY2(printed.contains("M-40"), qPrintable(printed));
        // Bill 12's 600 appears with or without decimals.
        QVERIFY2(printed.contains("600.00") || printed.contains("600"), qPrintable(printed));
    }

    // Enter moves on (but stays the grid's own there), F10 brings the
    // calculator, Esc closes the window.
    void keys()
    {
        QVERIFY(start());
        frmRcpt1 *w = open();
        QVERIFY(w);
        w->txtFields(6)->setFocus();
        // Return in the date box moves the focus to the time box.
        QTest::keyClick(w->txtFields(6), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->txtFields(5));
        w->DataGrid1()->setFocus();
        // Return inside the grid leaves the focus on the grid.
        QTest::keyClick(w->DataGrid1(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->DataGrid1());
        w->txtFields(2)->setFocus();
        // A calculator is listed as installed so F10 has a program to start, and the launcher
        // records the start.
        env->launcher.installed << QStringLiteral("gnome-calculator");
        QTest::keyClick(w->txtFields(2), Qt::Key_F10);
        QCOMPARE(env->launcher.started.size(), 1);
        // The QPointer becomes null once the window is destroyed. QTRY_VERIFY waits for that,
        // since the deletion may be deferred.
        QPointer<frmRcpt1> alive = w;
        QTest::keyClick(w->txtFields(2), Qt::Key_Escape);
        QTRY_VERIFY(!alive);
    }

    // "D" on a line of a receipt another terminal changed since it was
    // loaded: nothing deleted, the receipt shown as it is now; "D" again
    // then deletes the line.
    void removingALineOfAReceiptChangedElsewhere()
    {
        QVERIFY(start());
        QVERIFY(seed::receipt({.key = 40, .amount = 700, .party = 0, .debtor = 5}));
        QVERIFY(seed::allocation({.receipt = 40, .bill = 12, .stay = 7, .amount = 600}));
        QVERIFY(seed::allocation({.receipt = 40, .bill = 14, .stay = 8, .amount = 100}));
        frmRcpt1 *w = open();
        QVERIFY(w);
        w->OpenReceipt(40);
        QTableWidget *grid = w->DataGrid1();
        QCOMPARE(grid->rowCount(), 2);
        grid->setFocus();
        grid->selectRow(0);
        // A second connection stands for the other terminal.
        Connection other(app().gConn->connectionString(), env->dir());
        QVERIFY(other.open());
        // Changes bill 14's line to 90 after the window loaded it, touching exactly one row.
        QCOMPARE(other.exec("update rcpt1 set amount = 90 where rcode = 40 and rcptno = 14"), 1);
        env->dialogs.answer(Msg::Yes);
        QTest::keyClick(grid, Qt::Key_D);
        // The delete is stopped because the rows no longer match what the window read. Both lines
        // are kept, and the grid is reloaded to show 90.
        QCOMPARE(env->dialogs.messages().last(), RowsAsRead::changedBeforeDeleteText("The receipt"));
        QCOMPARE(scalar("select count(*) from rcpt1 where rcode = 40").toInt(), 2);
        QCOMPARE(column(grid, 2), (QStringList{"12", "14"}));
        QCOMPARE(Val(grid->item(1, 4)->text()), 90.0);
        grid->selectRow(0);
        env->dialogs.answer(Msg::Yes);
        // The grid now matches the database, so the delete goes through, and only bill 14's line
        // of 90 is left.
        QTest::keyClick(grid, Qt::Key_D);
        QCOMPARE(env->dialogs.messages().last(), QString("Record Successfully Deleted .."));
        QCOMPARE(scalar("select count(*) from rcpt1 where rcode = 40").toInt(), 1);
        QCOMPARE(scalar("select amount from rcpt1 where rcode = 40").toDouble(), 90.0);
    }
};

// QTEST_MAIN supplies main(), which creates the QApplication and runs the class. The moc include
// is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_frmRcpt1)
#include "tst_frmRcpt1.moc"
