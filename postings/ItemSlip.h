#pragma once
// Item-wise slips: a `trans` row (the slip) with its `Laundry` item lines.
// Every write of a slip is one transaction: the slip row, its lines and its
// amount are saved together, or nothing is.

#include "db/DbError.h"
#include "db/RowsAsRead.h"
#include "postings/Charges.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

class Connection;

// One item of `LItem`.
struct LaundryItem {
    qint64 lcode = 0;
    QString lname;
    double rate = 0;
};

// One row of the item grid as the save reads it.
struct ItemSlipLine {
    qint64 autoId = 0;   // the saved line (Laundry.autoid); 0 for a new line
    QString itemText;    // the Item Name cell
    double qty = 0;
    double rate = 0;
    double amount = 0;  // stored to the paisa; rows reading 0 there are not saved
};

// The slip row's own values.
struct ItemSlipHeader {
    qint64 tcode = 0;    // 0: a new slip, numbered by the save
    QString vouchNo;
    QDate tdate;
    QTime ttime;
    qint64 roomNo = 0;   // 0: no room chosen
    qint64 regNo = 0;    // stay key; 0 when the room had no open stay
    double taxPercent = 0;  // "Tax (%)"; stored whole in TaxRate
    qint64 account = 0;
    bool hasAccount = false;  // false: account stored as Null
    QDate today;         // the day of the save: no slip is dated later
    QString dateText;    // the Date box as typed, for the refusal of a non-date
};

// A slip as the window read it: its charge row and its item lines (nothing
// read for a new slip).
struct ItemSlipAsRead {
    RowsAsRead slip, lines;
    // The lines of slip `tcode` (Laundry by ref, in autoid order).
    static bool ReadLines(Connection &connection, qint64 tcode, RowsAsRead *lines, DbError *error = nullptr);
};

// What a save gives back.
struct ItemSlipSaved {
    qint64 tcode = 0;         // also when the commit failed: its answer may have been lost with the slip saved
    double amount = 0;        // the stored lines' total + total x tax / 100, to the paisa
    QList<qint64> lineKeys;   // per input line: its autoid, 0 for a row without a line
};

class ItemSlip {
public:
    enum class Outcome {
        Done,
        UnknownItem,  // a row with an amount names no item: nothing written
        Refused,      // a rule refused the slip (the message in the error): nothing written
        NotOpen,      // the slip or its stay was closed or removed meanwhile: nothing written
        Changed,      // the slip or a line changed at another terminal since it was read: nothing written
        Failed        // a database error: rolled back, nothing written
    };

    explicit ItemSlip(Connection &connection);

    // The slip's amount as stored and billed: total + total x tax / 100 to
    // the paisa (RoundPaisa). 360.50 at 5 % -> 378.53.
    static double SlipAmount(double total, double taxPercent);
    // A line's amount as stored: to the paisa, as the grid shows it.
    static double LineAmount(double amount);

    // The first item, in name order (ignoring case), whose name begins with
    // the text, ignoring case; trailing blanks of the text are ignored. An
    // empty text names no item. Null when none.
    static const LaundryItem *MatchItem(const QList<LaundryItem> &itemsByName, const QString &text);

    // Whether the lines leave the slip an item line: a row whose amount
    // reads more than nothing to the paisa (rows reading 0 are not saved).
    static bool HasLine(const QList<ItemSlipLine> &lines);

    // The items by name (ignoring case), as the match reads them.
    bool Items(QList<LaundryItem> *items, DbError *error = nullptr);

    // Saves the slip and its lines in one transaction. Refused, with nothing
    // written, unless the user logged in on the connection may add (a new
    // slip) or edit (SaveRights), and unless its account head and items are
    // still there inside the transaction. Refused before
    // anything is written: a reserved slip number, a tax head, a slip without
    // an open stay (Reg Code 0), a date that is none or lies before the
    // stay's check-in day or after today, a slip left without a line
    // (noItemText: a slip is item-wise by its lines; an edit that leaves
    // none is RemoveEmptied). Inside the transaction the stay is
    // claimed while still open (a check-out at another terminal waits for
    // the save, or the save is refused), and an existing slip's charge row
    // too, which with its lines must still be as the window read them
    // (`asRead`); a new slip (tcode 0) takes the next Tcode. Lines with an autoid
    // are rewritten, lines without one are added; a saved line whose amount
    // now reads 0, and `removedLines` (autoids of the slip), are deleted;
    // new rows reading 0 are skipped. The slip's Amount is then the sum of
    // its stored lines plus tax.
    Outcome Save(const ItemSlipHeader &header, const ItemSlipAsRead &asRead, const QList<ItemSlipLine> &lines,
                 ItemSlipSaved *saved, const QList<qint64> &removedLines = {}, DbError *error = nullptr);

    // Deletes the slip and every Laundry row with its ref in one
    // transaction; nothing goes to DelTrans. The slip must still be open
    // and as read, and the user logged in may delete (else Refused).
    Outcome Remove(qint64 tcode, const ItemSlipAsRead &asRead, DbError *error = nullptr);

    // Deletes the open slip `tcode`, which an edit left without a line, as
    // read: the charge row is kept in DelTrans with the stamp (as a deleted
    // charge is), and it and every line of it are deleted, in one
    // transaction.
    Outcome RemoveEmptied(qint64 tcode, const ItemSlipAsRead &asRead, const Charges::Stamp &stamp,
                          DbError *error = nullptr);

    // The number of item lines of a charge (0 for single-amount charges).
    bool LineCount(qint64 tcode, int *count, DbError *error = nullptr);

    // The message of an unknown item.
    static QString unknownItemText();  // "Could not find Laundry account name"
    // The refusal of a slip without a line.
    static QString noItemText();  // "No item entered"
    // An item deleted at another terminal after the slip named it:
    // "The item "Shirt" no longer exists: choose another."
    static QString itemGoneText(const QString &item);

private:
    // Deletes the slip and its lines, as read; with keptBy, the charge row
    // is kept in DelTrans with that stamp.
    Outcome removeSlip(qint64 tcode, const ItemSlipAsRead &asRead, const Charges::Stamp *keptBy, DbError *error);

    Connection &m_conn;
};
