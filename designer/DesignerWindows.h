#pragma once
// Registers the bill designer with the window registry.
void registerDesignerWindows();
