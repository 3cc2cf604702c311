#pragma once
// The builders of the booking, discount, laundry and print-log registers:
// widget-free, one statement each over a period (both days included) and,
// where the report has one, a time window compared with the time of day on
// every day of the period alike. Each gives its rows as a RecordSet whose
// fields are the report layout's fields, in the grid's column order.
//
//   AdvanceBookingBuilder b(*app().gConn, AdvanceBookingBuilder::All);
//   if (!b.run(ReportPeriod{first, last}))
//       ShowErrorBox(b.error().number, "   ", b.error().description);
//   std::unique_ptr<RecordSet> rows = b.takeRows();
//
// A run replaces the rows of the previous one; after a failed run there are
// none (takeRows() gives null) and error() says why.

#include "db/Connection.h"
#include "reports/ReportBuilder.h"

#include <QString>
#include <QStringList>
#include <memory>

class MiscRegisterBuilder : public ReportBuilder {
public:
    ~MiscRegisterBuilder() override;

    const RecordSet *rows() const { return m_rows.get(); }
    std::unique_ptr<RecordSet> takeRows() override;

protected:
    explicit MiscRegisterBuilder(const Connection &connection);
    // Runs the statement into the rows; false (and error()) on failure. The
    // fields named in dateFields and timeFields are given as dates and
    // times of day whatever the engine hands back.
    bool open(const QString &sql, const QVariantList &params, const QStringList &dateFields = {},
              const QStringList &timeFields = {});

    Connection m_conn;
    std::unique_ptr<RecordSet> m_rows;
};

// Advance bookings arriving in the period with their room group and party
// (a booking without either row is left out): cincode, cdate, regno, ctime,
// rgname, cuname, cname, cadd, ccity, rate, lt; by arrival date, time, key.
// Arrived: the booking's status holds a registration number; not arrived:
// its status is empty or Null.
class AdvanceBookingBuilder : public MiscRegisterBuilder {
public:
    enum Selection { All, Arrived, NotArrived };
    explicit AdvanceBookingBuilder(const Connection &connection, Selection selection = All)
        : MiscRegisterBuilder(connection), m_selection(selection)
    {
    }
    bool run(const ReportPeriod &period) override;
    static QStringList fieldNames();

private:
    Selection m_selection;
};

// Stays arriving in the period with a discount percent other than 0 (Null
// is none), open or checked out, with their room and party (a stay without
// either row is left out): cincode, cdate, regno, ctime, roname, cuname,
// cname, cadd, ccity, rate, lt, Disc, ref; by arrival date, time, key.
class DiscountBuilder : public MiscRegisterBuilder {
public:
    explicit DiscountBuilder(const Connection &connection) : MiscRegisterBuilder(connection) {}
    bool run(const ReportPeriod &period) override;
    static QStringList fieldNames();
};

// One row per item line of the item-wise slips dated in the period whose
// slip number is not Null (blanks count), whatever the account head, with
// the item, room and head (a line or slip missing one is left out): tcode,
// vouchno, regno, tdate, ttime, taxrate, amount, ref, lndryrate, qty,
// lndryamt, Lname, PRate, Rate, roname, acname; by slip number as text,
// date, room name (ignoring case), stay key.
class LaundryLinesBuilder : public MiscRegisterBuilder {
public:
    explicit LaundryLinesBuilder(const Connection &connection) : MiscRegisterBuilder(connection) {}
    bool run(const ReportPeriod &period) override;
    static QStringList fieldNames();
};

// Bill prints logged per day of the period (whole days: the log keeps no
// time), oldest day first, days without a print left out: Pdate, Copies.
class DailyPrintBuilder : public MiscRegisterBuilder {
public:
    explicit DailyPrintBuilder(const Connection &connection) : MiscRegisterBuilder(connection) {}
    bool run(const ReportPeriod &period) override;
    static QStringList fieldNames();
};

// Bill prints logged in the period (whole days) per stay, by stay key:
// regno, countinv. The rows carry the filter "CountInv>=<minimum>" (the
// minimum as its shortest decimal text), so the stays printed fewer times
// are hidden but come back when the filter is cleared.
class InvoicePrintBuilder : public MiscRegisterBuilder {
public:
    InvoicePrintBuilder(const Connection &connection, double minimumCopies)
        : MiscRegisterBuilder(connection), m_minimumCopies(minimumCopies)
    {
    }
    bool run(const ReportPeriod &period) override;
    static QStringList fieldNames();

private:
    double m_minimumCopies;
};
