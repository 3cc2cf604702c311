#pragma once
// The restaurant collection: the bills not collected yet of one restaurant
// database become restaurant charges (trans, account 2) of the open stay of
// the room their table is named after, or rows of `restreg` when the room
// has none; bills with no number or of tables named with fewer than three
// characters are passed over, counted and named. Every bill read is then
// marked taken, except a bill without a date: it is neither charged nor
// marked, and the run names it. A bill is known by its number, date and
// table, so a restaurant that starts its numbering again has its new bills
// charged.

#include "postings/Collections.h"

#include <QString>
#include <optional>

class Connection;

class RestaurantCollector {
public:
    RestaurantCollector(Connection &company, const QString &programDir);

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
    static bool run(const QString &connection, const std::optional<QString> &room);

    Connection &m_company;
    QString m_programDir;
};
