// The check-out window as the menu and the information window open it inside
// a real main window: its controls, the three ways to load a stay, the
// failed lookups, the date lock, the card panel, the Preview with its totals
// and its two checks, "Cap Korvo", the posting with the line lock, the bill
// print with its choices and the reprint, and the drill-down into a charge.

#include "checkout/CaptureRestaurantBills.h"
#include "checkout/CheckoutWindows.h"
#include "checkout/frmCheckOut.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "desktop/Calculator.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/PgProxy.h"
#include "fixtures/Seed.h"
#include "fixtures/StandInTarget.h"
#include "fixtures/TestEnv.h"
#include "fixtures/WindowTest.h"
#include "frontdesk/FrontdeskWindows.h"
#include "money/Money.h"
#include "output/frmPrint.h"
#include "receipts/ReceiptStore.h"
#include "receipts/UndoCheckOut.h"
#include "report/ReportLayout.h"
#include "shell/AppContext.h"
#include "shell/ChildWindow.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/ShellWindows.h"
#include "shell/WindowRegistry.h"
#include "ui/BoundCombo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QUuid>
#include <memory>

Q_DECLARE_METATYPE(PgProxy::Cut)

namespace {

// A SQLite file of another product (exchange, restaurant) with its tables.
void makeSideFile(const QString &file, const QStringList &statements)
{
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        d.setDatabaseName(file);
        QVERIFY(d.open());
        QSqlQuery q(d);
        for (const QString &s : statements)
            QVERIFY2(q.exec(s), qPrintable(s));
        d.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QStringList lineRequests(const QString &file)
{
    Connection x(file);
    if (!x.open())
        return {QStringLiteral("<no exchange file>")};
    auto rs = x.query(QStringLiteral("select RoomNo, Name, Action from action order by rowid"));
    QStringList rows;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        rows << rs->value(0).toString() + '|' + rs->value(1).toString() + '|' + rs->value(2).toString();
    return rows;
}

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The boxes a lookup fills, as one text to compare.
const char *const kStayBoxes[] = {"txtRegNo",  "txtRegCode", "txtBillNo", "txtCInDt", "txtCinTm",  "txtCname",
                                  "txtRoomNo", "txtCoutDt",  "txtCOutTm", "txtDisc",  "txtDays",   "txtCard",
                                  "txtHolder", "txtHoldAddr"};

} // namespace

class tst_frmCheckOut : public QObject, WindowTest {
    Q_OBJECT


    static QLineEdit *box(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QString::fromLatin1(name)); }
    static QPushButton *button(QWidget *w, const char *name)
    {
        return w->findChild<QPushButton *>(QString::fromLatin1(name));
    }
    static BoundCombo *combo(QWidget *w, const char *name) { return w->findChild<BoundCombo *>(QString::fromLatin1(name)); }
    static QTableWidget *grid(QWidget *w) { return w->findChild<QTableWidget *>(QStringLiteral("DataGrid1")); }

    static QString stayBoxes(QWidget *w)
    {
        QStringList parts;
        for (const char *name : kStayBoxes)
            parts << QString::fromLatin1(name) + '=' + box(w, name)->text();
        parts << "cmbCust=" + combo(w, "cmbCust")->boundValue().toString();
        parts << "CmbCom=" + combo(w, "CmbCom")->boundValue().toString();
        return parts.join(QStringLiteral("; "));
    }

    // Types into a box as a user does, then Tab away.
    static void type(QLineEdit *b, const QString &text)
    {
        b->setFocus();
        b->selectAll();
        QTest::keyClick(b, Qt::Key_Backspace);
        QTest::keyClicks(b, text);
        QTest::keyClick(b, Qt::Key_Tab);
    }

    static void click(QWidget *w, const char *name)
    {
        QPushButton *b = button(w, name);
        QVERIFY2(b && b->isEnabled(), name);
        QTest::mouseClick(b, Qt::LeftButton);
    }

    [[nodiscard]] bool login(const QString &rights = QStringLiteral(" SU"))
    {
        startMainWindow({registerCheckoutWindows}, {.userId = "CLERK", .userRights = rights});
        // The charge-slip window of the drill-down: a stand-in that notes
        // the keys it is handed.
        app().windows().registerWindow(QStringLiteral("frmTrans"),
                                       [] { return new StandInTarget(QStringLiteral("frmTrans")); });
        QString error;
        VERIFY2_OR_FALSE(reportInstallDefaultLayout(env->dir(), "Bill.rpt", &error), qPrintable(error));
        env->writeIni("Options", "CheckOutTime", "12:00");
        env->writeIni("Options", "BillPrinter", "Bill Printer");
        // Service tax from a day of 1000 on: 10 % of the whole amount, the
        // cesses 2 % and 1 % of it.
        exec("update achead set minamt = 1000, rebper = 100, taxper = 10 where Accode = -1");
        exec("update achead set taxper = 2 where Accode = -2");
        exec("update achead set taxper = 1 where Accode = -3");
        exec("insert into rgroup(Rgcode,Rgname) values(1,'DELUXE')");
        for (const auto &[code, flag] : {std::pair{1, "O"}, std::pair{2, "O"}, std::pair{3, ""}, std::pair{4, "O"}})
            VERIFY_OR_FALSE(seed::room({.code = code, .group = 1, .capacity = 2, .flag = flag}));
        VERIFY_OR_FALSE(seed::party({.code = 5, .name = "ACME"}));
        // 45 in 101 since 10/03 14:00 with an advance of 500 and a call of
        // 120 on 11/03; 46 in 102, checked out already; 47 in 104, its
        // check-out undone (bill 7, 11/03 10:30), 10 % off a published 1000.
        const QDate in(2026, 3, 10);
        VERIFY_OR_FALSE(seed::openStay({.key = 45,
                                        .arrival = in,
                                        .arrivalTime = QTime(14, 0),
                                        .room = 1,
                                        .party = 5,
                                        .company = 0,
                                        .guest = "Asha",
                                        .persons = 2,
                                        .rate = 1000,
                                        .lt = 0,
                                        .eb = 0,
                                        .disc = 0,
                                        .card = "C-45",
                                        .holder = "H45",
                                        .holderAddress = "A45"}));
        VERIFY_OR_FALSE(seed::openStay({.key = 46,
                                        .arrival = in,
                                        .arrivalTime = QTime(14, 0),
                                        .room = 2,
                                        .party = 0,
                                        .company = 0,
                                        .guest = "Ben",
                                        .persons = 1,
                                        .rate = 800,
                                        .lt = 0,
                                        .eb = 0,
                                        .disc = 0,
                                        .status = "46",
                                        .card = "",
                                        .holder = "",
                                        .holderAddress = ""}));
        VERIFY_OR_FALSE(seed::openStay({.key = 47,
                                        .arrival = in,
                                        .arrivalTime = QTime(14, 0),
                                        .room = 4,
                                        .party = 0,
                                        .company = 0,
                                        .guest = "Cy",
                                        .persons = 1,
                                        .rate = 900,
                                        .lt = 0,
                                        .eb = 0,
                                        .disc = 10,
                                        .card = "",
                                        .holder = "",
                                        .holderAddress = "",
                                        .undoneCheckOutDate = QDate(2026, 3, 11),
                                        .undoneCheckOutTime = QTime(10, 30),
                                        .undoneBill = "7"}));
        exec("insert into rcpt(Rcode,RcptNo,RcptDt,RegNo,Amount) values(1,'1',?,45,300),(2,'2',?,45,200),(3,'3',?,47,50)",
             {app().gConn->bindDate(in), app().gConn->bindDate(in), app().gConn->bindDate(in)});
        VERIFY_OR_FALSE(seed::charge(
            {.voucher = "T1", .date = QDate(2026, 3, 11), .stay = 45, .room = 1, .account = 1, .amount = 120}));
        VERIFY_OR_FALSE(seed::bill(
            {.stay = 46,
             .number = 3,
             .date = in,
             .time = QTime(11, 0),
             .disc = 0,
             .days = 1,
             .lines = {{.tcode = 0, .voucher = "Tariff", .date = in, .account = 0, .amount = 800, .lt = 0}}}));
        return !QTest::currentTestFailed();
    }

    frmCheckOut *open() { return openWindow<frmCheckOut>("frmCheckOut"); }

    // "Check-Out" (Ctrl+O) of the File menu.
    frmCheckOut *openFromMenu()
    {
        QAction *item = menuItem("Check-Out");
        if (!item || item->shortcut() != QKeySequence("Ctrl+O"))
            return nullptr;
        return WindowTest::openFromMenu<frmCheckOut>("Check-Out", "frmCheckOut");
    }

    // Opens the window and loads stay 45 by its room.
    frmCheckOut *openOn45()
    {
        frmCheckOut *w = open();
        if (w)
            type(box(w, "txtRoomSel"), "101");
        return w;
    }

    // Another working window to activate the check-out window from.
    QMdiSubWindow *otherWindow()
    {
        auto *other = new QWidget;
        other->setObjectName(QStringLiteral("other"));
        other->resize(200, 100);
        QMdiSubWindow *sub = menu->workspace()->addSubWindow(other);
        sub->show();
        menu->workspace()->setActiveSubWindow(sub);
        return sub;
    }

    // Whether a's frame is stacked above b's in the workspace.
    bool isInFront(QWidget *a, QWidget *b)
    {
        const QList<QMdiSubWindow *> order = menu->workspace()->subWindowList(QMdiArea::StackingOrder);
        const auto frame = [](QWidget *w) { return qobject_cast<QMdiSubWindow *>(w->parentWidget()); };
        return order.indexOf(frame(a)) > order.indexOf(frame(b));
    }

    static qint64 count(const QString &sql, const QVariantList &params = {})
    {
        return scalar(sql, params).toLongLong();
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init() { newEnv(QDate(2026, 3, 12), QTime(11, 0)); }

    void cleanup() { endCase({.nothingUnanswered = true}); }

    // The controls with their names, captions and states at opening; one
    // window at a time.
    void controlsAtOpening()
    {
        QVERIFY(login());
        frmCheckOut *w = openFromMenu();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Check-Out Entries"));
        QCOMPARE(app().windows().open("frmCheckOut"), static_cast<QWidget *>(w));
        QCOMPARE(w->findChild<QLabel *>("lblLabels(3)")->text(), QString("Check-Out Entries"));
        QCOMPARE(w->findChild<QLabel *>("lblLabels(15)")->text(), QString("Total Amount with Service Tax"));
        for (const char *name : {"txtRoomSel", "txtRegNo", "txtBillNo", "txtCoutDt", "txtCOutTm", "txtDisc"})
            QVERIFY2(!box(w, name)->isReadOnly(), name);
        for (const char *name : {"txtCInDt", "txtRoomNo", "txtDays", "txtCinTm", "txtCname", "txtSTax", "txtRestAmt",
                                 "txtTotamt", "txtNtot"})
            QVERIFY2(box(w, name)->isReadOnly(), name);
        QVERIFY(!box(w, "txtRegCode")->isVisible());
        QVERIFY(!box(w, "txtLastDayTariff")->isVisible());
        QVERIFY(!w->findChild<QLabel *>("SkinLabel1(4)")->isVisible());
        QVERIFY(!w->findChild<QWidget *>("Picture1")->isVisible());
        QVERIFY(!button(w, "cmdUpdate")->isEnabled());
        QVERIFY(!button(w, "cmdCapKorvo")->isEnabled());
        for (const char *name : {"cmdPreview", "CmdPrint", "cmdExit"})
            QVERIFY2(button(w, name)->isEnabled(), name);
        QCOMPARE(button(w, "cmdUpdate")->text(), QString("&Update"));
        QCOMPARE(button(w, "cmdCapKorvo")->text(), QString("Cap Korvo"));
        QCOMPARE(button(w, "CmdPrint")->text(), QString("Print Bill"));
        const QStringList captions{"&All", "&Tariff", "&Others"};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(w->findChild<QRadioButton *>(QStringLiteral("Option1(%1)").arg(i))->text(), captions.at(i));
        QVERIFY(w->findChild<QRadioButton *>("Option1(0)")->isChecked());
        QVERIFY(!w->findChild<QCheckBox *>("chkWithoutDisc")->isChecked());
        QVERIFY(!w->findChild<QCheckBox *>("chkPrintImage")->isChecked());
        QTableWidget *g = grid(w);
        QCOMPARE(g->columnCount(), 8);
        QCOMPARE(g->rowCount(), 0);
        const QStringList headers{"TransCode", "Slip No. ", "Date", "Account", "Amount", "L.Tax", "Extra Bed", "Total"};
        for (int c = 0; c < 8; ++c)
            QCOMPARE(g->horizontalHeaderItem(c)->text(), headers.at(c));
        QVERIFY(g->isColumnHidden(0));
        QVERIFY(env->dialogs.messages().isEmpty());
    }

    // The room, the Reg No. and the room handed over by "Tag" fill the same
    // boxes; Cap Korvo follows the room box; Update waits for a Preview.
    void threeLookupsFillTheSameBoxes()
    {
        QVERIFY(login());
        const QString expected =
            "txtRegNo=45; txtRegCode=45; txtBillNo=4; txtCInDt=10/03/2026; txtCinTm=14:00; txtCname=Asha; "
            "txtRoomNo=101; txtCoutDt=12/03/2026; txtCOutTm=11:00; txtDisc=500; txtDays=2; txtCard=C-45; "
            "txtHolder=H45; txtHoldAddr=A45; cmbCust=5; CmbCom=0";

        QPointer<frmCheckOut> w = openOn45();
        QVERIFY(w);
        QCOMPARE(stayBoxes(w), expected);
        QCOMPARE(QApplication::focusWidget(), box(w, "txtCOutTm"));
        QVERIFY(button(w, "cmdCapKorvo")->isEnabled());
        QVERIFY(!button(w, "cmdUpdate")->isEnabled());
        QCOMPARE(w->loadedStay(), qint64(45));
        closeChildWindow(w);
        QTRY_VERIFY(!w);

        w = open();
        type(box(w, "txtRegNo"), "45");
        QCOMPARE(stayBoxes(w), expected);
        closeChildWindow(w);
        QTRY_VERIFY(!w);

        // The information window's hand-over.
        otherWindow();
        w = qobject_cast<frmCheckOut *>(app().windows().take("frmCheckOut"));
        QVERIFY(w);
        w->setProperty("Tag", "101");
        app().windows().open("frmCheckOut");
        QCOMPARE(box(w, "txtRoomSel")->text(), QString("101"));
        QCOMPARE(stayBoxes(w), expected);
        QCOMPARE(w->property("Tag").toString(), QString());
        QVERIFY(env->dialogs.messages().isEmpty());

        // Handed over while the window is the active one: taken up at once.
        type(box(w, "txtRegNo"), "47");
        QCOMPARE(box(w, "txtCname")->text(), QString("Cy"));
        w->setProperty("Tag", "101");
        QTRY_COMPARE(stayBoxes(w), expected);
        QCOMPARE(w->property("Tag").toString(), QString());
    }

    // The information window's room button: Yes to "Check-Out ? " opens
    // this window on the room's stay.
    void handedOverByTheInformationWindow()
    {
        QVERIFY(login());
        registerFrontdeskWindows();
        QWidget *info = app().windows().open("frmInfo");
        QVERIFY(info);
        QPushButton *room = nullptr;
        for (QPushButton *b : info->findChildren<QPushButton *>())
            if (b->objectName().startsWith("cmdRoom(") && b->text() == "101")
                room = b;
        QVERIFY(room);
        env->dialogs.clear();
        env->dialogs.answer(Msg::Yes);
        QTest::mouseClick(room, Qt::LeftButton);
        QCOMPARE(env->dialogs.messages().value(0), QString("Check-Out ? "));
        auto *w = qobject_cast<frmCheckOut *>(app().windows().instanceOf("frmCheckOut"));
        QVERIFY(w);
        QCOMPARE(box(w, "txtRoomSel")->text(), QString("101"));
        QCOMPARE(box(w, "txtRegCode")->text(), QString("45"));
        QCOMPARE(box(w, "txtCname")->text(), QString("Asha"));
        QCOMPARE(w->property("Tag").toString(), QString());
    }

    void failedLookups_data()
    {
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("regCode");
        QTest::newRow("room without an open stay") << "txtRoomSel" << "103" << "Room No. not found in Check-In..." << "";
        QTest::newRow("room of a checked-out stay") << "txtRoomSel" << "102" << "Room No. not found in Check-In..." << "";
        QTest::newRow("unknown Reg No.") << "txtRegNo" << "99" << "Register No. not found in Check-In..." << "";
        // The key stays for the reprint.
        QTest::newRow("checked out") << "txtRegNo" << "46" << "Guest already Checked-Out.." << "46";
    }

    // A failed lookup after a previewed stay leaves nothing of that stay:
    // no key (but for the reprint), no boxes, no Update, no Cap Korvo.
    void failedLookups()
    {
        QFETCH(QString, boxName);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, regCode);
        QVERIFY(login());
        frmCheckOut *w = openOn45();
        click(w, "cmdPreview");
        QVERIFY(button(w, "cmdUpdate")->isEnabled());
        env->dialogs.clear();
        type(box(w, qPrintable(boxName)), typed);
        QCOMPARE(env->dialogs.messages(), QStringList{message});
        QCOMPARE(box(w, "txtRegCode")->text(), regCode);
        for (const char *name : {"txtCInDt", "txtCinTm", "txtCname", "txtRoomNo", "txtCoutDt", "txtCOutTm", "txtBillNo",
                                 "txtDisc", "txtDays"})
            QVERIFY2(box(w, name)->text().isEmpty(), name);
        QVERIFY(!button(w, "cmdUpdate")->isEnabled());
        QVERIFY(!button(w, "cmdCapKorvo")->isEnabled());
        QCOMPARE(w->loadedStay(), qint64(0));
        // Neither a Preview nor an Update (forced: the button is disabled)
        // works on a stay no longer shown.
        env->dialogs.clear();
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages().size(), 1);
        QVERIFY(env->dialogs.lastMessage().startsWith("No open stay is loaded"));
        QCOMPARE(grid(w)->rowCount(), 0);
        QVERIFY(box(w, "txtNtot")->text().isEmpty());
        env->dialogs.clear();
        w->PostBill();
        QCOMPARE(env->dialogs.messages().size(), 1);
        QVERIFY(env->dialogs.lastMessage().startsWith("No open stay is loaded"));
        QCOMPARE(count("select count(*) from checkout where regno = 45"), qint64(0));
    }

    // An undone check-out comes back with its bill number, date and time.
    void undoneCheckOutComesBack()
    {
        QVERIFY(login());
        frmCheckOut *w = open();
        type(box(w, "txtRoomSel"), "104");
        QCOMPARE(box(w, "txtBillNo")->text(), QString("7"));
        QCOMPARE(box(w, "txtCoutDt")->text(), QString("11/03/2026"));
        QCOMPARE(box(w, "txtCOutTm")->text(), QString("10:30"));
        QCOMPARE(box(w, "txtDays")->text(), QString("1"));
        QCOMPARE(box(w, "txtDisc")->text(), QString("50"));
    }

    void dateLock_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("handedOver");
        QTest::addColumn<bool>("locked");
        QTest::newRow("clerk from the information window") << " EN" << true << true;
        QTest::newRow("super user from the information window") << " SU" << true << false;
        QTest::newRow("clerk from the menu") << " EN" << false << false;
        QTest::newRow("lower-case su is no super user") << " su" << true << true;
    }

    // The check-out date and time: locked for a user without " SU" once a
    // room was handed over, also for stays found by hand later.
    void dateLock()
    {
        QFETCH(QString, rights);
        QFETCH(bool, handedOver);
        QFETCH(bool, locked);
        QVERIFY(login(rights));
        frmCheckOut *w = nullptr;
        if (handedOver) {
            otherWindow();
            w = qobject_cast<frmCheckOut *>(app().windows().take("frmCheckOut"));
            w->setProperty("Tag", "101");
            app().windows().open("frmCheckOut");
        } else {
            w = openOn45();
        }
        QCOMPARE(box(w, "txtRegNo")->text(), QString("45"));
        QCOMPARE(box(w, "txtCoutDt")->isReadOnly(), locked);
        QCOMPARE(box(w, "txtCOutTm")->isReadOnly(), locked);
        type(box(w, "txtRegNo"), "47");
        QCOMPARE(box(w, "txtCname")->text(), QString("Cy"));
        QCOMPARE(box(w, "txtCoutDt")->isReadOnly(), locked);
    }

    // Leaving "Credit To" on the card party opens the card panel; leaving
    // "Hold.Addr" hides it with its texts; another party empties them.
    void cardPanel()
    {
        QVERIFY(login());
        frmCheckOut *w = openOn45();
        QWidget *panel = w->findChild<QWidget *>("Picture1");
        QVERIFY(!panel->isVisible());   // the stay's card does not open it
        BoundCombo *cust = combo(w, "cmbCust");
        cust->setFocus();
        cust->setCurrentIndex(cust->indexOfValue(-1));
        QTest::keyClick(cust, Qt::Key_Tab);
        QVERIFY(panel->isVisible());
        QCOMPARE(QApplication::focusWidget(), box(w, "txtCard"));
        type(box(w, "txtCard"), "4111");
        type(box(w, "txtHolder"), "A Rao");
        box(w, "txtHoldAddr")->setText("Pune");
        QTest::keyClick(box(w, "txtHoldAddr"), Qt::Key_Tab);
        QVERIFY(!panel->isVisible());
        QCOMPARE(box(w, "txtCard")->text(), QString("4111"));
        cust->setFocus();
        cust->setCurrentIndex(cust->indexOfValue(5));
        QTest::keyClick(cust, Qt::Key_Tab);
        QVERIFY(!panel->isVisible());
        for (const char *name : {"txtCard", "txtHolder", "txtHoldAddr"})
            QVERIFY2(box(w, name)->text().isEmpty(), name);
    }

    // The bill day by day: the lines Update writes (room, the day's tax
    // rows, the charges), the totals as their sums, and Update enabled; a
    // second Preview starts from an empty grid.
    void previewTotals()
    {
        QVERIFY(login());
        frmCheckOut *w = openOn45();
        click(w, "cmdPreview");
        click(w, "cmdPreview");
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join("; ")));
        QTableWidget *g = grid(w);
        QCOMPARE(g->rowCount(), 9);
        // A day of 1000 bears 10 % = 100, cesses 2 % and 1 % of it: 2 and 1.
        const auto day = [](const char *date) {
            return QList<QStringList>{{"0", "Tariff", date, "Tariff", "1000.00", "0.00", "0.00", "1000.00"},
                                      {"0", "0", date, "SERVICE TAX", "100.00", "0.00", "0.00", "100.00"},
                                      {"0", "0", date, "EDUCATION CESS", "2.00", "0.00", "0.00", "2.00"},
                                      {"0", "0", date, "HIGHER EDUCATION CESS", "1.00", "0.00", "0.00", "1.00"}};
        };
        const QList<QStringList> rows = day("10/03/2026") + day("11/03/2026")
                                        + QList<QStringList>{{"", "T1", "11/03/2026", "TELEPHONE", "120.00", "0.00",
                                                              "0.00", "120.00"}};
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 8; ++c)
                if (r != 8 || c != 0)
                    QCOMPARE(g->item(r, c)->text(), rows[r].at(c));
        QVERIFY(g->item(8, 0)->text().toLongLong() > 0);
        // Two days of 1000: 100 + 2 + 1 each.
        QCOMPARE(box(w, "txtSTax")->text(), QString("206.00"));
        QCOMPARE(box(w, "txtTotamt")->text(), QString("1620.00"));
        QCOMPARE(box(w, "txtNtot")->text(), QString("1826"));
        QCOMPARE(box(w, "txtRestAmt")->text(), QString("0.00"));
        QVERIFY(button(w, "cmdUpdate")->isEnabled());
    }

    void badInput_data()
    {
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<QString>("typed");
        QTest::newRow("letters in the advance") << "txtDisc" << "5a0";
        QTest::newRow("check-out before check-in") << "txtCoutDt" << "09/03/2026";
        QTest::newRow("no date") << "txtCoutDt" << "31/02/2026";
        QTest::newRow("no time") << "txtCOutTm" << "25:70";
    }

    // A box that cannot be read: a message, an empty grid and totals, Update
    // disabled, nothing written.
    void badInput()
    {
        QFETCH(QString, boxName);
        QFETCH(QString, typed);
        QVERIFY(login());
        frmCheckOut *w = openOn45();
        click(w, "cmdPreview");
        QVERIFY(!box(w, "txtNtot")->text().isEmpty());
        env->dialogs.clear();
        box(w, qPrintable(boxName))->setText(typed);
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages().size(), 1);
        QCOMPARE(grid(w)->rowCount(), 0);
        for (const char *name : {"txtSTax", "txtTotamt", "txtNtot", "txtRestAmt"})
            QVERIFY2(box(w, name)->text().isEmpty(), name);
        QVERIFY(!button(w, "cmdUpdate")->isEnabled());
        env->dialogs.clear();
        w->PostBill();
        QCOMPARE(env->dialogs.messages().size(), 1);
        QCOMPARE(count("select count(*) from checkout where regno = 45"), qint64(0));
        QVERIFY(scalar("select status from checkin where CInCode = 45").toString().isEmpty());
    }

    // A charge dated outside the stay bars the posting.
    void outOfPeriodRefused()
    {
        QVERIFY(login());
        QVERIFY(seed::charge(
            {.voucher = "T0", .date = QDate(2026, 3, 9), .stay = 45, .room = 1, .account = 4, .amount = 50}));
        frmCheckOut *w = openOn45();
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages(), QStringList{"1 Transactions out of Check-In and Check-Out period"});
        QCOMPARE(grid(w)->rowCount(), 9);
        QVERIFY(!button(w, "cmdUpdate")->isEnabled());
    }

    void korvoOpenOrders_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<int>("answer");   // 0: no question
        QTest::addColumn<bool>("update");
        QTest::newRow("open order, Yes") << "101" << int(Msg::Yes) << true;
        QTest::newRow("open order, No") << "101" << int(Msg::No) << false;
        QTest::newRow("orders of another room") << "202" << 0 << true;
    }

    // The restaurant's unbilled orders of the room ask before the posting.
    void korvoOpenOrders()
    {
        QFETCH(QString, room);
        QFETCH(int, answer);
        QFETCH(bool, update);
        QVERIFY(login());
        const QString korvo = env->path("korvo.mdb");
        makeSideFile(korvo, {"create table tabmast (tcode integer, TNo varchar(10))",
                             "create table bill1 (TabNo integer, item varchar(20))",
                             "insert into tabmast values (7, '" + room + "')",
                             "insert into bill1 values (7, 'tea'), (7, 'toast')"});
        env->writeIni("DataBase", "KorvoDSN", korvo);
        frmCheckOut *w = openOn45();
        if (answer)
            env->dialogs.answer(answer);
        click(w, "cmdPreview");
        const QStringList expected =
            answer ? QStringList{"Un-Billed trasactions exists in Korvo.. ? Continue with Check-Out ?"} : QStringList{};
        QCOMPARE(env->dialogs.messages(), expected);
        QCOMPARE(button(w, "cmdUpdate")->isEnabled(), update);
    }

    // A restaurant database that cannot be read leaves Update disabled and
    // says why.
    void korvoUnreadable()
    {
        QVERIFY(login());
        env->writeIni("DataBase", "KorvoDSN", env->path("no-such-korvo.mdb"));
        frmCheckOut *w = openOn45();
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages().size(), 1);
        QVERIFY(env->dialogs.lastMessage().contains("Update stays disabled"));
        QCOMPARE(grid(w)->rowCount(), 9);
        QVERIFY(!button(w, "cmdUpdate")->isEnabled());
    }

    void capKorvo_data()
    {
        QTest::addColumn<QString>("dsn");
        QTest::addColumn<QString>("dsn2");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("completes");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("calls");
        QTest::addColumn<bool>("captured");
        const QString noDsn = "Cannot find Valid Korvo Connection String";
        QTest::newRow("first empty, second set") << "" << "k2" << true << true << QStringList{noDsn} << 1 << true;
        QTest::newRow("none configured") << "" << "" << true << true << QStringList{noDsn} << 0 << true;
        QTest::newRow("both complete") << "k1" << "k2" << true << true << QStringList{} << 2 << true;
        QTest::newRow("a capture fails") << "k1" << "" << true << false << QStringList{} << 1 << false;
        QTest::newRow("not installed") << "k1" << "" << false << true
                                       << QStringList{"Restaurant bill capture is not installed."} << 0 << false;
    }

    // "Cap Korvo" runs the capture for each configured database and the
    // loaded room; the stay counts as captured only when each completed.
    void capKorvo()
    {
        QFETCH(QString, dsn);
        QFETCH(QString, dsn2);
        QFETCH(bool, installed);
        QFETCH(bool, completes);
        QFETCH(QStringList, messages);
        QFETCH(int, calls);
        QFETCH(bool, captured);
        QVERIFY(login());
        env->writeIni("DataBase", "KorvoDSN", dsn);
        env->writeIni("DataBase", "KorvoDSN2", dsn2);
        QStringList seen;
        if (installed)
            InstallRestaurantCapture([&](const QString &cs, const QString &room) {
                seen << cs + '|' + room;
                return completes;
            });
        frmCheckOut *w = openOn45();
        click(w, "cmdCapKorvo");
        QCOMPARE(env->dialogs.messages(), messages);
        QCOMPARE(seen.size(), calls);
        if (calls)
            QCOMPARE(seen.last(), QString(dsn2.isEmpty() ? dsn : dsn2) + "|101");
        QCOMPARE(w->restaurantCaptured(), captured);
        // A new lookup needs its own capture.
        type(box(w, "txtRegNo"), "45");
        QVERIFY(!w->restaurantCaptured());
    }

    // With the capture required, Update refuses until "Cap Korvo" ran.
    void captureRequiredBeforeUpdate()
    {
        QVERIFY(login());
        env->writeIni("Options", "CapKorvoBeforeCheckOut", "1");
        InstallRestaurantCapture([](const QString &, const QString &) { return true; });
        env->writeIni("DataBase", "KorvoDSN1", "k1");
        frmCheckOut *w = open();
        QCOMPARE(env->dialogs.messages(), QStringList{"Please Update Korvo and Sonrik Data before Check-Out"});
        type(box(w, "txtRoomSel"), "101");
        click(w, "cmdPreview");
        env->dialogs.clear();
        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.messages(), QStringList{"Korvo Data Not captured Yet.. "});
        QCOMPARE(count("select count(*) from checkout where regno = 45"), qint64(0));
        env->dialogs.clear();
        click(w, "cmdCapKorvo");
        QCOMPARE(env->dialogs.messages(), QStringList{"Cannot find Valid Korvo Connection String"});
        QVERIFY(w->restaurantCaptured());
        env->dialogs.clear();
        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.messages(), QStringList{"Checked-Out Successfully"});
    }

    // Update writes the bill lines and closes the stay, its charges and its
    // room; the focus goes to "Print Bill"; a second Update is refused.
    void updateWritesTheRows()
    {
        QVERIFY(login());
        frmCheckOut *w = openOn45();
        click(w, "cmdPreview");
        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.messages(), QStringList{"Checked-Out Successfully"});
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(button(w, "CmdPrint")));
        auto rs = app().gConn->query("select account, cdate, amount, billno, days, disc from checkout where regno = 45 "
                                     "order by coutcode");
        QVERIFY(rs);
        QStringList lines;
        double tax = 0;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            const qint64 account = rs->value(0).toLongLong();
            lines << QString::number(account) + '@' + Connection::toDate(rs->value(1)).toString("dd");
            if (account < 0)
                tax += rs->value(2).toDouble();
            else
                QCOMPARE(rs->value(2).toDouble(), account == 0 ? 1000.0 : 120.0);
            QCOMPARE(rs->value(3).toLongLong(), 4);   // after the bill 3 of stay 46
            QCOMPARE(rs->value(4).toLongLong(), 2);
            QCOMPARE(rs->value(5).toDouble(), 500.0);
        }
        QCOMPARE(lines, QStringList({"0@10", "-1@10", "-2@10", "-3@10", "0@11", "-1@11", "-2@11", "-3@11", "1@11"}));
        // The posted tax is the tax the Preview showed.
        QCOMPARE(tax, 206.0);
        QCOMPARE(scalar("select status from checkin where CInCode = 45").toString(), QString("45"));
        QCOMPARE(scalar("select customer from checkin where CInCode = 45").toLongLong(), 5);
        QCOMPARE(scalar("select card from checkin where CInCode = 45").toString(), QString("C-45"));
        QCOMPARE(scalar("select status from trans where RegNo = 45").toString(), QString("C"));
        QCOMPARE(scalar("select flag from roommast where Rocode = 1").toString(), QString("N"));
        env->dialogs.clear();
        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.messages(), QStringList{"Guest already Checked-Out"});
        QCOMPARE(count("select count(*) from checkout where regno = 45"), qint64(9));
    }

    // The posting's commit is answered by a lost connection while the
    // database cannot be reached: "may have been posted". Once it is back,
    // the next Update looks first: a bill posted is said so ("It was posted
    // as bill 4.") and the check-out ends as posted, never posted twice; a
    // bill not posted is said so and the Update after it posts it once.
    void lostPostingAnswerIsLookedUp_data()
    {
        QTest::addColumn<PgProxy::Cut>("cut");
        QTest::newRow("posted") << PgProxy::Cut::AfterCommit;
        QTest::newRow("not posted") << PgProxy::Cut::BeforeCommit;
    }
    void lostPostingAnswerIsLookedUp()
    {
        if (!TestEnv().onPostgres())
            QSKIP("a commit's answer is lost with a server connection");
        QFETCH(PgProxy::Cut, cut);
        const bool posted = cut == PgProxy::Cut::AfterCommit;
        QVERIFY(login());
        PgProxy proxy;
        QVERIFY(proxy.isRunning());
        Connection through(proxy.connectionString(app().gConn->connectionString()));
        QVERIFY(through.open());
        *app().gConn = through;
        frmCheckOut *w = openOn45();
        QVERIFY(w);
        click(w, "cmdPreview");
        env->dialogs.clear();
        proxy.cutAtNextCommit(cut);
        proxy.setReachable(false);
        click(w, "cmdUpdate");
        QVERIFY(proxy.cutDone());
        QVERIFY2(env->dialogs.lastMessage().startsWith(QLatin1String("Bill 4 may have been posted.")),
                 qPrintable(env->dialogs.lastMessage()));
        proxy.setReachable(true);
        env->dialogs.clear();
        click(w, "cmdUpdate");
        if (posted) {
            QCOMPARE(env->dialogs.messages(), QStringList({"It was posted as bill 4.", "Checked-Out Successfully"}));
        } else {
            QCOMPARE(env->dialogs.messages(), QStringList{"It was not saved: your typing is kept."});
            QCOMPARE(count("select count(*) from checkout where regno = 45"), qint64(0));
            env->dialogs.clear();
            click(w, "cmdUpdate");
            QCOMPARE(env->dialogs.messages(), QStringList{"Checked-Out Successfully"});
        }
        QCOMPARE(box(w, "txtBillNo")->text(), QString("4"));
        QCOMPARE(count("select count(*) from checkout where regno = 45"), qint64(9));
        QCOMPARE(count("select count(distinct billno) from checkout where regno = 45"), qint64(1));
    }

    // System Parameters' save counts for the next check-out without a new
    // login: "Room Status Available after Check-Out" checked and saved, the
    // room left is available ('') instead of not ready ('N').
    void systemParametersSavedCountAtOnce()
    {
        QVERIFY(login());
        registerShellWindows();
        menu->menHK_Click(2);
        QWidget *parameters = app().windows().instanceOf("frmSyspara");
        QVERIFY(parameters);
        auto *available = parameters->findChild<QCheckBox *>(QStringLiteral("chkRoomStatusAv"));
        QVERIFY(available && !available->isChecked());
        QTest::mouseClick(available, Qt::LeftButton);
        QVERIFY(available->isChecked());
        QVERIFY(app().windows().subWindowOf("frmSyspara")->close());

        frmCheckOut *w = openOn45();
        click(w, "cmdPreview");
        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.messages(), QStringList{"Checked-Out Successfully"});
        QCOMPARE(scalar("select flag from roommast where Rocode = 1").toString(), QString(""));
    }

    // Another terminal posts a charge to the stay after the Preview: Update
    // says so and writes nothing; after a new Preview it posts, and the
    // window shows the bill as posted.
    void updateAfterAChangeElsewhere()
    {
        QVERIFY(login());
        frmCheckOut *w = openOn45();
        click(w, "cmdPreview");
        // 2 × (1000 + 100 + 2 + 1) + 120 = 2326, less the advance 500.
        QCOMPARE(box(w, "txtNtot")->text(), QString("1826"));
        Connection two(db, env->dir());
        QVERIFY(two.open());
        DbError e;
        QCOMPARE(two.exec("insert into trans(VouchNo,Tdate,RegNo,roomno,account,Amount) values('T2',?,45,1,4,300)",
                          {two.bindDate(QDate(2026, 3, 11))}, &e),
                 1);
        env->dialogs.clear();
        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.messages(),
                 QStringList{"The bill has changed since the Preview (Total Amount with Service Tax 1826 shown, "
                             "2126 now): Preview again before Update."});
        QCOMPARE(count("select count(*) from checkout where regno = 45"), qint64(0));
        QVERIFY(scalar("select status from checkin where CInCode = 45").toString().isEmpty());
        QCOMPARE(box(w, "txtNtot")->text(), QString("1826"));

        env->dialogs.clear();
        click(w, "cmdPreview");
        QCOMPARE(box(w, "txtNtot")->text(), QString("2126"));
        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.messages(), QStringList{"Checked-Out Successfully"});
        // The window shows the lines written and their sums.
        QCOMPARE(grid(w)->rowCount(), int(count("select count(*) from checkout where regno = 45")));
        QCOMPARE(FormatMoney(scalar("select sum(amount + lt) from checkout where regno = 45").toDouble() - 500,
                             MoneyMask::Amount),
                 QString("2126.00"));
        QCOMPARE(box(w, "txtNtot")->text(), QString("2126"));
        QCOMPARE(box(w, "txtSTax")->text(), QString("206.00"));
    }

    // Another terminal takes receipts for the stay after the lookup and
    // after a Preview: each Preview shows the stay's receipts as the
    // advance, the Update after a receipt taken since the Preview is
    // refused, and the bill posted and printed asks for what PendingBills
    // says is due.
    void advanceIsTheReceiptsTakenMeanwhile()
    {
        QVERIFY(login());
        env->writeIni("Database", "Output", "1");
        frmCheckOut *w = openOn45();
        QCOMPARE(box(w, "txtDisc")->text(), QString("500"));
        Connection two(db, env->dir());
        QVERIFY(two.open());
        const auto receipt = [&](double amount) {
            ReceiptStore::Receipt r;
            r.date = QDate(2026, 3, 12);
            r.stay = 45;
            r.amount = amount;
            r.customer = 0;
            r.debtor = 0;
            const ReceiptStore::Result saved = ReceiptStore(two).add(r);
            QVERIFY2(saved.saved(), qPrintable(saved.message + saved.error.description));
        };
        receipt(1000);
        click(w, "cmdPreview");
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join("; ")));
        // 2326 less the receipts 500 + 1000; without the tax 206: 620.
        QCOMPARE(box(w, "txtDisc")->text(), QString("1500"));
        QCOMPARE(box(w, "txtTotamt")->text(), QString("620.00"));
        QCOMPARE(box(w, "txtNtot")->text(), QString("826"));

        receipt(200);
        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.messages(),
                 QStringList{"The bill has changed since the Preview (Total Amount with Service Tax 826 shown, 626 "
                             "now; receipts 1500.00 at the Preview, 1700.00 now): Preview again before Update."});
        QCOMPARE(count("select count(*) from checkout where regno = 45"), qint64(0));
        env->dialogs.clear();
        click(w, "cmdPreview");
        QCOMPARE(box(w, "txtDisc")->text(), QString("1700"));
        QCOMPARE(box(w, "txtNtot")->text(), QString("626"));
        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.messages(), QStringList{"Checked-Out Successfully"});
        QCOMPARE(scalar("select min(disc) from checkout where regno = 45").toDouble(), 1700.0);
        QCOMPARE(scalar("select max(disc) from checkout where regno = 45").toDouble(), 1700.0);

        click(w, "CmdPrint");
        QCOMPARE(env->printers.jobs.size(), 1);
        const QString text = pdfText(env->printers.jobs.first().file);
        const QString due =
            FormatMoney(scalar("select xDueAmount from PendingBills where RegNo = 45").toDouble(), MoneyMask::Amount);
        QCOMPARE(due, QString("626.00"));
        QVERIFY2(text.contains(QRegularExpression("Advance\\s+1700.00")), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression("Net Payable\\s+" + QRegularExpression::escape(due))),
                 qPrintable(text));
    }

    // An advance the clerk types is the bill's: the Preview says how the
    // receipts differ, Update stores it as typed; a new lookup fills the box
    // with the receipts again.
    void typedAdvanceIsKept()
    {
        QVERIFY(login());
        frmCheckOut *w = openOn45();
        type(box(w, "txtDisc"), "0");
        click(w, "cmdPreview");
        QCOMPARE(env->dialogs.messages(),
                 QStringList{"The stay's receipts come to 500.00, 500.00 more than the Advance Amount typed (0.00)."});
        QCOMPARE(box(w, "txtDisc")->text(), QString("0"));
        QCOMPARE(box(w, "txtNtot")->text(), QString("2326"));
        env->dialogs.clear();
        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.messages(), QStringList{"Checked-Out Successfully"});
        QCOMPARE(scalar("select max(disc) from checkout where regno = 45").toDouble(), 0.0);
        QCOMPARE(scalar("select min(disc) from checkout where regno = 45").toDouble(), 0.0);

        // Typed over and typed back to the figure the window filled in: the
        // receipts, as read at the Preview.
        type(box(w, "txtRegNo"), "47");
        QCOMPARE(box(w, "txtDisc")->text(), QString("50"));
        type(box(w, "txtDisc"), "70");
        type(box(w, "txtDisc"), "50");
        exec("insert into rcpt(Rcode,RcptNo,RcptDt,RegNo,Amount) values(9,'9',?,47,25)",
             {app().gConn->bindDate(QDate(2026, 3, 12))});
        env->dialogs.clear();
        click(w, "cmdPreview");
        QCOMPARE(box(w, "txtDisc")->text(), QString("75"));
    }

    // Checked out with the last day at 75 %, undone, the tariff of that day
    // and the stay's rate changed: the check-out offers 75 again.
    void redoOffersThePercentagePosted()
    {
        QVERIFY(login());
        frmCheckOut *w = openOn45();
        // Leaving at 13:00, past the hour: three days, the 12th the last.
        type(box(w, "txtCOutTm"), "13:00");
        QCOMPARE(box(w, "txtDays")->text(), QString("3"));
        QVERIFY(box(w, "txtLastDayTariff")->isVisible());
        type(box(w, "txtLastDayTariff"), "75");
        click(w, "cmdPreview");
        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.messages(), QStringList{"Checked-Out Successfully"});
        QCOMPARE(scalar("select amount from checkout where regno = 45 and account = 0 and cdate = ?",
                        {app().gConn->bindDate(QDate(2026, 3, 12))})
                     .toDouble(),
                 750.0);
        UndoRequest undo;
        undo.stayKey = 45;
        undo.billNoText = "4";
        undo.checkOutDate = "12/03/2026";
        undo.checkOutTime = "13:00";
        undo.userId = "CLERK";
        undo.now = app().now();
        const UndoResult undone = UndoCheckOut::Run(*app().gConn, undo);
        QVERIFY2(undone.ok(), qPrintable(undone.message));
        exec("insert into tariffchange (Fdate, RegNo, persons, newtariff, newltax, newebed) values (?, 45, 2, 800, 0, 0)",
             {app().gConn->bindDate(QDate(2026, 3, 12))});
        exec("update checkin set rate = 900 where CInCode = 45");
        env->dialogs.clear();
        type(box(w, "txtRegNo"), "45");
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join("; ")));
        QCOMPARE(box(w, "txtCOutTm")->text(), QString("13:00"));
        QVERIFY(box(w, "txtLastDayTariff")->isVisible());
        QCOMPARE(box(w, "txtLastDayTariff")->text(), QString("75"));
    }

    void billNumberTaken_data()
    {
        QTest::addColumn<QString>("typed");   // "": the proposal left as it is
        QTest::addColumn<bool>("posted");
        QTest::addColumn<QString>("billNo");
        QTest::newRow("proposal taken meanwhile") << "" << true << "5";
        QTest::newRow("typed number taken") << "3" << false << "3";
        QTest::newRow("not a whole number") << "4.5" << false << "4.5";
        QTest::newRow("zero") << "0" << false << "0";
    }

    // Another stay's bill holding the number: a proposal moves on to the
    // next free number and says so; a typed number is refused.
    void billNumberTaken()
    {
        QFETCH(QString, typed);
        QFETCH(bool, posted);
        QFETCH(QString, billNo);
        QVERIFY(login());
        frmCheckOut *w = openOn45();
        QCOMPARE(box(w, "txtBillNo")->text(), QString("4"));
        if (!typed.isEmpty())
            box(w, "txtBillNo")->setText(typed);
        click(w, "cmdPreview");
        // Another terminal posts a bill numbered 4 meanwhile.
        QVERIFY(seed::bill({.stay = 46,
                            .number = 4,
                            .date = QDate(2026, 3, 12),
                            .time = QTime(10, 0),
                            .disc = 0,
                            .days = 1,
                            .lines = {{.tcode = 0,
                                       .voucher = "Tariff",
                                       .date = QDate(2026, 3, 10),
                                       .account = 0,
                                       .amount = 800,
                                       .lt = 0}}}));
        click(w, "cmdUpdate");
        const QStringList shown = env->dialogs.messages();
        QCOMPARE(shown.size(), posted ? 2 : 1);
        if (posted) {
            QVERIFY2(shown.first().contains("5"), qPrintable(shown.first()));
            QCOMPARE(shown.last(), QString("Checked-Out Successfully"));
        }
        QCOMPARE(box(w, "txtBillNo")->text(), billNo);
        QCOMPARE(count("select count(*) from checkout where regno = 45"), posted ? qint64(9) : qint64(0));
        if (posted)
            QCOMPARE(count("select count(*) from checkout where regno = 45 and billno = 5"), qint64(9));
    }

    void lineLock_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<int>("answer");   // 0: no question
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("first check-out") << "101" << 0 << QStringList{"101|Asha|LOCK"};
        QTest::newRow("after an undo, Yes") << "104" << int(Msg::Yes) << QStringList{"104|Cy|LOCK"};
        QTest::newRow("after an undo, No") << "104" << int(Msg::No) << QStringList{};
    }

    // The LOCK row reaches the exchange's file after the commit; after an
    // undone check-out only when the user confirms.
    void lineLock()
    {
        QFETCH(QString, room);
        QFETCH(int, answer);
        QFETCH(QStringList, rows);
        QVERIFY(login());
        const QString exchange = env->path("epabx.mdb");
        makeSideFile(exchange, {"create table action (RoomNo varchar(50), Name varchar(50), Action varchar(10))"});
        env->writeIni("Options", "EPABXLockSupport", "1");
        env->writeIni("Options", "EPABXFile", exchange);
        frmCheckOut *w = open();
        type(box(w, "txtRoomSel"), room);
        click(w, "cmdPreview");
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join("; ")));
        if (answer)
            env->dialogs.answer(answer);
        click(w, "cmdUpdate");
        QStringList expected;
        if (answer)
            expected << "Confirm Lock Telephone Line ? ";
        expected << "Checked-Out Successfully";
        QCOMPARE(env->dialogs.messages(), expected);
        QCOMPARE(lineRequests(exchange), rows);
    }

    // A LOCK that fails after the commit says so, and that the stay is out.
    void lineLockFailsAfterCommit()
    {
        QVERIFY(login());
        env->writeIni("Options", "EPABXLockSupport", "1");
        env->writeIni("Options", "EPABXFile", env->path("missing.mdb"));
        frmCheckOut *w = openOn45();
        click(w, "cmdPreview");
        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.messages().size(), 1);
        QVERIFY(env->dialogs.lastMessage().contains("checked out"));
        QCOMPARE(scalar("select status from checkin where CInCode = 45").toString(), QString("45"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(button(w, "CmdPrint")));
    }

    // "Output" 1: a charged guest checked out from the menu; the bill goes
    // to the bill printer as a PDF, is counted and logged; each reprint
    // again.
    void printDirect()
    {
        QVERIFY(login());
        env->writeIni("Database", "Output", "1");
        frmCheckOut *w = openFromMenu();
        QVERIFY(w);
        type(box(w, "txtRoomSel"), "101");
        click(w, "cmdPreview");
        click(w, "cmdUpdate");
        click(w, "CmdPrint");
        QCOMPARE(env->printers.jobs.size(), 1);
        QCOMPARE(env->printers.jobs.first().printer, QString("Bill Printer"));
        QVERIFY(QFile::exists(env->printers.jobs.first().file));
        const QString text = pdfText(env->printers.jobs.first().file);
        QVERIFY2(text.contains("Asha") && text.contains("TELEPHONE"), qPrintable(text));
        QCOMPARE(scalar("select Counter from DocCounter where DocType = 'INVOICE'").toLongLong(), 1);
        auto log = app().gConn->query("select USID, Location, Mode, RegNo from InvoicePrintRep");
        QCOMPARE(log->recordCount(), 1);
        log->moveFirst();
        QCOMPARE(log->value(0).toString(), QString("CLERK"));
        QCOMPARE(log->value(1).toLongLong(), 1);
        QCOMPARE(log->value(2).toLongLong(), 1);
        QCOMPARE(log->value(3).toLongLong(), 45);
        click(w, "CmdPrint");
        QCOMPARE(scalar("select Counter from DocCounter where DocType = 'INVOICE'").toLongLong(), 2);
        QCOMPARE(count("select count(*) from InvoicePrintRep"), qint64(2));
    }

    // The printed bill carries each line's luxury tax and total, the bill's
    // total (the stored lines' amount + luxury tax, the tax lines included),
    // the advance and the net payable, which is what a receipt takes as due;
    // the heading is the company's name. A charge on an account without a
    // head is shown, posted and printed, its name blank.
    void printedBillAddsUp()
    {
        QVERIFY(login());
        env->writeIni("Database", "Output", "1");
        // Stay 45: 1000 a day with a luxury tax of 106.875 and an extra bed
        // of 300; a charge of 500 on account 42, which has no head, on the
        // 10th; the call of 120 on the 11th; receipts 300 + 200.
        exec("update checkin set lt = 106.875, eb = 300 where CInCode = 45");
        QVERIFY(seed::charge(
            {.voucher = "N1", .date = QDate(2026, 3, 10), .stay = 45, .room = 1, .account = 42, .amount = 500}));
        frmCheckOut *w = openOn45();
        click(w, "cmdPreview");
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join("; ")));
        // Each day: room 1000 + 106.88, extra bed 300, tax 100 + 2 + 1
        // (1000 reaches the threshold); 2 × 1509.88 + 500 + 120 = 3639.76.
        // Less the tax 206 and the advance 500: 2933.76; with the tax:
        // 3139.76.
        QTableWidget *g = grid(w);
        QCOMPARE(g->rowCount(), 2 * 5 + 2);
        QCOMPARE(g->item(5, 1)->text(), QString("N1"));
        QCOMPARE(g->item(5, 3)->text(), QString());
        QCOMPARE(g->item(5, 7)->text(), QString("500.00"));
        QCOMPARE(box(w, "txtTotamt")->text(), QString("2933.76"));
        QCOMPARE(box(w, "txtSTax")->text(), QString("206.00"));
        QCOMPARE(box(w, "txtNtot")->text(), QString("3139.76"));
        click(w, "cmdUpdate");
        QCOMPARE(env->dialogs.messages(), QStringList{"Checked-Out Successfully"});
        QCOMPARE(FormatMoney(scalar("select sum(amount + lt) from checkout where regno = 45").toDouble(),
                             MoneyMask::Amount),
                 QString("3639.76"));
        QCOMPARE(count("select count(*) from checkout where regno = 45 and account = 42"), qint64(1));
        double due = 0;
        DbError error;
        QVERIFY2(ReceiptStore(*app().gConn).billDue(4, 45, &due, &error), qPrintable(error.description));
        QCOMPARE(FormatMoney(due, MoneyMask::Amount), QString("3139.76"));

        click(w, "CmdPrint");
        QCOMPARE(env->printers.jobs.size(), 1);
        const QString text = pdfText(env->printers.jobs.first().file);
        const auto line = [&](const QString &start) {
            for (const QString &l : text.split('\n'))
                if (l.trimmed().startsWith(start))
                    return l.simplified();
            return QString();
        };
        QVERIFY2(text.contains("Velmar Hotel") && !text.contains("Hotel Name"), qPrintable(text));
        // The room line: amount, luxury tax, total.
        QVERIFY2(text.contains(QRegularExpression("TARIFF\\s+1000.00\\s+106.88\\s+1106.88")), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression("N1\\s+500.00\\s+0.00\\s+500.00")), qPrintable(text));
        // Amounts 2 × (1000 + 300 + 103) + 500 + 120 = 3426, luxury tax
        // 2 × 106.88 = 213.76.
        QCOMPARE(line("Total"), QString("Total 3426.00 213.76 3639.76"));
        QCOMPARE(line("Advance"), QString("Advance 500.00"));
        QCOMPARE(line("Net Payable"), QString("Net Payable 3139.76"));
    }

    // "Output" 0: the viewer with the tag; nothing counted or logged.
    void printToViewer()
    {
        QVERIFY(login());
        frmCheckOut *w = openOn45();
        click(w, "cmdPreview");
        click(w, "cmdUpdate");
        click(w, "CmdPrint");
        frmPrint *viewer = frmPrintInstance();
        QVERIFY(viewer);
        QVERIFY(viewer->isVisible());
        // The viewer is the active window, in front of the check-out window.
        QMdiSubWindow *active = menu->workspace()->activeSubWindow();
        QVERIFY(active);
        QCOMPARE(active->widget(), static_cast<QWidget *>(viewer));
        QVERIFY(isInFront(viewer, w));
        // The main window losing and regaining the focus (another program,
        // a box closing) gives it back to the viewer, not to the check-out
        // window's first box.
        QVERIFY(viewer->isAncestorOf(QApplication::focusWidget()));
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(menu.get());
        QCOMPARE(menu->workspace()->activeSubWindow()->widget(), static_cast<QWidget *>(viewer));
        QVERIFY(isInFront(viewer, w));
        QCOMPARE(viewer->Tag, QString("Invoice -45"));
        QVERIFY(viewer->report());
        QCOMPARE(env->printers.jobs.size(), 0);
        QCOMPARE(scalar("select Counter from DocCounter where DocType = 'INVOICE'").toLongLong(), 0);
        QCOMPARE(count("select count(*) from InvoicePrintRep"), qint64(0));
    }

    void printChoices_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("withoutDisc");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // The bill: 900 + 900 + 75 = 1875, advance 50: net payable 1825.
        QTest::newRow("all") << 0 << false << QStringList{"900.00", "TELEPHONE", "Advance", "Net Payable", "1825.00"}
                             << QStringList{"1000.00", "Total of the lines shown"};
        // A part of the bill: its lines' total, neither advance nor net.
        QTest::newRow("tariff") << 1 << false << QStringList{"900.00", "Total of the lines shown", "1800.00"}
                                << QStringList{"TELEPHONE", "Advance", "Net Payable"};
        QTest::newRow("others") << 2 << false << QStringList{"TELEPHONE", "Total of the lines shown"}
                                << QStringList{"900.00", "Advance", "Net Payable"};
        // 10 % off: the posted 900 prints as 1000.
        QTest::newRow("w/o disc") << 1 << true << QStringList{"1000.00", "Total of the lines shown", "2000.00"}
                                  << QStringList{"900.00", "Advance", "Net Payable"};
    }

    // A reprint after "Guest already Checked-Out..": the line choice and
    // "W/o Disc." on the stored bill.
    void printChoices()
    {
        QFETCH(int, option);
        QFETCH(bool, withoutDisc);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        QVERIFY(login());
        env->writeIni("Database", "Output", "1");
        // Stay 47's bill: two nights of 900 after 10 % and a call of 75.
        exec("update checkin set status = '47', rate = 905 where CInCode = 47");
        seed::Bill bill{.stay = 47, .number = 8, .date = QDate(2026, 3, 12), .time = QTime(11, 0), .disc = 50,
                        .days = 2};
        for (const auto &l : {std::make_pair(0, 900.0), std::make_pair(0, 900.0), std::make_pair(1, 75.0)})
            bill.lines.append({.tcode = 0, .voucher = "x", .date = QDate(2026, 3, 10), .account = l.first,
                               .amount = l.second, .lt = 0});
        QVERIFY(seed::bill(bill));
        frmCheckOut *w = open();
        type(box(w, "txtRegNo"), "47");
        QCOMPARE(env->dialogs.messages(), QStringList{"Guest already Checked-Out.."});
        w->findChild<QRadioButton *>(QStringLiteral("Option1(%1)").arg(option))->setChecked(true);
        w->findChild<QCheckBox *>("chkWithoutDisc")->setChecked(withoutDisc);
        click(w, "CmdPrint");
        QCOMPARE(env->printers.jobs.size(), 1);
        const QString text = pdfText(env->printers.jobs.first().file);
        for (const QString &p : present)
            QVERIFY2(text.contains(p), qPrintable(p + " missing in\n" + text));
        for (const QString &a : absent)
            QVERIFY2(!text.contains(a), qPrintable(a + " present in\n" + text));
        QCOMPARE(scalar("select RegNo from InvoicePrintRep").toLongLong(), 47);
    }

    // Print Bill for a stay without bill lines: the box, nothing printed.
    void printWithoutBill()
    {
        QVERIFY(login());
        env->writeIni("Database", "Output", "1");
        frmCheckOut *w = openOn45();
        click(w, "CmdPrint");
        QCOMPARE(env->dialogs.messages().size(), 1);
        QCOMPARE(env->printers.jobs.size(), 0);
        QCOMPARE(scalar("select Counter from DocCounter where DocType = 'INVOICE'").toLongLong(), 0);
    }

    // Enter moves on through the boxes; F10 starts the calculator once and
    // then raises it.
    void keys()
    {
        QVERIFY(login());
        frmCheckOut *w = openOn45();
        QLineEdit *disc = box(w, "txtDisc");
        disc->setFocus();
        QTest::keyClick(disc, Qt::Key_Return);
        QVERIFY(QApplication::focusWidget() != disc);
        QCOMPARE(disc->text(), QString("500"));
        env->launcher.installed = Calculator::programs();
        QTest::keyClick(disc, Qt::Key_F10);
        QTest::keyClick(disc, Qt::Key_F10);
        QCOMPARE(env->launcher.started.size(), 1);
        QCOMPARE(env->launcher.raised.size(), 1);
    }

    // Enter on a charge line opens the charge-slip window on its key; on a
    // room or tax line nothing.
    void drillDown()
    {
        QVERIFY(login());
        QPointer<frmCheckOut> w = openOn45();
        click(w, "cmdPreview");
        QTableWidget *g = grid(w);
        g->setFocus();
        QCOMPARE(g->currentRow(), 0);
        QTest::keyClick(g, Qt::Key_Return);
        QVERIFY(!app().windows().instanceOf("frmTrans"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(g));
        // A tax row opens nothing either.
        g->setCurrentCell(1, 1);
        QTest::keyClick(g, Qt::Key_Return);
        QVERIFY(!app().windows().instanceOf("frmTrans"));
        g->setCurrentCell(8, 1);
        QTest::keyClick(g, Qt::Key_Return);
        auto *trans = dynamic_cast<StandInTarget *>(app().windows().instanceOf("frmTrans"));
        QVERIFY(trans);
        const qint64 tcode = scalar("select Tcode from trans where VouchNo = 'T1'").toLongLong();
        QCOMPARE(trans->keys.size(), 1);
        QCOMPARE(trans->keys.first().toLongLong(), tcode);
        closeChildWindow(w);
        QTRY_VERIFY(!w);
    }
};

QTEST_MAIN(tst_frmCheckOut)
#include "tst_frmCheckOut.moc"
