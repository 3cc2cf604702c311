#pragma once

// Registers the register and bill report windows.
void registerRegisterReportWindows();

// Each group of windows registers its own.
void registerTaxGuestRegisterWindows();
void registerBillRegisterWindows();
void registerOtherRegisterWindows();
