// The guest window driven as a user would: the firm box and its copy of the
// debtor's address and contacts, the numbers the database gives, the photo
// path, and the rows stored.

#include "db/Connection.h"
#include "db/RecordSet.h"
#include "fixtures/TestEnv.h"
#include "masters/frmGuest.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

class tst_frmGuest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    QString db;

    // Debtors in code order, not in name order; "Same Name" twice.
    void seedDebtors()
    {
        const QVariantList rows[] = {
            {1, "Zeta Travels", "Z Road", "Z City", "111", "", QVariant()},
            {2, "Alpha Corp", "A Street", "A Town", "222", "333", "a@alpha.in"},
            {3, "Same Name", "First Lane", "One Town", "301", "302", "one@same.in"},
            {4, "Same Name", "Second Lane", "Two Town", "401", "402", "two@same.in"},
        };
        for (const QVariantList &r : rows)
            QCOMPARE(app().gConn->exec("insert into customer (Cucode, Cuname, addr, addr1, Phone, Fax, Email, Disc, FDisc)"
                                       " values (?, ?, ?, ?, ?, ?, ?, 0, 0)",
                                       r),
                     1);
    }

    std::unique_ptr<frmGuest> open()
    {
        auto w = std::make_unique<frmGuest>();
        w->show();
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        return w;
    }

    static QWidget *focus() { return QApplication::focusWidget(); }

    // Types into the focused box, replacing its text.
    static void typeText(const QString &text)
    {
        QWidget *f = focus();
        QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
        if (auto *e = qobject_cast<QLineEdit *>(f))
            e->selectAll();
        QTest::keyClick(f, Qt::Key_Delete);
        QTest::keyClicks(f, text);
    }

    // Chooses the combo's line by its text in the open list, as the keys do.
    static bool chooseInList(QComboBox *box, const QString &name, int occurrence = 0)
    {
        if (!QTest::qWaitFor([box] { return box->view()->isVisible(); }, 2000))
            return false;
        int row = -1;
        for (int i = 0, seen = 0; i < box->count(); ++i)
            if (box->itemText(i) == name && seen++ == occurrence) {
                row = i;
                break;
            }
        if (row < 0)
            return false;
        QAbstractItemView *list = box->view();
        list->setCurrentIndex(list->model()->index(row, 0));
        QTest::keyClick(list, Qt::Key_Return);
        return QTest::qWaitFor([box] { return !box->view()->isVisible() && box->hasFocus(); }, 2000);
    }

    QVariantList guestRow(const QString &name)
    {
        auto rs = app().gConn->query("select cucode, firm, addr, addr1, Phone, Fax, Email, dob, adate, GuestPref, PhotoPath"
                                     " from guest where CuName = ?",
                                     {name});
        if (!rs || rs->recordCount() != 1)
            return {};
        QVariantList out;
        for (int i = 0; i < rs->fieldCount(); ++i)
            out << rs->value(i);
        return out;
    }

    static QStringList contactBoxes(frmGuest *w)
    {
        QStringList out;
        for (int i : {2, 4, 7, 3, 5})
            out << w->txtFields(i)->text();
        return out;
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        db = env->makeReadyCompany();
        env->loginAs(db);
        seedDebtors();
    }

    void cleanup()
    {
        app().windows().clear();
        QVERIFY2(env->guard.found.isEmpty(), qPrintable(env->guard.found.join('\n')));
        env.reset();
    }

    // The menu opens it by name; labels, list of firms in name order, the
    // window on the guest with the highest number.
    void opens()
    {
        QCOMPARE(app().gConn->exec("insert into guest (cucode, CuName, firm, dob) values (3, 'Mira', 2, ?), (9, 'Arun', 1, NULL)",
                                   {app().gConn->bindDate(QDate(1990, 8, 15))}),
                 2);
        QMdiArea area;
        area.resize(900, 700);
        area.show();
        WindowRegistry &r = app().windows();
        r.clear();
        r.setWorkspace(&area);
        r.registerWindow("frmGuest", [] { return new frmGuest; });
        auto *w = qobject_cast<frmGuest *>(r.open("frmGuest"));
        QVERIFY(w);
        QCOMPARE(r.open("frmGuest"), static_cast<QWidget *>(w));
        QCOMPARE(w->windowTitle(), QString("Guest Details"));
        QCOMPARE(w->findChild<QLabel *>("lblLabels(3)")->text(), QString("Guest Details"));
        QCOMPARE(w->button("cmdUpdate")->text(), QString("&Update"));
        QStringList firms;
        for (int i = 0; i < w->cmbRG()->count(); ++i)
            firms << w->cmbRG()->itemText(i);
        // Every party, the cash party and the card accounts among them.
        QCOMPARE(firms, (QStringList{"Alpha Corp", "CASH", "CREDIT CARD", "DEBIT CARD", "Same Name", "Same Name",
                                     "Zeta Travels"}));
        QCOMPARE(w->txtFields(1)->text(), QString("Arun"));
        QCOMPARE(w->cmbRG()->currentText(), QString("Zeta Travels"));
        w->Previous();
        QCOMPARE(w->txtFields(1)->text(), QString("Mira"));
        QCOMPARE(w->cmbRG()->currentText(), QString("Alpha Corp"));
        QCOMPARE(w->txtFields(6)->text(), QString("15/08/1990"));
        QCOMPARE(w->statusText(), QString("Record: 1"));
        QVERIFY(!w->button("cmdBrowse")->isVisible());
        QVERIFY(!w->button("cmdScan")->isVisible());
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // Add through the keys: the name, Enter into the firm box whose list
    // opens, a debtor chosen, Enter copies its address and contacts over
    // what was typed; going back and choosing another copies again; Ctrl+S
    // stores the row with the number the database gives.
    void addCopiesDebtor()
    {
        // Numbers 5 and 7 were given before; 7 was deleted since. The
        // database never gives a number twice: the new guest gets 8.
        QCOMPARE(app().gConn->exec("insert into guest (cucode, CuName) values (5, 'Old'), (7, 'Gone')"), 2);
        QCOMPARE(app().gConn->exec("delete from guest where cucode = 7"), 1);
        auto w = open();
        QTest::mouseClick(w->button("cmdAdd"), Qt::LeftButton);
        QCOMPARE(w->statusText(), QString("Add record"));
        QCOMPARE(focus(), w->txtFields(1));
        QCOMPARE(w->txtFields(0)->text(), QString());
        QVERIFY(w->button("cmdBrowse")->isVisible());
        QVERIFY(!w->button("cmdScan")->isVisible());
        QVERIFY(w->cmbRG()->currentIndex() < 0);

        QTest::keyClicks(focus(), "Ravi Kumar");
        QTest::keyClick(focus(), Qt::Key_Return);
        QCOMPARE(focus(), static_cast<QWidget *>(w->cmbRG()));
        QVERIFY(chooseInList(w->cmbRG(), "Zeta Travels"));
        QTest::keyClick(w->cmbRG(), Qt::Key_Return);
        QCOMPARE(focus(), w->txtFields(2));
        // An empty fax and a missing e-mail give empty boxes.
        QCOMPARE(contactBoxes(w.get()), (QStringList{"Z Road", "Z City", "111", "", ""}));

        // Changes made meanwhile are replaced by the next copy.
        typeText("Typed Road");
        QTest::keyClick(focus(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focus(), static_cast<QWidget *>(w->cmbRG()));
        QVERIFY(chooseInList(w->cmbRG(), "Alpha Corp"));
        QTest::keyClick(w->cmbRG(), Qt::Key_Tab);
        QCOMPARE(contactBoxes(w.get()), (QStringList{"A Street", "A Town", "222", "333", "a@alpha.in"}));

        w->txtFields(6)->setText("15/08/1990");
        w->txtFields(9)->setText("Quiet room");
        QTest::keyClick(focus(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(w->atRest());
        QVERIFY(!w->button("cmdBrowse")->isVisible());
        const QVariantList row = guestRow("Ravi Kumar");
        QCOMPARE(row.size(), 11);
        QCOMPARE(row.at(0).toInt(), 8);
        QCOMPARE(row.at(1).toInt(), 2);
        QCOMPARE(row.mid(2, 5), (QVariantList{"A Street", "A Town", "222", "333", "a@alpha.in"}));
        QCOMPARE(Connection::toDate(row.at(7)), QDate(1990, 8, 15));
        QVERIFY(row.at(8).isNull());
        QCOMPARE(row.at(9).toString(), QString("Quiet room"));
        // The window stands on the new guest.
        QCOMPARE(w->txtFields(0)->text(), QString("8"));
        QCOMPARE(w->txtFields(1)->text(), QString("Ravi Kumar"));
        QCOMPARE(w->cmbRG()->currentText(), QString("Alpha Corp"));
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // Two additions in a row, a debtor late in name order and then one early
    // in name order; and of two debtors of one name, the one chosen.
    void additionsInARow()
    {
        auto w = open();
        struct Case {
            const char *guest;
            const char *firm;
            int occurrence;
            int code;
            const char *addr;
        } cases[] = {{"First Guest", "Zeta Travels", 0, 1, "Z Road"},
                     {"Second Guest", "Alpha Corp", 0, 2, "A Street"},
                     {"Third Guest", "Same Name", 1, 4, "Second Lane"},
                     {"Fourth Guest", "Same Name", 0, 3, "First Lane"}};
        for (const Case &c : cases) {
            w->Add();
            QTest::keyClicks(focus(), c.guest);
            QTest::keyClick(focus(), Qt::Key_Return);
            QVERIFY(chooseInList(w->cmbRG(), c.firm, c.occurrence));
            QTest::keyClick(w->cmbRG(), Qt::Key_Return);
            QCOMPARE(w->txtFields(2)->text(), QString(c.addr));
            QVERIFY(w->Update());
            const QVariantList row = guestRow(c.guest);
            QCOMPARE(row.value(1).toInt(), c.code);
            QCOMPARE(row.value(2).toString(), QString(c.addr));
        }
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // Changing an existing guest's firm stores only the firm; a guest left
    // without a firm is stored without one.
    void editChangesOnlyFirm()
    {
        QCOMPARE(app().gConn->exec("insert into guest (cucode, CuName, addr, Phone) values (1, 'Mira', 'Own Addr', '555')"), 1);
        auto w = open();
        QTest::mouseClick(w->button("cmdEdit"), Qt::LeftButton);
        QCOMPARE(w->statusText(), QString("Edit record"));
        QTest::keyClick(focus(), Qt::Key_Return);
        QVERIFY(chooseInList(w->cmbRG(), "Zeta Travels"));
        QTest::keyClick(w->cmbRG(), Qt::Key_Return);
        QCOMPARE(w->txtFields(2)->text(), QString("Own Addr"));
        QTest::mouseClick(w->button("cmdUpdate"), Qt::LeftButton);
        QVERIFY(w->atRest());
        QCOMPARE(guestRow("Mira").mid(1, 5), (QVariantList{1, "Own Addr", QVariant(), "555", QVariant()}));

        // A guest added without ever entering the firm box has no firm.
        w->Add();
        QTest::keyClicks(focus(), "No Firm");
        QTest::mouseClick(w->button("cmdUpdate"), Qt::LeftButton);
        QVERIFY(w->atRest());
        QVERIFY(guestRow("No Firm").value(1).isNull());
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // The firm box opens its list when tabbed into, in every state. The
    // empty box keeps the focus against Enter and Tab while adding or
    // editing; at rest it does not hold anyone (the firm is optional), and
    // its value cannot be changed by keys.
    void emptyFirmBox()
    {
        QCOMPARE(app().gConn->exec("insert into guest (cucode, CuName) values (1, 'Mira'), (2, 'Arun')"), 2);
        auto w = open();
        w->txtFields(1)->setFocus();
        QTest::keyClick(focus(), Qt::Key_Tab);
        QCOMPARE(focus(), static_cast<QWidget *>(w->cmbRG()));
        QTRY_VERIFY(w->cmbRG()->view()->isVisible());
        w->cmbRG()->hidePopup();
        QTRY_VERIFY(!w->cmbRG()->view()->isVisible());
        QTest::keyClick(w->cmbRG(), Qt::Key_Space);
        QTest::keyClick(w->cmbRG(), Qt::Key_A);
        QVERIFY(w->cmbRG()->currentIndex() < 0);
        QTest::keyClick(w->cmbRG(), Qt::Key_Tab);
        QCOMPARE(focus(), w->txtFields(2));

        w->Edit();
        QTest::keyClick(focus(), Qt::Key_Return);
        QCOMPARE(focus(), static_cast<QWidget *>(w->cmbRG()));
        QVERIFY(QTest::qWaitFor([&] { return w->cmbRG()->view()->isVisible(); }, 2000));
        w->cmbRG()->hidePopup();
        QVERIFY(QTest::qWaitFor([&] { return !w->cmbRG()->view()->isVisible(); }, 2000));
        QTest::keyClick(w->cmbRG(), Qt::Key_Return);
        QTest::keyClick(w->cmbRG(), Qt::Key_Tab);
        QCOMPARE(focus(), static_cast<QWidget *>(w->cmbRG()));
        QVERIFY(w->isEditing());
        // A click on Update still saves the guest as it is.
        QTest::mouseClick(w->button("cmdUpdate"), Qt::LeftButton);
        QVERIFY(w->atRest());
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // "Browse": the dialog's title, filter and preset name; a chosen file
    // lands in "Image Path", a cancelled dialog leaves it.
    void browse_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("result");
        QTest::newRow("no photo, chosen") << "" << "/photos/ravi.jpg" << "" << "/photos/ravi.jpg";
        QTest::newRow("photo, chosen") << "/old/mira.jpg" << "/photos/new.jpg" << "/old/mira.jpg" << "/photos/new.jpg";
        QTest::newRow("photo, cancelled") << "/old/mira.jpg" << "" << "/old/mira.jpg" << "/old/mira.jpg";
    }

    void browse()
    {
        QFETCH(QString, stored);
        QFETCH(QString, chosen);
        QFETCH(QString, preset);
        QFETCH(QString, result);
        QCOMPARE(app().gConn->exec("insert into guest (cucode, CuName, PhotoPath) values (1, 'Mira', ?)",
                                   {stored.isEmpty() ? QVariant() : QVariant(stored)}),
                 1);
        auto w = open();
        QVERIFY(!w->button("cmdBrowse")->isVisible());
        w->Edit();
        QVERIFY(w->button("cmdBrowse")->isVisible());
        QVERIFY(!w->button("cmdScan")->isVisible());
        env->dialogs.chooseFile(chosen);
        QTest::mouseClick(w->button("cmdBrowse"), Qt::LeftButton);
        QCOMPARE(env->dialogs.shown.size(), 1);
        const ShownBox &box = env->dialogs.shown.first();
        QCOMPARE(box.kind, ShownBox::OpenFile);
        QCOMPARE(box.file.title, QString("Select Picture"));
        QCOMPARE(box.file.filter, QString("*.jpg"));
        QCOMPARE(box.file.initialFile, preset);
        QCOMPARE(w->txtFields(16)->text(), result);
        QVERIFY(w->Update());
        QCOMPARE(guestRow("Mira").value(10).toString(), result);
    }

    // Dates are read and shown as day/month/year; a text that is no date
    // is refused by Update, which keeps the window adding.
    void dates()
    {
        auto w = open();
        w->Add();
        w->txtFields(1)->setText("Dated");
        w->txtFields(8)->setText("31/02/2001");
        QVERIFY(!w->Update());
        QCOMPARE(env->dialogs.shown.size(), 1);
        QVERIFY(w->isAdding());
        w->txtFields(8)->setText("01/12/2001");
        QVERIFY(w->Update());
        QCOMPARE(Connection::toDate(guestRow("Dated").value(8)), QDate(2001, 12, 1));
        QCOMPARE(w->txtFields(8)->text(), QString("01/12/2001"));
    }

    // Search: the pick list in name order, number column hidden, names
    // 3500 twips wide; delete takes the guest after the confirmation.
    void searchAndDelete()
    {
        QCOMPARE(app().gConn->exec("insert into guest (cucode, CuName) values (1, 'Mira'), (2, 'Arun'), (3, 'Kavi')"), 3);
        auto w = open();
        QTest::mouseClick(w->button("cmdSearch"), Qt::LeftButton);
        QTableView *grid = w->DataGrid1();
        QVERIFY(grid->isVisible());
        QStringList names;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            names << grid->model()->index(r, 1).data().toString();
        QCOMPARE(names, (QStringList{"Arun", "Kavi", "Mira"}));
        QVERIFY(grid->isColumnHidden(0));
        QCOMPARE(grid->columnWidth(1), 3500 / 15);
        grid->setFocus();
        grid->selectRow(0);
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(!grid->isVisible());
        QCOMPARE(w->txtFields(1)->text(), QString("Arun"));

        env->dialogs.answer(Msg::Yes);
        QTest::mouseClick(w->button("cmdDelete"), Qt::LeftButton);
        QCOMPARE(app().gConn->scalar("select count(*) from guest where cucode = 2").toInt(), 0);
        QCOMPARE(app().gConn->scalar("select count(*) from guest").toInt(), 2);
        QCOMPARE(w->txtFields(1)->text(), QString("Kavi"));
    }
};

QTEST_MAIN(tst_frmGuest)
#include "tst_frmGuest.moc"
