// A save or delete whose commit's answer is lost with the connection, in the
// windows that write through a store of their own (check-in, booking
// check-in, debtor receipt, undo check-out, modify bill): the window says the
// change may have been saved; pressed again while the server cannot be
// reached, it says so and writes nothing; once the server is back, the next
// press looks first. Saved: "It was saved as stay 8." and the window shows
// the row, written once. Not saved: "It was not saved: your typing is
// kept.", nothing written, the typing still there, and the press after it
// saves once. A delete found done says so; one not done is done by that
// press. Only a server connection can lose an answer: on SQLite every case
// is skipped.

#include "db/Connection.h"
#include "db/RecordSet.h"
#include "dialogs/Dialogs.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/FakeDialogs.h"
#include "fixtures/PgProxy.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "fixtures/WindowTest.h"
#include "frontdesk/FrontdeskWindows.h"
#include "frontdesk/frmCheckIn.h"
#include "frontdesk/frmCheckInAdv.h"
#include "receipts/ReceiptWindows.h"
#include "receipts/frmRcpt1.h"
#include "ui/BoundCombo.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <functional>

namespace {

// Finds a push button by its object name; null when the window has none, which click() reports as
// a failure.
QPushButton *button(QWidget *w, const char *name) { return w->findChild<QPushButton *>(QString::fromLatin1(name)); }

// Boxes are found by names such as "txtFields(4)" for index 4; null when no box has that name.
QLineEdit *field(QWidget *w, int index)
{
    return w->findChild<QLineEdit *>(QStringLiteral("txtFields(%1)").arg(index));
}

// QVERIFY2 returns from this helper only, so the test goes on after a failed click. Callers that
// must stop check QTest::currentTestFailed().
void click(QWidget *w, const char *name)
{
    QPushButton *b = button(w, name);
    QVERIFY2(b && b->isVisible() && b->isEnabled(), name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Types over a box as a user does, then leaves it.
void type(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

// Picks a value of a list and leaves it.
void choose(BoundCombo *list, qint64 value)
{
    // The focus comes first and left() last, in the order a user would enter, pick and leave, so
    // the window's handler for leaving the list sees the new value.
    list->setFocus();
    list->setCurrentIndex(list->indexOfValue(value));
    emit list->left();
}

BoundCombo *list(QWidget *w, const char *name) { return w->findChild<BoundCombo *>(QString::fromLatin1(name)); }

// Room 101 occupied by stay 7 (Asha Rao, remark "first"), room 102 free,
// party 5; booking 8 pending for two.
void seedStays()
{
    QVERIFY(seed::party({.code = 5, .name = "Firm"}));
    QVERIFY(seed::roomGroup({.code = 1, .name = "Deluxe"}));
    QVERIFY(seed::room({.code = 1, .group = 1, .rate1 = 1000, .rate2 = 1500, .capacity = 2, .flag = "O"}));
    QVERIFY(seed::room({.code = 2, .group = 1, .rate1 = 1000, .rate2 = 1500, .capacity = 2, .flag = ""}));
    QVERIFY(seed::openStay({.key = 7, .arrival = QDate(2024, 3, 1), .arrivalTime = QTime(10, 0), .room = 1, .party = 0,
                    .guest = "Asha Rao", .persons = 2, .rate = 1500, .lt = 150, .eb = 0, .remark = "first"}));
    // The booking's status column is left unset, so queries that read it show an empty value, as
    // in the check-in delete's "1|O|".
    exec("insert into abook (CInCode, RegNo, Cdate, Rgroup, customer, persons, cname) "
         "values (8, '8', ?, 1, 5, 2, 'Booked Guest')",
         {QDate(2024, 3, 5)});
}

// Party 5 owes bill 12 of stay 7 (1300.00, checked out of room 101);
// receipt 40 of it holds two lines; party 6 owes nothing.
void seedReceipts()
{
    QVERIFY(seed::room({.code = 1, .flag = ""}));
    QVERIFY(seed::party({.code = 5, .name = "Lake Travels"}));
    QVERIFY(seed::party({.code = 6, .name = "Hill Tours"}));
    QVERIFY(seed::openStay({.key = 7, .arrival = QDate(2024, 3, 1), .arrivalTime = QTime(9, 30), .room = 1, .party = 5,
                    .guest = "Guest 7", .persons = 1, .status = "1"}));
    QVERIFY(seed::bill({.stay = 7, .number = 12, .date = QDate(2024, 3, 4), .time = QTime(11, 0), .days = 4,
                .lines = {{.tcode = 0, .voucher = "Tariff", .date = QDate(2024, 3, 1), .account = 0,
                           .amount = 1300, .lt = 0}}}));
    QVERIFY(seed::receipt({.key = 40, .date = QDate(2024, 3, 5), .time = QTime(10, 0), .amount = 300, .party = 0,
                   .debtor = 5}));
    QVERIFY(seed::allocation({.receipt = 40, .bill = 12, .stay = 7, .amount = 200}));
    QVERIFY(seed::allocation({.receipt = 40, .bill = 12, .stay = 7, .amount = 100}));
}

// The cast relies on the window opened under the name "frmRcpt1" being a frmRcpt1.
frmRcpt1 *rcpt1(QWidget *w) { return static_cast<frmRcpt1 *>(w); }

// One write of one window.
struct Write {
    QString window;
    std::function<void()> seed;
    std::function<void(QWidget *)> prepare;   // the typing, or the row the delete is for
    std::function<void(QWidget *)> press;     // the button, with its questions answered
    // A save's typing still in the window, unsaved; null for a delete.
    std::function<bool(QWidget *)> typingKept;
    std::function<bool(QWidget *)> showsSaved;  // the window shows the row written
    QString rows;       // the rows the write touches, as one text
    QString before;     // `rows` before it
    QString after;      // `rows` once it is written (once)
    QString savedText;  // the window's words for a write found saved
};

// The shared press for the check-in, booking check-in and modify-bill writes, which ask no
// question before saving.
void pressUpdate(QWidget *w) { click(w, "cmdUpdate"); }

// The order of this list is the index the test data uses: the eleven names in
// answerLostIsLookedUp_data, and rows 0, 2 and 3 in lineOfAWriteFoundSaved_data. It is built anew
// for each case, bound to that case's dialogs.
QList<Write> writes(FakeDialogs *dialogs)
{
    // The Yes is queued before the click so the window's confirmation question finds its answer.
    // cleanup() then requires every queued answer to have been used.
    const auto confirmAndClick = [dialogs](const char *name) {
        return [dialogs, name](QWidget *w) {
            dialogs->answer(Msg::Yes);
            click(w, name);
        };
    };
    // The window is still adding or editing (not at rest) and the guest box still holds the typed
    // name.
    const auto checkInTyped = [](QWidget *w) {
        auto *c = static_cast<frmCheckIn *>(w);
        return !c->atRest() && field(w, 4)->text() == "Ravi Menon";
    };
    QList<Write> l;
    // Customer 5, one person (box 9) and free room 2. "after" expects stay 8 at rate 1000, which
    // is room 2's rate1, with room 2 now flagged "O".
    l << Write{"frmCheckIn",
               seedStays,
               [dialogs](QWidget *w) {
                   click(w, "cmdAdd");
                   choose(list(w, "cmbCust"), 5);
                   type(field(w, 9), "1");
                   choose(list(w, "cmbRoom"), 2);
                   // A guest the directory does not know: no details now.
                   dialogs->answer(Msg::No);
                   type(field(w, 4), "Ravi Menon");
               },
               pressUpdate,
               checkInTyped,
               [](QWidget *w) { return static_cast<frmCheckIn *>(w)->atRest() && field(w, 1)->text() == "8"; },
               "select c.CInCode, c.persons, c.rate, r.flag from checkin c join roommast r on r.Rocode = c.roomno "
               "where c.cname = 'Ravi Menon'",
               "",
               "8|1|1000|O",
               "It was saved as stay 8."};
    // Only the guest name changes: the remark "first" must come through untouched.
    l << Write{"frmCheckIn",
               seedStays,
               [dialogs](QWidget *w) {
                   click(w, "cmdEdit");
                   dialogs->answer(Msg::No);
                   type(field(w, 4), "Ravi Menon");
               },
               pressUpdate,
               checkInTyped,
               [](QWidget *w) { return static_cast<frmCheckIn *>(w)->atRest() && field(w, 4)->text() == "Ravi Menon"; },
               "select CInCode, cname, Remark from checkin order by CInCode",
               "7|Asha Rao|first",
               "7|Ravi Menon|first",
               "It was saved as stay 7."};
    // The query cross-joins the one stay with both rooms. "1|1|O;1|2|" reads stay in room 1, room
    // 1 "O", room 2 empty; "2|1|N;2|2|O" reads stay in room 2, room 1 "N", room 2 "O".
    l << Write{"frmCheckIn",
               seedStays,
               [](QWidget *w) {
                   click(w, "cmdEdit");
                   choose(list(w, "cmbRoom"), 2);
               },
               pressUpdate,
               [](QWidget *w) {
                   return !static_cast<frmCheckIn *>(w)->atRest() && list(w, "cmbRoom")->boundValue().toLongLong() == 2;
               },
               [](QWidget *w) {
                   return static_cast<frmCheckIn *>(w)->atRest() && list(w, "cmbRoom")->boundValue().toLongLong() == 2;
               },
               "select c.roomno, r.Rocode, r.flag from checkin c, roommast r order by r.Rocode",
               "1|1|O;1|2|",
               "2|1|N;2|2|O",
               "It was saved as stay 7."};
    // The delete is for the stay the window opens on (box 1 shows 7). It must empty checkin and
    // reset room 1's flag from "O" to "N", while the booking's status stays empty.
    l << Write{"frmCheckIn",
               seedStays,
               [](QWidget *w) { QCOMPARE(field(w, 1)->text(), QString("7")); },
               confirmAndClick("cmdDelete"),
               nullptr,
               [](QWidget *w) { return field(w, 1)->text().isEmpty(); },
               "select (select count(*) from checkin), flag, (select status from abook) from roommast where Rocode = 1",
               "1|O|",
               "0|N|",
               "Stay 7 was deleted."};
    // Typing booking 8 fills the guest name from the booking. The saved row shows stay 8 in room
    // 2, the booking's status reading 8 and room 2 flagged "O".
    l << Write{"frmCheckInAdv",
               seedStays,
               [](QWidget *w) {
                   QLineEdit *booking = w->findChild<QLineEdit *>("txtBookNo");
                   type(booking, "8");
                   QCOMPARE(field(w, 4)->text(), QString("Booked Guest"));
                   choose(list(w, "cmbRoom"), 2);
               },
               pressUpdate,
               [](QWidget *w) {
                   return static_cast<frmCheckInAdv *>(w)->isAdding() && field(w, 4)->text() == "Booked Guest";
               },
               [](QWidget *w) { return !static_cast<frmCheckInAdv *>(w)->isAdding() && field(w, 1)->text() == "8"; },
               "select c.CInCode, c.roomno, b.status, r.flag from checkin c join abook b on b.CInCode = 8 "
               "join roommast r on r.Rocode = c.roomno where c.cname = 'Booked Guest'",
               "",
               "8|2|8|O",
               "It was saved as stay 8."};
    // A new receipt of 250 from debtor 5 against bill 12. cmdShow must put exactly one allocation
    // line in the grid before saving. Saved, the grid empties and box 0 shows the number 41.
    l << Write{"frmRcpt1",
               seedReceipts,
               [](QWidget *w) {
                   frmRcpt1 *r = rcpt1(w);
                   choose(r->cmbCust(), 0);
                   choose(r->cmbDebtor(), 5);
                   type(r->txtFields(1), "250");
                   r->cmbBillNo()->setFocus();
                   r->cmbBillNo()->setCurrentIndex(r->cmbBillNo()->findText("12"));
                   type(w->findChild<QLineEdit *>("txtDueAmount"), "250");
                   click(w, "cmdShow");
                   QCOMPARE(r->DataGrid1()->rowCount(), 1);
               },
               [](QWidget *w) { click(w, "cmdUpdateOnly"); },
               [](QWidget *w) {
                   return rcpt1(w)->DataGrid1()->rowCount() == 1 && rcpt1(w)->txtFields(1)->text() == "250";
               },
               [](QWidget *w) {
                   return rcpt1(w)->DataGrid1()->rowCount() == 0 && rcpt1(w)->txtFields(0)->text() == "41";
               },
               "select r.Rcode, r.Amount, l.rcptno, l.amount from rcpt r join rcpt1 l on l.rcode = r.Rcode "
               "where r.Rcode <> 40",
               "",
               "41|250|12|250",
               "It was saved as receipt 41."};
    // Loading receipt 40 fills its two lines. Only the remark is typed, so amount 300 and the two
    // lines must survive: "|300|2" becomes "typed|300|2".
    l << Write{"frmRcpt1",
               seedReceipts,
               [](QWidget *w) {
                   type(rcpt1(w)->txtFields(0), "40");
                   QCOMPARE(rcpt1(w)->DataGrid1()->rowCount(), 2);
                   type(rcpt1(w)->txtFields(2), "typed");
               },
               confirmAndClick("cmdUpdateOnly"),
               [](QWidget *w) {
                   return rcpt1(w)->DataGrid1()->rowCount() == 2 && rcpt1(w)->txtFields(2)->text() == "typed";
               },
               [](QWidget *w) {
                   return rcpt1(w)->DataGrid1()->rowCount() == 0 && rcpt1(w)->txtFields(0)->text() == "40";
               },
               "select Remark, Amount, (select count(*) from rcpt1) from rcpt",
               "|300|2",
               "typed|300|2",
               "It was saved as receipt 40."};
    // Deleting receipt 40 must remove its header and both allocation lines: counts "1|2" become
    // "0|0".
    l << Write{"frmRcpt1",
               seedReceipts,
               [](QWidget *w) {
                   type(rcpt1(w)->txtFields(0), "40");
                   QCOMPARE(rcpt1(w)->DataGrid1()->rowCount(), 2);
               },
               confirmAndClick("cmdDelete"),
               nullptr,
               [](QWidget *w) { return rcpt1(w)->DataGrid1()->rowCount() == 0; },
               "select (select count(*) from rcpt), (select count(*) from rcpt1)",
               "1|2",
               "0|0",
               "Receipt 40 was deleted."};
    // With the first grid row selected, the D key asks to remove that line. The Yes removes the
    // 200 line, leaving the 100 line, whose column 4 the grid shows as "100.00".
    l << Write{"frmRcpt1",
               seedReceipts,
               [](QWidget *w) {
                   type(rcpt1(w)->txtFields(0), "40");
                   QCOMPARE(rcpt1(w)->DataGrid1()->rowCount(), 2);
                   rcpt1(w)->DataGrid1()->setFocus();
                   rcpt1(w)->DataGrid1()->selectRow(0);
               },
               [dialogs](QWidget *w) {
                   dialogs->answer(Msg::Yes);
                   QTest::keyClick(rcpt1(w)->DataGrid1(), Qt::Key_D);
               },
               nullptr,
               [](QWidget *w) {
                   QTableWidget *grid = rcpt1(w)->DataGrid1();
                   return grid->rowCount() == 1 && grid->item(0, 4)->text() == "100.00";
               },
               "select amount from rcpt1 order by rref",
               "200;100",
               "100",
               "Allocation line 1 was deleted."};
    // frmUndo shows stay 7 both before and after a save, so the same check serves as typingKept
    // and showsSaved. The rows and the message tell the cases apart.
    const auto stayShown = [](QWidget *w) { return w->findChild<QLineEdit *>("txtRegNo")->text() == "7"; };
    // Leaving the Reg No box looks the stay up, and bill 12 must appear before any press.
    const auto lookUpStay = [](QWidget *w) {
        type(w->findChild<QLineEdit *>("txtRegNo"), "7");
        QCOMPARE(w->findChild<QLineEdit *>("txtBillNo")->text(), QString("12"));
    };
    // "1|0|1|" reads one check-out, no DelCheckOut row, stay status 1 and room 1 with an empty
    // flag. Undone, "0|1||O" shows the check-out moved to DelCheckOut, the status cleared and the
    // room occupied again.
    l << Write{"frmUndo",
               seedReceipts,
               lookUpStay,
               confirmAndClick("cmdUpdate"),
               stayShown,
               stayShown,
               "select (select count(*) from checkout), (select count(*) from DelCheckOut), c.status, r.flag "
               "from checkin c join roommast r on r.Rocode = c.roomno",
               "1|0|1|",
               "0|1||O",
               "It was saved: the check-out of bill 12 is undone."};
    // Both checks only read the list's value 6. In the saved case the message and the customer
    // column carry the difference.
    l << Write{"frmModifyBill",
               seedReceipts,
               [lookUpStay](QWidget *w) {
                   lookUpStay(w);
                   choose(list(w, "cmbCust"), 6);
               },
               pressUpdate,
               [](QWidget *w) { return list(w, "cmbCust")->boundValue().toLongLong() == 6; },
               [](QWidget *w) { return list(w, "cmbCust")->boundValue().toLongLong() == 6; },
               "select customer from checkin",
               "5",
               "6",
               "It was saved: the bill of Reg No. 7 is credited to Hill Tours."};
    return l;
}

}  // namespace

class tst_lostCommit : public QObject, WindowTest {
    Q_OBJECT

    // The rows as another terminal reads them, "|" between columns and ";"
    // between rows.
    QString rowText(const QString &sql)
    {
        // Opens a connection of its own for each call and returns the error's description instead
        // of rows when the open or the query fails, so a failed comparison prints the error.
        Connection c(db, app().programDir);
        DbError e;
        if (!c.open(&e))
            return e.description;
        auto rs = c.query(sql, {}, &e);
        if (!rs)
            return e.description;
        QStringList rows;
        for (const QVariantList &r : rs->rows()) {
            QStringList values;
            for (const QVariant &v : r)
                values << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString());
            rows << values.join(QLatin1Char('|'));
        }
        return rows.join(QLatin1Char(';'));
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        // The fixed day falls on the date of the seeded booking and receipt.
        newEnv(QDate(2024, 3, 5), QTime(14, 7));
        startMainWindow({registerFrontdeskWindows, registerReceiptWindows});
    }
    // Each case must leave no question unanswered and no queued answer unused.
    void cleanup() { endCase({.nothingUnanswered = true, .everyAnswerUsed = true}); }

    void answerLostIsLookedUp_data()
    {
        // Two rows per write: the cut after the commit leaves the write saved, the cut before it
        // leaves nothing written.
        QTest::addColumn<int>("write");
        QTest::addColumn<PgProxy::Cut>("cut");
        const QStringList names{"check-in add",     "check-in edit",  "check-in room move", "check-in delete",
                                "booking check-in", "debtor receipt", "debtor receipt update",
                                "debtor receipt delete", "receipt line removal", "undo check-out", "modify bill"};
        for (int i = 0; i < names.size(); ++i) {
            QTest::newRow(qPrintable(names.at(i) + ", saved")) << i << PgProxy::Cut::AfterCommit;
            QTest::newRow(qPrintable(names.at(i) + ", not saved")) << i << PgProxy::Cut::BeforeCommit;
        }
    }
    void answerLostIsLookedUp()
    {
        // Only a server connection can lose a commit's answer: on SQLite every case is skipped.
        if (!TestEnv().onPostgres())
            QSKIP("a commit's answer is lost with a server connection");
        QFETCH(int, write);
        QFETCH(PgProxy::Cut, cut);
        lostAndLookedUp(writes(&env->dialogs).at(write), cut);
    }

    // With line locking on, what a write found saved asked of the exchange
    // and took back when its commit failed is asked again: the new stay's
    // line is opened, the deleted stay's barred.
    void lineOfAWriteFoundSaved_data()
    {
        QTest::addColumn<int>("write");
        QTest::addColumn<QString>("requests");
        // Each request reads room|name|action, with ";" between requests, in the order they reach
        // the exchange's action table.
        QTest::newRow("check-in add") << 0 << "102|Ravi Menon|UNLOCK;102|Ravi Menon|LOCK;102|Ravi Menon|UNLOCK";
        QTest::newRow("check-in room move") << 2
                                            << "101|Asha Rao|LOCK;102|Asha Rao|UNLOCK;"
                                               "102|Asha Rao|LOCK;101|Asha Rao|UNLOCK;"
                                               "101|Asha Rao|LOCK;102|Asha Rao|UNLOCK";
        QTest::newRow("check-in delete") << 3 << "101|Asha Rao|LOCK";
    }
    void lineOfAWriteFoundSaved()
    {
        if (!TestEnv().onPostgres())
            QSKIP("a commit's answer is lost with a server connection");
        QFETCH(int, write);
        QFETCH(QString, requests);
        // A database file the desk treats as the exchange, holding the action table it writes
        // requests into.
        const QString file = env->makeCompanyDatabaseFile(QStringLiteral("epabx.mdb"));
        {
            Connection exchange(file, env->dir());
            QVERIFY(exchange.open());
            QVERIFY(exchange.exec("create table action (RoomNo varchar(50), Name varchar(50), Action varchar(10))")
                    >= 0);
        }
        // Line locking is switched on and pointed at that file before lostAndLookedUp opens the
        // window.
        env->writeIni("Options", "EPABXLockSupport", "1");
        env->writeIni("Options", "EPABXFile", file);
        // Only the saved case is run: what is checked is the request asked again once the write is
        // found saved.
        lostAndLookedUp(writes(&env->dialogs).at(write), PgProxy::Cut::AfterCommit);
        if (QTest::currentTestFailed())
            return;
        Connection exchange(file, env->dir());
        QVERIFY(exchange.open());
        auto rows = exchange.query("select RoomNo, Name, Action from action");
        QVERIFY(rows);
        QStringList written;
        for (const QVariantList &r : rows->rows())
            written << r.at(0).toString() + '|' + r.at(1).toString() + '|' + r.at(2).toString();
        QCOMPARE(written.join(';'), requests);
    }

    // A new stay's composite photo, put back under its temporary name when
    // the commit failed, goes to the stay's number once the stay is found
    // saved: the stay names a file that is there.
    void photoOfAStayFoundSaved()
    {
        if (!TestEnv().onPostgres())
            QSKIP("a commit's answer is lost with a server connection");
        QVERIFY(env->sane->ok());
        QVERIFY(QDir(env->dir()).mkpath("tempimage"));
        QVERIFY(QDir(env->dir()).mkpath("photos"));
        env->writeIni("System", "PhotoPath", "photos/");
        // Write 0 is the check-in add, whose new stay becomes stay 8.
        Write wr = writes(&env->dialogs).at(0);
        const auto typing = wr.prepare;
        QString temporary;
        // The lambda captures by reference: `temporary` is filled while lostAndLookedUp runs, and
        // `typing` keeps the original preparation it wraps.
        wr.prepare = [&](QWidget *w) {
            typing(w);
            click(w, "cmdScan");
            env->dialogs.clear();
            click(w, "cmdCB");
            QCOMPARE(env->dialogs.messages(), QStringList{"Done"});
            // Box 16 holds the photo's temporary path. The final check requires that file to be
            // gone.
            temporary = field(w, 16)->text();
        };
        lostAndLookedUp(wr, PgProxy::Cut::AfterCommit);
        if (QTest::currentTestFailed())
            return;
        // The photo is expected under the stay's number (8.jpg), and the row must name that exact
        // path.
        const QString photo = QDir(env->dir()).path() + "/photos/8.jpg";
        QCOMPARE(rowText("select PhotoPath from checkin where CInCode = 8"), photo);
        QVERIFY(QFileInfo::exists(photo));
        QVERIFY2(!QFileInfo::exists(temporary), qPrintable(temporary));
    }

private:
    // The order is fixed: seed, put the proxy between desk and database, open the window, prepare,
    // then press three times. The first press loses the commit's answer, the second runs while the
    // server is away, and the third runs with it back.
    void lostAndLookedUp(const Write &wr, PgProxy::Cut cut)
    {
        const bool saved = cut == PgProxy::Cut::AfterCommit;
        wr.seed();
        if (QTest::currentTestFailed())
            return;  // a seeded row could not be written
        PgProxy proxy;
        QVERIFY(proxy.isRunning());
        // The desk reaches its database through the go-between.
        Connection through(proxy.connectionString(app().gConn->connectionString()));
        QVERIFY(through.open());
        *app().gConn = through;
        QWidget *w = app().windows().openAs<QWidget>(wr.window);
        QVERIFY(w);
        wr.prepare(w);
        // This baseline also shows that preparing the window wrote nothing yet.
        QCOMPARE(rowText(wr.rows), wr.before);
        // Cleared so that lastMessage() reflects only the presses that follow.
        env->dialogs.clear();

        // The cut drops the connection at the next commit, after or before the server applies it.
        // Being unreachable then makes any reconnection fail.
        proxy.cutAtNextCommit(cut);
        proxy.setReachable(false);
        wr.press(w);
        // Fails unless the press actually reached a commit.
        QVERIFY(proxy.cutDone());
        QVERIFY2(env->dialogs.lastMessage().contains(QLatin1String("it may have been saved")),
                 qPrintable(env->dialogs.lastMessage()));
        QVERIFY(!wr.typingKept || wr.typingKept(w));
        // Still away: said so, nothing written.
        wr.press(w);
        QVERIFY2(env->dialogs.lastMessage().contains(QLatin1String("cannot be reached")),
                 qPrintable(env->dialogs.lastMessage()));
        QVERIFY(!wr.typingKept || wr.typingKept(w));
        QCOMPARE(rowText(wr.rows), saved ? wr.after : wr.before);

        proxy.setReachable(true);
        env->dialogs.clear();
        // The server is back, so this press looks first whether the lost commit landed.
        wr.press(w);
        if (saved) {
            QCOMPARE(env->dialogs.lastMessage(), wr.savedText);
            QVERIFY(wr.showsSaved(w));
        } else if (wr.typingKept) {
            QCOMPARE(env->dialogs.lastMessage(), QString("It was not saved: your typing is kept."));
            QVERIFY(wr.typingKept(w));
            QCOMPARE(rowText(wr.rows), wr.before);
            // Pressed again, it is saved.
            wr.press(w);
            QVERIFY(wr.showsSaved(w));
        } else {
            // The delete not done is done by this press.
            QVERIFY(!env->dialogs.messages().contains(wr.savedText));
            QVERIFY(wr.showsSaved(w));
        }
        // In every branch the rows end exactly at `after`, so a write found saved was not written
        // twice.
        QCOMPARE(rowText(wr.rows), wr.after);
    }
};

QTEST_MAIN(tst_lostCommit)
#include "tst_lostCommit.moc"
