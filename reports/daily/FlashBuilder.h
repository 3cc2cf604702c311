#pragma once
// The daily flash: one report day beside a compare day and the month to
// date (the first of the report day's month up to the report day), each
// with the restaurant cash sales of up to two restaurant databases, and the
// number of rooms.
//
// The stays' income comes from the day-by-day income builder (prepared once,
// run for the report day, the compare day and the month to date; the day
// boundary read once per build). A restaurant database adds, for each day,
// the sum of amount + amount1 + stax - disc of its bills at tables whose
// number has fewer than three characters and whose customer is not -1 (a
// bill without customer code, or with an empty amount, adds nothing); each
// database is opened once per build and read with one grouped query.
//
//   FlashBuilder b(*app().gConn);
//   FlashBuilder::Options o;
//   o.reportDate = last; o.compareDate = last.addDays(-1);
//   o.restaurants = {ReadIni("DataBase", "KorvoDSN"), ReadIni("DataBase", "KorvoDSN1")};
//   o.programDir = app().programDir;
//   if (!b.build(o)) ...b.error()...;
//   b.day().rows, b.compare().rows, b.month().rows, b.rooms().rows

#include "Connection.h"
#include "DbError.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Rows of one result set: field names and values in field order.
struct FlashTable {
    QStringList columns;
    QList<QVariantList> rows;
};

class FlashBuilder {
public:
    struct Options {
        QDate reportDate;        // invalid: the build fails at once (type mismatch)
        QDate compareDate;       // invalid: the build fails at the compare day
        // Connection strings of the first and second restaurant database;
        // an empty one is noted (notices()) and left out of the build.
        QStringList restaurants;
        QString programDir;      // where DSN= names are looked up
    };

    explicit FlashBuilder(const Connection &connection);

    // Builds the four sets; false with error() set at the first failure (a
    // date that is not a date, a missing tax row, a restaurant database that
    // does not open or lacks its tables, a failing read).
    bool build(const Options &options);

    // The report day: cdate, roomoc, ttariff, tlt, teb, ttele, trest,
    // tlaundry, tsundry, tother, trestcash, ttotamt, tstax, tedcess,
    // thedcess; one row, or none when the day has neither stays nor
    // restaurant sales.
    const FlashTable &day() const { return m_day; }
    // The compare day, the same columns.
    const FlashTable &compare() const { return m_compare; }
    // The month to date: the same columns without cdate, always one row
    // (roomoc 0 and Null sums when there is nothing).
    const FlashTable &month() const { return m_month; }
    // roomav: the rooms whose code is above 0; one row.
    const FlashTable &rooms() const { return m_rooms; }

    // Messages of the build that did not stop it (an empty restaurant
    // connection string), in the order they arose.
    QStringList notices() const { return m_notices; }
    DbError error() const { return m_error; }

private:
    bool fail(const DbError &e);

    Connection m_conn;
    FlashTable m_day, m_compare, m_month, m_rooms;
    QStringList m_notices;
    DbError m_error;
};

// The column names of the day and month sets.
QStringList FlashDayColumns();
QStringList FlashMonthColumns();
