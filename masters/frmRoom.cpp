#include "masters/frmRoom.h"

#include "convert/Convert.h"
#include "db/Connection.h"
#include "db/RecordSet.h"
#include "masters/FieldRules.h"
#include "rules/LuxuryTax.h"
#include "shell/AppContext.h"
#include "shell/ErrorBox.h"
#include "ui/BoundCombo.h"
#include "ui/Twips.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// Box numbers of the tariffs with a slab lookup, and of their tax boxes.
constexpr int kRate1Box = 2, kLt1Box = 4;
constexpr int kRate2Box = 5, kLt2Box = 3;

} // namespace

EntryFormParams frmRoom::parameters()
{
    EntryFormParams p;
    p.windowName = QStringLiteral("frmRoom");
    p.caption = QStringLiteral("Room Master");
    p.heading = QStringLiteral("Room Master");
    p.rowName = QStringLiteral("The room");
    p.rowWord = QStringLiteral("room");
    p.rowWordColumn = QStringLiteral("Roname");
    p.namedMasters = {{QStringLiteral("Rgroup"), MasterUsage::Master::RoomGroup}};
    p.query = QStringLiteral("select * from roommast Order by Rocode");
    p.codeColumn = QStringLiteral("Rocode");
    p.codeBox = 0;
    p.focusBox = 1;
    p.sortColumn = QStringLiteral("Roname");
    p.width = 5805;
    p.height = 4545;
    p.gridLeft = 2640;
    p.gridTop = 600;
    p.gridWidth = 3255;
    p.gridHeight = 3135;

    // First column: labels at 120, boxes at 1560; second column ("L.Tax",
    // "Type"): labels at 3720, boxes at 4440.
    auto field = [](int index, const char *column, const char *label, int top, bool second = false,
                    int width = 1000) {
        EntryField f = EntryField::box(index, column, label, second ? 4440 : 1560, top, width);
        f.labelLeft = second ? 3720 : 120;
        f.labelWidth = second ? 700 : 1400;
        f.rightAligned = true;
        return f;
    };
    EntryField code = field(0, "Rocode", "", 840);
    code.hidden = true;
    EntryField room = field(1, "Roname", "Room No.", 840, false, 2000).asRequired();
    room.rightAligned = false;
    EntryField type = field(9, "status", "Type", 2640, true, 1200);
    type.rightAligned = false;
    p.usage = MasterUsage::Master::Room;
    // Screen order, which is the tab order; cmbRG ("Room Group", top 1200)
    // comes after the room number.
    p.fields = {code,
                room,
                field(2, "rate1", "Rate 1 Person", 1560).asNumber(NumberKind::Rate),
                field(4, "lt1", "L.Tax", 1560, true).asNumber(NumberKind::Rate),
                field(5, "rate2", "Rate 2 Person", 1920).asNumber(NumberKind::Rate),
                field(3, "lt2", "L.Tax", 1920, true).asNumber(NumberKind::Rate),
                field(7, "rate3", "Rate 3 Person", 2280).asNumber(NumberKind::Rate),
                field(6, "lt3", "L.Tax", 2280, true).asNumber(NumberKind::Rate),
                field(8, "rateex", "Extra Bed", 2640).asNumber(NumberKind::Rate),
                type,
                field(10, "capacity", "Capacity", 3000).asNumber(NumberKind::Count)};
    return p;
}

frmRoom::frmRoom(QWidget *parent) : EntryForm(parameters(), parent)
{
    auto *label = new QLabel(QStringLiteral("Room Group"), this);
    label->setObjectName(QStringLiteral("lblRoomGroup"));
    label->setFont(makeFont(QStringLiteral("Verdana"), 8.25));
    placeTwips(label, 120, 1230, 1400, 285);

    m_cmbRG = new BoundCombo(this);
    m_cmbRG->setObjectName(QStringLiteral("cmbRG"));
    m_cmbRG->setFont(makeFont(QStringLiteral("Verdana"), 8.25));
    placeTwips(m_cmbRG, 1560, 1200, 2000, 315);
    m_cmbRG->locked = [this] { return atRest(); };
    m_cmbRG->required = [this] { return !atRest(); };
    if (txtFields(1) && txtFields(2)) {
        setTabOrder(txtFields(1), m_cmbRG);
        setTabOrder(m_cmbRG, txtFields(2));
    }

    // The group list, read once per opening of the window.
    guarded([this] {
        QString error;
        if (Connection *conn = connection();
            conn && !m_cmbRG->fill(*conn, QStringLiteral("Select * from rgroup Order by lower(rgname), rgcode"),
                              QStringLiteral("rgname"), QStringLiteral("Rgcode"), &error))
            ShowErrorBox(error);
    });

    for (int box : {kRate1Box, kRate2Box})
        if (QLineEdit *b = txtFields(box))
            connect(b, &QLineEdit::textChanged, this, [this, box] { guarded([this, box] { fillTax(box); }); });

    load();
}

RecordSet *frmRoom::groups() const { return m_cmbRG->list(); }

void frmRoom::fillTax(int tariffBox)
{
    // Browsing never recomputes a tax: only typing (or the window setting a
    // tariff) while adding or editing does.
    if (atRest() || showingStoredRow())
        return;
    QLineEdit *tariffEdit = txtFields(tariffBox);
    QLineEdit *taxEdit = txtFields(tariffBox == kRate1Box ? kLt1Box : kLt2Box);
    if (!tariffEdit || !taxEdit || tariffEdit->text().isEmpty())
        return;
    Connection *conn = connection();
    if (!conn)
        return;
    const double tariff = Val(tariffEdit->text());
    // The second tariff is for two persons: its slab is that of one person's
    // share, its tax a percentage of the whole.
    const double lookup = tariffBox == kRate1Box ? tariff : tariff / 2.0;
    const LuxuryTaxSlab slab = LuxuryTaxSlabFor(*conn, lookup);
    if (!slab.ok) {
        ShowErrorBox(slab.error);
        return;
    }
    taxEdit->setText(slab.found ? NumText(LuxuryTaxAmount(slab.percent, tariff)) : QStringLiteral("0"));
}

QVariant frmRoom::rowGroup() const
{
    const RecordSet *rs = adoPrimaryRS();
    if (!rs || !rs->isOpen() || rs->bof() || rs->eof())
        return QVariant();
    return rs->value(QStringLiteral("Rgroup"));
}

void frmRoom::afterMove()
{
    m_shownGroup = rowGroup();
    if (m_cmbRG)
        m_cmbRG->setBoundValue(m_shownGroup);
}

void frmRoom::rowReadAgain() { followStoredValue(m_cmbRG, "Rgroup", &m_shownGroup); }

bool frmRoom::validate()
{
    // A group chosen in the box, or, on an edit, the one the room keeps
    // (also a code the list does not hold).
    if (m_cmbRG->currentIndex() >= 0 || (!isAdding() && !rowGroup().isNull()))
        return true;
    ShowErrorBox(FieldRules::Refusal(QStringLiteral("Room Group"), QString(), true));
    m_cmbRG->setFocus();
    return false;
}

bool frmRoom::writeBoxesToRow()
{
    if (!EntryForm::writeBoxesToRow())
        return false;
    // Only a choice made in the box is written: a room whose group is not in
    // the list keeps its stored code.
    if (m_cmbRG->currentIndex() == m_cmbRG->indexOfValue(rowGroup()))
        return true;
    if (!adoPrimaryRS()->setValue(QStringLiteral("Rgroup"), m_cmbRG->boundValue())) {
        ShowErrorBox(adoPrimaryRS()->lastError().description);
        return false;
    }
    return true;
}
