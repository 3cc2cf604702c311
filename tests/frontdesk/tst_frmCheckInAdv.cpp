// The booking check-in window as the menu and the booking preview open it
// inside a real main window: the booking typed or handed over, refused
// bookings, the save's rows, activations, the key filter and closing.

#include "db/Connection.h"
#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/FocusRoundTrip.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "fixtures/WindowTest.h"
#include "frontdesk/frmCheckInAdv.h"
#include "frontdesk/FrontdeskWindows.h"
#include "output/frmprv.h"
#include "output/PreviewApi.h"
#include "shell/AppContext.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/WindowRegistry.h"
#include "ui/BoundCombo.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

namespace {

const QString kNotFound = QStringLiteral("Booking Register Number Not Found .. ");

} // namespace

class tst_frmCheckInAdv : public QObject, WindowTest {
    Q_OBJECT

    QLineEdit *box(QWidget *w, const QString &name) { return w->findChild<QLineEdit *>(name); }
    QLineEdit *field(QWidget *w, int i) { return box(w, QStringLiteral("txtFields(%1)").arg(i)); }
    QPushButton *button(QWidget *w, const QString &name) { return w->findChild<QPushButton *>(name); }
    BoundCombo *combo(QWidget *w, const QString &name) { return w->findChild<BoundCombo *>(name); }

    frmCheckInAdv *open() { return openWindow<frmCheckInAdv>("frmCheckInAdv"); }

    // Types the booking number and leaves the box.
    void typeBooking(frmCheckInAdv *w, const QString &number)
    {
        QLineEdit *b = box(w, "txtBookNo");
        b->setFocus();
        b->selectAll();
        QTest::keyClicks(b, number);
        QTest::keyClick(b, Qt::Key_Tab);
    }

    // Picks a room from the list and leaves it.
    void chooseRoom(frmCheckInAdv *w, const QString &room)
    {
        BoundCombo *c = combo(w, "cmbRoom");
        c->setCurrentIndex(c->findText(room));
        emit c->left();
    }

    qint64 count(const QString &table) { return scalar(QStringLiteral("select count(*) from ") + table).toLongLong(); }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        newEnv(QDate(2026, 3, 14), QTime(9, 5));
        startMainWindow({registerFrontdeskWindows});
        // Room 101 for two (capacity 2, extra bed 300), 102 occupied, 103
        // reserved; one slab of 10 % up to 5000.
        QVERIFY(seed::room({.code = 1,
                            .rate1 = 1000,
                            .rate2 = 1500,
                            .rate3 = 1800,
                            .lt1 = 0,
                            .lt2 = 0,
                            .lt3 = 0,
                            .extraBed = 300,
                            .capacity = 2,
                            .flag = ""}));
        QVERIFY(seed::room({.code = 2,
                            .rate1 = 900,
                            .rate2 = 1200,
                            .rate3 = 1400,
                            .lt1 = 0,
                            .lt2 = 0,
                            .lt3 = 0,
                            .extraBed = 0,
                            .capacity = 2,
                            .flag = "O"}));
        QVERIFY(seed::room({.code = 3,
                            .rate1 = 800,
                            .rate2 = 1100,
                            .rate3 = 1300,
                            .lt1 = 0,
                            .lt2 = 0,
                            .lt3 = 0,
                            .extraBed = 0,
                            .capacity = 3,
                            .flag = "R"}));
        exec("insert into ltrate(frate,srate,ltperc) values(0,5000,10)");
        QVERIFY(seed::party(
            {.code = 5, .name = "ACME", .address = "1 Road", .city = "Pune", .discount = 20, .foodDiscount = 0}));
        QVERIFY(seed::party(
            {.code = 6, .name = "ACME", .address = "2 Lane", .city = "Goa", .discount = 10, .foodDiscount = 0}));
        // Booking 7 pending, 8 taken up by stay 3 already.
        exec("insert into abook(CInCode,RegNo,Cdate,Coutdate,CoutTime,customer,persons,cname,cadd,ccity,Remark,status) "
             "values(7,'7',?,?,?,0,2,'Asha Rao','Hill St','Ooty','late',NULL),"
             "(8,'8',?,?,?,0,1,'Ben','','','','3')",
             {app().gConn->bindDate(QDate(2026, 3, 10)), app().gConn->bindDate(QDate(2026, 3, 16)),
              app().gConn->bindTime(QTime(11, 0)), app().gConn->bindDate(QDate(2026, 3, 10)),
              app().gConn->bindDate(QDate(2026, 3, 12)), app().gConn->bindTime(QTime(12, 0))});
    }

    void cleanup() { endCase(); }

    void menuItemEnabled()
    {
        QVERIFY(app().windows().isRegistered("frmCheckInAdv"));
    }

    // Opened from the menu: adding at once; the booking typed, the room
    // chosen, the tariff worked out, and the save's rows.
    void bookingTypedAndSaved()
    {
        QVERIFY(seed::openStay({.key = 40, .room = 2, .party = 0, .guest = "Old", .status = "40"}));
        QPointer<frmCheckInAdv> w = open();
        QVERIFY(w);
        QVERIFY(w->isAdding());
        QVERIFY(button(w, "cmdUpdate")->isVisible());
        QVERIFY(!button(w, "cmdAdd")->isVisible());
        QVERIFY(!button(w, "cmdExit")->isEnabled());
        QCOMPARE(w->findChild<QLabel *>("lblStatus")->text(), QString("Add record"));
        // No open stay: the provisional number is 1; closed stay 40 counts at save.
        QCOMPARE(field(w, 1)->text(), QString("1"));
        QCOMPARE(field(w, 2)->text(), QString("14/03/2026"));
        QCOMPARE(field(w, 3)->text(), QString("09:05"));

        typeBooking(w, "7");
        QVERIFY(env->dialogs.messages().isEmpty());
        QCOMPARE(field(w, 4)->text(), QString("Asha Rao"));
        QCOMPARE(field(w, 5)->text(), QString("Hill St"));
        QCOMPARE(field(w, 6)->text(), QString("Ooty"));
        QCOMPARE(field(w, 8)->text(), QString("late"));
        QCOMPARE(field(w, 9)->text(), QString("2"));
        QCOMPARE(field(w, 13)->text(), QString("16/03/2026"));
        QCOMPARE(field(w, 14)->text(), QString("11:00"));
        QCOMPARE(combo(w, "cmbCust")->boundValue().toLongLong(), 0);

        // The second of two debtors named alike: its own discount and address.
        BoundCombo *cust = combo(w, "cmbCust");
        int second = -1;
        for (int i = 0; i < cust->count(); ++i)
            if (cust->itemData(i).toLongLong() == 6)
                second = i;
        QVERIFY(second >= 0);
        cust->setCurrentIndex(second);
        emit cust->left();
        QCOMPARE(field(w, 11)->text(), QString("10"));
        QCOMPARE(field(w, 5)->text(), QString("2 Lane"));
        QCOMPARE(field(w, 6)->text(), QString("Goa"));

        // Two persons in 101 less 10 %: 1350, tax 135; published 1500.
        chooseRoom(w, "101");
        QCOMPARE(field(w, 7)->text(), QString("1350"));
        QCOMPARE(field(w, 10)->text(), QString("135"));
        QCOMPARE(field(w, 12)->text(), QString("0"));
        QCOMPARE(box(w, "txtTariff")->text(), QString("1500"));

        QTest::mouseClick(button(w, "cmdUpdate"), Qt::LeftButton);
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join("; ")));
        QVERIFY(!w->isAdding());
        QVERIFY(button(w, "cmdAdd")->isVisible());
        auto rs = app().gConn->query("select * from checkin where CInCode = 41");
        QVERIFY(rs && rs->recordCount() == 1);
        QCOMPARE(rs->value("RegNo").toString(), QString("41"));
        QCOMPARE(rs->value("roomno").toLongLong(), 1);
        QCOMPARE(rs->value("customer").toLongLong(), 6);
        QCOMPARE(rs->value("cname").toString(), QString("Asha Rao"));
        QCOMPARE(rs->value("rate").toDouble(), 1350.0);
        QCOMPARE(rs->value("lt").toDouble(), 135.0);
        QCOMPARE(rs->value("disc").toDouble(), 10.0);
        QCOMPARE(rs->value("persons").toLongLong(), 2);
        QVERIFY(rs->value("status").isNull());
        QCOMPARE(scalar("select status from abook where CInCode = 7").toString(), QString("41"));
        QCOMPARE(scalar("select status from abook where CInCode = 8").toString(), QString("3"));
        QCOMPARE(scalar("select flag from roommast where Rocode = 1").toString(), QString("O"));
        // The window shows the stay it saved.
        QCOMPARE(field(w, 1)->text(), QString("41"));
        QCOMPARE(field(w, 7)->text(), QString("1350"));
    }

    // Handed over by the booking preview's drill-down through "Tag".
    void bookingHandedOverByTag()
    {
        RecordSet rows(QStringList{"RegNo", "Guest"}, QList<QVariantList>{{"7", "Asha Rao"}});
        QPointer<frmprv> preview = ShowPreview(rows, "Advance Booking Report", "",
                                               {{"Reg No", false, 50, true, {}}, {"Guest", false, 90, true, {}}});
        QVERIFY(preview);
        menu->workspace()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(preview->parentWidget()));
        preview->setCurrentCell(1, 1);
        auto *grid = preview->findChild<QTableView *>("Viewer");
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
        auto *w = qobject_cast<frmCheckInAdv *>(app().windows().instanceOf("frmCheckInAdv"));
        QVERIFY(w);
        QVERIFY(w->isAdding());
        QCOMPARE(box(w, "txtBookNo")->text(), QString("7"));
        QCOMPARE(field(w, 4)->text(), QString("Asha Rao"));
        QCOMPARE(w->property("Tag").toString(), QString());
        QVERIFY(button(w, "cmdUpdate")->isVisible());
        QVERIFY(env->dialogs.messages().isEmpty());
    }

    void bookingRefused_data()
    {
        QTest::addColumn<QString>("number");
        QTest::newRow("no such booking") << "99";
        QTest::newRow("taken up already") << "8";
        QTest::newRow("empty") << "";
    }

    // Not found or not pending: the message, Update hidden, and a save by
    // Ctrl+S writes nothing.
    void bookingRefused()
    {
        QFETCH(QString, number);
        QPointer<frmCheckInAdv> w = open();
        QVERIFY(w && w->isAdding());
        typeBooking(w, number.isEmpty() ? QString(" ") : number);
        QCOMPARE(env->dialogs.messages(), QStringList{kNotFound});
        QVERIFY(!button(w, "cmdUpdate")->isVisible());
        chooseRoom(w, "101");
        field(w, 4)->setText("Walk In");
        field(w, 9)->setText("1");
        QTest::keyClick(field(w, 4), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(w->isAdding());
        QCOMPARE(count("checkin"), 0);
        QCOMPARE(scalar("select flag from roommast where Rocode = 1").toString(), QString(""));
        QCOMPARE(scalar("select status from abook where CInCode = 8").toString(), QString("3"));
    }

    // Missing choices and impossible values are refused before anything is
    // written, each naming what is wrong.
    void saveRefusesIncompleteEntry_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("no room") << "" << 4 << "Asha Rao" << "Select the room.";
        QTest::newRow("persons 0") << "101" << 9 << "0" << "Persons cannot be 0..";
        QTest::newRow("tariff emptied") << "101" << 7 << "" << "Tariff not accept 0 value please enter correct value to continue...";
        QTest::newRow("tariff 0") << "101" << 7 << "0.00" << "Tariff not accept 0 value please enter correct value to continue...";
        QTest::newRow("no guest") << "101" << 4 << "  " << "Enter the guest's name.";
        QTest::newRow("pasted letters") << "101" << 7 << "12a"
                                        << "'12a' in 'Tariff' is not a rate from 0 to 9999999999.99.";
        QTest::newRow("impossible date") << "101" << 13 << "31/02/2026" << "\"Dep.Date\" is not a valid date (dd/mm/yyyy).";
    }

    void saveRefusesIncompleteEntry()
    {
        QFETCH(QString, room);
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QPointer<frmCheckInAdv> w = open();
        typeBooking(w, "7");
        if (!room.isEmpty())
            chooseRoom(w, room);
        field(w, box)->setText(text);
        env->dialogs.clear();
        QVERIFY(!w->Update());
        QCOMPARE(env->dialogs.messages(), QStringList{message});
        QVERIFY(w->isAdding());
        QCOMPARE(count("checkin"), 0);
        QVERIFY(scalar("select status from abook where CInCode = 7").isNull());
    }

    // A booking another terminal took up after the lookup: nothing saved.
    void bookingTakenMeanwhile()
    {
        QPointer<frmCheckInAdv> w = open();
        typeBooking(w, "7");
        chooseRoom(w, "101");
        exec("update abook set status = '12' where CInCode = 7");
        QVERIFY(!w->Update());
        QCOMPARE(env->dialogs.messages().size(), 1);
        QVERIFY(w->isAdding());
        QCOMPARE(count("checkin"), 0);
        QCOMPARE(scalar("select status from abook where CInCode = 7").toString(), QString("12"));
        QCOMPARE(scalar("select flag from roommast where Rocode = 1").toString(), QString(""));
    }

    // The main window getting the focus back (a box closing) is no
    // activation: the saved stay stays shown. Coming back from another
    // window of the workspace is one: a new stay begins.
    void activationAfterBoxDoesNotAdd()
    {
        QPointer<frmCheckInAdv> w = open();
        typeBooking(w, "7");
        chooseRoom(w, "103");
        QVERIFY(w->Update());
        QVERIFY(!w->isAdding());
        QCOMPARE(field(w, 1)->text(), QString("1"));

        QVERIFY(focusLeavesAndComesBack(menu.get()));
        QVERIFY(!w->isAdding());
        QCOMPARE(field(w, 1)->text(), QString("1"));

        // Another window of the workspace, then back.
        RecordSet rows(QStringList{"RegNo"}, QList<QVariantList>{{"1"}});
        QPointer<frmprv> preview = ShowPreview(rows, "Daily Report", "", {{"Reg No", false, 50, true, {}}});
        QVERIFY(preview);
        QVERIFY(!w->isAdding());
        menu->workspace()->setActiveSubWindow(app().windows().subWindowOf("frmCheckInAdv"));
        QVERIFY(w->isAdding());
        QCOMPARE(field(w, 1)->text(), QString("2"));
        // An activation while adding leaves the entry and the Tag alone.
        field(w, 4)->setText("typed");
        w->setProperty("Tag", "7");
        menu->workspace()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(preview->parentWidget()));
        menu->workspace()->setActiveSubWindow(app().windows().subWindowOf("frmCheckInAdv"));
        QCOMPARE(field(w, 4)->text(), QString("typed"));
        QCOMPARE(w->property("Tag").toString(), QString("7"));
    }

    // Number boxes drop letters and the minus sign, "Persons" the point as
    // well (whole guests only); text boxes take them.
    void keyFilter()
    {
        QPointer<frmCheckInAdv> w = open();
        for (int i : {9, 11, 7, 10, 12}) {
            field(w, i)->clear();
            field(w, i)->setFocus();
            QTest::keyClicks(field(w, i), "-1a2.5x");
            QCOMPARE(field(w, i)->text(), QString(i == 9 ? "125" : "12.5"));
        }
        field(w, 4)->setFocus();
        QTest::keyClicks(field(w, 4), "O'Neil -2");
        QCOMPARE(field(w, 4)->text(), QString("O'Neil -2"));
    }

    // Stay 25 is gone but its undone bill keeps its number; the highest
    // stay is 24: the save takes 26.
    void numberNeverGivenTwice()
    {
        QVERIFY(seed::openStay({.key = 24, .room = 2, .party = 0, .guest = "Old", .status = "24"}));
        exec("insert into DelCheckOut(coutcode,regno,billno,amount,UndoNo) values(4,25,7,1800,1)");
        exec("insert into DelTrans(Tcode,RegNo,roomno,Amount) values(9,25,1,50)");
        QPointer<frmCheckInAdv> w = open();
        QVERIFY(w);
        typeBooking(w, "7");
        chooseRoom(w, "101");
        QTest::mouseClick(button(w, "cmdUpdate"), Qt::LeftButton);
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join("; ")));
        QCOMPARE(field(w, 1)->text(), QString("26"));
        QCOMPARE(scalar("select cname from checkin where CInCode = 26").toString(), QString("Asha Rao"));
        QCOMPARE(scalar("select status from abook where CInCode = 7").toString(), QString("26"));
    }

    // "Persons" takes whole guests, typed or pasted; a fraction that reaches
    // the box otherwise is refused at the save.
    void personsWholeOnly()
    {
        QPointer<frmCheckInAdv> w = open();
        QVERIFY(w);
        typeBooking(w, "7");
        chooseRoom(w, "101");
        QLineEdit *persons = field(w, 9);
        persons->setFocus();
        persons->selectAll();
        QApplication::clipboard()->setText("2.5");
        persons->paste();
        QCOMPARE(persons->text(), QString("2"));
        persons->setText("2.5");
        QTest::mouseClick(button(w, "cmdUpdate"), Qt::LeftButton);
        QCOMPARE(env->dialogs.lastMessage(),
                 QString("'2.5' in 'Persons' is not a whole number from 0 to 2147483647."));
        QVERIFY(w->isAdding());
        QCOMPARE(count("checkin"), 0);
    }

    // A room without capacity is refused when chosen, after a priced room
    // (101) filled the tariff: its price is not saved for it.
    void roomWithoutCapacityRefused()
    {
        QVERIFY(seed::room(
            {.code = 7, .rate1 = 3000, .rate2 = 3000, .rate3 = 3000, .extraBed = 500, .capacity = 0, .flag = ""}));
        QPointer<frmCheckInAdv> w = open();
        QVERIFY(w);
        typeBooking(w, "7");
        chooseRoom(w, "101");
        QCOMPARE(field(w, 7)->text(), QString("1500"));
        chooseRoom(w, "107");
        QCOMPARE(env->dialogs.messages(), QStringList{"Room capacity not set for room 107"});
        QCOMPARE(combo(w, "cmbRoom")->currentIndex(), -1);
        QTest::mouseClick(button(w, "cmdUpdate"), Qt::LeftButton);
        QVERIFY(w->isAdding());
        QCOMPARE(count("checkin"), 0);
    }

    // A debtor without an address leaves the booked guest's address and
    // city; a debtor with one gives its own.
    void debtorWithoutAddressKeepsTheGuests()
    {
        QVERIFY(seed::party({.code = 8, .name = "Walk Co", .address = "", .city = QVariant(), .discount = 5}));
        QPointer<frmCheckInAdv> w = open();
        QVERIFY(w);
        typeBooking(w, "7");
        BoundCombo *cust = combo(w, "cmbCust");
        cust->setCurrentIndex(cust->indexOfValue(8));
        emit cust->left();
        QCOMPARE(field(w, 11)->text(), QString("5"));
        QCOMPARE(field(w, 5)->text(), QString("Hill St"));
        QCOMPARE(field(w, 6)->text(), QString("Ooty"));
        cust->setCurrentIndex(cust->indexOfValue(5));
        emit cust->left();
        QCOMPARE(field(w, 5)->text(), QString("1 Road"));
        QCOMPARE(field(w, 6)->text(), QString("Pune"));
    }

    // Esc while adding does nothing; Close while adding closes the window
    // and saves nothing.
    void closeWhileAdding()
    {
        QPointer<frmCheckInAdv> w = open();
        QTest::keyClick(box(w, "txtBookNo"), Qt::Key_Escape);
        QVERIFY(w && w->isAdding());
        QTest::mouseClick(button(w, "cmdClose"), Qt::LeftButton);
        QTRY_VERIFY(w.isNull());
        QVERIFY(!app().windows().instanceOf("frmCheckInAdv"));
        QCOMPARE(count("checkin"), 0);
    }
};

QTEST_MAIN(tst_frmCheckInAdv)
#include "tst_frmCheckInAdv.moc"
