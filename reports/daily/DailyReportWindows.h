#pragma once

// Registers the daily and front-office report windows.
void registerDailyReportWindows();

// Each group of windows registers its own.
void registerFlashReportWindows();
void registerFrontOfficeReportWindows();
void registerCashReportWindows();
void registerCashSummaryWindows();
