#include "RegisterReportWindows.h"

void registerTaxGuestRegisterWindows() {}
