#pragma once
// The item list of item-wise slips (`LItem`: code, name, rate), loaded from
// a CSV file; no window edits it.
//
// The file is UTF-8 text, one item per line: code,name,rate. The code is a
// whole number, the name is not empty and takes at most 15 characters, the
// rate is a number written with a decimal point (12.50). A field may be
// written in double quotes (a quote inside it doubled), so a name may hold a
// comma; blanks around a field are dropped. The first line may be the header
// "code,name,rate"; empty lines are passed over. A code or a name (ignoring
// case, as the slips find an item by its name) given twice, or already in
// the company's list, is refused: the list is added to, never changed.
//
// A line that is not UTF-8 is refused, never read with replacement
// characters in its name. A file with any refused line loads nothing: every
// refusal is named with its line number and the reason.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class Connection;

struct ItemListRow {
    int line = 0;     // in the file, from 1
    qint64 code = 0;
    QString name;
    double rate = 0;
};

// Reads the file's bytes into rows; false with every refused line in
// *refusals ("line 4: the rate \"1O\" is not a number").
bool ReadItemList(const QByteArray &bytes, QList<ItemListRow> *rows, QStringList *refusals);

// Adds the rows to the company's `LItem` in one transaction. False with the
// refused lines in *refusals (codes or names already in the list), or with
// *error on a database error; nothing is written then.
bool LoadItemList(Connection &conn, const QList<ItemListRow> &rows, QStringList *refusals, QString *error);
