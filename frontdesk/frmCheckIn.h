#pragma once
// The walk-in check-in window: the open stays, one at a time, with Add,
// Carry, Edit, Delete, Search and the moves. While a stay is added or edited
// the window fills the tariff, extra bed and luxury tax from the room
// (CheckInTariff), the discounts and address from the chosen debtor, and the
// address and photo from the guest directory; the save hands the stay to
// StayStore, which writes it in one transaction.
//
// The photo box and the scans are the window's ScanPanel; the save refuses
// while scans are pending and moves a new stay's composite to its number.

#include "db/RowsAsRead.h"
#include "frontdesk/HeldStayWrite.h"
#include "shell/WorkingWindow.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <memory>

class BoundCombo;
class KeyPreview;
class BlankDatePicker;
class QLabel;
class QLineEdit;
class QPushButton;
class RecordSet;
class ScanPanel;

class frmCheckIn : public QWidget, public WorkingWindow {
    Q_OBJECT
public:
    explicit frmCheckIn(QWidget *parent = nullptr);
    ~frmCheckIn() override;

    QLineEdit *txtFields(int index) const { return m_boxes.value(index); }
    bool isAdding() const { return mbAddNewFlag; }
    bool isEditing() const { return mbEditFlag; }
    bool atRest() const { return !mbAddNewFlag && !mbEditFlag; }

    // The window's commands, as its buttons and keys run them.
    void Add();
    void Carry();
    void Edit();
    void Cancel();
    void Delete();
    // True when the stay was saved.
    bool Update();
    void Refresh();
    void Search();
    void First();
    void Last();
    void Next();
    void Previous();
    void Close();
    // The photo box and the scan controls.
    ScanPanel *scans() const { return m_scans; }

    // A stay being added or edited is typing not saved yet: Update saves
    // it, and dropping it leaves the stays as they are.
    bool holdsUnsavedTyping() const override { return !atRest(); }
    bool saveTyping() override { return Update(); }
    void discardTyping() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    bool load();
    void unload();
    void SetButtons(bool browse);
    void showCurrent();
    void showStatusPosition();
    bool hasCurrent() const;
    qint64 shownKey() const;
    void returnTo(int bookmark);
    void step(bool forward);
    void startNewStay(qint64 proposal);
    bool handleKey(QKeyEvent *event);
    bool isHeld(const QWidget *box) const;

    // Recomputes the tariff boxes for one change (a TariffTrigger); false
    // when the room was refused.
    bool runTariff(int trigger, bool *personsReported = nullptr);
    void updateReference();
    void debtorLookup();
    void guestLookup();
    void quietGuestAddition();
    bool checkEntry(bool personsReported);
    // After a save or delete refused because another terminal changed the
    // stay: the stay is read again; what the user left alone shows it as it
    // is now, the typing stays, and the next save goes over it.
    void lookAtChange();
    void collect(StayValues *stay) const;
    // Whether an edit changed the room, the persons or the discount (the
    // price is then worked out again).
    bool pricingChanged() const;
    // The number in a box; while editing, the stored value when the box
    // still shows it.
    // Whether a box holds, while editing, the text the stay showed: its
    // stored value is written back as read.
    bool keptAsStored(int index) const;
    double numberIn(int index) const;
    QTime timeIn(int index) const;
    void printSlip();
    // After a save: leaves the entry state and shows stay `cinCode`.
    void showSaved(qint64 cinCode, const QString &warning);
    // After a delete: the stays read again, the one at `position` shown.
    void showDeleted(int position, const QString &warning);

    QHash<int, QLineEdit *> m_boxes;   // txtFields(index)
    QHash<int, QString> m_columns;     // index -> checkin column
    QHash<int, QString> m_labels;      // index -> label text
    QLineEdit *m_txtTariff = nullptr;
    BlankDatePicker *m_dtpDate = nullptr;
    BoundCombo *m_cmbCust = nullptr;
    BoundCombo *m_cmbRoom = nullptr;
    QLabel *m_lblStatus = nullptr;
    QHash<QString, QPushButton *> m_buttons;
    ScanPanel *m_scans = nullptr;
    KeyPreview *m_keys = nullptr;
    std::unique_ptr<RecordSet> adoPrimaryRS;

    bool mbAddNewFlag = false;
    bool mbEditFlag = false;
    int mvBookMark = 0;          // the stay shown when Add or Carry started
    qint64 miOldRoom = 0;        // the room when Edit started
    QHash<int, QString> m_editShown;  // the boxes' texts when Edit started
    QVariant m_editParty;             // "Credit To" when Edit started
    RowsAsRead m_asRead;              // the stay as read when Edit started
    qint64 m_pricedRoom = 0;          // while editing: the room the price is for
    bool m_syncingDate = false;
    bool m_activated = false;
    bool m_unloaded = false;
    // A save or delete whose commit went unanswered, settled at the next one.
    HeldStayWrite m_held;
};
