#pragma once
// The daily cash summary: one row per day of a period with the day's cash
// business.
//   - the bills checked out that day of stays charged to the cash party
//     (checkin.customer = 0; the room's master row is required): tariff
//     (account 0 lines), luxury tax (every line's lt), other (every other
//     line, tax lines included);
//   - the receipts taken that day in cash (payment mode Null or 0);
//   - the day's cash sales (bill.customer = 0) of up to four restaurant
//     databases, one column each, by bill date (never by time).
// A time window, when given, applies to the bill and receipt times only; a
// run-at-once period takes the whole day, 00:00:00 to 23:59:59.
// A day appears when it has a cash bill, a cash receipt or a restaurant
// day; rows come by date ascending. Columns (the layout's field names):
//   cdate, tottariff, totlt, totother, totamt, totrcpt, totrest, totparcel,
//   totbanq, totroomser
// Empty amounts count 0. The build reads a fixed number of grouped
// statements (bills, receipts, one per restaurant database) and sums in
// memory; nothing is written to any database. It ends at its first error.
// A run that reaches the restaurants without the first one's connection
// string gives the notice "Korvo Connection string not found...".
//
//   CashSummaryBuilder b(*app().gConn, app().programDir);
//   b.setRestaurants(ReadRestaurantConnections());
//   if (!b.run(period)) ShowErrorBox(b.error().number, "   ", b.error().description);
//   CashSummaryBuilder::columns(); b.rows();

#include "db/Connection.h"
#include "reports/ReportBuilder.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariantList>
class CashSummaryBuilder : public ReportBuilder {
public:
    explicit CashSummaryBuilder(const Connection &company, const QString &programDir = QString());

    // The connection strings of the restaurant databases, in the order of
    // the columns totrest, totparcel, totbanq, totroomser; "" for none.
    void setRestaurants(const QStringList &connectionStrings);

    // Builds the rows of the period; false with error() on the first
    // failure (a restaurant database that does not open included).
    bool run(const ReportPeriod &period) override;
    std::unique_ptr<RecordSet> takeRows() override;

    // Whether the last run reached the restaurants with the first one unset.
    bool firstRestaurantMissing() const { return m_firstMissing; }

    static QStringList columns();
    const QList<QVariantList> &rows() const { return m_rows; }

private:
    Connection m_conn;
    QString m_programDir;
    QStringList m_restaurants;
    QList<QVariantList> m_rows;
    bool m_firstMissing = false;
};
