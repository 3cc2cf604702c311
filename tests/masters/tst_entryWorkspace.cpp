// The masters as the menu opens them inside a real main window: placement
// and frame, rows written back exactly when nothing was typed (values wider
// than their boxes included), the pointer after closing, Enter in the pick
// list, messages that name the box by its label, and the debtor window's
// labels clear of their boxes at 96 and 120 dpi.

#include "data/Schema.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "fixtures/WindowTest.h"
#include "masters/EntryForm.h"
#include "masters/MasterWindows.h"
#include "shell/AppContext.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/WindowRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

namespace {

// Every column of the row, as the database gives it.
QVariantList storedRow(const QString &table, const QString &key, const QVariant &value)
{
    DbError e;
    auto rs = app().gConn->query(QStringLiteral("select * from %1 where %2 = ?").arg(table, key), {value}, &e);
    if (!rs || rs->recordCount() != 1)
        return {};
    QVariantList row;
    for (int i = 0; i < rs->fieldCount(); ++i)
        row << rs->value(i);
    return row;
}

} // namespace

class tst_entryWorkspace : public QObject, WindowTest {
    Q_OBJECT

    EntryForm *openEntry(const QString &name)
    {
        auto *w = qobject_cast<EntryForm *>(app().windows().open(name));
        if (w) {
            QApplication::setActiveWindow(menu.get());
            w->activateWindow();
        }
        return w;
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }
    void init()
    {
        newEnv();
        startMainWindow({registerMasterWindows});
    }

    void cleanup() { endCase(); }

    // Each entry window opens at the workspace's top-left corner in a fixed
    // frame without minimise and maximise buttons, at its designed size;
    // closing it gives back the default pointer.
    void placedAndFramed_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *n : {"frmRoomG", "frmRoom", "frmAcHead", "frmCustomer", "frmGuest", "frmUser"})
            QTest::newRow(n) << QString::fromLatin1(n);
    }
    void placedAndFramed()
    {
        QFETCH(QString, window);
        EntryForm *w = openEntry(window);
        QVERIFY(w);
        QMdiSubWindow *sub = app().windows().subWindowOf(window);
        QVERIFY(sub);
        QVERIFY(sub->parentWidget() && menu->workspace()->isAncestorOf(sub));
        QCOMPARE(sub->pos(), QPoint(0, 0));
        const Qt::WindowFlags flags = sub->windowFlags();
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QCOMPARE(w->size(), w->minimumSize());
        QVERIFY(w->minimumSize() == w->maximumSize());
        QVERIFY(sub->contentsRect().size().width() >= w->width());

        QApplication::setOverrideCursor(Qt::WaitCursor);
        sub->close();
        QTRY_VERIFY(!app().windows().instanceOf(window));
        QVERIFY(!QApplication::overrideCursor());
    }

    // Edit then Update with nothing typed leaves every column as stored,
    // also values wider than their boxes (8 characters for a number).
    void untouchedEditWritesNothing_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("keyValue");
        QTest::newRow("room group") << "frmRoomG"
                                    << "insert into rgroup (Rgcode, Rgname, remark) values (9, "
                                       "'Garden Suites With Views', "
                                       "'A remark that fills all of its fifty characters!!')"
                                    << "rgroup" << "Rgcode" << QVariant(9);
        QTest::newRow("room") << "frmRoom"
                              << "insert into roommast (Rocode, Roname, Rgroup, rate1, rate2, rate3, lt1, lt2, "
                                 "lt3, rateex, capacity, status) values (7, '701', 42, 1234567.125, 300, "
                                 "12345.675, 154320.88, 98, 0.000123, 50, 2, 'AC')"
                              << "roommast" << "Rocode" << QVariant(7);
        QTest::newRow("account head") << "frmAcHead"
                                      << "insert into achead (Accode, Acname, remark, PellanCode, TallyAcName, "
                                         "minamt, rebper, taxper) values (90, 'Laundry', 'r', 123456789, "
                                         "'Laundry Income', 98765.4321, 12.345678, 0.1)"
                                      << "achead" << "Accode" << QVariant(90);
        QTest::newRow("debtor") << "frmCustomer"
                                << "insert into customer (Cucode, Cuname, addr, Disc, FDisc, PellanCode) "
                                   "values (5, 'Brook Tours', 'Hill Road', 12.3456789, 99.12345678, 987654321)"
                                << "customer" << "Cucode" << QVariant(5);
        QTest::newRow("guest") << "frmGuest"
                               << "insert into guest (CuName, firm, addr, GuestPref) values ('Mira Sen', 77, "
                                  "'Lake View', 'Quiet room, high floor')"
                               << "guest" << "CuName" << QVariant("Mira Sen");
        QTest::newRow("user") << "frmUser"
                              << "insert into loguser (uid, pwd, urights, mrights) values ('ZZ CLERK', 'pw', "
                                 "' 1 2 3', ' 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20')"
                              << "loguser" << "uid" << QVariant("ZZ CLERK");
    }
    void untouchedEditWritesNothing()
    {
        QFETCH(QString, window);
        QFETCH(QString, insert);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QVariant, keyValue);
        if (table == QLatin1String("loguser")) {
            QString why;
            QVERIFY2(createLogUserTable(*app().gConn, &why), qPrintable(why));
        }
        exec(insert);
        const QVariantList before = storedRow(table, key, keyValue);
        QVERIFY(!before.isEmpty());

        EntryForm *w = openEntry(window);
        QVERIFY(w);
        QTest::mouseClick(w->button("cmdEdit"), Qt::LeftButton);
        QVERIFY(w->isEditing());
        QTest::mouseClick(w->button("cmdUpdate"), Qt::LeftButton);
        QVERIFY(w->atRest());
        QVERIFY2(env->dialogs.shown.isEmpty(), qPrintable(env->dialogs.messages().join(QLatin1Char(10))));
        QCOMPARE(storedRow(table, key, keyValue), before);
    }

    // A tax the window computes is written whole, however wide.
    void computedTaxWrittenWhole()
    {
        exec("insert into ltrate (frate, srate, ltperc) values (0, 9999999, 12.5)");
        QVERIFY(seed::roomGroup({.code = 3, .name = "Deluxe"}));
        EntryForm *w = openEntry("frmRoom");
        QVERIFY(w);
        QTest::mouseClick(w->button("cmdAdd"), Qt::LeftButton);
        w->txtFields(1)->setText("801");
        w->findChild<QComboBox *>("cmbRG")->setCurrentIndex(0);
        // 12.5 % of 1234567 = 154320.875, kept whole by the box.
        QTest::keyClicks(w->txtFields(2), "1234567");
        QCOMPARE(w->txtFields(4)->text(), QString("154320.88"));
        QVERIFY(w->Update());
        QCOMPARE(app().gConn->scalar("select lt1 from roommast where Roname = '801'").toDouble(), 154320.88);
        // Typing is still held to the column's size.
        QTest::mouseClick(w->button("cmdEdit"), Qt::LeftButton);
        w->txtFields(8)->clear();
        QTest::keyClicks(w->txtFields(8), "1234567890");
        QCOMPARE(w->txtFields(8)->text(), QString("12345678"));
        w->Cancel();
    }

    // Enter in the pick list takes the row and closes the list.
    void pickListEnter()
    {
        QVERIFY(seed::roomGroup({.code = 3, .name = "Deluxe"}));
        QVERIFY(seed::roomGroup({.code = 4, .name = "Suite"}));
        EntryForm *w = openEntry("frmRoomG");
        QVERIFY(w);
        QTest::mouseClick(w->button("cmdSearch"), Qt::LeftButton);
        QTableView *grid = w->DataGrid1();
        QVERIFY(grid->isVisible());
        int deluxe = -1;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, 1).data().toString() == QLatin1String("Deluxe"))
                deluxe = r;
        QVERIFY(deluxe >= 0);
        const QRect cell = grid->visualRect(grid->model()->index(deluxe, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(grid->hasFocus());
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(!grid->isVisible());
        QCOMPARE(w->txtFields(1)->text(), QString("Deluxe"));
        QVERIFY(w->adoPrimaryRS()->sort().isEmpty());
    }

    // A value that does not fit names the box by its label.
    void messageNamesLabel()
    {
        QVERIFY(seed::roomGroup({.code = 3, .name = "Deluxe"}));
        EntryForm *w = openEntry("frmRoom");
        QVERIFY(w);
        QTest::mouseClick(w->button("cmdAdd"), Qt::LeftButton);
        w->txtFields(1)->setText("902");
        w->findChild<QComboBox *>("cmbRG")->setCurrentIndex(0);
        // Letters never reach a number box from the keyboard; one that got
        // there another way is refused by its kind.
        QTest::keyClicks(w->txtFields(2), "abc");
        QCOMPARE(w->txtFields(2)->text(), QString());
        w->txtFields(2)->setText("abc");
        QVERIFY(!w->Update());
        QCOMPARE(env->dialogs.lastMessage(), QString("'abc' in 'Rate 1 Person' is not a rate from 0 to 9999999999.99."));
        QVERIFY(!env->dialogs.lastMessage().contains("rate1"));
        w->Cancel();
    }

    // The debtor window's labels end before their boxes begin, at 96 dpi and
    // with fonts a fifth larger (120 dpi).
    void debtorLabelsClear_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("96 dpi") << 1.0;
        QTest::newRow("120 dpi") << 1.25;
    }
    void debtorLabelsClear()
    {
        QFETCH(double, scale);
        EntryForm *w = openEntry("frmCustomer");
        QVERIFY(w);
        const QList<QLineEdit *> boxes = w->findChildren<QLineEdit *>();
        for (QLabel *l : w->findChildren<QLabel *>()) {
            if (!l->objectName().startsWith("lblLabels(") || l->objectName() == "lblLabels(3)")
                continue;
            QFont f = l->font();
            f.setPointSizeF(f.pointSizeF() * scale);
            const int textRight = l->x() + QFontMetrics(f).horizontalAdvance(l->text());
            for (QLineEdit *box : boxes) {
                if (!box->isVisibleTo(w))
                    continue;
                const bool sameLine = box->y() < l->y() + l->height() && l->y() < box->y() + box->height();
                if (sameLine && box->x() >= l->x())
                    QVERIFY2(textRight < box->x(),
                             qPrintable(QString("%1 ends at %2, box at %3").arg(l->text()).arg(textRight).arg(box->x())));
            }
        }
    }
};

QTEST_MAIN(tst_entryWorkspace)
#include "tst_entryWorkspace.moc"
