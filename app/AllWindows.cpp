#include "AllWindows.h"

#include "CheckoutWindows.h"
#include "DailyReportWindows.h"
#include "DesignerWindows.h"
#include "ExportWindows.h"
#include "FrontdeskWindows.h"
#include "IncomeReportWindows.h"
#include "MasterWindows.h"
#include "PostingWindows.h"
#include "ReceiptWindows.h"
#include "RegisterReportWindows.h"
#include "ShellWindows.h"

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
