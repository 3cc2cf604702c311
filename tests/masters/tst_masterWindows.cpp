// The room group and debtor windows as the menu opens them, the debtor
// pick list with the cash party and the card accounts, and the rules that
// keep a pending row out of the table.

#include "db/Connection.h"
#include "db/RecordSet.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "masters/frmCustomer.h"
#include "masters/frmRoomG.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

class tst_masterWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    QString db;

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        db = env->makeReadyCompany();
        env->loginAs(db);
    }

    void cleanup()
    {
        app().windows().clear();
        QVERIFY2(env->guard.found.isEmpty(), qPrintable(env->guard.found.join('\n')));
        env.reset();
    }

    // Opened by name through the registry: one instance, captions and
    // labels as the users know them.
    void openedByName()
    {
        QMdiArea area;
        area.resize(1000, 700);
        area.show();
        WindowRegistry &r = app().windows();
        r.clear();
        r.setWorkspace(&area);
        r.registerWindow("frmRoomG", [] { return new frmRoomG; });
        r.registerWindow("frmCustomer", [] { return new frmCustomer; });

        QWidget *g = r.open("frmRoomG");
        QVERIFY(g);
        QCOMPARE(g->windowTitle(), QString("Room Group Master"));
        QCOMPARE(g->findChild<QLabel *>("lblLabels(3)")->text(), QString("Room Group Master"));
        QCOMPARE(r.open("frmRoomG"), g);

        auto *c = qobject_cast<frmCustomer *>(r.open("frmCustomer"));
        QVERIFY(c);
        QCOMPARE(c->windowTitle(), QString("Debtor Master"));
        QStringList labels;
        for (QLabel *l : c->findChildren<QLabel *>())
            if (l->objectName().startsWith("lblLabels(") && l->objectName() != "lblLabels(3)")
                labels << l->text();
        labels.sort();
        QStringList expected = {"Debtor Name", "Address", "Contact Person", "Phone", "Fax", "Email",
                                "Disc % on Rooms", "Disc % on Food", "Pellan Code"};
        expected.sort();
        QCOMPARE(labels, expected);
        QCOMPARE(c->button("cmdUpdate")->text(), QString("&Update"));
        QCOMPARE(c->button("cmdClose")->text(), QString("C&lose"));
        // The window opens on the highest code: the cash party (0) here.
        QCOMPARE(c->txtFields(1)->text(), QString("CASH"));
        QCOMPARE(c->txtFields(0)->text(), QString("0"));
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // The pick list shows the parties by name, the cash party and the card
    // accounts among them; a line picked is the window's row.
    void debtorPickList()
    {
        QCOMPARE(app().gConn->exec("insert into customer (Cucode, Cuname) values (1, 'Brook Tours')"), 1);
        frmCustomer w;
        w.show();
        QTest::mouseClick(w.button("cmdSearch"), Qt::LeftButton);
        QTableView *grid = w.DataGrid1();
        QVERIFY(grid->isVisible());
        QStringList names;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            names << grid->model()->index(r, 1).data().toString();
        QCOMPARE(names, (QStringList{"Brook Tours", "CASH", "CREDIT CARD", "DEBIT CARD"}));
        grid->selectRow(2);
        QCOMPARE(w.txtFields(0)->text(), QString("-1"));
        QTest::mouseClick(w.button("cmdSearch"), Qt::LeftButton);
        QCOMPARE(w.txtFields(1)->text(), QString("CREDIT CARD"));
        QCOMPARE(w.adoPrimaryRS()->absolutePosition(), 2);  // code order: -2, -1, 0, 1
    }

    // A click in the pick list while a row is pending neither saves nor
    // moves: only Update writes.
    void pickListWhileEditing()
    {
        QVERIFY(seed::roomGroup({.code = 3, .name = "Deluxe"}));
        QVERIFY(seed::roomGroup({.code = 4, .name = "Suite"}));
        frmRoomG w;
        w.show();
        w.Search();
        w.Edit();
        w.txtFields(1)->setText("Half typed");
        w.DataGrid1()->selectRow(0);  // Deluxe, the other row
        QCOMPARE(w.txtFields(1)->text(), QString("Half typed"));
        QCOMPARE(app().gConn->scalar("select count(*) from rgroup where Rgname = 'Half typed'").toInt(), 0);
        w.Cancel();
        QCOMPARE(w.txtFields(1)->text(), QString("Suite"));
        QCOMPARE(app().gConn->scalar("select Rgname from rgroup where Rgcode = 4").toString(), QString("Suite"));
    }

    // Edit with no current row shows the error box and stays at rest.
    void editEmpty()
    {
        frmRoomG w;
        w.show();
        w.Edit();
        QCOMPARE(env->dialogs.shown.size(), 1);
        QVERIFY(!env->dialogs.lastMessage().isEmpty());
        QVERIFY(w.atRest());
        QVERIFY(w.button("cmdAdd")->isVisibleTo(&w));
    }

    // A window whose table is missing opens empty with the error shown,
    // and its buttons end nothing.
    void missingTable()
    {
        QVERIFY(TestEnv::dropTable(*app().gConn, "rgroup"));
        frmRoomG w;
        w.show();
        QCOMPARE(env->dialogs.shown.size(), 1);
        env->dialogs.clear();
        for (const char *b : {"cmdAdd", "cmdEdit", "cmdRefresh", "cmdSearch", "cmdFirst", "cmdNext"})
            QTest::mouseClick(w.button(b), Qt::LeftButton);
        QVERIFY(w.isVisible());
    }
};

QTEST_MAIN(tst_masterWindows)
#include "tst_masterWindows.moc"
