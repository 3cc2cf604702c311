#include "postings/RestaurantCollector.h"

#include "db/Connection.h"
#include "dialogs/Dialogs.h"
#include "money/Money.h"
#include "postings/ChargeStore.h"
#include "postings/Charges.h"
#include "postings/RestaurantDatabase.h"
#include "shell/AppContext.h"

#include <QHash>

RestaurantCollector::RestaurantCollector(Connection &company, const QString &programDir, const QDate &today)
    : m_company(company), m_programDir(programDir), m_today(today)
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
    // Bills of one number, date, time and table are one bill; a bill may come
    // in several groups (flag values), each written when the bill is taken.
    QList<RestaurantDatabase::TakenBill> toMark;
    {
        Transaction tx(m_company);
        if (!tx.isActive())
            return CollectResult::failure(tx.error());
        QHash<QString, Decision> decided;
        for (const RestaurantDatabase::PendingBill &bill : bills) {
            const qint64 number = bill.number();
            const QString key = CollectLog::BillKey(bill.date, bill.time, bill.tableNo);
            const QString identity = QString::number(number) + QLatin1Char('|') + key;
            auto it = decided.constFind(identity);
            if (it == decided.constEnd()) {
                // Each bill not taken is counted and named once; every bill
                // but a pending one is marked.
                Decision d;
                if (!decide(bill, connection, key, &d, &e))
                    return CollectResult::failure(e);
                if (!d.note.isEmpty()) {
                    ++result.skipped;
                    result.notes << d.note;
                }
                if (d.fate != Decision::Pending)
                    toMark.append({number, bill.rawDate, bill.rawTime, bill.tableNo});
                it = decided.insert(identity, d);
            }
            const Decision &d = it.value();
            if (d.fate != Decision::Charge && d.fate != Decision::Register)
                continue;
            // Charged to the paisa, as the bill will show it.
            const double total = RoundPaisa(bill.total);
            int rows;
            if (d.fate == Decision::Register) {
                rows = m_company.exec(
                    QStringLiteral("insert into restreg (regno, bdate, btime, roomno, Amount, RC_Code, fname) "
                                   "values (0, ?, ?, ?, ?, ?, ?)"),
                    {bill.date, bill.time, bill.tableNo, total, number, connection}, &e);
                ++result.dumped;
            } else {
                // A restaurant charge (account 2) through the charge store,
                // its stay claimed already.
                ChargeStore::Charge c;
                c.date = bill.date;
                c.time = bill.time;
                c.stay = d.stay;
                c.room = d.room;
                c.account = 2;
                c.amount = total;
                c.restaurantBill = number;
                c.source = connection;
                const ChargeStore::Result saved = ChargeStore(m_company, m_today).add(c);
                if (!saved.saved())
                    return CollectResult::failure(saved.outcome == ChargeStore::Outcome::Failed
                                                      ? saved.error
                                                      : DbError::other(DbError::CommandError, saved.message));
                rows = 1;
                ++result.captured;
            }
            if (rows != 1)
                return CollectResult::failure(e);
        }
        if (!tx.commit(&e))
            return CollectResult::failure(e);
    }

    // Every dated bill read is taken, those passed over too, by the key the
    // ledger knows it by; a bill left pending is not. A mark that fails is
    // finished by the next run, which finds the bills in the ledger.
    if (!toMark.isEmpty() && !restaurant.markTaken(toMark, &e)) {
        result.error = e;
        return result;
    }
    result.ok = true;
    return result;
}

bool RestaurantCollector::decide(const RestaurantDatabase::PendingBill &bill, const QString &connection,
                                 const QString &key, Decision *d, DbError *error)
{
    *d = Decision();
    const qint64 number = bill.number();
    if (!bill.date.isValid()) {
        // Never billed by its date: left in the restaurant.
        d->fate = Decision::Pending;
        d->note = QStringLiteral("Bill %1 of the restaurant has no date: not collected").arg(number);
        return true;
    }
    if (number <= 0 || bill.tableNo.trimmed().size() < 3) {
        d->fate = Decision::PassedOver;
        d->note = QStringLiteral("Bill %1 (table '%2') skipped: %3")
                      .arg(number)
                      .arg(bill.tableNo, number <= 0 ? QStringLiteral("no bill number")
                                                     : QStringLiteral("table name shorter than 3 characters"));
        return true;
    }
    const QString taken =
        QStringLiteral("Bill %1 of %2 %3 looks already collected: not charged")
            .arg(number)
            .arg(bill.date.toString(QStringLiteral("dd/MM/yyyy")), bill.time.toString(QStringLiteral("HH:mm")));
    // A bill the ledger holds was taken by an earlier run whose mark did not
    // follow, or by another terminal: marked, not charged again.
    bool before = false;
    if (!CollectLog::Taken(m_company, QString::fromLatin1(CollectLog::Bill), connection, number, key, &before, error))
        return false;
    if (before) {
        d->fate = Decision::PassedOver;
        d->note = taken;
        return true;
    }
    // The stay that held the room when the bill was made, held until the
    // commit: a check-out at another terminal either waits for the charge or
    // has closed the stay. A bill with no open stay of its time, or dated
    // after today, stays in the restaurant.
    RoomStay held;
    if (!StayAtTime(m_company, bill.tableNo, bill.date, bill.time, &held, error))
        return false;
    if (held.roomCode != 0 && NoStayReason(held, bill.date, m_today).isEmpty()
        && !Charges::ClaimOpenStay(m_company, held.stayKey, &held.open, error))
        return false;
    const QString reason = NoStayReason(held, bill.date, m_today);
    if (!reason.isEmpty()) {
        d->fate = Decision::Pending;
        d->note =
            QStringLiteral("%1: %2: not collected").arg(BillText(number, bill.date, bill.time, bill.tableNo), reason);
        return true;
    }
    bool isNew = false;
    if (!CollectLog::Claim(m_company, QString::fromLatin1(CollectLog::Bill), connection, number, &isNew, error, key))
        return false;
    if (!isNew) {
        d->fate = Decision::PassedOver;
        d->note = taken;
    } else if (held.roomCode == 0) {
        d->fate = Decision::Register;
    } else {
        d->stay = held.stayKey;
        d->room = held.stayRoom;
    }
    return true;
}

bool RestaurantCollector::run(const QString &connection, const std::optional<QString> &room)
{
    if (connection.isEmpty()) {
        app().dialogs->msgBox(QStringLiteral("Korvo Connection string not found..."), Msg::OkOnly);
        return false;
    }
    return RunAndShowCollection([&](Connection &company) {
        return RestaurantCollector(company, app().programDir, app().today()).collect(connection, room);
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
