#pragma once
// Room master: the rooms (table roommast) with their group, tariffs and
// luxury taxes. Typing the first or second tariff fills its luxury tax from
// the slab table (LuxuryTax.h). The room group box cmbRG lists the room
// groups by name and stores the chosen group's code in Rgroup.

#include "EntryForm.h"

#include <QComboBox>
#include <functional>
#include <memory>

class RecordSet;

// A combo box that can be locked like the text boxes: while locked the list
// still opens, but no key, wheel or pick changes the choice. While `trapped`
// holds (adding or editing with no group chosen) the focus cannot leave it.
class RoomGroupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit RoomGroupCombo(QWidget *parent = nullptr);

    std::function<bool()> locked;
    std::function<bool()> trapped;
    // The index of the bound row's group; a locked box returns to it.
    std::function<int()> rowIndex;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool isLocked() const { return locked && locked(); }
    bool isTrapped() const { return trapped && trapped(); }
    bool m_refocusing = false;
};

class frmRoom : public EntryForm {
    Q_OBJECT
public:
    explicit frmRoom(QWidget *parent = nullptr);
    ~frmRoom() override;

    static EntryFormParams parameters();

    RoomGroupCombo *cmbRG() const { return m_cmbRG; }
    // The room group list (open while the window is).
    RecordSet *groups() const { return m_groups.get(); }

protected:
    void afterMove() override;
    bool writeBoxesToRow() override;

private:
    void fillTax(int tariffBox);
    void showGroup();
    // Index in cmbRG of the current row's group; -1 when none or not listed.
    int rowGroupIndex() const;

    RoomGroupCombo *m_cmbRG = nullptr;
    std::unique_ptr<RecordSet> m_groups;
};
