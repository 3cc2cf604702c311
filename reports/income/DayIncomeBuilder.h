#pragma once
// The day-by-day income builder: for every day of a period, what each stay
// earned that day (room tariff, luxury tax, extra bed, the day's charges by
// kind, the service tax and its two cesses), one row per stay and day.
//
// A day of a stay comes from one of three passes:
//   in-house:   the stay is open and arrived on or before the day, at its
//               present tariff, luxury tax and extra bed (future days too);
//   departure:  the stay left that day at or before the day boundary: only
//               the day's charges, no room income;
//   billed-day: the stay's bill holds a 'Tariff' line for the day, and the
//               day is before its departure day (or is the departure day
//               when it left after the boundary).
// The day boundary is the setting Options/CheckOutTime, or, when empty,
// each stay's own check-in time.
//
// The build reads the open stays, the period's tariff lines, the period's
// departures, the stays of those lines and departures by their keys (a few
// hundred per statement) and the period's charges summed per stay, day and
// account, each through its index, so a short period costs little however
// long the history kept; it works the days out in
// memory and hands each row over as it is built: a report sums the rows
// into its own (one per date, room or weekday), so memory follows the
// report's size, not stays x days. Nothing is written to the database.
//
//   DayIncomeBuilder b(*app().gConn, app().options);
//   DateSummary summary;
//   if (!b.prepare() || !b.run(first, last, [&](const DayIncomeRow &r) { summary.add(r); }))
//       ShowErrorBox(b.error().number, "   ", ...);
//   summary.rows();

#include "db/Connection.h"
#include "db/DbError.h"
#include "rules/HotelOptions.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariantList>
#include <functional>
#include <optional>

// The service-tax settings and rates of one build.
struct IncomeTaxTerms {
    bool taxOnPublish = false;   // T: threshold tested on the published tariff
    bool taxOnExtraBed = false;  // X: the extra bed joins the taxed base
    bool roundCess = false;      // R: a cess with a fraction goes up to the next unit
    double minAmount = 0;        // M: threshold (achead -1 minamt)
    double taxablePercent = 0;   // P: taxable share of the base (achead -1 rebper)
    double taxPercent = 0;       // S: service-tax rate (achead -1 taxper)
    double eduCessPercent = 0;   // C1: percent of the service tax (achead -2 taxper)
    double higherCessPercent = 0;  // C2: percent of the service tax (achead -3 taxper)
};

struct IncomeTax {
    double taxtariff = 0;
    double stax = 0;
    double edcess = 0;
    double hedcess = 0;
};

// The builder's own tax rule (not the bill's):
//   base      = tariff (+ ebed with X)
//   compared  = published with T, else tariffSource (+ ebed with X)
//   taxtariff = compared >= M ? base * P / 100 : 0
//   stax      = taxtariff * S / 100; cesses stax * C / 100, a fraction
//               raised to int(x + 1) with R; all 0 when taxtariff is 0.
// tariffSource is the stay's daily tariff (in-house, departure rows) or the
// bill line's amount (billed-day rows); published the stay's orgtariff.
IncomeTax IncomeTaxOf(const IncomeTaxTerms &terms, double tariff, double ebed, double tariffSource,
                      double published);

struct DayIncomeRow {
    enum Pass { InHouse, Departure, BilledDay };
    qint64 cincode = 0;
    QDate cdate;
    QString regno;
    QString roname;
    double tariff = 0, lt = 0, eb = 0, tele = 0, rest = 0, laundry = 0, sundry = 0, other = 0;
    double disc = 0, taxtariff = 0, stax = 0, edcess = 0, hedcess = 0, totamt = 0;
    Pass pass = InHouse;
};

class DayIncomeBuilder {
public:
    enum class Variant {
        // The date- and room-wise summaries, the daily flash.
        Standard,
        // The daily income report: billed-day rows take the luxury tax of
        // the bill line; a missing tax row counts 0 and the build goes on.
        DailyReport,
        // The day-wise summary: no tax, no discount.
        NoTax,
        // The weekday chart: no tax; the extra bed without the day's
        // account-5 charges, which go to `other` with every account above 4.
        Chart,
    };

    DayIncomeBuilder(const Connection &connection, const HotelOptions &options, Variant variant = Variant::Standard);

    // Takes the options (TaxOnPublish, STax_on_ExtBed, Round_STax,
    // CheckOutTime) and reads the tax rows -1, -2, -3 of achead, once per build.
    // False with error() set: a missing tax row (except in DailyReport), a
    // CheckOutTime that is not a time, a failing read.
    bool prepare();
    // Builds the rows of every day from first to last (none when first is
    // after last), handing each to `sink` as it is built, days in order;
    // nothing is kept. Needs prepare(); may run several times on one
    // prepare(). False with error() set, before any row, on failure.
    using Sink = std::function<void(const DayIncomeRow &)>;
    bool run(const QDate &first, const QDate &last, const Sink &sink);
    // The same keeping the rows in rows() (one day's report, tests).
    bool run(const QDate &first, const QDate &last);

    const QList<DayIncomeRow> &rows() const { return m_rows; }
    const IncomeTaxTerms &taxTerms() const { return m_terms; }
    std::optional<QTime> dayBoundary() const { return m_boundary; }
    DbError error() const { return m_error; }
    // Failures the daily income report shows while its build goes on (a
    // missing tax row read as 0).
    QList<DbError> warnings() const { return m_warnings; }

private:
    bool fail(const DbError &e);

    Connection m_conn;
    HotelOptions m_options;
    Variant m_variant;
    bool m_prepared = false;
    IncomeTaxTerms m_terms;
    std::optional<QTime> m_boundary;
    QList<DayIncomeRow> m_rows;
    DbError m_error;
    QList<DbError> m_warnings;
};

// The day's room line of a bill as an SQL condition on the bill lines
// aliased `alias`: account 0 with tcode 0, which only the posting writes (a
// charge's line carries the charge's key), so a slip numbered "Tariff" is
// never taken for the room line.
QString RoomLineCondition(const QString &alias);

// The 18 columns of a day row as the scratch rows name them, and the rows as
// values in that order (cincode, cdate, regno, roname, tariff, lt, eb, tele,
// rest, laundry, sundry, other, disc, taxtariff, stax, edcess, hedcess,
// totamt).
QStringList DayIncomeColumns();
QVariantList DayIncomeValues(const DayIncomeRow &row);

// The daily income report's 19 columns (cincode .. totamt, totstax), rows
// ordered by stay key, registration number and day.
QStringList DailyReportColumns();
QList<QVariantList> DailyReportRows(QList<DayIncomeRow> rows);

// The twelve amounts a summary row sums: tariff, lt, eb, tele, rest,
// laundry, sundry, other, stax, edcess, hedcess, totamt (double precision,
// in the order the rows come).
struct IncomeSums {
    double sum[12] = {};
    void add(const DayIncomeRow &row);
};

// The summaries the reports sum the rows into as they are built: per date
// in date order (cdate + 12 amounts), per room name compared without regard
// to case in that order (roname + 12 amounts), per weekday Sunday first
// (dname + 9 amounts, no tax; a weekday number without a name in
// `dayNames` drops out).
QStringList DateSummaryColumns();
class DateSummary {
public:
    void add(const DayIncomeRow &row) { m_groups[row.cdate].add(row); }
    QList<QVariantList> rows() const;

private:
    QMap<QDate, IncomeSums> m_groups;
};

QStringList RoomSummaryColumns();
class RoomSummary {
public:
    void add(const DayIncomeRow &row);
    QList<QVariantList> rows() const;

private:
    // By the folded name: the name first met, and the sums.
    QMap<QString, QPair<QString, IncomeSums>> m_groups;
};

QStringList WeekdaySummaryColumns();
class WeekdaySummary {
public:
    void add(const DayIncomeRow &row);
    QList<QVariantList> rows(const QMap<int, QString> &dayNames) const;

private:
    QMap<int, IncomeSums> m_groups;  // dday 1 = Sunday .. 7
};

// The weekday names of table dname (dday 1 = Sunday .. 7); false with *error
// set when it cannot be read.
bool ReadDayNames(const Connection &connection, QMap<int, QString> *names, DbError *error);
