/*
 * Turns the exchange's call records into charges or call-register rows within one company
 * transaction. collect takes the resume point (the largest OC_Code already written under that path
 * text) and reads every newer call into memory, closing the exchange before it writes. For each
 * call it passes over a missing date or a short extension and claims the code in CollectLog under
 * the file's canonical path. It then finds the stay that held the room at that time and either
 * inserts a callreg row or adds a trans charge through ChargeStore. Any database error ends the
 * run with a failure.
 */
#include "postings/CallCollector.h"

#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "money/Money.h"
#include "postings/ChargeStore.h"
#include "postings/Charges.h"
#include "shell/AppContext.h"
#include "shell/ExchangeConnection.h"
#include "shell/SharedProcs.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

double CallCharge(double amount, const QVariant &callType, const QString &telAddPerc,
                  const QString &telAddLPerc)
{
    const QString type = callType.isNull() ? QString() : callType.toString();
    const bool local = type.isEmpty() || type.compare(QLatin1String("L"), Qt::CaseInsensitive) == 0;
    // Example: amount 100, type "l" and TelAddLPerc "10" give 100 + 100 × 10 / 100 = 110, rounded
    // by RoundPaisa. Type "S" would use TelAddPerc instead.
    const double percent = Val(local ? telAddLPerc : telAddPerc);
    return RoundPaisa(amount + amount * percent / 100);
}

CallCollector::CallCollector(Connection &company, const QString &programDir, const QDate &today)
    : m_company(company), m_programDir(programDir), m_today(today)
{
}

qint64 CallCollector::resumePoint(const QString &file, DbError *error)
{
    qint64 point = 0;
    for (const char *table : {"trans", "callreg"}) {
        DbError e;
        const QVariant max = m_company.scalar(
            QStringLiteral("select max(OC_Code) from %1 where fname = ?").arg(QLatin1String(table)), {file}, &e);
        if (e.isError()) {
            if (error)
                *error = e;
            return 0;
        }
        point = std::max(point, qint64(std::llround(max.toDouble())));
    }
    return point;
}

QString CallCollector::sourceOf(const QString &file) const
{
    Connection::Target target;
    DbError e;
    QString path = file;
    // When the exchange connection string resolves to a data file, that file's path is used
    // instead of the setting's text.
    if (Connection::resolve(ExchangeConnectionString(file), m_programDir, &target, &e) && !target.file.isEmpty())
        path = target.file;
    const QFileInfo info(QDir(m_programDir).absoluteFilePath(path));
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so the cleaned absolute path is
    // used then. Two spellings of one existing file give the same source.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

CollectResult CallCollector::collect(const QString &file, const QString &telAddPerc, const QString &telAddLPerc)
{
    DbError e;
    if (file.trimmed().isEmpty())
        return CollectResult::failure(DbError::cannotOpenError(
            QStringLiteral("The telephone exchange database is not set ([Options] EPABXFile).")));
    if (!CollectLog::Ensure(m_company, &e))
        return CollectResult::failure(e);

    // resumePoint matches fname against the path text exactly, so a different spelling of the same
    // file starts from 0. CollectLog::Claim, keyed on the canonical source, then passes over the
    // calls already taken.
    const qint64 from = resumePoint(file, &e);
    if (e.isError())
        return CollectResult::failure(e);

    // The calls above the resume point, in record order, read in one go; the
    // exchange database is closed before the company is written.
    QList<QVariantList> calls;
    {
        Connection exchange(ExchangeConnectionString(file), m_programDir);
        if (!exchange.open(&e))
            return CollectResult::failure(DbError{e.number,
                                  QStringLiteral("The telephone exchange database '%1' cannot be opened: %2")
                                      .arg(file, e.description),
                                  e.kind});
        const std::unique_ptr<RecordSet> rs = exchange.query(
            QStringLiteral("SELECT OC_StartDate, OC_CallTime, OC_ExtNum, OC_Duration, OC_PhoneNo, OC_Camount, "
                           "OC_Calltype, OC_Code FROM Sonrik WHERE OC_Code > ? ORDER BY OC_Code"),
            {from}, &e);
        if (!rs)
            return CollectResult::failure(e);
        if (rs->recordCount() > 0) {
            for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
                QVariantList values;
                for (int i = 0; i < 8; ++i)
                    values << rs->value(i);
                calls << values;
            }
        }
    }

    const QString source = sourceOf(file);
    CollectResult result;
    Transaction tx(m_company);
    if (!tx.isActive())
        return CollectResult::failure(tx.error());
    // Every call passed over is counted and named.
    const auto passOver = [&result](const QString &note) {
        ++result.skipped;
        result.notes << note;
    };
    for (const QVariantList &c : calls) {
        // OC_Code may come back as a floating value; llround turns 12.0 into 12 for the claim and
        // the rows.
        const qint64 code = qint64(std::llround(c.at(7).toDouble()));
        const QDate date = Connection::toDate(c.at(0));
        const QString extension = c.at(2).toString();
        if (c.at(0).isNull() || !date.isValid()) {
            passOver(QStringLiteral("Call %1 has no date: not collected").arg(code));
            continue;
        }
        if (extension.trimmed().size() < 3) {
            passOver(QStringLiteral("Call %1 (extension '%2') skipped: extension shorter than 3 characters")
                         .arg(code)
                         .arg(extension));
            continue;
        }
        bool isNew = false;
        // The claim is part of tx. isNew false means this source and code were claimed before, so
        // the call is noted and not charged again.
        if (!CollectLog::Claim(m_company, QString::fromLatin1(CollectLog::Call), source, code, &isNew, &e))
            return CollectResult::failure(e);
        if (!isNew) {
            passOver(QStringLiteral("Call %1 of %2 %3 looks already collected: not charged")
                         .arg(code)
                         .arg(date.toString(QStringLiteral("dd/MM/yyyy")),
                              Connection::toTime(c.at(1)).toString(QStringLiteral("HH:mm"))));
            continue;
        }
        // The stay that held the room when the call was made, held until the
        // commit: a check-out at another terminal either waits for the
        // charge or has closed the stay. A call with no open stay of its
        // time goes to the register, named (the resume point passes it, so
        // it cannot wait in the exchange).
        const QTime time = Connection::toTime(c.at(1));
        RoomStay held;
        if (!StayAtTime(m_company, extension, date, time, &held, &e))
            return CollectResult::failure(e);
        // The stay is claimed only while it is open and the call's date suits it. ClaimOpenStay
        // may set held.open to false when a check-out closed the stay meanwhile, and the second
        // NoStayReason below then gives a reason.
        if (held.roomCode != 0 && held.open && NoStayReason(held, date, m_today).isEmpty()
            && !Charges::ClaimOpenStay(m_company, held.stayKey, &held.open, &e))
            return CollectResult::failure(e);
        const QString reason = NoStayReason(held, date, m_today);
        if (!reason.isEmpty())
            result.notes << QStringLiteral("%1: %2: kept in the call register")
                                .arg(CallText(code, date, time, extension), reason);
        // A reason, or no room found (roomCode 0), sends the call to callreg. room keeps
        // held.stayRoom either way.
        const qint64 stay = reason.isEmpty() && held.roomCode != 0 ? held.stayKey : 0;
        const qint64 room = held.stayRoom;
        const QString duration = c.at(3).toString();
        const QString dialled = c.at(4).toString();
        const double amount = CallCharge(c.at(5).toDouble(), c.at(6), telAddPerc, telAddLPerc);
        int rows;
        if (stay == 0) {
            rows = m_company.exec(
                QStringLiteral("insert into callreg (regno, calldate, calltime, roomno, duration, calledno, "
                               "Amount, OC_Code, fname) values (0, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {date, time, extension, duration, dialled, amount, code, file}, &e);
            ++result.dumped;
        } else {
            // A telephone charge (account 1) through the charge store, its
            // stay claimed already.
            ChargeStore::Charge charge;
            charge.date = date;
            charge.time = time;
            charge.stay = stay;
            charge.room = room;
            charge.account = 1;
            charge.amount = amount;
            charge.duration = duration;
            charge.calledNo = dialled;
            charge.callCode = code;
            charge.source = file;
            // ChargeStore runs nested in tx and claims the stay once more. Its refusals carry only
            // a message, so here they become a CommandError with that text.
            const ChargeStore::Result saved = ChargeStore(m_company, m_today).add(charge);
            if (!saved.saved())
                return CollectResult::failure(saved.outcome == ChargeStore::Outcome::Failed
                                                  ? saved.error
                                                  : DbError::other(DbError::CommandError, saved.message));
            rows = 1;
            ++result.captured;
        }
        // For a charge rows is set to 1. A callreg insert that touched any other number of rows
        // fails the whole run with e.
        if (rows != 1)
            return CollectResult::failure(e);
    }
    // The run's claims, charges and register rows are committed together here; every early return
    // above leaves tx uncommitted.
    if (!tx.commit(&e))
        return CollectResult::failure(e);
    result.ok = true;
    return result;
}

bool CallCollector::Collect(const QString &file)
{
    return RunAndShowCollection([&file](Connection &company) {
        return CallCollector(company, app().programDir, app().today())
            .collect(file, app().options.telAddPerc, app().options.telAddLPerc);
    });
}
