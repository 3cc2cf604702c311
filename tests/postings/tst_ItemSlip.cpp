// Item-wise slips written and deleted as one transaction each: the amount
// with tax, the lines and their keys, the item match, the refusals that leave
// nothing written, and two terminals saving at once.

#include "ItemSlipFixture.h"

#include "convert/Convert.h"
#include "db/RecordSet.h"
#include "postings/Charges.h"

#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <memory>

#include <functional>
#include <vector>

namespace {

// Every line of a slip as "item|qty|rate|amount", by line key.
QStringList linesOf(qint64 tcode)
{
    QStringList out;
    auto rs = app().gConn->query(
        "select Item, qty, rate, amount from Laundry where ref = ? order by autoid", {tcode});
    if (!rs)
        return {"query failed"};
    for (const QVariantList &r : rs->rows())
        out << QStringLiteral("%1|%2|%3|%4").arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString());
    return out;
}

}  // namespace

Q_DECLARE_METATYPE(ItemSlipLine)

class tst_ItemSlip : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VELMAR_REQUIRE_TEST_ENGINE(); }

    void itemMatch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("item");
        QTest::newRow("Shirt beats Shirt Silk") << "Shirt" << qint64(1);
        QTest::newRow("any case") << "sHIRT" << qint64(1);
        QTest::newRow("start of a name") << "Sh" << qint64(1);
        QTest::newRow("longer start") << "shirt s" << qint64(2);
        QTest::newRow("trailing blanks") << "Trouser  " << qint64(4);
        QTest::newRow("small letters stored") << "BLAZ" << qint64(3);
        QTest::newRow("inside a name") << "Silk" << qint64(0);
        QTest::newRow("longer than the name") << "Shirts" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("blank") << "  " << qint64(0);
        QTest::newRow("pattern characters") << "%" << qint64(0);
        QTest::newRow("pattern star") << "S*" << qint64(0);
        QTest::newRow("one-character pattern") << "_hirt" << qint64(0);
        QTest::newRow("quote") << "Shirt'" << qint64(0);
    }
    void itemMatch()
    {
        QFETCH(QString, text);
        QFETCH(qint64, item);
        ItemSlipFixture f;
        QVERIFY(f.seeded);
        QList<LaundryItem> items;
        QVERIFY(ItemSlip(f.conn()).Items(&items));
        QStringList names;
        for (const LaundryItem &i : items)
            names << i.lname;
        QCOMPARE(names, QStringList({"blazer", "Shirt", "Shirt Silk", "Trouser"}));
        const LaundryItem *found = ItemSlip::MatchItem(items, text);
        QCOMPARE(found ? found->lcode : qint64(0), item);
    }

    void newSlip()
    {
        // 2 x 12.50 + 3 x 10.00 at 5 %: 57.75, two lines; a row without an
        // amount is passed over even with an item and a quantity.
        ItemSlipFixture f;
        QVERIFY(f.seeded);
        exec("insert into trans (Tcode, Amount) values (40, 100)");
        ItemSlip slips(f.conn());
        ItemSlipSaved saved;
        DbError e;
        const QList<ItemSlipLine> lines{ItemSlipFixture::line("Shirt", 2, 12.5, 25),
                                        ItemSlipFixture::line("Trouser", 4, 10, 0),
                                        ItemSlipFixture::line("trou", 3, 10, 30),
                                        ItemSlipFixture::line("", 0, 0, 0)};
        QCOMPARE(slips.Save(ItemSlipFixture::header(), {}, lines, &saved, {}, &e), ItemSlip::Outcome::Done);
        QCOMPARE(saved.tcode, qint64(41));
        QCOMPARE(saved.amount, 57.75);
        QCOMPARE(saved.lineKeys.size(), 4);
        QVERIFY(saved.lineKeys[0] > 0 && saved.lineKeys[2] > saved.lineKeys[0]);
        QCOMPARE(saved.lineKeys[1], qint64(0));
        QCOMPARE(saved.lineKeys[3], qint64(0));
        QCOMPARE(linesOf(41), QStringList({"1|2|12.5|25", "4|3|10|30"}));
        QCOMPARE(f.count("select count(*) from Laundry where autoid in (?, ?) and ref = 41",
                         {saved.lineKeys[0], saved.lineKeys[2]}),
                 2);
        auto rs = f.conn().query("select * from trans where Tcode = 41");
        QVERIFY(rs && rs->recordCount() == 1);
        QCOMPARE(rs->value("Amount").toDouble(), 57.75);
        QCOMPARE(rs->value("VouchNo").toString(), QString("L-1"));
        QCOMPARE(Connection::toDate(rs->value("Tdate")), QDate(2024, 3, 5));
        QCOMPARE(Connection::toTime(rs->value("TTime")), QTime(9, 41));
        QCOMPARE(rs->value("RegNo").toInt(), 7);
        QCOMPARE(rs->value("roomno").toInt(), 1);
        QCOMPARE(rs->value("account").toInt(), 3);
        QCOMPARE(rs->value("TaxRate").toInt(), 5);
        QVERIFY(rs->value("status").isNull());
        QVERIFY(rs->value("UserName").isNull());
    }

    // The slip and its lines are stored to the paisa, as the bill charges
    // them (halves away from zero), worked from the lines.
    void amountStoredToThePaisa_data()
    {
        QTest::addColumn<QList<ItemSlipLine>>("lines");
        QTest::addColumn<double>("tax");
        QTest::addColumn<QStringList>("storedLines");
        QTest::addColumn<double>("amount");
        // 3 x 40 + 2 x 60 + 120.50 = 360.50; + 18.025 = 378.525 -> 378.53.
        QTest::newRow("half paisa of tax")
            << QList<ItemSlipLine>{ItemSlipFixture::line("Shirt", 3, 40, 120),
                                   ItemSlipFixture::line("Trouser", 2, 60, 120),
                                   ItemSlipFixture::line("blazer", 1, 120.5, 120.5)}
            << 5.0 << QStringList{"1|3|40|120", "4|2|60|120", "3|1|120.5|120.5"} << 378.53;
        // 9.99 + 1.1988 = 11.1888 -> 11.19.
        QTest::newRow("tax below the paisa") << QList<ItemSlipLine>{ItemSlipFixture::line("Shirt", 3, 3.33, 9.99)}
                                             << 12.0 << QStringList{"1|3|3.33|9.99"} << 11.19;
        // A typed line of 10.125 is stored 10.13, and the slip is its sum.
        QTest::newRow("typed line amount") << QList<ItemSlipLine>{ItemSlipFixture::line("Shirt", 1, 10.125, 10.125),
                                                                  ItemSlipFixture::line("Trouser", 1, 2.5, 2.5)}
                                           << 0.0 << QStringList{"1|1|10.125|10.13", "4|1|2.5|2.5"} << 12.63;
    }
    void amountStoredToThePaisa()
    {
        QFETCH(QList<ItemSlipLine>, lines);
        QFETCH(double, tax);
        QFETCH(QStringList, storedLines);
        QFETCH(double, amount);
        ItemSlipFixture f;
        QVERIFY(f.seeded);
        ItemSlipHeader h = ItemSlipFixture::header();
        h.taxPercent = tax;
        h.hasAccount = false;
        ItemSlipSaved saved;
        QCOMPARE(ItemSlip(f.conn()).Save(h, {}, lines, &saved), ItemSlip::Outcome::Done);
        QVERIFY(scalar("select account from trans where Tcode = ?", {saved.tcode}).isNull());
        QCOMPARE(saved.amount, amount);
        QCOMPARE(scalar("select Amount from trans where Tcode = ?", {saved.tcode}).toDouble(), amount);
        QCOMPARE(linesOf(saved.tcode), storedLines);
    }

    // What a slip may not be: each refusal writes nothing, for a new slip
    // and for an edit of a saved one. The stay of room 101 (key 7) is in
    // since 01/03/2024; today is 05/03/2024; room 102 has no open stay.
    void rulesRefuseBeforeWriting_data()
    {
        QTest::addColumn<QString>("slipNo");
        QTest::addColumn<qint64>("room");
        QTest::addColumn<qint64>("stay");
        QTest::addColumn<QString>("date");     // as typed
        QTest::addColumn<qint64>("account");
        QTest::addColumn<QString>("refusal");  // "" saved
        const QString early = "Cannot update.. Date should be Higher then Check-In Date..";
        const QString late = "Cannot update.. Date should not be later than today..";
        QTest::newRow("check-in day") << "L-1" << qint64(1) << qint64(7) << "01/03/2024" << qint64(3) << "";
        QTest::newRow("today") << "L-1" << qint64(1) << qint64(7) << "05/03/2024" << qint64(3) << "";
        QTest::newRow("slip no. Tariff") << "Tariff" << qint64(1) << qint64(7) << "05/03/2024" << qint64(3)
                                         << "Slip No. 'Tariff' is reserved for the bill's own lines";
        QTest::newRow("slip no. extra bed") << " extra bed " << qint64(1) << qint64(7) << "05/03/2024" << qint64(3)
                                            << "Slip No. 'extra bed' is reserved for the bill's own lines";
        QTest::newRow("slip no. 0") << "0" << qint64(1) << qint64(7) << "05/03/2024" << qint64(3)
                                    << "Slip No. '0' is reserved for the bill's own lines";
        QTest::newRow("room without a stay") << "L-1" << qint64(2) << qint64(0) << "05/03/2024" << qint64(3)
                                             << "Room 102 has no guest checked in";
        QTest::newRow("no room") << "L-1" << qint64(0) << qint64(0) << "05/03/2024" << qint64(3)
                                 << "Room not selected";
        QTest::newRow("empty date") << "L-1" << qint64(1) << qint64(7) << "" << qint64(3)
                                    << "'' in 'Date' is not a date (dd/mm/yyyy).";
        QTest::newRow("no such date") << "L-1" << qint64(1) << qint64(7) << "31/02/2024" << qint64(3)
                                      << "'31/02/2024' in 'Date' is not a date (dd/mm/yyyy).";
        QTest::newRow("a day before check-in") << "L-1" << qint64(1) << qint64(7) << "29/02/2024" << qint64(3) << early;
        QTest::newRow("years before check-in") << "L-1" << qint64(1) << qint64(7) << "01/01/2024" << qint64(3) << early;
        QTest::newRow("tomorrow") << "L-1" << qint64(1) << qint64(7) << "06/03/2024" << qint64(3) << late;
        QTest::newRow("service tax head") << "L-1" << qint64(1) << qint64(7) << "05/03/2024" << qint64(-1)
                                          << "Service tax and its cesses cannot be charged";
        QTest::newRow("cess head") << "L-1" << qint64(1) << qint64(7) << "05/03/2024" << qint64(-3)
                                   << "Service tax and its cesses cannot be charged";
    }
    void rulesRefuseBeforeWriting()
    {
        QFETCH(QString, slipNo);
        QFETCH(qint64, room);
        QFETCH(qint64, stay);
        QFETCH(QString, date);
        QFETCH(qint64, account);
        QFETCH(QString, refusal);
        ItemSlipFixture f;
        QVERIFY(f.seeded);
        ItemSlip slips(f.conn());
        ItemSlipSaved first;
        QCOMPARE(slips.Save(ItemSlipFixture::header(), {}, {ItemSlipFixture::line("Shirt", 2, 12.5, 25)}, &first),
                 ItemSlip::Outcome::Done);
        ItemSlipHeader h = ItemSlipFixture::header();
        h.vouchNo = slipNo;
        h.roomNo = room;
        h.regNo = stay;
        h.dateText = date;
        h.tdate = DateFromText(date);
        h.account = account;
        const QList<ItemSlipLine> lines{ItemSlipFixture::line("Trouser", 1, 10, 10)};
        ItemSlipSaved saved;
        DbError e;
        const ItemSlip::Outcome added = slips.Save(h, {}, lines, &saved, {}, &e);
        if (refusal.isEmpty()) {
            QCOMPARE(added, ItemSlip::Outcome::Done);
            QCOMPARE(Connection::toDate(scalar("select Tdate from trans where Tcode = ?", {saved.tcode})), h.tdate);
            return;
        }
        QCOMPARE(added, ItemSlip::Outcome::Refused);
        QCOMPARE(e.description, refusal);
        QCOMPARE(f.count("select count(*) from trans"), 1);
        QCOMPARE(f.count("select count(*) from Laundry"), 1);
        // The same values as an edit of the saved slip: nothing changes.
        h.tcode = first.tcode;
        e = DbError();
        QCOMPARE(slips.Save(h, {}, {ItemSlipFixture::line("Shirt", 4, 12.5, 50, first.lineKeys[0])}, &saved, {}, &e),
                 ItemSlip::Outcome::Refused);
        QCOMPARE(e.description, refusal);
        QCOMPARE(linesOf(first.tcode), QStringList{"1|2|12.5|25"});
        QCOMPARE(scalar("select VouchNo from trans where Tcode = ?", {first.tcode}).toString(), QString("L-1"));
        // 25 + 5 % = 26.25
        QCOMPARE(scalar("select Amount from trans where Tcode = ?", {first.tcode}).toDouble(), 26.25);
    }

    // A saved line that now reads 0 is deleted with the save, and the slip's
    // amount is always its stored lines with the tax, whatever the caller
    // sends.
    void zeroedLineGoesAndTheAmountFollowsTheStoredLines()
    {
        ItemSlipFixture f;
        QVERIFY(f.seeded);
        ItemSlip slips(f.conn());
        ItemSlipSaved saved;
        // 2 x 12.50 + 3 x 10.00 = 55.00, + 5 % = 57.75
        QCOMPARE(ItemSlipFixture::saveTwoLineSlip(slips, &saved), ItemSlip::Outcome::Done);
        QCOMPARE(saved.amount, 57.75);
        const qint64 shirt = saved.lineKeys[0], trouser = saved.lineKeys[1];
        // Qty 0 and Amount 0 on the first line: it goes; 30 + 5 % = 31.50.
        QCOMPARE(slips.Save(ItemSlipFixture::header(saved.tcode), {},
                            {ItemSlipFixture::line("Shirt", 0, 12.5, 0, shirt),
                             ItemSlipFixture::line("Trouser", 3, 10, 30, trouser)},
                            &saved),
                 ItemSlip::Outcome::Done);
        QCOMPARE(linesOf(saved.tcode), QStringList{"4|3|10|30"});
        QCOMPARE(saved.lineKeys, QList<qint64>({0, trouser}));
        QCOMPARE(saved.amount, 31.5);
        QCOMPARE(scalar("select Amount from trans where Tcode = ?", {saved.tcode}).toDouble(), 31.5);
        // The slip number alone changed, the same rows sent again: 31.50 stays.
        ItemSlipHeader h = ItemSlipFixture::header(saved.tcode);
        h.vouchNo = "L-2";
        QCOMPARE(slips.Save(h, {},
                            {ItemSlipFixture::line("Shirt", 0, 12.5, 0, shirt),
                             ItemSlipFixture::line("Trouser", 3, 10, 30, trouser)},
                            &saved),
                 ItemSlip::Outcome::Done);
        QCOMPARE(scalar("select Amount from trans where Tcode = ?", {saved.tcode}).toDouble(), 31.5);
        // A line stored by another terminal since the window read the slip
        // counts too: (30 + 20) + 5 % = 52.50.
        exec("insert into Laundry (ref, Item, rate, qty, amount) values (?, 2, 20, 1, 20)", {saved.tcode});
        QCOMPARE(slips.Save(h, {}, {ItemSlipFixture::line("Trouser", 3, 10, 30, trouser)}, &saved),
                 ItemSlip::Outcome::Done);
        QCOMPARE(saved.amount, 52.5);
        QCOMPARE(scalar("select Amount from trans where Tcode = ?", {saved.tcode}).toDouble(), 52.5);
    }

    // A check-out at another terminal holds the stay and its charges when
    // an edit of a slip and a new slip for the same stay come: both wait for
    // it and are then refused; the slip keeps its lines and amount.
    void checkOutMeanwhileRefusesTheSave()
    {
        ItemSlipFixture f;
        QVERIFY(f.seeded);
        ItemSlipSaved slip;
        QCOMPARE(ItemSlip(f.conn()).Save(ItemSlipFixture::header(), {}, {ItemSlipFixture::line("Shirt", 2, 12.5, 25)},
                                         &slip),
                 ItemSlip::Outcome::Done);
        QSemaphore checkingOut;
        QMutex mutex;
        QStringList failures;
        QList<ItemSlip::Outcome> outcomes;
        std::vector<std::function<void()>> jobs;
        jobs.emplace_back([&] {
            Connection conn(f.db, f.env.dir());
            DbError e;
            bool ok = conn.open(&e);
            {
                Transaction tx(conn);
                ok = ok && tx.isActive()
                     && conn.exec("update checkin set status = '7' where CInCode = 7", {}, &e) == 1
                     && conn.exec("update trans set status = 'C' where RegNo = 7", {}, &e) == 1;
                checkingOut.release(2);
                QThread::msleep(300);
                ok = ok && tx.commit(&e);
            }
            if (!ok) {
                QMutexLocker lock(&mutex);
                failures << "check-out: " + e.description;
            }
        });
        for (qint64 tcode : {slip.tcode, qint64(0)}) {
            jobs.emplace_back([&, tcode] {
                checkingOut.acquire();
                Connection conn(f.db, f.env.dir());
                DbError e;
                if (!openTerminal(conn, mutex, failures, &e))
                    return;
                const ItemSlip::Outcome o = ItemSlip(conn).Save(
                    ItemSlipFixture::header(tcode), {},
                    {ItemSlipFixture::line("Shirt", 9, 12.5, 112.5, tcode ? slip.lineKeys[0] : 0)}, nullptr, {}, &e);
                QMutexLocker lock(&mutex);
                outcomes << o;
                if (o != ItemSlip::Outcome::NotOpen)
                    failures << QStringLiteral("slip %1: %2").arg(tcode).arg(e.description);
            });
        }
        runTogether(jobs);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        QCOMPARE(outcomes.size(), 2);
        QCOMPARE(f.count("select count(*) from trans"), 1);
        QCOMPARE(linesOf(slip.tcode), QStringList{"1|2|12.5|25"});
        QCOMPARE(scalar("select Amount from trans where Tcode = ?", {slip.tcode}).toDouble(), 26.25);
    }

    void keysNeverReused()
    {
        // Lines left by a charge deleted elsewhere, and a deleted charge's
        // copy, keep their keys from a new slip.
        ItemSlipFixture f;
        QVERIFY(f.seeded);
        exec("insert into trans (Tcode, Amount) values (3, 10)");
        exec("insert into Laundry (ref, Item, qty, rate, amount) values (8, 1, 1, 1, 1)");
        exec("insert into DelTrans (Tcode, Amount) values (11, 5)");
        ItemSlipSaved saved;
        QCOMPARE(
            ItemSlip(f.conn()).Save(ItemSlipFixture::header(), {}, {ItemSlipFixture::line("Shirt", 1, 5, 5)}, &saved),
            ItemSlip::Outcome::Done);
        QCOMPARE(saved.tcode, qint64(12));
        // The database's own numbering goes on after it.
        exec("insert into trans (Amount) values (1)");
        QCOMPARE(scalar("select max(Tcode) from trans").toInt(), 13);
    }

    void unknownItemRefused_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("no such item") << "Coat";
        QTest::newRow("empty item with an amount") << "";
        QTest::newRow("pattern") << "S%";
    }
    void unknownItemRefused()
    {
        QFETCH(QString, item);
        ItemSlipFixture f;
        QVERIFY(f.seeded);
        ItemSlip slips(f.conn());
        ItemSlipSaved saved;
        QCOMPARE(slips.Save(ItemSlipFixture::header(), {}, {ItemSlipFixture::line("Shirt", 1, 12.5, 12.5)}, &saved),
                 ItemSlip::Outcome::Done);
        const qint64 line = saved.lineKeys[0];
        // A new slip: nothing written.
        DbError e;
        QCOMPARE(slips.Save(ItemSlipFixture::header(), {},
                            {ItemSlipFixture::line("Shirt", 1, 5, 5), ItemSlipFixture::line(item, 1, 7, 7)}, &saved, {},
                            &e),
                 ItemSlip::Outcome::UnknownItem);
        QCOMPARE(e.description, QString("Could not find Laundry account name"));
        QCOMPARE(f.count("select count(*) from trans"), 1);
        QCOMPARE(f.count("select count(*) from Laundry"), 1);
        // An edit: neither the slip nor its lines change, no line goes.
        QCOMPARE(slips.Save(ItemSlipFixture::header(1), {},
                            {ItemSlipFixture::line("Shirt", 4, 12.5, 50, line), ItemSlipFixture::line(item, 1, 7, 7)},
                            &saved, {line}),
                 ItemSlip::Outcome::UnknownItem);
        QCOMPARE(linesOf(1), QStringList{"1|1|12.5|12.5"});
        QCOMPARE(scalar("select Amount from trans where Tcode = 1").toDouble(), 13.13);
    }

    void editSaveEditSave()
    {
        // Rows saved once keep their keys: saving again with the keys given
        // back rewrites them; a removed line goes, and the amount follows.
        ItemSlipFixture f;
        QVERIFY(f.seeded);
        ItemSlip slips(f.conn());
        ItemSlipSaved first;
        QCOMPARE(ItemSlipFixture::saveTwoLineSlip(slips, &first), ItemSlip::Outcome::Done);
        // Another slip's lines are never touched.
        ItemSlipSaved other;
        QCOMPARE(slips.Save(ItemSlipFixture::header(), {}, {ItemSlipFixture::line("blazer", 1, 30, 30)}, &other),
                 ItemSlip::Outcome::Done);

        // The edit: first line changed, a new line added.
        QList<ItemSlipLine> lines{ItemSlipFixture::line("Shirt", 4, 12.5, 50, first.lineKeys[0]),
                                  ItemSlipFixture::line("Trouser", 3, 10, 30, first.lineKeys[1]),
                                  ItemSlipFixture::line("Shirt S", 1, 20, 20)};
        ItemSlipSaved again;
        QCOMPARE(slips.Save(ItemSlipFixture::header(first.tcode), {}, lines, &again), ItemSlip::Outcome::Done);
        QCOMPARE(again.tcode, first.tcode);
        QCOMPARE(again.lineKeys.mid(0, 2), first.lineKeys);
        QVERIFY(again.lineKeys[2] > 0);
        // Saved once more with the keys now known: no duplicate.
        lines[2].autoId = again.lineKeys[2];
        QCOMPARE(slips.Save(ItemSlipFixture::header(first.tcode), {}, lines, &again), ItemSlip::Outcome::Done);
        QCOMPARE(linesOf(first.tcode), QStringList({"1|4|12.5|50", "4|3|10|30", "2|1|20|20"}));
        QCOMPARE(scalar("select Amount from trans where Tcode = ?", {first.tcode}).toDouble(), 105.0);

        // A line deleted in the edit: gone with the saving of the rest.
        QCOMPARE(slips.Save(ItemSlipFixture::header(first.tcode), {}, {lines[0], lines[2]}, &again, {lines[1].autoId}),
                 ItemSlip::Outcome::Done);
        QCOMPARE(linesOf(first.tcode), QStringList({"1|4|12.5|50", "2|1|20|20"}));
        QCOMPARE(scalar("select Amount from trans where Tcode = ?", {first.tcode}).toDouble(), 73.5);
        // Keys of another slip's lines are not this slip's to delete.
        QCOMPARE(
            slips.Save(ItemSlipFixture::header(first.tcode), {}, {lines[0], lines[2]}, &again, {other.lineKeys[0]}),
            ItemSlip::Outcome::Done);
        QCOMPARE(linesOf(other.tcode), QStringList{"3|1|30|30"});
    }

    void removeTakesEveryLine()
    {
        // More lines than the grid's first page, one without an item: all go
        // with the slip, nothing is copied to DelTrans, other slips stay.
        ItemSlipFixture f;
        QVERIFY(f.seeded);
        ItemSlip slips(f.conn());
        QList<ItemSlipLine> lines;
        for (int i = 0; i < 120; ++i)
            lines << ItemSlipFixture::line("Shirt", 1, 1, 1);
        ItemSlipSaved slip, other;
        QCOMPARE(slips.Save(ItemSlipFixture::header(), {}, lines, &slip), ItemSlip::Outcome::Done);
        QCOMPARE(slips.Save(ItemSlipFixture::header(), {}, {ItemSlipFixture::line("Shirt", 1, 1, 1)}, &other),
                 ItemSlip::Outcome::Done);
        exec("insert into Laundry (ref, amount) values (?, 4)", {slip.tcode});
        int n = 0;
        QVERIFY(slips.LineCount(slip.tcode, &n));
        QCOMPARE(n, 121);
        QCOMPARE(slips.Remove(slip.tcode, {}), ItemSlip::Outcome::Done);
        QCOMPARE(f.count("select count(*) from Laundry where ref = ?", {slip.tcode}), 0);
        QCOMPARE(f.count("select count(*) from trans where Tcode = ?", {slip.tcode}), 0);
        QCOMPARE(f.count("select count(*) from Laundry where ref = ?", {other.tcode}), 1);
        QCOMPARE(f.count("select count(*) from DelTrans"), 0);
        QVERIFY(slips.LineCount(other.tcode, &n));
        QCOMPARE(n, 1);
    }

    // A slip is item-wise by its lines: a new slip without one, or an edit
    // that would leave none, is refused with nothing written. An edit's way
    // out is RemoveEmptied: the charge kept in DelTrans with the deleter's
    // stamp, the slip and its lines gone, unless the slip changed meanwhile.
    void slipWithoutALine()
    {
        ItemSlipFixture f;
        QVERIFY(f.seeded);
        ItemSlip slips(f.conn());
        ItemSlipSaved saved, other;
        QCOMPARE(ItemSlipFixture::saveTwoLineSlip(slips, &saved), ItemSlip::Outcome::Done);
        const qint64 tcode = saved.tcode, shirt = saved.lineKeys[0], trouser = saved.lineKeys[1];
        const auto refused = [&](const ItemSlipHeader &h, const QList<ItemSlipLine> &lines,
                                 const QList<qint64> &removed) {
            DbError e;
            QCOMPARE(slips.Save(h, {}, lines, &other, removed, &e), ItemSlip::Outcome::Refused);
            QCOMPARE(e.description, QString("No item entered"));
            QCOMPARE(f.count("select count(*) from trans"), 1);
            QCOMPARE(linesOf(tcode), QStringList({"1|2|12.5|25", "4|3|10|30"}));
            QCOMPARE(scalar("select Amount from trans where Tcode = ?", {tcode}).toDouble(), 57.75);
        };
        // New: no row, a row of 0, a row that reads 0 to the paisa.
        refused(ItemSlipFixture::header(), {}, {});
        refused(ItemSlipFixture::header(), {ItemSlipFixture::line("Shirt", 0, 12.5, 0)}, {});
        refused(ItemSlipFixture::header(), {ItemSlipFixture::line("Shirt", 0.001, 1, 0.001)}, {});
        // Edit: every line zeroed, or every line removed.
        refused(ItemSlipFixture::header(tcode),
                {ItemSlipFixture::line("Shirt", 0, 12.5, 0, shirt), ItemSlipFixture::line("Trouser", 0, 10, 0, trouser)},
                {});
        refused(ItemSlipFixture::header(tcode), {}, {shirt, trouser});

        ItemSlipAsRead asRead;
        QVERIFY(RowsAsRead::readRow(f.conn(), "trans", "Tcode", tcode, &asRead.slip));
        QVERIFY(ItemSlipAsRead::ReadLines(f.conn(), tcode, &asRead.lines));
        const Charges::Stamp stamp{"CLERK", QDate(2024, 3, 5), QTime(10, 15)};
        // A line changed at another terminal since: nothing goes.
        exec("update Laundry set qty = 4, amount = 50 where autoid = ?", {shirt});
        DbError e;
        QCOMPARE(slips.RemoveEmptied(tcode, asRead, stamp, &e), ItemSlip::Outcome::Changed);
        QCOMPARE(f.count("select count(*) from trans"), 1);
        QCOMPARE(f.count("select count(*) from Laundry"), 2);
        QCOMPARE(f.count("select count(*) from DelTrans"), 0);

        QVERIFY(ItemSlipAsRead::ReadLines(f.conn(), tcode, &asRead.lines));
        QCOMPARE(slips.RemoveEmptied(tcode, asRead, stamp, &e), ItemSlip::Outcome::Done);
        QCOMPARE(f.count("select count(*) from trans"), 0);
        QCOMPARE(f.count("select count(*) from Laundry"), 0);
        const auto copy = f.conn().query("select Tcode, VouchNo, RegNo, Amount, TaxRate, UserName, DDate, DTime "
                                         "from DelTrans");
        QVERIFY(copy);
        QCOMPARE(copy->rows().size(), 1);
        const QVariantList r = copy->rows().first();
        QCOMPARE(r[0].toLongLong(), tcode);
        QCOMPARE(r[1].toString(), QString("L-1"));
        QCOMPARE(r[2].toLongLong(), qint64(7));
        QCOMPARE(r[3].toDouble(), 57.75);
        QCOMPARE(r[4].toInt(), 5);
        QCOMPARE(r[5].toString(), QString("CLERK"));
        QCOMPARE(Connection::toDate(r[6]), stamp.date);
        QCOMPARE(Connection::toTime(r[7]), stamp.time);
        // Gone meanwhile: nothing more to do.
        QCOMPARE(slips.RemoveEmptied(tcode, {}, stamp, &e), ItemSlip::Outcome::NotOpen);
        QCOMPARE(f.count("select count(*) from DelTrans"), 1);
    }

    void closedSlipIsNotChanged_data()
    {
        QTest::addColumn<QString>("status");
        QTest::newRow("checked out") << "C";
        QTest::newRow("deleted meanwhile") << "";
    }
    void closedSlipIsNotChanged()
    {
        QFETCH(QString, status);
        ItemSlipFixture f;
        QVERIFY(f.seeded);
        ItemSlip slips(f.conn());
        ItemSlipSaved saved;
        QCOMPARE(slips.Save(ItemSlipFixture::header(), {}, {ItemSlipFixture::line("Shirt", 2, 12.5, 25)}, &saved),
                 ItemSlip::Outcome::Done);
        if (status.isEmpty())
            exec("delete from trans where Tcode = ?", {saved.tcode});
        else
            exec("update trans set status = ? where Tcode = ?", {status, saved.tcode});
        DbError e;
        QCOMPARE(slips.Save(ItemSlipFixture::header(saved.tcode), {},
                            {ItemSlipFixture::line("Shirt", 9, 12.5, 112.5, saved.lineKeys[0])}, &saved, {}, &e),
                 ItemSlip::Outcome::NotOpen);
        QCOMPARE(e.description, Charges::closedMessage());
        QCOMPARE(slips.Remove(saved.tcode, {}, &e), ItemSlip::Outcome::NotOpen);
        QCOMPARE(linesOf(saved.tcode), QStringList{"1|2|12.5|25"});
        if (!status.isEmpty())
            QCOMPARE(scalar("select Amount from trans where Tcode = ?", {saved.tcode}).toDouble(), 26.25);
    }

    void refusedPartWayLeavesNothing()
    {
        ItemSlipFixture f;
        QVERIFY(f.seeded);
        ItemSlip slips(f.conn());
        ItemSlipSaved saved;
        QCOMPARE(slips.Save(ItemSlipFixture::header(), {}, {ItemSlipFixture::line("Shirt", 2, 12.5, 25)}, &saved),
                 ItemSlip::Outcome::Done);
        f.refuseLinesOf13AndChargeDeletes();
        DbError e;
        // A new slip whose second line is refused: no slip, no first line.
        QCOMPARE(slips.Save(ItemSlipFixture::header(), {},
                            {ItemSlipFixture::line("Shirt", 1, 5, 5), ItemSlipFixture::line("Shirt", 1, 13, 13)},
                            nullptr, {}, &e),
                 ItemSlip::Outcome::Failed);
        QVERIFY2(e.description.contains("write refused"), qPrintable(e.description));
        QCOMPARE(f.count("select count(*) from trans"), 1);
        QCOMPARE(f.count("select count(*) from Laundry"), 1);
        // An edit refused after the slip row and a line were rewritten and a
        // line deleted: all as before.
        QCOMPARE(slips.Save(ItemSlipFixture::header(saved.tcode), {},
                            {ItemSlipFixture::line("Trouser", 1, 10, 10), ItemSlipFixture::line("Shirt", 1, 13, 13)},
                            nullptr, {saved.lineKeys[0]}),
                 ItemSlip::Outcome::Failed);
        QCOMPARE(linesOf(saved.tcode), QStringList{"1|2|12.5|25"});
        QCOMPARE(scalar("select Amount from trans where Tcode = ?", {saved.tcode}).toDouble(), 26.25);
        // A delete refused at the slip row keeps its lines.
        QCOMPARE(slips.Remove(saved.tcode, {}), ItemSlip::Outcome::Failed);
        QCOMPARE(linesOf(saved.tcode), QStringList{"1|2|12.5|25"});
        // The connection is usable afterwards.
        QCOMPARE(slips.Save(ItemSlipFixture::header(), {}, {ItemSlipFixture::line("Shirt", 1, 5, 5)}, &saved),
                 ItemSlip::Outcome::Done);
        QCOMPARE(saved.tcode, qint64(2));
    }

    void twoTerminalsAtOnce()
    {
        // Each terminal saves slips whose lines carry its own quantity: every
        // slip gets its own key and only its own lines.
        ItemSlipFixture f;
        QVERIFY(f.seeded);
        const int terminals = 2, each = 12;
        QMutex mutex;
        QStringList failures;
        QList<QPair<int, qint64>> slips;  // terminal, Tcode
        std::vector<std::function<void()>> jobs;
        for (int t = 0; t < terminals; ++t) {
            jobs.emplace_back([&, t] {
                Connection conn(f.db, f.env.dir());
                DbError e;
                if (!openTerminal(conn, mutex, failures, &e))
                    return;
                ItemSlip store(conn);
                for (int i = 0; i < each; ++i) {
                    const double qty = t + 1;
                    ItemSlipSaved saved;
                    const ItemSlip::Outcome o = store.Save(ItemSlipFixture::header(), {},
                                                           {ItemSlipFixture::line("Shirt", qty, 10, qty * 10),
                                                            ItemSlipFixture::line("Trouser", qty, 1, qty)},
                                                           &saved, {}, &e);
                    QMutexLocker lock(&mutex);
                    if (o != ItemSlip::Outcome::Done)
                        failures << e.description;
                    else
                        slips << qMakePair(t, saved.tcode);
                }
            });
        }
        runTogether(jobs);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        QCOMPARE(slips.size(), terminals * each);
        QCOMPARE(f.count("select count(distinct Tcode) from trans"), terminals * each);
        for (const auto &[t, tcode] : slips) {
            const QString q = QString::number(t + 1);
            QCOMPARE(linesOf(tcode), QStringList({"1|" + q + "|10|" + QString::number((t + 1) * 10), "4|" + q + "|1|" + q}));
        }
        QCOMPARE(f.count("select count(*) from Laundry"), 2 * terminals * each);
    }

    // Slip L-1 (Shirt 2, Trouser 3) read at two terminals: the second
    // changes Shirt to 5 and adds a Blazer line; the first then saves
    // Trouser 4 over what it read: refused, the second terminal's slip
    // stands. A delete over the old reading is refused the same way. Read
    // again, the first terminal's change goes over the new lines.
    void slipChangedAtAnotherTerminalIsNotWrittenOver()
    {
        ItemSlipFixture f;
        QVERIFY(f.seeded);
        ItemSlip slips(f.conn());
        ItemSlipSaved saved;
        QCOMPARE(ItemSlipFixture::saveTwoLineSlip(slips, &saved), ItemSlip::Outcome::Done);
        const qint64 shirt = saved.lineKeys[0], trouser = saved.lineKeys[1];
        const auto read = [&](Connection &conn) {
            ItemSlipAsRead asRead;
            DbError e;
            if (!RowsAsRead::readRow(conn, "trans", "Tcode", saved.tcode, &asRead.slip, &e)
                || !ItemSlipAsRead::ReadLines(conn, saved.tcode, &asRead.lines, &e))
                qWarning("%s", qPrintable(e.description));
            return asRead;
        };
        ItemSlipAsRead first = read(f.conn());

        Connection other(f.db, f.env.dir());
        QVERIFY(other.open());
        ItemSlipSaved again;
        DbError e;
        QCOMPARE(ItemSlip(other).Save(ItemSlipFixture::header(saved.tcode), read(other),
                                      {ItemSlipFixture::line("Shirt", 5, 12.5, 62.5, shirt),
                                       ItemSlipFixture::line("Trouser", 3, 10, 30, trouser),
                                       ItemSlipFixture::line("blazer", 1, 30, 30)},
                                      &again, {}, &e),
                 ItemSlip::Outcome::Done);
        const QStringList theirs{"1|5|12.5|62.5", "4|3|10|30", "3|1|30|30"};

        const QList<ItemSlipLine> mine{ItemSlipFixture::line("Shirt", 2, 12.5, 25, shirt),
                                       ItemSlipFixture::line("Trouser", 4, 10, 40, trouser)};
        QCOMPARE(slips.Save(ItemSlipFixture::header(saved.tcode), first, mine, &again, {}, &e),
                 ItemSlip::Outcome::Changed);
        QCOMPARE(e.description, QString("The slip was changed at another terminal meanwhile: your typing is kept; "
                                        "look at the change and save again."));
        QCOMPARE(linesOf(saved.tcode), theirs);
        // (62.50 + 30 + 30) + 5 % = 128.625, to the paisa
        QCOMPARE(scalar("select Amount from trans where Tcode = ?", {saved.tcode}).toDouble(), 128.63);
        QCOMPARE(slips.Remove(saved.tcode, first, &e), ItemSlip::Outcome::Changed);
        QCOMPARE(e.description, QString("The slip was changed at another terminal meanwhile: nothing was deleted; "
                                        "look at the change and delete again."));
        QCOMPARE(linesOf(saved.tcode), theirs);

        first = read(f.conn());
        QCOMPARE(slips.Save(ItemSlipFixture::header(saved.tcode), first,
                            {ItemSlipFixture::line("Shirt", 5, 12.5, 62.5, shirt),
                             ItemSlipFixture::line("Trouser", 4, 10, 40, trouser),
                             ItemSlipFixture::line("blazer", 1, 30, 30, again.lineKeys[2])},
                            &again, {}, &e),
                 ItemSlip::Outcome::Done);
        QCOMPARE(linesOf(saved.tcode), QStringList({"1|5|12.5|62.5", "4|4|10|40", "3|1|30|30"}));
    }

    // The account head the slip names, deleted at another terminal after the
    // window listed it: the save is refused in words and writes nothing.
    // The same for an item deleted while the save is under way: the item
    // list the save reads still has it, and the delete, held open at the
    // other terminal, is committed while the save waits for the item's row.
    void masterGoneMeanwhileIsRefused_data()
    {
        QTest::addColumn<QString>("gone");
        QTest::addColumn<bool>("heldOpen");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("account head") << "delete from achead where Accode = 3" << false
                                      << "Account head 3 no longer exists: choose another.";
        QTest::newRow("item") << "delete from LItem where lcode = 4" << true
                              << "The item \"Trouser\" no longer exists: choose another.";
    }
    void masterGoneMeanwhileIsRefused()
    {
        QFETCH(QString, gone);
        QFETCH(bool, heldOpen);
        QFETCH(QString, refusal);
        ItemSlipFixture f;
        QVERIFY(f.seeded);
        // On SQLite the save's writer waits at its start, on no row: when it
        // reads the item list against the held delete's commit cannot be
        // set from here, so the held delete runs on PostgreSQL only.
        if (heldOpen && !f.env.onPostgres())
            QSKIP("the save waits for the item's row on PostgreSQL only");
        Connection other(f.db, f.env.dir());
        QVERIFY(other.open());
        std::unique_ptr<Transaction> held;
        if (heldOpen)
            held = std::make_unique<Transaction>(other);
        QCOMPARE(other.exec(gone), 1);

        ItemSlip::Outcome outcome = ItemSlip::Outcome::Done;
        DbError e;
        std::unique_ptr<QThread> terminal(QThread::create([&] {
            Connection conn(f.db, f.env.dir());
            if (!conn.open(&e))
                return;
            ItemSlipSaved saved;
            outcome = ItemSlip(conn).Save(ItemSlipFixture::header(), {},
                                          {ItemSlipFixture::line("Shirt", 2, 12.5, 25),
                                           ItemSlipFixture::line("Trouser", 3, 10, 30)},
                                          &saved, {}, &e);
        }));
        terminal->start();
        if (held) {
            if (f.env.onPostgres()) {
                Connection watch(f.db, f.env.dir());
                QVERIFY(watch.open());
                QTRY_VERIFY_WITH_TIMEOUT(watch.scalar("select count(*) from pg_locks where not granted").toInt() > 0,
                                         30000);
            }
            QVERIFY(held->commit());
        }
        terminal->wait();
        QCOMPARE(int(outcome), int(ItemSlip::Outcome::Refused));
        QCOMPARE(e.description, refusal);
        QCOMPARE(f.count("select count(*) from trans"), 0);
        QCOMPARE(f.count("select count(*) from Laundry"), 0);
    }
};

QTEST_MAIN(tst_ItemSlip)
#include "tst_ItemSlip.moc"
