#pragma once
// The room and directory inquiry without widgets: from one typed part of a
// name, a telephone number or a room number it finds guests (`guest`),
// debtors (`customer`) or in-house stays (open `checkin` rows with their
// room). The typed text is a bound parameter matched anywhere in the column,
// ignoring case; a Null or empty column never matches, an empty text
// matches every other column.

#include "db/DbError.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class Connection;

namespace DirectoryInquiry {

enum class Search {
    GuestsByPhone,
    DebtorsByPhone,
    GuestsByName,
    DebtorsByName,
    StaysByRoom,
    StaysByName
};

// Which searches the buttons run: any text in the Guest Name box, even a
// blank, makes both name searches (the phone / room text is then ignored);
// an empty name box searches by the phone / room text.
struct Searches {
    Search guests;
    Search debtors;
    Search stays;
    QString text;  // the text the searches take, as typed (no trimming)
};
Searches SearchesFor(const QString &nameText, const QString &phoneText);

enum class RowKind { Guest, Debtor, Stay, Empty };

// One result row. key: the guest or debtor code, or the stay key CInCode.
struct Row {
    RowKind kind = RowKind::Empty;
    qint64 key = 0;
    QString name;       // guest or debtor name, the stay's guest name
    QString phone;      // telephone, or the stay's room number
    QString address;    // addr, or the stay's cadd
    QString email;      // guests and debtors
    QDate arrival;      // stays: Cdate
    QString fax;        // guests and debtors
    QVariant disc;      // debtors and stays (Null for guests)
    QVariant fdisc;
};

// Runs one search and appends its rows (ordered by key). False on a
// database error (*error set); the rows appended before stay.
bool Run(Connection &connection, Search search, const QString &text, QList<Row> *rows,
         DbError *error = nullptr);

// "View Directory": guests, then debtors, then one empty row when any
// debtor was found. A failing statement ends it (false); the rows found
// before it stay in *rows.
bool Directory(Connection &connection, const QString &nameText, const QString &phoneText,
               QList<Row> *rows, DbError *error = nullptr);
// "View Room": the open stays whose room (in roommast) or guest name holds
// the text.
bool InHouse(Connection &connection, const QString &nameText, const QString &phoneText,
             QList<Row> *rows, DbError *error = nullptr);

// The stay's last open charge (highest `Tcode` of its open `trans` rows);
// 0 when it has none. False only on a database error.
bool LastOpenCharge(Connection &connection, qint64 stayKey, qint64 *tcode, DbError *error = nullptr);

}  // namespace DirectoryInquiry
