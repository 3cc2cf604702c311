// A bill or a receipt that an export holds, and that Tally or Pellan may
// therefore hold already, is neither undone, charged to another party,
// changed nor deleted (nor its allocation lines): a Tally voucher of it being posted or uncertain, or
// its lines in a Pellan export batch not yet marked. The refusal says which
// and what to do, and nothing is written; a claim on another bill or
// receipt refuses nothing. A claim taken while the change waits is seen.
//
// Stay 7 in room 101 was billed on 12/03/2024 (bill 12: 1000 + 100 tax, 200
// laundry). Receipt 5 is an advance of 100 for the stay; debtor receipt 6
// allocates 40 to bill 12.

#include "data/ExportClaims.h"
#include "db/Connection.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "receipts/ReceiptStore.h"
#include "receipts/UndoCheckOut.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

// Each test row builds its own Fixture, so every change starts from the same freshly seeded
// company and the rows one change writes never reach the next. Its state() text is the before and
// after picture that the tests compare.
struct Fixture {
    // QVERIFY on failure returns only from the constructor and not from the test, so the test must
    // read this flag before it goes on.
    bool seeded = false;  // every row written: check it before using the fixture
    TestEnv env;
    QString db;

    Fixture()
    {
        // The returned database name is kept so that the concurrent test can open a second
        // Connection to the same company.
        db = env.makeReadyCompany();
        env.loginAs(db);
        QVERIFY(seed::room({.code = 1, .flag = ""}));
        QVERIFY(seed::party({.code = 5, .name = "Lake Travels"}));
        QVERIFY(seed::party({.code = 6, .name = "Hill Tours"}));
        QVERIFY(seed::openStay({.key = 7,
                                .arrival = QDate(2024, 3, 10),
                                .arrivalTime = QTime(14, 0),
                                .room = 1,
                                .party = 5,
                                .guest = "Asha Rao",
                                .persons = 2,
                                .status = "1"}));
        QVERIFY(seed::bill(
            {.stay = 7,
             .number = 12,
             .date = QDate(2024, 3, 12),
             .time = QTime(11, 0),
             .days = 2,
             .lines = {
                 {.tcode = 0, .voucher = "Tariff", .date = QDate(2024, 3, 10), .account = 0, .amount = 1000, .lt = 100},
                 {.tcode = 3, .voucher = "L1", .date = QDate(2024, 3, 11), .account = 3, .amount = 200, .lt = 0}}}));
        // Receipt 5 carries stay 7 and is the one the edit and delete cases change. Receipt 6
        // names no stay and reaches bill 12 only through the allocation line written next.
        QVERIFY(seed::receipt({.key = 5, .number = "5", .stay = 7, .amount = 100, .party = 0, .debtor = 5}));
        QVERIFY(seed::receipt({.key = 6, .number = "6", .amount = 40, .party = 0, .debtor = 5}));
        QVERIFY(seed::allocation({.receipt = 6, .bill = 12, .stay = 7, .amount = 40}));
        // This is true only if none of the QVERIFY checks above failed.
        seeded = !QTest::currentTestFailed();
    }

    // This is the application's global connection, the one that loginAs set up. Most cases run
    // their change on it.
    Connection &conn() { return *app().gConn; }

    // Everything the changes below write, as one text.
    QString state()
    {
        // Each query gives one scalar, and the texts are joined with '|'. A single QCOMPARE then
        // catches a change to any count, sum, or the stay's party and status. For example, editing
        // receipt 5 from 100 to 120 turns the sum(Amount) part from 140 into 160, and moving
        // receipt 6 to debtor 6 turns sum(debtor) from 10 into 11.
        QStringList out;
        for (const char *sql :
             {"select count(*) from checkout", "select count(*) from DelCheckOut",
              "select customer || '/' || coalesce(status, '-') from checkin where CInCode = 7",
              "select sum(Amount) from rcpt", "select sum(debtor) from rcpt", "select count(*) from rcpt",
              "select count(*) from rcpt1"})
            out << scalar(QString::fromLatin1(sql)).toString();
        return out.join('|');
    }
};

// The data columns carry these values as int, and the test casts them back with Change(change).
enum class Change { Undo, CreditTo, ReceiptEdit, DebtorUpdate, ReceiptDelete, AllocationDelete };

// Runs one change on a connection; its outcome's text, "done" when it went
// through.
QString run(Connection &conn, Change change)
{
    // Every branch returns "done" when the change went through. Otherwise it returns the change's
    // own message, which the tests compare word for word.
    switch (change) {
    case Change::Undo: {
        // The request names stay 7, bill 12 and the bill's own date and time, as seeded in the
        // Fixture.
        UndoRequest r;
        r.stayKey = 7;
        r.billNoText = "12";
        r.checkOutDate = "12/03/2024";
        r.checkOutTime = "11:00";
        r.userId = "SU";
        r.now = QDateTime(QDate(2024, 3, 12), QTime(15, 0));
        const UndoResult u = UndoCheckOut::Run(conn, r);
        return u.ok() ? QStringLiteral("done") : u.message;
    }
    case Change::CreditTo: {
        // This asks to move stay 7 to party 6, the second party the Fixture seeds.
        const CreditToResult c = ChangeCreditTo(conn, 7, 6);
        return c.ok() ? QStringLiteral("done") : c.message;
    }
    case Change::ReceiptEdit: {
        // before repeats the seeded receipt 5 field by field. after differs only in amount, so a
        // done edit changes sum(Amount) and nothing else that state() reads.
        ReceiptStore::Receipt before;
        before.number = "5";
        before.stay = 7;
        before.amount = 100.0;
        before.customer = 0;
        before.debtor = 5;
        ReceiptStore::Receipt after = before;
        after.amount = 120.0;
        const ReceiptStore::Result s = ReceiptStore(conn).edit(5, {}, before, after);
        return s.saved() ? QStringLiteral("done") : s.message;
    }
    case Change::DebtorUpdate: {
        // The header moves receipt 6 from debtor 5 to debtor 6 while its amount stays at 40.
        ReceiptStore::DebtorHeader h;
        h.date = QDate(2024, 3, 14);
        h.time = QTime(10, 0);
        h.customer = 0;
        h.debtor = 6;
        h.amount = 40;
        const ReceiptStore::Result s = ReceiptStore(conn).updateDebtorReceipt(6, {}, h, {});
        return s.saved() ? QStringLiteral("done") : s.message;
    }
    case Change::ReceiptDelete: {
        const ReceiptStore::Result s = ReceiptStore(conn).deleteReceipt(5, {});
        // A delete counts as done only on the Deleted outcome, not on saved().
        return s.outcome == ReceiptStore::Outcome::Deleted ? QStringLiteral("done") : s.message;
    }
    case Change::AllocationDelete: {
        // The allocation line's key is looked up because the seed helper chooses it and the test
        // does not know it.
        const qint64 rref = conn.scalar(QStringLiteral("select rref from rcpt1 where rcode = 6")).toLongLong();
        const ReceiptStore::Result s = ReceiptStore(conn).deleteAllocation(rref);
        return s.outcome == ReceiptStore::Outcome::Deleted ? QStringLiteral("done") : s.message;
    }
    }
    // Reached only with a value outside the enum.
    return QString();
}

// A Tally claim as a post leaves it: kind, voucher, state, claimed on
// 12/03/2024 at 10:15 by DESK1.
void tallyClaim(Connection &conn, const char *kind, int voucher, const char *state)
{
    // Exactly one row must be inserted. Otherwise the failure shows the database's error text. The
    // time 10:15:40 appears as "10:15" in every expected refusal.
    DbError e;
    QVERIFY2(conn.exec("insert into TallyPost (Kind, VoucherNo, State, PostDate, PostTime, Terminal, ClaimId) "
                       "values (?, ?, ?, ?, ?, 'DESK1', 'c1')",
                       {QString::fromLatin1(kind), voucher, QString::fromLatin1(state), conn.bindDate(QDate(2024, 3, 12)),
                        conn.bindTime(QTime(10, 15, 40))},
                       &e)
                 == 1,
             qPrintable(e.description));
}

} // namespace

class tst_ExportClaims : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    // Each row gives a change, a claim to write before it, and either the exact refusal text or
    // "done". The first part of the claim is a Tally kind (B, R and P give the Bill, Receipt and
    // Payment wording) or "pellan".
    void refusedWhileAnExportHoldsIt_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("claim");   // kind:voucher:state, or pellan:batch:marked
        QTest::addColumn<QString>("outcome");
        const QString beingPosted = "Bill 12 is being posted to Tally (terminal DESK1 since 12/03/2024 10:15): "
                                    "settle it in Export for Tally first.";
        const QString uncertain = "Bill 12 went to Tally without an answer (terminal DESK1 on 12/03/2024 10:15): "
                                  "Tally may hold it. Settle it in Export for Tally first.";
        const QString inBatch =
            "Bill 12 is in Pellan export batch 3, which has not ended: run Export to Pellan again to settle it first.";
        const struct {
            const char *name;
            Change change;
        } bills[] = {{"undo", Change::Undo}, {"credit to", Change::CreditTo}};
        for (const auto &b : bills) {
            const int c = int(b.change);
            QTest::addRow("%s: bill being posted", b.name) << c << "B:12:being posted" << beingPosted;
            QTest::addRow("%s: bill uncertain", b.name) << c << "B:12:uncertain" << uncertain;
            QTest::addRow("%s: unfinished Pellan batch", b.name) << c << "pellan:3:0" << inBatch;
            // A batch already marked is refused with the older exported-entry message instead of
            // the unfinished-batch text.
            QTest::addRow("%s: Pellan batch marked", b.name)
                << c << "pellan:3:1" << "Cannot Undo Check-Out Entry Exported to Pellan...";
            // Claims on bill 13 or on receipt 5 name another voucher, so the bill change goes
            // through.
            QTest::addRow("%s: another bill being posted", b.name) << c << "B:13:being posted" << "done";
            QTest::addRow("%s: the receipt being posted", b.name) << c << "R:5:being posted" << "done";
        }
        const int edit = int(Change::ReceiptEdit), update = int(Change::DebtorUpdate);
        QTest::newRow("receipt edit: receipt being posted")
            << edit << "R:5:being posted"
            << "Receipt 5 is being posted to Tally (terminal DESK1 since 12/03/2024 10:15): settle it in Export for "
               "Tally first.";
        QTest::newRow("receipt edit: payment uncertain")
            << edit << "P:5:uncertain"
            << "Payment 5 went to Tally without an answer (terminal DESK1 on 12/03/2024 10:15): Tally may hold it. "
               "Settle it in Export for Tally first.";
        // A receipt edit ignores a claim on the bill that the receipt's stay was billed on.
        QTest::newRow("receipt edit: its bill being posted") << edit << "B:12:being posted" << "done";
        QTest::newRow("receipt edit: another receipt") << edit << "R:6:being posted" << "done";
        QTest::newRow("debtor receipt update: being posted")
            << update << "R:6:being posted"
            << "Receipt 6 is being posted to Tally (terminal DESK1 since 12/03/2024 10:15): settle it in Export for "
               "Tally first.";
        // P:5 names receipt 5, not receipt 6 being updated, so nothing is refused.
        QTest::newRow("debtor receipt update: another receipt") << update << "P:5:uncertain" << "done";
        const int drop = int(Change::ReceiptDelete), dropLine = int(Change::AllocationDelete);
        QTest::newRow("receipt delete: payment uncertain")
            << drop << "P:5:uncertain"
            << "Payment 5 went to Tally without an answer (terminal DESK1 on 12/03/2024 10:15): Tally may hold it. "
               "Settle it in Export for Tally first.";
        QTest::newRow("receipt delete: another receipt") << drop << "R:6:being posted" << "done";
        QTest::newRow("allocation line delete: being posted")
            << dropLine << "R:6:being posted"
            << "Receipt 6 is being posted to Tally (terminal DESK1 since 12/03/2024 10:15): settle it in Export for "
               "Tally first.";
        QTest::newRow("allocation line delete: another receipt") << dropLine << "R:5:being posted" << "done";
    }
    // A refused change must leave state() identical, and a done change must alter it. This proves
    // that a refusal writes nothing and that a success really wrote.
    void refusedWhileAnExportHoldsIt()
    {
        QFETCH(int, change);
        QFETCH(QString, claim);
        QFETCH(QString, outcome);
        Fixture f;
        QVERIFY(f.seeded);
        const QStringList c = claim.split(':');
        if (c[0] == "pellan") {
            // Every checkout row is put into batch c[1]. PellanPosted then takes c[2]: 0 leaves
            // the batch unfinished and 1 marks it.
            exec("insert into PellanBatch (BatchNo, coutcode) select ?, coutcode from checkout", {c[1].toInt()});
            exec("update checkout set PellanPosted = ?", {c[2].toInt()});
        } else {
            tallyClaim(f.conn(), qPrintable(c[0]), c[1].toInt(), qPrintable(c[2]));
        }
        const QString before = f.state();
        QCOMPARE(run(f.conn(), Change(change)), outcome);
        if (outcome != "done")
            QCOMPARE(f.state(), before);
        else
            QVERIFY(f.state() != before);
    }

    // A Tally post claims bill 12 on another terminal while the undo, the
    // change of party and the receipt's edit run: the claim holds the
    // voucher's rows until it commits, the change waits for it and then
    // sees the claim.
    void claimTakenWhileTheChangeWaits_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("hold");
        QTest::addColumn<QString>("voucher");
        // Each hold updates the voucher's rows to their own values. This takes the row locks
        // without changing data, and the claim written after it shares the same uncommitted
        // transaction.
        QTest::newRow("undo") << int(Change::Undo) << "update checkout set Posted = Posted where billno = 12" << "B:12";
        QTest::newRow("credit to") << int(Change::CreditTo) << "update checkout set Posted = Posted where billno = 12"
                                   << "B:12";
        QTest::newRow("receipt edit") << int(Change::ReceiptEdit) << "update rcpt set Rcode = Rcode where Rcode = 5"
                                      << "R:5";
    }
    void claimTakenWhileTheChangeWaits()
    {
        QFETCH(int, change);
        QFETCH(QString, hold);
        QFETCH(QString, voucher);
        Fixture f;
        QVERIFY(f.seeded);
        const QString before = f.state();
        // The poster is a second connection to the same company, standing in for the other
        // terminal.
        Connection poster(f.db, f.env.dir());
        QVERIFY(poster.open());
        Transaction claim(poster);
        QVERIFY(claim.isActive());
        DbError e;
        // At least one row must match, or no lock is held and the wait below would prove nothing.
        QVERIFY2(poster.exec(hold, {}, &e) > 0, qPrintable(e.description));
        tallyClaim(poster, qPrintable(voucher.section(':', 0, 0)), voucher.section(':', 1).toInt(), "being posted");

        QString outcome;
        // The thread opens its own Connection rather than sharing the fixture's. outcome is
        // captured by reference and is read only after wait() reports that the thread has
        // finished.
        QThread *terminal = QThread::create([&] {
            Connection conn(f.db, f.env.dir());
            outcome = conn.open() ? run(conn, Change(change)) : QStringLiteral("<no connection>");
        });
        terminal->start();
        // The change cannot pass the claim's rows while they are held.
        QVERIFY(!terminal->wait(1500));
        // Committing releases the locks and makes the claim visible. The change then has up to 20
        // seconds to finish.
        QVERIFY2(claim.commit(&e), qPrintable(e.description));
        QVERIFY(terminal->wait(20000));
        delete terminal;
        // The change must report the "being posted" refusal, which shows it read the claim
        // committed while it waited rather than the state from before it.
        QVERIFY2(outcome.contains(" is being posted to Tally (terminal DESK1 since 12/03/2024 10:15)"),
                 qPrintable(outcome));
        QCOMPARE(f.state(), before);
    }
};

// QTEST_MAIN supplies main(), which runs every private slot of the class in order.
QTEST_MAIN(tst_ExportClaims)
#include "tst_ExportClaims.moc"
