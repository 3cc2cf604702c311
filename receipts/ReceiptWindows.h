#pragma once
// Registers the receipt windows (receipts, debtor settlement, undo of a
// check-out, bill corrections and reprints) in the application's window registry.
void registerReceiptWindows();
