// Two terminals on one row, in every window that edits or deletes one: the
// row is read at this terminal (the window shows it, Edit is pressed and a
// box typed), another terminal changes it, and this terminal saves. The save
// is refused with the window's own name of the row, nothing of it is
// written, the typing stays, and the boxes the user left alone show the row
// as the other terminal left it; saved again, the typing goes over the new
// row. A delete over the old reading is refused the same way.

#include "EntryDriving.h"
#include "app/AllWindows.h"
#include "data/Schema.h"
#include "db/RecordSet.h"
#include "db/RowsAsRead.h"
#include "dialogs/Dialogs.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/WindowTest.h"
#include "postings/frmLaundry.h"
#include "shell/SaveRights.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <functional>

namespace {

enum class Database { Company, CompanyList };

// One window's walk: the rows it needs, the row it stands on, what the user
// types there, what the other terminal changes, and the row as one text.
struct Walk {
    QString window;
    QString rowName;  // "The room group": how the refusal names the row
    std::function<void()> seed;
    std::function<void(QWidget *)> moveTo;      // to the row read (null: the row the window opens on)
    std::function<void(QWidget *)> type;        // the user's typing while editing
    std::function<bool(QWidget *)> typingKept;  // the typing still shown
    QString change;                             // the other terminal's statement
    QString row;                                // the row's values the walk looks at
    QString changed;                            // `row` after the other terminal's change
    QString saved;                              // `row` after this terminal saves again
    Database database = Database::Company;
};

using entry::button;
using entry::click;
using entry::field;
using entry::shows;
using entry::seedStay;
using entry::typeInto;

// Types into a cell of the item grid: the first key opens the cell's
// editor, the rest goes into it, then Enter.
void typeCell(frmLaundry *w, int row, int column, const QString &typed)
{
    QTableWidget *grid = w->dataGrid2();
    grid->setFocus();
    grid->setCurrentCell(row, column);
    QTest::keyClicks(grid, typed.left(1));
    QWidget *editor = column == 1 ? static_cast<QWidget *>(w->cmbAc1()->lineEdit()) : w->txtGtext();
    QTest::keyClicks(editor, typed.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
}

QString cellOf(QWidget *w, int row, int column)
{
    const QTableWidgetItem *item = static_cast<frmLaundry *>(w)->dataGrid2()->item(row, column);
    return item ? item->text() : QString();
}

const QDate kToday(2024, 3, 5);

QList<Walk> walks()
{
    QList<Walk> w;
    w << Walk{"frmCheckIn",
              "The stay 7",
              seedStay,
              nullptr,
              typeInto(8, "typed here"),
              shows(8, "typed here"),
              "update checkin set persons = 1, rate = 1000, lt = 0 where CInCode = 7",
              "select persons, rate, Remark from checkin where CInCode = 7",
              "1|1000|first",
              "1|1000|typed here"};
    w << Walk{"frmABook",
              "The booking",
              [] {
                  QVERIFY(seed::party({.code = 5, .name = "Firm"}));
                  QVERIFY(seed::roomGroup({.code = 1, .name = "Deluxe"}));
                  exec("insert into abook (CInCode, RegNo, Cdate, Rgroup, customer, persons, rate, cname, Remark) "
                       "values (8, '8', ?, 1, 5, 2, 2000, 'Booked', 'first')",
                       {QDate(2024, 3, 10)});
              },
              nullptr,
              typeInto(8, "typed here"),
              shows(8, "typed here"),
              "update abook set persons = 3 where CInCode = 8",
              "select persons, Remark from abook where CInCode = 8",
              "3|first",
              "3|typed here"};
    w << Walk{"frmLaundry",
              "The slip",
              [] {
                  QVERIFY(seedStay());
                  exec("insert into LItem (lcode, lname, rate) values (1, 'Shirt', 12.5)");
                  exec("insert into LItem (lcode, lname, rate) values (4, 'Trouser', 10)");
                  QVERIFY(seed::charge({.key = 5,
                                        .voucher = "L-5",
                                        .date = QDate(2024, 3, 4),
                                        .time = QTime(10, 15),
                                        .stay = 7,
                                        .room = 1,
                                        .account = 3,
                                        .amount = 57.75,
                                        .taxRate = 5}));
                  exec("insert into Laundry (ref, Item, rate, qty, amount) values (5, 1, 12.5, 2, 25)");
                  exec("insert into Laundry (ref, Item, rate, qty, amount) values (5, 4, 10, 3, 30)");
              },
              nullptr,
              [](QWidget *w) { typeCell(static_cast<frmLaundry *>(w), 1, 2, "4"); },
              [](QWidget *w) { return cellOf(w, 1, 2) == "4" && cellOf(w, 0, 2) == "5.000"; },
              "update Laundry set qty = 5, amount = 62.5 where ref = 5 and Item = 1",
              "select Item, qty, amount from Laundry where ref = 5 order by autoid",
              "1|5|62.5;4|3|30",
              "1|5|62.5;4|4|40"};
    w << Walk{"frmTrans",
              "The charge",
              [] {
                  QVERIFY(seedStay());
                  QVERIFY(seed::charge({.key = 5,
                                        .voucher = "S-5",
                                        .date = QDate(2024, 3, 4),
                                        .time = QTime(10, 15),
                                        .stay = 7,
                                        .room = 1,
                                        .account = 4,
                                        .amount = 300}));
              },
              nullptr,
              typeInto(8, "typed here"),
              shows(8, "typed here"),
              "update trans set Amount = 310 where Tcode = 5",
              "select Amount, Remark from trans where Tcode = 5",
              "310|",
              "310|typed here"};
    w << Walk{"frmRcpt",
              "The receipt",
              [] {
                  QVERIFY(seed::party({.code = 5, .name = "Firm"}));
                  QVERIFY(seed::receipt({.key = 40,
                                         .number = "40",
                                         .date = QDate(2024, 3, 5),
                                         .time = QTime(14, 7),
                                         .amount = 300,
                                         .remark = "first",
                                         .cash = 0,
                                         .party = 0,
                                         .debtor = 5}));
              },
              nullptr,
              typeInto(8, "typed here"),
              shows(8, "typed here"),
              "update rcpt set Amount = 310 where Rcode = 40",
              "select Amount, Remark from rcpt where Rcode = 40",
              "310|first",
              "310|typed here"};
    w << Walk{"frmTrChange",
              "The tariff change",
              [] {
                  QVERIFY(seedStay());
                  exec("insert into tariffchange (Fdate, RegNo, persons, newtariff, newltax, newebed, Remark) "
                       "values (?, 7, 2, 1500, 150, 0, 'first')",
                       {QDate(2024, 3, 3)});
              },
              nullptr,
              typeInto(8, "typed here"),
              shows(8, "typed here"),
              "update tariffchange set newtariff = 1600, newltax = 160",
              "select newtariff, Remark from tariffchange",
              "1600|first",
              "1600|typed here"};
    w << Walk{"frmRoomG",
              "The room group",
              [] { exec("insert into rgroup (Rgcode, Rgname, remark) values (10, 'Deluxe', 'first')"); },
              nullptr,
              typeInto(2, "typed here"),
              shows(2, "typed here"),
              "update rgroup set Rgname = 'Suite' where Rgcode = 10",
              "select Rgname, remark from rgroup where Rgcode = 10",
              "Suite|first",
              "Suite|typed here"};
    w << Walk{"frmRoom",
              "The room",
              [] {
                  QVERIFY(seed::roomGroup({.code = 1, .name = "Deluxe"}));
                  QVERIFY(seed::room({.code = 1, .group = 1, .rate1 = 1000, .type = "Double", .flag = ""}));
              },
              nullptr,
              typeInto(9, "Twin"),
              shows(9, "Twin"),
              "update roommast set rate1 = 1100 where Rocode = 1",
              "select rate1, status from roommast where Rocode = 1",
              "1100|Double",
              "1100|Twin"};
    w << Walk{"frmAcHead",
              "The account head",
              [] { exec("insert into achead (Accode, Acname, remark) values (10, 'Laundry', 'first')"); },
              nullptr,
              typeInto(2, "typed here"),
              shows(2, "typed here"),
              "update achead set Acname = 'Wash' where Accode = 10",
              "select Acname, remark from achead where Accode = 10",
              "Wash|first",
              "Wash|typed here"};
    w << Walk{"frmCustomer",
              "The debtor",
              [] { QVERIFY(seed::party({.code = 5, .name = "Firm", .address = "first"})); },
              nullptr,
              typeInto(2, "typed here"),
              shows(2, "typed here"),
              "update customer set Disc = 10 where Cucode = 5",
              "select Disc, addr from customer where Cucode = 5",
              "10|first",
              "10|typed here"};
    w << Walk{"frmGuest",
              "The guest",
              [] { exec("insert into guest (CuName, addr) values ('Asha Rao', 'first')"); },
              nullptr,
              typeInto(2, "typed here"),
              shows(2, "typed here"),
              "update guest set Phone = '2345'",
              "select Phone, addr from guest",
              "2345|first",
              "2345|typed here"};
    w << Walk{"frmUser",
              "The user",
              [] {
                  QString why;
                  QVERIFY2(createLogUserTable(*app().gConn, &why), qPrintable(why));
                  exec("insert into loguser (UID, PWD, urights, mrights) values ('VELMAR', 'KWENDO', ' SU', ' SU')");
                  exec("insert into loguser (UID, PWD, urights, mrights) values ('CLERK', 'old', ' 01', ' 01')");
              },
              [](QWidget *w) {
                  for (int i = 0; i < 5 && field(w, 1)->text().trimmed() != "CLERK"; ++i)
                      click(w, "cmdPrevious");
              },
              typeInto(2, "typed"),
              shows(2, "typed"),
              "update loguser set mrights = ' 02' where UID = 'CLERK'",
              "select mrights, PWD from loguser where UID = 'CLERK'",
              " 02|old",
              " 02|typed"};
    w << Walk{"frmCompany",
              "The company",
              [] {
                  Connection list(app().gSysPath, app().programDir);
                  QVERIFY(list.open());
                  QCOMPARE(list.exec("update DRCOMP set ADD1 = 'first', telephone = '0471'"), 1);
              },
              nullptr,
              typeInto(2, "typed here"),
              shows(2, "typed here"),
              "update DRCOMP set telephone = '0472'",
              "select telephone, ADD1 from DRCOMP",
              "0472|first",
              "0472|typed here",
              Database::CompanyList};
    return w;
}

}  // namespace

class tst_otherTerminal : public QObject, WindowTest {
    Q_OBJECT

    // The other terminal: its own connection to the database the window
    // writes.
    Connection other(Database database)
    {
        Connection c(database == Database::Company ? db : app().gSysPath, app().programDir);
        DbError e;
        if (!c.open(&e))
            qWarning("%s", qPrintable(e.description));
        return c;
    }

    // The row's values, "|" between columns and ";" between rows.
    QString rowText(Database database, const QString &sql)
    {
        Connection c = other(database);
        auto rs = c.query(sql);
        if (!rs)
            return QStringLiteral("<query failed>");
        QStringList rows;
        for (const QVariantList &r : rs->rows()) {
            QStringList values;
            for (const QVariant &v : r)
                values << v.toString();
            rows << values.join(QLatin1Char('|'));
        }
        return rows.join(QLatin1Char(';'));
    }

    QWidget *start(const Walk &walk)
    {
        walk.seed();  // its checks leave it at a failure
        if (QTest::currentTestFailed())
            return nullptr;
        auto *w = app().windows().openAs<QWidget>(walk.window);
        if (w && walk.moveTo)
            walk.moveTo(w);
        return w;
    }

    static bool editing(QWidget *w) { return button(w, "cmdUpdate")->isVisible(); }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        newEnv(kToday, QTime(9, 41));
        startMainWindow({registerAllWindows});
        // The company master writes the company list.
        env->ctx.gSysPath = env->companyListPath();
    }
    void cleanup() { endCase({.nothingUnanswered = true, .everyAnswerUsed = true}); }

    void saveOverAChangedRow_data()
    {
        QTest::addColumn<int>("walk");
        const QList<Walk> all = walks();
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(qPrintable(all.at(i).window)) << i;
    }
    void saveOverAChangedRow()
    {
        QFETCH(int, walk);
        const Walk wk = walks().at(walk);
        QWidget *w = start(wk);
        QVERIFY(w);
        click(w, "cmdEdit");
        QVERIFY(editing(w));
        wk.type(w);
        Connection t2 = other(wk.database);
        DbError e;
        QVERIFY2(t2.exec(wk.change, {}, &e) >= 0, qPrintable(e.description));
        QCOMPARE(rowText(wk.database, wk.row), wk.changed);
        env->dialogs.clear();

        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.messages(), QStringList{RowsAsRead::changedText(wk.rowName)});
        QCOMPARE(rowText(wk.database, wk.row), wk.changed);
        QVERIFY(editing(w));
        QVERIFY(wk.typingKept(w));

        // The user has looked at the change: saved again, the typing goes
        // over the row as it is now.
        env->dialogs.clear();
        click(w, "cmdUpdate");
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join('\n')));
        QVERIFY(!editing(w));
        QCOMPARE(rowText(wk.database, wk.row), wk.saved);
    }

    // The user logged in is removed, or loses the right to edit, at another
    // terminal while a window holds his typing: the save reads his row again
    // and is refused in words, nothing of the row is written, and the typing
    // stays.
    void saveByAUserRemovedOrDemoted_data()
    {
        QTest::addColumn<int>("walk");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("refusal");
        const QList<Walk> all = walks();
        for (int i = 0; i < all.size(); ++i) {
            QTest::newRow(qPrintable(all.at(i).window + " removed"))
                << i << "delete from loguser where uid = 'VELMAR'" << SaveRights::goneText();
            QTest::newRow(qPrintable(all.at(i).window + " demoted"))
                << i << "update loguser set urights = ' 01 03' where uid = 'VELMAR'"
                << SaveRights::lostRightText("edit records");
        }
    }
    void saveByAUserRemovedOrDemoted()
    {
        QFETCH(int, walk);
        QFETCH(QString, change);
        QFETCH(QString, refusal);
        const Walk wk = walks().at(walk);
        QWidget *w = start(wk);
        QVERIFY(w);
        // VELMAR logged in as the login leaves him: his row in the users
        // table, his id on the connection.
        if (!app().gConn->hasTable("loguser")) {
            QString why;
            QVERIFY2(createLogUserTable(*app().gConn, &why), qPrintable(why));
        }
        if (scalar("select count(*) from loguser where uid = 'VELMAR'").toInt() == 0)
            exec("insert into loguser (UID, PWD, urights, mrights) values ('VELMAR', 'KWENDO', ' SU', ' SU')");
        app().gConn->setLoggedInUser("VELMAR");
        const QString before = rowText(wk.database, wk.row);
        click(w, "cmdEdit");
        QVERIFY(editing(w));
        wk.type(w);
        Connection t2 = other(Database::Company);
        DbError e;
        QVERIFY2(t2.exec(change, {}, &e) == 1, qPrintable(e.description));
        env->dialogs.clear();

        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.messages(), QStringList{refusal});
        QCOMPARE(rowText(wk.database, wk.row), before);
        QVERIFY(editing(w));
        // The item slip's check also looks for the other terminal's change
        // in the first line; here only the typed cell counts.
        QVERIFY(wk.window == "frmLaundry" ? cellOf(w, 1, 2) == "4" : wk.typingKept(w));
    }

    void deleteOfAChangedRow_data() { saveOverAChangedRow_data(); }
    void deleteOfAChangedRow()
    {
        QFETCH(int, walk);
        const Walk wk = walks().at(walk);
        QWidget *w = start(wk);
        QVERIFY(w);
        Connection t2 = other(wk.database);
        DbError e;
        QVERIFY2(t2.exec(wk.change, {}, &e) >= 0, qPrintable(e.description));
        env->dialogs.clear();
        env->dialogs.answer(Msg::Yes);
        click(w, "cmdDelete");
        QCOMPARE(env->dialogs.lastMessage(), RowsAsRead::changedBeforeDeleteText(wk.rowName));
        QCOMPARE(rowText(wk.database, wk.row), wk.changed);
    }
};

QTEST_MAIN(tst_otherTerminal)
#include "tst_otherTerminal.moc"
