#pragma once
// "Old Modified Bill Print": reprints a bill as it stood before its check-out
// was undone, from the copy the latest undo archived in DelCheckOut, through
// "Bill.rpt" with the guest name marked "***(MODIFIED)***" and the city
// followed by the undo's day and time. The party, guest and company are the
// stay's present ones. A direct print is counted; nothing is logged.

#include "BilledStayWindow.h"

class BoundCombo;
class QCheckBox;
class QComboBox;
class QRadioButton;
class ReportData;

class chkModifyBill : public BilledStayWindow {
    Q_OBJECT
public:
    explicit chkModifyBill(QWidget *parent = nullptr);
    ~chkModifyBill() override;

    void PrintOldModifiedBill();   // "&Print Bill"

    // The archived bill of the stay as the layout reads it: the first 33
    // bill columns, the name and city marked. False with the error box
    // shown when the query fails or no line is left to print.
    static bool ReadArchivedBill(qint64 stayKey, int option, bool withoutDisc, ReportData *data);

protected:
    void stayLoaded(const BilledStay &stay) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *m_cmbRegNo = nullptr;
    BoundCombo *m_cmbCust = nullptr;
    QCheckBox *m_chkWithoutDisc = nullptr;
    QRadioButton *m_options[3] = {nullptr, nullptr, nullptr};
};
