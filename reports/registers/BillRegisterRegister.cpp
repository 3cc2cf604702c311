#include "RegisterReportWindows.h"

void registerBillRegisterWindows() {}
