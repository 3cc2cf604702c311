// The advance booking window as reception drives it inside the main
// window's workspace: a booking typed in and saved, the number proposed and
// the number saved, the dates of a new booking, "Reg. No." never typed
// into, the pick list of pending bookings, values the columns cannot take,
// quotes kept whole, two debtors of one name, the calculator key, the
// focus on activation, and a booking checked in at another terminal.

#include "db/Connection.h"
#include "convert/Convert.h"
#include "db/RecordSet.h"
#include "desktop/Calculator.h"
#include "dialogs/Dialogs.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "fixtures/WindowTest.h"
#include "frontdesk/frmABook.h"
#include "frontdesk/FrontdeskWindows.h"
#include "masters/MasterWindows.h"
#include "shell/AppContext.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/WindowRegistry.h"
#include "ui/BoundCombo.h"
#include "ui/Twips.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

namespace {

// A booking row as the window's query would read it: pending when status
// is empty.
void booking(int code, const QString &guest, const QVariant &status = QVariant())
{
    // Binds the code twice, as CInCode and as its text for RegNo. A null status marks the row
    // pending. A status text marks it taken up, and checkedInMeanwhile shows the window quoting
    // that text as the check-in Reg. No. ('31').
    exec("insert into abook (CInCode, RegNo, cname, status) values (?, ?, ?, ?)",
         {code, QString::number(code), guest, status});
}

// Counts every booking, pending and taken up alike, so a refused save or a cancel shows as an
// unchanged count.
int abookRows() { return scalar("select count(*) from abook").toInt(); }

// Picks the list row `row` of a bound combo as a user does: the focus
// opens the list, a click... here the current line and Enter.
void choose(BoundCombo *cmb, int row)
{
    // The list may already be open, because moving the focus into the combo opens it (the Tab into
    // cmbRG in bookingEntered), so it is shown only when hidden.
    if (!cmb->view()->isVisible())
        cmb->showPopup();
    // The popup can appear only after the event loop runs, so this polls instead of checking once.
    QTRY_VERIFY(cmb->view()->isVisible());
    // The row comes from rowOf, so the choice follows the stored code and not the text a user
    // reads.
    cmb->view()->setCurrentIndex(cmb->view()->model()->index(row, 0));
    // Return on the list accepts the current line the way a user's Enter does, so the combo's own
    // commit path runs.
    QTest::keyClick(cmb->view(), Qt::Key_Return);
    // Waiting for the list to close lets the chosen value settle before the next key or the save.
    QTRY_VERIFY(!cmb->view()->isVisible());
}

// Maps a stored code to its list row. With two parties both named "Brook Tours", codes 5 and 8
// give different rows where a text lookup could not tell them apart.
int rowOf(BoundCombo *cmb, int code) { return cmb->indexOfValue(code); }

} // namespace

// Each case builds its own company, clock and main window through start(), and cleanup's endCase
// tears them down, so no booking or open window carries over between cases.
class tst_frmABook : public QObject, WindowTest {
    Q_OBJECT

    [[nodiscard]] bool start(const QString &rights = QStringLiteral(" SU"))
    {
        // The clock is fixed at 05/03/2024 14:07:31; Add's proposed dates and times (05/03/2024,
        // 14:07) come from it, without the seconds.
        newEnv(QDate(2024, 3, 5), QTime(14, 7, 31));
        // Rights default to " SU"; activationFocus passes narrower lists. Registering both window
        // sets lets frmABook and frmRoomG open side by side.
        startMainWindow({registerMasterWindows, registerFrontdeskWindows}, {.userId = "CLERK", .userRights = rights});
        // cmbRG lists these groups by name; bookingEntered chooses code 5 and reads back "Suite".
        exec("insert into rgroup (Rgcode, Rgname) values (3, 'Single'), (4, 'Deluxe'), (5, 'Suite')");
        // Two debtors of one name, each its own party.
        VERIFY_OR_FALSE(seed::party({.code = 5, .name = "Brook Tours", .address = "Hill Road"}));
        // A second party with the same name but another address and code, so only the code
        // separates the two rows in cmbCust.
        VERIFY_OR_FALSE(seed::party({.code = 8, .name = "Brook Tours", .address = "Lake Road"}));
        // The party chosen in bookingEntered; its code 9 is what the save must store in customer.
        VERIFY_OR_FALSE(seed::party({.code = 9, .name = "Amber Travels", .address = ""}));
        // Reports any failed check above, so a caller's QVERIFY(start()) ends the case before it
        // touches a half-built company.
        return !QTest::currentTestFailed();
    }

    // The File menu's "Advance Booking Entry", as the user picks it.
    frmABook *openFromMenu()
    {
        // Picks the menu item by its text and fetches the window by its registry name; asking
        // again returns the window already open (opensFromMenu checks this).
        return activate(WindowTest::openFromMenu<frmABook>("Advance Booking Entry", "frmABook"));
    }

    static void add(frmABook *w)
    {
        // A real mouse click, so Add runs through the button the way the user presses it, and the
        // adding state is checked at once.
        QTest::mouseClick(w->button("cmdAdd"), Qt::LeftButton);
        QVERIFY(w->isAdding());
    }

    static void type(QLineEdit *box, const QString &text)
    {
        // The focus comes first, so the select-all and the Delete act on this box and the text
        // replaces a proposal such as the arrival date instead of adding to it.
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        // Key clicks pass through the box's input filter, so the box keeps only what the keyboard
        // would leave; badInput's "kept" column depends on this.
        QTest::keyClicks(box, text);
    }

    static void save(frmABook *w)
    {
        // Ctrl+S goes to the focused widget, as a user's shortcut would, and falls back to the
        // window when nothing has the focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_S,
                        Qt::ControlModifier);
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    // Ends the environment that start() made, whether or not the case passed.
    void cleanup() { endCase(); }

    // The menu item opens the window in the workspace at its size, with
    // the boxes and combos in their places.
    void opensFromMenu()
    {
        QVERIFY(start());
        frmABook *w = openFromMenu();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Advance Booking Entries"));
        QVERIFY(menu->workspace()->isAncestorOf(w));
        // The layout is given in twips and compared after twipsToPixels, so the check does not
        // depend on the screen's dpi.
        QCOMPARE(w->size(), QSize(twipsToPixels(7725), twipsToPixels(6090)));
        QCOMPARE(w->findChild<QLabel *>("lblLabels(3)")->text(), QString("Advance Booking Entries"));
        const struct {
            const char *name;
            int left, top, width;
        } places[] = {{"txtFields(1)", 1320, 840, 1215}, {"txtFields(3)", 6240, 1200, 1215},
                      {"cmbRG", 1320, 1920, 1935},       {"cmbCust", 1320, 2640, 3255},
                      {"txtFields(8)", 1320, 4560, 3135}, {"cmdSearch", 5568, 0, 735}};
        // Each control is found by name, and its left edge and width are checked against its twip
        // place.
        for (const auto &p : places) {
            QWidget *c = w->findChild<QWidget *>(p.name);
            QVERIFY2(c, p.name);
            QCOMPARE(c->x(), twipsToPixels(p.left));
            QCOMPARE(c->width(), twipsToPixels(p.width));
            // cmdSearch is checked only for its left edge and width; its vertical place is left
            // out of the comparison.
            if (qstrcmp(p.name, "cmdSearch") != 0)
                QCOMPARE(c->y(), twipsToPixels(p.top));
        }
        // Box 7 is the Tariff (see badInput) and is right-aligned like a number.
        QVERIFY(w->txtFields(7)->alignment() & Qt::AlignRight);
        // Box 0 exists but stays hidden; the visible numbering starts at box 1, "Reg. No.".
        QVERIFY(w->txtFields(0)->isHidden());
        // With the table empty, the status shows record 0.
        QCOMPARE(w->statusText(), QString("Record: 0"));
        // Choosing the item again shows the same window.
        QCOMPARE(openFromMenu(), w);
    }

    // A booking typed in from Add to Ctrl+S, combos chosen from their lists.
    void bookingEntered()
    {
        QVERIFY(start());
        frmABook *w = openFromMenu();
        QVERIFY(w);
        // At rest the focus opens on Add, so Enter or Space starts a booking at once.
        QCOMPARE(QApplication::focusWidget(), w->button("cmdAdd"));
        add(w);
        QCOMPARE(w->statusText(), QString("Add record"));
        QCOMPARE(QApplication::focusWidget(), w->txtFields(1));
        // On an empty table the proposal is 1.
        QCOMPARE(w->txtFields(1)->text(), QString("1"));
        // Arrival and departure both default to the fixed clock's day and minute; departure is
        // overwritten below.
        QCOMPARE(w->txtFields(2)->text(), QString("05/03/2024"));
        QCOMPARE(w->txtFields(13)->text(), QString("05/03/2024"));
        QCOMPARE(w->txtFields(3)->text(), QString("14:07"));
        QCOMPARE(w->txtFields(14)->text(), QString("14:07"));
        // No room group is preselected (index -1), so one must be chosen from the list.
        QCOMPARE(w->cmbRG()->currentIndex(), -1);
        QVERIFY(w->txtFields(4)->text().isEmpty());

        type(w->txtFields(13), "08/03/2024");
        type(w->txtFields(14), "11:00");
        // Tab from the departure time into the room group: its list opens.
        QTest::keyClick(w->txtFields(14), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->cmbRG());
        // Code 5 maps to the row shown as "Suite".
        choose(w->cmbRG(), rowOf(w->cmbRG(), 5));
        QCOMPARE(w->cmbRG()->currentText(), QString("Suite"));
        QTest::keyClick(w->cmbRG(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->txtFields(9));
        // Persons is empty after Add, so plain keystrokes are enough here without clearing first.
        QTest::keyClicks(w->txtFields(9), "2");
        type(w->txtFields(11), "10");
        // Typed as 2500.50 and read back as 2500.5, since the column holds the number, not the
        // text.
        type(w->txtFields(7), "2500.50");
        QTest::keyClick(w->txtFields(7), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->cmbCust());
        choose(w->cmbCust(), rowOf(w->cmbCust(), 9));
        // Box 10 is "L. Tax", 11 is "Disc. %" and 12 is "Extra Bed", the same order badInput's
        // messages name.
        type(w->txtFields(10), "250.05");
        type(w->txtFields(12), "300");
        type(w->txtFields(4), "Mira Sen");
        type(w->txtFields(5), "12 Lake View");
        type(w->txtFields(6), "Pune");
        type(w->txtFields(8), "late arrival");
        save(w);
        // On a failed save the dialog texts print, so the reason shows in the test log.
        QVERIFY2(w->atRest(), qPrintable(env->dialogs.messages().join('\n')));
        QVERIFY(env->dialogs.shown.isEmpty());

        // Reads every column the save writes, so a field bound to the wrong column shows up as a
        // mismatch.
        auto rs = app().gConn->query("select CInCode, RegNo, Cdate, CTime, Coutdate, CoutTime, Rgroup, customer, "
                                     "persons, rate, disc, lt, eb, cname, cadd, ccity, Remark, status from abook");
        QVERIFY(rs && rs->recordCount() == 1);
        QCOMPARE(rs->value("CInCode").toInt(), 1);
        QCOMPARE(rs->value("RegNo").toString(), QString("1"));
        QCOMPARE(Connection::toDate(rs->value("Cdate")), QDate(2024, 3, 5));
        // The clock read 14:07:31, but the box showed 14:07 and that is what is stored.
        QCOMPARE(Connection::toTime(rs->value("CTime")), QTime(14, 7));
        QCOMPARE(Connection::toDate(rs->value("Coutdate")), QDate(2024, 3, 8));
        QCOMPARE(Connection::toTime(rs->value("CoutTime")), QTime(11, 0));
        QCOMPARE(rs->value("Rgroup").toInt(), 5);
        QCOMPARE(rs->value("customer").toInt(), 9);
        QCOMPARE(rs->value("persons").toInt(), 2);
        QCOMPARE(rs->value("rate").toDouble(), 2500.5);
        QCOMPARE(rs->value("disc").toDouble(), 10.0);
        QCOMPARE(rs->value("lt").toDouble(), 250.05);
        QCOMPARE(rs->value("eb").toDouble(), 300.0);
        QCOMPARE(rs->value("cname").toString(), QString("Mira Sen"));
        QCOMPARE(rs->value("cadd").toString(), QString("12 Lake View"));
        QCOMPARE(rs->value("ccity").toString(), QString("Pune"));
        QCOMPARE(rs->value("Remark").toString(), QString("late arrival"));
        // A new booking is stored pending, with a null status.
        QVERIFY(rs->value("status").isNull());

        // The window shows the saved booking.
        QCOMPARE(w->statusText(), QString("Record: 1"));
        QCOMPARE(w->txtFields(1)->text(), QString("1"));
        QCOMPARE(w->cmbRG()->currentText(), QString("Suite"));
        QCOMPARE(w->cmbCust()->currentText(), QString("Amber Travels"));
        // After the save the focus goes back to Add, ready for the next booking.
        QCOMPARE(QApplication::focusWidget(), w->button("cmdAdd"));
    }

    // Add proposes the last pending booking + 1; the save numbers over every
    // booking, taken up or not, and "Reg. No." is the same number.
    void numbering_data()
    {
        // "pending" rows have no status and "takenUp" rows have one; opensOn is "Reg. No." when
        // the window opens, proposal is its value after Add, and saved is the number the save
        // stores.
        QTest::addColumn<QList<int>>("pending");
        QTest::addColumn<QList<int>>("takenUp");
        QTest::addColumn<QString>("opensOn");
        QTest::addColumn<QString>("proposal");
        QTest::addColumn<int>("saved");
        QTest::newRow("empty table") << QList<int>{} << QList<int>{} << "" << "1" << 1;
        // With no pending rows the window opens empty and proposes 1, yet the save takes the
        // highest of all codes plus one: 40 + 1 = 41.
        QTest::newRow("only taken up, highest 40") << QList<int>{} << QList<int>{12, 40} << "" << "1" << 41;
        // The window opens on 9, the highest pending, and proposes 9 + 1 = 10; the save looks at
        // every row, so taken-up 12 makes it 13.
        QTest::newRow("pending 7 and 9, taken up 12") << QList<int>{9, 7} << QList<int>{12} << "9" << "10" << 13;
        // 40000 lies beyond the signed 16-bit range (32767) and must come back as 40001 in the box
        // and in both columns.
        QTest::newRow("pending above 16 bits") << QList<int>{40000} << QList<int>{} << "40000" << "40001" << 40001;
    }
    void numbering()
    {
        QFETCH(QList<int>, pending);
        QFETCH(QList<int>, takenUp);
        QFETCH(QString, opensOn);
        QFETCH(QString, proposal);
        QFETCH(int, saved);
        QVERIFY(start());
        for (int c : pending)
            booking(c, QStringLiteral("Guest %1").arg(c));
        for (int c : takenUp)
            booking(c, QStringLiteral("Guest %1").arg(c), QString::number(500 + c));
        frmABook *w = openFromMenu();
        QVERIFY(w);
        QCOMPARE(w->txtFields(1)->text(), opensOn);
        // Ctrl+A on the focused Add button is the keyboard path to Add.
        QTest::keyClick(w->button("cmdAdd"), Qt::Key_A, Qt::ControlModifier);
        QVERIFY(w->isAdding());
        QCOMPARE(w->txtFields(1)->text(), proposal);
        type(w->txtFields(4), "New Guest");
        save(w);
        QVERIFY2(w->atRest(), qPrintable(env->dialogs.messages().join('\n')));
        // After the save the box shows the stored number, which can differ from the proposal (13
        // against 10).
        QCOMPARE(w->txtFields(1)->text(), QString::number(saved));
        // RegNo is written as the text of the same number as CInCode.
        QCOMPARE(scalar("select RegNo from abook where cname = 'New Guest'").toString(), QString::number(saved));
        QCOMPARE(scalar("select CInCode from abook where cname = 'New Guest'").toInt(), saved);
        QVERIFY(scalar("select status from abook where cname = 'New Guest'").isNull());
    }

    // "Reg. No." takes no typing at rest, while adding or while editing; an
    // edit keeps both numbers.
    void regNoLocked()
    {
        QVERIFY(start());
        booking(7, "Asha Rao");
        frmABook *w = openFromMenu();
        QVERIFY(w);
        QLineEdit *regNo = w->txtFields(1);
        add(w);
        QVERIFY(regNo->isReadOnly());
        QTest::keyClicks(regNo, "99");
        // Keystrokes into the read-only box are ignored; the proposal stays 7 + 1 = 8.
        QCOMPARE(regNo->text(), QString("8"));
        // Esc cancels the add from within the box, leaving the window at rest without a new row.
        QTest::keyClick(regNo, Qt::Key_Escape);
        QVERIFY(w->atRest());

        QTest::mouseClick(w->button("cmdEdit"), Qt::LeftButton);
        QVERIFY(w->isEditing());
        // Edit places the focus on "Reg. No." even though the box stays read-only.
        QCOMPARE(QApplication::focusWidget(), regNo);
        QVERIFY(regNo->isReadOnly());
        QTest::keyClick(regNo, Qt::Key_Backspace);
        QTest::keyClicks(regNo, "3");
        // Neither Backspace nor a digit changes the stored number 7.
        QCOMPARE(regNo->text(), QString("7"));
        type(w->txtFields(4), "Asha R. Rao");
        QVERIFY(!w->txtFields(4)->isReadOnly());
        save(w);
        QVERIFY(w->atRest());
        QCOMPARE(scalar("select RegNo from abook where CInCode = 7").toString(), QString("7"));
        QCOMPARE(scalar("select cname from abook where CInCode = 7").toString(), QString("Asha R. Rao"));
        // The edit rewrote row 7 in place and added no second row.
        QCOMPARE(abookRows(), 1);
    }

    // Search lists the pending bookings in number order; picking one shows it.
    void searchPickList()
    {
        QVERIFY(start());
        booking(9, "Ira");
        booking(3, "Cal");
        // Status "61" marks this one taken up, so the pick list must leave it out.
        booking(5, "Taken", "61");
        booking(7, "Bo");
        frmABook *w = openFromMenu();
        QVERIFY(w);
        // The window opens on the highest pending number, 9.
        QCOMPARE(w->txtFields(4)->text(), QString("Ira"));
        QTest::mouseClick(w->button("cmdSearch"), Qt::LeftButton);
        QTableView *grid = w->DataGrid1();
        QVERIFY(grid->isVisible());
        QStringList shown;
        // The column is looked up by field name in the window's record set, so the grid's column
        // order does not matter.
        const int regNoColumn = w->adoPrimaryRS()->fieldIndex("RegNo");
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            shown << grid->model()->index(r, regNoColumn).data().toString();
        // Number order 3, 7, 9, whatever the insert order, and without taken-up 5.
        QCOMPARE(shown, (QStringList{"3", "7", "9"}));
        const QRect cell = grid->visualRect(grid->model()->index(1, regNoColumn));
        // Clicks the second row (booking 7) and accepts it with Return, which also closes the
        // grid.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(!grid->isVisible());
        QCOMPARE(w->txtFields(1)->text(), QString("7"));
        QCOMPARE(w->txtFields(4)->text(), QString("Bo"));
        // Booking 7 is second among 3, 7, 9, so the record position is 2.
        QCOMPARE(w->statusText(), QString("Record: 2"));
    }

    // A value its column cannot take is refused at the save with its box
    // named; nothing is written and the typing stays. A number box takes
    // only what its kind does from the keyboard ("kept"); a text that
    // reaches it otherwise is refused at the save.
    void badInput_data()
    {
        // box is the index of the text box; typed is what the keys send; kept is what the box
        // holds after typing; message is the one box text the save must show.
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("message");
        const QString persons = "'%1' in 'Persons' is not a whole number from 1 to 2147483647.";
        const QString rate = "'%1' in '%2' is not a rate from 0 to 9999999999.99.";
        const QString other = "'%1' is not a valid value for the field '%2'.";
        QTest::newRow("letters in persons") << 9 << "two" << "" << persons.arg("two");
        // The keyboard drops the dot, so "2.5" becomes "25"; the same dropping turns "-1" into "1"
        // and "1e3" into "13".
        QTest::newRow("fraction of a person") << 9 << "2.5" << "25" << persons.arg("2.5");
        QTest::newRow("no one") << 9 << "0" << "0" << persons.arg("0");
        QTest::newRow("persons below 0") << 9 << "-1" << "1" << persons.arg("-1");
        QTest::newRow("letters after a tariff") << 7 << "1200abc" << "1200" << rate.arg("1200abc", "Tariff");
        // Letters are dropped one by one, so "inf" leaves nothing.
        QTest::newRow("infinite tariff") << 7 << "inf" << "" << rate.arg("inf", "Tariff");
        QTest::newRow("exponent in tax") << 10 << "1e3" << "13" << rate.arg("1e3", "L. Tax");
        QTest::newRow("letters in discount") << 11 << "ten" << ""
                                             << "'ten' in 'Disc. %' is not a percentage from 0 to 100.";
        QTest::newRow("letters in extra bed") << 12 << "x" << "" << rate.arg("x", "Extra Bed");
        // Date and time boxes take any keys, so kept equals typed and only the save refuses them.
        QTest::newRow("31 February") << 2 << "31/02/2024" << "31/02/2024" << other.arg("31/02/2024", "Arrival Date");
        QTest::newRow("month 13") << 13 << "01/13/2024" << "01/13/2024" << other.arg("01/13/2024", "Dep.Date");
        QTest::newRow("25 o'clock") << 3 << "25:00" << "25:00" << other.arg("25:00", "Arrival Time");
        QTest::newRow("letters in a time") << 14 << "noon" << "noon" << other.arg("noon", "Dep.Time");
    }
    void badInput()
    {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, message);
        QVERIFY(start());
        frmABook *w = openFromMenu();
        QVERIFY(w);
        add(w);
        type(w->txtFields(4), "Kiran");
        type(w->txtFields(box), typed);
        QCOMPARE(w->txtFields(box)->text(), kept);
        // setText goes around the key filter, so the raw text reaches the save the way a paste or
        // other path could bring it.
        w->txtFields(box)->setText(typed);
        save(w);
        // Exactly one message, naming the box's own caption.
        QCOMPARE(env->dialogs.messages(), QStringList{message});
        QVERIFY(w->isAdding());
        // The refused text and the other boxes stay as typed, and the window stays in adding.
        QCOMPARE(w->txtFields(box)->text(), typed);
        QCOMPARE(w->txtFields(4)->text(), QString("Kiran"));
        QCOMPARE(abookRows(), 0);
        // Corrected, the same booking saves.
        w->txtFields(box)->clear();
        save(w);
        QVERIFY(w->atRest());
        QCOMPARE(scalar("select cname from abook where CInCode = 1").toString(), QString("Kiran"));
    }

    // A booking leaves no earlier than the day it arrives (05/03/2024 14:07
    // as Add proposes it; a day's use may leave at any hour): refused
    // naming Dep.Date, with nothing written; a stored booking that does is
    // not saved again so.
    void departureBeforeArrival_data()
    {
        QTest::addColumn<QString>("depDate");
        QTest::addColumn<QString>("depTime");
        // 13 is the "Dep.Date" box, which the refusal names and focuses; 0 means the save
        // succeeds.
        QTest::addColumn<int>("box");  // the box refused and focused (Dep.Date); 0 saved
        QTest::addColumn<QString>("message");
        QTest::newRow("the day before") << "04/03/2024" << "14:07" << 13
                                        << "'04/03/2024' in 'Dep.Date' is before the Arrival Date 05/03/2024.";
        QTest::newRow("a year before, no time") << "05/03/2023" << "" << 13
                                                << "'05/03/2023' in 'Dep.Date' is before the Arrival Date 05/03/2024.";
        // Only the date is compared: 12:00 on the arrival day is earlier than 14:07 and still
        // saves.
        QTest::newRow("the same day, earlier") << "05/03/2024" << "12:00" << 0 << "";
        QTest::newRow("the same day, no time") << "05/03/2024" << "" << 0 << "";
        QTest::newRow("no departure") << "" << "" << 0 << "";
        QTest::newRow("the day after, earlier") << "06/03/2024" << "09:00" << 0 << "";
    }
    void departureBeforeArrival()
    {
        QFETCH(QString, depDate);
        QFETCH(QString, depTime);
        QFETCH(int, box);
        QFETCH(QString, message);
        QVERIFY(start());
        frmABook *w = openFromMenu();
        QVERIFY(w);
        add(w);
        type(w->txtFields(4), "Kiran");
        type(w->txtFields(9), "2");
        // An empty value clears the box, giving the booking no departure.
        type(w->txtFields(13), depDate);
        type(w->txtFields(14), depTime);
        save(w);
        if (box == 0) {
            QVERIFY2(w->atRest(), qPrintable(env->dialogs.messages().join('\n')));
            QCOMPARE(abookRows(), 1);
            return;
        }
        QCOMPARE(env->dialogs.messages(), QStringList{message});
        QVERIFY(w->isAdding());
        // The refused box gets the focus so the user can correct it at once.
        QCOMPARE(QApplication::focusWidget(), w->txtFields(box));
        QCOMPARE(abookRows(), 0);
        // Esc drops the add; clearing the dialogs lets the edit below check only its own message.
        QTest::keyClick(w->txtFields(box), Qt::Key_Escape);
        env->dialogs.clear();

        // Stored so by an older version: an edit is refused the same way
        // until the departure is put right.
        exec("insert into abook (CInCode, RegNo, Cdate, CTime, Coutdate, CoutTime, persons, cname) "
             "values (1, '1', ?, ?, ?, ?, 2, 'Old')",
             {app().gConn->bindDate(QDate(2024, 3, 5)), app().gConn->bindTime(QTime(14, 7)),
              app().gConn->bindDate(DateFromText(depDate)),
              depTime.isEmpty() ? QVariant() : app().gConn->bindTime(TimeFromText(depTime))});
        // Refresh rereads the table so the window holds the inserted row before Edit.
        QTest::mouseClick(w->button("cmdRefresh"), Qt::LeftButton);
        QTest::mouseClick(w->button("cmdEdit"), Qt::LeftButton);
        QVERIFY(w->isEditing());
        type(w->txtFields(8), "checked");
        // Saving an edit of an unrelated box still runs the departure check and is refused.
        save(w);
        QCOMPARE(env->dialogs.messages(), QStringList{message});
        QVERIFY(w->isEditing());
        // 07/03/2024 is after the 05/03/2024 arrival, so this save goes through.
        type(w->txtFields(13), "07/03/2024");
        save(w);
        QVERIFY2(w->atRest(), qPrintable(env->dialogs.messages().join('\n')));
        QCOMPARE(Connection::toDate(scalar("select Coutdate from abook where CInCode = 1")), QDate(2024, 3, 7));
    }

    // Short dates and times are read day first and written whole.
    void shortDatesRead()
    {
        QVERIFY(start());
        frmABook *w = openFromMenu();
        QVERIFY(w);
        add(w);
        // Day first: "1/2/2024" is 1 February, and "9:05" is 09:05.
        type(w->txtFields(2), "1/2/2024");
        type(w->txtFields(3), "9:05");
        save(w);
        QVERIFY2(w->atRest(), qPrintable(env->dialogs.messages().join('\n')));
        QCOMPARE(Connection::toDate(scalar("select Cdate from abook")), QDate(2024, 2, 1));
        QCOMPARE(Connection::toTime(scalar("select CTime from abook")), QTime(9, 5));
    }

    // Quotes, percent signs and statement text are stored as typed.
    void quotesStoredWhole()
    {
        QVERIFY(start());
        frmABook *w = openFromMenu();
        QVERIFY(w);
        add(w);
        const QString name = "O'Neil \"Jr\" 100%";
        // A quote, a semicolon and comment marks inside the value must come back byte for byte,
        // not change the statement.
        const QString address = "5% off'; drop table abook; --";
        // Underscore and percent signs are also pattern characters in SQL LIKE; they must be
        // stored literally.
        const QString remark = "it's _%_ 'quoted'";
        type(w->txtFields(4), name);
        type(w->txtFields(5), address);
        type(w->txtFields(8), remark);
        save(w);
        QVERIFY2(w->atRest(), qPrintable(env->dialogs.messages().join('\n')));
        auto rs = app().gConn->query("select cname, cadd, Remark from abook");
        QVERIFY(rs && rs->recordCount() == 1);
        QCOMPARE(rs->value(0).toString(), name);
        QCOMPARE(rs->value(1).toString(), address);
        QCOMPARE(rs->value(2).toString(), remark);
        // Refresh reads the row back from the table, so the name shown comes from storage, not
        // from the typed box.
        QTest::mouseClick(w->button("cmdRefresh"), Qt::LeftButton);
        QCOMPARE(w->txtFields(4)->text(), name);
    }

    // Two debtors named alike: the one chosen is stored, and shown again.
    void twoDebtorsOfOneName()
    {
        QVERIFY(start());
        frmABook *w = openFromMenu();
        QVERIFY(w);
        BoundCombo *cust = w->cmbCust();
        const int first = rowOf(cust, 5), second = rowOf(cust, 8);
        QVERIFY(first >= 0 && second >= 0 && first != second);
        // The two rows read the same, so only the bound code tells them apart.
        QCOMPARE(cust->itemText(first), cust->itemText(second));

        add(w);
        type(w->txtFields(4), "Nila");
        // Tab from the Tariff box leads into cmbCust and opens its list there.
        w->txtFields(7)->setFocus();
        QTest::keyClick(w->txtFields(7), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), cust);
        choose(cust, second);
        save(w);
        QVERIFY(w->atRest());
        // The second "Brook Tours" row stores code 8, not the first row's 5.
        QCOMPARE(scalar("select customer from abook where cname = 'Nila'").toInt(), 8);

        // Browsing away and back shows the second debtor, not the first row of
        // that name; an edit to the first stores 5.
        add(w);
        type(w->txtFields(4), "Omar");
        w->txtFields(7)->setFocus();
        QTest::keyClick(w->txtFields(7), Qt::Key_Tab);
        choose(cust, first);
        save(w);
        QCOMPARE(scalar("select customer from abook where cname = 'Omar'").toInt(), 5);
        // Omar is now current; Previous moves back to Nila.
        QTest::mouseClick(w->button("cmdPrevious"), Qt::LeftButton);
        QCOMPARE(w->txtFields(4)->text(), QString("Nila"));
        // The combo shows the row of stored code 8, not the first row carrying that name.
        QCOMPARE(cust->currentIndex(), second);
        QTest::mouseClick(w->button("cmdEdit"), Qt::LeftButton);
        w->txtFields(7)->setFocus();
        QTest::keyClick(w->txtFields(7), Qt::Key_Tab);
        choose(cust, first);
        save(w);
        // Choosing the first row in an edit stores 5; Omar's row is untouched.
        QCOMPARE(scalar("select customer from abook where cname = 'Nila'").toInt(), 5);
        QCOMPARE(scalar("select customer from abook where cname = 'Omar'").toInt(), 5);
    }

    // An empty room group keeps the focus; Esc still cancels.
    void emptyComboHoldsFocus()
    {
        QVERIFY(start());
        frmABook *w = openFromMenu();
        QVERIFY(w);
        add(w);
        w->txtFields(14)->setFocus();
        QTest::keyClick(w->txtFields(14), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->cmbRG());
        // Closing the list without a choice leaves the room group empty.
        w->cmbRG()->hidePopup();
        QTRY_VERIFY(!w->cmbRG()->view()->isVisible());
        // Tab out of an empty room group is held, so the focus stays on the combo.
        QTest::keyClick(w->cmbRG(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->cmbRG());
        // Esc still cancels the add from there, with no row written and no dialog shown.
        QTest::keyClick(w->cmbRG(), Qt::Key_Escape);
        QVERIFY(w->atRest());
        QCOMPARE(abookRows(), 0);
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // F10 starts a calculator, then brings the same one to the front.
    void calculatorKey()
    {
        QVERIFY(start());
        // Only the first known calculator program counts as installed, so one program is started.
        env->launcher.installed = Calculator::programs().mid(0, 1);
        frmABook *w = openFromMenu();
        QVERIFY(w);
        // F10 at rest starts the calculator once.
        QTest::keyClick(w->button("cmdAdd"), Qt::Key_F10);
        QCOMPARE(env->launcher.started.size(), 1);
        add(w);
        // A second F10, here while adding, brings the running one to the front instead of starting
        // another.
        QTest::keyClick(w->txtFields(4), Qt::Key_F10);
        QCOMPARE(env->launcher.started.size(), 1);
        QCOMPARE(env->launcher.raised.size(), 1);
        // The calculator key leaves the add in progress.
        QVERIFY(w->isAdding());
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // Each activation at rest puts the focus on Add; while adding, or when
    // the rights disable Add, it stays where it is.
    void activationFocus_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("toAdd");
        // Both right lists keep 02 and 05; only the one with 01 leaves Add enabled.
        QTest::newRow("add right") << " 01 02 05" << true;
        QTest::newRow("no add right") << " 02 05" << false;
    }
    void activationFocus()
    {
        QFETCH(QString, rights);
        QFETCH(bool, toAdd);
        QVERIFY(start(rights));
        booking(4, "Lena");
        frmABook *w = openFromMenu();
        QVERIFY(w);
        QCOMPARE(w->button("cmdAdd")->isEnabled(), toAdd);
        QMdiSubWindow *own = app().windows().subWindowOf("frmABook");
        // The focus is moved away from Add first, so a return to Add on activation can be seen.
        w->txtFields(4)->setFocus();
        QVERIFY(app().windows().open("frmRoomG"));
        QMdiSubWindow *other = app().windows().subWindowOf("frmRoomG");
        // Switching to the other sub-window and back is one deactivation and activation of this
        // window.
        menu->workspace()->setActiveSubWindow(other);
        menu->workspace()->setActiveSubWindow(own);
        // Activation is delivered through events, so the check waits for it.
        QTRY_COMPARE(menu->workspace()->activeSubWindow(), own);
        // With Add enabled the focus returns to it; with Add disabled it stays on the guest name.
        QCOMPARE(QApplication::focusWidget() == w->button("cmdAdd"), toAdd);
        if (!toAdd)
            return;
        add(w);
        menu->workspace()->setActiveSubWindow(other);
        menu->workspace()->setActiveSubWindow(own);
        // While adding, activation leaves the focus where Add put it, on "Reg. No.".
        QCOMPARE(QApplication::focusWidget(), w->txtFields(1));
        QVERIFY(w->isAdding());
    }

    // A booking another terminal checked in since the window read it is
    // neither changed nor deleted from here.
    void checkedInMeanwhile()
    {
        QVERIFY(start());
        booking(7, "Ravi");
        frmABook *w = openFromMenu();
        QVERIFY(w);
        // A direct update stands for the other terminal: booking 7 now carries status '31' while
        // the window still shows it as pending.
        exec("update abook set status = '31' where CInCode = 7");
        // The message quotes the booking number and the status text as the check-in Reg. No.
        const QString refused =
            "Booking 7 has been checked in meanwhile (Reg. No. 31). Refresh to see the pending bookings.";

        QTest::mouseClick(w->button("cmdEdit"), Qt::LeftButton);
        type(w->txtFields(4), "Ravi K");
        save(w);
        QCOMPARE(env->dialogs.lastMessage(), refused);
        // After the refusal the window stays in editing, so Cancel is what brings back the stored
        // name.
        QVERIFY(w->isEditing());
        QTest::mouseClick(w->button("cmdCancel"), Qt::LeftButton);
        QCOMPARE(w->txtFields(4)->text(), QString("Ravi"));

        env->dialogs.clear();
        QTest::mouseClick(w->button("cmdDelete"), Qt::LeftButton);
        // The delete is refused with the same text, and the row keeps both its name and its
        // status.
        QCOMPARE(env->dialogs.messages(), QStringList{refused});
        QCOMPARE(scalar("select cname from abook where CInCode = 7").toString(), QString("Ravi"));
        QCOMPARE(scalar("select status from abook where CInCode = 7").toString(), QString("31"));

        // Refresh drops it; a pending booking is deleted after Yes.
        QTest::mouseClick(w->button("cmdRefresh"), Qt::LeftButton);
        // Booking 7 is now taken up, so the refreshed list is empty.
        QCOMPARE(w->statusText(), QString("Record: 0"));
        booking(8, "Uma");
        QTest::mouseClick(w->button("cmdRefresh"), Qt::LeftButton);
        // The Yes is queued before the click, so it answers the delete's confirmation.
        env->dialogs.answer(Msg::Yes);
        QTest::mouseClick(w->button("cmdDelete"), Qt::LeftButton);
        QCOMPARE(scalar("select count(*) from abook where CInCode = 8").toInt(), 0);
        // Only booking 8 went; taken-up 7 remains.
        QCOMPARE(abookRows(), 1);
    }

    // Closing while adding writes nothing and gives back the pointer.
    void closeWhileAdding()
    {
        QVERIFY(start());
        frmABook *w = openFromMenu();
        QVERIFY(w);
        add(w);
        type(w->txtFields(4), "Never Saved");
        // A wait cursor is left set so the close can be seen to clear it.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        app().windows().subWindowOf("frmABook")->close();
        // The registry drops the instance through the event loop, so the check waits for it.
        QTRY_VERIFY(!app().windows().instanceOf("frmABook"));
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(abookRows(), 0);
    }
};

QTEST_MAIN(tst_frmABook)
#include "tst_frmABook.moc"
