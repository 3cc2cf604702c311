#pragma once
// Registers the two accounting export windows ("frmExportTally",
// "frmExportPellan") in the application's window registry. Their House
// Keeping menu entries stay hidden.
void registerExportWindows();
