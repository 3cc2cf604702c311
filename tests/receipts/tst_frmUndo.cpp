// The undo window in a real main window, with the check-out window beside
// it: a stay with a tariff change, an extra bed and charges checked out,
// undone and checked out again under the same bill number with the same
// lines (its last-day percentage too; its number locked while allocations
// name it); a posted bill refused; the lookups that leave no stay to undo.
//
// Stay 45 in room 101 since 10/03/2026 14:00 at 1000 a day with a luxury tax
// of 100 and an extra bed of 200; from 11/03 the tariff is 1200, the tax 120
// and the bed 250. Charges: a call of 120 on 11/03 and a restaurant bill of
// 300 on 12/03. Stay 46 is open in room 102. Now is 12/03/2026 11:00; the
// hotel day ends at 12:00, so the bill has the days 10 and 11 and the
// restaurant bill after them.

#include "checkout/CheckoutWindows.h"
#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "fixtures/WindowTest.h"
#include "receipts/frmUndo.h"
#include "receipts/ReceiptWindows.h"
#include "settings/UserValues.h"
#include "shell/AppContext.h"
#include "shell/ChildWindow.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/WindowRegistry.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>
#include <memory>

namespace {

QLineEdit *box(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QString::fromLatin1(name)); }

void type(QLineEdit *b, const QString &text)
{
    b->setFocus();
    b->selectAll();
    QTest::keyClick(b, Qt::Key_Backspace);
    QTest::keyClicks(b, text);
    QTest::keyClick(b, Qt::Key_Tab);
}

void click(QWidget *w, const char *name)
{
    auto *b = w->findChild<QPushButton *>(QString::fromLatin1(name));
    QVERIFY2(b && b->isEnabled(), name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// The bill lines of a stay, one text per line, in the order written; with
// or without the line key.
QStringList lines(const QString &table, qint64 stay, bool withKey, const QString &more = QString())
{
    auto rs = app().gConn->query(
        QStringLiteral("select coutcode, regno, billno, coutdate, couttime, disc, days, tcode, vouchno, cdate, "
                       "account, amount, lt, remark, Posted from %1 where regno = ?%2 order by coutcode")
            .arg(table, more),
        {stay});
    if (!rs)
        return {QStringLiteral("<query failed>")};
    QStringList out;
    for (const QVariantList &r : rs->rows()) {
        QStringList f;
        if (withKey)
            f << r[0].toString();
        f << r[1].toString() << r[2].toString() << FormatDate(Connection::toDate(r[3]))
          << FormatTime(Connection::toTime(r[4])) << NumText(r[5].toDouble()) << r[6].toString() << r[7].toString()
          << r[8].toString() << FormatDate(Connection::toDate(r[9])) << r[10].toString() << NumText(r[11].toDouble())
          << NumText(r[12].toDouble()) << r[13].toString() << NumText(r[14].toDouble());
        out << f.join('|');
    }
    return out;
}

qint64 count(const QString &sql, const QVariantList &params = {}) { return scalar(sql, params).toLongLong(); }

// The stay, its charges and its room: "status|username|ddate|dtime|UnDate|UnTime|UnBillNo / open charges / flag".
QString stayState(qint64 stay, qint64 room)
{
    auto rs = app().gConn->query(
        "select status, username, ddate, dtime, UnDate, UnTime, UnBillNo from checkin where CInCode = ?", {stay});
    rs->moveFirst();
    const QStringList s{rs->value(0).toString(),
                        rs->value(1).toString(),
                        FormatDate(Connection::toDate(rs->value(2))),
                        FormatTime(Connection::toTime(rs->value(3))),
                        FormatDate(Connection::toDate(rs->value(4))),
                        FormatTime(Connection::toTime(rs->value(5))),
                        rs->value(6).toString()};
    return s.join('|') + " / "
           + QString::number(count("select count(*) from trans where RegNo = ? and (status is null or status = '')",
                                   {stay}))
           + " open / room '" + scalar("select flag from roommast where Rocode = ?", {room}).toString() + "'";
}

void makeExchangeFile(const QString &file)
{
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        d.setDatabaseName(file);
        QVERIFY(d.open());
        QSqlQuery q(d);
        QVERIFY(q.exec("create table action (RoomNo varchar(50), Name varchar(50), Action varchar(10))"));
        d.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

class tst_frmUndo : public QObject, WindowTest {
    Q_OBJECT

    [[nodiscard]] bool login(const QString &rights = QStringLiteral(" SU"))
    {
        startMainWindow({registerCheckoutWindows, registerReceiptWindows}, {.userId = "CLERK", .userRights = rights});
        env->writeIni("Options", "CheckOutTime", "12:00");
        exec("update achead set minamt = 1000, rebper = 100, taxper = 10 where Accode = -1");
        exec("update achead set taxper = 2 where Accode = -2");
        exec("update achead set taxper = 1 where Accode = -3");
        VERIFY_OR_FALSE(seed::roomGroup({.code = 1, .name = "DELUXE"}));
        VERIFY_OR_FALSE(seed::room({.code = 1, .group = 1, .capacity = 2, .flag = "O"}));
        VERIFY_OR_FALSE(seed::room({.code = 2, .group = 1, .capacity = 2, .flag = "O"}));
        VERIFY_OR_FALSE(seed::party({.code = 5, .name = "ACME"}));
        Connection &c = *app().gConn;
        const QDate in(2026, 3, 10);
        VERIFY_OR_FALSE(seed::openStay({.key = 45,
                                        .arrival = in,
                                        .arrivalTime = QTime(14, 0),
                                        .room = 1,
                                        .party = 5,
                                        .company = 0,
                                        .guest = "Asha",
                                        .persons = 2,
                                        .rate = 1000,
                                        .lt = 100,
                                        .eb = 200,
                                        .disc = 0}));
        VERIFY_OR_FALSE(seed::openStay({.key = 46,
                                        .arrival = in,
                                        .arrivalTime = QTime(14, 0),
                                        .room = 2,
                                        .party = 0,
                                        .company = 0,
                                        .guest = "Ben",
                                        .persons = 1,
                                        .rate = 800,
                                        .lt = 0,
                                        .eb = 0,
                                        .disc = 0}));
        exec("insert into tariffchange(Fdate,RegNo,persons,newtariff,newltax,newebed) values(?,45,2,1200,120,250)",
             {c.bindDate(QDate(2026, 3, 11))});
        VERIFY_OR_FALSE(seed::charge(
            {.voucher = "T1", .date = QDate(2026, 3, 11), .stay = 45, .room = 1, .account = 1, .amount = 120}));
        VERIFY_OR_FALSE(seed::charge(
            {.voucher = "R1", .date = QDate(2026, 3, 12), .stay = 45, .room = 1, .account = 2, .amount = 300}));
        return !QTest::currentTestFailed();
    }

    // Checks the stay out through the check-out window by its Reg No.;
    // gives the messages shown.
    QStringList checkOut(const QString &regNo, int lockAnswer = 0)
    {
        env->dialogs.clear();
        QPointer<QWidget> w = app().windows().open(QStringLiteral("frmCheckOut"));
        if (!w)
            return {"<no check-out window>"};
        type(box(w, "txtRegNo"), regNo);
        click(w, "cmdPreview");
        if (lockAnswer)
            env->dialogs.answer(lockAnswer);
        click(w, "cmdUpdate");
        const QStringList shown = env->dialogs.messages();
        closeChildWindow(w);
        if (!QTest::qWaitFor([&] { return !w; }))
            return {"<the check-out window stayed open>"};
        return shown;
    }

    // "&Update" with its question answered Yes: the messages shown after
    // the question ("<no question>" first when none was asked).
    QStringList undoAnsweringYes(QWidget *undo)
    {
        env->dialogs.clear();
        env->dialogs.answer(Msg::Yes);
        click(undo, "cmdUpdate");
        QStringList shown = env->dialogs.messages();
        if (shown.isEmpty() || !shown.first().startsWith("Undo the check-out of bill "))
            return QStringList{"<no question>"} + shown;
        shown.removeFirst();
        return shown;
    }

    frmUndo *openUndo() { return openWindow<frmUndo>("frmUndo"); }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init() { newEnv(QDate(2026, 3, 12), QTime(11, 0)); }

    void cleanup() { endCase({.nothingUnanswered = true}); }

    void roundTrip()
    {
        QVERIFY(login());
        const QString exchange = env->path("epabx.mdb");
        makeExchangeFile(exchange);
        env->writeIni("Options", "EPABXLockSupport", "1");
        env->writeIni("Options", "EPABXFile", exchange);

        QCOMPARE(checkOut("45"), QStringList{"Checked-Out Successfully"});
        const QStringList posted = lines("checkout", 45, true);
        const QStringList postedNoKey = lines("checkout", 45, false);
        // Room, bed and the three tax rows for each of the two days, the call,
        // then the restaurant bill.
        QCOMPARE(posted.size(), 12);
        QVERIFY2(postedNoKey.filter("|Extra Bed|").size() == 2, qPrintable(postedNoKey.join('\n')));
        QVERIFY2(postedNoKey.filter("|1200|").size() == 1, qPrintable(postedNoKey.join('\n')));
        const QString billNo = scalar("select max(billno) from checkout where regno = 45").toString();
        const QString outDate = FormatDate(Connection::toDate(scalar("select max(coutdate) from checkout")));
        QCOMPARE(outDate, QString("12/03/2026"));

        // The undo, an hour later, by another user.
        env->clock.set(QDate(2026, 3, 12), QTime(12, 15, 30));
        app().gUserId = QStringLiteral("NIGHT");
        env->dialogs.clear();
        QPointer<frmUndo> undo = openUndo();
        QVERIFY(undo);
        type(box(undo, "txtRegNo"), "45");
        QVERIFY(env->dialogs.messages().isEmpty());
        QCOMPARE(box(undo, "txtRegCode")->text(), QString("45"));
        QCOMPARE(box(undo, "txtBillNo")->text(), billNo);
        QCOMPARE(box(undo, "txtCoutDt")->text(), outDate);
        QCOMPARE(box(undo, "txtCOutTm")->text(), QString("11:00"));
        QCOMPARE(box(undo, "txtDays")->text(), QString("2"));
        QCOMPARE(box(undo, "txtCname")->text(), QString("Asha"));
        QCOMPARE(box(undo, "txtRoomNo")->text(), QString("101"));
        QCOMPARE(undoAnsweringYes(undo), QStringList{"Check-Out undone succesfully.."});

        QCOMPARE(count("select count(*) from checkout where regno = 45"), qint64(0));
        QCOMPARE(lines("DelCheckOut", 45, true), posted);
        QCOMPARE(count("select count(*) from DelCheckOut where UndoNo = 1"), qint64(12));
        QCOMPARE(stayState(45, 1), "|NIGHT|12/03/2026|12:15|12/03/2026|11:00|" + billNo + " / 2 open / room 'O'");
        QCOMPARE(FormatLongTime(Connection::toTime(scalar("select dtime from checkin where CInCode = 45"))),
                 QString("12:15:30"));

        // A second press changes nothing.
        QCOMPARE(undoAnsweringYes(undo), QStringList{"Guest not Checked-Out.."});
        QCOMPARE(count("select count(*) from DelCheckOut"), qint64(12));
        closeChildWindow(undo);
        QTRY_VERIFY(!undo);

        // Another stay checked out meanwhile gets the next number.
        app().gUserId = QStringLiteral("CLERK");
        QCOMPARE(checkOut("46"), QStringList{"Checked-Out Successfully"});
        QCOMPARE(scalar("select max(billno) from checkout where regno = 46").toLongLong(), billNo.toLongLong() + 1);

        // The check-out window proposes the undone bill again.
        QPointer<QWidget> w = app().windows().open(QStringLiteral("frmCheckOut"));
        type(box(w, "txtRegNo"), "45");
        QCOMPARE(box(w, "txtBillNo")->text(), billNo);
        QCOMPARE(box(w, "txtCoutDt")->text(), outDate);
        QCOMPARE(box(w, "txtCOutTm")->text(), QString("11:00"));
        closeChildWindow(w);
        QTRY_VERIFY(!w);
        QCOMPARE(checkOut("45", Msg::Yes),
                 (QStringList{"Confirm Lock Telephone Line ? ", "Checked-Out Successfully"}));
        QCOMPARE(lines("checkout", 45, false), postedNoKey);

        // Undone again: a second copy under the next number, the same bill.
        undo = openUndo();
        type(box(undo, "txtRegNo"), "45");
        QCOMPARE(undoAnsweringYes(undo), QStringList{"Check-Out undone succesfully.."});
        QCOMPARE(lines("DelCheckOut", 45, false, " and UndoNo = 2"), postedNoKey);
        QCOMPARE(lines("DelCheckOut", 45, false, " and UndoNo = 1"), postedNoKey);
        QCOMPARE(count("select count(distinct billno) from DelCheckOut"), qint64(1));
    }

    // Checked out at 15:00, inside the last-day window (12:00 + 6 hours),
    // with the last day at 75 %: 12/03 at 1200 × 75 % = 900. Undone, then
    // checked out again: the window offers 75 again, and the same
    // check-out writes the same lines.
    void redoOffersTheLastDayPercentage()
    {
        QVERIFY(login());
        env->writeIni("Options", "LastDayHours", "6");
        env->clock.set(QDate(2026, 3, 12), QTime(15, 0));
        env->dialogs.clear();
        QPointer<QWidget> w = app().windows().open(QStringLiteral("frmCheckOut"));
        QVERIFY(w);
        type(box(w, "txtRegNo"), "45");
        QCOMPARE(box(w, "txtDays")->text(), QString("3"));
        QVERIFY(box(w, "txtLastDayTariff")->isVisible());
        QCOMPARE(box(w, "txtLastDayTariff")->text(), QString("100"));
        type(box(w, "txtLastDayTariff"), "75");
        click(w, "cmdPreview");
        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.messages(), QStringList{"Checked-Out Successfully"});
        closeChildWindow(w);
        QTRY_VERIFY(!w);
        const QStringList posted = lines("checkout", 45, false);
        QVERIFY2(posted.filter("|12/03/2026|0|900|").size() == 1, qPrintable(posted.join('\n')));

        frmUndo *undo = openUndo();
        type(box(undo, "txtRegNo"), "45");
        QCOMPARE(undoAnsweringYes(undo), QStringList{"Check-Out undone succesfully.."});

        env->clock.set(QDate(2026, 3, 12), QTime(16, 30));
        env->dialogs.clear();
        w = app().windows().open(QStringLiteral("frmCheckOut"));
        type(box(w, "txtRegNo"), "45");
        QCOMPARE(box(w, "txtCOutTm")->text(), QString("15:00"));
        QVERIFY(box(w, "txtLastDayTariff")->isVisible());
        QCOMPARE(box(w, "txtLastDayTariff")->text(), QString("75"));
        click(w, "cmdPreview");
        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.messages(), QStringList{"Checked-Out Successfully"});
        QCOMPARE(lines("checkout", 45, false), posted);
    }

    // Bill of stay 45 paid by a debtor's receipt 84 (allocated to the bill;
    // as older versions wrote, the receipt names the stay too), and an
    // advance of 500. After the undo the check-out window keeps the bill's
    // number (also when the undo's box was changed), the box locked with
    // the reason shown; the advance is the 500 alone. Without allocations
    // the number the undo kept is proposed and may be typed over as before.
    void redoKeepsAnAllocatedBillsNumber_data()
    {
        QTest::addColumn<bool>("allocated");
        QTest::newRow("allocated") << true;
        QTest::newRow("not allocated") << false;
    }
    void redoKeepsAnAllocatedBillsNumber()
    {
        QFETCH(bool, allocated);
        QVERIFY(login());
        QCOMPARE(checkOut("45"), QStringList{"Checked-Out Successfully"});
        const qint64 billNo = scalar("select max(billno) from checkout where regno = 45").toLongLong();
        const double total = scalar("select sum(amount + lt) from checkout where regno = 45").toDouble();
        QVERIFY(seed::receipt({.key = 83, .stay = 45, .amount = 500, .party = 0, .debtor = 0}));
        if (allocated) {
            QVERIFY(seed::receipt({.key = 84, .stay = 45, .amount = total - 500, .party = 0, .debtor = 5}));
            QVERIFY(seed::allocation({.receipt = 84, .bill = billNo, .stay = 45, .amount = total - 500}));
        }
        // The undo's own box changed to 777: kept on the stay as before.
        frmUndo *undo = openUndo();
        type(box(undo, "txtRegNo"), "45");
        type(box(undo, "txtBillNo"), "777");
        QCOMPARE(undoAnsweringYes(undo), QStringList{"Check-Out undone succesfully.."});
        QCOMPARE(scalar("select UnBillNo from checkin where CInCode = 45").toString(), QString("777"));

        env->dialogs.clear();
        QPointer<QWidget> w = app().windows().open(QStringLiteral("frmCheckOut"));
        type(box(w, "txtRegNo"), "45");
        QCOMPARE(box(w, "txtBillNo")->text(), allocated ? QString::number(billNo) : QString("777"));
        QCOMPARE(box(w, "txtDisc")->text(), QString("500"));
        auto *kept = w->findChild<QLabel *>("lblBillNoKept");
        QVERIFY(kept);
        QCOMPARE(box(w, "txtBillNo")->isReadOnly(), allocated);
        QCOMPARE(kept->isVisible(), allocated);
        if (allocated)
            QCOMPARE(kept->text(), QString("Bill No. %1 kept: receipts are allocated to it.").arg(billNo));
        type(box(w, "txtBillNo"), "999");
        click(w, "cmdPreview");
        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.messages(), QStringList{"Checked-Out Successfully"});
        const qint64 redone = scalar("select max(billno) from checkout where regno = 45").toLongLong();
        QCOMPARE(redone, allocated ? billNo : qint64(999));
        // Paid in full: the bill keeps no due.
        if (allocated)
            QCOMPARE(scalar("select xDueAmount from PendingBills where BillNo = ?", {billNo}).toDouble(), 0.0);
        // Another stay's lookup shows its own number, the box free again.
        type(box(w, "txtRegNo"), "46");
        QVERIFY(!box(w, "txtBillNo")->isReadOnly());
        QVERIFY(!kept->isVisible());
    }

    // The kept number held meanwhile by another stay's bill: the redo is
    // refused and says so; it never moves the bill to the next free number
    // away from its allocations.
    void keptNumberIsNeverMoved()
    {
        QVERIFY(login());
        QCOMPARE(checkOut("45"), QStringList{"Checked-Out Successfully"});
        const qint64 billNo = scalar("select max(billno) from checkout where regno = 45").toLongLong();
        QVERIFY(seed::receipt({.key = 84, .amount = 100, .party = 0, .debtor = 5}));
        QVERIFY(seed::allocation({.receipt = 84, .bill = billNo, .stay = 45, .amount = 100}));
        frmUndo *undo = openUndo();
        type(box(undo, "txtRegNo"), "45");
        QCOMPARE(undoAnsweringYes(undo), QStringList{"Check-Out undone succesfully.."});
        QCOMPARE(checkOut("46"), QStringList{"Checked-Out Successfully"});
        exec("update checkout set billno = ? where regno = 46", {billNo});   // held by stay 46's bill

        env->dialogs.clear();
        QPointer<QWidget> w = app().windows().open(QStringLiteral("frmCheckOut"));
        type(box(w, "txtRegNo"), "45");
        QCOMPARE(box(w, "txtBillNo")->text(), QString::number(billNo));
        click(w, "cmdPreview");
        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.messages().size(), 1);
        QVERIFY2(env->dialogs.lastMessage().startsWith(QString("Bill No. %1 already belongs to another stay's bill").arg(billNo)),
                 qPrintable(env->dialogs.lastMessage()));
        QCOMPARE(count("select count(*) from checkout where regno = 45"), qint64(0));
    }

    // House Keeping's "Undo Check-Out" (shown with "ShowMenu" Yes) opens the
    // window for a super user only; "Modify Bill" beside it and the
    // Optional Report's "Print Old Modified Bill" open theirs.
    void openedFromTheMenus_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("undoOpens");
        QTest::newRow("super user") << " SU" << true;
        QTest::newRow("clerk") << " EN" << false;
    }
    void openedFromTheMenus()
    {
        QFETCH(QString, rights);
        QFETCH(bool, undoOpens);
        QVERIFY(login(rights));
        env->userValues->set("Security", "ShowMenu", "Yes");
        menu->applyActivation();
        QAction *undo = menuItem("Undo Check-Out");
        QAction *modify = menuItem("Modify Bill");
        QAction *old = menuItem("Print Old Modified Bill");
        QVERIFY(undo && modify && old);
        QVERIFY(undo->isVisible() && modify->isVisible());
        undo->trigger();
        QCOMPARE(app().windows().instanceOf("frmUndo") != nullptr, undoOpens);
        modify->trigger();
        QVERIFY(app().windows().instanceOf("frmModifyBill"));
        old->trigger();
        QVERIFY(app().windows().instanceOf("chkModifyBill"));
    }

    // "&Update" asks first, naming the bill, the guest and the room; No
    // leaves the bill, the stay and the room as they were, Yes undoes.
    void asksFirst()
    {
        QVERIFY(login());
        QCOMPARE(checkOut("45"), QStringList{"Checked-Out Successfully"});
        const qint64 billNo = scalar("select max(billno) from checkout where regno = 45").toLongLong();
        const QStringList before = lines("checkout", 45, true);
        const QString state = stayState(45, 1);
        frmUndo *undo = openUndo();
        type(box(undo, "txtRegNo"), "45");
        type(box(undo, "txtBillNo"), "77");  // the number to keep, not the bill undone
        env->dialogs.clear();
        env->dialogs.answer(Msg::No);
        click(undo, "cmdUpdate");
        QCOMPARE(env->dialogs.messages(), QStringList{QString("Undo the check-out of bill %1 (Asha, 101)?").arg(billNo)});
        QCOMPARE(Msg::buttonsOf(env->dialogs.shown.first().style), int(Msg::YesNo));
        QCOMPARE(lines("checkout", 45, true), before);
        QCOMPARE(count("select count(*) from DelCheckOut"), qint64(0));
        QCOMPARE(stayState(45, 1), state);
        QCOMPARE(box(undo, "txtBillNo")->text(), QString("77"));

        QCOMPARE(undoAnsweringYes(undo), QStringList{"Check-Out undone succesfully.."});
        QCOMPARE(count("select count(*) from checkout where regno = 45"), qint64(0));
        QCOMPARE(scalar("select UnBillNo from checkin where CInCode = 45").toString(), QString("77"));
    }

    // The boxes' bill number, date and time are what the stay keeps.
    void changedBoxesAreKept()
    {
        QVERIFY(login());
        QCOMPARE(checkOut("45"), QStringList{"Checked-Out Successfully"});
        frmUndo *undo = openUndo();
        type(box(undo, "txtRegNo"), "45");
        type(box(undo, "txtBillNo"), "77");
        type(box(undo, "txtCoutDt"), "13/03/2026");
        type(box(undo, "txtCOutTm"), "09:05");
        QCOMPARE(undoAnsweringYes(undo), QStringList{"Check-Out undone succesfully.."});
        QCOMPARE(stayState(45, 1), QString("|CLERK|12/03/2026|11:00|13/03/2026|09:05|77 / 2 open / room 'O'"));
    }

    // A bill with an exported line, an unreadable box, a room now held by
    // another stay: refused, nothing changed.
    void refusals_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("posted on a later line")
            << "update checkout set Posted = 1 where coutcode = (select max(coutcode) from checkout)" << ""
            << "" << "Cannot Undo Check-Out Entry Posted in Tally...";
        QTest::newRow("exported to Pellan")
            << "update checkout set PellanPosted = 1 where coutcode = (select max(coutcode) from checkout)" << ""
            << "" << "Cannot Undo Check-Out Entry Exported to Pellan...";
        QTest::newRow("impossible date") << "" << "txtCoutDt" << "31/02/2026" << "Date \"31/02/2026\"";
        QTest::newRow("empty time") << "" << "txtCOutTm" << "" << "Time \"\"";
        QTest::newRow("fractional bill number") << "" << "txtBillNo" << "1.5" << "Bill No. \"1.5\"";
        QTest::newRow("room taken") << "insert into checkin(CInCode,RegNo,roomno,cname) values(47,'47',1,'Cy')"
                                    << "" << "" << "Room 101 is occupied by the open stay Reg No. 47";
    }
    void refusals()
    {
        QFETCH(QString, setup);
        QFETCH(QString, boxName);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QVERIFY(login());
        QCOMPARE(checkOut("45"), QStringList{"Checked-Out Successfully"});
        if (!setup.isEmpty())
            exec(setup);
        const QStringList before = lines("checkout", 45, true);
        const QString state = stayState(45, 1);
        frmUndo *undo = openUndo();
        type(box(undo, "txtRegNo"), "45");
        if (!boxName.isEmpty())
            type(box(undo, qPrintable(boxName)), typed);
        const QStringList shown = undoAnsweringYes(undo);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith(message), qPrintable(shown.first()));
        QCOMPARE(lines("checkout", 45, true), before);
        QCOMPARE(count("select count(*) from DelCheckOut"), qint64(0));
        QCOMPARE(stayState(45, 1), state);
    }

    // A failed lookup leaves no stay to undo; the key box is not typed in.
    void failedLookupLeavesNothingToUndo_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("unknown") << "99" << QStringList{"Register No. not found in Check-In..."};
        QTest::newRow("open stay") << "46" << QStringList{"Guest not Checked-Out.."};
        QTest::newRow("a quote") << "4'5" << QStringList{"Register No. not found in Check-In..."};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void failedLookupLeavesNothingToUndo()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, messages);
        QVERIFY(login());
        QCOMPARE(checkOut("45"), QStringList{"Checked-Out Successfully"});
        frmUndo *undo = openUndo();
        QVERIFY(box(undo, "txtRegCode")->isReadOnly());
        type(box(undo, "txtRegNo"), "45");
        QCOMPARE(box(undo, "txtRegCode")->text(), QString("45"));
        env->dialogs.clear();
        type(box(undo, "txtRegNo"), typed);
        QCOMPARE(env->dialogs.messages(), messages);
        QCOMPARE(box(undo, "txtRegCode")->text(), QString());
        for (const char *name : {"txtBillNo", "txtCoutDt", "txtCOutTm", "txtDays", "txtCname", "txtRoomNo"})
            QVERIFY2(box(undo, name)->text().isEmpty(), name);
        QCOMPARE(undo->loadedStay(), qint64(0));
        env->dialogs.clear();
        click(undo, "cmdUpdate");
        QCOMPARE(env->dialogs.messages().size(), 1);
        QCOMPARE(count("select count(*) from checkout where regno = 45"), qint64(12));
        QCOMPARE(count("select count(*) from DelCheckOut"), qint64(0));
    }
};

QTEST_MAIN(tst_frmUndo)
#include "tst_frmUndo.moc"
