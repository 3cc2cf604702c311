/*
 * Writes one row of the bill print log from an Entry through the company connection.
 */
#include "output/InvoicePrintLog.h"

#include "db/Connection.h"

namespace InvoicePrintLog {

bool write(Connection &company, const Entry &entry, DbError *error)
{
    // Succeeds only when exec reports exactly one row written. Any other count, a failure's
    // included, gives false.
    return company.exec(
               QStringLiteral("insert into InvoicePrintRep(PDate,PTime,USID,Location,Mode,RegNo) values(?,?,?,?,?,?)"),
               {company.bindDate(entry.date), company.bindTime(entry.time), entry.user, entry.location, entry.mode,
                entry.regNo},
               error)
        == 1;
}

} // namespace InvoicePrintLog
