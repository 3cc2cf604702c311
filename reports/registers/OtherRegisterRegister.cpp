#include "RegisterReportWindows.h"

void registerOtherRegisterWindows() {}
