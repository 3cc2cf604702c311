#pragma once
// "Modify Bill Details": a checked-out stay found by its Reg No. is charged
// to another party ("Credit To") and its bill printed again from "Bill.rpt"
// with a choice of line groups, the room lines before the discount and the
// guest photo. A direct print is counted and logged at location 2; in the
// viewer the tag "Invoice1-" and the key log a print made there.

#include "receipts/BilledStayWindow.h"

#include <QList>

class BoundCombo;
class QCheckBox;

// The five group boxes of the print: which accounts each unticked box
// leaves out. Accounts outside them (beyond -3 to 10) always print.
struct BillGroups {
    bool tariff = true;    // 0, 5 and the tax rows -1, -2, -3
    bool phone = true;     // 1
    bool restaurant = true; // 2
    bool laundry = true;   // 3
    bool others = true;    // 4, 6 to 10

    QList<qint64> excludedAccounts() const;
    bool prints(qint64 account) const { return !excludedAccounts().contains(account); }
};

class frmModifyBill : public BilledStayWindow {
    Q_OBJECT
public:
    explicit frmModifyBill(QWidget *parent = nullptr);
    ~frmModifyBill() override;

    void UpdateCreditTo();     // "&Update"
    void PrintModifiedBill();  // "Print Bill"

protected:
    void stayLoaded(const BilledStay &stay) override;
    void stayCleared() override;

private:
    void enableUpdate();

    BoundCombo *m_cmbCust = nullptr;
    QCheckBox *m_chkTariff = nullptr, *m_chkPhone = nullptr, *m_chkRest = nullptr, *m_chkLaundry = nullptr,
              *m_chkOthers = nullptr, *m_chkWithoutDisc = nullptr, *m_chkPrintImage = nullptr;
};
