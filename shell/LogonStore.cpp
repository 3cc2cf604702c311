/*
 * Performs the login's database writes. Each one fails through fail(), which fills *why only when
 * the caller passed one.
 */
#include "shell/LogonStore.h"

#include "data/Schema.h"
#include "db/Connection.h"

namespace LogonStore {

namespace {

bool fail(QString *why, const QString &text)
{
    if (why)
        *why = text;
    return false;
}

} // namespace

bool createUserTable(Connection &company, QString *why)
{
    // The table and its first user are written inside one transaction, which is committed only
    // after the insert reports exactly one row.
    Transaction tx(company);
    if (!tx.isActive())
        return fail(why, tx.error().description);
    QString created;
    if (!createLogUserTable(company, &created))
        return fail(why, created);
    DbError error;
    if (company.exec(QStringLiteral("insert into loguser(uid,pwd,urights,mrights) values (?,?,?,?)"),
                     {QStringLiteral("VELMAR"), QStringLiteral("KWENDO"), QStringLiteral(" SU"), QStringLiteral(" SU")},
                     &error)
            != 1
        || !tx.commit(&error))
        return fail(why, error.description);
    return true;
}

bool bindCompany(Connection &companyList, int code, const QString &dirName, QString *why)
{
    DbError error;
    const int rows =
        companyList.exec(QStringLiteral("update DRCOMP set DIRNAME = ? where code = ?"), {dirName, code}, &error);
    // A negative count means the update failed; zero means no row had that code, so nothing was
    // bound.
    if (rows < 0)
        return fail(why, error.description);
    if (rows == 0)
        return fail(why, QStringLiteral("Company %1 is no longer in the company list.").arg(code));
    return true;
}

} // namespace LogonStore
