// The walk-in check-in window as the menu opens it inside a real main
// window: its controls, a walk-in from Add to the saved rows, the save's
// refusals with nothing written, the rights on the computed amounts, the
// guest and debtor lookups, Carry, an edit that moves the room, deletes,
// search, the moves and the keys.

#include "db/Connection.h"
#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "fixtures/WindowTest.h"
#include "frontdesk/frmCheckIn.h"
#include "frontdesk/FrontdeskWindows.h"
#include "frontdesk/ScanPanel.h"
#include "masters/MasterWindows.h"
#include "report/ReportLayout.h"
#include "settings/UserValues.h"
#include "shell/AppContext.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/WindowRegistry.h"
#include "ui/BoundCombo.h"
#include "ui/Twips.h"
#include "ui/TypingLimit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>

namespace {

qint64 count(const QString &table)
{
    return scalar(QStringLiteral("select count(*) from ") + table).toLongLong();
}

} // namespace

class tst_frmCheckIn : public QObject, WindowTest {
    Q_OBJECT

    static QLineEdit *field(QWidget *w, int i)
    {
        return w->findChild<QLineEdit *>(QStringLiteral("txtFields(%1)").arg(i));
    }
    static QPushButton *button(QWidget *w, const char *name)
    {
        return w->findChild<QPushButton *>(QString::fromLatin1(name));
    }
    static BoundCombo *combo(QWidget *w, const char *name)
    {
        return w->findChild<BoundCombo *>(QString::fromLatin1(name));
    }
    static QString status(QWidget *w) { return w->findChild<QLabel *>(QStringLiteral("lblStatus"))->text(); }

    [[nodiscard]] bool login(const QString &rights)
    {
        startMainWindow({registerMasterWindows, registerFrontdeskWindows}, {.userRights = rights});
        // Rooms: 101 for two (extra bed 300), 102 occupied, 103 not ready,
        // 104 priced below 1. One slab of 10 % up to 5000.
        VERIFY_OR_FALSE(seed::room({.code = 1,
                                    .rate1 = 1000,
                                    .rate2 = 1500,
                                    .rate3 = 1800,
                                    .lt1 = 0,
                                    .lt2 = 0,
                                    .lt3 = 0,
                                    .extraBed = 300,
                                    .capacity = 2,
                                    .flag = ""}));
        VERIFY_OR_FALSE(seed::room({.code = 2,
                                    .rate1 = 900,
                                    .rate2 = 1200,
                                    .rate3 = 1400,
                                    .lt1 = 0,
                                    .lt2 = 0,
                                    .lt3 = 0,
                                    .extraBed = 0,
                                    .capacity = 2,
                                    .flag = "O"}));
        VERIFY_OR_FALSE(seed::room({.code = 3,
                                    .rate1 = 800,
                                    .rate2 = 1100,
                                    .rate3 = 1300,
                                    .lt1 = 0,
                                    .lt2 = 0,
                                    .lt3 = 0,
                                    .extraBed = 0,
                                    .capacity = 3,
                                    .flag = "N"}));
        VERIFY_OR_FALSE(seed::room({.code = 4,
                                    .rate1 = 0.5,
                                    .rate2 = 0.5,
                                    .rate3 = 0.5,
                                    .lt1 = 0,
                                    .lt2 = 0,
                                    .lt3 = 0,
                                    .extraBed = 0,
                                    .capacity = 3,
                                    .flag = QVariant()}));
        exec("insert into ltrate(frate,srate,ltperc) values(0,5000,10)");
        // Two parties of one name with their own discounts and addresses.
        VERIFY_OR_FALSE(seed::party(
            {.code = 5, .name = "ACME", .address = "1 Road", .city = "Pune", .discount = 20, .foodDiscount = 5}));
        VERIFY_OR_FALSE(seed::party(
            {.code = 6, .name = "ACME", .address = "2 Lane", .city = "Goa", .discount = 10, .foodDiscount = 0}));
        return !QTest::currentTestFailed();
    }

    frmCheckIn *open() { return openWindow<frmCheckIn>("frmCheckIn"); }

    static void choose(BoundCombo *c, qint64 code)
    {
        c->setFocus();
        c->setCurrentIndex(c->indexOfValue(code));
        emit c->left();
    }

    // Types into a box as a user does: focus, text, then Tab away.
    static void type(QLineEdit *box, const QString &text, bool leave = true)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
        if (leave)
            QTest::keyClick(box, Qt::Key_Tab);
    }

    // A walk-in typed up to the save: party 6, room 101, three persons,
    // guest "Asha Rao".
    void fillWalkIn(frmCheckIn *w)
    {
        QTest::mouseClick(button(w, "cmdAdd"), Qt::LeftButton);
        QVERIFY(w->isAdding());
        choose(combo(w, "cmbCust"), 6);
        type(field(w, 9), "3");
        choose(combo(w, "cmbRoom"), 1);
        field(w, 4)->setText(QStringLiteral("Asha Rao"));
        type(field(w, 8), "quiet room", false);
    }

    [[nodiscard]] bool insertStay(qint64 key, qint64 room, const QString &guest, const QVariant &status = QVariant())
    {
        return seed::openStay({.key = key,
                               .arrival = QDate(2026, 3, 1),
                               .room = room,
                               .party = 0,
                               .guest = guest,
                               .persons = 1,
                               .rate = 1000,
                               .status = status});
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init() { newEnv(QDate(2026, 3, 14), QTime(9, 5)); }

    void cleanup() { endCase({.nothingUnanswered = true}); }

    // Every control of the window with its name, label and typing limit;
    // the menu item opens it; it opens on the last open stay at rest.
    void controlsAndOpening()
    {
        QVERIFY(login(QStringLiteral(" SU")));
        QVERIFY(insertStay(3, 1, "Old"));
        QVERIFY(insertStay(9, 2, "Last"));
        QVERIFY(insertStay(12, 2, "Gone", "12"));
        // "Check-In Entry" of the File menu is enabled and opens the window.
        menu->applyActivation();
        QAction *item = menuItem("Check-In Entry");
        QVERIFY(item);
        QVERIFY(item->isEnabled());
        item->trigger();
        QPointer<frmCheckIn> w = qobject_cast<frmCheckIn *>(app().windows().instanceOf("frmCheckIn"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Check-In Entries"));
        QVERIFY(app().windows().subWindowOf("frmCheckIn"));

        const struct {
            int index;
            const char *label;
            int limit;
        } boxes[] = {{1, "Reg. No.", 10},   {2, "Arrival Date", 10}, {3, "Arrival Time", 10}, {13, nullptr, 10},
                     {14, "Dep.Time", 10},  {9, "Persons", 4},       {7, "Tariff", 8},        {10, "L. Tax", 8},
                     {11, "Disc. %", 8},    {15, "Food %", 8},       {12, "Extra Bed", 8},    {17, "Reference", 50},
                     {4, "Guest Name", 50}, {5, "Address", 50},      {6, "City", 20},         {8, "Remark", 50},
                     {16, "Image Path", 255}, {0, nullptr, 8}};
        for (const auto &b : boxes) {
            QLineEdit *box = field(w, b.index);
            QVERIFY2(box, qPrintable(QString::number(b.index)));
            QCOMPARE(typingLimit(box), b.limit);
            QVERIFY(box->isReadOnly());
            if (b.label) {
                auto *label = w->findChild<QLabel *>(QStringLiteral("lblLabels(%1)").arg(b.index));
                QVERIFY(label);
                QCOMPARE(label->text(), QString::fromLatin1(b.label));
                // Labels stand left of their boxes.
                QVERIFY(label->geometry().right() < box->geometry().left());
            }
        }
        // No label covers a box ("Food %" stands between two boxes).
        for (const QLabel *label : w->findChildren<QLabel *>(QRegularExpression("^lblLabels")))
            for (const auto &b : boxes)
                QVERIFY2(!label->geometry().intersects(field(w, b.index)->geometry()) || !field(w, b.index)->isVisible(),
                         qPrintable(label->text()));
        QVERIFY(!field(w, 0)->isVisible());
        QCOMPARE(w->findChild<QLabel *>("lblLabels(13)")->text(), QString("Dep.Date"));
        QCOMPARE(w->findChild<QLabel *>("lblCust")->text(), QString("Credit To"));
        QCOMPARE(w->findChild<QLabel *>("lblRoom")->text(), QString("Room No."));
        QVERIFY(w->findChild<QLineEdit *>("txtTariff")->isReadOnly());
        QVERIFY(!w->findChild<QDateEdit *>("dtpDate")->isEnabled());
        // The image path box and the photo box at their places.
        QCOMPARE(field(w, 16)->geometry(), QRect(twipsToPixels(1320), twipsToPixels(4800), twipsToPixels(4215),
                                                  twipsToPixels(330)));
        QCOMPARE(w->findChild<QLabel *>("picScan")->geometry().topLeft(),
                 QPoint(twipsToPixels(6000), twipsToPixels(3240)));
        for (int i = 1; i <= 4; ++i)
            QVERIFY(!w->findChild<QLabel *>(QStringLiteral("picBox%1").arg(i))->isVisible());
        const QList<QPair<const char *, const char *>> captions = {
            {"cmdAdd", "&Add"},       {"cmdUpdate", "&Update"}, {"cmdCarry", "&Carry"},   {"cmdCancel", "&Cancel"},
            {"cmdEdit", "&Edit"},     {"cmdDelete", "&Delete"}, {"cmdRefresh", "&Refresh"}, {"cmdSearch", "&Search"},
            {"cmdPrint", "&Print"},   {"cmdClose", "C&lose"},   {"cmdScan", "Capture"},   {"cmdCB", "Select All"},
            {"btnCancelScan", "Cancel"}, {"cmdBrowse", "..."},  {"cmdOP", "OP"}};
        for (const auto &c : captions) {
            QVERIFY2(button(w, c.first), c.first);
            QCOMPARE(button(w, c.first)->text(), QString::fromLatin1(c.second));
        }
        // At rest: the last open stay (the checked-out 12 is not among them).
        QCOMPARE(field(w, 1)->text(), QString("9"));
        QCOMPARE(field(w, 4)->text(), QString("Last"));
        QCOMPARE(status(w), QString("Record: 2"));
        for (const char *shown : {"cmdAdd", "cmdCarry", "cmdEdit", "cmdDelete", "cmdRefresh", "cmdSearch",
                                  "cmdPrint", "cmdClose"})
            QVERIFY2(button(w, shown)->isVisible(), shown);
        for (const char *hidden : {"cmdUpdate", "cmdCancel", "cmdScan", "cmdCB", "cmdOP", "btnCancelScan", "cmdBrowse"})
            QVERIFY2(!button(w, hidden)->isVisible(), hidden);
        for (const char *enabled : {"cmdExit", "cmdFirst", "cmdPrevious", "cmdNext", "cmdLast"})
            QVERIFY2(button(w, enabled)->isEnabled(), enabled);

        // The moves: Previous to the first, again beeps and stays; Next past
        // the last stays on the last; keys at rest.
        QTest::mouseClick(button(w, "cmdPrevious"), Qt::LeftButton);
        QCOMPARE(field(w, 1)->text(), QString("3"));
        QTest::mouseClick(button(w, "cmdPrevious"), Qt::LeftButton);
        QCOMPARE(field(w, 1)->text(), QString("3"));
        QCOMPARE(status(w), QString("Record: 1"));
        QTest::keyClick(button(w, "cmdAdd"), Qt::Key_End);
        QCOMPARE(field(w, 1)->text(), QString("9"));
        QTest::mouseClick(button(w, "cmdNext"), Qt::LeftButton);
        QCOMPARE(field(w, 1)->text(), QString("9"));
        QTest::keyClick(button(w, "cmdAdd"), Qt::Key_Up);
        QCOMPARE(field(w, 1)->text(), QString("3"));
        QTest::keyClick(button(w, "cmdAdd"), Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(field(w, 1)->text(), QString("9"));

        // Search: an open stay is found; a checked-out one is not.
        env->dialogs.type("3");
        QTest::mouseClick(button(w, "cmdSearch"), Qt::LeftButton);
        QCOMPARE(field(w, 4)->text(), QString("Old"));
        env->dialogs.type("12");
        QTest::mouseClick(button(w, "cmdSearch"), Qt::LeftButton);
        QCOMPARE(env->dialogs.lastMessage(), QString("Could not find slip"));
        QCOMPARE(field(w, 4)->text(), QString("Old"));
        env->dialogs.type("x'y");
        QTest::mouseClick(button(w, "cmdSearch"), Qt::LeftButton);
        QCOMPARE(env->dialogs.lastMessage(), QString("Could not find slip"));

        // Esc at rest closes.
        QTest::keyClick(button(w, "cmdAdd"), Qt::Key_Escape);
        QTRY_VERIFY(!w);
    }

    // A walk-in from Add to the saved rows, typed as a user does.
    void walkInSaved()
    {
        QVERIFY(login(QStringLiteral(" SU")));
        QVERIFY(insertStay(40, 2, "Earlier", "40"));
        QPointer<frmCheckIn> w = open();
        QVERIFY(w);
        QTest::keyClick(button(w, "cmdAdd"), Qt::Key_A, Qt::ControlModifier);
        QVERIFY(w->isAdding());
        QCOMPARE(status(w), QString("Add record"));
        // The whole table's highest key + 1, the checked-out stay included.
        QCOMPARE(field(w, 0)->text(), QString("41"));
        QCOMPARE(field(w, 1)->text(), QString("41"));
        QCOMPARE(field(w, 2)->text(), QString("14/03/2026"));
        QCOMPARE(field(w, 3)->text(), QString("09:05"));
        QVERIFY(button(w, "cmdUpdate")->isVisible());
        QVERIFY(button(w, "cmdCancel")->isEnabled());
        QVERIFY(!button(w, "cmdExit")->isEnabled());
        QVERIFY(w->findChild<QDateEdit *>("dtpDate")->isEnabled());
        // No departure date yet: the picker shows none rather than a date.
        QCOMPARE(w->findChild<QDateEdit *>("dtpDate")->text().trimmed(), QString());
        for (const char *scan : {"cmdScan", "cmdCB", "cmdOP", "btnCancelScan", "cmdBrowse"})
            QVERIFY2(button(w, scan)->isVisible() && button(w, scan)->isEnabled(), scan);
        QVERIFY(!field(w, 17)->isEnabled());

        // The second of two parties named alike brings its own values.
        choose(combo(w, "cmbCust"), 6);
        QCOMPARE(field(w, 11)->text(), QString("10"));
        QCOMPARE(field(w, 15)->text(), QString(""));
        QCOMPARE(field(w, 5)->text(), QString("2 Lane"));
        QCOMPARE(field(w, 6)->text(), QString("Goa"));
        QVERIFY(field(w, 17)->isEnabled());

        // "Persons" at 0 keeps the focus; letters never reach a number box.
        field(w, 9)->setFocus();
        QTest::keyClick(field(w, 9), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), field(w, 9));
        type(field(w, 9), "3x", false);
        QCOMPARE(field(w, 9)->text(), QString("3"));
        QTest::keyClick(field(w, 9), Qt::Key_Tab);
        // Three persons in a room for two less 10 %: extra bed 300, published
        // 1500, tariff 1350; the slab of 1350 / 3 gives 10 % of 1350.
        choose(combo(w, "cmbRoom"), 1);
        QCOMPARE(field(w, 12)->text(), QString("300"));
        QCOMPARE(w->findChild<QLineEdit *>("txtTariff")->text(), QString("1500"));
        QCOMPARE(field(w, 7)->text(), QString("1350"));
        QCOMPARE(field(w, 10)->text(), QString("135"));

        env->dialogs.answer(Msg::No);
        type(field(w, 4), "O'Neil 100%");
        // A new guest, "SaveGuestName" not 1: the question; No leaves all.
        QCOMPARE(env->dialogs.lastMessage(), QString("New Guest ? Would you like to Add Details ?"));
        type(field(w, 13), "16/03/2026");
        QCOMPARE(w->findChild<QDateEdit *>("dtpDate")->date(), QDate(2026, 3, 16));
        type(field(w, 14), "11:00");
        type(field(w, 8), "late arrival");
        env->dialogs.clear();

        QTest::keyClick(field(w, 8), Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join("; ")));
        QVERIFY(w->atRest());
        auto rs = app().gConn->query("select * from checkin where CInCode = 41");
        QVERIFY(rs && rs->recordCount() == 1);
        QCOMPARE(rs->value("RegNo").toString(), QString("41"));
        QCOMPARE(rs->value("roomno").toLongLong(), 1);
        QCOMPARE(rs->value("customer").toLongLong(), 6);
        QCOMPARE(rs->value("cname").toString(), QString("O'Neil 100%"));
        QCOMPARE(rs->value("cadd").toString(), QString("2 Lane"));
        QCOMPARE(rs->value("ccity").toString(), QString("Goa"));
        QCOMPARE(rs->value("persons").toLongLong(), 3);
        QCOMPARE(rs->value("rate").toDouble(), 1350.0);
        QCOMPARE(rs->value("lt").toDouble(), 135.0);
        QCOMPARE(rs->value("eb").toDouble(), 300.0);
        QCOMPARE(rs->value("disc").toDouble(), 10.0);
        QCOMPARE(rs->value("Remark").toString(), QString("late arrival"));
        QCOMPARE(Connection::toDate(rs->value("Cdate")), QDate(2026, 3, 14));
        QCOMPARE(Connection::toDate(rs->value("Coutdate")), QDate(2026, 3, 16));
        QVERIFY(rs->value("status").isNull());
        QCOMPARE(scalar("select flag from roommast where Rocode = 1").toString(), QString("O"));
        // The window shows the stay it saved, at rest.
        QCOMPARE(field(w, 1)->text(), QString("41"));
        QCOMPARE(status(w), QString("Record: 1"));
        QVERIFY(button(w, "cmdAdd")->isVisible());
        QVERIFY(field(w, 4)->isReadOnly());

        // "&Print" prints the shown stay's slip on the bill printer.
        QString error;
        QVERIFY2(reportInstallDefaultLayout(env->dir(), "chkin.rpt", &error), qPrintable(error));
        env->writeIni("Options", "BillPrinter", "Bill Printer");
        env->writeIni("Database", "Output", "1");
        QTest::mouseClick(button(w, "cmdPrint"), Qt::LeftButton);
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join("; ")));
        QCOMPARE(env->printers.jobs.size(), 1);
        QCOMPARE(env->printers.jobs.at(0).printer, QString("Bill Printer"));

        // The next Add into the now occupied room is refused there.
        QTest::mouseClick(button(w, "cmdAdd"), Qt::LeftButton);
        QCOMPARE(field(w, 1)->text(), QString("42"));
        choose(combo(w, "cmbCust"), 0);
        type(field(w, 9), "1");
        choose(combo(w, "cmbRoom"), 1);
        QCOMPARE(env->dialogs.lastMessage(), QString("Room is Already Occupied"));
        QCOMPARE(combo(w, "cmbRoom")->currentIndex(), -1);
        // Esc while adding cancels and shows the stay shown before.
        QTest::keyClick(field(w, 9), Qt::Key_Escape);
        QVERIFY(w->atRest());
        QCOMPARE(field(w, 1)->text(), QString("41"));
        QCOMPARE(count("checkin"), 2);
    }

    // A departure date typed into the blank "Dep.Date" picker, with its
    // separators or without, is the date typed, in the picker and in the box
    // beside it; Tab leaves the picker, and the stay keeps the date.
    void dateTypedIntoTheBlankPicker_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("with slashes") << "15/12/2026";
        QTest::newRow("digits only") << "15122026";
    }
    void dateTypedIntoTheBlankPicker()
    {
        QFETCH(QString, typed);
        QVERIFY(login(QStringLiteral(" SU")));
        QPointer<frmCheckIn> w = open();
        QVERIFY(w);
        fillWalkIn(w);
        auto *picker = w->findChild<QDateEdit *>("dtpDate");
        QCOMPARE(picker->text().trimmed(), QString());
        picker->setFocus();
        QTest::keyClicks(picker, typed);
        QCOMPARE(picker->date(), QDate(2026, 12, 15));
        QCOMPARE(picker->text(), QString("15/12/2026"));
        QCOMPARE(field(w, 13)->text(), QString("15/12/2026"));
        QTest::keyClick(picker, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != picker);
        env->dialogs.clear();
        QTest::mouseClick(button(w, "cmdUpdate"), Qt::LeftButton);
        QVERIFY2(w->atRest(), qPrintable(env->dialogs.messages().join("; ")));
        QCOMPARE(Connection::toDate(scalar("select Coutdate from checkin where cname = 'Asha Rao'")),
                 QDate(2026, 12, 15));
    }

    // Each refusal of the save leaves the window adding and writes nothing.
    void refusals_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no room") << 0 << QString() << "cmbRoom";
        QTest::newRow("persons 0") << 1 << "Persons cannot be 0.." << "txtFields(9)";
        QTest::newRow("no guest name") << 2 << "Guest Name cannot be empty.." << "txtFields(4)";
        QTest::newRow("no party") << 3 << "Credit To cannot be empty.." << "cmbCust";
        QTest::newRow("scan pending") << 4 << "Please Select all Scan Images/Document to Update!" << "";
        QTest::newRow("reference") << 5 << "Please Entry Reference Name To Continue..." << "txtFields(17)";
        QTest::newRow("tariff below 1") << 6 << "Tariff not accept 0 value please enter correct value to continue..."
                                        << "txtFields(7)";
        QTest::newRow("impossible date") << 7 << "\"Dep.Date\" is not a valid date (dd/mm/yyyy)." << "txtFields(13)";
        QTest::newRow("letters pasted") << 8 << "'12abc' in 'Food %' is not a percentage from 0 to 100."
                                        << "txtFields(15)";
        QTest::newRow("refused room") << 9 << "Room is Not Ready" << "cmbRoom";
    }

    void refusals()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QVERIFY(login(QStringLiteral(" SU")));
        QPointer<frmCheckIn> w = open();
        QVERIFY(w);
        fillWalkIn(w);
        switch (kind) {
        case 0: combo(w, "cmbRoom")->setCurrentIndex(-1); break;
        case 1: field(w, 9)->setText("0"); break;
        case 2: field(w, 4)->clear(); break;
        case 3: combo(w, "cmbCust")->setCurrentIndex(-1); break;
        case 4: w->scans()->mlScanCount = 1; break;
        case 5:
            env->writeIni("Options", "RefError", "1");
            field(w, 11)->setText("5");
            break;
        case 6: combo(w, "cmbRoom")->setCurrentIndex(combo(w, "cmbRoom")->indexOfValue(4)); break;
        case 7: field(w, 13)->setText("31/02/2024"); break;
        case 8: field(w, 15)->setText("12abc"); break;
        case 9: combo(w, "cmbRoom")->setCurrentIndex(combo(w, "cmbRoom")->indexOfValue(3)); break;
        }
        env->dialogs.clear();
        QTest::mouseClick(button(w, "cmdUpdate"), Qt::LeftButton);
        QCOMPARE(env->dialogs.messages().join("; "), message);
        QVERIFY(w->isAdding());
        QCOMPARE(count("checkin"), 0);
        QVERIFY(scalar("select flag from roommast where Rocode = 1").toString().isEmpty());
        if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(field(w, 4)->text(), kind == 2 ? QString() : QString("Asha Rao"));
    }

    // The number a new stay takes: the typed one only when "MenualREGNo"
    // is exactly "Yes", and then only a free whole number.
    void numbering_data()
    {
        QTest::addColumn<QString>("manual");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("stored");   // 0: refused
        QTest::newRow("manual") << "Yes" << "1500" << qint64(1500);
        QTest::newRow("lower case is automatic") << "yes" << "1500" << qint64(41);
        QTest::newRow("not set") << "" << "1500" << qint64(41);
        QTest::newRow("manual, used number") << "Yes" << "40" << qint64(0);
        QTest::newRow("manual, not a number") << "Yes" << "A-12" << qint64(0);
        QTest::newRow("manual, zero") << "Yes" << "0" << qint64(0);
    }

    void numbering()
    {
        QFETCH(QString, manual);
        QFETCH(QString, typed);
        QFETCH(qint64, stored);
        QVERIFY(login(QStringLiteral(" SU")));
        QVERIFY(insertStay(40, 2, "Earlier", "40"));
        env->userValues->set("Security", "MenualREGNo", manual);
        QPointer<frmCheckIn> w = open();
        QVERIFY(w);
        fillWalkIn(w);
        QCOMPARE(field(w, 1)->text(), QString("41"));
        type(field(w, 1), typed);
        env->dialogs.clear();
        QTest::mouseClick(button(w, "cmdUpdate"), Qt::LeftButton);
        if (stored == 0) {
            QCOMPARE(env->dialogs.messages().size(), 1);
            QVERIFY(w->isAdding());
            QCOMPARE(count("checkin"), 1);
            return;
        }
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join("; ")));
        QCOMPARE(scalar("select RegNo from checkin where cname = 'Asha Rao'").toString(), QString::number(stored));
        QCOMPARE(scalar("select CInCode from checkin where cname = 'Asha Rao'").toLongLong(), stored);
        QCOMPARE(field(w, 1)->text(), QString::number(stored));
    }

    // With line locking on a new stay asks the exchange to open its line;
    // an exchange that cannot be reached leaves no stay and the entry as
    // typed.
    void lineUnlock()
    {
        QVERIFY(login(QStringLiteral(" SU")));
        env->writeIni("Options", "EPABXLockSupport", "1");
        env->writeIni("Options", "EPABXFile", env->path("missing.mdb"));
        QPointer<frmCheckIn> w = open();
        QVERIFY(w);
        fillWalkIn(w);
        env->dialogs.clear();
        QTest::mouseClick(button(w, "cmdUpdate"), Qt::LeftButton);
        QCOMPARE(env->dialogs.messages().size(), 1);
        QVERIFY(w->isAdding());
        QCOMPARE(count("checkin"), 0);
        QVERIFY(scalar("select flag from roommast where Rocode = 1").toString().isEmpty());

        const QString file = env->makeCompanyDatabaseFile(QStringLiteral("epabx.mdb"));
        {
            Connection exchange(file, env->dir());
            QVERIFY(exchange.open());
            QVERIFY(exchange.exec("create table action (RoomNo varchar(50), Name varchar(50), Action varchar(10))")
                    >= 0);
        }
        env->writeIni("Options", "EPABXFile", file);
        env->dialogs.clear();
        QTest::mouseClick(button(w, "cmdUpdate"), Qt::LeftButton);
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join("; ")));
        QCOMPARE(count("checkin"), 1);
        Connection exchange(file, env->dir());
        QVERIFY(exchange.open());
        auto rows = exchange.query("select RoomNo, Name, Action from action");
        QVERIFY(rows && rows->recordCount() == 1);
        QCOMPARE(rows->value(0).toString() + '|' + rows->value(1).toString() + '|' + rows->value(2).toString(),
                 QString("101|Asha Rao|UNLOCK"));
    }

    // Without " SU" the computed amounts are locked; Add's right also
    // governs Carry and Ctrl+A.
    void rights_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("amountsOpen");
        QTest::addColumn<bool>("mayAdd");
        QTest::newRow("super user") << " SU" << true << true;
        QTest::newRow("add and edit") << " 01 02" << false << true;
        QTest::newRow("small su") << " su 02" << false << false;
        QTest::newRow("edit only") << " 02" << false << false;
    }

    void rights()
    {
        QFETCH(QString, rights);
        QFETCH(bool, amountsOpen);
        QFETCH(bool, mayAdd);
        QVERIFY(login(rights));
        QVERIFY(insertStay(5, 1, "Old"));
        QPointer<frmCheckIn> w = open();
        QVERIFY(w);
        QCOMPARE(button(w, "cmdAdd")->isEnabled(), mayAdd);
        QCOMPARE(button(w, "cmdCarry")->isEnabled(), mayAdd);
        QVERIFY(button(w, "cmdEdit")->isEnabled());
        QTest::keyClick(button(w, "cmdEdit"), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(w->isAdding(), mayAdd);
        if (!mayAdd)
            QTest::mouseClick(button(w, "cmdEdit"), Qt::LeftButton);
        QVERIFY(!w->atRest());
        for (int amount : {7, 10, 12})
            QCOMPARE(field(w, amount)->isReadOnly(), !amountsOpen);
        for (int open : {4, 9, 11, 16})
            QVERIFY(!field(w, open)->isReadOnly());
        // Reg. No. is fixed while editing.
        QCOMPARE(field(w, 1)->isReadOnly(), w->isEditing());
    }

    // The guest directory: a known guest fills the boxes, shows the
    // preference and the photo; an unknown one offers the guest window or
    // is added quietly on leaving "City", once.
    void guestLookups()
    {
        QVERIFY(login(QStringLiteral(" SU")));
        QImage photo(40, 30, QImage::Format_RGB32);
        photo.fill(Qt::red);
        const QString photoFile = env->path("asha.png");
        QVERIFY(photo.save(photoFile));
        exec("insert into guest(CuName,addr,addr1,PhotoPath,GuestPref) values('Asha Rao','Hill St','Ooty',?,"
             "'vegetarian'),('Ben Ito','Main St','Kobe',NULL,NULL)",
             {photoFile});
        QPointer<frmCheckIn> w = open();
        QVERIFY(w);
        QTest::mouseClick(button(w, "cmdAdd"), Qt::LeftButton);
        choose(combo(w, "cmbCust"), 0);
        type(field(w, 4), "asha rao");
        QCOMPARE(field(w, 5)->text(), QString("Hill St"));
        QCOMPARE(field(w, 6)->text(), QString("Ooty"));
        QCOMPARE(field(w, 16)->text(), photoFile);
        QCOMPARE(env->dialogs.messages(), QStringList{"Special Pref. : vegetarian"});
        const QPixmap shown = w->findChild<QLabel *>("picScan")->pixmap();
        QVERIFY(!shown.isNull());
        QCOMPARE(shown.toImage().pixelColor(5, 5), QColor(Qt::red));
        env->dialogs.clear();
        type(field(w, 4), "Ben Ito");
        QVERIFY(env->dialogs.messages().isEmpty());
        QVERIFY(field(w, 16)->text().isEmpty());
        QVERIFY(w->findChild<QLabel *>("picScan")->pixmap().isNull());

        // Unknown, "SaveGuestName" 0: Yes opens the guest window; this one
        // keeps adding with what was typed.
        env->dialogs.answer(Msg::Yes);
        type(field(w, 4), "Carla Diaz");
        QCOMPARE(env->dialogs.lastMessage(), QString("New Guest ? Would you like to Add Details ?"));
        QVERIFY(app().windows().instanceOf("frmGuest"));
        QVERIFY(w->isAdding());
        QCOMPARE(field(w, 4)->text(), QString("Carla Diaz"));
        QCOMPARE(count("guest"), 2);

        // "SaveGuestName" 1: no question; leaving "City" adds the guest once.
        env->writeIni("Options", "SaveGuestName", "1");
        env->dialogs.clear();
        type(field(w, 4), "Dev Rao");
        QVERIFY(env->dialogs.messages().isEmpty());
        type(field(w, 5), "Lake Rd");
        type(field(w, 6), "Pune");
        type(field(w, 6), "Pune");
        QCOMPARE(count("guest"), 3);
        auto rs = app().gConn->query("select * from guest where CuName = 'Dev Rao'");
        QVERIFY(rs && rs->recordCount() == 1);
        QCOMPARE(rs->value("addr").toString(), QString("Lake Rd"));
        QCOMPARE(rs->value("addr1").toString(), QString("Pune"));

        // Esc cancels the new stay.
        QTest::keyClick(field(w, 4), Qt::Key_Escape);
        QVERIFY(w->atRest());
    }

    // Carry: the party, departure and guest of the stay shown go to a new
    // stay numbered after the highest open stay.
    void carry()
    {
        QVERIFY(login(QStringLiteral(" SU")));
        QVERIFY(insertStay(57, 1, "Asha Rao"));
        QVERIFY(insertStay(60, 2, "Closed", "60"));
        exec("update checkin set customer = 5, cadd = 'Hill St', ccity = 'Ooty', Remark = 'group', fdisc = 5, "
             "CoutTime = ?, Coutdate = ?, disc = 20, ref = 'boss' where CInCode = 57",
             {app().gConn->bindTime(QTime(12, 0)), app().gConn->bindDate(QDate(2026, 3, 18))});
        QPointer<frmCheckIn> w = open();
        QVERIFY(w);
        QCOMPARE(field(w, 4)->text(), QString("Asha Rao"));
        QTest::mouseClick(button(w, "cmdCarry"), Qt::LeftButton);
        QVERIFY(w->isAdding());
        QCOMPARE(status(w), QString("Add record"));
        QCOMPARE(field(w, 1)->text(), QString("58"));
        QCOMPARE(combo(w, "cmbCust")->boundValue().toLongLong(), 5);
        QCOMPARE(field(w, 13)->text(), QString("18/03/2026"));
        QCOMPARE(field(w, 14)->text(), QString("12:00"));
        QCOMPARE(field(w, 4)->text(), QString("Asha Rao"));
        QCOMPARE(field(w, 5)->text(), QString("Hill St"));
        QCOMPARE(field(w, 6)->text(), QString("Ooty"));
        QCOMPARE(field(w, 8)->text(), QString("group"));
        QCOMPARE(field(w, 15)->text(), QString("5"));
        for (int empty : {9, 7, 10, 11, 12, 17, 16})
            QVERIFY2(field(w, empty)->text().isEmpty(), qPrintable(QString::number(empty)));
        QCOMPARE(combo(w, "cmbRoom")->currentIndex(), -1);
        // Cancel returns to the stay shown before.
        QTest::mouseClick(button(w, "cmdCancel"), Qt::LeftButton);
        QCOMPARE(field(w, 1)->text(), QString("57"));
    }

    // An edit moving the stay to another room: a room that cannot take it
    // (room 102, where stay 21 is open) is refused before any question and
    // nothing is written; into the free room 105 the charges on the room
    // left are asked about (Yes moves them), 105 becomes occupied and 101
    // is released ("RoomStatusAv" 1: available). Cancel and Esc do nothing.
    void editMovesRoom_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<qint64>("chargeRoom");
        QTest::newRow("yes") << int(Msg::Yes) << qint64(5);
        QTest::newRow("no") << int(Msg::No) << qint64(1);
    }

    void editMovesRoom()
    {
        QFETCH(int, answer);
        QFETCH(qint64, chargeRoom);
        QVERIFY(login(QStringLiteral(" SU")));
        env->writeIni("Options", "RoomStatusAv", "1");
        QVERIFY(seed::room({.code = 5,
                            .rate1 = 700,
                            .rate2 = 1300,
                            .rate3 = 1600,
                            .lt1 = 0,
                            .lt2 = 0,
                            .lt3 = 0,
                            .extraBed = 0,
                            .capacity = 2,
                            .flag = ""}));
        QVERIFY(insertStay(7, 1, "Asha Rao"));
        QVERIFY(insertStay(21, 2, "Ben Ito"));
        exec("update roommast set flag = 'O' where Rocode = 1");
        QVERIFY(seed::charge({.voucher = "1", .stay = 7, .room = 1, .account = 4, .amount = 250}));
        QPointer<frmCheckIn> w = open();
        QVERIFY(w);
        QTest::mouseClick(button(w, "cmdFirst"), Qt::LeftButton);
        QCOMPARE(field(w, 1)->text(), QString("7"));
        QTest::mouseClick(button(w, "cmdEdit"), Qt::LeftButton);
        QVERIFY(w->isEditing());
        QCOMPARE(status(w), QString("Edit record"));
        QVERIFY(!button(w, "cmdCancel")->isEnabled());
        QVERIFY(field(w, 1)->isReadOnly());
        QTest::keyClick(field(w, 4), Qt::Key_Escape);
        QVERIFY(w->isEditing());
        // Into the occupied room 102: priced on choosing (one person: rate1
        // 900), refused at the save with nothing asked or written.
        choose(combo(w, "cmbRoom"), 2);
        QVERIFY(env->dialogs.messages().isEmpty());
        QCOMPARE(field(w, 7)->text(), QString("900"));
        QTest::mouseClick(button(w, "cmdUpdate"), Qt::LeftButton);
        QCOMPARE(env->dialogs.messages(),
                 QStringList{"Room is Already Occupied (room 102): the stay was not moved. Choose another room."});
        QVERIFY(w->isEditing());
        QCOMPARE(scalar("select roomno from checkin where CInCode = 7").toLongLong(), 1);
        QCOMPARE(scalar("select roomno from trans where RegNo = 7").toLongLong(), 1);
        QCOMPARE(scalar("select flag from roommast where Rocode = 1").toString(), QString("O"));
        QCOMPARE(scalar("select flag from roommast where Rocode = 2").toString(), QString("O"));

        env->dialogs.clear();
        choose(combo(w, "cmbRoom"), 5);
        QCOMPARE(field(w, 7)->text(), QString("700"));
        env->dialogs.answer(answer);
        QTest::mouseClick(button(w, "cmdUpdate"), Qt::LeftButton);
        QCOMPARE(env->dialogs.messages(),
                 QStringList{"Old Transaction found? Would you like to update Transaction Entry ?"});
        QVERIFY(w->atRest());
        // The window stays on the stay it saved.
        QCOMPARE(field(w, 1)->text(), QString("7"));
        QCOMPARE(scalar("select roomno from checkin where CInCode = 7").toLongLong(), 5);
        QCOMPARE(scalar("select RegNo from checkin where CInCode = 7").toString(), QString("7"));
        QCOMPARE(scalar("select rate from checkin where CInCode = 7").toDouble(), 700.0);
        QCOMPARE(scalar("select roomno from trans where RegNo = 7").toLongLong(), chargeRoom);
        QCOMPARE(scalar("select flag from roommast where Rocode = 5").toString(), QString("O"));
        QCOMPARE(scalar("select flag from roommast where Rocode = 1").toString(), QString(""));
        QCOMPARE(scalar("select flag from roommast where Rocode = 2").toString(), QString("O"));

        // Back into 101, now free; without charges on the room left: no
        // question.
        env->dialogs.clear();
        exec("delete from trans");
        QTest::mouseClick(button(w, "cmdEdit"), Qt::LeftButton);
        choose(combo(w, "cmbRoom"), 1);
        QTest::mouseClick(button(w, "cmdUpdate"), Qt::LeftButton);
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join("; ")));
        QCOMPARE(scalar("select roomno from checkin where CInCode = 7").toLongLong(), 1);
        QCOMPARE(scalar("select flag from roommast where Rocode = 1").toString(), QString("O"));
        QCOMPARE(scalar("select flag from roommast where Rocode = 5").toString(), QString(""));
    }

    // An edit keeps the price agreed for the stay unless its room, persons
    // or discount change: stay 7 in room 101 (two persons; the room's rate
    // for two is 1500, tax 10 %) was agreed at just over 1400 with tax 140.
    void editKeepsTheAgreedPrice()
    {
        QVERIFY(login(QStringLiteral(" SU")));
        const double agreed = std::nextafter(1400.0, 2000.0);  // stored as typed, beyond 15 digits
        QVERIFY(insertStay(7, 1, "Asha Rao"));
        exec("update checkin set persons = 2, rate = ?, lt = 140, eb = 0, disc = 0 where CInCode = 7", {agreed});
        exec("update roommast set flag = 'O' where Rocode = 1");
        QPointer<frmCheckIn> w = open();
        QVERIFY(w);
        // Only the remark changed (the room list left on its own room): the
        // price stays as stored.
        QTest::mouseClick(button(w, "cmdEdit"), Qt::LeftButton);
        choose(combo(w, "cmbRoom"), 1);
        type(field(w, 8), "window seat", false);
        QTest::mouseClick(button(w, "cmdUpdate"), Qt::LeftButton);
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join("; ")));
        QVERIFY(w->atRest());
        QCOMPARE(scalar("select Remark from checkin where CInCode = 7").toString(), QString("window seat"));
        QCOMPARE(scalar("select rate from checkin where CInCode = 7").toDouble(), agreed);
        QCOMPARE(scalar("select lt from checkin where CInCode = 7").toDouble(), 140.0);
        QCOMPARE(scalar("select eb from checkin where CInCode = 7").toDouble(), 0.0);

        // Another room chosen and then its own again: the agreed price
        // comes back with it.
        QTest::mouseClick(button(w, "cmdEdit"), Qt::LeftButton);
        choose(combo(w, "cmbRoom"), 3);
        QCOMPARE(field(w, 7)->text(), QString("1100"));
        choose(combo(w, "cmbRoom"), 1);
        QCOMPARE(field(w, 7)->text(), QString("1400"));
        QTest::mouseClick(button(w, "cmdUpdate"), Qt::LeftButton);
        QCOMPARE(scalar("select rate from checkin where CInCode = 7").toDouble(), agreed);
        QCOMPARE(scalar("select roomno from checkin where CInCode = 7").toLongLong(), 1);

        // Persons 3: priced again from the room: one extra person 1 x 300,
        // two billed at rate2 1500, tax 10 % of 1500 = 150.
        QTest::mouseClick(button(w, "cmdEdit"), Qt::LeftButton);
        type(field(w, 9), "3");
        env->dialogs.clear();  // the box was emptied on the way: "Persons cannot be 0.."
        QTest::mouseClick(button(w, "cmdUpdate"), Qt::LeftButton);
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join("; ")));
        QCOMPARE(scalar("select persons from checkin where CInCode = 7").toLongLong(), 3);
        QCOMPARE(scalar("select rate from checkin where CInCode = 7").toDouble(), 1500.0);
        QCOMPARE(scalar("select lt from checkin where CInCode = 7").toDouble(), 150.0);
        QCOMPARE(scalar("select eb from checkin where CInCode = 7").toDouble(), 300.0);
    }

    // A stay with charges is not deleted; one without is, after Yes.
    void deletes()
    {
        QVERIFY(login(QStringLiteral(" SU")));
        QVERIFY(insertStay(7, 1, "With charge"));
        QVERIFY(insertStay(8, 2, "Plain"));
        QVERIFY(seed::charge({.voucher = "1", .stay = 7, .room = 1, .account = 4, .amount = 250}));
        QPointer<frmCheckIn> w = open();
        QVERIFY(w);
        QTest::mouseClick(button(w, "cmdFirst"), Qt::LeftButton);
        QCOMPARE(field(w, 1)->text(), QString("7"));
        env->dialogs.answer(Msg::Yes);
        QTest::mouseClick(button(w, "cmdDelete"), Qt::LeftButton);
        QCOMPARE(env->dialogs.messages().size(), 2);
        QCOMPARE(env->dialogs.messages().first(), QString("Confirm Deletion ?"));
        QCOMPARE(count("checkin"), 2);
        QCOMPARE(field(w, 1)->text(), QString("7"));
        // No keeps it; Yes deletes and shows the next stay.
        env->dialogs.clear();
        QTest::mouseClick(button(w, "cmdNext"), Qt::LeftButton);
        env->dialogs.answer(Msg::No);
        QTest::mouseClick(button(w, "cmdDelete"), Qt::LeftButton);
        QCOMPARE(count("checkin"), 2);
        env->dialogs.answer(Msg::Yes);
        QTest::mouseClick(button(w, "cmdDelete"), Qt::LeftButton);
        QCOMPARE(count("checkin"), 1);
        QCOMPARE(field(w, 1)->text(), QString("7"));
    }

    // A deleted stay frees its room: the next walk-in takes it.
    void deleteFreesTheRoom()
    {
        QVERIFY(login(QStringLiteral(" SU")));
        env->writeIni("Options", "RoomStatusAv", "1");
        QPointer<frmCheckIn> w = open();
        QVERIFY(w);
        fillWalkIn(w);
        QTest::mouseClick(button(w, "cmdUpdate"), Qt::LeftButton);
        QVERIFY(w->atRest());
        QCOMPARE(scalar("select flag from roommast where Rocode = 1").toString(), QString("O"));
        env->dialogs.clear();
        env->dialogs.answer(Msg::Yes);
        QTest::mouseClick(button(w, "cmdDelete"), Qt::LeftButton);
        QCOMPARE(env->dialogs.messages(), QStringList{"Confirm Deletion ?"});
        QCOMPARE(count("checkin"), 0);
        QCOMPARE(scalar("select flag from roommast where Rocode = 1").toString(), QString(""));
        env->dialogs.clear();
        fillWalkIn(w);
        QTest::mouseClick(button(w, "cmdUpdate"), Qt::LeftButton);
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join("; ")));
        QCOMPARE(scalar("select count(*) from checkin where roomno = 1").toLongLong(), 1);
    }

    // Stay 25 is gone but its undone bill and a print of it keep its
    // number; the highest stay is 24. Add proposes 26 and the save takes it,
    // so stay 25's rows never fall to the new guest.
    void numberNeverGivenTwice()
    {
        QVERIFY(login(QStringLiteral(" SU")));
        QVERIFY(insertStay(24, 2, "Ben Ito"));
        exec("insert into DelCheckOut(coutcode,regno,billno,amount,UndoNo) values(4,25,7,1800,1)");
        exec("insert into InvoicePrintRep(USID,Location,Mode,RegNo) values('VELMAR',1,2,25)");
        QPointer<frmCheckIn> w = open();
        QVERIFY(w);
        fillWalkIn(w);
        QCOMPARE(field(w, 1)->text(), QString("26"));
        QTest::mouseClick(button(w, "cmdUpdate"), Qt::LeftButton);
        QVERIFY(w->atRest());
        QCOMPARE(scalar("select cname from checkin where CInCode = 26").toString(), QString("Asha Rao"));
        QCOMPARE(count("checkin"), 2);
        // The stay with the archived bill cannot be deleted: the message
        // names what keeps it.
        exec("insert into DelTrans(Tcode,RegNo,roomno,Amount) values(9,26,1,50)");
        env->dialogs.clear();
        env->dialogs.answer(Msg::Yes);
        QTest::mouseClick(button(w, "cmdDelete"), Qt::LeftButton);
        QCOMPARE(env->dialogs.messages(),
                 QStringList({"Confirm Deletion ?", "The stay 26 has deleted charges: it cannot be deleted."}));
        QCOMPARE(count("checkin"), 2);
    }

    // "Persons" takes whole guests only, typed or pasted; a fraction that
    // reaches the box otherwise is refused at the save.
    void personsWholeOnly()
    {
        QVERIFY(login(QStringLiteral(" SU")));
        QPointer<frmCheckIn> w = open();
        QVERIFY(w);
        fillWalkIn(w);
        QLineEdit *persons = field(w, 9);
        type(persons, "2.5", false);
        QCOMPARE(persons->text(), QString("25"));
        persons->selectAll();
        QApplication::clipboard()->setText("2.5");
        persons->paste();
        QCOMPARE(persons->text(), QString("25"));
        type(persons, "2");
        // Two persons in a room for two: no extra bed.
        QCOMPARE(field(w, 12)->text(), QString("0"));
        persons->setText("2.5");
        env->dialogs.clear();
        QTest::mouseClick(button(w, "cmdUpdate"), Qt::LeftButton);
        QCOMPARE(env->dialogs.lastMessage(),
                 QString("'2.5' in 'Persons' is not a whole number from 0 to 2147483647."));
        QVERIFY(w->isAdding());
        QCOMPARE(count("checkin"), 0);
    }

    // A room without capacity has no price of its own: choosing it after a
    // priced room (101) is refused, and the other room's price is never
    // saved for it.
    void roomWithoutCapacityRefused()
    {
        QVERIFY(login(QStringLiteral(" SU")));
        QVERIFY(seed::room(
            {.code = 7, .rate1 = 3000, .rate2 = 3000, .rate3 = 3000, .extraBed = 500, .capacity = 0, .flag = ""}));
        QPointer<frmCheckIn> w = open();
        QVERIFY(w);
        fillWalkIn(w);
        QCOMPARE(field(w, 7)->text(), QString("1350"));
        env->dialogs.clear();
        choose(combo(w, "cmbRoom"), 7);
        QCOMPARE(env->dialogs.messages(), QStringList{"Room capacity not set for room 107"});
        QCOMPARE(combo(w, "cmbRoom")->currentIndex(), -1);
        QTest::mouseClick(button(w, "cmdUpdate"), Qt::LeftButton);
        QVERIFY(w->isAdding());
        QCOMPARE(count("checkin"), 0);
        QCOMPARE(scalar("select flag from roommast where Rocode = 7").toString(), QString(""));
    }

    // Carry keeps the guest's address when the party chosen has none; a
    // party with an address gives its own.
    void carryKeepsTheGuestsAddress()
    {
        QVERIFY(login(QStringLiteral(" SU")));
        QVERIFY(seed::party({.code = 8, .name = "Walk Co", .address = "", .city = QVariant()}));
        QVERIFY(insertStay(57, 1, "Asha Rao"));
        exec("update checkin set cadd = 'Hill St', ccity = 'Ooty' where CInCode = 57");
        QPointer<frmCheckIn> w = open();
        QVERIFY(w);
        QTest::mouseClick(button(w, "cmdCarry"), Qt::LeftButton);
        choose(combo(w, "cmbCust"), 8);
        QCOMPARE(field(w, 5)->text(), QString("Hill St"));
        QCOMPARE(field(w, 6)->text(), QString("Ooty"));
        choose(combo(w, "cmbCust"), 5);
        QCOMPARE(field(w, 5)->text(), QString("1 Road"));
        QCOMPARE(field(w, 6)->text(), QString("Pune"));
    }

    // An edit of the remark writes the arrival and departure times back as
    // stored, seconds included; a time typed anew is written as typed.
    void editKeepsTheStoredTimes()
    {
        QVERIFY(login(QStringLiteral(" SU")));
        QVERIFY(insertStay(7, 1, "Asha Rao"));
        exec("update checkin set CTime = ?, Coutdate = ?, CoutTime = ? where CInCode = 7",
             {app().gConn->bindTime(QTime(10, 0, 31)), app().gConn->bindDate(QDate(2026, 3, 16)),
              app().gConn->bindTime(QTime(11, 30, 45))});
        exec("update roommast set flag = 'O' where Rocode = 1");
        QPointer<frmCheckIn> w = open();
        QVERIFY(w);
        QTest::mouseClick(button(w, "cmdEdit"), Qt::LeftButton);
        type(field(w, 8), "window seat", false);
        QTest::mouseClick(button(w, "cmdUpdate"), Qt::LeftButton);
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join("; ")));
        QCOMPARE(scalar("select Remark from checkin where CInCode = 7").toString(), QString("window seat"));
        QCOMPARE(Connection::toTime(scalar("select CTime from checkin where CInCode = 7")), QTime(10, 0, 31));
        QCOMPARE(Connection::toTime(scalar("select CoutTime from checkin where CInCode = 7")), QTime(11, 30, 45));

        QTest::mouseClick(button(w, "cmdEdit"), Qt::LeftButton);
        type(field(w, 14), "12:15");
        QTest::mouseClick(button(w, "cmdUpdate"), Qt::LeftButton);
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join("; ")));
        QCOMPARE(Connection::toTime(scalar("select CTime from checkin where CInCode = 7")), QTime(10, 0, 31));
        QCOMPARE(Connection::toTime(scalar("select CoutTime from checkin where CInCode = 7")), QTime(12, 15));
    }
};

QTEST_MAIN(tst_frmCheckIn)
#include "tst_frmCheckIn.moc"
