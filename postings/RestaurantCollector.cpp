#include "postings/RestaurantCollector.h"

#include "db/Connection.h"
#include "dialogs/Dialogs.h"
#include "money/Money.h"
#include "postings/RestaurantDatabase.h"
#include "shell/AppContext.h"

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
    // Bills of one number, date and table are one bill; a bill may come in
    // several groups (times, flag values).
    QList<RestaurantDatabase::BillOfDay> toMark;
    QSet<QString> seen;
    {
        Transaction tx(m_company);
        if (!tx.isActive())
            return CollectResult::failure(tx.error());
        // Per bill: whether this run took it (its ledger row is new), so
        // every group of a taken bill is written and none of another.
        QHash<QString, bool> takenHere;
        for (const RestaurantDatabase::PendingBill &bill : bills) {
            const qint64 number = bill.number();
            const QString key = CollectLog::BillKey(bill.date, bill.tableNo);
            const QString identity = QString::number(number) + QLatin1Char('|') + key;
            const bool first = !seen.contains(identity);
            seen.insert(identity);
            if (!bill.date.isValid()) {
                // Never billed by its date: left in the restaurant, named.
                if (first)
                    result.notes << QStringLiteral("Bill %1 of the restaurant has no date: not collected").arg(number);
                continue;
            }
            if (first)
                toMark.append({number, bill.rawDate});
            if (number <= 0 || bill.tableNo.trimmed().size() < 3) {
                if (first) {
                    ++result.skipped;
                    result.notes << QStringLiteral("Bill %1 (table '%2') skipped: %3")
                                        .arg(number)
                                        .arg(bill.tableNo,
                                             number <= 0 ? QStringLiteral("no bill number")
                                                         : QStringLiteral("table name shorter than 3 characters"));
                }
                continue;
            }
            auto it = takenHere.constFind(identity);
            bool isNew = false;
            if (it == takenHere.constEnd()) {
                if (!CollectLog::Claim(m_company, QString::fromLatin1(CollectLog::Bill), connection, number, &isNew,
                                       &e, key))
                    return CollectResult::failure(e);
                takenHere.insert(identity, isNew);
            } else {
                isNew = it.value();
            }
            if (!isNew)
                continue;
            qint64 stay = 0, roomCode = 0;
            if (!OpenStayByRoomName(m_company, bill.tableNo, &stay, &roomCode, &e))
                return CollectResult::failure(e);
            // Charged to the paisa, as the bill will show it.
            const double total = RoundPaisa(bill.total);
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

    // Every dated bill read is taken, those passed over too; a mark that
    // fails is finished by the next run, which finds the bills in the ledger.
    if (!toMark.isEmpty() && !restaurant.markTaken(toMark, &e)) {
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
