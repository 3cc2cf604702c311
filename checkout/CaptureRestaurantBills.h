#pragma once
// The check-out window's restaurant capture: the room's uncollected bills of
// one restaurant database taken into the room's open stay (or the restaurant
// register when it has none) and marked collected.
//
// The capture itself belongs to the restaurant collection; it is installed
// into the application context it runs in, and the check-out window calls
// it through here. Until one is installed the call says so and completes
// nothing.

#include <QString>
#include <functional>

// Runs one capture for the database of the connection string and the room
// name. True when the capture ran to its end (it reports its own counts and
// errors in its own boxes).
using RestaurantCapture = std::function<bool(const QString &connection, const QString &room)>;

// Installs the capture of the current application context (replacing one
// installed before); an empty function removes it.
void InstallRestaurantCapture(RestaurantCapture capture);
bool HasRestaurantCapture();

// Runs the installed capture. With none installed it shows "Restaurant bill
// capture is not installed." and gives false.
bool CaptureRestaurantBills(const QString &connection, const QString &room);
