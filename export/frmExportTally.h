#pragma once
// "Export for Tally": lists the bills, receipts or advance payments of a
// period (unposted only, or all with "With Posted"), posts a row on a
// confirmed double-click, and sends the debtors as ledger masters.

#include "TallyRequests.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QTableWidget;

class frmExportTally : public QWidget {
    Q_OBJECT
public:
    explicit frmExportTally(QWidget *parent = nullptr);

    // Test hook: the package's address and time limit.
    void setTallyEndpoint(const TallyEndpoint &endpoint) { m_endpoint = endpoint; }

    enum class Kind { Bill, Receipt, Payment };

private:
    void listRows(Kind kind);
    void grdBills_DblClick(int row);
    TallyPoster poster();

    QLineEdit *m_from = nullptr;
    QLineEdit *m_to = nullptr;
    QCheckBox *m_withPosted = nullptr;
    QTableWidget *m_grid = nullptr;
    TallyEndpoint m_endpoint;
};
