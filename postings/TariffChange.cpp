#include "postings/TariffChange.h"

#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "rules/CheckInTariff.h"
#include "rules/LuxuryTax.h"

namespace TariffChange {

QString listQuery()
{
    return QStringLiteral(
        "select * from tariffchange where exists (select 1 from checkin"
        " where checkin.CInCode = tariffchange.RegNo and (checkin.status is null or checkin.status = ''))"
        " order by ID");
}

bool StayOf(Connection &connection, qint64 stayKey, Stay *stay, DbError *error)
{
    *stay = Stay();
    if (stayKey == 0)
        return true;
    DbError e;
    const std::unique_ptr<RecordSet> rs = connection.query(
        QStringLiteral("select CInCode, roomno, cname, Cdate, status from checkin where CInCode = ?"),
        {stayKey}, &e);
    if (!rs) {
        if (error)
            *error = e;
        return false;
    }
    if (rs->recordCount() > 0) {
        stay->found = true;
        stay->key = rs->value(0).toLongLong();
        stay->room = rs->value(1).toLongLong();
        stay->guestName = rs->value(2).toString();
        stay->checkInDate = Connection::toDate(rs->value(3));
        stay->open = rs->value(4).isNull() || rs->value(4).toString().isEmpty();
    }
    rs->close();
    return true;
}

NumberRule PersonsRule()
{
    return NumberRule::of(NumberKind::Count).from(1);
}

bool LuxuryTaxText(Connection &connection, const QString &tariffText, const QString &personsText,
                   QString *taxText)
{
    double tariff = 0, persons = 0;
    if (!NumberValue(tariffText, NumberRule::of(NumberKind::Rate), &tariff) ||
        !NumberValue(personsText, PersonsRule(), &persons))
        return false;
    const LuxuryTaxSlab slab = LuxuryTaxSlabFor(connection, tariff / persons);
    if (!slab.ok)
        return false;
    *taxText = NumText(slab.found ? LuxuryTaxAmount(slab.percent, tariff) : 0.0);
    return true;
}

QString TariffRefusal(const QString &tariffText)
{
    if (Val(tariffText) > 0)
        return QString();
    return CheckInTariff::tariffZeroMessage();
}

}  // namespace TariffChange
