// The charge-slip window as reception drives it in the main window's
// workspace: a slip posted to a room's open stay, the date test, the
// account, the edit stamp, browsing that never re-points a charge, the
// delete with its DelTrans copy, a charge closed by a check-out elsewhere,
// the charge a drill-down hands over, search, and the slip prints.

#include "db/Connection.h"
#include "db/RecordSet.h"
#include "desktop/Calculator.h"
#include "dialogs/Dialogs.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/FakeLauncher.h"
#include "fixtures/PrintedLines.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "fixtures/WindowTest.h"
#include "output/frmPrint.h"
#include "output/frmprv.h"
#include "output/PreviewApi.h"
#include "postings/frmTrans.h"
#include "postings/PostingWindows.h"
#include "report/ReportLayout.h"
#include "shell/AppContext.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/WindowRegistry.h"
#include "ui/BoundCombo.h"
#include "ui/TypingLimit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <memory>

namespace {

[[nodiscard]] bool stay(int key, int room, const QVariant &status, const QString &name, const QDate &cdate)
{
    return seed::openStay({.key = key,
                           .arrival = cdate,
                           .arrivalTime = QTime(23, 50),
                           .room = room,
                           .party = 0,
                           .guest = name,
                           .address = "Lake Road",
                           .city = "Pune",
                           .persons = 2,
                           .status = status});
}

[[nodiscard]] bool charge(int tcode, int regNo, int room, int account, double amount,
                          const QVariant &status = QVariant())
{
    return seed::charge({.key = tcode,
                         .voucher = QStringLiteral("S%1").arg(tcode),
                         .date = QDate(2024, 3, 4),
                         .time = QTime(10, 0),
                         .stay = regNo,
                         .room = room,
                         .account = account,
                         .amount = amount,
                         .remark = "seeded",
                         .status = status});
}

int count(const char *table) { return scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt(); }

void choose(BoundCombo *cmb, int row)
{
    if (!cmb->view()->isVisible())
        cmb->showPopup();
    QTRY_VERIFY(cmb->view()->isVisible());
    cmb->view()->setCurrentIndex(cmb->view()->model()->index(row, 0));
    QTest::keyClick(cmb->view(), Qt::Key_Return);
    QTRY_VERIFY(!cmb->view()->isVisible());
}

void type(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// A drill-down from the daily transaction grid preview on a row whose
// first column holds the key; the preview is closed after.
void drillDown(const QVariant &key)
{
    QStringList names{"Tcode", "Room No", "Amount"};
    QVariantList row{key, 101, 10.0};
    QList<PreviewColumn> cols{{"Tcode", true, 10, false, {}}, {"Room No", true, 45, true, {}},
                              {"Amount", true, 75, true, {}}};
    for (int f = 3; f < 14; ++f) {
        names << QStringLiteral("F%1").arg(f);
        row << QVariant();
        cols.append({QStringLiteral("F%1").arg(f), false, 30, true, {}});
    }
    names << "status";
    row << "";
    cols.append({"Status", false, 30, true, {}});
    QPointer<frmprv> preview = ShowPreview(RecordSet(names, {row}), "Daily Transaction Report", "", cols);
    QVERIFY(preview);
    preview->setCurrentCell(1, 1);
    preview->drillDown();
    preview->close();
}

} // namespace

class tst_frmTrans : public QObject, WindowTest {
    Q_OBJECT

    // Rooms 101..104; stays: 3 (room 1, checked out), 7 (room 1, open,
    // since 01/03/2024), 11 and 12 (both open in room 4). Open charges 20
    // (stay 7) and 22 (stay 12, room 4), a closed charge 21.
    [[nodiscard]] bool start()
    {
        newEnv(QDate(2024, 3, 5), QTime(14, 7, 31));
        startMainWindow({registerPostingWindows}, {.userId = "CLERK"});
        for (const auto &[code, flag] : {std::pair{1, "O"}, std::pair{2, ""}, std::pair{3, ""}, std::pair{4, "O"}})
            VERIFY_OR_FALSE(seed::room({.code = code, .flag = flag}));
        VERIFY_OR_FALSE(stay(3, 1, "3", "Old Guest", QDate(2024, 2, 1)));
        VERIFY_OR_FALSE(stay(7, 1, QVariant(), "Asha Rao", QDate(2024, 3, 1)));
        VERIFY_OR_FALSE(stay(11, 4, QVariant(), "First Guest", QDate(2024, 3, 3)));
        VERIFY_OR_FALSE(stay(12, 4, "", "Second Guest", QDate(2024, 3, 4)));
        VERIFY_OR_FALSE(charge(20, 7, 1, 4, 150));
        VERIFY_OR_FALSE(charge(21, 3, 1, 1, 80, "C"));
        VERIFY_OR_FALSE(charge(22, 12, 4, 2, 420.5));
        return !QTest::currentTestFailed();
    }

    frmTrans *openFromMenu()
    {
        return activate(WindowTest::openFromMenu<frmTrans>("Transection Entries", "frmTrans"));
    }

    // The open window, made the workspace's active one.
    frmTrans *activateOpen() { return activate(qobject_cast<frmTrans *>(app().windows().instanceOf("frmTrans"))); }

    static void click(frmTrans *w, const char *name) { QTest::mouseClick(w->button(name), Qt::LeftButton); }

    static void save()
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    }

    static QString text(frmTrans *w, int box) { return w->txtFields(box)->text(); }

    // A new slip typed up to the account: slip no., room, account, amount.
    void typeSlip(frmTrans *w, const QString &room, int account, const QString &amount)
    {
        click(w, "cmdAdd");
        QVERIFY(w->isAdding());
        QTest::keyClicks(w->txtFields(1), "B-77");
        if (!room.isEmpty()) {
            w->cmbRoom()->setFocus();
            choose(w->cmbRoom(), w->cmbRoom()->findText(room));
        }
        if (account != 99) {
            w->cmbAc()->setFocus();
            choose(w->cmbAc(), w->cmbAc()->indexOfValue(account));
        }
        type(w->txtFields(7), amount);
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void cleanup() { endCase(); }

    // The menu opens the window on the last open charge, its own stay
    // shown; the boxes take their widths of typing.
    void opensOnTheLastOpenCharge()
    {
        QVERIFY(start());
        frmTrans *w = openFromMenu();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Room Transactions"));
        QVERIFY(menu->workspace()->isAncestorOf(w));
        QCOMPARE(w->findChild<QLabel *>("lblLabels(3)")->text(), QString("Room Transactions"));
        QCOMPARE(text(w, 0), QString("22"));
        QCOMPARE(w->cmbRoom()->currentText(), QString("104"));
        QCOMPARE(w->cmbAc()->currentText(), QString("RESTAURANT"));
        QCOMPARE(text(w, 9), QString("12"));
        QCOMPARE(w->text1()->text(), QString("Second Guest"));
        QCOMPARE(w->text2()->text(), QString("04/03/2024"));
        QCOMPARE(text(w, 7), QString("420.5"));
        QCOMPARE(w->statusText(), QString("Record: 2"));
        QCOMPARE(QApplication::focusWidget(), w->button("cmdAdd"));
        for (const char *n : {"cmdPrint", "cmdRePrint", "cmdAdd", "cmdSearch"})
            QVERIFY2(w->button(n) && w->button(n)->isVisible(), n);
        QCOMPARE(w->button("cmdRePrint")->text(), QString("Re-Print"));
        const struct {
            int box, limit;
        } limits[] = {{1, 10}, {2, 10}, {3, 10}, {7, 8}, {8, 50}};
        for (const auto &l : limits)
            QCOMPARE(typingLimit(w->txtFields(l.box)), l.limit);
        // The tax heads are not offered: a charge on them would count as tax.
        for (int head : {-1, -2, -3})
            QCOMPARE(w->cmbAc()->indexOfValue(head), -1);
        QVERIFY(w->cmbAc()->indexOfValue(0) >= 0);
        QCOMPARE(openFromMenu(), w);
    }

    // A slip for room 101: today and now, the room's open stay, the
    // account; saved with that stay and no edit stamp.
    void slipPostedToTheOpenStay()
    {
        QVERIFY(start());
        frmTrans *w = openFromMenu();
        QVERIFY(w);
        click(w, "cmdAdd");
        QCOMPARE(w->statusText(), QString("Add record"));
        QCOMPARE(QApplication::focusWidget(), w->txtFields(1));
        QCOMPARE(text(w, 2), QString("05/03/2024"));
        QCOMPARE(text(w, 3), QString("14:07"));
        // Add empties the stay shown before.
        QVERIFY(text(w, 9).isEmpty());
        QVERIFY(w->text1()->text().isEmpty());
        QVERIFY(w->text2()->text().isEmpty());
        QVERIFY(!w->button("cmdPrint")->isVisible());

        QTest::keyClicks(w->txtFields(1), "B-77");
        QTest::keyClick(w->txtFields(1), Qt::Key_Return);  // Enter moves on
        QCOMPARE(QApplication::focusWidget(), w->txtFields(2));
        w->cmbRoom()->setFocus();
        choose(w->cmbRoom(), w->cmbRoom()->findText("101"));
        QCOMPARE(text(w, 9), QString("7"));
        QCOMPARE(w->text1()->text(), QString("Asha Rao"));
        QCOMPARE(w->text2()->text(), QString("01/03/2024"));
        // A room without an open stay: Reg Code 0, nothing else.
        choose(w->cmbRoom(), w->cmbRoom()->findText("103"));
        QCOMPARE(text(w, 9), QString("0"));
        QVERIFY(w->text1()->text().isEmpty() && w->text2()->text().isEmpty());
        choose(w->cmbRoom(), w->cmbRoom()->findText("101"));
        w->cmbAc()->setFocus();
        choose(w->cmbAc(), w->cmbAc()->indexOfValue(4));
        type(w->txtFields(7), "12a5.5x");  // letters are dropped
        QCOMPARE(text(w, 7), QString("125.5"));
        type(w->txtFields(8), "it's 100% \"mini\" bar");
        save();
        QVERIFY2(w->atRest(), qPrintable(env->dialogs.messages().join('\n')));
        QVERIFY(env->dialogs.shown.isEmpty());

        auto rs = app().gConn->query("select Tcode, VouchNo, Tdate, TTime, RegNo, roomno, account, Amount, Remark, "
                                     "status, UserName, DDate, DTime from trans where VouchNo = 'B-77'");
        QVERIFY(rs && rs->recordCount() == 1);
        QVERIFY(rs->value("Tcode").toInt() > 22);
        QCOMPARE(Connection::toDate(rs->value("Tdate")), QDate(2024, 3, 5));
        QCOMPARE(Connection::toTime(rs->value("TTime")), QTime(14, 7));
        QCOMPARE(rs->value("RegNo").toInt(), 7);
        QCOMPARE(rs->value("roomno").toInt(), 1);
        QCOMPARE(rs->value("account").toInt(), 4);
        QCOMPARE(rs->value("Amount").toDouble(), 125.5);
        QCOMPARE(rs->value("Remark").toString(), QString("it's 100% \"mini\" bar"));
        QVERIFY(rs->value("status").isNull() || rs->value("status").toString().isEmpty());
        QVERIFY(rs->value("UserName").isNull() || rs->value("UserName").toString().isEmpty());
        QVERIFY(rs->value("DDate").isNull());
        QVERIFY(rs->value("DTime").isNull());
        // The new charge is current, with its key.
        QCOMPARE(text(w, 0), rs->value("Tcode").toString());
        QCOMPARE(w->statusText(), QString("Record: 3"));
    }

    // A typed amount is stored to the paisa, as the bill charges it: the box
    // takes no third decimal; an edit that leaves the amount as it was
    // writes back a charge stored before with more decimals exactly as read.
    void typedAmountStoredToThePaisa_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a third decimal not taken") << "100.125" << 100.12 << "100.12";
        QTest::newRow("nor a fourth") << "99.994" << 99.99 << "99.99";
        QTest::newRow("the first paisa") << "0.01" << 0.01 << "0.01";
        QTest::newRow("whole paisa") << "12.5" << 12.5 << "12.5";
    }
    void typedAmountStoredToThePaisa()
    {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        QVERIFY(start());
        QVERIFY(charge(23, 7, 1, 4, 100.125));
        frmTrans *w = openFromMenu();
        QVERIFY(w);
        typeSlip(w, "101", 4, typed);
        save();
        QVERIFY2(w->atRest(), qPrintable(env->dialogs.messages().join('\n')));
        QCOMPARE(scalar("select Amount from trans where VouchNo = 'B-77'").toDouble(), stored);
        QCOMPARE(text(w, 7), shown);

        QTest::keyClick(w, Qt::Key_Home);
        QVERIFY(w->adoPrimaryRS()->find("Tcode=23"));
        QCOMPARE(text(w, 7), QString("100.125"));
        click(w, "cmdEdit");
        type(w->txtFields(8), "remark only");
        save();
        QVERIFY2(w->atRest(), qPrintable(env->dialogs.messages().join('\n')));
        QCOMPARE(scalar("select Amount from trans where Tcode = 23").toDouble(), 100.125);
        QCOMPARE(scalar("select Remark from trans where Tcode = 23").toString(), QString("remark only"));
    }

    // The amount pasted as the testers did (Ctrl+V through the
    // clipboard): a paste that is no amount is refused whole, so neither
    // 1e+308 nor NaN reaches the charge; a correcting charge below 0 is
    // stored to the paisa as pasted.
    void pastedAmountIsAnAmountOrNothing()
    {
        QVERIFY(start());
        frmTrans *w = openFromMenu();
        QVERIFY(w);
        typeSlip(w, "101", 4, "");
        QLineEdit *amount = w->txtFields(7);
        amount->setFocus();
        for (const char *pasted : {"1e308", "NaN", "-inf", "12,5", "12.345", "99999999999999"}) {
            amount->selectAll();
            QApplication::clipboard()->setText(QString::fromLatin1(pasted));
            QTest::keyClick(amount, Qt::Key_V, Qt::ControlModifier);
            QVERIFY2(amount->text().isEmpty(), pasted);
        }
        save();
        QCOMPARE(env->dialogs.lastMessage(), QString("Amount not entered"));
        QCOMPARE(scalar("select count(*) from trans where VouchNo = 'B-77'").toInt(), 0);
        QApplication::clipboard()->setText(" -250.50 ");
        QTest::keyClick(amount, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(amount->text(), QString("-250.50"));
        save();
        QVERIFY2(w->atRest(), qPrintable(env->dialogs.messages().join('\n')));
        QCOMPARE(scalar("select Amount from trans where VouchNo = 'B-77'").toDouble(), -250.5);
    }

    // What a new slip may not be: a day before the check-in date (the
    // check-in day passes, times play no part) or after today, no stay, a
    // date that is none, a slip number of the bill's own lines, no amount.
    // A refusal writes nothing and keeps the typing.
    void slipRules_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("slipNo");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("refusal");
        const auto row = [](const char *name, const char *room, const char *date, const char *slipNo,
                            const char *amount, const QString &refusal) {
            QTest::newRow(name) << room << date << slipNo << amount << refusal;
        };
        const QString reserved = QStringLiteral("Slip No. '%1' is reserved for the bill's own lines");
        row("check-in day", "101", "01/03/2024", "B-77", "60", "");
        row("later day", "101", "02/03/2024", "B-77", "60", "");
        row("today", "101", "05/03/2024", "B-77", "60", "");
        row("a day earlier", "101", "29/02/2024", "B-77", "60",
            "Cannot update.. Date should be Higher then Check-In Date..");
        row("tomorrow", "101", "06/03/2024", "B-77", "60", "Cannot update.. Date should not be later than today..");
        row("no open stay", "103", "05/03/2024", "B-77", "60", "Room 103 has no guest checked in");
        row("no room chosen", "", "05/03/2024", "B-77", "60", "Room not selected");
        row("empty date", "101", "", "B-77", "60", "'' in 'Date' is not a date (dd/mm/yyyy).");
        row("impossible date", "101", "31/02/2024", "B-77", "60", "'31/02/2024' in 'Date' is not a date (dd/mm/yyyy).");
        row("slip no. Tariff", "101", "05/03/2024", "Tariff", "60", reserved.arg("Tariff"));
        row("tariff in small letters", "101", "05/03/2024", "tariff ", "60", reserved.arg("tariff"));
        row("slip no. Extra Bed", "101", "05/03/2024", "EXTRA BED", "60", reserved.arg("EXTRA BED"));
        row("slip no. 0", "101", "05/03/2024", "0", "60", reserved.arg("0"));
        row("slip no. Tariff 2", "101", "05/03/2024", "Tariff 2", "60", "");
        row("no amount", "101", "05/03/2024", "B-77", "", "Amount not entered");
        row("amount 0", "101", "05/03/2024", "B-77", "0", "");
    }
    void slipRules()
    {
        QFETCH(QString, room);
        QFETCH(QString, date);
        QFETCH(QString, slipNo);
        QFETCH(QString, amount);
        QFETCH(QString, refusal);
        QVERIFY(start());
        frmTrans *w = openFromMenu();
        QVERIFY(w);
        typeSlip(w, room, 4, amount);
        type(w->txtFields(1), slipNo);
        type(w->txtFields(2), date);
        type(w->txtFields(3), "00:01");
        save();
        if (refusal.isEmpty()) {
            QVERIFY2(w->atRest(), qPrintable(env->dialogs.messages().join('\n')));
            QCOMPARE(count("trans"), 4);
            return;
        }
        QCOMPARE(env->dialogs.messages(), QStringList{refusal});
        QVERIFY(w->isAdding());
        QCOMPARE(count("trans"), 3);
        // Nothing typed is lost.
        QCOMPARE(text(w, 1), slipNo);
        QCOMPARE(text(w, 7), amount);
        QCOMPARE(text(w, 2), date);
    }

    void taxHeadChargeStoredBeforeIsRefused()
    {
        QVERIFY(start());
        QVERIFY(charge(24, 7, 1, -1, 90));
        frmTrans *w = openFromMenu();
        QVERIFY(w);
        QCOMPARE(text(w, 0), QString("24"));
        QCOMPARE(w->cmbAc()->currentIndex(), -1);
        click(w, "cmdEdit");
        type(w->txtFields(8), "moved");
        save();
        QCOMPARE(env->dialogs.messages(), QStringList{"Service tax and its cesses cannot be charged"});
        QVERIFY(w->isEditing());
        QCOMPARE(scalar("select Remark from trans where Tcode = 24").toString(), QString("seeded"));
        // Put on another head, it saves.
        w->cmbAc()->setFocus();
        choose(w->cmbAc(), w->cmbAc()->indexOfValue(4));
        save();
        QVERIFY2(w->atRest(), qPrintable(env->dialogs.messages().join('\n')));
        QCOMPARE(scalar("select account from trans where Tcode = 24").toInt(), 4);
    }

    void accountRequired()
    {
        QVERIFY(start());
        frmTrans *w = openFromMenu();
        QVERIFY(w);
        typeSlip(w, "101", 99, "60");
        save();
        QCOMPARE(env->dialogs.messages(), QStringList{"Account not selected"});
        QVERIFY(w->isAdding());
        QCOMPARE(count("trans"), 3);
        // Esc cancels and goes back to the charge current before Add.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(w->atRest());
        QCOMPARE(text(w, 0), QString("22"));
        QCOMPARE(w->text1()->text(), QString("Second Guest"));
    }

    // Charge 22 belongs to stay 12, while room 104's first open stay is 11:
    // browsing and an edit of the amount leave it with stay 12; the edit
    // stamps the user, today and now.
    void browsingAndEditingKeepTheChargesStay()
    {
        QVERIFY(start());
        frmTrans *w = openFromMenu();
        QVERIFY(w);
        QTest::keyClick(w, Qt::Key_Home);
        QCOMPARE(text(w, 0), QString("20"));
        QCOMPARE(w->text1()->text(), QString("Asha Rao"));
        QTest::keyClick(w, Qt::Key_End);
        QCOMPARE(text(w, 0), QString("22"));
        QCOMPARE(text(w, 9), QString("12"));
        QCOMPARE(w->text1()->text(), QString("Second Guest"));
        QCOMPARE(scalar("select RegNo from trans where Tcode = 22").toInt(), 12);

        click(w, "cmdEdit");
        QCOMPARE(w->statusText(), QString("Edit record"));
        QCOMPARE(QApplication::focusWidget(), w->txtFields(1));
        type(w->txtFields(7), "430");
        env->clock.set(QDate(2024, 3, 6), QTime(9, 15, 42));
        save();
        QVERIFY2(w->atRest(), qPrintable(env->dialogs.messages().join('\n')));
        auto rs = app().gConn->query("select RegNo, Amount, UserName, DDate, DTime from trans where Tcode = 22");
        QVERIFY(rs && rs->recordCount() == 1);
        QCOMPARE(rs->value("RegNo").toInt(), 12);
        QCOMPARE(rs->value("Amount").toDouble(), 430.0);
        QCOMPARE(rs->value("UserName").toString(), QString("CLERK"));
        QCOMPARE(Connection::toDate(rs->value("DDate")), QDate(2024, 3, 6));
        QCOMPARE(Connection::toTime(rs->value("DTime")), QTime(9, 15, 42));
        QCOMPARE(text(w, 9), QString("12"));
        QCOMPARE(count("trans"), 3);
    }

    // An item-wise slip (a charge with item lines) is shown read-only with
    // a line saying where it is edited: here it could be given an amount
    // out of step with its lines, or deleted without them.
    void itemWiseSlipIsReadOnly()
    {
        QVERIFY(start());
        QVERIFY(charge(23, 7, 1, 3, 57.75));
        exec("insert into Laundry (ref, Item, rate, qty, amount) values (23, 1, 12.5, 2, 25), (23, 4, 10, 3, 30)");
        frmTrans *w = openFromMenu();
        QVERIFY(w);
        QCOMPARE(text(w, 0), QString("23"));
        auto *line = w->findChild<QLabel *>("lblItemWise");
        QVERIFY(line && line->isVisible());
        QCOMPARE(line->text(), QString("Item-wise slip: edit it in Transaction Entries (Item Wise)"));
        click(w, "cmdEdit");
        QVERIFY(w->atRest());
        click(w, "cmdDelete");  // refused before the confirmation
        QCOMPARE(env->dialogs.messages(), QStringList({"Item-wise slip: edit it in Transaction Entries (Item Wise)",
                                                       "Item-wise slip: edit it in Transaction Entries (Item Wise)"}));
        env->dialogs.clear();
        QCOMPARE(scalar("select count(*) from trans where Tcode = 23").toInt(), 1);
        QCOMPARE(scalar("select count(*) from DelTrans").toInt(), 0);
        QCOMPARE(scalar("select Amount from trans where Tcode = 23").toDouble(), 57.75);
        // A single-amount charge shows no such line and is edited here; one
        // that got item lines meanwhile is refused at the save.
        QTest::keyClick(w, Qt::Key_Home);
        QCOMPARE(text(w, 0), QString("20"));
        QVERIFY(!line->isVisible());
        click(w, "cmdEdit");
        QVERIFY(w->isEditing());
        type(w->txtFields(7), "999");
        exec("insert into Laundry (ref, Item, rate, qty, amount) values (20, 1, 12.5, 12, 150)");
        save();
        QCOMPARE(env->dialogs.messages(), QStringList{"Item-wise slip: edit it in Transaction Entries (Item Wise)"});
        QVERIFY(w->isEditing());
        QCOMPARE(scalar("select Amount from trans where Tcode = 20").toDouble(), 150.0);
    }

    // Delete: the copy in DelTrans carries the deleter and the time; the
    // next charge shows, or the last one when the deleted was the last.
    void deleteKeepsAStampedCopy()
    {
        QVERIFY(start());
        QVERIFY(charge(25, 7, 1, 4, 99));
        frmTrans *w = openFromMenu();
        QVERIFY(w);
        QTest::keyClick(w, Qt::Key_Home);
        QCOMPARE(text(w, 0), QString("20"));
        env->dialogs.answer(Msg::No);
        click(w, "cmdDelete");
        QCOMPARE(count("trans"), 4);
        env->dialogs.clear();
        env->dialogs.answer(Msg::Yes);
        click(w, "cmdDelete");
        QCOMPARE(env->dialogs.shown.size(), 1);
        QCOMPARE(env->dialogs.shown[0].text, QString("Confirm Deletion ?"));
        QCOMPARE(text(w, 0), QString("22"));
        auto rs = app().gConn->query("select Tcode, RegNo, Amount, UserName, DDate, DTime from DelTrans");
        QVERIFY(rs && rs->recordCount() == 1);
        QCOMPARE(rs->value("Tcode").toInt(), 20);
        QCOMPARE(rs->value("Amount").toDouble(), 150.0);
        QCOMPARE(rs->value("UserName").toString(), QString("CLERK"));
        QCOMPARE(Connection::toDate(rs->value("DDate")), QDate(2024, 3, 5));
        QCOMPARE(Connection::toTime(rs->value("DTime")), QTime(14, 7, 31));

        QTest::keyClick(w, Qt::Key_End);
        QCOMPARE(text(w, 0), QString("25"));
        env->dialogs.answer(Msg::Yes);
        click(w, "cmdDelete");
        QCOMPARE(text(w, 0), QString("22"));
        QCOMPARE(count("DelTrans"), 2);
        QCOMPARE(scalar("select count(*) from trans where Tcode in (20, 25)").toInt(), 0);
    }

    // Another terminal checked the stay out since the list was read: the
    // edit and the delete are refused and nothing is written.
    void chargeClosedElsewhere()
    {
        QVERIFY(start());
        frmTrans *w = openFromMenu();
        QVERIFY(w);
        click(w, "cmdEdit");
        type(w->txtFields(7), "999");
        exec("update trans set status = 'C' where Tcode = 22");
        save();
        QCOMPARE(env->dialogs.messages(), QStringList{"Room Already CheckOut, you can not modify this record..."});
        QVERIFY(w->isEditing());
        QCOMPARE(text(w, 7), QString("999"));
        QCOMPARE(scalar("select Amount from trans where Tcode = 22").toDouble(), 420.5);
        QVERIFY(scalar("select UserName from trans where Tcode = 22").toString().isEmpty());
        click(w, "cmdCancel");
        QVERIFY(w->atRest());

        env->dialogs.clear();
        env->dialogs.answer(Msg::Yes);
        QTest::keyClick(w, Qt::Key_End);
        click(w, "cmdDelete");
        QCOMPARE(env->dialogs.messages(),
                 QStringList({"Confirm Deletion ?", "Room Already CheckOut, you can not modify this record..."}));
        QCOMPARE(count("DelTrans"), 0);
        QCOMPARE(scalar("select count(*) from trans where Tcode = 22").toInt(), 1);
    }

    // A slip for a stay that another terminal checked out after the room was
    // chosen is refused at the save: it would be closed but never billed.
    void slipForAStayCheckedOutMeanwhile()
    {
        QVERIFY(start());
        frmTrans *w = openFromMenu();
        QVERIFY(w);
        typeSlip(w, "101", 4, "50");
        QCOMPARE(text(w, 9), QString("7"));
        const int before = count("trans");
        exec("update checkin set status = '7' where CInCode = 7");
        save();
        QCOMPARE(env->dialogs.messages(), QStringList{"Room Already CheckOut, you can not modify this record..."});
        QVERIFY(w->isAdding());
        QCOMPARE(text(w, 7), QString("50"));
        QCOMPARE(count("trans"), before);
    }

    // The charge a drill-down hands over: an open charge is shown, a closed
    // charge or a number that is no key shows none; the menu opens on the
    // last; a drill-down into the open window shows the charge it asks for;
    // a charge handed over is for that opening only.
    void recordToOpen_data()
    {
        QTest::addColumn<double>("findNo");
        QTest::addColumn<QString>("shown");
        QTest::newRow("open charge") << 20.0 << "20";
        QTest::newRow("closed charge") << 21.0 << "";
        QTest::newRow("no such key") << 555.0 << "";
        QTest::newRow("not a whole number") << 20.5 << "";
        QTest::newRow("none") << 0.0 << "22";
    }
    void recordToOpen()
    {
        QFETCH(double, findNo);
        QFETCH(QString, shown);
        QVERIFY(start());
        // As the grid preview opens it; the preview opens nothing on a row
        // whose key is 0: the menu does.
        if (findNo == 0)
            openFromMenu();
        else
            drillDown(findNo);
        frmTrans *w = activateOpen();
        QVERIFY(w);
        QCOMPARE(text(w, 0), shown);
        if (shown.isEmpty()) {
            QVERIFY(w->text1()->text().isEmpty());
            QVERIFY(w->cmbRoom()->currentText().isEmpty());
            QVERIFY(text(w, 7).isEmpty());
        }
        QTest::keyClick(w, Qt::Key_Home);
        QCOMPARE(text(w, 0), QString("20"));
        drillDown(22.0);
        QCOMPARE(activateOpen(), w);
        QCOMPARE(text(w, 0), QString("22"));
        drillDown(20.0);
        QCOMPARE(text(w, 0), QString("20"));

        QTest::keyClick(w, Qt::Key_Escape);  // Esc at rest closes
        QTRY_VERIFY(!app().windows().instanceOf(QStringLiteral("frmTrans")));
        // The charge handed over last is for that opening only: the menu
        // opens the window on the last open charge.
        w = openFromMenu();
        QVERIFY(w);
        QCOMPARE(text(w, 0), QString("22"));
    }

    void searchByChargeKey()
    {
        QVERIFY(start());
        frmTrans *w = openFromMenu();
        QVERIFY(w);
        env->dialogs.type("20");
        click(w, "cmdSearch");
        QCOMPARE(text(w, 0), QString("20"));
        QCOMPARE(env->dialogs.shown[0].text, QString("Ref. No. to Search ?"));
        QVERIFY(env->dialogs.messages().isEmpty() || env->dialogs.messages() == QStringList{"Ref. No. to Search ?"});
        for (const QString answer : {"21", "S22", "", "x' or '1'='1"}) {
            env->dialogs.clear();
            env->dialogs.type(answer);
            click(w, "cmdSearch");
            QCOMPARE(env->dialogs.lastMessage(), QString("Could not find slip"));
            QCOMPARE(text(w, 0), QString("20"));
        }
    }

    // "Output" 0: the slip in the viewer, nothing counted. "Output" 1:
    // the slip printer, counted; Re-Print of a key with no charge prints
    // the empty layout and counts as well.
    void prints()
    {
        QVERIFY(start());
        QString error;
        QVERIFY2(reportInstallDefaultLayout(env->dir(), "TransSingle.rpt", &error), qPrintable(error));
        env->writeIni("Options", "TransPrinter", "Bill Printer");
        frmTrans *w = openFromMenu();
        QVERIFY(w);
        auto counter = [] { return scalar("select Counter from DocCounter where DocType = 'TRANSSLIP'").toInt(); };

        env->writeIni("Database", "Output", "0");
        click(w, "cmdPrint");
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join('\n')));
        frmPrint *viewer = frmPrintIfOpen();
        QVERIFY(viewer);
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->Tag, QString());
        // The rows have the columns the designer checks the slip's fields against.
        QCOMPARE(columnsOf(viewer->report()->data()), declaredColumns("TransSingle.rpt"));
        QVERIFY(env->printers.jobs.isEmpty());
        QCOMPARE(counter(), 0);
        viewer->close();

        env->writeIni("Database", "Output", "1");
        activateOpen();
        click(w, "cmdPrint");
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join('\n')));
        QCOMPARE(env->printers.jobs.size(), 1);
        QCOMPARE(env->printers.jobs[0].printer, QString("Bill Printer"));
        QCOMPARE(counter(), 1);

        // Re-Print asks for a slip and takes the charge key: closed charge
        // 21 prints; 999 is no charge and still counts; cancelled reads 0.
        env->dialogs.type("21");
        click(w, "cmdRePrint");
        QCOMPARE(env->dialogs.shown.last().text, QString("Slip No. to Print ?"));
        QCOMPARE(env->dialogs.shown.last().title, QString("Slip No"));
        env->dialogs.type("999");
        click(w, "cmdRePrint");
        env->dialogs.type("", false);
        click(w, "cmdRePrint");
        QCOMPARE(env->printers.jobs.size(), 4);
        QCOMPARE(counter(), 4);
        QVERIFY(env->dialogs.messages().isEmpty());
    }

    void calculatorKey()
    {
        QVERIFY(start());
        frmTrans *w = openFromMenu();
        QVERIFY(w);
        env->launcher.installed << QStringLiteral("gnome-calculator");
        QTest::keyClick(w->button("cmdAdd"), Qt::Key_F10);
        QCOMPARE(env->launcher.started.size(), 1);
    }
};

QTEST_MAIN(tst_frmTrans)
#include "tst_frmTrans.moc"
