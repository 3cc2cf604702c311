#pragma once
// The bill reports' company: rooms, parties, stays, bill lines, receipts and
// allocations whose report rows are worked out by hand in the tests.

#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"

#include <QDate>
#include <QTime>

namespace billfixture {

inline QDate dec(int day) { return QDate(2026, 12, day); }

// A stay charged to a party in a room.
[[nodiscard]] inline bool stay(int key, int room, int party)
{
    return seed::openStay({.key = key, .arrival = dec(1), .room = room, .party = party});
}

// A bill line of a stay's bill.
[[nodiscard]] inline bool line(int stay, int billno, int day, const QTime &at, int days, int account,
                               const QVariant &amount, const QVariant &lt)
{
    return seed::bill({.stay = stay,
                       .number = billno,
                       .date = dec(day),
                       .time = at,
                       .days = days,
                       .lines = {{.date = dec(day), .account = account, .amount = amount, .lt = lt}}});
}

[[nodiscard]] inline bool allocation(int receipt, int billno, int stay, double amount)
{
    return seed::allocation({.receipt = receipt, .bill = billno, .stay = stay, .amount = amount});
}

[[nodiscard]] inline bool receipt(int code, int stay, double amount, int party)
{
    return seed::receipt({.key = code,
                          .number = QString::number(code),
                          .date = dec(14),
                          .stay = stay,
                          .amount = amount,
                          .party = party,
                          .debtor = party});
}


// Rooms 1 "101", 2 "9", 3 "10", 4 "Suite" (no bills). Parties 0 Cash,
// -1 Visa Card, -2 Amex Card, 5 Bharat Tours, 7 apex travels, 9 Zenith
// Ltd. The period is the 10th to the 14th.
[[nodiscard]] inline bool seed()
{
    VERIFY_OR_FALSE(seed::room({.code = 1}));
    VERIFY_OR_FALSE(seed::room({.code = 2, .name = "9"}));
    VERIFY_OR_FALSE(seed::room({.code = 3, .name = "10"}));
    VERIFY_OR_FALSE(seed::room({.code = 4, .name = "Suite"}));
    exec("delete from customer");
    exec("insert into customer (Cucode, Cuname) values (0, 'Cash'), (-1, 'Visa Card'), (-2, 'Amex Card'), "
         "(5, 'Bharat Tours'), (7, 'apex travels'), (9, 'Zenith Ltd')");
    // 201: Bharat, room 101, left the 10th (first day) 11:00 after 2
    // days: tariff 1000 + 1000 (tax 100 each), extra bed 200,
    // restaurant 150, service tax 62.5: 2000 / 200 / 412.5 = 2612.5.
    VERIFY_OR_FALSE(stay(201, 1, 5));
    VERIFY_OR_FALSE(line(201, 1, 10, QTime(11, 0), 2, 0, 1000, 100));
    VERIFY_OR_FALSE(line(201, 1, 10, QTime(11, 0), 2, 0, 1000, 100));
    VERIFY_OR_FALSE(line(201, 1, 10, QTime(11, 0), 2, 5, 200, 0));
    VERIFY_OR_FALSE(line(201, 1, 10, QTime(11, 0), 2, 2, 150, 0));
    VERIFY_OR_FALSE(line(201, 1, 10, QTime(11, 0), 2, -1, 62.5, 0));
    // 202: apex, room 9, the 12th 09:30: 800 / 80 / telephone 40.25.
    VERIFY_OR_FALSE(stay(202, 2, 7));
    VERIFY_OR_FALSE(line(202, 2, 12, QTime(9, 30), 1, 0, 800, 80));
    VERIFY_OR_FALSE(line(202, 2, 12, QTime(9, 30), 1, 1, 40.25, 0));
    // 203: cash, room 10, the 12th 08:00: 500 / 0 / 0.
    VERIFY_OR_FALSE(stay(203, 3, 0));
    VERIFY_OR_FALSE(line(203, 3, 12, QTime(8, 0), 1, 0, 500, 0));
    // 204: Visa, room 101, the 15th (after the period): 700 / 70.
    VERIFY_OR_FALSE(stay(204, 1, -1));
    VERIFY_OR_FALSE(line(204, 4, 15, QTime(10, 0), 1, 0, 700, 70));
    // 205: Zenith, room 9, the 14th (last day) 18:00: 1000 / 100 /
    // laundry 1.5 = 1101.5.
    VERIFY_OR_FALSE(stay(205, 2, 9));
    VERIFY_OR_FALSE(line(205, 5, 14, QTime(18, 0), 1, 0, 1000, 100));
    VERIFY_OR_FALSE(line(205, 5, 14, QTime(18, 0), 1, 3, 1.5, 0));
    // 206: Bharat in a room that is gone, the 11th: 100 / 10.
    VERIFY_OR_FALSE(stay(206, 99, 5));
    VERIFY_OR_FALSE(line(206, 6, 11, QTime(10, 0), 1, 0, 100, 10));
    // 207: a party that is gone, room 10, the 11th.
    VERIFY_OR_FALSE(stay(207, 3, 42));
    VERIFY_OR_FALSE(line(207, 9, 11, QTime(10, 0), 1, 0, 400, 40));
    // 208: Bharat, room 9, the 9th (before the period).
    VERIFY_OR_FALSE(stay(208, 2, 5));
    VERIFY_OR_FALSE(line(208, 10, 9, QTime(10, 0), 1, 0, 900, 90));
    // 209: bill lines without a stay.
    VERIFY_OR_FALSE(line(209, 11, 11, QTime(10, 0), 1, 0, 300, 30));
    // 210: Amex, room 10, the 13th 10:00: 600 / 60, and a line of
    // account 4 without an amount: 600 / 60 / 0.
    VERIFY_OR_FALSE(stay(210, 3, -2));
    VERIFY_OR_FALSE(line(210, 7, 13, QTime(10, 0), 1, 0, 600, 60));
    VERIFY_OR_FALSE(line(210, 7, 13, QTime(10, 0), 1, 4, QVariant(), QVariant()));
    // 211: apex, room 101, the 11th 12:00: 300 / 0 / 0.
    VERIFY_OR_FALSE(stay(211, 1, 7));
    VERIFY_OR_FALSE(line(211, 8, 11, QTime(12, 0), 1, 0, 300, 0));

    // What is due: 201 2612.5 less receipts 11 (1000) and 12 (500 and
    // 300 on two lines) = 812.5; 202 920.25 less an advance of 919.25 =
    // 1.00; 205 1101.5 less 1100.49 = 1.01; 211 settled by receipt 14;
    // 210 660 unpaid.
    VERIFY_OR_FALSE(allocation(11, 1, 201, 1000));
    VERIFY_OR_FALSE(allocation(12, 1, 201, 500));
    VERIFY_OR_FALSE(allocation(12, 1, 201, 300));
    VERIFY_OR_FALSE(receipt(21, 202, 919.25, 7));
    VERIFY_OR_FALSE(receipt(22, 205, 1100.49, 9));
    VERIFY_OR_FALSE(allocation(14, 8, 211, 300));
    return !QTest::currentTestFailed();
}

} // namespace billfixture
