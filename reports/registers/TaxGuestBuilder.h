#pragma once
// The tax register and the guest register: one row per bill (the bill lines
// of one stay sharing a check-out date, bill number and check-out time)
// whose check-out date lies in the period, and, with a time window, whose
// check-out time of day lies in it on its own day. Each row sums its bill:
// tariff (lines of account 0), ltax (every line's lt), others (every other
// account), totamt (the three; Null when one is Null), rcvd always 0, and
// totdays the largest days of its lines. A bill is listed only when its
// stay, the stay's room and the stay's party exist. Rows come in check-out
// date and bill number order (then stay key).
//
// The guest register adds the stay's discount, guest name, address and
// city, and may keep only the bills whose guest name (city) contains a
// text, ignoring case; a Null or empty name (city) never passes a filter,
// an empty filter text passes every other.
//
// One statement: the period's bill lines summed per bill, joined to the
// stay, room and party. Nothing is written.
//
//   TaxGuestBuilder b(*app().gConn, TaxGuestBuilder::Kind::Tax);
//   if (!b.run(period)) ShowErrorBox(b.error().number, "   ", b.error().description);
//   RecordSet rows(b.columns(), b.rows());  // or b.takeRows()

#include "db/Connection.h"
#include "reports/ReportBuilder.h"

#include <QList>
#include <QStringList>
#include <QVariantList>
#include <optional>

class TaxGuestBuilder : public ReportBuilder {
public:
    enum class Kind { Tax, Guest };

    TaxGuestBuilder(const Connection &connection, Kind kind);

    // Guest register filters: nullopt for none, else the text searched for
    // (the caller removes the trailing blanks).
    void setNameFilter(const std::optional<QString> &text) { m_name = text; }
    void setCityFilter(const std::optional<QString> &text) { m_city = text; }

    // Builds the rows of the period (none when its first day is after its
    // last); with a time window, only bills checked out within it on their
    // day. False with error() set and no rows.
    bool run(const ReportPeriod &period) override;
    std::unique_ptr<RecordSet> takeRows() override;

    // Tax: cincode, cdate, ctime, rate, coutdate, regno, billno, couttime,
    // roname, rate1, cuname, persons, totdays, tariff, ltax, others, totamt,
    // rcvd. Guest: the same with disc, cname, cadd, ccity after rate.
    // Dates as QDate, times as QTime, amounts as double, Null kept.
    QStringList columns() const { return columnsFor(m_kind); }
    static QStringList columnsFor(Kind kind);
    const QList<QVariantList> &rows() const { return m_rows; }

private:
    Connection m_conn;
    Kind m_kind;
    std::optional<QString> m_name, m_city;
    QList<QVariantList> m_rows;
};
