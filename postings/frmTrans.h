#pragma once
// Charge slips (Room Transactions): the open charges of every stay (trans
// rows whose status is Null or ''), one at a time, on the entry window.
// "Room No." (cmbRoom) and "Account" (cmbAc) are bound lists of the rooms
// and the account heads; choosing a room while adding or editing looks up
// its open stay, which the charge is saved with. While browsing, Reg Code,
// Guest Name and Check-In Dt. show the charge's own stay.
//
// Opened from the menu it shows the last open charge; a drill-down hands
// it the charge to show (showDrilledRow). Print and Re-Print print a slip
// through "TransSingle.rpt". Saves and deletes go through ChargeStore.

#include "masters/EntryForm.h"
#include "postings/ChargeStore.h"
#include "shell/DrillDownTarget.h"

class BoundCombo;
class QLabel;
class QLineEdit;
class QPushButton;

class frmTrans : public EntryForm, public DrillDownTarget {
    Q_OBJECT
public:
    explicit frmTrans(QWidget *parent = nullptr);

    static EntryFormParams parameters();

    BoundCombo *cmbRoom() const { return m_cmbRoom; }
    BoundCombo *cmbAc() const { return m_cmbAc; }
    QLineEdit *text1() const { return m_text1; }   // Guest Name
    QLineEdit *text2() const { return m_text2; }   // Check-In Dt.

    // A drill-down's charge (its Tcode), each time it is asked, also when
    // the window is open: a charge entered or changed and not saved is
    // asked about first; one saved since the window read its charges is
    // found after reading them again.
    bool showDrilledRow(const QVariant &key) override;

    void SwitchEntryState(bool atRest) override;
    void Search() override;
    void Print();
    void RePrint();
    // Starts a new slip for the stay with that key, its room, guest and
    // check-in date filled in (the inquiry's Enter on a guest without open
    // charges). A slip being typed is asked about first and discarded only
    // on Yes. False when nothing was started.
    bool AddForStay(qint64 stayKey);

    // Edit, unless the charge is an item-wise slip (its amount follows its
    // lines, which only the item-wise window changes).
    void EditCharge();

    // The line shown over an item-wise slip, which this window shows
    // read-only.
    static QString itemWiseText();

protected:
    bool validate() override;
    bool deleteAllowed() override;
    StoreSave saveToStore() override;
    void deleteConfirmed() override;
    void afterMove() override;
    void rowReadAgain() override;
    bool writeBoxesToRow() override;
    bool handleKey(QKeyEvent *event) override;

private:
    // At rest, or the slip being typed discarded after the user said Yes to
    // "... Discard it and <next> ?"; false when the typing stays.
    bool askToDiscard(const QString &next);
    void buildExtras();
    bool positionOn(qint64 key);
    void onRoomChosen();
    void showStay(qint64 stayKey, bool openOfRoom, qint64 roomCode);
    qint64 currentKey() const;
    // The charge as the boxes hold it (for the rules), or as the pending row
    // holds it (what the user typed) or as the row was read (stored).
    ChargeStore::Charge chargeOfBoxes() const;
    ChargeStore::Charge chargeOfRow(bool stored) const;
    // The box a refusal of the slip's rules is about.
    QWidget *focusFor(ChargeStore::Field field) const;
    // Whether the charge has item lines; false on an error (shown).
    bool isItemWise(qint64 key, bool *itemWise);
    void printSlip(qint64 key);

    BoundCombo *m_cmbRoom = nullptr;
    BoundCombo *m_cmbAc = nullptr;
    QLineEdit *m_text1 = nullptr;
    QLineEdit *m_text2 = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_rePrint = nullptr;
    QLabel *m_itemWise = nullptr;      // shown over an item-wise slip
    QVariant m_shownRoom, m_shownAc;   // the row's stored choices
    bool m_showingRow = false;         // the window (not the user) sets the lists
};
