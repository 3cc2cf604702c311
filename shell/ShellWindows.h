#pragma once
// Registers the shell's own working windows (users, system parameters,
// colour choice, About) with the window registry.
void registerShellWindows();
