#include "MasterWindows.h"

#include "WindowRegistry.h"

void registerMasterWindows()
{
}
