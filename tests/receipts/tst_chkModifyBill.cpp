// The old-bill reprint window in a real main window: the archive list, the
// lookup of the latest archived copy and the choice of another by its undo
// number, the option endings, the marked name
// and city, "W/o Disc." on the tcode-0 lines, and no print-log row in either
// mode.
//
// Stay 45 (Asha of Pune, 20 % off) was undone twice, the last time on
// 12/03/2026 at 15:45:10: copy 1 of bill 9 has the room at 800, copy 2 the
// room at 900; both have the extra bed 200, the three tax rows, a call of 120
// and a restaurant bill of 300. Stay 46 was never undone.

#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/PrintedLines.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "fixtures/WindowTest.h"
#include "output/frmPrint.h"
#include "receipts/ReceiptWindows.h"
#include "receipts/chkModifyBill.h"
#include "report/Report.h"
#include "report/ReportLayout.h"
#include "shell/AppContext.h"
#include "shell/WindowRegistry.h"
#include "shell/frmLogon.h"
#include "shell/frmMenu.h"
#include "ui/BoundCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

namespace {

QLineEdit *box(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QString::fromLatin1(name)); }

void type(QLineEdit *b, const QString &text)
{
    b->setFocus();
    b->selectAll();
    QTest::keyClick(b, Qt::Key_Backspace);
    QTest::keyClicks(b, text);
    QTest::keyClick(b, Qt::Key_Tab);
}

qint64 count(const QString &sql) { return scalar(sql).toLongLong(); }

const ReportTable &shown() { return frmPrintInstance()->report()->data().table(1); }

// "account=amount" of each row shown (account from the name column 9,
// amount column 10).
QStringList shownLines()
{
    const ReportTable &t = shown();
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r)
        out << t.value(r, 8).toString() + '=' + NumText(t.value(r, 9).toDouble());
    return out;
}

} // namespace

class tst_chkModifyBill : public QObject, WindowTest {
    Q_OBJECT

    [[nodiscard]] bool login()
    {
        startMainWindow({registerReceiptWindows}, {.userId = "CLERK"});
        QString error;
        VERIFY2_OR_FALSE(reportInstallDefaultLayout(env->dir(), "Bill.rpt", &error), qPrintable(error));
        env->writeIni("Options", "BillPrinter", "Bill Printer");
        VERIFY_OR_FALSE(seed::roomGroup({.code = 1, .name = "DELUXE"}));
        VERIFY_OR_FALSE(seed::room({.code = 1, .group = 1, .flag = "O"}));
        VERIFY_OR_FALSE(seed::room({.code = 2, .group = 1, .flag = "O"}));
        VERIFY_OR_FALSE(seed::party({.code = 5, .name = "ACME"}));
        // The account names the rows are told apart by.
        for (const auto &[code, name] : std::initializer_list<std::pair<int, const char *>>{
                 {0, "ROOM"}, {5, "BED"}, {-1, "STAX"}, {-2, "ECESS"}, {-3, "HCESS"}, {1, "PHONE"}, {2, "REST"}}) {
            if (count(QStringLiteral("select count(*) from achead where Accode = %1").arg(code)) == 0)
                exec("insert into achead(Accode,AcName) values(?,?)", {code, name});
            else
                exec("update achead set AcName = ? where Accode = ?", {name, code});
        }
        Connection &c = *app().gConn;
        const QDate in(2026, 3, 10);
        VERIFY_OR_FALSE(seed::openStay({.key = 45,
                                        .arrival = in,
                                        .arrivalTime = QTime(14, 0),
                                        .room = 1,
                                        .party = 5,
                                        .company = 0,
                                        .guest = "Asha",
                                        .city = "Pune",
                                        .persons = 2,
                                        .rate = 720,
                                        .lt = 0,
                                        .eb = 200,
                                        .disc = 20,
                                        .undoneOn = QDate(2026, 3, 12),
                                        .undoneAt = QTime(15, 45, 10)}));
        VERIFY_OR_FALSE(seed::openStay({.key = 46,
                                        .arrival = in,
                                        .arrivalTime = QTime(14, 0),
                                        .room = 2,
                                        .party = 5,
                                        .company = 0,
                                        .guest = "Ben",
                                        .city = "Goa",
                                        .persons = 1,
                                        .rate = 800,
                                        .lt = 0,
                                        .eb = 0,
                                        .disc = 0}));
        int key = 1;
        for (int undo : {1, 2}) {
            const struct {
                int account, tcode;
                double amount;
            } lines[] = {{0, 0, undo == 1 ? 800.0 : 900.0}, {5, 0, 200}, {-1, -1, 80}, {-2, -2, 1.6},
                         {-3, -3, 0.8}, {1, 11, 120}, {2, 12, 300}};
            for (const auto &l : lines)
                exec("insert into DelCheckOut(coutcode,regno,billno,coutdate,couttime,disc,days,tcode,vouchno,cdate,"
                     "account,amount,lt,UndoNo) values(?,45,9,?,?,0,1,?,'V',?,?,?,0,?)",
                     {key++, c.bindDate(QDate(2026, 3, 11)), c.bindTime(QTime(11, 0)), l.tcode, c.bindDate(in),
                      l.account, l.amount, undo});
        }
        return !QTest::currentTestFailed();
    }

    chkModifyBill *open() { return openWindow<chkModifyBill>("chkModifyBill"); }

    void print(chkModifyBill *w) { QTest::mouseClick(w->findChild<QPushButton *>("CmdPrint"), Qt::LeftButton); }

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void init() { newEnv(QDate(2026, 3, 13), QTime(9, 0)); }

    void cleanup() { endCase({.nothingUnanswered = true}); }

    // The list holds the archived stays; a pick is looked up on leaving
    // the list and shows the latest copy's header and the present party.
    void listAndLookup()
    {
        QVERIFY(login());
        chkModifyBill *w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Old Modified Bill Print"));
        auto *list = w->findChild<QComboBox *>("cmbRegNo");
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->itemText(0), QString("45"));
        QVERIFY(w->findChild<QRadioButton *>("Option1(0)")->isChecked());
        list->setFocus();
        list->setCurrentIndex(0);
        emit list->activated(0);
        QCOMPARE(box(w, "txtRegNo")->text(), QString("45"));
        QTest::keyClick(list, Qt::Key_Tab);
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join('|')));
        QStringList header;
        for (const char *name : {"txtRegCode", "txtCInDt", "txtCinTm", "txtCname", "txtRoomNo", "txtBillNo", "txtDays",
                                 "txtCoutDt", "txtCOutTm"})
            header << box(w, name)->text();
        QCOMPARE(header.join('|'), QString("45|10/03/2026|14:00|Asha|101|9|1|11/03/2026|11:00"));
        QCOMPARE(w->findChild<BoundCombo *>("cmbCust")->boundValue().toLongLong(), 5);

        // A stay never undone.
        type(box(w, "txtRegNo"), "46");
        QCOMPARE(env->dialogs.messages(), QStringList{"Guest not Checked-Out.."});
        QCOMPARE(w->loadedStay(), qint64(0));
    }

    void optionEndings_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("withoutDisc");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("total");  // the footer's total line
        QTest::addColumn<QString>("net");    // "Net Payable" ("" when not printed)
        // The copy: 900 + 200 + 80 + 1.6 + 0.8 + 120 + 300 = 1602.40, no
        // advance.
        QTest::newRow("all") << 0 << false << QStringList{"ROOM=900",  "BED=200",   "STAX=80", "ECESS=1.6",
                                                          "HCESS=0.8", "PHONE=120", "REST=300"}
                             << "Total 1602.40 0.00 1602.40"
                             << "1602.40";
        QTest::newRow("tariff: room and bed only")
            << 1 << false << QStringList{"ROOM=900", "BED=200"} << "Total of the lines shown 1100.00 0.00 1100.00"
            << "";
        QTest::newRow("others: the tax rows too")
            << 2 << false << QStringList{"STAX=80", "ECESS=1.6", "HCESS=0.8", "PHONE=120", "REST=300"}
            << "Total of the lines shown 502.40 0.00 502.40"
            << "";
        // 20 % off: the room line grossed up, 900 × 100 / 80 = 1125; the
        // extra bed as charged (it once printed 250, never charged).
        QTest::newRow("w/o disc") << 0 << true << QStringList{"ROOM=1125", "BED=200",   "STAX=80", "ECESS=1.6",
                                                              "HCESS=0.8", "PHONE=120", "REST=300"}
                                  << "Total of the lines shown 1827.40 0.00 1827.40"
                                  << "";
    }
    // The latest copy only, by the option; the name and city marked.
    void optionEndings()
    {
        QFETCH(int, option);
        QFETCH(bool, withoutDisc);
        QFETCH(QStringList, lines);
        QFETCH(QString, total);
        QFETCH(QString, net);
        QVERIFY(login());
        chkModifyBill *w = open();
        type(box(w, "txtRegNo"), "45");
        QTest::mouseClick(w->findChild<QRadioButton *>(QStringLiteral("Option1(%1)").arg(option)), Qt::LeftButton);
        if (withoutDisc)
            QTest::mouseClick(w->findChild<QCheckBox *>("chkWithoutDisc"), Qt::LeftButton);
        print(w);
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join('|')));
        QCOMPARE(frmPrintInstance()->Tag, QString());
        QCOMPARE(shownLines(), lines);
        const ReportTable &t = shown();
        // The 37 bill columns, as every bill print gives them, and the sums
        // and captions the bill layout prints.
        QCOMPARE(t.fields.size(), 44);
        QCOMPARE(t.value(0, 20).toString(), QString("Asha***(MODIFIED)***"));
        QCOMPARE(t.value(0, 22).toString(), QString("Pune**12/03 15:45**"));
        QCOMPARE(t.value(0, 14).toString(), QString("ACME"));
        // As printed: the room type is the stay's room group; the advance
        // and the net payable only on the whole bill.
        const QStringList printed = printedLines(*frmPrintInstance()->report());
        const auto lineOf = [&](const QString &start) { return printedLine(printed, start); };
        QCOMPARE(lineOf("Guest "), QString("Guest Asha***(MODIFIED)*** Type DELUXE"));
        QCOMPARE(lineOf("Total"), total);
        QCOMPARE(lineOf("Advance"), net.isEmpty() ? QString() : QString("Advance 0.00"));
        QCOMPARE(lineOf("Net Payable"), net.isEmpty() ? QString() : "Net Payable " + net);
    }

    // Undone twice: "Undo No." lists the copies newest first, the latest
    // shown; choosing copy 1 shows its header (its bill of 10/03 at 10:30)
    // and prints its lines (room 800), choosing 2 again the latest.
    void chooseTheCopy()
    {
        QVERIFY(login());
        Connection &c = *app().gConn;
        exec("update DelCheckOut set coutdate = ?, couttime = ? where UndoNo = 1",
             {c.bindDate(QDate(2026, 3, 10)), c.bindTime(QTime(10, 30))});
        chkModifyBill *w = open();
        auto *copies = w->findChild<QComboBox *>("cmbUndoNo");
        QVERIFY(copies);
        QCOMPARE(copies->count(), 0);
        type(box(w, "txtRegNo"), "45");
        QCOMPARE(copies->count(), 2);
        QCOMPARE(copies->itemText(0), QString("2"));
        QCOMPARE(copies->itemText(1), QString("1"));
        QCOMPARE(copies->currentText(), QString("2"));
        QCOMPARE(box(w, "txtCoutDt")->text(), QString("11/03/2026"));

        copies->setCurrentIndex(1);
        emit copies->activated(1);
        QCOMPARE(box(w, "txtRegCode")->text(), QString("45"));
        QCOMPARE(box(w, "txtCoutDt")->text(), QString("10/03/2026"));
        QCOMPARE(box(w, "txtCOutTm")->text(), QString("10:30"));
        QCOMPARE(copies->currentText(), QString("1"));
        QTest::mouseClick(w->findChild<QRadioButton *>("Option1(1)"), Qt::LeftButton);
        print(w);
        QVERIFY2(env->dialogs.messages().isEmpty(), qPrintable(env->dialogs.messages().join('|')));
        QCOMPARE(shownLines(), (QStringList{"ROOM=800", "BED=200"}));
        frmPrintInstance()->close();

        emit copies->activated(0);
        QCOMPARE(box(w, "txtCoutDt")->text(), QString("11/03/2026"));
        print(w);
        QCOMPARE(shownLines(), (QStringList{"ROOM=900", "BED=200"}));

        // Another stay's lookup empties the list.
        type(box(w, "txtRegNo"), "46");
        QCOMPARE(copies->count(), 0);
    }

    // Counted when printed directly, never logged; a print from the viewer
    // is not logged either.
    void noLogRow()
    {
        QVERIFY(login());
        env->writeIni("Database", "Output", "1");
        chkModifyBill *w = open();
        type(box(w, "txtRegNo"), "45");
        print(w);
        QCOMPARE(env->printers.jobs.size(), 1);
        QCOMPARE(env->printers.jobs.first().printer, QString("Bill Printer"));
        QCOMPARE(count("select Counter from DocCounter where DocType = 'INVOICE'"), qint64(1));
        env->writeIni("Database", "Output", "0");
        print(w);
        env->dialogs.choosePrinter("Bill Printer", QPageSize(QPageSize::A4), QPageLayout::Portrait);
        QTest::mouseClick(frmPrintInstance()->findChild<QPushButton *>("cmdPrint"), Qt::LeftButton);
        QCOMPARE(env->printers.jobs.size(), 2);
        QCOMPARE(count("select count(*) from InvoicePrintRep"), qint64(0));
        QCOMPARE(count("select Counter from DocCounter where DocType = 'INVOICE'"), qint64(1));
    }

    // No stay loaded: refused, not counted.
    void emptyPrintRefused()
    {
        QVERIFY(login());
        env->writeIni("Database", "Output", "1");
        chkModifyBill *w = open();
        print(w);
        QCOMPARE(env->dialogs.messages().size(), 1);
        QCOMPARE(env->printers.jobs.size(), 0);
        QCOMPARE(count("select Counter from DocCounter where DocType = 'INVOICE'"), qint64(0));
    }
};

QTEST_MAIN(tst_chkModifyBill)
#include "tst_chkModifyBill.moc"
