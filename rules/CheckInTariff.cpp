#include "CheckInTariff.h"

#include "Connection.h"

CheckInTariffResult CheckInTariff::compute(const CheckInTariffInput &in, TariffTrigger,
                                           const SlabLookup &)
{
    CheckInTariffResult r;
    r.boxes = in.boxes;
    r.referenceEnabled = !in.boxes.discount.isEmpty();
    return r;
}

CheckInTariffResult CheckInTariff::compute(Connection &, const QString &, CheckInTariffInput in,
                                           TariffTrigger trigger)
{
    return compute(in, trigger, SlabLookup());
}

RoomTariffRow CheckInTariff::readRoom(Connection &, const QString &, QString *)
{
    return {};
}

const QString &CheckInTariff::personsZeroMessage()
{
    static const QString text = QStringLiteral("Persons cannot be 0..");
    return text;
}

QString CheckInTariff::roomRefusalMessage(const QString &)
{
    return {};
}
