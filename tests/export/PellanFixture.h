#pragma once
// A Pellan database for the export tests: the SQLite file "Pellan.mdb" in
// the program folder with `trans`, `trans1` and `entype` ('S', lastno 15,
// prefix "S/"), one earlier voucher of record 99, and the "Pellan" keys
// (tariff 500, other income 600, luxury tax 700) pointing at it.

#include "fixtures/TestEnv.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

// Runs statements (";"-separated) on the Pellan file; gives its rows as
// text, one line per row, cells joined by ",", Null as "NULL".
inline QStringList pellanRun(TestEnv &env, const QString &sql)
{
    QStringList out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "pellanFixture");
        db.setDatabaseName(env.path("Pellan.mdb"));
        if (!db.open())
            return {"<cannot open>"};
        QSqlQuery q(db);
        for (const QString &s : sql.split(';')) {
            if (!q.exec(s))
                return {"<" + s + " failed>"};
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i)
                    cells << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
                out << cells.join(',');
            }
        }
    }
    QSqlDatabase::removeDatabase("pellanFixture");
    return out;
}

inline void makePellanFile(TestEnv &env)
{
    QCOMPARE(pellanRun(env, "create table trans (entype text, recno numeric, tdate date, vouch_no text, accode numeric);"
                            "create table trans1 (ref numeric, accode numeric, amount numeric, dr_cr text, bnarrat text);"
                            "create table entype (code text primary key, lastno numeric, prefix text);"
                            "insert into entype values ('S', 15, 'S/');"
                            "insert into trans values ('S', 99, '2026-11-30', 'S/15', 500)"),
             QStringList());
    env.writeIni("Pellan", "PellanDataFile", env.path("Pellan.mdb"));
    env.writeIni("Pellan", "TariffAccount", "500");
    env.writeIni("Pellan", "OtherIncomeAccount", "600");
    env.writeIni("Pellan", "LTAccount", "700");
}
