#pragma once
// Registers the master windows with the window registry, under the names
// the main window's menus open.
void registerMasterWindows();
