// The data-entry window template, driven through two masters (room groups
// and debtors): the state table of SwitchEntryState, the key map, numbering,
// save, cancel, delete, refresh, the pick list, rights and unload.

#include "db/Connection.h"
#include "db/Numbering.h"
#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/TestEnv.h"
#include "masters/EntryForm.h"
#include "masters/frmCustomer.h"
#include "masters/frmRoomG.h"
#include "shell/AppContext.h"
#include "ui/TypingLimit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

namespace {

// What the tests need to know of each master.
struct Master {
    // Column names, not values: the tests splice them into SQL with QString::arg, so they must
    // match the schema exactly.
    QString table, code, name;
    int rows;        // rows after seeding
    int firstCode;   // code of the first row in code order
    int lastCode;    // highest code after seeding
};

// Returns what the tests expect of a master after seed() has run. Any window name other than
// frmRoomG gets the debtor figures. Room groups give 5 rows with codes 1 to 5. Debtors give 6
// rows: the three company rows (-2, -1, 0) plus codes 1 to 3, so the first code in code order is
// -2.
Master master(const QString &window)
{
    if (window == QLatin1String("frmRoomG"))
        return {"rgroup", "Rgcode", "Rgname", 5, 1, 5};
    // The company database brings -2, -1 and 0; three debtors are added.
    return {"customer", "Cucode", "Cuname", 6, -2, 3};
}

// Returns a new window that the caller owns; open() wraps it in a unique_ptr at once. As in
// master(), any name but frmRoomG yields a debtor window.
EntryForm *make(const QString &window)
{
    if (window == QLatin1String("frmRoomG"))
        return new frmRoomG;
    return new frmCustomer;
}

} // namespace

// QtTest runs init before and cleanup after every test function and every data row. Each case
// therefore starts from a fresh TestEnv and company database, and rows seeded in one case never
// reach the next.
class tst_EntryForm : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    // Set by init from makeReadyCompany. It is used for each login and to open the second
    // Connection that plays another terminal.
    QString db;

    // The rights string goes as the third argument. init calls this with the default, and rights()
    // calls it again with a narrower string before opening a window, so the window reads the later
    // rights.
    void login(const QString &rights = QStringLiteral(" SU"))
    {
        env->loginAs(db, QStringLiteral("VELMAR"), rights, QStringLiteral(" SU"));
    }

    // Inserts through the application's own connection (app().gConn), so the window sees the rows
    // when it opens. Each insert must report exactly one affected row.
    void seed(const QString &window)
    {
        if (window == QLatin1String("frmRoomG")) {
            // Names not in code order, so the name order differs.
            const char *names[] = {"Suite", "Deluxe", "Single", "Double", "Twin"};
            // Codes follow the array, so 1 Suite, 2 Deluxe, 3 Single, 4 Double, 5 Twin.
            // searchAndPick relies on the name order Deluxe(2), Double(4), Single(3), Suite(1),
            // Twin(5).
            for (int i = 0; i < 5; ++i)
                QCOMPARE(app().gConn->exec("insert into rgroup (Rgcode, Rgname, remark) values (?, ?, ?)",
                                           {i + 1, QString::fromLatin1(names[i]), QString()}),
                         1);
        } else {
            // Codes 1 Zeta Travels, 2 Alpha Corp, 3 Mid Ltd. With the company's -2, -1 and 0 this
            // gives the 6 rows that master() reports.
            const char *names[] = {"Zeta Travels", "Alpha Corp", "Mid Ltd"};
            for (int i = 0; i < 3; ++i)
                QCOMPARE(app().gConn->exec("insert into customer (Cucode, Cuname, Disc, FDisc) values (?, ?, 0, 0)",
                                           {i + 1, QString::fromLatin1(names[i])}),
                         1);
        }
    }

    // Opens the window, shown and active, as the menu leaves it.
    std::unique_ptr<EntryForm> open(const QString &window)
    {
        // The unique_ptr keeps the window alive until the test function returns, even after Esc or
        // close() has hidden it.
        std::unique_ptr<EntryForm> w(make(window));
        w->show();
        // Key presses go to the focus widget, which exists only while the window is active. If
        // activation times out, only a warning is logged and the test carries on.
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        return w;
    }

    // Sends the key where a user's key would land: to the focused widget if it lies inside w,
    // otherwise to w itself. After Add, for example, the focus is on txtFields(1), so Ctrl+S is
    // typed into the name box and must still reach the form's key handling.
    static void press(EntryForm *w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        if (!target || !w->isAncestorOf(target))
            target = w;
        QTest::keyClick(target, k, mods);
    }

    // Adding is checked before editing, so a window reporting both reads as adding. Every test
    // compares against these three labels only.
    static QString state(EntryForm *w)
    {
        return w->isAdding() ? QStringLiteral("adding") : w->isEditing() ? QStringLiteral("editing") : QStringLiteral("rest");
    }

    // A 1-based position in the primary record set, so after load the last row of room groups is
    // 5.
    static int position(EntryForm *w) { return w->adoPrimaryRS()->absolutePosition(); }

    // Checks every control SwitchEntryState sets against its table.
    static void checkState(EntryForm *w, bool rest)
    {
        // The six rest buttons are checked for visibility, not for being enabled. Buttons that the
        // rights disable still pass as long as they show.
        for (const char *n : {"cmdAdd", "cmdEdit", "cmdDelete", "cmdClose", "cmdRefresh", "cmdSearch"})
            QVERIFY2(w->button(n)->isVisible() == rest, n);
        for (const char *n : {"cmdUpdate", "cmdCancel"})
            QVERIFY2(w->button(n)->isVisible() == !rest, n);
        // Navigation and exit buttons stay visible in every state; they are only disabled while
        // adding or editing.
        for (const char *n : {"cmdExit", "cmdNext", "cmdFirst", "cmdLast", "cmdPrevious"})
            QVERIFY2(w->button(n)->isEnabled() == rest, n);
        // Only boxes 0 to 2 are checked, because both masters have them.
        for (int i = 0; i <= 2; ++i)
            QVERIFY(w->txtFields(i)->isReadOnly() == rest);
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }
    // init runs once per data row, so every row gets its own empty company plus the three company
    // debtor rows.
    void init()
    {
        env = std::make_unique<TestEnv>();
        db = env->makeReadyCompany();
        // An empty name means the company could not be prepared, and nothing below could run.
        QVERIFY(!db.isEmpty());
        login();
    }

    void cleanup()
    {
        // Fails the test if the guard recorded anything during it, listing each entry on its own
        // line; the TestEnv is then torn down.
        QVERIFY2(env->guard.found.isEmpty(), qPrintable(env->guard.found.join('\n')));
        env.reset();
    }

    void load_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("room groups") << "frmRoomG";
        QTest::newRow("debtors") << "frmCustomer";
    }
    // The window opens at rest with its designed layout on the highest code.
    void load()
    {
        // Expects the window on the last row with "Record: N", where N is the row count: room
        // groups 5, code 5; debtors 6, code 3.
        QFETCH(QString, window);
        seed(window);
        const Master m = master(window);
        auto w = open(window);
        QCOMPARE(w->objectName(), window);
        QCOMPARE(state(w.get()), QString("rest"));
        checkState(w.get(), true);
        QCOMPARE(position(w.get()), m.rows);
        QCOMPARE(w->txtFields(0)->text(), QString::number(m.lastCode));
        QCOMPARE(w->statusText(), QString("Record: %1").arg(m.rows));
        // Box 0 holds the code; it carries the value even while hidden.
        QVERIFY(w->txtFields(0)->isHidden());
        QVERIFY(w->DataGrid1()->isHidden());
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    void stateTable_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("action");  // Add, Edit
        QTest::addColumn<QString>("leave");   // Update, Cancel
        // 2 windows × 2 actions × 2 ways out gives 8 rows, named like "frmRoomG Add Cancel".
        for (const char *win : {"frmRoomG", "frmCustomer"})
            for (const char *action : {"Add", "Edit"})
                for (const char *leave : {"Update", "Cancel"})
                    QTest::newRow(qPrintable(QString("%1 %2 %3").arg(win, action, leave))) << win << action << leave;
    }
    // Add and Edit switch to the entry layout; Update and Cancel return to
    // rest; the status line and the flags follow.
    void stateTable()
    {
        QFETCH(QString, window);
        QFETCH(QString, action);
        QFETCH(QString, leave);
        seed(window);
        const Master m = master(window);
        auto w = open(window);
        if (action == "Add") {
            QTest::mouseClick(w->button("cmdAdd"), Qt::LeftButton);
            QCOMPARE(state(w.get()), QString("adding"));
            QCOMPARE(w->statusText(), QString("Add record"));
            // The proposed code is the highest code plus one: 6 for room groups, 4 for debtors.
            QCOMPARE(w->txtFields(0)->text(), QString::number(m.lastCode + 1));
        } else {
            QTest::mouseClick(w->button("cmdEdit"), Qt::LeftButton);
            QCOMPARE(state(w.get()), QString("editing"));
            QCOMPARE(w->statusText(), QString("Edit record"));
        }
        checkState(w.get(), false);
        // Both Add and Edit leave the focus in the name box, ready for typing.
        QCOMPARE(QApplication::focusWidget(), w->txtFields(1));
        w->txtFields(1)->setText("Changed");
        QTest::mouseClick(w->button(leave == "Update" ? "cmdUpdate" : "cmdCancel"), Qt::LeftButton);
        QCOMPARE(state(w.get()), QString("rest"));
        checkState(w.get(), true);

        const int rows = scalar(QString("select count(*) from %1").arg(m.table)).toInt();
        // Looks up the code that was written: the new code (6 or 4) only when an Add was saved,
        // otherwise the last seeded code (5 or 3).
        const QString lastName =
            scalar(QString("select %1 from %2 where %3 = ?").arg(m.name, m.table, m.code),
                   {action == "Add" && leave == "Update" ? m.lastCode + 1 : m.lastCode})
                .toString();
        if (leave == "Update") {
            QCOMPARE(rows, m.rows + (action == "Add" ? 1 : 0));
            QCOMPARE(lastName, QString("Changed"));
            QCOMPARE(w->txtFields(1)->text(), QString("Changed"));
            if (action == "Add")
                QCOMPARE(w->statusText(), QString("Record: %1").arg(m.rows + 1));
            else
                QCOMPARE(w->statusText(), QString("Edit record"));  // no move after a saved edit
            // Here the save hands the focus to cmdAdd. In rights(), where cmdAdd is disabled, the
            // focus stays in the name box instead.
            QCOMPARE(QApplication::focusWidget(), w->button("cmdAdd"));
        } else {
            // Cancel writes nothing, returns to the last row and shows the stored name again, not
            // the "Changed" that was typed.
            QCOMPARE(rows, m.rows);
            QVERIFY(lastName != "Changed");
            QCOMPARE(position(w.get()), m.rows);
            QCOMPARE(w->txtFields(1)->text(), lastName);
        }
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    void keyMap_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("start");   // rest, adding, editing
        // from and to use 0 for "the last row", which keyMap turns into m.rows: 5 for room groups,
        // 6 for debtors.
        QTest::addColumn<int>("from");        // starting position (0 = the last)
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QString>("state");   // state after the key
        QTest::addColumn<int>("to");          // position after (0 = the last, -1 = not checked)
        // The modifiers are stored as plain ints so they fit the int column; keyMap casts them
        // back to KeyboardModifiers.
        const int C = Qt::ControlModifier, S = Qt::ShiftModifier, A = Qt::AltModifier;
        for (const char *win : {"frmRoomG", "frmCustomer"}) {
            // Captures win by reference, so each row is labelled and filled with the window of the
            // current loop pass.
            auto row = [&](const char *label, const char *start, int from, int key, int mods, const char *state, int to) {
                QTest::newRow(qPrintable(QString("%1: %2").arg(win, label)))
                    << QString(win) << QString(start) << from << key << mods << QString(state) << to;
            };
            // Home from 3 goes to 1; End from 2 goes to the last row (0).
            row("Home at rest", "rest", 3, Qt::Key_Home, 0, "rest", 1);
            row("End at rest", "rest", 2, Qt::Key_End, 0, "rest", 0);
            row("Up", "rest", 3, Qt::Key_Up, 0, "rest", 2);
            row("PgUp", "rest", 3, Qt::Key_PageUp, 0, "rest", 2);
            // Ctrl with Up or PgUp jumps to the first row rather than one back: from 3 to 1.
            row("Ctrl+Up", "rest", 3, Qt::Key_Up, C, "rest", 1);
            row("Ctrl+PgUp", "rest", 3, Qt::Key_PageUp, C, "rest", 1);
            // Adding Shift drops the jump: 3 goes to 2, like a plain Up. Ctrl+Alt+Down below
            // likewise acts as a plain Down.
            row("Ctrl+Shift+Up is Previous", "rest", 3, Qt::Key_Up, C | S, "rest", 2);
            row("Down", "rest", 2, Qt::Key_Down, 0, "rest", 3);
            row("PgDn", "rest", 2, Qt::Key_PageDown, 0, "rest", 3);
            row("Ctrl+Down", "rest", 2, Qt::Key_Down, C, "rest", 0);
            row("Ctrl+Alt+Down is Next", "rest", 2, Qt::Key_Down, C | A, "rest", 3);
            // The boundary rows stay put: Down on the last row and Up on row 1 move nothing.
            row("Down on the last row stays", "rest", 0, Qt::Key_Down, 0, "rest", 0);
            row("Up on the first row stays", "rest", 1, Qt::Key_Up, 0, "rest", 1);
            // Navigation keys are ignored while editing, so the position stays where Edit started.
            row("Home while editing", "editing", 3, Qt::Key_Home, 0, "editing", 3);
            row("Ctrl+Down while editing", "editing", 2, Qt::Key_Down, C, "editing", 2);
            // Ctrl+A starts an Add only at rest and only without Shift; the new row's position is
            // not checked (-1).
            row("Ctrl+A at rest", "rest", 2, Qt::Key_A, C, "adding", -1);
            row("Ctrl+Shift+A at rest", "rest", 2, Qt::Key_A, C | S, "rest", 2);
            row("Ctrl+A while editing", "editing", 2, Qt::Key_A, C, "editing", 2);
            // Ctrl+S saves only while adding or editing; at rest it does nothing.
            row("Ctrl+S at rest", "rest", 2, Qt::Key_S, C, "rest", 2);
            row("Ctrl+S while editing", "editing", 2, Qt::Key_S, C, "rest", 2);
            row("Ctrl+S while adding", "adding", 2, Qt::Key_S, C, "rest", -1);
            row("Esc while adding", "adding", 2, Qt::Key_Escape, 0, "rest", 2);
            row("Esc while editing", "editing", 3, Qt::Key_Escape, 0, "rest", 3);
            // Esc at rest closes the window; in an entry state it cancels instead, as the two rows
            // above show.
            row("Esc at rest", "rest", 2, Qt::Key_Escape, 0, "closed", -1);
        }
    }
    void keyMap()
    {
        QFETCH(QString, window);
        QFETCH(QString, start);
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(QString, state);
        QFETCH(int, to);
        seed(window);
        const Master m = master(window);
        auto w = open(window);
        // from == 0 becomes m.rows; for example, the room-group row "End at rest" starts at 2 and
        // expects 5.
        QVERIFY(w->adoPrimaryRS()->setAbsolutePosition(from == 0 ? m.rows : from));
        if (start == "adding")
            w->Add();
        else if (start == "editing")
            w->Edit();
        // Text is typed only in an entry state, so the count of "Typed" rows afterwards shows
        // whether the key saved anything.
        if (start != "rest")
            w->txtFields(1)->setText("Typed");
        press(w.get(), Qt::Key(key), Qt::KeyboardModifiers(mods));
        if (state == "closed") {
            QVERIFY(!w->isVisible());
            return;
        }
        QVERIFY(w->isVisible());
        QCOMPARE(this->state(w.get()), state);
        // The position is skipped for -1 and whenever the window is still adding.
        if (to != -1 && !w->isAdding())
            QCOMPARE(position(w.get()), to == 0 ? m.rows : to);
        // Saved by Ctrl+S only; Esc and the other keys write nothing.
        const int typed = scalar(QString("select count(*) from %1 where %2 = 'Typed'").arg(m.table, m.name)).toInt();
        // One "Typed" row is expected only when the case started adding or editing, the key was S
        // and the window came back to rest. For example, "Ctrl+S while editing" gives 1 and "Esc
        // while adding" gives 0.
        QCOMPARE(typed, (start != "rest" && key == Qt::Key_S && state == "rest") ? 1 : 0);
        // The table grows by one only when an Add was saved; a saved Edit overwrites an existing
        // row.
        QCOMPARE(scalar(QString("select count(*) from %1").arg(m.table)).toInt(),
                 m.rows + (start == "adding" && typed ? 1 : 0));
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // Enter moves the focus to the next box and types nothing.
    void enterMovesFocus()
    {
        // The last debtor is code 3, so Edit opens on Mid Ltd.
        seed("frmCustomer");
        auto w = open("frmCustomer");
        w->Edit();
        QCOMPARE(QApplication::focusWidget(), w->txtFields(1));
        const QString before = w->txtFields(1)->text();
        // Return must not be typed into the box; the name stays as it was.
        QTest::keyClick(w->txtFields(1), Qt::Key_Return);
        QCOMPARE(w->txtFields(1)->text(), before);
        // The box after 2 is 4, not 3, so the focus follows the layout order rather than the box
        // index.
        QCOMPARE(QApplication::focusWidget(), w->txtFields(2));  // "Address"
        // The keypad Enter, which carries KeypadModifier, is handled like Return.
        QTest::keyClick(w->txtFields(2), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(QApplication::focusWidget(), w->txtFields(4));  // the box under "Address"
        QCOMPARE(state(w.get()), QString("editing"));
    }

    void rights_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("room groups") << "frmRoomG";
        QTest::newRow("debtors") << "frmCustomer";
    }
    // Buttons the rights disable stay disabled in every state; Ctrl+A obeys
    // the add right; after a save the focus stays where it was.
    void rights()
    {
        QFETCH(QString, window);
        seed(window);
        const Master m = master(window);
        // This second login replaces the rights set by init; it must happen before open so the
        // window picks them up.
        login(" 02 04");  // edit and refresh only
        auto w = open(window);
        // Add, delete and search are disabled; edit and refresh are left enabled.
        QVERIFY(!w->button("cmdAdd")->isEnabled());
        QVERIFY(w->button("cmdEdit")->isEnabled());
        QVERIFY(!w->button("cmdDelete")->isEnabled());
        QVERIFY(w->button("cmdRefresh")->isEnabled());
        QVERIFY(!w->button("cmdSearch")->isEnabled());
        // With the add right missing, Ctrl+A leaves the window at rest.
        press(w.get(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(state(w.get()), QString("rest"));
        QTest::mouseClick(w->button("cmdEdit"), Qt::LeftButton);
        // Going into edit does not enable Add; the rights keep it disabled in every state.
        QVERIFY(!w->button("cmdAdd")->isEnabled());
        w->txtFields(1)->setText("Edited");
        press(w.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(state(w.get()), QString("rest"));
        // Back at rest, cmdAdd shows again but stays disabled, as does cmdDelete.
        QVERIFY(w->button("cmdAdd")->isVisible());
        QVERIFY(!w->button("cmdAdd")->isEnabled());
        QVERIFY(!w->button("cmdDelete")->isEnabled());
        QCOMPARE(QApplication::focusWidget(), w->txtFields(1));
        // The edit lands on the last row (code 5 or 3), and the row count is unchanged.
        QCOMPARE(scalar(QString("select %1 from %2 where %3 = ?").arg(m.name, m.table, m.code), {m.lastCode}).toString(),
                 QString("Edited"));
        QCOMPARE(scalar(QString("select count(*) from %1").arg(m.table)).toInt(), m.rows);
    }

    void numbering_data()
    {
        QTest::addColumn<QString>("window");
        // codes are inserted after any seeding; removed codes are deleted after that, and each
        // must exist.
        QTest::addColumn<QList<int>>("codes");  // codes present besides the seeded ones
        QTest::addColumn<bool>("seeded");
        QTest::addColumn<QList<int>>("removed");
        QTest::addColumn<int>("next");
        // Without seeding, the room-group table is empty, so the first proposed code is 1.
        QTest::newRow("room groups: empty table") << "frmRoomG" << QList<int>{} << false << QList<int>{} << 1;
        // Deleting 4 leaves a gap that is not refilled: the highest code is still 5, so 6 is
        // proposed.
        QTest::newRow("room groups: 1-5, 4 deleted") << "frmRoomG" << QList<int>{} << true << QList<int>{4} << 6;
        // Codes above 32767 pass through unchanged: 32767 gives 32768, and 70000 gives 70001.
        QTest::newRow("room groups: 32767 is no limit") << "frmRoomG" << QList<int>{32767} << true << QList<int>{} << 32768;
        QTest::newRow("room groups: beyond 16 bits") << "frmRoomG" << QList<int>{70000} << true << QList<int>{} << 70001;
        // Codes 1 to 40 are added to the company's -2, -1 and 0; the << in the row below also
        // appends -3. The highest code is 40, so 41 is proposed.
        QList<int> debtors;
        for (int i = 1; i <= 40; ++i)
            debtors << i;
        QTest::newRow("debtors: cards, cash, 1-40") << "frmCustomer" << (debtors << -3) << false << QList<int>{} << 41;
        // Only card accounts: the next party is a credit debtor (1), never the
        // cash party's code 0.
        QTest::newRow("debtors: only card accounts") << "frmCustomer" << QList<int>{-3} << false << QList<int>{0} << 1;
        // Removing -2, -1 and 0 empties the debtor table, so 1 is proposed.
        QTest::newRow("debtors: empty table") << "frmCustomer" << QList<int>{} << false << QList<int>{-2, -1, 0} << 1;
    }
    // Add proposes the highest code + 1, and Update stores the row under it.
    void numbering()
    {
        QFETCH(QString, window);
        QFETCH(QList<int>, codes);
        QFETCH(bool, seeded);
        QFETCH(QList<int>, removed);
        QFETCH(int, next);
        const Master m = master(window);
        if (seeded)
            seed(window);
        // Only the code and name columns are filled; the other columns take whatever the schema
        // defaults give them.
        for (int c : codes)
            QCOMPARE(app().gConn->exec(QString("insert into %1 (%2, %3) values (?, ?)").arg(m.table, m.code, m.name),
                                       {c, QString("Code %1").arg(c)}),
                     1);
        for (int c : removed)
            QCOMPARE(app().gConn->exec(QString("delete from %1 where %2 = ?").arg(m.table, m.code), {c}), 1);
        auto w = open(window);
        // The Add goes through the key map (Ctrl+A) rather than Add(), so the numbering is tested
        // on the path a user takes.
        press(w.get(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(state(w.get()), QString("adding"));
        QCOMPARE(w->txtFields(0)->text(), QString::number(next));
        w->txtFields(1)->setText("New one");
        QTest::mouseClick(w->button("cmdUpdate"), Qt::LeftButton);
        // A save under a new code must show no box at all.
        QCOMPARE(env->dialogs.messages(), QStringList());
        // The stored code is read as a 64-bit value and compared with next widened to qint64.
        QCOMPARE(scalar(QString("select %1 from %2 where %3 = 'New one'").arg(m.code, m.table, m.name)).toLongLong(),
                 qint64(next));
        // After the save, the boxes show the new row under the code that was proposed.
        QCOMPARE(w->txtFields(1)->text(), QString("New one"));
        QCOMPARE(w->txtFields(0)->text(), QString::number(next));
    }

    // The pick list sorted by name does not change the next code, and the
    // search keeps the row, then returns to code order.
    void searchAndPick()
    {
        seed("frmRoomG");
        auto w = open("frmRoomG");
        // Position 2 in code order is Deluxe.
        QVERIFY(w->adoPrimaryRS()->setAbsolutePosition(2));  // Deluxe
        QTest::mouseClick(w->button("cmdSearch"), Qt::LeftButton);
        QVERIFY(w->DataGrid1()->isVisible());
        QCOMPARE(w->txtFields(1)->text(), QString("Deluxe"));
        // Name order: Deluxe, Double, Single, Suite, Twin.
        QCOMPARE(position(w.get()), 1);
        // The list's first column is hidden, and column 1 has a width equal to 3500 / 15 in
        // integer division, which is 233.
        QVERIFY(w->DataGrid1()->isColumnHidden(0));
        QCOMPARE(w->DataGrid1()->columnWidth(1), 3500 / 15);
        // Picking "Suite" in the list shows it at once.
        w->DataGrid1()->selectRow(3);
        QCOMPARE(w->txtFields(1)->text(), QString("Suite"));
        QCOMPARE(w->txtFields(0)->text(), QString("1"));

        // Add while the list shows: still the highest code + 1.
        w->Add();
        QCOMPARE(w->txtFields(0)->text(), QString("6"));
        // Cancel brings back Suite, the row that was current before Add.
        w->Cancel();
        QCOMPARE(w->txtFields(1)->text(), QString("Suite"));

        // A second Search toggles the list off and restores code order. Suite keeps its place as
        // code 1, so its position is 1 and the status reads "Record: 1".
        QTest::mouseClick(w->button("cmdSearch"), Qt::LeftButton);
        QVERIFY(!w->DataGrid1()->isVisible());
        QCOMPARE(w->txtFields(1)->text(), QString("Suite"));
        QCOMPARE(position(w.get()), 1);  // code order again: Suite is code 1
        QCOMPARE(w->statusText(), QString("Record: 1"));
        // In code order, the row after code 1 is code 2, Deluxe.
        w->Next();
        QCOMPARE(w->txtFields(1)->text(), QString("Deluxe"));

        // Enter in the list picks the line.
        w->Search();
        w->DataGrid1()->setFocus();
        // Row 4 of the list is Twin, code 5. Return picks it, hides the list and leaves Twin at
        // position 5 in code order.
        w->DataGrid1()->selectRow(4);  // Twin
        QTest::keyClick(w->DataGrid1(), Qt::Key_Return);
        QVERIFY(!w->DataGrid1()->isVisible());
        QCOMPARE(w->txtFields(1)->text(), QString("Twin"));
        QCOMPARE(position(w.get()), 5);
        // Esc at rest closes also while the list shows.
        w->Search();
        // Esc at rest closes the window even while the list is showing.
        press(w.get(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // Search and Pick on an empty table show no error and end nothing.
    void searchEmpty()
    {
        // No seeding, so the room-group table starts empty. Toggling the list on and off must
        // still show no box.
        auto w = open("frmRoomG");
        w->Search();
        QVERIFY(w->DataGrid1()->isVisible());
        w->Search();
        QVERIFY(!w->DataGrid1()->isVisible());
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // Cancel goes back to the row saved by Add or Edit; an edited row gets
    // its stored values back.
    void cancelReturns()
    {
        seed("frmCustomer");
        auto w = open("frmCustomer");
        // In code order -2, -1, 0, position 3 is code 0, the company's cash party named CASH.
        QVERIFY(w->adoPrimaryRS()->setAbsolutePosition(3));  // cash party
        QCOMPARE(w->txtFields(1)->text(), QString("CASH"));
        w->Add();
        w->txtFields(1)->setText("Dropped");
        // Esc while adding cancels and goes back to the bookmark saved by Add, which is position
        // 3.
        press(w.get(), Qt::Key_Escape);
        QCOMPARE(position(w.get()), 3);
        QCOMPARE(w->txtFields(1)->text(), QString("CASH"));
        // The bookmark saved before Add stays set and positive after the cancel.
        QCOMPARE(w->savedBookmark() > 0, true);

        w->Edit();
        w->txtFields(1)->setText("Renamed");
        // Box 8 is the room discount; Cancel must restore its stored "0" as well as the name.
        w->txtFields(8)->setText("12.5");
        w->Cancel();
        QCOMPARE(w->txtFields(1)->text(), QString("CASH"));
        QCOMPARE(w->txtFields(8)->text(), QString("0"));
        // Neither the dropped Add nor the cancelled Edit wrote anything, and the six rows remain.
        QCOMPARE(scalar("select count(*) from customer where Cuname in ('Dropped', 'Renamed')").toInt(), 0);
        QCOMPARE(scalar("select count(*) from customer").toInt(), 6);
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // An empty table: empty boxes, Add proposes 1, Cancel leaves no row.
    void emptyTable()
    {
        // The room-group table starts empty, so every box is blank.
        auto w = open("frmRoomG");
        QCOMPARE(w->txtFields(1)->text(), QString());
        w->Add();
        QCOMPARE(w->txtFields(0)->text(), QString("1"));
        w->Cancel();
        QCOMPARE(state(w.get()), QString("rest"));
        // After cancelling the only pending row, the record set sits at BOF or EOF.
        QVERIFY(w->adoPrimaryRS()->bof() || w->adoPrimaryRS()->eof());
        QCOMPARE(w->txtFields(1)->text(), QString());
        // Moving in an empty table must neither fail nor show a message.
        w->Next();
        w->Previous();
        w->First();
        w->Last();
        QCOMPARE(env->dialogs.messages(), QStringList());
    }

    // A value the column does not take is refused by Update: the box shows
    // the error, the window keeps its state and the typed values.
    void failedUpdateKeepsState()
    {
        // Edit opens on the last debtor, code 3.
        seed("frmCustomer");
        auto w = open("frmCustomer");
        w->Edit();
        w->txtFields(1)->setText("Alpha Two");
        // Box 8 feeds the numeric Disc column, so "ten" is refused and Update returns false.
        w->txtFields(8)->setText("ten");
        QVERIFY(!w->Update());
        // Exactly one box, with an empty title and only an OK button. The window stays in editing,
        // and neither box 1 nor the table changes.
        QCOMPARE(env->dialogs.shown.size(), 1);
        QCOMPARE(env->dialogs.shown.first().title, QString());
        QCOMPARE(env->dialogs.shown.first().style, int(Msg::OkOnly));
        QCOMPARE(state(w.get()), QString("editing"));
        QCOMPARE(w->txtFields(1)->text(), QString("Alpha Two"));
        QCOMPARE(scalar("select count(*) from customer where Cuname = 'Alpha Two'").toInt(), 0);
        // With a number in box 8, the same edit saves both the discount (10.0) and the name on
        // code 3.
        w->txtFields(8)->setText("10");
        QVERIFY(w->Update());
        QCOMPARE(scalar("select Disc from customer where Cucode = 3").toDouble(), 10.0);
        QCOMPARE(scalar("select Cuname from customer where Cucode = 3").toString(), QString("Alpha Two"));
    }

    // Another terminal saves the proposed code first: the row is stored
    // under the next free code, never as a duplicate and never refused.
    void concurrentAdd()
    {
        seed("frmRoomG");
        auto w = open("frmRoomG");
        w->Add();
        // The proposed code is 6, the highest seeded code plus one.
        QCOMPARE(w->txtFields(0)->text(), QString("6"));
        // A second, separate connection to the same company database plays another terminal.
        Connection other(db, env->dir());
        QVERIFY(other.open());
        // The other terminal saves code 6 first, before this window's Update.
        QCOMPARE(other.exec("insert into rgroup (Rgcode, Rgname) values (6, 'Other terminal')"), 1);
        w->txtFields(1)->setText("Mine");
        QVERIFY(w->Update());
        QVERIFY(env->dialogs.shown.isEmpty());
        // Because 6 was proposed rather than typed, Update moves to the next free code, 7, shows
        // no box and displays 7.
        QCOMPARE(scalar("select Rgcode from rgroup where Rgname = 'Mine'").toInt(), 7);
        QCOMPARE(scalar("select Rgname from rgroup where Rgcode = 6").toString(), QString("Other terminal"));
        QCOMPARE(w->txtFields(0)->text(), QString("7"));
        QCOMPARE(w->txtFields(1)->text(), QString("Mine"));
    }

    // What another terminal does between reading and saving: a code the
    // user typed and the other terminal saved is refused (no other number is
    // taken silently); an edit of a row the other terminal changed is
    // refused; a save on a lost connection is refused. Each time the box
    // says why, and the window keeps its state and the typing.
    void otherTerminals()
    {
        seed("frmRoomG");
        auto w = open("frmRoomG");
        Connection other(db, env->dir());
        QVERIFY(other.open());

        // Unlike concurrentAdd, here the user types the code (9). When the other terminal takes
        // that code first, the save is refused with Numbering::takenText(9) and the window stays
        // adding.
        w->Add();
        w->txtFields(0)->setText("9");
        w->txtFields(1)->setText("Mine");
        QCOMPARE(other.exec("insert into rgroup (Rgcode, Rgname) values (9, 'Other terminal')"), 1);
        press(w.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(env->dialogs.messages(), QStringList{Numbering::takenText(9)});
        QCOMPARE(state(w.get()), QString("adding"));
        QCOMPARE(w->txtFields(0)->text(), QString("9"));
        QCOMPARE(w->txtFields(1)->text(), QString("Mine"));
        QCOMPARE(scalar("select count(*) from rgroup where Rgname = 'Mine'").toInt(), 0);
        // Typing a free code, 10, lets the same Add save.
        w->txtFields(0)->setText("10");
        press(w.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(state(w.get()), QString("rest"));
        QCOMPARE(scalar("select Rgcode from rgroup where Rgname = 'Mine'").toInt(), 10);

        // The message list is cleared between the three scenarios, so each one counts only its own
        // boxes.
        env->dialogs.clear();
        // First goes to code 1, Suite.
        w->First();
        QCOMPARE(w->txtFields(1)->text(), QString("Suite"));
        w->Edit();
        // The other terminal changes the row after Edit has read it, so this window's save must be
        // refused.
        QCOMPARE(other.exec("update rgroup set Rgname = 'Changed elsewhere' where Rgcode = 1"), 1);
        w->txtFields(1)->setText("Suite Two");
        press(w.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(env->dialogs.messages().size(), 1);
        QCOMPARE(env->dialogs.lastMessage(), QString("The room group was changed at another terminal meanwhile: your "
                                                     "typing is kept; look at the change and save again."));
        QCOMPARE(state(w.get()), QString("editing"));
        QCOMPARE(w->txtFields(1)->text(), QString("Suite Two"));
        QCOMPARE(scalar("select Rgname from rgroup where Rgcode = 1").toString(), QString("Changed elsewhere"));
        // Cancel and refresh show the other terminal's change; an edit now saves.
        w->Cancel();
        QTest::mouseClick(w->button("cmdRefresh"), Qt::LeftButton);
        QCOMPARE(w->txtFields(1)->text(), QString("Changed elsewhere"));
        w->Edit();
        w->txtFields(1)->setText("Suite Two");
        press(w.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(state(w.get()), QString("rest"));
        QCOMPARE(scalar("select Rgname from rgroup where Rgcode = 1").toString(), QString("Suite Two"));

        env->dialogs.clear();
        w->Edit();
        w->txtFields(1)->setText("Suite Three");
        // Closes the application's connection, so the next save fails. The check below reads
        // through the other connection and confirms code 1 still holds "Suite Two".
        app().gConn->close();
        press(w.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(env->dialogs.messages().size(), 1);
        QCOMPARE(state(w.get()), QString("editing"));
        QCOMPARE(w->txtFields(1)->text(), QString("Suite Three"));
        QCOMPARE(other.scalar("select Rgname from rgroup where Rgcode = 1").toString(), QString("Suite Two"));
    }

    // Refresh reads the rows again; the first row becomes current.
    void refresh()
    {
        seed("frmRoomG");
        auto w = open("frmRoomG");
        // The row is inserted after the window has loaded, so the record set still counts 5 until
        // Refresh.
        QCOMPARE(app().gConn->exec("insert into rgroup (Rgcode, Rgname) values (9, 'Later')"), 1);
        QCOMPARE(w->adoPrimaryRS()->recordCount(), 5);
        QTest::mouseClick(w->button("cmdRefresh"), Qt::LeftButton);
        QCOMPARE(w->adoPrimaryRS()->recordCount(), 6);
        // Refresh rereads all rows and puts the first row at position 1, not the row that was
        // current before.
        QCOMPARE(position(w.get()), 1);
        QCOMPARE(w->statusText(), QString("Record: 1"));
        // Last shows code 9, the highest code in code order.
        w->Last();
        QCOMPARE(w->txtFields(1)->text(), QString("Later"));
    }

    void deleteRows_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("code");       // row made current
        // A non-zero answer is queued for the confirmation box; 0 means no confirmation is
        // expected.
        QTest::addColumn<int>("answer");     // answer to the confirmation (0 = not asked)
        QTest::addColumn<QString>("refusal"); // message instead of the confirmation
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<int>("nextCode");   // code shown after
        // Room groups 1 and 2 are refused with a message and no confirmation. The row stays and is
        // still shown.
        QTest::newRow("room group 2 reserved") << "frmRoomG" << 2 << 0 << "Cannot Delete reserved Room Group" << false << 2;
        QTest::newRow("room group 1 reserved") << "frmRoomG" << 1 << 0 << "Cannot Delete reserved Room Group" << false << 1;
        QTest::newRow("room group 3 answered No") << "frmRoomG" << 3 << int(Msg::No) << "" << false << 3;
        // After a delete, the next row is shown: deleting 3 shows 4. Deleting the last row shows
        // the one before it: 5 shows 4, and debtor 3 shows 2.
        QTest::newRow("room group 3 deleted") << "frmRoomG" << 3 << int(Msg::Yes) << "" << true << 4;
        QTest::newRow("room group 5, the last") << "frmRoomG" << 5 << int(Msg::Yes) << "" << true << 4;
        QTest::newRow("debtor 1 deleted") << "frmCustomer" << 1 << int(Msg::Yes) << "" << true << 2;
        QTest::newRow("debtor 3, the last") << "frmCustomer" << 3 << int(Msg::Yes) << "" << true << 2;
        // Debtor codes 0 and -1 are refused with a plain message, and nothing is deleted.
        QTest::newRow("cash party kept") << "frmCustomer" << 0 << 0 << "Cannot Delete the cash party or a card account"
                                         << false << 0;
        QTest::newRow("card account kept") << "frmCustomer" << -1 << 0
                                           << "Cannot Delete the cash party or a card account" << false << -1;
    }
    void deleteRows()
    {
        QFETCH(QString, window);
        QFETCH(int, code);
        QFETCH(int, answer);
        QFETCH(QString, refusal);
        QFETCH(bool, deleted);
        QFETCH(int, nextCode);
        seed(window);
        const Master m = master(window);
        auto w = open(window);
        // Moves to the first row and then finds the row with the given code, for example "Rgcode =
        // 3", so the delete acts on that row.
        QVERIFY(w->adoPrimaryRS()->moveFirst());
        QVERIFY(w->adoPrimaryRS()->find(QString("%1 = %2").arg(m.code).arg(code)));
        // An answer is queued only when a confirmation is expected.
        if (answer)
            env->dialogs.answer(answer);
        QTest::mouseClick(w->button("cmdDelete"), Qt::LeftButton);
        if (refusal.isEmpty()) {
            // The confirmation carries the title "Delete"; a refusal box has an empty title.
            QCOMPARE(env->dialogs.messages(), QStringList{"Confirm Deletion ?"});
            QCOMPARE(env->dialogs.shown.first().title, QString("Delete"));
        } else {
            QCOMPARE(env->dialogs.messages(), QStringList{refusal});
            QCOMPARE(env->dialogs.shown.first().title, QString());
        }
        QCOMPARE(scalar(QString("select count(*) from %1 where %2 = ?").arg(m.table, m.code), {code}).toInt(),
                 deleted ? 0 : 1);
        QCOMPARE(scalar(QString("select count(*) from %1").arg(m.table)).toInt(), m.rows - (deleted ? 1 : 0));
        QCOMPARE(w->txtFields(0)->text(), QString::number(nextCode));
        // Fails if a queued answer was never taken, that is, if the confirmation never appeared.
        QVERIFY(env->dialogs.allAnswersUsed());
    }

    // Deleting the only row leaves an empty window and no error box; the
    // room groups refuse a delete in an empty table as reserved.
    void deleteOnlyRow()
    {
        // The room-group table starts empty; code 8 is not 1 or 2, so the delete is not refused.
        QCOMPARE(app().gConn->exec("insert into rgroup (Rgcode, Rgname) values (8, 'Only')"), 1);
        auto w = open("frmRoomG");
        env->dialogs.answer(Msg::Yes);
        w->Delete();
        QCOMPARE(env->dialogs.messages(), QStringList{"Confirm Deletion ?"});
        QCOMPARE(scalar("select count(*) from rgroup").toInt(), 0);
        // Once the last row is gone, the window shows blank boxes, including the code.
        QCOMPARE(w->txtFields(1)->text(), QString());
        QCOMPARE(w->txtFields(0)->text(), QString());
        env->dialogs.clear();
        // In the now-empty table, the room-group window refuses the delete with the reserved
        // message rather than asking.
        w->Delete();
        QCOMPARE(env->dialogs.messages(), QStringList{"Cannot Delete reserved Room Group"});
    }

    // Closing while adding discards the pending row.
    void closeDiscards()
    {
        seed("frmRoomG");
        auto w = open("frmRoomG");
        w->Add();
        w->txtFields(1)->setText("Never");
        // Closing while adding writes nothing: the table keeps its 5 rows.
        w->close();
        QCOMPARE(scalar("select count(*) from rgroup").toInt(), 5);
        // Unloading releases the record set, so adoPrimaryRS() returns null after close.
        QVERIFY(w->adoPrimaryRS() == nullptr);
    }

    void maxLength_data()
    {
        QTest::addColumn<QString>("window");
        // box is a txtFields index; length is the typing limit expected on it.
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("length");
        QTest::newRow("group name, text 25") << "frmRoomG" << 1 << 25;
        QTest::newRow("group remark, text 50") << "frmRoomG" << 2 << 50;
        QTest::newRow("debtor name, text 45") << "frmCustomer" << 1 << 45;
        // Boxes 8 and 9 hold double values, and both take at most 8 characters.
        QTest::newRow("room discount, double") << "frmCustomer" << 8 << 8;
        QTest::newRow("food discount, double") << "frmCustomer" << 9 << 8;
    }
    void maxLength()
    {
        QFETCH(QString, window);
        QFETCH(int, box);
        QFETCH(int, length);
        // No seeding is needed, because the limit does not depend on any row.
        auto w = open(window);
        QCOMPARE(typingLimit(w->txtFields(box)), length);
    }
};

// QTEST_MAIN creates the QApplication that the windows and key clicks need, then runs every
// private slot.
QTEST_MAIN(tst_EntryForm)
#include "tst_EntryForm.moc"
