#pragma once
// The daily flash: one report day beside a compare day and the month to
// date (the first of the report day's month up to the report day), each
// with the restaurant cash sales of up to two restaurant databases, and the
// number of rooms.
//
// The stays' income comes from the day-by-day income builder (prepared once,
// the day boundary read once per build), run once from the first of the
// month to the report day, which gives the report day and the month to
// date, and the compare day too when it lies in that month or next to it;
// a compare day further away is built on its own. A restaurant database adds, for each day,
// the sum of amount + amount1 + stax - disc of its bills at tables whose
// number has fewer than three characters and whose customer is not -1 (a
// bill without customer code, or with an empty amount, adds nothing); each
// database is opened once per build and read with one grouped query.
//
// The report day is the period's first day.
//
//   FlashBuilder::Options o;
//   o.compareDate = day.addDays(-1);
//   o.restaurants = ReadRestaurantConnections().mid(0, 2);
//   o.programDir = app().programDir;
//   FlashBuilder b(*app().gConn, app().options, o);
//   if (!b.run(ReportPeriod{day, day})) ...b.error()...;
//   b.day().rows, b.compare().rows, b.month().rows, b.rooms().rows

#include "db/Connection.h"
#include "reports/ReportBuilder.h"
#include "rules/HotelOptions.h"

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

class FlashBuilder : public ReportBuilder {
public:
    struct Options {
        QDate compareDate;       // invalid: the build fails at the compare day
        // Connection strings of the first and second restaurant database;
        // an empty one is noted (notices()) and left out of the build.
        QStringList restaurants;
        QString programDir;      // where DSN= names are looked up
    };

    // The hotel's options give the income's tax terms and day boundary.
    FlashBuilder(const Connection &connection, const HotelOptions &hotel, const Options &options = {});

    void setOptions(const Options &options) { m_options = options; }

    // Builds the four sets of the report day (the period's first; invalid:
    // the run fails at once, type mismatch); false with error() set at the
    // first failure (a date that is not a date, a missing tax row, a
    // restaurant database that does not open or lacks its tables, a failing
    // read). The rows taken are the report day's.
    bool run(const ReportPeriod &period) override;
    std::unique_ptr<RecordSet> takeRows() override;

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

    // notices(): an empty restaurant connection string, in the order they
    // arose.

private:
    bool fail(const DbError &e);

    Connection m_conn;
    HotelOptions m_hotel;
    Options m_options;
    FlashTable m_day, m_compare, m_month, m_rooms;
};

// The column names of the day and month sets.
QStringList FlashDayColumns();
QStringList FlashMonthColumns();
