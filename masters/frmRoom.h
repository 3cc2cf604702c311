#pragma once
// Room master: the rooms (table roommast) with their group, tariffs and
// luxury taxes. Typing the first or second tariff fills its luxury tax from
// the slab table (LuxuryTax.h). The room group box cmbRG lists the room
// groups by name and stores the chosen group's code in Rgroup; a room
// without a group is refused. A room that stays or charges use cannot be
// deleted.

#include "masters/EntryForm.h"


#include "ui/BoundCombo.h"
class RecordSet;

class frmRoom : public EntryForm {
    Q_OBJECT
public:
    explicit frmRoom(QWidget *parent = nullptr);

    static EntryFormParams parameters();

    BoundCombo *cmbRG() const { return m_cmbRG; }
    // The room group list (open while the window is).
    RecordSet *groups() const;

protected:
    void afterMove() override;
    void rowReadAgain() override;
    // A room is not saved without a group (check-in takes its rates from it).
    bool validate() override;
    bool writeBoxesToRow() override;

private:
    void fillTax(int tariffBox);
    // The current row's group (Null when none).
    QVariant rowGroup() const;

    BoundCombo *m_cmbRG = nullptr;
    QVariant m_shownGroup;  // the group of the row as shown
};
