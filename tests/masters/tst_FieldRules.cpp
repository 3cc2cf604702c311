// Values no master row holds: an empty name in any master, a discount
// that is no percentage from 0 to 100 in the debtor master. The rule by itself, then each
// window refusing the save with the typing kept.

#include "data/Schema.h"
#include "db/Connection.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/TestEnv.h"
#include "masters/EntryForm.h"
#include "masters/FieldRules.h"
#include "masters/frmAcHead.h"
#include "masters/frmCompany.h"
#include "masters/frmCustomer.h"
#include "masters/frmGuest.h"
#include "masters/frmRoom.h"
#include "masters/frmRoomG.h"
#include "masters/frmUser.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

// Opens one of the master windows by name for the tests below. Any name not listed falls through
// to frmUser, which is how the "user" row reaches it. The window is shown and made active so that
// clicks and the focus check in nameRequired act on it. It is owned by the returned pointer and
// closes when that leaves the test function.
class tst_FieldRules : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

    std::unique_ptr<EntryForm> open(const QString &window)
    {
        std::unique_ptr<EntryForm> w;
        if (window == "frmRoomG")
            w = std::make_unique<frmRoomG>();
        else if (window == "frmRoom")
            w = std::make_unique<frmRoom>();
        else if (window == "frmAcHead")
            w = std::make_unique<frmAcHead>();
        else if (window == "frmCustomer")
            w = std::make_unique<frmCustomer>();
        else if (window == "frmGuest")
            w = std::make_unique<frmGuest>();
        else if (window == "frmCompany")
            w = std::make_unique<frmCompany>();
        else
            w = std::make_unique<frmUser>();
        w->show();
        QApplication::setActiveWindow(w.get());
        return w;
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }
    // Every test function, and every data row of one, gets a fresh environment logged in to a new
    // company. gSysPath points at the company list, which nameRequired opens for the DRCOMP row.
    void init()
    {
        env = std::make_unique<TestEnv>();
        env->loginAs(env->makeReadyCompany());
        env->ctx.gSysPath = env->companyListPath();
        QString why;
        // The users table is built and given one row holding " SU" in both rights columns.
        // tst_UserManagers counts such a row as a user manager, so the user window starts with one
        // existing manager.
        QVERIFY2(createLogUserTable(*app().gConn, &why), qPrintable(why));
        exec("insert into loguser (uid, pwd, urights, mrights) values ('VELMAR', 'KWENDO', ' SU', ' SU')");
    }
    void cleanup()
    {
        // The list of modal windows is copied out before the reset destroys the environment that
        // owns it. The check comes after the reset, so teardown happens even when QVERIFY fails
        // and returns early.
        const QStringList modal = env->guard.found;
        env.reset();
        QVERIFY2(modal.isEmpty(), qPrintable(modal.join('\n')));
    }

    // Blanks are trimmed before the test: "   " gives the same refusal as "". An optional box may
    // stay empty, and a refusal is the empty string when the value passes.
    void refusal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("required");
        QTest::addColumn<QString>("refusal");
        const QString empty = "The field 'Box' cannot be empty.";
        QTest::newRow("name given") << "Brook Tours" << true << "";
        QTest::newRow("name empty") << "" << true << empty;
        QTest::newRow("name blanks only") << "   " << true << empty;
        QTest::newRow("optional empty") << "" << false << "";
    }
    void refusal()
    {
        QFETCH(QString, text);
        QFETCH(bool, required);
        QFETCH(QString, refusal);
        // Refusal puts the label it is given ("Box") in quotes inside the message.
        QCOMPARE(FieldRules::Refusal("Box", text, required), refusal);
    }

    // Every master refuses a new row without a name (blanks only count as
    // none): the window stays adding with the typing and the focus in the
    // name box, and nothing is written.
    void nameRequired_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("label");
        QTest::newRow("room group") << "frmRoomG" << "rgroup" << "Room Group";
        QTest::newRow("room") << "frmRoom" << "roommast" << "Room No.";
        QTest::newRow("account head") << "frmAcHead" << "achead" << "Account Name";
        QTest::newRow("debtor") << "frmCustomer" << "customer" << "Debtor Name";
        QTest::newRow("guest") << "frmGuest" << "guest" << "Guest Name";
        QTest::newRow("user") << "frmUser" << "loguser" << "User Name";
        QTest::newRow("company") << "frmCompany" << "DRCOMP" << "Company Name";
    }
    // A company row lives in the company list, so DRCOMP is counted through its own connection.
    // Every other master is counted through the company's connection.
    void nameRequired()
    {
        QFETCH(QString, window);
        QFETCH(QString, table);
        QFETCH(QString, label);
        Connection list(env->companyListPath());
        QVERIFY(list.open());
        Connection &conn = table == "DRCOMP" ? list : *app().gConn;
        const int before = conn.scalar(QString("select count(*) from %1").arg(table)).toInt();
        auto w = open(window);
        QTest::mouseClick(w->button("cmdAdd"), Qt::LeftButton);
        QVERIFY(w->isAdding());
        // Box 1 is the name box whose label the message quotes. Box 2 gets other typing, so the
        // test can show that a refusal keeps it.
        w->txtFields(1)->setText("   ");
        w->txtFields(2)->setText("typed");
        QTest::mouseClick(w->button("cmdUpdate"), Qt::LeftButton);
        // Exactly one message is expected: the refusal, with no confirmation asked before it.
        QCOMPARE(env->dialogs.messages(), QStringList{QString("The field '%1' cannot be empty.").arg(label)});
        QVERIFY(w->isAdding());
        QCOMPARE(w->txtFields(2)->text(), QString("typed"));
        QCOMPARE(QApplication::focusWidget(), w->txtFields(1));
        QCOMPARE(conn.scalar(QString("select count(*) from %1").arg(table)).toInt(), before);
        // Cancel ends the adding state before the window is destroyed.
        QTest::mouseClick(w->button("cmdCancel"), Qt::LeftButton);
    }

    // An edit may not empty the name of a row either.
    void nameKeptOnEdit()
    {
        // The row is inserted before the window opens so that its record set holds the row. Being
        // the only row, it is the current one when Edit is clicked.
        exec("insert into customer (Cucode, Cuname) values (4, 'Brook Tours')");
        auto w = open("frmCustomer");
        QTest::mouseClick(w->button("cmdEdit"), Qt::LeftButton);
        w->txtFields(1)->clear();
        // Update is called directly and returns false when the save is refused. The stored name
        // must stay as it was.
        QVERIFY(!w->Update());
        QCOMPARE(env->dialogs.messages(), QStringList{"The field 'Debtor Name' cannot be empty."});
        QCOMPARE(scalar("select Cuname from customer where Cucode = 4").toString(), QString("Brook Tours"));
        w->Cancel();
    }

    // The debtor's discounts lie between 0 and 100 (both included); an
    // empty box is no discount.
    void debtorDiscounts_data()
    {
        // Box 8 is the rooms discount (column Disc) and box 9 the food discount (FDisc). A null
        // stored value means the column holds NULL. "inf" reads as a number but lies outside the
        // range. 100 and 0 are the two included ends.
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("rooms 150") << 8 << "150" << "'150' in 'Disc % on Rooms' is not a percentage from 0 to 100."
                                   << QVariant();
        QTest::newRow("food -5") << 9 << "-5" << "'-5' in 'Disc % on Food' is not a percentage from 0 to 100."
                                 << QVariant();
        QTest::newRow("rooms inf") << 8 << "inf" << "'inf' in 'Disc % on Rooms' is not a percentage from 0 to 100."
                                   << QVariant();
        QTest::newRow("rooms 100") << 8 << "100" << "" << QVariant(100.0);
        QTest::newRow("food 0") << 9 << "0" << "" << QVariant(0.0);
        QTest::newRow("rooms 12.5") << 8 << "12.5" << "" << QVariant(12.5);
        QTest::newRow("food empty") << 9 << "" << "" << QVariant();
    }
    void debtorDiscounts()
    {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QVariant, stored);
        auto w = open("frmCustomer");
        QTest::mouseClick(w->button("cmdAdd"), Qt::LeftButton);
        w->txtFields(1)->setText("Lake Travels");
        w->txtFields(box)->setText(typed);
        const bool saved = w->Update();
        // A row saves exactly when no refusal is expected. For example, "150" in box 8 must fail,
        // while "12.5" must save.
        QCOMPARE(saved, refusal.isEmpty());
        const QString column = box == 8 ? "Disc" : "FDisc";
        if (!saved) {
            QCOMPARE(env->dialogs.messages(), QStringList{refusal});
            QVERIFY(w->isAdding());
            QCOMPARE(w->txtFields(box)->text(), typed);
            QCOMPARE(scalar("select count(*) from customer where Cuname = 'Lake Travels'").toInt(), 0);
            w->Cancel();
            return;
        }
        // A successful save shows no dialog at all, not even a confirmation.
        QVERIFY2(env->dialogs.shown.isEmpty(), qPrintable(env->dialogs.messages().join('\n')));
        const QVariant value = scalar(QString("select %1 from customer where Cuname = 'Lake Travels'").arg(column));
        // An empty box must store NULL. Otherwise the stored number is compared, e.g. "12.5" must
        // read back as 12.5.
        QCOMPARE(value.isNull(), stored.isNull());
        if (!stored.isNull())
            QCOMPARE(value.toDouble(), stored.toDouble());
    }
};

QTEST_MAIN(tst_FieldRules)
#include "tst_FieldRules.moc"
