/*
 * Describes the room group master for the shared entry form. parameters() gives the query over
 * rgroup in code order, the grid placement and the code, name and remark boxes. The constructor
 * builds the form from these and loads the rows, and deleteAllowed refuses the reserved codes
 * before any delete.
 */
#include "masters/frmRoomG.h"

#include "convert/Convert.h"
#include "dialogs/Dialogs.h"
#include "shell/AppContext.h"

#include <QLineEdit>

EntryFormParams frmRoomG::parameters()
{
    EntryFormParams p;
    p.windowName = QStringLiteral("frmRoomG");
    p.caption = QStringLiteral("Room Group Master");
    p.heading = QStringLiteral("Room Group Master");
    p.rowName = QStringLiteral("The room group");
    p.rowWord = QStringLiteral("room group");
    p.rowWordColumn = QStringLiteral("Rgname");
    p.query = QStringLiteral("select * from rgroup Order by rgcode");
    p.codeColumn = QStringLiteral("rgcode");
    p.codeBox = 0;
    p.focusBox = 1;
    p.sortColumn = QStringLiteral("rgname");
    p.width = 5985;
    p.height = 3135;
    p.gridLeft = 2640;
    p.gridTop = 0;
    p.gridWidth = 3255;
    p.gridHeight = 1935;

    EntryField code = EntryField::box(0, "Rgcode", "", 1800, 840, 1000);
    // The code box stays on the form but is hidden, so only the name and remark boxes are shown.
    code.hidden = true;
    const EntryField name = EntryField::box(1, "Rgname", "Room Group", 1800, 840, 3000).asRequired();
    const EntryField remark = EntryField::box(2, "remark", "Remark", 1800, 1260, 3900);
    p.usage = MasterUsage::Master::RoomGroup;
    p.fields = {code, name, remark};
    return p;
}

frmRoomG::frmRoomG(QWidget *parent) : EntryForm(parameters(), parent)
{
    load();
}

bool frmRoomG::deleteAllowed()
{
    // An empty code box (no current row) reads 0 and is refused as well.
    const QLineEdit *box = txtFields(0);
    // Codes 1 and 2, and any value that reads as 0 or below, are reserved: code 2 is refused with
    // a message, while code 3 is allowed.
    if (Val(box ? box->text() : QString()) <= 2) {
        app().dialogs->msgBox(QStringLiteral("Cannot Delete reserved Room Group"), Msg::OkOnly, QString());
        return false;
    }
    return true;
}
