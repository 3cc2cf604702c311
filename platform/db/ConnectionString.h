#pragma once
// How a connection string is read: its form (a server address, key=value
// attributes, or a path), and its attributes with the place of each value in
// the text. Connection opens a database by this reading, and maskPasswords
// hides passwords by the same reading, so whatever the data layer would take
// for a password is what a message hides.

#include <QList>
#include <QString>

namespace ConnectionString {

enum class Form {
    Address,     // postgresql://... or postgres://...
    Attributes,  // DSN=..., Driver={...};Dbq=..., Driver={PostgreSQL};Server=...
    Path,        // anything else: a SQLite file
};

struct Attribute {
    QString key;                 // upper case, without the blanks around it
    QString value;               // without the blanks around it, braces kept
    qsizetype from = 0, to = 0;  // where the value stands in the text: [from, to)
};

// Splits "KEY=value;KEY={va;lue};..." into attributes. Braces quote a value
// only when they open it ("{a;b}"); text without "=" before the next ";" is
// a key with an empty value.
QList<Attribute> attributes(const QString &text);

// The value of the first attribute of that key (any case), braces removed:
// "{a;b}" is "a;b". Empty when absent.
QString value(const QList<Attribute> &attributes, const char *key);

bool isAddress(const QString &text);
Form formOf(const QString &text);

}  // namespace ConnectionString

// A text (a connection string, or a message that holds one) as it may be
// shown: every password replaced by "***". A connection string is read as the
// data layer reads it: "PWD=" of its attributes (braced, quoted or up to the
// next ";"), the password of an address's user information and a password
// item of its query. In other text (a path, a message, anything of several
// lines), the same forms are hidden wherever they appear, each up to where it
// surely ends ("@" of an address: the last one on its line; a keyed value:
// its closing brace or quote, else ";", "&" or the end of the line).
QString maskPasswords(const QString &text);
