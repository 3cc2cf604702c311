#pragma once
// "Export for Tally": lists the bills, receipts or advance payments of a
// period (unposted only, or all with "With Posted"), posts a row on a
// confirmed double-click, and sends the debtors as ledger masters. A
// voucher whose post has not ended shows its state (and since when, from
// which terminal); a double-click on it lets the user decide.

#include "export/TallyRequests.h"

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
    void removeVoucherRows(const QString &kind, const QString &key);
    void showVoucherState(TallyPoster &p, const QString &kind, const QString &key);
    TallyPoster poster();

    QLineEdit *m_from = nullptr;
    QLineEdit *m_to = nullptr;
    QCheckBox *m_withPosted = nullptr;
    QTableWidget *m_grid = nullptr;
    TallyEndpoint m_endpoint;
};
