#pragma once
// The front-office report builders, without widgets: the room status on a
// date, the receipts, the check-ins and the check-outs of a period. Each runs
// one statement on the connection it is given and keeps its rows, named as
// the report's layout binds them; dates and times come back as QDate / QTime
// and numbers as numbers on every engine.
//
//   CheckOutReportBuilder b(*app().gConn);
//   if (!b.run(period)) ShowErrorBox(b.error().number, "   ", b.error().description);
//   b.columns(); b.rows();   // or b.takeRows()

#include "db/Connection.h"
#include "reports/ReportBuilder.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

// What the front-office builders share: the connection, the rows of the last
// run and the error of a failed one. A time window applies on every day of
// the period alike.
class FrontOfficeBuilder : public ReportBuilder {
public:
    // The result's field names, in the report's order.
    virtual QStringList columns() const = 0;
    const QList<QVariantList> &rows() const { return m_rows; }
    // The rows as a new result set (no database behind it).
    std::unique_ptr<RecordSet> takeRows() override;

protected:
    explicit FrontOfficeBuilder(const Connection &connection) : m_conn(connection) {}
    // The kind of each column, so that both engines give the same values.
    enum class Kind { Text, Number, Whole, Date, Time };
    // Runs the statement and reads its rows by the kinds; false with error()
    // set (and no rows) when it fails.
    bool load(const QString &sql, const QVariantList &params, const QList<Kind> &kinds);

    Connection m_conn;
    QList<QVariantList> m_rows;
};

// The room status on a date D (the period's first day): stays in the hotel that day as overnight
// residents, check-ins and check-outs of the day (16 columns: cincode,
// roname, status, rgname, cdate, ctime, regno, cname, cadd, ccity, persons,
// type, xamount, xBillNo, disc, cuname), ordered by room name as text.
class RoomStatusBuilder : public FrontOfficeBuilder {
public:
    explicit RoomStatusBuilder(const Connection &connection) : FrontOfficeBuilder(connection) {}
    QStringList columns() const override;
    bool run(const ReportPeriod &period) override;
};

// The receipts of a period (10 columns: rcode, rcptdt, rcptno, regno,
// rcpttm, cucode, cuname, xBillNo, xBillAmount, amount), one row per receipt
// with the bill of its stay, ordered by receipt key, number and date; all,
// those without a stay or those with one. A run-at-once period takes the
// whole day, 00:00:00 to 23:59:59, as its time window.
class ReceiptReportBuilder : public FrontOfficeBuilder {
public:
    enum class Refs { All, WithoutStay, WithStay };
    explicit ReceiptReportBuilder(const Connection &connection, Refs refs = Refs::All)
        : FrontOfficeBuilder(connection), m_refs(refs)
    {
    }
    QStringList columns() const override;
    bool run(const ReportPeriod &period) override;

private:
    Refs m_refs;
};

// The stays that arrived in a period (11 columns: cincode, cdate, regno,
// ctime, roname, cuname, cname, cadd, ccity, rate, lt), by stay key.
class CheckInReportBuilder : public FrontOfficeBuilder {
public:
    explicit CheckInReportBuilder(const Connection &connection) : FrontOfficeBuilder(connection) {}
    QStringList columns() const override;
    bool run(const ReportPeriod &period) override;
};

// The bills of a period by check-out date (12 columns: cincode, cdate,
// regno, ctime, coutdate, couttime, roname, cuname, cname, cadd, ccity,
// Expr1011 = the bill's amount plus luxury tax), ordered by check-out date,
// time and stay key.
class CheckOutReportBuilder : public FrontOfficeBuilder {
public:
    explicit CheckOutReportBuilder(const Connection &connection) : FrontOfficeBuilder(connection) {}
    QStringList columns() const override;
    bool run(const ReportPeriod &period) override;
};
