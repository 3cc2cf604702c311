#include "StayStore.h"

#include "Connection.h"

namespace {
StoreResult notYet()
{
    StoreResult r;
    r.message = QStringLiteral("Not available yet.");
    return r;
}
}  // namespace

StayStore::StayStore(Connection &connection, ExchangeGateway exchange) : m_conn(connection), m_exchange(exchange) {}
bool StayStore::ManualNumbering(const QString &userValue) { return userValue == QLatin1String("Yes"); }
bool StayStore::ParseTypedNumber(const QString &, qint64 *) { return false; }
bool StayStore::proposeStayNumber(qint64 *, QString *) { return false; }
bool StayStore::proposeCarryNumber(qint64 *, QString *) { return false; }
bool StayStore::proposeBookingNumber(qint64 *, QString *) { return false; }
StoreResult StayStore::addStay(const StayValues &, bool) { return notYet(); }
StoreResult StayStore::addStayFromBooking(const StayValues &, qint64) { return notYet(); }
bool StayStore::hasChargesOnRoom(qint64, qint64, bool *, QString *) { return false; }
StoreResult StayStore::editStay(const StayValues &, bool) { return notYet(); }
StoreResult StayStore::deleteStay(qint64, const QString &, const QString &) { return notYet(); }
StoreResult StayStore::addBooking(const BookingValues &) { return notYet(); }
StoreResult StayStore::editBooking(const BookingValues &) { return notYet(); }
StoreResult StayStore::deleteBooking(qint64) { return notYet(); }
