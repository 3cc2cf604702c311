#include "Charges.h"

#include "Connection.h"

namespace Charges {

QString closedMessage()
{
    return QStringLiteral("Room Already CheckOut, you can not modify this record...");
}

bool ChargeState(Connection &, qint64, State *state, DbError *)
{
    *state = State::Missing;
    return true;
}

bool IsChargeOpen(Connection &connection, qint64 tcode, bool *open, DbError *error)
{
    State s = State::Missing;
    if (!ChargeState(connection, tcode, &s, error))
        return false;
    *open = s == State::Open;
    return true;
}

Outcome DeleteCharge(Connection &, qint64, const Stamp &, DbError *)
{
    return Outcome::Failed;
}

}  // namespace Charges
