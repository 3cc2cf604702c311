#pragma once
// "Old Modified Bill Print": reprints a bill as it stood before its check-out
// was undone, from a copy an undo archived in DelCheckOut (the latest when
// the stay is looked up; "Undo No." lists every copy of the stay, newest
// first, to choose another), through "Bill.rpt" with the guest name marked
// "***(MODIFIED)***" and the city followed by the stay's last undo's day and
// time. The party, guest and company are the stay's present ones. A direct
// print is counted; nothing is logged.

#include "receipts/BilledStayWindow.h"

class BoundCombo;
class QCheckBox;
class QComboBox;
class QRadioButton;

class chkModifyBill : public BilledStayWindow {
    Q_OBJECT
public:
    explicit chkModifyBill(QWidget *parent = nullptr);
    ~chkModifyBill() override;

    void PrintOldModifiedBill();   // "&Print Bill"

protected:
    void stayLoaded(const BilledStay &stay) override;
    void stayCleared() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *m_cmbRegNo = nullptr;
    QComboBox *m_cmbUndoNo = nullptr;   // the stay's copies by undo number, newest first
    qint64 m_shownUndoNo = 0;           // the copy the header shows; the print takes it
    BoundCombo *m_cmbCust = nullptr;
    QCheckBox *m_chkWithoutDisc = nullptr;
    QRadioButton *m_options[3] = {nullptr, nullptr, nullptr};
};
