#pragma once
// The telephone exchange's database: the line requests and the call
// collection reach the same file through the same connection string.

#include <QString>

// The connection string of the exchange database for a file path ([Options]
// "EPABXFile"): the file with the exchange's own user and fixed password.
// The path goes in as given (an empty one makes a string that opens
// nothing).
QString ExchangeConnectionString(const QString &file);
