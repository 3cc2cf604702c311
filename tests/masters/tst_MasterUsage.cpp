// Masters still in use: what uses a room group, a room, an account head or a
// debtor, counted by hand over one small hotel; the refusal that names it;
// and the four windows refusing such a delete (without asking) while
// deleting an unused row and renaming a used one as before.
//
// The hotel: room groups 3 SUITE (rooms 101 and 102, one booking) and 4
// DELUXE (unused); rooms 1 '101' (stays 100 and 101, both billed), 2 '102'
// (open stays 102 and 103, charges 21 and 22) and 3 '301' (unused); heads 8
// MINIBAR (charge 21; bill lines of stays 100 and 101) and 9 SPARE
// (unused); debtors 4 Brook Tours (credit of stays 100 and 101, company of
// open stay 102, the booking, receipt 1 as party and receipt 2 as debtor)
// and 6 Idle Co (unused).

#include "db/Connection.h"
#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "masters/EntryForm.h"
#include "masters/frmAcHead.h"
#include "masters/frmCustomer.h"
#include "masters/frmRoom.h"
#include "masters/frmRoomG.h"
#include "masters/MasterUsage.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using MasterUsage::Master;

namespace {

// Every seed step must succeed. The final result also turns false if any check inside exec or the
// seeds failed. Room 3 and head 9 get no uses. Receipt 3 names neither a party nor a debtor.
// Charge 22 and the first line of bill 1 use accounts 3 and 0, which are not seeded heads, so none
// of these count towards any master.
[[nodiscard]] bool seedHotel()
{
    VERIFY_OR_FALSE(seed::roomGroup({.code = 3, .name = "SUITE"}));
    VERIFY_OR_FALSE(seed::roomGroup({.code = 4, .name = "DELUXE"}));
    VERIFY_OR_FALSE(seed::room({.code = 1, .group = 3}));
    VERIFY_OR_FALSE(seed::room({.code = 2, .group = 3}));
    VERIFY_OR_FALSE(seed::room({.code = 3, .name = "301"}));
    exec("insert into achead (Accode, Acname) values (8, 'MINIBAR')");
    exec("insert into achead (Accode, Acname) values (9, 'SPARE')");
    VERIFY_OR_FALSE(seed::party({.code = 4, .name = "Brook Tours"}));
    VERIFY_OR_FALSE(seed::party({.code = 6, .name = "Idle Co"}));
    // This booking of group 3 for debtor 4 is the one booking that both of them count.
    exec("insert into abook (CInCode, Rgroup, customer) values (1, 3, 4)");
    const QDate day(2024, 3, 10);
    // Stays 100 and 101 are billed further down. The room still counts them as stays, while debtor
    // 4 counts them as bills, not stays.
    VERIFY_OR_FALSE(seed::openStay(
        {.key = 100, .regNo = QVariant(), .arrival = day, .room = 1, .party = 4, .company = 0, .status = "100"}));
    VERIFY_OR_FALSE(seed::openStay(
        {.key = 101, .regNo = QVariant(), .arrival = day, .room = 1, .party = 4, .company = 0, .status = "101"}));
    // Stay 102 names debtor 4 as its company rather than its party. It is the debtor's one stay.
    VERIFY_OR_FALSE(
        seed::openStay({.key = 102, .regNo = QVariant(), .arrival = day, .room = 2, .party = 0, .company = 4}));
    VERIFY_OR_FALSE(
        seed::openStay({.key = 103, .regNo = QVariant(), .arrival = day, .room = 2, .party = 0, .company = 0}));
    VERIFY_OR_FALSE(seed::bill(
        {.stay = 100, .number = 1, .lines = {{.account = 0, .amount = 1000}, {.account = 8, .amount = 120}}}));
    VERIFY_OR_FALSE(seed::bill({.stay = 101, .number = 2, .lines = {{.account = 8, .amount = 80}}}));
    VERIFY_OR_FALSE(seed::charge({.key = 21, .stay = 102, .room = 2, .account = 8, .amount = 60}));
    VERIFY_OR_FALSE(seed::charge({.key = 22, .stay = 103, .room = 2, .account = 3, .amount = 40}));
    // Receipt 1 names debtor 4 as party and receipt 2 as debtor. Both count, giving "2 receipts".
    VERIFY_OR_FALSE(seed::receipt({.key = 1, .amount = 500, .party = 4, .debtor = 0}));
    VERIFY_OR_FALSE(seed::receipt({.key = 2, .amount = 300, .party = 0, .debtor = 4}));
    VERIFY_OR_FALSE(seed::receipt({.key = 3, .amount = 100, .party = 0, .debtor = 0}));
    return !QTest::currentTestFailed();
}

} // namespace

// Tests how the usage counts and their refusal text are built, then whether the four master
// windows refuse, rename and delete rows according to them.
class tst_MasterUsage : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

    // Shows the window and makes it active so that simulated clicks reach it. The caller owns the
    // window.
    template <class W> std::unique_ptr<W> open()
    {
        auto w = std::make_unique<W>();
        w->show();
        QApplication::setActiveWindow(w.get());
        return w;
    }

    // Makes the row with the code current.
    static void goTo(EntryForm *w, const QString &codeColumn, qint64 code)
    {
        QVERIFY(w->adoPrimaryRS()->moveFirst());
        QVERIFY(w->adoPrimaryRS()->find(QString("%1 = %2").arg(codeColumn).arg(code)));
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }
    // Each test function and each data row starts from a new company holding the whole hotel, so
    // deletes and renames made by one row do not carry over to the next.
    void init()
    {
        env = std::make_unique<TestEnv>();
        env->loginAs(env->makeReadyCompany());
        QVERIFY(seedHotel());
    }
    void cleanup()
    {
        const QStringList modal = env->guard.found;
        env.reset();
        QVERIFY2(modal.isEmpty(), qPrintable(modal.join('\n')));
    }

    // The master travels as an int and is cast back with Master(master) in the tests. Worked
    // counts: group 3 has rooms 1 and 2 plus one booking. Room 2 has stays 102 and 103 plus
    // charges 21 and 22. Head 8 has charge 21 plus one line in each of bills 1 and 2.
    void uses_data()
    {
        QTest::addColumn<int>("master");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");  // "" = not in use
        QTest::newRow("room group with rooms and a booking")
            << int(Master::RoomGroup) << qint64(3) << "SUITE"
            << "Room Group 'SUITE' is used by 2 rooms and 1 booking: it cannot be deleted.";
        QTest::newRow("unused room group") << int(Master::RoomGroup) << qint64(4) << "DELUXE" << "";
        QTest::newRow("room with billed stays") << int(Master::Room) << qint64(1) << "101"
                                                << "Room '101' is used by 2 stays: it cannot be deleted.";
        QTest::newRow("room with open stays and charges")
            << int(Master::Room) << qint64(2) << "102" << "Room '102' is used by 2 stays and 2 charges: it cannot be deleted.";
        QTest::newRow("unused room") << int(Master::Room) << qint64(3) << "301" << "";
        QTest::newRow("head with a charge and bill lines")
            << int(Master::AccountHead) << qint64(8) << "MINIBAR"
            << "Account Head 'MINIBAR' is used by 1 charge and 2 bill lines: it cannot be deleted.";
        QTest::newRow("unused head") << int(Master::AccountHead) << qint64(9) << "SPARE" << "";
        // Stays 100 and 101 are billed (2 bills), 102 is open (1 stay).
        QTest::newRow("debtor") << int(Master::Debtor) << qint64(4) << "Brook Tours"
                                << "Debtor 'Brook Tours' is used by 1 stay, 1 booking, 2 bills and 2 receipts: it "
                                   "cannot be deleted.";
        QTest::newRow("unused debtor") << int(Master::Debtor) << qint64(6) << "Idle Co" << "";
    }
    // UsesOf fills the list with every use it finds. An empty list means the row may be deleted,
    // and only a non-empty list is turned into a refusal.
    void uses()
    {
        QFETCH(int, master);
        QFETCH(qint64, code);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        QList<MasterUsage::Use> uses;
        DbError e;
        QVERIFY2(MasterUsage::UsesOf(*app().gConn, Master(master), code, &uses, &e), qPrintable(e.description));
        QCOMPARE(uses.isEmpty(), refusal.isEmpty());
        if (!uses.isEmpty())
            QCOMPARE(MasterUsage::RefusalText(Master(master), name, uses), refusal);
    }

    // An undone check-out keeps its bill lines in DelCheckOut, and a guest
    // names his firm: each keeps the master it names, and says so.
    void undoneBillsAndFirmsKeepAMaster_data()
    {
        QTest::addColumn<QString>("use");
        QTest::addColumn<int>("master");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("head on an undone bill line")
            << "insert into DelCheckOut (coutcode, regno, billno, account, amount, UndoNo) values (1, 103, 5, 9, 40, 1)"
            << int(Master::AccountHead) << qint64(9)
            << "Account Head 'SPARE' is used by 1 bill line of an undone check-out: it cannot be deleted.";
        // Moving stay 100 to debtor 6 gives it one billed stay. The DelCheckOut row for that stay
        // adds one undone bill, so both kinds appear in one sentence.
        QTest::newRow("debtor of an undone bill")
            << "update checkin set customer = 6 where CInCode = 100; "
               "insert into DelCheckOut (coutcode, regno, billno, account, amount, UndoNo) values (1, 100, 5, 0, 40, 1)"
            << int(Master::Debtor) << qint64(6)
            << "Debtor 'Idle Co' is used by 1 bill and 1 undone bill: it cannot be deleted.";
        QTest::newRow("debtor as a guest's firm")
            << "insert into guest (CuName, firm) values ('Ravi', 6)" << int(Master::Debtor) << qint64(6)
            << "Debtor 'Idle Co' is used by 1 guest: it cannot be deleted.";
    }
    // Only head 9 and debtor 6 occur in these rows, so the name is chosen from the master alone.
    void undoneBillsAndFirmsKeepAMaster()
    {
        QFETCH(QString, use);
        QFETCH(int, master);
        QFETCH(qint64, code);
        QFETCH(QString, refusal);
        for (const QString &sql : use.split("; "))
            exec(sql);
        QList<MasterUsage::Use> uses;
        QVERIFY(MasterUsage::UsesOf(*app().gConn, Master(master), code, &uses));
        const QString name = master == int(Master::AccountHead) ? "SPARE" : "Idle Co";
        QCOMPARE(MasterUsage::RefusalText(Master(master), name, uses), refusal);
    }

    // A bill alone, in the singular.
    void oneBill()
    {
        exec("delete from rcpt");
        exec("delete from abook");
        exec("delete from checkin where CInCode <> 100");
        QList<MasterUsage::Use> uses;
        QVERIFY(MasterUsage::UsesOf(*app().gConn, Master::Debtor, 4, &uses));
        QCOMPARE(MasterUsage::RefusalText(Master::Debtor, "Brook Tours ", uses),
                 QString("Debtor 'Brook Tours' is used by 1 bill: it cannot be deleted."));
    }

    // Each window refuses the delete of a row in use without asking, and
    // the row stays; the unused row is asked about and deleted; the used
    // row can be renamed.
    void windows_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<qint64>("used");
        QTest::addColumn<qint64>("unused");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("room group") << "frmRoomG" << qint64(3) << qint64(4)
                                    << "Room Group 'SUITE' is used by 2 rooms and 1 booking: it cannot be deleted.";
        QTest::newRow("room") << "frmRoom" << qint64(2) << qint64(3)
                              << "Room '102' is used by 2 stays and 2 charges: it cannot be deleted.";
        QTest::newRow("account head") << "frmAcHead" << qint64(8) << qint64(9)
                                      << "Account Head 'MINIBAR' is used by 1 charge and 2 bill lines: it cannot be "
                                         "deleted.";
        QTest::newRow("debtor") << "frmCustomer" << qint64(4) << qint64(6)
                                << "Debtor 'Brook Tours' is used by 1 stay, 1 booking, 2 bills and 2 receipts: it "
                                   "cannot be deleted.";
    }
    // The master starts as RoomGroup and changes only for the other three windows. Table and code
    // column come from MasterUsage, so the row count and the search use the same columns as the
    // usage check.
    void windows()
    {
        QFETCH(QString, window);
        QFETCH(qint64, used);
        QFETCH(qint64, unused);
        QFETCH(QString, refusal);
        std::unique_ptr<EntryForm> w;
        Master master = Master::RoomGroup;
        if (window == "frmRoomG") {
            w = open<frmRoomG>();
        } else if (window == "frmRoom") {
            w = open<frmRoom>();
            master = Master::Room;
        } else if (window == "frmAcHead") {
            w = open<frmAcHead>();
            master = Master::AccountHead;
        } else {
            w = open<frmCustomer>();
            master = Master::Debtor;
        }
        const QString table = MasterUsage::Table(master), code = MasterUsage::CodeColumn(master);
        // The lambda runs its query anew on each call, so each comparison sees the current table.
        auto rows = [&] { return scalar(QString("select count(*) from %1").arg(table)).toInt(); };
        const int before = rows();

        goTo(w.get(), code, used);
        QTest::mouseClick(w->button("cmdDelete"), Qt::LeftButton);
        // The only message is the refusal: no deletion confirmation is asked for a row in use.
        QCOMPARE(env->dialogs.messages(), QStringList{refusal});
        QCOMPARE(env->dialogs.shown.first().title, QString());
        QCOMPARE(rows(), before);
        // After the refusal the window still points at the used row.
        QCOMPARE(w->adoPrimaryRS()->value(code).toLongLong(), used);

        // A rename is allowed.
        env->dialogs.clear();
        QTest::mouseClick(w->button("cmdEdit"), Qt::LeftButton);
        w->txtFields(1)->setText("RENAMED");
        QVERIFY(w->Update());
        QCOMPARE(scalar(QString("select %1 from %2 where %3 = ?").arg(MasterUsage::NameColumn(master), table, code),
                        {used})
                     .toString(),
                 QString("RENAMED"));

        goTo(w.get(), code, unused);
        // The answer is queued before the click so that the confirmation it raises receives Yes.
        env->dialogs.answer(Msg::Yes);
        QTest::mouseClick(w->button("cmdDelete"), Qt::LeftButton);
        QCOMPARE(env->dialogs.messages(), QStringList{"Confirm Deletion ?"});
        QCOMPARE(rows(), before - 1);
        // After the delete no transaction may be left open on the shared connection.
        QCOMPARE(app().gConn->transactionDepth(), 0);
    }
};

QTEST_MAIN(tst_MasterUsage)
#include "tst_MasterUsage.moc"
