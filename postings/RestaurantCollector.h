#pragma once
// The restaurant collection: the bills not collected yet of one restaurant
// database become restaurant charges (trans, account 2) of the stay that held
// the room their table is named after when the bill was made, or rows of
// `restreg` when no room has that name. A bill whose room had no open stay
// then, whose stay is checked out since, or which is dated after today stays
// in the restaurant, not marked, and the run names it; so does a bill without
// a date. Bills with no number or of tables named with fewer than three
// characters, and bills the ledger holds already, are passed over, marked,
// counted and named. A bill is known by its number, date, time and table, in
// the ledger and in the mark, so a restaurant that starts its numbering again
// has its new bills charged, and another table's bill of the same number and
// day is left for its own room.

#include "postings/Collections.h"
#include "postings/RestaurantDatabase.h"

#include <QDate>
#include <QString>
#include <optional>

class Connection;

class RestaurantCollector {
public:
    // `today`: no bill dated later is collected.
    RestaurantCollector(Connection &company, const QString &programDir, const QDate &today);

    // One run for the database of the connection string, all tables or
    // only the room's: reads the pending bills, writes the bills not taken
    // before in one company transaction, then marks every bill read. A
    // failed company write leaves nothing written and nothing marked.
    CollectResult collect(const QString &connection, const std::optional<QString> &room = std::nullopt);

    // The action "CollectRestaurantBills" and the check-out capture: one run
    // on the logged-in company; an empty connection string says "Korvo
    // Connection string not found...", a run its counts or its error in a
    // box. True when it ran to its end.
    static bool Collect(const QString &connection);
    static bool Capture(const QString &connection, const QString &room);

private:
    // What a run does with one bill.
    struct Decision {
        enum Fate {
            Charge,      // a charge of `stay` in `room`
            Register,    // a restreg row: no room has the table's name
            PassedOver,  // marked, not written (named in `note`)
            Pending      // left in the restaurant, not marked (named in `note`)
        } fate = Charge;
        qint64 stay = 0, room = 0;
        QString note;
    };
    // Inside the run's transaction: the bill's fate, its ledger row taken
    // when it is charged or registered. False on a database error.
    bool decide(const RestaurantDatabase::PendingBill &bill, const QString &connection, const QString &key, Decision *d,
                DbError *error);

    static bool run(const QString &connection, const std::optional<QString> &room);

    Connection &m_company;
    QString m_programDir;
    QDate m_today;
};
