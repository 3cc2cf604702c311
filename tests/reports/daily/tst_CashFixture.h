#pragma once
// The bills, receipts and archived bills the cash report tests share, on the
// logged-in company's connection, and a row written out with its value
// types, so that two engines' rows compare as texts.
//
// Period 10/03/2026 to 12/03/2026. Parties: -2 DEBIT CARD, -1 CREDIT CARD,
// 0 CASH (fixed rows), 5 ACME LTD (a debtor).
//   stay 6  R6  room 101, cash, 2 guests, no discount, in 08/03 14:00:
//           bill 11 on 10/03 10:30: tariff 1000 + 1000 (luxury tax 100 each,
//           days 1 and 2), telephone 50, restaurant 40, laundry 30, sundry 20,
//           extra bed 15, head 7 5, service tax 80 and cesses 2 and 1.
//   stay 8  R8  room 102, credit card, discount 10 "MGR":
//           bill 12 on 11/03 14:00: tariff 500 (tax 50).
//   stay 10 R10 room 103, debtor 5, discount 5: bill 13 on 12/03 11:00:
//           tariff 700 (tax 70).
//   stay 14 R14 room 101, cash, discount empty: bill 14 on 12/03 12:00:
//           tariff 100.
//   stay 11 R11 room 102, cash: bill 15 on 13/03 (after the period).
//   stay 12 R12 room 103, party 99 (no such party): bill 16 on 11/03.
//   receipts: 6 "A6" 12/03 09:00 debtor 100; 7 "RC7" 10/03 11:00 cash 300;
//           9 "RC9" 11/03 16:00 debit card 200; 4 "RC4" 09/03 cash 999
//           (before the period); 5 "RC5" 11/03 party 77 (no such party).
// Modified bills:
//   stay 20 R20 room 101, cash: undone once (undo 1: bill 21 on 10/03 10:00,
//           tariff 1000 tax 100, service tax 50), billed again under the
//           same number, date and time with restaurant 40 added.
//   stay 22 R22 room 102, cash: undone twice and not billed again; both
//           copies bill 23 on 11/03 09:00: undo 2 tariff 500 tax 50; undo 3
//           the same and telephone 20.
//   stay 25 R25 room 103, cash: undone (undo 4, bill 26 of 09/03, before
//           the period), billed again as bill 27 on 12/03 08:00: tariff 300.

#include "convert/Convert.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"

#include <QDate>
#include <QStringList>
#include <QTime>

namespace cashfixture {

inline QDate mar(int day) { return QDate(2026, 3, day); }

[[nodiscard]] inline bool stay(int key, const char *regno, int room, int party, int persons, const QVariant &disc,
                               const QVariant &ref = QVariant())
{
    return seed::openStay({.key = key,
                           .regNo = QString::fromLatin1(regno),
                           .arrival = mar(8),
                           .arrivalTime = QTime(14, 0),
                           .room = room,
                           .party = party,
                           .persons = persons,
                           .disc = disc,
                           .ref = ref,
                           .status = QString::fromLatin1(regno)});
}

// One bill line in checkout, or in DelCheckOut under an undo number.
inline void line(int stay, int billno, const QDate &day, const QTime &at, int account, double amount, double lt = 0,
                 int days = 1, int undoNo = 0)
{
    Connection &c = *app().gConn;
    const QString table = undoNo ? QStringLiteral("DelCheckOut") : QStringLiteral("checkout");
    const QString undoCol = undoNo ? QStringLiteral(", UndoNo") : QString();
    const QString undoVal = undoNo ? QStringLiteral(", %1").arg(undoNo) : QString();
    exec(QStringLiteral("insert into %1 (regno, billno, coutdate, couttime, days, vouchno, cdate, account, amount, "
                        "lt%2) values (?, ?, ?, ?, ?, 'V', ?, ?, ?, ?%3)")
             .arg(table, undoCol, undoVal),
         {stay, billno, c.bindDate(day), c.bindTime(at), days, c.bindDate(day), account, amount, lt});
}

[[nodiscard]] inline bool receipt(int code, const char *number, const QDate &day, const QTime &at, int party,
                                  double amount)
{
    return seed::receipt({.key = code,
                          .number = QString::fromLatin1(number),
                          .date = day,
                          .time = at,
                          .stay = 0,
                          .amount = amount,
                          .party = party});
}

[[nodiscard]] inline bool seedMasters()
{
    for (qint64 code : {1, 2, 3})
        VERIFY_OR_FALSE(seed::room({.code = code}));
    VERIFY_OR_FALSE(seed::party({.code = 5, .name = "ACME LTD"}));
    return !QTest::currentTestFailed();
}

[[nodiscard]] inline bool seedCashBills()
{
    VERIFY_OR_FALSE(stay(6, "R6", 1, 0, 2, 0.0));
    const QTime t6(10, 30);
    line(6, 11, mar(10), t6, 0, 1000, 100, 1);
    line(6, 11, mar(10), t6, 0, 1000, 100, 2);
    line(6, 11, mar(10), t6, 1, 50);
    line(6, 11, mar(10), t6, 2, 40);
    line(6, 11, mar(10), t6, 3, 30);
    line(6, 11, mar(10), t6, 4, 20);
    line(6, 11, mar(10), t6, 5, 15);
    line(6, 11, mar(10), t6, 7, 5);
    line(6, 11, mar(10), t6, -1, 80);
    line(6, 11, mar(10), t6, -2, 2);
    line(6, 11, mar(10), t6, -3, 1);
    VERIFY_OR_FALSE(stay(8, "R8", 2, -1, 1, 10.0, QStringLiteral("MGR")));
    line(8, 12, mar(11), QTime(14, 0), 0, 500, 50);
    VERIFY_OR_FALSE(stay(10, "R10", 3, 5, 3, 5.0));
    line(10, 13, mar(12), QTime(11, 0), 0, 700, 70);
    VERIFY_OR_FALSE(stay(14, "R14", 1, 0, 1, QVariant()));
    line(14, 14, mar(12), QTime(12, 0), 0, 100);
    VERIFY_OR_FALSE(stay(11, "R11", 2, 0, 1, 0.0));
    line(11, 15, mar(13), QTime(10, 0), 0, 400, 40);
    VERIFY_OR_FALSE(stay(12, "R12", 3, 99, 1, 0.0));
    line(12, 16, mar(11), QTime(10, 0), 0, 600, 60);

    VERIFY_OR_FALSE(receipt(6, "A6", mar(12), QTime(9, 0), 5, 100));
    VERIFY_OR_FALSE(receipt(7, "RC7", mar(10), QTime(11, 0), 0, 300));
    VERIFY_OR_FALSE(receipt(9, "RC9", mar(11), QTime(16, 0), -2, 200));
    VERIFY_OR_FALSE(receipt(4, "RC4", mar(9), QTime(11, 0), 0, 999));
    VERIFY_OR_FALSE(receipt(5, "RC5", mar(11), QTime(11, 0), 77, 50));
    return !QTest::currentTestFailed();
}

[[nodiscard]] inline bool seedModifiedBills()
{
    VERIFY_OR_FALSE(stay(20, "R20", 1, 0, 2, 0.0));
    line(20, 21, mar(10), QTime(10, 0), 0, 1000, 100, 1, 1);
    line(20, 21, mar(10), QTime(10, 0), -1, 50, 0, 1, 1);
    line(20, 21, mar(10), QTime(10, 0), 0, 1000, 100, 1);
    line(20, 21, mar(10), QTime(10, 0), 2, 40);
    line(20, 21, mar(10), QTime(10, 0), -1, 50);
    VERIFY_OR_FALSE(stay(22, "R22", 2, 0, 1, 0.0));
    line(22, 23, mar(11), QTime(9, 0), 0, 500, 50, 1, 2);
    line(22, 23, mar(11), QTime(9, 0), 0, 500, 50, 1, 3);
    line(22, 23, mar(11), QTime(9, 0), 1, 20, 0, 1, 3);
    VERIFY_OR_FALSE(stay(25, "R25", 3, 0, 1, 0.0));
    line(25, 26, mar(9), QTime(8, 0), 0, 300, 0, 1, 4);
    line(25, 27, mar(12), QTime(8, 0), 0, 300);
    return !QTest::currentTestFailed();
}

// A value with its type: i:6, n:2443, d:2026-03-10, t:10:30:00, 'R6', null.
inline QString typed(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("null");
    switch (v.metaType().id()) {
    case QMetaType::LongLong:
        return QStringLiteral("i:") + v.toString();
    case QMetaType::Double:
        return QStringLiteral("n:") + NumText(v.toDouble());
    case QMetaType::QDate:
        return QStringLiteral("d:") + v.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return QStringLiteral("t:") + v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QString:
        return QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
    default:
        return QStringLiteral("?%1:%2").arg(QString::fromLatin1(v.typeName()), v.toString());
    }
}

inline QString typedRow(const QVariantList &row)
{
    QStringList out;
    for (const QVariant &v : row)
        out << typed(v);
    return out.join(QLatin1Char(' '));
}

// "column 1:column 3" of each row, the rows' identity in the report.
inline QStringList keys(const QList<QVariantList> &rows)
{
    QStringList out;
    for (const QVariantList &r : rows)
        out << r.value(0).toString() + QLatin1Char(':') + r.value(2).toString();
    return out;
}

} // namespace cashfixture
