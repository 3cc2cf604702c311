#pragma once
// How a receipt counts for a stay and its bill. A receipt with allocation
// lines (rcpt1) counts only through them, for the bills they name; any
// other receipt naming a stay (rcpt.RegNo) is money the stay paid: its
// advance at check-out, and less due on its bill. So a receipt never counts
// twice, whatever RegNo it carries.

#include <QString>
#include <QtGlobal>

class Connection;
struct DbError;

// The SQL condition that the rcpt row under `alias` has no allocation line.
QString ReceiptWithoutLines(const QString &alias);

// The stay's advance: the sum of its receipts that have no allocation line
// (0 when none). False with *error on a database error.
bool StayAdvance(Connection &conn, qint64 stayKey, double *advance, DbError *error = nullptr);
