#pragma once
// One restaurant database (the restaurant system's own file, named by a
// connection string of [DataBase] "KorvoDSN".."KorvoDSN3", taken as
// configured): its bills not collected yet, the mark that takes them, and
// the open orders of a table. Each operation opens its own connection and
// closes it after.

#include "db/DbError.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>

class RestaurantDatabase {
public:
    // One group of a bill not collected yet: the bill's rows of one date,
    // time, table and flag value, with their total.
    struct PendingBill {
        QVariant billNo;   // BillNo as read (Null when empty)
        QVariant rawDate;  // BDate as read (Null when empty), for the mark
        QVariant rawTime;  // BTime as read, for the mark
        QDate date;        // BDate (invalid when empty or no date)
        QTime time;        // BTime
        QString tableNo;   // tabmast.TNo as read, blanks kept
        double total = 0;  // amount + amount1 + stax - disc over the rows; an empty sum counts 0

        // The bill number as a whole number; an empty one is 0.
        qint64 number() const;
    };

    explicit RestaurantDatabase(const QString &connectionString, const QString &programDir);

    QString connectionString() const { return m_connection; }

    // The bills whose PostedVelmar is Null or 0, grouped per bill, date,
    // time, table and flag, ordered by bill number; with a room, only the
    // bills of the table whose number is that text. False on an error.
    bool readPending(QList<PendingBill> *bills, const std::optional<QString> &room = std::nullopt,
                     DbError *error = nullptr) const;

    // A bill as the ledger knows it (CollectLog::BillKey): its number, and
    // its date, time and table as read.
    struct TakenBill {
        qint64 number = 0;
        QVariant rawDate, rawTime;
        QString tableNo;
    };
    // Marks these bills taken (PostedVelmar = 1): the rows of each number,
    // date, time and table, so another table's bill of the same number and
    // day, a bill of the same number at another date or time (a restaurant
    // that started its numbering again) or one without a date stays as it
    // is. One transaction of the restaurant database; false (nothing marked)
    // on an error.
    bool markTaken(const QList<TakenBill> &bills, DbError *error = nullptr) const;

    // Whether the restaurant holds orders not billed yet (rows of `bill1`)
    // for the table whose number is the room's name. False on an error.
    bool hasOpenOrders(const QString &room, bool *open, DbError *error = nullptr) const;

private:
    QString m_connection;
    QString m_programDir;
};
