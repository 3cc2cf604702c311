// The answer to a save's or delete's commit lost with the connection to the
// database, in every entry window: the connection is cut just before the
// COMMIT reaches the server (nothing saved) or just after the server
// answered it (saved), and the server stays out of reach a moment. The
// window says it may have been saved and keeps the typing; pressed again
// once the server is back, Update or Delete first looks up what became of
// the change and says so in the window's words: saved, the window stands on
// the row at rest; not saved, the typing is still there and the next Update
// writes it. Either way the change is in the table exactly once.

#include "EntryDriving.h"
#include "app/AllWindows.h"
#include "data/Schema.h"
#include "db/Connection.h"
#include "db/UncertainCommit.h"
#include "dialogs/Dialogs.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/PgProxy.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "fixtures/WindowTest.h"
#include "frontdesk/frmABook.h"
#include "postings/frmLaundry.h"
#include "postings/frmTrChange.h"
#include "postings/frmTrans.h"
#include "ui/BoundCombo.h"

#include <QAbstractItemView>
#include <QTableWidget>

#include <QtTest>

#include <functional>

namespace {

// Picks the button path a case drives: Add and Edit press cmdAdd or cmdEdit, type, then press
// cmdUpdate; Delete presses cmdDelete with a Yes queued for each press.
enum class Action { Add, Edit, Delete };

// One window: its rows, what the user types to add a row and to edit the
// one the window stands on, and what the table holds after each.
struct Walk {
    // The registry name passed to openAs, and the first word of each data row's name.
    QString window;
    // Runs before the proxy exists, so its rows go straight to the server; a QVERIFY failing
    // inside it only leaves the lambda, and the test checks currentTestFailed afterwards.
    std::function<void()> seed;
    std::function<void(QWidget *)> moveTo;  // to the row edited and deleted (null: the row the window opens on)
    std::function<void(QWidget *)> typeNew;  // null: the window is not walked through an add here
    std::function<bool(QWidget *)> newKept;  // the add's typing still shown
    QString newRows;       // count of rows as the add writes them
    QString newSaid;       // "It was saved as room group Suite."
    // Called without a null check, so every walk must supply it; it runs after cmdEdit has been
    // pressed.
    std::function<void(QWidget *)> typeEdit;
    std::function<bool(QWidget *)> editKept;  // the edit's typing still shown
    QString editedRows;    // count of the row as the edit writes it
    // The only message expected when the edit's lost commit turns out to have been saved.
    QString editSaid;
    QString rowThere;      // count of the row edited and deleted as seeded
    QString deleteSaid;    // "Room group Deluxe was deleted."
};

using entry::button;
using entry::click;
using entry::field;
using entry::shows;
using entry::seedStay;
using entry::typeInto;

// Chooses a line of a bound list as a user does: the list opened, the line
// gone to, Enter.
void choose(BoundCombo *combo, int row)
{
    // indexOfValue and findText give -1 when the value is not in the list; this fails the case and
    // names the list.
    QVERIFY2(row >= 0, qPrintable(combo->objectName()));
    combo->setFocus();
    if (!combo->view()->isVisible())
        combo->showPopup();
    // Polls until the list is shown, so the current line is set on a visible view.
    QTRY_VERIFY(combo->view()->isVisible());
    combo->view()->setCurrentIndex(combo->view()->model()->index(row, 0));
    QTest::keyClick(combo->view(), Qt::Key_Return);
    // Waits until the list has closed, so the choice has been taken before the next field is
    // typed.
    QTRY_VERIFY(!combo->view()->isVisible());
}

// The day newEnv gives the desk; the seeded dates and the booking's typed date lie around it.
const QDate kToday(2024, 3, 5);

// Builds a fresh list on each call. The data function stores only an index and the test calls this
// again to get the same walk, so the order must not depend on anything but this code.
QList<Walk> walks()
{
    QList<Walk> w;
    // Field 1 takes the name and field 2 the remark, which editedRows checks against the seeded
    // code 10.
    w << Walk{"frmRoomG",
              [] { exec("insert into rgroup (Rgcode, Rgname, remark) values (10, 'Deluxe', 'first')"); },
              nullptr,
              typeInto(1, "Suite"),
              shows(1, "Suite"),
              "select count(*) from rgroup where Rgname = 'Suite'",
              "It was saved as room group Suite.",
              typeInto(2, "typed"),
              shows(2, "typed"),
              "select count(*) from rgroup where Rgcode = 10 and remark = 'typed'",
              "It was saved as room group Deluxe.",
              "select count(*) from rgroup where Rgcode = 10",
              "Room group Deluxe was deleted."};
    w << Walk{"frmAcHead",
              [] { exec("insert into achead (Accode, Acname, remark) values (10, 'Laundry', 'first')"); },
              nullptr,
              typeInto(1, "Minibar"),
              shows(1, "Minibar"),
              "select count(*) from achead where Acname = 'Minibar'",
              "It was saved as account head Minibar.",
              typeInto(2, "typed"),
              shows(2, "typed"),
              "select count(*) from achead where Accode = 10 and remark = 'typed'",
              "It was saved as account head Laundry.",
              "select count(*) from achead where Accode = 10",
              "Account head Laundry was deleted."};
    // The edit types into field 2, which editedRows checks as the customer's addr column.
    w << Walk{"frmCustomer",
              [] { QVERIFY(seed::party({.code = 5, .name = "Firm", .address = "first"})); },
              nullptr,
              typeInto(1, "Traders"),
              shows(1, "Traders"),
              "select count(*) from customer where Cuname = 'Traders'",
              "It was saved as debtor Traders.",
              typeInto(2, "typed"),
              shows(2, "typed"),
              "select count(*) from customer where Cucode = 5 and addr = 'typed'",
              "It was saved as debtor Firm.",
              "select count(*) from customer where Cucode = 5",
              "Debtor Firm was deleted."};
    // The database numbers the guests: the key a lost add took is looked up.
    w << Walk{"frmGuest",
              [] { exec("insert into guest (CuName, addr) values ('Asha Rao', 'first')"); },
              nullptr,
              typeInto(1, "Ravi Kumar"),
              shows(1, "Ravi Kumar"),
              "select count(*) from guest where CuName = 'Ravi Kumar'",
              "It was saved as guest Ravi Kumar.",
              typeInto(2, "typed"),
              shows(2, "typed"),
              "select count(*) from guest where CuName = 'Asha Rao' and addr = 'typed'",
              "It was saved as guest Asha Rao.",
              "select count(*) from guest where CuName = 'Asha Rao'",
              "Guest Asha Rao was deleted."};
    // Both typeNew and newKept are null, so the data function makes no add rows for this window;
    // only edit and delete are walked.
    w << Walk{"frmRoom",
              [] {
                  QVERIFY(seed::roomGroup({.code = 1, .name = "Deluxe"}));
                  QVERIFY(seed::room({.code = 1, .group = 1, .rate1 = 1000, .type = "Double", .flag = ""}));
              },
              nullptr,
              nullptr,
              nullptr,
              {},
              {},
              typeInto(9, "Twin"),
              shows(9, "Twin"),
              "select count(*) from roommast where Rocode = 1 and status = 'Twin'",
              "It was saved as room 101.",
              "select count(*) from roommast where Rocode = 1",
              "Room 101 was deleted."};
    // A user's key is typed, not numbered.
    w << Walk{"frmUser",
              [] {
                  // Receives the reason when createLogUserTable fails, for the failure message.
                  QString why;
                  QVERIFY2(createLogUserTable(*app().gConn, &why), qPrintable(why));
                  // Two users are seeded; moveTo walks back to the second one, so the edit and
                  // delete hit CLERK.
                  exec("insert into loguser (UID, PWD, urights, mrights) values ('VELMAR', 'KWENDO', ' SU', ' SU')");
                  exec("insert into loguser (UID, PWD, urights, mrights) values ('CLERK', 'old', ' 01', ' 01')");
              },
              [](QWidget *w) {
                  // At most five Previous clicks, stopping as soon as field 1 reads CLERK; if it
                  // is never reached, the edit lands elsewhere and the before count still reads 0
                  // but the final count fails.
                  for (int i = 0; i < 5 && field(w, 1)->text().trimmed() != "CLERK"; ++i)
                      click(w, "cmdPrevious");
              },
              [](QWidget *w) {
                  // An add needs the key, the password and both rights fields, each typed in turn.
                  typeInto(1, "NIGHT")(w);
                  typeInto(2, "pw")(w);
                  typeInto(3, " 01")(w);
                  typeInto(0, " 01")(w);
              },
              shows(1, "NIGHT"),
              "select count(*) from loguser where UID = 'NIGHT'",
              "It was saved as user NIGHT.",
              typeInto(2, "typed"),
              shows(2, "typed"),
              "select count(*) from loguser where UID = 'CLERK' and PWD = 'typed'",
              "It was saved as user CLERK.",
              "select count(*) from loguser where UID = 'CLERK'",
              "User CLERK was deleted."};
    // Party 5 and room group 1 are seeded so the add's two lists have the lines it chooses.
    w << Walk{"frmABook",
              [] {
                  QVERIFY(seed::party({.code = 5, .name = "Firm"}));
                  QVERIFY(seed::roomGroup({.code = 1, .name = "Deluxe"}));
                  exec("insert into abook (CInCode, RegNo, Cdate, Rgroup, customer, persons, rate, cname, Remark) "
                       "values (8, '8', ?, 1, 5, 2, 2000, 'Booked', 'first')",
                       {QDate(2024, 3, 10)});
              },
              nullptr,
              [](QWidget *w) {
                  // Relies on the window opened under this name being a frmABook, so the lists can
                  // be reached.
                  auto *b = static_cast<frmABook *>(w);
                  typeInto(13, "08/03/2024")(w);
                  typeInto(14, "11:00")(w);
                  // Group code 1 is the group seeded above; a missing line makes choose fail.
                  choose(b->cmbRG(), b->cmbRG()->indexOfValue(1));
                  typeInto(9, "2")(w);
                  typeInto(7, "2000")(w);
                  choose(b->cmbCust(), b->cmbCust()->indexOfValue(5));
                  typeInto(4, "Mira Sen")(w);
              },
              shows(4, "Mira Sen"),
              "select count(*) from abook where cname = 'Mira Sen'",
              "It was saved as booking 9.",
              typeInto(8, "typed"),
              shows(8, "typed"),
              "select count(*) from abook where CInCode = 8 and Remark = 'typed'",
              "It was saved as booking 8.",
              "select count(*) from abook where CInCode = 8",
              "Booking 8 was deleted."};
    // seedStay gives the stay and room, and charge key 5 is the row edited and deleted; the add's
    // message expects the next key, 6.
    w << Walk{"frmTrans",
              [] {
                  QVERIFY(seedStay());
                  QVERIFY(seed::charge({.key = 5,
                                .voucher = "S-5",
                                .date = QDate(2024, 3, 4),
                                .time = QTime(10, 15),
                                .stay = 7,
                                .room = 1,
                                .account = 4,
                                .amount = 300}));
              },
              nullptr,
              [](QWidget *w) {
                  auto *t = static_cast<frmTrans *>(w);
                  typeInto(1, "B-77")(w);
                  // The room is found by the text the list shows, not by a stored value.
                  choose(t->cmbRoom(), t->cmbRoom()->findText("101"));
                  choose(t->cmbAc(), t->cmbAc()->indexOfValue(4));
                  typeInto(7, "420")(w);
              },
              shows(1, "B-77"),
              "select count(*) from trans where VouchNo = 'B-77' and Amount = 420",
              "It was saved as charge 6.",
              typeInto(8, "typed"),
              shows(8, "typed"),
              "select count(*) from trans where Tcode = 5 and Remark = 'typed'",
              "It was saved as charge 5.",
              "select count(*) from trans where Tcode = 5",
              "Charge 5 was deleted."};
    w << Walk{"frmTrChange",
              [] {
                  QVERIFY(seedStay());
                  // The ? is bound to the date in the list that follows.
                  exec("insert into tariffchange (Fdate, RegNo, persons, newtariff, newltax, newebed, Remark) "
                       "values (?, 7, 2, 1500, 150, 0, 'first')",
                       {QDate(2024, 3, 3)});
              },
              nullptr,
              [](QWidget *w) {
                  auto *t = static_cast<frmTrChange *>(w);
                  choose(t->cmbRoom(), t->cmbRoom()->indexOfValue(1));
                  typeInto(7, "1600")(w);
                  typeInto(8, "raised")(w);
              },
              shows(8, "raised"),
              "select count(*) from tariffchange where newtariff = 1600 and Remark = 'raised'",
              "It was saved as tariff change 2.",
              typeInto(8, "typed"),
              shows(8, "typed"),
              "select count(*) from tariffchange where Remark = 'typed'",
              "It was saved as tariff change 1.",
              "select count(*) from tariffchange",
              "Tariff change 1 was deleted."};
    // The seeded charge 5 carries a laundry line whose ref is 5; newRows joins Laundry to trans
    // the same way for the add.
    w << Walk{"frmLaundry",
              [] {
                  QVERIFY(seedStay());
                  exec("insert into LItem (lcode, lname, rate) values (1, 'Shirt', 12.5)");
                  QVERIFY(seed::charge({.key = 5,
                                .voucher = "L-5",
                                .date = QDate(2024, 3, 4),
                                .time = QTime(10, 15),
                                .stay = 7,
                                .room = 1,
                                .account = 3,
                                .amount = 26.25,
                                .taxRate = 5}));
                  exec("insert into Laundry (ref, Item, rate, qty, amount) values (5, 1, 12.5, 2, 25)");
              },
              nullptr,
              [](QWidget *w) {
                  auto *l = static_cast<frmLaundry *>(w);
                  typeInto(1, "L-9")(w);
                  // Room and account are set by index after taking focus, not through the popup as
                  // choose does.
                  l->cmbRoom()->setFocus();
                  l->cmbRoom()->setCurrentIndex(l->cmbRoom()->indexOfValue(1));
                  l->cmbAc()->setFocus();
                  l->cmbAc()->setCurrentIndex(l->cmbAc()->indexOfValue(3));
                  // The item list completes "s" to Shirt; then its quantity.
                  QTableWidget *grid = l->dataGrid2();
                  grid->setFocus();
                  grid->setCurrentCell(0, 1);
                  QTest::keyClicks(grid, "s");
                  // Return goes to cmbAc1's line edit, not the grid, to take the item completed
                  // from "s".
                  QTest::keyClick(l->cmbAc1()->lineEdit(), Qt::Key_Return);
                  grid->setCurrentCell(0, 2);
                  QTest::keyClicks(grid, "2");
                  // Return in txtGtext ends the quantity cell, so newRows finds qty = 2 on the new
                  // slip.
                  QTest::keyClick(l->txtGtext(), Qt::Key_Return);
              },
              shows(1, "L-9"),
              "select count(*) from Laundry l join trans t on l.ref = t.Tcode where t.VouchNo = 'L-9' and l.qty = 2",
              "It was saved as slip L-9.",
              typeInto(1, "L-6"),
              shows(1, "L-6"),
              "select count(*) from trans where Tcode = 5 and VouchNo = 'L-6'",
              "It was saved as slip L-6.",
              "select count(*) from trans where Tcode = 5",
              "Slip L-5 was deleted."};
    // Returns 10 walks: every window but frmRoom has an add, so the data function makes (9 + 10 +
    // 10) × 2 = 58 rows.
    return w;
}

}  // namespace

// WindowTest supplies env, app(), db, newEnv, startMainWindow and endCase used below.
class tst_lostCommitAnswer : public QObject, WindowTest {
    Q_OBJECT

    // Counts through a connection of its own, straight to the server.
    int count(const QString &sql)
    {
        // Opens a fresh connection on db rather than using gConn, which the test routes through
        // the proxy; counts therefore still work while the proxy is unreachable.
        Connection c(db, app().programDir);
        DbError e;
        if (!c.open(&e)) {
            qWarning("%s", qPrintable(e.description));
            // -1 matches neither 0 nor 1, so a failed open fails every count comparison instead of
            // passing.
            return -1;
        }
        return c.scalar(sql, {}, &e).toInt();
    }

    // The Update button is shown only while the window is adding or editing, which is read as the
    // entry state.
    static bool entering(QWidget *w) { return button(w, "cmdUpdate")->isVisible(); }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        // Each case gets a new environment fixed at kToday 09:41 and a main window with every
        // window registered.
        newEnv(kToday, QTime(9, 41));
        startMainWindow({registerAllWindows});
    }
    // The flags make endCase hold the case to the dialog answers it queued, including the Yes
    // queued before each delete press.
    void cleanup() { endCase({.nothingUnanswered = true, .everyAnswerUsed = true}); }

    void answerLookedUp_data()
    {
        // One row per walk, action and cut, named like "frmRoomG add saved".
        QTest::addColumn<int>("walk");
        QTest::addColumn<Action>("action");
        QTest::addColumn<PgProxy::Cut>("cut");
        const QList<Walk> all = walks();
        for (int i = 0; i < all.size(); ++i)
            for (const Action action : {Action::Add, Action::Edit, Action::Delete}) {
                // Walks without typeNew are not added.
                if (action == Action::Add && !all.at(i).typeNew)
                    continue;
                const char *what = action == Action::Add ? "add" : action == Action::Edit ? "edit" : "delete";
                // AfterCommit cuts once the server has answered the COMMIT, so the change exists;
                // BeforeCommit cuts before it arrives, so nothing is saved.
                for (const PgProxy::Cut cut : {PgProxy::Cut::AfterCommit, PgProxy::Cut::BeforeCommit})
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3")
                                                 .arg(all.at(i).window, QLatin1String(what),
                                                      QLatin1String(cut == PgProxy::Cut::AfterCommit ? "saved"
                                                                                                      : "not saved"))))
                        << i << action << cut;
            }
    }
    void answerLookedUp()
    {
        // The proxy cuts a real server connection, so other engines skip.
        if (!TestEnv().onPostgres())
            QSKIP("a commit's answer is lost with a server connection");
        QFETCH(int, walk);
        QFETCH(Action, action);
        QFETCH(PgProxy::Cut, cut);
        const bool saved = cut == PgProxy::Cut::AfterCommit;
        // Rebuilt here because test data holds only the index; the lambdas are fresh copies.
        const Walk wk = walks().at(walk);
        wk.seed();
        // A QVERIFY failing inside seed only returned from the lambda; this stops the case too.
        if (QTest::currentTestFailed())
            return;  // a seeded row could not be written
        PgProxy proxy;
        QVERIFY(proxy.isRunning());
        // The desk reaches its database through the go-between.
        Connection through(proxy.connectionString(app().gConn->connectionString()));
        QVERIFY(through.open());
        *app().gConn = through;
        QWidget *w = app().windows().openAs<QWidget>(wk.window);
        QVERIFY(w);
        if (wk.moveTo)
            wk.moveTo(w);

        // What the table holds once the change is in: the rows it wrote, or
        // none of the row deleted.
        const QString written =
            action == Action::Add ? wk.newRows : action == Action::Edit ? wk.editedRows : wk.rowThere;
        const int writtenCount = action == Action::Delete ? 0 : 1;
        // Guards the test: a query already matching before the change would make the final count
        // prove nothing.
        const int before = count(written);
        QCOMPARE(before, action == Action::Delete ? 1 : 0);
        const char *press = action == Action::Delete ? "cmdDelete" : "cmdUpdate";
        if (action == Action::Add) {
            click(w, "cmdAdd");
            wk.typeNew(w);
        } else if (action == Action::Edit) {
            click(w, "cmdEdit");
            wk.typeEdit(w);
        } else {
            // Queued before the first delete press to answer its confirmation.
            env->dialogs.answer(Msg::Yes);
        }

        // The cut is armed, then the proxy is kept unreachable, so any reconnect the window tries
        // also fails.
        proxy.cutAtNextCommit(cut);
        proxy.setReachable(false);
        // Cleared so lastMessage and messages only hold what this press shows.
        env->dialogs.clear();
        click(w, press);
        // Confirms the press reached a COMMIT, so the message below is about a lost answer and not
        // an earlier failure.
        QVERIFY(proxy.cutDone());
        QVERIFY2(env->dialogs.lastMessage().contains(QLatin1String("may have been saved")),
                 qPrintable(env->dialogs.messages().join('\n')));
        // An add or edit keeps its typing in the entry state; a delete leaves it.
        QCOMPARE(entering(w), action != Action::Delete);

        // Still out of reach: said so, nothing done.
        env->dialogs.clear();
        // The delete asks again on each press, so another Yes is queued.
        if (action == Action::Delete)
            env->dialogs.answer(Msg::Yes);
        click(w, press);
        // While the server is still out of reach, the press only says so and leaves the window as
        // it was.
        QVERIFY2(env->dialogs.lastMessage().contains(QLatin1String("cannot be reached")),
                 qPrintable(env->dialogs.messages().join('\n')));
        QCOMPARE(entering(w), action != Action::Delete);

        // The server is back: this press first looks up whether the lost commit took effect.
        proxy.setReachable(true);
        env->dialogs.clear();
        if (action == Action::Delete)
            env->dialogs.answer(Msg::Yes);
        click(w, press);
        if (action == Action::Delete) {
            // Deleted then, or now.
            if (saved)
                QCOMPARE(env->dialogs.lastMessage(), wk.deleteSaid);
            else
                QVERIFY2(!env->dialogs.messages().join('\n').contains(QLatin1String("was deleted")),
                         qPrintable(env->dialogs.messages().join('\n')));
            // Either way the row is gone once, whether the lost commit or this press removed it.
            QCOMPARE(count(written), 0);
            return;
        }
        if (saved) {
            // Exactly one message, the walk's own saved text; no second save is attempted.
            QCOMPARE(env->dialogs.messages(), QStringList{action == Action::Add ? wk.newSaid : wk.editSaid});
            QVERIFY(!entering(w));
            // The window stands on the row saved.
            QVERIFY(action == Action::Add ? wk.newKept(w) : wk.editKept(w));
        } else {
            // Only the uncertain-commit module's not-saved text is shown, and the window stays in
            // entry with the typing.
            QCOMPARE(env->dialogs.messages(), QStringList{UncertainCommit::notSavedText()});
            QVERIFY(entering(w));
            QVERIFY(action == Action::Add ? wk.newKept(w) : wk.editKept(w));
            // Nothing was written yet; the next Update does the write.
            QCOMPARE(count(written), 0);
            env->dialogs.clear();
            // This Update writes the kept typing without any message and leaves the entry state.
            click(w, "cmdUpdate");
            QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join('\n')));
            QVERIFY(!entering(w));
        }
        // Exactly one row (none for a delete), so the change is never written twice.
        QCOMPARE(count(written), writtenCount);
    }
};

// Builds the test executable with a Qt application and runs the private slots in order.
QTEST_MAIN(tst_lostCommitAnswer)
#include "tst_lostCommitAnswer.moc"
