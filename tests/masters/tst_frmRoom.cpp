// The room master: the tax fill while tariffs are typed, the room group box
// (list, lock, focus trap, saving), the pick list by room number and the
// delete.

#include "db/Connection.h"
#include "db/RecordSet.h"
#include "dialogs/Dialogs.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "masters/frmRoom.h"
#include "shell/AppContext.h"
#include "ui/TypingLimit.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

namespace {

// Groups 1 Suite, 2 Deluxe, 3 Single (by name: Deluxe, Single, Suite).
[[nodiscard]] bool seedGroups()
{
    VERIFY_OR_FALSE(seed::roomGroup({.code = 1, .name = "Suite"}));
    VERIFY_OR_FALSE(seed::roomGroup({.code = 2, .name = "Deluxe"}));
    VERIFY_OR_FALSE(seed::roomGroup({.code = 3, .name = "Single"}));
    return !QTest::currentTestFailed();
}

// Rooms 1 "101" (Deluxe) and 2 "102" (Suite), with taxes that do not match
// the slabs, so a recomputation would show.
[[nodiscard]] bool seedRooms()
{
    VERIFY_OR_FALSE(seed::room({.code = 1,
                                .group = 2,
                                .rate1 = 250,
                                .rate2 = 300,
                                .rate3 = 400,
                                .lt1 = 99,
                                .lt2 = 98,
                                .lt3 = 97,
                                .extraBed = 50,
                                .capacity = 2,
                                .type = "AC"}));
    VERIFY_OR_FALSE(seed::room({.code = 2,
                                .group = 1,
                                .rate1 = 150,
                                .rate2 = 200,
                                .rate3 = 250,
                                .lt1 = 11,
                                .lt2 = 12,
                                .lt3 = 13,
                                .extraBed = 40,
                                .capacity = 2,
                                .type = "Non AC"}));
    return !QTest::currentTestFailed();
}

} // namespace

class tst_frmRoom : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

    std::unique_ptr<frmRoom> open()
    {
        auto w = std::make_unique<frmRoom>();
        w->show();
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        return w;
    }

    static void add(frmRoom *w)
    {
        QTest::mouseClick(w->button("cmdAdd"), Qt::LeftButton);
        QVERIFY(w->isAdding());
    }

    static void closePopup(frmRoom *w)
    {
        QTRY_VERIFY(w->cmbRG()->view()->isVisible());
        w->cmbRG()->hidePopup();
        QTRY_VERIFY(!w->cmbRG()->view()->isVisible());
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        const QString db = env->makeReadyCompany();
        QVERIFY(!db.isEmpty());
        env->loginAs(db, QStringLiteral("VELMAR"), QStringLiteral(" SU"), QStringLiteral(" SU"));
    }

    void cleanup()
    {
        QVERIFY2(env->guard.found.isEmpty(), qPrintable(env->guard.found.join('\n')));
        env.reset();
    }

    void taxFill_data()
    {
        QTest::addColumn<int>("tariffBox");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("taxBox");
        QTest::addColumn<QString>("tax");
        QTest::newRow("rate1 250") << 2 << "250" << 4 << "25";
        QTest::newRow("rate2 300 at half") << 5 << "300" << 3 << "15";
        QTest::newRow("rate2 401 half in the gap") << 5 << "401" << 3 << "0";
        QTest::newRow("rate1 on the bound 200") << 2 << "200" << 4 << "10";
        QTest::newRow("rate1 on the bound 101") << 2 << "101" << 4 << "5.05";
        QTest::newRow("rate1 half to even") << 2 << "150.5" << 4 << "7.52";
        QTest::newRow("rate2 half to even") << 5 << "310.5" << 3 << "15.52";
        QTest::newRow("rate1 above every slab") << 2 << "600" << 4 << "0";
        QTest::newRow("rate1 empty percent") << 2 << "650" << 4 << "0";
    }
    // Typing a tariff key by key while adding fills its tax from the slab,
    // and Update stores both.
    void taxFill()
    {
        QFETCH(int, tariffBox);
        QFETCH(QString, typed);
        QFETCH(int, taxBox);
        QFETCH(QString, tax);
        seedWorkedSlabs();
        exec("insert into ltrate (frate, srate, ltperc) values (600, 700, NULL)");
        QVERIFY(seedGroups());
        auto w = open();
        add(w.get());
        QTest::keyClicks(w->txtFields(1), "305");
        QTest::keyClicks(w->txtFields(tariffBox), typed);
        QCOMPARE(w->txtFields(taxBox)->text(), tax);
        w->cmbRG()->setCurrentIndex(0);
        QTest::mouseClick(w->button("cmdUpdate"), Qt::LeftButton);
        QVERIFY(w->atRest());
        const QString taxColumn = taxBox == 4 ? "lt1" : "lt2";
        QCOMPARE(scalar(QString("select %1 from roommast where Roname = '305'").arg(taxColumn)).toDouble(),
                 tax.toDouble());
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    void taxFillFromText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("tax");
        QTest::newRow("letters after a number") << "250abc" << "25";
        QTest::newRow("letters alone") << "abc" << "";
    }
    // The tariff box takes no letters: what the digits typed give fills the
    // tax, letters alone leave both boxes empty. Nothing is saved.
    void taxFillFromText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, tax);
        seedWorkedSlabs();
        auto w = open();
        add(w.get());
        QTest::keyClicks(w->txtFields(2), typed);
        QCOMPARE(w->txtFields(4)->text(), tax);
        QVERIFY(env->dialogs.shown.isEmpty());
        QTest::mouseClick(w->button("cmdCancel"), Qt::LeftButton);
        QCOMPARE(scalar("select count(*) from roommast").toInt(), 0);
    }

    // Each keystroke looks the slab up again: "2" and "25" lie in the 0 %
    // slab, "250" in the 10 % one; the box ends with the tax of 250.
    void taxFillKeyByKey()
    {
        seedWorkedSlabs();
        auto w = open();
        add(w.get());
        QStringList seen;
        connect(w->txtFields(4), &QLineEdit::textChanged, this, [&seen](const QString &t) { seen << t; });
        QTest::keyClicks(w->txtFields(2), "250");
        QCOMPARE(w->txtFields(4)->text(), QString("25"));
        QCOMPARE(seen, (QStringList{"0", "25"}));  // "0" set twice gives one change
        // A tax typed over is overwritten by the next change of the tariff.
        w->txtFields(4)->setText("3");
        QTest::keyClick(w->txtFields(2), Qt::Key_Backspace);
        QCOMPARE(w->txtFields(4)->text(), QString("0"));
    }

    // Browsing and opening an edit never recompute a tax; the third tariff
    // has no lookup; clearing a tariff keeps its tax.
    void taxNotFilled()
    {
        seedWorkedSlabs();
        QVERIFY(seedGroups());
        QVERIFY(seedRooms());
        auto w = open();
        QCOMPARE(w->txtFields(4)->text(), QString("11"));
        QCOMPARE(typingLimit(w->txtFields(1)), 25);
        QCOMPARE(typingLimit(w->txtFields(9)), 20);
        QCOMPARE(typingLimit(w->txtFields(2)), 8);
        QTest::mouseClick(w->button("cmdPrevious"), Qt::LeftButton);
        QCOMPARE(w->txtFields(1)->text(), QString("101"));
        QCOMPARE(w->txtFields(4)->text(), QString("99"));
        QCOMPARE(w->txtFields(3)->text(), QString("98"));
        QTest::mouseClick(w->button("cmdEdit"), Qt::LeftButton);
        QVERIFY(w->isEditing());
        QCOMPARE(w->txtFields(4)->text(), QString("99"));
        QCOMPARE(w->txtFields(3)->text(), QString("98"));
        // Third tariff: lt3 stays.
        w->txtFields(7)->selectAll();
        QTest::keyClicks(w->txtFields(7), "450");
        QCOMPARE(w->txtFields(6)->text(), QString("97"));
        // Clearing the first tariff leaves its tax.
        w->txtFields(2)->selectAll();
        QTest::keyClick(w->txtFields(2), Qt::Key_Delete);
        QCOMPARE(w->txtFields(2)->text(), QString());
        QCOMPARE(w->txtFields(4)->text(), QString("99"));
        QTest::mouseClick(w->button("cmdCancel"), Qt::LeftButton);
        QCOMPARE(w->txtFields(4)->text(), QString("99"));
        QCOMPARE(scalar("select lt1 from roommast where Rocode = 1").toDouble(), 99.0);
        QCOMPARE(scalar("select rate3 from roommast where Rocode = 1").toDouble(), 400.0);
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // Without a slab table the fill reports the statement's error in the
    // window's error box and the window goes on.
    void taxFillFailure()
    {
        QVERIFY(TestEnv::dropTable(*app().gConn, "ltrate"));
        auto w = open();
        add(w.get());
        QTest::keyClicks(w->txtFields(2), "5");
        QCOMPARE(env->dialogs.shown.size(), 1);
        QCOMPARE(env->dialogs.shown.first().style, int(Msg::OkOnly));
        QCOMPARE(env->dialogs.shown.first().title, QString());
        QVERIFY(w->isAdding());
        QCOMPARE(w->txtFields(4)->text(), QString());
    }

    // The box lists the groups by name, shows each room's group and follows
    // the moves; at rest no key changes it.
    void groupBoxAtRest()
    {
        QVERIFY(seedGroups());
        QVERIFY(seedRooms());
        auto w = open();
        BoundCombo *cmb = w->cmbRG();
        QStringList names;
        for (int i = 0; i < cmb->count(); ++i)
            names << cmb->itemText(i);
        QCOMPARE(names, (QStringList{"Deluxe", "Single", "Suite"}));
        QCOMPARE(cmb->currentText(), QString("Suite"));
        QTest::mouseClick(w->button("cmdPrevious"), Qt::LeftButton);
        QCOMPARE(cmb->currentText(), QString("Deluxe"));
        // A click into the locked box: its list opens, a pick does not hold.
        cmb->setFocus(Qt::MouseFocusReason);
        cmb->showPopup();
        QTRY_VERIFY(cmb->view()->isVisible());
        QAbstractItemView *list = cmb->view();
        list->setCurrentIndex(list->model()->index(2, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(cmb->currentText(), QString("Deluxe"));
        QCOMPARE(scalar("select Rgroup from roommast where Rocode = 1").toInt(), 2);
        // Down in the box at rest moves to the next room, whose group shows.
        QCOMPARE(QApplication::focusWidget(), cmb);
        QTest::keyClick(cmb, Qt::Key_Down);
        QCOMPARE(w->txtFields(1)->text(), QString("102"));
        QCOMPARE(cmb->currentText(), QString("Suite"));
        QCOMPARE(w->statusText(), QString("Record: 2"));
    }

    // Tabbing into the box opens its list; with no group the focus stays in
    // it; a chosen group lets it go and is stored as its code.
    void groupBoxWhileAdding()
    {
        QVERIFY(seedGroups());
        QVERIFY(seedRooms());
        auto w = open();
        add(w.get());
        BoundCombo *cmb = w->cmbRG();
        QCOMPARE(cmb->currentIndex(), -1);
        QTest::keyClicks(w->txtFields(1), "201");
        QTest::keyClick(w->txtFields(1), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), cmb);
        closePopup(w.get());
        // No group: neither Tab nor Enter leaves the box.
        QTest::keyClick(cmb, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), cmb);
        QTest::keyClick(cmb, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), cmb);
        // A click elsewhere comes back.
        QTest::mouseClick(w->txtFields(2), Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), cmb);
        QVERIFY(!cmb->view()->isVisible());
        // Choosing "Single" (code 3) from the list.
        cmb->showPopup();
        QTRY_VERIFY(cmb->view()->isVisible());
        cmb->view()->setCurrentIndex(cmb->view()->model()->index(1, 0));
        QTest::keyClick(cmb->view(), Qt::Key_Return);
        QTRY_VERIFY(!cmb->view()->isVisible());
        QCOMPARE(cmb->currentText(), QString("Single"));
        QTest::keyClick(cmb, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->txtFields(2));
        QTest::keyClick(w->txtFields(2), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(w->atRest());
        auto rs = app().gConn->query("select Rocode, Rgroup, flag from roommast where Roname = '201'");
        QVERIFY(rs && rs->recordCount() == 1);
        QCOMPARE(rs->value(0).toInt(), 3);
        QCOMPARE(rs->value(1).toInt(), 3);
        QVERIFY(rs->value(2).isNull());
        QCOMPARE(cmb->currentText(), QString("Single"));
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // The group list was read when the window opened; group "Single" (3) is
    // deleted at another terminal (unused then, so rightly) before the room
    // naming it is saved: the save is refused in words and the room is not
    // written; with another group chosen it saves.
    void groupDeletedMeanwhileIsRefused()
    {
        QVERIFY(seedGroups());
        auto w = open();
        add(w.get());
        BoundCombo *cmb = w->cmbRG();
        QTest::keyClicks(w->txtFields(1), "R-DANGLE");
        const auto choose = [&](int row) {
            cmb->setFocus();
            cmb->showPopup();
            QTRY_VERIFY(cmb->view()->isVisible());
            cmb->view()->setCurrentIndex(cmb->view()->model()->index(row, 0));
            QTest::keyClick(cmb->view(), Qt::Key_Return);
            QTRY_VERIFY(!cmb->view()->isVisible());
        };
        choose(1);
        QCOMPARE(cmb->currentText(), QString("Single"));
        Connection other = env->open(app().gConnStr);
        QCOMPARE(other.exec("delete from rgroup where Rgcode = 3"), 1);

        QVERIFY(!w->Update());
        QCOMPARE(env->dialogs.messages(), QStringList{"Room group 3 no longer exists: choose another."});
        QVERIFY(w->isAdding());
        QCOMPARE(w->txtFields(1)->text(), QString("R-DANGLE"));
        QCOMPARE(scalar("select count(*) from roommast where Roname = 'R-DANGLE'").toInt(), 0);

        choose(0);
        QCOMPARE(cmb->currentText(), QString("Deluxe"));
        env->dialogs.clear();
        QVERIFY(w->Update());
        QVERIFY(env->dialogs.shown.isEmpty());
        QCOMPARE(scalar("select Rgroup from roommast where Roname = 'R-DANGLE'").toInt(), 2);
    }

    void groupBoxKeysStillAct_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("listOpen");
        QTest::newRow("Ctrl+S tries to save") << true << false;
        QTest::newRow("Esc cancels") << false << false;
        QTest::newRow("Ctrl+S in the open list tries to save") << true << true;
        QTest::newRow("Esc in the open list cancels") << false << true;
    }
    // The trapped box does not hold the window's own keys back, nor does
    // its open list: the window sees its keys first (Ctrl+S, without a
    // group, is refused by the save).
    void groupBoxKeysStillAct()
    {
        QFETCH(bool, save);
        QFETCH(bool, listOpen);
        QVERIFY(seedGroups());
        QVERIFY(seedRooms());
        auto w = open();
        add(w.get());
        QTest::keyClicks(w->txtFields(1), "301");
        QTest::keyClick(w->txtFields(1), Qt::Key_Tab);
        QTRY_VERIFY(w->cmbRG()->view()->isVisible());
        if (!listOpen)
            closePopup(w.get());
        QWidget *target = listOpen ? static_cast<QWidget *>(w->cmbRG()->view()) : w->cmbRG();
        QTest::keyClick(target, save ? Qt::Key_S : Qt::Key_Escape, save ? Qt::ControlModifier : Qt::NoModifier);
        if (save) {
            QCOMPARE(env->dialogs.messages(), QStringList{"The field 'Room Group' cannot be empty."});
            QVERIFY(w->isAdding());
            w->Cancel();
        } else {
            QVERIFY(env->dialogs.shown.isEmpty());
        }
        QTRY_VERIFY(!w->cmbRG()->view()->isVisible());
        QVERIFY(w->atRest());
        QCOMPARE(scalar("select count(*) from roommast").toInt(), 2);
    }

    // An edit that leaves the box alone keeps the stored group, also one
    // the list does not hold. A room without a group (one added, one stored
    // without) is refused with the reason, nothing saved, the typing kept
    // and the focus in the box, until a group is chosen.
    void groupKeptOrRequired()
    {
        QVERIFY(seedGroups());
        QVERIFY(seedRooms());
        exec("update roommast set Rgroup = 9 where Rocode = 2");
        auto w = open();
        QCOMPARE(w->cmbRG()->currentIndex(), -1);
        QTest::mouseClick(w->button("cmdEdit"), Qt::LeftButton);
        w->txtFields(9)->selectAll();
        QTest::keyClicks(w->txtFields(9), "Suite AC");
        QTest::mouseClick(w->button("cmdUpdate"), Qt::LeftButton);
        QCOMPARE(scalar("select Rgroup from roommast where Rocode = 2").toInt(), 9);
        QCOMPARE(scalar("select status from roommast where Rocode = 2").toString(), QString("Suite AC"));

        QVERIFY(env->dialogs.shown.isEmpty());

        const QString refusal = "The field 'Room Group' cannot be empty.";
        add(w.get());
        QTest::keyClicks(w->txtFields(1), "401");
        QTest::keyClicks(w->txtFields(2), "900");
        QTest::mouseClick(w->button("cmdUpdate"), Qt::LeftButton);
        QCOMPARE(env->dialogs.messages(), QStringList{refusal});
        QVERIFY(w->isAdding());
        QCOMPARE(QApplication::focusWidget(), w->cmbRG());
        QCOMPARE(w->txtFields(1)->text(), QString("401"));
        QCOMPARE(scalar("select count(*) from roommast where Roname = '401'").toInt(), 0);
        if (w->cmbRG()->view()->isVisible())
            closePopup(w.get());
        w->cmbRG()->setCurrentIndex(w->cmbRG()->findText("Single"));
        QTest::mouseClick(w->button("cmdUpdate"), Qt::LeftButton);
        QVERIFY(w->atRest());
        QCOMPARE(scalar("select Rgroup from roommast where Roname = '401'").toInt(), 3);
        QCOMPARE(scalar("select rate1 from roommast where Roname = '401'").toDouble(), 900.0);

        // A room stored without a group: its edit needs one too.
        exec("update roommast set Rgroup = NULL where Rocode = 1");
        env->dialogs.clear();
        QTest::mouseClick(w->button("cmdRefresh"), Qt::LeftButton);
        QTest::mouseClick(w->button("cmdFirst"), Qt::LeftButton);
        QCOMPARE(w->txtFields(1)->text(), QString("101"));
        QTest::mouseClick(w->button("cmdEdit"), Qt::LeftButton);
        w->txtFields(10)->setText("3");
        QTest::mouseClick(w->button("cmdUpdate"), Qt::LeftButton);
        QCOMPARE(env->dialogs.messages(), QStringList{refusal});
        QVERIFY(w->isEditing());
        QCOMPARE(scalar("select capacity from roommast where Rocode = 1").toInt(), 2);
        w->Cancel();
    }

    // Cancel of an edit shows the stored group again; after a saved edit the
    // locked box holds the new group.
    void groupEditedOrCancelled()
    {
        QVERIFY(seedGroups());
        QVERIFY(seedRooms());
        auto w = open();
        BoundCombo *cmb = w->cmbRG();
        QTest::mouseClick(w->button("cmdEdit"), Qt::LeftButton);
        cmb->setCurrentIndex(0);
        QCOMPARE(cmb->currentText(), QString("Deluxe"));
        QTest::mouseClick(w->button("cmdCancel"), Qt::LeftButton);
        QCOMPARE(cmb->currentText(), QString("Suite"));
        QCOMPARE(scalar("select Rgroup from roommast where Rocode = 2").toInt(), 1);

        QTest::mouseClick(w->button("cmdEdit"), Qt::LeftButton);
        cmb->setCurrentIndex(0);
        QTest::mouseClick(w->button("cmdUpdate"), Qt::LeftButton);
        QVERIFY(w->atRest());
        QCOMPARE(scalar("select Rgroup from roommast where Rocode = 2").toInt(), 2);
        cmb->setFocus(Qt::MouseFocusReason);
        cmb->showPopup();
        QTRY_VERIFY(cmb->view()->isVisible());
        cmb->view()->setCurrentIndex(cmb->view()->model()->index(1, 0));
        QTest::keyClick(cmb->view(), Qt::Key_Return);
        QTRY_VERIFY(!cmb->view()->isVisible());
        QCOMPARE(cmb->currentText(), QString("Deluxe"));
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // The list is read once per opening: a group added meanwhile shows only
    // in a window opened afterwards.
    void groupListReadOnce()
    {
        QVERIFY(seedGroups());
        auto w = open();
        QCOMPARE(w->cmbRG()->count(), 3);
        QVERIFY(seed::roomGroup({.code = 4, .name = "Cottage"}));
        QTest::mouseClick(w->button("cmdRefresh"), Qt::LeftButton);
        QCOMPARE(w->cmbRG()->count(), 3);
        w.reset();
        auto again = open();
        QCOMPARE(again->cmbRG()->count(), 4);
        QCOMPARE(again->cmbRG()->itemText(0), QString("Cottage"));
    }

    // The pick list orders rooms by number as text.
    void searchByRoomNumber()
    {
        QVERIFY(seed::room({.code = 1, .name = "9"}));
        QVERIFY(seed::room({.code = 2, .name = "10"}));
        QVERIFY(seed::room({.code = 3, .name = "101"}));
        auto w = open();
        QTest::mouseClick(w->button("cmdSearch"), Qt::LeftButton);
        QTableView *grid = w->DataGrid1();
        QVERIFY(grid->isVisible());
        QVERIFY(grid->isColumnHidden(0));
        QStringList rooms;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            rooms << grid->model()->index(r, 1).data().toString();
        QCOMPARE(rooms, (QStringList{"10", "101", "9"}));
    }

    // Every room can be deleted after the confirmation.
    void deleteRoom()
    {
        QVERIFY(seedGroups());
        QVERIFY(seedRooms());
        auto w = open();
        env->dialogs.answer(Msg::Yes);
        QTest::mouseClick(w->button("cmdDelete"), Qt::LeftButton);
        QCOMPARE(env->dialogs.messages(), QStringList{"Confirm Deletion ?"});
        QCOMPARE(scalar("select count(*) from roommast").toInt(), 1);
        QCOMPARE(w->txtFields(1)->text(), QString("101"));
        QCOMPARE(w->cmbRG()->currentText(), QString("Deluxe"));
    }
};

QTEST_MAIN(tst_frmRoom)
#include "tst_frmRoom.moc"
