#pragma once
// The tariff-change window: dated changes of an open stay's daily tariff,
// luxury tax and extra bed (table tariffchange), one at a time, on the
// data-entry template. Choosing a room while adding or editing fills the
// stay's key, guest, arrival date, persons and extra bed; typing the tariff
// and the persons fill the luxury tax. While browsing the boxes show the change as stored
// and its own stay (by RegNo): nothing is looked up or computed into them.
// Saves and deletes go through TariffChange's save.

#include "masters/EntryForm.h"
#include "postings/TariffChange.h"

class BoundCombo;
class QLineEdit;

class frmTrChange : public EntryForm {
    Q_OBJECT
public:
    explicit frmTrChange(QWidget *parent = nullptr);

    static EntryFormParams parameters();

    BoundCombo *cmbRoom() const { return m_cmbRoom; }
    QLineEdit *Text1() const { return m_text1; }  // Guest Name
    QLineEdit *Text2() const { return m_text2; }  // Check-In Dt.

    // The window offers no search.
    void Search() override {}
    void SwitchEntryState(bool atRest) override;

protected:
    bool validate() override;
    StoreSave saveToStore() override;
    void deleteConfirmed() override;
    bool deleteAllowed() override;
    void afterMove() override;
    void rowReadAgain() override;
    bool handleKey(QKeyEvent *event) override;

private:
    void buildExtras();
    void roomLookup();
    void computeTax();
    // Whether the stay is still open; says so (and gives false) when it was
    // checked out since the list was read or on an error.
    bool stayStillOpen(qint64 stayKey);
    // The change as the pending row holds it (what the user typed) or as
    // the row was read (stored).
    TariffChange::Values valuesOfRow(bool stored) const;

    BoundCombo *m_cmbRoom = nullptr;
    QLineEdit *m_text1 = nullptr;
    QLineEdit *m_text2 = nullptr;
    bool m_showing = false;
};
