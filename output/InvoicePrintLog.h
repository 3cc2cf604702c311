#pragma once
// The bill print log (InvoicePrintRep): one row for each bill printed, as
// the check-out and the viewer print it. Widget-free; the caller shows what
// fails.

#include <QDate>
#include <QString>
#include <QTime>

class Connection;
struct DbError;

namespace InvoicePrintLog {

struct Entry {
    QDate date;        // PDate
    QTime time;        // PTime, hours and minutes
    QString user;      // USID
    int location = 0;  // 1 check-out bill, 2 modified bill
    int mode = 0;      // 1 printed directly, 2 printed from the viewer
    qint64 regNo = 0;  // the stay key
};

// Writes one row. False with *error when it was not written.
bool write(Connection &company, const Entry &entry, DbError *error);

} // namespace InvoicePrintLog
