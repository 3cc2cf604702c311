// The room and directory inquiry as the House Keeping menu opens it inside a
// real main window: its controls, the keys (Enter moves and never presses,
// no Esc, the grid's own Enter), the rows of both searches, a failing
// search, and what Enter on a result row opens.

#include "db/Connection.h"
#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/StandInTarget.h"
#include "fixtures/TestEnv.h"
#include "fixtures/WindowTest.h"
#include "masters/EntryForm.h"
#include "postings/frmDirInq.h"
#include "postings/frmTrans.h"
#include "postings/PostingWindows.h"
#include "shell/AppContext.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/WindowRegistry.h"
#include "ui/BoundCombo.h"
#include "ui/Twips.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

class tst_frmDirInq : public QObject, WindowTest {
    Q_OBJECT

    // How many stand-in charge-slip windows were made.
    int transMade = 0;

    template <class T> static T *child(QWidget *w, const char *name) { return w->findChild<T *>(QString::fromLatin1(name)); }
    static QLineEdit *box(QWidget *w, const char *name) { return child<QLineEdit>(w, name); }
    static QPushButton *button(QWidget *w, const char *name) { return child<QPushButton>(w, name); }

    static QStringList rowTexts(QTableWidget *g, int row)
    {
        QStringList out;
        for (int c = 0; c < g->columnCount(); ++c)
            out << (g->item(row, c) ? g->item(row, c)->text() : QString());
        return out;
    }
    static QStringList keys(QTableWidget *g)
    {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out << (g->item(r, 0) ? g->item(r, 0)->text() : QString());
        return out;
    }

    void login(bool standInTrans = true)
    {
        startMainWindow({registerPostingWindows});
        // A stand-in charge-slip window that notes the keys it is handed.
        if (standInTrans) {
            app().windows().registerWindow(QStringLiteral("frmTrans"), [this] {
                ++transMade;
                return new StandInTarget(QStringLiteral("frmTrans"));
            });
        }
        exec("insert into guest(cucode,CuName,addr,Phone,Email,Fax) values"
             "(1,'Asha Rao','1 Hill Rd','020-5551','asha@x.in','020-1'),(2,'Sean O''Neil','2 Lake',NULL,NULL,NULL),"
             "(3,'Mohan','3 Fort','5551',NULL,NULL)");
        QVERIFY(seed::party({.code = 7,
                             .name = "Acme Travels",
                             .address = "MG Road",
                             .phone = "020-5551",
                             .fax = "020-9",
                             .email = QVariant(),
                             .discount = 10,
                             .foodDiscount = 5}));
        QVERIFY(seed::room({.code = 1}));
        QVERIFY(seed::room({.code = 2}));
        QVERIFY(seed::room({.code = 3, .name = "210"}));
        QVERIFY(stay(11, 1, "Asha Rao", QVariant()));
        QVERIFY(stay(12, 2, "Sean O'Neil", QVariant()));
        QVERIFY(stay(13, 3, "Old Guest", QStringLiteral("13")));
        // Charges: stay 11 has open 5 and 8 and a closed 9; stay 12 none open.
        QVERIFY(seed::charge({.key = 5, .stay = 11, .account = 4, .amount = 100, .status = QVariant()}));
        QVERIFY(seed::charge({.key = 8, .stay = 11, .account = 4, .amount = 50, .status = ""}));
        QVERIFY(seed::charge({.key = 9, .stay = 11, .account = 4, .amount = 70, .status = "C"}));
        QVERIFY(seed::charge({.key = 6, .stay = 12, .account = 4, .amount = 10, .status = "C"}));
    }

    [[nodiscard]] static bool stay(qint64 key, qint64 room, const char *name, const QVariant &status)
    {
        return seed::openStay({.key = key,
                               .regNo = QStringLiteral("A-%1").arg(key),
                               .arrival = QDate(2026, 3, 10),
                               .room = room,
                               .party = 0,
                               .guest = QString::fromLatin1(name),
                               .address = "Addr",
                               .persons = 1,
                               .rate = 1000,
                               .disc = 12.5,
                               .fdisc = 3,
                               .status = status});
    }

    frmDirInq *open() { return openFromMenu<frmDirInq>("Directory Inquiry", "frmDirInq"); }

    static StandInTarget *standInSlip()
    {
        return dynamic_cast<StandInTarget *>(app().windows().instanceOf(QStringLiteral("frmTrans")));
    }
    // The charge key of the row the charge-slip window shows.
    static qint64 shownCharge()
    {
        auto *slip = qobject_cast<EntryForm *>(app().windows().instanceOf(QStringLiteral("frmTrans")));
        return slip && slip->adoPrimaryRS() ? slip->adoPrimaryRS()->value(QStringLiteral("Tcode")).toLongLong() : -1;
    }

    static void typeInto(QLineEdit *b, const QString &text)
    {
        b->setFocus();
        b->selectAll();
        QTest::keyClick(b, Qt::Key_Backspace);
        QTest::keyClicks(b, text);
    }

    // Enter on a grid row, as a user selects it and presses the key.
    static void enterOnRow(frmDirInq *w, int row)
    {
        QTableWidget *g = w->DataGrid1();
        g->setFocus();
        g->setCurrentCell(row, 1);
        QTest::keyClick(g, Qt::Key_Return);
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        newEnv();
        transMade = 0;
    }

    void cleanup() { endCase({.nothingUnanswered = true}); }

    void controls()
    {
        login();
        frmDirInq *w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Room/Directory Inquiry"));
        QCOMPARE(w->size(), QSize(twipsToPixels(10365), twipsToPixels(4920)));
        const struct {
            const char *name;
            const char *text;
            double points;
        } labels[] = {{"lblLabels(3)", "Room/Directory Inquiry", 14.25},
                      {"lblLabels(4)", "Or", 12},
                      {"lblLabels(9)", "Guest Name", 8.25},
                      {"lblLabels(1)", "Phone No. / Room", 8.25}};
        for (const auto &l : labels) {
            QLabel *label = child<QLabel>(w, l.name);
            QVERIFY2(label, l.name);
            QCOMPARE(label->text(), QString::fromLatin1(l.text));
            QCOMPARE(label->font().family(), QString("Verdana"));
            QCOMPARE(label->font().pointSizeF(), l.points);
        }
        QCOMPARE(button(w, "cmdPreview")->text(), QString("View Directory"));
        QCOMPARE(button(w, "cmdPreviewRoom")->text(), QString("View Room"));
        QVERIFY(button(w, "cmdExit"));
        for (const char *n : {"txtCname", "txtPhone"})
            QCOMPARE(box(w, n)->font().pointSizeF(), 8.25);
        QTableWidget *g = w->DataGrid1();
        QCOMPARE(g->objectName(), QString("DataGrid1"));
        QCOMPARE(g->font().pointSizeF(), 8.25);
        QVERIFY(g->showGrid());
        const QStringList headings = {"CuCode", "Guest name", "Phone/Room No.", "Address",
                                      "Email/Ar Dt.", "Fax No.", "R.Disc.", "F.Disc"};
        const int widths[] = {10, 150, 100, 150, 75, 75, 60, 60};
        QCOMPARE(g->columnCount(), 8);
        for (int c = 0; c < 8; ++c) {
            QCOMPARE(g->horizontalHeaderItem(c)->text(), headings.at(c));
            QCOMPARE(g->isColumnHidden(c), c == 0);
            if (c > 0)
                QCOMPARE(g->columnWidth(c), widths[c]);
        }
        QCOMPARE(g->rowCount(), 0);
        QCOMPARE(QApplication::focusWidget(), box(w, "txtCname"));
        QVERIFY(w->keyPreview());
    }

    // Enter walks the tab order without pressing a button (no search runs,
    // the window stays open); the grid takes the focus with key preview
    // off; Esc does nothing.
    void keys()
    {
        login();
        frmDirInq *w = open();
        QVERIFY(w);
        QTableWidget *g = w->DataGrid1();
        QLineEdit *name = box(w, "txtCname");
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), button(w, "cmdPreview"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), g);
        QVERIFY(!w->keyPreview());
        QCOMPARE(g->rowCount(), 0);
        button(w, "cmdExit")->setFocus();
        QVERIFY(w->keyPreview());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), box(w, "txtPhone"));
        QVERIFY(app().windows().instanceOf(QStringLiteral("frmDirInq")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), button(w, "cmdPreviewRoom"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), name);
        QCOMPARE(g->rowCount(), 0);
        QTest::keyClick(name, Qt::Key_Escape);
        QVERIFY(app().windows().instanceOf(QStringLiteral("frmDirInq")));
        // F10 starts the calculator, except in the grid.
        env->launcher.installed = {QStringLiteral("xcalc")};
        QTest::keyClick(name, Qt::Key_F10);
        QCOMPARE(env->launcher.started.size(), 1);
        g->setFocus();
        QTest::keyClick(g, Qt::Key_F10);
        QCOMPARE(env->launcher.started.size(), 1);
        // With rows, the grid selects row 1, column 2 as it takes the focus.
        QTest::mouseClick(button(w, "cmdPreviewRoom"), Qt::LeftButton);
        QCOMPARE(g->rowCount(), 2);
        name->setFocus();
        g->setFocus();
        QCOMPARE(g->currentRow(), 0);
        QCOMPARE(g->currentColumn(), 1);
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // Guests, then debtors, then one empty row; stays with the arrival in
    // the short date format; a second search replaces the rows.
    void rows()
    {
        login();
        frmDirInq *w = open();
        QVERIFY(w);
        QTableWidget *g = w->DataGrid1();
        typeInto(box(w, "txtPhone"), "5551");
        QTest::mouseClick(button(w, "cmdPreview"), Qt::LeftButton);
        QCOMPARE(keys(g), (QStringList{"1", "3", "7", ""}));
        QCOMPARE(rowTexts(g, 0),
                 (QStringList{"1", "Asha Rao", "020-5551", "1 Hill Rd", "asha@x.in", "020-1", "", ""}));
        QCOMPARE(rowTexts(g, 2),
                 (QStringList{"7", "Acme Travels", "020-5551", "MG Road", "", "020-9", "10", "5"}));
        QCOMPARE(rowTexts(g, 3), QStringList(8));

        // The same phone text for rooms: none holds it.
        QTest::mouseClick(button(w, "cmdPreviewRoom"), Qt::LeftButton);
        QCOMPARE(g->rowCount(), 0);
        typeInto(box(w, "txtPhone"), "01");
        QTest::mouseClick(button(w, "cmdPreviewRoom"), Qt::LeftButton);
        QCOMPARE(keys(g), (QStringList{"11"}));
        QCOMPARE(rowTexts(g, 0), (QStringList{"11", "Asha Rao", "101", "Addr",
                                              QLocale().toString(QDate(2026, 3, 10), QLocale::ShortFormat), "",
                                              "12.5", "3"}));
        // A name with a quote wins over the phone text; guests only: no
        // empty row.
        typeInto(box(w, "txtCname"), "o'ne");
        QTest::mouseClick(button(w, "cmdPreview"), Qt::LeftButton);
        QCOMPARE(keys(g), (QStringList{"2"}));
        QTest::mouseClick(button(w, "cmdPreviewRoom"), Qt::LeftButton);
        QCOMPARE(keys(g), (QStringList{"12"}));
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // A failing statement shows the error box; the rows found before it stay.
    void failedSearch()
    {
        login();
        frmDirInq *w = open();
        QVERIFY(w);
        QVERIFY(TestEnv::dropTable(*app().gConn, QStringLiteral("customer")));
        typeInto(box(w, "txtPhone"), "5551");
        QTest::mouseClick(button(w, "cmdPreview"), Qt::LeftButton);
        QCOMPARE(keys(w->DataGrid1()), (QStringList{"1", "3"}));
        QCOMPARE(env->dialogs.shown.size(), 1);
        QVERIFY(env->dialogs.lastMessage().contains(QStringLiteral("  ")));
        QVERIFY(env->dialogs.lastMessage().contains(QStringLiteral("customer"), Qt::CaseInsensitive));
    }

    // Enter on a stay opens the charge-slip window and hands it the stay's
    // last open charge; guest, debtor and empty rows open nothing; an open
    // charge-slip window is brought forward, not made again. A stay without
    // open charges never hands 0 over (the window would show the hotel's
    // last charge, another guest's): see
    // enterOnAStayWithoutChargesStartsASlip.
    void enterTargets()
    {
        login();
        frmDirInq *w = open();
        QVERIFY(w);
        QTableWidget *g = w->DataGrid1();
        typeInto(box(w, "txtPhone"), "5551");
        QTest::mouseClick(button(w, "cmdPreview"), Qt::LeftButton);
        for (int row : {0, 1, 2, 3}) {
            enterOnRow(w, row);
            QVERIFY2(transMade == 0, qPrintable(QString::number(row)));
        }
        QVERIFY(!app().windows().instanceOf(QStringLiteral("frmTrans")));

        typeInto(box(w, "txtPhone"), "");
        QTest::mouseClick(button(w, "cmdPreviewRoom"), Qt::LeftButton);
        QCOMPARE(keys(g), (QStringList{"11", "12"}));
        enterOnRow(w, 0);
        QPointer<StandInTarget> slip = standInSlip();
        QVERIFY(slip);
        QCOMPARE(slip->keys, QVariantList{qint64(8)});
        // Open already: brought forward, not made again, and handed nothing
        // for the stay without open charges.
        enterOnRow(w, 1);
        QCOMPARE(standInSlip(), slip.data());
        QCOMPARE(transMade, 1);
        QCOMPARE(slip->keys, QVariantList{qint64(8)});
        // Closed, the next Enter on the stay without open charges opens it
        // with no charge key handed over.
        app().windows().subWindowOf(QStringLiteral("frmTrans"))->close();
        QTRY_VERIFY(!slip);
        w->activateWindow();
        enterOnRow(w, 1);
        QCOMPARE(transMade, 2);
        QVERIFY(standInSlip());
        QCOMPARE(standInSlip()->keys, QVariantList());
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // Enter on an in-house guest without open charges opens the real charge
    // slip in Add for that guest's own stay (stay 14 shares room 102 with
    // stay 12, whose key is lower); the slip is saved to it. With the window
    // open at rest, the next such Enter starts the next slip.
    void enterOnAStayWithoutChargesStartsASlip()
    {
        env->clock.set(QDate(2026, 3, 12), QTime(10, 30));
        login(false);
        QVERIFY(stay(14, 2, "Second in 102", QVariant()));
        frmDirInq *w = open();
        QVERIFY(w);
        QTest::mouseClick(button(w, "cmdPreviewRoom"), Qt::LeftButton);
        QCOMPARE(keys(w->DataGrid1()), (QStringList{"11", "12", "14"}));
        enterOnRow(w, 2);
        auto *slip = qobject_cast<frmTrans *>(app().windows().instanceOf(QStringLiteral("frmTrans")));
        QVERIFY(slip);
        QVERIFY(slip->isAdding());
        QCOMPARE(slip->cmbRoom()->currentText(), QString("102"));
        QCOMPARE(slip->txtFields(9)->text(), QString("14"));
        QCOMPARE(slip->text1()->text(), QString("Second in 102"));
        QCOMPARE(slip->text2()->text(), QString("10/03/2026"));
        QCOMPARE(slip->txtFields(2)->text(), QString("12/03/2026"));
        slip->txtFields(1)->setText("B-1");
        slip->cmbAc()->setCurrentIndex(slip->cmbAc()->indexOfValue(4));
        slip->txtFields(7)->setText("75");
        QVERIFY(slip->Update());
        auto rs = app().gConn->query("select RegNo, roomno, account, Amount from trans where VouchNo = 'B-1'");
        QVERIFY(rs && rs->recordCount() == 1);
        QCOMPARE(rs->value("RegNo").toInt(), 14);
        QCOMPARE(rs->value("roomno").toInt(), 2);
        QCOMPARE(rs->value("account").toInt(), 4);
        QCOMPARE(rs->value("Amount").toDouble(), 75.0);
        // Stay 12 has no open charge either: the open window starts its slip.
        w->activateWindow();
        enterOnRow(w, 1);
        QVERIFY(slip->isAdding());
        QCOMPARE(slip->txtFields(9)->text(), QString("12"));
        QCOMPARE(slip->text1()->text(), QString("Sean O'Neil"));
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // A slip half typed in the charge-slip window is another guest's: Enter
    // on a guest without open charges asks before dropping it; No keeps the
    // typing, Yes starts the slip for that guest's stay.
    void enterAsksBeforeDroppingAHalfTypedSlip()
    {
        login(false);
        auto *slip = openFromMenu<frmTrans>("Transection Entries", "frmTrans");
        QVERIFY(slip);
        QTest::mouseClick(slip->button("cmdAdd"), Qt::LeftButton);
        QVERIFY(slip->isAdding());
        QTest::keyClicks(slip->txtFields(1), "half typed");
        frmDirInq *w = open();
        QVERIFY(w);
        QTest::mouseClick(button(w, "cmdPreviewRoom"), Qt::LeftButton);
        QCOMPARE(keys(w->DataGrid1()), (QStringList{"11", "12"}));
        const QString asked = "The charge being entered in Room Transactions is not saved. Discard it and start a "
                              "charge for Sean O'Neil (Reg Code 12) ?";
        env->dialogs.answer(Msg::No);
        enterOnRow(w, 1);
        QCOMPARE(env->dialogs.messages(), QStringList{asked});
        QVERIFY(slip->isAdding());
        QCOMPARE(slip->txtFields(1)->text(), QString("half typed"));

        w->activateWindow();
        env->dialogs.clear();
        env->dialogs.answer(Msg::Yes);
        enterOnRow(w, 1);
        QCOMPARE(env->dialogs.messages(), QStringList{asked});
        QVERIFY(slip->isAdding());
        QVERIFY(slip->txtFields(1)->text().isEmpty());
        QCOMPARE(slip->txtFields(9)->text(), QString("12"));
        QCOMPARE(slip->text1()->text(), QString("Sean O'Neil"));
        QCOMPARE(scalar("select count(*) from trans where VouchNo = 'half typed'").toInt(), 0);
    }

    // The real charge-slip window shows the stay's last open charge.
    void enterOpensChargeSlip()
    {
        login(false);
        frmDirInq *w = open();
        QVERIFY(w);
        typeInto(box(w, "txtCname"), "asha");
        QTest::mouseClick(button(w, "cmdPreviewRoom"), Qt::LeftButton);
        QCOMPARE(keys(w->DataGrid1()), (QStringList{"11"}));
        enterOnRow(w, 0);
        QCOMPARE(shownCharge(), 8);
        QVERIFY(env->dialogs.shown.isEmpty());
    }

    // The charge handed over is for that opening only: with the inquiry and
    // the charge slip closed, the charge slip opened from the menu shows the
    // hotel's last open charge (10, stay 12's), not stay 11's charge 8.
    void handedChargeIsForThatOpeningOnly()
    {
        login(false);
        QVERIFY(seed::charge({.key = 10, .stay = 12, .account = 4, .amount = 30, .status = QVariant()}));
        frmDirInq *w = open();
        QVERIFY(w);
        typeInto(box(w, "txtCname"), "asha");
        QTest::mouseClick(button(w, "cmdPreviewRoom"), Qt::LeftButton);
        enterOnRow(w, 0);
        QCOMPARE(shownCharge(), 8);
        QTest::mouseClick(button(w, "cmdExit"), Qt::LeftButton);
        QTRY_VERIFY(!app().windows().instanceOf(QStringLiteral("frmDirInq")));
        app().windows().subWindowOf(QStringLiteral("frmTrans"))->close();
        QTRY_VERIFY(!app().windows().instanceOf(QStringLiteral("frmTrans")));
        QVERIFY(openFromMenu<EntryForm>("Transection Entries", "frmTrans"));
        QCOMPARE(shownCharge(), 10);
        QVERIFY(env->dialogs.shown.isEmpty());
    }
};

QTEST_MAIN(tst_frmDirInq)
#include "tst_frmDirInq.moc"
