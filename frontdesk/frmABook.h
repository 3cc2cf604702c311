#pragma once
// Advance booking entry: the pending bookings (table abook, status empty)
// on the entry window. "Room Group" (cmbRG) lists the room groups by name
// and stores the chosen group's code in Rgroup; "Credit To" (cmbCust) lists
// the debtors by name and stores the chosen debtor's code in customer.
//
// Add proposes the last pending booking's number + 1 with today's date and
// the time now; the save numbers the booking highest stored (pending or
// taken up) + 1 inside its transaction and gives "Reg. No." the same
// number. "Reg. No." is never typed into: other windows find a booking by
// it.

#include "masters/EntryForm.h"

class BoundCombo;
class RecordSet;

class frmABook : public EntryForm {
    Q_OBJECT
public:
    explicit frmABook(QWidget *parent = nullptr);

    static EntryFormParams parameters();

    BoundCombo *cmbRG() const { return m_cmbRG; }
    BoundCombo *cmbCust() const { return m_cmbCust; }

    void SwitchEntryState(bool atRest) override;

protected:
    bool proposeCode(qint64 *code, QString *error) const override;
    void afterMove() override;
    void rowReadAgain() override;
    bool writeBoxesToRow() override;
    bool validate() override;
    bool deleteAllowed() override;
    bool handleKey(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeControls();
    void followFrame();
    void onActivated();
    void numberNewRow();
    // The current booking is still pending in the database (another
    // terminal may have checked it in since the window read it); says so
    // when not.
    bool stillPending();
    // Checks and evens out the typed numbers, dates and times; false (with
    // the box named) for a value its column cannot take.
    bool checkTypedValues();
    bool writeCombo(BoundCombo *combo, const char *column, const QVariant &shown);

    BoundCombo *m_cmbRG = nullptr;
    BoundCombo *m_cmbCust = nullptr;
    QVariant m_shownRG, m_shownCust;   // the row's stored choices
    QList<QString> m_shownTexts;       // what each box showed for the row
    mutable qint64 m_proposal = 0;     // the number Add proposed
    QObject *m_frame = nullptr;        // the workspace frame followed for activation
};
