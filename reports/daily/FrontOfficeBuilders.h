#pragma once
// The front-office report builders, without widgets: the room status on a
// date, the receipts, the check-ins and the check-outs of a period. Each runs
// one statement on the connection it is given and keeps its rows, named as
// the report's layout binds them; dates and times come back as QDate / QTime
// and numbers as numbers on every engine.
//
//   CheckOutReportBuilder b(*app().gConn);
//   if (!b.run(first, last)) ShowErrorBox(b.error().number, "   ", b.error().description);
//   b.columns(); b.rows();   // or b.recordSet()

#include "Connection.h"
#include "DbError.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QTime>
#include <QVariantList>
#include <memory>
#include <optional>
#include <utility>

class RecordSet;

// What the front-office builders share: the connection, the rows of the last
// run and the error of a failed one.
class FrontOfficeBuilder {
public:
    // A time-of-day window applied on every day of a period, both ends
    // included.
    using TimeWindow = std::pair<QTime, QTime>;

    virtual ~FrontOfficeBuilder() = default;

    // The result's field names, in the report's order.
    virtual QStringList columns() const = 0;
    const QList<QVariantList> &rows() const { return m_rows; }
    // The rows as a new result set (no database behind it).
    std::unique_ptr<RecordSet> recordSet() const;
    DbError error() const { return m_error; }

protected:
    explicit FrontOfficeBuilder(const Connection &connection) : m_conn(connection) {}
    // The kind of each column, so that both engines give the same values.
    enum class Kind { Text, Number, Whole, Date, Time };
    // Runs the statement and reads its rows by the kinds; false with error()
    // set (and no rows) when it fails.
    bool load(const QString &sql, const QVariantList &params, const QList<Kind> &kinds);

    Connection m_conn;
    QList<QVariantList> m_rows;
    DbError m_error;
};

// The room status on a date D: stays in the hotel that day as overnight
// residents, check-ins and check-outs of the day (16 columns: cincode,
// roname, status, rgname, cdate, ctime, regno, cname, cadd, ccity, persons,
// type, xamount, xBillNo, disc, cuname), ordered by room name as text.
class RoomStatusBuilder : public FrontOfficeBuilder {
public:
    explicit RoomStatusBuilder(const Connection &connection) : FrontOfficeBuilder(connection) {}
    QStringList columns() const override;
    bool run(const QDate &day);
};

// The receipts of a period (10 columns: rcode, rcptdt, rcptno, regno,
// rcpttm, cucode, cuname, xBillNo, xBillAmount, amount), one row per receipt
// with the bill of its stay, ordered by receipt key, number and date.
class ReceiptReportBuilder : public FrontOfficeBuilder {
public:
    enum class Refs { All, WithoutStay, WithStay };
    explicit ReceiptReportBuilder(const Connection &connection) : FrontOfficeBuilder(connection) {}
    QStringList columns() const override;
    bool run(const QDate &first, const QDate &last, const std::optional<TimeWindow> &window = std::nullopt,
             Refs refs = Refs::All);
};

// The stays that arrived in a period (11 columns: cincode, cdate, regno,
// ctime, roname, cuname, cname, cadd, ccity, rate, lt), by stay key.
class CheckInReportBuilder : public FrontOfficeBuilder {
public:
    explicit CheckInReportBuilder(const Connection &connection) : FrontOfficeBuilder(connection) {}
    QStringList columns() const override;
    bool run(const QDate &first, const QDate &last, const std::optional<TimeWindow> &window = std::nullopt);
};

// The bills of a period by check-out date (12 columns: cincode, cdate,
// regno, ctime, coutdate, couttime, roname, cuname, cname, cadd, ccity,
// Expr1011 = the bill's amount plus luxury tax), ordered by check-out date,
// time and stay key.
class CheckOutReportBuilder : public FrontOfficeBuilder {
public:
    explicit CheckOutReportBuilder(const Connection &connection) : FrontOfficeBuilder(connection) {}
    QStringList columns() const override;
    bool run(const QDate &first, const QDate &last, const std::optional<TimeWindow> &window = std::nullopt);
};
