/*
 * Registers the three groups of register report windows in turn.
 */
#include "reports/registers/RegisterReportWindows.h"

void registerRegisterReportWindows()
{
    registerTaxGuestRegisterWindows();
    registerBillRegisterWindows();
    registerOtherRegisterWindows();
}
