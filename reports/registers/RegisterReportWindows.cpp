#include "RegisterReportWindows.h"

void registerRegisterReportWindows()
{
    registerTaxGuestRegisterWindows();
    registerBillRegisterWindows();
    registerOtherRegisterWindows();
}
