#pragma once
// The other products' databases of the collections, as small SQLite files:
// the telephone exchange's call table `Sonrik`, and a restaurant's `bill`,
// `tabmast` and `bill1`. Also the company rows the collections look up
// (rooms 101, 102, 12; an open stay 45 in 101, a closed one in 102) and a
// company trigger that refuses chosen inserts, on either engine.

#include "db/Connection.h"
#include "db/RecordSet.h"
#include "fixtures/CompanyRows.h"
#include "fixtures/Seed.h"
#include "postings/Collections.h"
#include "shell/AppContext.h"

#include <QLocale>
#include <QMutex>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <QUuid>
#include <QVariant>
#include <functional>
#include <vector>

namespace collection_fixture {

// Runs statements on a SQLite file (made when missing); each statement with
// its own bound values.
inline bool runOnFile(const QString &file, const QList<QPair<QString, QVariantList>> &statements)
{
    const QString name = QUuid::createUuid().toString();
    bool ok = true;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        d.setDatabaseName(file);
        if (!d.open()) {
            qWarning() << d.lastError().text();
            ok = false;
        } else {
            for (const auto &s : statements) {
                QSqlQuery q(d);
                q.prepare(s.first);
                for (const QVariant &v : s.second)
                    q.addBindValue(v);
                if (!q.exec()) {
                    qWarning() << s.first << q.lastError().text();
                    ok = false;
                    break;
                }
            }
            d.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

inline bool runOnFile(const QString &file, const QStringList &statements)
{
    QList<QPair<QString, QVariantList>> list;
    for (const QString &s : statements)
        list.append({s, {}});
    return runOnFile(file, list);
}

// One call of the exchange: record number, date, time, extension, duration,
// number dialled, amount, type (Null where a QVariant() is given).
struct Call {
    QVariant code, date, time, extension, duration, dialled, amount, type;
};

inline bool makeExchangeFile(const QString &file, const QList<Call> &calls)
{
    QList<QPair<QString, QVariantList>> s;
    s.append({QStringLiteral("create table Sonrik (OC_Code integer, OC_StartDate date, OC_CallTime time, "
                             "OC_ExtNum varchar(10), OC_Duration varchar(10), OC_PhoneNo varchar(20), "
                             "OC_Camount double, OC_Calltype varchar(2))"),
              {}});
    s.append({QStringLiteral("create table action (RoomNo varchar(25), Name varchar(50), Action varchar(10))"), {}});
    for (const Call &c : calls)
        s.append({QStringLiteral("insert into Sonrik values (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {c.code, c.date, c.time, c.extension, c.duration, c.dialled, c.amount, c.type}});
    return runOnFile(file, s);
}

inline bool addCalls(const QString &file, const QList<Call> &calls)
{
    QList<QPair<QString, QVariantList>> s;
    for (const Call &c : calls)
        s.append({QStringLiteral("insert into Sonrik values (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {c.code, c.date, c.time, c.extension, c.duration, c.dialled, c.amount, c.type}});
    return runOnFile(file, s);
}

// One row of a restaurant bill: number, date, time, table key, amount,
// amount1, stax, disc, flag (Null where a QVariant() is given).
struct BillRow {
    QVariant billNo, date, time, table, amount, amount1, stax, disc, posted;
};

// A restaurant database: tables (key, table number) and bill rows; `bill1`
// holds the open orders, one row per table key given.
inline bool makeRestaurantFile(const QString &file, const QList<QPair<int, QString>> &tables,
                               const QList<BillRow> &bills, const QList<int> &openOrders = {})
{
    QList<QPair<QString, QVariantList>> s;
    s.append({QStringLiteral("create table tabmast (tcode integer, TNo varchar(10))"), {}});
    s.append({QStringLiteral("create table bill (BillNo integer, BDate date, BTime time, tabno integer, "
                             "amount double, amount1 double, stax double, disc double, PostedVelmar integer)"),
              {}});
    s.append({QStringLiteral("create table bill1 (TabNo integer, item varchar(20))"), {}});
    for (const auto &t : tables)
        s.append({QStringLiteral("insert into tabmast values (?, ?)"), {t.first, t.second}});
    for (const BillRow &b : bills)
        s.append({QStringLiteral("insert into bill values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {b.billNo, b.date, b.time, b.table, b.amount, b.amount1, b.stax, b.disc, b.posted}});
    for (int t : openOrders)
        s.append({QStringLiteral("insert into bill1 values (?, 'tea')"), {t}});
    return runOnFile(file, s);
}

// Rooms 101 (code 1), 102 (code 2) and 12 (code 3); stay 45 open in 101,
// stay 46 in 102 checked out.
[[nodiscard]] inline bool seedRoomsAndStays()
{
    const QDate in(2026, 3, 10);
    return seed::roomGroup({.code = 1, .name = "DELUXE"})
           && seed::room({.code = 1, .group = 1, .capacity = 2, .flag = "O"})
           && seed::room({.code = 2, .group = 1, .capacity = 2, .flag = ""})
           && seed::room({.code = 3, .name = "12", .group = 1, .capacity = 2, .flag = "O"})
           && seed::openStay({.key = 45,
                              .arrival = in,
                              .arrivalTime = QTime(14, 0),
                              .room = 1,
                              .party = 0,
                              .company = 0,
                              .guest = "Asha",
                              .persons = 2,
                              .rate = 1000,
                              .lt = 0,
                              .eb = 0,
                              .disc = 0})
           && seed::openStay({.key = 46,
                              .arrival = in,
                              .arrivalTime = QTime(14, 0),
                              .room = 2,
                              .party = 0,
                              .company = 0,
                              .guest = "Ben",
                              .persons = 1,
                              .rate = 800,
                              .lt = 0,
                              .eb = 0,
                              .disc = 0,
                              .status = "46"});
}

// Runs a collection (`collect`, on its own connection to the company `db`)
// while another terminal checks stay `stay` out: that terminal closes the
// stay and its charges in a transaction it holds for a moment after the
// collection has started. What either terminal could not do is added to
// `failures`; the collection's outcome is its result.
inline CollectResult collectDuringCheckOut(const QString &db, const QString &programDir, qint64 stay,
                                           const std::function<CollectResult(Connection &)> &collect,
                                           QStringList *failures)
{
    QSemaphore checkingOut;
    QMutex mutex;
    CollectResult result;
    std::vector<std::function<void()>> jobs;
    jobs.emplace_back([&] {
        Connection conn(db, programDir);
        DbError e;
        if (!openTerminal(conn, mutex, *failures, &e)) {
            checkingOut.release();
            return;
        }
        bool ok = false;
        {
            Transaction tx(conn);
            ok = tx.isActive()
                 && conn.exec("update checkin set status = ? where CInCode = ?", {QString::number(stay), stay}, &e) == 1
                 && conn.exec("update trans set status = 'C' where RegNo = ?", {stay}, &e) >= 0;
            checkingOut.release();
            QThread::msleep(400);
            ok = ok && tx.commit(&e);
        }
        if (!ok) {
            QMutexLocker lock(&mutex);
            *failures << "check-out: " + e.description;
        }
    });
    jobs.emplace_back([&] {
        checkingOut.acquire();
        Connection conn(db, programDir);
        DbError e;
        if (!openTerminal(conn, mutex, *failures, &e))
            return;
        const CollectResult r = collect(conn);
        QMutexLocker lock(&mutex);
        result = r;
    });
    runTogether(jobs);
    return result;
}

// A trigger on the company table that refuses an insert whose column holds
// the value, on either engine.
inline void refuseCompanyInsert(const QString &table, const QString &column, int value)
{
    QSqlQuery q(app().gConn->database());
    if (app().gConn->driverKind() == Dialect::SQLite) {
        QVERIFY2(q.exec(QStringLiteral("CREATE TRIGGER test_refuse BEFORE INSERT ON %1 WHEN NEW.%2 = %3 "
                                       "BEGIN SELECT RAISE(ABORT, 'insert refused by the test'); END")
                            .arg(table, column)
                            .arg(value)),
                 qPrintable(q.lastError().text()));
    } else {
        QVERIFY2(q.exec(QStringLiteral("CREATE FUNCTION test_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                       "BEGIN IF NEW.%1 = %2 THEN RAISE EXCEPTION 'insert refused by the test'; "
                                       "END IF; RETURN NEW; END $$")
                            .arg(column.toLower())
                            .arg(value)),
                 qPrintable(q.lastError().text()));
        QVERIFY2(q.exec(QStringLiteral("CREATE TRIGGER test_refuse BEFORE INSERT ON %1 FOR EACH ROW "
                                       "EXECUTE FUNCTION test_refuse()")
                            .arg(table)),
                 qPrintable(q.lastError().text()));
    }
}

inline void dropRefusal(const QString &table)
{
    QSqlQuery q(app().gConn->database());
    if (app().gConn->driverKind() == Dialect::SQLite) {
        QVERIFY2(q.exec(QStringLiteral("DROP TRIGGER test_refuse")), qPrintable(q.lastError().text()));
    } else {
        QVERIFY2(q.exec(QStringLiteral("DROP TRIGGER test_refuse ON %1").arg(table)), qPrintable(q.lastError().text()));
        QVERIFY2(q.exec(QStringLiteral("DROP FUNCTION test_refuse()")), qPrintable(q.lastError().text()));
    }
}

// The rows of a company query as one text per row, fields joined by "|".
inline QStringList rows(const QString &sql, const QVariantList &params = {})
{
    QStringList out;
    DbError e;
    auto rs = app().gConn->query(sql, params, &e);
    if (!rs) {
        out << QStringLiteral("<error: %1>").arg(e.description);
        return out;
    }
    if (rs->recordCount() == 0)
        return out;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        QStringList fields;
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const QVariant v = rs->value(i);
            const QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : QDate();
            if (v.isNull())
                fields << QStringLiteral("NULL");
            else if (d.isValid())
                fields << d.toString(Qt::ISODate);
            else if (v.typeId() == QMetaType::QTime)
                fields << v.toTime().toString(QStringLiteral("HH:mm:ss"));
            else if (v.typeId() == QMetaType::Double)
                fields << QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
            else
                fields << v.toString();
        }
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace collection_fixture
