#pragma once
// Registers the reservation and check-in windows in the application's window
// registry.
void registerFrontdeskWindows();
