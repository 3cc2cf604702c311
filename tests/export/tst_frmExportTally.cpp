// The Tally export window driven as a user drives it, in the main window's
// workspace, against a fake package on a loopback port.
//
// Fixture (today 12/12/2026): stay 10 of party 1 "Ravi Traders" with bill
// 45 of 10/12/2026 over three ledgers: "Room Rent" 500 + tax 50, "Phone" 80
// and a head without a ledger 20. Stay 11 of party 2 "Hill View" with bill
// 44 of 09/12/2026, posted. Receipt 5 of 09/12/2026: 300 in cash from party 1
// for stay 10; receipt 6 of 10/12/2026: 120 in cash from party 2, no stay,
// posted.
#include "export/ExportWindows.h"
#include "export/frmExportTally.h"
#include "FakeTally.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "fixtures/WindowTest.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "shell/WindowRegistry.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTableWidget>

// Each slot gets a fresh environment, a new fake package and the window opened by init, with its
// time limit set before any post; cleanup ends the case before the fake package is removed.
class tst_frmExportTally : public QObject, WindowTest {
    Q_OBJECT

    std::unique_ptr<FakeTally> tally;
    QPointer<frmExportTally> w;

    Connection &conn() { return *app().gConn; }
    // A December 2026 date in the form the connection binds, used for the rcpt rows inserted by
    // init.
    QVariant d(int day) { return conn().bindDate(QDate(2026, 12, day)); }
    // Adds one line to bill billno of stay regno at 11:00 for one day; called three times for bill
    // 45, it gives that bill its three lines. It returns !QTest::currentTestFailed(), so a failure
    // inside the seed makes it false and callers wrap it in QVERIFY.
    [[nodiscard]] bool line(int regno, int billno, int day, int account, double amount, double lt, int posted = 0)
    {
        const QDate date(2026, 12, day);
        VERIFY_OR_FALSE(seed::bill(
            {.stay = regno,
             .number = billno,
             .date = date,
             .time = QTime(11, 0),
             .days = 1,
             .lines = {{.tcode = 0, .date = date, .account = account, .amount = amount, .lt = lt, .posted = posted}}}));
        return !QTest::currentTestFailed();
    }
    QTableWidget *grid() { return w->findChild<QTableWidget *>("grdBills"); }
    QPushButton *button(const char *name) { return w->findChild<QPushButton *>(name); }
    QLineEdit *box(int i) { return w->findChild<QLineEdit *>(QStringLiteral("txtFields(%1)").arg(i)); }
    void period(const QString &from, const QString &to)
    {
        box(4)->setText(from);
        box(5)->setText(to);
    }
    // The grid's visible rows as "key|date|customer|account|amount|kind".
    QStringList rows()
    {
        QStringList out;
        for (int r = 0; r < grid()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 6; ++c)
                cells << grid()->item(r, c)->text();
            out << cells.join('|');
        }
        return out;
    }
    // A row counts as posted when its first cell has a red background and white text; only that
    // first cell is looked at.
    bool red(int row)
    {
        const QTableWidgetItem *i = grid()->item(row, 0);
        return i->background().color() == Qt::red && i->foreground().color() == Qt::white;
    }
    // Presses and releases at the centre of the row's first cell before the double-click, so the
    // grid takes it as a double-click on that row.
    void doubleClick(int row)
    {
        const QRect r = grid()->visualItemRect(grid()->item(row, 0));
        // A view takes a double-click only on the cell the press was on.
        QTest::mousePress(grid()->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, r.center());
    }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init()
    {
        newEnv();
        startMainWindow({registerExportWindows});
        tally = std::make_unique<FakeTally>();
        // The bill voucher type "Sales" set here is what postingRows later looks for in the body
        // sent for a bill.
        env->writeIni("Tally", "BillVoucherType", "Sales");
        env->writeIni("Tally", "TaxLedgerName", "Luxury Tax");
        QVERIFY(seed::room({.code = 1}));
        QVERIFY(seed::party({.code = 1, .name = "Ravi Traders"}));
        QVERIFY(seed::party({.code = 2, .name = "Hill View"}));
        // Accounts 0 and 1 get ledger names; account 4, used by the 20 line of bill 45, has none,
        // which is why its row shows an empty account name.
        exec("update achead set TallyAcName = 'Room Rent' where Accode = 0");
        exec("update achead set TallyAcName = 'Phone' where Accode = 1");
        QVERIFY(seed::openStay({.key = 10, .room = 1, .party = 1}));
        QVERIFY(seed::openStay({.key = 11, .room = 1, .party = 2}));
        QVERIFY(line(10, 45, 10, 0, 500, 50));
        QVERIFY(line(10, 45, 10, 1, 80, 0));
        QVERIFY(line(10, 45, 10, 4, 20, 0));
        // Bill 44 of stay 11 is posted (last argument 1), so it is listed only with "With Posted"
        // checked.
        QVERIFY(line(11, 44, 9, 0, 300, 0, 1));
        // Receipt 5 (09/12, stay 10, party 1, unposted) and receipt 6 (10/12, no stay, party 2,
        // posted); the placeholders take d(9) and d(10) in that order.
        exec("insert into rcpt (Rcode, RcptDt, RegNo, Amount, customer, debtor, Posted) values "
             "(5, ?, 10, 300, 0, 1, 0), (6, ?, 0, 120, 0, 2, 1)",
             {d(9), d(10)});
        w = openWindow<frmExportTally>("frmExportTally");
        QVERIFY(w);
        // The limit is in milliseconds: uncertainVoucher sets 500 and the message then reads 0.5
        // seconds.
        w->setTallyEndpoint({tally->url(), 5000});
        env->dialogs.clear();
    }
    void cleanup()
    {
        endCase();
        // The fake package goes after endCase, so it still exists while the window is being
        // closed.
        tally.reset();
    }

    void controls()
    {
        QCOMPARE(w->windowTitle(), QString("Export for Tally"));
        QCOMPARE(w->findChild<QLabel *>("lblLabels(3)")->text(), QString("Export for Tally"));
        QCOMPARE(w->findChild<QLabel *>("lblLabels(0)")->text(), QString("Date From"));
        QCOMPARE(w->findChild<QLabel *>("lblLabels(1)")->text(), QString("To"));
        QCOMPARE(box(4)->text(), QString("12/12/2026"));
        QCOMPARE(box(5)->text(), QString("12/12/2026"));
        QCOMPARE(w->findChild<QCheckBox *>("chkWithPosted")->text(), QString("With Posted"));
        QVERIFY(!w->findChild<QCheckBox *>("chkWithPosted")->isChecked());
        const std::pair<const char *, const char *> buttons[] = {{"cmdUpdateParty", "Export Masters"},
                                                                 {"cmdUpdateBills", "Export Bills"},
                                                                 {"cmdUpdateRcpt", "Export Receipts"},
                                                                 {"cmdUpdateAdvPay", "Export Advance Payment"}};
        for (const auto &[name, caption] : buttons) {
            QCOMPARE(button(name)->text(), QString(caption));
            QCOMPARE(button(name)->toolTip(), QString("Update"));
        }
        QCOMPARE(button("cmdExit")->toolTip(), QString("Close"));
        QStringList headers;
        QList<int> widths;
        for (int c = 0; c < 6; ++c) {
            headers << grid()->horizontalHeaderItem(c)->text();
            widths << grid()->columnWidth(c);
        }
        QCOMPARE(headers, QStringList({"Bill No.", "Date", "Customer Name", "Account Name", "Amount", "BillRcpt"}));
        // Only the first five widths are compared; the sixth column is hidden.
        QCOMPARE(widths.mid(0, 5), QList<int>({95, 95, 170, 170, 90}));
        QVERIFY(grid()->isColumnHidden(5));
        QCOMPARE(grid()->rowCount(), 0);
    }

    void lists()
    {
        period("09/12/2026", "10/12/2026");
        QTest::mouseClick(button("cmdUpdateBills"), Qt::LeftButton);
        // Bill 45 lists one row per ledger in this order: the unnamed head 20, Phone 80, and Room
        // Rent 550, which is 500 plus its tax of 50. Bill 44 is posted and left out.
        QCOMPARE(rows(), QStringList({"45|10/12/2026|Ravi Traders||20.00|", "45|10/12/2026|Ravi Traders|Phone|80.00|",
                                      "45|10/12/2026|Ravi Traders|Room Rent|550.00|"}));
        QCOMPARE(grid()->item(0, 4)->textAlignment() & Qt::AlignRight, int(Qt::AlignRight));
        QVERIFY(!red(0));

        // With posted bills included, bill 44 of 09/12 comes first and is marked red, while bill
        // 45's rows stay plain.
        w->findChild<QCheckBox *>("chkWithPosted")->setChecked(true);
        QTest::mouseClick(button("cmdUpdateBills"), Qt::LeftButton);
        QCOMPARE(rows().size(), 4);
        QCOMPARE(rows().first(), QString("44|09/12/2026|Hill View|Room Rent|300.00|"));
        QVERIFY(red(0));
        QVERIFY(!red(1));

        QTest::mouseClick(button("cmdUpdateRcpt"), Qt::LeftButton);
        // Receipts show CASH in the customer column and the party in the account column, kind R;
        // receipt 6, already posted, is red.
        QCOMPARE(rows(), QStringList({"5|09/12/2026|CASH|Ravi Traders|300.00|R", "6|10/12/2026|CASH|Hill View|120.00|R"}));
        QVERIFY(!red(0));
        QVERIFY(red(1));
        w->findChild<QCheckBox *>("chkWithPosted")->setChecked(false);
        QTest::mouseClick(button("cmdUpdateRcpt"), Qt::LeftButton);
        QCOMPARE(rows(), QStringList({"5|09/12/2026|CASH|Ravi Traders|300.00|R"}));

        // The advance of stay 10 by the bill's date.
        QTest::mouseClick(button("cmdUpdateAdvPay"), Qt::LeftButton);
        // Only receipt 5, the one tied to stay 10, appears, as a row of kind P for 300.
        QCOMPARE(rows(), QStringList({"5|10/12/2026|CASH|Ravi Traders|300.00|P"}));

        // An empty period or a reversed one keeps the list; a bad date says so.
        for (const auto &[from, to] : {std::pair{"01/11/2026", "02/11/2026"}, std::pair{"10/12/2026", "09/12/2026"}}) {
            period(from, to);
            QTest::mouseClick(button("cmdUpdateBills"), Qt::LeftButton);
            QCOMPARE(env->dialogs.lastMessage(), QString("No records found..."));
            QCOMPARE(rows(), QStringList({"5|10/12/2026|CASH|Ravi Traders|300.00|P"}));
        }
        // Day 32 does not exist; the message quotes the text, names the box by its label, and the
        // list stays as it was.
        period("32/12/2026", "10/12/2026");
        QTest::mouseClick(button("cmdUpdateRcpt"), Qt::LeftButton);
        QCOMPARE(env->dialogs.lastMessage(), QString("'32/12/2026' in 'Date From' is not a date (dd/mm/yyyy)."));
        QCOMPARE(rows().size(), 1);
        // 31 February fails the same way for the To box, which then takes the focus.
        period("10/12/2026", "31/02/2026");
        QTest::mouseClick(button("cmdUpdateBills"), Qt::LeftButton);
        QCOMPARE(env->dialogs.lastMessage(), QString("'31/02/2026' in 'To' is not a date (dd/mm/yyyy)."));
        QVERIFY(box(5)->hasFocus());
        QCOMPARE(rows().size(), 1);
        // None of the listings in this slot sent a request to the fake package.
        QVERIFY(tally->requests.isEmpty());
    }

    // A row is posted by double-clicking it and answering the window's question; each answer is
    // queued before the double-click that asks for it.
    void postingRows()
    {
        period("09/12/2026", "10/12/2026");
        QTest::mouseClick(button("cmdUpdateBills"), Qt::LeftButton);
        // No: nothing happens.
        env->dialogs.answer(Msg::No);
        doubleClick(1);
        // With No queued, the question, trailing space included, is the only message and the three
        // rows stay.
        QCOMPARE(env->dialogs.messages(), QStringList{"Post this Bill in Tally "});
        QCOMPARE(rows().size(), 3);
        // Refused by the package: the rows stay, the bill unposted.
        tally->reply = "<R><CREATED>0</CREATED><ALTERED>0</ALTERED><ERRORS>1</ERRORS><LINEERROR>No ledger</LINEERROR></R>";
        env->dialogs.answer(Msg::Yes);
        doubleClick(1);
        // The package's LINEERROR text becomes the message, and no line of bill 45 is marked
        // posted.
        QCOMPARE(env->dialogs.lastMessage(), QString("No ledger"));
        QCOMPARE(rows().size(), 3);
        QCOMPARE(scalar("select max(coalesce(Posted, 0)) from checkout where billno = 45").toInt(), 0);
        // Accepted: every row of the bill goes.
        tally->reply = FakeTally::success();
        env->dialogs.answer(Msg::Yes);
        // Row 2 is another line of the same bill: success takes all three rows off the list and
        // sets Posted on every line, as min(Posted) = 1 shows.
        doubleClick(2);
        QCOMPARE(env->dialogs.lastMessage(), QString("1 Records Created 0 / Records Altered "));
        QCOMPARE(rows(), QStringList());
        QCOMPARE(scalar("select min(Posted) from checkout where billno = 45").toInt(), 1);
        // The body sent for the bill carries the voucher type written to the ini in init.
        QVERIFY(tally->requests.last().body.contains("Sales"));

        // Receipts: a posted one listed with "With Posted" is refused.
        w->findChild<QCheckBox *>("chkWithPosted")->setChecked(true);
        QTest::mouseClick(button("cmdUpdateRcpt"), Qt::LeftButton);
        // Requests made so far, so the receipt and payment posts below are counted from here.
        const int sent = tally->requests.size();
        env->dialogs.answer(Msg::Yes);
        // Row 1 is receipt 6, already posted: the question is answered Yes, then the post is
        // refused, the row stays, and, as the count below shows, nothing is sent.
        doubleClick(1);
        QCOMPARE(env->dialogs.messages().mid(env->dialogs.messages().size() - 2),
                 QStringList({"Post this Receipt in Tally ", "Cannot Post.. Entry already Posted in Tally..."}));
        QCOMPARE(rows().size(), 2);
        env->dialogs.answer(Msg::Yes);
        // Receipt 5 posts and leaves the list; its body carries the Receipt voucher type, matched
        // in either quote style.
        doubleClick(0);
        QCOMPARE(rows(), QStringList({"6|10/12/2026|CASH|Hill View|120.00|R"}));
        QVERIFY(tally->requests.last().body.contains("VCHTYPE=\"Receipt\"") || tally->requests.last().body.contains("VCHTYPE='Receipt'"));

        // The advance of the same receipt: its own flag, the payment post.
        QTest::mouseClick(button("cmdUpdateAdvPay"), Qt::LeftButton);
        env->dialogs.answer(Msg::Yes);
        doubleClick(0);
        // The question is read from the second-last place, since the post's own message follows
        // it.
        QCOMPARE(env->dialogs.messages().value(env->dialogs.messages().size() - 2), QString("Post this Payment in Tally "));
        QCOMPARE(rows(), QStringList());
        // Two requests since the count: receipt 5's post and its payment post; the refusal of
        // receipt 6 sent none.
        QCOMPARE(tally->requests.size(), sent + 2);
        // The payment post sets PostedPay, a flag apart from Posted, which is why receipt 5 was
        // still listed as an advance after its receipt post.
        QCOMPARE(scalar("select PostedPay from rcpt where Rcode = 5").toInt(), 1);
        // Every answer queued in this slot was taken by a question.
        QVERIFY(env->dialogs.allAnswersUsed());
    }

    // Bill 45 and receipt 5 are "being posted" by terminal DESK2 since
    // 12/12/2026 10:29:40. The lists show them so. At 10:30:00 the posts
    // may still run (time limit 5 s plus the margin): nothing is offered.
    // At 10:31:00 they are ones a crash left: after checking Tally the user
    // releases the bill (then posts it as any other) and marks the receipt
    // posted, which sends nothing.
    void leftBeingPosted()
    {
        // A date and a time; at + at gives the four placeholders of the two claim rows.
        const QVariantList at = {conn().bindDate(QDate(2026, 12, 12)), conn().bindTime(QTime(10, 29, 40))};
        exec("insert into TallyPost (Kind, VoucherNo, State, PostDate, PostTime, Terminal, ClaimId) values "
             "('B', 45, 'being posted', ?, ?, 'DESK2', 'crash-1'), ('R', 5, 'being posted', ?, ?, 'DESK2', 'crash-2')",
             at + at);
        period("09/12/2026", "10/12/2026");
        QTest::mouseClick(button("cmdUpdateBills"), Qt::LeftButton);
        QCOMPARE(grid()->horizontalHeaderItem(6)->text(), QString("State"));
        QCOMPARE(rows().size(), 3);
        // Every row of bill 45 shows the claim's state, date, time and terminal in column 6.
        for (int r = 0; r < 3; ++r)
            QCOMPARE(grid()->item(r, 6)->text(), QString("being posted 12/12/2026 10:29:40 DESK2"));

        // At 10:30:00, 20 seconds after the claim, the double-click only explains and asks
        // nothing: both claim rows stay and no request is sent.
        doubleClick(0);
        QCOMPARE(env->dialogs.messages(),
                 QStringList{"Bill 45 is being posted now at DESK2 (since 12/12/2026 10:29:40): wait for Tally's "
                             "answer there, then list the vouchers again."});
        QCOMPARE(scalar("select count(*) from TallyPost").toInt(), 2);
        QVERIFY(tally->requests.isEmpty());

        // Now 80 seconds after the claim, beyond the 5 s limit and its margin.
        env->clock.set(QDate(2026, 12, 12), QTime(10, 31));
        env->dialogs.clear();
        const QString decision = "Bill 45 was left being posted to Tally on 12/12/2026 at 10:29:40 by DESK2. Check "
                                 "Tally: Yes marks it posted (Tally holds voucher 45), No releases it to be posted "
                                 "again, Cancel leaves it.";
        // Cancel leaves both claims and the rows' state untouched.
        env->dialogs.answer(Msg::Cancel);
        doubleClick(0);
        QCOMPARE(env->dialogs.messages(), QStringList{decision});
        QCOMPARE(scalar("select count(*) from TallyPost").toInt(), 2);
        QCOMPARE(grid()->item(2, 6)->text(), QString("being posted 12/12/2026 10:29:40 DESK2"));

        // No releases the bill: its claim row goes, every row's state is cleared, and the bill is
        // still unposted.
        env->dialogs.answer(Msg::No);
        doubleClick(1);
        QCOMPARE(env->dialogs.lastMessage(), decision);
        QCOMPARE(scalar("select count(*) from TallyPost where Kind = 'B'").toInt(), 0);
        QCOMPARE(rows().size(), 3);
        for (int r = 0; r < 3; ++r)
            QCOMPARE(grid()->item(r, 6)->text(), QString());
        QCOMPARE(scalar("select max(coalesce(Posted, 0)) from checkout where billno = 45").toInt(), 0);
        env->dialogs.answer(Msg::Yes);
        doubleClick(0);
        // Messages 0 and 1 are the two decision questions; from 2 on come the ordinary post's
        // question and result, with one request sent.
        QCOMPARE(env->dialogs.messages().mid(2),
                 QStringList({"Post this Bill in Tally ", "1 Records Created 0 / Records Altered "}));
        QCOMPARE(rows(), QStringList());
        QCOMPARE(tally->requests.size(), 1);

        QTest::mouseClick(button("cmdUpdateRcpt"), Qt::LeftButton);
        QCOMPARE(rows(), QStringList({"5|09/12/2026|CASH|Ravi Traders|300.00|R"}));
        QCOMPARE(grid()->item(0, 6)->text(), QString("being posted 12/12/2026 10:29:40 DESK2"));
        env->dialogs.answer(Msg::Yes);
        // Yes marks receipt 5 posted from its claim: it leaves the list, Posted is set, both
        // claims are gone, and no further request is sent.
        doubleClick(0);
        QVERIFY(env->dialogs.lastMessage().startsWith("Receipt 5 was left being posted to Tally on 12/12/2026"));
        QCOMPARE(rows(), QStringList());
        QCOMPARE(scalar("select Posted from rcpt where Rcode = 5").toInt(), 1);
        QCOMPARE(scalar("select count(*) from TallyPost").toInt(), 0);
        QCOMPARE(tally->requests.size(), 1);
        QVERIFY(env->dialogs.allAnswersUsed());
    }

    // Tally does not answer within the limit: the bill's rows show it
    // uncertain. Double-clicked, the user is asked to check Tally; Cancel
    // leaves it, No posts it again after the poster's own question.
    void uncertainVoucher()
    {
        // A limit of 500 ms and a package that does not reply make the post run out of time.
        w->setTallyEndpoint({tally->url(), 500});
        tally->answer = false;
        period("09/12/2026", "10/12/2026");
        QTest::mouseClick(button("cmdUpdateBills"), Qt::LeftButton);
        env->dialogs.answer(Msg::Yes);
        doubleClick(0);
        // The message starts with 9000 and gives the limit in seconds, 500 ms shown as 0.5.
        QVERIFY(env->dialogs.lastMessage().startsWith("9000 / Tally did not answer within 0.5 seconds. Tally may hold voucher 45"));
        QCOMPARE(rows().size(), 3);
        // The state carries the environment's time, 10:30:00, and this machine's host name; the
        // bill stays unposted.
        const QString uncertain = "uncertain 12/12/2026 10:30:00 " + QSysInfo::machineHostName();
        for (int r = 0; r < 3; ++r)
            QCOMPARE(grid()->item(r, 6)->text(), uncertain);
        QCOMPARE(scalar("select max(coalesce(Posted, 0)) from checkout where billno = 45").toInt(), 0);

        const QString decision = "Tally did not answer when Bill 45 was sent on 12/12/2026 at 10:30:00 by "
                                 + QSysInfo::machineHostName()
                                 + ". Check Tally: Yes marks it posted (Tally holds voucher 45), No posts it again, "
                                   "Cancel leaves it.";
        env->dialogs.clear();
        env->dialogs.answer(Msg::Cancel);
        // Cancel sends nothing more: the request count stays at the one that got no answer.
        doubleClick(1);
        QCOMPARE(env->dialogs.messages(), QStringList{decision});
        QCOMPARE(tally->requests.size(), 1);

        tally->answer = true;
        // Two answers queued: No to the decision, then Yes to the poster's warning before sending
        // again.
        env->dialogs.answer(Msg::No);
        env->dialogs.answer(Msg::Yes);
        doubleClick(1);
        // Message 0 is the decision answered with Cancel; from 1 on come this round's decision,
        // the warning and the package's success.
        QCOMPARE(env->dialogs.messages().mid(1),
                 QStringList({decision, "Tally may already hold voucher 45: check Tally before posting again. Post again?",
                              "1 Records Created 0 / Records Altered "}));
        QCOMPARE(rows(), QStringList());
        QCOMPARE(tally->requests.size(), 2);
        QCOMPARE(scalar("select min(Posted) from checkout where billno = 45").toInt(), 1);
        // Success clears every TallyPost row, the uncertain one included.
        QCOMPARE(scalar("select count(*) from TallyPost").toInt(), 0);
        QVERIFY(env->dialogs.allAnswersUsed());
    }

    void mastersAndKeys()
    {
        // No to posting directly, so the masters go only to Party.xml in the environment's folder
        // and no request is sent.
        env->dialogs.answer(Msg::No);
        QTest::mouseClick(button("cmdUpdateParty"), Qt::LeftButton);
        QCOMPARE(env->dialogs.messages(),
                 QStringList{"Update sucessfull in file " + env->path("Party.xml") + " Post Directly to Tally ? "});
        QVERIFY(tally->requests.isEmpty());

        box(4)->setFocus();
        // Return moves the focus from the first date to the second; Escape closes the window,
        // after which the registry holds no instance of it.
        QTest::keyClick(box(4), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box(5)));
        QTest::keyClick(box(5), Qt::Key_Escape);
        QTRY_VERIFY(!w);
        QVERIFY(!app().windows().instanceOf("frmExportTally"));

        // Reopened through the registry so that the Close button can be checked too.
        w = qobject_cast<frmExportTally *>(app().windows().open("frmExportTally"));
        QVERIFY(w);
        QTest::mouseClick(button("cmdExit"), Qt::LeftButton);
        QTRY_VERIFY(!w);
    }
};

QTEST_MAIN(tst_frmExportTally)
#include "tst_frmExportTally.moc"
