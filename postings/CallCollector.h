#pragma once
// The call collection: the telephone exchange's calls not collected yet
// (table `Sonrik` of the exchange database named by [Options] "EPABXFile")
// become telephone charges (trans, account 1) of the stay that held the
// extension's room when the call was made, or rows of `callreg` when no room
// has that name, the room had no open stay then, its stay is checked out
// since or the call is dated after today (each of these named). Calls
// without a date, of extensions shorter than three characters or taken
// before (the ledger holds them) are passed over, counted and named.

#include "postings/Collections.h"

#include <QDate>
#include <QString>
#include <QVariant>

class Connection;

// The charged amount of a call: the recorded amount plus the surcharge
// percent, "TelAddLPerc" for a local call (type 'L' in either case, or no
// type) and "TelAddPerc" for any other; an empty or non-numeric setting
// counts 0. To the paisa (RoundPaisa), as it is stored and billed.
double CallCharge(double amount, const QVariant &callType, const QString &telAddPerc,
                  const QString &telAddLPerc);

class CallCollector {
public:
    // Collects into the company database on that connection; relative file
    // paths are taken from the program folder; no call dated after `today`
    // is charged.
    CallCollector(Connection &company, const QString &programDir, const QDate &today);

    // One run for the exchange file, as one company transaction: reads the
    // calls above the resume point in record-number order and writes each
    // call not taken before. The surcharges are the settings' texts.
    CollectResult collect(const QString &file, const QString &telAddPerc, const QString &telAddLPerc);

    // The resume point of a file path: the larger greatest OC_Code of the
    // trans and callreg rows collected with that path text, rounded; 0
    // without such rows.
    qint64 resumePoint(const QString &file, DbError *error = nullptr);

    // The ledger source of a file: its canonical absolute path (the path as
    // made absolute when the file does not exist).
    QString sourceOf(const QString &file) const;

    // The action "CollectCalls": one run on the logged-in company with the
    // settings of the program folder, its counts or its error in a box.
    // True when it ran to its end.
    static bool Collect(const QString &file);

private:
    Connection &m_company;
    QString m_programDir;
    QDate m_today;
};
