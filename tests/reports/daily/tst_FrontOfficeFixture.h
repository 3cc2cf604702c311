/*
 * Seeds the hotel in the table above into the test database for the front-office report tests: two
 * room groups, four rooms, one party, eight stays, their bill lines, four charges and six
 * receipts. Rows go in through seed:: helpers, each wrapped in VERIFY_OR_FALSE so the first failed
 * one returns false, and through direct exec inserts for groups and bill lines. Every day number
 * goes through dec(), so all of them are December 2026 days. The tests call seed() from init() and
 * check its result, so no case runs on a partly seeded hotel.
 */
#pragma once
// The hotel the front-office report tests read, around 12/12/2026 (the
// test clock's today):
//
//   stay room party arrived      left (bill, amount + luxury tax)   state
//   1    9    0     10/12 14:00  -                                   open, rate 400, charges 30 + 20
//   2    10   5     11/12 09:00  12/12 10:00 (bill 7: 500+50, 40+0)  closed
//   3    11   0     12/12 12:00  -                                   open, rate 300, charge 25
//   4    12   0     12/12 18:00  12/12 19:00 (bill 8: 200+20)        closed, charge 15
//   5    11   5     09/12 08:00  14/12 11:00 (bill 9: 1000+100)      closed
//   6    12   0     13/12 10:00  -                                   open, rate 200
//   7    9    0     05/12 10:00  11/12 10:00 (bill 6: 300+30)        closed
//   8    10   77    12/12 11:00  12/12 11:30 (bill 10: 90+0)         closed, party 77 has no row
//   Stay 7's earlier bill 5 of 12/12 was undone (archived in DelCheckOut).
//
//   receipt no   date   time   stay amount from
//   1       1    12/12  10:00  2    300    5 ACME
//   2       2    12/12  11:30  2    200    0 CASH
//   3       3    12/12  15:00  0    100    99 (no row)
//   4       4    13/12  12:00  1    50     0 CASH
//   5       A5   11/12  09:00  -    70     5 ACME
//   6       6    20/12  10:00  2    10     0 CASH

#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "shell/AppContext.h"

#include <QDate>
#include <QTime>

namespace frontoffice {

// Day of December 2026, so dec(12) is 12/12/2026, the day the report windows open on.
inline QDate dec(int day) { return QDate(2026, 12, day); }

[[nodiscard]] inline bool seed()
{
    // The connection is only used for bindDate and bindTime, which turn dates and times into the
    // values the bill-line inserts bind.
    Connection &c = *app().gConn;
    // Group 1 holds rooms 9 and 10, group 2 rooms 11 and 12; stays refer to the room codes 1 to 4,
    // and the reports print the room names.
    exec("insert into rgroup (Rgcode, Rgname) values (1, 'DLX'), (2, 'STD')");
    VERIFY_OR_FALSE(seed::room({.code = 1, .name = "9", .group = 1, .type = "AC"}));
    VERIFY_OR_FALSE(seed::room({.code = 2, .name = "10", .group = 1, .type = "AC"}));
    VERIFY_OR_FALSE(seed::room({.code = 3, .name = "11", .group = 2, .type = "NON AC"}));
    VERIFY_OR_FALSE(seed::room({.code = 4, .name = "12", .group = 2, .type = "NON AC"}));
    // Party 5 is the only party row, so stays with party 0 have no party and stay 8's party 77
    // matches no row.
    VERIFY_OR_FALSE(seed::party({.code = 5, .name = "ACME", .discount = 0, .foodDiscount = 0}));
    // Reg no, guest and address all carry the key, so key 4 gives R4, Guest 4 and Street 4; luxury
    // tax is a tenth of the rate, so rate 400 gives 40. Open stays get a null QString status,
    // closed ones their own reg no.
    auto stay = [&](int key, int room, int party, int arrived, const QTime &at, double rate, bool open) {
        return seed::openStay({.key = key,
                               .regNo = QStringLiteral("R%1").arg(key),
                               .arrival = dec(arrived),
                               .arrivalTime = at,
                               .room = room,
                               .party = party,
                               .guest = QStringLiteral("Guest %1").arg(key),
                               .address = QStringLiteral("Street %1").arg(key),
                               .city = "Pune",
                               .persons = 2,
                               .rate = rate,
                               .lt = rate / 10,
                               .disc = 5,
                               .status = open ? QVariant(QString()) : QVariant(QStringLiteral("R%1").arg(key))});
    };
    // Arguments: key, room code, party, arrival day, arrival time, rate, still open; room code 1
    // is room 9.
    VERIFY_OR_FALSE(stay(1, 1, 0, 10, QTime(14, 0), 400, true));
    VERIFY_OR_FALSE(stay(2, 2, 5, 11, QTime(9, 0), 500, false));
    VERIFY_OR_FALSE(stay(3, 3, 0, 12, QTime(12, 0), 300, true));
    VERIFY_OR_FALSE(stay(4, 4, 0, 12, QTime(18, 0), 200, false));
    VERIFY_OR_FALSE(stay(5, 3, 5, 9, QTime(8, 0), 1000, false));
    VERIFY_OR_FALSE(stay(6, 4, 0, 13, QTime(10, 0), 200, true));
    VERIFY_OR_FALSE(stay(7, 1, 0, 5, QTime(10, 0), 300, false));
    VERIFY_OR_FALSE(stay(8, 2, 77, 12, QTime(11, 0), 100, false));
    // One bill line in the named table with voucher 'Tariff' and account 0, the check-out day
    // written as both coutdate and cdate. A bill may have several lines: bill 7's two give 500 +
    // 50 + 40 + 0 = 590, the amount the check-out report shows for R2.
    auto line = [&](const char *table, int stayKey, int bill, int day, const QTime &at, double amount, double lt) {
        exec(QStringLiteral("insert into %1 (regno, billno, coutdate, couttime, vouchno, cdate, account, amount, lt)"
                            " values (?, ?, ?, ?, 'Tariff', ?, 0, ?, ?)")
                 .arg(QString::fromLatin1(table)),
             {stayKey, bill, c.bindDate(dec(day)), c.bindTime(at), c.bindDate(dec(day)), amount, lt});
    };
    line("checkout", 2, 7, 12, QTime(10, 0), 500, 50);
    line("checkout", 2, 7, 12, QTime(10, 0), 40, 0);
    line("checkout", 4, 8, 12, QTime(19, 0), 200, 20);
    line("checkout", 5, 9, 14, QTime(11, 0), 1000, 100);
    line("checkout", 7, 6, 11, QTime(10, 0), 300, 30);
    line("checkout", 8, 10, 12, QTime(11, 30), 90, 0);
    // Same shape but in DelCheckOut, so this bill is not read as a check-out.
    line("DelCheckOut", 7, 5, 12, QTime(9, 0), 300, 30);
    // Each charge has voucher "1", time 13:00 and account 1; only stay, day and amount vary.
    auto charge = [&](int stayKey, int day, double amount) {
        return seed::charge(
            {.voucher = "1", .date = dec(day), .time = QTime(13, 0), .stay = stayKey, .account = 1, .amount = amount});
    };
    VERIFY_OR_FALSE(charge(1, 10, 30));
    VERIFY_OR_FALSE(charge(1, 13, 20));
    VERIFY_OR_FALSE(charge(3, 12, 25));
    VERIFY_OR_FALSE(charge(4, 12, 15));
    // The stay is a QVariant so a NULL can be passed; the party column is always 0 and the paying
    // party goes in debtor.
    auto receipt = [&](int key, const char *no, int day, const QTime &at, const QVariant &stayKey, double amount,
                       int from) {
        return seed::receipt({.key = key,
                              .number = QString::fromLatin1(no),
                              .date = dec(day),
                              .time = at,
                              .stay = stayKey,
                              .amount = amount,
                              .party = 0,
                              .debtor = from});
    };
    VERIFY_OR_FALSE(receipt(1, "1", 12, QTime(10, 0), 2, 300, 5));
    VERIFY_OR_FALSE(receipt(2, "2", 12, QTime(11, 30), 2, 200, 0));
    // Stay 0 and debtor 99: a receipt tied to no stay, from a party with no row.
    VERIFY_OR_FALSE(receipt(3, "3", 12, QTime(15, 0), 0, 100, 99));
    VERIFY_OR_FALSE(receipt(4, "4", 13, QTime(12, 0), 1, 50, 0));
    // A null LongLong variant stores NULL as the stay, the second kind of receipt without a stay.
    VERIFY_OR_FALSE(receipt(5, "A5", 11, QTime(9, 0), QVariant(QMetaType(QMetaType::LongLong)), 70, 5));
    VERIFY_OR_FALSE(receipt(6, "6", 20, QTime(10, 0), 2, 10, 0));
    // A failure recorded anywhere during seeding, not only in the wrapped calls, makes seed()
    // return false.
    return !QTest::currentTestFailed();
}

} // namespace frontoffice
