#pragma once
// A logged-in company for item-wise slips: rooms 101 and 102, an open stay in
// room 101 (stay key 7, "Asha Rao", in since 1 March 2024), and the items
// Shirt 12.50, Shirt Silk 20.00, Trouser 10.00 and Blazer 30.00.

#include "db/Connection.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "postings/ItemSlip.h"
#include "shell/AppContext.h"

#include <QSqlError>
#include <QSqlQuery>

struct ItemSlipFixture {
    TestEnv env;
    QString db;
    bool seeded = false;  // the rows written: check it before using the fixture

    ItemSlipFixture()
    {
        db = env.makeReadyCompany();
        env.loginAs(db);
        env.clock.set(QDate(2024, 3, 5), QTime(9, 41));
        seeded = seedRows();
    }

    // The rooms, the stay and the items, on the logged-in company.
    [[nodiscard]] static bool seedRows()
    {
        if (!seed::room({.code = 1, .flag = "O"}) || !seed::room({.code = 2, .flag = ""})
            || !seed::openStay({.key = 7, .arrival = QDate(2024, 3, 1), .room = 1, .guest = "Asha Rao"}))
            return false;
        // Stored out of name order, so the order comes from the reading.
        exec("insert into LItem (lcode, lname, rate) values (4, 'Trouser', 10)");
        exec("insert into LItem (lcode, lname, rate) values (2, 'Shirt Silk', 20)");
        exec("insert into LItem (lcode, lname, rate) values (1, 'Shirt', 12.5)");
        exec("insert into LItem (lcode, lname, rate) values (3, 'blazer', 30)");
        return !QTest::currentTestFailed();
    }

    static Connection &conn() { return *app().gConn; }
    int count(const QString &sql, const QVariantList &params = {}) { return scalar(sql, params).toInt(); }

    static ItemSlipHeader header(qint64 tcode = 0)
    {
        ItemSlipHeader h;
        h.tcode = tcode;
        h.vouchNo = QStringLiteral("L-1");
        h.tdate = QDate(2024, 3, 5);
        h.dateText = QStringLiteral("05/03/2024");
        h.today = QDate(2024, 3, 5);
        h.ttime = QTime(9, 41);
        h.roomNo = 1;
        h.regNo = 7;
        h.taxPercent = 5;
        h.account = 3;
        h.hasAccount = true;
        return h;
    }
    static ItemSlipLine line(const QString &item, double qty, double rate, double amount, qint64 autoId = 0)
    {
        ItemSlipLine l;
        l.autoId = autoId;
        l.itemText = item;
        l.qty = qty;
        l.rate = rate;
        l.amount = amount;
        return l;
    }

    // Saves a new slip of 2 x 12.50 = 25.00 and 3 x 10.00 = 30.00 at 5 %:
    // 57.75.
    static ItemSlip::Outcome saveTwoLineSlip(ItemSlip &slips, ItemSlipSaved *saved)
    {
        return slips.Save(header(), {}, {line("Shirt", 2, 12.5, 25), line("Trouser", 3, 10, 30)}, saved);
    }

    // A statement run on the engine directly (triggers, functions).
    void raw(const QString &sql)
    {
        QSqlQuery q(conn().database());
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    }

    // Makes the database refuse a write part-way: inserting a line whose
    // amount is 13, or deleting a charge.
    void refuseLinesOf13AndChargeDeletes()
    {
        if (env.onPostgres()) {
            raw("create function refuse_write() returns trigger as "
                "'begin raise exception ''write refused''; end' language plpgsql");
            raw("create trigger refuse_line before insert on laundry for each row "
                "when (new.amount = 13) execute function refuse_write()");
            raw("create trigger refuse_charge before delete on trans for each row execute function refuse_write()");
        } else {
            raw("create trigger refuse_line before insert on Laundry when new.amount = 13 "
                "begin select raise(abort, 'write refused'); end");
            raw("create trigger refuse_charge before delete on trans "
                "begin select raise(abort, 'write refused'); end");
        }
    }
};
