#pragma once
// The check-out window "Check-Out Entries": finds a room's open stay (or a
// stay by its registration number), shows its bill day by day with the
// service tax (BillEngine's Preview), posts it and closes the stay in one
// transaction (BillPosting), locks the room's telephone line and prints the
// bill (PrintBill). A stay already checked out is reprinted by its Reg No.
// After an undone check-out the lookup proposes that bill's number, date,
// time and last-day percentage; the number is locked while allocations name
// the bill.
//
// The information window hands a room over through the dynamic property
// "Tag" and opens the window; the room is taken up when the window becomes
// the active one.

#include "checkout/BillEngine.h"
#include "checkout/BillPosting.h"
#include "db/UncertainCommit.h"
#include "checkout/UndoneBill.h"

#include <QHash>
#include <QString>
#include <QWidget>
#include <optional>

class BoundCombo;
class KeyPreview;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class frmCheckOut : public QWidget {
    Q_OBJECT
public:
    explicit frmCheckOut(QWidget *parent = nullptr);
    ~frmCheckOut() override;

    // The window's handlers, as its boxes, buttons and activation run them.
    void Form_Activate();
    void RoomLookup();       // leaving "Room No." (txtRoomSel)
    void RegLookup();        // leaving "Reg No." (txtRegNo)
    void RecountDays();      // a change of a date or time box
    void CalcBill();         // "Preview"
    void PostBill();         // "&Update"
    void CaptureKorvo();     // "Cap Korvo"
    void PrintBill();        // "Print Bill"
    void OpenCharge();       // Enter in the bill grid

    // The restaurant-capture flag of the loaded stay.
    bool restaurantCaptured() const { return mbRestCaptured; }
    // The key of the open stay loaded by the last lookup (0: none).
    qint64 loadedStay() const { return m_loadedKey; }
    bool datesLocked() const { return m_datesLocked; }

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void load();
    void unload();
    QLineEdit *box(const char *name) const;
    void clearStayBoxes();
    void clearBill();
    void showBill(const BillPreview &bill);
    void setUpdateEnabled(bool on);
    // "Advance Amount" as the window fills it in (the stay's receipts).
    void showAdvance(double advance);
    // The clerk typed another figure into "Advance Amount" since the window
    // last filled it in.
    bool advanceTyped() const;
    void customerLeft();
    void hideCardPanel();
    bool handleKey(QKeyEvent *event);
    bool lockLine(bool wasUndone, const QString &room, const QString &guest);
    // Shows the bill posted and ends the check-out (line lock, message).
    void showPosted(const BillPostingResult &result);

    QHash<QString, QLineEdit *> m_boxes;
    BoundCombo *m_cmbCust = nullptr;
    BoundCombo *m_cmbCom = nullptr;
    QFrame *m_card = nullptr;
    QLabel *m_lblLastDay = nullptr;
    QTableWidget *m_grid = nullptr;
    QRadioButton *m_options[3] = {nullptr, nullptr, nullptr};
    QCheckBox *m_chkWithoutDisc = nullptr;
    QCheckBox *m_chkPrintImage = nullptr;
    QHash<QString, QPushButton *> m_buttons;
    KeyPreview *m_keys = nullptr;

    bool mbRestCaptured = false;
    qint64 m_loadedKey = 0;       // the open stay the boxes show
    qint64 m_proposedBillNo = 0;  // the number the lookup proposed
    UndoneBill m_undone;          // what the stay's undone check-out left (its last-day percentage)
    bool m_billNoKept = false;    // allocations name the undone bill: its number is locked
    QLabel *m_lblBillNoKept = nullptr;
    std::optional<BillPostingLines> m_previewed;  // the bill the last Preview showed
    QString m_advanceShown;                       // "Advance Amount" as the window last filled it in
    bool m_advanceEdited = false;                 // typed over since
    bool m_datesLocked = false;
    bool m_inLookup = false;
    bool m_unloaded = false;
    // A posting whose commit went unanswered, looked up at the next Update
    // of the same stay: what it wrote.
    UncertainCommit m_uncertain;
    BillPostingResult m_uncertainPosting;
    qint64 m_uncertainStay = 0;
};
