#pragma once
// Registers every working window of the program with the application
// context's window registry (the menus, shortcuts and drill-downs open them
// by name through it).

void registerAllWindows();
