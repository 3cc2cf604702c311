/*
 * Calls each area's registration function in turn, so that every window those areas provide is in
 * the window registry before any is opened by name.
 */
#include "app/AllWindows.h"

#include "checkout/CheckoutWindows.h"
#include "designer/DesignerWindows.h"
#include "export/ExportWindows.h"
#include "frontdesk/FrontdeskWindows.h"
#include "masters/MasterWindows.h"
#include "postings/PostingWindows.h"
#include "receipts/ReceiptWindows.h"
#include "reports/daily/DailyReportWindows.h"
#include "reports/income/IncomeReportWindows.h"
#include "reports/registers/RegisterReportWindows.h"
#include "shell/ShellWindows.h"

// main installs the application context before calling this, because the registrations go into
// that context's registry.
void registerAllWindows()
{
    registerShellWindows();
    registerDesignerWindows();
    registerMasterWindows();
    registerFrontdeskWindows();
    registerPostingWindows();
    registerCheckoutWindows();
    registerReceiptWindows();
    registerExportWindows();
    registerIncomeReportWindows();
    registerDailyReportWindows();
    registerRegisterReportWindows();
}
