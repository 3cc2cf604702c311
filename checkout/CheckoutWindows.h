#pragma once
// Registers the check-out window in the application's window registry.
void registerCheckoutWindows();
