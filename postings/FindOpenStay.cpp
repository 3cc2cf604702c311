#include "FindOpenStay.h"

#include "Connection.h"

QString OpenStay::checkInText() const
{
    return checkInDate.isValid() ? checkInDate.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

bool FindOpenStay(Connection &, qint64, OpenStay *stay, DbError *)
{
    *stay = OpenStay();
    return true;
}

bool StayByKey(Connection &, qint64, OpenStay *stay, DbError *)
{
    *stay = OpenStay();
    return true;
}
