#include "ShellWindows.h"

#include "WindowRegistry.h"

void registerShellWindows()
{
}
