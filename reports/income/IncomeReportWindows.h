#pragma once
// Registers the income report windows (daily income, date-, day- and
// room-wise summaries, weekday chart) in the application's window registry.
void registerIncomeReportWindows();
