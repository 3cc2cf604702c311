#include "BillPosting.h"

BillPosting::BillPosting(Connection &connection) : m_conn(connection) {}
bool BillPosting::ProposeBillNumber(Connection &, qint64 *, QString *) { return false; }
bool BillPosting::ParseBillNumber(const QString &, qint64 *) { return false; }
BillPostingResult BillPosting::post(const BillPostingRequest &r) { return post(r, {}, 0, 0); }
BillPostingResult BillPosting::post(const BillPostingRequest &, const BillSettings &, double, double) { return {}; }
