#pragma once
// Receipt Entries: one rcpt row per payment received, on the entry window.
// A receipt is an advance against a stay ("Reg No.") or a settlement of a
// bill ("Bill No.", looked up when its number is complete, which shows what
// is still due on the bill as PendingBills counts it as "Due Amount");
// either way it carries the stay key in RegNo. A bill number not found
// clears the stay; a stay found by its "Reg No." (or its key typed) brings
// its own bill and what is due on it, or none while it is open. The key is taken when a new receipt
// is saved (highest + 1 inside the save's transaction), and an empty
// "Receipt No." then gets the key's digits. The save goes through
// ReceiptStore, which refuses to overwrite another terminal's change. A
// receipt exported to the accounts (Posted) cannot be edited or deleted;
// deleting a receipt removes its allocation lines (rcpt1) with it. Print
// prints "Rcpt.rpt".

#include "masters/EntryForm.h"
#include "receipts/ReceiptStore.h"

class BoundCombo;
class QCheckBox;
class QLineEdit;
class QPushButton;

class frmRcpt : public EntryForm {
    Q_OBJECT
public:
    explicit frmRcpt(QWidget *parent = nullptr);

    static EntryFormParams parameters();

    void SwitchEntryState(bool atRest) override;
    void EditReceipt();   // the Posted test, then Edit
    // Update: the boxes saved through the receipt store; true when saved.
    bool SaveReceipt();
    void Print();

    // A typed bill or receipt number as a whole number; -1 when the text is
    // empty, not a number or not whole.
    static qint64 WholeNumber(const QString &text);

protected:
    bool deleteAllowed() override;
    void deleteConfirmed() override;
    void afterMove() override;
    void rowReadAgain() override;
    bool writeBoxesToRow() override;
    bool handleKey(QKeyEvent *event) override;

private:
    void buildExtras();
    qint64 currentKey() const;
    bool isPosted(qint64 key, bool *posted, QString *error) const;
    void stayKeyChanged();
    void regNoLeft();
    // The stay-key box typed over while adding or editing.
    void stayKeyTyped();
    // "Bill No." and "Due Amount" of the stay's bill (both empty while the
    // stay is open), so the two never name another stay's bill.
    void showBillOfStay(qint64 stay);
    void billNoLeft();
    void clearStay();
    bool showStayByRegNo(const QString &regNo);
    ReceiptStore::Receipt receiptOfRow(bool stored = false) const;
    // Leaves the entry state and stands on receipt `rcode`, read anew.
    void showSaved(qint64 rcode);

    BoundCombo *m_cmbCust = nullptr;
    BoundCombo *m_cmbDebtor = nullptr;
    QCheckBox *m_chkCash = nullptr;
    QPushButton *m_print = nullptr;
    QLineEdit *m_txtBillNo = nullptr, *m_txtRegNo = nullptr, *m_txtRoomNo = nullptr, *m_txtCname = nullptr,
              *m_txtCInDt = nullptr, *m_txtCinTm = nullptr, *m_txtDueAmount = nullptr;
    QVariant m_shownCust, m_shownDebtor, m_shownCash;
    bool m_showingRow = false;
    ReceiptStore::Receipt m_before;   // the row as read when Edit began
};
