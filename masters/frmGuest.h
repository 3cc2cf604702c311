#pragma once
// Guest master: the guest directory (table guest). The database numbers the
// guests; the firm box lists the debtors and, while a guest is being added,
// copies the chosen debtor's address and contacts into the guest's boxes;
// "Browse" picks the guest's photo file.

#include "masters/EntryForm.h"

#include "ui/BoundCombo.h"

class frmGuest : public EntryForm {
    Q_OBJECT
public:
    explicit frmGuest(QWidget *parent = nullptr);
    ~frmGuest() override;

    static EntryFormParams parameters();

    BoundCombo *cmbRG() const { return m_cmbRG; }
    // The debtor list behind the firm box.
    RecordSet *debtors() const;

    void SwitchEntryState(bool atRest) override;

    // "Browse": picks the photo file into the image path box.
    void BrowsePhoto();
    // Copies the chosen debtor's address and contacts (adding only).
    void CopyFromDebtor();

protected:
    void afterMove() override;
    void rowReadAgain() override;
    bool writeBoxesToRow() override;

private:
    BoundCombo *m_cmbRG = nullptr;
    QVariant m_shownFirm;
};
