// The item-wise slip window in a real main window's workspace, driven as a
// user drives it: the menu item, the item grid and its editors, a slip from
// Add to the saved rows, edits with line deletes, slip deletes, the refusals
// that write nothing, laundry-only mode, opening, search and the prints.

#include "fixtures/PrintedLines.h"
#include "fixtures/WindowTest.h"
#include "ItemSlipFixture.h"

#include "db/RecordSet.h"
#include "output/frmPrint.h"
#include "postings/Charges.h"
#include "postings/frmLaundry.h"
#include "postings/PostingWindows.h"
#include "report/ReportLayout.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/WindowRegistry.h"
#include "ui/BoundCombo.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

namespace {

QLineEdit *field(QWidget *w, int i)
{
    return w->findChild<QLineEdit *>(QStringLiteral("txtFields(%1)").arg(i));
}
QPushButton *button(QWidget *w, const char *name)
{
    return w->findChild<QPushButton *>(QString::fromLatin1(name));
}
QString text(QWidget *w, const char *name)
{
    if (auto *l = w->findChild<QLabel *>(QString::fromLatin1(name)))
        return l->text();
    if (auto *e = w->findChild<QLineEdit *>(QString::fromLatin1(name)))
        return e->text();
    return "(none)";
}
QString cell(frmLaundry *w, int row, int column)
{
    const QTableWidgetItem *item = w->dataGrid2()->item(row, column);
    return item ? item->text() : QString();
}
// A row's shown cells: "item|qty|rate|amount".
QString shownRow(frmLaundry *w, int row)
{
    return QStringList{cell(w, row, 1), cell(w, row, 2), cell(w, row, 3), cell(w, row, 4)}.join('|');
}
void click(QWidget *w, const char *name)
{
    QPushButton *b = button(w, name);
    QVERIFY2(b && b->isVisible() && b->isEnabled(), name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Types into a cell as a user does: the first key on the cell starts the
// editor, the rest goes into it, then Enter.
void typeCell(frmLaundry *w, int row, int column, const QString &typed, bool enter = true)
{
    QTableWidget *grid = w->dataGrid2();
    grid->setFocus();
    grid->setCurrentCell(row, column);
    QTest::keyClicks(grid, typed.left(1));
    QWidget *editor = column == 1 ? static_cast<QWidget *>(w->cmbAc1()->lineEdit()) : w->txtGtext();
    QVERIFY(editor->isVisible());
    QTest::keyClicks(editor, typed.mid(1));
    if (enter)
        QTest::keyClick(editor, Qt::Key_Return);
}

void chooseRoom(frmLaundry *w, qint64 room)
{
    w->cmbRoom()->setFocus();
    w->cmbRoom()->setCurrentIndex(w->cmbRoom()->indexOfValue(room));
}

QStringList linesOf(qint64 tcode)
{
    QStringList out;
    auto rs = app().gConn->query("select Item, qty, rate, amount from Laundry where ref = ? order by autoid", {tcode});
    for (const QVariantList &r : rs->rows())
        out << QStringLiteral("%1|%2|%3|%4").arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString());
    return out;
}

}  // namespace

class tst_frmLaundry : public QObject, WindowTest {
    Q_OBJECT

    static int count(const QString &sql) { return scalar(sql).toInt(); }

    // Slip 5 (laundry, two lines, 5 %), charge 6 (a single slip of account
    // 4, no lines), charge 8 closed by a check-out, slip 9 of room 102 whose
    // stay is 7 (the room changed since).
    [[nodiscard]] bool seedCharges()
    {
        const QDate day(2024, 3, 4);
        VERIFY_OR_FALSE(seed::charge({.key = 5,
                                      .voucher = "L-5",
                                      .date = day,
                                      .time = QTime(10, 15),
                                      .stay = 7,
                                      .room = 1,
                                      .account = 3,
                                      .amount = 57.75,
                                      .taxRate = 5}));
        exec("insert into Laundry (ref, Item, rate, qty, amount) values (5, 1, 12.5, 2, 25)");
        exec("insert into Laundry (ref, Item, rate, qty, amount) values (5, 4, 10, 3, 30)");
        VERIFY_OR_FALSE(
            seed::charge({.key = 6, .voucher = "S-6", .date = day, .stay = 7, .room = 1, .account = 4, .amount = 300}));
        VERIFY_OR_FALSE(
            seed::charge({.key = 8, .date = day, .stay = 7, .room = 1, .account = 3, .amount = 10, .status = "C"}));
        VERIFY_OR_FALSE(seed::charge({.key = 9,
                                      .voucher = "L-9",
                                      .date = QDate(2024, 3, 2),
                                      .time = QTime(8, 0),
                                      .stay = 7,
                                      .room = 2,
                                      .account = 3,
                                      .amount = 30,
                                      .taxRate = 0}));
        exec("insert into Laundry (ref, Item, rate, qty, amount) values (9, 2, 20, 1.5, 30)");
        return !QTest::currentTestFailed();
    }

    frmLaundry *open() { return openWindow<frmLaundry>("frmLaundry"); }
    // Closes the window as the user does and waits until it is gone.
    static void closeWindow(frmLaundry *w)
    {
        w->close();
        QTRY_VERIFY(!app().windows().instanceOf("frmLaundry"));
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        newEnv(QDate(2024, 3, 5), QTime(9, 41));
        startMainWindow({registerPostingWindows});
        QVERIFY(ItemSlipFixture::seedRows());
    }

    void cleanup() { endCase({.nothingUnanswered = true, .everyAnswerUsed = true}); }

    // The menu item opens the window on the last open charge; the grid's
    // columns; a stored slip's lines in their formats and its own stay.
    void openingAndBrowsing()
    {
        QVERIFY(seedCharges());
        menu->applyActivation();
        QAction *item = menuItem("Transaction Entries (Item Wise)");
        QVERIFY(item);
        QCOMPARE(item->shortcut(), QKeySequence("Ctrl+U"));
        item->trigger();
        auto *w = qobject_cast<frmLaundry *>(app().windows().instanceOf("frmLaundry"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Transaction Entries (Item Wise)"));
        QCOMPARE(text(w, "lblLabels(3)"), QString("Transaction Entries (Item wise)"));
        QCOMPARE(text(w, "lblStatus"), QString("Record: 3"));
        QCOMPARE(field(w, 0)->text(), QString("9"));

        QTableWidget *grid = w->dataGrid2();
        QCOMPARE(grid->columnCount(), 7);
        const char *headers[] = {"Ref", "Item Name", "Qty.", "Rate", "Amount", "AutoId", "Accode"};
        for (int c = 0; c < 7; ++c)
            QCOMPARE(grid->horizontalHeaderItem(c)->text(), QString(headers[c]));
        for (int c : {0, 5, 6})
            QVERIFY(grid->isColumnHidden(c));
        QCOMPARE(grid->columnWidth(1), 225);
        QCOMPARE(grid->columnWidth(2), 55);
        QCOMPARE(grid->columnWidth(4), 75);
        QCOMPARE(grid->rowCount(), 100);
        QCOMPARE(shownRow(w, 0), QString("Shirt Silk|1.500|20.00|30.00"));
        QCOMPARE(text(w, "lblTotal"), QString("30.00"));
        // Slip 9 is in room 102, its stay is 7: the stay shown is the row's own.
        QCOMPARE(w->cmbRoom()->currentText(), QString("102"));
        QCOMPARE(field(w, 9)->text(), QString("7"));
        QCOMPARE(text(w, "Text1"), QString("Asha Rao"));
        QCOMPARE(text(w, "Text2"), QString("01/03/2024"));
        QCOMPARE(field(w, 2)->text(), QString("02/03/2024"));
        QCOMPARE(field(w, 3)->text(), QString("08:00"));
        QVERIFY(w->cmbAc()->isVisible());
        QCOMPARE(w->cmbAc()->currentText(), QString("LAUNDRY"));

        click(w, "cmdFirst");
        QCOMPARE(text(w, "lblStatus"), QString("Record: 1"));
        QCOMPARE(shownRow(w, 0), QString("Shirt|2.000|12.50|25.00"));
        QCOMPARE(shownRow(w, 1), QString("Trouser|3.000|10.00|30.00"));
        QCOMPARE(shownRow(w, 2), QString("|||"));
        QVERIFY(!cell(w, 0, 5).isEmpty());
        QCOMPARE(text(w, "lblTotal"), QString("55.00"));
        // Browsing: the grid takes no edit, nothing is written.
        w->dataGrid2()->setFocus();
        w->dataGrid2()->setCurrentCell(0, 2);
        QTest::keyClicks(w->dataGrid2(), "9");
        QTest::keyClick(w->dataGrid2(), Qt::Key_Return);
        QVERIFY(!w->txtGtext()->isVisible());
        QCOMPARE(cell(w, 0, 2), QString("2.000"));
        // No calculator key here; Ctrl+E edits at rest.
        field(w, 1)->setFocus();
        QTest::keyClick(field(w, 1), Qt::Key_F10);
        QVERIFY(env->launcher.started.isEmpty());
        QTest::keyClick(field(w, 1), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(w->isEditing());
        QVERIFY(!field(w, 2)->isReadOnly());
        QVERIFY(field(w, 9)->isReadOnly());
        QTest::keyClick(field(w, 1), Qt::Key_Escape);
        QVERIFY(w->atRest());
        QVERIFY(field(w, 2)->isReadOnly());
        closeWindow(w);
        QVERIFY(env->dialogs.messages().isEmpty());
    }

    // 2 x 12.50 + 3 x 10.00 at 5 %: typed in the grid, saved as 57.75 with
    // two lines; the row without an amount is not saved.
    void workedSlip()
    {
        frmLaundry *w = open();
        QVERIFY(w);
        QCOMPARE(w->dataGrid2()->rowCount(), 0);  // no slip yet
        click(w, "cmdAdd");
        QVERIFY(w->isAdding());
        QCOMPARE(text(w, "lblStatus"), QString("Add record"));
        QCOMPARE(field(w, 2)->text(), QString("05/03/2024"));
        QCOMPARE(field(w, 3)->text(), QString("09:41"));
        QCOMPARE(QApplication::focusWidget(), field(w, 1));
        QCOMPARE(w->dataGrid2()->rowCount(), 100);
        QVERIFY(button(w, "cmdDeleteC")->isVisible());
        QVERIFY(!button(w, "cmdPrint")->isVisible());
        QTest::keyClicks(field(w, 1), "L-77");
        chooseRoom(w, 1);
        QCOMPARE(field(w, 9)->text(), QString("7"));
        QCOMPARE(text(w, "Text1"), QString("Asha Rao"));
        QCOMPARE(text(w, "Text2"), QString("01/03/2024"));
        w->cmbAc()->setFocus();
        w->cmbAc()->setCurrentIndex(w->cmbAc()->indexOfValue(3));
        field(w, 4)->setFocus();
        QTest::keyClicks(field(w, 4), "5");

        // The grid: its first focus puts the cell on row 1, Item Name; the
        // typed letter arrives in upper case and the item list completes it.
        w->dataGrid2()->setFocus();
        QCOMPARE(w->dataGrid2()->currentRow(), 0);
        QCOMPARE(w->dataGrid2()->currentColumn(), 1);
        QTest::keyClicks(w->dataGrid2(), "s");
        QVERIFY(w->cmbAc1()->isVisible());
        QCOMPARE(w->cmbAc1()->currentText(), QString("Shirt"));
        QTest::keyClick(w->cmbAc1()->lineEdit(), Qt::Key_Return);
        QVERIFY(!w->cmbAc1()->isVisible());
        QCOMPARE(cell(w, 0, 1), QString("Shirt"));
        QCOMPARE(cell(w, 0, 3), QString("12.5"));  // the item's rate, not the amount
        QCOMPARE(cell(w, 0, 4), QString());
        QCOMPARE(w->dataGrid2()->currentColumn(), 2);  // one cell to the right
        QTest::keyClicks(w->dataGrid2(), "2");
        QVERIFY(w->txtGtext()->isVisible());
        QTest::keyClick(w->txtGtext(), Qt::Key_Return);
        QCOMPARE(cell(w, 0, 2), QString("2"));
        QCOMPARE(cell(w, 0, 4), QString("25.00"));
        QCOMPARE(text(w, "lblTotal"), QString("26.25"));

        typeCell(w, 1, 1, "trou");
        QCOMPARE(cell(w, 1, 1), QString("Trouser"));
        typeCell(w, 1, 2, "3");
        QCOMPARE(cell(w, 1, 4), QString("30.00"));
        // An item with a quantity but no amount is passed over.
        typeCell(w, 2, 1, "b");
        QCOMPARE(cell(w, 2, 1), QString("blazer"));
        typeCell(w, 2, 3, "0");
        typeCell(w, 2, 2, "4");
        QCOMPARE(cell(w, 2, 4), QString());
        QCOMPARE(text(w, "lblTotal"), QString("57.75"));

        // Ctrl+S outside the grid saves.
        field(w, 1)->setFocus();
        QTest::keyClick(field(w, 1), Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(w->atRest(), qPrintable(env->dialogs.messages().join("; ")));
        QVERIFY(env->dialogs.messages().isEmpty());
        QCOMPARE(count("select count(*) from trans"), 1);
        auto rs = app().gConn->query("select * from trans");
        QCOMPARE(rs->value("Amount").toDouble(), 57.75);
        QCOMPARE(rs->value("VouchNo").toString(), QString("L-77"));
        QCOMPARE(rs->value("RegNo").toInt(), 7);
        QCOMPARE(rs->value("roomno").toInt(), 1);
        QCOMPARE(rs->value("account").toInt(), 3);
        QCOMPARE(rs->value("TaxRate").toInt(), 5);
        const qint64 tcode = rs->value("Tcode").toLongLong();
        QCOMPARE(linesOf(tcode), QStringList({"1|2|12.5|25", "4|3|10|30"}));
        // The window shows the slip as stored, its lines with their keys.
        QCOMPARE(field(w, 0)->text(), QString::number(tcode));
        QCOMPARE(text(w, "lblStatus"), QString("Record: 1"));
        QVERIFY(!cell(w, 0, 5).isEmpty() && !cell(w, 1, 5).isEmpty());
        QCOMPARE(shownRow(w, 2), QString("|||"));

        // Edit, change, save; save again: the lines are rewritten, never
        // added twice.
        field(w, 1)->setFocus();
        QTest::keyClick(field(w, 1), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(w->isEditing());
        typeCell(w, 0, 2, "4");
        QCOMPARE(cell(w, 0, 4), QString("50.00"));
        typeCell(w, 2, 1, "shirt s");
        QCOMPARE(cell(w, 2, 1), QString("Shirt Silk"));
        typeCell(w, 2, 2, "1");
        click(w, "cmdUpdate");
        QVERIFY(w->atRest());
        QCOMPARE(linesOf(tcode), QStringList({"1|4|12.5|50", "4|3|10|30", "2|1|20|20"}));
        QCOMPARE(scalar("select Amount from trans where Tcode = ?", {tcode}).toDouble(), 105.0);
        click(w, "cmdEdit");
        click(w, "cmdUpdate");
        QCOMPARE(linesOf(tcode).size(), 3);
        QCOMPARE(count("select count(*) from trans"), 1);
    }

    // The cell rules as the editors apply them.
    void cellRules()
    {
        frmLaundry *w = open();
        click(w, "cmdAdd");
        QTableWidget *grid = w->dataGrid2();
        // An empty Rate editor keeps waiting.
        typeCell(w, 0, 1, "s");
        grid->setFocus();
        grid->setCurrentCell(0, 3);
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(w->txtGtext()->isVisible());
        w->txtGtext()->selectAll();
        QTest::keyClick(w->txtGtext(), Qt::Key_Backspace);
        QTest::keyClick(w->txtGtext(), Qt::Key_Return);
        QVERIFY(w->txtGtext()->isVisible());
        QCOMPARE(w->txtGtext()->text(), QString());
        QTest::keyClicks(w->txtGtext(), "10");
        QTest::keyClick(w->txtGtext(), Qt::Key_Return);
        QCOMPARE(cell(w, 0, 3), QString("10"));
        // Esc ends an edit without storing.
        typeCell(w, 0, 2, "7", false);
        QTest::keyClick(w->txtGtext(), Qt::Key_Escape);
        QVERIFY(!w->txtGtext()->isVisible());
        QCOMPARE(cell(w, 0, 2), QString());
        QVERIFY(w->isAdding());
        // Quantity and rate give the amount; a typed amount stands only
        // while one of them is 0; a cleared quantity keeps it.
        typeCell(w, 0, 2, "3");
        QCOMPARE(cell(w, 0, 4), QString("30.00"));
        typeCell(w, 0, 4, "99");
        QCOMPARE(cell(w, 0, 4), QString("30.00"));
        typeCell(w, 0, 2, "0");
        QCOMPARE(cell(w, 0, 4), QString("30.00"));
        typeCell(w, 0, 4, "45");
        QCOMPARE(cell(w, 0, 4), QString("45"));
        QCOMPARE(text(w, "lblTotal"), QString("45.00"));
        // The cells hold numbers: a typed letter starts the edit but is
        // refused (upper-cased, it would be no number either).
        typeCell(w, 1, 2, "x", false);
        QVERIFY(w->txtGtext()->isVisible());
        QCOMPARE(w->txtGtext()->text(), QString());
        QTest::keyClick(w->txtGtext(), Qt::Key_Escape);
        // An item name that names no item.
        typeCell(w, 3, 1, "q");
        QCOMPARE(cell(w, 3, 1), QString());
        QCOMPARE(env->dialogs.lastMessage(), QString("Item could not be found.."));
        // Row 100 counts in the total.
        typeCell(w, 99, 4, "5");
        QCOMPARE(text(w, "lblTotal"), QString("50.00"));
        // The tax box adds its percent.
        field(w, 4)->setFocus();
        QTest::keyClicks(field(w, 4), "10");
        QCOMPARE(text(w, "lblTotal"), QString("55.00"));
        // Enter inside the grid never moves the focus out of it.
        grid->setFocus();
        grid->setCurrentCell(5, 1);
        QTest::keyClick(w->cmbAc1()->isVisible() ? static_cast<QWidget *>(w->cmbAc1()) : grid, Qt::Key_Escape);
        QVERIFY(grid->hasFocus() || grid->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(grid, Qt::Key_Escape);
        QVERIFY(w->isAdding());  // Esc in the grid is not the window's Cancel
        field(w, 1)->setFocus();
        QTest::keyClick(field(w, 1), Qt::Key_Escape);
        QVERIFY(w->atRest());
        QCOMPARE(count("select count(*) from trans"), 0);
    }

    // Slip 5 is 2 x 12.50 + 3 x 10.00 at 5 % = 57.75. Zeroing its first line
    // deletes that line with the save: 30.00 + 5 % = 31.50; the grid and the
    // label show what is stored, and an edit of the slip number alone keeps
    // 31.50.
    void zeroedLineIsDeleted()
    {
        QVERIFY(seedCharges());
        frmLaundry *w = open();
        w->adoPrimaryRS()->moveFirst();
        QCOMPARE(field(w, 0)->text(), QString("5"));
        click(w, "cmdEdit");
        typeCell(w, 0, 2, "0");
        typeCell(w, 0, 4, "0");
        QCOMPARE(cell(w, 0, 4), QString("0"));
        click(w, "cmdUpdate");
        QVERIFY2(w->atRest(), qPrintable(env->dialogs.messages().join("; ")));
        QCOMPARE(linesOf(5), QStringList{"4|3|10|30"});
        QCOMPARE(scalar("select Amount from trans where Tcode = 5").toDouble(), 31.5);
        QCOMPARE(field(w, 0)->text(), QString("5"));
        QCOMPARE(shownRow(w, 0), QString("Trouser|3.000|10.00|30.00"));
        QCOMPARE(shownRow(w, 1), QString("|||"));
        QCOMPARE(text(w, "lblTotal"), QString("30.00"));
        click(w, "cmdEdit");
        field(w, 1)->setText("L-5A");
        click(w, "cmdUpdate");
        QVERIFY(w->atRest());
        QCOMPARE(scalar("select VouchNo from trans where Tcode = 5").toString(), QString("L-5A"));
        QCOMPARE(scalar("select Amount from trans where Tcode = 5").toDouble(), 31.5);
        QCOMPARE(linesOf(5), QStringList{"4|3|10|30"});
    }

    // The window's Alt and Ctrl keys reach it while the item grid or one of
    // its editors has the focus; the tax heads are not offered as accounts.
    void windowKeysFromTheGrid()
    {
        QVERIFY(seedCharges());
        frmLaundry *w = open();
        QCOMPARE(w->cmbAc()->indexOfValue(-1), -1);
        QCOMPARE(w->cmbAc()->indexOfValue(-2), -1);
        QCOMPARE(w->cmbAc()->indexOfValue(-3), -1);
        QVERIFY(w->cmbAc()->indexOfValue(3) >= 0);
        w->adoPrimaryRS()->moveFirst();
        // A button's Alt key clicks it a moment later, as a click shows.
        click(w, "cmdEdit");
        field(w, 1)->setFocus();
        QTest::keyClick(field(w, 1), Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(w->atRest());
        // Alt+C cancels from the grid.
        click(w, "cmdEdit");
        typeCell(w, 0, 2, "7");
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->dataGrid2()));
        QTest::keyClick(w->dataGrid2(), Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(w->atRest());
        QCOMPARE(linesOf(5), QStringList({"1|2|12.5|25", "4|3|10|30"}));
        // Alt+C from an open cell editor.
        click(w, "cmdEdit");
        typeCell(w, 0, 2, "7", false);
        QVERIFY(w->txtGtext()->hasFocus());
        QTest::keyClick(w->txtGtext(), Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(w->atRest());
        QVERIFY(!w->txtGtext()->isVisible());
        // Alt+C from the item editor.
        click(w, "cmdEdit");
        typeCell(w, 0, 1, "t", false);
        QVERIFY(w->cmbAc1()->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(w->atRest());
        QVERIFY(!w->cmbAc1()->isVisible());
        QCOMPARE(linesOf(5), QStringList({"1|2|12.5|25", "4|3|10|30"}));
        // Alt+E from the grid at rest.
        w->dataGrid2()->setFocus();
        QTest::keyClick(w->dataGrid2(), Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(w->isEditing());
        click(w, "cmdCancel");
        // Alt+U saves from the grid.
        click(w, "cmdEdit");
        typeCell(w, 0, 2, "4");
        QTest::keyClick(w->dataGrid2(), Qt::Key_U, Qt::AltModifier);
        QTRY_VERIFY2(w->atRest(), qPrintable(env->dialogs.messages().join("; ")));
        // 4 x 12.50 + 30 = 80.00, + 5 % = 84.00
        QCOMPARE(scalar("select Amount from trans where Tcode = 5").toDouble(), 84.0);
        // Alt+D deletes the grid's line from the grid.
        click(w, "cmdEdit");
        w->dataGrid2()->setFocus();
        w->dataGrid2()->setCurrentCell(1, 1);
        env->dialogs.answer(Msg::Yes);
        QTest::keyClick(w->dataGrid2(), Qt::Key_D, Qt::AltModifier);
        QTRY_VERIFY(w->atRest());
        QCOMPARE(linesOf(5), QStringList{"1|4|12.5|50"});
        // Ctrl+E from the grid at rest; Ctrl+S from an open cell editor
        // saves what is typed in it: 3 x 12.50 = 37.50, + 5 % = 39.375, stored
        // to the paisa as the bill charges it: 39.38.
        w->dataGrid2()->setFocus();
        QTest::keyClick(w->dataGrid2(), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(w->isEditing());
        typeCell(w, 0, 2, "3", false);
        QTest::keyClick(w->txtGtext(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(w->atRest(), qPrintable(env->dialogs.messages().join("; ")));
        QCOMPARE(linesOf(5), QStringList{"1|3|12.5|37.5"});
        QCOMPARE(scalar("select Amount from trans where Tcode = 5").toDouble(), 39.38);
        // Ctrl+S from the grid itself.
        click(w, "cmdEdit");
        typeCell(w, 0, 2, "2");
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->dataGrid2()));
        QTest::keyClick(w->dataGrid2(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(w->atRest());
        QCOMPARE(linesOf(5), QStringList{"1|2|12.5|25"});
    }

    // Refusals: nothing written, the typing kept.
    void refusals()
    {
        QVERIFY(seedCharges());
        frmLaundry *w = open();
        click(w, "cmdAdd");
        chooseRoom(w, 2);  // no open stay: Reg Code 0, and no slip
        QCOMPARE(field(w, 9)->text(), QString("0"));
        QCOMPARE(text(w, "Text1"), QString());
        typeCell(w, 0, 4, "40");  // an amount without an item
        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.lastMessage(), QString("Room 102 has no guest checked in"));
        QVERIFY(w->isAdding());
        chooseRoom(w, 1);
        QCOMPARE(field(w, 9)->text(), QString("7"));
        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.lastMessage(), QString("Could not find Laundry account name"));
        QVERIFY(w->isAdding());
        QCOMPARE(cell(w, 0, 4), QString("40"));
        QCOMPARE(count("select count(*) from trans"), 4);
        // Dates: required, from the stay's check-in day (01/03/2024) up to
        // today (05/03/2024).
        typeCell(w, 0, 1, "t");
        const struct {
            const char *typed, *refusal;
        } dates[] = {{"31/02/2024", "'31/02/2024' in 'Date' is not a date (dd/mm/yyyy)."},
                     {"", "'' in 'Date' is not a date (dd/mm/yyyy)."},
                     {"29/02/2024", "Cannot update.. Date should be Higher then Check-In Date.."},
                     {"06/03/2024", "Cannot update.. Date should not be later than today.."}};
        for (const auto &d : dates) {
            field(w, 2)->setText(d.typed);
            click(w, "cmdUpdate");
            QCOMPARE(env->dialogs.lastMessage(), QString(d.refusal));
            QVERIFY(w->isAdding());
        }
        // The bill's own slip numbers.
        field(w, 2)->setText("01/03/2024");
        field(w, 1)->setText("Tariff");
        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.lastMessage(), QString("Slip No. 'Tariff' is reserved for the bill's own lines"));
        QVERIFY(w->isAdding());
        field(w, 1)->setText("L-10");
        QCOMPARE(count("select count(*) from trans"), 4);
        // A tax percent is kept whole.
        field(w, 4)->setText("2.5");
        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.lastMessage(), QString("'2.5' in 'Tax (%)' is not a whole percentage from 0 to 100."));
        QVERIFY(w->isAdding());
        QCOMPARE(count("select count(*) from trans"), 4);
        field(w, 4)->setText("");
        click(w, "cmdUpdate");
        QVERIFY(w->atRest());
        QCOMPARE(scalar("select RegNo from trans where Tcode = 10").toInt(), 7);
        QCOMPARE(Connection::toDate(scalar("select Tdate from trans where Tcode = 10")), QDate(2024, 3, 1));
        QCOMPARE(scalar("select Amount from trans where Tcode = 10").toDouble(), 40.0);

        // A charge without lines is not changed or deleted here.
        env->dialogs.clear();
        w->adoPrimaryRS()->moveFirst();
        w->adoPrimaryRS()->find("Tcode = 6");
        QCOMPARE(field(w, 0)->text(), QString("6"));
        QCOMPARE(w->dataGrid2()->rowCount(), 100);
        click(w, "cmdEdit");
        QVERIFY(w->atRest());
        click(w, "cmdDelete");
        QCOMPARE(env->dialogs.messages(), QStringList({"This charge has no item lines", "This charge has no item lines"}));
        QCOMPARE(scalar("select Amount from trans where Tcode = 6").toDouble(), 300.0);

        // A slip closed by another terminal since the list was read.
        w->adoPrimaryRS()->moveFirst();
        QCOMPARE(field(w, 0)->text(), QString("5"));
        click(w, "cmdEdit");
        exec("update trans set status = 'C' where Tcode = 5");
        typeCell(w, 0, 2, "9");
        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.lastMessage(), Charges::closedMessage());
        QVERIFY(w->isEditing());
        QCOMPARE(linesOf(5), QStringList({"1|2|12.5|25", "4|3|10|30"}));
        field(w, 1)->setFocus();
        QTest::keyClick(field(w, 1), Qt::Key_Escape);
        QVERIFY(w->atRest());
        env->dialogs.answer(Msg::Yes);
        click(w, "cmdDelete");
        QCOMPARE(env->dialogs.lastMessage(), Charges::closedMessage());
        QCOMPARE(linesOf(5).size(), 2);
    }

    // Line deletes: a saved line while editing goes with the save; a row not
    // saved yet goes alone; the slip delete takes every line.
    void deletes()
    {
        QVERIFY(seedCharges());
        // A slip longer than the grid's hundred rows shows every line.
        for (int i = 0; i < 110; ++i)
            exec("insert into Laundry (ref, Item, rate, qty, amount) values (9, 2, 1, 1, 1)");
        frmLaundry *w = open();
        w->adoPrimaryRS()->moveFirst();
        click(w, "cmdEdit");
        w->dataGrid2()->setFocus();
        w->dataGrid2()->setCurrentCell(1, 1);
        env->dialogs.answer(Msg::Yes);
        click(w, "cmdDeleteC");
        QVERIFY(w->atRest());
        QCOMPARE(linesOf(5), QStringList{"1|2|12.5|25"});
        QCOMPARE(scalar("select Amount from trans where Tcode = 5").toDouble(), 26.25);
        QCOMPARE(shownRow(w, 0), QString("Shirt|2.000|12.50|25.00"));
        QCOMPARE(shownRow(w, 1), QString("|||"));

        // While adding: only the row goes.
        click(w, "cmdAdd");
        typeCell(w, 0, 1, "s");
        typeCell(w, 0, 2, "1");
        typeCell(w, 1, 1, "t");
        typeCell(w, 1, 2, "2");
        w->dataGrid2()->setCurrentCell(0, 1);
        env->dialogs.answer(Msg::Yes);
        click(w, "cmdDeleteC");
        QVERIFY(w->isAdding());
        QCOMPARE(shownRow(w, 0), QString("Trouser|2|10|20.00"));
        QCOMPARE(w->dataGrid2()->rowCount(), 99);
        QCOMPARE(text(w, "lblTotal"), QString("20.00"));
        click(w, "cmdCancel");

        // The slip delete: all 111 lines, nothing in DelTrans; the window
        // moves to the new last slip.
        w->adoPrimaryRS()->moveLast();
        QCOMPARE(field(w, 0)->text(), QString("9"));
        QCOMPARE(w->dataGrid2()->rowCount(), 111);
        env->dialogs.answer(Msg::No);
        click(w, "cmdDelete");
        QCOMPARE(count("select count(*) from Laundry where ref = 9"), 111);
        env->dialogs.answer(Msg::Yes);
        click(w, "cmdDelete");
        QCOMPARE(count("select count(*) from Laundry where ref = 9"), 0);
        QCOMPARE(count("select count(*) from trans where Tcode = 9"), 0);
        QCOMPARE(count("select count(*) from DelTrans"), 0);
        QCOMPARE(field(w, 0)->text(), QString("6"));
        QCOMPARE(linesOf(5).size(), 1);
    }

    // A slip is item-wise by its lines. A new slip without one is refused;
    // an edit that leaves none asks, and on Yes deletes the slip with its
    // lines, keeping the charge in DelTrans as a deleted charge is kept; on
    // No the edit goes on with nothing written.
    void slipWithoutALine()
    {
        QVERIFY(seedCharges());
        frmLaundry *w = open();
        click(w, "cmdAdd");
        chooseRoom(w, 1);
        click(w, "cmdUpdate");
        typeCell(w, 0, 1, "s");
        typeCell(w, 0, 2, "0");
        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.messages(), QStringList({"No item entered", "No item entered"}));
        QVERIFY(w->isAdding());
        QCOMPARE(count("select count(*) from trans"), 4);
        click(w, "cmdCancel");
        env->dialogs.clear();

        // Slip 9: one line of 1.5 x 20.00 = 30.00, its quantity made 0.
        w->adoPrimaryRS()->moveLast();
        QCOMPARE(field(w, 0)->text(), QString("9"));
        click(w, "cmdEdit");
        typeCell(w, 0, 2, "0");
        typeCell(w, 0, 4, "0");
        env->dialogs.answer(Msg::No);
        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.messages(), QStringList{frmLaundry::emptiedQuestion()});
        QVERIFY(w->isEditing());
        QCOMPARE(linesOf(9), QStringList{"2|1.5|20|30"});
        QCOMPARE(scalar("select Amount from trans where Tcode = 9").toDouble(), 30.0);
        QCOMPARE(count("select count(*) from DelTrans"), 0);
        env->dialogs.answer(Msg::Yes);
        click(w, "cmdUpdate");
        QVERIFY(w->atRest());
        QCOMPARE(count("select count(*) from trans where Tcode = 9"), 0);
        QCOMPARE(count("select count(*) from Laundry where ref = 9"), 0);
        QCOMPARE(count("select count(*) from DelTrans where Tcode = 9 and VouchNo = 'L-9' and Amount = 30"), 1);
        QCOMPARE(scalar("select UserName from DelTrans").toString(), app().gUserId);
        QCOMPARE(Connection::toDate(scalar("select DDate from DelTrans")), QDate(2024, 3, 5));
        QCOMPARE(field(w, 0)->text(), QString("6"));

        // The last line deleted from the grid asks the same.
        env->dialogs.clear();
        w->adoPrimaryRS()->moveFirst();
        QCOMPARE(field(w, 0)->text(), QString("5"));
        click(w, "cmdEdit");
        for (int line : {1, 0}) {
            w->dataGrid2()->setFocus();
            w->dataGrid2()->setCurrentCell(line, 1);
            env->dialogs.answer(Msg::Yes);
            if (line == 0)
                env->dialogs.answer(Msg::No);
            click(w, "cmdDeleteC");
            if (line == 1)
                click(w, "cmdEdit");
        }
        QCOMPARE(env->dialogs.messages(),
                 QStringList({"Confirm Deletion ?", "Confirm Deletion ?", frmLaundry::emptiedQuestion()}));
        QVERIFY(w->isEditing());
        QCOMPARE(linesOf(5), QStringList{"1|2|12.5|25"});
        click(w, "cmdCancel");
        QCOMPARE(shownRow(w, 0), QString("Shirt|2.000|12.50|25.00"));
        QCOMPARE(count("select count(*) from DelTrans"), 1);
    }

    // "ShowOnlyLaundry" 1: open laundry charges only, no account box, every
    // slip saved on account 3.
    void laundryOnly()
    {
        QVERIFY(seedCharges());
        env->writeIni("Options", "ShowOnlyLaundry", "1");
        frmLaundry *w = open();
        QCOMPARE(w->adoPrimaryRS()->recordCount(), 2);  // 5 and 9
        QVERIFY(!w->cmbAc()->isVisible());
        QVERIFY(!w->findChild<QLabel *>("sknLblAccount")->isVisible());
        click(w, "cmdAdd");
        chooseRoom(w, 1);
        typeCell(w, 0, 1, "b");
        typeCell(w, 0, 2, "1");
        click(w, "cmdUpdate");
        QVERIFY(w->atRest());
        QCOMPARE(scalar("select account from trans where Tcode = 10").toInt(), 3);
        QCOMPARE(scalar("select Amount from trans where Tcode = 10").toDouble(), 30.0);
        // The setting is read at each use: the window opened later lists all.
        closeWindow(w);
        env->writeIni("Options", "ShowOnlyLaundry", "0");
        w = open();
        QCOMPARE(w->adoPrimaryRS()->recordCount(), 4);
        QVERIFY(w->cmbAc()->isVisible());
    }

    // Opened, the window shows the last slip (9); opened again while open it
    // is only brought forward and stays on the slip it shows. Search lists
    // the slips by date.
    void openingAndSearch()
    {
        QVERIFY(seedCharges());
        frmLaundry *w = open();
        QCOMPARE(field(w, 0)->text(), QString("9"));
        click(w, "cmdFirst");
        QCOMPARE(field(w, 0)->text(), QString("5"));
        QCOMPARE(shownRow(w, 1), QString("Trouser|3.000|10.00|30.00"));
        QCOMPARE(open(), w);
        QCOMPARE(field(w, 0)->text(), QString("5"));
        closeWindow(w);

        w = open();
        click(w, "cmdSearch");
        QTableView *list = w->DataGrid1();
        QVERIFY(list->isVisible());
        // Each heading stands over its own column: the slip number, the
        // date, the time.
        QVERIFY(list->isColumnHidden(0));
        QVERIFY(!list->isColumnHidden(1));
        QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(), QString("Bill No."));
        QCOMPARE(list->model()->index(0, 1).data().toString(), QString("L-9"));
        QCOMPARE(list->model()->headerData(2, Qt::Horizontal).toString(), QString("Date"));
        QCOMPARE(list->model()->headerData(3, Qt::Horizontal).toString(), QString("Time"));
        // Sorted by date: slip 9 (2 March) first.
        QCOMPARE(list->model()->index(0, 0).data().toString(), QString("9"));
        list->setFocus();
        list->selectRow(1);
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!list->isVisible());
        QCOMPARE(field(w, 0)->text(), QString("5"));
        QCOMPARE(w->adoPrimaryRS()->sort(), QString());
    }

    // Print of the current slip straight to the printer (counted), Re-Print
    // of a missing key (counted all the same), and the viewer (not counted).
    void prints()
    {
        QVERIFY(seedCharges());
        QString error;
        QVERIFY2(reportInstallDefaultLayout(env->dir(), "Trans.rpt", &error), qPrintable(error));
        exec("update checkin set RegNo = '7'");
        env->writeIni("Database", "Output", "1");
        const double counted = scalar("select Counter from DocCounter where DocType = 'TRANSSLIP'").toDouble();
        frmLaundry *w = open();
        w->adoPrimaryRS()->moveFirst();
        click(w, "cmdPrint");
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join("; ")));
        QCOMPARE(env->printers.jobs.size(), 1);
        env->dialogs.type("4242");
        click(w, "cmdRePrint");
        QCOMPARE(env->dialogs.shown.last().text, QString("Slip No. to Print ?"));
        QCOMPARE(env->dialogs.shown.last().title, QString("Slip No"));
        QCOMPARE(env->printers.jobs.size(), 2);
        QCOMPARE(scalar("select Counter from DocCounter where DocType = 'TRANSSLIP'").toDouble(), counted + 2);
        env->writeIni("Database", "Output", "0");
        click(w, "cmdPrint");
        QVERIFY(app().windows().instanceOf("frmPrint"));
        // The rows have the columns the designer checks the slip's fields against.
        QVERIFY(frmPrintIfOpen());
        QCOMPARE(columnsOf(frmPrintIfOpen()->report()->data()), declaredColumns("Trans.rpt"));
        QCOMPARE(env->printers.jobs.size(), 2);
        QCOMPARE(scalar("select Counter from DocCounter where DocType = 'TRANSSLIP'").toDouble(), counted + 2);
    }
};

QTEST_MAIN(tst_frmLaundry)
#include "tst_frmLaundry.moc"
