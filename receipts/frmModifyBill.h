#pragma once
// "Modify Bill Details": a checked-out stay found by its Reg No. is charged
// to another party ("Credit To") and its bill printed again from "Bill.rpt"
// with a choice of line groups, the room lines before the discount and the
// guest photo. A direct print is counted and logged at location 2; in the
// viewer the tag "Invoice1-" and the key log a print made there.

#include "receipts/BilledStayWindow.h"
#include "shell/HeldCommit.h"

#include <QList>

class BoundCombo;
class QCheckBox;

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
    // A change whose commit went unanswered, settled at the next Update.
    HeldCommit m_held;
};
