#pragma once
// Registers the charge windows (charge slips, item-wise slips, tariff
// changes, the inquiry) in the application's window registry.
void registerPostingWindows();
