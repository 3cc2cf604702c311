#pragma once
// Check-in from an advance booking: the receptionist types (or the booking
// preview hands over) a booking number, the window copies the booking into a
// new stay, the receptionist picks the room, the window works out tariff,
// extra bed and luxury tax, and the save writes the stay, occupies the room
// and takes the booking up. A reduced entry window: Add, Update and Close
// only, no rights, no browsing; every activation at rest starts a new stay.

#include "db/RowsAsRead.h"
#include "frontdesk/HeldStayWrite.h"
#include "shell/DrillDownTarget.h"
#include "shell/WorkingWindow.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <memory>

class BoundCombo;
class KeyPreview;
class QLabel;
class QLineEdit;
class QPushButton;
class RecordSet;

class frmCheckInAdv : public QWidget, public DrillDownTarget, public WorkingWindow {
    Q_OBJECT
public:
    explicit frmCheckInAdv(QWidget *parent = nullptr);
    ~frmCheckInAdv() override;

    QLineEdit *txtFields(int index) const { return m_boxes.value(index); }
    bool isAdding() const { return m_adding; }

    // The window's commands, as its buttons and keys run them.
    void Add();
    // True when the stay was saved.
    bool Update();
    void Close();

    // The activation steps: at rest, Add and then the hand-over in "Tag".
    // Runs when the window becomes the workspace's active window; the
    // workspace's own re-activation (after a box closed) does not count.
    void Form_Activate();

    // The booking preview's drill-down: a new check-in of the booking
    // number handed over, each time it is asked, also while the window is
    // open. A check-in the user has typed into and not saved is asked about
    // first; No keeps it.
    bool showDrilledRow(const QVariant &key) override;

    // A check-in the user typed into and did not save is the window's
    // typing (the entry Add fills in by itself is not).
    bool holdsUnsavedTyping() const override { return m_adding && m_typed; }
    bool saveTyping() override { return Update(); }
    void discardTyping() override { m_typed = false; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildUi();
    bool load();
    void unload();
    void SwitchEntryState(bool atRest);
    void showLastStay();
    void showStatusPosition();
    bool handleKey(QKeyEvent *event);

    void bookingLookup();
    // Fills the entry from a booking as read. With `before` (the booking as
    // read earlier) a box or list the user changed since keeps the typing.
    void showBooking(const RowsAsRead &booking, const RowsAsRead *before);
    // After a save refused because the booking was changed at another
    // terminal: the entry shows the booking as it is now.
    void lookAtBooking();
    void debtorLookup();
    // The booking tariff rules for one change (a TariffTrigger).
    void runTariff(int trigger);
    bool checkEntry();
    // After a save: leaves the entry state and shows stay `cinCode`.
    void showSaved(qint64 cinCode, const QString &warning);

    QHash<int, QLineEdit *> m_boxes;        // txtFields(index)
    QHash<int, QString> m_columns;           // index -> checkin column
    QHash<int, QString> m_labels;            // index -> label text
    QLineEdit *m_txtBookNo = nullptr;
    QLineEdit *m_txtTariff = nullptr;
    BoundCombo *m_cmbCust = nullptr;
    BoundCombo *m_cmbRoom = nullptr;
    QPushButton *m_cmdAdd = nullptr;
    QPushButton *m_cmdUpdate = nullptr;
    QPushButton *m_cmdClose = nullptr;
    QPushButton *m_cmdExit = nullptr;
    QLabel *m_lblStatus = nullptr;
    KeyPreview *m_keys = nullptr;
    std::unique_ptr<RecordSet> m_stays;      // the open stays (adoPrimaryRS)

    bool m_adding = false;
    // The pending booking the lookup found while adding (its CInCode and
    // RegNo); a save needs one.
    bool m_bookingFound = false;
    qint64 m_bookingCode = 0;
    QString m_bookingRegNo;
    RowsAsRead m_booking;  // the booking as read

    // The user typed or chose something since the window last filled the
    // entry itself (Add, the booking lookup): a drill-down asks first.
    bool m_typed = false;
    bool m_unloaded = false;
    // A save whose commit went unanswered, settled at the next one.
    HeldStayWrite m_held;
};
