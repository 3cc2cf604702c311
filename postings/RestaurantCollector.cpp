#include "RestaurantCollector.h"

#include "AppContext.h"
#include "Connection.h"
#include "Convert.h"
#include "Dialogs.h"
#include "RestaurantDatabase.h"

#include <QHash>
#include <QSet>

RestaurantCollector::RestaurantCollector(Connection &company, const QString &programDir)
    : m_company(company), m_programDir(programDir)
{
}

CollectResult RestaurantCollector::collect(const QString &connection, const std::optional<QString> &room)
{
    DbError e;
    if (!CollectLog::Ensure(m_company, &e))
        return CollectResult::failure(e);

    const RestaurantDatabase restaurant(connection, m_programDir);
    QList<RestaurantDatabase::PendingBill> bills;
    if (!restaurant.readPending(&bills, room, &e))
        return CollectResult::failure(e);

    CollectResult result;
    {
        Transaction tx(m_company);
        if (!tx.isActive())
            return CollectResult::failure(tx.error());
        // Per bill number: whether this run took it (its ledger row is new),
        // so every group of a taken bill is written and none of another.
        QHash<qint64, bool> takenHere;
        for (const RestaurantDatabase::PendingBill &bill : bills) {
            const qint64 number = bill.number();
            if (number <= 0 || bill.tableNo.trimmed().size() < 3)
                continue;
            auto it = takenHere.constFind(number);
            bool isNew = false;
            if (it == takenHere.constEnd()) {
                if (!CollectLog::Claim(m_company, QString::fromLatin1(CollectLog::Bill), connection, number,
                                       &isNew, &e))
                    return CollectResult::failure(e);
                takenHere.insert(number, isNew);
            } else {
                isNew = it.value();
            }
            if (!isNew)
                continue;
            qint64 stay = 0, roomCode = 0;
            if (!OpenStayByRoomName(m_company, bill.tableNo, &stay, &roomCode, &e))
                return CollectResult::failure(e);
            const double total = DecimalValue(bill.total);
            int rows;
            if (stay == 0) {
                rows = m_company.exec(
                    QStringLiteral("insert into restreg (regno, bdate, btime, roomno, Amount, RC_Code, fname) "
                                   "values (0, ?, ?, ?, ?, ?, ?)"),
                    {bill.date, bill.time, bill.tableNo, total, number, connection}, &e);
                ++result.dumped;
            } else {
                rows = m_company.exec(
                    QStringLiteral("insert into trans (RegNo, Tdate, TTime, roomno, account, Amount, RC_Code, "
                                   "fname) values (?, ?, ?, ?, 2, ?, ?, ?)"),
                    {stay, bill.date, bill.time, roomCode, total, number, connection}, &e);
                ++result.captured;
            }
            if (rows != 1)
                return CollectResult::failure(e);
        }
        if (!tx.commit(&e))
            return CollectResult::failure(e);
    }

    // Every bill read is taken, those passed over too; a mark that fails is
    // finished by the next run, which finds the bills in the ledger.
    QList<qint64> numbers;
    QSet<qint64> seen;
    for (const RestaurantDatabase::PendingBill &bill : bills) {
        const qint64 number = bill.number();
        if (!seen.contains(number)) {
            seen.insert(number);
            numbers << number;
        }
    }
    if (!numbers.isEmpty() && !restaurant.markTaken(numbers, &e)) {
        result.error = e;
        return result;
    }
    result.ok = true;
    return result;
}

bool RestaurantCollector::run(const QString &connection, const std::optional<QString> &room)
{
    if (connection.isEmpty()) {
        app().dialogs->msgBox(QStringLiteral("Korvo Connection string not found..."), Msg::OkOnly);
        return false;
    }
    return RunAndShowCollection([&](Connection &company) {
        return RestaurantCollector(company, app().programDir).collect(connection, room);
    });
}

bool RestaurantCollector::Collect(const QString &connection)
{
    return run(connection, std::nullopt);
}

bool RestaurantCollector::Capture(const QString &connection, const QString &room)
{
    return run(connection, room);
}
