#pragma once
// A logged-in company with two rooms, two parties and a room group, and the
// telephone exchange's database as a SQLite file holding `action`.

#include "db/Connection.h"
#include "db/Numbering.h"
#include "db/RecordSet.h"
#include "fixtures/Seed.h"
#include "fixtures/TestEnv.h"
#include "frontdesk/StayStore.h"
#include "shell/AppContext.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

struct StayFixture {
    TestEnv env;
    QString db;
    bool seeded = false;  // the rows below written: check it before using the fixture

    StayFixture()
    {
        db = env.makeReadyCompany();
        env.loginAs(db);
        seeded = seed::roomGroup({.code = 1, .name = "Deluxe"}) && seed::room({.code = 1, .group = 1, .flag = ""})
                 && seed::room({.code = 2, .group = 1, .flag = ""}) && seed::party({.code = 5, .name = "Firm"});
    }

    Connection &conn() { return *app().gConn; }

    QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        return conn().scalar(sql, params);
    }
    int count(const QString &table) { return scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(); }
    QString flag(int room)
    {
        return scalar(QStringLiteral("select flag from roommast where Rocode = ?"), {room}).toString();
    }

    // A stay with every value the save insists on.
    static StayValues stay(qint64 room = 1, const QString &guest = QStringLiteral("Test Guest"))
    {
        StayValues s;
        s.cdate = QDate(2024, 3, 1);
        s.ctime = QTime(10, 30);
        s.coutdate = QDate(2024, 3, 4);
        s.couttime = QTime(12, 0);
        s.roomno = room;
        s.roomName = QString::number(100 + room);
        s.customer = 0;
        s.cname = guest;
        s.cadd = QStringLiteral("1 Lake Road");
        s.ccity = QStringLiteral("Pune");
        s.persons = 2;
        s.rate = 1500;
        s.lt = 150;
        s.disc = 0;
        s.fdisc = 5;
        s.ref = QStringLiteral("Manager");
        s.remark = QStringLiteral("late arrival");
        return s;
    }

    static BookingValues booking(const QString &guest = QStringLiteral("Booked Guest"))
    {
        BookingValues b;
        b.cdate = QDate(2024, 3, 10);
        b.ctime = QTime(9, 0);
        b.coutdate = QDate(2024, 3, 12);
        b.couttime = QTime(11, 0);
        b.rgroup = 1;
        b.customer = 5;
        b.persons = 2;
        b.rate = 2000;
        b.cname = guest;
        return b;
    }

    // Inserts a stay row directly (open when status is empty).
    [[nodiscard]] bool putStay(qint64 code, const QString &status = QString(), qint64 room = 1)
    {
        return seed::openStay({.key = code,
                               .room = room,
                               .party = 0,
                               .guest = "x",
                               .persons = 1,
                               .status = status.isEmpty() ? QVariant() : QVariant(status)});
    }
    void putBooking(qint64 code, const QString &status = QString())
    {
        QVERIFY(conn().exec(QStringLiteral("insert into abook (CInCode, RegNo, Rgroup, customer, cname, status) "
                                           "values (?, ?, 1, 5, 'b', ?)"),
                            {code, QString::number(code), status.isEmpty() ? QVariant() : QVariant(status)})
                == 1);
    }

    // The exchange's database file with its `action` table (or without).
    QString makeExchange(bool withTable = true)
    {
        const QString file = env.path(QStringLiteral("epabx.mdb"));
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            d.setDatabaseName(file);
            d.open();
            QSqlQuery q(d);
            q.exec(withTable ? QStringLiteral("create table action (RoomNo varchar(50), Name varchar(50), "
                                              "Action varchar(10))")
                             : QStringLiteral("create table other (x integer)"));
            d.close();
        }
        QSqlDatabase::removeDatabase(name);
        return file;
    }
    void lineLocking(const QString &switchValue, const QString &file)
    {
        env.writeIni(QStringLiteral("Options"), QStringLiteral("EPABXLockSupport"), switchValue);
        env.writeIni(QStringLiteral("Options"), QStringLiteral("EPABXFile"), file);
    }
    // The rows of `action` as "room|name|action", in insert order.
    QStringList lineRequests(const QString &file)
    {
        Connection x(file, env.dir());
        if (!x.open())
            return {QStringLiteral("<no exchange file>")};
        auto rs = x.query(QStringLiteral("select RoomNo, Name, Action from action order by rowid"));
        QStringList rows;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            rows << rs->value(0).toString() + '|' + rs->value(1).toString() + '|' + rs->value(2).toString();
        return rows;
    }
};
